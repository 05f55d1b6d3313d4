// The document's snap settings word: each switch records the whole previous
// word, so undo puts back exactly what was there.
#include "core/mv_command.h"
#include "core/undo_manager.h"
#include "model/document/mv_document.h"

namespace {

std::uint32_t WithBit(std::uint32_t flags, std::uint32_t bit, bool on) { return on ? flags | bit : flags & ~bit; }

constexpr int kCmdSnapToObjects = 300;

}  // namespace

void CMVDocument::SetSnapEnabled(bool on, CMVUndoManager* undo) { (void)SetSnapFlag(kSnapOn, on, kCmdSnapEnabled, undo); }

void CMVDocument::SetGlueToGuides(bool on, CMVUndoManager* undo) {
  (void)SetSnapFlag(kGlueToGuides, on, kCmdGlueToGuides, undo);
}

bool CMVDocument::IsSnapSettingCommand(int commandType) {
  return (commandType >= kCmdSnapEnabled && commandType <= kCmdGlueToGuides) || commandType == kCmdSnapToObjects;
}

bool CMVDocument::SetSnapFlag(std::uint32_t bit, bool on, int commandType, CMVUndoManager* undo) {
  return SetInt(&m_snapFlags, 0, static_cast<std::int32_t>(WithBit(GetSnapFlags(), bit, on)), undo,
                IsSnapSettingCommand(commandType) ? commandType : 0);
}

bool CMVDocument::ApplySnapSettingCommand(CMVCommand& command, CMVUndoManager* undo) {
  if (command.GetTarget() != static_cast<CMVObject*>(static_cast<CMVSIOwner*>(this))) return false;
  if (!IsSnapSettingCommand(command.GetType())) return false;
  const auto* record = dynamic_cast<const MVValueRecord<std::int32_t>*>(command.GetSaved());
  if (record == nullptr) return false;
  (void)SetInt(&m_snapFlags, 0, record->old, undo, command.GetType());
  return true;
}
