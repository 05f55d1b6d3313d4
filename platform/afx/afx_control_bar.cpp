// Control bars: layout through WM_SIZEPARENT, delayed show, borders and
// gripper, idle updates and the start of docking drags.
#include "platform/afx/afx_control_bar.h"

#include <algorithm>

#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_dock.h"
#include "platform/afx/afx_dock_context.h"
#include "platform/afx/afx_dock_state.h"
#include "platform/afx/afx_frame.h"
#include "platform/gdi/gdi.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

BEGIN_MESSAGE_MAP(CControlBar, CWnd)
  ON_WM_CREATE()
  ON_WM_DESTROY()
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

LPCTSTR mv::ControlBarClass() {
  static const char16_t kName[] = u"AfxControlBar";
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (!GetClassInfoExW(nullptr, kName, &wc)) {
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = kName;
    RegisterClassExW(&wc);
  }
  return kName;
}

CControlBar::CControlBar() = default;

CControlBar::~CControlBar() {
  LeaveDockSite();
  delete m_pDockContext;
  m_pDockContext = nullptr;
}

void CControlBar::LeaveDockSite() {
  if (m_pDockBar) {
    // Only the entry goes: the frame is being taken apart or the bar
    // destroyed on purpose, and placeholders of its id are harmless.
    auto& bars = m_pDockBar->m_arrBars;
    const auto it = std::find(bars.begin(), bars.end(), static_cast<void*>(this));
    if (it != bars.end()) {
      const auto pos = it - bars.begin();
      bars.erase(it);
      if (pos > 0 && pos < static_cast<std::ptrdiff_t>(bars.size()) && !bars[pos - 1] && !bars[pos])
        bars.erase(bars.begin() + pos);
    }
    m_pDockBar = nullptr;
  }
  if (m_pDockSite) {
    m_pDockSite->RemoveControlBar(this);
    m_pDockSite = nullptr;
  }
}

BOOL CControlBar::CreateBar(CWnd* parent, DWORD style, UINT id, LPCTSTR title) {
  m_dwStyle = style & CBRS_ALL;
  EnableToolTips((style & CBRS_TOOLTIPS) != 0);
  const DWORD windowStyle = (style & ~CBRS_ALL) | WS_CHILD;
  return CreateEx(0, mv::ControlBarClass(), title, windowStyle, CRect(0, 0, 0, 0), parent, id);
}

int CControlBar::OnCreate(CREATESTRUCT* cs) {
  if (CWnd::OnCreate(cs) == -1) return -1;
  // A bar made directly in a frame belongs to it; bars made inside dock
  // bars or other windows are attached when they dock.
  CWnd* parent = GetParent();
  if (parent && parent->IsFrameWnd()) {
    m_pDockSite = static_cast<CFrameWnd*>(parent);
    m_pDockSite->AddControlBar(this);
  }
  return 0;
}

void CControlBar::OnDestroy() {
  LeaveDockSite();
  CWnd::OnDestroy();
}

void CControlBar::PostNcDestroy() {
  if (m_bAutoDelete) delete this;
}

void CControlBar::SetBarStyle(DWORD style) {
  const DWORD old = m_dwStyle;
  m_dwStyle = style;
  EnableToolTips((style & CBRS_TOOLTIPS) != 0);
  if (old != style) OnBarStyleChange(old, style);
}

void CControlBar::OnBarStyleChange(DWORD, DWORD) {}

void CControlBar::EnableDocking(DWORD dockStyle) {
  m_dwDockStyle = dockStyle;
  if (dockStyle && !m_pDockContext) m_pDockContext = new CDockContext(this);
}

void CControlBar::SetBorders(int left, int top, int right, int bottom) {
  m_cxLeftBorder = left;
  m_cyTopBorder = top;
  m_cxRightBorder = right;
  m_cyBottomBorder = bottom;
}

