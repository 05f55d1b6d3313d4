// The TrueType subsetter of the PDF export: maps every UTF-16 code to a glyph
// through the font's Windows Unicode (or symbol) format-4 character map and
// builds a reduced TrueType file holding only the glyphs shown (and the
// components of composite glyphs). Font files are outside input: every
// table offset and length is checked before it is used.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "exchange/export/system_fonts.h"
#include "exchange/export/uni_writer.h"

namespace mv {

inline constexpr std::size_t kCidToGidEntries = 65536;

// One attempt on font data already loaded. Fills cidToGid (65536 entries),
// the widths (1/1000 em), the real-bold and real-italic flags and the subset
// bytes; false when the font has no usable character map or glyph tables.
bool SubsetFontData(const FontFileData& font, std::vector<std::uint16_t>& cidToGid, CPDFFontDesc& desc);

}  // namespace mv

// Loads the descriptor's face through `source` and subsets it. Throws
// mv::FontDataError("Failed font size") when the source yields no data.
bool SubsetFont(std::vector<std::uint16_t>& cidToGid, CPDFFontDesc& desc, const mv::FontSource& source);
