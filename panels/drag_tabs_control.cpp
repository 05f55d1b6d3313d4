#include "panels/drag_tabs_control.h"

#include <cstdlib>

#include "platform/controls/common_controls_ext.h"
#include "platform/gdi/gdi.h"

UINT CDragTabsControl::EndMoveMessage() {
  static const UINT message = ::RegisterWindowMessageW(u"Float dialog end move active tab");
  return message;
}

void CDragTabsControl::InvertOutline() const {
  if (::IsRectEmpty(&m_dragged)) return;
  HDC dc = ::GetDC(nullptr);
  if (dc == nullptr) return;
  const int oldRop = ::SetROP2(dc, R2_NOT);
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
  HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
  ::Rectangle(dc, m_dragged.left, m_dragged.top, m_dragged.right, m_dragged.bottom);
  ::SelectObject(dc, oldPen);
  ::SelectObject(dc, oldBrush);
  ::SetROP2(dc, oldRop);
  ::ReleaseDC(nullptr, dc);
}

LRESULT CDragTabsControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const POINT client{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  switch (message) {
    case WM_LBUTTONDOWN: {
      m_press = client;
      ::ClientToScreen(m_hWnd, &m_press);
      const LRESULT result = CWnd::WindowProc(message, wParam, lParam);  // selects the pressed tab
      m_state = kPressed;
      ::SetCapture(m_hWnd);
      return result;
    }
    case WM_MOUSEMOVE:
      if (::GetCapture() == m_hWnd) {
        POINT screen = client;
        ::ClientToScreen(m_hWnd, &screen);
        if (m_state == kPressed && std::abs(screen.x - m_press.x) > kDragThreshold) {
          m_state = kDragging;
          const int current = static_cast<int>(::SendMessageW(m_hWnd, TCM_GETCURSEL, 0, 0));
          m_dragged = RECT{0, 0, 0, 0};
          if (current >= 0 && ::SendMessageW(m_hWnd, TCM_GETITEMRECT, static_cast<WPARAM>(current),
                                             reinterpret_cast<LPARAM>(&m_dragged)))
            ::MapWindowPoints(m_hWnd, nullptr, reinterpret_cast<POINT*>(&m_dragged), 2);
          m_current = m_press;
          InvertOutline();
        } else if (m_state == kDragging) {
          InvertOutline();
          ::OffsetRect(&m_dragged, screen.x - m_current.x, screen.y - m_current.y);
          m_current = screen;
          InvertOutline();
        }
      }
      break;
    case WM_LBUTTONUP:
      if (::GetCapture() == m_hWnd) {
        if (m_state == kDragging) {
          InvertOutline();
          POINT screen = client;
          ::ClientToScreen(m_hWnd, &screen);
          const WPARAM at = MAKEWPARAM(static_cast<WORD>(static_cast<short>(screen.x)),
                                       static_cast<WORD>(static_cast<short>(screen.y)));
          const LPARAM tab = ::SendMessageW(m_hWnd, TCM_GETCURSEL, 0, 0);
          if (m_notify) ::PostMessageW(m_notify, EndMoveMessage(), at, tab);
        }
        ::ReleaseCapture();
        m_state = kIdle;
        return 0;
      }
      break;
    default: break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
