// A picture from the clipboard: any bytes offered as a packed bitmap either
// decode into a bitmap whose packed form decodes again to the same size, or
// are refused.
#include <cstdlib>
#include <span>

#include "platform/gdi/gdi.h"
#include "tools/fuzz/fuzz_target.h"
#include "uiframework/mvs_image_strip.h"

MV_FUZZ_TARGET(packed_dib) {
  HBITMAP bitmap = mv::BitmapFromPackedDib(std::span(data, size));
  if (!bitmap) return;
  BITMAP info{};
  GetObjectW(bitmap, sizeof(info), &info);
  HBITMAP again = mv::BitmapFromPackedDib(mv::PackedDibFromBitmap(bitmap));
  BITMAP second{};
  if (!again || !GetObjectW(again, sizeof(second), &second) || second.bmWidth != info.bmWidth ||
      second.bmHeight != info.bmHeight) {
    std::abort();
  }
  DeleteObject(again);
  DeleteObject(bitmap);
}
