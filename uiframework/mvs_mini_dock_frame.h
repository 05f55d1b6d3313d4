// CMVSMiniDockFrameWnd: the floating frame of bars floated in a framework
// MDI frame. It sizes from its corners too, resizes a floating sizing bar
// through the framework's docking context, asks the frame for the bars'
// context menu on a right click of its caption, lets the sizing bar refuse
// to close, and offers a roll-up button (by hand, or automatic once the
// mouse has left) when the sizing bar's stored roll-up mode asks for one.
#pragma once

#include "platform/afx/afx_dock.h"

class CMVSSizingControlBar;

class CMVSMiniDockFrameWnd : public CMiniDockFrameWnd {
  DECLARE_DYNCREATE(CMVSMiniDockFrameWnd)

 public:
  // Ticks of the 250 ms leave timer before an automatic roll-up.
  static constexpr int kLeaveTicks = 6;
  static constexpr UINT kLeavePeriod = 250;

  CMVSMiniDockFrameWnd() = default;
  BOOL Create(CWnd* parent, DWORD barStyle) override;

  // The sizing bar the frame holds (its first bar), or null.
  CMVSSizingControlBar* GetHeldBar() const;
  // Lets the user place a bar just torn off `popup` with the mouse: the
  // frame follows the pointer until a left click keeps it there (TRUE, the
  // popup closes) or a right click, Escape or a lost capture cancels
  // (FALSE: the bar is destroyed and the popup shown again).
  BOOL TrackTornOffBar(CWnd* popup);

  int rollMode = 0;
  BOOL rolledUp = FALSE;
  CRect rollButtonRect;  // window-relative
  CRect rolledRect{-1, 0, -1, 0};
  int leaveCountdown = 0;

 protected:
  LRESULT OnNcLButtonDownMessage(WPARAM, LPARAM);
  LRESULT OnNcRButtonDown(WPARAM, LPARAM);
  LRESULT OnNcPaint(WPARAM, LPARAM);
  LRESULT OnNcActivate(WPARAM, LPARAM);
  LRESULT OnSizeMessage(WPARAM, LPARAM);
  LRESULT OnWindowPosChanging(WPARAM, LPARAM);
  LRESULT OnNcMouseMove(WPARAM, LPARAM);
  LRESULT OnTimerMessage(WPARAM, LPARAM);
  LRESULT OnCloseMessage(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void ClickRollButton();
  void CopyRollState();
  // The frame counts as in use: a popup is open, it or the held bar has
  // the focus or the capture.
  bool NoPopupAndFocused() const;
};
