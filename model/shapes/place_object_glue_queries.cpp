// What the glue formulas of a line's ends say (glued to a shape, to a
// connection point, which point), gluing both ends to the objects lying
// under them, the formula writers of the glue-to-guides command, and the
// margins and clearance connectors keep around their targets.
#include <algorithm>
#include <array>
#include <memory>
#include <cstdint>
#include <iterator>

#include "core/dc/mv_tool.h"
#include "core/mv_formula.h"
#include "core/mv_opcodes.h"
#include "core/mv_value.h"
#include "model/shapes/master_group.h"
#include "model/shapes/paint.h"
#include "model/shapes/paint_document.h"
#include "model/shapes/place_object.h"

namespace {

// Opcodes of the glue functions: _CONNECTBEGINX( to _CONNECTENDY(.
constexpr std::int32_t kFirstConnectOpcode = 119;
constexpr std::int32_t kLastConnectOpcode = 122;
constexpr std::int32_t kWorldX = 79, kWorldY = 80, kLocalX = 81, kLocalY = 82;

// The compiled connection-point text: "Parent." LocalX/LocalY over
// WorldX(ShapeID.Connect.X; ShapeID.Connect.Y) and WorldY(...), then the
// two dependency items (EventMove and the route type). A pair lists the
// two opcodes a position may hold (X and Y forms); -1 pads single ones.
constexpr std::array<std::array<std::int32_t, 2>, 23> kPointGlueShape = {{
    {mv::op::kParent, -1}, {mv::op::kQualifier, -1}, {mv::op::kShapeId, -1}, {mv::op::kQualifier, -1},
    {mv::op::kShapeId, -1}, {mv::op::kOperand, -1}, {mv::op::kShapeId, -1}, {mv::op::kOperand, -1},
    {mv::op::kOperand, -1}, {kWorldX, kWorldY}, {mv::op::kShapeId, -1}, {mv::op::kQualifier, -1},
    {mv::op::kShapeId, -1}, {mv::op::kOperand, -1}, {mv::op::kShapeId, -1}, {mv::op::kOperand, -1},
    {mv::op::kOperand, -1}, {kWorldY, kWorldX}, {mv::op::kOperand, -1}, {kLocalX, kLocalY},
    {mv::op::kShapeId, -1}, {mv::op::kDependency, -1}, {mv::op::kDependency, -1},
}};

bool IsPointGlue(const CMVDoubleProp* cell) { return cell && CMVPlaceObject::IsPointGlueFormula(*cell); }
bool IsShapeGlue(const CMVDoubleProp* cell) { return cell && CMVPlaceObject::IsShapeGlueFormula(*cell); }

}  // namespace

// The glue kinds are told by opcodes alone: shared code is not unshared.
bool CMVPlaceObject::IsShapeGlueFormula(const CMVProperty& cell) {
  const CMVFormula* formula = cell.GetCodeLayout();
  if (formula == nullptr || formula->Size() != 6) return false;
  return std::any_of(formula->Items().begin(), formula->Items().end(), [](const MVFormulaItem& item) {
    return item.opcode >= kFirstConnectOpcode && item.opcode <= kLastConnectOpcode;
  });
}

bool CMVPlaceObject::IsPointGlueFormula(const CMVProperty& cell) {
  const CMVFormula* formula = cell.GetCodeLayout();
  if (formula == nullptr || formula->Size() != kPointGlueShape.size()) return false;
  for (std::size_t i = 0; i < kPointGlueShape.size(); ++i) {
    const std::int32_t op = formula->Items()[i].opcode;
    if (op != kPointGlueShape[i][0] && op != kPointGlueShape[i][1]) return false;
  }
  return true;
}

int CMVPlaceObject::GetBeginGlueKind() const {
  const CMVEndPointCells* e = m_placement.ends.get();
  if (e == nullptr) return kGlueNone;
  if (IsShapeGlue(&e->beginX) && IsShapeGlue(&e->beginY)) return kGlueShape;
  if (IsPointGlue(&e->beginX) && IsPointGlue(&e->beginY)) return kGluePoint;
  return kGlueNone;
}

int CMVPlaceObject::GetEndGlueKind() const {
  const CMVEndPointCells* e = m_placement.ends.get();
  if (e == nullptr) return kGlueNone;
  if (IsShapeGlue(&e->endX) && IsShapeGlue(&e->endY)) return kGlueShape;
  if (IsPointGlue(&e->endX) && IsPointGlue(&e->endY)) return kGluePoint;
  return kGlueNone;
}

