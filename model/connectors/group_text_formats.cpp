// A group passes text formats and resource renumberings on to its members.
// Its own text block takes a format only when the group already has one:
// formatting a group must not give it a text of its own.
#include "model/connectors/mv_group.h"

void CMVGroup::ApplyCharFormat(const CMVCharCommand& command) {
  CMVPaintObjContainer::ApplyCharFormat(command);
  if (m_text) m_text->ApplyCharFormat(command);
}

void CMVGroup::ApplyParaFormat(const CMVParaCommand& command) {
  CMVPaintObjContainer::ApplyParaFormat(command);
  if (m_text) m_text->ApplyParaFormat(command);
}

void CMVGroup::ApplyTextBlockFormat(const CMVTextBlockCommand& command) {
  CMVPaintObjContainer::ApplyTextBlockFormat(command);
  if (m_text) m_text->ApplyTextBlockFormat(command);
}

void CMVGroup::ApplyTabFormat(const CMVTabsCommand& command, CMVUndoManager* undo) {
  CMVPaintObjContainer::ApplyTabFormat(command, undo);
  if (m_text) m_text->ApplyTabFormat(command, undo);
}

void CMVGroup::RemapResources(const std::vector<std::pair<std::int32_t, std::int32_t>>& pairs) {
  RemapMemberResources(pairs);
}
