// Regions: pixman regions in device pixels, the scanline rasteriser that
// turns polygons into regions (integer sample points, even-odd or winding), and the
// region functions of the API.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/gdi_internal.h"

namespace mv::gdi {

LONG ClampLong(double v) { return LONG(std::lround(ClampCoord(v))); }

namespace {
pixman_box32_t ToBox(const RECT& r) {
  pixman_box32_t b;
  b.x1 = ClampLong(std::min(r.left, r.right));
  b.x2 = ClampLong(std::max(r.left, r.right));
  b.y1 = ClampLong(std::min(r.top, r.bottom));
  b.y2 = ClampLong(std::max(r.top, r.bottom));
  return b;
}
}  // namespace

Region::Region(const RECT& r) {
  pixman_region32_init(&m_rgn);
  SetRect(r);
}

void Region::SetRect(const RECT& r) {
  const pixman_box32_t b = ToBox(r);
  pixman_region32_fini(&m_rgn);
  if (b.x1 >= b.x2 || b.y1 >= b.y2) {
    pixman_region32_init(&m_rgn);
  } else {
    pixman_region32_init_rect(&m_rgn, b.x1, b.y1, unsigned(b.x2 - b.x1), unsigned(b.y2 - b.y1));
  }
}

RECT Region::Box() const {
  if (Empty()) return RECT{0, 0, 0, 0};
  const pixman_box32_t* b = pixman_region32_extents(const_cast<pixman_region32_t*>(&m_rgn));
  return RECT{b->x1, b->y1, b->x2, b->y2};
}

int Region::Type() const {
  if (Empty()) return NULLREGION;
  return RectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

void Region::Intersect(const Region& o) {
  pixman_region32_intersect(&m_rgn, &m_rgn, const_cast<pixman_region32_t*>(&o.m_rgn));
}
void Region::Union(const Region& o) {
  pixman_region32_union(&m_rgn, &m_rgn, const_cast<pixman_region32_t*>(&o.m_rgn));
}
void Region::Subtract(const Region& o) {
  pixman_region32_subtract(&m_rgn, &m_rgn, const_cast<pixman_region32_t*>(&o.m_rgn));
}
void Region::Xor(const Region& o) {
  Region a = *this;
  a.Subtract(o);
  Region b = o;
  b.Subtract(*this);
  a.Union(b);
  *this = a;
}

// Scanline fill sampling each pixel at its integer device point (the point
// one-pixel outlines pass through), so fills meet their outlines without
// gaps; left and top edges are inside, right and bottom outside. Rows with the same spans as the row above
// extend one band, so a tall rectangle costs one box, not one per row.
Region RegionFromPath(const DevPath& path, int fillMode, const RECT* limit) {
  struct Edge {
    double x0, y0, x1, y1;
    int dir;
  };
  std::vector<Edge> edges;
  double ymin = 1e300, ymax = -1e300;
  for (const Figure& f : path) {
    const size_t n = f.points.size();
    if (n < 2) continue;
    for (size_t i = 0; i < n; ++i) {
      DPoint a = f.points[i];
      DPoint b = f.points[(i + 1) % n];  // every figure is closed for filling
      a.x = ClampCoord(a.x);
      a.y = ClampCoord(a.y);
      b.x = ClampCoord(b.x);
      b.y = ClampCoord(b.y);
      if (a.y == b.y) continue;
      edges.push_back(a.y < b.y ? Edge{a.x, a.y, b.x, b.y, 1} : Edge{b.x, b.y, a.x, a.y, -1});
      ymin = std::min({ymin, a.y, b.y});
      ymax = std::max({ymax, a.y, b.y});
    }
  }
  std::vector<pixman_box32_t> boxes;
  if (edges.empty()) return Region();
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });

