#include "model/geometry/spline_segment.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geometry_fixture.h"

namespace {

using mv::testing::TestShape;

struct Spline {
  TestShape shape;
  CMVStartSegment* start;
  CMVSplineStart* splineStart;
  std::vector<CMVSplineSegment*> knots;
};

// A section: start row and spline start at `p0` with handle `h0`, then knots
// (point, handle).
void Build(Spline& s, MVDPoint p0, MVDPoint h0, std::initializer_list<std::pair<MVDPoint, MVDPoint>> knots) {
  s.start = &s.shape.Add<CMVStartSegment>(0, 1, nullptr, p0);
  s.splineStart = &s.shape.Add<CMVSplineStart>(0, 32, nullptr, p0);
  s.splineStart->GetACell()->SetDouble(h0.x);
  s.splineStart->GetBCell()->SetDouble(h0.y);
  for (const auto& [point, handle] : knots) {
    auto& k = s.shape.Add<CMVSplineSegment>(0, 16, nullptr, point);
    k.GetACell()->SetDouble(handle.x);
    k.GetBCell()->SetDouble(handle.y);
    s.knots.push_back(&k);
  }
}

TEST(SplineSegment, FlattenEvaluatesTheCubicPiece) {
  Spline s;
  Build(s, {0, 0}, {0, 30}, {{{30, 0}, {30, 30}}});
  CMVSplineSegment& knot = *s.knots[0];
  knot.Flatten();
  const auto& points = knot.GetPoints();
  ASSERT_EQ(points.size(), 34u);
  EXPECT_EQ(points[0].x, 0);
  EXPECT_EQ(points[1].x, 0) << "the begin point twice";
  // B(1/2) of (0,0) (0,30) (30,30) (30,0) is (15, 22.5).
  EXPECT_DOUBLE_EQ(points[17].x, 15);
  EXPECT_DOUBLE_EQ(points[17].y, 22.5);
  EXPECT_EQ(points.back().x, 30);

  MVDPoint min{1e9, 1e9}, max{-1e9, -1e9};
  knot.GetBounds(min, max);
  EXPECT_DOUBLE_EQ(max.y, 22.5);

  // Handles on their points: a straight run.
  Spline flat;
  Build(flat, {0, 0}, {0, 0}, {{{30, 0}, {30, 0}}});
  flat.knots[0]->Flatten();
  for (const MVDPoint& p : flat.knots[0]->GetPoints()) EXPECT_EQ(p.y, 0);
}

TEST(SplineSegment, SecondPieceStartsWithTheMirroredHandle) {
  Spline s;
  Build(s, {0, 0}, {10, 0}, {{{30, 0}, {20, 10}}, {{60, 0}, {50, 0}}});
  EXPECT_EQ(s.knots[0]->GetOutgoingHandle().x, 40);
  EXPECT_EQ(s.knots[0]->GetOutgoingHandle().y, -10);
  EXPECT_EQ(s.knots[0]->GetPoint(3).x, 40);
  EXPECT_EQ(s.splineStart->GetPoint(5).x, 10) << "a start answers its handle for every other index";
  s.knots[1]->Flatten();
  // B(1/32) leans towards the mirrored handle (40, -10).
  EXPECT_LT(s.knots[1]->GetPoints()[2].y, 0);
}

TEST(SplineSegment, HandleLengthFollowsSmoothness) {
  Spline s;
  Build(s, {0, 0}, {0, 0}, {{{10, 0}, {0, 0}}, {{10, 30}, {0, 0}}});
  s.knots[0]->RecomputeHandle(s.knots[1], 50);
  const MVDPoint h = s.knots[0]->GetHandle();
  // Nearer neighbour 10 away: length 3.5 along the direction from next to previous.
  EXPECT_NEAR(std::hypot(h.x - 10, h.y), 3.5, 1e-12);
  EXPECT_NEAR(std::atan2(h.y, h.x - 10), std::atan2(-30.0, -10.0), 1e-12);
}

TEST(SplineSegment, MirroredHandleOnlyBeforeAnotherKnot) {
  Spline s;
  Build(s, {0, 0}, {10, 0}, {{{30, 0}, {20, 10}}, {{60, 0}, {50, 0}}});
  MVGeometryHandle hit;
  EXPECT_TRUE(s.knots[0]->HitTestHandle({1, 1}, {40, -10}, 5, hit, s.knots[1]));
  EXPECT_EQ(hit.kind, 2048);
  EXPECT_EQ(hit.index, 3);
  MVGeometryHandle last;
  EXPECT_FALSE(s.knots[1]->HitTestHandle({1, 1}, {70, 0}, 5, last, nullptr));
  MVGeometryHandle noKnot;
  EXPECT_FALSE(s.splineStart->HitTestHandle({1, 1}, {10, 0}, 5, noKnot, nullptr)) << "start without a knot after it";
  EXPECT_TRUE(s.splineStart->HitTestHandle({1, 1}, {10, 0}, 5, noKnot, s.knots[0]));
}

TEST(SplineSegment, DragsMoveCellsAndReflatten) {
  Spline s;
  Build(s, {0, 0}, {10, 0}, {{{30, 0}, {20, 10}}, {{60, 0}, {50, 0}}});
  CMVSplineSegment& knot = *s.knots[0];
  MVGeometryDrag mirrored{{2048, 0, 2, 3, 0}, {}};
  knot.DragHandle(mirrored, 5, 0, s.shape);
  EXPECT_EQ(knot.GetHandle().x, 15) << "the mirrored handle moves the stored one the other way";
  MVGeometryDrag vertex{{64, 0, 2, 0, 0}, {s.knots[1]}};
  knot.DragHandle(vertex, 0, 4, s.shape);
  EXPECT_EQ(knot.GetEndPoint().y, 4);
  EXPECT_EQ(knot.GetHandle().y, 10) << "the handle does not follow its vertex";
  EXPECT_EQ(knot.GetPoints().back().y, 4);
  EXPECT_EQ(s.knots[1]->GetPoints().front().y, 4) << "the single affected knot re-flattened";
}

TEST(SplineSegment, SlideKnotAlongTheLineMovesIt) {
  Spline s;
  Build(s, {0, 0}, {5, 0}, {{{10, 0}, {8, 0}}});
  CMVSplineSegment& knot = *s.knots[0];
  knot.PlaceKnot(nullptr, {10, 0}, 50, nullptr);
  EXPECT_EQ(knot.GetLastPoint().x, 10);
  EXPECT_FALSE(knot.SlideKnot(nullptr, {20, 0}, 50, 0.1));
  EXPECT_EQ(knot.GetEndPoint().x, 20);
  EXPECT_TRUE(knot.SlideKnot(nullptr, {20, 30}, 50, 0.1)) << "off the line: a new knot";
  EXPECT_EQ(knot.GetEndPoint().x, 20);
}

TEST(SplineSegment, TransformsAndCopies) {
  Spline s;
  Build(s, {0, 0}, {10, 0}, {{{30, 0}, {20, 10}}});
  CMVSplineSegment& knot = *s.knots[0];
  knot.MoveBy({1, 2}, nullptr, nullptr, true);
  EXPECT_EQ(knot.GetHandle().x, 21);
  EXPECT_EQ(knot.GetEndPoint().y, 2);
  knot.ScaleBy(2);
  EXPECT_EQ(knot.GetHandle().y, 24);
  knot.RotateAbout({0, 0}, kMVHalfPi, nullptr, nullptr);
  EXPECT_EQ(knot.GetHandle().y, 24) << "rotation leaves the handle";

  std::unique_ptr<CMVSegment> copy = knot.Clone();
  EXPECT_EQ(copy->GetTypeCode(), mv::type::kSplineSegment);
  EXPECT_EQ(copy->GetACell()->GetDouble(), knot.GetHandle().x);

  knot.CollapseToPrevious();
  EXPECT_EQ(knot.GetEndPoint().x, 0);
  EXPECT_EQ(knot.GetHandle().x, 10) << "takes the start's outgoing handle";
}

TEST(SplineSegment, HandleGlyphs) {
  Spline s;
  Build(s, {0, 0}, {10, 0}, {{{30, 0}, {20, 10}}, {{60, 0}, {50, 0}}});
  MVHandleDrawing lone;
  s.splineStart->CollectHandles(1, 5, {}, 0, 1, nullptr, lone);
  EXPECT_TRUE(lone.marks.empty() && lone.guides.empty()) << "a spline start without a knot after it";

  MVHandleDrawing knot;
  s.knots[0]->CollectHandles(1, 5, {{2048, 0, 2, 3, 0}}, 0, 2, s.knots[1], knot);
  ASSERT_EQ(knot.guides.size(), 1u);
  ASSERT_EQ(knot.marks.size(), 3u);
  EXPECT_EQ(knot.marks[0].glyph, 64);
  EXPECT_EQ(knot.marks[1].point.x, 20) << "incoming first when the mirrored one is selected";
  EXPECT_EQ(knot.marks[2].point.x, 40);
  EXPECT_EQ(knot.marks[2].state, 5);

  MVHandleDrawing last;
  s.knots[1]->CollectHandles(1, 5, {}, 0, 3, nullptr, last);
  EXPECT_EQ(last.marks.size(), 2u) << "vertex and the incoming handle only";
}

}  // namespace
