// The docking context: drag and resize loops, the dock-or-float decision
// and the outline that shows it.
#include "platform/afx/afx_dock_context.h"

#include <algorithm>

#include "platform/afx/afx_dock.h"
#include "platform/gdi/gdi.h"
#include "platform/user/modal_loop.h"

namespace {

bool Horz(DWORD style) { return (style & CBRS_ORIENT_HORZ) != 0; }
bool Vert(DWORD style) { return (style & CBRS_ORIENT_VERT) != 0; }

// Moves rect the least distance that puts the point inside it.
void KeepPointInside(CRect& rect, CPoint point) {
  const int dx = point.x < rect.left ? point.x - rect.left : point.x > rect.right ? point.x - rect.right : 0;
  const int dy = point.y < rect.top ? point.y - rect.top : point.y > rect.bottom ? point.y - rect.bottom : 0;
  rect.OffsetRect(dx, dy);
}

// A floating frame rectangle for a bar rectangle (both screen).
CRect FrameAround(const CRect& bar) {
  CRect frame = bar;
  CMiniFrameWnd::CalcBorders(&frame);
  frame.InflateRect(-mv::kCxBorder2, -mv::kCyBorder2);
  return frame;
}

constexpr const char16_t* kOutlineClass = u"AfxDragOutline";
constexpr LONG_PTR kOutlineDither = 1;

LRESULT OutlineProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(hwnd, &ps);
      RECT rect;
      GetClientRect(hwnd, &rect);
      const bool dither = GetWindowLongPtrW(hwnd, GWLP_USERDATA) == kOutlineDither;
      HBRUSH brush = dither ? CreateHatchBrush(HS_DIAGCROSS, RGB(64, 64, 64)) : CreateSolidBrush(RGB(0, 0, 0));
      if (dither) FillRect(dc, &rect, GetSysColorBrush(COLOR_BTNFACE));
      FillRect(dc, &rect, brush);
      DeleteObject(brush);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

void RegisterOutlineClass() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (GetClassInfoExW(nullptr, kOutlineClass, &wc)) return;
  wc = WNDCLASSEXW{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = OutlineProc;
  wc.lpszClassName = kOutlineClass;
  RegisterClassExW(&wc);
}

}  // namespace

