#include "model/connectors/route_engine.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace mv {

namespace {

constexpr double kBig = 1e101;

double Mid(double a, double b) { return a + (b - a) / 2; }

// A total order on coordinates that agrees with == on numbers (-0 and +0
// are one key); a NaN cannot break the sorting.
std::int64_t CoordinateKey(double v) {
  if (v == 0) v = 0;
  const auto bits = std::bit_cast<std::int64_t>(v);
  return bits < 0 ? bits ^ INT64_MAX : bits;
}

// Spreads every bit of `v` over the low bits: the keys of round coordinates
// differ only in their high bits.
std::uint64_t MixBits(std::uint64_t v) {
  v ^= v >> 30;
  v *= 0xBF58476D1CE4E5B9u;
  v ^= v >> 27;
  v *= 0x94D049BB133111EBu;
  return v ^ (v >> 31);
}

}  // namespace

void RouteRect::Add(const MVDPoint& p) {
  x0 = std::min(x0, p.x);
  y0 = std::min(y0, p.y);
  x1 = std::max(x1, p.x);
  y1 = std::max(y1, p.y);
}

void RouteRect::Add(const RouteRect& r) {
  x0 = std::min(x0, r.x0);
  y0 = std::min(y0, r.y0);
  x1 = std::max(x1, r.x1);
  y1 = std::max(y1, r.y1);
}

