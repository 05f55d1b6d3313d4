#include "exchange/swf/flash_curves.h"

#include <cmath>

#include "exchange/swf/flash_movie.h"

namespace {

constexpr int kMaxCubicPasses = 2501;
constexpr double kCubicTolerance2 = 400;  // 20 document units, squared
constexpr double kChainSnap2 = 100;       // 10 document units, squared

DoublePoint Lerp(const DoublePoint& a, const DoublePoint& b, double t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Bisection on a parameter until the point lies within 1 of `distance`
// from `reference`, or the middle stops moving.
template <typename PointAt>
double SearchDistance(PointAt pointAt, const DoublePoint& reference, double distance, bool atStart) {
  double low = 0, high = 1, middle = 0.5, last = -1;
  for (;;) {
    middle = (low + high) / 2;
    if (middle == last) break;
    last = middle;
    const double e = pointAt(middle).DistanceTo(reference);
    if (std::fabs(distance - e) <= 1) break;
    if (atStart ? e < distance : e > distance)
      low = middle;
    else
      high = middle;
  }
  return middle;
}

}  // namespace

void DoublePoint::Rotate(double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double nx = x * c - y * s, ny = x * s + y * c;
  x = nx;
  y = ny;
}

double DoublePoint::DistanceTo(double px, double py) const { return std::hypot(x - px, y - py); }

void DoublePoint::SetTwips(double px, double py, const CFlashMovie& movie) {
  x = movie.ToTwipsX(px);
  y = movie.ToTwipsY(py);
}

DoublePoint BezierPoint(int degree, const DoublePoint* points, double t) {
  std::vector<DoublePoint> p(points, points + degree + 1);
  for (int level = degree; level > 0; --level)
    for (int i = 0; i < level; ++i) p[static_cast<std::size_t>(i)] = Lerp(p[static_cast<std::size_t>(i)], p[static_cast<std::size_t>(i) + 1], t);
  return p[0];
}

DoublePoint CFlashCurve::TrimAtDistance(const DoublePoint&, double, bool) { return {0, 0}; }

DoublePoint CFlashLine::PointAtDistance(const DoublePoint& reference, double distance, bool atStart) const {
  const double t = SearchDistance([&](double m) { return Lerp(m_start, m_end, m); }, reference, distance, atStart);
  return Lerp(m_start, m_end, t);
}

DoublePoint CFlashLine::TrimAtDistance(const DoublePoint& reference, double distance, bool atStart) {
  const DoublePoint p = PointAtDistance(reference, distance, atStart);
  (atStart ? m_start : m_end) = p;
  return p;
}

int CFlashLine::SideOf(const DoublePoint& p) const {
  const double a = (m_end.y - m_start.y) * (p.x - m_start.x);
  const double b = (m_end.x - m_start.x) * (p.y - m_start.y);
  if (a == b) return 0;
  return a - b > 0 ? 1 : -1;
}

bool CFlashLine::IntersectWith(const DoublePoint& p, const DoublePoint& q, DoublePoint& crossing) const {
  const double d1x = m_end.x - m_start.x, d1y = m_end.y - m_start.y;
  const double d2x = q.x - p.x, d2y = q.y - p.y;
  const double denominator = d1x * d2y - d1y * d2x;
  if (denominator == 0) return false;
  const double t = ((p.x - m_start.x) * d2y - (p.y - m_start.y) * d2x) / denominator;
  crossing = {m_start.x + t * d1x, m_start.y + t * d1y};
  return true;
}

double CFlashQuadratic::ParamAtDistance(const DoublePoint& reference, double distance, bool atStart) const {
  return SearchDistance([&](double m) { return BezierPoint(2, m_points, m); }, reference, distance, atStart);
}

void CFlashQuadratic::CutAt(double t, bool keepEnd) {
  const DoublePoint a = Lerp(m_points[0], m_points[1], t), b = Lerp(m_points[1], m_points[2], t);
  const DoublePoint m = Lerp(a, b, t);
  if (keepEnd) {
    m_points[0] = m;
    m_points[1] = b;
  } else {
    m_points[1] = a;
    m_points[2] = m;
  }
}

DoublePoint CFlashQuadratic::TrimAtDistance(const DoublePoint& reference, double distance, bool atStart) {
  CutAt(ParamAtDistance(reference, distance, atStart), atStart);
  return atStart ? m_points[0] : m_points[2];
}

void CFlashCubic::Assign(const CFlashCubic& other) {
  for (int i = 0; i < 4; ++i) m_points[i] = other.m_points[i];
}

void CFlashPath::Insert(std::size_t index, std::unique_ptr<CFlashCurve> curve) {
  m_curves.insert(m_curves.begin() + static_cast<std::ptrdiff_t>(index), std::move(curve));
}

void CFlashPath::RemoveAt(std::size_t index) {
  if (index < m_curves.size()) m_curves.erase(m_curves.begin() + static_cast<std::ptrdiff_t>(index));
}

void CFlashPath::Chain() {
  DoublePoint current, subpathStart;
  CFlashCurve* lastDrawn = nullptr;
  for (auto& curve : m_curves) {
    const int kind = curve->GetKind();
    if (kind == CFlashCurve::kPoint) {
      current = subpathStart = *curve->GetStart();
    } else if (kind == CFlashCurve::kLine || kind == CFlashCurve::kQuadratic) {
      const double dx = current.x - curve->GetStart()->x, dy = current.y - curve->GetStart()->y;
      curve->GetStart()->Offset(dx, dy);
      curve->GetEnd()->Offset(dx, dy);
      if (kind == CFlashCurve::kQuadratic) static_cast<CFlashQuadratic&>(*curve).GetControl()->Offset(dx, dy);
      current = *curve->GetEnd();
      lastDrawn = curve.get();
    }
  }
  if (lastDrawn != nullptr) {
    DoublePoint& end = *lastDrawn->GetEnd();
    const double dx = end.x - subpathStart.x, dy = end.y - subpathStart.y;
    if (dx * dx + dy * dy < kChainSnap2) end = subpathStart;
  }
}

void CFlashPath::ArcsToQuadratics() {
  for (;;) {
    std::size_t at = 0;
    while (at < m_curves.size() && m_curves[at]->GetKind() != CFlashCurve::kArc) ++at;
    if (at == m_curves.size()) return;
    const CFlashArc arc = static_cast<CFlashArc&>(*m_curves[at]);
    const int n = std::max(1, static_cast<int>(std::fabs(arc.m_sweep) * 1.2732395447351628));
    const double step = arc.m_sweep / n;
    const auto O = [&](double a) { return DoublePoint{arc.m_rx * std::cos(a), arc.m_ry * std::sin(a)}; };
    const auto Rot = [&](DoublePoint v) {
      v.Rotate(arc.m_rotation);
      return v;
    };
    DoublePoint p = arc.m_start;
    for (int k = n - 1; k >= 0; --k) {
      const double a = arc.m_startAngle + k * step;
      const DoublePoint oa = O(a), ob = O(a + step), om = O(a + step / 2);
      const DoublePoint ra = Rot(oa);
      const DoublePoint centre{p.x - ra.x, p.y - ra.y};
      const DoublePoint rb = Rot(ob);
      const DoublePoint rc = Rot({2 * om.x - (oa.x + ob.x) / 2, 2 * om.y - (oa.y + ob.y) / 2});
      const DoublePoint start{centre.x + ra.x, centre.y + ra.y}, end{centre.x + rb.x, centre.y + rb.y};
      const DoublePoint control{centre.x + rc.x, centre.y + rc.y};
      const bool collinear = (control.x - start.x) * (end.y - start.y) == (control.y - start.y) * (end.x - start.x);
      std::unique_ptr<CFlashCurve> piece;
      if (PointsEqual(control, start) || PointsEqual(control, end) || collinear)
        piece = std::make_unique<CFlashLine>(start, end);
      else
        piece = std::make_unique<CFlashQuadratic>(start, control, end);
      if (k == n - 1)
        m_curves[at] = std::move(piece);
      else
        Insert(at, std::move(piece));
      p = end;
    }
  }
}

void CFlashPath::CubicsToQuadratics() {
  for (int pass = 0; pass < kMaxCubicPasses; ++pass) {
    m_changed = false;
    bool split = false;
    for (std::size_t i = 0; i < m_curves.size() && !split;) {
      const std::size_t before = m_curves.size();
      split = ReduceCubic(i);
      // A removed element is not skipped: the next one moved into its place.
      if (m_curves.size() >= before) ++i;
    }
    if (!split) return;
  }
}

bool CFlashPath::ReduceCubic(std::size_t position) {
  if (position >= m_curves.size() || m_curves[position]->GetKind() != CFlashCurve::kCubic) return false;
  auto& cubic = static_cast<CFlashCubic&>(*m_curves[position]);
  const DoublePoint p0 = cubic.At(0), p1 = cubic.At(1), p2 = cubic.At(2), p3 = cubic.At(3);
  if (PointsEqual(p0, p1) && PointsEqual(p1, p2) && PointsEqual(p2, p3)) {
    RemoveAt(position);
    return false;
  }
  if (PointsEqual(p0, p1) && PointsEqual(p2, p3)) {
    m_curves[position] = std::make_unique<CFlashLine>(p0, p3);
    return false;
  }
  DoublePoint q;
  double splitAt = 0.5;
  bool mustSplit = false;
  if (PointsDiffer(p1, p2)) {
    const CFlashLine handle(p1, p2);
    const int s0 = handle.SideOf(p0), s3 = handle.SideOf(p3);
    if (s0 != 0 && s3 != 0 && s0 != s3) {
      mustSplit = true;
    } else if (s0 == 0 && s3 == 0) {
      m_curves[position] = std::make_unique<CFlashLine>(p0, p3);
      return false;
    } else if (PointsEqual(p0, p1) && PointsDiffer(p2, p3)) {
      q = p2;
    } else if (PointsEqual(p2, p3) && PointsDiffer(p1, p0)) {
      q = p1;
    } else if (!CFlashLine(p0, p1).IntersectWith(p2, p3, q)) {
      mustSplit = true;
      splitAt = 0.125;
    }
  } else {
    q = PointsDiffer(p0, p3) ? p1 : DoublePoint{0, 0};
  }
  if (!mustSplit) {
    double worst = 0;
    const DoublePoint quad[3] = {p0, q, p3};
    for (int i = 1; i <= 7; ++i) {
      const double t = i / 8.0;
      const DoublePoint a = BezierPoint(3, cubic.Points(), t), b = BezierPoint(2, quad, t);
      const double d = (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
      if (d > worst) {
        worst = d;
        splitAt = t;
      }
    }
    if (worst < kCubicTolerance2) {
      m_curves[position] = std::make_unique<CFlashQuadratic>(p0, q, p3);
      return false;
    }
  }
  SplitCubic(position, splitAt);
  return true;
}

void CFlashPath::SplitCubic(std::size_t position, double t) {
  auto& cubic = static_cast<CFlashCubic&>(*m_curves[position]);
  const DoublePoint p0 = cubic.At(0), p1 = cubic.At(1), p2 = cubic.At(2), p3 = cubic.At(3);
  const DoublePoint a = Lerp(p0, p1, t), b = Lerp(p1, p2, t), c = Lerp(p2, p3, t);
  const DoublePoint d = Lerp(a, b, t), e = Lerp(b, c, t), m = Lerp(d, e, t);
  cubic.Assign(CFlashCubic(m, e, c, p3));
  Insert(position, std::make_unique<CFlashCubic>(p0, a, d, m));
  m_changed = true;
}
