// Helpers shared by the PDF and EPS writers.
#pragma once

#include <cstdint>

#include "core/dc/patterns.h"

namespace mv {

// Row r (0 top) of built-in fill pattern n (1..38): a 0 bit is ink, bit 7
// leftmost on screen. Numbers outside the table read as all background.
inline std::uint8_t HatchRow(int pattern, int row) {
  if (pattern < 1 || pattern > kPatternBitmapCount || row < 0 || row > 7) return 0xFF;
  return PatternBitmaps[static_cast<std::size_t>(pattern - 1)][static_cast<std::size_t>(2 * row)];
}

}  // namespace mv
