// Scroll views.
#include "platform/afx/afx_scroll_view.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_frame.h"

IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
  ON_WM_SIZE()
  ON_MESSAGE(WM_HSCROLL, OnHScrollMessage)
  ON_MESSAGE(WM_VSCROLL, OnVScrollMessage)
  ON_MESSAGE(WM_MOUSEWHEEL, OnMouseWheelMessage)
END_MESSAGE_MAP()

const SIZE CScrollView::sizeDefault = {0, 0};

namespace {
constexpr UINT ScrollCodes(UINT horizontal, UINT vertical) { return (horizontal & 0xFF) | (vertical & 0xFF) << 8; }

// Logical units to device pixels and back on the 96-dpi screen.
void MapSize(int mapMode, SIZE* size, bool toDevice) {
  if (mapMode == MM_TEXT || mapMode == CScrollView::MM_SCALETOFIT) return;
  HDC dc = ::CreateCompatibleDC(nullptr);
  ::SetMapMode(dc, mapMode);
  POINT p[2] = {{0, 0}, {size->cx, size->cy}};
  if (toDevice) ::LPtoDP(dc, p, 2);
  else ::DPtoLP(dc, p, 2);
  ::DeleteDC(dc);
  size->cx = std::abs(p[1].x - p[0].x);
  size->cy = std::abs(p[1].y - p[0].y);
}

void MapPoint(int mapMode, POINT* point, bool toDevice) {
  if (mapMode == MM_TEXT || mapMode == CScrollView::MM_SCALETOFIT) return;
  HDC dc = ::CreateCompatibleDC(nullptr);
  ::SetMapMode(dc, mapMode);
  if (toDevice) ::LPtoDP(dc, point, 1);
  else ::DPtoLP(dc, point, 1);
  ::DeleteDC(dc);
}
}  // namespace

void CScrollView::SetScrollSizes(int mapMode, SIZE total, const SIZE& page, const SIZE& line) {
  assert(total.cx >= 0 && total.cy >= 0 && "a scroll area is never negative");
  assert(mapMode > 0 && mapMode != MM_ISOTROPIC && mapMode != MM_ANISOTROPIC && "a fixed mapping mode");
  const int oldMapMode = m_nMapMode;
  m_nMapMode = mapMode;
  m_totalLog = total;
  m_totalDev = total;
  MapSize(mapMode, &m_totalDev, true);
  m_pageDev = page;
  MapSize(mapMode, &m_pageDev, true);
  m_lineDev = line;
  MapSize(mapMode, &m_lineDev, true);
  if (m_pageDev.cx == 0) m_pageDev.cx = m_totalDev.cx / 10;
  if (m_pageDev.cy == 0) m_pageDev.cy = m_totalDev.cy / 10;
  if (m_lineDev.cx == 0) m_lineDev.cx = m_pageDev.cx / 10;
  if (m_lineDev.cy == 0) m_lineDev.cy = m_pageDev.cy / 10;
  if (m_hWnd) {
    UpdateBars();
    if (oldMapMode != m_nMapMode) Invalidate(TRUE);
  }
}

void CScrollView::SetScaleToFitSize(SIZE total) {
  m_nMapMode = MM_SCALETOFIT;
  m_totalLog = total;
  m_totalDev = total;
  m_ptDevScroll = CPoint(0, 0);
  if (m_hWnd) {
    // No bars: the area always fits.
    ::ShowScrollBar(m_hWnd, SB_BOTH, FALSE);
    Invalidate(TRUE);
  }
}

CPoint CScrollView::GetScrollPosition() const {
  if (m_nMapMode == MM_SCALETOFIT) return CPoint(0, 0);
  POINT p = m_ptDevScroll;
  MapPoint(m_nMapMode, &p, false);
  return p;
}

void CScrollView::ScrollToPosition(POINT logical) {
  if (m_nMapMode == MM_SCALETOFIT) return;
  POINT p = logical;
  MapPoint(m_nMapMode, &p, true);
  p.x = std::clamp<int>(p.x, 0, ScrollLimit(SB_HORZ));
  p.y = std::clamp<int>(p.y, 0, ScrollLimit(SB_VERT));
  ScrollToDevicePosition(p);
}

void CScrollView::CenterOnPoint(CPoint logicalCenter) {
  CRect client;
  GetClientRect(&client);
  POINT center = logicalCenter;
  MapPoint(m_nMapMode, &center, true);
  POINT target{center.x - client.Width() / 2, center.y - client.Height() / 2};
  target.x = std::clamp<int>(target.x, 0, ScrollLimit(SB_HORZ));
  target.y = std::clamp<int>(target.y, 0, ScrollLimit(SB_VERT));
  ScrollToDevicePosition(target);
}

