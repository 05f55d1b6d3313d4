// Palette text files ("pal"): one line per palette entry, "RGB(r,g,b)" or
// "CMYK(c,m,y,k)"; lines of three tab-separated numbers are read as RGB
// too. Reading always yields 256 colour codes: malformed lines and the
// entries after the end of the file become black. Files are narrow text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/result.h"

namespace mv {

using PaletteCodes = std::array<std::uint32_t, 256>;

// `colours` (optional) receives how many lines held a colour.
PaletteCodes ReadPaletteText(std::string_view text, int* colours = nullptr);
// Index colours (and any code neither RGB nor CMYK) are written as RGB black,
// so that every entry keeps its line.
std::string WritePaletteText(const PaletteCodes& codes);

// The file forms; a failed save leaves an existing file as it was. A file
// of which no line holds a colour is no palette file and is refused.
Result<PaletteCodes> LoadPaletteFile(const std::string& path);
Status SavePaletteFile(const std::string& path, const PaletteCodes& codes);

}  // namespace mv
