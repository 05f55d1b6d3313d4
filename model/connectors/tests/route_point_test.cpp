// Line jumps of a route segment: crossings kept in order, merged into jumps,
// and the polylines the jumps draw.
#include "model/connectors/route_point.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

CMVRoutePoint Point(double x, double y, std::int32_t flags) {
  CMVRoutePoint p;
  p.x = x;
  p.y = y;
  p.flags = flags;
  return p;
}

void ExpectPoints(const std::vector<MVDPoint>& got, const std::vector<MVDPoint>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, want[i].x, 1e-9) << i;
    EXPECT_NEAR(got[i].y, want[i].y, 1e-9) << i;
  }
}

TEST(RoutePoint, CrossingsStayInOrderFromTheSegmentStartAndOnce) {
  // A horizontal segment from (300, 50) back to (0, 50): its start is on the right.
  const CMVRoutePoint start = Point(300, 50, 0);
  CMVRoutePoint end = Point(0, 50, CMVRoutePoint::kHorizontal);
  EXPECT_TRUE(end.AddCrossing(100, 50, 7, start));
  EXPECT_TRUE(end.AddCrossing(200, 50, 8, start));
  EXPECT_TRUE(end.AddCrossing(150, 50, 9, start));
  EXPECT_FALSE(end.AddCrossing(150, 50, 9, start)) << "the same crossing twice";
  EXPECT_TRUE(end.AddCrossing(150, 50, 10, start)) << "another connector at the same place";
  EXPECT_NE(end.flags & CMVRoutePoint::kHasJumps, 0);
  std::vector<std::int32_t> ids;
  for (const CMVLineJump& j : end.Jumps()) ids.push_back(j.id);
  EXPECT_EQ(ids, (std::vector<std::int32_t>{8, 9, 10, 7}));

  // Along y for a vertical segment running down to (0, 300).
  CMVRoutePoint down = Point(0, 300, CMVRoutePoint::kVertical);
  EXPECT_TRUE(down.AddCrossing(0, 200, 1, Point(0, 0, 0)));
  EXPECT_TRUE(down.AddCrossing(0, 100, 2, Point(0, 0, 0)));
  EXPECT_EQ(down.Jumps().front().id, 2);
}

