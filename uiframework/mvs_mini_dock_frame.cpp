#include "uiframework/mvs_mini_dock_frame.h"

#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_dock_context.h"
#include "platform/afx/afx_win_app.h"
#include "uiframework/mvs_frame_support.h"
#include "uiframework/mvs_menu_services.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_sizing_control_bar.h"
#include "uiframework/mvs_toolbar.h"

IMPLEMENT_DYNCREATE(CMVSMiniDockFrameWnd, CMiniDockFrameWnd)

BEGIN_MESSAGE_MAP(CMVSMiniDockFrameWnd, CMiniDockFrameWnd)
  ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcLButtonDownMessage)
  ON_MESSAGE(WM_NCRBUTTONDOWN, OnNcRButtonDown)
  ON_MESSAGE(WM_NCPAINT, OnNcPaint)
  ON_MESSAGE(WM_NCACTIVATE, OnNcActivate)
  ON_MESSAGE(WM_SIZE, OnSizeMessage)
  ON_MESSAGE(WM_WINDOWPOSCHANGING, OnWindowPosChanging)
  ON_MESSAGE(WM_NCMOUSEMOVE, OnNcMouseMove)
  ON_MESSAGE(WM_TIMER, OnTimerMessage)
  ON_MESSAGE(WM_CLOSE, OnCloseMessage)
END_MESSAGE_MAP()

BOOL CMVSMiniDockFrameWnd::Create(CWnd* parent, DWORD barStyle) {
  if (!CMiniDockFrameWnd::Create(parent, barStyle)) return FALSE;
  // Corners size the frame too.
  ModifyStyle(MFS_4THICKFRAME, 0);
  ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, ::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
  return TRUE;
}

CMVSSizingControlBar* CMVSMiniDockFrameWnd::GetHeldBar() const {
  return dynamic_cast<CMVSSizingControlBar*>(GetFirstBar());
}

BOOL CMVSMiniDockFrameWnd::TrackTornOffBar(CWnd* popup) {
  CControlBar* bar = GetFirstBar();
  if (!bar || !bar->GetSafeHwnd()) return FALSE;
  HWND popupWnd = popup ? popup->GetSafeHwnd() : nullptr;
  if (popupWnd) ::ShowWindow(popupWnd, SW_HIDE);
  CFrameWnd* top = bar->m_pDockSite;
  const DWORD dockStyle = bar->m_dwDockStyle;
  bar->EnableDocking(0);  // no docking while it is being placed

  bool accepted = false;
  bool quit = false;
  MSG msg{};
  while (::PeekMessageW(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) ::DispatchMessageW(&msg);
  // A WM_QUIT met while painting or a capture held elsewhere ends it at once.
  if (::PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE)) quit = true;
  const bool captureFree = ::GetCapture() == nullptr;
  if (!quit && captureFree) {
    HWND barWnd = bar->GetSafeHwnd();
    ::SetCapture(barWnd);
    CRect window;
    GetWindowRect(&window);
    // The pointer holds the frame by the middle of its top edge.
    const int grabX = (window.left + window.right) / 2 - window.left;
    constexpr int kGrabY = 5;
    ::SetCursorPos(window.left + grabX, window.top + kGrabY);
    bool done = false;
    while (!done && ::GetCapture() == barWnd && ::GetMessageW(&msg, nullptr, 0, 0)) {
      switch (msg.message) {
        case WM_MOUSEMOVE: {
          POINT cursor{};
          ::GetCursorPos(&cursor);
          ::SetWindowPos(m_hWnd, nullptr, cursor.x - grabX, cursor.y - kGrabY, 0, 0,
                         SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOZORDER);
          break;
        }
        case WM_LBUTTONUP:
          accepted = true;
          done = true;
          break;
        case WM_RBUTTONDOWN:
          done = true;
          break;
        case WM_KEYDOWN:
          if (msg.wParam == VK_ESCAPE) done = true;
          break;
        default:
          ::TranslateMessage(&msg);
          ::DispatchMessageW(&msg);
          break;
      }
    }
    if (msg.message == WM_QUIT) ::PostQuitMessage(static_cast<int>(msg.wParam));
    if (::GetCapture() == barWnd) ::ReleaseCapture();
  }
  bar->EnableDocking(dockStyle);

  if (popupWnd && ::IsWindow(popupWnd)) {
    if (accepted) {
      ::SendMessageW(popupWnd, WM_CLOSE, 0, 0);
      if (top && top->GetSafeHwnd()) top->SetFocus();
    } else {
      ::SetWindowPos(popupWnd, HWND_TOP, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOSIZE);
    }
  }
  if (accepted) return TRUE;
  if (CMVSFrameSupport* support = top ? mv::FrameSupportOf(top) : nullptr) support->RemoveTornOffBar(bar);
  // The bar deletes itself with its window.
  bar->DestroyWindow();
  return FALSE;
}

