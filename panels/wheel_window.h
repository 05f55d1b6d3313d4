// CWheelWnd: automatic scrolling started by the middle button in a drawing
// view. A small round window marks where the button went down; every 10 ms
// the view scrolls towards the pointer, faster the farther the pointer has
// moved from the mark. Any button, key or loss of the focus ends it.
#pragma once

#include "platform/afx/afx_wnd.h"
#include "view/core/view_extension.h"

class CMavMsgView;
class CMavelView;

class CWheelWnd : public CWnd {
 public:
  static constexpr UINT_PTR kTimerId = 1968;
  static constexpr UINT kPeriodMs = 10;
  static constexpr int kDeadZone = 5;
  static constexpr int kSpeedDivisor = 8;
  static constexpr int kSize = 30;
  static constexpr int kCursorShift = 15;
  // Cursors by direction of travel (resource numbers).
  static constexpr int kCursorRight = 3044, kCursorLeft = 3045, kCursorUp = 3046, kCursorDown = 3047,
                       kCursorUpLeft = 3048, kCursorDownLeft = 3049, kCursorDownRight = 3050,
                       kCursorUpRight = 3051, kCursorStillHorizontal = 3052, kCursorStillVertical = 3053,
                       kCursorStill = 3054;

  explicit CWheelWnd(CMavMsgView& view);
  ~CWheelWnd() override;

  // Shows the mark under the pointer, takes the capture and starts the
  // timer. False when neither axis may scroll or the window cannot be
  // made: the object has deleted itself then.
  bool Start(bool vertical, bool horizontal);
  // One step: the scroll for where the pointer is now, and its cursor.
  void Tick();
  // The autoscroll window alive now, if any.
  static CWheelWnd* Current();

  POINT GetAnchor() const { return m_anchor; }
  int GetCursorId() const { return m_cursorId; }
  SIZE GetLastStep() const { return m_lastStep; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  void PostNcDestroy() override { delete this; }

 private:
  void Paint();
  void Finish();

  CMavMsgView& m_view;
  POINT m_anchor{0, 0};
  bool m_verticalLocked = true;
  bool m_horizontalLocked = true;
  int m_cursorId = kCursorStill;
  SIZE m_lastStep{0, 0};
};

// Starts autoscroll in `view`; false when neither axis is allowed.
bool StartWheelAutoScroll(CMavMsgView& view, bool vertical, bool horizontal);

// The drawing view's side: a middle-button click without Ctrl, with no
// other button down, starts autoscroll in both directions; a key pressed in
// the view while it runs ends it.
class CWheelLink : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;
  bool OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

void RegisterWheelAutoScroll();
