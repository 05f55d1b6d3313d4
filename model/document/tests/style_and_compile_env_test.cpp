#include <gtest/gtest.h>

#include "model/document/non_doc_compile_env.h"
#include "model/document/style_script.h"
#include "model/document/tests/fixture_document.h"
#include "core/formula_compiler.h"
#include "core/formula_engine.h"
#include "formula/formula_evaluator.h"

namespace {

using mv::testing::FixtureShape;

// The formula library for one test; what was installed before comes back.
class StyleFormulaEngine {
 public:
  StyleFormulaEngine() : m_engine(mv::GetFormulaEngine()), m_compiler(mv::GetFormulaCompiler()) {
    mv::InstallFormulaEngine();
  }
  ~StyleFormulaEngine() {
    mv::SetFormulaEngine(m_engine);
    mv::SetFormulaCompiler(m_compiler);
  }
  StyleFormulaEngine(const StyleFormulaEngine&) = delete;
  StyleFormulaEngine& operator=(const StyleFormulaEngine&) = delete;

 private:
  IMVFormulaEngine* m_engine;
  IMVFormulaCompiler* m_compiler;
};

TEST(StyleScriptTest, AttributeFlagsAndColours) {
  auto f = mv::testing::MakeFixtureDocument();
  CMVStyleScript accent(*f.document, *f.accent);
  EXPECT_EQ(accent.GetName(), u"Accent");
  EXPECT_EQ(accent.GetHasAttribute(CMVStyle::kFill), 1);
  accent.SetHasAttribute(CMVStyle::kFill, 2);
  EXPECT_EQ(accent.GetHasAttribute(CMVStyle::kFill), 0);
  accent.SetHasAttribute(CMVStyle::kFill, 1);
  EXPECT_EQ(accent.GetHasAttribute(CMVStyle::kFill), 1);

  const std::uint32_t colour = accent.GetPenColor().GetCode();
  EXPECT_TRUE(accent.SetPenColor(300, 0, 0));
  EXPECT_EQ(accent.GetPenColor().GetCode(), 0x1000002Cu);  // red 44: the low byte only
  EXPECT_FALSE(accent.SetShadowColor(1, 2, 3));           // no shadow group
  const std::int32_t weight = accent.GetPenWeight();
  EXPECT_TRUE(accent.SetPenWeight(12));
  EXPECT_EQ(accent.GetPenWeight(), 12);
  // Each write that changed a cell is one undoable step; the refused one none.
  EXPECT_EQ(f.document->GetUndoManager().GetGroupCount(), 2);
  ASSERT_TRUE(f.document->Undo());
  EXPECT_EQ(accent.GetPenWeight(), weight);
  ASSERT_TRUE(f.document->Undo());
  EXPECT_EQ(accent.GetPenColor().GetCode(), colour);
}

TEST(StyleScriptTest, WritesRecalculateFollowers) {
  StyleFormulaEngine engine;
  auto f = mv::testing::MakeFixtureDocument();
  for (FixtureShape* shape : {f.first, f.second}) {
    f.document->BeginChange(false);
    ASSERT_TRUE(shape->SetFormula(nullptr, &shape->lineWeight, 44, u"_STYLED_LINEWEIGHT(\"Accent\")", true, false));
    shape->AfterChange(&shape->lineWeight);
    (void)f.document->EndChange(false);
  }
  CMVStyleScript accent(*f.document, *f.accent);
  ASSERT_TRUE(accent.SetPenWeight(25));
  EXPECT_EQ(f.first->lineWeight.GetInt(), 25);
  EXPECT_EQ(f.second->lineWeight.GetInt(), 25);
}

TEST(StyleListTest, LookupsUsageAndFontRemap) {
  auto f = mv::testing::MakeFixtureDocument();
  CMVStyle& twin = f.document->AddStyle(std::make_unique<CMVStyle>(u"Normal", nullptr));
  EXPECT_EQ(f.document->FindStyle(u"Normal"), f.normal);  // first from the front
  EXPECT_EQ(f.document->GetStyleIndex(u"Normal"), 2);     // last from the back
  EXPECT_EQ(f.document->GetStyleIndex(u"normal"), -1);    // exact case
  EXPECT_EQ(mv::FindKeyFromBack({4, 7, 4}, 4), 2);
  EXPECT_EQ(mv::FindKeyFromBack({4, 7, 4}, 9), -1);

  f.normal->SetUsage(1);
  twin.SetUsage(1);
  EXPECT_EQ(f.document->CountUsedStyles(), 2);
  f.document->ClearStyleUsageFlags();
  EXPECT_EQ(f.document->CountUsedStyles(), 0);

  f.normal->GetCell(222)->SetLong(3);
  twin.GetCell(222)->SetLong(5);
  mv::RemapStyleFonts(*f.document, {1, {{3, 30}, {3, 99}}});
  EXPECT_EQ(f.normal->GetCell(222)->GetLong(), 30);
  EXPECT_EQ(twin.GetCell(222)->GetLong(), 5);
  mv::RemapStyleFonts(*f.document, {0, {{30, 1}}});
  EXPECT_EQ(f.normal->GetCell(222)->GetLong(), 30);
}

TEST(NonDocCompileEnvTest, CompilesInScratchAndPutsObjectBack) {
  StyleFormulaEngine engine;
  // A group outside any document.
  mv::testing::FixtureGroup group(7, nullptr);
  FixtureShape& shape = group.AddMember(8);
  shape.width.SetDouble(40);

  CMVNonDocCompileEnv env;
  EXPECT_FALSE(env.Compile(shape, &shape.height, 2, u"Width*2"));  // no scratch yet
  env.Init();
  EXPECT_TRUE(env.Compile(shape, &shape.height, 2, u"Width*2"));
  EXPECT_EQ(group.GetContainer(), nullptr);
  ASSERT_TRUE(shape.height.HasFormula());
  EXPECT_TRUE(shape.height.GetFormula()->HasFlag(CMVFormula::kUnbound));
  EXPECT_FALSE(shape.width.IsSource());  // no dependencies registered

  // A failing formula leaves the cell as it was and the object detached.
  shape.angle.SetDouble(1.5);
  EXPECT_FALSE(env.Compile(shape, &shape.angle, 3, u"Nonsense+"));
  EXPECT_FALSE(shape.angle.HasFormula());
  EXPECT_DOUBLE_EQ(shape.angle.GetDouble(), 1.5);
  EXPECT_EQ(group.GetContainer(), nullptr);

  // One object at a time.
  ASSERT_TRUE(env.Attach(shape));
  mv::testing::FixtureGroup other(9, nullptr);
  FixtureShape& stranger = other.AddMember(10);
  EXPECT_FALSE(env.Compile(stranger, &stranger.height, 2, u"Width"));
  EXPECT_TRUE(env.Detach());
  EXPECT_FALSE(env.Detach());
}

}  // namespace
