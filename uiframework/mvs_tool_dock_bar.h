// CMVSToolDockBar: the framework's dock bar on one side of a frame. It lays
// its rows out like the class library's dock bar, except that the
// framework's own bars (toolbars, sizing bars, dialog bars) sit edge to edge
// without the class library's border overlap, a menu bar takes a row of its
// own across the whole side, and a bar longer than the side is cut at its
// end. While it moves itself its redrawing is off, so the side repaints
// once.
#pragma once

#include "platform/afx/afx_dock.h"

class CDC;

class CMVSToolDockBar : public CDockBar {
  DECLARE_DYNAMIC(CMVSToolDockBar)

 public:
  CMVSToolDockBar() : CDockBar(FALSE) {}

  CSize CalcFixedLayout(BOOL stretch, BOOL horizontal) override;
  void DoPaint(CDC* dc) override;

  // The framework's bars lie edge to edge in a row; other bars overlap by
  // the class library's double border.
  static bool IsFrameworkBar(const CControlBar* bar);

 protected:
  LRESULT OnSizeParentMessage(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()
};

// The embossed grip lines of toolbars and sizing bars: one line in the 2000
// look, two otherwise. `horizontal`: the bar lies along the top or bottom,
// so the lines run vertically.
void DrawGripperLines(CDC* dc, CRect rect, BOOL horizontal);
