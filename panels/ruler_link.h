// How the rulers join the program: every page window gets its two rulers
// when it is made, and every drawing view an extension that moves their
// mouse lines with the pointer and has them follow its scrolling, zoom and
// unit after each paint.
#pragma once

#include "view/core/view_extension.h"

class CPageFrame;
class CRulerBar;

class CRulerLink : public CMVViewExtension {
 public:
  using CMVViewExtension::CMVViewExtension;

  bool OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnViewPainted(CMVPortDC& window, const RECT& area) override;

  // The ruler of the view's page window; null without one.
  CRulerBar* GetRuler(bool horizontal) const;
};

// Makes the rulers of a page window: the vertical one along the left first,
// so that it runs the whole height with the corner box at its top, then the
// horizontal one along the top.
void CreatePageRulers(CPageFrame& frame);

// Installs both: page windows made from now on carry rulers.
void RegisterRulers();
