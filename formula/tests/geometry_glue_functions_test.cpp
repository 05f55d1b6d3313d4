// The functions that ask the formula's object for its geometry rows and
// glue: _ELLIPSE_ASPECT(, _ELLIPSE_ANGLE(, _CONNECTBEGINX( to _CONNECTENDY(
// and _GLUETOSERVICE(, and the point mappings _WORLDX( and _WORLDY(.
#include <gtest/gtest.h>

#include <string>

#include "core/mv_formula.h"
#include "core/mv_value.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "formula_fixture.h"

namespace mv {
namespace {

class GeometryGlueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallFormulaEngine();
    fx.first->geometry[0][1]->kind = IGeometryRow::kEllipticArc;
    fx.first->geometry[1][2]->kind = IGeometryRow::kEllipticArc;
  }

  MVValue Eval(const std::u16string& text, int& error, CMVSIOwner* object) {
    CMVFormula formula;
    EXPECT_TRUE(compiler.CompileInto(text, formula, object)) << std::string(text.begin(), text.end());
    SetValueError(0);
    MVValue result;
    EvaluateFormula(formula, result);
    error = GetValueError();
    return result;
  }

  testing::Fixture fx;
  CMVTableCompiler compiler;
};

TEST_F(GeometryGlueTest, EllipseFunctionsAddressEllipticRowsOfTheShape) {
  struct Case {
    const char* name;
    std::u16string text;
    double want;
    int error;
  };
  const Case kCases[] = {
      {"aspect", u"_ELLIPSE_ASPECT(0.5;0.25;2;3)", 0.75, 0},
      {"angle", u"_ELLIPSE_ANGLE(0.5;0.25;2;3)", 0.25, 0},
      {"row 0 names the row after the start", u"_ELLIPSE_ASPECT(0.5;0.25;1;0)", 0.75, 0},
      {"row 2 names the same row", u"_ELLIPSE_ASPECT(0.5;0.25;1;2)", 0.75, 0},
      {"section 0 is the first", u"_ELLIPSE_ANGLE(0.5;0.25;0;2)", 0.25, 0},
      {"a straight row", u"_ELLIPSE_ASPECT(0.5;0.25;2;2)", 0, 1},
      {"a section beyond the last gives x", u"_ELLIPSE_ASPECT(0.5;0.25;3;2)", 0.5, 1},
      {"a row beyond the last gives x", u"_ELLIPSE_ANGLE(0.5;0.25;1;4)", 0.5, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    int error = -1;
    const MVValue v = Eval(c.text, error, fx.first);
    EXPECT_EQ(error, c.error);
    ASSERT_EQ(v.GetTag(), MVValue::kDouble);
    EXPECT_DOUBLE_EQ(v.GetDouble(), c.want);
  }

  // Only shapes have geometry rows.
  int error = -1;
  EXPECT_EQ(Eval(u"_ELLIPSE_ASPECT(0.5;0.25;1;2)", error, &fx.group).GetDouble(), 0.5);
  EXPECT_EQ(error, 1);
}

TEST_F(GeometryGlueTest, GlueFunctionsAskThePlacedObject) {
  struct Case {
    const char* name;
    std::u16string text;
    double want;
  };
  const Case kCases[] = {
      {"begin x with both ends", u"_CONNECTBEGINX(1;2;3)", 113},
      {"begin y", u"_CONNECTBEGINY(1;2;5)", 1115},
      {"end x", u"_CONNECTENDX(2;1;1)", 2111},
      {"an unknown end object", u"_CONNECTENDY(1;99;4)", 3104},
      {"no glued objects", u"_CONNECTBEGINX(0;0;5)", 5},
      {"glue to a missing service object", u"_GLUETOSERVICE(4;2)", 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    int error = -1;
    const MVValue v = Eval(c.text, error, fx.second);
    EXPECT_EQ(error, 0);
    ASSERT_EQ(v.GetTag(), MVValue::kDouble);
    EXPECT_EQ(v.GetDouble(), c.want);
  }

  // An object that does not take part in glue answers 0, never an error.
  testing::TestObject plain(54, 9, &fx.group);
  int error = -1;
  EXPECT_EQ(Eval(u"_CONNECTBEGINX(1;2;3)", error, &plain).GetDouble(), 0);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(Eval(u"_GLUETOSERVICE(4;2)", error, &plain).GetDouble(), 0);
  EXPECT_EQ(error, 0);
}

// One formula mapping through several objects, and through one of them
// again, maps each point through its own object's placement.
TEST_F(GeometryGlueTest, MappingsInOneFormulaUseEachObjectsPlacement) {
  const auto value = [&](const std::u16string& text) {
    int error = -1;
    const MVValue v = Eval(text, error, fx.first);
    EXPECT_EQ(error, 0) << std::string(text.begin(), text.end());
    return v.GetDouble();
  };
  const double secondX = value(u"ShapeID2._WORLDX(1;2)");
  const double firstX = value(u"ShapeID1._WORLDX(1;2)");
  const double secondY = value(u"ShapeID2._WORLDY(3;4)");
  const double groupX = value(u"ShapeID3._WORLDX(1;2)");
  ASSERT_NE(secondX, firstX);
  ASSERT_NE(firstX, groupX);
  EXPECT_DOUBLE_EQ(value(u"ShapeID2._WORLDX(1;2)+ShapeID1._WORLDX(1;2)+ShapeID2._WORLDY(3;4)+ShapeID3._WORLDX(1;2)"),
                   secondX + firstX + secondY + groupX);

  // A placement changed between two evaluations is read anew.
  fx.second->pinX.SetDouble(fx.second->pinX.GetDouble() + 7);
  EXPECT_DOUBLE_EQ(value(u"ShapeID2._WORLDX(1;2)"), secondX + 7);
}

}  // namespace
}  // namespace mv
