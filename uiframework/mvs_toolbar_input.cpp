// Toolbar mouse and keyboard input outside customize mode: pressing,
// tracking and releasing buttons, the hot button, label shortcuts, focus,
// the status prompt and the toolbar control messages.
#include <algorithm>
#include <cstring>

#include "platform/afx/afx_doc_view.h"
#include "platform/afx/afx_frame.h"
#include "platform/controls/message_box.h"
#include "uiframework/mvs_keyboard_manager.h"
#include "uiframework/mvs_menu_services.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_toolbar_menu_button.h"
#include "uiframework/menu_ids_internal.h"

namespace {

// Whether a toolbar object is still alive and attached after a command ran.
bool StillAlive(const CMVSToolBar* bar, HWND hwnd) {
  if (!IsWindow(hwnd) || CWnd::FromHandlePermanent(hwnd) != bar) return false;
  const auto& live = CMVSToolBar::GetLiveToolbars();
  return std::find(live.begin(), live.end(), bar) != live.end();
}

}  // namespace

HHOOK CMVSToolBar::s_mouseHook = nullptr;
CMVSToolBar* CMVSToolBar::s_hookedBar = nullptr;

void CMVSToolBar::SetMouseHook(BOOL on) {
  if (on) {
    if (!s_mouseHook) s_mouseHook = ::SetWindowsHookExW(WH_MOUSE, MouseHookProc, nullptr, ::GetCurrentThreadId());
    return;
  }
  if (s_mouseHook) ::UnhookWindowsHookEx(s_mouseHook);
  s_mouseHook = nullptr;
  s_hookedBar = nullptr;
  // A copy: cancelling may end a popup and with it its bar.
  const std::list<CMVSToolBar*> live = GetLiveToolbars();
  for (CMVSToolBar* bar : live)
    if (StillAlive(bar, bar->GetSafeHwnd())) bar->OnCancelMode(0, 0);
}

LRESULT CMVSToolBar::MouseHookProc(int code, WPARAM wParam, LPARAM lParam) {
  if (code != HC_ACTION) return ::CallNextHookEx(s_mouseHook, code, wParam, lParam);
  if (wParam != WM_MOUSEMOVE) return 0;
  const auto* info = reinterpret_cast<const MOUSEHOOKSTRUCT*>(lParam);
  auto* bar = dynamic_cast<CMVSToolBar*>(CWnd::FromHandlePermanent(::WindowFromPoint(info->pt)));
  if (bar && StillAlive(bar, bar->GetSafeHwnd())) {
    CPoint client(info->pt);
    bar->ScreenToClient(&client);
    bar->OnMouseMove(0, client);
  } else {
    bar = nullptr;
  }
  CMVSToolBar* left = s_hookedBar;
  if (left && left != bar) {
    // No leave message comes while the frame holds the capture.
    left->m_trackingLeave = FALSE;
    left->m_lastMousePoint = CPoint(-1, -1);
    if (const int old = left->m_hotIndex; old != -1) {
      left->m_hotIndex = -1;
      left->OnHotChanged(-1);
      left->RedrawButton(old);
    }
  }
  s_hookedBar = bar;
  return 0;
}

void CMVSToolBar::ShowCommandPrompt(UINT command) {
  if (s_mouseHook) return;  // help mode's prompt stands
  if (command == static_cast<UINT>(-1)) {
    command = kIdleMessage;
  } else if (command >= 0xF000 && command < 0xF1F0) {
    command = 0xEF00 + (command - 0xF000) / 16;
  } else if (command > 0xFEFF) {
    command = 0xEF1F;
  }
  HWND owner = m_hWnd ? GetWindow(m_hWnd, GW_OWNER) : nullptr;
  HWND target = owner ? owner : ::GetParent(m_hWnd);
  if (target) ::SendMessageW(target, WM_SETMESSAGESTRING, command, 0);
}

