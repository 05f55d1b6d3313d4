#include "core/geometry.h"

#include <algorithm>
#include <cmath>

#include "core/number_text.h"

namespace {

bool Near(double a, double b) { return std::fabs(a - b) <= kMVEqualTolerance; }
bool Between(double v, double a, double b) { return v >= std::min(a, b) && v <= std::max(a, b); }
bool SamePoint(const MVDPoint& a, const MVDPoint& b) { return a.x == b.x && a.y == b.y; }

}  // namespace

// ---------------------------------------------------------------------------
// MVDRect

void MVDRect::Inflate(double dx, double dy) {
  left -= dx;
  right += dx;
  top -= dy;
  bottom += dy;
}

void MVDRect::Normalize() {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
}

MVDPoint MVDRect::GetCenter() const { return {left + (right - left) / 2, top + (bottom - top) / 2}; }

bool MVDRect::ContainsPoint(const MVDPoint& p) const {
  return !(p.x - right > kMVInsideTolerance || p.x - left < -kMVInsideTolerance ||
           p.y - top < -kMVInsideTolerance || p.y - bottom > kMVInsideTolerance);
}

bool MVDRect::IntersectsSegment(const MVDPoint& p, const MVDPoint& q) const {
  if (ContainsPoint(p) || ContainsPoint(q)) return true;
  if (SamePoint(p, q)) return false;
  const double dx = q.x - p.x, dy = q.y - p.y;
  if (dx != 0) {
    for (double edge : {left, right}) {
      const double t = (edge - p.x) / dx;
      if (t >= 0 && t <= 1 && Between(p.y + t * dy, top, bottom)) return true;
    }
  }
  if (dy == 0) return false;
  for (double edge : {top, bottom}) {
    const double t = (edge - p.y) / dy;
    if (t >= 0 && t <= 1 && Between(p.x + t * dx, left, right)) return true;
  }
  return false;
}

bool MVDRect::SetUnion(const MVDRect& a, const MVDRect& b) {
  if (a.IsEmpty() && b.IsEmpty()) {
    *this = MVDRect();
    return false;
  }
  if (a.IsEmpty()) {
    *this = b;
    return true;
  }
  if (b.IsEmpty()) {
    *this = a;
    return true;
  }
  *this = MVDRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                  std::max(a.bottom, b.bottom));
  return true;
}

bool MVDRect::SetIntersection(const MVDRect& a, const MVDRect& b) {
  if (!a.IsEmpty() && !b.IsEmpty() && a.left <= b.right && b.left <= a.right && a.top <= b.bottom &&
      b.top <= a.bottom) {
    *this = MVDRect(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                    std::min(a.bottom, b.bottom));
    return true;
  }
  *this = MVDRect();
  return false;
}

MVIRect MVDRect::ToRect(bool round) const {
  auto conv = [round](double v) {
    return round ? RoundHalfAway(v) : static_cast<std::int32_t>(mv::TruncToInt64(v));
  };
  return {conv(left), conv(top), conv(right), conv(bottom)};
}

// ---------------------------------------------------------------------------
// MVQuad

void MVQuad::SetRect(const MVDRect& r) {
  m_p[0] = {r.left, r.top};
  m_p[1] = {r.right, r.top};
  m_p[2] = {r.right, r.bottom};
  m_p[3] = {r.left, r.bottom};
}

void MVQuad::SetCorners(const MVDPoint& a, const MVDPoint& b) { SetRect(MVDRect(a.x, a.y, b.x, b.y)); }

bool MVQuad::IsAxisAligned() const { return Near(m_p[0].y, m_p[1].y) || Near(m_p[0].y, m_p[3].y); }

