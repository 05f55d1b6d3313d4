#include "panels/dp_holder_window.h"

LRESULT CDpHolderWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const CPoint point(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
  bool handled = false;
  switch (message) {
    case WM_LBUTTONDOWN: handled = OnLButtonDown(point); break;
    case WM_LBUTTONUP: handled = OnLButtonUp(point); break;
    case WM_LBUTTONDBLCLK: handled = OnLButtonDblClk(point); break;
    case WM_RBUTTONDOWN: handled = OnRButtonDown(point); break;
    case WM_MOUSEMOVE: handled = OnMouseMove(point); break;
    case WM_CONTEXTMENU:
      ShowContextMenu(point);
      return 0;
    default: break;
  }
  return handled ? 0 : CWnd::WindowProc(message, wParam, lParam);
}
