// Reference scenes: fixed drawings compared with checked-in renderings.
#include <cmath>
#include <vector>

#include "platform/gdiplus/tests/test_support.h"

using namespace Gdiplus;
using namespace mv::test;

namespace {

class Scene : public ::testing::Test {
 protected:
  void SetUp() override {
    bitmap = MakeBitmap(240, 160);
    g = GraphicsOn(bitmap.get());
    ASSERT_EQ(GdipGraphicsClear(g.get(), 0xFFFFFFFF), Ok);
    ASSERT_EQ(GdipSetSmoothingMode(g.get(), SmoothingModeAntiAlias), Ok);
  }
  BitmapPtr bitmap;
  GraphicsPtr g;
};

TEST_F(Scene, LinearGradients) {
  // Blend 0, 1, 0: colour 1 at both ends of each period, colour 2 midway.
  const PointF a{10, 0}, b{110, 0};
  GpLineGradient* brush = nullptr;
  ASSERT_EQ(GdipCreateLineBrush(&a, &b, 0xFFFF0000, 0xFF0000FF, WrapModeTile, &brush), Ok);
  const REAL factors[] = {0, 1, 0}, positions[] = {0, 0.5f, 1};
  ASSERT_EQ(GdipSetLineBlend(brush, factors, positions, 3), Ok);
  ASSERT_EQ(GdipFillRectangle(g.get(), reinterpret_cast<GpBrush*>(brush), 10, 10, 220, 60), Ok);
  (void)GdipDeleteBrush(reinterpret_cast<GpBrush*>(brush));

  const RectF r{10, 80, 220, 70};
  ASSERT_EQ(GdipCreateLineBrushFromRect(&r, 0xFF00A000, 0x40FFFF00, LinearGradientModeForwardDiagonal, WrapModeTile,
                                        &brush),
            Ok);
  ASSERT_EQ(GdipFillEllipse(g.get(), reinterpret_cast<GpBrush*>(brush), r.X, r.Y, r.Width, r.Height), Ok);
  (void)GdipDeleteBrush(reinterpret_cast<GpBrush*>(brush));
  ExpectMatchesReference(bitmap.get(), "linear_gradients.png");
}

TEST_F(Scene, PathGradientsWithFocusScales) {
  GpPath* ellipse = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &ellipse), Ok);
  ASSERT_EQ(GdipAddPathEllipse(ellipse, 10, 10, 140, 100), Ok);
  GpPathGradient* brush = nullptr;
  ASSERT_EQ(GdipCreatePathGradientFromPath(ellipse, &brush), Ok);
  ASSERT_EQ(GdipSetPathGradientCenterColor(brush, 0xFFFFFFFF), Ok);
  ARGB surround = 0xFF1040C0;
  INT count = 1;
  ASSERT_EQ(GdipSetPathGradientSurroundColorsWithCount(brush, &surround, &count), Ok);
  const PointF centre{60, 45};
  ASSERT_EQ(GdipSetPathGradientCenterPoint(brush, &centre), Ok);
  ASSERT_EQ(GdipSetPathGradientFocusScales(brush, 0.4f, 0.2f), Ok);
  ASSERT_EQ(GdipFillPath(g.get(), reinterpret_cast<GpBrush*>(brush), ellipse), Ok);
  (void)GdipDeleteBrush(reinterpret_cast<GpBrush*>(brush));
  (void)GdipDeletePath(ellipse);

  // A rectangle with a colour per corner and a blend curve.
  const PointF corners[] = {{160, 20}, {230, 20}, {230, 150}, {160, 150}};
  ASSERT_EQ(GdipCreatePathGradient(corners, 4, WrapModeClamp, &brush), Ok);
  const ARGB colors[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00};
  count = 4;
  ASSERT_EQ(GdipSetPathGradientSurroundColorsWithCount(brush, colors, &count), Ok);
  ASSERT_EQ(GdipSetPathGradientCenterColor(brush, 0xFF000000), Ok);
  const REAL factors[] = {0, 0.8f, 1}, positions[] = {0, 0.3f, 1};
  ASSERT_EQ(GdipSetPathGradientBlend(brush, factors, positions, 3), Ok);
  ASSERT_EQ(GdipFillRectangle(g.get(), reinterpret_cast<GpBrush*>(brush), 150, 10, 90, 150), Ok);
  (void)GdipDeleteBrush(reinterpret_cast<GpBrush*>(brush));
  ExpectMatchesReference(bitmap.get(), "path_gradients.png");
}

