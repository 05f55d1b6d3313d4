// Text edits: replacing a range of characters while runs and paragraphs
// follow, the undo command of an edit with the folding of successive typing,
// the count setters and the raw string operations.
#include <algorithm>

#include "core/mv_command.h"
#include "core/undo_manager.h"
#include "model/text/text_commands.h"
#include "model/text/text_hyperlinks.h"
#include "model/text/text_counts_internal.h"
#include "model/text/text_object.h"

namespace {

// The index of the entry holding `position`, with that entry's first and
// end positions; the last entry when the position is at or past the total.
template <typename List, typename CountOf>
std::int32_t Locate(const List& list, std::int32_t position, CountOf countOf, std::int32_t& first,
                    std::int32_t& end) {
  first = 0;
  end = 0;
  const auto size = static_cast<std::int32_t>(list.size());
  for (std::int32_t i = 0; i < size; ++i) {
    first = end;
    end += countOf(*list[static_cast<std::size_t>(i)]);
    if (end > position) return i;
  }
  return size - 1;
}

// A plain keystroke records two commands of its own (the run and paragraph
// counts); a group that small folds into the typing it continues.
constexpr std::size_t kKeystrokeCommands = 2;


}  // namespace

// ---------------------------------------------------------------------------
// Counts

void CMVText::SetRunCount(std::int32_t run, std::int32_t count, CMVUndoManager* undo) {
  CharFormatSet* r = GetCharacter(run);
  if (r == nullptr || r->GetCount() == count) return;
  if (undo) {
    undo->Add(std::make_unique<CMVCommand>(kCmdCount, this,
                                           std::make_unique<MVValueRecord<std::int32_t>>(&r->count, r->GetCount())));
  }
  r->SetCount(count);
  RunsChanged();
  if ((m_textFlags & kEditing) == 0) BeforeChange(&r->count);
}

void CMVText::SetParagraphCount(std::int32_t paragraph, std::int32_t count, CMVUndoManager* undo) {
  CMVParaProps* p = GetParagraph(paragraph);
  if (p == nullptr || p->charCount.GetLong() == count) return;
  if (undo) {
    undo->Add(std::make_unique<CMVCommand>(
        kCmdCount, this, std::make_unique<MVValueRecord<std::int32_t>>(&p->charCount, p->charCount.GetLong())));
  }
  p->charCount.SetLong(count);
  ParagraphsChanged();
  if ((m_textFlags & kEditing) == 0) BeforeChange(&p->charCount);
}

// ---------------------------------------------------------------------------
// Format adjustment

void CMVText::AdjustRunsForEdit(std::int32_t start, std::int32_t end, const char16_t* characters,
                                std::int32_t inserted, bool keepFormat, CMVUndoManager* undo, std::int32_t oldLength) {
  if (m_runs.empty()) return;
  const std::int32_t removed = end - start;
  const bool single = m_runs.size() == 1;
  if (single) {
    // A single run covers the whole string whatever its count said.
    SetRunCount(0, oldLength - removed + inserted, undo);
    if (characters != nullptr && inserted > 0) GiveInsertedCharactersFonts(0, 0, start, characters, inserted, undo);
  } else {
    std::int32_t first = 0;
    std::int32_t runEnd = 0;
    std::int32_t r = Locate(m_runs, start, RunCount, first, runEnd);
    std::int32_t deletedHere = 0;
    if (removed > 0) {
      deletedHere = std::min(removed, std::max(runEnd - start, 0));
      std::int32_t rest = removed - deletedHere;
      while (rest > 0 && r + 1 < GetCharacterCount()) {
        const std::int32_t next = m_runs[static_cast<std::size_t>(r + 1)]->GetCount();
        if (next <= rest) {
          RemoveCharacter(r + 1, undo);
          rest -= next;
        } else {
          SetRunCount(r + 1, next - rest, undo);
          rest = 0;
        }
      }
    } else if (start == first && r > 0) {
      // Typing at the end of a run continues it, unless a hyperlink on
      // either side would grow: then the characters join the next run.
      const CharFormatSet& previous = *m_runs[static_cast<std::size_t>(r - 1)];
      const bool linked = previous.GetHyperlink() != 0 || m_runs[static_cast<std::size_t>(r)]->GetHyperlink() != 0;
      if (keepFormat || !linked) --r;
    }
    SetRunCount(r, m_runs[static_cast<std::size_t>(r)]->GetCount() + inserted - deletedHere, undo);
    if (inserted == 0 && m_runs[static_cast<std::size_t>(r)]->GetCount() == 0 && m_runs.size() > 1) {
      RemoveCharacter(r, undo);
    } else if (characters != nullptr) {
      std::int32_t runStart = 0;
      for (std::int32_t i = 0; i < r; ++i) runStart += m_runs[static_cast<std::size_t>(i)]->GetCount();
      GiveInsertedCharactersFonts(r, runStart, start, characters, inserted, undo);
    }
  }
  // Deleting everything leaves no text for a hyperlink to mark.
  if (inserted == 0 && m_runs.size() == 1 && m_runs[0]->GetCount() == 0 && m_runs[0]->GetHyperlink() != 0) {
    mv::SetRunHyperlink(*this, *m_runs[0], 0, undo);
  }
}

