// Pictures other programs put on the clipboard, as packed DIBs: decoding
// must refuse damage and oversized pictures, never read past the bytes.
#include <span>

#include "tools/fuzz/fuzz_target.h"
#include "view/commands/clipboard_picture.h"

MV_FUZZ_TARGET(clipboard_dib) {
  const auto image = mv::DecodeDib(std::span(data, size));
  if (image && image->pixels.size() != static_cast<std::size_t>(image->width) * image->height * 4) __builtin_trap();
}
