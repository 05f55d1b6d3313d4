#include "view/core/handle_glyphs.h"

#include <cstdint>

#include "platform/gdi/dib32.h"

namespace mv {
namespace {

constexpr int kCell = 11;
constexpr int kWidth = 6 * kCell;
constexpr int kHeight = 15 * kCell;
constexpr int kRows[] = {0, 11, 22, 33, 44, 55, 66, 77, 88, 99, 121, 154};
// Glyph colours of the kind columns 11 to 55: primary selection, others,
// and the kinds of the edit modes.
constexpr COLORREF kKindColours[] = {RGB(0, 200, 0), RGB(0, 120, 255), RGB(255, 200, 0), RGB(0, 210, 210),
                                     RGB(230, 40, 160)};

void Put(std::uint8_t* bits, int x, int y, COLORREF colour) {
  std::uint8_t* p = bits + (static_cast<std::size_t>(y) * kWidth + x) * 4;
  p[0] = GetBValue(colour);
  p[1] = GetGValue(colour);
  p[2] = GetRValue(colour);
  p[3] = 0;
}

}  // namespace

HBITMAP CreateHandleGlyphStrip() {
  std::uint8_t* bits = nullptr;
  HBITMAP strip = CreateTopDownDib32(kWidth, kHeight, &bits);
  if (strip == nullptr) return nullptr;
  // The mask is white with a black square where the glyph goes (ANDed onto
  // the page); each glyph is black outside (ORed), with a dark outline.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) Put(bits, x, y, x < kCell ? RGB(255, 255, 255) : RGB(0, 0, 0));
  for (int row : kRows) {
    for (int y = 2; y <= 8; ++y)
      for (int x = 2; x <= 8; ++x) {
        Put(bits, x, row + y, RGB(0, 0, 0));
        const bool edge = x == 2 || x == 8 || y == 2 || y == 8;
        for (int k = 0; k < 5; ++k) Put(bits, kCell * (k + 1) + x, row + y, edge ? RGB(0, 0, 0) : kKindColours[k]);
      }
  }
  return strip;
}

}  // namespace mv
