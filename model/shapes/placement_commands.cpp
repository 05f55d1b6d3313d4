// Undo commands of the placed object: their creators and their application
// (undo and redo build the inverse through the same creators).
#include <typeinfo>

#include "core/mv_command.h"
#include "core/undo_manager.h"
#include "model/shapes/paint_owner.h"
#include "model/shapes/place_object.h"
#include "model/shapes/placement_records.h"

std::unique_ptr<MVCommandRecord> mv::MakeEndPointsRecord(std::unique_ptr<CMVEndPointCells> block) {
  return std::make_unique<PlacementBlockRecord<CMVEndPointCells>>(std::move(block));
}

std::unique_ptr<MVCommandRecord> mv::MakeGlueCellsRecord(std::unique_ptr<CMVConnectCells> block) {
  return std::make_unique<PlacementBlockRecord<CMVConnectCells>>(std::move(block));
}

namespace {

std::unique_ptr<CMVCommand> ValuesCommand(int type, CMVPlaceObject* target, double a, double b = 0, double c = 0) {
  auto record = std::make_unique<mv::PlacementValuesRecord>();
  record->values[0] = a;
  record->values[1] = b;
  record->values[2] = c;
  return std::make_unique<CMVCommand>(type, target, std::move(record));
}

const mv::PlacementValuesRecord* ValuesOf(const CMVCommand& command) {
  return dynamic_cast<const mv::PlacementValuesRecord*>(command.GetSaved());
}

template <typename Block>
std::unique_ptr<Block> TakeBlock(CMVCommand& command) {
  auto* record = dynamic_cast<mv::PlacementBlockRecord<Block>*>(command.GetSaved());
  return record ? std::move(record->block) : nullptr;
}

}  // namespace

std::unique_ptr<CMVCommand> CMVPlaceObject::NewPinCommand() {
  const MVDPoint pin = GetPinWorld();
  return ValuesCommand(kCmdPin, this, pin.x, pin.y);
}

void CMVPlaceObject::RecordPinOfMove(CMVUndoManager& undo) {
  if (MVUndoGroup* group = undo.GetRecordingGroup(); group != nullptr && !group->empty()) {
    // Compared by type, not cast: this runs for every object of a step.
    CMVCommand& last = *group->back();
    if (MVCommandRecord* saved = last.GetSaved();
        last.GetType() == kCmdPin && saved != nullptr && typeid(*saved) == typeid(mv::PinsRecord)) {
      static_cast<mv::PinsRecord*>(saved)->entries.push_back({this, GetPinWorld()});
      return;
    }
  }
  auto record = std::make_unique<mv::PinsRecord>();
  record->entries.push_back({this, GetPinWorld()});
  undo.Add(std::make_unique<CMVCommand>(kCmdPin, this, std::move(record)));
}

void CMVPlaceObject::PutPinBack(const MVDPoint& pin) {
  if (IsOneDimensional() && m_placement.ends) {
    // A line's pin follows its ends: the ends move back with it.
    const MVDPoint now = GetPinWorld();
    (void)MoveBy1D(MVDPoint{pin.x - now.x, pin.y - now.y});
  } else {
    StorePinWorld(pin);
  }
}

std::unique_ptr<CMVCommand> CMVPlaceObject::NewAngleCommand() { return ValuesCommand(kCmdAngle, this, GetAngle()); }

std::unique_ptr<CMVCommand> CMVPlaceObject::NewLocPinCommand() {
  return ValuesCommand(kCmdLocPin, this, GetLocPinX(), GetLocPinY());
}

std::unique_ptr<CMVCommand> CMVPlaceObject::NewBeginPointCommand() {
  const MVDPoint p = GetBeginPoint();
  return ValuesCommand(kCmdBeginPoint, this, p.x, p.y);
}

std::unique_ptr<CMVCommand> CMVPlaceObject::NewEndPointCommand() {
  const MVDPoint p = GetEndPoint();
  return ValuesCommand(kCmdEndPoint, this, p.x, p.y);
}