RouteRect RouteRect::Spanning(const MVDPoint& a, const MVDPoint& b) {
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool RouteRect::Nested(const RouteRect& a, const RouteRect& b) {
  const auto contains = [](const RouteRect& o, const RouteRect& i) {
    return o.x0 <= i.x0 && o.x1 >= i.x1 && o.y0 <= i.y0 && o.y1 >= i.y1;
  };
  return contains(a, b) || contains(b, a);
}

RouteLine RouteLine::Make(double x0, double y0, double x1, double y1, std::uint8_t kind) {
  RouteLine l{x0, y0, x1, y1, kind, x0 == x1};
  if (l.vertical ? l.y0 > l.y1 : l.x0 > l.x1) {
    std::swap(l.x0, l.x1);
    std::swap(l.y0, l.y1);
  }
  return l;
}

int DirectionOfVector(double dx, double dy) {
  double angle = std::atan2(dy, dx);
  if (angle < 0) angle += 6.283185307;
  if (angle > 5.4977871436250005 || angle <= 0.785398163375) return 3;
  if (angle <= 2.356194490125) return 4;
  if (angle <= 3.926990816875) return 1;
  return 2;
}

void RouteEngine::Clear() {
  beginPoint = endPoint = MVDPoint{};
  area = RouteRect{};
  obstacles.clear();
  lines.clear();
  nodes.clear();
  endIndex = beginIndex = -1;
}

// ---------------------------------------------------------------------------
// Line generators

template <typename Skip>
void RouteEngine::ClipAround(RouteLine& line, const MVDPoint& ref, Skip skip, bool edgeException) const {
  for (int j = 0; j < static_cast<int>(obstacles.size()); ++j) {
    const RouteObstacle& o = obstacles[j];
    if (o.excluded || skip(j)) continue;
    const RouteRect& r = o.rect;
    if (line.vertical) {
      const double x = line.x0;
      if (r.x0 > x || r.x1 < x || (edgeException && (r.x0 == x || r.x1 == x))) continue;
      if (r.y1 < ref.y) {
        line.y0 = std::max(line.y0, r.y1);
      } else if (r.y0 > ref.y) {
        line.y1 = std::min(line.y1, r.y0);
      }
    } else {
      const double y = line.y0;
      if (r.y0 > y || r.y1 < y || (edgeException && (r.y0 == y || r.y1 == y))) continue;
      if (r.x1 < ref.x) {
        line.x0 = std::max(line.x0, r.x1);
      } else if (r.x0 > ref.x) {
        line.x1 = std::min(line.x1, r.x0);
      }
    }
  }
}

void RouteEngine::AddEdgeLines() {
  const int count = static_cast<int>(obstacles.size());
  for (int i = 0; i < count; ++i) {
    const RouteObstacle& o = obstacles[i];
    if (o.excluded) continue;
    const RouteRect r = o.rect;
    const double mx = Mid(r.x0, r.x1), my = Mid(r.y0, r.y1);
    struct Edge {
      RouteLine line;
      MVDPoint ref;
    };
    const Edge edges[] = {
        {RouteLine::Make(area.x0, r.y0, area.x1, r.y0, kRouteEdge), {mx, r.y0}},
        {RouteLine::Make(area.x0, r.y1, area.x1, r.y1, kRouteEdge), {mx, r.y1}},
        {RouteLine::Make(r.x0, area.y0, r.x0, area.y1, kRouteEdge), {r.x0, my}},
        {RouteLine::Make(r.x1, area.y0, r.x1, area.y1, kRouteEdge), {r.x1, my}},
    };
    for (Edge e : edges) {
      bool covered = false;
      for (int j = 0; j < count && !covered; ++j) {
        covered = j != i && !obstacles[j].excluded && !IsEndObject(j) && obstacles[j].rect.Contains(e.ref);
      }
      if (covered) continue;
      ClipAround(e.line, e.ref, [i](int j) { return j == i; }, true);
      Push(e.line);
    }
  }
}

void RouteEngine::AddEndChannels(bool plainWhenTouching) {
  if (endIndex < 0 && beginIndex < 0) {
    const double mx = Mid(area.x0, area.x1), my = Mid(area.y0, area.y1);
    Push(RouteLine::Make(mx, area.y0, mx, area.y1, kRouteChannel));
    Push(RouteLine::Make(area.x0, my, area.x1, my, kRouteChannel));
    return;
  }
  if (endIndex < 0 || beginIndex < 0) return;
  RouteObstacle& bo = obstacles[endIndex];
  RouteObstacle& eo = obstacles[beginIndex];
  if (plainWhenTouching && bo.rect.Intersects(eo.rect)) {
    bo.rect = bo.plain;
    eo.rect = eo.plain;
  }
  const RouteRect B = bo.rect, E = eo.rect;
  const auto skip = [this](int j) { return IsEndObject(j); };
  const auto add = [&](RouteLine line, const MVDPoint& ref) {
    for (int j = 0; j < static_cast<int>(obstacles.size()); ++j) {
      if (!IsEndObject(j) && !obstacles[j].excluded && obstacles[j].rect.Contains(ref)) return;
    }
    ClipAround(line, ref, skip, false);
    Push(line);
  };
  const double acrossV = B.y0 > E.y0 ? Mid(E.y0, B.y1) : Mid(B.y0, E.y1);
  const double acrossH = B.x0 > E.x0 ? Mid(B.x0, E.x1) : Mid(E.x0, B.x1);
  const auto vertical = [&](double x) { add(RouteLine::Make(x, area.y0, x, area.y1, kRouteChannel), {x, acrossV}); };
  const auto horizontal = [&](double y) {
    add(RouteLine::Make(area.x0, y, area.x1, y, kRouteChannel), {acrossH, y});
  };
  if (B.x0 > E.x1) vertical(E.x1 + (B.x0 - E.x1) / 2);
  if (B.x1 < E.x0) vertical(B.x1 + (E.x0 - B.x1) / 2);
  if (B.y1 < E.y0) horizontal(B.y1 + (E.y0 - B.y1) / 2);
  if (B.y0 > E.y1) horizontal(E.y1 + (B.y0 - E.y1) / 2);
}

void RouteEngine::AddNeighbourChannels() {
  const int count = static_cast<int>(obstacles.size());
  const MVDPoint middle{Mid(area.x0, area.x1), Mid(area.y0, area.y1)};
  const auto add = [&](RouteLine line) {
    const MVDPoint ref = line.vertical ? MVDPoint{line.x0, middle.y} : MVDPoint{middle.x, line.y0};
    for (const RouteObstacle& o : obstacles) {
      if (!o.excluded && o.rect.Contains(ref)) return;
    }
    ClipAround(line, ref, [](int) { return false; }, false);
    Push(line);
  };
  for (int i = 0; i < count; ++i) {
    const RouteRect& o = obstacles[i].rect;
    int right = -1, left = -1, above = -1, below = -1;
    double dr = kBig, dl = kBig, da = kBig, db = kBig;
    for (int j = 0; j < count; ++j) {
      if (j == i) continue;
      const RouteRect& n = obstacles[j].rect;
      if (n.x0 > o.x1 && n.x0 - o.x1 < dr) dr = n.x0 - o.x1, right = j;
      if (n.x1 < o.x0 && o.x0 - n.x1 < dl) dl = o.x0 - n.x1, left = j;
      if (n.y1 < o.y0 && o.y0 - n.y1 < da) da = o.y0 - n.y1, above = j;
      if (n.y0 > o.y1 && n.y0 - o.y1 < db) db = n.y0 - o.y1, below = j;
    }
    if (right >= 0) {
      const double x = Mid(o.x1, obstacles[right].rect.x0);
      add(RouteLine::Make(x, area.y0, x, area.y1, kRouteChannel));
    }
    if (left >= 0) {
      const double x = Mid(obstacles[left].rect.x1, o.x0);
      add(RouteLine::Make(x, area.y0, x, area.y1, kRouteChannel));
    }
    if (above >= 0) {
      const double y = Mid(obstacles[above].rect.y1, o.y0);
      add(RouteLine::Make(area.x0, y, area.x1, y, kRouteChannel));
    }
    if (below >= 0) {
      const double y = Mid(o.y1, obstacles[below].rect.y0);
      add(RouteLine::Make(area.x0, y, area.x1, y, kRouteChannel));
    }
  }
}

void RouteEngine::AddKeptSegmentLine(const MVDPoint& a, const MVDPoint& b, bool useClearance) {
  const bool vertical = a.x == b.x;
  RouteLine line = vertical ? RouteLine::Make(a.x, area.y0, a.x, area.y1, kRouteKept)
                            : RouteLine::Make(area.x0, a.y, area.x1, a.y, kRouteKept);
  const double lo = vertical ? std::min(a.y, b.y) : std::min(a.x, b.x);
  const double hi = vertical ? std::max(a.y, b.y) : std::max(a.x, b.x);
  for (const RouteObstacle& o : obstacles) {
    if (o.excluded) continue;
    const RouteRect& r = useClearance ? o.rect : o.plain;
    const double at = vertical ? a.x : a.y;
    const double c0 = vertical ? r.x0 : r.y0, c1 = vertical ? r.x1 : r.y1;
    if (at < c0 || at > c1) continue;
    const double s0 = vertical ? r.y0 : r.x0, s1 = vertical ? r.y1 : r.x1;
    if (r.Contains(a, 0) || r.Contains(b, 0) || (s0 > lo && s1 < hi)) return;
    if (s1 < lo) {
      (vertical ? line.y0 : line.x0) = std::max(vertical ? line.y0 : line.x0, s1);
    } else if (s0 > hi) {
      (vertical ? line.y1 : line.x1) = std::min(vertical ? line.y1 : line.x1, s0);
    }
  }
  Push(line);
}

void RouteEngine::AddTrunkLine(bool vertical, double at, bool clip) {
  RouteLine line = vertical ? RouteLine::Make(at, area.y0, at, area.y1, kRouteTrunk)
                            : RouteLine::Make(area.x0, at, area.x1, at, kRouteTrunk);
  if (clip) {
    const double lo = vertical ? std::min(beginPoint.y, endPoint.y) : std::min(beginPoint.x, endPoint.x);
    const double hi = vertical ? std::max(beginPoint.y, endPoint.y) : std::max(beginPoint.x, endPoint.x);
    const MVDPoint ends[] = {vertical ? MVDPoint{at, lo} : MVDPoint{lo, at},
                             vertical ? MVDPoint{at, hi} : MVDPoint{hi, at}};
    for (int j = 0; j < static_cast<int>(obstacles.size()); ++j) {
      const RouteObstacle& o = obstacles[j];
      if (IsEndObject(j) || o.excluded) continue;
      const RouteRect& r = o.plain;
      const double c0 = vertical ? r.x0 : r.y0, c1 = vertical ? r.x1 : r.y1;
      if (at < c0 || at > c1) continue;
      const double s0 = vertical ? r.y0 : r.x0, s1 = vertical ? r.y1 : r.x1;
      if (r.Contains(ends[0], 0) || r.Contains(ends[1], 0) || (s0 > lo && s1 < hi)) return;
      if (s1 < lo) {
        (vertical ? line.y0 : line.x0) = std::max(vertical ? line.y0 : line.x0, s1);
      } else if (s0 > hi) {
        (vertical ? line.y1 : line.x1) = std::min(vertical ? line.y1 : line.x1, s0);
      }
    }
  }
  Push(line);
}

void RouteEngine::AddEscape(bool atBegin, int direction, bool glued) {
  const MVDPoint p = atBegin ? beginPoint : endPoint;
  const MVDPoint otherPoint = atBegin ? endPoint : beginPoint;
  const int own = atBegin ? beginIndex : endIndex;
  const int other = atBegin ? endIndex : beginIndex;
  if (glued && own >= 0 && direction >= 1 && direction <= 4) {
    RouteLine ray;
    switch (direction) {
      case 1: ray = RouteLine::Make(area.x0, p.y, p.x, p.y, kRouteEscape); break;
      case 2: ray = RouteLine::Make(p.x, area.y0, p.x, p.y, kRouteEscape); break;
      case 3: ray = RouteLine::Make(p.x, p.y, area.x1, p.y, kRouteEscape); break;
      default: ray = RouteLine::Make(p.x, p.y, p.x, area.y1, kRouteEscape); break;
    }
    if (std::fabs(ray.x1 - ray.x0) <= 1e-6 && std::fabs(ray.y1 - ray.y0) <= 1e-6) {
      switch (direction) {
        case 1: ray = RouteLine::Make(area.x0, area.y0, area.x0, area.y1, kRouteEscape); break;
        case 2: ray = RouteLine::Make(area.x0, area.y0, area.x1, area.y0, kRouteEscape); break;
        case 3: ray = RouteLine::Make(area.x1, area.y0, area.x1, area.y1, kRouteEscape); break;
        default: ray = RouteLine::Make(area.x0, area.y1, area.x1, area.y1, kRouteEscape); break;
      }
    }
    // The other end's shape cuts with its plain bounds where the ray meets
    // that end's coordinates, so the ray can reach the end point itself.
    const bool meetsOther = ray.x0 == otherPoint.x || ray.x1 == otherPoint.x || ray.y0 == otherPoint.y ||
                            ray.y1 == otherPoint.y;
    RouteObstacle* swapped = nullptr;
    RouteRect saved;
    if (meetsOther && other >= 0) {
      swapped = &obstacles[other];
      saved = swapped->rect;
      swapped->rect = swapped->plain;
    }
    ClipAround(ray, p, [own](int j) { return j == own; }, false);
    if (swapped) swapped->rect = saved;
    Push(ray);
    return;
  }
  // A free end: both lines through the point; shapes the point lies in
  // along the line do not cut it.
  RouteLine lines2[] = {RouteLine::Make(p.x, area.y0, p.x, area.y1, kRouteEscape),
                        RouteLine::Make(area.x0, p.y, area.x1, p.y, kRouteEscape)};
  for (RouteLine& line : lines2) {
    const auto skip = [&](int j) {
      const RouteRect& r = obstacles[j].rect;
      return line.vertical ? (r.y0 <= p.y && p.y <= r.y1) : (r.x0 <= p.x && p.x <= r.x1);
    };
    ClipAround(line, p, skip, false);
    Push(line);
  }
}

void RouteEngine::BuildSimpleLineSet() {
  const MVDPoint b = beginPoint, e = endPoint;
  const double mx = Mid(b.x, e.x), my = Mid(b.y, e.y);
  Push(RouteLine::Make(mx, std::min(b.y, e.y), mx, std::max(b.y, e.y), kRouteChannel));
  Push(RouteLine::Make(std::min(b.x, e.x), my, std::max(b.x, e.x), my, kRouteChannel));
  const double dx = e.x - b.x, dy = e.y - b.y;
  if (std::fabs(dx) <= std::fabs(dy)) {
    if (b.x <= e.x) {
      Push(RouteLine::Make(b.x, b.y, area.x1, b.y, kRouteEscape));
      Push(RouteLine::Make(area.x0, e.y, e.x, e.y, kRouteEscape));
    } else {
      Push(RouteLine::Make(area.x0, b.y, b.x, b.y, kRouteEscape));
      Push(RouteLine::Make(e.x, e.y, area.x1, e.y, kRouteEscape));
    }
  } else if (b.y > e.y) {
    Push(RouteLine::Make(b.x, area.y0, b.x, b.y, kRouteEscape));
    Push(RouteLine::Make(e.x, e.y, e.x, area.y1, kRouteEscape));
  } else {
    Push(RouteLine::Make(b.x, b.y, b.x, area.y1, kRouteEscape));
    Push(RouteLine::Make(e.x, area.y0, e.x, e.y, kRouteEscape));
  }
}

void RouteEngine::RemoveLinesOfKind(std::uint8_t kind) {
  lines.erase(std::remove_if(lines.begin(), lines.end(), [kind](const RouteLine& l) { return l.kind == kind; }),
              lines.end());
}

void RouteEngine::SortLinesByKind() {
  std::stable_sort(lines.begin(), lines.end(),
                   [](const RouteLine& a, const RouteLine& b) { return RouteLine::CompareKind(a, b) < 0; });
}

// ---------------------------------------------------------------------------
// Search

void RouteEngine::BuildNodes() {
  nodes.clear();
  nodes.push_back(RouteNode{beginPoint.x, beginPoint.y, 0, 0, 0, 0, -1});
  nodes.push_back(RouteNode{endPoint.x, endPoint.y, 0, -1, 0, 1, -1});
  m_verticals.clear();
  m_horizontals.clear();
  for (const RouteLine& l : lines) (l.vertical ? m_verticals : m_horizontals).push_back(&l);
  // Every crossing in the order the line pairs meet, then the first of each
  // point kept; the end points come first.
  std::vector<MVDPoint>& points = m_points;
  points.assign({beginPoint, endPoint});
  points.reserve(2 + m_verticals.size() * m_horizontals.size());
  for (const RouteLine* v : m_verticals) {
    for (const RouteLine* h : m_horizontals) {
      if (v->x0 < h->x0 || v->x0 > h->x1 || h->y0 < v->y0 || h->y0 > v->y1) continue;
      points.push_back({v->x0, h->y0});
    }
  }
  // A point is the first of its place unless an earlier one has the same
  // coordinate keys: an open-addressing table of point indexes over those
  // keys finds it in one pass where sorting the crossings took most of the
  // building.
  std::size_t slots = 16;
  while (slots < 2 * points.size()) slots *= 2;
  m_pointKeys.resize(points.size());
  m_slots.assign(slots, -1);
  m_firstAt.assign(points.size(), false);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const std::pair<std::int64_t, std::int64_t> key{CoordinateKey(points[i].x), CoordinateKey(points[i].y)};
    m_pointKeys[i] = key;
    const std::uint64_t mixed =
        MixBits(static_cast<std::uint64_t>(key.first) ^ MixBits(static_cast<std::uint64_t>(key.second)));
    for (std::size_t at = mixed & (slots - 1);; at = (at + 1) & (slots - 1)) {
      if (m_slots[at] < 0) {
        m_slots[at] = static_cast<std::int32_t>(i);
        m_firstAt[i] = true;
        break;
      }
      if (m_pointKeys[static_cast<std::size_t>(m_slots[at])] == key) break;
    }
  }
  for (std::size_t i = 2; i < points.size(); ++i) {
    if (!m_firstAt[i]) continue;
    const auto index = static_cast<std::int32_t>(nodes.size());
    nodes.push_back(RouteNode{points[i].x, points[i].y, 0, -1, 0, index, -1});
  }
}

