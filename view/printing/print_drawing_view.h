// CPrintingMavelView: the drawing view of native drawings with printing and
// print preview.
#pragma once

#include "view/core/mavel_view.h"
#include "view/printing/printing_view.h"

class CPrintingMavelView : public MVPrintingView<CMavelView> {
  DECLARE_DYNCREATE(CPrintingMavelView)

 public:
  // The page's place in the window is the scroll position.
  void SaveScrollForPreview() override { m_savedOrigin = GetTool().m_deviceOrigin; }
  void RestoreScrollAfterPreview() override { SetPageDeviceOrigin(m_savedOrigin.x, m_savedOrigin.y); }

 protected:
  CMVPage* ScreenPage() const override { return GetActivePage(); }

 private:
  POINT m_savedOrigin{0, 0};  // the device point of the document origin
};
