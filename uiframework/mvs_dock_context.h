// CMVSDockContext: the class library's docking context with a floating
// resize of its own, which a sizing bar's floating frame drives from its
// corners as well as its edges. Dragging, docking and toggling stay the
// class library's.
#pragma once

#include "platform/afx/afx_dock_context.h"

class CMVSDockContext : public CDockContext {
 public:
  explicit CMVSDockContext(CControlBar* bar);
  ~CMVSDockContext() override = default;

  void StartResize(int hitTest, CPoint point) override;
  // One mouse step of the resize: the dragged side or corner moves, the
  // opposite one stays; an outline off the desktop is not taken.
  void Stretch(CPoint point) override;
};