BOOL CMVSToolBar::ProcessCommand(CMVSToolbarButton* button) {
  if (!button || button->command == 0 || button->command == static_cast<UINT>(-1)) return FALSE;
  MVSMenuSound::Request(MVSMenuSound::kCommand);
  CommandUsage().CountCommandUse(button->command);
  HWND owner = GetWindow(m_hWnd, GW_OWNER);
  // A floating bar's parent is its floating frame; its commands belong to
  // the frame it was made in.
  HWND site = m_pDockSite ? m_pDockSite->GetSafeHwnd() : nullptr;
  HWND target = owner ? owner : site ? site : ::GetParent(m_hWnd);
  if (target) ::PostMessageW(target, WM_COMMAND, button->command, 0);
  return TRUE;
}

void CMVSToolBar::RestoreFocus() {
  if (m_focusBefore && IsWindow(m_focusBefore)) ::SetFocus(m_focusBefore);
  m_focusBefore = nullptr;
}

void CMVSToolBar::OnHotChanged(int index) {
  if (index == m_menuHotIndex && m_menuHotIndex != -1) index = -1;
  m_menuHotIndex = index;
  int openIndex = -1;
  CMVSToolbarMenuButton* open = GetOpenMenuButton(&openIndex);
  if (!open && !customizeMode) return;
  if (index < 0 || index >= GetButtonCount()) {
    m_menuHotIndex = -1;
    if (customizeMode && !altCustomizing && open) open->CancelPopup();
    return;
  }
  auto* wanted = dynamic_cast<CMVSToolbarMenuButton*>(GetButton(index));
  if (wanted != open) {
    if (open) open->CancelPopup();
    if (wanted) wanted->HandleClick(this, TRUE);
  } else if (customizeMode && open) {
    open->CancelPopup();
  }
  if (customizeMode && m_dropIndex == -1) {
    const int oldSelected = m_selectedIndex;
    CMVSToolbarButton* selected = GetButton(m_menuHotIndex);
    m_selectedIndex = (selected && !selected->IsSeparator()) ? m_menuHotIndex : -1;
    if (oldSelected != -1) RedrawButton(oldSelected);
    if (m_selectedIndex != -1) RedrawButton(m_selectedIndex);
  }
  if (m_menuHotIndex != -1 && m_menuHotIndex != m_hotIndex) {
    const int old = m_hotIndex;
    m_hotIndex = m_menuHotIndex;
    if (old != -1) RedrawButton(old);
    RedrawButton(m_hotIndex);
    UpdateWindow();
  }
}

CMVSToolbarMenuButton* CMVSToolBar::GetOpenMenuButton(int* index) const {
  if (index) *index = -1;
  for (int i = 0; i < GetButtonCount(); ++i) {
    auto* button = dynamic_cast<CMVSToolbarMenuButton*>(GetButton(i));
    if (button && button->IsPopupOpen()) {
      if (index) *index = i;
      return button;
    }
  }
  return nullptr;
}

BOOL CMVSToolBar::SetHot(CMVSToolbarButton* button) {
  if (!button) {
    m_menuHotIndex = -1;
    return TRUE;
  }
  const int index = ButtonToIndex(button);
  if (index < 0) return FALSE;
  if (index != m_menuHotIndex) OnHotChanged(index);
  return TRUE;
}

BOOL CMVSToolBar::DropDownMenu(CMVSToolbarButton* button) {
  auto* menuButton = dynamic_cast<CMVSToolbarMenuButton*>(button);
  if (!menuButton || !menuButton->HandleClick(this, TRUE)) return FALSE;
  if (menuButton->popup && menuButton->popup->GetSafeHwnd()) {
    menuButton->popup->SendMessage(WM_KEYDOWN, VK_HOME, 0);
  }
  SetHot(menuButton);
  return TRUE;
}

namespace {

// Runs `step` with the popup animation off, as keyboard switching wants.
template <typename F>
auto WithoutAnimation(F step) {
  const int saved = MVSMenuOptions::animationType;
  MVSMenuOptions::animationType = 0;
  auto result = step();
  MVSMenuOptions::animationType = saved;
  return result;
}

}  // namespace

