// The page and paper preview of the Page setup and Page size tabs: the
// sheets a page takes on the printer's paper, the page on them and a
// legend, built as shapes on the preview page and shown by a preview
// control. The numbers come from the print layout through the sheet's hook.
#pragma once

#include <cstdint>

class CMVPreviewControl;

// What the preview shows of a print layout; page and paper lengths in the
// same (any) unit.
struct PaperPreviewLayout {
  bool hasPaper = false;  // false: the printer cannot be found
  double pageWidth = 0, pageHeight = 0;
  double paperWidth = 0, paperHeight = 0;
  std::int32_t across = 1, down = 1;  // sheets the page takes
  double pageLeft = 0, pageTop = 0;   // where the page starts on the first sheet
};

// The preview's colours and texts.
inline constexpr std::uint32_t kPreviewSheetColor = 0x10000000u | 0x827E0Bu;  // RGB(11, 126, 130)
inline constexpr int kPrinterMissingText = 2699;
inline constexpr int kPrinterPaperLegendText = 2700;
inline constexpr int kDocumentPageLegendText = 2701;

namespace mv {
// Replaces the preview's shapes by the picture of the layout and
// invalidates it; nothing without the preview page or a window.
void DrawPagePaperPreview(CMVPreviewControl& preview, const PaperPreviewLayout& layout);
}  // namespace mv