void CMVSMiniDockFrameWnd::CopyRollState() {
  if (CMVSSizingControlBar* bar = GetHeldBar()) {
    rollMode = bar->rollMode;
    rolledUp = bar->rolledUp;
  }
}

bool CMVSMiniDockFrameWnd::NoPopupAndFocused() const {
  return !(CurrentPopup && CurrentPopup->GetSafeHwnd()) && ::GetFocus() != nullptr;
}

LRESULT CMVSMiniDockFrameWnd::OnNcLButtonDownMessage(WPARAM wParam, LPARAM lParam) {
  const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  CRect window;
  GetWindowRect(&window);
  if (rollButtonRect.PtInRect(CPoint(point.x - window.left, point.y - window.top))) {
    ClickRollButton();
    return 0;
  }
  const int hit = static_cast<int>(wParam);
  CControlBar* first = GetFirstBar();
  CWnd* topParent = m_pDockSiteFrame;
  if (hit == HTCAPTION) {
    if (topParent) ::SetActiveWindow(topParent->m_hWnd);
    BringWindowToTop(m_hWnd);
    if (!(m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI) && first && first->m_pDockContext) {
      first->m_pDockContext->StartDrag(point);
      return 0;
    }
    return Default();
  }
  if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
    if (topParent) ::SetActiveWindow(topParent->m_hWnd);
    if (CMVSSizingControlBar* bar = GetHeldBar(); bar && bar->m_pDockContext) {
      bar->m_pDockContext->StartResize(hit, point);
      return 0;
    }
    return CMiniDockFrameWnd::OnNcLButtonDown(wParam, lParam);
  }
  return Default();
}

void CMVSMiniDockFrameWnd::ClickRollButton() {
  CMVSSizingControlBar* bar = GetHeldBar();
  if (rollMode == 0 || !bar) return;
  switch (bar->rollMode) {
    case 0: return;
    case 2: bar->rollMode = 3, bar->rolledUp = FALSE; break;
    case 3: bar->rollMode = 2; break;
    case 4: bar->rollMode = 5, bar->rolledUp = FALSE; break;
    case 5: bar->rollMode = 4; break;
    default: bar->rolledUp = !bar->rolledUp; break;
  }
  if (bar->rollMode >= 2 && bar->rollMode <= 5) SendMessage(WM_NCPAINT, 1, 0);
  CopyRollState();
  DelayRecalcLayout();
  // No idle pass runs inside a modal loop; lay out now.
  RecalcLayout();
}

