// CViewScroller: how the drawing view moves over its unbounded drawing
// surface. It owns the view's drag timers (101, the deferred full-quality
// repaint; 102, automatic scrolling while a drag leaves the window), turns
// the wheel into line scrolls or, with Ctrl, into zoom steps, pans with the
// scroll hand and answers the scroll-bar codes. The scroll position is kept
// per axis as a range that grows whenever a scroll goes past either end, so
// the page never stops at a border; moving it moves the coordinate mapper's
// device origin the other way.
//
// The position and range are shown in the view's own window scroll bars,
// which it adds when the view is created. Whoever else moves the page
// (zoom, centring, page placement) is noticed at the next paint, and the
// bars are fitted again then.
//
// The mouse code above it calls MaybeStartAutoscroll / StopAutoscrollInside
// on held moves, PanStep from its drag step, ScheduleFinalFrame after drag
// steps and KillDragTimers at the release; it finds this object with
// view.FindExtension<CViewScroller>().
#pragma once

#include <functional>

#include "core/geometry.h"
#include "platform/user/user_types.h"
#include "view/core/view_extension.h"

class CViewScroller : public CMVViewExtension {
 public:
  static constexpr UINT_PTR kFinalFrameTimer = 101;
  static constexpr UINT_PTR kAutoscrollTimer = 102;
  static constexpr UINT kFinalFrameDelayMs = 650;
  static constexpr UINT kAutoscrollPeriodMs = 150;
  static constexpr int kAutoscrollMargin = 10;  // pixels inside the client edge that start autoscroll
  static constexpr int kMaxWheelZoomSteps = 50;

  // One axis of the scroll position: position 0..maximum, `page` the part
  // shown (the client extent).
  struct ScrollAxis {
    int position = 0;
    int maximum = 0;
    int page = 0;
    int Limit() const { return maximum - page + 1 > 0 ? maximum - page + 1 : 0; }
  };

  explicit CViewScroller(CMavelView& view);
  ~CViewScroller() override;

  bool OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnViewPainted(CMVPortDC& window, const RECT& area) override;

  // --- Wheel -------------------------------------------------------------
  // `delta` in wheel units (120 a notch, positive away from the user).
  LRESULT OnMouseWheel(UINT flags, short delta, POINT screen);
  // Count line steps: positive scrolls left / up, negative right / down.
  void ScrollByLines(bool horizontal, int count);

  // --- Scroll position ---------------------------------------------------------
  // Moves the position by `amount` pixels (positive: right / down), growing
  // the range past either end, and the device origin the other way. The
  // window contents are not touched.
  bool ScrollHorizontallyBy(int amount);
  bool ScrollVerticallyBy(int amount);
  // Both axes, then the contents shifted by the device origin's change.
  void ScrollBy(int dx, int dy);
  // Packed scroll-bar codes: low byte horizontal, next byte vertical, 0xFF
  // for none. A thumb being dragged goes to the bar's track position.
  void OnScrollCode(UINT packed);
  // Line steps 5 % and page steps 90 % of the client; the ranges from the
  // page size.
  void ResetScrollSteps();
  // The ranges and positions from the page and the shapes on it.
  void UpdateScrollBars();
  const ScrollAxis& Horizontal() const { return m_axis[0]; }
  const ScrollAxis& Vertical() const { return m_axis[1]; }
  SIZE GetLineSteps() const { return m_lineStep; }
  SIZE GetPageSteps() const { return m_pageStep; }

  // --- Automatic scrolling while dragging (client pixels) ---------------------
  void MaybeStartAutoscroll(int x, int y);
  void StopAutoscrollInside(int x, int y);
  void StartAutoscroll();
  bool StopAutoscroll();
  void AutoscrollStep();
  // Scrolls during a drag and runs the drag step at the pointer, so that
  // the dragged shapes follow the page.
  void ScrollDuringDrag(int dx, int dy);
  // The drag step of the mouse code; without one, the pointer's position is
  // sent to the view as a held move.
  void SetDragStep(std::function<void(POINT)> step) { m_dragStep = std::move(step); }
  POINT GetAutoscrollPointer() const { return m_autoscrollPointer; }

  // --- Timer 101 -------------------------------------------------------------
  void ScheduleFinalFrame();
  // The KillTimer answer; -1 when none was armed.
  int KillFinalFrameTimer();
  void KillDragTimers();

  // --- Pan (the drag step of the scroll hand or the space bar) ----------------
  void PanStep();

 private:
  bool ScrollAxisBy(int index, int amount);
  // The axis shown in the window's scroll bar, and the mapping it was
  // fitted to remembered.
  void ShowAxis(int index);
  void RememberMapping();
  int TrackPosition(int index) const;
  // The document point that stays in place while the wheel zooms: the
  // selection's centre, else the client centre.
  MVDPoint ZoomFixedPoint() const;
  void ZoomKeeping(double zoom, const MVDPoint& fixed);
  void DrawBandOutline();
  void OnTimer(UINT_PTR id);

  ScrollAxis m_axis[2];
  SIZE m_lineStep{0, 0};
  SIZE m_pageStep{0, 0};
  POINT m_autoscrollPointer{0, 0};
  std::function<void(POINT)> m_dragStep;
  // What the bars were last fitted to or moved with; a paint under another
  // mapping fits them again.
  POINT m_shownOrigin{0, 0};
  double m_shownZoom = 0;
  SIZE m_shownClient{0, 0};
};

// Adds the scroller to every drawing view made from now on.
void RegisterViewScrolling();

namespace mv {
// The application preference that switches automatic scrolling during
// drags (on unless the user turned it off).
bool GetUseAutoScroll();
void SetUseAutoScroll(bool on);
// The zoom ladder: the next zoom factor up or down from `zoom`.
double NextZoomStep(double zoom, bool up);
}  // namespace mv
