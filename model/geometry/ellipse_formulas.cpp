// The _ELLIPSE_ASPECT and _ELLIPSE_ANGLE formulas of elliptic rows, which
// re-derive C and D from the row's points and a centre stored as fractions
// of the shape's size, and the ellipse fitting about that centre.
#include <cfloat>
#include <charconv>
#include <cmath>
#include <string>

#include "core/formula_compiler.h"
#include "core/si_owner.h"
#include "core/undo_manager.h"
#include "model/geometry/geometry_owner.h"
#include "model/geometry/line_segment.h"
#include "model/geometry/arc_angles_internal.h"

namespace {

constexpr int kAspectOpcode = 85;
constexpr int kAngleOpcode = 86;

// Fixed five decimals in the C locale, whatever the process locale.
std::string Fixed5(double v) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed, 5);
  return std::string(buffer, result.ptr);
}

std::u16string EllipseText(const char* name, double fx, double fy, int section, int row) {
  const std::string s = std::string(name) + Fixed5(fx) + ";" + Fixed5(fy) + ";" + std::to_string(section) + ";" +
                        std::to_string(row) + ")";
  return std::u16string(s.begin(), s.end());
}

// The fraction rule: a size of (nearly) zero puts the centre in the middle.
double Fraction(double value, double size) { return std::fabs(size) <= 1e-6 ? 0.5 : value / size; }

double NumberOf(const MVValue& v) {
  switch (v.GetTag()) {
    case MVValue::kDouble: return v.GetDouble();
    case MVValue::kInt: return v.GetInt();
    default: {
      MVValue copy = v;
      copy.ChangeType(MVValue::kDouble);
      return copy.GetDouble();
    }
  }
}

// The positions of the two fraction literals before function item `at`.
std::pair<std::size_t, std::size_t> FractionItems(std::int32_t at) {
  if (at < 5) return {0, 1};
  return {static_cast<std::size_t>(at - 5), static_cast<std::size_t>(at - 4)};
}

bool IsNormalNonZero(double v) { return std::isnormal(v); }

double RoundSixDecimals(double v) {
  if (!IsNormalNonZero(v)) return v;
  const double scaled = v * 1e6;
  const double rounded = scaled < 0 ? -std::floor(-scaled + 0.5000001) : std::floor(scaled + 0.5000001);
  return rounded * 1e-6;
}

}  // namespace

std::u16string CMVLineSegment::EllipseAspectText(double fx, double fy, int section, int row) {
  return EllipseText("_ELLIPSE_ASPECT(", fx, fy, section, row);
}

std::u16string CMVLineSegment::EllipseAngleText(double fx, double fy, int section, int row) {
  return EllipseText("_ELLIPSE_ANGLE(", fx, fy, section, row);
}

void CMVLineSegment::WriteEllipseFormulas(CMVSIOwner& owner, double fx, double fy, int section, int row) {
  const std::u16string texts[2] = {EllipseAspectText(fx, fy, section, row), EllipseAngleText(fx, fy, section, row)};
  CMVDoubleProp* cells[2] = {&m_arc->c, &m_arc->d};
  const int numbers[2] = {mv::prop::kGeometryC, mv::prop::kGeometryD};
  for (int i = 0; i < 2; ++i) {
    // Guarded: settling and dragging must not replace the formula.
    if (owner.SetFormula(nullptr, cells[i], numbers[i], texts[i], true, false)) {
      if (CMVFormula* f = cells[i]->GetFormula()) f->SetFlag(CMVFormula::kGuarded);
    }
  }
}

