// Where a ruler's ticks fall and what they read, for a metric and an
// imperial unit at two zooms.
#include "panels/ruler_ticks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace mv::rulers {
namespace {

constexpr double kPixelsPerUnit = 96.0 / 254.0;  // a 96 dpi screen: pixels per 0.1 mm

struct LongTick {
  int position;
  std::u16string label;
};

std::vector<LongTick> LongTicks(const std::vector<RulerTick>& ticks) {
  std::vector<LongTick> out;
  for (const RulerTick& t : ticks)
    if (t.kind == TickKind::kLong) out.push_back({t.position, t.label});
  return out;
}

TEST(RulerTicks, LabelsFollowTheUnitAndTheZoom) {
  struct Case {
    const char* name;
    int unit;
    double zoom;
    int tickEvery;             // ticks from one label to the next
    double labelSpacing;       // pixels between labels
    std::u16string labels[3];  // at the origin and the next two
  };
  const Case cases[] = {
      // Millimetres at 100 %: a tick a millimetre, a label a centimetre.
      {"mm 100%", 8, 1.0, 10, 100 * kPixelsPerUnit, {u"0", u"10", u"20"}},
      // At 200 % the step halves in the document: labels every 5 mm.
      {"mm 200%", 8, 2.0, 10, 100 * kPixelsPerUnit, {u"0", u"5", u"10"}},
      // Fractional inches at 100 %: sixteenths, a label every half inch.
      {"in 100%", 5, 1.0, 8, 127 * kPixelsPerUnit, {u"0", u"1/2", u"1"}},
      // At 50 % a tick is an eighth, a label every inch.
      {"in 50%", 5, 0.5, 8, 127 * kPixelsPerUnit, {u"0", u"1", u"2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RulerScale scale;
    scale.zoom = c.zoom;
    scale.unit = c.unit;
    scale.pixelsPerUnit = kPixelsPerUnit;
    scale.origin = 60;
    const std::vector<RulerTick> ticks = ComputeRulerTicks(scale, 0, 400);
    ASSERT_GT(ticks.size(), 20u);
    EXPECT_LE(ticks.front().position, 0 + 8) << "the first tick starts at the ruler's start";
    EXPECT_LT(ticks.back().position, 400);
    const std::vector<LongTick> labelled = LongTicks(ticks);
    ASSERT_GE(labelled.size(), 4u);
    // The tick left of the origin reads a negative value; the origin reads 0.
    EXPECT_EQ(labelled[0].label.substr(0, 1), u"-");
    EXPECT_EQ(labelled[1].position, 60);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(labelled[1 + i].label, c.labels[i]);
    for (std::size_t i = 2; i < labelled.size(); ++i)
      EXPECT_NEAR(labelled[i].position - labelled[i - 1].position, c.labelSpacing, 1.0);
    // Between two labels lie tickEvery - 1 unlabelled ticks.
    int between = 0;
    for (const RulerTick& t : ticks) {
      if (t.position > labelled[1].position && t.position < labelled[2].position) {
        EXPECT_TRUE(t.label.empty());
        ++between;
      }
    }
    EXPECT_EQ(between, c.tickEvery - 1);
  }
}

TEST(RulerTicks, FractionalUnitsMarkQuartersAndHalvesDecimalUnitsFifths) {
  RulerScale scale;
  scale.pixelsPerUnit = kPixelsPerUnit;
  scale.unit = 5;
  std::vector<TickKind> kinds;
  for (const RulerTick& t : ComputeRulerTicks(scale, 0, 60)) kinds.push_back(t.kind);
  using enum TickKind;
  ASSERT_GE(kinds.size(), 9u);
  EXPECT_EQ(std::vector<TickKind>(kinds.begin(), kinds.begin() + 9),
            (std::vector<TickKind>{kLong, kShort, kHalf, kShort, kFifth, kShort, kHalf, kShort, kLong}));
  scale.unit = 8;
  kinds.clear();
  for (const RulerTick& t : ComputeRulerTicks(scale, 0, 45)) kinds.push_back(t.kind);
  ASSERT_GE(kinds.size(), 11u);
  EXPECT_EQ(
      std::vector<TickKind>(kinds.begin(), kinds.begin() + 11),
      (std::vector<TickKind>{kLong, kShort, kShort, kShort, kShort, kFifth, kShort, kShort, kShort, kShort, kLong}));
}

TEST(RulerTicks, LengthsAndLabelTexts) {
  const TickLengths across = ComputeTickLengths(600, 18, true);
  EXPECT_EQ(across.longTick, 12);
  EXPECT_EQ(across.fifth, 9);
  EXPECT_EQ(across.half, 7);
  EXPECT_EQ(across.shortTick, 6);
  const TickLengths wide = ComputeTickLengths(40, 600, false);
  EXPECT_EQ(wide.longTick, 20);
  EXPECT_EQ(wide.fifth, 15);
  // Decimal units lose trailing zeros and a bare point; fractions stay.
  EXPECT_EQ(FormatRulerLabel(205, 8), u"20.5");
  EXPECT_EQ(FormatRulerLabel(300, 8), u"30");
  EXPECT_EQ(FormatRulerLabel(381, 5), u"1 1/2");
  // No spacing, no ticks (and no endless loop).
  RulerScale flat;
  flat.pixelsPerUnit = 0;
  EXPECT_TRUE(ComputeRulerTicks(flat, 0, 500).empty());
}

}  // namespace
}  // namespace mv::rulers
