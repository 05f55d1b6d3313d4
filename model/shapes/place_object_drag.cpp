// The drag protocol of placed objects (one entry point per phase that picks
// the move, end, pin, rotate or resize operation for the handle kind and the
// object's dimension) and the direct edits that dialogs, scripts and menu
// commands make through the same operations.
#include <memory>
#include <string>
#include <utility>

#include "core/mv_command.h"
#include "core/undo_manager.h"
#include "model/shapes/paint_owner.h"
#include "model/shapes/place_object.h"
#include "model/shapes/placement_records.h"

// ---------------------------------------------------------------------------
// Dispatch

int CMVPlaceObject::BeginDrag(CMVUndoManager* undo, int mode, std::int32_t kind, const mv::DragStepData& data) {
  if (const int hooked = BeginDragHook(undo, mode, kind, data)) return hooked;
  ResetDragOffset();
  const bool line = IsOneDimensional();
  int answer = 0;
  switch (kind) {
    case 0:
    case 1:
      answer = line ? BeginMove1D(undo) : BeginMove2D(undo);
      break;
    case 2:
      answer = BeginBeginPointDrag(undo, true) ? 1 : 0;
      break;
    case 3:
      answer = BeginEndPointDrag(undo, true) ? 1 : 0;
      break;
    case 4:
    case 5:
      answer = BeginPinDrag(undo);
      break;
    case 6:
    case 7:
      answer = line ? (BeginRotate1D(undo, data.centre) ? 1 : 0) : BeginRotate2D(undo, data.centre);
      break;
    case 8:
    case 9:
      if (!m_drag) m_drag = std::make_unique<mv::DragState>();
      m_drag->resize = data.resize;
      answer = line ? BeginResize1D(undo) : BeginResize2D(undo, data.resize);
      if (answer != 0 && undo) RecordResizeStart(*undo);
      break;
    default:
      break;
  }
  m_dragKind = kind;
  return answer;
}

int CMVPlaceObject::Drag(int mode, const mv::DragStepData& data) {
  if (const int hooked = DragHook(mode, data)) return hooked;
  const bool line = IsOneDimensional();
  switch (m_dragKind) {
    case 0:
    case 1:
      if (!line) return MoveBy2D(data.offset, false);
      // EndMove1D hands the drag's sum to OnMovedBy.
      AddDragOffset(data.offset);
      return MoveBy1D(data.offset);
    case 2:
      return DragBeginPoint(data.offset);
    case 3:
      return DragEndPoint(data.offset);
    case 4:
    case 5:
      return MovePinKeepPlace(data.offset);
    case 6:
    case 7:
      return line ? Rotate1D(data.angle, data.centre) : Rotate2D(data.angle, data.centre);
    case 8:
    case 9:
      return line ? Resize1D(data.resize, data.offset) : Resize2D(data.resize, data.offset);
    default:
      return 0;
  }
}

int CMVPlaceObject::EndDrag(CMVUndoManager* undo, CMVTool* tool, const CMVGlueTarget* drop) {
  if (m_dragKind == -1) return 1;
  if (const int hooked = EndDragHook(undo, tool)) return hooked;
  // A hook whose end step failed has already given up the drag.
  if (m_dragKind > 9 || m_dragKind == -1) return 0;
  const bool line = IsOneDimensional();
  int answer = 0;
  switch (m_dragKind) {
    case 2:
      answer = DropBeginPoint(tool, drop, undo) ? 1 : 0;
      break;
    case 3:
      answer = DropEndPoint(tool, drop, undo) ? 1 : 0;
      break;
    case 4:
    case 5:
      if (line) {
        // A line's pin is never dragged; nothing to finish.
        m_dragKind = -1;
        return 0;
      }
      answer = EndMovePin();  // ends the move of the pin as well
      break;
    case 6:
    case 7:
      answer = line ? EndRotate1D() : EndRotate2D();
      break;
    case 8:
    case 9:
      answer = line ? EndResize1D() : EndResize2D(m_drag ? m_drag->resize : mv::ResizeRecord{});
      break;
    default:
      answer = line ? EndMove1D() : EndMove2D();
      // EndMove1D hands a line's sum on itself.
      if (answer != 0 && !line) OnMovedBy(GetDragOffset());
      break;
  }
  if (answer != 0) m_dragKind = -1;
  return answer;
}

// ---------------------------------------------------------------------------
// End drags

namespace {
struct EndCells {
  CMVDoubleProp* x;
  CMVDoubleProp* y;
  int xNumber;
  int lockKind;
};
}  // namespace

