#include <gtest/gtest.h>

#include <cmath>

#include "geometry_fixture.h"
#include "model/geometry/line_segment.h"

namespace {

using mv::testing::TestShape;

MVDPoint OnEllipse(MVDPoint centre, double rx, double ry, double axis, double t) {
  const double x = rx * std::cos(t), y = ry * std::sin(t);
  return {centre.x + x * std::cos(axis) - y * std::sin(axis), centre.y + x * std::sin(axis) + y * std::cos(axis)};
}

// Appends a section holding a start row and an elliptic row through three
// parameters of the given ellipse; `lines` straight rows come between.
CMVLineSegment& AddEllipse(TestShape& shape, MVDPoint centre, double rx, double ry, double axis, double aspect,
                           int lines = 0) {
  const int s = static_cast<int>(shape.sections.size());
  shape.Add<CMVStartSegment>(s, 1, nullptr, OnEllipse(centre, rx, ry, axis, 0.4));
  for (int i = 0; i < lines; ++i) shape.Add<CMVLineSegment>(s, 2, nullptr, OnEllipse(centre, rx, ry, axis, 0.4));
  auto& row = shape.Add<CMVLineSegment>(s, 8, nullptr, OnEllipse(centre, rx, ry, axis, 2.9));
  const MVDPoint c = OnEllipse(centre, rx, ry, axis, 1.6);
  row.SetControlPoint(c.x, c.y, nullptr);
  row.GetCCell()->SetDouble(aspect);
  row.GetDCell()->SetDouble(axis);
  return row;
}

std::int32_t IntItem(const CMVDoubleProp& cell, std::size_t i) { return cell.GetFormula()->Items()[i].operand->GetInt(); }

TEST(EllipseFormulas, TextsUseFiveDecimalsAndTheCLocale) {
  EXPECT_EQ(CMVLineSegment::EllipseAspectText(0.5, 0.25, 2, 3), u"_ELLIPSE_ASPECT(0.50000;0.25000;2;3)");
  EXPECT_EQ(CMVLineSegment::EllipseAngleText(-0.123456, 1, 1, 1), u"_ELLIPSE_ANGLE(-0.12346;1.00000;1;1)");
}

TEST(EllipseFormulas, BindWritesPlaceAndCentreIntoBothFormulas) {
  TestShape shape(100, 50);
  shape.Add<CMVStartSegment>(0, 1, nullptr, MVDPoint{0, 0});
  CMVLineSegment& row = AddEllipse(shape, {50, 25}, 40, 20, 0, 2, 1);  // section 2, row 3
  row.BindEllipseFormulas(shape);
  for (CMVDoubleProp* cell : {row.GetCCell(), row.GetDCell()}) {
    ASSERT_NE(cell->GetFormula(), nullptr);
    EXPECT_TRUE(cell->IsGuarded()) << "the program's own formula never counts as active";
    EXPECT_EQ(IntItem(*cell, 2), 2);
    EXPECT_EQ(IntItem(*cell, 3), 3);
  }
  EXPECT_GE(row.GetCCell()->GetFormula()->FindOpcode(85), 0);
  EXPECT_GE(row.GetDCell()->GetFormula()->FindOpcode(86), 0);
  double fx = 0, fy = 0;
  ASSERT_TRUE(row.GetEllipseFractions(fx, fy));
  EXPECT_NEAR(fx, 0.5, 1e-9);
  EXPECT_NEAR(fy, 0.5, 1e-9);

  row.SetEllipseSection(4);
  EXPECT_EQ(IntItem(*row.GetCCell(), 2), 4);
  EXPECT_EQ(IntItem(*row.GetDCell(), 2), 4);
  EXPECT_EQ(IntItem(*row.GetDCell(), 3), 3);
  row.SetEllipseRow(7);
  EXPECT_EQ(IntItem(*row.GetCCell(), 3), 7);

  // Printed back through the formula printer.
  const std::u16string text = shape.GetCellFormulaText(*row.GetCCell());
  EXPECT_EQ(text.rfind(u"_ELLIPSE_ASPECT(", 0), 0u) << std::string(text.begin(), text.end());
}

TEST(EllipseFormulas, ZeroWidthPutsTheCentreInTheMiddle) {
  TestShape shape(0, 50);
  CMVLineSegment& row = AddEllipse(shape, {10, 25}, 8, 4, 0, 2);
  row.SetEllipseFormulas(&shape, 1, 2, 10, 25);
  double fx = 0, fy = 0;
  ASSERT_TRUE(row.GetEllipseFractions(fx, fy));
  EXPECT_EQ(fx, 0.5);
  EXPECT_NEAR(fy, 0.5, 1e-9);
  EXPECT_EQ(shape.propagated.size(), 2u);
}

TEST(EllipseFormulas, BindNormalisesAspectAndAxis) {
  struct Case {
    const char* name;
    double rx, ry, axis;
    double wantC, wantD;
  };
  const Case kCases[] = {
      {"tall ellipse turns a quarter", 2, 4, 0, 2, kMVHalfPi},
      {"a hair above pi stays", 20, 10, 3.1415930, 2, 3.1415930},
      {"clearly above pi folds back", 20, 10, 3.1416, 2, 3.1416 - kMVPi},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TestShape shape(100, 50);
    CMVLineSegment& row = AddEllipse(shape, {50, 25}, c.rx, c.ry, c.axis, c.rx / c.ry);
    row.BindEllipseFormulas(shape);
    EXPECT_NEAR(row.GetCCell()->GetDouble(), c.wantC, 1e-9);
    EXPECT_NEAR(row.GetDCell()->GetDouble(), c.wantD, 1e-9);
  }
}

TEST(EllipseFormulas, RemapKeepsFractionsOnTheSameGeometryPoint) {
  TestShape shape(100, 50);
  CMVLineSegment& row = AddEllipse(shape, {50, 25}, 40, 20, 0, 2);
  row.BindEllipseFormulas(shape);
  // The frame doubled in width and the geometry moved 10 to the right.
  row.RemapEllipseFractions(100, 200, 50, 50, {10, 0}, shape, nullptr);
  double fx = 0, fy = 0;
  ASSERT_TRUE(row.GetEllipseFractions(fx, fy));
  EXPECT_NEAR(fx, 0.3, 1e-9);  // (50 + 10) / 200
  EXPECT_NEAR(fy, 0.5, 1e-9);
  EXPECT_EQ(row.GetCCell()->GetFormula()->Items()[0].operand->GetTag(), MVValue::kDouble);
}

TEST(EllipseFormulas, EllipseFromCentre) {
  struct Case {
    const char* name;
    MVDPoint centre;
    double rx, ry, axis;
    double wantAspect, wantAngle;
  };
  const Case kCases[] = {
      {"axis-parallel", {50, 25}, 10, 5, 0, 2, 0},
      {"axis-parallel, tall", {50, 25}, 5, 10, 0, 2, kMVHalfPi},
      {"turned by 0.5", {50, 25}, 10, 5, 0.5, 2, 0.5},
      {"turned by 2", {50, 25}, 12, 4, 2.0, 3, 2.0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TestShape shape(100, 50);
    CMVLineSegment& row = AddEllipse(shape, c.centre, c.rx, c.ry, c.axis, c.rx / c.ry);
    const auto [aspect, angle] = row.EllipseFromCentre(0.5, 0.5, shape);
    EXPECT_NEAR(aspect, c.wantAspect, 1e-6);
    // One axis direction: equal modulo pi.
    EXPECT_NEAR(std::remainder(angle - c.wantAngle, kMVPi), 0, 1e-6);
  }
}

TEST(EllipseFormulas, EllipseFromCentreOfTheDocumentedPoints) {
  TestShape shape(100, 50);
  shape.Add<CMVStartSegment>(0, 1, nullptr, MVDPoint{60, 25});  // (10, 0) from the centre
  auto& row = shape.Add<CMVLineSegment>(0, 8, nullptr, MVDPoint{40, 25});
  row.SetControlPoint(50, 30, nullptr);  // (0, 5)
  row.GetCCell()->SetDouble(7);
  const auto [aspect, angle] = row.EllipseFromCentre(0.5, 0.5, shape);
  EXPECT_DOUBLE_EQ(aspect, 2);
  EXPECT_EQ(angle, 0);

  // A straight row answers its current C and D.
  row.SetControlPoint(50, 25, nullptr);
  row.GetDCell()->SetDouble(0.25);
  const auto [c, d] = row.EllipseFromCentre(0.5, 0.5, shape);
  EXPECT_EQ(c, 7);
  EXPECT_EQ(d, 0.25);
}

TEST(EllipseFormulas, ConvertCircularRowToElliptic) {
  TestShape shape(100, 50);
  shape.Add<CMVStartSegment>(0, 1, nullptr, MVDPoint{60, 25});
  auto& row = shape.Add<CMVLineSegment>(0, 4, nullptr, MVDPoint{40, 25});
  row.SetControlPoint(50, 35, nullptr);
  CMVUndoManager undo;
  undo.Begin();
  row.ConvertToEllipticArc(shape, 1, 2, &undo);
  EXPECT_EQ(row.GetRowKind(), 8);
  EXPECT_EQ(row.GetCCell()->GetDouble(), 1);
  EXPECT_EQ(undo.GetRecordingGroup()->front()->GetType(), CMVLineSegment::kCommandCircularToElliptic);
  double fx = 0, fy = 0;
  ASSERT_TRUE(row.GetEllipseFractions(fx, fy));
  EXPECT_NEAR(fx, 0.5, 1e-9);
  EXPECT_NEAR(fy, 0.5, 1e-9);
  MVDPoint centre;
  double rx = 0, ry = 0;
  ASSERT_TRUE(row.GetEllipticArc(&centre, &rx, &ry, nullptr, nullptr, nullptr));
  EXPECT_NEAR(rx, 10, 1e-9);
  EXPECT_NEAR(ry, 10, 1e-9);
}

}  // namespace
