// What the drawing view asks of a placed object: hit tests of points,
// borders, regions and handles; repainting; and the begin, step and end
// operations of moves, rotations, flips and resizes. Geometry is done in
// local space; every written cell is announced so that formulas and glue
// follow, and begin and end steps restore the owner's default formulas.
#include <algorithm>
#include <cmath>
#include <memory>

#include "core/dc/mv_tool.h"
#include "core/dc/port_dc.h"
#include "core/mv_command.h"
#include "core/mv_formula.h"
#include "core/undo_manager.h"
#include "model/shapes/paint_owner.h"
#include "model/shapes/place_object.h"
#include "model/shapes/placement_records.h"
#include "model/shapes/place_object_internal.h"

namespace {

constexpr int kTextWidthNumber = 26;
constexpr int kTextHeightNumber = 27;
constexpr int kTextBlockTypeCode = 58;
constexpr double kSlack = 1e-8;

bool NearZero(double v) { return std::fabs(v) <= 1e-6; }

bool InBox(const MVDPoint& p, const MVDPoint& centre, const MVDPoint& tol) {
  return std::fabs(p.x - centre.x) <= tol.x + kSlack && std::fabs(p.y - centre.y) <= tol.y + kSlack;
}

bool IsShiftModifier(std::uint32_t modifiers) { return (modifiers & 0x03u) != 0; }

// Which edges a handle moves.
bool MovesLeft(int h) { return h == 0 || h == 6 || h == 7; }
bool MovesRight(int h) { return h == 2 || h == 3 || h == 4; }
bool MovesTop(int h) { return h == 0 || h == 1 || h == 2; }
bool MovesBottom(int h) { return h == 4 || h == 5 || h == 6; }

// The size an axis may take: a positive size stops at 0, a negative one at
// twice itself.
double Clamp(double current, double target) { return current >= 0 ? std::max(target, 0.0) : std::max(target, 2 * current); }

}  // namespace

void CMVPlaceObject::RestoreCell(CMVProperty* cell, int number, CMVUndoManager* undo) {
  if (m_owner) {
    m_owner->SetChildDefaultFormula(this, cell, number, true, undo);
  } else {
    (void)DropFormula(undo, cell, number);
  }
}

bool CMVPlaceObject::OwnerWritesPins() const { return m_owner == nullptr || m_owner->AsPaint() != nullptr; }

void CMVPlaceObject::RestorePinCells(CMVUndoManager* undo, bool announce) {
  const bool ownerWrites = OwnerWritesPins();
  CMVPlacement& p = m_placement;
  for (const auto& [cell, number] : {std::pair<CMVDoubleProp*, int>{&p.pinX, 4}, {&p.pinY, 5}}) {
    if (cell->IsLocked()) continue;
    if (ownerWrites || cell->HasFormula()) RestoreCell(cell, number, undo);
    if (announce) NotifyCellSet(cell);
  }
}

// ---------------------------------------------------------------------------
// Handles and hit tests

MVDPoint CMVPlaceObject::GetHandlePoint(int index) const {
  const double w = GetWidth(), h = GetHeight();
  switch (index) {
    case 1: return {w / 2, 0};
    case 2: return {w, 0};
    case 3: return {w, h / 2};
    case 4: return {w, h};
    case 5: return {w / 2, h};
    case 6: return {0, h};
    case 7: return {0, h / 2};
    default: return {0, 0};
  }
}

int CMVPlaceObject::HandleFromSides(int sides) {
  switch (sides) {
    case 5: return 0;
    case 4: return 1;
    case 6: return 2;
    case 2: return 3;
    case 10: return 4;
    case 8: return 5;
    case 9: return 6;
    default: return 7;
  }
}

bool CMVPlaceObject::PointNearExtent(const MVDPoint& p, double tx, double ty) const {
  return m_extent.left - tx <= p.x && p.x <= m_extent.right + tx && m_extent.top - ty <= p.y &&
         p.y <= m_extent.bottom + ty;
}

bool CMVPlaceObject::PointNearSegment(const MVDPoint& p, const MVDPoint& a, const MVDPoint& b, double tolerance) {
  if (a.x == b.x && a.y == b.y) return false;
  double d;
  if (a.x == b.x) {
    d = std::fabs(p.x - a.x);
  } else if (a.y == b.y) {
    d = std::fabs(p.y - a.y);
  } else {
    const double dx = b.x - a.x, dy = b.y - a.y;
    d = std::fabs(dy * (p.x - a.x) - dx * (p.y - a.y)) / std::hypot(dx, dy);
  }
  if (d > tolerance) return false;
  const double ab = PointDistanceSq(a, b), pa = PointDistanceSq(p, a), pb = PointDistanceSq(p, b);
  if (pa <= ab && pb <= ab) return true;
  return pa <= tolerance * tolerance || pb <= tolerance * tolerance;
}

CMVPlaceObject* CMVPlaceObject::HitTestPoint(const CMVTool& tool, const MVDPoint& point) {
  if (!IsHitTestable()) return nullptr;
  const MVDPoint local = WorldToLocal(point);
  const MVDPoint tol = tool.m_halfHandleExtent;
  return PointNearExtent(local, tol.x, tol.y) ? this : nullptr;
}

CMVPlaceObject* CMVPlaceObject::HitTestBorder(const MVDPoint& tolerance, const MVDPoint& point) {
  if (!IsHitTestable()) return nullptr;
  const MVDPoint p = WorldToLocal(point);
  const double w = GetWidth(), h = GetHeight(), tx = tolerance.x, ty = tolerance.y;
  const bool inFrame = p.x >= -tx && p.x <= w + tx && p.y >= -ty && p.y <= h + ty;
  const bool inBand = p.x < tx || p.x > w - tx || p.y < ty || p.y > h - ty;
  return inFrame && inBand ? this : nullptr;
}

CMVPlaceObject* CMVPlaceObject::HitTestRegion(const MVQuad& region) {
  if (!IsHitTestable()) return nullptr;
  MVQuad area = region;
  const MVQuad frame = RectToWorldQuad(MVDRect(0, 0, GetWidth(), GetHeight()));
  for (int i = 0; i < 4; ++i) {
    const MVDPoint& a = frame[i];
    const MVDPoint& b = frame[(i + 1) % 4];
    if (area.ContainsPoint(a) || area.ContainsPoint(b) || area.IntersectsSegment(a, b)) return this;
  }
  return nullptr;
}

