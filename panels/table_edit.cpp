#include "panels/table_edit.h"

#include "core/util/active_frame.h"
#include "platform/afx/afx_doc_view.h"
#include "platform/base/utf16.h"

IMPLEMENT_DYNAMIC(CTableEdit, CEdit)

BEGIN_MESSAGE_MAP(CTableEdit, CEdit)
  ON_WM_SETFOCUS()
END_MESSAGE_MAP()

LRESULT CTableEdit::Cut() { return SendMessage(WM_CUT, 0, 0); }

void CTableEdit::OnSetFocus(CWnd* oldWnd) {
  CEdit::OnSetFocus(oldWnd);
  const int length = ::GetWindowTextLengthW(m_hWnd);
  SetSel(length, length);
}

void CTableEdit::DeleteCharacter(bool forward) {
  int start = 0;
  int end = 0;
  GetSel(start, end);
  if (start == end) {
    // A character outside the basic plane is two units: both go together,
    // also from a caret put between them.
    const CString text = GetWindowText();
    const std::u16string_view units(text.GetString(), static_cast<std::size_t>(text.GetLength()));
    const auto caret = static_cast<std::size_t>(start);
    if (forward) {
      const std::size_t from = mv::CodePointStart(units, caret);
      SetSel(static_cast<int>(from), static_cast<int>(mv::CodePointEnd(units, from)));
    } else if (start > 0) {
      const std::size_t to = mv::CodePointStart(units, caret) == caret ? caret : mv::CodePointEnd(units, caret);
      SetSel(static_cast<int>(mv::CodePointStart(units, to - 1)), static_cast<int>(to));
    }
  }
  Clear();
}

BOOL CTableEdit::PreTranslateMessage(MSG* msg) {
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return CEdit::PreTranslateMessage(msg);
  CView* view = ::GetActiveView();
  if (!view) return CEdit::PreTranslateMessage(msg);

  if (msg->message == WM_SYSKEYDOWN)
    return ::GetFocus() == m_hWnd ? TRUE : CEdit::PreTranslateMessage(msg);

  switch (msg->wParam) {
    case VK_RETURN:
      view->SendMessage(WM_COMMAND, mv::kTableApplyCommand);
      return TRUE;
    case VK_ESCAPE: {
      // The command may close the view: hold on to its window, not the object.
      const HWND viewWnd = view->GetSafeHwnd();
      view->SendMessage(WM_COMMAND, mv::kTableCancelCommand);
      if (::IsWindow(viewWnd)) ::SetFocus(viewWnd);
      return TRUE;
    }
    case VK_DELETE:
      if (::GetKeyState(VK_SHIFT) < 0) Cut();
      else DeleteCharacter(true);
      return TRUE;
    case VK_BACK:
      DeleteCharacter(false);
      return TRUE;
    default:
      return CEdit::PreTranslateMessage(msg);
  }
}
