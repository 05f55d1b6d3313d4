// CDragBar: the sizing-bar base of the dialog bars and the library bar. It
// shows and hides itself through its frame, tells subclasses when its
// client size changed, and on each idle pass updates what it shows.
#pragma once

#include "uiframework/mvs_sizing_control_bar.h"

class CDragBar : public CMVSSizingControlBar {
 public:
  virtual void ShowBar();
  virtual void HideBar();
  // The client size changed (width, height).
  virtual void OnBarSizeChanged(int, int) {}

  // After the base's update, the bar's own idle work.
  void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

 protected:
  // Idle update of the bar's contents; nothing here.
  virtual void OnIdleUpdate() {}
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  int m_lastClientWidth = 0;
  int m_lastClientHeight = 0;
};
