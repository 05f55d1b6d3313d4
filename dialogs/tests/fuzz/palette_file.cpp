// A palette text file from memory, read as the palette dialog reads it;
// what was read writes back and reads again to the same codes.
#include <cstdlib>
#include <string_view>

#include "dialogs/palette_file.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(palette_file) {
  const mv::PaletteCodes codes = mv::ReadPaletteText(std::string_view(reinterpret_cast<const char*>(data), size));
  if (mv::ReadPaletteText(mv::WritePaletteText(codes)) != codes) std::abort();
}
