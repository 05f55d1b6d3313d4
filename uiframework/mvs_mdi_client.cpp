#include "uiframework/mvs_mdi_client.h"

#include "platform/afx/afx_dc.h"
#include "uiframework/mvs_frame_wnd.h"

LRESULT CMVSMDIClientWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_MDISETMENU) {
    // The window-menu parameter still reaches the client: it keeps the
    // window list in that popup, which the bar's Window title opens.
    auto* frame = dynamic_cast<CMVSMDIFrameWnd*>(GetParent());
    if (!frame || !frame->GetSafeHwnd() || frame->OnMenuChanging(reinterpret_cast<HMENU>(wParam))) wParam = 0;
  }
  if (message == WM_ERASEBKGND) {
    auto* frame = dynamic_cast<CMVSMDIFrameWnd*>(GetParent());
    CDC dc;
    dc.Attach(reinterpret_cast<HDC>(wParam));
    const BOOL painted = frame && frame->OnPaintClientBackground(&dc);
    dc.Detach();
    if (painted) return TRUE;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