namespace mv {

DragOutline::~DragOutline() {
  for (HWND edge : m_edges)
    if (edge && IsWindow(edge)) DestroyWindow(edge);
}

void DragOutline::Show(const RECT& rect, int thickness, bool dither) {
  const CRect r(rect);
  if (r.IsRectEmpty() || thickness <= 0) {
    Hide();
    return;
  }
  RegisterOutlineClass();
  const int t = std::min({thickness, r.Width(), r.Height()});
  const CRect pieces[4] = {
      CRect(r.left, r.top, r.right, r.top + t), CRect(r.left, r.bottom - t, r.right, r.bottom),
      CRect(r.left, r.top + t, r.left + t, r.bottom - t), CRect(r.right - t, r.top + t, r.right, r.bottom - t)};
  for (std::size_t i = 0; i < m_edges.size(); ++i) {
    HWND& edge = m_edges[i];
    if (!edge || !IsWindow(edge))
      edge = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE | WS_EX_TRANSPARENT,
                             kOutlineClass, u"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
    if (!edge) continue;
    SetWindowLongPtrW(edge, GWLP_USERDATA, dither ? kOutlineDither : 0);
    const CRect& p = pieces[i];
    SetWindowPos(edge, HWND_TOPMOST, p.left, p.top, p.Width(), std::max(0, p.Height()),
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(edge, nullptr, TRUE);
  }
  m_visible = true;
}

void DragOutline::Hide() {
  for (HWND edge : m_edges)
    if (edge && IsWindow(edge)) ShowWindow(edge, SW_HIDE);
  m_visible = false;
}

}  // namespace mv

CDockContext::CDockContext(CControlBar* bar) : m_pBar(bar), m_pDockSite(bar->m_pDockSite) {}

CDockContext::~CDockContext() = default;

void CDockContext::InitLoop() {
  m_pDockSite = m_pBar->m_pDockSite;
  m_dwDockStyle = m_pBar->m_dwDockStyle;
  m_dwStyle = m_pBar->m_dwStyle & CBRS_ALIGN_ANY;
  if (!m_dwStyle) m_dwStyle = CBRS_ALIGN_TOP;  // a bar laid out by hand counts as horizontal
  m_rectLast.SetRectEmpty();
  m_sizeLast = CSize();
  m_bForceFrame = m_bFlip = m_bDitherLast = FALSE;
  m_looping = true;
}

void CDockContext::CancelLoop() {
  DrawFocusRect(TRUE);
  if (m_pBar->m_hWnd && ::GetCapture() == m_pBar->m_hWnd) ::ReleaseCapture();
  m_looping = false;
}

void CDockContext::StartDrag(CPoint point) {
  if (!m_pBar->m_pDockSite) return;
  m_bDragging = TRUE;
  InitLoop();
  CRect rect;
  m_pBar->GetWindowRect(&rect);
  m_ptLast = point;
  if (m_pBar->m_dwStyle & (CBRS_SIZE_DYNAMIC | CBRS_SIZE_FIXED)) {
    // The bar tells its size in each orientation.
    const bool dynamic = (m_pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) != 0;
    const int length = dynamic ? 0 : -1;
    const CSize horz = m_pBar->CalcDynamicLayout(length, LM_HORZ | LM_HORZDOCK);
    const CSize vert = m_pBar->CalcDynamicLayout(length, LM_VERTDOCK);
    m_rectDragHorz = CRect(rect.TopLeft(), horz);
    m_rectDragVert = CRect(rect.TopLeft(), vert);
    if (dynamic) {
      const CSize floating = m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH);
      m_rectFrameDragHorz = FrameAround(CRect(rect.TopLeft(), floating));
      m_rectFrameDragVert = m_rectFrameDragHorz;
    } else {
      m_rectFrameDragHorz = FrameAround(m_rectDragHorz);
      m_rectFrameDragVert = FrameAround(m_rectDragVert);
    }
  } else {
    // The bar as it is now in its orientation; the other one turned about
    // the point.
    const bool horizontal = Horz(m_dwStyle);
    const CSize other = m_pBar->CalcDynamicLayout(-1, horizontal ? LM_VERTDOCK : (LM_HORZ | LM_HORZDOCK));
    if (horizontal) {
      m_rectDragHorz = rect;
      m_rectDragVert = CRect(CPoint(point.x - rect.Height() / 2, rect.top), other);
    } else {
      m_rectDragVert = rect;
      m_rectDragHorz = CRect(CPoint(rect.left, point.y - rect.Width() / 2), other);
    }
    m_rectFrameDragHorz = FrameAround(m_rectDragHorz);
    m_rectFrameDragVert = FrameAround(m_rectDragVert);
  }
  KeepPointInside(m_rectDragHorz, point);
  KeepPointInside(m_rectDragVert, point);
  KeepPointInside(m_rectFrameDragHorz, point);
  KeepPointInside(m_rectFrameDragVert, point);

  m_dwOverDockStyle = m_pBar->DockingAllowed() ? CanDock() : 0;
  Move(point);
  Track();
}

void CDockContext::Move(CPoint point) {
  const CSize offset = point - m_ptLast;
  m_rectDragHorz.OffsetRect(offset.cx, offset.cy);
  m_rectFrameDragHorz.OffsetRect(offset.cx, offset.cy);
  m_rectDragVert.OffsetRect(offset.cx, offset.cy);
  m_rectFrameDragVert.OffsetRect(offset.cx, offset.cy);
  m_ptLast = point;
  m_dwOverDockStyle = m_bForceFrame || !m_pBar->DockingAllowed() ? 0 : CanDock();
  DrawFocusRect();
}

