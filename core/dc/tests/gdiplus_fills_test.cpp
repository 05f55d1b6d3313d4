// Fills, images, regions and text of the anti-aliased context.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <vector>

#include "core/dc/gdiplus_dc.h"
#include "core/dc/dc_internal.h"
#include "core/dc/index_decoder.h"
#include "core/dc/quad_region.h"
#include "dc_test_util.h"
#include "platform/gdi/emf.h"
#include "platform/gdiplus/gdiplus_gdi.h"

namespace {

using dctest::BitmapDevice;

COLORREF At(const CMVBmpDC& dc, int x, int y) {
  mv::DibPixels px;
  if (!mv::GetDibSectionPixels(dc.GetBitmap(), &px)) return CLR_INVALID;
  const std::uint8_t* p = px.topRow + static_cast<std::ptrdiff_t>(y) * px.rowStride + x * 4;
  return RGB(p[2], p[1], p[0]);
}

void FillRectPath(CMVGdiPlusDC& dc, int l, int t, int r, int b, const MVSoftEdge* edge = nullptr) {
  dc.BeginPath();
  dc.PathMoveTo(l, t);
  dc.PathLineTo(r, t);
  dc.PathLineTo(r, b);
  dc.PathLineTo(l, b);
  dc.PathLineTo(l, t);
  dc.EndPath();
  dc.FillPath(edge);
}

TEST(SoftEdge, FadesOutOverTheMargin) {
  CIndexDecoder tables;
  CMVBmpDC dc(&tables, RECT{0, 0, 80, 80});
  dc.FillSolidRect(0, 0, 80, 80, RGB(255, 255, 255));
  CMVBrush brush(1, RGB(0, 0, 0), RGB(0, 0, 0));
  dc.SelectBrush(&brush);
  const MVSoftEdge edge{5.0};
  FillRectPath(dc, 20, 20, 60, 60, &edge);
  dc.SelectBrush(nullptr);
  EXPECT_LT(GetRValue(At(dc, 40, 40)), 10) << "the middle is solid";
  const int border = GetRValue(At(dc, 20, 40));
  EXPECT_GT(border, 60) << "the outline itself is half faded";
  EXPECT_LT(border, 200);
  EXPECT_LT(GetRValue(At(dc, 16, 40)), 250) << "the fade reaches outside the shape";
  EXPECT_EQ(At(dc, 5, 40), RGB(255, 255, 255)) << "past the margin nothing is painted";
}

TEST(SoftEdge, LargeAreasAreBlurredAtReducedResolution) {
  CIndexDecoder tables;
  CMVBmpDC dc(&tables, RECT{0, 0, 700, 600});
  dc.FillSolidRect(0, 0, 700, 600, RGB(255, 255, 255));
  CMVBrush brush(1, RGB(0, 0, 0), RGB(200, 0, 0));
  dc.SelectBrush(&brush);
  const MVSoftEdge edge{5.0};
  FillRectPath(dc, 50, 50, 650, 550, &edge);
  dc.SelectBrush(nullptr);
  EXPECT_EQ(At(dc, 350, 300), RGB(200, 0, 0));
  EXPECT_EQ(At(dc, 10, 10), RGB(255, 255, 255));
}

TEST(BlurBox, SpreadsOneChannelAndKeepsTheOthers) {
  const int w = 9, h = 1;
  std::vector<std::uint8_t> src(w * h * 4, 7), dst(src.size());
  for (int x = 0; x < w; ++x) src[x * 4] = 0;
  src[4 * 4] = 255;
  mv::dc_detail::BlurBox(src.data(), dst.data(), w, h, 0, 1, 1);
  EXPECT_EQ(dst[4 * 4], 85);
  EXPECT_EQ(dst[3 * 4], 85);
  EXPECT_EQ(dst[2 * 4], 0);
  EXPECT_EQ(dst[4 * 4 + 1], 7);
}

class TextureFill : public ::testing::Test {
 protected:
  void SetUp() override {
    // 2 x 2: red, green / blue, white.
    const std::vector<std::uint32_t> px = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu};
    tables.AddTexture(CMVTextureEntry::Make(5, 2, 2, px, false));
    tables.AddTexture(CMVTextureEntry::Make(6 | 0x08000000, 2, 2, px, true));
  }
  CIndexDecoder tables;
};