void MVQuad::Normalize() {
  if (!IsAxisAligned()) return;
  // The eight ways to list a rectangle's corners: each corner first, in
  // either direction. The canonical one (start 0, forward) is tried first.
  for (int direction : {1, 3}) {
    for (int start = 0; start < 4; ++start) {
      const MVDPoint tl = m_p[start];
      const MVDPoint tr = m_p[(start + direction) % 4];
      const MVDPoint br = m_p[(start + 2 * direction) % 4];
      const MVDPoint bl = m_p[(start + 3 * direction) % 4];
      if (Near(tl.y, tr.y) && Near(tl.x, bl.x) && tl.x < tr.x && tl.y < bl.y) {
        m_p[0] = tl;
        m_p[1] = tr;
        m_p[2] = br;
        m_p[3] = bl;
        return;
      }
    }
  }
}

void MVQuad::MakeClockwise() {
  const MVDPoint& a = m_p[0];
  const MVDPoint& b = m_p[1];
  const MVDPoint& c = m_p[2];
  if ((c.x - a.x) * (b.y - a.y) - (c.y - a.y) * (b.x - a.x) > 0) std::swap(m_p[1], m_p[3]);
}

void MVQuad::GetBounds(MVDRect& rect, bool reset) const {
  int i = 0;
  if (reset) {
    rect = MVDRect(m_p[0].x, m_p[0].y, m_p[0].x, m_p[0].y);
    i = 1;
  }
  for (; i < 4; ++i) {
    rect.left = std::min(rect.left, m_p[i].x);
    rect.right = std::max(rect.right, m_p[i].x);
    rect.top = std::min(rect.top, m_p[i].y);
    rect.bottom = std::max(rect.bottom, m_p[i].y);
  }
}

bool MVQuad::ContainsPoint(const MVDPoint& p) {
  if (IsAxisAligned()) {
    Normalize();
    return m_p[0].x - kMVInsideTolerance <= p.x && p.x <= m_p[1].x + kMVInsideTolerance &&
           m_p[0].y - kMVInsideTolerance <= p.y && p.y <= m_p[3].y + kMVInsideTolerance;
  }
  // Ray toward larger x. An edge counts when p.y lies in [low end, high end):
  // a point level with a corner is then counted once for the two edges that
  // meet there, which keeps the parity right.
  static constexpr int kEdges[4][2] = {{0, 1}, {1, 2}, {2, 3}, {0, 3}};
  int crossings = 0;
  for (const auto& e : kEdges) {
    const MVDPoint& a = m_p[e[0]];
    const MVDPoint& b = m_p[e[1]];
    if (a.y == b.y) continue;
    const bool brackets = (a.y <= p.y && p.y < b.y) || (b.y <= p.y && p.y < a.y);
    if (!brackets) continue;
    const double t = (p.y - a.y) / (b.y - a.y);
    if (p.x <= a.x + t * (b.x - a.x)) ++crossings;
  }
  return (crossings & 1) != 0;
}

bool MVQuad::ContainsAllCorners(const MVQuad& other) {
  for (int i = 0; i < 4; ++i) {
    if (!ContainsPoint(other.m_p[i])) return false;
  }
  return true;
}

bool MVQuad::IntersectsSegment(const MVDPoint& p, const MVDPoint& q) {
  if (SamePoint(p, q)) return false;
  if (!IsAxisAligned()) {
    static constexpr int kEdges[4][2] = {{0, 1}, {1, 2}, {2, 3}, {0, 3}};
    for (const auto& e : kEdges) {
      if (SegmentsIntersect(p, q, m_p[e[0]], m_p[e[1]])) return true;
    }
    return false;
  }
  Normalize();
  const double dx = q.x - p.x, dy = q.y - p.y;
  if (dx != 0) {
    double t = (m_p[0].x - p.x) / dx;
    if (t >= 0 && t <= 1 && Between(p.y + t * dy, m_p[0].y, m_p[3].y)) return true;
    t = (m_p[1].x - p.x) / dx;
    if (t >= 0 && t <= 1 && Between(p.y + t * dy, m_p[1].y, m_p[2].y)) return true;
  }
  if (dy == 0) return false;
  double t = (m_p[0].y - p.y) / dy;
  if (t >= 0 && t <= 1 && Between(p.x + t * dx, m_p[0].x, m_p[1].x)) return true;
  t = (m_p[3].y - p.y) / dy;
  return t >= 0 && t <= 1 && Between(p.x + t * dx, m_p[3].x, m_p[2].x);
}

