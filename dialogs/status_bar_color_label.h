// The colour sample of the main status bar: a static window that paints
// one colour inside a grey frame with softened corners.
#pragma once

#include "platform/afx/afx_wnd.h"

// A static label of the status bar.
class CExtLabel : public CWnd {};

class CExtStatusBarColorLabel : public CExtLabel {
 public:
  // Stores the colour; with `redraw` the window shows it at once.
  void SetColor(COLORREF color, bool redraw);
  COLORREF GetColor() const { return m_color; }
  // Makes the window as a child of `parent` over `rect`.
  bool CreateIn(CWnd& parent, const RECT& rect);

  // Paints the sample onto `dc` over `client`.
  void PaintSample(HDC dc, const RECT& client) const;

 protected:
  void OnPaint();
  // The whole client area is painted: no erasing, no flicker.
  BOOL OnEraseBkgnd(HDC) { return TRUE; }

 private:
  COLORREF m_color = 0;

  DECLARE_MESSAGE_MAP()
};
