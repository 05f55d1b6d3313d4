// The connection cells of a one-dimensional object: route types, the
// document's connection table, glue points and guide glue.
#include <charconv>
#include <cmath>
#include <string_view>

#include "core/dependency_graph.h"
#include "core/mv_command.h"
#include "core/mv_formula.h"
#include "core/mv_opcodes.h"
#include "core/mv_value.h"
#include "core/number_text.h"
#include "core/pasted_id_map.h"
#include "core/undo_manager.h"
#include "formula/formula_evaluator.h"
#include "formula/formula_internal.h"
#include "model/shapes/paint_owner.h"
#include "model/shapes/place_object.h"
#include "model/shapes/placement_records.h"
#include "model/shapes/place_object_internal.h"

namespace {

// The integer constant of item `index` of a guide-glue pin formula
// ("_GLUETOSERVICE(guide;position)"), -1 when the cell holds no such formula.
std::int32_t GuideGlueArgument(const CMVDoubleProp& cell, std::size_t index) {
  const CMVFormula* formula = cell.GetFormula();
  if (!cell.HasActiveFormula() || formula->Size() != 5 || formula->Items()[4].opcode != kGlueToServiceOpcode) return -1;
  const MVFormulaItem& item = formula->Items()[index];
  return item.operand ? item.operand->GetInt() : -1;
}

// The glue formulas are written for every glued end a drawing reads, where
// formatting them with printf cost a third of compiling them.
void AppendGluePart(std::string& out, std::string_view ascii) { out += ascii; }
void AppendGluePart(std::string& out, std::int32_t value) {
  char digits[16];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, end);
}

// Assembled in bytes and widened once: appending a range to a UTF-16 string
// makes a temporary string per part.
template <typename... Parts>
std::u16string GlueFormulaText(const Parts&... parts) {
  std::string text;
  text.reserve(160);
  (AppendGluePart(text, parts), ...);
  return std::u16string(text.begin(), text.end());
}

}  // namespace

std::u16string mv::PointGlueFormula(std::int32_t id, int row, bool wantX, bool atBegin) {
  return GlueFormulaText("Parent.Local", wantX ? "X" : "Y", "(ShapeID", id, ".WorldX(ShapeID", id, ".Connect.X", row,
                         ";ShapeID", id, ".Connect.Y", row, ");ShapeID", id, ".WorldY(ShapeID", id, ".Connect.X", row,
                         ";ShapeID", id, ".Connect.Y", row, "));ShapeID", id, ".EventMove;ConnectType",
                         atBegin ? "Begin" : "End");
}

std::u16string mv::ShapeGlueFormula(bool wantX, bool atBegin, bool semicolons) {
  const char* separator = semicolons ? ";" : ",";
  const char* end = atBegin ? "Begin" : "End";
  return GlueFormulaText("Connect", end, wantX ? "X" : "Y", "(ConnectObjBegin", separator, "ConnectObjEnd", separator,
                         "ConnectType", end, ")");
}

std::u16string mv::GluedIdFormula(std::int32_t id) { return GlueFormulaText(id, ";ShapeID", id, ".EventMove"); }

bool CMVPlaceObject::BuildBeginGlueFormulas(const CMVGlueTarget& drop, bool registerTarget, CMVUndoManager* undo) {
  return BuildGlueFormulas(true, drop, registerTarget, undo);
}

bool CMVPlaceObject::BuildEndGlueFormulas(const CMVGlueTarget& drop, bool registerTarget, CMVUndoManager* undo) {
  return BuildGlueFormulas(false, drop, registerTarget, undo);
}

bool CMVPlaceObject::ContainsAtAnyDepth(const CMVPlaceObject& object) const {
  for (CMVPaintOwner* owner = object.GetOwner(); owner != nullptr;) {
    const CMVPlaceObject* placed = owner->AsPlaceObject();
    if (placed == nullptr) return false;
    if (placed == this) return true;
    owner = placed->GetOwner();
  }
  return false;
}

