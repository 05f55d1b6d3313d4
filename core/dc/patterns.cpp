#include "core/dc/patterns.h"

#include <bit>
#include <cstddef>

#include "platform/gdi/gdi.h"
#include "core/dc/dc_internal.h"

namespace {

constexpr std::array<std::uint8_t, 16> Rows(std::uint8_t r0, std::uint8_t r1, std::uint8_t r2, std::uint8_t r3,
                                            std::uint8_t r4, std::uint8_t r5, std::uint8_t r6, std::uint8_t r7) {
  return {r0, 0, r1, 0, r2, 0, r3, 0, r4, 0, r5, 0, r6, 0, r7, 0};
}

using mv::dc_detail::kPi;
constexpr double kHalfPi = 1.57079632675;
constexpr double kQuarterPi = 0.785398163375;
constexpr double kThreeHalfPi = 3 * kPi / 2;

}  // namespace

const std::array<std::array<std::uint8_t, 16>, kPatternBitmapCount> PatternBitmaps = {{
    Rows(0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF), Rows(0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF),
    Rows(0xEF, 0xEF, 0xEF, 0xEF, 0xEF, 0xEF, 0xEF, 0xEF), Rows(0x7F, 0xBF, 0xDF, 0xEF, 0xF7, 0xFB, 0xFD, 0xFE),
    Rows(0xFE, 0xFD, 0xFB, 0xF7, 0xEF, 0xDF, 0xBF, 0x7F), Rows(0xEF, 0xEF, 0xEF, 0x00, 0xEF, 0xEF, 0xEF, 0xEF),
    Rows(0x7E, 0xBD, 0xDB, 0xE7, 0xE7, 0xDB, 0xBD, 0x7E), Rows(0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33),
    Rows(0xEE, 0xBB, 0xEE, 0xBB, 0xEE, 0xBB, 0xEE, 0xBB), Rows(0xEF, 0xFE, 0xEF, 0xFE, 0xEF, 0xFE, 0xEF, 0xFE),
    Rows(0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55), Rows(0xFF, 0xFF, 0xFF, 0xE7, 0xE7, 0xFF, 0xFF, 0xFF),
    Rows(0x00, 0xFE, 0xFE, 0xFE, 0x00, 0xEF, 0xEF, 0xEF), Rows(0x72, 0xF3, 0x3F, 0x27, 0xE4, 0xFC, 0xCF, 0x4E),
    Rows(0xFE, 0xFD, 0xFB, 0xF7, 0x7F, 0xBF, 0xDF, 0xEF), Rows(0xDF, 0xDF, 0xEC, 0xFB, 0xDF, 0x37, 0xFB, 0xFB),
    Rows(0xEB, 0xF7, 0xFF, 0x7E, 0xBD, 0x7E, 0xF7, 0xEB), Rows(0x7F, 0x7F, 0xBE, 0xC3, 0xF7, 0xF7, 0xEB, 0x3C),
    Rows(0xE6, 0xE0, 0xE0, 0x11, 0x66, 0x0E, 0x0E, 0x11), Rows(0x7E, 0xBD, 0xC3, 0xDB, 0xDB, 0xC3, 0xBD, 0x7E),
    Rows(0xF0, 0xEC, 0xE6, 0xF1, 0x8F, 0x37, 0x67, 0x8F), Rows(0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00),
    Rows(0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC), Rows(0x33, 0x99, 0xCC, 0x66, 0x33, 0x99, 0xCC, 0x66),
    Rows(0xCC, 0x99, 0x33, 0x66, 0xCC, 0x99, 0x33, 0x66), Rows(0xFF, 0xFF, 0xC3, 0xC3, 0xC3, 0xC3, 0xFF, 0xFF),
    Rows(0xCC, 0xCC, 0x33, 0x33, 0xCC, 0xCC, 0x33, 0x33), Rows(0xE7, 0xE7, 0xE7, 0x00, 0x00, 0xE7, 0xE7, 0xE7),
    Rows(0x22, 0x55, 0x88, 0x55, 0x22, 0x55, 0x88, 0x55), Rows(0x00, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF),
    Rows(0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77), Rows(0xDD, 0xEE, 0x77, 0xBB, 0xDD, 0xEE, 0x77, 0xBB),
    Rows(0xBB, 0x77, 0xEE, 0xDD, 0xBB, 0x77, 0xEE, 0xDD), Rows(0xDD, 0xEE, 0x77, 0xEE, 0xDD, 0xEE, 0x77, 0xEE),
    Rows(0xDD, 0xAA, 0x77, 0xFF, 0xDD, 0xAA, 0x77, 0xFF), Rows(0xF8, 0x74, 0x22, 0x47, 0x8F, 0x17, 0x22, 0x71),
    Rows(0xFE, 0x02, 0xFA, 0x8A, 0xBA, 0xA2, 0xBE, 0x80), Rows(0xDF, 0xFF, 0xFD, 0xFF, 0xDF, 0xFF, 0xFD, 0xFF),
    Rows(0x50, 0x00, 0x1E, 0x00, 0x50, 0x00, 0x1E, 0x00),
}};

