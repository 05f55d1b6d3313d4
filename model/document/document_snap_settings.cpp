// The document's snap settings word: the two switches the menu toggles
// record the whole previous word, so undo puts back exactly what was there.
#include "core/mv_command.h"
#include "core/undo_manager.h"
#include "model/document/mv_document.h"

namespace {

std::uint32_t WithBit(std::uint32_t flags, std::uint32_t bit, bool on) { return on ? flags | bit : flags & ~bit; }

}  // namespace

void CMVDocument::SetSnapEnabled(bool on, CMVUndoManager* undo) {
  (void)SetInt(&m_snapFlags, 0, static_cast<std::int32_t>(WithBit(GetSnapFlags(), kSnapOn, on)), undo,
               kCmdSnapEnabled);
}

void CMVDocument::SetGlueToGuides(bool on, CMVUndoManager* undo) {
  (void)SetInt(&m_snapFlags, 0, static_cast<std::int32_t>(WithBit(GetSnapFlags(), kGlueToGuides, on)), undo,
               kCmdGlueToGuides);
}

bool CMVDocument::ApplySnapSettingCommand(CMVCommand& command, CMVUndoManager* undo) {
  if (command.GetTarget() != static_cast<CMVObject*>(static_cast<CMVSIOwner*>(this))) return false;
  if (command.GetType() != kCmdSnapEnabled && command.GetType() != kCmdGlueToGuides) return false;
  const auto* record = dynamic_cast<const MVValueRecord<std::int32_t>*>(command.GetSaved());
  if (record == nullptr) return false;
  (void)SetInt(&m_snapFlags, 0, record->old, undo, command.GetType());
  return true;
}