static BOOL SwitchMenu(CMVSToolBar& bar, int direction) {
  int openIndex = -1;
  if (!bar.GetOpenMenuButton(&openIndex)) return FALSE;
  const int count = bar.GetButtonCount();
  int index = openIndex;
  for (;;) {
    index = (index + direction + count) % count;
    if (index == openIndex) return TRUE;
    auto* candidate = dynamic_cast<CMVSToolbarMenuButton*>(bar.GetButton(index));
    if (candidate && !(candidate->style & TBBS_DISABLED)) break;
  }
  return WithoutAnimation([&] {
    bar.OnHotChanged(index);
    auto* hot = dynamic_cast<CMVSToolbarMenuButton*>(bar.GetButton(bar.GetMenuHotIndex()));
    if (hot && hot->popup && hot->popup->GetSafeHwnd()) hot->popup->SendMessage(WM_KEYDOWN, VK_HOME, 0);
    return TRUE;
  });
}

BOOL CMVSToolBar::PrevMenu() { return SwitchMenu(*this, -1); }

BOOL CMVSToolBar::NextMenu() { return SwitchMenu(*this, 1); }

void CMVSToolBar::Deactivate() {
  if (m_hotIndex != -1) {
    const int old = m_hotIndex;
    m_menuHotIndex = m_hotIndex = -1;
    RedrawButton(old);
    UpdateWindow();
    ShowCommandPrompt(static_cast<UINT>(-1));
  }
  RestoreFocus();
}

BOOL CMVSToolBar::TranslateChar(UINT key) {
  CMVSToolbarButton* button = FindMnemonic(static_cast<char16_t>(TranslateKeyToChar(key)));
  if (!button) return FALSE;
  if (WithoutAnimation([&] { return DropDownMenu(button); })) return TRUE;
  return ProcessCommand(button);
}

void CMVSToolBar::OnLButtonDown(UINT flags, CPoint point) {
  const int index = HitTest(point);
  if (index < 0) {
    m_pressedIndex = -1;
    if (customizeMode && !m_locked) m_selectedIndex = -1;
    OnHotChanged(-1);
    CControlBar::OnLButtonDown(flags, point);
    return;
  }
  altCustomizing = FALSE;
  if (altCustomizeAllowed && !customizeMode && (GetKeyState(VK_MENU) & 0x8000)) altCustomizing = TRUE;
  if ((customizeMode || altCustomizing) && !m_locked) {
    CustomizePress(flags, point, index);
    return;
  }

  m_pressedIndex = index;
  UpdateButton(index);
  CMVSToolbarButton* button = GetButton(index);
  if (!button || (button->style & TBBS_DISABLED)) {
    m_pressedIndex = -1;
    return;
  }
  SetButtonStyle(index, button->style | TBBS_PRESSED);
  UpdateWindow();
  ShowCommandPrompt(button->command);

  if (button->HandleClick(this, FALSE)) {
    const int still = ButtonToIndex(button);
    if (still >= 0) SetButtonStyle(still, button->style & ~TBBS_PRESSED);
    m_pressedIndex = m_hotIndex = -1;
    OnHotChanged(-1);
    if (still >= 0) RedrawButton(still);
  } else {
    m_savedCapture = ::SetCapture(m_hWnd);
  }
}

