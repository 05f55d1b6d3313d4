// The fillet constructions and the two rounding passes. The walks and the
// split of each arc at the corner's bisector keep every rounded polyline
// continuous while each row keeps its own part of the arc for drawing and hit
// testing.
#include "model/geometry/corner_rounding.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kWalkFactor = 0.47619047619047616;  // 10/21 of a row's length
constexpr double kRouteFitFactor = 0.99;

MVDPoint Add(MVDPoint a, MVDPoint b) { return {a.x + b.x, a.y + b.y}; }
MVDPoint Sub(MVDPoint a, MVDPoint b) { return {a.x - b.x, a.y - b.y}; }
MVDPoint Mul(MVDPoint a, double k) { return {a.x * k, a.y * k}; }
double Dot(MVDPoint a, MVDPoint b) { return a.x * b.x + a.y * b.y; }
double Length(MVDPoint a) { return std::hypot(a.x, a.y); }

// Direction of a ray; a vertical ray is exactly +-pi/2 of the program's pi.
double RayAngle(MVDPoint d) {
  if (d.x != 0) return std::atan2(d.y, d.x);
  return d.y > 0 ? kMVHalfPi : -kMVHalfPi;
}

bool WithinOrDone(double remaining) { return std::fabs(remaining) <= kMVEqualTolerance || remaining <= 0; }

// The radius that fits between `corner` and the nearer of a and b.
double FittingRadius(MVDPoint a, MVDPoint corner, MVDPoint b) {
  const MVDPoint nearer = PointDistance(a, corner) <= PointDistance(b, corner) ? a : b;
  const double half = AngleBetweenRays(corner.x, corner.y, a.x, a.y, b.x, b.y) / 2;
  return std::fabs(PointDistance(nearer, corner) * std::tan(half));
}

// A fillet whose touching points lie on the half rows corner-a and corner-b.
bool FilletOnRows(double radius, MVDPoint a, MVDPoint corner, MVDPoint b, MVDPoint& t1, MVDPoint& t2, MVDPoint& m) {
  return FilletCorner(radius, a, corner, b, t1, t2, m) && SegmentPointPosition(a, t1, corner) == 0 &&
         SegmentPointPosition(b, t2, corner) == 0;
}

struct Arc {
  MVDPoint centre;
  double radius = 0;
  double start = 0;
  double sweep = 0;
};

bool UsableArc(MVDPoint t1, MVDPoint m, MVDPoint t2, Arc& arc) {
  return ArcThroughThreePoints(t1, m, t2, arc.centre, arc.radius, arc.start, arc.sweep) && arc.sweep != 0 &&
         arc.radius > 0;
}

}  // namespace

bool FilletCorner(double radius, MVDPoint p0, MVDPoint p1, MVDPoint p2, MVDPoint& t1, MVDPoint& t2, MVDPoint& m) {
  if (AreCollinear(p0, p1, p2)) return false;
  const double len1 = PointDistance(p0, p1), len2 = PointDistance(p2, p1);
  // A touching point next to the corner is undefined; such a corner stays.
  if (len1 <= 0.001 || len2 <= 0.001) return false;
  const MVDPoint u1 = Mul(Sub(p0, p1), 1 / len1), u2 = Mul(Sub(p2, p1), 1 / len2);
  const MVDPoint b = Add(u1, u2);
  const double bl = Length(b);
  const double c = bl / 2;  // cosine of half the corner angle
  const MVDPoint n = Mul(b, 1 / bl);
  const double d = radius / std::sqrt(1 - c * c);
  const MVDPoint centre = Add(p1, Mul(n, d));
  const double t = d * Dot(u1, n);
  t1 = Add(p1, Mul(u1, t));
  t2 = Add(p1, Mul(u2, t));
  m = Sub(centre, Mul(n, radius));
  return !AreCollinear(t1, m, t2);
}

bool ArcThroughThreePoints(MVDPoint s, MVDPoint m, MVDPoint e, MVDPoint& centre, double& radius, double& start,
                           double& sweep) {
  if (PointDistanceSq(s, e) < 1) return false;
  const double f = (m.x - e.x) * (m.y - s.y) - (s.x - m.x) * (e.y - m.y);
  if (std::fabs(f) <= 0.0001) {
    centre = {0, 0};
    radius = start = sweep = 0;
    return true;
  }
  CircleThroughPoints(centre, s, m, e);
  radius = PointDistance(s, centre);
  const double a0 = RayAngle(Sub(s, centre));
  const double a1 = RayAngle(Sub(e, centre));
  start = a0 < 0 ? a0 + kMVTwoPi : a0;
  sweep = a1 - a0;
  if (f > 0) {
    if (sweep < 0) sweep += kMVTwoPi;
  } else {
    if (sweep > 0) sweep -= kMVTwoPi;
    if (sweep < -kMVTwoPi) sweep += kMVTwoPi;
  }
  return true;
}

