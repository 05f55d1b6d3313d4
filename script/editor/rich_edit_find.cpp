// The source view's share of find and replace: the application hands it
// the find dialog's requests while a script view is active.
#include <algorithm>
#include <string>

#include "dialogs/app_message_box.h"
#include "dialogs/find_replace_dlg.h"
#include "dialogs/goto_line_dlg.h"
#include "platform/afx/afx_frame.h"
#include "platform/controls/rich_edit.h"
#include "platform/controls/controls.h"
#include "script/editor/rich_edit_view.h"

namespace {
constexpr int kTextNotFound = 383;     // "%s" is the find text
constexpr int kNoMatchReplaced = 559;
constexpr int kPassedTheEnd = 560;
}  // namespace

LRESULT CMVRichEditView::OnFindReplaceRequest(CMVFindReplaceDlg& dialog) {
  if (dialog.IsChanged()) StartSearchAfresh();
  m_find.CopySettings(dialog.GetState());
  if (dialog.IsFocusRequest()) {
    StartSearchAfresh();
    if (CFrameWnd* frame = GetParentFrame()) frame->ActivateFrame();
    ::SetFocus(m_hWnd);
    return 1;
  }
  m_findDialog = &dialog;
  switch (m_find.action) {
    case FindReplaceState::kFindNext: FindNextMatch(); break;
    case FindReplaceState::kReplace: ReplaceMatch(); break;
    case FindReplaceState::kReplaceAll: ReplaceAllMatches(); break;
    default: break;
  }
  m_findDialog = nullptr;
  return 1;
}

const FindReplaceState& CMVRichEditView::PrepareFindSettings() {
  int start = 0, end = 0;
  GetSelection(start, end);
  if (end > start) {
    std::u16string selected(static_cast<std::size_t>(end - start) + 1, u'\0');
    const int got = static_cast<int>(SendToEdit(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(selected.data())));
    selected.resize(static_cast<std::size_t>(std::clamp(got, 0, end - start)));
    selected.resize(std::min(selected.find_first_of(u"\r\n"), selected.size()));
    if (!selected.empty()) m_find.findText = selected;
  }
  StartSearchAfresh();
  return m_find;
}

bool CMVRichEditView::FindInText(bool advance) {
  int start = 0, end = 0;
  GetSelection(start, end);
  const int length = GetTextLength();
  const bool selected = start != end;
  FINDTEXTEXW request{};
  WPARAM flags = 0;
  if (m_find.matchCase) flags |= FR_MATCHCASE;
  if (m_find.wholeWord) flags |= FR_WHOLEWORD;
  if (!m_find.backward) {
    int from = std::min(start + (advance && selected ? 1 : 0), length);
    if (m_restart) from = 0;
    request.chrg = CHARRANGE{from, -1};
    flags |= FR_DOWN;
  } else {
    int from = std::max(end - (advance && selected ? 1 : 0), 0);
    if (m_restart) from = length;
    request.chrg = CHARRANGE{from, 0};
  }
  request.lpstrText = m_find.findText.c_str();
  if (SendToEdit(EM_FINDTEXTEXW, flags, reinterpret_cast<LPARAM>(&request)) < 0) {
    m_restart = true;
    return false;
  }
  SetSelection(request.chrgText.cpMin, request.chrgText.cpMax);
  m_nothingFound = false;
  m_restart = false;
  return true;
}

bool CMVRichEditView::SelectionMatchesFindText() const {
  int start = 0, end = 0;
  GetSelection(start, end);
  if (end - start != static_cast<int>(m_find.findText.size()) || end == start) return false;
  std::u16string selected(static_cast<std::size_t>(end - start) + 1, u'\0');
  const int got = static_cast<int>(SendToEdit(EM_GETSELTEXT, 0, reinterpret_cast<LPARAM>(selected.data())));
  selected.resize(static_cast<std::size_t>(std::clamp(got, 0, end - start)));
  return m_find.matchCase ? selected == m_find.findText : mv::ListTextEqualsNoCase(selected, m_find.findText);
}

void CMVRichEditView::OnTextNotFound() {
  std::u16string text = mv::LoadAppText(m_nothingFound ? kTextNotFound : kPassedTheEnd);
  if (const std::size_t at = text.find(u"%s"); m_nothingFound && at != std::u16string::npos)
    text.replace(at, 2, m_find.findText);
  AppMessageBox(text, MB_ICONWARNING | MB_OK);
}

bool CMVRichEditView::FindNextMatch() {
  if (FindInText(SelectionMatchesFindText())) {
    if (m_findDialog) MoveFindDialogOffCaret(*m_findDialog);
    return true;
  }
  OnTextNotFound();
  m_nothingFound = true;
  return false;
}

bool CMVRichEditView::ReplaceMatch() {
  if (SelectionMatchesFindText()) ReplaceSelection(m_find.replaceText);
  if (FindInText(true)) {
    if (m_findDialog) MoveFindDialogOffCaret(*m_findDialog);
    return true;
  }
  OnTextNotFound();
  m_nothingFound = true;
  return false;
}

bool CMVRichEditView::ReplaceAllMatches() {
  int start = 0, end = 0;
  GetSelection(start, end);
  const int line = LineOfChar(start);
  const int column = start - LineStart(line);
  // One pass from the top, always forward: backward from position 0 would
  // find nothing.
  const bool backward = m_find.backward;
  m_find.backward = false;
  m_restart = false;
  SetSelection(0, 0);
  int replaced = 0;
  while (FindInText(false)) {
    ReplaceSelection(m_find.replaceText);  // the caret ends after the new text: no match is met twice
    ++replaced;
  }
  m_find.backward = backward;
  // The caret back on its line, at its column where the line is still that long.
  const int lineStart = LineStart(std::min(line, LineCount() - 1));
  const int lineLength = static_cast<int>(SendToEdit(EM_LINELENGTH, lineStart));
  const int caret = lineStart + std::min(column, lineLength);
  SetSelection(caret, caret);
  m_modified = m_modified || replaced > 0;
  StartSearchAfresh();
  if (replaced == 0) {
    AppMessageBox(mv::LoadAppText(kNoMatchReplaced), MB_ICONWARNING | MB_OK);
    return false;
  }
  return true;
}

void CMVRichEditView::MoveFindDialogOffCaret(CWnd& dialog) {
  int start = 0, end = 0;
  GetSelection(start, end);
  POINT p{0, 0};  // the rich-edit form: the point's address, then the position
  SendToEdit(EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&p), start);
  ::ClientToScreen(m_edit.GetSafeHwnd(), &p);
  RECT box{};
  ::GetWindowRect(dialog.GetSafeHwnd(), &box);
  if (!::PtInRect(&box, p)) return;
  const int height = box.bottom - box.top;
  int top = box.top;
  if (height < p.y) top = p.y - 20 - height;
  else if (p.y + height < ::GetSystemMetrics(SM_CYSCREEN)) top = p.y + 40;
  else return;
  ::SetWindowPos(dialog.GetSafeHwnd(), nullptr, box.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMVRichEditView::OnGoToLineCommand() {
  int start = 0, end = 0;
  GetSelection(start, end);
  CMVGotoLineDlg dialog(this);
  dialog.m_line = LineOfChar(start) + 1;
  if (dialog.DoModal() == IDOK) GoToLine(dialog.m_line);
}
