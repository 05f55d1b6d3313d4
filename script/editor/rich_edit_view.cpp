#include "script/editor/rich_edit_view.h"

#include <algorithm>
#include <vector>

#include "platform/controls/rich_edit.h"
#include "core/util/clipboard_writer.h"

IMPLEMENT_DYNAMIC(CMVRichEditView, CView)

BEGIN_MESSAGE_MAP(CMVRichEditView, CView)
  ON_COMMAND(kFirstLine, OnFirstLine)
  ON_COMMAND(kLastLine, OnLastLine)
  ON_COMMAND(kLineStart, OnLineStart)
  ON_COMMAND(kLineEnd, OnLineEnd)
  ON_COMMAND(kPageUp, OnPageUp)
  ON_COMMAND(kPageDown, OnPageDown)
  ON_COMMAND(kUnindent, OnUnindentCommand)
  ON_COMMAND(kResetFormat, OnResetFormatCommand)
  ON_COMMAND(kEditCut, OnEditCut)
  ON_COMMAND(kEditClear, OnEditClear)
  ON_COMMAND(kEditPaste, OnEditPaste)
  ON_COMMAND(kEditCopy, OnEditCopy)
  ON_COMMAND(kSelectAll, OnEditSelectAll)
  ON_COMMAND(kUndo, OnEditUndo)
  ON_COMMAND(kRedo, OnEditRedo)
  ON_COMMAND(kGoToLine, OnGoToLineCommand)
  ON_UPDATE_COMMAND_UI(kGoToLine, OnUpdateAlways)
  ON_UPDATE_COMMAND_UI(kEditPaste, OnUpdateEditPaste)
  ON_UPDATE_COMMAND_UI(kUndo, OnUpdateEditUndo)
  ON_UPDATE_COMMAND_UI(kRedo, OnUpdateEditRedo)
  ON_UPDATE_COMMAND_UI(kFirstLine, OnUpdateAlways)
  ON_UPDATE_COMMAND_UI(kLastLine, OnUpdateAlways)
  ON_UPDATE_COMMAND_UI(kLineStart, OnUpdateAlways)
  ON_UPDATE_COMMAND_UI(kLineEnd, OnUpdateAlways)
END_MESSAGE_MAP()

namespace {

constexpr UINT kEditChildId = 1;
constexpr int kUndoLimit = 1000;

bool IsLetter(UINT ch) {
  return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= 0xC0 && ch != 0xD7 && ch != 0xF7);
}

}  // namespace

CMVRichEditView::~CMVRichEditView() = default;

BOOL CMVRichEditView::PreCreateWindow(CREATESTRUCT& cs) {
  if (!CView::PreCreateWindow(cs)) return FALSE;
  cs.style |= WS_CLIPCHILDREN;
  return TRUE;
}

LRESULT CMVRichEditView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      const LRESULT result = CView::WindowProc(message, wParam, lParam);
      if (result == -1) return result;
      mv::RegisterRichEditClass();
      constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                               ES_AUTOHSCROLL | ES_WANTRETURN | ES_NOHIDESEL;
      const HWND edit = ::CreateWindowExW(0, RICHEDIT_CLASSW, u"", kStyle, 0, 0, 0, 0, m_hWnd,
                                          reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kEditChildId)), nullptr, nullptr);
      if (!edit) return -1;
      m_edit.view = this;
      m_edit.SubclassWindow(edit);
      // Plain source text: several undo levels, no word wrap.
      SendToEdit(EM_SETTEXTMODE, TM_RICHTEXT | TM_MULTILEVELUNDO | TM_MULTICODEPAGE);
      SendToEdit(EM_SETUNDOLIMIT, kUndoLimit);
      SendToEdit(EM_SETTARGETDEVICE, 0, 1);
      return result;
    }
    case WM_SIZE:
      if (m_edit.GetSafeHwnd()) ::MoveWindow(m_edit.GetSafeHwnd(), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      break;
    case WM_SETFOCUS:
      if (m_edit.GetSafeHwnd()) {
        ::SetFocus(m_edit.GetSafeHwnd());
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      return 1;  // the control covers the view
    case WM_PAINT: {
      PAINTSTRUCT ps;
      ::BeginPaint(m_hWnd, &ps);
      ::EndPaint(m_hWnd, &ps);
      return 0;
    }
    case WM_DESTROY:
      if (m_edit.GetSafeHwnd()) m_edit.UnsubclassWindow();
      break;
    default:
      break;
  }
  return CView::WindowProc(message, wParam, lParam);
}

