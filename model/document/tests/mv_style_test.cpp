#include "model/document/mv_style.h"

#include <gtest/gtest.h>

#include <functional>

#include "core/formula_compiler.h"
#include "core/formula_engine.h"
#include "formula/formula_evaluator.h"
#include "model/document/edit_transaction.h"
#include "model/document/tests/fixture_document.h"

namespace {

using mv::testing::FixtureShape;

class RealFormulaEngine {
 public:
  RealFormulaEngine() : m_engine(mv::GetFormulaEngine()), m_compiler(mv::GetFormulaCompiler()) {
    mv::InstallFormulaEngine();
  }
  ~RealFormulaEngine() {
    mv::SetFormulaEngine(m_engine);
    mv::SetFormulaCompiler(m_compiler);
  }
  RealFormulaEngine(const RealFormulaEngine&) = delete;
  RealFormulaEngine& operator=(const RealFormulaEngine&) = delete;

 private:
  IMVFormulaEngine* m_engine;
  IMVFormulaCompiler* m_compiler;
};

TEST(StyleTest, NewStyleDefinesEveryGroupWithItsDefaults) {
  CMVDocument document;
  CMVStyle& style = document.AddStyle(std::make_unique<CMVStyle>(&document));
  EXPECT_EQ(style.GetName(), u"");
  EXPECT_EQ(style.GetIncludes(), 0xFF);
  EXPECT_EQ(style.GetDocument(), &document);

  const struct {
    int number;
    double want;
  } kCells[] = {
      {210, 1}, {211, 1}, {212, 0}, {243, 0},   // line
      {213, 0}, {214, 0}, {215, 0},             // ends
      {216, 1}, {217, 0}, {218, 15}, {245, 0},  // fill
      {219, 1}, {221, 15},                      // shadow
      {242, 127},                               // default tab stop
  };
  for (const auto& c : kCells) {
    ASSERT_NE(style.GetCell(c.number), nullptr) << c.number;
    EXPECT_DOUBLE_EQ(style.GetCell(c.number)->GetDouble(), c.want) << c.number;
  }
  EXPECT_TRUE(style.GetCell(241)->GetColor().IsNone());  // no text background
  EXPECT_EQ(style.GetCell(246), nullptr);
  EXPECT_EQ(style.GetCell(209), nullptr);
  style.SetIncludes(CMVStyle::kAll & ~CMVStyle::kShadow);
  EXPECT_EQ(style.GetCell(221), nullptr);
  EXPECT_NE(style.GetCell(218), nullptr);
}

TEST(StyleTest, CopyTakesEveryGroupWithFormulas) {
  RealFormulaEngine engine;
  auto f = mv::testing::MakeFixtureDocument();
  CMVStyle& accent = *f.accent;
  accent.line.SetWidth(6);
  accent.lineEnd.SetLong(4);
  accent.shadow.SetTexture(3);
  accent.character.size.SetShort(14);
  accent.paragraph.leftIndent.SetFloat(2.5f);
  accent.textBlock.AddTabStop();
  // A style cell may follow another style.
  ASSERT_TRUE(f.document->SetFormula(nullptr, &accent.fill.fillColor, 218, u"_STYLED_FILLCOLOR(\"Normal\")", true,
                                     false));
  f.normal->fill.SetSecondRGB(0x00336699);
  accent.fill.fillColor.Evaluate();
  EXPECT_EQ(accent.fill.GetSecondColor()->GetCode(), 0x10336699u);

  const CMVStyle copy(accent);
  EXPECT_EQ(copy.GetName(), u"Accent");
  EXPECT_EQ(copy.GetIncludes(), CMVStyle::kLine | CMVStyle::kFill);
  EXPECT_EQ(copy.GetDocument(), f.document.get());
  EXPECT_EQ(copy.line.GetWidth(), 6);
  EXPECT_EQ(copy.line.GetColor()->GetCode(), 0x1000FF00u);
  EXPECT_EQ(copy.lineEnd.GetLong(), 4);
  EXPECT_EQ(copy.shadow.GetTextureId(), 3);
  EXPECT_EQ(copy.character.size.GetShort(), 14);
  EXPECT_FLOAT_EQ(copy.paragraph.leftIndent.GetFloat(), 2.5f);
  EXPECT_EQ(const_cast<CMVStyle&>(copy).textBlock.GetTabStopCount(), 1);
  ASSERT_TRUE(copy.fill.fillColor.HasFormula());
  EXPECT_TRUE(IsStyledFormula(copy.fill.fillColor.GetFormula()));
}

// Shapes follow a style's cells of every group through styled formulas, and
// a change of a style cell reaches each of them.
TEST(StyleTest, ChangesReachFollowersOfEveryGroup) {
  RealFormulaEngine engine;
  auto f = mv::testing::MakeFixtureDocument();
  CMVDocument& doc = *f.document;
  CMVStyle& normal = *f.normal;
  FixtureShape& a = *f.first;
  FixtureShape& b = *f.second;

  const struct {
    const char* name;
    CMVSIOwner* shape;
    CMVProperty* follower;
    int followerNumber;
    const char16_t* formula;
    std::function<bool()> change;
    std::function<void()> check;
  } kCases[] = {
      {"line weight", &a, &a.lineWeight, 44, u"_STYLED_LINEWEIGHT(\"Normal\")",
       [&] { return doc.SetLong(normal.GetCell(211), 211, 9, nullptr, 266); },
       [&] { EXPECT_EQ(a.lineWeight.GetInt(), 9); }},
      {"line colour", &b, &b.lineColor, 45, u"_STYLED_LINECOLOR(\"Normal\")",
       [&] { return doc.SetColor(normal.GetCell(212), 212, MV_COLOR(0x10112233), nullptr, 269); },
       [&] { EXPECT_EQ(b.lineColor.GetColor().GetCode(), 0x10112233u); }},
      {"fill colour", &a, &a.fillColor, 51, u"_STYLED_FILLCOLOR(\"Normal\")",
       [&] { return doc.SetColor(normal.GetCell(218), 218, MV_COLOR(0x10445566), nullptr, 269); },
       [&] { EXPECT_EQ(a.fillColor.GetColor().GetCode(), 0x10445566u); }},
      {"line ends size", &a, &a.Variable(0).x, 74, u"_STYLED_ENDSSIZE(\"Normal\")",
       [&] { return doc.SetLong(normal.GetCell(215), 215, 2, nullptr, 266); },
       [&] { EXPECT_DOUBLE_EQ(a.Variable(0).x.GetDouble(), 2); }},
      {"shadow pattern", &a, &a.Variable(1).x, 74, u"_STYLED_SHADOWPATTERN(\"Normal\")",
       [&] { return doc.SetLong(normal.GetCell(219), 219, 3, nullptr, 266); },
       [&] { EXPECT_DOUBLE_EQ(a.Variable(1).x.GetDouble(), 3); }},
      {"line alpha", &a, &a.Variable(2).x, 74, u"_STYLED_LINEALPHA(\"Normal\")",
       [&] { return doc.SetByte(normal.GetCell(243), 243, 40, nullptr, 263); },
       [&] { EXPECT_DOUBLE_EQ(a.Variable(2).x.GetDouble(), 40); }},
      {"font size", &b, &b.height, 2, u"_STYLED_FONTSIZE(\"Normal\")",
       [&] { return doc.SetShort(normal.GetCell(223), 223, 12, nullptr, 264); },
       [&] { EXPECT_DOUBLE_EQ(b.height.GetDouble(), 12); }},
      {"paragraph indent", &b, &b.paragraph.leftIndent, 95, u"_STYLED_PARALEFTINDENT(\"Normal\")",
       [&] { return doc.SetFloat(normal.GetCell(230), 230, 4.5f, nullptr, 261); },
       [&] { EXPECT_FLOAT_EQ(b.paragraph.leftIndent.GetFloat(), 4.5f); }},
      {"text background", &a, &a.textBlock.background, 38, u"_STYLED_TXTBKGNDCOLOR(\"Normal\")",
       [&] { return doc.SetColor(normal.GetCell(241), 241, MV_COLOR(7), nullptr, 269); },
       [&] { EXPECT_EQ(a.textBlock.background.GetColor().GetCode(), 7u); }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    doc.BeginChange(false);
    ASSERT_TRUE(c.shape->SetFormula(nullptr, c.follower, c.followerNumber, c.formula, true, false));
    c.shape->AfterChange(c.follower);
    (void)doc.EndChange(false);
    {
      CMVEditTransaction transaction(&doc, false);
      EXPECT_TRUE(c.change());
    }
    c.check();
  }
}

}  // namespace
