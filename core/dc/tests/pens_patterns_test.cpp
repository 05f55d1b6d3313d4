#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>

#include "core/dc/index_decoder.h"
#include "core/dc/patterns.h"
#include "core/dc/pens.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_types.h"

namespace {

TEST(StandardPatterns, ListLayout) {
  MVPatternList list;
  InitStandardPatternList(list);
  ASSERT_EQ(list.size(), 73u);
  struct Case {
    const char* name;
    int number;  // pattern number (1-based)
    std::uint8_t flags;
    int value;
  };
  const Case kCases[] = {
      {"plain", 1, 3, 0},       {"first bitmap", 2, 3, 1}, {"last bitmap", 39, 3, 38},
      {"kept free", 40, 3, 0},  {"kept free end", 49, 3, 0}, {"gradient 0", 50, 5, 0},
      {"gradient 23", 73, 5, 23},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const CMVPattern* p = LookupPattern(&list, c.number - 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetFlags(), c.flags);
    EXPECT_EQ(p->GetValue(), c.value);
  }
  EXPECT_EQ(LookupPattern(&list, 73), &list[0]) << "beyond the list: the plain fill";
  EXPECT_EQ(LookupPattern(&list, -1), &list[0]);
  EXPECT_EQ(LookupPattern(nullptr, 0), nullptr);
  const std::uint8_t rows38[] = {0x50, 0x00, 0x1E, 0x00, 0x50, 0x00, 0x1E, 0x00};
  for (int r = 0; r < 8; ++r) EXPECT_EQ(PatternBitmaps[38][static_cast<std::size_t>(r * 2)], rows38[r]);
  EXPECT_EQ(StandardGradients[0].kind, 0);
  EXPECT_EQ(StandardGradients[23].kind, 4);
  EXPECT_EQ(StandardGradients[16].cycles, 2);
}

TEST(Pens, EmptinessAndColourCodes) {
  CMVPen def;
  EXPECT_FALSE(def.IsEmpty());
  EXPECT_EQ(def.GetPattern(), 1);
  EXPECT_EQ(def.GetWidth(), 1);
  CMVPen none(0, 1, RGB(1, 2, 3), 0);
  EXPECT_TRUE(none.IsEmpty());
  CMVPen p;
  p.SetIndex(-3);
  EXPECT_EQ(p.GetColor()->GetCode(), 0x80000003u);
  EXPECT_TRUE(p.IsEmpty());
  CMVPen rgb(1, 2, RGB(10, 20, 30), 0);
  EXPECT_EQ(rgb.GetColor()->GetCode(), 0x10000000u | RGB(10, 20, 30));
}

struct CountingAttachment : CMVBasePenAttachment {
  explicit CountingAttachment(int* deleted) : m_deleted(deleted) {}
  ~CountingAttachment() override { ++*m_deleted; }
  int* m_deleted;
};

TEST(Pens, SettersDropTheCachedDevicePen) {
  int deleted = 0;
  CMVPen p;
  p.SetAttachment(std::make_unique<CountingAttachment>(&deleted));
  p.SetWidth(5);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(p.GetAttachment(), nullptr);
}

TEST(Brushes, EmptinessTextureAndLookup) {
  MVPatternList list;
  InitStandardPatternList(list);
  CMVBrush b(0, RGB(1, 1, 1), RGB(2, 2, 2));
  EXPECT_TRUE(b.IsEmpty());
  EXPECT_EQ(b.GetPattern(&list), &list[0]);
  // A stored picture's pattern number can be anything.
  EXPECT_EQ(CMVBrush(INT_MIN, RGB(1, 1, 1), RGB(2, 2, 2)).GetPattern(&list), &list[0]);
  CMVBrush t;
  EXPECT_TRUE(t.IsFirstIndex());
  t.SetTexture(5);
  EXPECT_EQ(t.GetTextureId(), 5);
  EXPECT_EQ(t.GetSecondRGB(nullptr), 0xFFFFFFFFu);
  EXPECT_FALSE(t.IsSecondIndex());
}

TEST(Fonts, SetFaceNameResetsTheTableIndex) {
  CMVFont f;
  EXPECT_EQ(f.m_faceName, u"Arial");
  f.m_fontIndex = 4;
  f.m_nonAntialiased = 1;
  f.SetFaceName(u"Liberation Serif");
  EXPECT_EQ(f.m_fontIndex, -2);
  EXPECT_EQ(f.m_nonAntialiased, 0);
  f.SetFaceName(static_cast<const char16_t*>(nullptr));
  EXPECT_EQ(f.m_faceName, u"Liberation Serif");
}


TEST(LinePatterns, DashRowsCountsAndPenStyles) {
  // Rows repeat their period; the count says how much of it is one period.
  struct Case {
    int pattern;
    std::array<std::int32_t, 4> head;
    int count;
    std::size_t period;
  };
  const Case kCases[] = {
      {2, {80, 30, 80, 30}, 2, 2},  {3, {40, 30, 10, 30}, 4, 4},   {4, {40, 10, 10, 10}, 6, 6},
      {6, {40, 10, 40, 10}, 2, 6},  {9, {100, 20, 20, 20}, 6, 6},  {12, {50, 20, 5, 20}, 4, 4},
      {13, {50, 10, 5, 10}, 6, 6},  {15, {5, 40, 5, 40}, 2, 2},    {16, {100, 20, 5, 20}, 4, 4},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.pattern);
    const auto& row = GetLinePatternDashes(c.pattern);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(row[i], c.head[i]) << i;
    for (std::size_t i = c.period; i < 12; ++i) EXPECT_EQ(row[i], row[i - c.period]) << i;
    EXPECT_EQ(GetLinePatternDashCount(c.pattern), c.count);
  }
  for (int pattern : {-1, 0, 1, 17}) EXPECT_EQ(GetLinePatternDashCount(pattern), 0) << pattern;