void CMVText::AdjustParagraphsForEdit(std::int32_t start, std::int32_t end, std::int32_t inserted,
                                      CMVUndoManager* undo, std::int32_t oldLength) {
  if (m_paragraphs.empty()) return;
  const std::int32_t removed = end - start;
  if (m_paragraphs.size() == 1) {
    SetParagraphCount(0, oldLength - removed + inserted, undo);
    return;
  }
  std::int32_t first = 0;
  std::int32_t paragraphEnd = 0;
  const std::int32_t p = Locate(m_paragraphs, start, ParagraphCount, first, paragraphEnd);
  std::int32_t deletedHere = 0;
  std::int32_t takenOver = 0;
  if (removed > 0) {
    deletedHere = std::min(removed, std::max(paragraphEnd - start, 0));
    std::int32_t rest = removed - deletedHere;
    // The line feed that ended p went: p takes over what is left of the
    // record the deletion ends in, keeping its own format.
    while (rest > 0 && p + 1 < GetParagraphCount()) {
      const std::int32_t next = m_paragraphs[static_cast<std::size_t>(p + 1)]->charCount.GetLong();
      if (next > rest) takenOver = next - rest;
      rest -= std::min(next, rest);
      RemoveParagraph(p + 1, undo);
    }
  }
  CMVParaProps& paragraph = *m_paragraphs[static_cast<std::size_t>(p)];
  SetParagraphCount(p, paragraph.charCount.GetLong() + inserted - deletedHere + takenOver, undo);
  if (inserted == 0 && paragraph.charCount.GetLong() == 0 && m_paragraphs.size() > 1) RemoveParagraph(p, undo);
}

void CMVText::AdjustFormatsForEdit(const CMVTextEdit& edit, bool keepFormat) {
  const std::int32_t length = GetLength();
  AdjustRunsForEdit(edit.start, edit.end, edit.characters, edit.count, keepFormat, edit.undoGroup, length);
  AdjustParagraphsForEdit(edit.start, edit.end, edit.count, edit.undoGroup, length);
}

void CMVText::NormaliseFormatCounts(CMVUndoManager* undo) {
  const std::int32_t length = GetLength();
  const auto fix = [length](std::int32_t total, auto adjust) {
    if (total < length) adjust(total, total, length - total, total);
    if (total > length) adjust(length, total, 0, total);
  };
  std::int32_t runs = 0;
  for (const auto& run : m_runs) runs += run->GetCount();
  // A single run or paragraph covers the whole string; only its stored
  // count is brought in line.
  fix(runs, [&](std::int32_t s, std::int32_t e, std::int32_t n, std::int32_t total) {
    AdjustRunsForEdit(s, e, nullptr, n, true, undo, total);
  });
  std::int32_t paragraphs = 0;
  for (const auto& paragraph : m_paragraphs) paragraphs += paragraph->charCount.GetLong();
  fix(paragraphs, [&](std::int32_t s, std::int32_t e, std::int32_t n, std::int32_t total) {
    AdjustParagraphsForEdit(s, e, n, undo, total);
  });
}

// ---------------------------------------------------------------------------
// Edits

bool CMVText::ReplaceRange(CMVTextEdit& edit, bool keepFormat) {
  if (m_text.IsLocked()) return false;
  const std::int32_t length = GetLength();
  if (edit.end < 0) edit.end = length;
  // Outside input (scripts, the clipboard, a stale view) is refused rather
  // than applied to characters it does not name.
  if (edit.start < 0 || edit.start > edit.end || edit.end > length || edit.count < 0) return false;
  if (edit.count > 0 && edit.characters == nullptr) return false;
  if (edit.start == edit.end && edit.count == 0) return false;
  m_textFlags |= kEditing;
  AdjustFormatsForEdit(edit, keepFormat);
  ApplyTextChange(edit);
  m_textFlags &= ~kEditing;
  return true;
}

bool CMVText::SetText(const char16_t* characters, std::int32_t count, CMVUndoManager* undo) {
  CMVTextEdit edit(0, -1, characters, count, undo, 0, nullptr, false, true);
  return ReplaceRange(edit, true);
}

