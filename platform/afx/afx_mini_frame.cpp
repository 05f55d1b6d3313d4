// Floating frames: the small tool frame and the frame that holds floating
// bars, sizes itself to them and starts their drags and resizes.
#include <algorithm>

#include "platform/afx/afx_dock.h"
#include "platform/afx/afx_dock_context.h"

IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMiniDockFrameWnd, CMiniFrameWnd)

BEGIN_MESSAGE_MAP(CMiniFrameWnd, CFrameWnd)
  ON_MESSAGE(WM_NCHITTEST, OnNcHitTest)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CMiniFrameWnd)
  ON_WM_CLOSE()
  ON_MESSAGE(WM_NCLBUTTONDOWN, OnNcLButtonDown)
  ON_MESSAGE(WM_NCLBUTTONDBLCLK, OnNcLButtonDblClk)
END_MESSAGE_MAP()

BOOL CMiniFrameWnd::Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect,
                           CWnd* parent, UINT id) {
  // A captioned tool popup, sizable with either thick-frame bit.
  DWORD windowStyle = style | WS_POPUP | WS_CAPTION;
  if (style & (MFS_THICKFRAME | MFS_4THICKFRAME)) windowStyle |= WS_THICKFRAME;
  return CreateEx(WS_EX_TOOLWINDOW, className ? className : mv::ControlBarClass(), title, windowStyle, rect.left,
                  rect.top, rect.right - rect.left, rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                  reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)));
}

LRESULT CMiniFrameWnd::OnNcHitTest(WPARAM, LPARAM) {
  const LRESULT hit = Default();
  if (!(GetStyle() & MFS_4THICKFRAME)) return hit;
  switch (hit) {
    case HTTOPLEFT:
    case HTBOTTOMLEFT: return HTLEFT;
    case HTTOPRIGHT:
    case HTBOTTOMRIGHT: return HTRIGHT;
    default: return hit;
  }
}

void CMiniFrameWnd::CalcBorders(RECT* rect, DWORD style) {
  AdjustWindowRectEx(rect, style, FALSE, WS_EX_TOOLWINDOW);
}

BOOL CMiniDockFrameWnd::Create(CWnd* parent, DWORD barStyle) {
  m_pDockSiteFrame = parent && parent->IsFrameWnd() ? static_cast<CFrameWnd*>(parent) : nullptr;
  // No layout until a bar is docked.
  m_bInRecalcLayout = TRUE;
  DWORD style = WS_SYSMENU | MFS_MOVEFRAME | MFS_4THICKFRAME | MFS_SYNCACTIVE | MFS_BLOCKSYSMENU |
                FWS_SNAPTOBARS;
  if (barStyle & CBRS_SIZE_DYNAMIC) style &= ~MFS_MOVEFRAME;
  if (!CMiniFrameWnd::Create(nullptr, u"", style, CRect(0, 0, 40, 40), parent)) return FALSE;
  DWORD dockStyle = (barStyle & CBRS_ORIENT_VERT) ? CBRS_ALIGN_LEFT : CBRS_ALIGN_TOP;
  dockStyle |= barStyle & CBRS_FLOAT_MULTI;
  // Made in the frame so that it counts among the frame's bars (its dock
  // state), then moved in here.
  if (!m_wndDockBar.Create(parent, WS_CHILD | WS_VISIBLE | dockStyle, AFX_IDW_DOCKBAR_FLOAT)) {
    DestroyWindow();
    return FALSE;
  }
  ::SetParent(m_wndDockBar.m_hWnd, m_hWnd);
  m_bInRecalcLayout = FALSE;
  return TRUE;
}

CControlBar* CMiniDockFrameWnd::GetFirstBar() const {
  for (int i = 0; i < static_cast<int>(m_wndDockBar.m_arrBars.size()); ++i)
    if (CControlBar* bar = m_wndDockBar.GetDockedControlBar(i)) return bar;
  return nullptr;
}

void CMiniDockFrameWnd::RecalcLayout(BOOL) {
  if (m_bInRecalcLayout || !m_hWnd) return;
  m_bInRecalcLayout = TRUE;
  m_bDelayedLayout = FALSE;
  // The frame takes the size its bars want unstretched, then lays them out.
  CRect rect(0, 0, 32767, 32767);
  RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposQuery, &rect, &rect, FALSE);
  rect = CRect(0, 0, rect.Width(), rect.Height());
  CalcBorders(&rect, GetStyle());
  SetWindowPos(nullptr, 0, 0, rect.Width(), rect.Height(), SWP_NOACTIVATE | SWP_NOMOVE | SWP_NOZORDER);
  RepositionBars(0, 0xFFFF, AFX_IDW_PANE_FIRST, reposExtra, &m_rectBorder);
  SetWindowText(m_wndDockBar.GetWindowText());
  if (m_nShowDelay != -1) {
    const int show = m_nShowDelay;
    m_nShowDelay = -1;
    ShowWindow(show);
  }
  m_bInRecalcLayout = FALSE;
}

void CMiniDockFrameWnd::OnClose() {
  // Closing hides the bars; the frame goes when its last bar leaves.
  m_wndDockBar.ShowAll(FALSE);
  RecalcLayout();
}

LRESULT CMiniDockFrameWnd::OnNcLButtonDown(WPARAM hitTest, LPARAM lParam) {
  const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  CControlBar* bar = GetFirstBar();
  const bool multi = (m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI) != 0;
  if (hitTest == HTCAPTION && bar && bar->m_pDockContext && !multi) {
    if (m_pDockSiteFrame) ::SetActiveWindow(m_pDockSiteFrame->m_hWnd);
    BringWindowToTop(m_hWnd);
    bar->m_pDockContext->StartDrag(point);
    return 0;
  }
  if (hitTest >= HTLEFT && hitTest <= HTBOTTOMRIGHT && bar && bar->m_pDockContext &&
      (bar->m_dwStyle & CBRS_SIZE_DYNAMIC) && !multi) {
    bar->m_pDockContext->StartResize(static_cast<int>(hitTest), point);
    return 0;
  }
  return Default();
}

LRESULT CMiniDockFrameWnd::OnNcLButtonDblClk(WPARAM hitTest, LPARAM) {
  CControlBar* bar = GetFirstBar();
  if (hitTest == HTCAPTION && bar && bar->m_pDockContext && !(m_wndDockBar.m_dwStyle & CBRS_FLOAT_MULTI)) {
    bar->m_pDockContext->ToggleDocking();
    return 0;
  }
  return Default();
}