bool CMVPlaceObject::BeginBeginPointDrag(CMVUndoManager* undo, bool unglue) {
  CMVEndPointCells* e = m_placement.ends.get();
  if (e == nullptr || IsLocked(kLockBegin) || (e->beginX.IsLocked() && e->beginY.IsLocked())) return false;
  if (m_connect && m_connect->objBegin.IsLocked()) return false;
  OnBeginDrag(undo);
  if (unglue) {
    for (const auto& [cell, number] : {std::pair<CMVDoubleProp*, int>{&e->beginX, 10}, {&e->beginY, 11}}) {
      if (cell->IsLocked()) continue;
      RestoreCell(cell, number, undo);
      NotifyCellSet(cell);
    }
    SetBeginRoute(-1, 255, undo);
  }
  if (undo) undo->Add(NewBeginPointCommand());
  return true;
}

bool CMVPlaceObject::BeginEndPointDrag(CMVUndoManager* undo, bool unglue) {
  CMVEndPointCells* e = m_placement.ends.get();
  if (e == nullptr || IsLocked(kLockEnd) || (e->endX.IsLocked() && e->endY.IsLocked())) return false;
  if (m_connect && m_connect->objEnd.IsLocked()) return false;
  OnBeginDrag(undo);
  if (unglue) {
    for (const auto& [cell, number] : {std::pair<CMVDoubleProp*, int>{&e->endX, 12}, {&e->endY, 13}}) {
      if (cell->IsLocked()) continue;
      RestoreCell(cell, number, undo);
      PropagateCellChange(cell);
    }
    SetEndRoute(-1, 255, undo);
  }
  if (undo) undo->Add(NewEndPointCommand());
  return true;
}

bool CMVPlaceObject::DropBeginPoint(CMVTool*, const CMVGlueTarget* drop, CMVUndoManager* undo) {
  return DropEnd(true, drop, undo);
}

bool CMVPlaceObject::DropEndPoint(CMVTool*, const CMVGlueTarget* drop, CMVUndoManager* undo) {
  return DropEnd(false, drop, undo);
}

bool CMVPlaceObject::DropEnd(bool begin, const CMVGlueTarget* drop, CMVUndoManager* undo) {
  if (drop && drop->target) {
    const CMVLongProp* glued = m_connect ? (begin ? &m_connect->objBegin : &m_connect->objEnd) : nullptr;
    if (glued == nullptr || !glued->IsLocked()) {
      if (begin) (void)BuildBeginGlueFormulas(*drop, true, undo); else (void)BuildEndGlueFormulas(*drop, true, undo);
    }
    return true;
  }
  if (CMVEndPointCells* e = m_placement.ends.get()) {
    CMVDoubleProp& x = begin ? e->beginX : e->endX;
    CMVDoubleProp& y = begin ? e->beginY : e->endY;
    if (!x.IsLocked()) RestoreCell(&x, begin ? 10 : 12, nullptr);
    if (!y.IsLocked()) RestoreCell(&y, begin ? 11 : 13, nullptr);
  }
  return true;
}

void CMVPlaceObject::SetBeginPoint(double x, double y, CMVUndoManager* undo) {
  if (!BeginBeginPointDrag(undo, true)) return;
  // The step of a drag to the point stores the cells and moves an automatic
  // glue point at the other end.
  const MVDPoint from = GetBeginPoint();
  (void)DragBeginPoint(MVDPoint{x - from.x, y - from.y});
  (void)DropBeginPoint(nullptr, nullptr, nullptr);
}

void CMVPlaceObject::SetEndPoint(double x, double y, CMVUndoManager* undo) {
  if (!BeginEndPointDrag(undo, true)) return;
  const MVDPoint from = GetEndPoint();
  (void)DragEndPoint(MVDPoint{x - from.x, y - from.y});
  (void)DropEndPoint(nullptr, nullptr, nullptr);
}

// ---------------------------------------------------------------------------
// Pin

std::unique_ptr<CMVCommand> CMVPlaceObject::NewPlacementCommand() {
  auto record = std::make_unique<mv::PlacementValuesRecord>();
  record->values[0] = GetPinX();
  record->values[1] = GetPinY();
  record->values[2] = GetWidth();
  record->values[3] = GetHeight();
  return std::make_unique<CMVCommand>(kCmdPlacement, this, std::move(record));
}

void CMVPlaceObject::RecordResizeStart(CMVUndoManager& undo) {
  undo.Add(NewPlacementCommand());
  const CMVPlacement& p = m_placement;
  const auto plain = [](const CMVDoubleProp& cell) { return !cell.HasFormula() && !cell.IsLocked(); };
  if (plain(p.locPinX) || plain(p.locPinY)) undo.Add(NewLocPinCommand());
}