void RouteEngine::FindRuns(int axis) {
  const std::vector<Keyed>& nodesAt = axis == 0 ? m_nodesByX : m_nodesByY;
  const std::vector<Keyed>& linesAt = axis == 0 ? m_verticalAt : m_horizontalAt;
  const auto count = static_cast<std::int32_t>(nodesAt.size());
  const auto lineCount = static_cast<std::int32_t>(linesAt.size());
  std::int32_t line = 0;
  for (std::int32_t begin = 0, end = 0; begin < count; begin = end) {
    const std::int64_t key = nodesAt[begin].key;
    while (end < count && nodesAt[end].key == key) ++end;
    while (line < lineCount && linesAt[line].key < key) ++line;
    std::int32_t lineEnd = line;
    while (lineEnd < lineCount && linesAt[lineEnd].key == key) ++lineEnd;
    for (std::int32_t i = begin; i < end; ++i) {
      Runs& runs = m_runs[nodesAt[i].index];
      runs.nodeBegin[axis] = begin;
      runs.nodeEnd[axis] = end;
      runs.lineBegin[axis] = line;
      runs.lineEnd[axis] = lineEnd;
    }
    line = lineEnd;
  }
}

const RouteLine* RouteEngine::LineThrough(int ri, int pi) const {
  const RouteNode& r = nodes[ri];
  const RouteNode& p = nodes[pi];
  const auto first = [&](int axis, double a, double b) -> const RouteLine* {
    const double lo = std::min(a, b), hi = std::max(a, b);
    const Runs& runs = m_runs[ri];
    const std::vector<Keyed>& linesAt = axis == 0 ? m_verticalAt : m_horizontalAt;
    for (std::int32_t k = runs.lineBegin[axis]; k < runs.lineEnd[axis]; ++k) {
      const RouteLine& l = lines[linesAt[k].index];
      if (axis == 0 ? (lo >= l.y0 && hi <= l.y1) : (lo >= l.x0 && hi <= l.x1)) return &l;
    }
    return nullptr;
  };
  if (r.x == p.x) return first(0, r.y, p.y);
  if (r.y == p.y) return first(1, r.x, p.x);
  return nullptr;
}

