// CDragTabsControl: the tab control of a panel's sheet, subclassed so that
// a tab can be dragged: pressed, moved more than 5 pixels sideways, and
// released anywhere; the release is posted to the notify window (the panel)
// as "Float dialog end move active tab".
#pragma once

#include "platform/afx/afx_wnd.h"

class CDragTabsControl : public CWnd {
 public:
  enum State { kIdle = 0, kDragging = 2, kPressed = 6 };

  // Horizontal movement beyond which a press becomes a drag.
  static constexpr int kDragThreshold = 5;

  void SetNotifyWindow(HWND window) { m_notify = window; }
  int GetState() const { return m_state; }
  POINT GetPressPoint() const { return m_press; }
  // The message's number, registered once.
  static UINT EndMoveMessage();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Inverts the outline of the dragged tab on the screen; twice erases it.
  void InvertOutline() const;

  int m_state = kIdle;
  POINT m_press{0, 0};
  POINT m_current{0, 0};
  RECT m_dragged{0, 0, 0, 0};
  HWND m_notify = nullptr;
};