LRESULT CMVSMiniDockFrameWnd::OnSizeMessage(WPARAM wParam, LPARAM lParam) {
  OnSize(static_cast<UINT>(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  const LRESULT result = 0;
  rollMode = 0;
  rollButtonRect.SetRectEmpty();
  CMVSSizingControlBar* bar = GetHeldBar();
  if (bar && bar->rollMode != 0) {
    CopyRollState();
    const bool thick = (GetStyle() & WS_THICKFRAME) != 0;
    const int bx = GetSystemMetrics(thick ? SM_CXFRAME : SM_CXDLGFRAME);
    const int by = GetSystemMetrics(thick ? SM_CYFRAME : SM_CYDLGFRAME);
    CRect window;
    GetWindowRect(&window);
    const int right = window.Width() - bx, top = by;
    const int small = GetSystemMetrics(SM_CXSMSIZE);
    rollButtonRect = CRect(right - 2 * small, top + 2, right - small - 2, top + GetSystemMetrics(SM_CYSMSIZE) - 2);
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
  }
  return result;
}

LRESULT CMVSMiniDockFrameWnd::OnNcPaint(WPARAM, LPARAM) {
  const LRESULT result = Default();
  if (rollMode == 0) return result;
  const HDC hdc = GetWindowDC(m_hWnd);
  if (!hdc) return result;
  CRect button = rollButtonRect;
  DrawFrameControl(hdc, &button, DFC_BUTTON, DFCS_BUTTONPUSH);
  if (CMVSSizingControlBar* bar = GetHeldBar()) {
    int glyph = rolledUp ? MVSMenuGlyphs::kDown : MVSMenuGlyphs::kUp;
    if (bar->rollMode == 2 || bar->rollMode == 4) glyph = MVSMenuGlyphs::kSmallLeft;
    CDC dc;
    dc.Attach(hdc);
    const SIZE size = MVSMenuGlyphs::GetSize();
    MVSMenuGlyphs::Draw(&dc, glyph, CPoint(button.left + (button.Width() - size.cx) / 2,
                                           button.top + (button.Height() - size.cy) / 2));
    dc.Detach();
  }
  ReleaseDC(m_hWnd, hdc);
  return result;
}

LRESULT CMVSMiniDockFrameWnd::OnNcActivate(WPARAM, LPARAM) {
  const LRESULT result = Default();
  SendMessage(WM_NCPAINT, 1, 0);
  return result;
}

LRESULT CMVSMiniDockFrameWnd::OnWindowPosChanging(WPARAM, LPARAM lParam) {
  const LRESULT result = Default();
  CMVSSizingControlBar* bar = GetHeldBar();
  if (!bar || bar->rollMode == 0) return result;
  CopyRollState();
  if (!bar->rolledUp) return result;
  auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
  pos->cy = 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYSMCAPTION) - 1;
  if (bar->rollMode == 4) {
    if (rolledRect.left == -1 && rolledRect.right == -1) {
      // Measured once, at the first roll-up: three caption buttons, the
      // borders and the title.
      GetWindowRect(&rolledRect);
      const CString title = bar->GetWindowText();
      SIZE text{};
      if (const HDC hdc = GetWindowDC(m_hWnd)) {
        GetTextExtentPoint32W(hdc, title.GetString(), title.GetLength(), &text);
        ReleaseDC(m_hWnd, hdc);
      }
      rolledRect.right = rolledRect.left + 3 * GetSystemMetrics(SM_CXSMSIZE) + 2 * GetSystemMetrics(SM_CXFRAME) +
                         text.cx + 4;
    }
    pos->cx = rolledRect.Width();
  }
  return result;
}

LRESULT CMVSMiniDockFrameWnd::OnNcMouseMove(WPARAM, LPARAM) {
  const LRESULT result = Default();
  CMVSSizingControlBar* bar = GetHeldBar();
  if (!bar || (bar->rollMode != 2 && bar->rollMode != 4)) return result;
  CWnd* main = AfxGetMainWnd();
  if ((main && !main->IsWindowEnabled()) || !NoPopupAndFocused()) return result;
  bar->rolledUp = rolledUp = FALSE;
  BringWindowToTop(m_hWnd);
  DelayRecalcLayout();
  RecalcLayout();
  SetTimer(static_cast<UINT_PTR>(bar->GetDlgCtrlID()), kLeavePeriod, nullptr);
  leaveCountdown = kLeaveTicks;
  return result;
}

LRESULT CMVSMiniDockFrameWnd::OnTimerMessage(WPARAM wParam, LPARAM) {
  CMVSSizingControlBar* bar = GetHeldBar();
  if (!bar || wParam != static_cast<WPARAM>(bar->GetDlgCtrlID())) return Default();
  POINT cursor{};
  GetCursorPos(&cursor);
  const HWND under = WindowFromPoint(cursor);
  if (under && (under == m_hWnd || ::IsChild(m_hWnd, under))) {
    leaveCountdown = kLeaveTicks;
    if (NoPopupAndFocused() && IsWindowEnabled()) BringWindowToTop(m_hWnd);
    return 0;
  }
  const HWND focus = ::GetFocus();
  if ((focus && ::IsChild(m_hWnd, focus)) || ::GetCapture() == bar->m_hWnd || (CurrentPopup && CurrentPopup->GetSafeHwnd())) {
    leaveCountdown = kLeaveTicks;
    return 0;
  }
  if (bar->rollMode != 2 && bar->rollMode != 4) return 0;
  if (leaveCountdown <= 0 && !bar->rolledUp) {
    bar->rolledUp = rolledUp = TRUE;
    DelayRecalcLayout();
    RecalcLayout();
    KillTimer(wParam);
  }
  --leaveCountdown;
  return 0;
}

LRESULT CMVSMiniDockFrameWnd::OnCloseMessage(WPARAM, LPARAM) {
  CMVSSizingControlBar* bar = GetHeldBar();
  if (!bar || bar->OnCloseBar()) OnClose();
  return 0;
}

LRESULT CMVSMiniDockFrameWnd::OnNcRButtonDown(WPARAM, LPARAM lParam) {
  if (CMVSToolBar::customizeMode) return 0;
  CWnd* parent = GetParent();
  if (parent && parent->IsFrameWnd())
    parent->SendMessage(mv::GetToolbarMessages().popupMenu, reinterpret_cast<WPARAM>(m_hWnd), lParam);
  return 0;
}
