// Drawable DXF entities turned into 3D primitives of the current space.
#include <algorithm>
#include <cmath>

#include "exchange/dxf/dxf_import_state.h"

namespace mv::dxf {
namespace {

constexpr double kPI_ = 3.1415926535;
constexpr double kTwoPi = 2 * 3.14159265358979323846;
// Curves are cut into at most this many steps: a hostile angle range must
// not make millions of points.
constexpr double kMaxSweep = 2 * kTwoPi;

std::int32_t Steps(double sweep) {
  const double n = std::floor(sweep * 32 / 3.14159265358979323846);
  return n < 2 ? 2 : static_cast<std::int32_t>(n);
}

bool Finite(double v) { return std::isfinite(v) && std::fabs(v) < 1e12; }

}  // namespace

std::vector<Vec3> ArcPoints(Vec3 c, double r, double startDeg, double endDeg) {
  std::vector<Vec3> pts;
  if (!Finite(startDeg) || !Finite(endDeg) || !Finite(r)) return pts;
  double a = startDeg * 3.14159265358979323846 / 180, b = endDeg * 3.14159265358979323846 / 180;
  if (a > b) a -= std::ceil((a - b) / kTwoPi) * kTwoPi;
  if (b - a > kMaxSweep) a = b - kMaxSweep;
  const std::int32_t n = Steps(b - a);
  const double step = (b - a) / n;
  for (std::int32_t i = 0; i <= n; ++i) {
    const double t = a + step * i;
    pts.push_back({c.x + r * std::cos(t), c.y + r * std::sin(t), c.z});
  }
  return pts;
}

std::vector<Vec3> EllipseArcPoints(Vec3 c, Vec3 major, double ratio, double startDeg, double endDeg) {
  std::vector<Vec3> pts;
  if (!Finite(startDeg) || !Finite(endDeg) || !Finite(ratio)) return pts;
  double a = startDeg * 3.14159265358979323846 / 180, b = endDeg * 3.14159265358979323846 / 180;
  if (b - a > kMaxSweep) b = a + kMaxSweep;
  const double len = Length(major);
  const std::int32_t n = Steps(b - a);
  const double step = (b - a) / n;
  const double turn = std::atan2(major.y, major.x);
  for (std::int32_t i = 0; i <= n && a <= b; ++i) {
    const double t = a + step * i;
    const double x = len * std::cos(t), y = ratio * len * std::sin(t);
    pts.push_back({c.x + x * std::cos(turn) - y * std::sin(turn), c.y + x * std::sin(turn) + y * std::cos(turn), c.z});
  }
  return pts;
}

std::vector<Vec3> BulgePoints(Vec3 a, Vec3 b, double bulge) {
  const Vec3 d = b - a;
  const double chord = std::hypot(d.x, d.y);
  if (bulge == 0 || !Finite(bulge) || chord == 0) return {a};
  // The bulge is the tangent of a quarter of the swept angle; positive
  // turns counter-clockwise from a to b.
  const double sweep = 4 * std::atan(bulge);
  const double radius = chord / (2 * std::sin(sweep / 2));
  const Vec3 left{-d.y / chord, d.x / chord, 0};
  const Vec3 centre = (a + b) * 0.5 + left * (chord / 2 / std::tan(sweep / 2));
  const double start = std::atan2(a.y - centre.y, a.x - centre.x);
  const std::int32_t n = Steps(std::fabs(sweep));
  std::vector<Vec3> pts;
  for (std::int32_t i = 0; i < n; ++i) {
    const double t = start + sweep * i / n;
    pts.push_back({centre.x + std::fabs(radius) * std::cos(t), centre.y + std::fabs(radius) * std::sin(t), a.z});
  }
  return pts;
}

std::vector<Vec3> SplinePoints(std::int32_t degree, std::vector<double> knots, const std::vector<Vec3>& control,
                               const std::vector<double>& weights) {
  const std::size_t n = control.size();
  if (n < 2 || degree < 1 || degree > kMaxSplineDegree) return {};
  // Fewer control points than the degree needs: the highest degree they carry.
  const std::size_t p = std::min<std::size_t>(static_cast<std::size_t>(degree), n - 1);
  for (const Vec3& c : control)
    if (!Finite(c.x) || !Finite(c.y) || !Finite(c.z)) return {};
  bool usable = knots.size() == n + p + 1;
  for (std::size_t i = 0; usable && i < knots.size(); ++i)
    usable = Finite(knots[i]) && (i == 0 || knots[i] >= knots[i - 1]);
  if (!usable || knots[n] <= knots[p]) {
    // A knot vector that does not fit the curve: clamped and uniform.
    knots.assign(n + p + 1, 0);
    for (std::size_t i = p + 1; i < n; ++i) knots[i] = static_cast<double>(i - p);
    for (std::size_t i = n; i < knots.size(); ++i) knots[i] = static_cast<double>(n - p);
  }
  bool rational = weights.size() == n;
  for (std::size_t i = 0; rational && i < n; ++i) rational = Finite(weights[i]) && weights[i] > 0;
  struct H {
    double x, y, z, w;
  };
  std::vector<H> d(p + 1);
  auto at = [&](double t, std::size_t span) {
    for (std::size_t j = 0; j <= p; ++j) {
      const Vec3& c = control[span - p + j];
      const double w = rational ? weights[span - p + j] : 1;
      d[j] = {c.x * w, c.y * w, c.z * w, w};
    }
    // de Boor's triangle of blends.
    for (std::size_t r = 1; r <= p; ++r)
      for (std::size_t j = p; j >= r; --j) {
        const double lo = knots[span - p + j], hi = knots[span + 1 + j - r];
        const double a = hi > lo ? (t - lo) / (hi - lo) : 0;
        d[j] = {d[j - 1].x * (1 - a) + d[j].x * a, d[j - 1].y * (1 - a) + d[j].y * a,
                d[j - 1].z * (1 - a) + d[j].z * a, d[j - 1].w * (1 - a) + d[j].w * a};
      }
    const H& q = d[p];
    return q.w != 0 ? Vec3{q.x / q.w, q.y / q.w, q.z / q.w} : Vec3{q.x, q.y, q.z};
  };
  std::vector<Vec3> pts;
  // Twelve steps a span, fewer when a curve of very many spans would make
  // more points than any drawing needs.
  constexpr std::size_t kMaxSamples = 65536;
  const std::size_t spans = n - p;
  const int steps = static_cast<int>(std::clamp<std::size_t>(kMaxSamples / spans, 1, 12));
  for (std::size_t span = p; span < n; ++span) {
    const double lo = knots[span], hi = knots[span + 1];
    if (hi <= lo) continue;
    for (int k = 0; k < steps; ++k) pts.push_back(at(lo + (hi - lo) * k / steps, span));
  }
  // The end of the last span that has length.
  std::size_t last = n - 1;
  while (last > p && knots[last + 1] <= knots[last]) --last;
  pts.push_back(at(knots[last + 1], last));
  return pts;
}

std::vector<Vec3> FitSplinePoints(const std::vector<Vec3>& fit, const Vec3* startTangent, const Vec3* endTangent) {
  std::vector<Vec3> q;
  for (const Vec3& p : fit) {
    if (!Finite(p.x) || !Finite(p.y) || !Finite(p.z)) return {};
    if (q.empty() || Length(p - q.back()) > 0) q.push_back(p);
  }
  const std::size_t n = q.size();
  if (n < 3) return n == 2 ? q : std::vector<Vec3>{};
  // Chord lengths between the points: the spans of the parameter.
  std::vector<double> h(n - 1);
  for (std::size_t i = 0; i + 1 < n; ++i) h[i] = Length(q[i + 1] - q[i]);
  auto slope = [&](std::size_t i) { return (q[i + 1] - q[i]) * (1 / h[i]); };
  // End tangents: given ones as unit vectors, else the parabola's.
  const auto unitOr = [](const Vec3* given, Vec3 estimate) {
    return given != nullptr && Length(*given) > 0 && Finite(Length(*given)) ? Unit(*given) : estimate;
  };
  const Vec3 d0 = unitOr(startTangent, slope(0) - (slope(1) - slope(0)) * (h[0] / (h[0] + h[1])));
  const Vec3 dn = unitOr(endTangent, slope(n - 2) + (slope(n - 2) - slope(n - 3)) * (h[n - 2] / (h[n - 2] + h[n - 3])));
  // Second derivatives at the points of the C2 cubic with those end
  // tangents: a tridiagonal system, solved by elimination.
  std::vector<double> diag(n), upper(n);
  std::vector<Vec3> rhs(n), m(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double left = i > 0 ? h[i - 1] : 0, right = i + 1 < n ? h[i] : 0;
    diag[i] = 2 * (left + right);
    upper[i] = right;
    if (i == 0) rhs[i] = (slope(0) - d0) * 6;
    else if (i + 1 == n) rhs[i] = (dn - slope(n - 2)) * 6;
    else rhs[i] = (slope(i) - slope(i - 1)) * 6;
  }
  for (std::size_t i = 1; i < n; ++i) {
    const double k = h[i - 1] / diag[i - 1];
    diag[i] -= k * upper[i - 1];
    rhs[i] = rhs[i] - rhs[i - 1] * k;
  }
  m[n - 1] = rhs[n - 1] * (1 / diag[n - 1]);
  for (std::size_t i = n - 1; i-- > 0;) m[i] = (rhs[i] - m[i + 1] * upper[i]) * (1 / diag[i]);
  constexpr int kSteps = 12;
  std::vector<Vec3> pts;
  pts.reserve((n - 1) * kSteps + 1);
  for (std::size_t i = 0; i + 1 < n; ++i)
    for (int k = 0; k < kSteps; ++k) {
      const double u = static_cast<double>(k) / kSteps, t = h[i] * u, s = h[i] - t;
      pts.push_back(m[i] * (s * s * s / (6 * h[i])) + m[i + 1] * (t * t * t / (6 * h[i])) +
                    (q[i] * (1 / h[i]) - m[i] * (h[i] / 6)) * s + (q[i + 1] * (1 / h[i]) - m[i + 1] * (h[i] / 6)) * t);
    }
  pts.push_back(q[n - 1]);
  return pts;
}

namespace {

// The points of segment i (its arc when it bulges), its end point left out.
std::vector<Vec3> SegmentPoints(const std::vector<PathVertex>& v, std::size_t i) {
  return BulgePoints(v[i].p, v[(i + 1) % v.size()].p, v[i].bulge);
}

}  // namespace

std::vector<Vec3> PathCentreline(const std::vector<PathVertex>& v, bool closed) {
  std::vector<Vec3> pts;
  if (v.empty()) return pts;
  const std::size_t segments = closed ? v.size() : v.size() - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    const std::vector<Vec3> seg = SegmentPoints(v, i);
    pts.insert(pts.end(), seg.begin(), seg.end());
  }
  if (!closed) pts.push_back(v.back().p);
  return pts;
}

