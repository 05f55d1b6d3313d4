#include "core/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

namespace {

void ExpectPoint(const MVDPoint& p, double x, double y) {
  EXPECT_NEAR(p.x, x, 1e-9);
  EXPECT_NEAR(p.y, y, 1e-9);
}

TEST(GeometryTest, RoundingAndAngles) {
  struct Round {
    double x;
    std::int32_t want;
  };
  for (const Round& c : {Round{-0.5, -1}, Round{0.4999998, 0}, Round{0.4999999, 1}, Round{2.5, 3}, Round{-2.4, -2}}) {
    SCOPED_TRACE(c.x);
    EXPECT_EQ(RoundHalfAway(c.x), c.want);
  }
  struct Angle {
    double a, want;
  };
  for (const Angle& c : {Angle{3.1415930, kMVPi}, Angle{-3.1415920, -kMVPi}, Angle{6.2831850, 0}, Angle{4.0, 4.0 - kMVTwoPi},
                         Angle{-4.0, -4.0 + kMVTwoPi}, Angle{1.0, 1.0}, Angle{0.0000005, 0}}) {
    SCOPED_TRACE(c.a);
    EXPECT_DOUBLE_EQ(NormalizeAngle(c.a), c.want);
  }
  EXPECT_TRUE(NearlyEqual(1.0, 1.0 + 1e-6));
  EXPECT_FALSE(DoublesNearlyEqual(1.0, 1.0 + 2e-6));
  EXPECT_EQ(RayAngleCCW(0, 0, 1, 0, 1, 0), 0);
  EXPECT_NEAR(RayAngleCCW(0, 0, 0, 1, 1, 0), 2 * kMVPi - kMVHalfPi, 1e-9);
  EXPECT_DOUBLE_EQ(AngleBetweenRays(0, 0, 0, 5, 1, 0), kMVHalfPi);
  EXPECT_DOUBLE_EQ(AngleBetweenRays(0, 0, 0, -5, 1, 0), -kMVHalfPi);
  ExpectPoint(RotatePoint({1, 0}, kMVHalfPi), std::cos(kMVHalfPi), 1);
  ExpectPoint(RotatePointAbout({2, 1}, {1, 1}, std::acos(-1.0)), 0, 1);
}

TEST(GeometryTest, Rectangles) {
  MVDRect r(0, 0, 10, 5);
  EXPECT_TRUE(r.ContainsPoint({10 + 0.5e-8, 2}));
  EXPECT_FALSE(r.ContainsPoint({10 + 2e-8, 2}));
  EXPECT_TRUE(r.ContainsPoint({-0.5e-8, -0.5e-8}));

  MVDRect u;
  EXPECT_TRUE(u.SetUnion(MVDRect(), r));
  EXPECT_EQ(u.right, 10);
  EXPECT_FALSE(u.SetUnion(MVDRect(), MVDRect(3, 3, 3, 4)));
  EXPECT_EQ(u.left, 0);
  EXPECT_TRUE(u.SetUnion(r, MVDRect(-1, 2, 3, 9)));
  EXPECT_EQ(u.left, -1);
  EXPECT_EQ(u.bottom, 9);

  MVDRect i;
  EXPECT_TRUE(i.SetIntersection(r, MVDRect(10, 0, 20, 5))) << "touching gives a zero-width result";
  EXPECT_EQ(i.left, 10);
  EXPECT_EQ(i.right, 10);
  EXPECT_FALSE(i.SetIntersection(r, MVDRect(11, 0, 20, 5)));

  EXPECT_TRUE(r.IntersectsSegment({-5, 2}, {20, 2}));
  EXPECT_FALSE(r.IntersectsSegment({-5, -1}, {20, -1}));
  EXPECT_TRUE(r.IntersectsSegment({5, -5}, {5, 20}));
  EXPECT_FALSE(r.IntersectsSegment({-1, -1}, {-1, -1}));

  const MVIRect rounded = MVDRect(0.5, -0.5, 2.4, -2.6).ToRect(true);
  EXPECT_EQ(rounded.left, 1);
  EXPECT_EQ(rounded.top, -1);
  EXPECT_EQ(rounded.bottom, -3);
  EXPECT_EQ(MVDRect(0.9, -0.9, 2.4, -2.6).ToRect(false).top, 0);

  MVDRect n(10, 5, 0, 0);
  n.Normalize();
  EXPECT_EQ(n.left, 0);
  ExpectPoint(n.GetCenter(), 5, 2.5);
  n.Inflate(1, 2);
  EXPECT_EQ(n.top, -2);
}

TEST(GeometryTest, QuadNormalizeAndContainment) {
  MVQuad q;
  q[0] = {10, 0};
  q[1] = {10, 5};
  q[2] = {0, 5};
  q[3] = {0, 0};
  q.Normalize();
  ExpectPoint(q[0], 0, 0);
  ExpectPoint(q[1], 10, 0);
  ExpectPoint(q[2], 10, 5);
  ExpectPoint(q[3], 0, 5);

  MVQuad mirrored;
  mirrored[0] = {0, 5};
  mirrored[1] = {10, 5};
  mirrored[2] = {10, 0};
  mirrored[3] = {0, 0};
  mirrored.Normalize();
  ExpectPoint(mirrored[0], 0, 0);
  ExpectPoint(mirrored[2], 10, 5);

  // A diamond is not axis-aligned: crossing count.
  MVQuad diamond;
  diamond[0] = {5, 0};
  diamond[1] = {10, 5};
  diamond[2] = {5, 10};
  diamond[3] = {0, 5};
  EXPECT_TRUE(diamond.ContainsPoint({5, 5}));
  EXPECT_FALSE(diamond.ContainsPoint({1, 1}));
  EXPECT_TRUE(diamond.ContainsPoint({2, 5})) << "level with a corner counts once";
  EXPECT_FALSE(diamond.ContainsPoint({11, 5}));
  EXPECT_TRUE(diamond.IntersectsSegment({0, 0}, {10, 10}));
  EXPECT_FALSE(diamond.IntersectsSegment({0, 0}, {1, 1}));

  MVQuad box(MVDRect(0, 0, 10, 10));
  EXPECT_TRUE(box.Intersects(diamond, false));
  MVQuad far(MVDRect(20, 20, 30, 30));
  EXPECT_FALSE(box.Intersects(far, true));
  EXPECT_TRUE(diamond.IntersectsRect(MVDRect(4, 4, 6, 6), false));
  EXPECT_FALSE(diamond.IntersectsRect(MVDRect(0, 0, 1, 1), false)) << "inside the box but outside the diamond";
  EXPECT_TRUE(diamond.IntersectsRect(MVDRect(0, 0, 1, 1), true));

  MVDRect bounds;
  diamond.GetBounds(bounds, true);
  EXPECT_EQ(bounds.right, 10);
  MVQuad cw = diamond;
  cw.MakeClockwise();
  ExpectPoint(cw[1], 10, 5);  // already in order
  std::swap(cw[1], cw[3]);
  cw.MakeClockwise();
  ExpectPoint(cw[1], 10, 5);
}

TEST(GeometryTest, LinesAndSegments) {
  MVDPoint out;
  EXPECT_FALSE(LineIntersection(out, {0, 0}, {0, 1}, {1, 0}, {1, 1}));
  ASSERT_TRUE(LineIntersection(out, {0, 0}, {1, 1}, {0, 2}, {2, 0}));
  ExpectPoint(out, 1, 1);
  ASSERT_TRUE(LineIntersection(out, {3, 0}, {3, 1}, {0, 0}, {1, 1}));
  ExpectPoint(out, 3, 3);
  EXPECT_FALSE(LineIntersection(out, {0, 0}, {1, 1}, {0, 1}, {1, 2}));

  EXPECT_FALSE(SegmentsIntersect({0, 0}, {0, 10}, {1, 2}, {1, 8})) << "vertical at different x";
  EXPECT_TRUE(SegmentsIntersect({0, 0}, {0, 10}, {0, 2}, {0, 12}));
  EXPECT_TRUE(SegmentsIntersect({0, 0}, {10, 10}, {0, 10}, {10, 0}));
  EXPECT_FALSE(SegmentsIntersect({0, 0}, {1, 1}, {0, 10}, {10, 0}));

  EXPECT_EQ(SegmentPointPosition({0, 0}, {5, 5}, {10, 10}), 0);
  EXPECT_EQ(SegmentPointPosition({0, 0}, {-1, -1}, {10, 10}), -1);
  EXPECT_EQ(SegmentPointPosition({0, 0}, {11, 11}, {10, 10}), 1);
  EXPECT_EQ(SegmentPointPosition({0, 0}, {5, 6}, {10, 10}), -2);
  EXPECT_TRUE(AreCollinear({0, 0}, {1, 1}, {2, 2}));

  CircleThroughPoints(out, {0, 0}, {1, 1}, {4, 4});
  ExpectPoint(out, 2, 2);
  CircleThroughPoints(out, {-1, 0}, {0, 1}, {1, 0});
  ExpectPoint(out, 0, 0);

  PerpendicularOffsetPoint(out, 0, 0, 10, 0, 2);
  ExpectPoint(out, 5, -2);
  PerpendicularFoot(out, {0, 0}, {10, 0}, {3, 7});
  ExpectPoint(out, 3, 0);

  bool large = false, forward = false;
  double s1 = 0, s2 = 0;
  ArcSweepThroughPoint(large, forward, s1, s2, {1, 0}, {0, 1}, {0.7, 0.7}, {0, 0});
  EXPECT_TRUE(forward);
  EXPECT_FALSE(large);
  EXPECT_NEAR(s1 + s2, kMVHalfPi, 1e-6);
  ArcSweepThroughPoint(large, forward, s1, s2, {1, 0}, {0, 1}, {-1, 0}, {0, 0});
  EXPECT_FALSE(forward);
  EXPECT_TRUE(large);
  EXPECT_NEAR(s2, kMVHalfPi, 1e-6);
}

TEST(GeometryTest, FittingAndCurves) {
  EXPECT_EQ(FitScaleFactor(MVDRect(0, 0, 10, 10), MVDRect(0, 0, 0, 5)), 0);
  EXPECT_EQ(FitScaleFactor(MVDRect(0, 0, 20, 10), MVDRect(0, 0, 10, 10)), 2);
  MVDRect fitted;
  FitDRectCentered(fitted, MVDRect(0, 0, 20, 10), MVDRect(0, 0, 10, 10));
  EXPECT_DOUBLE_EQ(fitted.top, 2.5);
  EXPECT_DOUBLE_EQ(fitted.right, 10);
  MVIRect ir;
  FitRectCentered(ir, MVIRect{0, 0, 20, 10}, MVIRect{0, 0, 10, 10});
  EXPECT_EQ(ir.top, 3);
  EXPECT_EQ(ir.bottom, 8);

  std::vector<MVDPoint> points;
  const MVDPoint control[4] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  FlattenBezier(points, control);
  ASSERT_EQ(points.size(), 34u);
  ExpectPoint(points[1], 0, 0);
  ExpectPoint(points[17], 5, 7.5);
  ExpectPoint(points[33], 10, 0);

  MVDPoint split[4] = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  SplitBezier32(split, 16, 16, 3);
  ExpectPoint(split[0], 5, 7.5);
  ExpectPoint(split[3], 10, 0);

  ExpectPoint(LineSegmentCrossing(2, 1, {3, 0}, {3, 10}), 3, 7);
  ExpectPoint(LineSegmentCrossing(2, 1, {0, 5}, {10, 5}), 2, 5);

  MVDPoint a, b;
  ASSERT_TRUE(LineRectCrossings({5, 5}, 0, MVDRect(0, 0, 10, 10), a, b));
  ExpectPoint(a, 0, 5);
  ExpectPoint(b, 10, 5);
  ASSERT_TRUE(LineRectCrossings({5, 5}, kMVHalfPi, MVDRect(0, 0, 10, 10), a, b));
  ExpectPoint(a, 5, 0);
  ExpectPoint(b, 5, 10);
  EXPECT_FALSE(LineRectCrossings({5, 20}, 0, MVDRect(0, 0, 10, 10), a, b));
  EXPECT_FALSE(LineRectCrossings({0, 0}, -std::atan(1.0), MVDRect(0, 0, 10, 10), a, b)) << "touches one corner";
  ASSERT_TRUE(LineRectCrossings({0, 0}, std::atan(1.0), MVDRect(0, 0, 10, 10), a, b)) << "diagonal through two corners";
  ExpectPoint(a, 0, 0);
  ExpectPoint(b, 10, 10);
}

}  // namespace