void CScrollView::GetDeviceScrollSizes(int& mapMode, SIZE& total, SIZE& page, SIZE& line) const {
  mapMode = m_nMapMode;
  total = m_totalDev;
  page = m_pageDev;
  line = m_lineDev;
}

void CScrollView::ResizeParentToFit(BOOL shrinkOnly) {
  CFrameWnd* frame = GetParentFrame();
  if (!frame || m_nMapMode == MM_SCALETOFIT) return;
  const CSize client = TrueClientSize();
  int dx = m_totalDev.cx - client.cx, dy = m_totalDev.cy - client.cy;
  if (shrinkOnly) {
    dx = std::min(dx, 0);
    dy = std::min(dy, 0);
  }
  if (dx == 0 && dy == 0) return;
  CRect rect;
  frame->GetWindowRect(&rect);
  frame->SetWindowPos(nullptr, 0, 0, rect.Width() + dx, rect.Height() + dy,
                      SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CScrollView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
  if (m_nMapMode == MM_SCALETOFIT) {
    dc->SetMapMode(MM_ANISOTROPIC);
    dc->SetWindowExt(std::max(1, static_cast<int>(m_totalLog.cx)), std::max(1, static_cast<int>(m_totalLog.cy)));
    CRect client;
    GetClientRect(&client);
    dc->SetViewportExt(std::max(1, client.Width()), std::max(1, client.Height()));
  } else {
    dc->SetMapMode(m_nMapMode);
  }
  CPoint origin(0, 0);
  if (!dc->IsPrinting() && m_nMapMode != MM_SCALETOFIT) {
    origin = CPoint(-m_ptDevScroll.x, -m_ptDevScroll.y);
    if (m_bCenter && m_hWnd) {
      CRect client;
      GetClientRect(&client);
      if (client.Width() > m_totalDev.cx) origin.x = (client.Width() - m_totalDev.cx) / 2;
      if (client.Height() > m_totalDev.cy) origin.y = (client.Height() - m_totalDev.cy) / 2;
    }
  }
  dc->SetViewportOrg(origin);
  CView::OnPrepareDC(dc, info);
}

int CScrollView::ScrollLimit(int bar) const {
  CRect client;
  if (m_hWnd) GetClientRect(&client);
  const int limit = bar == SB_HORZ ? m_totalDev.cx - client.Width() : m_totalDev.cy - client.Height();
  return std::max(limit, 0);
}

void CScrollView::ScrollToDevicePosition(POINT device) {
  const CPoint old = m_ptDevScroll;
  m_ptDevScroll = device;
  if (!m_hWnd) return;
  ::SetScrollPos(m_hWnd, SB_HORZ, device.x, TRUE);
  ::SetScrollPos(m_hWnd, SB_VERT, device.y, TRUE);
  if (old != m_ptDevScroll) ::ScrollWindow(m_hWnd, old.x - device.x, old.y - device.y, nullptr, nullptr);
}

CSize CScrollView::TrueClientSize() const {
  CRect client;
  GetClientRect(&client);
  CSize size = client.Size();
  const DWORD style = GetStyle();
  if (style & WS_VSCROLL) size.cx += ::GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) size.cy += ::GetSystemMetrics(SM_CYHSCROLL);
  return size;
}

void CScrollView::UpdateBars() {
  if (m_bInsideUpdate || !m_hWnd || m_nMapMode == MM_SCALETOFIT) return;
  m_bInsideUpdate = TRUE;
  // Decide the bars from the size without them: a bar can make the other
  // one necessary by taking room.
  CSize avail = TrueClientSize();
  const int barW = ::GetSystemMetrics(SM_CXVSCROLL), barH = ::GetSystemMetrics(SM_CYHSCROLL);
  bool needH = m_totalDev.cx > avail.cx, needV = m_totalDev.cy > avail.cy;
  if (needH && !needV) needV = m_totalDev.cy > avail.cy - barH;
  if (needV && !needH) needH = m_totalDev.cx > avail.cx - barW;
  if (needV) avail.cx -= barW;
  if (needH) avail.cy -= barH;
  avail.cx = std::max(0, static_cast<int>(avail.cx));
  avail.cy = std::max(0, static_cast<int>(avail.cy));

  CPoint pos = m_ptDevScroll;
  pos.x = needH ? std::clamp<int>(pos.x, 0, m_totalDev.cx - avail.cx) : 0;
  pos.y = needV ? std::clamp<int>(pos.y, 0, m_totalDev.cy - avail.cy) : 0;

  SCROLLINFO info{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 0, 0, 0, 0};
  info.nMax = needH ? m_totalDev.cx - 1 : 0;
  info.nPage = needH ? static_cast<UINT>(avail.cx) : 0;
  info.nPos = pos.x;
  ::SetScrollInfo(m_hWnd, SB_HORZ, &info, TRUE);
  info.nMax = needV ? m_totalDev.cy - 1 : 0;
  info.nPage = needV ? static_cast<UINT>(avail.cy) : 0;
  info.nPos = pos.y;
  ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
  if (pos != m_ptDevScroll) ScrollToDevicePosition(pos);
  m_bInsideUpdate = FALSE;
}