bool CMVPlaceObject::IsBeginXPointGlued() const { return m_placement.ends && IsPointGlue(&m_placement.ends->beginX); }
bool CMVPlaceObject::IsBeginYPointGlued() const { return m_placement.ends && IsPointGlue(&m_placement.ends->beginY); }
bool CMVPlaceObject::IsEndXPointGlued() const { return m_placement.ends && IsPointGlue(&m_placement.ends->endX); }
bool CMVPlaceObject::IsEndYPointGlued() const { return m_placement.ends && IsPointGlue(&m_placement.ends->endY); }

namespace {

// The connection-point row (from 1) of the object a point-glue formula
// names whose X or Y cell the formula reads; rows + 1 when none does, -1
// when the named object is no paint object.
int ConnectionPointOf(CMVPlaceObject& self, const CMVFormula& formula) {
  std::int32_t id = -1;
  for (const MVFormulaItem& item : formula.Items()) {
    if (item.opcode == mv::op::kShapeId && item.operand) {
      id = item.operand->GetInt();
      break;
    }
  }
  CMVSIOwner* found = id >= 0 ? self.FindObjectById(id) : nullptr;
  CMVPaint* target = found ? found->AsPaint() : nullptr;
  if (target == nullptr) return -1;
  const auto reads = [&formula](const CMVProperty* cell) {
    return std::any_of(formula.Items().begin(), formula.Items().end(), [cell](const MVFormulaItem& item) {
      return item.operand && item.operand->GetCellRef() == cell;
    });
  };
  const int count = target->GetConnectionPointCount();
  for (int i = 0; i < count; ++i) {
    const CMVPointRow* row = target->GetConnectionPointAt(i);
    if (reads(&row->x) || reads(&row->y)) return i + 1;
  }
  return count + 1;
}

}  // namespace

namespace {

// ConnectionPointOf the formula of `cell`; shared code is read from a bound
// copy, left shared.
int ConnectionPointOfCell(CMVPlaceObject& self, const CMVProperty& cell) {
  const std::unique_ptr<CMVFormula> copy = cell.CopySharedBoundCode();
  return ConnectionPointOf(self, copy ? *copy : *cell.GetFormula());
}

}  // namespace

int CMVPlaceObject::GetBeginConnectionPoint() {
  if (GetBeginGlueKind() != kGluePoint) return -1;
  return ConnectionPointOfCell(*this, m_placement.ends->beginX);
}

int CMVPlaceObject::GetEndConnectionPoint() {
  if (GetEndGlueKind() != kGluePoint) return -1;
  return ConnectionPointOfCell(*this, m_placement.ends->endX);
}

bool CMVPlaceObject::GlueEndsToShapesUnder(const MVDPoint& tolerance, bool onlyLook, CMVPlaceObject** beginTarget,
                                           CMVPlaceObject** endTarget, CMVGlueTarget& beginHit,
                                           CMVGlueTarget& endHit) {
  if (beginTarget) *beginTarget = nullptr;
  if (endTarget) *endTarget = nullptr;
  CMVEndPointCells* e = m_placement.ends.get();
  if (!IsOneDimensional() || e == nullptr) return false;
  CMVMasterGroup* container = m_owner ? m_owner->AsMasterGroup() : nullptr;
  if (container == nullptr) return false;
  const MVDPoint begin = GetBeginPoint(), end = GetEndPoint();
  const bool ownDrag = m_dragKind == -1;
  bool glued = false;
  // The glue tests skip objects being dragged: marking this one keeps it
  // from finding itself.
  const auto glueEnd = [&](bool atBegin, CMVGlueTarget& hit, CMVPlaceObject** out) {
    if (ownDrag) m_dragKind = atBegin ? 2 : 3;
    hit = {};
    CMVPlaceObject* target = container->FindGlueTarget(tolerance, atBegin ? begin : end, hit, false);
    if (target && hit.kind != CMVGlueTarget::kConnectionPoint) {
      // A shape holding the whole line is what the line is drawn on, not
      // what it joins.
      MVQuad frame = target->RectToWorldQuad(MVDRect(0, 0, target->GetWidth(), target->GetHeight()));
      if (frame.ContainsPoint(begin) && frame.ContainsPoint(end)) target = nullptr;
    }
    if (target == nullptr) hit = {};
    if (out) *out = target;
    if (target == nullptr || onlyLook) return;
    if (atBegin) {
      (void)BuildBeginGlueFormulas(hit, true, nullptr);
      PropagateCellChange(&e->beginX);
      PropagateCellChange(&e->beginY);
    } else {
      (void)BuildEndGlueFormulas(hit, true, nullptr);
      PropagateCellChange(&e->endX);
      PropagateCellChange(&e->endY);
    }
    glued = true;
  };
  glueEnd(true, beginHit, beginTarget);
  glueEnd(false, endHit, endTarget);
  if (ownDrag) m_dragKind = -1;
  return glued;
}