BitmapPtr Checker(int size, ARGB a, ARGB b) {
  BitmapPtr tile = MakeBitmap(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      EXPECT_EQ(GdipBitmapSetPixel(tile.get(), x, y, ((x < size / 2) != (y < size / 2)) ? a : b), Ok);
  // A marker pixel shows orientation and flips.
  EXPECT_EQ(GdipBitmapSetPixel(tile.get(), 1, 1, 0xFFFF0000), Ok);
  return tile;
}

TEST_F(Scene, TextureBrush) {
  BitmapPtr tile = Checker(8, 0xFF202020, 0xFFE0E0E0);
  ASSERT_EQ(GdipSetInterpolationMode(g.get(), InterpolationModeNearestNeighbor), Ok);
  GpTexture* texture = nullptr;
  ASSERT_EQ(GdipCreateTexture(Img(tile.get()), WrapModeTile, &texture), Ok);
  ASSERT_EQ(GdipScaleTextureTransform(texture, 2, 2, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipRotateTextureTransform(texture, 30, MatrixOrderAppend), Ok);
  ASSERT_EQ(GdipFillEllipse(g.get(), reinterpret_cast<GpBrush*>(texture), 10, 10, 110, 140), Ok);
  (void)GdipDeleteBrush(reinterpret_cast<GpBrush*>(texture));

  ASSERT_EQ(GdipCreateTexture(Img(tile.get()), WrapModeTileFlipXY, &texture), Ok);
  ASSERT_EQ(GdipTranslateTextureTransform(texture, 130, 10, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipScaleTextureTransform(texture, 3, 3, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipFillRectangle(g.get(), reinterpret_cast<GpBrush*>(texture), 130, 10, 100, 140), Ok);
  (void)GdipDeleteBrush(reinterpret_cast<GpBrush*>(texture));
  ExpectMatchesReference(bitmap.get(), "texture_brush.png");
}

TEST_F(Scene, DrawImageOntoParallelogram) {
  BitmapPtr image = MakeBitmap(32, 24);
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 32; ++x)
      ASSERT_EQ(GdipBitmapSetPixel(image.get(), x, y, 0xFF000000u | ARGB(x * 8) << 16 | ARGB(y * 10) << 8 | 0x80),
                Ok);
  ASSERT_EQ(GdipBitmapSetPixel(image.get(), 0, 0, 0xFFFFFFFF), Ok);
  GraphicsState state;
  ASSERT_EQ(GdipSaveGraphics(g.get(), &state), Ok);
  ASSERT_EQ(GdipSetInterpolationMode(g.get(), InterpolationModeNearestNeighbor), Ok);
  ASSERT_EQ(GdipSetPixelOffsetMode(g.get(), PixelOffsetModeHalf), Ok);
  const Point points[] = {{30, 20}, {150, 50}, {10, 120}};
  ASSERT_EQ(GdipDrawImagePointsI(g.get(), Img(image.get()), points, 3), Ok);
  ASSERT_EQ(GdipDrawImageRectI(g.get(), Img(image.get()), 170, 100, 64, 48), Ok);
  ASSERT_EQ(GdipRestoreGraphics(g.get(), state), Ok);
  ExpectMatchesReference(bitmap.get(), "draw_image_parallelogram.png");
}

TEST_F(Scene, CustomDashWithRoundEndCaps) {
  GpPen* pen = nullptr;
  ASSERT_EQ(GdipCreatePen1(0xFF003080, 4, UnitWorld, &pen), Ok);
  const REAL dashes[] = {4, 2, 1, 2};
  ASSERT_EQ(GdipSetPenDashArray(pen, dashes, 4), Ok);
  ASSERT_EQ(GdipSetPenLineCap197819(pen, LineCapRound, LineCapRound, DashCapFlat), Ok);
  ASSERT_EQ(GdipSetPenLineJoin(pen, LineJoinRound), Ok);
  const PointF zigzag[] = {{15, 20}, {90, 20}, {60, 70}, {140, 70}, {141, 130}};
  ASSERT_EQ(GdipDrawLines(g.get(), pen, zigzag, 5), Ok);
  // Translucent and rotated: overlaps of caps and dashes must not darken.
  ASSERT_EQ(GdipSetPenColor(pen, 0x80C00000), Ok);
  ASSERT_EQ(GdipTranslateWorldTransform(g.get(), 190, 80, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipRotateWorldTransform(g.get(), -35, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipDrawLine(g.get(), pen, -40, 0, 41, 0), Ok);
  ASSERT_EQ(GdipDrawEllipse(g.get(), pen, -30, 20, 60, 40), Ok);
  (void)GdipDeletePen(pen);
  ExpectMatchesReference(bitmap.get(), "custom_dash_round_caps.png");
}

TEST_F(Scene, TypographicStringRotatedAndClipped) {
  GpFontFamily* family = nullptr;
  ASSERT_EQ(GdipCreateFontFamilyFromName(u"Arial", nullptr, &family), Ok);
  GpFont* font = nullptr;
  ASSERT_EQ(GdipCreateFont(family, 18, FontStyleBold, UnitPixel, &font), Ok);
  GpStringFormat* typographic = nullptr;
  ASSERT_EQ(GdipStringFormatGetGenericTypographic(&typographic), Ok);
  GpSolidFill* brush = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0xFF202060, &brush), Ok);
  const RectF at{10, 10, 0, 0};
  ASSERT_EQ(GdipDrawString(g.get(), u"Mavelin 8", -1, font, &at, typographic, reinterpret_cast<GpBrush*>(brush)), Ok);
  // Clip to an ellipse minus a square (not expressible as a plain clip).
  GpPath* clip = nullptr;
  ASSERT_EQ(GdipCreatePath(FillModeAlternate, &clip), Ok);
  ASSERT_EQ(GdipAddPathEllipse(clip, 100, 40, 130, 110), Ok);
  ASSERT_EQ(GdipSetClipPath(g.get(), clip, CombineModeReplace), Ok);
  ASSERT_EQ(GdipSetClipRect(g.get(), 150, 80, 30, 30, CombineModeXor), Ok);
  ASSERT_EQ(GdipSetSolidFillColor(brush, 0xFFFFD080), Ok);
  ASSERT_EQ(GdipFillRectangle(g.get(), reinterpret_cast<GpBrush*>(brush), 0, 0, 240, 160), Ok);
  ASSERT_EQ(GdipSetSolidFillColor(brush, 0xFF800000), Ok);
  ASSERT_EQ(GdipTranslateWorldTransform(g.get(), 120, 110, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipRotateWorldTransform(g.get(), -30, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipDrawString(g.get(), u"rotated text", -1, font, &at, typographic, reinterpret_cast<GpBrush*>(brush)),
            Ok);
  (void)GdipDeletePath(clip);
  (void)GdipDeleteBrush(reinterpret_cast<GpBrush*>(brush));
  (void)GdipDeleteFont(font);
  (void)GdipDeleteFontFamily(family);
  ExpectMatchesReference(bitmap.get(), "string_rotated_clipped.png");
}

}  // namespace