BOOL CScrollView::OnScroll(UINT code, UINT pos, BOOL doScroll) {
  auto step = [&](BYTE c, int current, int line, int page) {
    switch (c) {
      case SB_TOP: return 0;
      case SB_BOTTOM: return INT_MAX / 2;
      case SB_LINEUP: return current - line;
      case SB_LINEDOWN: return current + line;
      case SB_PAGEUP: return current - page;
      case SB_PAGEDOWN: return current + page;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: return static_cast<int>(pos);
      default: return current;
    }
  };
  const int x = step(LOBYTE(code), m_ptDevScroll.x, m_lineDev.cx, m_pageDev.cx);
  const int y = step(HIBYTE(code), m_ptDevScroll.y, m_lineDev.cy, m_pageDev.cy);
  return OnScrollBy(CSize(x - m_ptDevScroll.x, y - m_ptDevScroll.y), doScroll);
}

BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL doScroll) {
  const DWORD style = GetStyle();
  // Only an axis that shows a bar can move.
  if (!(style & WS_HSCROLL)) sizeScroll.cx = 0;
  if (!(style & WS_VSCROLL)) sizeScroll.cy = 0;
  CPoint target(m_ptDevScroll.x + sizeScroll.cx, m_ptDevScroll.y + sizeScroll.cy);
  target.x = std::clamp<int>(target.x, 0, ScrollLimit(SB_HORZ));
  target.y = std::clamp<int>(target.y, 0, ScrollLimit(SB_VERT));
  if (target == m_ptDevScroll) return FALSE;
  if (doScroll) {
    ScrollToDevicePosition(target);
    UpdateWindow();
  }
  return TRUE;
}

void CScrollView::OnSize(UINT type, int cx, int cy) {
  CView::OnSize(type, cx, cy);
  if (type != SIZE_MINIMIZED) UpdateBars();
}

LRESULT CScrollView::OnHScrollMessage(WPARAM wParam, LPARAM lParam) {
  if (lParam) return Default();  // a scroll-bar control's, not the view's
  UINT pos = HIWORD(wParam);
  if (LOWORD(wParam) == SB_THUMBTRACK || LOWORD(wParam) == SB_THUMBPOSITION) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
    if (::GetScrollInfo(m_hWnd, SB_HORZ, &info)) pos = static_cast<UINT>(info.nTrackPos);
  }
  OnScroll(ScrollCodes(LOWORD(wParam), 0xFF), pos);
  return 0;
}

LRESULT CScrollView::OnVScrollMessage(WPARAM wParam, LPARAM lParam) {
  if (lParam) return Default();
  UINT pos = HIWORD(wParam);
  if (LOWORD(wParam) == SB_THUMBTRACK || LOWORD(wParam) == SB_THUMBPOSITION) {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_TRACKPOS, 0, 0, 0, 0, 0};
    if (::GetScrollInfo(m_hWnd, SB_VERT, &info)) pos = static_cast<UINT>(info.nTrackPos);
  }
  OnScroll(ScrollCodes(0xFF, LOWORD(wParam)), pos);
  return 0;
}

LRESULT CScrollView::OnMouseWheelMessage(WPARAM wParam, LPARAM) {
  UINT lines = 3;
  ::SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
  const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
  const bool vertical = (GetStyle() & WS_VSCROLL) != 0;
  const int lineStep = vertical ? m_lineDev.cy : m_lineDev.cx;
  const int page = vertical ? m_pageDev.cy : m_pageDev.cx;
  // "Scroll a page" comes as the largest count.
  const int amount = lines == UINT(-1) ? page * delta / WHEEL_DELTA
                                       : static_cast<int>(lines) * lineStep * delta / WHEEL_DELTA;
  return OnScrollBy(vertical ? CSize(0, -amount) : CSize(-amount, 0));
}