CRect CControlBar::GetBorders() const {
  return CRect(m_cxLeftBorder, m_cyTopBorder, m_cxRightBorder, m_cyBottomBorder);
}

CFrameWnd* CControlBar::GetDockingFrame() const {
  for (HWND h = m_hWnd ? ::GetParent(m_hWnd) : nullptr; h; h = ::GetParent(h)) {
    CWnd* wnd = FromHandlePermanent(h);
    if (wnd && wnd->IsFrameWnd()) return static_cast<CFrameWnd*>(wnd);
  }
  return m_pDockSite;
}

BOOL CControlBar::IsFloating() const {
  if (IsDockBar()) return static_cast<const CDockBar*>(this)->m_bFloating;
  return m_pDockBar && m_pDockBar->m_bFloating;
}

BOOL CControlBar::IsVisible() const {
  if (m_nStateFlags & delayHide) return FALSE;
  return (m_nStateFlags & delayShow) || (m_hWnd && (GetStyle() & WS_VISIBLE));
}

void CControlBar::DelayShow(BOOL show) {
  m_nStateFlags &= ~(delayHide | delayShow);
  const bool visible = m_hWnd && (GetStyle() & WS_VISIBLE);
  if (show && !visible)
    m_nStateFlags |= delayShow;
  else if (!show && visible)
    m_nStateFlags |= delayHide;
}

