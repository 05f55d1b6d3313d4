#include "uiframework/mvs_dock_context.h"

#include "platform/afx/afx_dock.h"
#include "platform/afx/afx_frame.h"

CMVSDockContext::CMVSDockContext(CControlBar* bar) : CDockContext(bar) {
  m_bDitherLast = FALSE;
  m_dwOverDockStyle = 0;
  m_dwStyle = 0;
  m_bFlip = m_bForceFrame = FALSE;
  m_bDragging = FALSE;
  m_nHitTest = 0;
}

void CMVSDockContext::StartResize(int hitTest, CPoint point) {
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
  m_rectActualFrameSize = m_rectActualSize;
  AdjustWindowRectEx(&m_rectActualFrameSize, WS_CAPTION | WS_THICKFRAME, FALSE, WS_EX_PALETTEWINDOW);
  m_rectActualFrameSize.DeflateRect(mv::kCxBorder2, mv::kCyBorder2);
  m_rectFrameBorders = CRect(0, 0, m_rectActualFrameSize.Width() - size.cx, m_rectActualFrameSize.Height() - size.cy);
  m_dwOverDockStyle = 0;
  Stretch(point);
  if (Track()) return;
  // Cancelled: the bar is asked for its old size again, so that the sizes
  // it noted while stretching do not resize the frame at the next layout.
  m_pBar->CalcDynamicLayout(size.cx, LM_HORZ);
  m_pBar->CalcDynamicLayout(size.cy, LM_HORZ | LM_LENGTHY);
}

void CMVSDockContext::Stretch(CPoint point) {
  const int dx = point.x - m_ptLast.x, dy = point.y - m_ptLast.y;
  const int hit = m_nHitTest;
  const bool left = hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
  const bool right = hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT;
  const bool top = hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
  const bool bottom = hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;
  CSize size = m_rectActualSize.Size();
  // A corner asks twice, width first; the last answer is the size.
  if (left) {
    m_rectRequestedSize.left += dx;
    size = m_pBar->CalcDynamicLayout(m_rectRequestedSize.Width(), LM_HORZ);
  }
  if (right) {
    m_rectRequestedSize.right += dx;
    size = m_pBar->CalcDynamicLayout(m_rectRequestedSize.Width(), LM_HORZ);
  }
  if (top) {
    m_rectRequestedSize.top += dy;
    size = m_pBar->CalcDynamicLayout(m_rectRequestedSize.Height(), LM_HORZ | LM_LENGTHY);
  }
  if (bottom) {
    m_rectRequestedSize.bottom += dy;
    size = m_pBar->CalcDynamicLayout(m_rectRequestedSize.Height(), LM_HORZ | LM_LENGTHY);
  }

  // The corner or side opposite the dragged one stays where it is.
  const CSize outer(size.cx + m_rectFrameBorders.Width(), size.cy + m_rectFrameBorders.Height());
  const CRect& frame = m_rectActualFrameSize;
  CRect candidate;
  if (hit == HTLEFT || hit == HTTOP || hit == HTTOPLEFT)
    candidate = CRect(frame.right - outer.cx, frame.bottom - outer.cy, frame.right, frame.bottom);
  else if (hit == HTTOPRIGHT)
    candidate = CRect(frame.left, frame.bottom - outer.cy, frame.left + outer.cx, frame.bottom);
  else if (hit == HTBOTTOMLEFT)
    candidate = CRect(frame.right - outer.cx, frame.top, frame.right, frame.top + outer.cy);
  else
    candidate = CRect(frame.TopLeft(), outer);

  CRect desk;
  if (!::GetWindowRect(::GetDesktopWindow(), &desk))
    desk = CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  CRect meet;
  if (meet.IntersectRect(desk, candidate)) {
    m_rectActualSize = CRect(candidate.TopLeft() + (m_rectActualSize.TopLeft() - frame.TopLeft()), size);
    m_rectActualFrameSize = candidate;
  }
  m_ptLast = point;
  DrawFocusRect();
}
