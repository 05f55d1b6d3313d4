#include "view/printing/print_drawing_view.h"

#include "view/commands/scroll_history.h"

IMPLEMENT_DYNCREATE(CPrintingMavelView, CMavelView)

void CPrintingMavelView::SaveScrollForPreview() {
  CScrollHistory* history = FindExtension<CScrollHistory>();
  if (!history) return;
  history->PushPosition();
  history->SetEnabled(false);
}

void CPrintingMavelView::RestoreScrollAfterPreview() {
  CScrollHistory* history = FindExtension<CScrollHistory>();
  if (!history) return;
  history->SetEnabled(true);
  history->PopPosition();
}
