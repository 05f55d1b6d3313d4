#include "view/printing/paper_preview_layout.h"

#include "view/printing/print_layout.h"

namespace mv {

PaperPreviewLayout PaperPreviewOf(MVPrintLayout& layout) {
  PaperPreviewLayout picture;
  if (!layout.HasPrinter()) return picture;
  layout.LockPrinterHandles();
  const SIZE paperSize = layout.GetPaperSize();
  layout.UnlockPrinterHandles();
  if (paperSize.cx == 0 || paperSize.cy == 0) return picture;
  // Page and paper are both in layout units: the print scale is in the paper's.
  const SIZE page = layout.GetPageSize();
  const SIZE paper = layout.GetPaperOrPrintableSize(true);
  if (page.cx <= 0 || page.cy <= 0 || paper.cx <= 0 || paper.cy <= 0) return picture;
  picture.hasPaper = true;
  picture.pageWidth = page.cx;
  picture.pageHeight = page.cy;
  picture.paperWidth = paper.cx;
  picture.paperHeight = paper.cy;
  layout.GetTileCounts(picture.across, picture.down);
  const POINT placed = layout.GetAlignmentOffset();
  picture.pageLeft = placed.x;
  picture.pageTop = placed.y;
  return picture;
}

PaperPreviewLayout PaperPreviewOf(CMVDocument& document, CMVDocProps& settings) {
  MVPrintLayout layout(document, nullptr);
  layout.SetDocProps(&settings, true);
  return PaperPreviewOf(layout);
}

}  // namespace mv
