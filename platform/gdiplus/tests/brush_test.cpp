// Brush colours at chosen points: blends, wrapping, focus scales, textures.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/gdiplus/gdiplus_internal.h"
#include "platform/gdiplus/tests/test_support.h"

using namespace Gdiplus;
using namespace mv::test;

namespace {

struct Brushes : ::testing::Test {
  void SetUp() override {
    bitmap = MakeBitmap(120, 60);
    g = GraphicsOn(bitmap.get());
    ASSERT_EQ(GdipSetPixelOffsetMode(g.get(), PixelOffsetModeHalf), Ok);
  }
  void Fill(GpBrush* brush) { ASSERT_EQ(GdipFillRectangle(g.get(), brush, 0, 0, 120, 60), Ok); }
  void ExpectColor(int x, int y, ARGB want, int tolerance) {
    const ARGB got = Pixel(bitmap.get(), x, y);
    for (int shift = 0; shift < 32; shift += 8)
      EXPECT_NEAR(int((got >> shift) & 0xFF), int((want >> shift) & 0xFF), tolerance)
          << "at " << x << "," << y << std::hex << " got " << got << " want " << want;
  }
  BitmapPtr bitmap;
  GraphicsPtr g;
};

TEST_F(Brushes, LinearBlendRunsOutAndBackAndTiles) {
  // Over a 50-unit period: colour 1 at 0, colour 2 at 25, colour 1 at 50.
  const PointF a{0, 0}, b{50, 0};
  GpLineGradient* brush = nullptr;
  ASSERT_EQ(GdipCreateLineBrush(&a, &b, 0xFFFF0000, 0xFF0000FF, WrapModeTile, &brush), Ok);
  const REAL factors[] = {0, 1, 0}, positions[] = {0, 0.5f, 1};
  ASSERT_EQ(GdipSetLineBlend(brush, factors, positions, 3), Ok);
  Fill(reinterpret_cast<GpBrush*>(brush));
  ExpectColor(0, 10, 0xFFFF0000, 8);
  ExpectColor(25, 10, 0xFF0000FF, 8);
  ExpectColor(75, 10, 0xFF0000FF, 8);  // the next period
  ExpectColor(100, 10, 0xFFFF0000, 8);
  ExpectColor(12, 10, 0xFF800080, 10);  // halfway up the ramp
  const REAL unordered[] = {0, 0.7f, 0.5f};
  EXPECT_EQ(GdipSetLineBlend(brush, factors, unordered, 3), InvalidParameter);
  EXPECT_EQ(GdipSetLineWrapMode(brush, WrapModeClamp), InvalidParameter);
  (void)GdipDeleteBrush(reinterpret_cast<GpBrush*>(brush));
  const PointF same{5, 5};
  EXPECT_NE(GdipCreateLineBrush(&same, &same, 0, 0, WrapModeTile, &brush), Ok);
}

TEST_F(Brushes, PathGradientCentreFocusAndBoundary) {
  const PointF square[] = {{10, 0}, {70, 0}, {70, 60}, {10, 60}};
  GpPathGradient* brush = nullptr;
  ASSERT_EQ(GdipCreatePathGradient(square, 4, WrapModeClamp, &brush), Ok);
  PointF centre{};
  ASSERT_EQ(GdipGetPathGradientCenterPoint(brush, &centre), Ok);
  EXPECT_FLOAT_EQ(centre.X, 40);  // the centroid by default
  EXPECT_FLOAT_EQ(centre.Y, 30);
  ASSERT_EQ(GdipSetPathGradientCenterColor(brush, 0xFF000000), Ok);
  ARGB white = 0xFFFFFFFF;
  INT count = 1;
  ASSERT_EQ(GdipSetPathGradientSurroundColorsWithCount(brush, &white, &count), Ok);
  ASSERT_EQ(GdipSetPathGradientFocusScales(brush, 0.5f, 0.5f), Ok);
  Fill(reinterpret_cast<GpBrush*>(brush));
  ExpectColor(40, 30, 0xFF000000, 2);
  ExpectColor(50, 38, 0xFF000000, 2);   // inside the focus square (25..55, 15..45)
  ExpectColor(62, 30, 0xFF808080, 24);  // midway between focus edge (55) and boundary (70)
  EXPECT_EQ(Pixel(bitmap.get(), 5, 30), 0u) << "nothing outside the boundary";
  ExpectColor(69, 30, 0xFFFFFFFF, 24);
  ARGB tooMany[5] = {};
  count = 5;
  EXPECT_EQ(GdipSetPathGradientSurroundColorsWithCount(brush, tooMany, &count), InvalidParameter);
  (void)GdipDeleteBrush(reinterpret_cast<GpBrush*>(brush));
}

// One corner millions of units away: the mesh patches reaching there are
// cut to what can show (rasterised whole they took minutes); the rest of
// the gradient draws as before.
TEST_F(Brushes, PathGradientReachingFarBeyondTheBitmap) {
  const PointF quad[] = {{10, 0}, {70, 0}, {3e6f, 3e6f}, {10, 60}};
  GpPathGradient* brush = nullptr;
  ASSERT_EQ(GdipCreatePathGradient(quad, 4, WrapModeClamp, &brush), Ok);
  const PointF centre{40, 30};
  ASSERT_EQ(GdipSetPathGradientCenterPoint(brush, &centre), Ok);
  ASSERT_EQ(GdipSetPathGradientCenterColor(brush, 0xFF000000), Ok);
  ARGB white = 0xFFFFFFFF;
  INT count = 1;
  ASSERT_EQ(GdipSetPathGradientSurroundColorsWithCount(brush, &white, &count), Ok);
  Fill(reinterpret_cast<GpBrush*>(brush));
  ExpectColor(40, 30, 0xFF000000, 8);
  ExpectColor(11, 30, 0xFFFFFFFF, 24);  // beside the near left-hand edge
  EXPECT_EQ(Pixel(bitmap.get(), 5, 30), 0u) << "nothing outside the boundary";
  EXPECT_EQ(Pixel(bitmap.get(), 100, 40) >> 24, 0xFFu) << "the part towards the far corner is painted";
  (void)GdipDeleteBrush(reinterpret_cast<GpBrush*>(brush));
}

// Under a world transform that stretches one direction a millionfold and
// squashes the other, a gradient a few world units across spans millions of
// device pixels, which the mesh rasteriser would walk whole. Its mesh is cut
// by device size: every patch kept is near what can show and no longer than
// a few times the visible width.
TEST_F(Brushes, PathGradientMeshIsCutInDevicePixels) {
  const PointF quad[] = {{20, 30}, {50, 35}, {60, 55}, {30, 50}};
  GpPathGradient* brush = nullptr;
  ASSERT_EQ(GdipCreatePathGradient(quad, 4, WrapModeClamp, &brush), Ok);
  const PointF centre{40, 42};
  ASSERT_EQ(GdipSetPathGradientCenterPoint(brush, &centre), Ok);
  struct Case {
    const char* name;
    cairo_matrix_t toDevice;
  };
  const Case kCases[] = {
      {"stretched across the diagonal", {1e6, 1, -1e6, 1, 32, -60}},
      {"upright", {1, 0, 0, 1, -10, -20}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    BrushContext context;
    const double visible[4] = {0, 0, 64, 48};
    std::copy(visible, visible + 4, context.visible);
    context.toDevice = c.toDevice;
    cairo_pattern_t* mesh = brush->MakePattern(context);
    unsigned count = 0;
    ASSERT_EQ(cairo_mesh_pattern_get_patch_count(mesh, &count), CAIRO_STATUS_SUCCESS);
    EXPECT_GT(count, 0u) << "the part that shows is kept";
    for (unsigned i = 0; i < count; ++i) {
      cairo_path_t* path = cairo_mesh_pattern_get_path(mesh, i);
      double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
      for (int k = 0; k < path->num_data; k += path->data[k].header.length)
        for (int j = 1; j < path->data[k].header.length; ++j) {
          double x = path->data[k + j].point.x, y = path->data[k + j].point.y;
          cairo_matrix_transform_point(&c.toDevice, &x, &y);
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
      cairo_path_destroy(path);
      EXPECT_TRUE(x1 >= 0 && x0 <= 64 && y1 >= 0 && y0 <= 48) << "patch " << i << " outside";
      EXPECT_LE(std::max(x1 - x0, y1 - y0), 2 * 4 * 64) << "patch " << i << " device size";
    }
    cairo_pattern_destroy(mesh);
  }
  (void)GdipDeleteBrush(reinterpret_cast<GpBrush*>(brush));
}

TEST_F(Brushes, TextureTransformOrder) {
  BitmapPtr tile = MakeBitmap(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) ASSERT_EQ(GdipBitmapSetPixel(tile.get(), x, y, x < 2 ? 0xFF000000 : 0xFFFFFFFF), Ok);
  ASSERT_EQ(GdipSetInterpolationMode(g.get(), InterpolationModeNearestNeighbor), Ok);
  GpTexture* texture = nullptr;
  ASSERT_EQ(GdipCreateTexture(Img(tile.get()), WrapModeTile, &texture), Ok);
  // Scale by 10 first, then move by 5: black 5..25, white 25..45, ...
  ASSERT_EQ(GdipTranslateTextureTransform(texture, 5, 0, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipScaleTextureTransform(texture, 10, 10, MatrixOrderPrepend), Ok);
  Fill(reinterpret_cast<GpBrush*>(texture));
  ExpectColor(6, 3, 0xFF000000, 0);
  ExpectColor(24, 3, 0xFF000000, 0);
  ExpectColor(26, 3, 0xFFFFFFFF, 0);
  ExpectColor(46, 3, 0xFF000000, 0);
  ExpectColor(3, 3, 0xFFFFFFFF, 0);  // the tile repeats to the left
  BitmapPtr empty = MakeBitmap(2, 2);
  GpTexture* bad = nullptr;
  EXPECT_NE(GdipCreateTexture2(Img(empty.get()), WrapModeTile, 1, 1, 5, 5, &bad), Ok) << "part outside the image";
  EXPECT_EQ(GdipCreateTexture(nullptr, WrapModeTile, &bad), InvalidParameter);
  (void)GdipDeleteBrush(reinterpret_cast<GpBrush*>(texture));
}

}  // namespace