std::vector<std::vector<Vec3>> PathBands(const std::vector<PathVertex>& v, bool closed) {
  std::vector<std::vector<Vec3>> bands;
  if (v.size() < 2) return bands;
  const std::size_t segments = closed ? v.size() : v.size() - 1;
  // The ends of the last band and the start of the first, for the joints.
  struct Ends {
    Vec3 left, right;
    std::size_t segment;
    Vec3 direction;  // of the centre line there
    Vec3 centre;
  };
  std::vector<Ends> starts, ends;
  for (std::size_t i = 0; i < segments; ++i) {
    const PathVertex& from = v[i];
    if (from.startWidth <= 0 && from.endWidth <= 0) continue;
    std::vector<Vec3> centre = SegmentPoints(v, i);
    centre.push_back(v[(i + 1) % v.size()].p);
    if (centre.size() < 2) continue;
    // Each side offset by half the width, which runs linearly from the
    // start width to the end width along the segment.
    std::vector<Vec3> left, right;
    const std::size_t n = centre.size();
    for (std::size_t k = 0; k < n; ++k) {
      const Vec3 t = centre[std::min(k + 1, n - 1)] - centre[k == 0 ? 0 : k - 1];
      const double len = std::hypot(t.x, t.y);
      if (len == 0) continue;
      const Vec3 normal{-t.y / len, t.x / len, 0};
      const double f = static_cast<double>(k) / static_cast<double>(n - 1);
      const double half = (from.startWidth + (from.endWidth - from.startWidth) * f) / 2;
      left.push_back(centre[k] + normal * half);
      right.push_back(centre[k] - normal * half);
    }
    if (left.size() < 2) continue;
    starts.push_back({left.front(), right.front(), i, centre[1] - centre[0], centre[0]});
    ends.push_back({left.back(), right.back(), i, centre[n - 1] - centre[n - 2], centre[n - 1]});
    left.insert(left.end(), right.rbegin(), right.rend());
    bands.push_back(std::move(left));
  }
  // Where two wide segments meet, the wedges between their ends: one on
  // each side, meeting at the shared vertex, the outer one reaching to where
  // the two edges on that side meet (a mitred corner). A corner so sharp
  // that its point would lie more than ten widths away keeps the cut one.
  auto mitre = [](Vec3 p, Vec3 d1, Vec3 q, Vec3 d2, double width, std::vector<Vec3>& out) {
    const double cross = d1.x * d2.y - d1.y * d2.x;
    const double scale = std::hypot(d1.x, d1.y) * std::hypot(d2.x, d2.y);
    if (!(std::fabs(cross) > 1e-9 * scale)) return;
    const double t = ((q.x - p.x) * d2.y - (q.y - p.y) * d2.x) / cross;
    const Vec3 m = p + d1 * t;
    // Past the end of the first edge and before the start of the second.
    const bool outer = t > 0 && (m.x - q.x) * d2.x + (m.y - q.y) * d2.y < 0;
    if (outer && std::hypot(m.x - p.x, m.y - p.y) <= 10 * width) out.push_back(m);
  };
  auto join = [&](const Ends& a, const Ends& b) {
    const double width = std::hypot(a.left.x - a.right.x, a.left.y - a.right.y);
    std::vector<Vec3> wedge = {a.left};
    mitre(a.left, a.direction, b.left, b.direction, width, wedge);
    wedge.push_back(b.left);
    wedge.push_back(a.centre);
    wedge.push_back(b.right);
    mitre(b.right, b.direction * -1, a.right, a.direction * -1, width, wedge);
    wedge.push_back(a.right);
    wedge.push_back(a.centre);
    bands.push_back(std::move(wedge));
  };
  for (std::size_t k = 1; k < starts.size(); ++k)
    if (starts[k].segment == ends[k - 1].segment + 1) join(ends[k - 1], starts[k]);
  if (closed && starts.size() > 1 && starts.front().segment == 0 && ends.back().segment == segments - 1)
    join(ends.back(), starts.front());
  return bands;
}

