// CPushColorButton: an owner-drawn push button that only shows a colour
// (the colour settings of the preferences). Its owner sets the colour.
#pragma once

#include "platform/afx/afx_wnd.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"

class CPushColorButton : public CWnd {
 public:
  CPushColorButton() = default;

  // Whole redraw: raised edges and the colour, then the face; a focus
  // change redraws only the face; a selection change draws nothing.
  void DrawItem(const DRAWITEMSTRUCT& item);
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

  COLORREF m_color = RGB(255, 255, 255);
};
