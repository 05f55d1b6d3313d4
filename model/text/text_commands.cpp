#include "model/text/text_commands.h"

#include "core/undo_manager.h"
#include "model/text/text_object.h"

std::unique_ptr<CMVCommand> mv::NewRunRemovedCommand(CMVText& text, std::unique_ptr<CharFormatSet> run,
                                                     std::int32_t index) {
  auto record = std::make_unique<MVRunRecord>();
  record->run = std::move(run);
  record->index = index;
  return std::make_unique<CMVCommand>(CMVText::kCmdRunRemoved, &text, std::move(record));
}

std::unique_ptr<CMVCommand> mv::NewParagraphRemovedCommand(CMVText& text, std::unique_ptr<CMVParaProps> paragraph,
                                                           std::int32_t index) {
  auto record = std::make_unique<MVParagraphRecord>();
  record->paragraph = std::move(paragraph);
  record->index = index;
  return std::make_unique<CMVCommand>(CMVText::kCmdParagraphRemoved, &text, std::move(record));
}

std::unique_ptr<CMVCommand> mv::NewTabStopRemovedCommand(CMVText& text, std::unique_ptr<CMVTabStop> tabStop,
                                                         std::int32_t index) {
  auto record = std::make_unique<MVTabStopRecord>();
  record->tabStop = std::move(tabStop);
  record->index = index;
  return std::make_unique<CMVCommand>(CMVText::kCmdTabStopRemoved, &text, std::move(record));
}

int mv::PairedTextEditType(int kind, std::int32_t start, std::int32_t end, std::int32_t count) {
  switch (kind) {
    case CMVText::kCmdInsertText: return CMVText::kCmdRemoveTyped;
    case CMVText::kCmdRemoveTyped: return CMVText::kCmdInsertText;
    case CMVText::kCmdRemoveSelection: return CMVText::kCmdInsertDeleted;
    case CMVText::kCmdInsertDeleted: return CMVText::kCmdRemoveSelection;
    case CMVText::kCmdReplace: return CMVText::kCmdReplaceBack;
    case CMVText::kCmdReplaceBack: return CMVText::kCmdReplace;
    default: break;
  }
  if (end == start) return CMVText::kCmdRemoveTyped;
  return count > 0 ? CMVText::kCmdReplaceBack : CMVText::kCmdInsertDeleted;
}

bool mv::IsTextCommand(int type) {
  return (type >= CMVText::kCmdRunRemoved && type <= CMVText::kCmdTabStopInserted) ||
         (type >= CMVText::kCmdInsertText && type <= CMVText::kCmdReplaceBack);
}

namespace {

// The string part of a saved edit, replayed as an edit of the command's own
// kind so that the inverse command is its pair.
bool ReplayEdit(CMVText& text, const CMVCommand& command, CMVUndoManager* undo) {
  const auto* saved = dynamic_cast<const MVTextEditRecord*>(command.GetSaved());
  if (saved == nullptr) return false;
  const std::int32_t length = text.GetLength();
  std::int32_t start = saved->start;
  std::int32_t end = saved->end;
  const std::u16string* inserted = nullptr;
  switch (command.GetType()) {
    case CMVText::kCmdInsertText:
    case CMVText::kCmdInsertDeleted:
      end = start;
      inserted = &saved->text;
      break;
    case CMVText::kCmdReplace:
    case CMVText::kCmdReplaceBack:
      inserted = &saved->text;
      break;
    default:
      break;
  }
  // A command that no longer fits the string (it was changed outside the
  // history) is refused rather than applied to the wrong characters.
  if (start < 0 || end < start || end > length) return false;
  const auto count = static_cast<std::int32_t>(inserted ? inserted->size() : 0);
  const CMVTextEdit edit(start, end, inserted ? inserted->data() : nullptr, count, undo, command.GetType(),
                         saved->view, false, true);
  text.ApplyTextChange(edit);
  return true;
}

}  // namespace

bool mv::ApplyTextCommand(CMVCommand& command, CMVUndoManager* undo) {
  CMVText* text = command.GetTarget() ? command.GetTarget()->AsText() : nullptr;
  if (text == nullptr) return false;
  switch (command.GetType()) {
    case CMVText::kCmdRunRemoved: {
      auto* saved = dynamic_cast<MVRunRecord*>(command.GetSaved());
      if (saved == nullptr || saved->run == nullptr) return false;
      text->InsertCharacter(saved->index, std::move(saved->run), undo);
      return true;
    }
    case CMVText::kCmdParagraphRemoved: {
      auto* saved = dynamic_cast<MVParagraphRecord*>(command.GetSaved());
      if (saved == nullptr || saved->paragraph == nullptr) return false;
      text->InsertParagraph(saved->index, std::move(saved->paragraph), undo);
      return true;
    }
    case CMVText::kCmdTabStopRemoved: {
      auto* saved = dynamic_cast<MVTabStopRecord*>(command.GetSaved());
      if (saved == nullptr || saved->tabStop == nullptr) return false;
      text->InsertTabStop(saved->index, *saved->tabStop, undo);
      return true;
    }
    case CMVText::kCmdRunInserted:
      if (command.GetValue() < 0 || command.GetValue() >= text->GetCharacterCount()) return false;
      text->RemoveCharacter(command.GetValue(), undo);
      return true;
    case CMVText::kCmdParagraphInserted:
      if (command.GetValue() < 0 || command.GetValue() >= text->GetParagraphCount()) return false;
      text->RemoveParagraph(command.GetValue(), undo);
      return true;
    case CMVText::kCmdTabStopInserted:
      if (command.GetValue() < 0 || command.GetValue() >= text->GetTabStopCount()) return false;
      text->RemoveTabStop(command.GetValue(), undo);
      return true;
    default:
      break;
  }
  if (command.GetType() >= CMVText::kCmdInsertText && command.GetType() <= CMVText::kCmdReplaceBack) {
    return ReplayEdit(*text, command, undo);
  }
  return false;
}
