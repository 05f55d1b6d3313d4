// The document model with the real formula library installed: what the
// cells, owners and recalculation do with compiled, evaluated and printed
// formulas.
#include <gtest/gtest.h>

#include "core/formula_compiler.h"
#include "core/formula_engine.h"
#include "formula/formula_evaluator.h"
#include "model/document/style_script.h"
#include "model/document/tests/fixture_document.h"
#include "platform/base/clock.h"

namespace {

using mv::testing::FixtureDocument;
using mv::testing::MakeFixtureDocument;

// Installs the formula library for one test and puts back what was there.
class FormulaLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_engine = mv::GetFormulaEngine();
    m_compiler = mv::GetFormulaCompiler();
    mv::InstallFormulaEngine();
  }
  void TearDown() override {
    mv::SetFormulaEngine(m_engine);
    mv::SetFormulaCompiler(m_compiler);
  }

 private:
  IMVFormulaEngine* m_engine = nullptr;
  IMVFormulaCompiler* m_compiler = nullptr;
};

TEST_F(FormulaLibraryTest, ConstantFoldsIntoTheValue) {
  FixtureDocument f = MakeFixtureDocument();
  // checkDefault reads the formula after compiling; a folded constant has
  // none left to read.
  ASSERT_TRUE(f.first->SetFormula(nullptr, &f.first->height, 2, u"75", true, true));
  EXPECT_FALSE(f.first->height.HasFormula());
  EXPECT_DOUBLE_EQ(f.first->height.GetDouble(), 75);

  ASSERT_TRUE(f.first->SetFormula(nullptr, &f.first->height, 2, u"Width*2", true, true));
  ASSERT_TRUE(f.first->height.HasFormula());
  f.first->height.Evaluate();
  EXPECT_DOUBLE_EQ(f.first->height.GetDouble(), 800);
}

TEST_F(FormulaLibraryTest, FailedCompilationKeepsTheOldFormula) {
  FixtureDocument f = MakeFixtureDocument();
  ASSERT_TRUE(f.first->SetFormula(nullptr, &f.first->height, 2, u"Width/4", true, false));
  EXPECT_FALSE(f.first->SetFormula(nullptr, &f.first->height, 2, u"Width/(", true, false));
  ASSERT_TRUE(f.first->height.HasFormula());
  EXPECT_TRUE(f.first->height.GetFormula()->HasFlag(CMVFormula::kSyntaxError));
  EXPECT_EQ(f.first->GetCellFormulaText(f.first->height), u"Width/4");

  // A cell without a formula stays without one; the failure touches nothing freed.
  f.first->angle.SetDouble(1.5);
  EXPECT_FALSE(f.first->SetFormula(nullptr, &f.first->angle, 3, u"*", true, false));
  EXPECT_FALSE(f.first->angle.HasFormula());
  EXPECT_DOUBLE_EQ(f.first->angle.GetDouble(), 1.5);
  mv::GetFormulaCompiler()->SetError(0);
}

TEST_F(FormulaLibraryTest, IndexedReferencesPrintWithTheirIndices) {
  FixtureDocument f = MakeFixtureDocument();
  ASSERT_TRUE(f.first->SetFormula(nullptr, &f.first->height, 2, u"Geometry2.X3+Variables.X2", true, false));
  EXPECT_EQ(f.first->GetCellFormulaText(f.first->height), u"Geometry2.X3+Variables.X2");
  const std::u16string* byNumber = f.first->GetFormulaTextByNumber(2);
  ASSERT_NE(byNumber, nullptr);
  EXPECT_EQ(*byNumber, u"Geometry2.X3+Variables.X2");
  EXPECT_FALSE(f.first->height.GetFormula()->HasFlag(CMVFormula::kUnbound)) << "bound again after printing";
  EXPECT_EQ(f.first->GetCellFormulaText(f.first->width), u"No Formula");

  f.first->height.Evaluate();
  EXPECT_DOUBLE_EQ(f.first->height.GetDouble(), 12.5);
}

// The text a formula computes in the shape's text cell.
std::u16string TextOf(FixtureDocument& f, std::u16string_view formula) {
  EXPECT_TRUE(f.first->SetFormula(nullptr, &f.first->text, 42, formula, false, false)) << "compiles";
  mv::SetValueError(0);
  f.first->text.Invalidate();
  f.first->text.Evaluate();
  return f.first->text.GetText();
}