CMVPlaceObject* CMVPlaceObject::HitTestHandles(const MVDPoint& tolerance, const MVDPoint& point, int handleSet,
                                               mv::HandleHit& hit) {
  if (!IsHitTestable()) return nullptr;
  switch (handleSet) {
    case 0:
    case 8:
    case 10:
    case 19: return HitTestHandlesNormal(tolerance, point, handleSet, hit);
    case 1:
    case 3: return HitTestHandlesRotate(tolerance, point, hit);
    case 12:
    case 18: return HitTestCorners(tolerance, point, hit);
    default: return nullptr;
  }
}

namespace {
// One candidate handle of a hit test: where it is, whether it refuses, and
// what it reports.
struct Candidate {
  MVDPoint at;
  bool refused;
  std::int32_t kind;
  std::int32_t index;
};

CMVPlaceObject* FirstHit(CMVPlaceObject* object, const MVDPoint& local, const MVDPoint& tol,
                         std::initializer_list<Candidate> candidates, mv::HandleHit& hit) {
  for (const Candidate& c : candidates) {
    if (!InBox(local, c.at, tol)) continue;
    if (c.refused) return nullptr;
    hit.kind = c.kind;
    hit.index = c.index;
    return object;
  }
  return nullptr;
}
}  // namespace

CMVPlaceObject* CMVPlaceObject::HitTestHandlesNormal(const MVDPoint& tolerance, const MVDPoint& point, int handleSet,
                                                     mv::HandleHit& hit) {
  const MVDPoint local = WorldToLocal(point);
  const CMVPlacement& p = m_placement;
  const double w = GetWidth(), h = GetHeight();
  const bool heightFixed = p.height.IsLocked() || IsLocked(kLockHeight);
  if (IsOneDimensional()) {
    MVDPoint begin, end;
    if (const CMVEndPointCells* e = p.ends.get()) {
      begin = ParentToLocal(MVDPoint{e->beginX.GetDouble(), e->beginY.GetDouble()});
      end = ParentToLocal(MVDPoint{e->endX.GetDouble(), e->endY.GetDouble()});
    }
    const CMVEndPointCells* e = p.ends.get();
    const bool beginFixed = IsLocked(kLockBegin) || (e && e->beginX.IsLocked() && e->beginY.IsLocked());
    const bool endFixed = IsLocked(kLockEnd) || (e && e->endX.IsLocked() && e->endY.IsLocked());
    return FirstHit(this, local, tolerance,
                    {{begin, beginFixed, 2, 0},
                     {end, endFixed, 4, 1},
                     {{w / 2, 0}, heightFixed, 1, 1},
                     {{w / 2, h}, heightFixed, 1, 5}},
                    hit);
  }
  if (IsLocked(kLockAspect) && (IsLocked(kLockWidth) || IsLocked(kLockHeight))) return nullptr;
  const bool widthFixed = p.width.IsLocked() || IsLocked(kLockWidth);
  const bool cornersOnly = handleSet == 19;
  const bool cornerFixed = widthFixed || heightFixed;
  return FirstHit(this, local, tolerance,
                  {{{w / 2, 0}, heightFixed || cornersOnly, 1, 1},
                   {{w / 2, h}, heightFixed || cornersOnly, 1, 5},
                   {{0, h / 2}, widthFixed || cornersOnly, 1, 7},
                   {{w, h / 2}, widthFixed || cornersOnly, 1, 3},
                   {{0, 0}, cornerFixed, 1, 0},
                   {{0, h}, cornerFixed, 1, 6},
                   {{w, h}, cornerFixed, 1, 4},
                   {{w, 0}, cornerFixed, 1, 2}},
                  hit);
}

CMVPlaceObject* CMVPlaceObject::HitTestHandlesRotate(const MVDPoint& tolerance, const MVDPoint& point,
                                                     mv::HandleHit& hit) {
  const MVDPoint local = WorldToLocal(point);
  const CMVPlacement& p = m_placement;
  const double w = GetWidth(), h = GetHeight();
  const bool heightFixed = p.height.IsLocked() || IsLocked(kLockHeight);
  const bool widthFixed = p.width.IsLocked() || IsLocked(kLockWidth);
  if (IsOneDimensional()) {
    MVDPoint begin, end;
    if (const CMVEndPointCells* e = p.ends.get()) {
      begin = ParentToLocal(MVDPoint{e->beginX.GetDouble(), e->beginY.GetDouble()});
      end = ParentToLocal(MVDPoint{e->endX.GetDouble(), e->endY.GetDouble()});
    }
    return FirstHit(this, local, tolerance,
                    {{begin, false, 256, 0},
                     {end, false, 256, 1},
                     {{w / 2, h}, heightFixed, 1, 5},
                     {{w / 2, 0}, heightFixed, 1, 1}},
                    hit);
  }
  const bool pinFixed = IsLocked(kLockRotate) || (p.pinX.IsLocked() && p.pinY.IsLocked());
  const bool angleFixed = p.angle.IsLocked() || IsLocked(kLockRotate);
  if (CMVPlaceObject* found = FirstHit(this, local, tolerance,
                                       {{{GetLocPinX(), GetLocPinY()}, pinFixed, 8, -1},
                                        {{0, 0}, angleFixed, 256, 2},
                                        {{0, h}, angleFixed, 256, 7},
                                        {{w, h}, angleFixed, 256, 6},
                                        {{w, 0}, angleFixed, 256, 3}},
                                       hit)) {
    return found;
  }
  // A refused pin or corner box also ends the test.
  for (const MVDPoint& at : {MVDPoint{GetLocPinX(), GetLocPinY()}, MVDPoint{0, 0}, MVDPoint{0, h}, MVDPoint{w, h},
                             MVDPoint{w, 0}}) {
    if (InBox(local, at, tolerance)) return nullptr;
  }
  if (IsLocked(kLockAspect) && (IsLocked(kLockWidth) || IsLocked(kLockHeight))) return nullptr;
  return FirstHit(this, local, tolerance,
                  {{{0, h / 2}, widthFixed, 1, 7},
                   {{w / 2, h}, heightFixed, 1, 5},
                   {{w, h / 2}, widthFixed, 1, 3},
                   {{w / 2, 0}, heightFixed, 1, 1}},
                  hit);
}

