// The 33 cells a Visio style sheet passes on, in the order of the program
// style's cells 210 to 242: the shape cell each one becomes, the style
// function a shape's formula follows it with, and the parent attribute
// (LineStyle, FillStyle or TextStyle) that names the style supplying it.
#pragma once

#include <array>
#include <cstdint>

namespace mv::visio {

enum class StyleParent : std::uint8_t { kLine, kFill, kText };

struct StyleSectionEntry {
  int shapeNumber;           // property number of the shape's cell
  const char16_t* function;  // style function of the formula language
  StyleParent parent;
};

inline constexpr int kStyleCellBase = 210;  // entry k is style cell 210 + k
inline constexpr int kStyleEntries = 33;

const std::array<StyleSectionEntry, kStyleEntries>& StyleSectionTable();

}  // namespace mv::visio
