// Requests a page or group passes on to every member: text formats, fitting
// to text and the renumbering of pasted picture resources.
#include "model/shapes/paint.h"
#include "model/shapes/paint_obj_container.h"

void CMVPaintObjContainer::RemapMemberResources(const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs) {
  for (CMVPaint* member : GetMembers()) member->RemapResources(pairs);
}

void CMVPaintObjContainer::ApplyCharFormat(const CMVCharCommand& command) {
  for (CMVPaint* member : GetMembers()) member->ApplyCharFormat(command);
}

void CMVPaintObjContainer::ApplyParaFormat(const CMVParaCommand& command) {
  for (CMVPaint* member : GetMembers()) member->ApplyParaFormat(command);
}

void CMVPaintObjContainer::ApplyTextBlockFormat(const CMVTextBlockCommand& command) {
  for (CMVPaint* member : GetMembers()) member->ApplyTextBlockFormat(command);
}

void CMVPaintObjContainer::ApplyTabFormat(const CMVTabsCommand& command, CMVUndoManager* undo) {
  for (CMVPaint* member : GetMembers()) member->ApplyTabFormat(command, undo);
}

void CMVPaintObjContainer::FitMembersToText(CMVUndoManager* undo) {
  for (CMVPaint* member : GetMembers()) member->FitToText(undo);
}