DWORD CControlBar::RecalcDelayShow(AFX_SIZEPARENTPARAMS* layout) {
  DWORD style = (GetStyle() & WS_VISIBLE) | (m_dwStyle & CBRS_ALIGN_ANY);
  if (!(m_nStateFlags & (delayHide | delayShow))) return style;
  UINT swp = 0;
  if ((m_nStateFlags & delayHide) && (style & WS_VISIBLE)) swp = SWP_HIDEWINDOW;
  if ((m_nStateFlags & delayShow) && !(style & WS_VISIBLE)) swp = SWP_SHOWWINDOW;
  if (!swp) {
    m_nStateFlags &= ~(delayHide | delayShow);  // already as wanted
    return style;
  }
  style ^= WS_VISIBLE;  // the layout treats the bar as it will be
  if (layout && layout->hDWP) {
    m_nStateFlags &= ~(delayHide | delayShow);
    layout->hDWP = DeferWindowPos(layout->hDWP, m_hWnd, nullptr, 0, 0, 0, 0,
                                  swp | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return style;
}

CSize CControlBar::CalcFixedLayout(BOOL stretch, BOOL horizontal) {
  return CSize(stretch && horizontal ? 32767 : 0, stretch && !horizontal ? 32767 : 0);
}

CSize CControlBar::CalcDynamicLayout(int, DWORD mode) {
  return CalcFixedLayout((mode & LM_STRETCH) != 0, (mode & LM_HORZ) != 0);
}

void CControlBar::CalcInsideRect(CRect& rect, BOOL horizontal) const {
  const DWORD style = m_dwStyle;
  if (style & CBRS_BORDER_LEFT) rect.left += mv::kCxBorder2;
  if (style & CBRS_BORDER_TOP) rect.top += mv::kCyBorder2;
  if (style & CBRS_BORDER_RIGHT) rect.right -= mv::kCxBorder2;
  if (style & CBRS_BORDER_BOTTOM) rect.bottom -= mv::kCyBorder2;
  const bool gripper = (style & (CBRS_GRIPPER | CBRS_FLOATING)) == CBRS_GRIPPER;
  // A vertical bar turns its borders with it.
  if (horizontal) {
    rect.left += m_cxLeftBorder + (gripper ? mv::kGripperWidth : 0);
    rect.top += m_cyTopBorder;
    rect.right -= m_cxRightBorder;
    rect.bottom -= m_cyBottomBorder;
  } else {
    rect.left += m_cyTopBorder;
    rect.top += m_cxLeftBorder + (gripper ? mv::kGripperWidth : 0);
    rect.right -= m_cyBottomBorder;
    rect.bottom -= m_cxRightBorder;
  }
}

LRESULT CControlBar::OnSizeParent(WPARAM, LPARAM lParam) {
  auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
  const DWORD style = RecalcDelayShow(layout);
  if (!(style & WS_VISIBLE) || !(style & CBRS_ALIGN_ANY)) return 0;

  CRect rect(layout->rect);
  const CSize avail = rect.Size();
  DWORD mode = layout->bStretch ? LM_STRETCH : 0;
  if ((m_dwStyle & CBRS_SIZE_DYNAMIC) && (m_dwStyle & CBRS_FLOATING))
    mode |= LM_HORZ | LM_MRUWIDTH;
  else if (style & CBRS_ORIENT_HORZ)
    mode |= LM_HORZ | LM_HORZDOCK;
  else
    mode |= LM_VERTDOCK;
  CSize size = CalcDynamicLayout(-1, mode);
  size.cx = std::max(0, std::min(size.cx, avail.cx));
  size.cy = std::max(0, std::min(size.cy, avail.cy));

  if (style & CBRS_ORIENT_HORZ) {
    layout->sizeTotal.cy += size.cy;
    layout->sizeTotal.cx = std::max(layout->sizeTotal.cx, size.cx);
    if (style & CBRS_ALIGN_TOP) {
      layout->rect.top += size.cy;
    } else {
      rect.top = rect.bottom - size.cy;
      layout->rect.bottom -= size.cy;
    }
  } else {
    layout->sizeTotal.cx += size.cx;
    layout->sizeTotal.cy = std::max(layout->sizeTotal.cy, size.cy);
    if (style & CBRS_ALIGN_LEFT) {
      layout->rect.left += size.cx;
    } else {
      rect.left = rect.right - size.cx;
      layout->rect.right -= size.cx;
    }
  }
  rect.right = rect.left + size.cx;
  rect.bottom = rect.top + size.cy;
  AfxRepositionWindow(layout, m_hWnd, &rect);
  return 0;
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM) {
  // A delayed show still pending when no layout ran is applied now.
  const bool visible = (GetStyle() & WS_VISIBLE) != 0;
  UINT swp = 0;
  if ((m_nStateFlags & delayHide) && visible) swp = SWP_HIDEWINDOW;
  if ((m_nStateFlags & delayShow) && !visible) swp = SWP_SHOWWINDOW;
  m_nStateFlags &= ~(delayHide | delayShow);
  if (swp) SetWindowPos(nullptr, 0, 0, 0, 0, swp | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

  if ((GetStyle() & WS_VISIBLE) && (!m_pDockBar || (m_pDockBar->GetStyle() & WS_VISIBLE))) {
    // Commands go to the frame the bar belongs to, not to a floating frame.
    CFrameWnd* target = m_pDockSite ? m_pDockSite : GetDockingFrame();
    if (target) OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
  }
  return 0;
}

void CControlBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

void CControlBar::DrawBorders(CDC* cdc, CRect& rect) {
  const HDC dc = cdc->GetSafeHdc();
  const DWORD style = m_dwStyle;
  if (!(style & CBRS_BORDER_ANY)) return;
  HBRUSH light = GetSysColorBrush((style & CBRS_BORDER_3D) ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW);
  HBRUSH shadow = GetSysColorBrush(COLOR_BTNSHADOW);
  const auto fill = [dc](int x, int y, int cx, int cy, HBRUSH brush) {
    const RECT r{x, y, x + cx, y + cy};
    FillRect(dc, &r, brush);
  };
  const int cx = rect.Width(), cy = rect.Height();
  if (style & CBRS_BORDER_LEFT) fill(rect.left, rect.top, 1, cy - 1, light);
  if (style & CBRS_BORDER_TOP) fill(rect.left, rect.top, cx - 1, 1, light);
  if (style & CBRS_BORDER_RIGHT) fill(rect.right - 1, rect.top, 1, cy, shadow);
  if (style & CBRS_BORDER_BOTTOM) fill(rect.left, rect.bottom - 1, cx, 1, shadow);
  if (style & CBRS_BORDER_LEFT) ++rect.left;
  if (style & CBRS_BORDER_TOP) ++rect.top;
  if (style & CBRS_BORDER_RIGHT) --rect.right;
  if (style & CBRS_BORDER_BOTTOM) --rect.bottom;
}

void CControlBar::DrawGripper(CDC* cdc, const CRect& rect) {
  const HDC dc = cdc->GetSafeHdc();
  if ((m_dwStyle & (CBRS_GRIPPER | CBRS_FLOATING)) != CBRS_GRIPPER) return;
  CRect grip = rect;
  // Two raised lines across the bar at its start.
  if (m_dwStyle & CBRS_ORIENT_HORZ) {
    grip.left += m_cxLeftBorder / 2;
    grip.right = grip.left + 3;
    grip.top += m_cyTopBorder;
    grip.bottom -= m_cyBottomBorder;
  } else {
    grip.top += m_cxLeftBorder / 2;
    grip.bottom = grip.top + 3;
    grip.left += m_cyTopBorder;
    grip.right -= m_cyBottomBorder;
  }
  DrawEdge(dc, &grip, BDR_RAISEDINNER, BF_RECT);
}

void CControlBar::DoPaint(CDC* dc) {
  CRect rect;
  GetClientRect(&rect);
  DrawBorders(dc, rect);
  DrawGripper(dc, rect);
}

void CControlBar::OnPaint() {
  CPaintDC dc(this);
  DoPaint(&dc);
}

BOOL CControlBar::OnEraseBkgnd(HDC dc) {
  CRect rect;
  GetClientRect(&rect);
  FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
  return TRUE;
}

void CControlBar::OnLButtonDown(UINT flags, CPoint point) {
  if (m_pDockContext && !IsDockBar()) {
    ClientToScreen(&point);
    m_pDockContext->StartDrag(point);
    return;
  }
  CWnd::OnLButtonDown(flags, point);
}

void CControlBar::OnLButtonDblClk(UINT flags, CPoint point) {
  if (m_pDockContext && !IsDockBar()) {
    m_pDockContext->ToggleDocking();
    return;
  }
  CWnd::OnLButtonDblClk(flags, point);
}

void CControlBar::GetBarInfo(CControlBarInfo* info) {
  info->m_nBarID = static_cast<UINT>(GetDlgCtrlID());
  info->m_pBar = this;
  info->m_bVisible = IsVisible();
  info->m_nMRUWidth = m_nMRUWidth;
  info->m_bDocking = m_pDockContext != nullptr;
  if (m_pDockContext) {
    info->m_uMRUDockID = m_pDockContext->m_uMRUDockID;
    info->m_rectMRUDockPos = m_pDockContext->m_rectMRUDockPos;
    info->m_dwMRUFloatStyle = m_pDockContext->m_dwMRUFloatStyle;
    info->m_ptMRUFloatPos = m_pDockContext->m_ptMRUFloatPos;
  }
}

void CControlBar::SetBarInfo(CControlBarInfo* info, CFrameWnd* frame) {
  // Visibility is applied at the next layout, with the rest of the state.
  if (info->m_bVisible != IsVisible()) {
    DelayShow(info->m_bVisible);
    frame->DelayRecalcLayout();
  }
  m_nMRUWidth = info->m_nMRUWidth;
  if (info->m_bDocking) {
    if (!m_pDockContext) m_pDockContext = new CDockContext(this);
    m_pDockContext->m_uMRUDockID = info->m_uMRUDockID;
    m_pDockContext->m_rectMRUDockPos = info->m_rectMRUDockPos;
    m_pDockContext->m_dwMRUFloatStyle = info->m_dwMRUFloatStyle;
    m_pDockContext->m_ptMRUFloatPos = info->m_ptMRUFloatPos;
  }
}