const std::array<MVGradient, kStandardGradientCount> StandardGradients = {{
    {0, 0, 0, 0, 0, 0, 0, 1},
    {0, 0, 1, 0, 0, 0, 0, 1},
    {0, 0, 0, 0, kHalfPi, 0, 0, 1},
    {0, 0, 1, 0, kHalfPi, 0, 0, 1},
    {0, 0, 1, 0, 0, 0, 0, 2},
    {0, 0, 1, 0, kHalfPi, 0, 0, 2},
    {2, 0, 0, 0, 0, 0.2, 0.2, 1},
    {2, 0, 0, 0, kHalfPi, 0.2, 0.2, 1},
    {2, 0, 0, 0, kThreeHalfPi, 0.2, 0.2, 1},
    {2, 0, 0, 0, kPi, 0.2, 0.2, 1},
    {2, 0, 0.5, 0.5, 0, 0.2, 0.2, 1},
    {3, 0, 0, 0, 0, 0.2, 0.2, 1},
    {3, 0, 1, 0, 0, 0.2, 0.2, 1},
    {3, 0, 0, 1, 0, 0.2, 0.2, 1},
    {3, 0, 1, 1, 0, 0.2, 0.2, 1},
    {3, 0, 0.5, 0.5, 0, 0.1, 0.1, 1},
    {1, 0, 0.5, 0.5, kPi, 0.25, 0.25, 2},
    {1, 0, 0.5, 0.5, kHalfPi, 0.25, 0.25, 2},
    {1, 0, 0.5, 0.5, kThreeHalfPi, 0.25, 0.25, 2},
    {1, 0, 0.5, 0.5, 0, 0.25, 0.25, 2},
    {4, 0, 0, 0, kQuarterPi, 0, 0, 1},
    {4, 0, 1, 0, -kQuarterPi, 0, 0, 1},
    {4, 0, 0, 0, kQuarterPi, 0, 0, 2},
    {4, 0, 1, 0, -kQuarterPi, 0, 0, 2},
}};

const std::array<std::array<std::int32_t, 12>, 15> LineDashTable = {{
    {80, 30, 80, 30, 80, 30, 80, 30, 80, 30, 80, 30},
    {40, 30, 10, 30, 40, 30, 10, 30, 40, 30, 10, 30},
    {40, 10, 10, 10, 10, 10, 40, 10, 10, 10, 10, 10},
    {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10},
    {40, 10, 40, 10, 10, 10, 40, 10, 40, 10, 10, 10},
    {50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50},
    {5, 20, 5, 20, 5, 20, 5, 20, 5, 20, 5, 20},
    {100, 20, 20, 20, 20, 20, 100, 20, 20, 20, 20, 20},
    {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5},
    {30, 20, 30, 20, 30, 20, 30, 20, 30, 20, 30, 20},
    {50, 20, 5, 20, 50, 20, 5, 20, 50, 20, 5, 20},
    {50, 10, 5, 10, 5, 10, 50, 10, 5, 10, 5, 10},
    {100, 10, 100, 10, 100, 10, 100, 10, 100, 10, 100, 10},
    {5, 40, 5, 40, 5, 40, 5, 40, 5, 40, 5, 40},
    {100, 20, 5, 20, 100, 20, 5, 20, 100, 20, 5, 20},
}};

