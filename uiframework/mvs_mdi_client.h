// The MDI frame's subclass of its MDI client window: a frame menu that the
// client is asked to install goes to the frame's menu bar instead, so the
// window never shows a native menu beside the bar.
#pragma once

#include "platform/afx/afx_wnd.h"

class CMVSMDIClientWnd : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