bool CMVPlaceObject::BuildGlueFormulas(bool begin, const CMVGlueTarget& drop, bool registerTarget,
                                       CMVUndoManager* undo) {
  CMVEndPointCells* e = m_placement.ends.get();
  if (e == nullptr || !IsOneDimensional() || drop.target == nullptr) return false;
  CMVConnectCells& c = GetConnectCells();
  CMVLongProp& glued = begin ? c.objBegin : c.objEnd;
  CMVByteProp& type = begin ? c.typeBegin : c.typeEnd;
  if (type.IsLocked() && type.GetByte() == 0) return false;  // a locked 0 forbids glue at this end
  if (ContainsAtAnyDepth(*drop.target)) return false;
  const bool point = drop.kind == CMVGlueTarget::kConnectionPoint;
  const bool shape = drop.kind == CMVGlueTarget::kShapeSide || drop.kind == CMVGlueTarget::kShapeCentre;
  if (shape && type.IsLocked()) {
    // A locked route takes only a drop on its own side.
    const std::uint8_t route = type.GetByte();
    if (route == 255 || (route >= 1 && route <= 5 && route != drop.index)) return false;
  }
  CMVDoubleProp& x = begin ? e->beginX : e->endX;
  CMVDoubleProp& y = begin ? e->beginY : e->endY;
  const int xNumber = begin ? 10 : 12, yNumber = begin ? 11 : 13;
  const auto id = static_cast<std::int32_t>(drop.target->GetObjectIdValue());
  // The begin texts separate the arguments of the glue functions by commas,
  // the end texts by semicolons; the compiler takes both.
  const auto write = [&](CMVDoubleProp& cell, int number, bool wantX) {
    if (cell.IsLocked()) return;
    if (point) {
      (void)SetCellFormula(undo, &cell, number, mv::PointGlueFormula(id, drop.index + 1, wantX, begin), true, false);
    } else if (shape) {
      (void)SetCellFormula(undo, &cell, number, mv::ShapeGlueFormula(wantX, begin, !begin), true, false);
    } else {
      RestoreCell(&cell, number, undo);
    }
    PropagateCellChange(&cell);
  };
  write(x, xNumber, true);
  write(y, yNumber, false);
  if (!point && !shape) return true;
  const int gluedNumber = begin ? 129 : 130;
  const int route = point ? type.GetByte() : drop.index & 0xFF;
  if (point && glued.HasFormula() && !glued.IsLocked()) {
    // A point glue names its target in the end cells; a glued-id formula
    // left from an earlier shape glue would bring the old id back.
    (void)DropFormula(undo, &glued, gluedNumber);
  }
  if (registerTarget) {
    SetRoute(begin, id, route, undo);
  } else {
    if (!glued.IsLocked()) {
      glued.SetLong(id);
      NotifyCellSet(&glued);
    }
    if (!type.IsLocked()) type.SetByte(static_cast<std::uint8_t>(route));
  }
  if (shape && !glued.IsLocked()) (void)SetCellFormula(undo, &glued, gluedNumber, mv::GluedIdFormula(id), true, false);
  return true;
}

void CMVPlaceObject::RemoveFromGraph(CMVUndoManager* undo) {
  mv::IConnectionTable* table = m_owner ? m_owner->GetConnectionTable() : nullptr;
  CMVCommonObj::RemoveFromGraph(undo);
  if (!IsOneDimensional() || !IsKindOf(kPaintTypeCode) || !m_connect || table == nullptr) return;
  const auto own = static_cast<std::int32_t>(GetObjectIdValue());
  if (m_connect->objBegin.GetLong() != -1) table->ClearBeginTarget(own);
  if (m_connect->objEnd.GetLong() != -1) table->ClearEndTarget(own);
}

int CMVPlaceObject::GetBeginAutoSide(std::int32_t id) {
  mv::IConnectionTable* table = m_owner ? m_owner->GetConnectionTable() : nullptr;
  return table ? table->ChooseBeginSide(id) : 4;
}

int CMVPlaceObject::GetEndAutoSide(std::int32_t id) {
  mv::IConnectionTable* table = m_owner ? m_owner->GetConnectionTable() : nullptr;
  return table ? table->ChooseEndSide(id) : 4;
}