void InitStandardPatternList(MVPatternList& list) {
  list.reserve(list.size() + kStandardPatternCount);
  for (int i = 0; i < 49; ++i) list.emplace_back(kPatternBuiltIn | kPatternBitmap, i < kPatternBitmapCount ? i : 0);
  for (int i = 0; i < kStandardGradientCount; ++i) list.emplace_back(kPatternBuiltIn | kPatternGradient, i);
}

const CMVPattern* LookupPattern(const MVPatternList* list, int index) {
  if (list == nullptr || list->empty()) return nullptr;
  if (index < 0 || index >= static_cast<int>(list->size())) return &(*list)[0];
  return &(*list)[static_cast<std::size_t>(index)];
}

const std::array<std::int32_t, 12>& GetLinePatternDashes(int pattern) {
  return LineDashTable[static_cast<std::size_t>(pattern - 2)];
}

int GetLinePatternDashCount(int pattern) {
  switch (pattern) {
    case 3:
    case 12:
    case 16:
      return 4;
    case 4:
    case 9:
    case 13:
      return 6;
    default:
      return pattern >= 2 && pattern <= 16 ? 2 : 0;
  }
}

int LinePatternToPenStyle(int pattern) {
  switch (pattern) {
    case 0:
      return PS_NULL;
    case 2:
      return PS_DASH;
    case 3:
      return PS_DASHDOT;
    case 4:
      return PS_DASHDOTDOT;
    case 5:
      return PS_DOT;
    default:
      return PS_SOLID;
  }
}

int PenStyleToLinePattern(unsigned int penStyle) {
  switch (penStyle & 0xF) {
    case PS_DASH:
      return 2;
    case PS_DOT:
      return 5;
    case PS_DASHDOT:
      return 3;
    case PS_DASHDOTDOT:
      return 4;
    case PS_NULL:
      return 0;
    default:
      return 1;
  }
}

int HatchStyleToFillPattern(unsigned int hatchStyle) {
  switch (hatchStyle & 0xF) {
    case HS_HORIZONTAL:
      return 2;
    case HS_VERTICAL:
      return 3;
    case HS_FDIAGONAL:
      return 4;
    case HS_BDIAGONAL:
      return 5;
    case HS_CROSS:
      return 6;
    case HS_DIAGCROSS:
      return 7;
    default:
      return 0;
  }
}

int MatchFillPatternBitmap(const std::uint8_t rows[8]) {
  bool allSet = true, allClear = true;
  for (int r = 0; r < 8; ++r) {
    allSet = allSet && rows[r] == 0xFF;
    allClear = allClear && rows[r] == 0;
  }
  if (allSet) return 1;
  if (allClear) return -1;
  int nearest = 0, farthest = 0, dmin = 65, dmax = -1;
  for (int pattern = 2; pattern <= 38; ++pattern) {
    const auto& bitmap = PatternBitmaps[static_cast<std::size_t>(pattern - 1)];
    int distance = 0;
    for (int r = 0; r < 8; ++r) distance += std::popcount(static_cast<unsigned>(rows[r] ^ bitmap[static_cast<std::size_t>(2 * r)]));
    if (distance == 0) return pattern;
    if (distance < dmin) {
      dmin = distance;
      nearest = pattern;
    }
    if (distance > dmax) {
      dmax = distance;
      farthest = pattern;
    }
  }
  // A far pattern is a near match of the inverted bitmap.
  return dmin < 64 - dmax ? nearest : farthest;
}
