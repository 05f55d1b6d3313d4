#include "library/search_edit.h"

#include <algorithm>
#include <iterator>

#include "dialogs/form_dialog.h"
#include "library/lib_search_services.h"
#include "platform/controls/controls.h"
#include "platform/user/user.h"
#include "platform/user/user_constants.h"

LRESULT CFindListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
  if (message == WM_LBUTTONDOWN && m_owner != nullptr && m_owner->GetSafeHwnd() != nullptr)
    m_owner->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  return result;
}

CSearchEdit::CSearchEdit() { m_list.m_owner = this; }

CSearchEdit::~CSearchEdit() {
  if (m_list.GetSafeHwnd() != nullptr) m_list.DestroyWindow();
  if (m_dropDown != nullptr && m_dropDown->GetSafeHwnd() != nullptr) m_dropDown->DestroyWindow();
  m_dropDown.reset();
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

bool CSearchEdit::IsDropDownVisible() const {
  return m_dropDown != nullptr && m_dropDown->GetSafeHwnd() != nullptr && m_dropDown->IsWindowVisible();
}

bool CSearchEdit::IsListVisible() const { return IsDropDownVisible() && m_list.GetSafeHwnd() != nullptr; }

void CSearchEdit::HideDropDown() {
  if (m_dropDown == nullptr || m_dropDown->GetSafeHwnd() == nullptr) return;
  RECT window;
  m_dropDown->GetWindowRect(&window);
  m_dropDown->SetWindowPos(nullptr, window.left, window.top, window.right - window.left, 0,
                           SWP_NOZORDER | SWP_NOACTIVATE);
  m_dropDown->ShowWindow(SW_HIDE);
}

void CSearchEdit::CheckDropDownPosition() {
  if (!IsDropDownVisible()) return;
  RECT box, drop;
  GetWindowRect(&box);
  m_dropDown->GetWindowRect(&drop);
  if (drop.left != box.left || drop.top != box.bottom) HideDropDown();
}

std::vector<std::u16string> CSearchEdit::GetCompletions() const {
  std::vector<std::u16string> items;
  if (m_list.GetSafeHwnd() == nullptr) return items;
  CWnd& list = const_cast<CFindListBox&>(m_list);
  const int count = static_cast<int>(list.SendMessage(LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    const int length = static_cast<int>(list.SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(i), 0));
    std::u16string text(static_cast<std::size_t>(std::max(length, 0)) + 1, u'\0');
    list.SendMessage(LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(std::max(length, 0)));
    items.push_back(std::move(text));
  }
  return items;
}

void CSearchEdit::TakeSelectedCompletion() {
  const int selected = static_cast<int>(m_list.SendMessage(LB_GETCURSEL, 0, 0));
  if (selected < 0) return;
  const std::vector<std::u16string> items = GetCompletions();
  if (selected >= static_cast<int>(items.size())) return;
  RECT window;
  m_dropDown->GetWindowRect(&window);
  m_dropDown->SetWindowPos(nullptr, window.left, window.top, window.right - window.left, 0,
                           SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  m_dropDown->ShowWindow(SW_HIDE);
  if (CWnd* parent = GetParent()) parent->Invalidate(TRUE);
  SetWindowText(items[static_cast<std::size_t>(selected)].c_str());
  SetSel(0, -1);
  SendMessage(EM_SCROLLCARET, 0, 0);
  SetFocus();
}

BOOL CSearchEdit::PreTranslateMessage(MSG* msg) {
  if (msg->hwnd != GetSafeHwnd()) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_KEYUP && msg->message != WM_CHAR) return FALSE;
  if (msg->message != WM_CHAR) {
    const WPARAM key = msg->wParam;
    if (key >= VK_F1 && key <= VK_F24) return FALSE;
    if (::GetKeyState(VK_CONTROL) < 0) {
      static constexpr WPARAM kEditing[] = {'A', 'C', 'V', 'X', 'Z', 'Y', VK_INSERT, VK_DELETE, VK_BACK,
                                            VK_LEFT, VK_RIGHT, VK_HOME, VK_END};
      if (std::find(std::begin(kEditing), std::end(kEditing), key) == std::end(kEditing)) return FALSE;
    }
  }
  ::TranslateMessage(msg);
  ::DispatchMessageW(msg);
  return TRUE;
}

LRESULT CSearchEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN: {
      const WPARAM key = wParam;
      if ((key == VK_UP || key == VK_DOWN) && IsListVisible()) {
        m_list.SendMessage(WM_KEYDOWN, wParam, lParam);
        return 0;
      }
      CWnd* parent = GetParent();
      const WPARAM id = static_cast<WPARAM>(GetDlgCtrlID());
      if (key == VK_RETURN) {
        if (IsListVisible()) TakeSelectedCompletion();
        if (parent != nullptr) parent->PostMessage(kMsgSearchBoxEnter, id, 0);
        break;
      }
      if (key == VK_ESCAPE) {
        if (IsListVisible()) HideDropDown();
        if (parent != nullptr) parent->PostMessage(kMsgSearchBoxEscape, id, 0);
        return 0;
      }
      break;
    }
    case WM_CHAR: {
      if (wParam == 13 || wParam == 27) return 0;
      const LRESULT result = CEdit::WindowProc(message, wParam, lParam);
      UpdateCompletion();
      return result;
    }
    case WM_KILLFOCUS: {
      const HWND to = reinterpret_cast<HWND>(wParam);
      if (m_dropDown != nullptr && m_dropDown->GetSafeHwnd() != nullptr && to != m_dropDown->GetSafeHwnd() &&
          to != m_list.GetSafeHwnd())
        HideDropDown();
      break;
    }
    default:
      break;
  }
  return CEdit::WindowProc(message, wParam, lParam);
}