CMVPlaceObject* CMVPlaceObject::HitTestCorners(const MVDPoint& tolerance, const MVDPoint& point, mv::HandleHit& hit) {
  if (IsOneDimensional()) return nullptr;
  const MVDPoint local = WorldToLocal(point);
  const CMVPlacement& p = m_placement;
  const double w = GetWidth(), h = GetHeight();
  const bool fixed = p.width.IsLocked() || p.height.IsLocked() || IsLocked(kLockWidth) || IsLocked(kLockHeight);
  return FirstHit(this, local, tolerance,
                  {{{0, 0}, fixed, 1, 0}, {{0, h}, fixed, 1, 6}, {{w, h}, fixed, 1, 4}, {{w, 0}, fixed, 1, 2}}, hit);
}

void CMVPlaceObject::InvalidateArea(CMVTool& tool) {
  MVDRect r = m_extent;
  AddFrameToRect(&tool, r);
  const MVDPoint margin = tool.DeviceToDocSize(MVDPoint{6, 6});
  r.Inflate(margin.x, margin.y);
  tool.InvalidateQuad(RectToWorldQuad(r, &tool));
}

// ---------------------------------------------------------------------------
// Moving

namespace {
// Stores the pin moved by `offset` (a page vector) on the axes not held
// (by the protection) and not locked; without `announce` the caller has
// announced the cells already.
void StoreMovedPin(CMVPlaceObject& object, CMVPaintOwner* owner, const MVDPoint& offset, bool heldX, bool heldY,
                   bool announce) {
  MVDPoint pin = object.GetPinWorld();
  pin.x += offset.x;
  pin.y += offset.y;
  if (owner) owner->WorldToLocalPt(pin, nullptr);
  const auto store = [&](CMVDoubleProp& cell, double value, bool held) {
    if (held || cell.IsLocked()) return;
    cell.SetDouble(value);
    if (announce) object.NotifyCellSet(&cell);
  };
  store(object.PinXCell(), pin.x, heldX);
  store(object.PinYCell(), pin.y, heldY);
}
}  // namespace

int CMVPlaceObject::BeginMove2D(CMVUndoManager* undo) {
  return BeginPinMove(undo, IsLocked(kLockMoveX), IsLocked(kLockMoveY));
}

int CMVPlaceObject::BeginPinMove(CMVUndoManager* undo, bool lockedX, bool lockedY) {
  CMVPlacement& p = m_placement;
  if ((lockedX && lockedY) || (p.pinX.IsLocked() && p.pinY.IsLocked())) return 0;
  // The move event is passed on once for both pin cells: the second pass
  // would walk the same readers (the glued connectors) to find them queued.
  m_flags |= kMoveEventHeld;
  RestorePinCells(undo, true);
  m_flags &= static_cast<std::uint8_t>(~kMoveEventHeld);
  PassOnEvent(m_events.move);
  // The pin's record first: the group's menu text is the move's.
  if (undo) {
    RecordPinOfMove(*undo);
    OnBeginMove(undo);
  }
  return 1;
}

void CMVPlaceObject::AddDragOffset(const MVDPoint& offset) {
  if (!m_drag) m_drag = std::make_unique<mv::DragState>();
  m_drag->offset.x += offset.x;
  m_drag->offset.y += offset.y;
}

int CMVPlaceObject::MoveBy2D(const MVDPoint& offset, bool force) {
  StoreMovedPin(*this, m_owner, offset, !force && IsLocked(kLockMoveX), !force && IsLocked(kLockMoveY), true);
  AddDragOffset(offset);
  return 1;
}

int CMVPlaceObject::EndMove2D() {
  RestorePinCells(nullptr, false);
  return 1;
}

int CMVPlaceObject::BeginMove1D(CMVUndoManager* undo) {
  if (IsLocked(kLockMoveX) && IsLocked(kLockMoveY)) return 0;
  if (const CMVEndPointCells* e = m_placement.ends.get()) {
    if (e->beginX.IsLocked() && e->beginY.IsLocked() && e->endX.IsLocked() && e->endY.IsLocked()) return 0;
  }
  if (const CMVConnectCells* c = m_connect.get()) {
    if (c->objBegin.IsLocked() || c->objEnd.IsLocked() || c->typeBegin.IsLocked() || c->typeEnd.IsLocked()) return 0;
  }
  if (undo) {
    RecordPinOfMove(*undo);
    OnBeginMove(undo);
  }
  return 1;
}

int CMVPlaceObject::MoveBy1D(const MVDPoint& offset) {
  CMVEndPointCells* e = m_placement.ends.get();
  if (e == nullptr) return 0;
  CMVPlacement& p = m_placement;
  const auto moved = [&](double x, double y) {
    MVDPoint q{x, y};
    OwnerToWorld(q, nullptr);
    q.x += offset.x;
    q.y += offset.y;
    WorldToOwner(q, nullptr);
    return q;
  };
  const MVDPoint begin = moved(e->beginX.GetDouble(), e->beginY.GetDouble());
  const MVDPoint end = moved(e->endX.GetDouble(), e->endY.GetDouble());
  const MVDPoint pin = moved(GetPinX(), GetPinY());
  // An unguarded formula (a glue formula) gets the value and then decides.
  // One already queued, as a connector's cells are once the shapes it is
  // glued to have moved, needs no notice: its queueing would find it there.
  const CMVDependencyGraph* graph = GetDependencyGraph();
  if (graph != nullptr && graph->GetDepth() == 0) graph = nullptr;
  const auto write = [this, graph](CMVDoubleProp& cell, double value) {
    const bool activeFormula = cell.HasActiveFormula();
    if (cell.IsLocked() && !activeFormula) return;
    cell.SetDouble(value);
    if (activeFormula) {
      if (graph == nullptr || !graph->IsQueued(&cell)) PropagateCellChange(&cell);
    } else {
      NotifyCellSet(&cell);
    }
  };
  if (!IsLocked(kLockMoveX)) {
    write(e->beginX, begin.x);
    write(e->endX, end.x);
    write(p.pinX, pin.x);
  }
  if (!IsLocked(kLockMoveY)) {
    write(e->beginY, begin.y);
    write(e->endY, end.y);
    write(p.pinY, pin.y);
  }
  return 0;
}

