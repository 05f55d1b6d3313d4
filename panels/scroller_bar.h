// CScrollerBar: the scroll bars of a page window, as control bars of the
// frame. The one along the right holds a vertical scroll bar and, under it,
// the zoom-pane button that opens the zoom pane; the one along the bottom
// holds a horizontal scroll bar. The scroll bars' messages go on unchanged
// to the bar's owner, the frame, which hands them to the drawing view.
#pragma once

#include "platform/afx/afx_control_bar.h"

class CPageFrame;

// The zoom-pane button: a small picture that sends command 101 to its bar
// as soon as the left button goes down.
class CZPButton : public CWnd {
 public:
  static constexpr UINT kBitmap = 187;

  BOOL Create(CWnd* parent, UINT id);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CScrollerBar : public CControlBar {
  DECLARE_DYNAMIC(CScrollerBar)

 public:
  static constexpr UINT kScrollBarId = 100;
  static constexpr UINT kZoomPaneButtonId = 101;
  static constexpr UINT kHorizontalBarId = 100;
  static constexpr UINT kVerticalBarId = 101;

  CScrollerBar();

  // `style`: CBRS_ALIGN_RIGHT (or CBRS_BORDER_LEFT) for the vertical bar,
  // CBRS_ALIGN_BOTTOM (or CBRS_BORDER_TOP) for the horizontal one, with the
  // window style bits.
  BOOL Create(CWnd* parent, DWORD style, UINT id);
  bool IsVertical() const;
  CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
  // The bar has no command items of its own.
  void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}

  HWND GetScrollBar() const { return m_scrollBar; }
  HWND GetZoomPaneButton() const { return m_zoomPaneButton.GetSafeHwnd(); }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool CreateChildren();
  void Layout();
  void OpenZoomPane();

  DWORD m_barStyle = 0;
  RECT m_laidOut{};
  HWND m_scrollBar = nullptr;  // child window, goes with the bar
  CZPButton m_zoomPaneButton;
};

// Makes the two scroller bars of a drawing view's page window: the right one
// first, so that it runs the whole height, then the bottom one.
void CreatePageScrollers(CPageFrame& frame);

// Installs it: page windows made from now on scroll through scroller bars.
void RegisterScrollerBars();
