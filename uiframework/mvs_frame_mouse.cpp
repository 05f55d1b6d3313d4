// The frames' mouse routing while a popup menu is open. Popups never take
// the capture, so the frame's pre-translation decides which clicks close
// the chain, which reach a popup of it, and which moves other windows see.
#include "uiframework/mvs_frame_support.h"

#include "platform/afx/afx_frame.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_popup_menu_bar.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_toolbar_button.h"
#include "uiframework/mvs_toolbar_menu_button.h"

namespace {

bool IsLive(const CWnd* wnd) { return wnd && wnd->GetSafeHwnd(); }

// With Alt held (or while customising) a press on a toolbar's embedded
// control goes to the toolbar, which drags or customises the button.
BOOL RouteToEmbeddedControlBar(POINT screen, HWND messageWindow) {
  for (CMVSToolBar* bar : CMVSToolBar::GetLiveToolbars()) {
    if (!IsLive(bar) || CWnd::FromHandlePermanent(bar->m_hWnd) != bar) continue;
    CPoint local = screen;
    bar->ScreenToClient(&local);
    const int index = bar->HitTest(local);
    if (index < 0) continue;
    CMVSToolbarButton* button = bar->GetButton(index);
    if (!button || !button->GetControlWindow() || button->GetControlWindow() != messageWindow ||
        !button->rect.PtInRect(local))
      return FALSE;
    bar->SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(local.x, local.y));
    return TRUE;
  }
  return FALSE;
}

}  // namespace

std::optional<BOOL> CMVSFrameSupport::ClickOnPopup(CMVSPopupMenu* popup, POINT screen) {
  switch (popup->HitTest(screen)) {
    case CMVSPopupMenu::kHitOutside:
      return std::nullopt;
    case CMVSPopupMenu::kHitRightShadow:
    case CMVSPopupMenu::kHitBottomShadow:
      // The shadow looks like part of the menu but does nothing: it closes.
      popup->SendMessage(WM_CLOSE);
      if (frame && frame->GetSafeHwnd()) frame->SetFocus();
      return TRUE;
    default:
      return FALSE;  // the popup handles its own clicks
  }
}

BOOL CMVSFrameSupport::RouteMouseClick(UINT message, POINT screen, HWND messageWindow) {
  const BOOL customize = CMVSToolBar::customizeMode;
  if (message == WM_LBUTTONDOWN && (customize || GetAsyncKeyState(VK_MENU) < 0) &&
      RouteToEmbeddedControlBar(screen, messageWindow))
    return TRUE;
  if (customize || !IsLive(CurrentPopup)) return FALSE;
  CMVSPopupMenu* popup = CurrentPopup;

  if (const std::optional<BOOL> taken = ClickOnPopup(popup, screen)) return *taken;

  CMVSToolbarMenuButton* parentButton = popup->GetParentButton();
  auto* bar = parentButton ? dynamic_cast<CMVSToolBar*>(parentButton->parentWnd) : nullptr;
  if (IsLive(bar)) {
    auto* popupBar = dynamic_cast<CMVSPopupMenuBar*>(bar);
    CPoint local = screen;
    bar->ScreenToClient(&local);
    if (parentButton->rect.PtInRect(local)) {
      // The item that opened this submenu keeps it open; the title or
      // button that opened the chain closes it rather than opening it anew.
      if (!popupBar && !popup->IsSendingCommand()) popup->SendMessage(WM_CLOSE);
      return TRUE;
    }
    if (popupBar) {
      popupBar->ClosePendingSubmenu();
      if (auto* parentPopup = dynamic_cast<CMVSPopupMenu*>(popupBar->GetParent()); IsLive(parentPopup)) {
        if (const std::optional<BOOL> taken = ClickOnPopup(parentPopup, screen)) return *taken;
      }
    }
  }

  // Outside the chain: it closes, and the click goes on to the window under it.
  if (!IsLive(CurrentPopup)) return FALSE;
  popup = CurrentPopup;
  if (popup->IsSendingCommand()) return FALSE;
  popup->SendMessage(WM_CLOSE);
  if (dynamic_cast<CMVSToolBar*>(CWnd::FromHandlePermanent(::GetFocus())) && frame && frame->GetSafeHwnd())
    frame->SetFocus();
  return FALSE;
}

BOOL CMVSFrameSupport::RouteMouseMove(POINT screen) {
  if (CMVSToolBar::customizeMode || !IsLive(CurrentPopup)) return FALSE;
  CRect window;
  CurrentPopup->GetWindowRect(&window);
  if (window.PtInRect(screen)) return FALSE;
  // Only the chain's ancestors and the bar holding its root see moves.
  return CurrentPopup->GetMenuBar()->FindBarUnderPoint(screen) ? FALSE : TRUE;
}
