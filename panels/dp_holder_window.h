// CDpHolderWindow: the window base of the docked panels (and the library
// windows): mouse input and the context menu go to virtual hooks, whose
// base answers "not handled" so the default handling runs.
#pragma once

#include "platform/afx/afx_wnd.h"

class CDC;

class CDpHolderWindow : public CWnd {
 public:
  virtual void Hide() { ShowWindow(SW_HIDE); }
  virtual void Show() { ShowWindow(SW_SHOW); }
  // Scrolling while a drag passes over the window: none here.
  virtual int OnDragScroll(CPoint) { return 0; }
  virtual void RecalcLayout() {}
  virtual void ShowContextMenu(CPoint) {}
  virtual void DrawContent(CDC*, const RECT&) {}
  // Mouse hooks (client point): true when handled.
  virtual bool OnLButtonDown(CPoint) { return false; }
  virtual bool OnLButtonUp(CPoint) { return false; }
  virtual bool OnLButtonDblClk(CPoint) { return false; }
  virtual bool OnRButtonDown(CPoint) { return false; }
  virtual bool OnMouseMove(CPoint) { return false; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};
