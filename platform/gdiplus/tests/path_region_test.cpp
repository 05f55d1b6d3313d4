// Matrices, paths (point types, figures, bounds, flattening) and regions.
#include <cmath>
#include <vector>

#include "platform/gdiplus/tests/test_support.h"

using namespace Gdiplus;
using namespace mv::test;

namespace {

struct PathDeleter {
  void operator()(GpPath* p) const { (void)GdipDeletePath(p); }
};
using PathPtr = std::unique_ptr<GpPath, PathDeleter>;

PathPtr NewPath(FillMode mode = FillModeAlternate) {
  GpPath* p = nullptr;
  EXPECT_EQ(GdipCreatePath(mode, &p), Ok);
  return PathPtr(p);
}

std::vector<BYTE> Types(GpPath* p) {
  INT n = 0;
  EXPECT_EQ(GdipGetPointCount(p, &n), Ok);
  std::vector<BYTE> t(size_t(std::max(n, 1)));
  if (n > 0) {
    EXPECT_EQ(GdipGetPathTypes(p, t.data(), n), Ok);
  }
  t.resize(size_t(n));
  return t;
}

std::vector<PointF> Points(GpPath* p) {
  INT n = 0;
  EXPECT_EQ(GdipGetPointCount(p, &n), Ok);
  std::vector<PointF> pts(size_t(std::max(n, 1)));
  if (n > 0) {
    EXPECT_EQ(GdipGetPathPoints(p, pts.data(), n), Ok);
  }
  pts.resize(size_t(n));
  return pts;
}

TEST(Matrix, OrderInversionAndBadInput) {
  GpMatrix* m = nullptr;
  ASSERT_EQ(GdipCreateMatrix(&m), Ok);
  ASSERT_EQ(GdipTranslateMatrix(m, 5, 0, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipRotateMatrix(m, 90, MatrixOrderAppend), Ok);  // after the move
  PointF p{1, 0};
  ASSERT_EQ(GdipTransformMatrixPoints(m, &p, 1), Ok);
  EXPECT_NEAR(p.X, 0, 1e-5);
  EXPECT_NEAR(p.Y, 6, 1e-5);
  ASSERT_EQ(GdipInvertMatrix(m), Ok);
  ASSERT_EQ(GdipTransformMatrixPoints(m, &p, 1), Ok);
  EXPECT_NEAR(p.X, 1, 1e-5);
  EXPECT_NEAR(p.Y, 0, 1e-5);
  REAL e[6];
  ASSERT_EQ(GdipSetMatrixElements(m, 1, 2, 2, 4, 0, 0), Ok);  // determinant 0
  EXPECT_EQ(GdipInvertMatrix(m), InvalidParameter);
  ASSERT_EQ(GdipGetMatrixElements(m, e), Ok);
  EXPECT_EQ(e[1], 2);  // unchanged by the failed inversion
  EXPECT_EQ(GdipMultiplyMatrix(m, nullptr, MatrixOrderAppend), InvalidParameter);
  EXPECT_EQ(GdipScaleMatrix(m, 1, 1, MatrixOrder(7)), InvalidParameter);
  (void)GdipDeleteMatrix(m);
}

TEST(Path, LinesJoinIntoOneFigureUntilStartedOrClosed) {
  PathPtr p = NewPath();
  ASSERT_EQ(GdipAddPathLine(p.get(), 0, 0, 10, 0), Ok);
  ASSERT_EQ(GdipAddPathLine(p.get(), 10, 0, 10, 10), Ok);  // continues at the same point
  ASSERT_EQ(GdipAddPathLine(p.get(), 20, 20, 30, 20), Ok);  // joined by a line
  ASSERT_EQ(GdipClosePathFigure(p.get()), Ok);
  ASSERT_EQ(GdipAddPathLine(p.get(), 0, 50, 5, 50), Ok);
  ASSERT_EQ(GdipStartPathFigure(p.get()), Ok);
  ASSERT_EQ(GdipAddPathBezierI(p.get(), 0, 60, 1, 61, 2, 62, 3, 63), Ok);
  EXPECT_EQ(Types(p.get()), (std::vector<BYTE>{0, 1, 1, 1, 0x81, 0, 1, 0, 3, 3, 3}));
}

TEST(Path, ShapesAreClosedFiguresOfTheirOwn) {
  PathPtr p = NewPath();
  ASSERT_EQ(GdipAddPathLine(p.get(), 0, 0, 1, 1), Ok);
  ASSERT_EQ(GdipAddPathRectangle(p.get(), 10, 10, 20, 5), Ok);
  ASSERT_EQ(GdipAddPathEllipse(p.get(), 0, 0, 100, 50), Ok);
  const std::vector<BYTE> t = Types(p.get());
  ASSERT_EQ(t.size(), 2u + 4u + 13u);
  EXPECT_EQ((std::vector<BYTE>(t.begin() + 2, t.begin() + 6)), (std::vector<BYTE>{0, 1, 1, 0x81}));
  EXPECT_EQ(t[6], 0);
  EXPECT_EQ(t[18], 0x83);
  const std::vector<PointF> pts = Points(p.get());
  EXPECT_FLOAT_EQ(pts[6].X, 100);  // the ellipse starts at angle 0
  EXPECT_FLOAT_EQ(pts[6].Y, 25);
}

TEST(Path, BoundsAndFlatten) {
  PathPtr p = NewPath();
  ASSERT_EQ(GdipAddPathEllipse(p.get(), 10, 20, 100, 50), Ok);
  RectF b;
  ASSERT_EQ(GdipGetPathWorldBounds(p.get(), &b, nullptr, nullptr), Ok);
  EXPECT_NEAR(b.X, 10, 0.3);
  EXPECT_NEAR(b.Y, 20, 0.3);
  EXPECT_NEAR(b.Width, 100, 0.6);
  EXPECT_NEAR(b.Height, 50, 0.6);
  Rect whole;
  ASSERT_EQ(GdipGetPathWorldBoundsI(p.get(), &whole, nullptr, nullptr), Ok);
  EXPECT_EQ(whole.X, 10);
  EXPECT_EQ(whole.Width, 100);
  GpMatrix* m = nullptr;
  ASSERT_EQ(GdipCreateMatrix2(2, 0, 0, 2, 0, 0, &m), Ok);
  ASSERT_EQ(GdipGetPathWorldBounds(p.get(), &b, m, nullptr), Ok);
  EXPECT_NEAR(b.Width, 200, 1.0);

  ASSERT_EQ(GdipFlattenPath(p.get(), m, 0.1f), Ok);
  const std::vector<BYTE> t = Types(p.get());
  ASSERT_GT(t.size(), 20u);
  EXPECT_EQ(t.front(), 0);
  EXPECT_EQ(t.back(), 0x81);
  for (size_t i = 1; i + 1 < t.size(); ++i) EXPECT_EQ(t[i], 1);
  for (const PointF& q : Points(p.get())) {
    // On the doubled ellipse centred (120, 90) with radii 100, 50.
    const double r = std::hypot((q.X - 120) / 100.0, (q.Y - 90) / 50.0);
    EXPECT_NEAR(r, 1.0, 0.003);
  }
  (void)GdipDeleteMatrix(m);
}

TEST(Path, CreateFromPointsChecksTheTypes) {
  const PointF pts[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  struct Case {
    const char* name;
    std::vector<BYTE> types;
    GpStatus want;
  };
  const Case cases[] = {
      {"lines", {0, 1, 1, 0x81}, Ok},
      {"bezier", {0, 3, 3, 3}, Ok},
      {"no start", {1, 1, 1, 1}, InvalidParameter},
      {"broken bezier", {0, 3, 3, 1}, InvalidParameter},
      {"unknown type", {0, 2, 1, 1}, InvalidParameter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GpPath* p = nullptr;
    EXPECT_EQ(GdipCreatePath2(pts, c.types.data(), 4, FillModeAlternate, &p), c.want);
    if (p) (void)GdipDeletePath(p);
  }
}

TEST(Path, FillModeDecidesTheInsideOfAStar) {
  std::vector<PointF> star;
  for (int i = 0; i < 5; ++i) {
    const double a = -M_PI / 2 + i * 4 * M_PI / 5;
    star.push_back({REAL(50 + 40 * std::cos(a)), REAL(50 + 40 * std::sin(a))});
  }
  for (FillMode mode : {FillModeAlternate, FillModeWinding}) {
    PathPtr p = NewPath(mode);
    ASSERT_EQ(GdipAddPathPolygon(p.get(), star.data(), 5), Ok);
    BOOL inside = 0;
    ASSERT_EQ(GdipIsVisiblePathPoint(p.get(), 50, 50, nullptr, &inside), Ok);
    EXPECT_EQ(inside != 0, mode == FillModeWinding);
  }
}

// ---- Regions -----------------------------------------------------------------

struct RegionDeleter {
  void operator()(GpRegion* r) const { (void)GdipDeleteRegion(r); }
};
using RegionPtr = std::unique_ptr<GpRegion, RegionDeleter>;

RegionPtr RectRegion(REAL x, REAL y, REAL w, REAL h) {
  const RectF r{x, y, w, h};
  GpRegion* region = nullptr;
  EXPECT_EQ(GdipCreateRegionRect(&r, &region), Ok);
  return RegionPtr(region);
}

TEST(Region, CombineModes) {
  struct Case {
    CombineMode mode;
    bool inA, inB, inBoth, outside;
  };
  // a = (0,0)-(10,10), b = (5,5)-(15,15); probes in a only, b only, both.
  const Case cases[] = {
      {CombineModeReplace, false, true, true, false},   {CombineModeIntersect, false, false, true, false},
      {CombineModeUnion, true, true, true, false},      {CombineModeXor, true, true, false, false},
      {CombineModeExclude, true, false, false, false},  {CombineModeComplement, false, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.mode));
    RegionPtr a = RectRegion(0, 0, 10, 10), b = RectRegion(5, 5, 10, 10);
    ASSERT_EQ(GdipCombineRegionRegion(a.get(), b.get(), c.mode), Ok);
    auto in = [&](REAL x, REAL y) {
      BOOL v = 0;
      EXPECT_EQ(GdipIsVisibleRegionPoint(a.get(), x, y, nullptr, &v), Ok);
      return v != 0;
    };
    EXPECT_EQ(in(2, 2), c.inA);
    EXPECT_EQ(in(12, 12), c.inB);
    EXPECT_EQ(in(7, 7), c.inBoth);
    EXPECT_EQ(in(30, 30), c.outside);
  }
}

TEST(Region, EmptyInfiniteAndBounds) {
  BitmapPtr bitmap = MakeBitmap(4, 4);
  GraphicsPtr g = GraphicsOn(bitmap.get());
  RegionPtr a = RectRegion(0, 0, 10, 10), b = RectRegion(20, 0, 10, 10);
  ASSERT_EQ(GdipCombineRegionRegion(a.get(), b.get(), CombineModeIntersect), Ok);
  BOOL flag = 0;
  ASSERT_EQ(GdipIsEmptyRegion(a.get(), g.get(), &flag), Ok);
  EXPECT_TRUE(flag);

  RegionPtr x = RectRegion(0, 0, 10, 10), y = RectRegion(0, 0, 10, 10);
  ASSERT_EQ(GdipCombineRegionRegion(x.get(), y.get(), CombineModeXor), Ok);
  ASSERT_EQ(GdipIsEmptyRegion(x.get(), g.get(), &flag), Ok);
  EXPECT_TRUE(flag) << "a region xor itself is empty";

  GpRegion* all = nullptr;
  ASSERT_EQ(GdipCreateRegion(&all), Ok);
  RegionPtr infinite(all);
  ASSERT_EQ(GdipIsInfiniteRegion(all, g.get(), &flag), Ok);
  EXPECT_TRUE(flag);
  RegionPtr c = RectRegion(5, 6, 7, 8);
  ASSERT_EQ(GdipCombineRegionRegion(all, c.get(), CombineModeIntersect), Ok);
  ASSERT_EQ(GdipIsInfiniteRegion(all, g.get(), &flag), Ok);
  EXPECT_FALSE(flag);
  RectF bounds;
  ASSERT_EQ(GdipGetRegionBounds(all, g.get(), &bounds), Ok);
  EXPECT_FLOAT_EQ(bounds.X, 5);
  EXPECT_FLOAT_EQ(bounds.Y, 6);
  EXPECT_FLOAT_EQ(bounds.Width, 7);
  EXPECT_FLOAT_EQ(bounds.Height, 8);

  PathPtr empty = NewPath();
  GpRegion* fromEmpty = nullptr;
  ASSERT_EQ(GdipCreateRegionPath(empty.get(), &fromEmpty), Ok);
  RegionPtr holder(fromEmpty);
  ASSERT_EQ(GdipIsEmptyRegion(fromEmpty, g.get(), &flag), Ok);
  EXPECT_TRUE(flag) << "the region of an empty path is empty";
}

}  // namespace