LRESULT CMVRichEditView::EditWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (view) {
    if (message == WM_KEYDOWN && view->OnEditKeyDown(static_cast<UINT>(wParam))) return 0;
    if (message == WM_CHAR && view->OnEditChar(static_cast<UINT>(wParam))) return 0;
  }
  const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
  if (view && message == WM_CHAR) {
    // The control has opened the new line: carry the indentation over.
    if (wParam == u'\r') view->AutoIndent();
    // A separator is an undo step of its own.
    if (!IsLetter(static_cast<UINT>(wParam))) view->SendToEdit(EM_STOPGROUPTYPING);
  }
  return result;
}

LRESULT CMVRichEditView::SendToEdit(UINT message, WPARAM wParam, LPARAM lParam) const {
  const HWND edit = m_edit.GetSafeHwnd();
  return edit ? ::SendMessageW(edit, message, wParam, lParam) : 0;
}

std::u16string CMVRichEditView::GetText() const {
  const int length = static_cast<int>(SendToEdit(WM_GETTEXTLENGTH));
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  const int got = static_cast<int>(SendToEdit(WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data())));
  text.resize(static_cast<std::size_t>(std::clamp(got, 0, length)));
  return text;
}

void CMVRichEditView::SetText(const std::u16string& text) {
  SendToEdit(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  SendToEdit(EM_EMPTYUNDOBUFFER);
  SetSelection(0, 0);
}

int CMVRichEditView::GetTextLength() const {
  GETTEXTLENGTHEX request{GTL_NUMCHARS | GTL_PRECISE, CP_UNICODE_RE};
  return static_cast<int>(SendToEdit(EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&request)));
}

void CMVRichEditView::GetSelection(int& start, int& end) const {
  CHARRANGE range{0, 0};
  SendToEdit(EM_EXGETSEL, 0, reinterpret_cast<LPARAM>(&range));
  start = range.cpMin;
  end = range.cpMax;
}

void CMVRichEditView::SetSelection(int start, int end) {
  CHARRANGE range{start, end};
  SendToEdit(EM_EXSETSEL, 0, reinterpret_cast<LPARAM>(&range));
  SendToEdit(EM_SCROLLCARET);
}

int CMVRichEditView::LineCount() const { return static_cast<int>(SendToEdit(EM_GETLINECOUNT)); }
int CMVRichEditView::LineOfChar(int position) const {
  return static_cast<int>(SendToEdit(EM_EXLINEFROMCHAR, 0, position));
}
int CMVRichEditView::LineStart(int line) const { return static_cast<int>(SendToEdit(EM_LINEINDEX, line)); }

std::u16string CMVRichEditView::LineText(int line) const {
  const int start = LineStart(line);
  if (start < 0) return {};
  const int length = static_cast<int>(SendToEdit(EM_LINELENGTH, start));
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  TEXTRANGEW range{{start, start + length}, text.data()};
  const int got = static_cast<int>(SendToEdit(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&range)));
  text.resize(static_cast<std::size_t>(std::clamp(got, 0, length)));
  return text;
}

int CMVRichEditView::CaretLine() const {
  int start = 0, end = 0;
  GetSelection(start, end);
  return LineOfChar(end);
}

void CMVRichEditView::ReplaceSelection(const std::u16string& text) {
  m_modified = true;
  StartSearchAfresh();
  SendToEdit(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
}

void CMVRichEditView::CutSelection() {
  m_modified = true;
  StartSearchAfresh();
  SendToEdit(WM_CUT);
}

void CMVRichEditView::ClearSelection() {
  m_modified = true;
  StartSearchAfresh();
  SendToEdit(WM_CLEAR);
}

void CMVRichEditView::PasteText() {
  // Only text is taken from the clipboard, never formats or objects.
  m_modified = true;
  StartSearchAfresh();
  std::u16string text;
  {
    ClipboardWriter clipboard;
    if (!clipboard.Open(m_hWnd)) return;
    (void)clipboard.GetUnicodeText(text);
  }
  if (!text.empty()) ReplaceSelection(text);
}

bool CMVRichEditView::UndoEdit() {
  m_modified = true;
  StartSearchAfresh();
  SendToEdit(EM_UNDO);
  return true;
}

bool CMVRichEditView::RedoEdit() {
  m_modified = true;
  StartSearchAfresh();
  SendToEdit(EM_REDO);
  return true;
}

void CMVRichEditView::GoToLine(int n) {
  const int count = LineCount();
  int index = 0;
  if (n == 0) index = CaretLine();
  else if (n < 0) index = 0;
  else if (n > count) index = count;
  else index = n - 1;
  int start = LineStart(index);
  if (start < 0) start = GetTextLength();
  SetSelection(start, start);
  // The selected line becomes the top line.
  SendToEdit(EM_LINESCROLL, 0, -count);
  SendToEdit(EM_LINESCROLL, 0, n == 0 ? 0 : index);
}

bool CMVRichEditView::SelectionSpansLines() const {
  int start = 0, end = 0;
  GetSelection(start, end);
  return LineOfChar(start) != LineOfChar(end);
}

bool CMVRichEditView::SelectedLines(int& first, int& last) const {
  int start = 0, end = 0;
  GetSelection(start, end);
  first = LineOfChar(start);
  last = LineOfChar(end);
  if (first == last) return false;
  if (end == LineStart(last) && last > first) --last;
  return true;
}

void CMVRichEditView::SelectLines(int first, int last) {
  const int start = LineStart(first);
  const int next = last + 1 < LineCount() ? LineStart(last + 1) : GetTextLength();
  SetSelection(start, next);
}

bool CMVRichEditView::IndentSelection() {
  int first = 0, last = 0;
  if (!SelectedLines(first, last)) return false;
  m_modified = true;
  for (int line = first; line <= last; ++line) {
    const int at = LineStart(line);
    SetSelection(at, at);
    SendToEdit(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u"\t"));
  }
  SelectLines(first, last);
  return true;
}