TEST_F(TextureFill, TilesAtTheLineWidthScale) {
  CMVBmpDC dc(&tables, RECT{0, 0, 40, 40});
  CMVBrush brush;
  brush.SetPattern(1);
  brush.SetTexture(5);
  dc.SelectBrush(&brush);
  FillRectPath(dc, 0, 0, 40, 40);
  dc.SelectBrush(nullptr);
  // Scale 0.4 x 2.5 = 1: one device pixel per texture pixel, tiled.
  EXPECT_EQ(At(dc, 10, 10), RGB(255, 0, 0));
  EXPECT_EQ(At(dc, 11, 10), RGB(0, 255, 0));
  EXPECT_EQ(At(dc, 10, 11), RGB(0, 0, 255));
  EXPECT_EQ(At(dc, 13, 13), RGB(255, 255, 255));
}

TEST_F(TextureFill, ScaledFillStretchesOverTheBounds) {
  CMVBmpDC dc(&tables, RECT{0, 0, 40, 40});
  CMVBrush brush;
  brush.SetPattern(1);
  brush.SetTexture(6 | 0x08000000);
  dc.SelectBrush(&brush);
  FillRectPath(dc, 0, 0, 40, 40);
  dc.SelectBrush(nullptr);
  EXPECT_EQ(At(dc, 5, 5), RGB(255, 0, 0));
  EXPECT_EQ(At(dc, 30, 5), RGB(0, 255, 0));
  EXPECT_EQ(At(dc, 5, 30), RGB(0, 0, 255));
  EXPECT_EQ(At(dc, 30, 30), RGB(255, 255, 255));
}

TEST_F(TextureFill, MissingTextureFillsSolid) {
  CMVBmpDC dc(&tables, RECT{0, 0, 20, 20});
  dc.FillSolidRect(0, 0, 20, 20, RGB(1, 2, 3));
  CMVBrush brush;
  brush.SetTexture(99);
  dc.SelectBrush(&brush);
  FillRectPath(dc, 0, 0, 20, 20);
  dc.SelectBrush(nullptr);
  EXPECT_NE(At(dc, 10, 10), RGB(1, 2, 3));
}

TEST(DrawImage, MapsTheImageOntoAParallelogram) {
  CIndexDecoder tables;
  CMVBmpDC dc(&tables, RECT{0, 0, 100, 100});
  dc.FillSolidRect(0, 0, 100, 100, RGB(255, 255, 255));
  // 2 x 1: left half red, right half transparent blue.
  const std::uint32_t px[2] = {0xFFFF0000u, 0x000000FFu};
  MVImagePixels image{2, 1, 8, reinterpret_cast<const std::uint8_t*>(px), true};
  const MVDPoint corners[4] = {{10, 10}, {90, 10}, {70, 60}, {-10, 60}};  // sheared right
  ASSERT_TRUE(dc.DrawImage(corners, RECT{0, 0, 100, 100}, image, 0, false, false));
  EXPECT_EQ(At(dc, 20, 12), RGB(255, 0, 0));
  EXPECT_EQ(At(dc, 5, 55), RGB(255, 0, 0)) << "the lower-left corner moved left";
  EXPECT_EQ(At(dc, 80, 12), RGB(255, 255, 255)) << "alpha 0 leaves the background";
  EXPECT_EQ(At(dc, 50, 80), RGB(255, 255, 255));

  image.hasAlpha = false;
  ASSERT_TRUE(dc.DrawImage(corners, RECT{0, 0, 100, 100}, image, 0, false, false));
  EXPECT_EQ(At(dc, 80, 12), RGB(0, 0, 255)) << "without alpha the pixels are opaque";
  const MVImagePixels none{};
  EXPECT_FALSE(dc.DrawImage(corners, RECT{0, 0, 100, 100}, none, 0, false, false));
}