void CMVText::ApplyTextChange(const CMVTextEdit& edit) {
  CMVUndoManager* undo = edit.undoGroup;
  // Typing into a text drops the formula that computed it.
  if (m_text.HasFormula()) (void)RemoveFormula(undo, &m_text, kTheText);
  if (undo) RecordEditUndo(edit);
  m_text.ReplaceChars(edit.start, edit.characters, edit.count, edit.end - edit.start);
  if (m_text.IsSource() || edit.announce) {
    BeforeChange(&m_text);
  } else {
    (void)OnCellChanged(&m_text);
  }
}

void CMVText::RecordEditUndo(const CMVTextEdit& edit) {
  CMVUndoManager* undo = edit.undoGroup;
  if (undo == nullptr) return;
  const int kind = mv::PairedTextEditType(edit.commandType, edit.start, edit.end, edit.count);
  MVUndoGroup* last = edit.merge && undo->IsRecording() ? undo->CurrentGroup() : nullptr;
  if (last != nullptr && (kind == kCmdRemoveTyped || kind == kCmdInsertText)) {
    // The last edit of this text in the previous step: typing (over a
    // selection or not) or Backspaces.
    MVTextEditRecord* found = nullptr;
    int foundType = 0;
    for (auto it = last->rbegin(); it != last->rend() && found == nullptr; ++it) {
      foundType = (*it)->GetType();
      if ((*it)->GetTarget() == this &&
          (foundType == kCmdRemoveTyped || foundType == kCmdReplaceBack || foundType == kCmdInsertText))
        found = dynamic_cast<MVTextEditRecord*>((*it)->GetSaved());
    }
    const bool typed = found != nullptr && (foundType == kCmdRemoveTyped || foundType == kCmdReplaceBack);
    const bool small = undo->GetRecordingGroup()->size() <= kKeystrokeCommands;
    if (typed && kind == kCmdRemoveTyped && found->end == edit.start) {
      found->end += edit.count;
      (void)undo->ReopenLastGroup(small);
      return;
    }
    // A Backspace takes back a character typed in the same step.
    if (typed && kind == kCmdInsertText && edit.count == 0 && edit.end == found->end && edit.start >= found->start) {
      found->end = edit.start;
      (void)undo->ReopenLastGroup(small);
      return;
    }
    if (found && foundType == kCmdInsertText && kind == kCmdInsertText && edit.end - edit.start == 1 &&
        edit.end == found->start) {
      found->start = edit.start;
      found->end = edit.start;
      found->text.insert(found->text.begin(), GetString()[static_cast<std::size_t>(edit.start)]);
      (void)undo->ReopenLastGroup(false);
      return;
    }
  }
  auto record = std::make_unique<MVTextEditRecord>();
  record->start = edit.start;
  record->view = edit.view;
  switch (kind) {
    case kCmdInsertText:
    case kCmdInsertDeleted:
      record->end = edit.start;
      record->text = GetSubText(edit.start, edit.end);
      break;
    case kCmdRemoveTyped:
    case kCmdRemoveSelection:
      record->end = edit.start + edit.count;
      break;
    default:
      record->end = edit.start + edit.count;
      record->text = GetSubText(edit.start, edit.end);
      break;
  }
  undo->Add(std::make_unique<CMVCommand>(kind, this, std::move(record)));
}

// ---------------------------------------------------------------------------
// Ranges and raw string

void CMVText::ExpandToParagraphs(std::int32_t& start, std::int32_t& end) const {
  const std::u16string& s = GetString();
  const auto n = static_cast<std::int32_t>(s.size());
  start = std::clamp(start, 0, n);
  end = std::clamp(end, start, n);
  if (start == end && end < n) ++end;
  while (start > 0 && s[static_cast<std::size_t>(start - 1)] != u'\n') --start;
  if (end > 0) --end;
  if (end < n) {
    const std::size_t lineFeed = s.find(u'\n', static_cast<std::size_t>(end));
    end = lineFeed == std::u16string::npos ? n : static_cast<std::int32_t>(lineFeed) + 1;
  }
}

std::u16string CMVText::GetSubText(std::int32_t start, std::int32_t end) const {
  const std::u16string& s = GetString();
  const auto n = static_cast<std::int32_t>(s.size());
  start = std::clamp(start, 0, n);
  end = std::clamp(end, start, n);
  return s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

void CMVText::SetTextString(const char16_t* characters, std::int32_t count) {
  std::u16string text;
  if (characters != nullptr && count < 0) {
    text = characters;
  } else if (characters != nullptr && count > 0) {
    text.assign(characters, static_cast<std::size_t>(count));
  }
  m_text.SetText(text);
  InvalidateWidths();
  m_textFlags |= kStringChanged | kLayoutRefresh;
}
