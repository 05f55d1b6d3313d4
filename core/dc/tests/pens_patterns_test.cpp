#include <gtest/gtest.h>

#include "core/dc/index_decoder.h"
#include "core/dc/patterns.h"
#include "core/dc/pens.h"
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

}  // namespace
