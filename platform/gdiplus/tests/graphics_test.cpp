// Graphics state, coordinate mapping, clipping and pens.
#include <array>
#include <cmath>
#include <string>
#include <limits>

#include "platform/gdiplus/tests/test_support.h"

using namespace Gdiplus;
using namespace mv::test;

namespace {

GpBrush* AsBrush(GpSolidFill* b) { return reinterpret_cast<GpBrush*>(b); }

struct Fixture : ::testing::Test {
  void SetUp() override {
    bitmap = MakeBitmap(64, 48);
    g = GraphicsOn(bitmap.get());
    ASSERT_EQ(GdipCreateSolidFill(0xFF000000, &black), Ok);
  }
  void TearDown() override { (void)GdipDeleteBrush(AsBrush(black)); }
  unsigned Alpha(int x, int y) { return Pixel(bitmap.get(), x, y) >> 24; }
  PointF ToDevice(PointF p) {
    EXPECT_EQ(GdipTransformPoints(g.get(), CoordinateSpaceDevice, CoordinateSpaceWorld, &p, 1), Ok);
    return p;
  }
  BitmapPtr bitmap;
  GraphicsPtr g;
  GpSolidFill* black = nullptr;
};

TEST_F(Fixture, PixelCentresSitOnIntegersUnlessHalf) {
  ASSERT_EQ(GdipSetSmoothingMode(g.get(), SmoothingModeAntiAlias), Ok);
  ASSERT_EQ(GdipFillRectangle(g.get(), AsBrush(black), 2, 2, 4, 4), Ok);
  // Pixel 2 spans 1.5..2.5: half covered; pixel 6 likewise.
  EXPECT_NEAR(Alpha(2, 4), 128u, 2u);
  EXPECT_NEAR(Alpha(6, 4), 128u, 2u);
  EXPECT_EQ(Alpha(4, 4), 255u);

  ASSERT_EQ(GdipSetPixelOffsetMode(g.get(), PixelOffsetModeHalf), Ok);
  ASSERT_EQ(GdipFillRectangle(g.get(), AsBrush(black), 20, 2, 4, 4), Ok);
  EXPECT_EQ(Alpha(20, 4), 255u);
  EXPECT_EQ(Alpha(23, 4), 255u);
  EXPECT_EQ(Alpha(24, 4), 0u);
  EXPECT_EQ(Alpha(19, 4), 0u);
}

TEST_F(Fixture, WorldTransformOrder) {
  ASSERT_EQ(GdipTranslateWorldTransform(g.get(), 10, 0, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipScaleWorldTransform(g.get(), 2, 2, MatrixOrderPrepend), Ok);
  PointF p = ToDevice({1, 1});  // scaled first, then moved
  EXPECT_FLOAT_EQ(p.X, 12);
  EXPECT_FLOAT_EQ(p.Y, 2);

  ASSERT_EQ(GdipResetWorldTransform(g.get()), Ok);
  ASSERT_EQ(GdipTranslateWorldTransform(g.get(), 10, 0, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipScaleWorldTransform(g.get(), 2, 2, MatrixOrderAppend), Ok);
  p = ToDevice({1, 1});  // moved first, then scaled
  EXPECT_FLOAT_EQ(p.X, 22);
  EXPECT_FLOAT_EQ(p.Y, 2);

  ASSERT_EQ(GdipResetWorldTransform(g.get()), Ok);
  ASSERT_EQ(GdipRotateWorldTransform(g.get(), 90, MatrixOrderPrepend), Ok);
  p = ToDevice({1, 0});  // y points down: +90 degrees turns x into y
  EXPECT_NEAR(p.X, 0, 1e-6);
  EXPECT_NEAR(p.Y, 1, 1e-6);
}

TEST_F(Fixture, PageUnitAndScale) {
  ASSERT_EQ(GdipSetPageUnit(g.get(), UnitMillimeter), Ok);
  PointF p = ToDevice({25.4f, 12.7f});
  EXPECT_NEAR(p.X, 96, 1e-3);
  EXPECT_NEAR(p.Y, 48, 1e-3);
  ASSERT_EQ(GdipSetPageUnit(g.get(), UnitPixel), Ok);
  ASSERT_EQ(GdipSetPageScale(g.get(), 2), Ok);
  ASSERT_EQ(GdipTranslateWorldTransform(g.get(), 5, 0, MatrixOrderPrepend), Ok);
  p = ToDevice({1, 1});  // the page scale applies after the world transform
  EXPECT_FLOAT_EQ(p.X, 12);
  EXPECT_FLOAT_EQ(p.Y, 2);
  EXPECT_EQ(GdipSetPageUnit(g.get(), UnitWorld), InvalidParameter);
}

TEST_F(Fixture, SaveAndRestore) {
  GraphicsState outer, inner;
  ASSERT_EQ(GdipTranslateWorldTransform(g.get(), 1, 0, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipSaveGraphics(g.get(), &outer), Ok);
  ASSERT_EQ(GdipTranslateWorldTransform(g.get(), 1, 0, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipSetClipRect(g.get(), 0, 0, 4, 4, CombineModeReplace), Ok);
  ASSERT_EQ(GdipSetSmoothingMode(g.get(), SmoothingModeAntiAlias), Ok);
  ASSERT_EQ(GdipSaveGraphics(g.get(), &inner), Ok);
  ASSERT_EQ(GdipTranslateWorldTransform(g.get(), 1, 0, MatrixOrderPrepend), Ok);
  EXPECT_FLOAT_EQ(ToDevice({0, 0}).X, 3);
  // Restoring the outer state drops the inner one too.
  ASSERT_EQ(GdipRestoreGraphics(g.get(), outer), Ok);
  EXPECT_FLOAT_EQ(ToDevice({0, 0}).X, 1);
  SmoothingMode mode;
  ASSERT_EQ(GdipGetSmoothingMode(g.get(), &mode), Ok);
  EXPECT_EQ(mode, SmoothingModeNone);
  BOOL empty = 1;
  ASSERT_EQ(GdipIsClipEmpty(g.get(), &empty), Ok);
  EXPECT_FALSE(empty);
  ASSERT_EQ(GdipFillRectangle(g.get(), AsBrush(black), 0, 0, 64, 48), Ok);
  EXPECT_EQ(Alpha(40, 40), 255u);  // no clip any more
  EXPECT_EQ(GdipRestoreGraphics(g.get(), inner), Ok);  // already gone: no effect
  EXPECT_FLOAT_EQ(ToDevice({0, 0}).X, 1);
}

TEST_F(Fixture, ClipRectangleAndXorOfRectangles) {
  ASSERT_EQ(GdipSetClipRect(g.get(), 10, 10, 20, 20, CombineModeReplace), Ok);
  ASSERT_EQ(GdipSetClipRect(g.get(), 20, 20, 20, 20, CombineModeXor), Ok);
  RectF bounds;
  ASSERT_EQ(GdipGetClipBounds(g.get(), &bounds), Ok);
  EXPECT_FLOAT_EQ(bounds.X, 10);
  EXPECT_FLOAT_EQ(bounds.Width, 30);
  ASSERT_EQ(GdipFillRectangle(g.get(), AsBrush(black), 0, 0, 64, 48), Ok);
  struct Case {
    const char* name;
    int x, y;
    unsigned alpha;
  };
  const Case cases[] = {
      {"first only", 12, 12, 255}, {"second only", 35, 35, 255}, {"overlap", 25, 25, 0},
      {"outside", 5, 5, 0},        {"corner gap", 35, 12, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Alpha(c.x, c.y), c.alpha);
  }
  ASSERT_EQ(GdipResetClip(g.get()), Ok);
  ASSERT_EQ(GdipFillRectangle(g.get(), AsBrush(black), 0, 0, 64, 48), Ok);
  EXPECT_EQ(Alpha(25, 25), 255u);
}

TEST_F(Fixture, ClearThroughAComplexClipReplacesPixels) {
  ASSERT_EQ(GdipGraphicsClear(g.get(), 0xFFFF0000), Ok);
  ASSERT_EQ(GdipSetClipRect(g.get(), 0, 0, 20, 20, CombineModeReplace), Ok);
  ASSERT_EQ(GdipSetClipRect(g.get(), 10, 10, 20, 20, CombineModeXor), Ok);
  ASSERT_EQ(GdipGraphicsClear(g.get(), 0x00000000), Ok);
  EXPECT_EQ(Pixel(bitmap.get(), 5, 5), 0u);
  EXPECT_EQ(Pixel(bitmap.get(), 15, 15), 0xFFFF0000u);
  EXPECT_EQ(Pixel(bitmap.get(), 25, 25), 0u);
  EXPECT_EQ(Pixel(bitmap.get(), 40, 40), 0xFFFF0000u);
}

TEST_F(Fixture, ClipFollowsTheWorldTransformWhenSet) {
  ASSERT_EQ(GdipScaleWorldTransform(g.get(), 2, 2, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipSetClipRect(g.get(), 0, 0, 5, 5, CombineModeReplace), Ok);  // device 0..10
  ASSERT_EQ(GdipResetWorldTransform(g.get()), Ok);
  ASSERT_EQ(GdipFillRectangle(g.get(), AsBrush(black), 0, 0, 64, 48), Ok);
  EXPECT_EQ(Alpha(8, 8), 255u);
  EXPECT_EQ(Alpha(12, 8), 0u);
}

TEST_F(Fixture, CompositingSourceCopyReplacesPixels) {
  ASSERT_EQ(GdipGraphicsClear(g.get(), 0xFFFF0000), Ok);
  ASSERT_EQ(GdipSetCompositingMode(g.get(), CompositingModeSourceCopy), Ok);
  ASSERT_EQ(GdipSetSolidFillColor(black, 0x400000FF), Ok);
  ASSERT_EQ(GdipFillRectangle(g.get(), AsBrush(black), 0, 0, 10, 10), Ok);
  EXPECT_EQ(Pixel(bitmap.get(), 5, 5), 0x400000FFu);
}

// ---- Pens ----------------------------------------------------------------------

struct PenFixture : Fixture {
  void SetUp() override {
    Fixture::SetUp();
    ASSERT_EQ(GdipSetPixelOffsetMode(g.get(), PixelOffsetModeHalf), Ok);
    ASSERT_EQ(GdipCreatePen1(0xFF000000, 1, UnitWorld, &pen), Ok);
  }
  void TearDown() override {
    (void)GdipDeletePen(pen);
    Fixture::TearDown();
  }
  int PaintedInColumn(int x) {
    int n = 0;
    for (int y = 0; y < 48; ++y) n += Alpha(x, y) > 127;
    return n;
  }
  GpPen* pen = nullptr;
};

TEST_F(PenFixture, WidthIsInWorldUnitsAndZeroIsOnePixel) {
  ASSERT_EQ(GdipSetPenWidth(pen, 2), Ok);
  ASSERT_EQ(GdipScaleWorldTransform(g.get(), 3, 3, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipDrawLine(g.get(), pen, 1, 8, 5, 8), Ok);  // device y 24, 6 pixels wide
  EXPECT_EQ(PaintedInColumn(9), 6);
  ASSERT_EQ(GdipGraphicsClear(g.get(), 0), Ok);
  ASSERT_EQ(GdipSetPenWidth(pen, 0), Ok);
  ASSERT_EQ(GdipDrawLine(g.get(), pen, 1, 8.1f, 5, 8.1f), Ok);
  EXPECT_EQ(PaintedInColumn(9), 1);
}

TEST_F(PenFixture, CustomDashesScaleWithTheWidth) {
  ASSERT_EQ(GdipSetPenWidth(pen, 4), Ok);
  const REAL dashes[] = {2, 1};  // 8 pixels on, 4 off
  ASSERT_EQ(GdipSetPenDashArray(pen, dashes, 2), Ok);
  INT count = 0;
  ASSERT_EQ(GdipGetPenDashCount(pen, &count), Ok);
  EXPECT_EQ(count, 2);
  ASSERT_EQ(GdipDrawLine(g.get(), pen, 0, 20, 60, 20), Ok);
  std::string row;
  for (int x = 0; x < 24; ++x) row += Alpha(x, 20) > 127 ? '#' : '.';
  EXPECT_EQ(row, "########....########....");
}

// Dashes of a fraction of a pixel would blur into an even grey (and the
// rasteriser misbehaves on them): each is drawn a whole pixel long.
TEST_F(PenFixture, DashesAreNeverShorterThanAPixel) {
  ASSERT_EQ(GdipSetPenWidth(pen, 2), Ok);
  const REAL dashes[] = {0.15f, 0.15f};  // 0.3 pixels each at this width
  ASSERT_EQ(GdipSetPenDashArray(pen, dashes, 2), Ok);
  ASSERT_EQ(GdipDrawLine(g.get(), pen, 0, 20, 40, 20), Ok);
  std::string row;
  for (int x = 0; x < 8; ++x) row += Alpha(x, 20) > 191 ? '#' : Alpha(x, 20) < 64 ? '.' : '~';
  EXPECT_EQ(row, "#.#.#.#.");
}

TEST_F(PenFixture, CapsOnlyAtLineEndsDashesStayFlat) {
  ASSERT_EQ(GdipSetPenWidth(pen, 6), Ok);
  const REAL dashes[] = {1, 1};  // 6 on, 6 off from x = 10
  ASSERT_EQ(GdipSetPenDashArray(pen, dashes, 2), Ok);
  ASSERT_EQ(GdipSetPenLineCap197819(pen, LineCapRound, LineCapRound, DashCapFlat), Ok);
  ASSERT_EQ(GdipDrawLine(g.get(), pen, 10, 20, 40, 20), Ok);
  EXPECT_GT(Alpha(8, 20), 127u) << "round start cap";
  EXPECT_GT(Alpha(41, 20), 127u) << "round end cap (the line ends inside a dash)";
  EXPECT_EQ(Alpha(17, 20), 0u) << "the dash ends flat";
  EXPECT_EQ(Alpha(7, 17), 0u) << "the cap is round, not square";

  ASSERT_EQ(GdipGraphicsClear(g.get(), 0), Ok);
  ASSERT_EQ(GdipSetPenDashCap197819(pen, DashCapRound), Ok);
  ASSERT_EQ(GdipDrawLine(g.get(), pen, 10, 20, 40, 20), Ok);
  EXPECT_GT(Alpha(17, 20), 127u) << "round dash caps";
}

TEST_F(PenFixture, DifferentStartAndEndCaps) {
  ASSERT_EQ(GdipSetPenWidth(pen, 6), Ok);
  ASSERT_EQ(GdipSetPenStartCap(pen, LineCapSquare), Ok);
  ASSERT_EQ(GdipSetPenEndCap(pen, LineCapFlat), Ok);
  ASSERT_EQ(GdipDrawLine(g.get(), pen, 10, 20, 40, 20), Ok);
  EXPECT_GT(Alpha(8, 18), 127u);   // square start reaches 3 beyond, full width
  EXPECT_EQ(Alpha(41, 20), 0u);    // flat end
  EXPECT_GT(Alpha(39, 20), 127u);
}

TEST_F(Fixture, BadInputIsRefusedNotFatal) {
  GpPen* pen = nullptr;
  ASSERT_EQ(GdipCreatePen1(0xFF000000, 1, UnitWorld, &pen), Ok);
  GpMatrix* singular = nullptr;
  ASSERT_EQ(GdipCreateMatrix2(0, 0, 0, 0, 0, 0, &singular), Ok);
  const PointF two[] = {{0, 0}, {1, 1}};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    GpStatus got;
    GpStatus want;
  };
  const Case cases[] = {
      {"fill without graphics", GdipFillRectangle(nullptr, AsBrush(black), 0, 0, 1, 1), InvalidParameter},
      {"fill without brush", GdipFillRectangle(g.get(), nullptr, 0, 0, 1, 1), InvalidParameter},
      {"line without pen", GdipDrawLine(g.get(), nullptr, 0, 0, 1, 1), InvalidParameter},
      {"negative pen width", GdipSetPenWidth(pen, -1), InvalidParameter},
      {"empty dash array", GdipSetPenDashArray(pen, nullptr, 0), InvalidParameter},
      {"zero dash", GdipSetPenDashArray(pen, std::array<REAL, 2>{1, 0}.data(), 2), InvalidParameter},
      {"page scale zero", GdipSetPageScale(g.get(), 0), InvalidParameter},
      {"singular world", GdipSetWorldTransform(g.get(), singular), InvalidParameter},
      {"scale to zero", GdipScaleWorldTransform(g.get(), 0, 1, MatrixOrderPrepend), InvalidParameter},
      {"NaN rotation", GdipRotateWorldTransform(g.get(), nan, MatrixOrderPrepend), InvalidParameter},
      {"polygon of two", GdipFillPolygon(g.get(), AsBrush(black), two, 2, FillModeAlternate), InvalidParameter},
      {"NaN point", GdipDrawLine(g.get(), pen, nan, 0, 1, 1), InvalidParameter},
      {"image points count", GdipDrawImagePoints(g.get(), Img(bitmap.get()), two, 2), InvalidParameter},
      {"empty rectangle", GdipFillRectangle(g.get(), AsBrush(black), 5, 5, 0, -3), Ok},
      {"huge coordinates", GdipFillRectangle(g.get(), AsBrush(black), -1e30f, -1e30f, 2e30f, 2e30f), Ok},
      {"huge line", GdipDrawLine(g.get(), pen, -1e20f, 0, 1e20f, 1e20f), Ok},
      {"restore unknown state", GdipRestoreGraphics(g.get(), 12345), Ok},
      {"NaN clip", GdipSetClipRect(g.get(), nan, 0, 1, 1, CombineModeReplace), InvalidParameter},
      {"bad combine mode", GdipSetClipRect(g.get(), 0, 0, 1, 1, CombineMode(9)), InvalidParameter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.got, c.want);
  }
  (void)GdipDeleteMatrix(singular);
  (void)GdipDeletePen(pen);
}

}  // namespace