void CMVPlaceObject::RestoreEndCells() {
  if (CMVEndPointCells* e = m_placement.ends.get()) {
    const std::pair<CMVDoubleProp*, int> cells[] = {{&e->beginX, 10}, {&e->beginY, 11}, {&e->endX, 12}, {&e->endY, 13}};
    for (const auto& [cell, number] : cells) {
      if (!cell->IsLocked() && (!cell->HasFormula() || cell->IsGuarded())) RestoreCell(cell, number, nullptr);
    }
  }
}

int CMVPlaceObject::EndMove1D() {
  RestoreEndCells();
  OnMovedBy(GetDragOffset());
  return 1;
}

namespace {
int DragEnd(CMVPlaceObject& object, CMVDoubleProp& x, CMVDoubleProp& y, CMVProperty* id, CMVProperty* type,
            CMVDoubleProp* otherX, CMVDoubleProp* otherY, bool otherAutomatic, const MVDPoint& offset,
            CMVPaintOwner* owner) {
  MVDPoint q{x.GetDouble(), y.GetDouble()};
  if (owner) owner->LocalToWorldPt(q, nullptr);
  q.x += offset.x;
  q.y += offset.y;
  if (owner) owner->WorldToLocalPt(q, nullptr);
  if (!x.IsLocked()) {
    x.SetDouble(q.x);
    object.NotifyCellSet(&x);
  }
  if (!y.IsLocked()) {
    y.SetDouble(q.y);
    object.NotifyCellSet(&y);
  }
  if (id) id->SetValid();
  if (type) type->SetValid();
  // An automatic glue point at the other end depends on this end.
  if (otherAutomatic) {
    object.PropagateCellChange(otherX);
    object.PropagateCellChange(otherY);
  }
  return 1;
}
}  // namespace

int CMVPlaceObject::DragBeginPoint(const MVDPoint& offset) {
  CMVEndPointCells* e = m_placement.ends.get();
  if (e == nullptr) return 0;
  CMVConnectCells* c = m_connect.get();
  return DragEnd(*this, e->beginX, e->beginY, c ? &c->objBegin : nullptr, c ? &c->typeBegin : nullptr, &e->endX,
                 &e->endY, c && c->typeEnd.GetByte() == 5, offset, m_owner);
}

int CMVPlaceObject::DragEndPoint(const MVDPoint& offset) {
  CMVEndPointCells* e = m_placement.ends.get();
  if (e == nullptr) return 0;
  CMVConnectCells* c = m_connect.get();
  return DragEnd(*this, e->endX, e->endY, c ? &c->objEnd : nullptr, c ? &c->typeEnd : nullptr, &e->beginX,
                 &e->beginY, c && c->typeBegin.GetByte() == 5, offset, m_owner);
}

void CMVPlaceObject::MoveBy(const MVDPoint& offset, CMVUndoManager* undo) {
  // A move outside a drag: the hook has the offset here, and the drag
  // offset, a drag's sum, is neither added to nor handed on (the end of a
  // line's move would hand it on a second time, or a drag's stale sum).
  // The hook follows the begin, which records for undo what it moves.
  bool moving = false;
  if (IsOneDimensional()) {
    moving = BeginMove1D(undo) == 1;
    if (moving) (void)MoveBy1D(offset);
    RestoreEndCells();
  } else {
    // The begin announces the pin cells: the store needs no second notice,
    // which would walk their dependents again. The protection is read once
    // for both, for every shape of a large selection.
    const bool lockedX = IsLocked(kLockMoveX), lockedY = IsLocked(kLockMoveY);
    moving = BeginPinMove(undo, lockedX, lockedY) == 1;
    if (moving) StoreMovedPin(*this, m_owner, offset, lockedX, lockedY, false);
    // The begin left the pins without formulas unless their owner writes
    // them: the end would find nothing to restore.
    if (!moving || OwnerWritesPins()) (void)EndMove2D();
  }
  if (moving) OnMovedBy(offset);
}

void CMVPlaceObject::MoveTo(double x, double y, CMVUndoManager* undo) {
  const MVDPoint pin = GetPinWorld();
  MoveBy(MVDPoint{x - pin.x, y - pin.y}, undo);
}

int CMVPlaceObject::MovePinKeepPlace(const MVDPoint& offset) {
  (void)MoveBy2D(offset, true);
  MVDPoint local = LocalToWorld(MVDPoint{GetLocPinX(), GetLocPinY()});
  local.x += offset.x;
  local.y += offset.y;
  WorldToLocalPt(local);
  CMVPlacement& p = m_placement;
  if (!p.locPinX.IsLocked()) {
    p.locPinX.SetDouble(local.x);
    NotifyCellSet(&p.locPinX);
  }
  if (!p.locPinY.IsLocked()) {
    p.locPinY.SetDouble(local.y);
    NotifyCellSet(&p.locPinY);
  }
  return 1;
}

int CMVPlaceObject::EndMovePin() {
  CMVPlacement& p = m_placement;
  if (!p.locPinX.IsLocked()) SetDefaultFormula(&p.locPinX, 8, true, nullptr);
  if (!p.locPinY.IsLocked()) SetDefaultFormula(&p.locPinY, 9, true, nullptr);
  return EndMove2D();
}

// ---------------------------------------------------------------------------
// Rotating

std::unique_ptr<CMVCommand> CMVPlaceObject::NewAnglePinCommand(double x, double y) {
  auto record = std::make_unique<mv::PlacementValuesRecord>();
  record->values[0] = GetAngle();
  record->values[1] = x;
  record->values[2] = y;
  return std::make_unique<CMVCommand>(kCmdAnglePin, this, std::move(record));
}