double CMVPlaceObject::GlueCoordinate(CMVPlaceObject* target, int type, bool begin, bool wantX, const GlueTwin& twin,
                                      MVDPoint* point) {
  CMVEndPointCells& e = m_placement.EnsureEnds();
  CMVDoubleProp* cells[] = {&e.beginX, &e.beginY, &e.endX, &e.endY};
  const int asked = (begin ? 0 : 2) + (wantX ? 0 : 1);
  // The glue point the twin took its value from, while nothing has run since
  // that could change it, and the automatic side chosen for it holds.
  MVDPoint twinPoint{0, 0};
  bool twinPointHolds = false;
  bool evaluated = false;
  for (int i = 0; i < 4; ++i) {
    CMVDoubleProp& cell = *cells[i];
    if (i == asked || cell.IsValid()) continue;
    twinPointHolds = false;
    if (&cell != twin.cell || i != (asked ^ 1) || mv::FormulaSideEffects() != twin.sideEffects) {
      cell.Evaluate();
      evaluated = true;
      continue;
    }
    // The twin's own evaluation, but for reading its operands again, which
    // are this call's: valid from the start, from a clean value error code,
    // the value kept only without an error.
    cell.SetInEvaluation();
    mv::SetValueError(0);
    cell.SetValid();
    // The caller has just brought the glued objects up to date; asking
    // again finds every cell valid unless another end cell ran since.
    if (evaluated) {
      for (CMVSIOwner* glued : {twin.begin, twin.end}) {
        if (CMVPlaceObject* placed = glued ? glued->AsPlaceObject() : nullptr) placed->BringPlacementUpToDate();
      }
    }
    MVValue value;
    MVDPoint at;
    value.SetDouble(GlueCoordinate(target, type, begin, !wantX, {}, &at));
    if (mv::GetValueError() == 0) cell.AssignValue(value);
    cell.ClearInEvaluation();
    if (target != nullptr && ((type >= 1 && type <= 4) || AutoSideHolds(begin))) {
      twinPoint = at;
      twinPointHolds = true;
    }
  }
  if (target == nullptr) return cells[asked]->GetDouble();
  const MVDPoint p = twinPointHolds ? twinPoint : GluePoint(*target, type, begin);
  if (point != nullptr) *point = p;
  return wantX ? p.x : p.y;
}

MVDPoint CMVPlaceObject::GluePoint(CMVPlaceObject& target, int type, bool begin) {
  const double w = target.GetWidth(), h = target.GetHeight();
  MVDPoint p{0, 0};
  switch (type) {
    case 1: p = {0, h / 2}; break;
    case 2: p = {w / 2, 0}; break;
    case 3: p = {w, h / 2}; break;
    case 4: p = {w / 2, h}; break;
    default: {
      const auto own = static_cast<std::int32_t>(GetObjectIdValue());
      switch (begin ? GetBeginAutoSide(own) : GetEndAutoSide(own)) {
        case 0: p = {w / 2, h}; break;
        case 1: p = {w / 2, 0}; break;
        case 2: p = {0, h / 2}; break;
        case 3: p = {w, h / 2}; break;
        default: break;  // no side: the target's origin
      }
    }
  }
  target.LocalToWorldPt(p, nullptr);
  WorldToOwner(p, nullptr);
  return p;
}

double CMVPlaceObject::GlueBeginX(CMVPlaceObject* target, int type) { return GlueCoordinate(target, type, true, true); }
double CMVPlaceObject::GlueBeginY(CMVPlaceObject* target, int type) { return GlueCoordinate(target, type, true, false); }
double CMVPlaceObject::GlueEndX(CMVPlaceObject* target, int type) { return GlueCoordinate(target, type, false, true); }
double CMVPlaceObject::GlueEndY(CMVPlaceObject* target, int type) { return GlueCoordinate(target, type, false, false); }

