// CPrintingPageView: the page view of the drawing windows of imported
// drawings, with printing and print preview.
#pragma once

#include "docwindows/frames.h"
#include "view/printing/printing_view.h"

class CPrintingPageView : public MVPrintingView<CPageView> {
  DECLARE_DYNCREATE(CPrintingPageView)

 public:
  // A page fitted to the window has no scroll position to keep.
  void SaveScrollForPreview() override {}
  void RestoreScrollAfterPreview() override {}

 protected:
  CMVPage* ScreenPage() const override { return GetPage(); }
};
