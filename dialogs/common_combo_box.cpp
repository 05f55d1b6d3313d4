#include "dialogs/common_combo_box.h"

#include <vector>

#include "platform/afx/afx_doc_view.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_win_app.h"
#include "platform/controls/controls.h"
#include "uiframework/mvs_toolbar.h"

namespace {

bool& FocusFlag() {
  static bool focused = false;
  return focused;
}

CView* ActiveView() {
  auto* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
  if (!frame) return nullptr;
  CFrameWnd* active = frame->GetActiveFrame();
  return active ? active->GetActiveView() : nullptr;
}

std::u16string WindowTextOf(HWND window) {
  const int length = GetWindowTextLengthW(window);
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace

IMPLEMENT_DYNCREATE(CCommonComboBox, CWnd)
IMPLEMENT_SERIAL(CCommonComboBoxButton, CMVSToolbarComboBoxButton, VERSIONABLE_SCHEMA | 1)

BOOL CCommonComboBox::PreTranslateMessage(MSG* msg) {
  if (msg->hwnd != m_hWnd && !IsChild(m_hWnd, msg->hwnd)) return CWnd::PreTranslateMessage(msg);
  if (msg->message == WM_KEYDOWN) {
    const UINT key = static_cast<UINT>(msg->wParam);
    if (key == VK_RETURN) {
      if (CView* view = ActiveView())
        view->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(m_commandId), CBN_SELENDOK),
                          reinterpret_cast<LPARAM>(m_hWnd));
      return FALSE;  // the combo still sees the key
    }
    bool editKey = key == VK_BACK || key == VK_DELETE;
    if (key == VK_UP || key == VK_DOWN) {
      const bool modified = (GetKeyState(VK_MENU) < 0) || (GetKeyState(VK_CONTROL) < 0);
      if (!modified && !SendMessage(CB_GETDROPPEDSTATE)) {
        SendMessage(CB_SHOWDROPDOWN, TRUE);
        return TRUE;
      }
      editKey = true;
    }
    if (editKey) {
      bool ranToEnd = true;
      for (HWND child = GetWindow(m_hWnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (child != ::GetFocus()) {
          ranToEnd = false;
          break;
        }
        if (key == VK_BACK) {
          MSG pending{};
          PeekMessageW(&pending, nullptr, 0, 0, PM_REMOVE);  // the WM_CHAR the key made
          ::SendMessageW(child, WM_CHAR, VK_BACK, msg->lParam);
        } else if (key == VK_DELETE) {
          ::SendMessageW(child, WM_KEYDOWN, msg->wParam, msg->lParam);
        } else {
          ranToEnd = false;
          break;
        }
      }
      if (ranToEnd) return TRUE;
    }
  } else if (msg->message == WM_LBUTTONDOWN) {
    if (CView* view = ActiveView())
      if (CWnd* parent = GetParent()) parent->SendMessage(WM_SETFOCUS, reinterpret_cast<WPARAM>(view->GetSafeHwnd()));
  }
  return CWnd::PreTranslateMessage(msg);
}

BOOL CCommonComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == CBN_CLOSEUP)
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, kComboClosedCommand, 0);
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

CCommonComboBoxButton::CCommonComboBoxButton(UINT command, int width, DWORD style)
    : CMVSToolbarComboBoxButton(command, CMVSToolBar::GetCommandImage(command, FALSE), style, width) {}

HWND CCommonComboBoxButton::CreateComboControl(HWND parent, const CRect& rect) {
  auto* combo = new CCommonComboBox;
  if (!combo->CreateEx(0, WC_COMBOBOXW, u"", controlStyle, rect.left, rect.top, rect.Width(), rect.Height(), parent,
                       reinterpret_cast<HMENU>(static_cast<UINT_PTR>(command)))) {
    delete combo;
    return nullptr;
  }
  combo->m_live = true;
  combo->m_commandId = ComboCommandId();
  return combo->GetSafeHwnd();
}

BOOL CCommonComboBoxButton::HandleControlNotify(UINT code) {
  const BOOL result = CMVSToolbarComboBoxButton::HandleControlNotify(code);
  if (code == CBN_SETFOCUS || code == CBN_KILLFOCUS) {
    FocusFlag() = code == CBN_SETFOCUS;
    return TRUE;
  }
  return result;
}

bool ComboHasFocus() { return FocusFlag(); }

void RefreshComboButtons(UINT command, bool keep) {
  std::vector<CMVSToolbarButton*> buttons;
  CMVSToolBar::GetCommandButtons(command, buttons);
  for (CMVSToolbarButton* button : buttons)
    if (auto* combo = dynamic_cast<CCommonComboBoxButton*>(button)) combo->RefreshFromView(!keep);
}

void UpdateToolbarComboValue(UINT command, DWORD data) {
  const int selection = CMVSToolbarComboBoxButton::GetComboSelection(command);
  if (selection >= 0 && CMVSToolbarComboBoxButton::GetComboItemData(command, selection) == data) return;
  CMVSToolbarComboBoxButton::SelectComboItemByData(command, data);
}

void ComboSelectOrSetText(HWND combo, const std::u16string& text) {
  if (!combo) return;
  const LRESULT index = SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str()));
  if (index != CB_ERR) {
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    return;
  }
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  SetWindowTextW(combo, text.c_str());
}

std::u16string ComboGetSelectedText(HWND combo) {
  if (!combo) return {};
  const LRESULT selection = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  if (selection == CB_ERR) return WindowTextOf(combo);
  const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(selection), 0);
  std::u16string text(static_cast<std::size_t>(std::max<LRESULT>(length, 0)) + 1, u'\0');
  SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(selection), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(std::max<LRESULT>(length, 0)));
  return text;
}

void SelectByItemData(HWND combo, DWORD_PTR data) {
  if (!combo) return;
  const LRESULT selection = SendMessageW(combo, CB_GETCURSEL, 0, 0);
  if (selection != CB_ERR &&
      static_cast<DWORD_PTR>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(selection), 0)) == data)
    return;
  const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    if (static_cast<DWORD_PTR>(SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0)) == data) {
      SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
      return;
    }
  }
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

bool HasFocus(HWND window) { return window && ::GetFocus() == window; }