TEST_F(FormulaLibraryTest, StyledFormulasFollowTheirStyle) {
  FixtureDocument f = MakeFixtureDocument();
  mv::testing::FixtureShape& a = *f.first;
  f.document->BeginChange(false);
  ASSERT_TRUE(a.SetFormula(nullptr, &a.lineColor, 45, u"_STYLED_LINECOLOR(\"Accent\")", true, false));
  a.AfterChange(&a.lineColor);
  (void)f.document->EndChange(false);
  ASSERT_TRUE(IsStyledFormula(a.lineColor.GetFormula()));
  EXPECT_EQ(a.lineColor.GetColor().GetCode(), 0x1000FF00u);
  EXPECT_EQ(a.GetCellFormulaText(a.lineColor), u"_STYLED_LINECOLOR(\"Accent\")");

  ASSERT_TRUE(CMVStyleScript(*f.document, *f.accent).SetPenColor(0x80, 0, 0));
  EXPECT_EQ(a.lineColor.GetColor().GetCode(), 0x10000080u) << "follows the style cell";

  EXPECT_FALSE(a.SetFormula(nullptr, &a.fillColor, 51, u"_STYLED_FILLCOLOR(\"Missing\")", true, false));
  mv::GetFormulaCompiler()->SetError(0);
}

TEST_F(FormulaLibraryTest, DocumentFunctions) {
  FixtureDocument f = MakeFixtureDocument();
  f.document->SetPathName(u"/home/user/plans/plan.mvd");
  f.document->SetScaleTexts(u"1 cm", u"1 m");
  (void)f.document->AddPage(u"Two");
  mv::FakeClock clock(mv::DateTime{2024, 3, 5, 9, 5, 3, 0});
  mv::ScopedClock pinned(clock);

  struct Case { const char* name; const char16_t* formula; const char16_t* want; };
  const Case kCases[] = {
      {"time", u"_TIME()", u"09:05:03"},
      {"date", u"_DATE()", u"05 Mar 2024"},
      {"file name", u"_FILENAME()", u"plan.mvd"},
      {"full path", u"_FULLFILENAME()", u"/home/user/plans/plan.mvd"},
      {"scale", u"_SCALE()", u"1 cm : 1 m"},
      {"page number", u"_PAGENUMBER()", u"1"},
      {"page count", u"_PAGESCOUNT()", u"2"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextOf(f, c.formula), c.want);
    EXPECT_EQ(mv::GetValueError(), 0);
  }
  f.document->SetMeasurementUnit(0);
  EXPECT_FALSE(TextOf(f, u"_MEASURE()").empty());
}

TEST_F(FormulaLibraryTest, DocumentFunctionsWithoutDocumentFail) {
  mv::testing::FixtureGroup group(7, nullptr);
  mv::testing::FixtureShape& loose = group.AddMember(8);
  loose.text.SetText(u"kept");
  ASSERT_TRUE(loose.SetFormula(nullptr, &loose.text, 42, u"_FILENAME()", false, false));
  mv::SetValueError(0);
  loose.text.Evaluate();
  EXPECT_EQ(loose.text.GetText(), u"kept") << "error 1 keeps the old value";
  mv::SetValueError(0);
}

TEST_F(FormulaLibraryTest, SetFAssignsOrDefers) {
  FixtureDocument f = MakeFixtureDocument();
  mv::testing::FixtureShape& a = *f.first;
  // Into another cell of the same object, at once.
  ASSERT_TRUE(a.SetFormula(nullptr, &a.lineWeight, 44, u"_SETF(\"Height\";\"Width/2\")", false, false));
  mv::SetValueError(0);
  a.lineWeight.Invalidate();
  a.lineWeight.Evaluate();
  EXPECT_EQ(mv::GetValueError(), 0);
  EXPECT_EQ(a.lineWeight.GetInt(), 1);
  EXPECT_EQ(a.GetCellFormulaText(a.height), u"Width/2");
  a.height.Evaluate();
  EXPECT_DOUBLE_EQ(a.height.GetDouble(), 200);

  // Doubled quotes arrive single.
  ASSERT_TRUE(a.SetFormula(nullptr, &a.lineWeight, 44, u"_SETF(\"TheText\";\"\"\"x\"\"\")", false, false));
  a.lineWeight.Invalidate();
  a.lineWeight.Evaluate();
  EXPECT_EQ(a.text.GetText(), u"x") << "the text constant \"x\", folded into the value";

  // A target that names no cell.
  a.lineWeight.SetInt(9);
  ASSERT_TRUE(a.SetFormula(nullptr, &a.lineWeight, 44, u"_SETF(\"1+2\";\"5\")", false, false));
  mv::SetValueError(0);
  a.lineWeight.Invalidate();
  a.lineWeight.Evaluate();
  EXPECT_EQ(mv::GetValueError(), 1);
  mv::SetValueError(0);

  // In the formula of the very cell it targets: deferred, then compiled by
  // the recalculation pass.
  ASSERT_TRUE(a.SetFormula(nullptr, &a.angle, 3, u"_SETF(\"Angle\";\"0.25\")+Width*0", true, false));
  f.document->BeginChange(false);
  EXPECT_TRUE(a.SetDouble(&a.width, 1, 300, nullptr, 0));
  (void)f.document->EndChange(false);
  EXPECT_FALSE(a.angle.HasFormula()) << "replaced by the constant";
  EXPECT_DOUBLE_EQ(a.angle.GetDouble(), 0.25);
}

}  // namespace