int CMVPlaceObject::BeginPinDrag(CMVUndoManager* undo) {
  CMVPlacement& p = m_placement;
  if (IsLocked(kLockRotate) || (p.pinX.IsLocked() && p.pinY.IsLocked())) return 0;
  for (const auto& [cell, number] : {std::pair<CMVDoubleProp*, int>{&p.locPinX, 8}, {&p.locPinY, 9}}) {
    if (cell->IsLocked()) continue;
    if (undo) {
      if (auto command = NewFormulaCommand(cell, number)) undo->Add(std::move(command));
    }
    SetDefaultFormula(cell, number, true, nullptr);
    NotifyCellSet(cell);
  }
  for (const auto& [cell, number] : {std::pair<CMVDoubleProp*, int>{&p.pinX, 4}, {&p.pinY, 5}}) {
    if (cell->IsLocked()) continue;
    RestoreCell(cell, number, undo);
    NotifyCellSet(cell);
  }
  if (undo) {
    undo->Add(NewPinCommand());
    if (!p.locPinX.IsLocked() || !p.locPinY.IsLocked()) undo->Add(NewLocPinCommand());
  }
  return 1;
}

void CMVPlaceObject::MoveLocPin(double x, double y, CMVUndoManager* undo) {
  if (IsOneDimensional()) return;
  const MVDPoint target = LocalToWorld(MVDPoint{x, y});
  if (BeginPinDrag(undo) == 0) return;
  const MVDPoint pin = GetPinWorld();
  (void)MovePinKeepPlace(MVDPoint{target.x - pin.x, target.y - pin.y});
  (void)EndMovePin();
}

// ---------------------------------------------------------------------------
// Resizing

void CMVPlaceObject::ResizeFromHandle(int handle, const MVDPoint& displacement, bool keepProportions,
                                      CMVUndoManager* undo) {
  mv::ResizeRecord record;
  record.handle = handle;
  const bool side = handle % 2 == 1;
  // The modifier bits make a side keep proportions and a corner resize freely.
  record.modifiers = side == keepProportions ? 3u : 0u;
  record.startWidth = GetWidth();
  record.startHeight = GetHeight();
  m_placement.locPinX.Invalidate();
  m_placement.locPinY.Invalidate();
  if (IsOneDimensional()) {
    if (BeginResize1D(undo) == 0) return;  // LockHeight
    if (undo) RecordResizeStart(*undo);
    (void)Resize1D(record, displacement);
    (void)EndResize1D();
    return;
  }
  if (BeginResize2D(undo, record) != 0 && undo) RecordResizeStart(*undo);
  (void)Resize2D(record, displacement);
  (void)EndResize2D(record);
}

bool CMVPlaceObject::ResizeWidth(CMVUndoManager* undo, double width) {
  const double w = GetWidth(), h = GetHeight();
  if (width == w) return false;
  const MVDPoint from = LocalToWorld(MVDPoint{w, h / 2});
  const MVDPoint to = LocalToWorld(MVDPoint{width, h / 2});
  ResizeFromHandle(3, MVDPoint{to.x - from.x, to.y - from.y}, false, undo);
  return true;
}

bool CMVPlaceObject::ResizeHeight(CMVUndoManager* undo, double height) {
  const double w = GetWidth(), h = GetHeight();
  if (height == h) return false;
  const MVDPoint from = LocalToWorld(MVDPoint{w / 2, h});
  const MVDPoint to = LocalToWorld(MVDPoint{w / 2, height});
  MVDPoint d{to.x - from.x, to.y - from.y};
  // A line grows on both sides of its pin: its handle moves half as far.
  if (IsOneDimensional()) d.y *= 0.5;
  ResizeFromHandle(5, d, false, undo);
  return true;
}

bool CMVPlaceObject::ResizeTo(const MVDPoint& size, int xAnchor, int yAnchor, CMVUndoManager* undo) {
  const double dw = size.x - GetWidth(), dh = size.y - GetHeight();
  if (dw == 0 && dh == 0) return false;
  int first = 0, second = 0;  // side bits of the two handles
  MVDPoint p{0, 0}, q{0, 0};
  if (xAnchor == 0) {
    q.x = -dw / 2;
    p.x = dw / 2;
    second |= 1;
    first |= 2;
  } else if (xAnchor == 1) {
    q.x = dw;
    second |= 2;
    first |= 2;
  } else {
    q.x = -dw;
    second |= 1;
    first |= 1;
  }
  if (yAnchor == 0) {
    q.y = -dh / 2;
    p.y = dh / 2;
    second |= 4;
    first |= 8;
  } else if (yAnchor == 1) {
    q.y = dh;
    second |= 8;
    first |= 8;
  } else {
    q.y = -dh;
    second |= 4;
    first |= 4;
  }
  const MVDPoint origin = LocalToWorld(MVDPoint{0, 0});
  const auto pageVector = [&](const MVDPoint& v) {
    const MVDPoint w = LocalToWorld(v);
    return MVDPoint{w.x - origin.x, w.y - origin.y};
  };
  const MVDPoint firstMove = pageVector(p), secondMove = pageVector(q);
  ResizeFromHandle(HandleFromSides(first), firstMove, false, undo);
  if (!IsOneDimensional()) ResizeFromHandle(HandleFromSides(second), secondMove, false, undo);
  return true;
}

