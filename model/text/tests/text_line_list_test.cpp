// The line list operations that incremental relayout, caret placement and
// painting share, the advance cache, and the process-wide metrics cache.
#include <gtest/gtest.h>

#include "core/dc/pens.h"
#include "core/dc/render_dc.h"
#include "model/text/char_format_set.h"
#include "model/text/text_font_cache.h"
#include "model/text/text_line_list.h"
#include "platform/gdi/gdi.h"

namespace {

// Ten lines, each 10 high, line i ending at 5 * (i + 1); every third ends
// its paragraph.
CMVTextLineList TenLines() {
  CMVTextLineList lines;
  for (std::int32_t i = 0; i < 10; ++i) {
    const std::int32_t flags = i % 3 == 2 ? CMVTextLine::kEndsParagraph : 0;
    lines.SetLine(i, 5 * (i + 1), 2.0 * i, 40 + i, 10.0 * i, 10, nullptr, flags);
  }
  lines.SetCount(10);
  return lines;
}

TEST(TextLineListTest, ReplacingLinesMovesTheTail) {
  CMVTextLineList lines = TenLines();
  lines.ReplaceLines(3, 5);
  ASSERT_EQ(lines.GetCount(), 12);
  for (std::int32_t former = 4; former < 10; ++former) EXPECT_EQ(lines.At(former + 2).end, 5 * (former + 1));
  lines.ReplaceLines(5, 3);  // and back
  ASSERT_EQ(lines.GetCount(), 10);
  for (std::int32_t i = 4; i < 10; ++i) EXPECT_EQ(lines.At(i).end, 5 * (i + 1));
}

TEST(TextLineListTest, ShiftsClampAtTheCount) {
  CMVTextLineList lines = TenLines();
  lines.ShiftY(8, 100, 3);
  EXPECT_DOUBLE_EQ(lines.At(7).y, 70);
  EXPECT_DOUBLE_EQ(lines.At(9).y, 93);
  lines.ShiftEnds(5, -1, 2);
  EXPECT_EQ(lines.At(4).end, 25);
  EXPECT_EQ(lines.At(9).end, 52);
}

TEST(TextLineListTest, ExtentsAndParagraphEnds) {
  CMVTextLineList lines = TenLines();
  // Line 2 ends its paragraph: 16 more on the right for carets, not for extents.
  EXPECT_DOUBLE_EQ(lines.GetRightEdge(2), 4 + 42 + 16);
  const MVDRect all = lines.GetExtents();
  EXPECT_DOUBLE_EQ(all.left, 0);
  EXPECT_DOUBLE_EQ(all.right, 18 + 49);
  EXPECT_DOUBLE_EQ(all.bottom, 100);
  EXPECT_DOUBLE_EQ(lines.GetTotalHeight(), 100);

  MVDRect r(100, 100, 100, 100);
  lines.ExtendByLines(2, 2, r, false);  // one line without its ends: only top and bottom
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.right, 100);
  EXPECT_DOUBLE_EQ(r.top, 20);
  EXPECT_DOUBLE_EQ(r.bottom, 100);
  lines.ExtendByLines(2, 2, r, true);
  EXPECT_DOUBLE_EQ(r.left, 4);

  EXPECT_EQ(lines.GetLineEndCaret(2), 14);
  EXPECT_EQ(lines.GetLineEndCaret(3), 20);
  CMVTextLineList empty;
  empty.SetLine(0, 0, 0, 0, 0, 10, nullptr, CMVTextLine::kEndsParagraph);
  empty.SetCount(1);
  EXPECT_EQ(empty.GetLineEndCaret(0), 0);

  EXPECT_EQ(lines.NextLineWithFlags(3, CMVTextLine::kEndsParagraph), 5);
  EXPECT_EQ(lines.NextLineWithFlags(9, CMVTextLine::kEndsParagraph), 10);
  EXPECT_EQ(lines.NextLineWithFlags(12, CMVTextLine::kEndsParagraph), 12);
}

TEST(TextWidthCacheTest, GapsSumsAndStringIdentity) {
  CMVTextWidthCache cache;
  cache.EnsureSize(4);
  for (std::int32_t i = 0; i < 4; ++i) cache.At(i) = i + 1;  // 1 2 3 4
  cache.OpenGap(1, 2, 6);
  EXPECT_DOUBLE_EQ(cache.At(0), 1);
  EXPECT_DOUBLE_EQ(cache.At(3), 2);
  EXPECT_DOUBLE_EQ(cache.At(5), 4);
  EXPECT_DOUBLE_EQ(cache.SumWidths(3, 6), 9);
  EXPECT_DOUBLE_EQ(cache.SumWidths(4, 2), 0);

  int owner = 0;
  cache.SetMeasured(&owner, u"ab");
  cache.CheckString(u"ab");
  EXPECT_TRUE(cache.IsValid());
  cache.CheckString(u"ac");
  EXPECT_FALSE(cache.IsValid());
}

TEST(TextFontCacheTest, KeepsRecordsBySizeAndWholeStyle) {
  CMVTextFontCache& cache = CMVTextFontCache::Instance();
  CharFormatSet run;
  run.SetFont(3);
  run.SetStyle(CharFormatSet::kBold | CharFormatSet::kShadow);
  run.SetSize(77);
  EXPECT_EQ(cache.Lookup(run, nullptr), nullptr);  // never measured, no context to measure on

  CMVRenderDC& dc = CMVRenderDC::Shared();
  for (std::int16_t size : {10, 14, 12}) {
    run.SetSize(size);
    ASSERT_NE(cache.Lookup(run, &dc), nullptr);
  }
  for (std::size_t i = 1; i < cache.GetCount(); ++i) EXPECT_LE(cache.At(i - 1).size, cache.At(i).size);

  run.SetSize(10);
  const CMVTextFontMetrics* plain = cache.Lookup(run, &dc);
  EXPECT_EQ(cache.Lookup(run, nullptr), plain);
  EXPECT_EQ(plain->pixelHeight, MulDiv(10, dc.GetDpiY(), 72));
  EXPECT_GT(plain->lineHeight, plain->ascent);
  EXPECT_GT(plain->underlineOffset, 0);

  // Underline is no font attribute, but the key holds the whole style byte.
  run.SetStyle(CharFormatSet::kBold | CharFormatSet::kShadow | CharFormatSet::kUnderline);
  const CMVTextFontMetrics* underlined = cache.Lookup(run, &dc);
  EXPECT_NE(underlined, plain);
  EXPECT_FLOAT_EQ(underlined->lineHeight, plain->lineHeight);
  CMVFont a, b;
  SetupFontFromCharFormat(a, run, nullptr);
  run.SetStyle(CharFormatSet::kBold | CharFormatSet::kShadow);
  SetupFontFromCharFormat(b, run, nullptr);
  EXPECT_EQ(a.m_style, b.m_style);
  EXPECT_EQ(a.m_style, CharFormatSet::kBold | CharFormatSet::kShadow);
}

}  // namespace
