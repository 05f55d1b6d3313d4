#include "panels/style_form_support.h"

#include "dialogs/win_color_button.h"
#include "docwindows/mavel_doc.h"
#include "model/document/mv_document.h"

namespace mv::styleform {

const MV_COLOR_STORAGE* PaletteOf(const CMavelDoc* document) {
  return document != nullptr ? document->GetModel().GetIndexDecoder().GetPalette() : nullptr;
}

const CIndexDecoder* TablesOf(const CMavelDoc* document) {
  return document != nullptr ? &document->GetModel().GetIndexDecoder() : nullptr;
}

void ShowInButton(CWinColorButton& button, const MV_COLOR_WA& color, const CMavelDoc* document) {
  if (document == nullptr || button.GetSafeHwnd() == nullptr) return;
  button.SetAlpha(color.GetTransparency());
  const COLORREF rgb = color.GetRGB(PaletteOf(document));
  button.SetColor(rgb == kNoDeviceColor ? kAutomaticColour : rgb);
}

MV_COLOR_WA ButtonColor(const CWinColorButton& button, std::uint8_t flags) {
  return MV_COLOR_WA(0x10000000u | (button.GetColor() & 0xFFFFFFu), button.GetAlpha(), flags);
}

}  // namespace mv::styleform