void CMVLineSegment::BindEllipseFormulas(mv::IGeometryOwner& owner) {
  if (GetRowKind() != kEllipticArc || !m_arc) return;
  MVDPoint centre;
  double rx = 0, ry = 0, t0 = 0, sweep = 0;
  (void)GetEllipticArc(&centre, &rx, &ry, &t0, &sweep, nullptr);
  double c = ry != 0 ? rx / ry : 0;
  double d = m_arc->d.GetDouble();
  if (c < 1 && (c > DBL_MIN || c < -DBL_MIN)) {
    c = 1 / c;
    d += kMVHalfPi;
  }
  if (std::fabs(d) <= 1e-6) d = 0;
  if (d < 0) d += kMVPi;
  if (d < 0) d += kMVPi;
  if (d >= kPiPlusTolerance) d -= kMVPi;
  if (d >= kPiPlusTolerance) d -= kMVPi;
  m_arc->c.SetDouble(c);
  m_arc->d.SetDouble(d);
  const double w = owner.GetWidthValue(), h = owner.GetHeightValue();
  if (w < 1e-6 || h < 1e-6) {
    m_arc->refX = centre.x + rx * std::cos(t0 + kEighthPi);
    m_arc->refY = centre.y - ry * std::sin(t0 + kEighthPi);
  } else {
    m_arc->refX /= w;
    m_arc->refY /= h;
  }
  int section = 0, row = 0;
  if (!owner.FindRow(*this, section, row)) return;
  WriteEllipseFormulas(owner.GetCellOwner(), Fraction(centre.x, w), Fraction(centre.y, h), section + 1, row + 1);
}

void CMVLineSegment::SetEllipseFormulas(mv::IGeometryOwner* owner, int section, int row, double cx, double cy) {
  if (!owner || GetRowKind() != kEllipticArc || !m_arc) return;
  WriteEllipseFormulas(owner->GetCellOwner(), Fraction(cx, owner->GetWidthValue()),
                       Fraction(cy, owner->GetHeightValue()), section, row);
  owner->PropagateCellChange(&m_arc->c);
  owner->PropagateCellChange(&m_arc->d);
}

void CMVLineSegment::ConvertToEllipticArc(mv::IGeometryOwner& owner, int section, int row, CMVUndoManager* undo) {
  if (!m_arc || m_arc->a.IsLocked() || m_arc->b.IsLocked() || GetRowKind() == kEllipticArc) return;
  if (undo) {
    undo->Add(std::make_unique<CMVCommand>(kCommandCircularToElliptic, &owner.GetCellOwner(),
                                           std::make_unique<MVArcKindRecord>(this, nullptr)));
  }
  MVDPoint centre;
  double r = 0, start = 0, sweep = 0;
  GetCircularArc(&centre, &r, &start, &sweep);
  const double w = owner.GetWidthValue(), h = owner.GetHeightValue();
  const bool flat = w == 0 || h == 0;
  const double fx = flat || std::fabs(w) <= 1e-6 ? 0.5 : centre.x / w;
  const double fy = flat || std::fabs(h) <= 1e-6 ? 0.5 : centre.y / h;
  SetKind(kEllipticArc);
  m_arc->c.SetDouble(1);
  m_arc->d.SetDouble(0);
  WriteEllipseFormulas(owner.GetCellOwner(), fx, fy, section, row);
  (void)GetEllipticArc(&centre, nullptr, nullptr, nullptr, &sweep, nullptr);
  m_arc->refX = centre.x + r * std::cos(sweep + kEighthPi);
  m_arc->refY = centre.y - r * std::sin(sweep + kEighthPi);
  if (w != 0) m_arc->refX /= w;
  if (h != 0) m_arc->refY /= h;
}

bool CMVLineSegment::GetEllipseFractions(double& fx, double& fy) const {
  if (!m_arc) return false;
  for (auto [cell, opcode] : {std::pair{&m_arc->c, kAspectOpcode}, {&m_arc->d, kAngleOpcode}}) {
    const CMVFormula* f = cell->GetFormula();
    if (!f) continue;
    const std::int32_t at = f->FindOpcode(opcode);
    if (at < 0) continue;
    const auto [ix, iy] = FractionItems(at);
    const auto& items = f->Items();
    if (iy >= items.size() || !items[ix].operand || !items[iy].operand) return false;
    fx = NumberOf(*items[ix].operand);
    fy = NumberOf(*items[iy].operand);
    return true;
  }
  return false;
}