DWORD CDockContext::CanDock() {
  if (!m_pDockSite) return 0;
  bool horizontal = Horz(m_dwStyle);
  if (m_bFlip) horizontal = !horizontal;
  DWORD dock = 0;
  // The bar's present orientation first.
  if (horizontal && Horz(m_dwDockStyle))
    dock = m_pDockSite->CanDock(m_rectDragHorz, m_dwDockStyle & ~CBRS_ORIENT_VERT);
  else if (Vert(m_dwDockStyle))
    dock = m_pDockSite->CanDock(m_rectDragVert, m_dwDockStyle & ~CBRS_ORIENT_HORZ);
  if (m_bFlip) return dock;
  // Otherwise it turns only when both outlines agree on the side, so that
  // it does not flicker between orientations near a corner.
  if (!dock && Horz(m_dwDockStyle)) {
    const DWORD current = m_pDockSite->CanDock(m_rectDragVert, m_dwDockStyle & ~CBRS_ORIENT_VERT);
    dock = m_pDockSite->CanDock(m_rectDragHorz, m_dwDockStyle & ~CBRS_ORIENT_VERT);
    dock = dock == current ? dock : 0;
  }
  if (!dock && Vert(m_dwDockStyle)) {
    const DWORD current = m_pDockSite->CanDock(m_rectDragHorz, m_dwDockStyle & ~CBRS_ORIENT_HORZ);
    dock = m_pDockSite->CanDock(m_rectDragVert, m_dwDockStyle & ~CBRS_ORIENT_HORZ);
    dock = dock == current ? dock : 0;
  }
  return dock;
}

CDockBar* CDockContext::GetDockBar(DWORD overDockStyle) {
  CDockBar* dockBar = nullptr;
  if (Horz(overDockStyle))
    m_pDockSite->CanDock(m_rectDragHorz, overDockStyle & ~CBRS_ORIENT_VERT, &dockBar);
  else if (Vert(overDockStyle))
    m_pDockSite->CanDock(m_rectDragVert, overDockStyle & ~CBRS_ORIENT_HORZ, &dockBar);
  return dockBar;
}

void CDockContext::DrawFocusRect(BOOL removeRect) {
  CRect rect;
  CSize size(2, 2);
  BOOL dither = FALSE;
  if (removeRect) {
    size = CSize();
  } else if (m_bDragging && m_dwOverDockStyle) {
    rect = Horz(m_dwOverDockStyle) ? m_rectDragHorz : m_rectDragVert;
  } else {
    const int frame = std::max(2, GetSystemMetrics(SM_CXFRAME) - 1);
    size = CSize(frame, frame);
    dither = TRUE;
    if (!m_bDragging)
      rect = m_rectActualFrameSize;
    else if ((Horz(m_dwStyle) && !m_bFlip) || (Vert(m_dwStyle) && m_bFlip))
      rect = m_rectFrameDragHorz;
    else
      rect = m_rectFrameDragVert;
  }
  rect.NormalizeRect();
  if (rect == m_rectLast && size == m_sizeLast && dither == m_bDitherLast) return;
  m_outline.Show(rect, size.cx, dither != FALSE);
  m_rectLast = rect;
  m_sizeLast = size;
  m_bDitherLast = dither;
}

void CDockContext::OnKey(int vkey, BOOL down) {
  BOOL* flag = vkey == VK_CONTROL ? &m_bForceFrame : vkey == VK_SHIFT ? &m_bFlip : nullptr;
  if (!flag || *flag == down) return;
  *flag = down;
  Move(m_ptLast);  // the same place, decided and drawn again
}

