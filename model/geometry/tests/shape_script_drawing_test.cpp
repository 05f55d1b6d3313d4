// Script drawing into shapes: the figures and the path commands.
#include "model/geometry/tests/shape_ops_support.h"

namespace {

using namespace mv::testing;

class ScriptDrawing : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InstallFormulas(); }
  OpsPage page;
  std::unique_ptr<CMVShape> shape = CMVShape::CreateEmpty(&page, 1);

  const CMVSegment& Row(int section, int row) const { return *shape->GetSection(section)->GetSegment(row); }
  std::u16string Formula(CMVProperty* cell) const { return shape->GetCellFormulaText(*cell); }
};

TEST_F(ScriptDrawing, LineOnANewShapeMovesTheShapeToItsStart) {
  shape->DrawLine({100, 100}, {300, 200});
  EXPECT_EQ(shape->GetPinX(), 100);
  EXPECT_EQ(shape->GetPinY(), 100);
  EXPECT_TRUE(SamePoints(*shape->GetSection(0), {{0, 0}, {200, 100}}));
  EXPECT_FALSE(shape->GetSection(0)->IsFilled());
  shape->FitToGeometryNoUndo();
  EXPECT_EQ(shape->GetWidth(), 200);
  EXPECT_EQ(shape->GetHeight(), 100);
}

TEST_F(ScriptDrawing, RectanglesCloseByFormulasEachInItsSection) {
  shape->DrawRect({0, 0}, {100, 50});
  shape->FitToGeometryNoUndo();
  shape->DrawRect({10, 10}, {40, 30});
  ASSERT_EQ(shape->GetSectionCount(), 2) << "the first section holds five rows";
  for (int s = 0; s < 2; ++s) {
    SCOPED_TRACE(s);
    const CMVGeometrySection& section = *shape->GetSection(s);
    EXPECT_EQ(section.GetSegmentCount(), 5);
    EXPECT_TRUE(section.IsFilled());
    const std::u16string n = s == 0 ? u"1" : u"2";
    EXPECT_EQ(Formula(section.GetLastSegment()->GetXCell()), u"Geometry" + n + u".X1");
    EXPECT_EQ(Formula(section.GetLastSegment()->GetYCell()), u"Geometry" + n + u".Y1");
  }
  EXPECT_TRUE(SamePoints(*shape->GetSection(1), {{10, 10}, {40, 10}, {40, 30}, {10, 30}, {10, 10}}));
}

TEST_F(ScriptDrawing, OvalInANewSection) {
  shape->DrawLine({0, 0}, {10, 0});
  shape->DrawOval({0, 0}, {200, 100});
  ASSERT_EQ(shape->GetSectionCount(), 2);
  const CMVGeometrySection& oval = *shape->GetSection(1);
  ASSERT_EQ(oval.GetSegmentCount(), 3);
  EXPECT_TRUE(SamePoints(oval, {{0, 50}, {200, 50}, {0, 50}}));
  struct Want {
    double a, b;
  };
  const Want kControls[] = {{100, 0}, {100, 100}};
  for (int r = 1; r <= 2; ++r) {
    SCOPED_TRACE(r);
    auto* arc = shape->GetSection(1)->GetSegment(r)->AsLineSegment();
    ASSERT_NE(arc, nullptr);
    EXPECT_EQ(arc->GetRowKind(), mv::IGeometryRow::kEllipticArc);
    EXPECT_DOUBLE_EQ(arc->GetControlPoint().x, kControls[r - 1].a);
    EXPECT_DOUBLE_EQ(arc->GetControlPoint().y, kControls[r - 1].b);
    EXPECT_NEAR(arc->GetCCell()->GetDouble(), 2, 1e-9);
    EXPECT_NEAR(arc->GetDCell()->GetDouble(), 0, 1e-9);
  }
  EXPECT_TRUE(oval.IsFilled());
  EXPECT_EQ(Formula(oval.GetLastSegment()->GetXCell()), u"Geometry2.X1");
}