void CMVSToolBar::OnMouseMove(UINT flags, CPoint point) {
  if (ResizeMove(point)) return;
  if (customizeMode && !m_locked) return;
  if (point == m_lastMousePoint) return;
  m_lastMousePoint = point;
  const int oldHot = m_hotIndex;
  int hot = HitTest(point);
  if (hot < 0 && ::GetFocus() == m_hWnd) return;
  if (CMVSToolbarButton* button = GetButton(hot)) {
    if (button->IsSeparator() || ((button->style & TBBS_DISABLED) && !AllowHighlightDisabled())) hot = -1;
  }
  m_hotIndex = hot;

  if (!m_trackingLeave) {
    m_trackingLeave = TRUE;
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof(track);
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = m_hWnd;
    track.dwHoverTime = HOVER_DEFAULT;
    TrackMouseEvent(&track);
  }
  if (m_hotIndex == oldHot) return;

  if (m_pressedIndex != -1) {
    const UINT style = GetButtonStyle(m_pressedIndex);
    SetButtonStyle(m_pressedIndex, m_hotIndex == m_pressedIndex ? (style | TBBS_PRESSED) : (style & ~TBBS_PRESSED));
  }
  const auto mayRepaint = [this](int index) {
    return m_menuMode || m_pressedIndex == -1 || index == m_pressedIndex;
  };
  if (oldHot != -1 && mayRepaint(oldHot)) RedrawButton(oldHot);
  if (m_hotIndex != -1 && mayRepaint(m_hotIndex)) {
    RedrawButton(m_hotIndex);
    UpdateWindow();
  }
  if (CMVSToolbarButton* hotButton = GetButton(m_hotIndex);
      hotButton && (m_menuMode || m_hotIndex == m_pressedIndex || m_pressedIndex == -1)) {
    ShowCommandPrompt(hotButton->command);
  } else if (m_pressedIndex == -1 || (m_menuMode && m_hotIndex == -1)) {
    ShowCommandPrompt(static_cast<UINT>(-1));
  }
  OnHotChanged(m_hotIndex);
  (void)flags;
}

void CMVSToolBar::OnLButtonUp(UINT flags, CPoint point) {
  if (ResizeRelease(point)) return;
  if (customizeMode && !m_locked) return;
  if (m_pressedIndex == -1) {
    CControlBar::OnLButtonUp(flags, point);
    return;
  }
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  if (m_savedCapture && IsWindow(m_savedCapture)) ::SetCapture(m_savedCapture);
  m_savedCapture = nullptr;

  m_hotIndex = HitTest(point);
  const int pressed = m_pressedIndex;
  CMVSToolbarButton* button = GetButton(pressed);
  UINT newStyle = button->style & ~TBBS_PRESSED;
  const bool over = m_hotIndex == pressed;
  bool take = false;
  if (over) {
    UpdateButton(pressed);
    newStyle = button->style & ~TBBS_PRESSED;
    if (!(newStyle & TBBS_DISABLED)) {
      take = true;
      if (newStyle & TBBS_CHECKBOX) {
        if (newStyle & TBBS_INDETERMINATE) newStyle &= ~(TBBS_INDETERMINATE | TBBS_PRESSED);
        newStyle ^= TBBS_CHECKED;
      }
    }
  }
  ShowCommandPrompt(static_cast<UINT>(-1));
  m_pressedIndex = m_hotIndex = -1;
  RestoreFocus();

  const HWND self = m_hWnd;
  if (take && !OnButtonCommand(button) && button->command != 0 && button->command != static_cast<UINT>(-1)) {
    RedrawButton(pressed);
    CommandUsage().CountCommandUse(button->command);
    if (!button->HandleClickRelease()) {
      if (CWnd* target = GetCommandTarget()) target->SendMessage(WM_COMMAND, button->command, 0);
    }
  }
  // The command may have destroyed the bar or rebuilt its buttons.
  if (!StillAlive(this, self)) return;
  const int index = ButtonToIndex(button);
  if (index < 0) return;
  SetButtonStyle(index, newStyle);
  UpdateButton(index);
  RedrawButton(index);
  m_lastMousePoint = CPoint(-1, -1);
  OnMouseMove(flags, point);
}

void CMVSToolBar::OnLButtonDblClk(UINT flags, CPoint point) {
  const int index = HitTest(point);
  if (index < 0) {
    CControlBar::OnLButtonDblClk(flags, point);
    return;
  }
  GetButton(index)->HandleDoubleClick(this);
  OnLButtonDown(flags, point);
}