bool MVQuad::TouchesSegment(const MVDPoint& p, const MVDPoint& q) {
  return ContainsPoint(p) || ContainsPoint(q) || IntersectsSegment(p, q);
}

bool MVQuad::OverlapsOutline(const MVDPoint& c0, const MVDPoint& c1, const MVDPoint& c2, const MVDPoint& c3) {
  return ContainsPoint(c0) || ContainsPoint(c1) || IntersectsSegment(c0, c1) || ContainsPoint(c2) ||
         IntersectsSegment(c1, c2) || TouchesSegment(c2, c3) || TouchesSegment(c3, c0);
}

bool MVQuad::TouchesRect(const MVDRect& r) {
  return OverlapsOutline({r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom});
}

namespace {

bool WhollyAside(const MVDRect& box, const MVDRect& other) {
  return (other.left < box.left && other.right < box.left) || (other.left > box.right && other.right > box.right) ||
         (other.top < box.top && other.bottom < box.top) || (other.top > box.bottom && other.bottom > box.bottom);
}

}  // namespace

bool MVQuad::Intersects(MVQuad other, bool coarse) {
  MVDRect box, otherBox;
  GetBounds(box, true);
  other.GetBounds(otherBox, true);
  if (WhollyAside(box, otherBox)) return false;
  if (IsAxisAligned() && other.IsAxisAligned()) return true;
  for (int i = 0; i < 4; ++i) {
    if (box.ContainsPoint(other.m_p[i]) && (coarse || IsAxisAligned() || ContainsAllCorners(other))) return true;
  }
  for (int i = 0; i < 4; ++i) {
    if (otherBox.ContainsPoint(m_p[i]) && (coarse || other.IsAxisAligned() || other.ContainsAllCorners(*this))) {
      return true;
    }
  }
  return OverlapsOutline(other.m_p[0], other.m_p[1], other.m_p[2], other.m_p[3]);
}

bool MVQuad::IntersectsRect(const MVDRect& rect, bool coarse) {
  MVDRect box;
  GetBounds(box, true);
  if (WhollyAside(box, rect)) return false;
  if (IsAxisAligned() || coarse) return true;
  for (int i = 0; i < 4; ++i) {
    if (rect.ContainsPoint(m_p[i])) return true;
  }
  return TouchesRect(rect);
}

// ---------------------------------------------------------------------------
// Free functions

bool DoublesNearlyEqual(double a, double b) { return Near(a, b); }
bool NearlyEqual(double a, double b) { return Near(a, b); }

MVDPoint RotatePoint(const MVDPoint& p, double angle) {
  if (angle == 0) return p;
  const double c = std::cos(angle), s = std::sin(angle);
  return {c * p.x - s * p.y, c * p.y + s * p.x};
}

MVDPoint RotatePointAbout(const MVDPoint& p, const MVDPoint& centre, double angle) {
  const MVDPoint r = RotatePoint({p.x - centre.x, p.y - centre.y}, angle);
  return {r.x + centre.x, r.y + centre.y};
}

double PointDistanceSq(const MVDPoint& a, const MVDPoint& b) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy;
}

double PointDistance(const MVDPoint& a, const MVDPoint& b) { return std::sqrt(PointDistanceSq(a, b)); }

