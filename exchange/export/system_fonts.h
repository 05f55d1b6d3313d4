// Fonts from the system: fontconfig picks the installed file for a face and
// style (with the system's own substitution), FreeType reads glyph outlines.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "exchange/export/uni_writer.h"

namespace mv {

struct FontFileData {
  std::vector<std::uint8_t> bytes;  // the whole file (a collection stays whole)
  std::uint32_t faceIndex = 0;      // the face inside a collection
};

// Answers empty bytes when nothing can be read. `style` holds kFontStyle* bits.
using FontSource = std::function<FontFileData(std::u16string_view face, std::uint8_t style, bool symbol)>;
FontFileData LoadSystemFont(std::u16string_view face, std::uint8_t style, bool symbol);

// Raised when a face yields no font data at all.
class FontDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Glyph units per em of the EPS Type 3 fonts: a font matrix of 0.0006 makes
// them one text-space unit per em.
inline constexpr double kType3UnitsPerEm = 1000.0 / 0.6;

// Fills the widths, outlines and font box of an EPS font entry (in glyph
// units) from a font file; false (entry untouched) when FreeType cannot read it.
bool CollectOutlinesFromData(const FontFileData& data, CEpsFontDesc& font);

}  // namespace mv
