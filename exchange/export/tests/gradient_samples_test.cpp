#include "exchange/export/gradient_samples.h"

#include <gtest/gtest.h>

namespace mv {
namespace {

constexpr GradientColor kRed{255, 0, 0};
constexpr GradientColor kBlue{0, 0, 255};

std::vector<std::uint8_t> Sample(const std::vector<std::uint8_t>& grid, int n, int x, int y) {
  const auto at = static_cast<std::size_t>(3 * (y * n + x));
  return {grid[at], grid[at + 1], grid[at + 2]};
}

TEST(GradientSamplesTest, CornerGrids) {
  struct Case {
    int type;
    std::vector<std::uint8_t> want;
  };
  const Case kCases[] = {
      {50, {255, 0, 0, 0, 0, 255, 255, 0, 0, 0, 0, 255}},
      {51, {0, 0, 255, 255, 0, 0, 0, 0, 255, 255, 0, 0}},
      {52, {255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255}},
      {53, {0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(GradientSamples(c.type, kRed, kBlue, GradientTarget::kPdf), c.want);
    EXPECT_EQ(GradientGridSize(c.type, GradientTarget::kPdf), 2);
    // The EPS writer draws these as axial shadings.
    EXPECT_TRUE(GradientSamples(c.type, kRed, kBlue, GradientTarget::kEps).empty());
  }
  const auto type55 = GradientSamples(55, kRed, kBlue, GradientTarget::kEps);
  ASSERT_EQ(type55.size(), 27u);
  EXPECT_EQ(Sample(type55, 3, 2, 0), (std::vector<std::uint8_t>{0, 0, 255}));
  EXPECT_EQ(Sample(type55, 3, 0, 1), (std::vector<std::uint8_t>{255, 0, 0}));
  const auto type54 = GradientSamples(54, kRed, kBlue, GradientTarget::kPdf);
  EXPECT_EQ(Sample(type54, 3, 1, 2), (std::vector<std::uint8_t>{255, 0, 0}));
  EXPECT_EQ(Sample(type54, 3, 0, 1), (std::vector<std::uint8_t>{0, 0, 255}));
}

TEST(GradientSamplesTest, ComponentConversionTruncatesAndWraps) {
  EXPECT_EQ(ComponentByte(255.9), 0xFF);
  EXPECT_EQ(ComponentByte(12.99), 12);
  EXPECT_EQ(ComponentByte(256.5), 0);  // low 8 bits of 256
}

TEST(GradientSamplesTest, WeightMapsKeepTheirTellingValues) {
  EXPECT_EQ(WeightAt(WeightMap::kCentreRadial, 15, 15), 0);
  for (const auto& [r, c] : {std::pair{0, 0}, {0, 30}, {30, 0}, {30, 30}})
    EXPECT_EQ(WeightAt(WeightMap::kCentreRadial, r, c), 236);
  EXPECT_EQ(WeightAt(WeightMap::kCentreRadial, 0, 15), 156);
  for (int c = 0; c < 31; ++c) {
    EXPECT_EQ(WeightAt(WeightMap::kSquareRings, 0, c), 232);
    EXPECT_EQ(WeightAt(WeightMap::kSquareCorner, 30, c), 244);
    EXPECT_EQ(WeightAt(WeightMap::kAngular, 15, c), c < 15 ? 244 : 0);
  }
  EXPECT_EQ(WeightAt(WeightMap::kSquareRings, 15, 15), 0);
  EXPECT_EQ(WeightAt(WeightMap::kSquareCorner, 0, 0), 0);
  EXPECT_EQ(WeightAt(WeightMap::kCornerRadial, 0, 0), 0);
  EXPECT_GE(WeightAt(WeightMap::kCornerRadial, 30, 30), 236);
}

TEST(GradientSamplesTest, CentreRadialPutsColourOneInTheMiddle) {
  const auto grid = GradientSamples(65, kRed, kBlue, GradientTarget::kPdf);
  ASSERT_EQ(grid.size(), 31u * 31u * 3u);
  EXPECT_EQ(Sample(grid, 31, 15, 15), (std::vector<std::uint8_t>{255, 0, 0}));
  const std::vector<std::uint8_t> corner = {static_cast<std::uint8_t>(255 * (1 - 236 / 255.0)), 0,
                                            static_cast<std::uint8_t>(255 * (236 / 255.0))};
  for (const auto& [x, y] : {std::pair{0, 0}, {30, 0}, {0, 30}, {30, 30}}) EXPECT_EQ(Sample(grid, 31, x, y), corner);
}

TEST(GradientSamplesTest, TraversalsRelateTheWriters) {
  const auto pdf56 = GradientSamples(56, kRed, kBlue, GradientTarget::kPdf);
  const auto pdf57 = GradientSamples(57, kRed, kBlue, GradientTarget::kPdf);
  for (int y = 0; y < 31; ++y)
    for (int x = 0; x < 31; ++x) ASSERT_EQ(Sample(pdf57, 31, x, y), Sample(pdf56, 31, 30 - x, y));
  EXPECT_EQ(GradientSamples(58, kRed, kBlue, GradientTarget::kEps), pdf56);
  // Reversed blends swap the colours' roles.
  const auto a66 = GradientSamples(66, kRed, kBlue, GradientTarget::kPdf);
  const auto a69 = GradientSamples(69, kRed, kBlue, GradientTarget::kPdf);
  const auto b69 = GradientSamples(69, kBlue, kRed, GradientTarget::kPdf);
  EXPECT_NE(a66, a69);
  EXPECT_EQ(a66, b69);
  EXPECT_TRUE(GradientSamples(61, kRed, kBlue, GradientTarget::kEps).empty());
}

TEST(GradientSamplesTest, OtherTypesBlendByPosition) {
  const auto grid = GradientSamples(72, {30, 60, 90}, {0, 0, 0}, GradientTarget::kPdf);
  ASSERT_EQ(grid.size(), 31u * 31u * 3u);
  EXPECT_EQ(Sample(grid, 31, 0, 0), (std::vector<std::uint8_t>{0, 0, 0}));
  EXPECT_EQ(Sample(grid, 31, 5, 30), (std::vector<std::uint8_t>{30, 60, 90}));
  // Sums past 255 keep their low 8 bits.
  const auto wrap = GradientSamples(73, {200, 0, 0}, {200, 0, 0}, GradientTarget::kPdf);
  EXPECT_EQ(Sample(wrap, 31, 30, 30)[0], 400 & 0xFF);
}

}  // namespace
}  // namespace mv