TEST(DrawImageRect, StretchesWithoutSmoothing) {
  CIndexDecoder tables;
  CMVBmpDC dc(&tables, RECT{0, 0, 40, 20});
  const std::uint32_t px[2] = {0xFFFF0000u, 0xFF0000FFu};
  GpBitmap* image = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(2, 1, 8, Gdiplus::PixelFormat32bppARGB,
                                      reinterpret_cast<BYTE*>(const_cast<std::uint32_t*>(px)), &image),
            Gdiplus::Ok);
  EXPECT_TRUE(dc.DrawImageRect(0, 0, 40, 20, reinterpret_cast<GpImage*>(image)));
  EXPECT_EQ(At(dc, 19, 10), RGB(255, 0, 0)) << "no blend at the cell border";
  EXPECT_EQ(At(dc, 20, 10), RGB(0, 0, 255));
  GdipDisposeImage(reinterpret_cast<GpImage*>(image));
}

TEST(PathToRegion, EmptyAndRectangularPaths) {
  CIndexDecoder tables;
  CMVBmpDC dc(&tables, RECT{0, 0, 50, 50});
  HRGN region = CreateRectRgn(1, 1, 2, 2);
  dc.BeginPath();
  dc.EndPath();
  dc.PathToRegion(region);
  RECT box{};
  ASSERT_NE(region, nullptr);
  EXPECT_EQ(GetRgnBox(region, &box), NULLREGION);

  dc.BeginPath();
  dc.PathMoveTo(5, 6);
  dc.PathLineTo(30, 6);
  dc.PathLineTo(30, 40);
  dc.PathLineTo(5, 40);
  dc.EndPath();
  dc.PathToRegion(region);
  GetRgnBox(region, &box);
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.top, 6);
  EXPECT_EQ(box.right, 30);
  EXPECT_EQ(box.bottom, 40);
  DeleteObject(region);
}

TEST(Clipping, QuadRegionClipsTheAntiAliasedFills) {
  CIndexDecoder tables;
  CMVBmpDC dc(&tables, RECT{0, 0, 60, 60});
  dc.FillSolidRect(0, 0, 60, 60, RGB(255, 255, 255));
  MVQuadRegion region;
  region.AddQuad(MVQuad(MVDRect(10, 10, 30, 30)));
  dc.ClipToQuadRegion(&region, RGN_COPY);
  CMVBrush brush(1, RGB(0, 0, 0), RGB(0, 0, 0));
  dc.SelectBrush(&brush);
  FillRectPath(dc, 0, 0, 60, 60);
  dc.ClipToQuadRegion(nullptr, RGN_COPY);
  FillRectPath(dc, 40, 40, 50, 50);
  dc.SelectBrush(nullptr);
  EXPECT_EQ(At(dc, 20, 20), RGB(0, 0, 0));
  EXPECT_EQ(At(dc, 35, 20), RGB(255, 255, 255));
  EXPECT_EQ(At(dc, 45, 45), RGB(0, 0, 0)) << "removing the clip frees the whole surface";
}

TEST(TransformDeviceRect, ScalesByTheWorldTransform) {
  CIndexDecoder tables;
  CMVBmpDC dc(&tables, RECT{0, 0, 10, 10});
  dc.ScaleWorldTransform(2, 0.5);
  RECT r{3, 3, 5, 5};
  dc.TransformDeviceRect(r, false);
  EXPECT_EQ(r.left, 6);
  EXPECT_EQ(r.top, 1);  // 1.5 truncated
  EXPECT_EQ(r.right, 10);
  EXPECT_EQ(r.bottom, 3);  // 2.5 rounded away from zero
  dc.TransformDeviceRect(r, true);
  EXPECT_EQ(r.left, 3);
  EXPECT_EQ(r.top, 2);
  EXPECT_EQ(r.right, 5);
  EXPECT_EQ(r.bottom, 6);
}

TEST(GradientBrushes, LinearTwoCyclesRunsThereAndBack) {
  CIndexDecoder tables;
  CMVBmpDC dc(&tables, RECT{0, 0, 120, 20});
  CMVBrush brush(50 + 4, RGB(255, 0, 0), RGB(0, 0, 255));  // gradient 4: x = 1, two cycles
  dc.SelectBrush(&brush);
  FillRectPath(dc, 10, 0, 110, 20);
  dc.SelectBrush(nullptr);
  // Over the box the phase starts at the far colour: blue at both ends, red in the middle.
  EXPECT_GT(GetBValue(At(dc, 11, 10)), 200);
  EXPECT_GT(GetRValue(At(dc, 60, 10)), 200);
  EXPECT_GT(GetBValue(At(dc, 108, 10)), 200);
}