BOOL CDockContext::Track() {
  const HWND hwnd = m_pBar->m_hWnd;
  const HWND holder = ::GetCapture();
  if (holder && holder != hwnd) {
    CancelLoop();
    return FALSE;
  }
  ::SetCapture(hwnd);
  mv::ModalLoop loop(hwnd, true);
  MSG msg{};
  while (loop.Next(&msg)) {
    POINT point{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    switch (msg.message) {
      case WM_LBUTTONUP:
        ::ClientToScreen(msg.hwnd, &point);
        if (m_bDragging) {
          Move(point);
          EndDrag();
        } else {
          Stretch(point);
          EndResize();
        }
        return TRUE;
      case WM_MOUSEMOVE:
        ::ClientToScreen(msg.hwnd, &point);
        if (m_bDragging)
          Move(point);
        else
          Stretch(point);
        break;
      case WM_KEYUP:
        if (m_bDragging) OnKey(static_cast<int>(msg.wParam), FALSE);
        break;
      case WM_KEYDOWN:
        if (m_bDragging) OnKey(static_cast<int>(msg.wParam), TRUE);
        if (msg.wParam == VK_ESCAPE) {
          CancelLoop();
          return FALSE;
        }
        break;
      case WM_RBUTTONDOWN:
        CancelLoop();
        return FALSE;
      default:
        DispatchMessageW(&msg);
        break;
    }
  }
  CancelLoop();
  return FALSE;
}

void CDockContext::EndDrag() {
  CancelLoop();
  if (m_dwOverDockStyle) {
    CDockBar* dockBar = GetDockBar(m_dwOverDockStyle);
    if (!dockBar) return;
    const CRect rect = Vert(m_dwOverDockStyle) ? m_rectDragVert : m_rectDragHorz;
    const UINT id = static_cast<UINT>(dockBar->GetDlgCtrlID());
    if (id >= AFX_IDW_DOCKBAR_TOP && id <= AFX_IDW_DOCKBAR_BOTTOM) {
      m_uMRUDockID = id;
      m_rectMRUDockPos = rect;
      dockBar->ScreenToClient(&m_rectMRUDockPos);
    }
    m_pDockSite->DockControlBar(m_pBar, dockBar, &rect);
    m_pDockSite->RecalcLayout();
  } else if ((m_pBar->m_dwStyle & CBRS_SIZE_DYNAMIC) || (Horz(m_dwStyle) && !m_bFlip) ||
             (Vert(m_dwStyle) && m_bFlip)) {
    m_dwMRUFloatStyle = CBRS_ALIGN_TOP | (m_dwDockStyle & CBRS_FLOAT_MULTI);
    m_ptMRUFloatPos = m_rectFrameDragHorz.TopLeft();
    m_pDockSite->FloatControlBar(m_pBar, m_ptMRUFloatPos, m_dwMRUFloatStyle);
  } else {
    m_dwMRUFloatStyle = CBRS_ALIGN_LEFT | (m_dwDockStyle & CBRS_FLOAT_MULTI);
    m_ptMRUFloatPos = m_rectFrameDragVert.TopLeft();
    m_pDockSite->FloatControlBar(m_pBar, m_ptMRUFloatPos, m_dwMRUFloatStyle);
  }
}

void CDockContext::StartResize(int hitTest, CPoint point) {
  if (!m_pBar->m_pDockSite) return;
  m_bDragging = FALSE;
  InitLoop();
  CRect rect;
  m_pBar->GetWindowRect(&rect);
  m_ptLast = point;
  m_nHitTest = hitTest;
  const CSize size = m_pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH);
  m_rectRequestedSize = CRect(rect.TopLeft(), size);
  m_rectActualSize = m_rectRequestedSize;
  m_rectActualFrameSize = FrameAround(m_rectActualSize);
  m_rectFrameBorders = CRect(CPoint(0, 0), m_rectActualFrameSize.Size() - m_rectActualSize.Size());
  m_dwOverDockStyle = 0;
  Stretch(point);
  Track();
}

