// The status bar's pointer and selection texts while the user works in a
// drawing view: the pointer position, the first selected shape's size,
// angle and identifier (or a selected guide's position and angle), and with
// the eyedropper the pixel under the pointer and its colour.
#pragma once

#include "core/geometry.h"
#include "view/commands/command_services.h"
#include "view/core/view_extension.h"

class CPointerInfo : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;

  // The texts for a pointer at the document point, or without one (the
  // pointer pane then keeps its text).
  mv::StatusTexts BuildPointerInfo(const MVDPoint* point);
  void FormatPointerInfo(const MVDPoint* point);

  // Button presses, moves and releases show the pointer; never consumed.
  bool OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  // Activation shows the point at the client's top-left corner.
  void OnViewActivation(BOOL activate, CView* activated, CView* deactivated) override;
};

void RegisterPointerInfo();