  const int kStyles[] = {PS_NULL, PS_SOLID, PS_DASH, PS_DASHDOT, PS_DASHDOTDOT, PS_DOT, PS_SOLID, PS_SOLID};
  for (int pattern = 0; pattern < 8; ++pattern) EXPECT_EQ(LinePatternToPenStyle(pattern), kStyles[pattern]) << pattern;
  for (int pattern : {0, 1, 2, 3, 4, 5})
    EXPECT_EQ(PenStyleToLinePattern(static_cast<unsigned>(LinePatternToPenStyle(pattern))), pattern) << pattern;
  EXPECT_EQ(PenStyleToLinePattern(PS_INSIDEFRAME), 1);
  EXPECT_EQ(PenStyleToLinePattern(0x10000 | PS_DOT), 5) << "only the low four bits count";
}

TEST(FillPatterns, HatchesAndBitmapMatching) {
  const int kHatches[] = {2, 3, 4, 5, 6, 7, 0};
  for (int h = 0; h < 7; ++h) EXPECT_EQ(HatchStyleToFillPattern(static_cast<unsigned>(h)), kHatches[h]) << h;
  EXPECT_EQ(HatchStyleToFillPattern(0x14), 6);

  struct Case {
    const char* name;
    std::array<std::uint8_t, 8> rows;
    int want;
  };
  const Case kCases[] = {
      {"all set", {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 1},
      {"none set", {0, 0, 0, 0, 0, 0, 0, 0}, -1},
      {"pattern 9", {0xEE, 0xBB, 0xEE, 0xBB, 0xEE, 0xBB, 0xEE, 0xBB}, 9},
      {"pattern 38", {0xDF, 0xFF, 0xFD, 0xFF, 0xDF, 0xFF, 0xFD, 0xFF}, 38},
      {"inverted pattern 11", {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}, 11},
      {"nearest", {0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x00}, 2},
      {"nearest by its inverse", {0, 0, 0, 0, 0, 0, 0, 0x01}, 12},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MatchFillPatternBitmap(c.rows.data()), c.want);
  }
}

}  // namespace