void CMVLineSegment::TransformEllipseFractions(double sx, double ox, double sy, double oy) {
  if (!m_arc) return;
  for (auto [cell, opcode] : {std::pair{&m_arc->c, kAspectOpcode}, {&m_arc->d, kAngleOpcode}}) {
    CMVFormula* f = cell->GetFormula();
    if (!f) continue;
    const std::int32_t at = f->FindOpcode(opcode);
    if (at < 0) continue;
    const auto [ix, iy] = FractionItems(at);
    auto& items = f->Items();
    if (iy >= items.size() || !items[ix].operand || !items[iy].operand) continue;
    *items[ix].operand = MVValue::Double(sx * NumberOf(*items[ix].operand) + ox);
    *items[iy].operand = MVValue::Double(sy * NumberOf(*items[iy].operand) + oy);
  }
}

namespace {

void SetLiteral(CMVDoubleProp& cell, std::size_t index, int n) {
  CMVFormula* f = cell.GetFormula();
  if (!f || !f->HasFlag(CMVFormula::kGuarded) || index >= f->Size()) return;
  MVFormulaItem& item = f->Items()[index];
  if (item.operand) *item.operand = MVValue::Int(n);
}

}  // namespace

void CMVLineSegment::SetEllipseRow(int n) {
  if (!m_arc) return;
  SetLiteral(m_arc->c, 3, n);
  SetLiteral(m_arc->d, 3, n);
}

void CMVLineSegment::SetEllipseSection(int n) {
  if (!m_arc) return;
  SetLiteral(m_arc->c, 2, n);
  SetLiteral(m_arc->d, 2, n);
}

void CMVLineSegment::RemapEllipseFractions(double a, double b, double c, double d, MVDPoint offset,
                                           mv::IGeometryOwner& owner, CMVUndoManager* undo) {
  if (GetRowKind() != kEllipticArc || !m_arc) return;
  if (owner.IsOneDimensional() && undo) RecordEllipseEdit(undo, owner);
  // A frame refitted to zero size names no point to remap to.
  if (b == 0 || d == 0) return;
  const double sx = a / b, ox = offset.x / b, sy = c / d, oy = offset.y / d;
  m_arc->refX = ox + sx * m_arc->refX;
  m_arc->refY = oy + sy * m_arc->refY;
  TransformEllipseFractions(sx, ox, sy, oy);
}

void CMVLineSegment::UpdateEllipseReferencePoint(mv::IGeometryOwner& owner) {
  if (GetRowKind() != kEllipticArc || !m_arc) return;
  MVDPoint centre;
  double rx = 0, ry = 0, t0 = 0, sweep = 0;
  (void)GetEllipticArc(&centre, &rx, &ry, &t0, &sweep, nullptr);
  const MVDPoint r = RotatePoint({rx * std::cos(t0 + kEighthPi), ry * std::sin(t0 + kEighthPi)}, m_arc->d.GetDouble());
  m_arc->refX = centre.x + r.x;
  m_arc->refY = centre.y + r.y;
  const double w = owner.GetWidthValue(), h = owner.GetHeightValue();
  if (w >= 1e-6) m_arc->refX /= w;
  if (h >= 1e-6) m_arc->refY /= h;
}