void CDockContext::Stretch(CPoint point) {
  const CSize offset = point - m_ptLast;
  int length = 0;
  DWORD mode = LM_HORZ;
  const bool fromLeftOrTop = m_nHitTest == HTLEFT || m_nHitTest == HTTOP;
  if (m_nHitTest == HTLEFT || m_nHitTest == HTRIGHT) {
    (m_nHitTest == HTLEFT ? m_rectRequestedSize.left : m_rectRequestedSize.right) += offset.cx;
    length = m_rectRequestedSize.Width();
  } else {
    mode |= LM_LENGTHY;
    (m_nHitTest == HTTOP ? m_rectRequestedSize.top : m_rectRequestedSize.bottom) += offset.cy;
    length = m_rectRequestedSize.Height();
  }
  const CSize size = m_pBar->CalcDynamicLayout(std::max(0, length), mode);

  // The outline keeps the side opposite the dragged one, and is taken only
  // while it still meets the desktop.
  CRect desk;
  if (!::GetWindowRect(::GetDesktopWindow(), &desk))  // a window system without a desktop window: the screen
    desk = CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  CRect candidate = m_rectActualFrameSize;
  if (fromLeftOrTop) {
    candidate.left = candidate.right - (size.cx + m_rectFrameBorders.Width());
    candidate.top = candidate.bottom - (size.cy + m_rectFrameBorders.Height());
  } else {
    candidate.right = candidate.left + (size.cx + m_rectFrameBorders.Width());
    candidate.bottom = candidate.top + (size.cy + m_rectFrameBorders.Height());
  }
  CRect meet;
  if (meet.IntersectRect(desk, candidate)) {
    if (fromLeftOrTop) {
      m_rectActualSize.left = m_rectActualSize.right - size.cx;
      m_rectActualSize.top = m_rectActualSize.bottom - size.cy;
    } else {
      m_rectActualSize.right = m_rectActualSize.left + size.cx;
      m_rectActualSize.bottom = m_rectActualSize.top + size.cy;
    }
    m_rectActualFrameSize = candidate;
  }
  m_ptLast = point;
  DrawFocusRect();
}

void CDockContext::EndResize() {
  CancelLoop();
  m_pBar->CalcDynamicLayout(m_rectActualSize.Width(), LM_HORZ | LM_COMMIT);
  m_pDockSite->FloatControlBar(m_pBar, m_rectActualFrameSize.TopLeft(),
                               CBRS_ALIGN_TOP | (m_dwDockStyle & CBRS_FLOAT_MULTI) | CBRS_SIZE_DYNAMIC);
}

void CDockContext::ToggleDocking() {
  if (!m_pDockSite) m_pDockSite = m_pBar->m_pDockSite;
  if (!m_pDockSite) return;
  if (m_pBar->IsFloating()) {
    if (!(m_pBar->m_dwDockStyle & CBRS_ALIGN_ANY) || !m_pBar->DockingAllowed()) return;  // may not dock
    CRect rect = m_rectMRUDockPos;
    CDockBar* dockBar = nullptr;
    if (m_uMRUDockID) {
      dockBar = DYNAMIC_DOWNCAST(CDockBar, m_pDockSite->GetControlBar(m_uMRUDockID));
      if (dockBar) dockBar->ClientToScreen(&rect);
    }
    m_pDockSite->ReDockControlBar(m_pBar, dockBar, dockBar ? &rect : nullptr);
    m_pDockSite->RecalcLayout();
  } else {
    CPoint point = m_ptMRUFloatPos;
    if (point.x < 0 || point.y < 0) {
      point = m_rectMRUDockPos.TopLeft();
      ::ClientToScreen(::GetParent(m_pBar->m_hWnd), &point);
    }
    m_pDockSite->FloatControlBar(m_pBar, point, m_dwMRUFloatStyle ? m_dwMRUFloatStyle : CBRS_ALIGN_TOP);
  }
}