bool CSearchEdit::CreateDropDown() {
  m_dropDown = std::make_unique<MVFormDialog>(nullptr);
  if (!m_dropDown->Create()) {
    m_dropDown.reset();
    return false;
  }
  RECT client;
  m_dropDown->GetClientRect(&client);
  constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_BORDER | LBS_NOTIFY | LBS_SORT;
  if (!m_list.CreateEx(0, WC_LISTBOX, u"", kStyle, 0, 0, client.right, client.bottom, m_dropDown->GetSafeHwnd(),
                       reinterpret_cast<HMENU>(static_cast<UINT_PTR>(CFindListBox::kListId)))) {
    m_dropDown->DestroyWindow();
    m_dropDown.reset();
    return false;
  }
  m_list.SendMessage(WM_SETFONT, static_cast<WPARAM>(SendMessage(WM_GETFONT, 0, 0)), FALSE);
  m_dropDown->ShowWindow(SW_HIDE);
  SetFocus();
  return true;
}

void CSearchEdit::UpdateCompletion() {
  CString typed;
  GetWindowText(typed);
  const std::u16string text = typed.Str();
  if (text.empty()) {
    if (IsDropDownVisible()) {
      HideDropDown();
      SetFocus();
    }
    return;
  }
  const std::u16string first = text.substr(0, 1);
  if (first != m_first) {
    m_first = first;
    m_candidates = mv::library::GetDictionaryWords(first);
  }
  if (m_candidates.empty()) {
    HideDropDown();
    return;
  }
  if (m_dropDown == nullptr && !CreateDropDown()) return;
  m_list.SendMessage(LB_RESETCONTENT, 0, 0);
  std::u16string lower = text;
  for (char16_t& c : lower)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  const std::size_t n = text.size();
  for (const std::u16string& candidate : m_candidates) {
    const std::u16string head = candidate.substr(0, n);
    if (head == text || head == lower)
      m_list.SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(candidate.c_str()));
  }
  const int items = static_cast<int>(m_list.SendMessage(LB_GETCOUNT, 0, 0));
  if (items == 0) {
    HideDropDown();
    m_first.clear();  // the next character fetches the candidates again
    return;
  }
  RECT box;
  GetWindowRect(&box);
  const int width = box.right - box.left;
  const int lineHeight = std::max(1, static_cast<int>(m_list.SendMessage(LB_GETITEMHEIGHT, 0, 0)));
  const int height = std::min(items + 1, kMaxLines) * lineHeight;
  m_list.SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  m_list.SendMessage(LB_SETCURSEL, 0, 0);
  ::SetWindowPos(m_dropDown->GetSafeHwnd(), HWND_TOP, box.left, box.bottom, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
}