TEST(GradientBrushes, EveryKindPaintsInsideThePathOnly) {
  for (int g = 0; g < kStandardGradientCount; ++g) {
    SCOPED_TRACE(g);
    CIndexDecoder tables;
    CMVBmpDC dc(&tables, RECT{0, 0, 60, 60});
    dc.FillSolidRect(0, 0, 60, 60, RGB(255, 255, 255));
    CMVBrush brush(50 + g, RGB(255, 0, 0), RGB(0, 0, 255));
    dc.SelectBrush(&brush);
    const POINT diamond[4] = {{30, 5}, {55, 30}, {30, 55}, {5, 30}};
    dc.FillPolygon(diamond, 4);
    dc.SelectBrush(nullptr);
    std::set<COLORREF> inside;
    // A row and a diagonal: one of them crosses the bands whatever their direction.
    for (int i = 18; i <= 42; i += 3) {
      inside.insert(At(dc, i, i));
      inside.insert(At(dc, i, 30));
    }
    EXPECT_GT(inside.size(), 1u) << "a gradient, not a flat fill";
    EXPECT_EQ(inside.count(RGB(255, 255, 255)), 0u);
    EXPECT_EQ(At(dc, 6, 6), RGB(255, 255, 255));
    EXPECT_EQ(At(dc, 53, 53), RGB(255, 255, 255));
  }
}

TEST(GradientBrushes, EmptyPathFillsNothing) {
  CIndexDecoder tables;
  CMVBmpDC dc(&tables, RECT{0, 0, 20, 20});
  dc.FillSolidRect(0, 0, 20, 20, RGB(255, 255, 255));
  CMVBrush brush(50, RGB(255, 0, 0), RGB(0, 0, 255));
  dc.SelectBrush(&brush);
  FillRectPath(dc, 5, 5, 15, 5);  // no height
  dc.SelectBrush(nullptr);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(At(dc, x, 5), RGB(255, 255, 255));
}

TEST(TranslucentText, BlendsWithTheBackground) {
  CIndexDecoder tables;
  CMVBmpDC dc(&tables, RECT{0, 0, 60, 40});
  dc.FillSolidRect(0, 0, 60, 40, RGB(255, 255, 255));
  CMVFont font;
  font.m_faceName = u"Liberation Sans";
  font.m_size = 30;
  font.m_style = 1;
  font.m_transparency = 50;
  dc.SelectFont(&font);
  const std::u16string text = u"I";
  dc.SetTextRun(text.c_str(), 1);
  EXPECT_EQ(dc.DrawTextChar(20, 2, 0), 1);
  dc.SelectFont(nullptr);
  int darkest = 255;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) darkest = std::min(darkest, int(GetRValue(At(dc, x, y))));
  EXPECT_GT(darkest, 100) << "half transparent black never gets darker than grey";
  EXPECT_LT(darkest, 160);
}