void DxfImport::AddPath(const std::vector<PathVertex>& v, bool closed, std::uint32_t colour) {
  // Wide segments are filled bands in the line's colour, as SOLIDs are;
  // a polyline without width is its centre line.
  const std::vector<std::vector<Vec3>> bands = PathBands(v, closed);
  if (bands.empty()) {
    auto line = std::make_unique<Polyline3D>();
    line->m_points = PathCentreline(v, closed);
    line->closed = closed;
    line->pen = PenSpec{colour, 0, 1};
    AddPrimitive(std::move(line));
    return;
  }
  for (const std::vector<Vec3>& band : bands) {
    auto fill = std::make_unique<Polyline3D>();
    fill->m_points = band;
    fill->closed = fill->filled = true;
    fill->pen = PenSpec{colour, 0, 0};
    fill->brush = BrushSpec{colour, colour, 1};
    if (!AddPrimitive(std::move(fill))) return;
  }
}

void DxfImport::AddCurve(const std::vector<Vec3>& pts, const PenSpec& pen, bool closed, double thickness,
                         double elevation, const Record& r) {
  CSpace3D& space = Current();
  space.Push();
  ApplyExtrusion(r);
  if (elevation != 0) space.Top().Translate(0, 0, elevation);
  auto first = std::make_unique<Polyline3D>();
  first->m_points = pts;
  first->closed = closed;
  first->pen = pen;
  CPrimitive3D* bottom = AddPrimitive(std::move(first));
  if (thickness != 0 && bottom) {
    space.Top().Translate(0, 0, thickness);
    auto second = std::make_unique<Polyline3D>();
    second->m_points = pts;
    second->closed = closed;
    second->pen = pen;
    const std::vector<Vec3> low = bottom->m_points;
    CPrimitive3D* top = AddPrimitive(std::move(second));
    space.Pop();
    if (!top) return;
    const std::vector<Vec3> high = top->m_points;
    for (std::size_t i = 0; i < low.size() && i < high.size(); ++i) {
      auto side = std::make_unique<Line3D>();
      side->m_points = {low[i], high[i]};
      side->pen = pen;
      // Already mapped: added under the identity.
      space.Push();
      space.Top() = Matrix4();
      AddPrimitive(std::move(side));
      space.Pop();
    }
    return;
  }
  space.Pop();
}

void DxfImport::OnEntity(int entry, const Record& r) {
  if (entry != 46 && Skipped(r)) return;
  switch (entry) {
    case 21: Face(r); break;
    case 23: Arc(r); break;
    case 27: Circle(r); break;
    case 29: Ellipse(r); break;
    case 30: Hatch(r); break;
    case 34: Line(r); break;
    case 35: LwPolyline(r); break;
    case 37: MText(r); break;
    case 40: Point(r); break;
    case 41: Polyline(r); break;
    case 46: Solid(r); break;
    case 48: Text(r); break;
    case 51: Vertex(r); break;
    case 47: Spline(r); break;
    default: break;  // the others make nothing
  }
}