int CMVPlaceObject::BeginRotate2D(CMVUndoManager* undo, const MVDPoint* centre) {
  CMVPlacement& p = m_placement;
  if (IsLocked(kLockRotate) || p.angle.IsLocked()) return 0;
  (void)DropFormula(undo, &p.angle, 3);
  NotifyCellSet(&p.angle);
  for (const auto& [cell, number] : {std::pair<CMVDoubleProp*, int>{&p.pinX, 4}, {&p.pinY, 5}}) {
    if (!cell->IsLocked() && cell->HasActiveFormula() && cell->FormulaUses(kGlueToServiceOpcode)) {
      RestoreCell(cell, number, undo);
    }
  }
  if (undo) undo->Add(centre ? NewAnglePinCommand(centre->x, centre->y) : NewAngleCommand());
  return 1;
}

int CMVPlaceObject::Rotate2D(double angle, const MVDPoint* centre) {
  CMVPlacement& p = m_placement;
  if (IsLocked(kLockRotate) || p.angle.IsLocked()) return 0;
  if (centre && !p.pinX.IsLocked() && !p.pinY.IsLocked()) {
    const MVDPoint pin = RotatePointAbout(MVDPoint{GetPinX(), GetPinY()}, *centre, angle);
    p.pinX.SetDouble(pin.x);
    p.pinY.SetDouble(pin.y);
    RestoreCell(&p.pinX, 4, nullptr);
    RestoreCell(&p.pinY, 5, nullptr);
    NotifyCellSet(&p.pinX);
    NotifyCellSet(&p.pinY);
  }
  p.angle.SetDouble(NormalizeAngle(GetAngle() + angle));
  NotifyCellSet(&p.angle);
  return 0;
}

int CMVPlaceObject::EndRotate2D() {
  OnRotated(0, 0, GetAngle());
  return 1;
}

bool CMVPlaceObject::BeginRotate1D(CMVUndoManager* undo, const MVDPoint* centre) {
  CMVEndPointCells* e = m_placement.ends.get();
  if (IsLocked(kLockRotate) || m_placement.angle.IsLocked() || e == nullptr) return false;
  if (e->beginX.IsLocked() || e->beginY.IsLocked() || e->endX.IsLocked() || e->endY.IsLocked()) return false;
  if (undo) {
    const std::pair<CMVDoubleProp*, int> cells[] = {{&e->beginX, 10}, {&e->beginY, 11}, {&e->endX, 12}, {&e->endY, 13}};
    for (const auto& [cell, number] : cells) {
      if (auto command = NewFormulaCommand(cell, number)) undo->Add(std::move(command));
    }
    SetBeginRoute(-1, 255, undo);
    SetEndRoute(-1, 255, undo);
  }
  if (IsKindOf(kPaintTypeCode) && m_owner) {
    if (mv::IConnectionTable* table = m_owner->GetConnectionTable()) {
      table->RemoveEntry(static_cast<std::int32_t>(GetObjectIdValue()));
    }
  }
  if (undo) undo->Add(centre ? NewAnglePinCommand(centre->x, centre->y) : NewAngleCommand());
  return true;
}

int CMVPlaceObject::Rotate1D(double angle, const MVDPoint* centre) {
  CMVEndPointCells* e = m_placement.ends.get();
  if (IsLocked(kLockRotate) || m_placement.angle.IsLocked() || e == nullptr) return 0;
  const MVDPoint c = centre ? *centre : MVDPoint{GetPinX(), GetPinY()};
  const MVDPoint begin = RotatePointAbout(MVDPoint{e->beginX.GetDouble(), e->beginY.GetDouble()}, c, angle);
  const MVDPoint end = RotatePointAbout(MVDPoint{e->endX.GetDouble(), e->endY.GetDouble()}, c, angle);
  e->beginX.SetDouble(begin.x);
  e->beginY.SetDouble(begin.y);
  e->endX.SetDouble(end.x);
  e->endY.SetDouble(end.y);
  for (CMVDoubleProp* cell : {&e->beginY, &e->beginX, &e->endX, &e->endY}) NotifyCellSet(cell);
  return 0;
}

int CMVPlaceObject::EndRotate1D() {
  if (CMVEndPointCells* e = m_placement.ends.get()) {
    const std::pair<CMVDoubleProp*, int> cells[] = {{&e->beginX, 10}, {&e->beginY, 11}, {&e->endX, 12}, {&e->endY, 13}};
    for (const auto& [cell, number] : cells) {
      if (!cell->IsLocked()) RestoreCell(cell, number, nullptr);
    }
    for (CMVDoubleProp* cell : {&e->beginY, &e->beginX, &e->endX, &e->endY}) NotifyCellSet(cell);
  }
  return 1;
}

bool CMVPlaceObject::RotateBy(CMVUndoManager* undo, double angle) {
  if (IsLocked(kLockRotate)) return false;
  if (IsOneDimensional()) {
    if (!BeginRotate1D(undo, nullptr)) return false;
    (void)Rotate1D(angle, nullptr);
    (void)EndRotate1D();
    return true;
  }
  if (BeginRotate2D(undo, nullptr) != 1) return false;
  (void)Rotate2D(angle, nullptr);
  (void)EndRotate2D();
  return true;
}