LRESULT CMVSToolBar::OnMouseLeave(WPARAM, LPARAM) {
  if (s_mouseHook) return 0;
  if (m_menuMode && !customizeMode && GetOpenMenuButton()) return 0;
  m_lastMousePoint = CPoint(-1, -1);
  m_trackingLeave = FALSE;
  if (m_hotIndex != -1 && ::GetFocus() != m_hWnd) {
    const int old = m_hotIndex;
    m_hotIndex = -1;
    OnHotChanged(-1);
    RedrawButton(old);
    ShowCommandPrompt(static_cast<UINT>(-1));
  }
  return 0;
}

void CMVSToolBar::CancelPress() {
  if (m_pressedIndex != -1 || m_hotIndex != -1) {
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
    if (m_pressedIndex != -1) SetButtonStyle(m_pressedIndex, GetButtonStyle(m_pressedIndex) & ~TBBS_PRESSED);
    m_pressedIndex = m_hotIndex = -1;
    OnHotChanged(-1);
  }
  for (const auto& button : m_buttons) button->CancelPopup();
  Invalidate();
}

LRESULT CMVSToolBar::OnCancelMode(WPARAM wParam, LPARAM lParam) {
  if (m_hWnd) DefWindowProc(WM_CANCELMODE, wParam, lParam);
  CancelResize();
  CancelPress();
  return 0;
}

LRESULT CMVSToolBar::OnContextMenu(WPARAM, LPARAM lParam) {
  if (customizeMode) {
    if (m_locked) {
      MessageBeep(static_cast<UINT>(-1));
    } else {
      CustomizeContextMenu(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
    }
    return 0;
  }
  OnHotChanged(-1);
  CWnd* target = m_pDockSite ? static_cast<CWnd*>(m_pDockSite) : AfxGetParentFrame(this);
  if (target) target->SendMessage(mv::GetToolbarMessages().popupMenu, reinterpret_cast<WPARAM>(m_hWnd), lParam);
  return 0;
}

void CMVSToolBar::OnSetFocus(CWnd* oldWnd) {
  CControlBar::OnSetFocus(oldWnd);
  if (!oldWnd || !oldWnd->GetSafeHwnd() || !IsWindow(oldWnd->GetSafeHwnd())) return;
  const auto isToolbar = [](HWND hwnd) {
    return hwnd && dynamic_cast<CMVSToolBar*>(CWnd::FromHandlePermanent(hwnd)) != nullptr;
  };
  HWND old = oldWnd->GetSafeHwnd();
  if (!isToolbar(old) && !isToolbar(::GetParent(old))) m_focusBefore = old;
}

void CMVSToolBar::OnKillFocus(CWnd* newWnd) {
  CControlBar::OnKillFocus(newWnd);
  if (customizeMode) return;
  if (auto* popup = newWnd ? dynamic_cast<CMVSPopupMenu*>(CWnd::FromHandlePermanent(newWnd->GetSafeHwnd())) : nullptr;
      popup && popup->GetParentToolBar() == this) {
    return;
  }
  Deactivate();
}

BOOL CMVSToolBar::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE && CancelResize()) return TRUE;
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE && !GetOpenMenuButton()) {
    Deactivate();
    RestoreFocus();
    return TRUE;
  }
  return CControlBar::PreTranslateMessage(msg);
}

