#include "core/dc/gdiplus_dc.h"

#include <gtest/gtest.h>

#include <set>

#include "core/dc/index_decoder.h"
#include "dc_test_util.h"

namespace {

COLORREF BmpPixel(const CMVBmpDC& dc, int x, int y) {
  mv::DibPixels px;
  if (!mv::GetDibSectionPixels(dc.GetBitmap(), &px)) return CLR_INVALID;
  const std::uint8_t* p = px.topRow + static_cast<std::ptrdiff_t>(y) * px.rowStride + x * 4;
  return RGB(p[2], p[1], p[0]);
}

void Fill(CMVBmpDC& dc, COLORREF c) { dc.FillSolidRect(0, 0, 4000, 4000, c); }

TEST(CMVGdiPlusDC, TransparencyToAlpha) {
  struct Case {
    int t, alpha;
  };
  for (const Case& c : {Case{0, 255}, Case{100, 0}, Case{96, 11}, Case{50, 127}, Case{150, 0}, Case{1, 252}})
    EXPECT_EQ(CMVGdiPlusDC::AlphaOf(static_cast<std::uint8_t>(c.t)), c.alpha) << c.t;
  EXPECT_EQ(CMVGdiPlusDC::MakeArgb(RGB(1, 2, 3), 0), 0xFF010203u);
}

TEST(CMVGdiPlusDC, KindsAndSharedStartup) {
  const int before = CMVGdiPlusDC::StartupCount();
  {
    CMVBmpDC a(nullptr, RECT{0, 0, 10, 10});
    CMVGdiPlusDC b(nullptr, static_cast<HDC>(nullptr));
    EXPECT_EQ(CMVGdiPlusDC::StartupCount(), before + 2);
    EXPECT_TRUE(b.IsKind(5));
    EXPECT_FALSE(b.IsKind(1));
    EXPECT_TRUE(a.IsKind(6));
    EXPECT_FALSE(a.IsKind(5));
  }
  EXPECT_EQ(CMVGdiPlusDC::StartupCount(), before);
}

TEST(CMVGdiPlusDC, TransparentFillBlends) {
  CIndexDecoder tables;
  CMVBmpDC dc(&tables, RECT{0, 0, 40, 40});
  Fill(dc, RGB(255, 255, 255));
  CMVBrush brush(1, RGB(0, 0, 0), RGB(0, 0, 255), 0, 50);
  dc.SelectBrush(&brush);
  const POINT sq[4] = {{5, 5}, {35, 5}, {35, 35}, {5, 35}};
  dc.FillPolygon(sq, 4);
  dc.SelectBrush(nullptr);
  const COLORREF c = BmpPixel(dc, 20, 20);
  EXPECT_NEAR(GetRValue(c), 128, 3);
  EXPECT_EQ(GetBValue(c), 255);
  EXPECT_EQ(BmpPixel(dc, 2, 2), RGB(255, 255, 255));
}

TEST(CMVGdiPlusDC, PathFillsOnlyAfterEndPath) {
  CIndexDecoder tables;
  CMVBmpDC dc(&tables, RECT{0, 0, 30, 30});
  Fill(dc, RGB(255, 255, 255));
  CMVBrush brush(1, RGB(0, 0, 0), RGB(255, 0, 0));
  dc.SelectBrush(&brush);
  dc.BeginPath();
  dc.PathMoveTo(2, 2);
  dc.PathLineTo(28, 2);
  dc.PathLineTo(28, 28);
  dc.PathLineTo(2, 28);
  dc.FillPath();
  EXPECT_EQ(BmpPixel(dc, 15, 15), RGB(255, 255, 255)) << "path still open";
  dc.EndPath();
  dc.FillPath();
  EXPECT_EQ(BmpPixel(dc, 15, 15), RGB(255, 0, 0));
  dc.SelectBrush(nullptr);
}

TEST(CMVGdiPlusDC, DashedPenLeavesGaps) {
  CIndexDecoder tables;
  CMVBmpDC dc(&tables, RECT{0, 0, 200, 20});
  Fill(dc, RGB(255, 255, 255));
  CMVPen pen(7, 10, RGB(0, 0, 0), 0);  // 50/50 dashes
  dc.SelectPen(&pen);
  const POINT line[2] = {{0, 10}, {200, 10}};
  dc.StyledPolyline(line, 2);
  dc.SelectPen(nullptr);
  int dark = 0, light = 0;
  for (int x = 0; x < 200; ++x) (GetRValue(BmpPixel(dc, x, 10)) < 100 ? dark : light)++;
  EXPECT_GT(dark, 40);
  EXPECT_GT(light, 40);
}

TEST(CMVGdiPlusDC, GradientFillIsClippedToThePath) {
  CIndexDecoder tables;
  CMVBmpDC dc(&tables, RECT{0, 0, 140, 60});
  Fill(dc, RGB(255, 255, 255));
  CMVBrush brush(50, RGB(255, 0, 0), RGB(0, 0, 255));
  dc.SelectBrush(&brush);
  const POINT tri[3] = {{10, 50}, {130, 50}, {70, 5}};
  dc.FillPolygon(tri, 3);
  dc.SelectBrush(nullptr);
  std::set<COLORREF> seen;
  for (int x = 15; x < 125; ++x) seen.insert(BmpPixel(dc, x, 45));
  EXPECT_GT(seen.size(), 30u);
  EXPECT_EQ(BmpPixel(dc, 12, 8), RGB(255, 255, 255));
  EXPECT_EQ(brush.GetSecondColor()->GetCode(), 0x10000000u | RGB(0, 0, 255));
}

TEST(CMVGdiPlusDC, PatternFillFollowsTheBits) {
  CIndexDecoder tables;
  CMVBmpDC dc(&tables, RECT{0, 0, 32, 32});
  CMVBrush brush(2, RGB(0, 0, 0), RGB(255, 255, 255));  // bitmap 1: row 3 all 0 bits
  dc.SelectBrush(&brush);
  CMVPen none(0, 1, 0, 0);
  dc.SelectPen(&none);
  dc.SetAntialias(false);
  const POINT sq[4] = {{0, 0}, {32, 0}, {32, 32}, {0, 32}};
  dc.FillPolygon(sq, 4);
  dc.SelectBrush(nullptr);
  dc.SelectPen(nullptr);
  EXPECT_EQ(BmpPixel(dc, 4, 3), RGB(0, 0, 0));
  EXPECT_EQ(BmpPixel(dc, 4, 11), RGB(0, 0, 0));
  EXPECT_EQ(BmpPixel(dc, 4, 5), RGB(255, 255, 255));
}

TEST(CMVBmpDC, ResizeGrowsAndKeepsHandedOutBitmaps) {
  HBITMAP handed = nullptr;
  {
    CMVBmpDC dc(nullptr, RECT{0, 0, 20, 10});
    RECT r{};
    ASSERT_TRUE(dc.GetBitmapRect(r));
    EXPECT_EQ(r.right, 20);
    EXPECT_EQ(r.bottom, 10);
    handed = dc.GetBitmap();
    dc.m_keepBitmap = true;
    ASSERT_TRUE(dc.Resize(RECT{0, 0, 50, 40}));
    ASSERT_TRUE(dc.GetBitmapRect(r));
    EXPECT_EQ(r.right, 50);
    EXPECT_NE(dc.GetBitmap(), handed);
    HBITMAP replaced = dc.GetBitmap();
    ASSERT_TRUE(dc.Resize(RECT{0, 0, 60, 40}));
    BITMAP bm{};
    EXPECT_EQ(GetObjectW(replaced, sizeof bm, &bm), 0) << "the replaced bitmap is freed";
    dc.FillSolidRect(0, 0, 60, 40, RGB(9, 9, 9));
    EXPECT_EQ(BmpPixel(dc, 59, 39), RGB(9, 9, 9)) << "drawing goes to the new bitmap";
  }
  BITMAP bm{};
  EXPECT_NE(GetObjectW(handed, sizeof bm, &bm), 0) << "handed-out bitmap outlives the context";
  DeleteObject(handed);
}

}  // namespace
