// A glyph row blended four or two pixels at a time gives, pixel for pixel,
// what the channel-by-channel formula gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gdi/glyph_blend.h"

namespace {

using mv::gdi::BlendCoverage;
using mv::gdi::BlendCoverageRow;
using mv::gdi::BlendCoverageRows;

// What a row must become, one pixel at a time.
std::vector<std::uint32_t> Expected(std::vector<std::uint32_t> row, const std::vector<std::uint8_t>& cov,
                                    std::uint32_t src) {
  for (std::size_t x = 0; x < row.size(); ++x) {
    if (cov[x] == 0) continue;
    row[x] = cov[x] == 255 ? src : BlendCoverage(row[x], src, cov[x]);
  }
  return row;
}

TEST(GlyphBlend, RowsMatchThePixelFormulaForEveryCoverageAndChannel) {
  // Text colours at the ends of each channel's range, between, and one whose
  // top byte is not opaque (a colour as the target stores it may carry any).
  const std::uint32_t sources[] = {0xFF000000u, 0xFFFFFFFFu, 0xFF808080u, 0xFF0000FFu, 0xFFFF8001u,
                                   0xFF7F7F80u, 0xFF123456u, 0x00ABCDEFu};
  for (const std::uint32_t src : sources) {
    // Every destination channel value beside every coverage: a row per
    // coverage, its pixels running through the channel values in turn, the
    // three channels differing, the top bytes anything.
    for (int a = 0; a < 256; ++a) {
      std::vector<std::uint32_t> row(256);
      std::vector<std::uint8_t> cov(256, std::uint8_t(a));
      for (std::uint32_t v = 0; v < 256; ++v)
        row[v] = (v * 0x9Du & 0xFFu) << 24 | v << 16 | (255 - v) << 8 | (v * 7 + 3) % 256;
      const std::vector<std::uint32_t> want = Expected(row, cov, src);
      BlendCoverageRow(row.data(), cov.data(), int(row.size()), src);
      ASSERT_EQ(row, want) << "source " << std::hex << src << " coverage " << std::dec << a;
    }
  }
}

TEST(GlyphBlend, MixedCoveragesAndOddLengthsLeaveUncoveredPixelsAlone) {
  // Pairs of no, partial and full coverage in every combination, rows of odd
  // and even length (the last pixel of an odd row goes alone), and a pixel
  // past the row's end that must not change.
  const std::uint8_t levels[] = {0, 1, 127, 128, 254, 255};
  std::vector<std::uint8_t> pattern;
  for (std::uint8_t p : levels)
    for (std::uint8_t q : levels) {
      pattern.push_back(p);
      pattern.push_back(q);
    }
  for (int length = 1; length <= 9; ++length) {
    for (std::size_t start = 0; start + std::size_t(length) <= pattern.size(); ++start) {
      const std::vector<std::uint8_t> cov(pattern.begin() + std::ptrdiff_t(start),
                                          pattern.begin() + std::ptrdiff_t(start) + length);
      std::vector<std::uint32_t> row(std::size_t(length) + 1);
      for (std::size_t x = 0; x < row.size(); ++x) row[x] = 0x40102030u + std::uint32_t(x) * 0x00170B05u;
      std::vector<std::uint32_t> want = Expected({row.begin(), row.end() - 1}, cov, 0xFF205080u);
      want.push_back(row.back());
      BlendCoverageRow(row.data(), cov.data(), length, 0xFF205080u);
      ASSERT_EQ(row, want) << "length " << length << " from " << start;
    }
  }
}

TEST(GlyphBlend, GlyphRowsWithRoomToSpareTouchOnlyTheirOwnPixels) {
  // A glyph of several rows in a wider target: each row's last pixels may go
  // as a group of four over pixels past the glyph, which must come out as
  // they were, whatever the coverages after the row's own (the next row's,
  // here all full); rows with less room than a group take the narrow steps.
  const std::uint8_t levels[] = {0, 1, 127, 128, 254, 255};
  constexpr int kRows = 3, kStride = 16;
  for (int count = 1; count <= 9; ++count) {
    for (int spare = 0; spare <= 4; ++spare) {
      std::vector<std::uint8_t> cov(std::size_t(kRows * count) + 8, 255);
      for (std::size_t i = 0; i < std::size_t(kRows * count); ++i) cov[i] = levels[(i * 5 + std::size_t(count)) % 6];
      std::vector<std::uint32_t> target(std::size_t(kRows * kStride));
      for (std::size_t i = 0; i < target.size(); ++i) target[i] = 0x40102030u + std::uint32_t(i) * 0x00170B05u;
      std::vector<std::uint32_t> want = target;
      for (int r = 0; r < kRows; ++r) {
        const std::vector<std::uint32_t> row(want.begin() + r * kStride, want.begin() + r * kStride + count);
        const std::vector<std::uint8_t> rowCov(cov.begin() + r * count, cov.begin() + (r + 1) * count);
        const std::vector<std::uint32_t> blended = Expected(row, rowCov, 0xFF205080u);
        std::copy(blended.begin(), blended.end(), want.begin() + r * kStride);
      }
      BlendCoverageRows(target.data(), kStride * 4, cov.data(), count, count, kRows, count + spare, 0xFF205080u);
      ASSERT_EQ(target, want) << "count " << count << " spare " << spare;
    }
  }
}

}  // namespace