// ---------------------------------------------------------------------------
// Formula writers

void CMVPlaceObject::SetPinXFormula(CMVUndoManager* undo, std::u16string_view text) {
  (void)SetCellFormula(undo, &m_placement.pinX, 4, text, true, false);
  SetDefaultFormula(&m_placement.locPinX, 8, false, undo);
  PropagateCellChange(&m_placement.pinX);
}

void CMVPlaceObject::SetPinYFormula(CMVUndoManager* undo, std::u16string_view text) {
  (void)SetCellFormula(undo, &m_placement.pinY, 5, text, true, false);
  SetDefaultFormula(&m_placement.locPinY, 9, false, undo);
  PropagateCellChange(&m_placement.pinY);
}

namespace {

// Writes an end cell's formula (10-13) and propagates it. A box asked for
// one gets its end-point block, as turning it into a line would.
void WriteEndFormula(CMVPlaceObject& self, CMVUndoManager* undo, int number, std::u16string_view text) {
  CMVEndPointCells& e = self.Placement().EnsureEnds();
  CMVDoubleProp* cells[] = {&e.beginX, &e.beginY, &e.endX, &e.endY};
  CMVDoubleProp* cell = cells[number - 10];
  (void)self.SetCellFormula(undo, cell, number, text, true, false);
  self.PropagateCellChange(cell);
}

}  // namespace

void CMVPlaceObject::SetBeginXFormula(CMVUndoManager* undo, std::u16string_view text) {
  WriteEndFormula(*this, undo, 10, text);
}
void CMVPlaceObject::SetBeginYFormula(CMVUndoManager* undo, std::u16string_view text) {
  WriteEndFormula(*this, undo, 11, text);
}
void CMVPlaceObject::SetEndXFormula(CMVUndoManager* undo, std::u16string_view text) {
  WriteEndFormula(*this, undo, 12, text);
}
void CMVPlaceObject::SetEndYFormula(CMVUndoManager* undo, std::u16string_view text) {
  WriteEndFormula(*this, undo, 13, text);
}

// ---------------------------------------------------------------------------
// Margins and clearance

void CMVPlaceObject::AddGlueMargins(const CMVTool& tool, int, MVDRect& rect) {
  const MVDPoint big = tool.DeviceToDocSize({16, 16});
  const MVDPoint small = tool.DeviceToDocSize({11, 11});
  const double mx = std::max(1.5 * big.x, 0.5 * small.x);
  const double my = std::max(1.5 * big.y, 0.5 * small.y);
  rect.left -= mx;
  rect.right += mx;
  rect.top -= my;
  rect.bottom += my;
}

bool CMVPlaceObject::IsNearOutline(double x, double y, MVDPoint& nearest, double marginX, double marginY,
                                   double tolerance) {
  const MVDPoint p = ParentToLocal(MVDPoint{x, y});
  if (p.x < m_extent.left - marginX || p.x > m_extent.right + marginX || p.y < m_extent.top - marginY ||
      p.y > m_extent.bottom + marginY)
    return false;
  const double w = GetWidth(), h = GetHeight();
  const auto squared = [&p](const MVDPoint& q) { return (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y); };
  struct Side {
    MVDPoint a, b;
    MVDPoint foot;
  };
  // x = 0, y = 0, x = W, y = H; the first side's corners are listed so that
  // a tie picks (0, H).
  const Side sides[] = {
      {{0, h}, {0, 0}, {0, p.y}},
      {{0, 0}, {w, 0}, {p.x, 0}},
      {{w, 0}, {w, h}, {w, p.y}},
      {{0, h}, {w, h}, {p.x, h}},
  };
  MVDPoint best{};
  double bestDistance = 0;
  bool found = false;
  for (std::size_t i = 0; i < std::size(sides); ++i) {
    const Side& side = sides[i];
    MVDPoint candidate = side.foot;
    if (!PointNearSegment(side.foot, side.a, side.b, tolerance)) {
      const double da = squared(side.a), db = squared(side.b);
      if (da == db && i != 0) continue;  // equally near both corners: no candidate
      candidate = da <= db ? side.a : side.b;
    }
    const double d = squared(candidate);
    if (!found || d < bestDistance) {
      best = candidate;
      bestDistance = d;
      found = true;
    }
  }
  nearest = LocalToWorld(best);
  return true;
}

MVDRect CMVPlaceObject::GetBoundsWithClearance(const CMVTool* tool) {
  MVDRect r = GetBoundsIn(tool);
  const auto* document = m_owner ? dynamic_cast<mv::IPaintDocument*>(GetDocument()) : nullptr;
  const double clearance = document ? document->GetMinDistToShapes() : 0.0;
  r.Inflate(clearance, clearance);
  return r;
}