void DxfImport::Spline(const Record& r) {
  const GroupCodeRecord& raw = r.Raw();
  std::vector<double> knots, weights;
  std::vector<Vec3> control, fit;
  for (std::uint32_t i = 0; i < raw.count; ++i) {
    const DxfGroupValue& g = raw.values[i];
    const double v = g.kind == kDxfDouble ? g.d : g.kind == kDxfInt ? g.i : 0;
    switch (g.code) {
      case 40: knots.push_back(v); break;
      case 41: weights.push_back(v); break;
      case 10: control.push_back({v, 0, 0}); break;
      case 20: if (!control.empty()) control.back().y = v; break;
      case 30: if (!control.empty()) control.back().z = v; break;
      case 11: fit.push_back({v, 0, 0}); break;
      case 21: if (!fit.empty()) fit.back().y = v; break;
      case 31: if (!fit.empty()) fit.back().z = v; break;
      default: break;
    }
  }
  if (!CheckRoom(control.size() + fit.size())) return;
  std::vector<Vec3> pts = SplinePoints(r.Int(71), std::move(knots), control, weights);
  if (pts.size() < 2) {
    // A spline given by its fit points only runs smoothly through them.
    Vec3 start, end;
    const bool hasStart = r.Point(2, 0, start), hasEnd = r.Point(3, 0, end);
    // A closed one returns to its first point.
    if ((r.Int(70) & 1) != 0 && fit.size() > 2 && Length(fit.back() - fit.front()) > 0) fit.push_back(fit.front());
    if (!CheckRoom(fit.size() * 12)) return;
    pts = FitSplinePoints(fit, hasStart ? &start : nullptr, hasEnd ? &end : nullptr);
  }
  for (const Vec3& p : pts)
    if (!Finite(p.x) || !Finite(p.y) || !Finite(p.z)) return;
  if (pts.size() < 2) return;
  // Coordinates are in the world already: the normal only names the plane.
  auto curve = std::make_unique<Polyline3D>();
  curve->m_points = std::move(pts);
  curve->pen = PenSpec{ResolveEntityColour(r), 0, 1};
  AddPrimitive(std::move(curve));
}

void DxfImport::Line(const Record& r) {
  const PenSpec pen{ResolveEntityColour(r), 0, 1};
  const Vec3 a = r.PointOr(0, 0, {}), b = r.PointOr(1, 0, {});
  const double thickness = r.Double(39);
  if (thickness == 0) {
    auto line = std::make_unique<Line3D>();
    line->m_points = {a, b};
    line->pen = pen;
    AddPrimitive(std::move(line));
    return;
  }
  Vec3 dir;
  r.Extrusion(dir);
  const Vec3 v = Current().Top().MapDirection(dir) * thickness;
  auto outline = std::make_unique<Polyline3D>();
  outline->m_points = {a, a + v, b + v, b};
  outline->closed = true;
  outline->pen = pen;
  AddPrimitive(std::move(outline));
}

void DxfImport::Circle(const Record& r) {
  const Vec3 c = r.PointOr(0, 0, {});
  const double radius = r.Double(40);
  std::vector<Vec3> pts;
  for (double t = 0; t < 2 * kPI_; t += kPI_ / 32) pts.push_back({c.x + radius * std::cos(t), c.y + radius * std::sin(t), c.z});
  AddCurve(pts, {ResolveEntityColour(r), 0, 1}, true, r.Double(39), 0, r);
}

void DxfImport::Arc(const Record& r) {
  const std::vector<Vec3> pts = ArcPoints(r.PointOr(0, 0, {}), r.Double(40), r.Double(50), r.Double(51));
  AddCurve(pts, {ResolveEntityColour(r), 0, 1}, false, r.Double(39), 0, r);
}

void DxfImport::Ellipse(const Record& r) {
  const Vec3 c = r.PointOr(0, 0, {});
  const Vec3 major = r.PointOr(1, 0, {1, 0, 0});
  const double a = Length(major), b = r.Double(40) * a;
  double start = r.Double(41), end = r.Double(42);
  if (!Finite(start) || !Finite(end)) return;
  const bool closed = start == 0 && std::fabs(end - kTwoPi) < 1e-6;
  if (end - start > kMaxSweep) end = start + kMaxSweep;
  std::vector<Vec3> pts;
  if (end >= start) {
    std::int32_t n = static_cast<std::int32_t>(std::fabs(end - start) / kPI_ * 32);
    n = std::max(n, 2);
    const double step = (end - start) / n;
    for (std::int32_t i = 0; i <= n; ++i) {
      const double t = start + step * i;
      pts.push_back({a * std::cos(t), b * std::sin(t), 0});
    }
  }
  Vec3 z;
  r.Extrusion(z);
  const Vec3 ax = Unit(major), az = Unit(z), ay = Unit(Cross(az, ax));
  CSpace3D& space = Current();
  space.Push();
  space.Top().Translate(c.x, c.y, c.z);
  space.Top().Frame(ax, ay, az);
  auto curve = std::make_unique<Polyline3D>();
  curve->m_points = std::move(pts);
  curve->closed = closed;
  curve->pen = PenSpec{ResolveEntityColour(r), 0, 1};
  AddPrimitive(std::move(curve));
  space.Pop();
}

std::vector<PathVertex> LwPolylineVertices(const GroupCodeRecord& raw) {
  // Bulges and widths are optional per vertex, so they belong to the
  // vertex whose 10 came last rather than to an occurrence number.
  std::vector<PathVertex> v;
  double constant = 0;
  bool hasConstant = false;
  for (std::uint32_t i = 0; i < raw.count; ++i) {
    const DxfGroupValue& g = raw.values[i];
    const double d = g.kind == kDxfDouble ? g.d : g.kind == kDxfInt ? g.i : 0;
    if (g.code == 43) constant = d, hasConstant = true;
    if (g.code == 10) {
      v.push_back({});
      v.back().p.x = d;
      continue;
    }
    if (v.empty()) continue;
    PathVertex& last = v.back();
    if (g.code == 20) last.p.y = d;
    else if (g.code == 42) last.bulge = d;
    else if (g.code == 40) last.startWidth = d;
    else if (g.code == 41) last.endWidth = d;
  }
  for (PathVertex& p : v) {
    if (!Finite(p.p.x) || !Finite(p.p.y)) p.p = {};
    if (!Finite(p.startWidth) || p.startWidth < 0) p.startWidth = 0;
    if (!Finite(p.endWidth) || p.endWidth < 0) p.endWidth = 0;
    if (hasConstant && Finite(constant) && constant > 0 && p.startWidth == 0 && p.endWidth == 0)
      p.startWidth = p.endWidth = constant;
  }
  return v;
}