TEST_F(ScriptDrawing, SquareOvalIsMadeOfCircularArcs) {
  shape->DrawOval({0, 0}, {100, 100});
  const CMVGeometrySection& oval = *shape->GetSection(0);
  ASSERT_EQ(oval.GetSegmentCount(), 3);
  EXPECT_EQ(oval.GetSegment(1)->GetRowKind(), mv::IGeometryRow::kCircularArc);
  EXPECT_EQ(oval.GetSegment(2)->GetRowKind(), mv::IGeometryRow::kCircularArc);
}

TEST_F(ScriptDrawing, SectorIsAnOpenArcThroughItsMiddle) {
  shape->DrawSector({0, 0}, {50, 20}, {100, 0});
  const CMVGeometrySection& section = *shape->GetSection(0);
  ASSERT_EQ(section.GetSegmentCount(), 2);
  auto* arc = shape->GetSection(0)->GetSegment(1)->AsLineSegment();
  EXPECT_EQ(arc->GetRowKind(), mv::IGeometryRow::kCircularArc);
  EXPECT_DOUBLE_EQ(arc->GetControlPoint().x, 50);
  EXPECT_DOUBLE_EQ(arc->GetControlPoint().y, 20);
  EXPECT_FALSE(section.IsFilled());
}

TEST_F(ScriptDrawing, PathCommandsBuildAndCloseAPath) {
  auto other = CMVShape::CreateEmpty(&page, 2);
  other->ScriptMoveTo(10, 20);
  EXPECT_EQ(other->GetPinX(), 10) << "a never-fitted shape moves onto the start";
  EXPECT_EQ(other->GetPinY(), 20);
  EXPECT_TRUE(SamePoints(*other->GetSection(0), {{0, 0}}));

  shape->ScriptMoveTo(0, 0);
  shape->ScriptLineTo(100, 0);
  shape->ScriptLineTo(100, 50);
  EXPECT_EQ(shape->GetWidth(), 100) << "each command refits";
  EXPECT_EQ(shape->GetHeight(), 50);
  EXPECT_FALSE(shape->GetSection(0)->IsFilled());
  shape->ScriptLineTo(0.00005, 0);
  const CMVGeometrySection& section = *shape->GetSection(0);
  EXPECT_TRUE(section.IsFilled()) << "back on its start within 0.0001";
  EXPECT_EQ(Formula(section.GetLastSegment()->GetXCell()), u"Geometry1.X1");

  // A MOVETO after the path opens a new section; on a fitted shape the
  // shape stays where it is.
  const double pinX = shape->GetPinX();
  shape->ScriptMoveTo(0, 0);
  shape->ScriptArcTo(20, 0, 10, 5);
  EXPECT_EQ(shape->GetSectionCount(), 2);
  EXPECT_EQ(shape->GetSection(1)->GetSegment(1)->GetRowKind(), mv::IGeometryRow::kCircularArc);
  EXPECT_EQ(shape->GetPinX(), pinX);
}

TEST_F(ScriptDrawing, SplineCommands) {
  shape->ScriptSplineStart(0, 0, 10, 10);
  shape->ScriptSplineStart(0, 0, 20, 5);  // replaces the first
  const CMVGeometrySection& section = *shape->GetSection(0);
  ASSERT_EQ(section.GetSegmentCount(), 2);
  EXPECT_EQ(section.GetSegment(1)->GetRowKind(), mv::IGeometryRow::kSplineStart);
  shape->ScriptSplineTo(100, 40, 0, 0);
  ASSERT_EQ(section.GetSegmentCount(), 3);
  EXPECT_EQ(section.GetSegment(2)->GetRowKind(), mv::IGeometryRow::kSpline);

  // After a line, SPLINETO adds nothing but still refits.
  shape->ScriptLineTo(150, 40);
  shape->WidthCell().SetDouble(1);
  shape->ScriptSplineTo(200, 0, 0, 0);
  EXPECT_EQ(shape->GetSection(0)->GetSegmentCount(), 4);
  EXPECT_GT(shape->GetWidth(), 100);
}

}  // namespace
