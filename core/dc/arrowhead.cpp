// Arrowhead pieces and polygons, size factors, drawing, bounds and hit
// testing.
#include "core/dc/arrowhead.h"

#include <algorithm>
#include <cmath>

#include "core/dc/meta_dc.h"

namespace {

constexpr double kDegToRad = 3.1415926535 * (1.0 / 180);

// x' = x cos a - y sin a, y' = y cos a + x sin a; no work for angle 0.
MVDPoint Rotated(MVDPoint p, double angle) {
  if (angle == 0) return p;
  const double c = std::cos(angle), s = std::sin(angle);
  return {p.x * c - p.y * s, p.y * c + p.x * s};
}

POINT DevicePoint(MVDPoint framePoint, MVDPoint origin, double scale, double angle) {
  const MVDPoint r = Rotated(framePoint, angle);
  return POINT{RoundHalfAway(r.x * scale + origin.x), RoundHalfAway(r.y * scale + origin.y)};
}

void Grow(MVDPoint& min, MVDPoint& max, MVDPoint p) {
  min = {std::min(min.x, p.x), std::min(min.y, p.y)};
  max = {std::max(max.x, p.x), std::max(max.y, p.y)};
}

}  // namespace

double ArrowSizeFactor(int sizeIndex) {
  switch (sizeIndex) {
    case 0:
      return 0.5;
    case 1:
      return 0.75;
    case 3:
      return 1.5;
    case 4:
      return 2.0;
    default:
      return 1.0;
  }
}

// ---------------------------------------------------------------------------
// Pieces

void ArrowPathSegmentLine::AppendPoints(MVDPoint*& cursor, MVDPoint origin, double angle) const {
  const MVDPoint r = Rotated({double(m_x), double(m_y)}, angle);
  *cursor++ = {r.x + origin.x, r.y + origin.y};
}

void ArrowPathSegmentLine::AppendDevicePoints(POINT*& cursor, MVDPoint origin, double scale, double angle) const {
  *cursor++ = DevicePoint({double(m_x), double(m_y)}, origin, scale, angle);
}

void ArrowPathSegmentLine::DrawTo(CMVMetaDC& dc, MVDPoint origin, double angle, double scale) const {
  dc.PathLineTo(DevicePoint({double(m_x), double(m_y)}, origin, scale, angle));
}

int ArrowPathSegmentArc::GetPointCount() const {
  const double rx = (m_box.right - m_box.left) / 2.0, ry = (m_box.bottom - m_box.top) / 2.0;
  if ((rx <= 0 && ry <= 0) || rx == 0 || ry == 0 || m_sweep == 0) return 0;
  return std::max(1, static_cast<int>(std::abs(m_sweep) * 0.5));
}

std::vector<MVDPoint> ArrowPathSegmentArc::FramePoints() const {
  const int n = GetPointCount();
  if (n == 0) return {};
  const double rx = (m_box.right - m_box.left) / 2.0, ry = (m_box.bottom - m_box.top) / 2.0;
  const double cx = (m_box.left + m_box.right) / 2.0, cy = (m_box.top + m_box.bottom) / 2.0;
  const double start = m_start * kDegToRad, sweep = m_sweep * kDegToRad;
  const double step = sweep / n;
  std::vector<MVDPoint> out;
  out.reserve(static_cast<std::size_t>(n));
  auto at = [&](double a) { return MVDPoint{cx + rx * std::cos(a), cy - ry * std::sin(a)}; };
  for (int i = 1; i < n; ++i) out.push_back(at(start + i * step));
  out.push_back(at(start + sweep));
  return out;
}

void ArrowPathSegmentArc::AppendPoints(MVDPoint*& cursor, MVDPoint origin, double angle) const {
  for (const MVDPoint& p : FramePoints()) {
    const MVDPoint r = Rotated(p, angle);
    *cursor++ = {r.x + origin.x, r.y + origin.y};
  }
}