BOOL CMVSToolBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (customizeMode && !m_locked) {
    if (lParam == 0 && OnCustomizeCommand(LOWORD(wParam))) return TRUE;
    return CControlBar::OnCommand(wParam, lParam);
  }
  HWND owner = GetWindow(m_hWnd, GW_OWNER);
  HWND target = owner ? owner : ::GetParent(m_hWnd);
  const auto buttonOf = [this](HWND control) -> CMVSToolbarButton* {
    if (!control) return nullptr;
    for (const auto& button : m_buttons) {
      HWND own = button->GetControlWindow();
      if (own && (own == control || IsChild(own, control))) return button.get();
    }
    return nullptr;
  };
  if (lParam != 0) {
    CMVSToolbarButton* button = buttonOf(reinterpret_cast<HWND>(lParam));
    const UINT code = HIWORD(wParam);
    if (button && button->HandleControlNotify(code) && target) {
      ::PostMessageW(target, WM_COMMAND, MAKEWPARAM(button->command, code), lParam);
    }
    return TRUE;
  }
  if (LOWORD(wParam) == IDCANCEL) {
    RestoreFocus();
    return TRUE;
  }
  if (LOWORD(wParam) == IDOK) {
    if (CMVSToolbarButton* button = buttonOf(::GetFocus()); button && target) {
      ::PostMessageW(target, WM_COMMAND, button->command, 0);
    }
    return TRUE;
  }
  return FALSE;
}

LRESULT CMVSToolBar::ForwardOwnerDraw(UINT message, WPARAM wParam, LPARAM lParam) {
  if (lParam == 0) return FALSE;
  // A measure request names the control only by its id.
  const HWND control = message == WM_DRAWITEM ? reinterpret_cast<const DRAWITEMSTRUCT*>(lParam)->hwndItem
                                              : ::GetDlgItem(m_hWnd, static_cast<int>(wParam));
  LRESULT result = 0;
  if (CWnd* child = control != nullptr ? FromHandlePermanent(control) : nullptr)
    if (child->OnChildNotify(message, wParam, lParam, &result)) return result != 0 ? result : TRUE;
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  if (owner == nullptr) owner = ::GetParent(m_hWnd);
  return owner != nullptr ? ::SendMessageW(owner, message, wParam, lParam) : FALSE;
}

LRESULT CMVSToolBar::OnButtonCountMessage(WPARAM, LPARAM) { return GetButtonCount(); }

LRESULT CMVSToolBar::OnGetItemRectMessage(WPARAM wParam, LPARAM lParam) {
  GetItemRect(static_cast<int>(wParam), reinterpret_cast<RECT*>(lParam));
  return TRUE;
}

LRESULT CMVSToolBar::OnGetButtonMessage(WPARAM wParam, LPARAM lParam) {
  auto* out = reinterpret_cast<TBBUTTON*>(lParam);
  const CMVSToolbarButton* button = GetButton(static_cast<int>(wParam));
  if (!out || !button) return FALSE;
  *out = TBBUTTON{};
  out->idCommand = static_cast<int>(button->command);
  out->fsState = static_cast<BYTE>(button->style >> 16);
  out->fsStyle = static_cast<BYTE>(button->style);
  return TRUE;
}

LRESULT CMVSToolBar::OnGetButtonTextMessage(WPARAM wParam, LPARAM lParam) {
  const int index = CommandToIndex(static_cast<UINT>(wParam));
  const CString text = index >= 0 ? GetButton(index)->text : CString();
  if (auto* buffer = reinterpret_cast<char16_t*>(lParam)) {
    std::memcpy(buffer, text.GetString(), sizeof(char16_t) * (static_cast<std::size_t>(text.GetLength()) + 1));
  }
  return text.GetLength();
}

LRESULT CMVSToolBar::OnHelpHitTest(WPARAM, LPARAM lParam) {
  OnCancelMode(0, 0);
  const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  const int index = HitTest(point);
  CMVSToolbarButton* button = index >= 0 ? GetButton(index) : nullptr;
  if (!button || button->IsSeparator()) {
    MessageBeep(static_cast<UINT>(-1));
    return -1;
  }
  if (button->HandleHelpClick(this)) return -1;
  if (button->command == 0 || button->command == static_cast<UINT>(-1)) return -1;
  // The help is chosen: the bars need not follow the pointer any more.
  SetMouseHook(FALSE);
  return static_cast<LRESULT>(HID_BASE_COMMAND + button->command);
}