bool CMVPlaceObject::RotateAround(CMVUndoManager* undo, double angle, const MVDPoint& centre) {
  if (IsLocked(kLockRotate)) return false;
  CMVPlacement& p = m_placement;
  if (IsOneDimensional()) {
    CMVEndPointCells* e = p.ends.get();
    if (e == nullptr) return false;
    if (e->beginX.IsLocked() || e->beginY.IsLocked() || e->endX.IsLocked() || e->endY.IsLocked()) return false;
    mv::IConnectionTable* table = m_owner ? m_owner->GetConnectionTable() : nullptr;
    const auto own = static_cast<std::int32_t>(GetObjectIdValue());
    const bool beginGlued = table && m_connect && table->HasBeginTarget(own, m_connect->objBegin.GetLong());
    const bool endGlued = table && m_connect && table->HasEndTarget(own, m_connect->objEnd.GetLong());
    const auto save = [&](CMVDoubleProp& cell, int number) {
      if (auto command = NewFormulaCommand(&cell, number)) undo->Add(std::move(command));
    };
    if (undo) {
      if (!beginGlued) {
        save(e->beginX, 10);
        save(e->beginY, 11);
      }
      if (!endGlued) {
        save(e->endX, 12);
        save(e->endY, 13);
      }
      undo->Add(NewAngleCommand());
    }
    const auto turn = [&](CMVDoubleProp& x, CMVDoubleProp& y, int numberX, int numberY) {
      const MVDPoint q = RotatePointAbout(MVDPoint{x.GetDouble(), y.GetDouble()}, centre, angle);
      x.SetDouble(q.x);
      y.SetDouble(q.y);
      RestoreCell(&x, numberX, nullptr);
      RestoreCell(&y, numberY, nullptr);
    };
    if (!beginGlued) turn(e->beginX, e->beginY, 10, 11);
    if (!endGlued) turn(e->endX, e->endY, 12, 13);
    for (CMVDoubleProp* cell : {&e->beginY, &e->beginX, &e->endX, &e->endY}) NotifyCellSet(cell);
    return true;
  }
  if (p.angle.IsLocked()) return false;
  (void)DropFormula(undo, &p.angle, 3);
  if (!p.pinX.IsLocked() && !p.pinY.IsLocked()) {
    if (undo) {
      if (auto command = NewFormulaCommand(&p.pinX, 4)) undo->Add(std::move(command));
      if (auto command = NewFormulaCommand(&p.pinY, 5)) undo->Add(std::move(command));
    }
    const MVDPoint pin = RotatePointAbout(MVDPoint{GetPinX(), GetPinY()}, centre, angle);
    p.pinX.SetDouble(pin.x);
    p.pinY.SetDouble(pin.y);
    RestoreCell(&p.pinX, 4, nullptr);
    RestoreCell(&p.pinY, 5, nullptr);
    NotifyCellSet(&p.pinY);
    NotifyCellSet(&p.pinX);
  }
  if (undo) undo->Add(NewAngleCommand());
  (void)Rotate2D(angle, nullptr);
  return true;
}

bool CMVPlaceObject::RotateToAround(double angle, const MVDPoint& centre) {
  NotifyCellSet(&m_placement.pinX);
  NotifyCellSet(&m_placement.pinY);
  return RotateAround(nullptr, angle - GetAngle(), centre);
}

// ---------------------------------------------------------------------------
// Flipping

void CMVPlaceObject::FlipHorizontal(CMVUndoManager* undo, bool alsoAngle) {
  CMVPlacement& p = m_placement;
  if (IsLocked(kLockFlipX) || p.flipX.IsLocked()) return;
  NotifyCellSet(&m_events.move);
  (void)DropUnguardedFormula(undo, &p.flipX, 6);
  NotifyCellSet(&p.flipX);
  if (!IsOneDimensional() && alsoAngle && !p.angle.IsLocked()) {
    NotifyCellSet(&p.angle);
    (void)DropUnguardedFormula(undo, &p.angle, 3);
    NotifyCellSet(&p.angle);
    p.angle.SetDouble(-GetAngle());
  }
  p.flipX.SetBool(!GetFlipX());
  if (undo) undo->Add(std::make_unique<CMVCommand>(kCmdFlipX, this, alsoAngle ? 1 : 0));
}

void CMVPlaceObject::FlipVertical(CMVUndoManager* undo, bool alsoAngle) {
  CMVPlacement& p = m_placement;
  if (IsLocked(kLockFlipY) || p.flipY.IsLocked()) return;
  NotifyCellSet(&m_events.move);
  (void)DropUnguardedFormula(undo, &p.flipY, 7);
  NotifyCellSet(&p.flipY);
  if (!IsOneDimensional() && alsoAngle && !p.angle.IsLocked()) {
    (void)DropUnguardedFormula(undo, &p.angle, 3);
    p.angle.SetDouble(-GetAngle());
    NotifyCellSet(&p.angle);
  }
  p.flipY.SetBool(!GetFlipY());
  if (undo) undo->Add(std::make_unique<CMVCommand>(kCmdFlipY, this, alsoAngle ? 1 : 0));
}

// ---------------------------------------------------------------------------
// Resizing

int CMVPlaceObject::BeginResize2D(CMVUndoManager* undo, const mv::ResizeRecord& record) {
  CMVPlacement& p = m_placement;
  for (const auto& [cell, number] : {std::pair<CMVDoubleProp*, int>{&p.pinX, 4}, {&p.pinY, 5}}) {
    if (cell->IsLocked()) continue;
    RestoreCell(cell, number, undo);
    NotifyCellSet(cell);
  }
  OnBeginDrag(undo);
  const int h = record.handle;
  if (h < 0 || h > 7) return 1;
  const bool proportional = IsShiftModifier(record.modifiers) || IsLocked(kLockAspect);
  const bool side = h % 2 == 1;
  bool width = !side, height = !side;
  if (h == 1 || h == 5) {
    height = true;
    width = proportional;
  } else if (h == 3 || h == 7) {
    width = true;
    height = proportional;
  }
  const bool paint = IsKindOf(kPaintTypeCode);
  const CMVProperty* behaviour = paint ? ReadCell(kResizeBehaviour, 0, 0) : nullptr;
  const bool fixedBehaviour = behaviour && behaviour->GetInt() == 1;
  const auto handle = [&](CMVDoubleProp& cell, int sizeNumber, int textNumber) {
    if (cell.IsLocked()) return;
    if (paint) {
      if (!fixedBehaviour) RestoreCell(&cell, sizeNumber, undo);
    } else if (side) {
      RestoreCell(&cell, textNumber, undo);
    }
    NotifyCellSet(&cell);
  };
  if (width) handle(p.width, 1, kTextWidthNumber);
  if (height) handle(p.height, 2, kTextHeightNumber);
  return 1;
}

