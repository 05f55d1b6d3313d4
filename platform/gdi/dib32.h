// The 32-bit top-down device-independent bitmaps that off-screen drawing,
// image lists and tests paint into.
#pragma once

#include <cstdint>

#include "platform/gdi/gdi.h"

struct HENHMETAFILE__;
typedef HENHMETAFILE__* HENHMETAFILE;  // as emf.h declares it

namespace mv {

// Header of a width x height, 32 bits per pixel, top row first, BI_RGB.
BITMAPINFO TopDownBitmapInfo32(int width, int height);
// A DIB section of that form; `bits` (optional) receives its pixels. Null
// when the size is not positive or memory runs out.
HBITMAP CreateTopDownDib32(int width, int height, void** bits = nullptr);
inline HBITMAP CreateTopDownDib32(int width, int height, std::uint8_t** bits) {
  void* pixels = nullptr;
  HBITMAP bitmap = CreateTopDownDib32(width, height, &pixels);
  *bits = static_cast<std::uint8_t*>(pixels);
  return bitmap;
}
// A width x height DIB of that form filled with `background` and `emf`
// played into `target`; null when the bitmap cannot be made.
HBITMAP DrawMetafileOnDib32(HENHMETAFILE emf, int width, int height, const RECT& target, COLORREF background);

}  // namespace mv