std::pair<double, double> CMVLineSegment::EllipseFromCentre(double fx, double fy, mv::IGeometryOwner& owner) {
  if (!m_arc) return {0.0, 0.0};
  fx = RoundSixDecimals(fx);
  fy = RoundSixDecimals(fy);
  const double c0 = m_arc->c.GetDouble(), d0 = m_arc->d.GetDouble();
  if (IsStraight()) return {c0, d0};
  const double w = owner.GetWidthValue(), h = owner.GetHeightValue();
  auto usable = [](double f) { return f != 0 && std::isfinite(f) ? f : 0.5; };
  const MVDPoint g{usable(fx) * w, usable(fy) * h};
  auto rel = [&](MVDPoint p) { return MVDPoint{p.x - g.x, p.y - g.y}; };
  const MVDPoint b = rel(GetBeginPoint()), c = rel(GetControlPoint());
  MVDPoint e = rel(GetEndPoint());
  const MVDPoint r = rel({m_arc->refX * w, m_arc->refY * h});

  double aspect = 0, angle = 0;
  if (std::fabs(d0) <= 1e-6 || std::fabs(d0 - kMVHalfPi) <= 1e-6) {
    const std::pair<MVDPoint, MVDPoint> pairs[] = {{b, c}, {b, e}, {c, e}, {b, r}, {r, e}, {c, r}};
    bool found = false;
    for (const auto& [p, q] : pairs) {
      const double ee = p.x * p.x - q.x * q.x, ff = q.y * q.y - p.y * p.y;
      if (ee * ff <= 1e-6) continue;
      found = true;
      if (d0 != 0) {
        aspect = std::sqrt(ff / ee);
        angle = kMVHalfPi;
      } else {
        aspect = std::sqrt(ee / ff);
        angle = 0;
      }
      break;
    }
    if (!found) return {1e-8, 0.0};
  } else {
    auto slopeAngle = [](MVDPoint p) { return p.x == 0 ? kMVHalfPi : std::atan(p.y / p.x); };
    // Begin and end on one line through the centre leave the conic open:
    // the reference point stands in for the end.
    if (std::fabs(slopeAngle(b) - slopeAngle(e)) < 0.01 && m_arc->refX != 0 && m_arc->refY != 0) e = r;
    const double bx2 = b.x * b.x, by2 = b.y * b.y, cx2 = c.x * c.x, cy2 = c.y * c.y, ex2 = e.x * e.x,
                 ey2 = e.y * e.y;
    const double aq = by2 * cx2 - bx2 * cy2 + bx2 * ey2 - cx2 * ey2 + cy2 * ex2 - by2 * ex2;
    const double k = (bx2 + by2) * (e.x * e.y - c.x * c.y) + (c.x * c.y - b.x * b.y) * (ex2 + ey2) +
                     (b.x * b.y - e.x * e.y) * (cx2 + cy2);
    const double o = std::sqrt(k * k + aq * aq);
    double t2 = std::atan2(o - k, aq), t1 = std::atan2(-k - o, aq);
    if (t2 < 0) t2 += kMVTwoPi;
    if (t1 < 0) t1 += kMVTwoPi;
    auto ratioSq = [&](double t, double& denominator) {
      const double cs = std::cos(t), sn = std::sin(t);
      const double xb = b.x * cs + b.y * sn, yb = b.y * cs - b.x * sn;
      const double xc = c.x * cs + c.y * sn, yc = c.y * cs - c.x * sn;
      denominator = yb * yb - yc * yc;
      return denominator == 0 ? 0.0 : (xc * xc - xb * xb) / denominator;
    };
    auto denominatorOk = [](double den) { return den > DBL_MIN || den < -DBL_MIN; };
    double den2 = 0;
    const double q2 = ratioSq(t2, den2);
    double ratio = denominatorOk(den2) && q2 >= 0 ? std::sqrt(q2) : c0;
    if (ratio >= 1 && !(denominatorOk(den2) && q2 <= 0)) {
      aspect = ratio;
      angle = t2;
    } else {
      double den1 = 0;
      const double q1 = ratioSq(t1, den1);
      if (denominatorOk(den1)) ratio = std::sqrt(std::fabs(q1));
      aspect = ratio;
      angle = t1;
    }
  }
  if (aspect < 1) {
    if (aspect == 0) return {0.0, 0.0};
    aspect = 1 / aspect;
    angle += kMVHalfPi;
  }
  return {aspect, NormalizeAngle(angle)};
}