void DxfImport::LwPolyline(const Record& r) {
  const bool closed = (r.Int(70) & 1) != 0;
  std::vector<PathVertex> v = LwPolylineVertices(r.Raw());
  const std::int32_t declared = r.Int(90);
  if (declared > 0 && v.size() > static_cast<std::size_t>(declared)) v.resize(static_cast<std::size_t>(declared));
  const std::uint32_t colour = ResolveEntityColour(r);
  const double thickness = r.Double(39), elevation = r.Double(38);
  if (!PathBands(v, closed).empty()) {
    CSpace3D& space = Current();
    space.Push();
    ApplyExtrusion(r);
    if (elevation != 0) space.Top().Translate(0, 0, elevation);
    AddPath(v, closed, colour);
    space.Pop();
    return;
  }
  AddCurve(PathCentreline(v, closed), {colour, 0, 1}, closed, thickness, elevation, r);
}

void DxfImport::Polyline(const Record& r) {
  std::int32_t flags = r.Int(70);
  // A fitted 3D polyline or mesh is not drawn; a fitted 2D polyline stores
  // its curve's points as vertices and is drawn through them.
  if ((flags & (2 | 4)) && (flags & (8 | 16 | 64))) return;
  // The closed flag closes any kind of polyline; it does not make a 2D one
  // a 3D one (whose vertices carry flag 32, so a closed 2D one drew nothing).
  const bool closed = (flags & (1 | 32)) != 0;
  CSpace3D& space = Current();
  space.Push();
  ApplyExtrusion(r);
  m_polylineOpen = true;
  std::unique_ptr<CPrimitive3D> made;
  if (flags & 8) {
    auto line = std::make_unique<Polyline3D>();
    line->closed = closed;
    made = std::move(line);
  } else if (flags & 16) {
    auto grid = std::make_unique<Mesh3D>(false);
    grid->m = r.Int(71);
    grid->n = r.Int(72);
    made = std::move(grid);
  } else if (flags & 64) {
    made = std::make_unique<Mesh3D>(true);
  } else {
    // A 2D polyline: its vertices carry bulges and widths, so it is built
    // when the sequence ends.
    m_flat = FlatPolyline{};
    m_flat.open = true;
    m_flat.closed = closed;
    m_flat.colour = ResolveEntityColour(r);
    m_flat.startWidth = r.Double(40);
    m_flat.endWidth = r.Double(41);
    m_flat.elevation = r.PointOr(0, 0, {}).z;
    return;
  }
  if (!made) return;
  made->pen = PenSpec{ResolveEntityColour(r), 0, 1};
  AddPrimitive(std::move(made));
}

void DxfImport::Vertex(const Record& r) {
  if (!m_polylineOpen) return;
  if (m_flat.open) {
    // The frame of a spline fit only steers the curve.
    if (r.Int(70) & 16) return;
    if (!CheckRoom(1)) return;
    ++m_totalPoints;
    PathVertex& v = m_flat.vertices.emplace_back();
    v.p = r.PointOr(0, 0, {});
    v.p.z = m_flat.elevation;
    bool has = false;
    v.startWidth = r.Double(40, 0, &has);
    if (!has) v.startWidth = m_flat.startWidth;
    v.endWidth = r.Double(41, 0, &has);
    if (!has) v.endWidth = m_flat.endWidth;
    v.bulge = r.Double(42);
    if (!Finite(v.startWidth) || v.startWidth < 0) v.startWidth = 0;
    if (!Finite(v.endWidth) || v.endWidth < 0) v.endWidth = 0;
    return;
  }
  CSpace3D& space = Current();
  if (space.Primitives().empty()) return;
  CPrimitive3D& last = *space.Primitives().back();
  const std::int32_t flags = r.Int(70);
  const Vec3 p = r.PointOr(0, 0, {});
  auto append = [&] {
    if (!CheckRoom(1)) return;
    ++m_totalPoints;
    last.m_points.push_back(space.Top().Map(p));
    space.NoteCost(1);
  };
  if ((flags & 32) && last.Kind() == PrimitiveKind::kPolyline) {
    append();
  } else if (flags == 64 && last.Kind() == PrimitiveKind::kGrid) {
    append();
  } else if ((flags & 128) && last.Kind() == PrimitiveKind::kPolyface) {
    if (flags & 64) {
      append();
    } else {
      if (!CheckRoom(1)) return;
      ++m_totalPoints;
      static_cast<Mesh3D&>(last).faces.push_back({r.Int(71), r.Int(72), r.Int(73), r.Int(74)});
      space.NoteCost(1);
    }
  }
}

void DxfImport::Face(const Record& r) {
  // Flags 1, 2, 4 and 8 hide the edges that start at corners 1 to 4.
  const std::int32_t hidden = r.Int(70) & 15;
  if (hidden != 0) {
    const Vec3 c[4] = {r.PointOr(0, 0, {}), r.PointOr(1, 0, {}), r.PointOr(2, 0, {}), r.PointOr(3, 0, {})};
    const std::uint32_t colour = ResolveEntityColour(r);
    for (int e = 0; e < 4; ++e) {
      if (hidden & (1 << e)) continue;
      auto edge = std::make_unique<Line3D>();
      edge->m_points = {c[e], c[(e + 1) % 4]};
      edge->pen = PenSpec{colour, 0, 1};
      if (!AddPrimitive(std::move(edge))) return;
    }
    return;
  }
  auto face = std::make_unique<Polyline3D>();
  face->m_points = {r.PointOr(0, 0, {}), r.PointOr(1, 0, {}), r.PointOr(2, 0, {}), r.PointOr(3, 0, {})};
  face->closed = true;
  face->pen = PenSpec{ResolveEntityColour(r), 0, 1};
  AddPrimitive(std::move(face));
}

