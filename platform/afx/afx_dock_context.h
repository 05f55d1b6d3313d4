// CDockContext: moves a bar between its frame's dock bars and floating
// frames. A drag (StartDrag) follows the mouse with an outline of where the
// bar would go: thin over a dock bar that would take it, thick and hatched
// where it would float. Control forces floating, Shift flips the
// orientation, Escape or the right button cancels. A floating bar's frame
// can also be resized (StartResize). The context remembers the bar's most
// recent docked and floating places so that ToggleDocking (a double click)
// can send it back.
#pragma once

#include <array>
#include <memory>

#include "platform/afx/afx_control_bar.h"

class CDockBar;
class CFrameWnd;

namespace mv {
// The drag outline: four thin topmost windows along the edges of a
// rectangle, so that nothing under it has to be drawn over.
class DragOutline {
 public:
  DragOutline() = default;
  ~DragOutline();
  DragOutline(const DragOutline&) = delete;
  DragOutline& operator=(const DragOutline&) = delete;

  // Shows the outline of `rect` (screen coordinates), `thickness` pixels
  // wide, hatched when `dither`; an empty rectangle hides it.
  void Show(const RECT& rect, int thickness, bool dither);
  void Hide();
  bool IsVisible() const { return m_visible; }

 private:
  std::array<HWND, 4> m_edges{};
  bool m_visible = false;
};
}  // namespace mv

class CDockContext {
 public:
  explicit CDockContext(CControlBar* bar);
  virtual ~CDockContext();
  CDockContext(const CDockContext&) = delete;
  CDockContext& operator=(const CDockContext&) = delete;

  // Drags the bar from `point` (screen) until the left button goes up;
  // returns when the loop ends.
  virtual void StartDrag(CPoint point);
  // Resizes the floating bar from the frame edge `hitTest` (HTLEFT...).
  virtual void StartResize(int hitTest, CPoint point);
  // Docks a floating bar back at its last docked place, or floats a docked
  // one at its last floating place.
  virtual void ToggleDocking();

  // Steps of the loops, for contexts that run their own.
  void InitLoop();
  void CancelLoop();
  BOOL Track();
  void Move(CPoint point);
  // One mouse step of a floating resize; a context with a resize of its
  // own replaces it and keeps the loop.
  virtual void Stretch(CPoint point);
  void OnKey(int vkey, BOOL down);
  void EndDrag();
  void EndResize();
  // The dock bar style the current drag rectangles would dock at, 0 when none.
  DWORD CanDock();
  CDockBar* GetDockBar(DWORD overDockStyle);
  // Redraws the outline from the current state.
  void DrawFocusRect(BOOL removeRect = FALSE);

  CControlBar* m_pBar;
  CFrameWnd* m_pDockSite;
  DWORD m_dwDockStyle = 0;     // the bar's allowed sides when the drag began
  DWORD m_dwOverDockStyle = 0; // the side it would dock at now
  DWORD m_dwStyle = 0;         // the bar's style when the drag began
  BOOL m_bFlip = FALSE;        // Shift: the other orientation
  BOOL m_bForceFrame = FALSE;  // Control: float whatever is below
  BOOL m_bDragging = FALSE;    // a drag, else a resize
  int m_nHitTest = 0;
  CPoint m_ptLast;
  CRect m_rectLast;            // the outline drawn last (screen)
  CSize m_sizeLast;            // its thickness
  BOOL m_bDitherLast = FALSE;
  // Drag rectangles (screen): the bar docked horizontally and vertically,
  // and its floating frame in each orientation.
  CRect m_rectDragHorz, m_rectDragVert, m_rectFrameDragHorz, m_rectFrameDragVert;
  // Floating resize (screen).
  CRect m_rectRequestedSize, m_rectActualSize, m_rectActualFrameSize, m_rectFrameBorders;

  // Where the bar was last docked (dock bar id and rectangle in its client
  // coordinates) and last floated.
  UINT m_uMRUDockID = 0;
  CRect m_rectMRUDockPos;
  DWORD m_dwMRUFloatStyle = 0;
  CPoint m_ptMRUFloatPos{-1, -1};

 private:
  mv::DragOutline m_outline;
  bool m_looping = false;
};
