// SelectionNudge: the arrow keys' small moves of what is selected in a
// drawing view. Without Shift a step is half a device pixel at the current
// zoom; with Shift it is one grid step, and the moved point is first
// snapped along the move's axis so that repeated presses walk from grid line
// to grid line. Whole objects move, or only the handles picked on them (the
// pin, control handles, vertices and curve points, route points and route
// segments of smart connectors, connection points in the connection-point
// tool).
// The keyboard handler brackets a series of presses into one document
// change; nothing here opens one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/geometry.h"

class CMavelView;
class CMVPaint;
class CMVPage;
class CMVSmartConnector;
struct SelectionEntry;
struct SubItemRecord;

struct NudgeRequest {
  double offsetX = 0;   // the active page's local coordinates (document units)
  double offsetY = 0;
  std::uint8_t gridStep = 0;  // 1: a grid step, snapping applies
  std::int32_t direction = 0; // 1 up, 3 right, 5 down, 7 left: the middle handle on that side
};

class SelectionNudge {
 public:
  static constexpr std::int32_t kUp = 1;
  static constexpr std::int32_t kRight = 3;
  static constexpr std::int32_t kDown = 5;
  static constexpr std::int32_t kLeft = 7;

  explicit SelectionNudge(CMavelView& view) : m_view(view) {}

  bool NudgeLeft(bool gridStep) { return Nudge(kLeft, gridStep); }
  bool NudgeRight(bool gridStep) { return Nudge(kRight, gridStep); }
  bool NudgeUp(bool gridStep) { return Nudge(kUp, gridStep); }
  bool NudgeDown(bool gridStep) { return Nudge(kDown, gridStep); }
  // True when something moved.
  bool NudgeSelection(const NudgeRequest& request);

  // The marked sizing handles, begin points and end points one screen pixel
  // (with `shift` one grid step, snapped) towards `direction`; true when
  // any moved.
  bool NudgeMarkedHandles(std::int32_t direction, bool shift);

  // Half a device pixel in document units at the current zoom.
  double HalfPixelStep() const;

  // Whether the model is still as the last step of the series left it and
  // the view showed it: no owner changed since, none was added to the
  // series' changes, nothing waits for recalculation, the page holds the
  // same shapes. Only a whole-selection step sets the mark; any other step
  // or DropStepMark clears it.
  bool IsAsLastStepShowed();
  // Whether the last step's repaint took in the whole window (the series'
  // closing repaint would then draw it again as it stands).
  bool LastStepPaintedWholeWindow() const { return m_stepShown && m_stepWholeWindow; }
  void DropStepMark() { m_stepShown = false; }

 private:
  bool Nudge(std::int32_t direction, bool gridStep);
  // Snaps `point` and keeps the correction along the move's axis only.
  MVDPoint AxisSnapCorrection(const MVDPoint& point, std::int32_t direction);
  // A route point or route segment of a smart connector moved by `offset`
  // (with `gridStep` first snapped); false when nothing moved.
  bool NudgeRouteHandle(CMVSmartConnector& connector, const SubItemRecord& handle, MVDPoint offset, bool gridStep);
  bool IsAnySelectedVisible();
  // Whether the area waiting for repaint takes in nearly all the window.
  bool PendingTakesInWindow();
  // Whether `box` (window pixels) takes in nearly all the window.
  bool TakesInWindow(const MVDRect& box) const;
  // Whether the entries moved whole, as they stand before the step, reach
  // across nearly all the window (their pins' union takes it in).
  bool WholeMovesTakeInWindow(const std::vector<SelectionEntry>& entries, int tool);
  // Such an area (any area when `always`) is widened to all of the window,
  // for no more painting; true when it was.
  bool WidenToWholeWindow(bool always);
  void KeepSelectionInSight(const NudgeRequest& request);
  // The step's changes announced and shown: their owners' change flags are
  // cleared, so that a later change shows in them.
  void MarkStepShown();

  // A shape the step moves whole, as it stood before: its pin on the page
  // and what else places it.
  struct MovedShape {
    CMVPaint* paint = nullptr;
    MVDPoint pin;
    double frame[7] = {};  // width, height, angle, local pin, flips
    MVDRect extent;
  };
  static MovedShape Before(CMVPaint& paint);
  // The measured places of the moved shapes that changed nothing but their
  // pin in the step move with it instead of being measured again for the
  // repaint: no cell of theirs or of their text, other than the pin, was
  // recalculated or passed a change on, and what places them is as it was.
  void ShiftMovedPlaces(const std::vector<MovedShape>& moved, std::uint64_t mark);

  CMavelView& m_view;
  bool m_stepShown = false;
  bool m_stepWholeWindow = false;
  std::size_t m_stepPending = 0;
  const CMVPage* m_stepPage = nullptr;
  std::uint64_t m_stepListVersion = 0;
};