  int yStart = int(std::ceil(ymin));
  int yEnd = int(std::ceil(ymax));  // exclusive
  if (limit) {
    yStart = std::max(yStart, int(limit->top));
    yEnd = std::min(yEnd, int(limit->bottom));
  }
  const double xLo = limit ? limit->left - 1.0 : -kCoordLimit, xHi = limit ? limit->right + 1.0 : kCoordLimit;
  std::vector<std::pair<double, int>> xs;
  std::vector<std::pair<int, int>> spans, prevSpans;
  std::vector<const Edge*> active;
  size_t nextEdge = 0;
  int bandTop = yStart;
  auto flush = [&](int bandBottom) {
    for (auto [x0, x1] : prevSpans) boxes.push_back({x0, bandTop, x1, bandBottom});
  };
  for (int y = yStart; y < yEnd; ++y) {
    const double yc = y;
    while (nextEdge < edges.size() && edges[nextEdge].y0 <= yc) active.push_back(&edges[nextEdge++]);
    xs.clear();
    size_t keep = 0;
    bool allVertical = true;
    double nextEvent = nextEdge < edges.size() ? edges[nextEdge].y0 : 1e300;
    for (const Edge* e : active) {
      if (e->y1 <= yc) continue;  // finished
      active[keep++] = e;
      if (e->y0 <= yc) {
        const double t = (yc - e->y0) / (e->y1 - e->y0);
        xs.emplace_back(std::clamp(e->x0 + t * (e->x1 - e->x0), xLo, xHi), e->dir);
        allVertical = allVertical && e->x0 == e->x1;
        nextEvent = std::min(nextEvent, e->y1);
      }
    }
    active.resize(keep);
    std::sort(xs.begin(), xs.end());
    spans.clear();
    int wind = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      wind += xs[i].second;
      const bool inside = fillMode == WINDING ? wind != 0 : ((i + 1) & 1) != 0;
      if (!inside) continue;
      const int x0 = int(std::ceil(xs[i].first));
      const int x1 = int(std::ceil(xs[i + 1].first));
      if (x1 <= x0) continue;
      if (!spans.empty() && spans.back().second >= x0) {
        spans.back().second = std::max(spans.back().second, x1);
      } else {
        spans.emplace_back(x0, x1);
      }
    }
    if (spans != prevSpans) {
      flush(y);
      prevSpans.swap(spans);
      bandTop = y;
    }
    // Between events, vertical edges give the same spans row after row:
    // jump to the last row before the next event.
    if (allVertical && nextEvent < 1e300) {
      const double next = std::ceil(nextEvent);
      if (next - 1 > y) y = int(std::min<double>(next, yEnd)) - 1;
    }
  }
  flush(yEnd);
  Region r;
  if (!boxes.empty()) {
    pixman_region32_fini(r.Raw());
    pixman_region32_init_rects(r.Raw(), boxes.data(), int(boxes.size()));
  }
  return r;
}

}  // namespace mv::gdi

using namespace mv::gdi;

namespace {
HRGN NewRegion(Region rgn) {
  auto obj = std::make_unique<RegionObj>();
  obj->rgn = std::move(rgn);
  return ToHandle<HRGN>(Insert(std::move(obj)));
}

DevPath EllipsePath(double l, double t, double r, double b) {
  Figure f;
  const double cx = (l + r) / 2, cy = (t + b) / 2, rx = std::fabs(r - l) / 2,
               ry = std::fabs(b - t) / 2;
  const int n = int(std::clamp((rx + ry) * 1.5, 16.0, 720.0));
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n;
    f.points.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  f.closed = true;
  return {f};
}
}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return NewRegion(Region(RECT{left, top, right, bottom}));
}

HRGN CreateRectRgnIndirect(const RECT* r) {
  return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

HRGN CreateEllipticRgn(int left, int top, int right, int bottom) {
  if (left == right || top == bottom) return NewRegion(Region());
  return NewRegion(RegionFromPath(EllipsePath(left, top, right, bottom), ALTERNATE));
}

HRGN CreateEllipticRgnIndirect(const RECT* r) {
  return r ? CreateEllipticRgn(r->left, r->top, r->right, r->bottom) : nullptr;
}

HRGN CreateRoundRectRgn(int left, int top, int right, int bottom, int width, int height) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  const double rx = std::min(std::abs(width), right - left) / 2.0;
  const double ry = std::min(std::abs(height), bottom - top) / 2.0;
  Figure f;
  const int n = 16;
  const double cxs[4] = {right - rx, left + rx, left + rx, right - rx};
  const double cys[4] = {top + ry, top + ry, bottom - ry, bottom - ry};
  for (int q = 0; q < 4; ++q) {
    for (int i = 0; i <= n; ++i) {
      const double a = -M_PI / 2 * q - M_PI / 2 * i / n;
      f.points.push_back({cxs[q] + rx * std::cos(a), cys[q] + ry * std::sin(a)});
    }
  }
  return NewRegion(RegionFromPath({f}, ALTERNATE));
}