MVDPoint MidPoint(const MVDPoint& a, const MVDPoint& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

bool LineIntersection(MVDPoint& out, const MVDPoint& p1, const MVDPoint& p2, const MVDPoint& q1, const MVDPoint& q2) {
  const double dx1 = p2.x - p1.x, dx2 = q2.x - q1.x;
  if (dx1 == 0 && dx2 == 0) return false;
  if (Near(q2.x, p1.x) && Near(q2.y, p1.y)) {
    out = q2;
    return true;
  }
  const double dy1 = p2.y - p1.y, dy2 = q2.y - q1.y;
  const double m1 = dx1 != 0 ? dy1 / dx1 : 0, b1 = dx1 != 0 ? p1.y - dy1 * p1.x / dx1 : 0;
  const double m2 = dx2 != 0 ? dy2 / dx2 : 0, b2 = dx2 != 0 ? q1.y - dy2 * q1.x / dx2 : 0;
  if (dx1 == 0) {
    out = {p2.x, m2 * p2.x + b2};
    return true;
  }
  if (dx2 == 0) {
    out = {q2.x, m1 * q2.x + b1};
    return true;
  }
  const double dm = m2 - m1;
  if (std::fabs(dm) <= kMVEqualTolerance) return false;
  out = {(b1 - b2) / dm, (m2 * b1 - m1 * b2) / dm};
  return true;
}

namespace {

double TwiceArea(const MVDPoint& a, const MVDPoint& p, const MVDPoint& b) {
  return (a.x - p.x) * (p.y + a.y) + (b.x - a.x) * (a.y + b.y) + (p.x - b.x) * (p.y + b.y);
}

}  // namespace

int SegmentPointPosition(const MVDPoint& a, const MVDPoint& p, const MVDPoint& b) {
  if (std::fabs(TwiceArea(a, p, b)) > kMVEqualTolerance) return -2;
  if (p.x < std::min(a.x, b.x) || p.y < std::min(a.y, b.y)) return -1;
  if (p.x > std::max(a.x, b.x) || p.y > std::max(a.y, b.y)) return 1;
  return 0;
}

bool AreCollinear(const MVDPoint& a, const MVDPoint& b, const MVDPoint& c) {
  return std::fabs(TwiceArea(a, b, c)) <= kMVEqualTolerance;
}

double NormalizeAngle(double a) {
  const double r = std::fmod(a, kMVTwoPi);
  if (std::fabs(r + kMVPi) <= kMVEqualTolerance) return -kMVPi;
  if (std::fabs(r - kMVPi) <= kMVEqualTolerance) return kMVPi;
  if (std::fabs(std::fabs(r) - kMVTwoPi) <= kMVEqualTolerance || std::fabs(r) <= kMVEqualTolerance) return 0;
  if (r > kMVPi) return r - kMVTwoPi;
  if (r < -kMVPi) return r + kMVTwoPi;
  return r;
}

void CircleThroughPoints(MVDPoint& out, const MVDPoint& p1, const MVDPoint& p2, const MVDPoint& p3) {
  const double g = (p2.x - p3.x) * (p2.y - p1.y) - (p1.x - p2.x) * (p3.y - p2.y);
  if (std::fabs(g) <= 0.00001) {
    const double minX = std::min({p1.x, p2.x, p3.x}), maxX = std::max({p1.x, p2.x, p3.x});
    const double minY = std::min({p1.y, p2.y, p3.y}), maxY = std::max({p1.y, p2.y, p3.y});
    out = {(minX + maxX) / 2, (minY + maxY) / 2};
    return;
  }
  const MVDPoint m = MidPoint(p1, p2);
  const double t = ((p2.x - p3.x) * ((p2.x + p3.x) / 2 - m.x) - (p3.y - p2.y) * ((p2.y + p3.y) / 2 - m.y)) / g;
  out = {m.x + (p2.y - p1.y) * t, m.y + (p1.x - p2.x) * t};
}

void PerpendicularOffsetPoint(MVDPoint& out, double x1, double y1, double x2, double y2, double d) {
  if (x1 == x2 && y1 == y2) {
    out = {x1, y1};
    return;
  }
  const double length = std::hypot(x2 - x1, y2 - y1);
  const double ux = (x2 - x1) / length, uy = (y2 - y1) / length;
  out = {(x1 + x2) / 2 + d * uy, (y1 + y2) / 2 - d * ux};
}

namespace {

double RayAngle(double x, double y) {
  if (x != 0) return std::atan2(y, x);
  return y > 0 ? kMVHalfPi : -kMVHalfPi;
}

}  // namespace

double AngleBetweenRays(double ox, double oy, double ax, double ay, double bx, double by) {
  return RayAngle(ax - ox, ay - oy) - RayAngle(bx - ox, by - oy);
}

void PerpendicularFoot(MVDPoint& out, const MVDPoint& a, const MVDPoint& b, const MVDPoint& p) {
  const double dx = a.x - b.x, dy = a.y - b.y;
  const double k = 1 / (dx * dx + dy * dy);
  const double f = dy * p.y + dx * p.x;
  const double c = a.x * b.y - b.x * a.y;
  out = {k * (dx * f - dy * c), k * (dx * c + dy * f)};
}

bool SegmentsIntersect(const MVDPoint& p1, const MVDPoint& p2, const MVDPoint& q1, const MVDPoint& q2) {
  const MVDPoint d1{p2.x - p1.x, p2.y - p1.y}, d2{q2.x - q1.x, q2.y - q1.y};
  if (d2.y * d1.x != d2.x * d1.y) {
    const double t = ((q1.y - p1.y) * d1.x - (q1.x - p1.x) * d1.y) / (d2.x * d1.y - d2.y * d1.x);
    if (t < 0 || t > 1) return false;
    if (d1.x == 0) return Between(t * q2.y + (1 - t) * q1.y, p1.y, p2.y);
    const double s = (t * d2.x + q1.x - p1.x) / d1.x;
    return s >= 0 && s <= 1;
  }
  if (d2.x != 0) {
    const double s1 = (p1.x - q1.x) / d2.x;
    if (s1 >= 0 && s1 <= 1) return p1.y == q1.y + s1 * d2.y;
    const double s2 = (p2.x - q1.x) / d2.x;
    if (s2 >= 0 && s2 <= 1) return p2.y == q1.y + s2 * d2.y;
    return false;
  }
  if (p1.x != q1.x) return false;
  const double lo = std::min(q1.y, q2.y), hi = std::max(q1.y, q2.y);
  const double low = std::min(p1.y, p2.y), high = std::max(p1.y, p2.y);
  return (low > lo && low < hi) || (high > lo && high < hi);
}

double RayAngleCCW(double ox, double oy, double ax, double ay, double bx, double by) {
  constexpr double kTwoPi = 2 * kMVPi;
  double a = std::atan2(ay - oy, ax - ox), b = std::atan2(by - oy, bx - ox);
  if (a < 0) a += kTwoPi;
  if (b < 0) b += kTwoPi;
  if (a == b) return 0;
  return b > a ? b - a : kTwoPi - a + b;
}

void ArcSweepThroughPoint(bool& large, bool& forward, double& sweep1, double& sweep2, const MVDPoint& a,
                          const MVDPoint& b, const MVDPoint& c, const MVDPoint& o) {
  sweep1 = RayAngleCCW(o.x, o.y, a.x, a.y, c.x, c.y);
  sweep2 = RayAngleCCW(o.x, o.y, c.x, c.y, b.x, b.y);
  const double r = RayAngleCCW(o.x, o.y, b.x, b.y, a.x, a.y);
  if (sweep1 + sweep2 + r < 6.28318530718) {
    forward = true;
  } else {
    forward = false;
    sweep2 = RayAngleCCW(o.x, o.y, b.x, b.y, c.x, c.y);
    sweep1 = RayAngleCCW(o.x, o.y, c.x, c.y, a.x, a.y);
  }
  large = sweep1 + sweep2 > kMVPi;
}

double FitScaleFactor(const MVDRect& r, const MVDRect& box) {
  if (box.Width() == 0 || box.Height() == 0) return 0;
  return std::max(r.Width() / box.Width(), r.Height() / box.Height());
}

void FitDRectCentered(MVDRect& out, const MVDRect& r, const MVDRect& box) {
  const double s = FitScaleFactor(r, box);
  if (s == 0) {  // nothing to fit into, or nothing to fit
    out = r;
    return;
  }
  const double w = r.Width() / s, h = r.Height() / s;
  const MVDPoint c = box.GetCenter();
  out = MVDRect(c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2);
}

void FitRectCentered(MVIRect& out, const MVIRect& r, const MVIRect& box) {
  MVDRect fitted;
  FitDRectCentered(fitted, MVDRect(r.left, r.top, r.right, r.bottom), MVDRect(box.left, box.top, box.right, box.bottom));
  out = fitted.ToRect(true);
}

void SplitBezier32(MVDPoint* points, int w0, int w1, int degree) {
  for (int k = degree; k >= 1; --k) {
    for (int i = 0; i < k; ++i) {
      points[i] = {(w0 * points[i].x + w1 * points[i + 1].x) / 32, (w0 * points[i].y + w1 * points[i + 1].y) / 32};
    }
  }
}

void FlattenBezier(std::vector<MVDPoint>& out, const MVDPoint control[4]) {
  out.push_back(control[0]);
  for (int i = 0; i <= 32; ++i) {
    const double t = i / 32.0, u = 1 - t;
    const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    out.push_back({a * control[0].x + b * control[1].x + c * control[2].x + d * control[3].x,
                   a * control[0].y + b * control[1].y + c * control[2].y + d * control[3].y});
  }
}

MVDPoint LineSegmentCrossing(double slope, double intercept, const MVDPoint& p, const MVDPoint& q) {
  if (SamePoint(p, q)) return p;
  if (p.x == q.x) return {p.x, slope * p.x + intercept};
  return {(p.y - intercept) / slope, p.y};
}

bool LineRectCrossings(const MVDPoint& point, double angle, const MVDRect& rect, MVDPoint& out1, MVDPoint& out2) {
  const bool vertical = std::fabs(std::cos(angle)) < 1e-6;
  const double slope = vertical ? 0 : std::tan(angle);
  const double intercept = point.y - slope * point.x;
  const MVDPoint corners[4] = {{rect.left, rect.top}, {rect.right, rect.top}, {rect.right, rect.bottom}, {rect.left, rect.bottom}};
  double value[4];
  int positive = 0, negative = 0;
  for (int i = 0; i < 4; ++i) {
    value[i] = vertical ? corners[i].x - point.x : corners[i].y - (slope * corners[i].x + intercept);
    positive += value[i] > 0;
    negative += value[i] < 0;
  }
  if (positive == 4 || negative == 4) return false;
  if (positive + negative == 3 && (positive == 3 || negative == 3)) return false;  // touches one corner

  // Edges in the order out1 prefers them: top, left, right, bottom.
  static constexpr int kEdges[4][2] = {{0, 1}, {3, 0}, {1, 2}, {2, 3}};
  MVDPoint found[4];
  int count = 0;
  auto add = [&](const MVDPoint& p) {
    for (int i = 0; i < count; ++i) {
      if (Near(found[i].x, p.x) && Near(found[i].y, p.y)) return;
    }
    if (count < 4) found[count++] = p;
  };
  for (const auto& e : kEdges) {
    const double va = value[e[0]], vb = value[e[1]];
    if (va == 0) add(corners[e[0]]);
    if (vb == 0) add(corners[e[1]]);
    if ((va < 0 && vb > 0) || (va > 0 && vb < 0)) {
      const MVDPoint& p = corners[e[0]];
      const MVDPoint& q = corners[e[1]];
      add(vertical ? MVDPoint{point.x, p.y} : LineSegmentCrossing(slope, intercept, p, q));
    }
  }
  if (count < 2) return false;
  out1 = found[0];
  out2 = found[1];
  return true;
}
