// The document's style list operations that record undo: add, rename,
// include flags, replace and delete, and the interpreter of their commands.
#include <algorithm>

#include "core/mv_command.h"
#include "model/document/mv_document.h"
#include "model/document/mv_style.h"

namespace {

// A style taken out of the list, kept with its former index.
struct StyleListRecord final : MVCommandRecord {
  StyleListRecord(std::unique_ptr<CMVStyle> s, std::int32_t i) : style(std::move(s)), index(i) {}
  void Detach() override { (void)style.release(); }
  std::unique_ptr<CMVStyle> style;
  std::int32_t index;
};

// A style of the list (not owned) and what one of its own fields held.
struct StyleFieldRecord final : MVCommandRecord {
  StyleFieldRecord(CMVStyle* s, std::u16string n, std::uint8_t i) : style(s), name(std::move(n)), includes(i) {}
  CMVStyle* style;
  std::u16string name;
  std::uint8_t includes;
};

// Sets `cell` (a style cell of `document`) to the value of `source`, a cell
// of the same class, through the typed setter of its kind.
void SetStyleCellFrom(CMVDocument& document, CMVLinkProperty& cell, const CMVLinkProperty& source, int number,
                      CMVUndoManager* undo) {
  if (dynamic_cast<const CMVColorProp*>(&source)) {
    (void)document.SetColor(&cell, number, source.GetColor(), undo, CMVCommand::kSetColor);
  } else if (dynamic_cast<const CMVByteProp*>(&source)) {
    (void)document.SetByte(&cell, number, source.GetByte(), undo, CMVCommand::kSetByte);
  } else if (dynamic_cast<const CMVShortProp*>(&source)) {
    (void)document.SetShort(&cell, number, source.GetShort(), undo, CMVCommand::kSetShort);
  } else if (dynamic_cast<const CMVIntProp*>(&source)) {
    (void)document.SetInt(&cell, number, source.GetInt(), undo, CMVCommand::kSetInt);
  } else if (dynamic_cast<const CMVLongProp*>(&source)) {
    (void)document.SetLong(&cell, number, source.GetLong(), undo, CMVCommand::kSetLong);
  } else if (dynamic_cast<const CMVFloatProp*>(&source)) {
    (void)document.SetFloat(&cell, number, source.GetFloat(), undo, CMVCommand::kSetFloat);
  } else if (dynamic_cast<const CMVDoubleProp*>(&source)) {
    (void)document.SetDouble(&cell, number, source.GetDouble(), undo, CMVCommand::kSetDouble);
  }
}

}  // namespace

CMVStyle& CMVDocument::AddStyle(std::unique_ptr<CMVStyle> style, CMVUndoManager* undo) {
  CMVStyle& added = CMVMasterDoc::AddStyle(std::move(style));
  if (undo) undo->Add(std::make_unique<CMVCommand>(kCmdStyleAdded, this, GetStyleCount() - 1));
  return added;
}

void CMVDocument::RenameStyle(CMVStyle& style, std::u16string newName, CMVUndoManager* undo) {
  const std::u16string oldName = style.GetName();
  if (undo) {
    undo->Add(std::make_unique<CMVCommand>(kCmdStyleRenamed, this,
                                           std::make_unique<StyleFieldRecord>(&style, oldName, style.GetIncludes())));
  }
  style.SetName(newName);
  m_graph.RenameStyleReferences(style.CellsOfGroups(style.GetIncludes()), oldName, newName);
  OnStylesChanged();
}

void CMVDocument::SetStyleIncludes(CMVStyle& style, std::uint8_t includes, CMVUndoManager* undo) {
  const std::uint8_t dropped = style.GetIncludes() & static_cast<std::uint8_t>(~includes);
  m_graph.DropStyleDependents(style.CellsOfGroups(dropped), undo);
  if (undo && includes != style.GetIncludes()) {
    undo->Add(std::make_unique<CMVCommand>(
        kCmdStyleIncludes, this, std::make_unique<StyleFieldRecord>(&style, style.GetName(), style.GetIncludes())));
  }
  style.SetIncludes(includes);
}

bool CMVDocument::ReplaceStyle(int index, const CMVStyle& copy, CMVUndoManager* undo) {
  CMVStyle* style = GetStyleAt(index);
  if (style == nullptr) return false;
  if (style->GetName() != copy.GetName()) RenameStyle(*style, copy.GetName(), undo);
  SetStyleIncludes(*style, static_cast<std::uint8_t>(style->GetIncludes() | copy.GetIncludes()), undo);
  // GetCell answers only for groups the style includes: the copy's decide
  // which values move.
  for (int number = 210; number <= 248; ++number) {
    const CMVLinkProperty* from = copy.GetCell(number);
    CMVLinkProperty* to = style->GetCell(number);
    if (from != nullptr && to != nullptr) SetStyleCellFrom(*this, *to, *from, number, undo);
  }
  return true;
}

bool CMVDocument::DeleteStyle(int index, CMVUndoManager* undo) {
  CMVStyle* style = GetStyleAt(index);
  if (style == nullptr) return false;
  m_graph.DropStyleDependents(style->CellsOfGroups(CMVStyle::kAll), undo);
  style->ExpireReferences();  // undo may keep the style; scripts may not
  std::unique_ptr<CMVStyle> taken = TakeStyleAt(index);
  if (undo) {
    undo->Add(std::make_unique<CMVCommand>(kCmdStyleDeleted, this,
                                           std::make_unique<StyleListRecord>(std::move(taken), index)));
  }
  OnStylesChanged();
  return true;
}

bool CMVDocument::SetCurrentStyle(int index, CMVUndoManager* undo) {
  const int before = GetCurrentStyleIndex();
  SetCurrentStyleIndex(index);
  if (GetCurrentStyleIndex() == before) return false;
  if (undo) undo->Add(std::make_unique<CMVCommand>(kCmdCurrentStyle, this, before));
  return true;
}

bool CMVDocument::ApplyStyleListCommand(CMVCommand& command, CMVUndoManager* undo) {
  switch (command.GetType()) {
    case kCmdCurrentStyle:
      (void)SetCurrentStyle(command.GetValue(), undo);
      return true;
    case kCmdStyleAdded: {
      // Undoing an addition: take the style out, kept by the inverse.
      const int index = command.GetValue();
      if (GetStyleAt(index) == nullptr) return false;
      std::unique_ptr<CMVStyle> taken = TakeStyleAt(index);
      if (undo) {
        undo->Add(std::make_unique<CMVCommand>(kCmdStyleDeleted, this,
                                               std::make_unique<StyleListRecord>(std::move(taken), index)));
      }
      break;
    }
    case kCmdStyleDeleted: {
      auto* record = dynamic_cast<StyleListRecord*>(command.GetSaved());
      if (record == nullptr || record->style == nullptr) return false;
      const int index = std::clamp(record->index, 0, GetStyleCount());
      (void)InsertStyleAt(std::move(record->style), index);
      if (undo) undo->Add(std::make_unique<CMVCommand>(kCmdStyleAdded, this, index));
      break;
    }
    case kCmdStyleRenamed: {
      auto* record = dynamic_cast<StyleFieldRecord*>(command.GetSaved());
      if (record == nullptr || record->style == nullptr) return false;
      RenameStyle(*record->style, record->name, undo);
      return true;
    }
    case kCmdStyleIncludes: {
      auto* record = dynamic_cast<StyleFieldRecord*>(command.GetSaved());
      if (record == nullptr || record->style == nullptr) return false;
      SetStyleIncludes(*record->style, record->includes, undo);
      return true;
    }
    default:
      return false;
  }
  OnStylesChanged();
  return true;
}
