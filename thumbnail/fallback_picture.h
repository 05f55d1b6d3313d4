// The picture shown for files that reach the extractor without a readable
// preview (XML documents, older-format documents, documents saved without a
// picture, files that cannot be opened).
#pragma once

#include "platform/gdi/gdi_types.h"

// The extractor's bitmap number 2007.
inline constexpr int kFallbackPictureId = 2007;
inline constexpr int kFallbackPictureSize = 96;  // pixels, square

// A new 96 x 96 bitmap the caller owns: a circle, its left half tinted and
// its right half white, with "NO PREVIEW" across it. Null when memory runs
// out.
HBITMAP LoadFallbackPicture();
