// ShapeActionButton: the small button beside the single selected shape that
// has actions. Resting the pointer on it for a second, or pressing it, opens
// the actions menu: one item per action of the shape, with its menu text,
// check mark and grey state, a separator for an action without text.
#pragma once

#include <functional>

#include "core/geometry.h"
#include "platform/user/user_types.h"

class CMavelView;
class CMVPaint;

class ShapeActionButton {
 public:
  static constexpr UINT_PTR kTimerId = 111;
  static constexpr UINT kDelayMs = 1000;
  static constexpr int kMaxItems = 15;

  explicit ShapeActionButton(CMavelView& view) : m_view(view) {}

  // The device corners of the button of `shape` (16 x 16 pixels beyond the
  // top-right corner of its frame, turned with it).
  void GetButtonQuad(CMVPaint& shape, POINT corners[4]);
  // The pointer (client pixels) lies on the button of the one selected shape.
  bool IsPointerOver(POINT client);
  bool IsPointerOver();
  // One selected shape with an action whose menu text is not empty.
  bool HasActions();
  // On every move without a button held: true while over the button.
  bool TrackHover(POINT client);
  // Opens the actions menu when the pointer is over the button; false otherwise.
  bool ShowActionMenu();
  void OnTimer(UINT_PTR id);
  void StopTimer();
  // Draws the button onto a freshly painted window area while it is shown.
  void Draw(HDC window, const RECT& area);

  bool IsShown() const { return m_shown; }
  UINT_PTR GetTimer() const { return m_timer; }
  // The one selected painted shape; null otherwise.
  CMVPaint* SingleSelectedShape();

 private:
  CMavelView& m_view;
  UINT_PTR m_timer = 0;  // 0: none
  bool m_shown = false;  // the button is drawn
};
