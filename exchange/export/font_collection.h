// The fonts of a PDF or EPS export: one descriptor per face and style, with
// the characters shown in it in order of first use. The registration pass
// fills them; the writers embed (PDF) or build (EPS) one font per descriptor.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/export/uni_writer.h"

// The font's number in the writers: XOR of the face name's UTF-16 units
// taken in pairs (a last unpaired unit is not used), plus the style byte.
std::int32_t FontKey(std::u16string_view face, std::uint8_t style);

namespace mv {

// The face name in the ANSI code page (1252); unmappable units become '?'.
std::string ToAnsi(std::u16string_view text);

// Index of the descriptor for (face, style), compared exactly; a new one is
// appended with its key, names and an empty character list.
std::size_t FindOrAddFont(std::vector<CPDFFontDesc>& fonts, std::u16string_view face, std::uint8_t style);
std::size_t FindOrAddFont(std::vector<CEpsFontDesc>& fonts, std::u16string_view face, std::uint8_t style);

// Appends each unit of `text` not already in the list, keeping first-use order.
void AddFontChars(std::vector<char16_t>& chars, std::u16string_view text);

// After registration the PDF lists are sorted ascending.
void SortFontChars(std::vector<CPDFFontDesc>& fonts);

}  // namespace mv