void ArrowPathSegmentArc::AppendDevicePoints(POINT*& cursor, MVDPoint origin, double scale, double angle) const {
  for (const MVDPoint& p : FramePoints()) *cursor++ = DevicePoint(p, origin, scale, angle);
}

void ArrowPathSegmentArc::DrawTo(CMVMetaDC& dc, MVDPoint origin, double angle, double scale) const {
  const double rx = (m_box.right - m_box.left) / 2.0, ry = (m_box.bottom - m_box.top) / 2.0;
  if ((rx <= 0 && ry <= 0) || scale == 0) return;
  const MVDPoint c = Rotated({(m_box.left + m_box.right) / 2.0, (m_box.top + m_box.bottom) / 2.0}, angle);
  const double scales[2] = {scale, scale};
  // The drawing contexts' arcs run towards positive y; the head frame's
  // towards negative y: negate the angles so the drawn arc follows the
  // outline that bounds and hit tests use.
  dc.ArcTo(c.x + origin.x / scale, c.y + origin.y / scale, rx, ry, -m_start * kDegToRad, -m_sweep * kDegToRad,
           angle, nullptr, nullptr, scales);
}

// ---------------------------------------------------------------------------
// Polygons

void ArrowPoly::AddLine(std::int32_t x, std::int32_t y) {
  m_segments.push_back(std::make_shared<const ArrowPathSegmentLine>(x, y));
}

void ArrowPoly::AddArc(const MVIRect& box, std::int16_t startDegrees, std::int16_t sweepDegrees) {
  m_segments.push_back(std::make_shared<const ArrowPathSegmentArc>(box, startDegrees, sweepDegrees));
}

int ArrowPoly::GetPointCount() const {
  int n = 1;
  for (const auto& s : m_segments) n += s->GetPointCount();
  return n;
}

std::vector<MVDPoint> ArrowPoly::GetPoints(MVDPoint origin, double angle) const {
  std::vector<MVDPoint> out(static_cast<std::size_t>(GetPointCount()));
  MVDPoint* cursor = out.data();
  const MVDPoint s = Rotated(GetStart(), angle);
  *cursor++ = {s.x + origin.x, s.y + origin.y};
  for (const auto& seg : m_segments) seg->AppendPoints(cursor, origin, angle);
  return out;
}

// ---------------------------------------------------------------------------
// Drawing, head bounds and hit testing

void CMVArrow::DrawPlaced(CMVMetaDC& dc, const ArrowPlacement& placement) const {
  for (const ArrowPoly& poly : m_polys) {
    dc.BeginPath();
    dc.PathMoveTo(DevicePoint(poly.GetStart(), placement.tip, placement.scale, placement.angle));
    for (const auto& segment : poly.Segments()) segment->DrawTo(dc, placement.tip, placement.angle, placement.scale);
    dc.EndPath();
    if (poly.IsFilled())
      dc.FillPath();
    else
      dc.StrokePath();
  }
}

MVDRect CMVArrow::GetScaledBounds(int sizeIndex) const {
  const double f = ArrowSizeFactor(sizeIndex);
  return MVDRect(m_bounds.left * f, m_bounds.top * f, m_bounds.right * f, m_bounds.bottom * f);
}

MVDPoint CMVArrow::GetScaledAttachPoint(int sizeIndex) const {
  const double f = ArrowSizeFactor(sizeIndex);
  return {m_attachX * f, m_attachY * f};
}

void CMVArrow::ExtendBoundsAtTip(MVDPoint& min, MVDPoint& max, MVDPoint tip, int sizeIndex) const {
  const double f = ArrowSizeFactor(sizeIndex);
  const double l = m_bounds.left, t = m_bounds.top, r = m_bounds.right, b = m_bounds.bottom;
  const MVDPoint corners[4] = {{(l - r) * f, (t - b) * f}, {r * f, (t - b) * f}, {r * f, b * f}, {(l - r) * f, b * f}};
  for (const MVDPoint& c : corners) {
    const MVDPoint p = Rotated(c, 0.785398163375);
    Grow(min, max, {p.x + tip.x, p.y + tip.y});
  }
}