// ---------------------------------------------------------------------------
// Flipping about an axis

namespace {
struct SavedFormula {
  CMVDoubleProp* cell;
  int number;
  bool present;
  bool guarded;
  std::u16string text;
};
}  // namespace

void CMVPlaceObject::FlipAbout(bool vertical, double axis, CMVUndoManager* undo) {
  CMVPlacement& p = m_placement;
  CMVBoolProp& flip = vertical ? p.flipY : p.flipX;
  if (IsLocked(vertical ? kLockFlipY : kLockFlipX) || flip.IsLocked()) return;
  NotifyCellSet(&m_events.move);
  (void)DropUnguardedFormula(undo, &flip, vertical ? 7 : 6);
  NotifyCellSet(&flip);
  CMVEndPointCells* e = p.ends.get();
  if (IsOneDimensional()) {
    if (e != nullptr && !(vertical ? e->beginY : e->beginX).IsLocked() && !(vertical ? e->endY : e->endX).IsLocked()) {
      CMVDoubleProp& begin = vertical ? e->beginY : e->beginX;
      CMVDoubleProp& end = vertical ? e->endY : e->endX;
      const int beginNumber = vertical ? 11 : 10, endNumber = vertical ? 13 : 12;
      // The end formulas (glue among them) are put back once the mirrored
      // values are stored.
      SavedFormula saved[] = {{&e->beginX, 10, false, false, {}},
                              {&e->endX, 12, false, false, {}},
                              {&e->beginY, 11, false, false, {}},
                              {&e->endY, 13, false, false, {}}};
      for (SavedFormula& s : saved) {
        if (!s.cell->HasFormula()) continue;
        s.present = true;
        s.guarded = s.cell->IsGuarded();
        s.text = GetCellFormulaText(*s.cell);
      }
      (void)DropUnguardedFormula(undo, &begin, beginNumber);
      (void)DropUnguardedFormula(undo, &end, endNumber);
      NotifyCellSet(&begin);
      NotifyCellSet(&end);
      (void)SetDouble(&begin, beginNumber, 2 * axis - begin.GetDouble(), undo, CMVCommand::kSetDouble);
      (void)SetDouble(&end, endNumber, 2 * axis - end.GetDouble(), undo, CMVCommand::kSetDouble);
      RestoreCell(&begin, beginNumber, nullptr);
      RestoreCell(&end, endNumber, nullptr);
      NotifyCellSet(&begin);
      NotifyCellSet(&end);
      // A formula the owner just gave (a group's proportional one) is the
      // mirrored one and stays.
      for (const SavedFormula& s : saved) {
        if (s.present && !s.cell->HasFormula()) (void)SetCellFormula(nullptr, s.cell, s.number, s.text, true, s.guarded);
      }
    }
  } else {
    CMVDoubleProp& pin = vertical ? p.pinY : p.pinX;
    const int pinNumber = vertical ? 5 : 4;
    if (!pin.IsLocked()) {
      (void)DropUnguardedFormula(undo, &pin, pinNumber);
      NotifyCellSet(&pin);
      (void)SetDouble(&pin, pinNumber, pin.GetDouble() + (axis - pin.GetDouble()) * 2, undo, CMVCommand::kSetDouble);
      RestoreCell(&pin, pinNumber, nullptr);
    }
    // Undo of the flip command negates the Angle again, pin locked or not.
    if (!p.angle.IsLocked()) {
      (void)DropUnguardedFormula(undo, &p.angle, 3);
      NotifyCellSet(&p.angle);
      p.angle.SetDouble(-GetAngle());
    }
  }
  flip.SetBool(!flip.GetBool());
  NotifyCellSet(&flip);
  if (undo) undo->Add(std::make_unique<CMVCommand>(vertical ? kCmdFlipY : kCmdFlipX, this, 1));
}

void CMVPlaceObject::FlipHorizontalAbout(double x, CMVUndoManager* undo) { FlipAbout(false, x, undo); }

void CMVPlaceObject::FlipVerticalAbout(double y, CMVUndoManager* undo) { FlipAbout(true, y, undo); }