CMVCornerRounding::CMVCornerRounding(MVDPoint corner, MVDPoint midBefore, MVDPoint midAfter, double radius) {
  const MVDPoint a = Sub(corner, midBefore), b = Sub(midAfter, corner);
  const double la = Length(a), lb = Length(b);
  if (la == 0 || lb == 0 || std::fabs(a.x * b.y - a.y * b.x) / (la * lb) <= 1e-11) return;
  MVDPoint t1, t2, m;
  bool ok = FilletOnRows(radius, midBefore, corner, midAfter, t1, t2, m);
  if (!ok) {
    const double fitting = FittingRadius(midBefore, corner, midAfter);
    ok = fitting < radius && FilletCorner(fitting, midBefore, corner, midAfter, t1, t2, m);
  }
  Arc arc;
  if (!ok || !UsableArc(t1, m, t2, arc)) return;
  m_hasArc = true;
  m_centre = arc.centre;
  m_radius = arc.radius;
  m_start = arc.start;
  m_sweep = arc.sweep;
}

MVDPoint CMVCornerRounding::PointAt(double angle) const {
  return {m_centre.x + m_radius * std::cos(angle), m_centre.y + m_radius * std::sin(angle)};
}

std::vector<MVDPoint> mv::ArcInteriorPoints(MVDPoint centre, double radius, double start, double sweep) {
  const int steps = static_cast<int>(std::max(10.0, std::fabs(sweep) / kMVPi * 60));
  const double step = sweep / steps;
  std::vector<MVDPoint> out;
  out.reserve(static_cast<std::size_t>(std::max(0, steps - 2)));
  for (int k = 1; k <= steps - 2; ++k) {
    const double a = start + k * step;
    out.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
  }
  return out;
}

namespace {

// One corner of a section: C ends at the corner, D continues from it.
struct Corner {
  std::size_t before;
  std::size_t after;
  double lenBefore;
  double lenAfter;
};

// Length of every entry from entry 1 on, measured from the last point of the
// entry before it.
std::vector<double> EntryLengths(const mv::SectionPolylines& polylines) {
  std::vector<double> lengths(polylines.size(), 0.0);
  for (std::size_t k = 1; k < polylines.size(); ++k) {
    MVDPoint previous = polylines[k - 1]->back();
    for (const MVDPoint& p : *polylines[k]) {
      lengths[k] += PointDistance(previous, p);
      previous = p;
    }
  }
  return lengths;
}

// Rounds one corner; false leaves it untouched.
bool RoundCorner(std::vector<MVDPoint>& c, std::vector<MVDPoint>& d, bool sameEntry, MVDPoint before, double radius,
                 double walk) {
  const MVDPoint k = c.back();
  MVDPoint s = MidPoint(before, k), p4 = MidPoint(d.front(), k);
  MVDPoint g = k, h = k;
  std::size_t f = c.size() - 1, q = 0;
  if (walk > 0) {
    // Back along C to the edge g-s on which the arc begins.
    double walked = 0;
    while (!WithinOrDone(walk - (walked + PointDistance(g, s)))) {
      walked += PointDistance(g, s);
      if (f == 0) break;
      g = s;
      s = c[f - 1];
      --f;
    }
    // Forward along D to the edge p4-h on which it ends.
    walked = 0;
    while (!WithinOrDone(walk - (walked + PointDistance(p4, h)))) {
      walked += PointDistance(p4, h);
      if (q + 1 >= d.size()) break;
      h = p4;
      ++q;
      p4 = d[q];
    }
  }
  if (sameEntry && q > f) return false;
  MVDPoint p3;
  if (!LineIntersection(p3, g, s, p4, h)) return false;
  MVDPoint t1, t2, m;
  bool ok = FilletCorner(radius, s, p3, p4, t1, t2, m) && SegmentPointPosition(s, t1, g) == 0 &&
            SegmentPointPosition(p4, t2, h) == 0;
  if (!ok) {
    const double fitting = FittingRadius(s, p3, p4);
    if (!(fitting < radius)) return false;
    ok = FilletCorner(fitting, s, p3, p4, t1, t2, m);
  }
  Arc arc;
  if (!ok || !UsableArc(t1, m, t2, arc)) return false;

  // C keeps the arc up to the bisector through the centre and p3, D the rest.
  std::vector<MVDPoint> tail{s}, head;
  bool split = false;
  MVDPoint previous = s;
  for (const MVDPoint& p : mv::ArcInteriorPoints(arc.centre, arc.radius, arc.start, arc.sweep)) {
    if (!split) {
      MVDPoint x;
      if (LineIntersection(x, previous, p, arc.centre, p3) && SegmentPointPosition(previous, x, p) == 0) {
        tail.push_back(x);
        split = true;
      } else {
        tail.push_back(p);
        previous = p;
        continue;
      }
    }
    head.push_back(p);
  }
  (split ? head : tail).push_back(p4);

  if (sameEntry) {
    std::vector<MVDPoint> joined = head;
    joined.insert(joined.end(), c.begin() + static_cast<std::ptrdiff_t>(q), c.begin() + static_cast<std::ptrdiff_t>(f));
    joined.insert(joined.end(), tail.begin(), tail.end());
    c = std::move(joined);
    return true;
  }
  c.erase(c.begin() + static_cast<std::ptrdiff_t>(f), c.end());
  c.insert(c.end(), tail.begin(), tail.end());
  d.erase(d.begin(), d.begin() + static_cast<std::ptrdiff_t>(q));
  d.insert(d.begin(), head.begin(), head.end());
  return true;
}

}  // namespace

