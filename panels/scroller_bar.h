// CScrollerBar: the scroll bars of a page window, as control bars of the
// frame. The one along the right holds a vertical scroll bar and, under it,
// the zoom-pane button that opens the zoom pane; the one along the bottom
// holds a horizontal scroll bar and, in page windows, the page selector: a
// spin control and the page combo box, which switch the window's page. The
// scroll bars' messages go on unchanged to the bar's owner, the frame,
// which hands them to the drawing view.
#pragma once

#include "panels/page_combo.h"
#include "platform/afx/afx_control_bar.h"

class CPageFrame;
class CView;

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
  static constexpr UINT kPageSpinId = 103;
  static constexpr UINT kPageComboId = 1;
  // The page selector's place: the spin control, then the combo box.
  static constexpr int kSelectorLeft = 18;
  static constexpr int kSelectorWidth = 200;
  static constexpr int kSpinWidth = 36;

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

  // Before Create: the horizontal bar is to carry the page selector.
  void SetPageSelector(bool wanted) { m_wantsPageSelector = wanted; }
  bool HasPageSelector() const { return m_pageCombo.GetSafeHwnd() != nullptr; }
  CPageCombo& GetPageCombo() { return m_pageCombo; }
  HWND GetPageSpin() const { return m_pageSpin; }
  // Lists the pages of the view's document with the view's page selected;
  // the selector works only with more than one page.
  void RefreshPageSelector(CView& view);
  // Shows the page of entry `index` in the window's drawing view, as one
  // undoable editing operation; ignored outside the entries.
  void SelectPage(int index);

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  bool CreateChildren();
  bool CreatePageSelector();
  void Layout();
  void OpenZoomPane();

  DWORD m_barStyle = 0;
  RECT m_laidOut{};
  HWND m_scrollBar = nullptr;  // child window, goes with the bar
  CZPButton m_zoomPaneButton;
  bool m_wantsPageSelector = false;
  HWND m_pageSpin = nullptr;  // child window, goes with the bar
  CPageCombo m_pageCombo;
};

// Makes the two scroller bars of a drawing view's page window: the right one
// first, so that it runs the whole height, then the bottom one, with the
// page selector when the frame has a page combo box.
void CreatePageScrollers(CPageFrame& frame);

// Installs it: page windows made from now on scroll through scroller bars.
void RegisterScrollerBars();
