#include "model/geometry/corner_rounding.h"

#include <cmath>

#include <gtest/gtest.h>

#include "geometry_fixture.h"
#include "model/geometry/line_segment.h"

namespace {

using mv::testing::TestShape;

double Dist(MVDPoint a, MVDPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST(RoundPolylineCorners, RightAngleBecomesQuarterArc) {
  std::vector<MVDPoint> route{{0, 0}, {100, 0}, {100, 100}};
  mv::RoundPolylineCorners(route, 10);
  ASSERT_EQ(route.size(), 32u) << "both ends, two midpoints, 28 arc points";
  EXPECT_NEAR(route[1].x, 50, 1e-9);
  EXPECT_NEAR(route[1].y, 0, 1e-9);
  EXPECT_NEAR(route[30].x, 100, 1e-9);
  EXPECT_NEAR(route[30].y, 50, 1e-9);
  for (std::size_t i = 2; i < 30; ++i) EXPECT_NEAR(Dist(route[i], {90, 10}), 10, 1e-6) << i;
}

TEST(RoundPolylineCorners, RadiusTooLargeFitsTheShorterHalfEdge) {
  std::vector<MVDPoint> route{{0, 0}, {20, 0}, {20, 100}};
  mv::RoundPolylineCorners(route, 30);
  ASSERT_EQ(route.size(), 32u);
  // Touches the short edge 0.99 of its half length (10) from the corner.
  const MVDPoint centre{20 - 9.9, 9.9};
  for (std::size_t i = 2; i < 30; ++i) EXPECT_NEAR(Dist(route[i], centre), 9.9, 1e-6) << i;
}

TEST(RoundPolylineCorners, VerticesThatStaySharp) {
  struct Case {
    const char* name;
    std::vector<MVDPoint> route;
    double radius;
  };
  const Case kCases[] = {
      {"no rounding", {{0, 0}, {100, 0}, {100, 100}}, 0},
      {"collinear vertices", {{0, 0}, {50, 0}, {100, 0}}, 10},
      {"touching points closer than 1", {{0, 0}, {100, 0}, {100, 100}}, 0.3},
      {"vanishing radius is never enlarged", {{0, 0}, {100, 0}, {100, 100}}, 1e-5},
      {"two points", {{0, 0}, {100, 0}}, 10},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<MVDPoint> route = c.route;
    mv::RoundPolylineCorners(route, c.radius);
    ASSERT_EQ(route.size(), c.route.size());
    for (std::size_t i = 0; i < route.size(); ++i) {
      EXPECT_EQ(route[i].x, c.route[i].x);
      EXPECT_EQ(route[i].y, c.route[i].y);
    }
  }
}

TEST(ArcConstructions, ArcPointsAndDegenerateArcs) {
  EXPECT_EQ(mv::ArcInteriorPoints({0, 0}, 10, 0, kMVPi).size(), 58u);
  EXPECT_EQ(mv::ArcInteriorPoints({0, 0}, 10, 0, 10 * kMVPi / 180).size(), 8u);

  MVDPoint centre;
  double radius = 1, start = 1, sweep = 1;
  EXPECT_FALSE(ArcThroughThreePoints({0, 0}, {0.5, 0.5}, {0.5, 0.5}, centre, radius, start, sweep))
      << "ends closer than 1";
  ASSERT_TRUE(ArcThroughThreePoints({0, 0}, {5, 0}, {10, 0}, centre, radius, start, sweep));
  EXPECT_EQ(radius, 0);
  EXPECT_EQ(sweep, 0);
  // Quarter circle around (0, 0), turning positively from (10, 0) to (0, 10).
  const double h = 10 * std::sqrt(0.5);
  ASSERT_TRUE(ArcThroughThreePoints({10, 0}, {h, h}, {0, 10}, centre, radius, start, sweep));
  EXPECT_NEAR(centre.x, 0, 1e-9);
  EXPECT_NEAR(radius, 10, 1e-9);
  EXPECT_NEAR(std::remainder(start, kMVTwoPi), 0, 1e-9);
  EXPECT_NEAR(sweep, kMVHalfPi, 1e-6);
  // The other way round: start pi/2, sweep negative.
  ASSERT_TRUE(ArcThroughThreePoints({0, 10}, {h, h}, {10, 0}, centre, radius, start, sweep));
  EXPECT_NEAR(start, kMVHalfPi, 1e-9);
  EXPECT_NEAR(sweep, -kMVHalfPi, 1e-6);

  MVDPoint t1, t2, m;
  EXPECT_FALSE(FilletCorner(5, {0, 0}, {10, 0}, {20, 0}, t1, t2, m)) << "collinear";
  ASSERT_TRUE(FilletCorner(5, {0, 0}, {10, 0}, {10, 10}, t1, t2, m));
  EXPECT_NEAR(t1.x, 5, 1e-9);
  EXPECT_NEAR(t2.y, 5, 1e-9);
  EXPECT_NEAR(Dist(m, {5, 5}), 5, 1e-9);
}

// A section's polylines owned by the test: entry 0 the start point.
struct Section {
  std::vector<std::vector<MVDPoint>> entries;
  mv::SectionPolylines List() {
    mv::SectionPolylines list;
    for (auto& e : entries) list.push_back(&e);
    return list;
  }
  std::vector<MVDPoint> Outline() const {
    std::vector<MVDPoint> all;
    for (const auto& e : entries) all.insert(all.end(), e.begin(), e.end());
    return all;
  }
};

Section Rectangle(double w, double h) { return {{{{0, 0}}, {{w, 0}}, {{w, h}}, {{0, h}}, {{0, 0}}}}; }

TEST(RoundSectionCorners, ClosedRectangleRoundsEveryCornerOnItsBisector) {
  Section rect = Rectangle(100, 50);
  mv::RoundSectionCorners(rect.List(), true, 10);
  const MVDPoint centres[4] = {{90, 10}, {90, 40}, {10, 40}, {10, 10}};
  for (std::size_t k = 1; k < rect.entries.size(); ++k) {
    for (const MVDPoint& p : rect.entries[k]) {
      const bool inCorner = (p.x < 10 - 1e-9 || p.x > 90 + 1e-9) && (p.y < 10 - 1e-9 || p.y > 40 + 1e-9);
      if (!inCorner) {
        EXPECT_TRUE(p.x == 0 || p.x == 100 || p.y == 0 || p.y == 50 || std::fabs(p.x) < 1e-9 ||
                    std::fabs(p.y) < 1e-9 || std::fabs(p.x - 100) < 1e-9 || std::fabs(p.y - 50) < 1e-9)
            << "entry " << k << " (" << p.x << ", " << p.y << ") is on no edge";
        continue;
      }
      double best = 1e9;
      for (const MVDPoint& c : centres) best = std::min(best, std::fabs(Dist(p, c) - 10));
      // Arc points, or the point where a chord crosses the bisector.
      EXPECT_LT(best, 0.01) << "entry " << k << " (" << p.x << ", " << p.y << ") is off the arcs";
    }
  }
  // Each entry before a corner ends on that corner's bisector; the closing
  // corner at the start point is rounded too.
  const MVDPoint& e1 = rect.entries[1].back();
  EXPECT_NEAR(e1.x + e1.y, 100, 1e-6);
  const MVDPoint& e4 = rect.entries[4].back();
  EXPECT_NEAR(e4.x, e4.y, 1e-6);
  EXPECT_GT(e4.x, 0.5);
  for (const MVDPoint& p : rect.Outline())
    for (const MVDPoint& corner : {MVDPoint{100, 0}, MVDPoint{100, 50}, MVDPoint{0, 50}})
      EXPECT_GT(Dist(p, corner), 1) << "a corner stayed sharp";
}

TEST(RoundSectionCorners, OpenSectionKeepsItsEnds) {
  Section path{{{{0, 0}}, {{100, 0}}, {{100, 100}}}};
  mv::RoundSectionCorners(path.List(), false, 10);
  EXPECT_EQ(path.entries[2].back().x, 100);
  EXPECT_EQ(path.entries[2].back().y, 100);
  EXPECT_NEAR(path.entries[1].back().x + path.entries[1].back().y, 100, 1e-6);
  EXPECT_EQ(path.entries[0].size(), 1u);
}

TEST(RoundSectionCorners, DegenerateCorners) {
  // Collinear rows, one open row, and no radius change nothing.
  Section straight{{{{0, 0}}, {{50, 0}}, {{100, 0}}}};
  mv::RoundSectionCorners(straight.List(), false, 10);
  EXPECT_EQ(straight.entries[1].size(), 1u);
  EXPECT_EQ(straight.entries[1][0].x, 50);
  Section single{{{{0, 0}}, {{50, 0}}}};
  mv::RoundSectionCorners(single.List(), false, 10);
  EXPECT_EQ(single.entries[1].size(), 1u);
  Section none = Rectangle(100, 50);
  mv::RoundSectionCorners(none.List(), true, 0);
  EXPECT_EQ(none.Outline().size(), 5u);

  // A radius far beyond the short edges is cut down to fit them.
  Section narrow = Rectangle(20, 100);
  mv::RoundSectionCorners(narrow.List(), true, 50);
  for (const MVDPoint& p : narrow.Outline()) {
    EXPECT_GE(p.x, -1e-9);
    EXPECT_LE(p.x, 20 + 1e-9);
    EXPECT_GE(p.y, -1e-9);
    EXPECT_LE(p.y, 100 + 1e-9);
    for (const MVDPoint& corner : {MVDPoint{20, 0}, MVDPoint{20, 100}, MVDPoint{0, 100}})
      EXPECT_GT(Dist(p, corner), 0.5);
  }
}

TEST(CornerRoundingRecord, StraightRowsShareTheFilletOfTheirCorner) {
  TestShape shape;
  auto& start = shape.Add<CMVStartSegment>(0, mv::IGeometryRow::kStart, nullptr, MVDPoint{0, 0});
  auto& first = shape.Add<CMVLineSegment>(0, mv::IGeometryRow::kLine, nullptr);
  first.SetEndPoint(100, 0);
  auto& second = shape.Add<CMVLineSegment>(0, mv::IGeometryRow::kLine, nullptr);
  second.SetEndPoint(100, 50);
  shape.Add<CMVLineSegment>(0, mv::IGeometryRow::kLine, nullptr).SetEndPoint(0, 50);
  auto& closing = shape.Add<CMVLineSegment>(0, mv::IGeometryRow::kLine, nullptr);
  closing.SetEndPoint(0, 0);

  ASSERT_TRUE(second.SetCornerRounding(10));
  const CMVCornerRounding* r = first.GetCornerRounding();
  ASSERT_NE(r, nullptr) << "the row before the corner holds it";
  ASSERT_TRUE(r->HasArc());
  EXPECT_NEAR(r->GetCentre().x, 90, 1e-9);
  EXPECT_NEAR(r->GetCentre().y, 10, 1e-9);
  EXPECT_NEAR(r->GetRadius(), 10, 1e-9);
  EXPECT_NEAR(r->GetArcBegin().x, 90, 1e-6);
  EXPECT_NEAR(r->GetArcEnd().y, 10, 1e-6);
  EXPECT_EQ(second.GetCornerRounding(), nullptr);

  // Copies do not take the record over.
  EXPECT_EQ(first.Clone()->GetCornerRounding(), nullptr);

  ASSERT_TRUE(second.SetCornerRounding(0));
  EXPECT_EQ(first.GetCornerRounding(), nullptr);

  // After the start row the corner is the closing one, known only while the
  // start row links to the last row.
  EXPECT_FALSE(first.SetCornerRounding(10));
  start.SetPrevious(&closing);
  EXPECT_TRUE(first.SetCornerRounding(10));
  ASSERT_NE(closing.GetCornerRounding(), nullptr);
  EXPECT_NEAR(closing.GetCornerRounding()->GetCentre().x, 10, 1e-6);
  EXPECT_NEAR(closing.GetCornerRounding()->GetCentre().y, 10, 1e-6);
  start.SetPrevious(nullptr);

  // An arc row has no straight corner; parallel rows hold no arc.
  auto& arc = shape.Add<CMVLineSegment>(1, mv::IGeometryRow::kCircularArc, nullptr, MVDPoint{50, 10});
  EXPECT_FALSE(arc.SetCornerRounding(0));
  TestShape flat;
  flat.Add<CMVStartSegment>(0, mv::IGeometryRow::kStart, nullptr, MVDPoint{0, 0});
  auto& a = flat.Add<CMVLineSegment>(0, mv::IGeometryRow::kLine, nullptr);
  a.SetEndPoint(50, 0);
  auto& b = flat.Add<CMVLineSegment>(0, mv::IGeometryRow::kLine, nullptr);
  b.SetEndPoint(100, 0);
  ASSERT_TRUE(b.SetCornerRounding(10));
  ASSERT_NE(a.GetCornerRounding(), nullptr);
  EXPECT_FALSE(a.GetCornerRounding()->HasArc());
}

}  // namespace
