// The builders of new shapes and the path appends.
#include <cmath>

#include "model/geometry/tests/shape_ops_support.h"

namespace {

using namespace mv::testing;

TEST(ShapeBuilders, RectangleFillsItsBoxAndClosesOnItsStart) {
  InstallFormulas();
  OpsPage page;
  // The drawing tool starts the shape at the first corner.
  auto shape = CMVShape::CreateAtPoint(&page, 1, 10, 20);
  shape->AddRectangleGeometry(10, 20, 110, 70);
  EXPECT_EQ(shape->GetWidth(), 100);
  EXPECT_EQ(shape->GetHeight(), 50);
  EXPECT_EQ(shape->GetPinX(), 60);
  EXPECT_EQ(shape->GetPinY(), 45);
  EXPECT_EQ(shape->GetLocPinX(), 50);
  EXPECT_EQ(shape->GetLocPinY(), 25);
  const CMVGeometrySection& section = *shape->GetSection(0);
  EXPECT_TRUE(SamePoints(section, {{0, 0}, {0, 50}, {100, 50}, {100, 0}, {0, 0}}));
  EXPECT_TRUE(section.IsFilled());
  EXPECT_TRUE(section.IsClosed(true));
  EXPECT_EQ(shape->GetCellFormulaText(*section.GetLastSegment()->GetXCell()), u"Geometry1.X1");
  // Moved rows hold generated formulas: they follow the frame.
  EXPECT_TRUE(section.GetSegment(2)->GetXCell()->IsGuarded());
}

TEST(ShapeBuilders, EllipseIsTwoEllipticArcsThroughTheSides) {
  InstallFormulas();
  OpsPage page;
  auto shape = CMVShape::CreateAtPoint(&page, 1, 0, 0);
  shape->AddEllipseGeometry(10, 20, 110, 70);
  const CMVGeometrySection& section = *shape->GetSection(0);
  ASSERT_EQ(section.GetSegmentCount(), 3);
  EXPECT_TRUE(SamePoints(section, {{0, 25}, {100, 25}, {0, 25}}));
  auto* first = section.GetSegment(1)->AsLineSegment();
  auto* second = section.GetSegment(2)->AsLineSegment();
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->GetRowKind(), mv::IGeometryRow::kEllipticArc);
  EXPECT_DOUBLE_EQ(first->GetControlPoint().x, 50);
  EXPECT_DOUBLE_EQ(first->GetControlPoint().y, 0);
  EXPECT_DOUBLE_EQ(second->GetControlPoint().y, 50);
  EXPECT_DOUBLE_EQ(first->GetCCell()->GetDouble(), 2);
  EXPECT_DOUBLE_EQ(first->GetDCell()->GetDouble(), 0);
  EXPECT_TRUE(section.IsFilled());
  EXPECT_EQ(shape->GetWidth(), 100);
  EXPECT_EQ(shape->GetHeight(), 50);
}

TEST(ShapeBuilders, OneDimensionalFigures) {
  InstallFormulas();
  struct Case {
    const char* name;
    void (CMVShape::*make)(MVDPoint, MVDPoint);
    int kind;
  };
  const Case kCases[] = {{"line", &CMVShape::MakeLine, mv::IGeometryRow::kLine},
                         {"arc", &CMVShape::MakeArc, mv::IGeometryRow::kCircularArc},
                         {"elliptic arc", &CMVShape::MakeEllipticArc, mv::IGeometryRow::kEllipticArc}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    OpsPage page;
    auto shape = CMVShape::CreateAtPoint(&page, 1, 0, 0);
    ((*shape).*c.make)({0, 0}, {30, 40});
    EXPECT_DOUBLE_EQ(shape->GetWidth(), 50);
    EXPECT_EQ(shape->GetHeight(), 0);
    EXPECT_DOUBLE_EQ(shape->GetAngle(), std::atan2(40, 30));
    EXPECT_DOUBLE_EQ(shape->GetPinX(), 15);
    EXPECT_DOUBLE_EQ(shape->GetPinY(), 20);
    EXPECT_DOUBLE_EQ(shape->GetLocPinX(), 25);
    EXPECT_TRUE(shape->IsOneDimensional());
    ASSERT_EQ(shape->GetSection(0)->GetSegmentCount(), 2);
    EXPECT_EQ(shape->GetSection(0)->GetSegment(1)->GetRowKind(), c.kind);
    EXPECT_DOUBLE_EQ(shape->GetSection(0)->GetSegment(1)->GetEndPoint().x, 50);
    EXPECT_TRUE(shape->IsSingleSegment());
  }
}

TEST(ShapeBuilders, ArcThroughThreePointsBulgesToTheMiddlePoint) {
  InstallFormulas();
  struct Case {
    const char* name;
    MVDPoint middle;
    double locPinFactor;  // LocPinY / Height
  };
  // The begin and end lie on the x axis: the middle point's side decides
  // which frame edge the line of the ends runs along.
  const Case kCases[] = {{"below", {50, 20}, 0}, {"above", {50, -20}, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    OpsPage page;
    auto shape = CMVShape::CreateAtPoint(&page, 1, 0, 0);
    shape->MakeArcThrough({0, 0}, c.middle, {100, 0});
    EXPECT_NEAR(shape->GetHeight(), 20, 1e-6);
    EXPECT_NEAR(shape->GetLocPinY(), 20 * c.locPinFactor, 1e-6);
    MVDPoint min{1e300, 1e300}, max{-1e300, -1e300};
    shape->GetGeometryBounds(min, max);
    EXPECT_NEAR(min.y, 0, 1e-6);
    EXPECT_NEAR(max.y, 20, 1e-6);
  }
}

TEST(ShapeBuilders, AppendsCloseOnTheStartExceptSplineStarts) {
  InstallFormulas();
  OpsPage page;
  auto shape = NewShape(page, {0, 0}, 100, 100);
  (void)shape->SetSectionStart(0, 10, 10);
  ASSERT_NE(shape->AppendLineTo(90, 10), nullptr);
  ASSERT_NE(shape->AppendArcTo(90, 90, 100, 50), nullptr);
  EXPECT_FALSE(shape->GetSection(0)->IsFilled());
  CMVSegment* closing = shape->AppendLineTo(10.00005, 10);
  ASSERT_NE(closing, nullptr);
  EXPECT_TRUE(shape->GetSection(0)->IsFilled());
  EXPECT_EQ(shape->GetCellFormulaText(*closing->GetYCell()), u"Geometry1.Y1");

  (void)shape->AddEmptySection();
  (void)shape->SetSectionStart(1, 0, 0);
  CMVSegment* start = shape->AppendSplineStart(5, 5, 6, 7);
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(start->GetRowKind(), mv::IGeometryRow::kSplineStart);
  EXPECT_TRUE(SamePoints(*shape->GetSection(1), {{5, 5}, {5, 5}}));
  (void)shape->AppendSplineTo(20, 20, 15, 10);
  EXPECT_EQ(shape->GetSection(1)->GetSegmentCount(), 3);
  EXPECT_FALSE(shape->GetSection(1)->IsFilled());
  EXPECT_EQ(shape->SetSectionStart(7, 0, 0), nullptr);
}

}  // namespace