void CMVPlaceObject::BringPlacementUpToDate() {
  // A page, nearly every shape's container, is no placed object: one call
  // tells it before the kind tests.
  CMVSIOwner* container = GetContainer();
  CMVPlaceObject* placed = container ? container->AsPlaceObject() : nullptr;
  if (placed && mv::IsPaintedObject(container)) placed->BringPlacementUpToDate();
  CMVPlacement& p = m_placement;
  // Each of a connector's end cells brings both glued shapes up to date,
  // which nearly always finds every cell valid: the test of a link cell's
  // flags is made here, without a call per cell. The size is among them:
  // a glue point is read from it, and nothing sends an end evaluated before
  // a new size round again.
  // Cell by cell in line, without a list of them to walk.
  const auto bring = [](CMVLinkProperty& cell) {
    if (!cell.CMVLinkProperty::IsValid()) mv::BringCellUpToDate(&cell);
  };
  bring(p.width);
  bring(p.height);
  bring(p.pinX);
  bring(p.pinY);
  bring(p.angle);
  bring(p.locPinX);
  bring(p.locPinY);
  bring(p.flipX);
  bring(p.flipY);
}

bool CMVPlaceObject::GetConnectionCoordinate(int which, CMVSIOwner* begin, CMVSIOwner* end, std::int32_t type,
                                             CMVProperty* twin, double& value) {
  // Counted before the placements are brought up to date: their formulas
  // may set the twin's operands.
  const GlueTwin pair{twin, begin, end, mv::FormulaSideEffects()};
  for (CMVSIOwner* glued : {begin, end}) {
    if (CMVPlaceObject* placed = glued ? glued->AsPlaceObject() : nullptr) placed->BringPlacementUpToDate();
  }
  const bool atBegin = which < 2;
  CMVSIOwner* glued = atBegin ? begin : end;
  value = GlueCoordinate(glued ? glued->AsPlaceObject() : nullptr, type, atBegin, which % 2 == 0, pair);
  return true;
}

bool CMVPlaceObject::GuideSideMatches(bool gluedInY, double angle, int gluedSide, int askedSide) {
  if (gluedSide == askedSide) return true;
  if (gluedSide < 0 || gluedSide > 7 || askedSide < 0 || askedSide > 7) return false;
  // Handle positions sharing a local y (A) and a local x (B); -1 pads.
  static constexpr int kSameY[8][2] = {{1, 2}, {0, 2}, {0, 1}, {7, -1}, {5, 6}, {4, 6}, {4, 5}, {3, -1}};
  static constexpr int kSameX[8][2] = {{6, 7}, {5, -1}, {3, 4}, {2, 4}, {2, 3}, {1, -1}, {0, 7}, {0, 6}};
  const auto in = [&](const int (&table)[8][2]) {
    return table[gluedSide][0] == askedSide || table[gluedSide][1] == askedSide;
  };
  constexpr double kPi = 3.1415926535;
  const bool level = (angle >= -0.01 * kPi && angle <= 0.01 * kPi) || (angle >= 0.99 * kPi && angle <= 1.01 * kPi);
  const bool upright = std::fabs(angle) >= 0.49 * kPi && std::fabs(angle) <= 0.51 * kPi;
  if (gluedInY) return (level && in(kSameY)) || (upright && in(kSameX));
  return (upright && in(kSameY)) || (level && in(kSameX));
}

// The compiled call is: this object (13), the guide id, the handle, the
// object operand, then the call itself; the arguments are items 1 and 2.
int CMVPlaceObject::GetGuidePointX() const { return GuideGlueArgument(m_placement.pinX, 2); }
int CMVPlaceObject::GetGuidePointY() const { return GuideGlueArgument(m_placement.pinY, 2); }
std::int32_t CMVPlaceObject::GetGuideIdX() const { return GuideGlueArgument(m_placement.pinX, 1); }
std::int32_t CMVPlaceObject::GetGuideIdY() const { return GuideGlueArgument(m_placement.pinY, 1); }

bool CMVPlaceObject::IsGluedToGuide(int k) const {
  if (k < 0 || k > 7) return false;
  if (!IsOneDimensional()) {
    const int x = GetGuidePointX(), y = GetGuidePointY();
    return (x != -1 && GuideSideMatches(false, GetAngle(), x, k)) ||
           (y != -1 && GuideSideMatches(true, GetAngle(), y, k));
  }
  const CMVEndPointCells* e = m_placement.ends.get();
  if (e == nullptr || k > 1) return false;
  const auto toService = [](const CMVDoubleProp& cell) {
    return cell.HasActiveFormula() && cell.FormulaUses(mv::op::kServiceId);
  };
  return k == 0 ? toService(e->beginX) || toService(e->beginY) : toService(e->endX) || toService(e->endY);
}