void DxfImport::Solid(const Record& r) {
  const std::uint32_t colour = ResolveEntityColour(r);
  CSpace3D& space = Current();
  space.Push();
  ApplyExtrusion(r);
  auto solid = std::make_unique<Polyline3D>();
  solid->m_points = {r.PointOr(0, 0, {}), r.PointOr(1, 0, {}), r.PointOr(3, 0, {}), r.PointOr(2, 0, {})};
  solid->closed = solid->filled = true;
  solid->pen = PenSpec{colour, 0, 0};
  solid->brush = BrushSpec{colour, colour, 1};
  AddPrimitive(std::move(solid));
  space.Pop();
}

void DxfImport::Point(const Record& r) {
  auto dot = std::make_unique<Dot3D>();
  dot->m_points = {r.PointOr(0, 0, {})};
  dot->pen = PenSpec{ResolveEntityColour(r), 0, 1};
  dot->brush = BrushSpec{1, 0, 1};
  AddPrimitive(std::move(dot));
}

namespace {

// Where the text box (baseline-left at the origin, w long, h high) sits
// against its anchor for the horizontal (72) and vertical (73) justification.
Vec3 TextAnchorOffset(std::int32_t horizontal, std::int32_t vertical, double w, double h) {
  Vec3 off;
  if (horizontal == 1 || horizontal == 4) off.x = -w / 2;
  else if (horizontal == 2) off.x = -w;
  if (horizontal == 4) {
    off.y = -h / 2;  // MIDDLE centres on the box, whatever 73 holds
  } else if (horizontal != 3 && horizontal != 5) {
    if (vertical == 2) off.y = -h / 2;
    else if (vertical == 3) off.y = -h;
  }
  return off;
}

}  // namespace

void DxfImport::Text(const Record& r) {
  Vec3 at = r.PointOr(0, 0, {});
  double h = r.Double(40);
  const std::string_view text = r.Text(1);
  bool found = false;
  double widthFactor = r.Double(41, 0, &found);
  if (!found) widthFactor = 1;
  const std::int32_t generation = r.Int(71);
  const std::int32_t horizontal = r.Int(72), vertical = r.Int(73);
  const double glyphs = static_cast<double>(DecodeDxfText(text).size());
  double w = glyphs * widthFactor * h * 0.9;
  double rot = r.Double(50) * 3.14159265358979323846 / 180;
  Vec3 second;
  // Any justification but left-on-baseline is placed by the second point;
  // without one the first point stands in.
  const bool hasSecond = r.Point(1, 0, second);
  if (hasSecond && (horizontal != 0 || vertical != 0)) {
    const double d = std::hypot(second.x - at.x, second.y - at.y);
    if (horizontal == 3 || horizontal == 5) {
      // ALIGNED and FIT run the baseline from the first point to the second;
      // ALIGNED keeps the proportions, so the height follows the length.
      if (d > 0) {
        rot = std::atan2(second.y - at.y, second.x - at.x);
        if (horizontal == 3 && w > 0) h *= d / w;
        w = d;
      }
    } else {
      at = second;
    }
  }
  Vec3 off = TextAnchorOffset(horizontal, vertical, w, h);
  const bool fills = horizontal == 3 || horizontal == 5;
  double slack = horizontal == 1 || horizontal == 4 ? 0.5 : horizontal == 2 ? 1 : 0;
  // Backward text is mirrored about its anchor: left-justified, it runs to
  // the left of the point. (Upside-down text already hangs below its
  // baseline when drawn.)
  if ((generation & 2) && !fills) {
    off.x = -(off.x + w);
    slack = 1 - slack;
  }
  auto corner = [&](double x, double y) {
    x += off.x, y += off.y;
    return Vec3{at.x + x * std::cos(rot) - y * std::sin(rot), at.y + x * std::sin(rot) + y * std::cos(rot), 0};
  };
  CSpace3D& space = Current();
  space.Push();
  ApplyExtrusion(r);
  auto t = std::make_unique<Text3D>();
  t->text = std::string(text);
  t->m_points = {corner(0, 0), corner(0, h), corner(w, h), corner(w, 0)};
  t->height = h;
  t->pen = PenSpec{ResolveEntityColour(r), 0, 1};
  t->upsideDown = (generation & 4) != 0;
  t->backward = (generation & 2) != 0;
  // Only ALIGNED and FIT fill their baseline; the others take the room
  // their characters need, placed by the justification.
  t->natural = !fills;
  t->widthFactor = widthFactor > 0 && Finite(widthFactor) ? widthFactor : 1;
  t->slackBefore = slack;
  AddPrimitive(std::move(t));
  space.Pop();
}

void DxfImport::MText(const Record& whole) {
  // Newer writers append an embedded object (from group 101 on) that repeats
  // codes 10, 11, 40 and 71 with other meanings; only the entity's own
  // groups before it count.
  GroupCodeRecord own = whole.Raw();
  for (std::uint32_t i = 0; i < own.count; ++i)
    if (own.values[i].code == 101) {
      own.count = i;
      break;
    }
  const Record r(own);
  std::string text;
  bool found = true;
  for (std::int32_t i = 0;; ++i) {
    const std::string_view chunk = r.Text(3, i, &found);
    if (!found) break;
    text += chunk;
  }
  text += r.Text(1);
  const Vec3 at = r.PointOr(0, 0, {});
  // Without a direction the rotation (50) turns the text.
  const double rotation = r.Double(50) * 3.14159265358979323846 / 180;
  const Vec3 xAxis = r.PointOr(1, 0, {std::cos(rotation), std::sin(rotation), 0});
  const double width = r.Double(41);
  CSpace3D& space = Current();
  space.Push();
  ApplyExtrusion(r);
  Vec3 normal;
  r.Extrusion(normal);
  auto t = std::make_unique<Text3D>();
  t->text = std::move(text);
  t->rich = true;
  // The third point keeps the direction when the width is 0 (no wrapping).
  t->m_points = {at, at + Unit(xAxis) * width, at + Unit(xAxis)};
  t->normal = ArbitraryAxis(normal).z;
  t->height = r.Double(40);
  t->attachment = r.Int(71);
  bool hasSpacing = false;
  const double spacing = r.Double(44, 0, &hasSpacing);
  // The format allows factors from 0.25 to 4.
  if (hasSpacing && Finite(spacing)) t->lineSpacing = std::clamp(spacing, 0.25, 4.0);
  AddPrimitive(std::move(t));
  space.Pop();
}