TEST(RoutePoint, OverlappingJumpsMerge) {
  struct Case {
    const char* name;
    std::vector<double> crossings;  // x on a horizontal segment at y 50
    std::vector<double> centres;
    std::vector<double> widths;
  };
  const Case kCases[] = {
      {"30 apart: one jump", {100, 130}, {115}, {70}},
      {"50 apart: two jumps", {100, 150}, {100, 150}, {40, 40}},
      {"40 apart: touching ends merge", {100, 140}, {120}, {80}},
      {"a chain merges into one", {200, 100, 130, 165}, {150}, {140}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMVRoutePoint p = Point(400, 50, CMVRoutePoint::kHorizontal);
    for (double x : c.crossings) (void)p.AddCrossing(x, 50, static_cast<std::int32_t>(x), Point(0, 50, 0));
    p.MergeJumps(20);
    ASSERT_EQ(p.JumpShapes().size(), c.centres.size());
    for (std::size_t i = 0; i < c.centres.size(); ++i) {
      EXPECT_DOUBLE_EQ(p.JumpShapes()[i].x, c.centres[i]);
      EXPECT_DOUBLE_EQ(p.JumpShapes()[i].y, 50);
      EXPECT_DOUBLE_EQ(p.JumpShapes()[i].width, c.widths[i]);
    }
  }
}

TEST(RoutePoint, JumpShapesByStyleAndDirection) {
  const double h = 20;  // size: depth, and half the width of a single jump
  const double k = h * 0.5773502692125848;
  struct Case {
    const char* name;
    bool vertical;
    std::int32_t style;
    std::vector<MVDPoint> forward;  // travelled down or to the right, jump at (100, 100)
  };
  const Case kCases[] = {
      {"square, horizontal", false, mvJumpSquare, {{80, 100}, {80, 80}, {120, 80}, {120, 100}}},
      {"square, vertical", true, mvJumpSquare, {{100, 80}, {80, 80}, {80, 120}, {100, 120}}},
      {"two sides, horizontal", false, mvJump2sides, {{80, 100}, {100, 80}, {120, 100}}},
      {"two sides, vertical", true, mvJump2sides, {{100, 80}, {80, 100}, {100, 120}}},
      {"three sides, horizontal", false, mvJump3sides, {{80, 100}, {80 + k, 80}, {120 - k, 80}, {120, 100}}},
      {"three sides, vertical", true, mvJump3sides, {{100, 80}, {80, 80 + k}, {80, 120 - k}, {100, 120}}},
      {"gap", false, mvJumpGap, {{80, 100}, {120, 100}}},
      {"no such style", false, 6, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::int32_t flags = c.vertical ? CMVRoutePoint::kVertical : CMVRoutePoint::kHorizontal;
    for (bool forward : {true, false}) {
      // The segment runs through (100, 100) from one side or the other.
      const CMVRoutePoint before = c.vertical ? Point(100, forward ? 0 : 300, 0) : Point(forward ? 0 : 300, 100, 0);
      CMVRoutePoint p = c.vertical ? Point(100, forward ? 300 : 0, flags) : Point(forward ? 300 : 0, 100, flags);
      (void)p.AddCrossing(100, 100, 5, before);
      p.MergeJumps(h);
      p.BuildJumpShapes(before, c.style, h);
      std::vector<MVDPoint> want = c.forward;
      if (!forward) want.assign(c.forward.rbegin(), c.forward.rend());
      ExpectPoints(p.JumpShapes().front().points, want);
    }
  }
}

TEST(RoutePoint, ArcIsAHalfCircleBulgingUpOrLeft) {
  for (bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    CMVRoutePoint p = vertical ? Point(100, 300, CMVRoutePoint::kVertical) : Point(300, 100, CMVRoutePoint::kHorizontal);
    const CMVRoutePoint before = Point(vertical ? 100 : 0, vertical ? 0 : 100, 0);
    (void)p.AddCrossing(100, 100, 5, before);
    p.MergeJumps(20);
    p.BuildJumpShapes(before, mvJumpArc, 20);
    const std::vector<MVDPoint>& arc = p.JumpShapes().front().points;
    ASSERT_EQ(arc.size(), 11u);
    for (const MVDPoint& q : arc) EXPECT_NEAR(std::hypot(q.x - 100, q.y - 100), 20, 1e-6);
    const MVDPoint apex = vertical ? MVDPoint{80, 100} : MVDPoint{100, 80};
    EXPECT_NEAR(arc[5].x, apex.x, 1e-6);
    EXPECT_NEAR(arc[5].y, apex.y, 1e-6);
    EXPECT_NEAR(vertical ? arc.front().y : arc.front().x, 80, 1e-6) << "travel order: from the segment start";
  }
}

}  // namespace

namespace {

// x, y, id of each crossing, then x, y, width and point count of each jump.
std::vector<double> JumpState(const CMVRoutePoint& p) {
  std::vector<double> out;
  for (const CMVLineJump& j : p.Jumps()) out.insert(out.end(), {j.x, j.y, static_cast<double>(j.id)});
  for (const CMVJumpShape& s : p.JumpShapes())
    out.insert(out.end(), {s.x, s.y, s.width, static_cast<double>(s.points.size())});
  return out;
}

}  // namespace

// The lists live outside the point until its first crossing: a copy must
// still own lists of its own, and a point without crossings answers empty
// ones whatever was cleared.
TEST(RoutePoint, CopiesOwnTheirCrossingsAndJumps) {
  const CMVRoutePoint start = Point(0, 50, 0);
  CMVRoutePoint crossed = Point(300, 50, CMVRoutePoint::kHorizontal);
  ASSERT_TRUE(crossed.AddCrossing(100, 50, 7, start));
  ASSERT_TRUE(crossed.AddCrossing(200, 50, 8, start));
  crossed.MergeJumps(20);
  crossed.BuildJumpShapes(start, mvJump2sides, 20);
  const std::vector<double> before = JumpState(crossed);
  ASSERT_FALSE(before.empty());

  struct Case {
    const char* name;
    CMVRoutePoint (*copy)(const CMVRoutePoint&);
  };
  const Case cases[] = {
      {"copy made", [](const CMVRoutePoint& p) { return CMVRoutePoint(p); }},
      {"copy assigned over a point with crossings",
       [](const CMVRoutePoint& p) {
         CMVRoutePoint q = Point(5, 5, 0);
         (void)q.AddCrossing(1, 5, 99, Point(0, 5, 0));
         q = p;
         return q;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMVRoutePoint copy = c.copy(crossed);
    EXPECT_EQ(JumpState(copy), before);
    EXPECT_EQ(copy.flags, crossed.flags);
    copy.EditJumps().clear();
    copy.ClearJumpShapes();
    (void)copy.AddCrossing(150, 50, 9, start);
    EXPECT_EQ(JumpState(crossed), before) << "the original kept its lists";
  }

  CMVRoutePoint cleared = crossed;
  cleared.ClearJumpShapes();
  EXPECT_EQ(cleared.Jumps().size(), 2u) << "the crossings stay";
  EXPECT_TRUE(cleared.JumpShapes().empty());
  cleared.ClearJumps();
  EXPECT_TRUE(JumpState(cleared).empty());
  cleared.MergeJumps(20);
  cleared.BuildJumpShapes(start, mvJump2sides, 20);
  EXPECT_TRUE(JumpState(cleared).empty()) << "no crossings, no jumps";
  const CMVRoutePoint moved = std::move(crossed);
  EXPECT_EQ(JumpState(moved), before);
}
