// Pictures shown in dialog controls: the controls are owner-drawn and their
// parent draws the picture it keeps for each one, so any decoded bitmap
// (with the picture's own size or stretched to the control) can be shown.
#pragma once

#include "platform/controls/controls.h"

namespace mv {
// Draws `picture` into the item's rectangle at its own size from the top
// left corner; with no picture the rectangle is filled with `background`.
void DrawPictureItem(const DRAWITEMSTRUCT& item, HBITMAP picture, COLORREF background);
}  // namespace mv
