#include "panels/drag_bar.h"

#include "platform/afx/afx_frame.h"

void CDragBar::ShowBar() {
  if (CFrameWnd* frame = m_pDockSite) frame->ShowControlBar(this, TRUE, FALSE);
}

void CDragBar::HideBar() {
  if (CFrameWnd* frame = m_pDockSite) frame->ShowControlBar(this, FALSE, FALSE);
}

void CDragBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) {
  CMVSSizingControlBar::OnUpdateCmdUI(target, disableIfNoHandler);
  OnIdleUpdate();
}

LRESULT CDragBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const LRESULT result = CMVSSizingControlBar::WindowProc(message, wParam, lParam);
  if (message == WM_SIZE) {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    if (client.right != m_lastClientWidth || client.bottom != m_lastClientHeight) {
      m_lastClientWidth = client.right;
      m_lastClientHeight = client.bottom;
      OnBarSizeChanged(client.right, client.bottom);
    }
  }
  return result;
}