void CMVArrow::ExtendBoundsByPlacedHead(MVDPoint& min, MVDPoint& max, MVDPoint tip, double angle, int sizeIndex,
                                        const mv::PointTransformer* transformer) const {
  const double f = ArrowSizeFactor(sizeIndex);
  for (const ArrowPoly& poly : m_polys) {
    for (const MVDPoint& q : poly.GetPoints({0, 0}, angle)) {
      MVDPoint p{q.x * f + tip.x, q.y * f + tip.y};
      if (transformer != nullptr) p = transformer->LocalToWorld(p);
      Grow(min, max, p);
    }
  }
}

namespace {

bool EdgeHit(MVDPoint a, MVDPoint b, MVDPoint d, double w) {
  if (a.y == b.y) return std::fabs(d.y - a.y) <= w && d.x >= std::min(a.x, b.x) - w && d.x <= std::max(a.x, b.x) + w;
  if (d.x < std::min(a.x, b.x) - w || d.x > std::max(a.x, b.x) + w || d.y < std::min(a.y, b.y) - w ||
      d.y > std::max(a.y, b.y) + w)
    return false;
  const double len = std::hypot(b.x - a.x, b.y - a.y);
  const double dist = std::fabs((b.x - a.x) * (d.y - a.y) - (b.y - a.y) * (d.x - a.x)) / len;
  return dist < w;
}

// Crossings of a horizontal ray to the left of d; the outline is closed. An
// edge counts when it spans d's height half-open, so a ray through a corner
// (the tip lies on the head's axis) crosses once, not never.
bool Inside(const std::vector<MVDPoint>& pts, MVDPoint d) {
  int crossings = 0;
  const std::size_t n = pts.size();
  for (std::size_t k = 0; k < n; ++k) {
    const MVDPoint a = pts[k], b = pts[(k + 1) % n];
    if ((a.y > d.y) == (b.y > d.y)) continue;
    const double t = (d.y - a.y) / (b.y - a.y);
    if (a.x + t * (b.x - a.x) < d.x) ++crossings;
  }
  return crossings % 2 == 1;
}

}  // namespace

bool CMVArrow::HitTestPlaced(double tolerance, MVDPoint point, MVDPoint tip, double angle, int sizeIndex) const {
  MVDPoint d{point.x - tip.x, point.y - tip.y};
  double w = tolerance;
  // Test in the head's factor-1 frame: the inverse size factor.
  double inverse = 1.0;
  switch (sizeIndex) {
    case 0:
      inverse = 2.0;
      break;
    case 1:
      inverse = 1.3333333333;
      break;
    case 3:
      inverse = 0.66666666667;
      break;
    case 4:
      inverse = 0.5;
      break;
    default:
      break;
  }
  d = {d.x * inverse, d.y * inverse};
  w *= inverse;
  for (const ArrowPoly& poly : m_polys) {
    const std::vector<MVDPoint> pts = poly.GetPoints({0, 0}, angle);
    for (std::size_t k = 1; k < pts.size(); ++k)
      if (EdgeHit(pts[k - 1], pts[k], d, w)) return true;
    if (poly.IsFilled() && pts.size() >= 3 && Inside(pts, d)) return true;
  }
  return false;
}

bool CMVArrow::HitTestOnPolylines(double tolerance, MVDPoint point, MVDPoint tip,
                                  const std::vector<std::vector<MVDPoint>>& polylines, MVDPoint start,
                                  int sizeIndex) const {
  MVDPoint crossing;
  if (FindCrossingForward(polylines, start, tip, crossing, 2) < 0) return false;
  return HitTestPlaced(tolerance, point, tip, std::atan2(crossing.y - tip.y, crossing.x - tip.x), sizeIndex);
}
