#include "model/geometry/line_segment.h"

#include <algorithm>
#include <cmath>

#include "core/dc/mv_tool.h"
#include "core/si_owner.h"
#include "core/undo_manager.h"
#include "model/geometry/corner_rounding.h"
#include "model/geometry/geometry_owner.h"
#include "model/shapes/transformer.h"
#include "model/geometry/arc_angles_internal.h"

namespace {

constexpr double kAspectHandleLimit = 16000;

double Hypot(MVDPoint a, MVDPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// atan2 that gives +-pi/2 exactly for a vertical direction.
double AngleOf(double y, double x) {
  if (x == 0) return y > 0 ? kMVHalfPi : (y < 0 ? -kMVHalfPi : 0.0);
  return std::atan2(y, x);
}

// Whether `angle` lies strictly inside the range swept from `start`.
bool InsideSweep(double angle, double start, double sweep) {
  if (sweep == 0) return false;
  double d = std::fmod(sweep > 0 ? angle - start : start - angle, kMVTwoPi);
  if (d < 0) d += kMVTwoPi;
  return d > 0 && d < std::fabs(sweep);
}

// Brings an axis angle into 0 <= D < pi by two rounds of the two tests.
double FoldAxisAngle(double d) {
  for (int i = 0; i < 2; ++i) {
    if (d < 0) d += kMVPi;
    if (d >= kMVPi) d -= kMVPi;
  }
  return d;
}

}  // namespace

MVArcData::MVArcData() {
  for (CMVDoubleProp* cell : {&a, &b, &c, &d}) cell->SetAuxiliary();
}

MVArcData::MVArcData(const MVArcData& other) : MVArcData() { *this = other; }

MVArcData& MVArcData::operator=(const MVArcData& other) {
  if (this == &other) return *this;
  a.CopyFrom(other.a);
  b.CopyFrom(other.b);
  c.CopyFrom(other.c);
  d.CopyFrom(other.d);
  refX = other.refX;
  refY = other.refY;
  anchorX = other.anchorX;
  anchorY = other.anchorY;
  return *this;
}

CMVLineSegment::CMVLineSegment(int kind, CMVSegment* previous) : CMVSegment(kind, previous) {}

CMVLineSegment::CMVLineSegment(int kind, CMVSegment* previous, MVDPoint point) : CMVSegment(kind, previous, point) {
  const int k = kind & kKindMask;
  if (k == kCircularArc || k == kEllipticArc) {
    m_arc = std::make_unique<MVArcData>();
    m_arc->a.SetDouble(point.x);
    m_arc->b.SetDouble(point.y);
  }
}

std::vector<std::pair<CMVDoubleProp*, int>> CMVLineSegment::Cells() {
  auto cells = CMVSegment::Cells();
  if (m_arc) {
    cells.push_back({&m_arc->a, mv::prop::kGeometryA});
    cells.push_back({&m_arc->b, mv::prop::kGeometryB});
    cells.push_back({&m_arc->c, mv::prop::kGeometryC});
    cells.push_back({&m_arc->d, mv::prop::kGeometryD});
  }
  return cells;
}

mv::Status CMVLineSegment::SerializeCells(mv::ObjectStream& ar) {
  const int kind = GetRowKind();
  // In place: a drawing stores hundreds of thousands of rows.
  CMVDoubleProp* cells[6] = {&m_x, &m_y};
  std::size_t count = 2;
  if (m_arc && (kind == kCircularArc || kind == kEllipticArc)) {
    cells[count++] = &m_arc->a;
    cells[count++] = &m_arc->b;
    if (kind == kEllipticArc) {
      cells[count++] = &m_arc->c;
      cells[count++] = &m_arc->d;
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    mv::Status s = cells[i]->Serialize(ar);
    if (!s.ok()) return s;
  }
  return mv::Status::Ok();
}

std::unique_ptr<CMVSegment> CMVLineSegment::Clone() const {
  auto copy = std::make_unique<CMVLineSegment>(GetRowKind(), nullptr);
  copy->Assign(*this);
  return copy;
}

void CMVLineSegment::Assign(const CMVLineSegment& source) {
  if (&source == this) return;
  CopyFrom(source);
  if (source.m_arc) {
    if (m_arc) *m_arc = *source.m_arc; else m_arc = std::make_unique<MVArcData>(*source.m_arc);
  } else {
    m_arc.reset();
  }
}

MVDPoint CMVLineSegment::GetControlPoint() const {
  if (!m_arc) return MidPoint(GetBeginPoint(), GetEndPoint());
  return {m_arc->a.GetDouble(), m_arc->b.GetDouble()};
}

bool CMVLineSegment::IsStraight() const {
  if (GetRowKind() == kLine || !m_arc) return true;
  const MVDPoint p0 = GetBeginPoint();
  const MVDPoint c = GetControlPoint();
  const MVDPoint e = GetEndPoint();
  return std::fabs((c.y - p0.y) * (c.x - e.x) - (p0.x - c.x) * (e.y - c.y)) <= 0.0001;
}

void CMVLineSegment::GetCircularArc(MVDPoint* centre, double* radius, double* start, double* sweep) const {
  const MVDPoint p0 = GetBeginPoint();
  const MVDPoint c = GetControlPoint();
  const MVDPoint e = GetEndPoint();
  if (IsStraight() || PointDistanceSq(p0, e) < 1) {
    if (centre) *centre = {0, 0};
    if (radius) *radius = 0;
    return;
  }
  const double o = (c.x - e.x) * (c.y - p0.y) - (p0.x - c.x) * (e.y - c.y);
  const double g = (p0.x + c.x) / 2, h = (e.x + c.x) / 2, m = (e.y + c.y) / 2, u = (p0.y + c.y) / 2;
  const double k = ((c.x - e.x) * (h - g) - (e.y - c.y) * (m - u)) / o;
  const MVDPoint ctr{g + k * (c.y - p0.y), u + k * (p0.x - c.x)};
  if (centre) *centre = ctr;
  if (radius) *radius = PointDistance(ctr, p0);
  // Both angles in 0..2pi so that one correction of the sweep suffices.
  double a0 = AngleOf(p0.y - ctr.y, p0.x - ctr.x);
  double a1 = AngleOf(e.y - ctr.y, e.x - ctr.x);
  if (a0 < 0) a0 += kMVTwoPi;
  if (a1 < 0) a1 += kMVTwoPi;
  double da = a1 - a0;
  if (o > 0) {
    if (da < 0) da += kMVTwoPi;
  } else {
    if (da > 0) da -= kMVTwoPi;
    if (da < -kMVTwoPi) da += kMVTwoPi;
  }
  if (start) *start = a0;
  if (sweep) *sweep = da;
}

bool CMVLineSegment::GetEllipticArc(MVDPoint* centre, double* rx, double* ry, double* start, double* sweep,
                                    double* rotation) const {
  const MVDPoint p0 = GetBeginPoint();
  const MVDPoint c = GetControlPoint();
  const MVDPoint e = GetEndPoint();
  const double aspect = m_arc ? std::fabs(m_arc->c.GetDouble()) : 0;
  const double axis = m_arc ? m_arc->d.GetDouble() : 0;
  if (rotation) *rotation = axis;
  auto degenerate = [&] {
    if (centre) *centre = MidPoint(p0, e);
    if (rx) *rx = 0;
    if (ry) *ry = -1;
    if (sweep) *sweep = 0;
    return false;
  };
  // The chord midpoint stands in for the centre, as for every failure, so
  // that callers never read an unset centre.
  auto collinear = [&] {
    if (centre) *centre = MidPoint(p0, e);
    if (rx) *rx = 0;
    if (ry) *ry = 1;
    if (sweep) *sweep = 0;
    return false;
  };
  if (IsStraight() || aspect == 0 || (std::fabs(p0.x - e.x) <= 0.0001 && std::fabs(p0.y - e.y) <= 0.0001) ||
      (std::fabs(p0.x - c.x) <= 0.00001 && std::fabs(c.x - e.x) <= 0.00001) ||
      (std::fabs(p0.y - c.y) <= 0.00001 && std::fabs(c.y - e.y) <= 0.00001)) {
    return degenerate();
  }
  if (p0.x != e.x && p0.y != e.y && std::fabs((c.x - p0.x) / (e.x - p0.x) - (c.y - p0.y) / (e.y - p0.y)) < 1e-6) {
    return collinear();
  }
  if (!centre && !rx && !ry && !start && !sweep) return true;

  const double u = aspect;
  const double cs = std::cos(axis), sn = std::sin(axis);
  auto toFrame = [&](MVDPoint p) { return MVDPoint{p.x * cs + p.y * sn, -p.x * sn + p.y * cs}; };
  const MVDPoint b0 = toFrame(p0), bc = toFrame(c), be = toFrame(e);
  // Centre on the bisector of chord p-q: px = mx + k (my - py).
  auto chordK = [&](MVDPoint p, MVDPoint q) { return u * u * (p.y - q.y) / (p.x - q.x); };
  auto chordX = [&](MVDPoint p, MVDPoint q, double py) {
    return (p.x + q.x) / 2 + chordK(p, q) * ((p.y + q.y) / 2 - py);
  };
  double px = 0, py = 0;
  if (bc.x == b0.x) {
    py = (bc.y + b0.y) / 2;
    px = chordX(bc, be, py);
  } else if (be.x == bc.x) {
    py = (be.y + bc.y) / 2;
    px = chordX(b0, bc, py);
  } else {
    const double k1 = chordK(b0, bc), k2 = chordK(bc, be);
    if (k1 == k2) return collinear();
    const double m1x = (b0.x + bc.x) / 2, m1y = (b0.y + bc.y) / 2;
    const double m2x = (bc.x + be.x) / 2, m2y = (bc.y + be.y) / 2;
    py = (m2x - m1x + k2 * m2y - k1 * m1y) / (k2 - k1);
    px = m1x + k1 * (m1y - py);
  }
  const double radiusY = std::sqrt((b0.x - px) * (b0.x - px) / (u * u) + (b0.y - py) * (b0.y - py));
  double t0 = AngleOf(u * (b0.y - py), b0.x - px);
  double te = AngleOf(u * (be.y - py), be.x - px);
  if (t0 < 0) t0 += kMVTwoPi;
  if (te < 0) te += kMVTwoPi;
  double dt = te - t0;
  const double s = (c.y - p0.y) * (c.x - e.x) - (p0.x - c.x) * (e.y - c.y);
  if (s > 0) {
    if (dt < 0) dt += kMVTwoPi;
    if (dt < 0) dt += kMVTwoPi;
  } else {
    if (dt > 0) dt -= kMVTwoPi;
    if (dt < -kMVTwoPi) dt += kMVTwoPi;
  }
  if (centre) *centre = {px * cs - py * sn, px * sn + py * cs};
  if (rx) *rx = u * radiusY;
  if (ry) *ry = radiusY;
  if (start) *start = t0;
  if (sweep) *sweep = dt;
  return true;
}

MVDPoint CMVLineSegment::EllipsePoint(MVDPoint centre, double rx, double ry, double t) const {
  const double d = m_arc ? m_arc->d.GetDouble() : 0;
  const double x = rx * std::cos(t), y = ry * std::sin(t);
  if (std::fabs(d) <= 0.00001) return {centre.x + x, centre.y + y};
  if (std::fabs(d - kMVHalfPi) <= 0.00001) return {centre.x - y, centre.y + x};
  const MVDPoint r = RotatePoint({x, y}, d);
  return {centre.x + r.x, centre.y + r.y};
}

bool CMVLineSegment::ArcParameters(MVDPoint& centre, double& rx, double& ry, double& t0, double& dt) const {
  if (GetRowKind() == kEllipticArc) return GetEllipticArc(&centre, &rx, &ry, &t0, &dt, nullptr);
  if (GetRowKind() != kCircularArc) return false;
  double r = 0;
  t0 = dt = 0;
  GetCircularArc(&centre, &r, &t0, &dt);
  rx = ry = r;
  return r > 0;
}

void CMVLineSegment::Flatten() {
  m_points.clear();
  const int kind = GetRowKind();
  if (kind == kCircularArc) {
    if (PointDistanceSq(GetBeginPoint(), GetEndPoint()) < 1) return;
    MVDPoint centre;
    double r = 0, a0 = 0, da = 0;
    GetCircularArc(&centre, &r, &a0, &da);
    if (da != 0 && r > 0) {
      const int n = static_cast<int>(std::max(10.0, std::fabs(da) / kMVPi * 60));
      const double step = da / n;
      for (int i = 1; i < n; ++i) {
        m_points.push_back({centre.x + r * std::cos(a0 + i * step), centre.y + r * std::sin(a0 + i * step)});
      }
    }
  } else if (kind == kEllipticArc) {
    MVDPoint centre;
    double rx = 0, ry = 0, t0 = 0, dt = 0;
    if (GetEllipticArc(&centre, &rx, &ry, &t0, &dt, nullptr)) {
      const int n = static_cast<int>(std::max(10.0, std::fabs(dt) / kMVPi * 180) - 1);
      const double step = dt / n;
      for (int i = 1; i < n; ++i) m_points.push_back(EllipsePoint(centre, rx, ry, t0 + i * step));
      m_points.push_back(EllipsePoint(centre, rx, ry, t0 + dt));
      return;
    }
  }
  m_points.push_back(GetEndPoint());
}

float CMVLineSegment::GetDrawStride(const CMVTool* mapper) const {
  if (!mapper) return 1.0f;
  MVDPoint centre;
  double rx = 0, ry = 0, t0 = 0, dt = 0;
  if (!ArcParameters(centre, rx, ry, t0, dt)) return 1.0f;
  const double r = std::min(rx, ry);
  if (r <= 0) return 1.0f;
  const double x = r * mapper->m_docToDevice.x * kMVPi / 180;
  return x < 0.1 ? static_cast<float>(0.1 / x) : 1.0f;
}

// --- Handles ----------------------------------------------------------------

double CMVLineSegment::AspectDistance() const {
  if (!m_arc) return 0;
  const MVDPoint m = MidPoint(GetBeginPoint(), GetEndPoint());
  return std::fabs(std::fabs(m_arc->c.GetDouble()) - 1) * Hypot(GetControlPoint(), m);
}

void CMVLineSegment::AspectHandles(MVDPoint& h2, MVDPoint& h3, bool limit) const {
  double f = AspectDistance();
  if (limit) f = std::min(f, kAspectHandleLimit);
  const double d = m_arc ? m_arc->d.GetDouble() : 0;
  const MVDPoint c = GetControlPoint();
  h2 = {c.x + f * std::cos(d), c.y + f * std::sin(d)};
  h3 = {c.x - f * std::cos(d), c.y - f * std::sin(d)};
}

MVDPoint CMVLineSegment::GetPoint(int index) const {
  switch (index) {
    case 0: return GetEndPoint();
    case 1: return GetControlPoint();
    case 2:
    case 3: {
      if (!m_arc) return {0, 0};
      MVDPoint h2, h3;
      AspectHandles(h2, h3, false);
      return index == 2 ? h2 : h3;
    }
    default: return {0, 0};
  }
}

void CMVLineSegment::GetHandlePair(MVDPoint& out1, MVDPoint& out2, const CMVSegment*) const {
  if (GetRowKind() == kEllipticArc && m_arc) AspectHandles(out1, out2, true);
}

void CMVLineSegment::GetHandlePoint(MVDPoint& out, int index) const {
  if (GetRowKind() != kEllipticArc || !m_arc || (index != 2 && index != 3)) return;
  MVDPoint h2, h3;
  AspectHandles(h2, h3, true);
  out = index == 2 ? h2 : h3;
}

void CMVLineSegment::ExtendBoundsByHandles(int handleType, MVDRect& box, const CMVSegment*) const {
  if (handleType != 7 || GetRowKind() != kEllipticArc || !m_arc) return;
  MVDPoint h2, h3;
  AspectHandles(h2, h3, false);
  mv::ExtendBox(box, h2);
  mv::ExtendBox(box, h3);
}

bool CMVLineSegment::HitTestHandle(MVDPoint tolerance, MVDPoint point, int handleType, MVGeometryHandle& hit,
                                   const CMVSegment*) {
  if (HitVertex(tolerance, point, hit)) return true;
  auto inBox = [&](MVDPoint p) {
    return MVDRect(p.x - tolerance.x, p.y - tolerance.y, p.x + tolerance.x, p.y + tolerance.y).ContainsPoint(point);
  };
  const int kind = GetRowKind();
  if (kind == kLine || !m_arc) {
    if (handleType != 6 && inBox(MidPoint(GetBeginPoint(), GetEndPoint()))) {
      hit.kind = MVGeometryHandle::kControl;
      hit.index = 1;
      return true;
    }
    return false;
  }
  if (kind == kEllipticArc && handleType == 7) {
    MVDPoint h[2];
    AspectHandles(h[0], h[1], true);
    for (int i = 0; i < 2; ++i) {
      if (!inBox(h[i])) continue;
      hit.kind = MVGeometryHandle::kFurther;
      hit.index = 2 + i;
      if (BothLocked(&m_arc->c, &m_arc->d)) {
        hit.state = MVGeometryHandle::kStateLocked;
        return false;
      }
      return true;
    }
  }
  if (handleType != 6 && inBox(GetControlPoint())) {
    hit.kind = MVGeometryHandle::kControl;
    hit.index = 1;
    if (BothLocked(&m_arc->a, &m_arc->b)) {
      hit.state = MVGeometryHandle::kStateLocked;
      return false;
    }
    return true;
  }
  return false;
}

void CMVLineSegment::AdjustHit(MVGeometryHandle& hit) {
  if ((hit.kind & MVGeometryHandle::kFurther) == 0 || !m_arc) return;
  if (hit.index == 2 && m_arc->anchorY < 0) hit.index = 3;
  else if (hit.index == 3 && m_arc->anchorY > 0) hit.index = 2;
}

// --- Bounds -------------------------------------------------------------------

namespace {

template <typename Add>
void ArcCandidates(const CMVLineSegment& row, Add add) {
  const int kind = row.GetRowKind();
  if (kind == mv::IGeometryRow::kLine || !row.GetArcData()) {
    add(row.GetEndPoint());
    return;
  }
  add(row.GetBeginPoint());
  add(row.GetEndPoint());
  if (kind == mv::IGeometryRow::kCircularArc) {
    MVDPoint c;
    double r = 0, a0 = 0, da = 0;
    row.GetCircularArc(&c, &r, &a0, &da);
    if (r <= 0) return;
    const double axes[4] = {0, kMVHalfPi, kMVPi, 3 * kMVHalfPi};
    for (double a : axes) {
      if (InsideSweep(a, a0, da)) add({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return;
  }
  add(row.GetControlPoint());
  MVDPoint c;
  double rx = 0, ry = 0, t0 = 0, dt = 0;
  if (!row.GetEllipticArc(&c, &rx, &ry, &t0, &dt, nullptr)) return;
  const double d = row.GetArcData()->d.GetDouble();
  const double cs = std::cos(d), sn = std::sin(d);
  const double tx = std::atan2(-ry * sn, rx * cs);
  const double ty = std::fabs(d) < 1e-6 ? kMVHalfPi : std::atan2(ry * cs, rx * sn);
  for (double base : {tx, ty}) {
    for (double t : {base, base + kMVPi}) {
      if (!InsideSweep(t, t0, dt)) continue;
      const double x = rx * std::cos(t), y = ry * std::sin(t);
      add({c.x + x * cs - y * sn, c.y + x * sn + y * cs});
    }
  }
}

}  // namespace

void CMVLineSegment::GetBounds(MVDPoint& min, MVDPoint& max) {
  ArcCandidates(*this, [&](MVDPoint p) {
    min = {std::min(min.x, p.x), std::min(min.y, p.y)};
    max = {std::max(max.x, p.x), std::max(max.y, p.y)};
  });
}

void CMVLineSegment::ExtendBounds(MVDRect& box, const CMVTransformer* transformer) {
  ArcCandidates(*this, [&](MVDPoint p) { mv::ExtendBox(box, mv::MapToPage(transformer, p)); });
}

// --- Edits --------------------------------------------------------------------

std::unique_ptr<CMVCommand> CMVLineSegment::NewEllipseDataCommand() {
  const double x = m_arc ? m_arc->refX : 0, y = m_arc ? m_arc->refY : 0;
  return std::make_unique<CMVCommand>(kCommandEllipseData, this, std::make_unique<MVEllipseDataRecord>(this, x, y));
}

void CMVLineSegment::RecordEllipseEdit(CMVUndoManager* undo, mv::IGeometryOwner& owner) {
  if (!undo || !m_arc) return;
  RecordFormula(undo, owner, &m_arc->c, mv::prop::kGeometryC);
  RecordFormula(undo, owner, &m_arc->d, mv::prop::kGeometryD);
  undo->Add(NewEllipseDataCommand());
}

void CMVLineSegment::SetControlCells(double x, double y, mv::IGeometryOwner* owner, bool afterEdit) {
  m_arc->a.SetDouble(x);
  m_arc->b.SetDouble(y);
  if (!owner) return;
  owner->SetDefaultFormula(&m_arc->a, mv::prop::kGeometryA, afterEdit, nullptr);
  owner->NotifyCellSet(&m_arc->a);
  owner->SetDefaultFormula(&m_arc->b, mv::prop::kGeometryB, afterEdit, nullptr);
  owner->NotifyCellSet(&m_arc->b);
}

void CMVLineSegment::SetControlPoint(double x, double y, mv::IGeometryOwner* owner) {
  if (!m_arc) m_arc = std::make_unique<MVArcData>();
  SetControlCells(x, y, owner, false);
}

void CMVLineSegment::CentreControlPointOnArc(mv::IGeometryOwner* owner) {
  MVDPoint c;
  double r = 0, a0 = 0, da = 0;
  GetCircularArc(&c, &r, &a0, &da);
  if (r <= 0) return;
  SetControlPoint(c.x + r * std::cos(a0 + da / 2), c.y + r * std::sin(a0 + da / 2), owner);
}

void CMVLineSegment::SetControlPointResetEllipse(double x, double y, mv::IGeometryOwner* owner) {
  if (!m_arc) m_arc = std::make_unique<MVArcData>();
  m_arc->d.SetDouble(0);
  m_arc->refX = m_arc->refY = 0;
  SetControlCells(x, y, owner, false);
}

void CMVLineSegment::SetEllipticEnd(double x, double y) {
  if (!m_arc) m_arc = std::make_unique<MVArcData>();
  const MVDPoint b = GetBeginPoint();
  SetEndPointValues(x, y);
  const double dx = x - b.x, dy = y - b.y;
  if (dx == 0 || dy == 0) {
    const MVDPoint m = MidPoint(b, {x, y});
    m_arc->a.SetDouble(m.x);
    m_arc->b.SetDouble(m.y);
    m_arc->c.SetDouble(0);
    return;
  }
  const MVDPoint ctl = GetControlPoint();
  const bool side = dx * (ctl.y - b.y) - dy * (ctl.x - b.x) >= 0;
  const MVDPoint cornerA{b.x, y}, cornerB{x, b.y};
  MVDPoint centre;
  double t0 = 0;
  if (dx > 0 && dy < 0) {
    centre = side ? cornerA : cornerB;
    t0 = side ? 3 * kMVHalfPi : kMVHalfPi;
  } else if (dx > 0) {
    centre = side ? cornerB : cornerA;
    t0 = side ? kMVPi : 0;
  } else if (dy < 0) {
    centre = side ? cornerB : cornerA;
    t0 = side ? 0 : kMVPi;
  } else {
    centre = side ? cornerA : cornerB;
    t0 = side ? kMVHalfPi : 3 * kMVHalfPi;
  }
  const double rx = std::fabs(dx), ry = std::fabs(dy);
  m_arc->a.SetDouble(centre.x + rx * std::cos(t0 + kQuarterPi));
  m_arc->b.SetDouble(centre.y - ry * std::sin(t0 + kQuarterPi));
  m_arc->refX = centre.x + rx * std::cos(t0 + kEighthPi);
  m_arc->refY = centre.y - ry * std::sin(t0 + kEighthPi);
  m_arc->c.SetDouble(rx / ry);
  m_arc->d.SetDouble(0);
  m_arc->a.SetValid();
  m_arc->b.SetValid();
}

void CMVLineSegment::MoveControlPointBy(double dx, double dy, mv::IGeometryOwner& owner) {
  const int kind = GetRowKind();
  if (!m_arc || (kind != kCircularArc && kind != kEllipticArc)) return;
  auto move = [&](CMVDoubleProp& cell, int number, double offset) {
    if (cell.IsLocked() || offset == 0) return;
    owner.NotifyCellSet(&cell);
    cell.SetDouble(cell.GetDouble() + offset);
    cell.SetValid();
    owner.SetDefaultFormula(&cell, number, true, nullptr);
  };
  move(m_arc->a, mv::prop::kGeometryA, dx);
  move(m_arc->b, mv::prop::kGeometryB, dy);
}

namespace {

void PrepareArcCells(CMVSegment& row, CMVUndoManager* undo, mv::IGeometryOwner& owner,
                     void (*defaultUnlessLocked)(mv::IGeometryOwner&, CMVProperty*, int, CMVUndoManager*)) {
  const int kind = row.GetRowKind();
  if (kind != mv::IGeometryRow::kCircularArc && kind != mv::IGeometryRow::kEllipticArc) return;
  if (!row.GetACell()) return;
  defaultUnlessLocked(owner, row.GetACell(), mv::prop::kGeometryA, undo);
  defaultUnlessLocked(owner, row.GetBCell(), mv::prop::kGeometryB, undo);
  if (kind != mv::IGeometryRow::kEllipticArc || !undo) return;
  for (auto [cell, number] : {std::pair{row.GetCCell(), mv::prop::kGeometryC}, {row.GetDCell(), mv::prop::kGeometryD}}) {
    if (auto command = owner.GetCellOwner().NewFormulaCommand(cell, number)) undo->Add(std::move(command));
  }
  if (CMVLineSegment* line = row.AsLineSegment()) undo->Add(line->NewEllipseDataCommand());
}

}  // namespace

void CMVLineSegment::PrepareEdit(CMVUndoManager* undo, const MVGeometryDrag& drag, mv::IGeometryOwner& owner) {
  switch (drag.handle.index) {
    case 0:
      DefaultUnlessLocked(owner, &m_x, mv::prop::kGeometryX, undo);
      DefaultUnlessLocked(owner, &m_y, mv::prop::kGeometryY, undo);
      PrepareArcCells(*this, undo, owner, &CMVSegment::DefaultUnlessLocked);
      for (CMVSegment* row : drag.rows) {
        if (row->GetPrevious() == this) PrepareArcCells(*row, undo, owner, &CMVSegment::DefaultUnlessLocked);
      }
      break;
    case 1:
      if (GetRowKind() == kLine) ConvertToArc(undo, owner);
      PrepareArcCells(*this, undo, owner, &CMVSegment::DefaultUnlessLocked);
      break;
    case 2:
    case 3: {
      if (!m_arc) break;
      const double f = AspectDistance();
      const double d = m_arc->d.GetDouble();
      const double sign = drag.handle.index == 2 ? 1 : -1;
      m_arc->anchorX = sign * f * std::cos(d);
      m_arc->anchorY = sign * f * std::sin(d);
      RecordEllipseEdit(undo, owner);
      break;
    }
    default: break;
  }
}

void CMVLineSegment::FollowCentre(mv::IGeometryOwner& owner) {
  MVDPoint centre;
  (void)GetEllipticArc(&centre, nullptr, nullptr, nullptr, nullptr, nullptr);
  const double w = owner.GetWidthValue(), h = owner.GetHeightValue();
  SetEllipseFractions(w == 0 ? 0.5 : centre.x / w, h == 0 ? 0.5 : centre.y / h);
}

void CMVLineSegment::DragHandle(MVGeometryDrag& drag, double dx, double dy, mv::IGeometryOwner& owner) {
  const int kind = drag.handle.kind;
  auto announce = [&](CMVDoubleProp& cell) {
    if (cell.IsLocked()) owner.PropagateCellChange(&cell); else owner.NotifyCellSet(&cell);
  };
  if (kind & MVGeometryHandle::kVertex) {
    for (CMVSegment* row : drag.rows) (void)mv::FollowVertex(*this, *row, dx, dy, owner);
    MoveVertexCells(dx, dy, owner);
    return;
  }
  if (!m_arc) return;
  if (kind & MVGeometryHandle::kControl) {
    MoveControlPointBy(dx, dy, owner);
    if (GetRowKind() == kEllipticArc) {
      MVGeometryHandle before{MVGeometryHandle::kVertex, drag.handle.key1, drag.handle.key2 - 1, 0, 0};
      MVGeometryHandle at{MVGeometryHandle::kVertex, drag.handle.key1, drag.handle.key2, 0, 0};
      if (!(owner.IsHandleSelected(before) && owner.IsHandleSelected(at))) FollowCentre(owner);
      announce(m_arc->c);
      announce(m_arc->d);
    }
    return;
  }
  if (kind & MVGeometryHandle::kFurther) {
    const MVDPoint c = GetControlPoint();
    const MVDPoint h{c.x + m_arc->anchorX + dx, c.y + m_arc->anchorY + dy};
    m_arc->anchorX += dx;
    m_arc->anchorY += dy;
    double d = std::atan2(h.y - c.y, h.x - c.x);
    if (d < 0) d += kMVPi;
    if (d >= kMVPi) d -= kMVPi;
    const double chord = Hypot(c, MidPoint(GetBeginPoint(), GetEndPoint()));
    m_arc->d.SetDouble(d);
    if (chord > 0) m_arc->c.SetDouble(Hypot(h, c) / chord + 1);
    FollowCentre(owner);
    announce(m_arc->c);
    announce(m_arc->d);
  }
}

bool mv::FollowVertex(CMVSegment& vertexRow, CMVSegment& row, double& dx, double& dy, IGeometryOwner& owner) {
  const MVDPoint b = row.GetBeginPoint();
  const MVDPoint e = row.GetEndPoint();
  auto lockAxes = [&] {
    if (vertexRow.GetXCell()->IsLocked()) dx = 0;
    if (vertexRow.GetYCell()->IsLocked()) dy = 0;
  };
  lockAxes();
  const bool begins = row.GetPrevious() == &vertexRow;
  const MVDPoint m = begins ? b : e;
  const MVDPoint f = begins ? e : b;
  // A vertex dropped exactly on the row's other end would collapse the arc.
  if (PointDistance({m.x + dx, m.y + dy}, f) <= 0.00001) {
    dx -= 0.00001;
    dy -= 0.00001;
    lockAxes();
  }
  const double phi = std::atan2(m.y - f.y, m.x - f.x);
  const double chord = PointDistance(m, f);
  auto follow = [&](MVDPoint p) {
    MVDPoint off = RotatePoint({dx, dy}, std::atan2(p.y - f.y, p.x - f.x) - phi);
    if (chord != 0) {
      const double k = PointDistance(p, f) / chord;
      off = {off.x * k, off.y * k};
    }
    return off;
  };
  const int kind = row.GetRowKind();
  CMVLineSegment* line = row.AsLineSegment();
  if (!line || !line->GetArcData() || (kind != IGeometryRow::kCircularArc && kind != IGeometryRow::kEllipticArc)) {
    return begins;
  }
  const MVDPoint off = follow(line->GetControlPoint());
  line->MoveControlPointBy(off.x, off.y, owner);
  if (kind != IGeometryRow::kEllipticArc) return begins;

  MVArcData& arc = *line->GetArcData();
  const double num = (m.y + dy) - f.y, den = (m.x + dx) - f.x;
  const double psi = den == 0 ? (num > 0 ? kMVHalfPi : -kMVHalfPi) : std::atan(num / den);
  const double w = owner.GetWidthValue(), h = owner.GetHeightValue();
  const MVDPoint r{arc.refX * w, arc.refY * h};
  const MVDPoint roff = follow(r);
  arc.refX = w == 0 ? 0 : (r.x + roff.x) / w;
  arc.refY = h == 0 ? 0 : (r.y + roff.y) / h;
  arc.d.SetDouble(FoldAxisAngle(arc.d.GetDouble() + psi - phi));
  // The centre as it will be once the vertex has moved.
  CMVDoubleProp* vx = vertexRow.GetXCell();
  CMVDoubleProp* vy = vertexRow.GetYCell();
  const double oldX = vx->GetDouble(), oldY = vy->GetDouble();
  vx->SetDouble(oldX + dx);
  vy->SetDouble(oldY + dy);
  MVDPoint centre;
  (void)line->GetEllipticArc(&centre, nullptr, nullptr, nullptr, nullptr, nullptr);
  vx->SetDouble(oldX);
  vy->SetDouble(oldY);
  line->SetEllipseFractions(w == 0 ? 0.5 : centre.x / w, h == 0 ? 0.5 : centre.y / h);
  return begins;
}

// --- Re-deriving arcs after vertex edits -------------------------------------------

void CMVLineSegment::RecentreControlPoint(mv::IGeometryOwner& owner, CMVUndoManager* undo) {
  const int kind = GetRowKind();
  if (!m_arc || (kind != kCircularArc && kind != kEllipticArc)) return;
  MVDPoint centre;
  double rx = 0, ry = 0, a0 = 0, da = 0;
  if (!ArcParameters(centre, rx, ry, a0, da)) return;
  const MVDPoint e = GetEndPoint();
  MVDPoint local{e.x - centre.x, e.y - centre.y};
  const double k = kind == kEllipticArc ? std::fabs(m_arc->c.GetDouble()) : 1.0;
  if (kind == kEllipticArc) local = RotatePoint(local, -m_arc->d.GetDouble());
  double hh = std::atan2(k * local.y, local.x) - a0;
  if (hh < 0) hh += kMVTwoPi;
  if (hh < 0) hh += kMVTwoPi;
  const MVDPoint c = kind == kEllipticArc ? EllipsePoint(centre, rx, ry, a0 + hh / 2)
                                          : MVDPoint{centre.x + rx * std::cos(a0 + hh / 2),
                                                     centre.y + rx * std::sin(a0 + hh / 2)};
  owner.DropFormula(undo, &m_arc->a, mv::prop::kGeometryA);
  owner.DropFormula(undo, &m_arc->b, mv::prop::kGeometryB);
  m_arc->a.SetDouble(c.x);
  m_arc->b.SetDouble(c.y);
  owner.SetDefaultFormula(&m_arc->a, mv::prop::kGeometryA, true, nullptr);
  owner.SetDefaultFormula(&m_arc->b, mv::prop::kGeometryB, true, nullptr);
  if (kind != kEllipticArc) return;
  m_arc->refX *= owner.GetWidthValue();
  m_arc->refY *= owner.GetHeightValue();
  owner.DropFormula(undo, &m_arc->c, mv::prop::kGeometryC);
  owner.DropFormula(undo, &m_arc->d, mv::prop::kGeometryD);
  BindEllipseFormulas(owner);
}

void CMVLineSegment::RederiveAfterInsert(mv::IGeometryOwner& owner, CMVSegment* next, CMVUndoManager* undo) {
  const int kind = GetRowKind();
  CMVLineSegment* after = next ? next->AsLineSegment() : nullptr;
  if (!m_arc || !after || !after->m_arc || (kind != kCircularArc && kind != kEllipticArc)) return;
  const MVDPoint e = GetEndPoint();
  const MVDPoint begin = GetBeginPoint();
  SetEndPointValues(begin.x, begin.y);
  // `after` now spans the arc as it was before the insertion.
  MVDPoint centre;
  double rx = 0, ry = 0, a0 = 0, da = 0;
  if (kind == kEllipticArc) {
    m_arc->c.SetDouble(after->m_arc->c.GetDouble());
    m_arc->d.SetDouble(after->m_arc->d.GetDouble());
    m_arc->refX = after->m_arc->refX;
    m_arc->refY = after->m_arc->refY;
  }
  const bool ok = after->ArcParameters(centre, rx, ry, a0, da);
  SetEndPointValues(e.x, e.y);
  if (!ok) return;
  const double k = kind == kEllipticArc ? std::fabs(m_arc->c.GetDouble()) : 1.0;
  MVDPoint local{e.x - centre.x, e.y - centre.y};
  if (kind == kEllipticArc) local = RotatePoint(local, -m_arc->d.GetDouble());
  const double o = NormalizeAngle(std::atan2(k * local.y, local.x) - a0);
  auto arcPoint = [&](double t) {
    return kind == kEllipticArc ? after->EllipsePoint(centre, rx, ry, t)
                                : MVDPoint{centre.x + rx * std::cos(t), centre.y + rx * std::sin(t)};
  };
  const MVDPoint c1 = arcPoint(a0 + o / 2);
  const MVDPoint c2 = arcPoint(a0 + o + (da - o) / 2);
  for (auto [row, p] : {std::pair{this, c1}, {after, c2}}) {
    owner.DropFormula(undo, &row->m_arc->a, mv::prop::kGeometryA);
    owner.DropFormula(undo, &row->m_arc->b, mv::prop::kGeometryB);
    row->m_arc->a.SetDouble(p.x);
    row->m_arc->b.SetDouble(p.y);
    owner.SetDefaultFormula(&row->m_arc->a, mv::prop::kGeometryA, true, nullptr);
    owner.SetDefaultFormula(&row->m_arc->b, mv::prop::kGeometryB, true, nullptr);
  }
  if (kind != kEllipticArc) return;
  for (CMVLineSegment* row : {this, after}) {
    row->m_arc->refX *= owner.GetWidthValue();
    row->m_arc->refY *= owner.GetHeightValue();
    owner.DropFormula(undo, &row->m_arc->c, mv::prop::kGeometryC);
    owner.DropFormula(undo, &row->m_arc->d, mv::prop::kGeometryD);
    row->BindEllipseFormulas(owner);
  }
}

// --- Transforms ---------------------------------------------------------------------

void CMVLineSegment::MoveBy(MVDPoint offset, mv::IGeometryOwner* owner, CMVUndoManager* undo, bool notify) {
  CMVSegment::MoveBy(offset, owner, undo, notify);
  if (!m_arc) return;
  MoveCell(m_arc->a, mv::prop::kGeometryA, offset.x, owner, undo, notify, false, false);
  MoveCell(m_arc->b, mv::prop::kGeometryB, offset.y, owner, undo, notify, false, false);
}

void CMVLineSegment::ScaleBy(double factor) {
  CMVSegment::ScaleBy(factor);
  if (!m_arc) return;
  m_arc->a.SetDouble(m_arc->a.GetDouble() * factor);
  m_arc->b.SetDouble(m_arc->b.GetDouble() * factor);
}

void CMVLineSegment::RotateAbout(MVDPoint centre, double angle, mv::IGeometryOwner* owner, CMVUndoManager* undo) {
  CMVSegment::RotateAbout(centre, angle, owner, undo);
  if (!m_arc || m_arc->a.HasActiveFormula() || m_arc->b.HasActiveFormula()) return;
  if (owner) {
    RecordFormula(undo, *owner, &m_arc->a, mv::prop::kGeometryA);
    RecordFormula(undo, *owner, &m_arc->b, mv::prop::kGeometryB);
  }
  const MVDPoint c = RotatePointAbout(GetControlPoint(), centre, angle);
  SetControlCells(c.x, c.y, owner, false);
  if (GetRowKind() != kEllipticArc || !owner) return;
  RecordEllipseEdit(undo, *owner);
  double d = m_arc->d.GetDouble() + angle;
  if (d < 1e-6) d += kMVPi;
  if (d >= kPiPlusTolerance) d -= kMVPi;
  m_arc->d.SetDouble(d);
  const double w = owner->GetWidthValue(), h = owner->GetHeightValue();
  // A zero-sized owner keeps its fractions: there is nothing to divide by.
  if (w == 0 || h == 0) return;
  const MVDPoint r = RotatePointAbout({m_arc->refX * w, m_arc->refY * h}, centre, angle);
  m_arc->refX = r.x / w;
  m_arc->refY = r.y / h;
  double fx = 0, fy = 0;
  if (GetEllipseFractions(fx, fy)) {
    const MVDPoint g = RotatePointAbout({fx * w, fy * h}, centre, angle);
    SetEllipseFractions(g.x / w, g.y / h);
  }
}

void CMVLineSegment::ChangeOwner(mv::IGeometryOwner& newOwner, mv::IGeometryOwner& oldOwner) {
  CMVSegment::ChangeOwner(newOwner, oldOwner);
  if (!m_arc) return;
  oldOwner.DropFormula(nullptr, &m_arc->a, mv::prop::kGeometryA);
  oldOwner.DropFormula(nullptr, &m_arc->b, mv::prop::kGeometryB);
  auto remap = [&](MVDPoint p) {
    return newOwner.GetTransformer().WorldToLocal(oldOwner.GetTransformer().LocalToWorld(p, nullptr), nullptr);
  };
  const MVDPoint c = remap(GetControlPoint());
  m_arc->a.SetDouble(c.x);
  m_arc->b.SetDouble(c.y);
  newOwner.SetDefaultFormula(&m_arc->a, mv::prop::kGeometryA, false, nullptr);
  newOwner.SetDefaultFormula(&m_arc->b, mv::prop::kGeometryB, false, nullptr);
  if (GetRowKind() != kEllipticArc) return;
  const MVDPoint r = remap({m_arc->refX * oldOwner.GetWidthValue(), m_arc->refY * oldOwner.GetHeightValue()});
  m_arc->refX = r.x;
  m_arc->refY = r.y;
  oldOwner.DropFormula(nullptr, &m_arc->d, mv::prop::kGeometryD);
  double d = m_arc->d.GetDouble() + oldOwner.GetAngleValue();
  if (std::fabs(d) <= 1e-6) d = 0;
  for (int i = 0; i < 2; ++i) {
    if (d < 0) d += kMVPi;
  }
  for (int i = 0; i < 2; ++i) {
    if (d >= kPiPlusTolerance) d -= kMVPi;
  }
  m_arc->d.SetDouble(d);
  BindEllipseFormulas(newOwner);
}

// --- Kind conversions ------------------------------------------------------------------

namespace {

void AddKindCommand(CMVUndoManager* undo, mv::IGeometryOwner& owner, int type, CMVLineSegment* row,
                    std::unique_ptr<MVArcData> data) {
  if (!undo) return;
  undo->Add(std::make_unique<CMVCommand>(type, &owner.GetCellOwner(),
                                         std::make_unique<MVArcKindRecord>(row, std::move(data))));
}

}  // namespace

void CMVLineSegment::ConvertToArc(CMVUndoManager* undo, mv::IGeometryOwner& owner) {
  AttachArcData(m_arc ? nullptr : std::make_unique<MVArcData>(), undo, owner);
  const MVDPoint m = MidPoint(GetBeginPoint(), GetEndPoint());
  m_arc->a.SetDouble(m.x);
  m_arc->b.SetDouble(m.y);
}

void CMVLineSegment::AttachArcData(std::unique_ptr<MVArcData> data, CMVUndoManager* undo,
                                   mv::IGeometryOwner& owner) {
  if (data) m_arc = std::move(data);
  if (!m_arc) return;
  SetKind(kCircularArc);
  CMVSIOwner& cells = owner.GetCellOwner();
  (void)cells.RecompileFromText(&m_arc->a, mv::prop::kGeometryA, nullptr);
  (void)cells.RecompileFromText(&m_arc->b, mv::prop::kGeometryB, nullptr);
  AddKindCommand(undo, owner, kCommandLineToCircular, this, nullptr);
}

void CMVLineSegment::AttachEllipticData(std::unique_ptr<MVArcData> data, CMVUndoManager* undo,
                                        mv::IGeometryOwner& owner) {
  if (data) m_arc = std::move(data);
  if (!m_arc) return;
  SetKind(kEllipticArc);
  for (auto& [cell, number] : Cells()) {
    if (number >= mv::prop::kGeometryA) (void)owner.GetCellOwner().RecompileFromText(cell, number, nullptr);
  }
  AddKindCommand(undo, owner, kCommandAttachElliptic, this, nullptr);
}

void CMVLineSegment::ConvertCircularToElliptic(CMVUndoManager* undo, mv::IGeometryOwner& owner) {
  if (!m_arc) return;
  SetKind(kEllipticArc);
  (void)owner.GetCellOwner().RecompileFromText(&m_arc->c, mv::prop::kGeometryC, nullptr);
  (void)owner.GetCellOwner().RecompileFromText(&m_arc->d, mv::prop::kGeometryD, nullptr);
  AddKindCommand(undo, owner, kCommandCircularToElliptic, this, nullptr);
}

void CMVLineSegment::ConvertEllipticToCircular(CMVUndoManager* undo, mv::IGeometryOwner& owner) {
  if (!m_arc) return;
  SetKind(kCircularArc);
  AddKindCommand(undo, owner, kCommandEllipticToCircular, this, nullptr);
  owner.GetCellOwner().RemovePropertyFromGraph(&m_arc->c, nullptr);
  owner.GetCellOwner().RemovePropertyFromGraph(&m_arc->d, nullptr);
}

void CMVLineSegment::ConvertToLine(CMVUndoManager* undo, mv::IGeometryOwner& owner) {
  if (m_arc) {
    for (CMVDoubleProp* cell : {&m_arc->a, &m_arc->b, &m_arc->c, &m_arc->d}) {
      owner.GetCellOwner().RemovePropertyFromGraph(cell, nullptr);
    }
    const int type = GetRowKind() == kEllipticArc ? kCommandEllipticToLine : kCommandCircularToLine;
    if (undo) AddKindCommand(undo, owner, type, this, std::move(m_arc));
    m_arc.reset();
  }
  SetKind(kLine);
}

int CMVLineSegment::NormalizeArcKind(mv::IGeometryOwner& owner, CMVUndoManager* undo, bool keepDegenerate) {
  const int kind = GetRowKind();
  if (kind == kEllipticArc) {
    double rx = 0, ry = 0;
    (void)GetEllipticArc(nullptr, &rx, &ry, nullptr, nullptr, nullptr);
    if (rx == 0) {
      if (!keepDegenerate) ConvertToLine(undo, owner);
    } else if (std::fabs(rx - ry) < 1e-6) {
      ConvertEllipticToCircular(undo, owner);
    }
  } else if (kind == kCircularArc) {
    double r = 0;
    GetCircularArc(nullptr, &r, nullptr, nullptr);
    if (r == 0) ConvertToLine(undo, owner);
  }
  return GetRowKind();
}

// --- Handle drawing ------------------------------------------------------------------

void CMVLineSegment::CollectHandles(int state, int handleType, const std::vector<MVGeometryHandle>& selection,
                                    int key1, int key2, const CMVSegment*, MVHandleDrawing& out) const {
  if (!IsHandleSet(handleType)) return;
  out.marks.push_back(VertexMark(state, selection, key1, key2));
  if (handleType != 5 && handleType != 7) return;
  const bool elliptic = GetRowKind() == kEllipticArc && m_arc;
  MVDPoint h2, h3;
  if (elliptic) AspectHandles(h2, h3, true);
  if (handleType == 7 && elliptic) out.guides.push_back({h2, h3});
  if (GetRowKind() == kLine || !m_arc) {
    const int st = IsSelected(selection, key1, key2, 1) ? MVGeometryHandle::kStateSelected : state;
    out.marks.push_back({MidPoint(GetBeginPoint(), GetEndPoint()), MVGeometryHandle::kFurther, st});
  } else {
    int st = BothLocked(&m_arc->a, &m_arc->b) ? MVGeometryHandle::kStateLocked : state;
    if (IsSelected(selection, key1, key2, 1)) st = MVGeometryHandle::kStateSelected;
    out.marks.push_back({GetControlPoint(), MVGeometryHandle::kControl, st});
  }
  if (handleType != 7 || !elliptic) return;
  const int own = BothLocked(&m_arc->c, &m_arc->d) ? MVGeometryHandle::kStateLocked : state;
  const bool first = IsSelected(selection, key1, key2, 2);
  const bool second = IsSelected(selection, key1, key2, 3);
  if (second) {
    out.marks.push_back({h2, MVGeometryHandle::kFurther, own});
    out.marks.push_back({h3, MVGeometryHandle::kFurther, MVGeometryHandle::kStateSelected});
  } else {
    out.marks.push_back({h3, MVGeometryHandle::kFurther, own});
    out.marks.push_back({h2, MVGeometryHandle::kFurther, first ? MVGeometryHandle::kStateSelected : own});
  }
}

// --- Corner rounding -----------------------------------------------------------

bool CMVLineSegment::SetCornerRounding(double radius) {
  const auto straight = [](const CMVSegment* row) { return row && row->GetRowKind() == mv::IGeometryRow::kLine; };
  CMVSegment* previous = GetPrevious();
  if (GetRowKind() != kLine || previous == nullptr) return false;
  // The row before the corner holds its fillet: after the start row that is
  // the closing row, which the start row's link names while it is closed.
  CMVSegment* holder = previous->GetRowKind() == mv::IGeometryRow::kStart ? previous->GetPrevious() : previous;
  if (!straight(holder)) return false;
  if (radius < 1e-11) {
    holder->ClearCornerRounding();
    return true;
  }
  const MVDPoint corner = previous->GetEndPoint();
  const MVDPoint midBefore = MidPoint(holder->GetBeginPoint(), holder->GetEndPoint());
  const MVDPoint midAfter = MidPoint(corner, GetEndPoint());
  holder->SetCornerRoundingRecord(std::make_unique<const CMVCornerRounding>(corner, midBefore, midAfter, radius));
  return true;
}
