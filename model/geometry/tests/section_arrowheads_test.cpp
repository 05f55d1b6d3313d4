#include "model/geometry/section_arrowheads.h"

#include <cmath>

#include <gtest/gtest.h>

#include "core/dc/arrowhead.h"
#include "geometry_fixture.h"

namespace {

using mv::testing::TestShape;

const CMVArrow& Head(int number) { return ArrowCatalogue()[static_cast<std::size_t>(number - 1)]; }

// A section from (0, 0) through the given points, caches built.
CMVGeometrySection& Path(TestShape& shape, std::initializer_list<MVDPoint> points) {
  shape.Add<CMVStartSegment>(0, mv::IGeometryRow::kStart, nullptr, MVDPoint{0, 0});
  for (const MVDPoint& p : points) shape.Add<CMVLineSegment>(0, mv::IGeometryRow::kLine, nullptr).SetEndPoint(p.x, p.y);
  shape.sections[0]->RebuildPointCaches();
  return *shape.sections[0];
}

TEST(SectionArrowheads, AngleAndBoundsAtEitherEnd) {
  TestShape shape;
  const CMVGeometrySection& line = Path(shape, {{100, 0}});
  EXPECT_NEAR(GetHeadAngleAtSectionEnd(Head(4), line, false, 2, 0.7), kMVPi, 1e-9);
  EXPECT_NEAR(GetHeadAngleAtSectionEnd(Head(4), line, true, 2, 0.7), 0, 1e-9);
  TestShape lone;
  EXPECT_EQ(GetHeadAngleAtSectionEnd(Head(4), Path(lone, {}), false, 2, 0.7), 0) << "one row: no direction";

  const double s = std::sqrt(0.5);
  MVDPoint lo{1e9, 1e9}, hi{-1e9, -1e9};
  ExtendBoundsAtSectionEnd(Head(1), lo, hi, line, false, 2);
  EXPECT_NEAR(lo.x, 100 - 40 * s, 1e-6);
  EXPECT_NEAR(lo.y, -60 * s, 1e-6);
  EXPECT_NEAR(hi.x, 100 + 60 * s, 1e-6);
  EXPECT_NEAR(hi.y, 40 * s, 1e-6);

  struct Shift : mv::PointTransformer {
    MVDPoint LocalToWorld(const MVDPoint& p) const override { return {p.x + 10, p.y + 5}; }
  } shift;
  lo = {1e9, 1e9};
  hi = {-1e9, -1e9};
  ExtendBoundsByPlacedHead(Head(4), lo, hi, line, false, 3, 0.7, &shift);
  EXPECT_NEAR(lo.x, 100 - 60 + 10, 1e-6);
  EXPECT_NEAR(lo.y, -30 + 5, 1e-6);
  EXPECT_NEAR(hi.x, 110, 1e-6);
  EXPECT_NEAR(hi.y, 35, 1e-6);
}

TEST(SectionArrowheads, AttachAndHitTest) {
  TestShape shape;
  const CMVGeometrySection& path = Path(shape, {{50, 0}, {100, 0}});
  MVDPoint at;
  EXPECT_EQ(FindAttachOnSection(Head(4), path, {100, 0}, at, 2), 2) << "found on the second row";
  EXPECT_NEAR(at.x, 60, 1e-9);
  EXPECT_EQ(FindAttachOnSection(Head(4), path, {1000, 0}, at, 2), -1);

  EXPECT_TRUE(HitTestAtSectionEnd(Head(4), 1, {80, 0}, path, false, 2));
  EXPECT_FALSE(HitTestAtSectionEnd(Head(4), 1, {120, 0}, path, false, 2));
  EXPECT_TRUE(HitTestAtSectionEnd(Head(4), 1, {20, 0}, path, true, 2));
  EXPECT_FALSE(HitTestAtSectionEnd(Head(4), 1, {20, 30}, path, true, 2));
}

}  // namespace