void DxfImport::Hatch(const Record& r) {
  const std::string_view pattern = r.Text(2);
  const std::uint32_t colour = ResolveEntityColour(r);
  const PenSpec pen{1, 1, 1};
  BrushSpec brush{1, 0, 1};
  // The pattern is drawn in the hatch's colour on the white of the page; a
  // solid one is filled with that colour (see the drawing of hatches).
  if (!pattern.empty()) brush = BrushSpec{colour, kHatchBackground, HatchPatternRow(pattern) - 4096};
  const double angle = r.Double(52);
  CSpace3D& space = Current();
  space.Push();
  ApplyExtrusion(r);
  const Vec3 elevation = r.PointOr(0, 0, {});
  space.Top().Translate(elevation.x, elevation.y, elevation.z);
  const std::int32_t solidStyle = HatchPatternRow("SOLID") - 4096;
  auto add = [&](std::vector<Vec3> pts) {
    auto h = std::make_unique<Hatch3D>();
    h->m_points = std::move(pts);
    h->closed = true;
    h->patternAngle = angle;
    h->pen = pen;
    h->brush = brush;
    const auto& before = space.Primitives();
    const CPrimitive3D* under = before.empty() ? nullptr : before.back().get();
    CPrimitive3D* made = AddPrimitive(std::move(h));
    // A pattern laid over a solid fill of the same outline (a patterned
    // fill written as two hatches) shows that fill between its lines, not
    // the page: the drawn brush has one ground for both.
    if (made != nullptr && under != nullptr && brush.style < 0 && brush.style != solidStyle && under->Kind() == PrimitiveKind::kHatch &&
        under->brush && under->brush->style == solidStyle && under->m_points == made->m_points)
      made->brush->colour2 = under->brush->colour1;
  };
  std::vector<Vec3> edgePoints;
  for (HatchPath& path : HatchBoundaries(r.Raw())) {
    if (Failed()) break;
    if (!CheckRoom(edgePoints.size() + path.points.size())) break;
    if (path.polyline) {
      if (path.points.size() >= 2) add(std::move(path.points));
      continue;
    }
    edgePoints.insert(edgePoints.end(), path.points.begin(), path.points.end());
  }
  if (edgePoints.size() >= 2) add(std::move(edgePoints));
  space.Pop();
}

namespace {

// The group values of a hatch's boundary data in file order: each field is
// taken where the format puts it, so a code that means one thing in a
// polyline path and another in an edge (72, 73, 40) is never miscounted.
class BoundaryCursor {
 public:
  explicit BoundaryCursor(const GroupCodeRecord& raw) : m_raw(raw) {}
  bool AtEnd() const { return m_at >= m_raw.count; }
  bool Next(std::int32_t code) const { return !AtEnd() && m_raw.values[m_at].code == code; }
  // The value of `code` when it comes next, else false and nothing read.
  bool Take(std::int32_t code, double& out) {
    if (!Next(code)) return false;
    const DxfGroupValue& g = m_raw.values[m_at++];
    out = g.kind == kDxfDouble ? g.d : g.kind == kDxfInt ? g.i : 0;
    if (!Finite(out)) out = 0;
    return true;
  }
  bool TakeInt(std::int32_t code, std::int32_t& out) {
    double v = 0;
    if (!Take(code, v)) return false;
    out = static_cast<std::int32_t>(std::clamp(v, -2147483647.0, 2147483647.0));
    return true;
  }
  bool TakePoint(std::int32_t base, Vec3& out) {
    return Take(base, out.x) && Take(base + 10, out.y);
  }
  // Steps to the next value of `code` (what lies between is not boundary data).
  bool SkipTo(std::int32_t code) {
    while (!AtEnd() && m_raw.values[m_at].code != code) ++m_at;
    return !AtEnd();
  }
  std::uint32_t Remaining() const { return m_raw.count - m_at; }

