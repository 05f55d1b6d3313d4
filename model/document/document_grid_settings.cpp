// The ruler origin of the document: moving it moves the drawing the other
// way, so the shapes keep their places relative to the ruler marks.
#include "core/mv_command.h"
#include "core/undo_manager.h"
#include "model/document/mv_document.h"
#include "model/connectors/smart_connector.h"

void CMVDocument::SetRulerOrigin(const MVDPoint& origin, CMVUndoManager* undo) {
  (void)SetDouble(&m_rulerOriginX, 0, origin.x, undo, kCmdRulerOriginX);
  (void)SetDouble(&m_rulerOriginY, 0, origin.y, undo, kCmdRulerOriginY);
}

void CMVDocument::OffsetPageObjects(const MVDPoint& offset, CMVUndoManager* undo) {
  for (int i = 0; i < GetPageCount(); ++i)
    for (CMVPaint* object : mv::MembersOf(*GetPageAt(i))) object->MoveBy(offset, undo);
}

bool CMVDocument::ApplyRulerOriginCommand(CMVCommand& command, CMVUndoManager* undo) {
  if (command.GetTarget() != static_cast<CMVObject*>(static_cast<CMVSIOwner*>(this))) return false;
  const int type = command.GetType();
  if (type != kCmdRulerOriginX && type != kCmdRulerOriginY) return false;
  const auto* record = dynamic_cast<const MVValueRecord<double>*>(command.GetSaved());
  if (record == nullptr) return false;
  (void)SetDouble(type == kCmdRulerOriginX ? &m_rulerOriginX : &m_rulerOriginY, 0, record->old, undo, type);
  return true;
}
