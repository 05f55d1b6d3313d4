// CMVSDialogBar: a sizing bar whose client area is a dialog. It lays itself
// out either as a sizing bar (resizable, sharing its row) or as a fixed
// dialog bar that keeps the size of its dialog whatever length is asked.
// Nothing builds one from a template yet: whoever creates it sets
// sizeDefault to its dialog's size.
#pragma once

#include "uiframework/mvs_sizing_control_bar.h"

class CMVSDialogBar : public CMVSSizingControlBar {
  DECLARE_DYNCREATE(CMVSDialogBar)

 public:
  CMVSDialogBar() = default;

  CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
  CSize CalcDynamicLayout(int length, DWORD mode) override;
  // The dialog's controls follow their command handlers.
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;
  // Every non-client paint repaints the whole frame of the bar.
  BOOL UseUpdateRegion() override { return FALSE; }

  CSize sizeDefault;
  BOOL useSizingLayout = FALSE;

 protected:
  LRESULT OnEraseBackground(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()
};
