// Outline reduction: arcs to quadratics, cubics to quadratics, chaining and
// trimming, checked on the cases where each rule decides.
#include "exchange/swf/flash_curves.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

int CountKind(const CFlashPath& path, int kind) {
  int n = 0;
  for (std::size_t i = 0; i < path.Count(); ++i) n += path.At(i).GetKind() == kind;
  return n;
}

TEST(FlashCurves, ArcsBecomeOneQuadraticPer45Degrees) {
  struct Case {
    const char* name;
    double sweep;
    int pieces;
  };
  const Case cases[] = {
      {"quarter circle", kPi / 2, 2}, {"0.7 rad", 0.7, 1}, {"full circle", 2 * kPi, 8}, {"backwards quarter", -kPi / 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFlashPath path;
    const DoublePoint start{100, 0}, end{100 * std::cos(c.sweep), 100 * std::sin(c.sweep)};
    path.Add(std::make_unique<CFlashPoint>(100, 0));
    path.Add(std::make_unique<CFlashArc>(100, 100, 0, c.sweep, start, end, 0));
    path.ArcsToQuadratics();
    path.Chain();
    EXPECT_EQ(CountKind(path, CFlashCurve::kQuadratic), c.pieces);
    EXPECT_EQ(path.Count(), static_cast<std::size_t>(c.pieces + 1));
    // Each piece passes through the arc's middle point at t = 1/2 and ends on the circle.
    for (std::size_t i = 1; i < path.Count(); ++i) {
      auto& q = static_cast<CFlashQuadratic&>(path.At(i));
      const DoublePoint pts[3] = {*q.GetStart(), *q.GetControl(), *q.GetEnd()};
      const DoublePoint mid = BezierPoint(2, pts, 0.5);
      EXPECT_NEAR(std::hypot(mid.x, mid.y), 100, 1e-6);
      EXPECT_NEAR(std::hypot(q.GetEnd()->x, q.GetEnd()->y), 100, 1e-6);
    }
    // The pieces run in order from the arc's start to its end.
    EXPECT_NEAR(path.At(1).GetStart()->x, 100, 1e-6);
    EXPECT_NEAR(path.At(path.Count() - 1).GetEnd()->x, end.x, 1e-6);
    EXPECT_NEAR(path.At(path.Count() - 1).GetEnd()->y, end.y, 1e-6);
  }
}

TEST(FlashCurves, FlatArcPieceIsALine) {
  CFlashPath path;
  // No height: every piece's three points lie on one line.
  path.Add(std::make_unique<CFlashArc>(50, 0, 0, kPi / 4, DoublePoint{50, 0}, DoublePoint{35, 0}, 0));
  path.ArcsToQuadratics();
  ASSERT_EQ(path.Count(), 1u);
  EXPECT_EQ(path.At(0).GetKind(), CFlashCurve::kLine);
}

TEST(FlashCurves, CubicsReduceToQuadraticsWithinTolerance) {
  struct Case {
    const char* name;
    DoublePoint p[4];
  };
  const Case cases[] = {
      {"parallel tangents", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}},
      {"S shape", {{0, 0}, {10, 10}, {20, -10}, {30, 0}}},
      {"large bulge", {{0, 0}, {0, 400}, {400, 400}, {400, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFlashPath path;
    path.Add(std::make_unique<CFlashPoint>(c.p[0].x, c.p[0].y));
    path.Add(std::make_unique<CFlashCubic>(c.p[0], c.p[1], c.p[2], c.p[3]));
    path.CubicsToQuadratics();
    EXPECT_EQ(CountKind(path, CFlashCurve::kCubic), 0);
    // The pieces follow the cubic within 20 units at every sampled point.
    for (double t = 0; t <= 1.0; t += 1.0 / 64) {
      const DoublePoint want = BezierPoint(3, c.p, t);
      double best = 1e9;
      for (std::size_t i = 1; i < path.Count(); ++i) {
        if (path.At(i).GetKind() != CFlashCurve::kQuadratic) continue;
        auto& q = static_cast<CFlashQuadratic&>(path.At(i));
        const DoublePoint pts[3] = {*q.GetStart(), *q.GetControl(), *q.GetEnd()};
        for (double u = 0; u <= 1.0; u += 1.0 / 64) best = std::min(best, BezierPoint(2, pts, u).DistanceTo(want));
      }
      EXPECT_LT(best, 20.5);
    }
  }
}

TEST(FlashCurves, SShapedCubicIsSplitInTheMiddleFirst) {
  CFlashPath path;
  path.Add(std::make_unique<CFlashCubic>(DoublePoint{0, 0}, DoublePoint{10, 10}, DoublePoint{20, -10},
                                         DoublePoint{30, 0}));
  EXPECT_TRUE(path.ReduceCubic(0));
  ASSERT_EQ(path.Count(), 2u);
  EXPECT_NEAR(path.At(0).GetEnd()->x, 15, 1e-9);
  EXPECT_NEAR(path.At(0).GetEnd()->y, 0, 1e-9);
}

TEST(FlashCurves, DegenerateCubicsBecomeLinesOrVanish) {
  CFlashPath path;
  path.Add(std::make_unique<CFlashPoint>(0, 0));
  path.Add(std::make_unique<CFlashCubic>(DoublePoint{0, 0}, DoublePoint{0, 0}, DoublePoint{9, 9}, DoublePoint{9, 9}));
  path.Add(std::make_unique<CFlashCubic>(DoublePoint{9, 9}, DoublePoint{9, 9}, DoublePoint{9, 9}, DoublePoint{9, 9}));
  path.CubicsToQuadratics();
  ASSERT_EQ(path.Count(), 2u);  // the last, a single point, is gone
  EXPECT_EQ(path.At(1).GetKind(), CFlashCurve::kLine);
  EXPECT_EQ(*path.At(1).GetEnd(), (DoublePoint{9, 9}));
}

TEST(FlashCurves, ChainJoinsCurvesAndSnapsNearlyClosedOutlines) {
  for (const auto& [gap, snapped] : {std::pair{9.0, true}, std::pair{11.0, false}}) {
    SCOPED_TRACE(gap);
    CFlashPath path;
    path.Add(std::make_unique<CFlashPoint>(0, 0));
    path.Add(std::make_unique<CFlashLine>(DoublePoint{1, 1}, DoublePoint{100, 0}));  // moved to start at (0, 0)
    path.Add(std::make_unique<CFlashLine>(DoublePoint{100, 0}, DoublePoint{100, 100}));
    path.Add(std::make_unique<CFlashLine>(DoublePoint{100, 100}, DoublePoint{gap, 0}));
    path.Chain();
    EXPECT_EQ(*path.At(1).GetStart(), (DoublePoint{0, 0}));
    EXPECT_EQ(*path.At(2).GetStart(), (DoublePoint{99, -1}));
    EXPECT_EQ(PointsEqual(*path.At(3).GetEnd(), DoublePoint{0, 0}), snapped);
  }
}

TEST(FlashCurves, TrimmingALineCutsWithinOneUnit) {
  CFlashLine line({0, 0}, {300, 0});
  const DoublePoint cut = line.TrimAtDistance({0, 0}, 100, true);
  EXPECT_NEAR(cut.x, 100, 1);
  EXPECT_EQ(*line.GetStart(), cut);
  CFlashQuadratic q({0, 0}, {150, 0}, {300, 0});
  const DoublePoint end = q.TrimAtDistance({300, 0}, 100, false);
  EXPECT_NEAR(end.x, 200, 1);
  EXPECT_EQ(*q.GetEnd(), end);
}

TEST(FlashCurves, SideOfAndIntersection) {
  const CFlashLine line({0, 0}, {10, 0});
  // The sign of (end.y - start.y)(p.x - start.x) - (end.x - start.x)(p.y - start.y).
  EXPECT_EQ(line.SideOf({5, 5}), -1);
  EXPECT_EQ(line.SideOf({5, -5}), 1);
  EXPECT_EQ(line.SideOf({20, 0}), 0);
  DoublePoint x;
  ASSERT_TRUE(line.IntersectWith({5, -5}, {5, 5}, x));
  EXPECT_EQ(x, (DoublePoint{5, 0}));
  EXPECT_FALSE(line.IntersectWith({0, 1}, {10, 1}, x));
}

}  // namespace