void mv::RoundSectionCorners(const SectionPolylines& polylines, bool closed, double radius) {
  const std::size_t n = polylines.size();
  if (n < 2 || radius <= 0) return;
  for (const std::vector<MVDPoint>* entry : polylines)
    if (entry == nullptr || entry->empty()) return;
  const std::vector<double> lengths = EntryLengths(polylines);
  std::vector<Corner> corners;
  for (std::size_t k = 1; k + 1 < n; ++k) corners.push_back({k, k + 1, lengths[k], lengths[k + 1]});
  if (closed) corners.push_back({n - 1, 1, lengths[n - 1], lengths[1]});

  MVDPoint previousCorner = polylines[0]->back();
  for (const Corner& corner : corners) {
    std::vector<MVDPoint>& c = *polylines[corner.before];
    std::vector<MVDPoint>& d = *polylines[corner.after];
    const MVDPoint k = c.back();
    const MVDPoint before = c.size() >= 2 ? c[c.size() - 2] : previousCorner;
    previousCorner = k;
    const double walk = std::min({radius, kWalkFactor * corner.lenBefore, kWalkFactor * corner.lenAfter});
    (void)RoundCorner(c, d, &c == &d, before, radius, walk);
  }
}

void mv::RoundPolylineCorners(std::vector<MVDPoint>& points, double radius) {
  if (radius <= 0 || points.size() < 3) return;
  std::vector<MVDPoint> out;
  // One allocation for the usual case (right-angle corners, ~30 points each):
  // growing a large route point by point is dominated by reallocation.
  out.reserve(points.size() * 32);
  out.push_back(points.front());
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    const MVDPoint p = points[i];
    const MVDPoint s = MidPoint(p, points[i - 1]), m = MidPoint(p, points[i + 1]);
    MVDPoint t1, t2, mid;
    bool ok = FilletOnRows(radius, s, p, m, t1, t2, mid);
    if (!ok) {
      // Only ever a smaller radius: one that fits the nearer half edge.
      const double fitting = FittingRadius(s, p, m) * kRouteFitFactor;
      ok = fitting < radius && FilletOnRows(fitting, s, p, m, t1, t2, mid);
    }
    Arc arc;
    if (ok && UsableArc(t1, mid, t2, arc)) {
      out.push_back(s);
      const std::vector<MVDPoint> inner = ArcInteriorPoints(arc.centre, arc.radius, arc.start, arc.sweep);
      out.insert(out.end(), inner.begin(), inner.end());
      out.push_back(m);
    } else {
      out.push_back(p);
    }
  }
  out.push_back(points.back());
  points = std::move(out);
}
