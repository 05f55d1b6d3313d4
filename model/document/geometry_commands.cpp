#include "model/document/geometry_commands.h"

#include "core/mv_command.h"
#include "core/undo_manager.h"
#include "model/geometry/geometry_owner.h"
#include "model/geometry/line_segment.h"

bool mv::IsGeometryCommand(int type) {
  return type == CMVLineSegment::kCommandEllipseData ||
         (type >= CMVLineSegment::kCommandCircularToLine && type <= CMVLineSegment::kCommandEllipticToCircular);
}

bool mv::ApplyGeometryCommand(CMVCommand& command, CMVUndoManager* inverse) {
  const int type = command.GetType();
  if (!IsGeometryCommand(type) || command.GetTarget() == nullptr) return false;
  if (type == CMVLineSegment::kCommandEllipseData) {
    auto* record = dynamic_cast<MVEllipseDataRecord*>(command.GetSaved());
    if (record == nullptr || record->row == nullptr || record->row->GetArcData() == nullptr) return false;
    if (inverse) inverse->Add(record->row->NewEllipseDataCommand());
    record->row->GetArcData()->refX = record->refX;
    record->row->GetArcData()->refY = record->refY;
    return true;
  }
  // Kind commands name the shape (its cell owner) as their target.
  auto* owner = dynamic_cast<mv::IGeometryOwner*>(command.GetTarget());
  auto* record = dynamic_cast<MVArcKindRecord*>(command.GetSaved());
  if (owner == nullptr || record == nullptr || record->row == nullptr) return false;
  CMVLineSegment& row = *record->row;
  switch (type) {
    case CMVLineSegment::kCommandCircularToLine:
      if (!record->data) return false;
      row.AttachArcData(std::move(record->data), inverse, *owner);
      return true;
    case CMVLineSegment::kCommandEllipticToLine:
      if (!record->data) return false;
      row.AttachEllipticData(std::move(record->data), inverse, *owner);
      return true;
    case CMVLineSegment::kCommandLineToCircular:
    case CMVLineSegment::kCommandAttachElliptic:
      row.ConvertToLine(inverse, *owner);
      return true;
    case CMVLineSegment::kCommandCircularToElliptic:
      row.ConvertEllipticToCircular(inverse, *owner);
      return true;
    case CMVLineSegment::kCommandEllipticToCircular:
      row.ConvertCircularToElliptic(inverse, *owner);
      return true;
    default:
      return false;
  }
}
