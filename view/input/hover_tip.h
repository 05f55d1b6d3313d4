// CHoverTips: the drawing view's balloon tips. As the pointer moves without
// a button held (after the hit test has named what lies under it), a
// control handle with a comment shows that comment at the handle, and a
// shape with a comment shows it at the pointer; keys, leaving the window
// and scrolling hide the tip, and so do the mouse's presses (the press
// handlers call HideTip, since they take the message). Nothing shows
// while the single selected shape offers its actions button.
#pragma once

#include <memory>
#include <string>

#include "view/core/view_extension.h"
#include "view/input/balloon_tip.h"

class CMVPaint;

class CHoverTips : public CMVViewExtension {
 public:
  explicit CHoverTips(CMavelView& view);
  ~CHoverTips() override;

  bool OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // A repaint after the page moved under the pointer (wheel, scroll bars,
  // automatic scrolling) takes the tip away.
  void OnViewPainted(CMVPortDC& window, const RECT& area) override;

  // The tip for the current hit at the pointer (client pixels).
  void UpdateHoverTip(POINT client);
  // A shape's tip: its own comment when selected, else that of its
  // outermost container on the view's page.
  std::u16string GetShapeTip(CMVPaint& shape);
  void HideTip();

  // Null until the first tip was asked for.
  CBaloonTipWnd* GetTipWindow() const { return m_tip.get(); }

 private:
  CBaloonTipWnd& TipWindow();

  std::unique_ptr<CBaloonTipWnd> m_tip;
  POINT m_originAtTip{0, 0};  // the page's device origin when the tip was asked for
};

// Adds the tips to every drawing view made from now on.
void RegisterHoverTips();

namespace mv {
// The application's preferences: tips of shapes and of control handles.
void SetHoverTipPreferences(bool shapeTips, bool controlHandleTips);
}  // namespace mv