HRGN CreatePolyPolygonRgn(const POINT* points, const INT* counts, int polygons, int fillMode) {
  if (!points || !counts || polygons <= 0) return nullptr;
  DevPath path;
  size_t at = 0;
  for (int i = 0; i < polygons; ++i) {
    if (counts[i] < 0) return nullptr;
    Figure f;
    for (int k = 0; k < counts[i]; ++k, ++at) f.points.push_back({double(points[at].x), double(points[at].y)});
    f.closed = true;
    path.push_back(std::move(f));
  }
  return NewRegion(RegionFromPath(path, fillMode == WINDING ? WINDING : ALTERNATE));
}

HRGN CreatePolygonRgn(const POINT* points, int count, int fillMode) {
  if (!points || count < 0) return nullptr;
  return CreatePolyPolygonRgn(points, &count, 1, fillMode);
}

int CombineRgn(HRGN dest, HRGN a, HRGN b, int mode) {
  RegionObj* d = GetRegion(dest);
  RegionObj* ra = GetRegion(a);
  if (!d || !ra) return ERROR;
  if (mode == RGN_COPY) {
    d->rgn = ra->rgn;
    return d->rgn.Type();
  }
  RegionObj* rb = GetRegion(b);
  if (!rb) return ERROR;
  Region r = ra->rgn;
  switch (mode) {
    case RGN_AND: r.Intersect(rb->rgn); break;
    case RGN_OR: r.Union(rb->rgn); break;
    case RGN_XOR: r.Xor(rb->rgn); break;
    case RGN_DIFF: r.Subtract(rb->rgn); break;
    default: return ERROR;
  }
  d->rgn = r;
  return d->rgn.Type();
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  RegionObj* r = GetRegion(rgn);
  if (!r) return ERROR;
  r->rgn.Translate(dx, dy);
  return r->rgn.Type();
}

int GetRgnBox(HRGN rgn, RECT* box) {
  RegionObj* r = GetRegion(rgn);
  if (!r || !box) return ERROR;
  *box = r->rgn.Box();
  return r->rgn.Type();
}

DWORD GetRegionData(HRGN rgn, DWORD count, RGNDATA* data) {
  RegionObj* r = GetRegion(rgn);
  if (!r) return 0;
  int n = 0;
  const pixman_box32_t* boxes = r->rgn.Rects(&n);
  const std::uint64_t needed = sizeof(RGNDATAHEADER) + std::uint64_t(n) * sizeof(RECT);
  if (needed > 0xFFFFFFFFu) return 0;
  if (!data) return DWORD(needed);
  if (count < needed) return 0;
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = DWORD(n);
  data->rdh.nRgnSize = DWORD(std::uint64_t(n) * sizeof(RECT));
  data->rdh.rcBound = n ? r->rgn.Box() : RECT{0, 0, 0, 0};
  auto* out = reinterpret_cast<std::uint8_t*>(data) + sizeof(RGNDATAHEADER);
  for (int i = 0; i < n; ++i) {
    const RECT rc{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2};
    std::memcpy(out + size_t(i) * sizeof(RECT), &rc, sizeof rc);
  }
  return count;
}

namespace mv {

bool GetRegionRects(HRGN rgn, std::vector<RECT>* out) {
  auto* r = gdi::GetRegion(rgn);
  if (!r || !out) return false;
  int n = 0;
  const pixman_box32_t* boxes = r->rgn.Rects(&n);
  out->clear();
  out->reserve(size_t(n));
  for (int i = 0; i < n; ++i) out->push_back(RECT{boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2});
  return true;
}

}  // namespace mv

BOOL PtInRegion(HRGN rgn, int x, int y) {
  RegionObj* r = GetRegion(rgn);
  return r && r->rgn.Contains(x, y);
}

BOOL RectInRegion(HRGN rgn, const RECT* rect) {
  RegionObj* r = GetRegion(rgn);
  if (!r || !rect) return FALSE;
  Region t(*rect);
  t.Intersect(r->rgn);
  return !t.Empty();
}

BOOL EqualRgn(HRGN a, HRGN b) {
  RegionObj* ra = GetRegion(a);
  RegionObj* rb = GetRegion(b);
  if (!ra || !rb) return FALSE;
  return pixman_region32_equal(ra->rgn.Raw(), rb->rgn.Raw());
}

BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
  RegionObj* r = GetRegion(rgn);
  if (!r) return FALSE;
  r->rgn.SetRect(RECT{left, top, right, bottom});
  return TRUE;
}
