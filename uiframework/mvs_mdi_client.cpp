#include "uiframework/mvs_mdi_client.h"

#include "uiframework/mvs_frame_wnd.h"
#include "uiframework/mvs_menu_bar.h"

LRESULT CMVSMDIClientWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  auto* frame = dynamic_cast<CMVSMDIFrameWnd*>(GetParent());
  const bool frameLive = frame && frame->GetSafeHwnd();
  if (message == WM_MDISETMENU) {
    // The window-menu parameter still reaches the client: it keeps the
    // window list in that popup, which the bar's Window title opens.
    if (!frameLive || frame->OnMenuChanging(reinterpret_cast<HMENU>(wParam))) wParam = 0;
    return CWnd::WindowProc(message, wParam, lParam);
  }
  if (message == WM_MDIREFRESHMENU) {
    const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
    if (frameLive && frame->impl.menuBar) (void)frame->GetWindowMenuPopup(frame->impl.menuBar->GetCurrentMenu());
    return result;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
