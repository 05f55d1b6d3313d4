// Helpers shared by the drawing contexts of this library; not part of its API.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"

namespace mv::dc_detail {

// A top-down 32-bit DIB section, so rows run downward as the anti-aliased
// layer needs; null on failure. `bits` (may be null) receives its pixels.
HBITMAP CreateTopDownSection(int w, int h, std::uint8_t** bits = nullptr);

}  // namespace mv::dc_detail
