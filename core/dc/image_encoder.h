// The image encoder of a MIME type, looked up in the anti-aliased layer's
// encoder list: the page pictures and rendered gradient pictures that are
// saved as PNG files find their encoder here.
#pragma once

#include "platform/gdiplus/gdiplus.h"

// The index of the first encoder whose MIME type equals `mimeType` exactly
// (case and all), its class identifier copied to `clsid`; -1, with `clsid`
// unchanged, when there is no encoder list, no memory or no match.
int GetImageEncoderClsid(const char16_t* mimeType, CLSID* clsid);
