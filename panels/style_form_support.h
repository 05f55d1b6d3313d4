// What the line form and the fill and shadow form share: the palette of
// the document they show, a colour shown in one of their colour buttons,
// and the colour a button's choice sends.
#pragma once

#include <cstdint>

#include "core/mv_color.h"

class CIndexDecoder;
class CMavelDoc;
class CWinColorButton;

namespace mv::styleform {
// The document's palette; null without a document.
const MV_COLOR_STORAGE* PaletteOf(const CMavelDoc* document);
// The document's tables (palette and fonts) for the list painters; null without a document.
const CIndexDecoder* TablesOf(const CMavelDoc* document);
// Shows the colour (resolved through the palette) and its alpha in the button.
void ShowInButton(CWinColorButton& button, const MV_COLOR_WA& color, const CMavelDoc* document);
// The button's colour as an RGB colour code with the button's alpha; the
// flag byte is the hidden list's.
MV_COLOR_WA ButtonColor(const CWinColorButton& button, std::uint8_t flags);
// Two colours differ when their code or alpha does; the flag byte does not count.
inline bool SameColor(const MV_COLOR_WA& a, const MV_COLOR_WA& b) {
  return a.GetCode() == b.GetCode() && a.GetTransparency() == b.GetTransparency();
}
}  // namespace mv::styleform