int CMVPlaceObject::EndResize2D(const mv::ResizeRecord& record) {
  CMVPlacement& p = m_placement;
  if (!p.pinX.IsLocked()) RestoreCell(&p.pinX, 4, nullptr);
  if (!p.pinY.IsLocked()) RestoreCell(&p.pinY, 5, nullptr);
  const int h = record.handle;
  if (h < 0 || h > 7) return 1;
  const bool paint = IsKindOf(kPaintTypeCode);
  const CMVProperty* behaviour = paint ? ReadCell(kResizeBehaviour, 0, 0) : nullptr;
  const auto restore = [&](CMVDoubleProp& cell, int number) {
    if (!cell.IsLocked()) RestoreCell(&cell, number, nullptr);
  };
  if (paint && !(behaviour && behaviour->GetInt() == 1)) {
    const bool shift = IsShiftModifier(record.modifiers);
    if (h == 1 || h == 5) {
      restore(p.height, 2);
      if (shift) restore(p.width, 1);
    } else if (h == 3 || h == 7) {
      restore(p.width, 1);
      if (shift) restore(p.height, 2);
    } else {
      restore(p.width, 1);
      restore(p.height, 2);
    }
  } else {
    const bool text = IsKindOf(kTextBlockTypeCode);
    restore(p.width, text ? kTextWidthNumber : 1);
    restore(p.height, text ? kTextHeightNumber : 2);
  }
  return 1;
}

int CMVPlaceObject::Resize2D(const mv::ResizeRecord& record, const MVDPoint& offset) {
  CMVPlacement& p = m_placement;
  const int h = record.handle;
  if (h < 0 || h > 7) return 1;
  // The offset as a local vector.
  MVDPoint o0{0, 0}, o1 = offset;
  WorldToLocalPt(o0);
  WorldToLocalPt(o1);
  const double dx = o1.x - o0.x, dy = o1.y - o0.y;
  const double w = GetWidth(), hgt = GetHeight();
  const double w0 = record.startWidth, h0 = record.startHeight;
  const double rx = NearZero(w) ? 0 : GetLocPinX() / w;
  const double ry = NearZero(hgt) ? 0 : GetLocPinY() / hgt;
  const bool canW = CanChangeWidth(), canH = CanChangeHeight();

  struct Axis {
    CMVDoubleProp* size;
    CMVDoubleProp* locPin;
    bool moves;      // the handle moves an edge of this axis
    bool nearEdge;   // the moved edge is at 0 (else at the far side)
    bool may;        // the size may change
    double current, start, delta, ratio;
    double next;     // new size
    bool written = false;
    double shift = 0;
  };
  Axis ax{&p.width, &p.locPinX, MovesLeft(h) || MovesRight(h), MovesLeft(h), canW, w, w0, dx, rx, w};
  Axis ay{&p.height, &p.locPinY, MovesTop(h) || MovesBottom(h), MovesTop(h), canH, hgt, h0, dy, ry, hgt};

  const auto write = [this](Axis& a, double size) {
    NotifyCellSet(a.size);
    a.size->SetDouble(size);
    a.next = size;
    a.written = true;
  };
  // The ratio of the local pin to a size that grows from exactly 0.
  const auto reevaluatedRatio = [](Axis& a) {
    a.locPin->Invalidate();
    a.locPin->Evaluate();
    return NearZero(a.next) ? a.ratio : a.locPin->GetDouble() / a.next;
  };
  const auto shiftFor = [](const Axis& a, double ratio) {
    return a.nearEdge ? (1 - ratio) * (a.current - a.next) : ratio * (a.next - a.current);
  };
  // Step 2 and 3 on one axis: the target size, clamped, and its pin shift.
  const auto plain = [&](Axis& a) {
    if (!a.moves || !a.may) return;
    const double target = a.nearEdge ? a.start - a.delta : a.start + a.delta;
    const double size = Clamp(a.current, target);
    if (a.current == 0) {
      if (size <= 0) return;
      write(a, size);
      a.shift = shiftFor(a, reevaluatedRatio(a));
      return;
    }
    write(a, size);
    a.shift = shiftFor(a, a.ratio);
  };

  const bool shift = IsShiftModifier(record.modifiers);
  const bool lockAspect = IsLocked(kLockAspect);
  const bool side = h % 2 == 1;
  if (side) {
    Axis& dragged = ax.moves ? ax : ay;
    Axis& other = ax.moves ? ay : ax;
    const bool proportional = (shift || lockAspect) && dragged.start != 0 && other.may && dragged.may;
    plain(dragged);
    if (proportional && dragged.written) {
      double size;
      if (dragged.current == 0) {
        size = other.start / dragged.start * dragged.next;
      } else {
        double k = dragged.nearEdge ? 1 - dragged.delta / dragged.start : 1 + dragged.delta / dragged.start;
        if (dragged.start < 0 && dragged.current > 0) k = -k;
        size = k > 0 ? k * other.start : 0;
      }
      write(other, size);
    }
  } else if (shift && !lockAspect) {
    plain(ax);
    plain(ay);
  } else if (canW && canH && w0 != 0 && h0 != 0) {
    double fx = ax.nearEdge ? 1 - dx / w0 : 1 + dx / w0;
    double fy = ay.nearEdge ? 1 - dy / h0 : 1 + dy / h0;
    Axis& decide = fx > fy ? ax : ay;
    Axis& other = fx > fy ? ay : ax;
    const double f = std::max(fx > fy ? fx : fy, 0.0);
    if (decide.current > 0) {
      write(decide, f * decide.start);
      write(other, f * other.start);
      decide.shift = shiftFor(decide, decide.ratio);
      const double otherRatio = NearZero(other.next) ? other.ratio : reevaluatedRatio(other);
      other.shift = shiftFor(other, otherRatio);
    } else if (decide.current == 0 && f * decide.start > 0) {
      write(decide, f * decide.start);
      write(other, other.start / decide.start * decide.next);
      decide.shift = shiftFor(decide, reevaluatedRatio(decide));
      other.shift = shiftFor(other, reevaluatedRatio(other));
    }
  } else if (canW && canH) {
    // Without start sizes there is no proportion to keep: both edges follow.
    plain(ax);
    plain(ay);
  }

  for (Axis* a : {&ax, &ay}) {
    CMVDoubleProp* locPin = a->locPin;
    locPin->Invalidate();
    locPin->Evaluate();
    // A local pin held as a plain number keeps its place relative to the
    // size, as the pin's shift above assumes; left alone it would move the
    // shape by the change of size.
    if (a->written && !locPin->HasFormula() && !locPin->IsLocked()) locPin->SetDouble(a->ratio * a->next);
    NotifyCellSet(locPin);
  }
  const MVDPoint origin = LocalToParent(MVDPoint{0, 0});
  const MVDPoint moved = LocalToParent(MVDPoint{ax.shift, ay.shift});
  const double vx = moved.x - origin.x, vy = moved.y - origin.y;
  if (!p.pinX.IsLocked() && !IsLocked(kLockMoveX) && canW) {
    NotifyCellSet(&p.pinX);
    p.pinX.SetDouble(GetPinX() + vx);
  }
  if (!p.pinY.IsLocked() && !IsLocked(kLockMoveY) && canH) {
    NotifyCellSet(&p.pinY);
    p.pinY.SetDouble(GetPinY() + vy);
  }
  return 1;
}

