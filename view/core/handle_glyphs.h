// The strip of handle glyphs the coordinate mapper draws selection handles
// from: for each handle type a row of 11 x 11 cells, the mask in column 0
// and the glyph of each handle kind in the columns after it (see
// mv::HandleGlyphCell for the layout).
#pragma once

#include "platform/gdi/gdi_types.h"

namespace mv {
// A new 32-bit bitmap holding the strip; the caller deletes it.
HBITMAP CreateHandleGlyphStrip();
}  // namespace mv
