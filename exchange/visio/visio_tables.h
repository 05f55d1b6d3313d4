// Code tables of the Visio reader: how a property number's value text is
// converted, and the pattern and arrowhead numbers of the file mapped to
// the program's.
#pragma once

#include <cstdint>
#include <string>

#include "core/mv_color.h"

namespace mv::visio {

enum class CellConversion {
  kAngle,         // radians, sign reversed
  kLength,        // inches to 0.1 mm
  kLineWeight,    // a length, floored to whole 0.1 mm
  kYInParent,     // y flipped against the parent's height
  kYInShape,      // y flipped against the shape's height
  kTextLocPinY,   // against the text block's height
  kTextPinY,      // against the shape's height
  kNegatedBool,   // NoShow, NoFill, NoObjHandles ... become Show..., Filled
  kBool,
  kColor,         // "#RRGGBB" or a palette index
  kCharSize,      // inches to whole points
  kLowBits,       // byte AND 7
  kCharSpacing,   // inches to points
  kLineSpacing,   // negative: a percentage; else a length
  kTabAlign,
  kResizeMode,
  kAlpha,         // 0..1 to 0..100
  kText,          // the cell's own text setter
  kNone,          // nothing is stored
};

CellConversion ConversionOf(int number);
// "#RRGGBB" as an RGB colour, else the text's number as an index colour.
MV_COLOR ColorFromText(const std::u16string& text);
// |index| mod 256, with the no-colour bit for a negative index.
MV_COLOR IndexColor(int index);

inline constexpr int kLinePatterns[24] = {0, 1, 11, 7, 12, 13, 6, 3, 4, 5, 8, 12, 13, 6, 3, 2, 14, 8, 12, 13, 6, 3, 9, 10};
inline constexpr int kFillPatterns[41] = {0,  1,  5,  6,  7,  4,  2,  3,  11, 11, 9,  9,  38, 22,
                                          23, 24, 25, 27, 8,  30, 31, 32, 33, 6,  7,  50, 54, 51,
                                          52, 55, 53, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65};
inline constexpr int kArrowheads[46] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  12, 14, 16, 17, 18, 19,
                                        20, 21, 22, 23, 13, 15, 27, 31, 33, 34, 35, 36, 37, 47, 49, 53,
                                        55, 57, 59, 54, 56, 58, 60, 38, 39, 13, 12, 40, 41, 42};

}  // namespace mv::visio