bool CMVRichEditView::UnindentSelection() {
  int first = 0, last = 0;
  if (!SelectedLines(first, last)) return false;
  m_modified = true;
  for (int line = first; line <= last; ++line) {
    if (LineText(line).starts_with(u'\t')) {
      const int at = LineStart(line);
      SetSelection(at, at + 1);
      SendToEdit(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(u""));
    }
  }
  SelectLines(first, last);
  return true;
}

void CMVRichEditView::AutoIndent() {
  const int line = CaretLine();
  if (line == 0) return;
  const std::u16string above = LineText(line - 1);
  const std::size_t tabs = std::min(above.find_first_not_of(u'\t'), above.size());
  if (tabs == 0) return;
  const std::u16string indent(tabs, u'\t');
  SendToEdit(EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(indent.c_str()));
}

bool CMVRichEditView::OnEditKeyDown(UINT key) {
  const bool control = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
  const bool shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0;
  switch (key) {
    case VK_BACK:
    case VK_INSERT:
    case VK_DELETE:
      m_modified = true;
      StartSearchAfresh();
      return false;
    case VK_HOME:
      if (!control) return false;
      OnFirstLine();
      return true;
    case VK_END:
      if (!control) return false;
      OnLastLine();
      return true;
    case VK_TAB:
      if (!SelectionSpansLines()) return false;
      if (shift) UnindentSelection();
      else IndentSelection();
      return true;
    default: return false;
  }
}

bool CMVRichEditView::OnEditChar(UINT ch) {
  m_modified = true;
  StartSearchAfresh();
  // The key-down has indented the lines already.
  if (ch == u'\t' && SelectionSpansLines()) return true;
  // Undo takes back one word or one separator at a time.
  if (!IsLetter(ch)) SendToEdit(EM_STOPGROUPTYPING);
  return false;
}

void CMVRichEditView::OnFirstLine() {
  SetSelection(0, 0);
  SendToEdit(EM_LINESCROLL, 0, -LineCount());
}

void CMVRichEditView::OnLastLine() {
  GoToLine(LineCount());
  OnLineEnd();
}

void CMVRichEditView::OnLineStart() {
  const int start = LineStart(CaretLine());
  SetSelection(start, start);
}

void CMVRichEditView::OnLineEnd() {
  const int line = CaretLine();
  const int end = LineStart(line) + static_cast<int>(LineText(line).size());
  SetSelection(end, end);
}

void CMVRichEditView::OnPageUp() { SendToEdit(WM_KEYDOWN, VK_PRIOR); }
void CMVRichEditView::OnPageDown() { SendToEdit(WM_KEYDOWN, VK_NEXT); }
void CMVRichEditView::OnUnindentCommand() { UnindentSelection(); }
void CMVRichEditView::OnResetFormatCommand() { ResetTextFormat(); }
void CMVRichEditView::OnEditCopy() { SendToEdit(WM_COPY); }
void CMVRichEditView::OnEditSelectAll() { SetSelection(0, -1); }

void CMVRichEditView::OnUpdateEditPaste(CCmdUI* ui) {
  ui->Enable(::IsClipboardFormatAvailable(CF_UNICODETEXT) || ::IsClipboardFormatAvailable(CF_TEXT));
}
void CMVRichEditView::OnUpdateEditUndo(CCmdUI* ui) { ui->Enable(SendToEdit(EM_CANUNDO) != 0); }
void CMVRichEditView::OnUpdateEditRedo(CCmdUI* ui) { ui->Enable(SendToEdit(EM_CANREDO) != 0); }