int CMVPlaceObject::BeginResize1D(CMVUndoManager* undo) {
  if (IsLocked(kLockHeight)) return 0;
  OnBeginDrag(undo);
  if (!m_placement.height.IsLocked()) {
    RestoreCell(&m_placement.height, 2, undo);
    NotifyCellSet(&m_placement.height);
  }
  return 1;
}

int CMVPlaceObject::Resize1D(const mv::ResizeRecord& record, const MVDPoint& offset) {
  MVDPoint o0{0, 0}, o1 = offset;
  WorldToLocalPt(o0);
  WorldToLocalPt(o1);
  const double dy = o1.y - o0.y;
  CMVDoubleProp& height = m_placement.height;
  const double h = height.GetDouble(), locY = GetLocPinY(), h0 = record.startHeight;
  const double ry = NearZero(h) ? 0 : locY / h;
  if (record.handle == 1) {
    // The edge y = 0 moves about the pin; with no ratio there is nothing to scale.
    if (h > 0 && locY != 0 && ry != 0) height.SetDouble(std::max(0.0, h0 - dy / ry));
  } else if (h == 0 || (h > 0 && std::fabs(h - locY) > 1e-6)) {
    // A line of no thickness grows from its pin side (the ratio is 0 then).
    height.SetDouble(std::max(0.0, h0 + dy / (1 - ry)));
  }
  NotifyCellSet(&height);
  return 1;
}

int CMVPlaceObject::EndResize1D() {
  if (!m_placement.height.IsLocked()) RestoreCell(&m_placement.height, 2, nullptr);
  return 1;
}

void CMVPlaceObject::RestoreBeginX() {
  if (CMVEndPointCells* e = m_placement.ends.get()) RestoreCell(&e->beginX, 10, nullptr);
}
void CMVPlaceObject::RestoreBeginY() {
  if (CMVEndPointCells* e = m_placement.ends.get()) RestoreCell(&e->beginY, 11, nullptr);
}
void CMVPlaceObject::RestoreEndX() {
  if (CMVEndPointCells* e = m_placement.ends.get()) RestoreCell(&e->endX, 12, nullptr);
}
void CMVPlaceObject::RestoreEndY() {
  if (CMVEndPointCells* e = m_placement.ends.get()) RestoreCell(&e->endY, 13, nullptr);
}

// ---------------------------------------------------------------------------
// Feedback drawing

namespace {
POINT DeviceOf(const CMVPlaceObject& object, const CMVTool& tool, double x, double y) {
  return tool.DocToDevice(object.LocalToWorld(MVDPoint{x, y}, &tool), true);
}
}  // namespace

void CMVPlaceObject::DrawOutline(CMVTool& tool) {
  CMVPortDC* dc = tool.GetDC();
  if (dc == nullptr) return;
  if (IsOneDimensional()) {
    dc->MoveTo(tool.DocToDevice(GetBeginPoint(), true));
    dc->LineTo(tool.DocToDevice(GetEndPoint(), true));
    return;
  }
  const double w = GetWidth(), h = GetHeight();
  dc->MoveTo(DeviceOf(*this, tool, 0, 0));
  dc->LineTo(DeviceOf(*this, tool, w, 0));
  dc->LineTo(DeviceOf(*this, tool, w, h));
  dc->LineTo(DeviceOf(*this, tool, 0, h));
  dc->LineTo(DeviceOf(*this, tool, 0, 0));
}

void CMVPlaceObject::DrawFrameFeedback(CMVTool& tool, int, int) {
  CMVPortDC* dc = tool.GetDC();
  if (dc == nullptr || !HasFrameFeedback()) return;
  const double w = GetWidth(), h = GetHeight();
  if (w == 0 && h == 0) return;
  if (w == 0 || h == 0) {
    dc->MoveTo(DeviceOf(*this, tool, 0, 0));
    dc->LineTo(DeviceOf(*this, tool, w, h));
    return;
  }
  dc->Quad(DeviceOf(*this, tool, w, 0), DeviceOf(*this, tool, w, h), DeviceOf(*this, tool, 0, h),
           DeviceOf(*this, tool, 0, 0));
}

void CMVPlaceObject::DrawEndHandles(CMVTool& tool, int style) {
  const CMVEndPointCells* e = m_placement.ends.get();
  if (e == nullptr) return;
  const MVDPoint begin = GetBeginPoint(), end = GetEndPoint();
  const int beginStyle = IsLocked(kLockBegin) ? 6 : e->beginX.IsLocked() ? 3 : style;
  const int endStyle = IsLocked(kLockEnd) ? 6 : e->endX.IsLocked() ? 3 : style;
  tool.DrawHandle(begin.x, begin.y, 2, beginStyle, true);
  tool.DrawHandle(end.x, end.y, 2, endStyle, true);
}

MVIRect CMVPlaceObject::GetMarkerRect(int index, const CMVTool* tool) const {
  if (tool == nullptr) return {};
  const double p16x = tool->DeviceToDocX(16), p8 = tool->DeviceToDocX(8), p16y = tool->DeviceToDocY(16);
  const double x1 = GetFlipX() ? -3 * p8 : GetWidth() + p8;
  const double pixels = (index - 1) * 16.0;
  const double y1 = tool->DeviceToDocY(GetFlipY() ? -pixels : pixels) + (GetFlipY() ? GetHeight() - p16y : 0);
  MVQuad quad = RectToWorldQuad(MVDRect(x1, y1, x1 + p16x, y1 + p16y), tool);
  tool->DocToDeviceQuad(quad, true);
  MVDRect bounds;
  quad.GetBounds(bounds, true);
  return bounds.ToRect(true);
}