void CMVPlaceObject::UnglueBegin() {
  CMVConnectCells& c = GetConnectCells();
  if (!c.objBegin.IsLocked()) {
    (void)DropFormula(nullptr, &c.objBegin, 129);
    c.objBegin.SetLong(-1);
  }
  if (!c.typeBegin.IsLocked()) {
    (void)DropFormula(nullptr, &c.typeBegin, 131);
    c.typeBegin.SetByte(255);
  }
}

void CMVPlaceObject::UnglueEnd() {
  CMVConnectCells& c = GetConnectCells();
  if (!c.objEnd.IsLocked()) {
    (void)DropFormula(nullptr, &c.objEnd, 130);
    c.objEnd.SetLong(-1);
  }
  if (!c.typeEnd.IsLocked()) {
    (void)DropFormula(nullptr, &c.typeEnd, 132);
    c.typeEnd.SetByte(255);
  }
}

void CMVPlaceObject::SetBeginRoute(std::int32_t targetId, int routeType, CMVUndoManager* undo) {
  SetRoute(true, targetId, routeType, undo);
}

void CMVPlaceObject::SetEndRoute(std::int32_t targetId, int routeType, CMVUndoManager* undo) {
  SetRoute(false, targetId, routeType, undo);
}

void CMVPlaceObject::SetRoute(bool begin, std::int32_t id, int routeType, CMVUndoManager* undo) {
  CMVConnectCells& c = GetConnectCells();
  CMVLongProp& obj = begin ? c.objBegin : c.objEnd;
  CMVByteProp& type = begin ? c.typeBegin : c.typeEnd;
  if (obj.IsLocked() && type.IsLocked()) return;
  const std::int32_t prevId = obj.GetLong();
  const std::uint8_t prevType = type.GetByte();
  mv::IConnectionTable* table = m_owner ? m_owner->GetConnectionTable() : nullptr;
  const auto own = static_cast<std::int32_t>(GetObjectIdValue());
  const auto recordGlue = [&] {
    if (undo == nullptr) return;
    auto saved = std::make_unique<mv::GlueChangeRecord>();
    saved->id = prevId;
    saved->type = prevType;
    undo->Add(std::make_unique<CMVCommand>(begin ? kCmdGlueBegin : kCmdGlueEnd, this, std::move(saved)));
  };
  const auto setTarget = [&](std::int32_t target) {
    if (begin) table->SetBeginTarget(own, target); else table->SetEndTarget(own, target);
  };
  if (id == prevId || obj.IsLocked()) {
    if (table && id != -1 && !(begin ? table->HasBeginTarget(own, id) : table->HasEndTarget(own, id))) {
      recordGlue();
      setTarget(id);
    }
  } else {
    if (obj.HasFormula()) (void)DropFormula(undo, &obj, begin ? 129 : 130);
    NotifyCellSet(&obj);
    if (prevId != -1 && table && IsKindOf(kPaintTypeCode)) {
      recordGlue();
      if (begin) table->ClearBeginTarget(own); else table->ClearEndTarget(own);
    }
    if (id != -1 && table) {
      recordGlue();
      setTarget(id);
    }
    obj.SetLong(id);
  }
  if (type.GetByte() == static_cast<std::uint8_t>(routeType) || type.IsLocked()) return;
  if (type.HasFormula()) (void)DropFormula(undo, &type, begin ? 131 : 132);
  if (undo) {
    if (begin) SetConnectTypeBegin(undo, routeType); else SetConnectTypeEnd(undo, routeType);
  } else {
    NotifyCellSet(&type);
    type.SetByte(static_cast<std::uint8_t>(routeType));
  }
}

void CMVPlaceObject::SetConnectTypeBegin(CMVUndoManager* undo, int type) {
  CMVByteProp& cell = GetConnectCells().typeBegin;
  if (undo) undo->Add(std::make_unique<CMVCommand>(kCmdTypeBegin, this, static_cast<std::int32_t>(cell.GetByte())));
  cell.SetByte(static_cast<std::uint8_t>(type));
  NotifyCellSet(&cell);
}