// A run handed over at once lands glyph for glyph where drawing each
// character alone puts it: the places come from the layout's rounding, and
// turned, spread or translucent runs are drawn as they always were.
TEST(TextRuns, DrawTheSamePixelsAsOneCharacterAtATime) {
  struct Case {
    const char* name;
    double angle;        // radians
    int transparency;    // percent
    std::vector<POINT> at;
  };
  const Case kCases[] = {
      {"level, layout spacing", 0, 0, {{4, 8}, {19, 8}, {33, 8}, {50, 8}, {62, 8}}},
      {"level, backwards (mirrored text)", 0, 0, {{90, 8}, {75, 8}, {61, 8}, {44, 8}, {30, 8}}},
      {"level, overlapping glyphs", 0, 0, {{10, 8}, {12, 8}, {14, 8}, {16, 8}, {18, 8}}},
      {"on two baselines", 0, 0, {{4, 8}, {19, 8}, {33, 20}, {50, 20}, {62, 20}}},
      {"turned", 0.5, 0, {{10, 40}, {22, 33}, {34, 26}, {46, 19}, {58, 12}}},
      {"translucent", 0, 40, {{4, 8}, {19, 8}, {33, 8}, {50, 8}, {62, 8}}},
  };
  const std::u16string text = u"Wavy!";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CIndexDecoder tables;
    CMVBmpDC alone(&tables, RECT{0, 0, 110, 60}), together(&tables, RECT{0, 0, 110, 60});
    CMVFont fonts[2];
    CMVBmpDC* const dcs[2] = {&alone, &together};
    for (int i = 0; i < 2; ++i) {
      CMVFont& font = fonts[i];
      font.m_faceName = u"Liberation Sans";
      font.m_size = 22;
      font.m_textColor = RGB(20, 30, 160);
      font.m_angle = c.angle;
      font.m_transparency = c.transparency;
      CMVBmpDC* dc = dcs[i];
      dc->FillSolidRect(0, 0, 110, 60, RGB(255, 255, 255));
      dc->SelectFont(&font);
      (void)dc->SetBkMode(TRANSPARENT);
      dc->SetTextRun(text.c_str(), static_cast<int>(text.size()));
    }
    for (int k = 0; k < static_cast<int>(c.at.size()); ++k)
      (void)alone.DrawTextChar(c.at[static_cast<std::size_t>(k)].x, c.at[static_cast<std::size_t>(k)].y, k);
    EXPECT_EQ(together.DrawTextChars(c.at.data(), 0, static_cast<int>(c.at.size())), static_cast<int>(c.at.size()));
    int inked = 0, differing = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 110; ++x) {
        inked += At(alone, x, y) != RGB(255, 255, 255) ? 1 : 0;
        differing += At(alone, x, y) != At(together, x, y) ? 1 : 0;
      }
    EXPECT_GT(inked, 100) << "the glyphs were drawn";
    EXPECT_EQ(differing, 0);
    for (CMVBmpDC* dc : {&alone, &together}) {
      dc->SetTextRun(nullptr, 0);
      dc->SelectFont(nullptr);
    }
  }
}

TEST(ImageContext, DeviceCallsBorrowTheImagesContext) {
  GpBitmap* bitmap = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(20, 20, 0, Gdiplus::PixelFormat32bppARGB, nullptr, &bitmap), Gdiplus::Ok);
  {
    CIndexDecoder tables;
    CMVGdiPlusDC dc(&tables, reinterpret_cast<GpImage*>(bitmap));
    EXPECT_EQ(dc.GetAttachedDC(), nullptr);
    dc.FillSolidRect(0, 0, 10, 20, RGB(0, 128, 0));
    EXPECT_EQ(dc.GetAttachedDC(), nullptr) << "the lent context goes back after the call";
    CMVBrush brush(1, RGB(0, 0, 0), RGB(0, 0, 200));
    dc.SelectBrush(&brush);
    // The clip set through the lent context holds for the layer's fills.
    MVQuadRegion region;
    region.AddQuad(MVQuad(MVDRect(0, 0, 20, 10)));
    dc.ClipToQuadRegion(&region, RGN_COPY);
    FillRectPath(dc, 10, 0, 20, 20);
    dc.SelectBrush(nullptr);
  }
  ARGB left = 0, right = 0, clipped = 0;
  GdipBitmapGetPixel(bitmap, 5, 5, &left);
  GdipBitmapGetPixel(bitmap, 15, 5, &right);
  GdipBitmapGetPixel(bitmap, 15, 15, &clipped);
  EXPECT_EQ(left & 0xFFFFFF, 0x008000u);
  EXPECT_EQ(right, 0xFF0000C8u);
  EXPECT_EQ(clipped >> 24, 0u);
  GdipDisposeImage(reinterpret_cast<GpImage*>(bitmap));
}

