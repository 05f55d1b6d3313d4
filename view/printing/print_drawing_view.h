// CPrintingMavelView: the drawing view of native drawings with printing and
// print preview.
#pragma once

#include "view/core/mavel_view.h"
#include "view/printing/printing_view.h"

class CPrintingMavelView : public MVPrintingView<CMavelView> {
  DECLARE_DYNCREATE(CPrintingMavelView)

 public:
  // The preview keeps the view's place on the scroll history: saved (while
  // the history records) and the history stopped when it starts, the
  // history started again and the place popped when it ends.
  void SaveScrollForPreview() override;
  void RestoreScrollAfterPreview() override;

 protected:
  CMVPage* ScreenPage() const override { return GetActivePage(); }
};