void CMVPlaceObject::SetConnectTypeEnd(CMVUndoManager* undo, int type) {
  CMVByteProp& cell = GetConnectCells().typeEnd;
  if (undo) undo->Add(std::make_unique<CMVCommand>(kCmdTypeEnd, this, static_cast<std::int32_t>(cell.GetByte())));
  cell.SetByte(static_cast<std::uint8_t>(type));
  NotifyCellSet(&cell);
}

void CMVPlaceObject::SetGlueRecord(CMVUndoManager* undo, std::unique_ptr<CMVConnectCells> record) {
  if (record) {
    RemoveGlueRecord(nullptr, true);
    m_connect = std::move(record);
  } else {
    (void)GetConnectCells();
  }
  if (undo) undo->Add(std::make_unique<CMVCommand>(kCmdGlueAttached, this, nullptr));
}

void CMVPlaceObject::RemoveGlueRecord(CMVUndoManager* undo, bool discard) {
  if (!m_connect) return;
  if (CMVDependencyGraph* graph = GetDependencyGraph()) {
    CMVConnectCells& c = *m_connect;
    for (CMVProperty* cell : std::initializer_list<CMVProperty*>{&c.objBegin, &c.objEnd, &c.typeBegin, &c.typeEnd}) {
      graph->Unlink(cell, true);
      graph->RemoveSource(cell, discard ? nullptr : undo);
    }
  }
  if (undo == nullptr || discard) {
    m_connect.reset();
    return;
  }
  undo->Add(std::make_unique<CMVCommand>(kCmdGlueDetached, this, mv::MakeGlueCellsRecord(std::move(m_connect))));
}

void CMVPlaceObject::RemapPastedIds(const mv::IPastedIdMap& map) {
  mv::IConnectionTable* table = m_owner ? m_owner->GetConnectionTable() : nullptr;
  if (IsOneDimensional() && IsKindOf(kPaintTypeCode) && m_connect) {
    const auto own = static_cast<std::int32_t>(GetObjectIdValue());
    for (bool begin : {true, false}) {
      CMVLongProp& cell = begin ? m_connect->objBegin : m_connect->objEnd;
      if (cell.GetLong() == -1) continue;
      const std::int32_t id = map.MapPastedId(cell.GetLong());
      if (table) {
        if (begin) table->SetBeginTarget(own, id); else table->SetEndTarget(own, id);
      }
      cell.SetLong(id);
    }
  }
  CMVCommonObj::RemapPastedIds(map);
}

void CMVPlaceObject::AttachIds(std::uint32_t flags, CMVProgressInterface*) {
  mv::IConnectionTable* table = m_owner ? m_owner->GetConnectionTable() : nullptr;
  if (m_connect && table) {
    const auto own = static_cast<std::int32_t>(GetObjectIdValue());
    if (m_connect->objBegin.GetLong() != -1) table->SetBeginTarget(own, m_connect->objBegin.GetLong());
    if (m_connect->objEnd.GetLong() != -1) table->SetEndTarget(own, m_connect->objEnd.GetLong());
  }
  if (flags & 1u) RecalcBounds();
}

void CMVPlaceObject::RecordGuideGlueFormulas(CMVUndoManager* undo) {
  if (undo == nullptr) return;
  const auto save = [&](CMVProperty& cell, int number, std::int32_t opcode) {
    if (!cell.FormulaUses(opcode)) return;
    if (auto command = NewFormulaCommand(&cell, number)) undo->Add(std::move(command));
  };
  if (!IsOneDimensional()) {
    save(m_placement.pinX, 4, kGlueToServiceOpcode);
    save(m_placement.pinY, 5, kGlueToServiceOpcode);
    return;
  }
  if (CMVEndPointCells* e = m_placement.ends.get()) {
    save(e->beginX, 10, mv::op::kServiceId);
    save(e->beginY, 11, mv::op::kServiceId);
    save(e->endX, 12, mv::op::kServiceId);
    save(e->endY, 13, mv::op::kServiceId);
  }
}