TEST(CMVBmpDC2, DrawsIntoAnArgbBitmapItsCreatorTakes) {
  GpBitmap* taken = nullptr;
  {
    CIndexDecoder tables;
    CMVBmpDC2 dc(&tables, RECT{0, 0, 30, 20});
    EXPECT_TRUE(dc.IsKind(6));
    EXPECT_FALSE(dc.IsKind(5));
    dc.FillSolidRect(0, 0, 10, 20, RGB(255, 0, 0));
    CMVBrush brush(1, RGB(0, 0, 0), RGB(0, 0, 255), 0, 50);
    dc.SelectBrush(&brush);
    FillRectPath(dc, 10, 0, 20, 20);
    dc.SelectBrush(nullptr);
    taken = dc.TakeBitmap();
    ASSERT_NE(taken, nullptr);
  }
  ARGB gdi = 0, translucent = 0, untouched = 1;
  GdipBitmapGetPixel(taken, 5, 5, &gdi);
  GdipBitmapGetPixel(taken, 15, 5, &translucent);
  GdipBitmapGetPixel(taken, 25, 5, &untouched);
  EXPECT_EQ(gdi & 0xFFFFFF, 0xFF0000u);
  EXPECT_NEAR(double(translucent >> 24), 128, 2);
  EXPECT_EQ(translucent & 0xFF, 0xFFu);
  EXPECT_EQ(untouched >> 24, 0u) << "nothing drawn stays transparent";
  GdipDisposeImage(reinterpret_cast<GpImage*>(taken));
}

TEST(PathCurves, ArcsAreAddedAsBeziers) {
  CIndexDecoder tables;
  CMVBmpDC dc(&tables, RECT{0, 0, 60, 60});
  dc.FillSolidRect(0, 0, 60, 60, RGB(255, 255, 255));
  CMVBrush brush(1, RGB(0, 0, 0), RGB(0, 0, 0));
  dc.SelectBrush(&brush);
  dc.BeginPath();
  dc.PathMoveTo(50, 30);
  dc.ArcTo(30, 30, 20, 20, 0, 6.283185307, 0, nullptr, nullptr);
  dc.EndPath();
  dc.FillPath();
  dc.SelectBrush(nullptr);
  EXPECT_EQ(At(dc, 30, 30), RGB(0, 0, 0));
  EXPECT_EQ(At(dc, 30, 12), RGB(0, 0, 0)) << "the top of the circle";
  EXPECT_EQ(At(dc, 15, 15), RGB(255, 255, 255)) << "outside the circle, inside its box";
  EXPECT_EQ(At(dc, 30, 53), RGB(255, 255, 255));
}

TEST(PlayMetafile, RotatesAboutTheBoxCentre) {
  BitmapDevice ref(4, 4);
  const RECT frame{0, 0, 40 * 2540 / 96, 20 * 2540 / 96};
  HDC rec = CreateEnhMetaFileW(ref.dc(), nullptr, &frame, nullptr);
  ASSERT_NE(rec, nullptr);
  const RECT left{0, 0, 20, 20};
  ::FillSolidRect(rec, &left, RGB(200, 0, 0));
  HENHMETAFILE emf = CloseEnhMetaFile(rec);
  ASSERT_NE(emf, nullptr);
  CIndexDecoder tables;
  CMVBmpDC dc(&tables, RECT{0, 0, 60, 40});
  dc.FillSolidRect(0, 0, 60, 40, RGB(255, 255, 255));
  dc.PlayMetafile(emf, MVDRect(10, 10, 50, 30), 3.1415926535);  // half a turn
  EXPECT_EQ(At(dc, 40, 20), RGB(200, 0, 0)) << "the left half lands on the right";
  EXPECT_EQ(At(dc, 20, 20), RGB(255, 255, 255));
  DeleteEnhMetaFile(emf);
}

TEST_F(TextureFill, DeviceContextTilesTheTextureToo) {
  BitmapDevice dev(20, 20);
  CMVPortDC dc(&tables, dev.dc());
  CMVBrush brush;
  brush.SetTexture(5);
  dc.SelectBrush(&brush);
  const POINT sq[4] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
  dc.FillPolyPolygon(sq, std::array<int, 1>{4}.data(), 1);
  dc.SelectBrush(nullptr);
  std::set<COLORREF> seen;
  for (int y = 4; y < 8; ++y)
    for (int x = 4; x < 8; ++x) seen.insert(dev.Pixel(x, y));
  EXPECT_EQ(seen, (std::set<COLORREF>{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)}));
}

}  // namespace