 private:
  const GroupCodeRecord& m_raw;
  std::uint32_t m_at = 0;
};

// Angles of a clockwise edge are stored as their complements; the points run
// from the start to the end in the edge's own sense.
std::vector<Vec3> EdgeArc(std::vector<Vec3> pts, bool ccw) {
  if (!ccw) std::reverse(pts.begin(), pts.end());
  return pts;
}

// The parameter (degrees) of the point of an ellipse of axis ratio `ratio`
// seen at `degrees` from its centre, in the same turn.
double EllipseParameter(double degrees, double ratio) {
  if (!(ratio > 0) || !Finite(ratio) || ratio == 1) return degrees;
  const double a = degrees * 3.14159265358979323846 / 180;
  double p = std::atan2(std::sin(a) / ratio, std::cos(a)) * 180 / 3.14159265358979323846;
  p += 360 * std::round((degrees - p) / 360);
  return p;
}

bool ReadEdge(BoundaryCursor& c, std::vector<Vec3>& out) {
  std::int32_t type = 0;
  if (!c.TakeInt(72, type)) return false;
  Vec3 at, other;
  double radius = 0, start = 0, end = 0;
  std::int32_t ccw = 1;
  switch (type) {
    case 1:
      if (!c.TakePoint(10, at) || !c.TakePoint(11, other)) return false;
      out.push_back(at);
      return true;
    case 2: {
      if (!c.TakePoint(10, at) || !c.Take(40, radius) || !c.Take(50, start) || !c.Take(51, end)) return false;
      c.TakeInt(73, ccw);
      const std::vector<Vec3> arc = ccw ? ArcPoints(at, radius, start, end)
                                        : EdgeArc(ArcPoints(at, radius, 360 - end, 360 - start), false);
      out.insert(out.end(), arc.begin(), arc.end());
      return true;
    }
    case 3: {
      if (!c.TakePoint(10, at) || !c.TakePoint(11, other) || !c.Take(40, radius) || !c.Take(50, start) ||
          !c.Take(51, end))
        return false;
      c.TakeInt(73, ccw);
      double from = ccw ? start : 360 - end, to = ccw ? end : 360 - start;
      if (to < from) to += 360;
      // An edge's angles are the true angles of its end points seen from
      // the centre; the curve is walked by the ellipse's parameter.
      from = EllipseParameter(from, radius);
      to = EllipseParameter(to, radius);
      if (to < from) to += 360;
      const std::vector<Vec3> arc = EdgeArc(EllipseArcPoints(at, other, radius, from, to), ccw != 0);
      out.insert(out.end(), arc.begin(), arc.end());
      return true;
    }
    case 4: {
      std::int32_t degree = 0, rational = 0, periodic = 0, knotCount = 0, controlCount = 0, fitCount = 0;
      if (!c.TakeInt(94, degree)) return false;
      // The weights tell a rational spline; a periodic one's knots already
      // close it.
      c.TakeInt(73, rational);
      c.TakeInt(74, periodic);
      if (!c.TakeInt(95, knotCount) || !c.TakeInt(96, controlCount)) return false;
      // Counts beyond what the record holds are not believed.
      if (knotCount < 0 || controlCount < 0 || static_cast<std::uint32_t>(knotCount) > c.Remaining() ||
          static_cast<std::uint32_t>(controlCount) > c.Remaining())
        return false;
      std::vector<double> knots(static_cast<std::size_t>(knotCount)), weights;
      for (double& k : knots)
        if (!c.Take(40, k)) return false;
      std::vector<Vec3> control(static_cast<std::size_t>(controlCount));
      for (Vec3& p : control) {
        if (!c.TakePoint(10, p)) return false;
        double w = 1;
        if (c.Take(42, w)) weights.push_back(w);
      }
      std::vector<Vec3> fit;
      if (c.TakeInt(97, fitCount))
        for (std::int32_t k = 0; k < fitCount && c.TakePoint(11, other); ++k) fit.push_back(other);
      Vec3 tangents[2];
      bool given[2] = {false, false};
      for (int k = 0; k < 2; ++k) given[k] = c.TakePoint(12 + k, tangents[k]);
      std::vector<Vec3> pts = SplinePoints(degree, std::move(knots), control, weights);
      if (pts.size() < 2) pts = FitSplinePoints(fit, given[0] ? &tangents[0] : nullptr, given[1] ? &tangents[1] : nullptr);
      if (!pts.empty()) pts.pop_back();  // the next edge starts there
      out.insert(out.end(), pts.begin(), pts.end());
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

std::vector<HatchPath> HatchBoundaries(const GroupCodeRecord& raw) {
  std::vector<HatchPath> paths;
  BoundaryCursor c(raw);
  std::int32_t count = 0;
  if (!c.SkipTo(91) || !c.TakeInt(91, count)) return paths;
  for (std::int32_t i = 0; i < count && c.SkipTo(92); ++i) {
    std::int32_t flags = 0;
    c.TakeInt(92, flags);
    HatchPath& path = paths.emplace_back();
    path.polyline = (flags & 2) != 0;
    if (path.polyline) {
      std::int32_t bulges = 0, closed = 0, n = 0;
      c.TakeInt(72, bulges);
      c.TakeInt(73, closed);
      if (!c.TakeInt(93, n)) continue;
      // A count beyond what the record holds ends with its last vertex.
      n = static_cast<std::int32_t>(std::min<std::int64_t>(std::max(n, 0), c.Remaining()));
      std::vector<PathVertex> v;
      for (std::int32_t k = 0; k < n; ++k) {
        PathVertex& vertex = v.emplace_back();
        if (!c.TakePoint(10, vertex.p)) {
          v.pop_back();
          break;
        }
        c.Take(42, vertex.bulge);
      }
      // The path is a closed outline whatever its flag says.
      path.points = PathCentreline(v, true);
      continue;
    }
    std::int32_t edges = 0;
    if (!c.TakeInt(93, edges)) continue;
    for (std::int32_t k = 0; k < edges; ++k)
      if (!ReadEdge(c, path.points)) break;
  }
  return paths;
}

std::int32_t HatchPatternRow(std::string_view name) {
  static const char* const kNames[] = {"SOLID", "ANSI31", "ANSI32", "ANSI33", "ANSI34",
                                       "ANSI35", "ANSI36", "ANSI37", "ANSI38"};
  for (std::int32_t i = 0; i < 9; ++i)
    if (name == kNames[i]) return i;
  return 9;  // DEFAULT
}

std::int32_t HatchPatternForAngle(std::int32_t row, double degrees) {
  static const std::int32_t kTable[10][4] = {{1, 1, 1, 1},     {5, 3, 4, 2},     {5, 3, 4, 2}, {5, 3, 4, 2},
                                             {33, 31, 32, 30}, {33, 31, 32, 30}, {33, 31, 32, 30},
                                             {7, 6, 7, 6},     {15, 15, 15, 15}, {5, 3, 4, 2}};
  if (row < 0 || row > 9) row = 9;
  if (!std::isfinite(degrees)) degrees = 0;
  double a = std::fmod(degrees, 180.0);
  if (a < 0) a += 180;
  int column = 0;
  double best = a;  // distance to 0
  for (int k = 1; k < 4; ++k)
    if (std::fabs(a - 45.0 * k) < best) best = std::fabs(a - 45.0 * k), column = k;
  if (180 - a < best) column = 0;
  return kTable[row][column];
}

}  // namespace mv::dxf