bool CMVPlaceObject::ApplyPlacementCommand(CMVCommand& command, CMVUndoManager* inverse) {
  const int type = command.GetType();
  const auto record = [inverse](std::unique_ptr<CMVCommand> c) {
    if (inverse && c) inverse->Add(std::move(c));
  };
  // Direct stores announce the cell so that its dependents follow.
  const auto store = [this](CMVProperty& cell, double value) {
    NotifyCellSet(&cell);
    cell.SetDouble(value);
  };
  if (auto* pins = type == kCmdPin ? dynamic_cast<mv::PinsRecord*>(command.GetSaved()) : nullptr) {
    // Last moved first, as the moves' own commands would be undone; the
    // inverse lists them in that order, so that it is undone first to last.
    auto back = inverse ? std::make_unique<mv::PinsRecord>() : nullptr;
    if (back) back->entries.reserve(pins->entries.size());
    for (auto it = pins->entries.rbegin(); it != pins->entries.rend(); ++it) {
      if (back) back->entries.push_back({it->object, it->object->GetPinWorld()});
      it->object->PutPinBack(it->pin);
    }
    if (back) inverse->Add(std::make_unique<CMVCommand>(kCmdPin, this, std::move(back)));
    return true;
  }
  switch (type) {
    case kCmdAngle:
    case kCmdLocPin:
    case kCmdBeginPoint:
    case kCmdEndPoint:
    case kCmdPin: {
      const mv::PlacementValuesRecord* saved = ValuesOf(command);
      if (saved == nullptr) return false;
      const double* v = saved->values;
      if (type == kCmdAngle) {
        record(NewAngleCommand());
        store(m_placement.angle, v[0]);
      } else if (type == kCmdLocPin) {
        record(NewLocPinCommand());
        store(m_placement.locPinX, v[0]);
        store(m_placement.locPinY, v[1]);
      } else if (type == kCmdPin) {
        record(NewPinCommand());
        PutPinBack({v[0], v[1]});
      } else {
        CMVEndPointCells* ends = m_placement.ends.get();
        if (ends == nullptr) return false;
        const bool begin = type == kCmdBeginPoint;
        record(begin ? NewBeginPointCommand() : NewEndPointCommand());
        MVDPoint p{v[0], v[1]};
        if (m_owner) m_owner->WorldToLocalPt(p, nullptr);
        store(begin ? ends->beginX : ends->endX, p.x);
        store(begin ? ends->beginY : ends->endY, p.y);
      }
      return true;
    }
    case kCmdPlacement: {
      const mv::PlacementValuesRecord* saved = ValuesOf(command);
      if (saved == nullptr) return false;
      record(NewPlacementCommand());
      const double* v = saved->values;
      SetPlacement(v[0], v[1], v[2], v[3]);
      return true;
    }
    case kCmdAnglePin: {
      const mv::PlacementValuesRecord* saved = ValuesOf(command);
      if (saved == nullptr) return false;
      record(NewAnglePinCommand(saved->values[1], saved->values[2]));
      (void)RotateToAround(saved->values[0], MVDPoint{saved->values[1], saved->values[2]});
      return true;
    }
    case kCmdFlipX:
      FlipHorizontal(inverse, command.GetValue() != 0);
      return true;
    case kCmdFlipY:
      FlipVertical(inverse, command.GetValue() != 0);
      return true;
    case kCmdEndsDetached:
      AttachEndPointCells(inverse, TakeBlock<CMVEndPointCells>(command));
      return true;
    case kCmdEndsAttached:
      (void)RemoveEndPoints(inverse, inverse == nullptr);
      return true;
    case kCmdDimension:
      if (command.GetValue() != 0) {
        ClearOneDimensionalFlag(inverse);
      } else {
        SetOneDimensionalFlag(inverse);
      }
      return true;
    case kCmdGlueDetached:
      SetGlueRecord(inverse, TakeBlock<CMVConnectCells>(command));
      return true;
    case kCmdGlueAttached:
      RemoveGlueRecord(inverse, false);
      return true;
    case kCmdTypeBegin:
    case kCmdTypeEnd: {
      CMVByteProp& cell = type == kCmdTypeBegin ? GetConnectCells().typeBegin : GetConnectCells().typeEnd;
      record(std::make_unique<CMVCommand>(type, this, static_cast<std::int32_t>(cell.GetByte())));
      NotifyCellSet(&cell);
      cell.SetByte(static_cast<std::uint8_t>(command.GetValue()));
      return true;
    }
    case kCmdGlueBegin:
    case kCmdGlueEnd: {
      const auto* saved = dynamic_cast<const mv::GlueChangeRecord*>(command.GetSaved());
      if (saved == nullptr) return false;
      const bool begin = type == kCmdGlueBegin;
      CMVConnectCells& cells = GetConnectCells();
      CMVLongProp& id = begin ? cells.objBegin : cells.objEnd;
      CMVByteProp& route = begin ? cells.typeBegin : cells.typeEnd;
      auto current = std::make_unique<mv::GlueChangeRecord>();
      current->id = id.GetLong();
      current->type = route.GetByte();
      record(std::make_unique<CMVCommand>(type, this, std::move(current)));
      NotifyCellSet(&id);
      id.SetLong(saved->id);
      NotifyCellSet(&route);
      route.SetByte(saved->type);
      if (mv::IConnectionTable* table = m_owner ? m_owner->GetConnectionTable() : nullptr) {
        const auto own = static_cast<std::int32_t>(GetObjectIdValue());
        if (saved->id == -1) {
          if (begin) table->ClearBeginTarget(own); else table->ClearEndTarget(own);
        } else {
          if (begin) table->SetBeginTarget(own, saved->id); else table->SetEndTarget(own, saved->id);
        }
      }
      return true;
    }
    default:
      return false;
  }
}

bool mv::IsPlacementCommand(int type) {
  switch (type) {
    case CMVPlaceObject::kCmdAngle:
    case CMVPlaceObject::kCmdPlacement:
    case CMVPlaceObject::kCmdLocPin:
    case CMVPlaceObject::kCmdBeginPoint:
    case CMVPlaceObject::kCmdEndPoint:
    case CMVPlaceObject::kCmdEndsDetached:
    case CMVPlaceObject::kCmdEndsAttached:
    case CMVPlaceObject::kCmdPin:
    case CMVPlaceObject::kCmdFlipX:
    case CMVPlaceObject::kCmdFlipY:
    case CMVPlaceObject::kCmdAnglePin:
    case CMVPlaceObject::kCmdDimension:
    case CMVPlaceObject::kCmdGlueDetached:
    case CMVPlaceObject::kCmdGlueAttached:
    case CMVPlaceObject::kCmdGlueBegin:
    case CMVPlaceObject::kCmdGlueEnd:
    case CMVPlaceObject::kCmdTypeEnd:
    case CMVPlaceObject::kCmdTypeBegin:
      return true;
    default:
      return false;
  }
}

bool mv::ApplyPlacementCommand(CMVCommand& command, CMVUndoManager* inverse) {
  if (!IsPlacementCommand(command.GetType()) || command.GetTarget() == nullptr) return false;
  CMVPlaceObject* target = command.GetTarget()->AsPlaceObject();
  return target && target->ApplyPlacementCommand(command, inverse);
}