bool RouteEngine::Search() {
  if (nodes.size() < 2) return false;
  m_verticalAt.clear();
  m_horizontalAt.clear();
  for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
    const RouteLine& l = lines[i];
    (l.vertical ? m_verticalAt : m_horizontalAt).push_back({CoordinateKey(l.vertical ? l.x0 : l.y0), i});
  }
  std::sort(m_verticalAt.begin(), m_verticalAt.end());
  std::sort(m_horizontalAt.begin(), m_horizontalAt.end());
  // Nodes sharing a coordinate are the only ones a segment can join.
  m_nodesByX.clear();
  m_nodesByY.clear();
  for (int i = 0; i < static_cast<int>(nodes.size()); ++i) {
    m_nodesByX.push_back({CoordinateKey(nodes[i].x), i});
    m_nodesByY.push_back({CoordinateKey(nodes[i].y), i});
  }
  std::sort(m_nodesByX.begin(), m_nodesByX.end());
  std::sort(m_nodesByY.begin(), m_nodesByY.end());
  m_runs.resize(nodes.size());
  FindRuns(0);
  FindRuns(1);
  std::vector<int>& current = m_wave;
  std::vector<int>& next = m_nextWave;
  current.assign(1, 0);
  for (std::int32_t c = 0;; ++c) {
    next.clear();
    for (int ri : current) {
      const RouteNode r = nodes[ri];
      const Runs runs = m_runs[ri];
      for (int axis = 0; axis < 2; ++axis) {
        const std::vector<Keyed>& nodesAt = axis == 0 ? m_nodesByX : m_nodesByY;
        for (std::int32_t k = runs.nodeBegin[axis]; k < runs.nodeEnd[axis]; ++k) {
          const int pi = nodesAt[k].index;
          if (pi == ri) continue;
          RouteNode& p = nodes[pi];
          if (nodes[1].wave >= 0 && pi != 1) continue;
          if (p.wave != -1 && p.wave != c + 1) continue;
          const RouteLine* line = LineThrough(ri, pi);
          if (line == nullptr) continue;
          const std::int32_t rank = r.rankSum + line->kind;
          const double dist = r.dist + (r.x == p.x ? std::fabs(r.y - p.y) : std::fabs(r.x - p.x));
          if (p.wave == -1) {
            p.wave = c + 1;
            p.rankSum = rank;
            p.parent = r.index;
            p.dist = dist;
            next.push_back(pi);
          } else if (rank > p.rankSum || (rank == p.rankSum && dist < p.dist)) {
            p.rankSum = rank;
            p.parent = r.index;
            p.dist = dist;
          }
        }
      }
    }
    if (nodes[1].wave >= 0) return true;
    if (next.empty()) {
      nodes[1].wave = 1;
      nodes[1].parent = nodes[0].index;
      nodes[1].dist = std::hypot(endPoint.x - beginPoint.x, endPoint.y - beginPoint.y);
      return false;
    }
    // Nodes of a wave are taken in index order, so ties go the same way
    // whatever order they were reached in.
    std::sort(next.begin(), next.end());
    std::swap(current, next);
  }
}

std::vector<MVDPoint> RouteEngine::PathPoints() const {
  std::vector<MVDPoint> path;
  if (nodes.size() < 2) return path;
  // Node indexes equal their positions; a parent chain is at most as long
  // as the node list.
  int at = 1;
  for (std::size_t guard = 0; at >= 0 && guard <= nodes.size(); ++guard) {
    path.push_back({nodes[at].x, nodes[at].y});
    if (at == 0) break;
    at = nodes[at].parent;
  }
  return path;
}

namespace {
thread_local std::vector<std::unique_ptr<RouteEngine>> t_spareEngines;
}  // namespace

PooledRouteEngine::PooledRouteEngine() {
  if (t_spareEngines.empty()) {
    m_engine = std::make_unique<RouteEngine>();
    return;
  }
  m_engine = std::move(t_spareEngines.back());
  t_spareEngines.pop_back();
}

PooledRouteEngine::~PooledRouteEngine() {
  m_engine->Clear();
  t_spareEngines.push_back(std::move(m_engine));
}

bool RouteEngine::EndsJoinDirectly() const {
  // The first wave of Search looks only at the nodes whose coordinate keys
  // match the begin node's, and joins the end node through LineThrough.
  const MVDPoint& b = beginPoint;
  const MVDPoint& e = endPoint;
  if (CoordinateKey(b.x) != CoordinateKey(e.x) && CoordinateKey(b.y) != CoordinateKey(e.y)) return false;
  const bool vertical = b.x == e.x;
  if (!vertical && b.y != e.y) return false;
  const std::int64_t at = CoordinateKey(vertical ? b.x : b.y);
  const double lo = vertical ? std::min(b.y, e.y) : std::min(b.x, e.x);
  const double hi = vertical ? std::max(b.y, e.y) : std::max(b.x, e.x);
  return std::any_of(lines.begin(), lines.end(), [&](const RouteLine& l) {
    if (l.vertical != vertical || CoordinateKey(vertical ? l.x0 : l.y0) != at) return false;
    return vertical ? (lo >= l.y0 && hi <= l.y1) : (lo >= l.x0 && hi <= l.x1);
  });
}

std::vector<MVDPoint> RouteEngine::Solve() {
  // Ends joined by one line are the whole path: the search would take the
  // end node in its first wave, straight from the begin node, and stop
  // there. Aligned glued shapes, the commonest case, skip the node building.
  if (EndsJoinDirectly()) return {endPoint, beginPoint};
  BuildNodes();
  (void)Search();
  return PathPoints();
}

}  // namespace mv
