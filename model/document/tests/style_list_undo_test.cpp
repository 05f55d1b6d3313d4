// The style list's recorded operations: what a define-styles commit does
// (replace, add, rename, delete) is one undo group that gives back the
// stored document byte for byte, and styled shapes follow each step.
#include <gtest/gtest.h>

#include "core/formula_compiler.h"
#include "core/formula_engine.h"
#include "formula/formula_evaluator.h"
#include "model/document/mv_style.h"
#include "model/document/tests/fixture_document.h"

namespace {

using mv::testing::FixtureShape;

class StyleListUndo : public ::testing::Test {
 protected:
  StyleListUndo() : m_engine(mv::GetFormulaEngine()), m_compiler(mv::GetFormulaCompiler()) {
    mv::InstallFormulaEngine();
  }
  ~StyleListUndo() override {
    mv::SetFormulaEngine(m_engine);
    mv::SetFormulaCompiler(m_compiler);
  }

  // The first shape's line colour follows `style`.
  void Follow(const char16_t* style) {
    CMVDocument& doc = *f.document;
    doc.BeginChange(false);
    const std::u16string formula = u"_STYLED_LINECOLOR(\"" + std::u16string(style) + u"\")";
    ASSERT_TRUE(f.first->SetFormula(nullptr, &f.first->lineColor, 45, formula, true, false));
    f.first->AfterChange(&f.first->lineColor);
    (void)doc.EndChange(false);
  }
  template <typename F>
  void InOneGroup(F change) {
    f.document->BeginChange(true);
    change(f.document->GetRecordingUndo());
    (void)f.document->EndChange(false);
  }

  mv::testing::FixtureDocument f = mv::testing::MakeFixtureDocument();

 private:
  IMVFormulaEngine* m_engine;
  IMVFormulaCompiler* m_compiler;
};

TEST_F(StyleListUndo, CommitOfEveryKindIsOneStepThatRestoresTheStoredDocument) {
  CMVDocument& doc = *f.document;
  Follow(u"Accent");
  const std::vector<std::uint8_t> before = mv::testing::StoredBytes(f);
  const std::uint8_t accentIncludes = f.accent->GetIncludes();

  // Renamed, its line colour changed and the shadow group added; a style
  // added; Normal deleted.
  CMVStyle edited(*f.accent);
  edited.SetName(u"Bright");
  edited.SetIncludes(CMVStyle::kLine | CMVStyle::kShadow);  // fill unticked: kept
  edited.GetCell(212)->SetColor(MV_COLOR(0x10123456));
  auto added = std::make_unique<CMVStyle>(u"Extra", nullptr);
  InOneGroup([&](CMVUndoManager* undo) {
    ASSERT_TRUE(doc.ReplaceStyle(doc.GetStyleIndex(u"Accent"), edited, undo));
    (void)doc.AddStyle(std::move(added), undo);
    ASSERT_TRUE(doc.DeleteStyle(doc.GetStyleIndex(u"Normal"), undo));
  });

  ASSERT_EQ(doc.GetStyleCount(), 2);
  EXPECT_EQ(doc.GetStyleAt(0)->GetName(), u"Bright");
  EXPECT_EQ(doc.GetStyleAt(0)->GetIncludes(), accentIncludes | CMVStyle::kShadow) << "include flags are merged";
  EXPECT_EQ(doc.GetStyleAt(1)->GetName(), u"Extra");
  EXPECT_EQ(doc.GetStyleAt(1)->GetDocument(), &doc);
  EXPECT_EQ(f.first->lineColor.GetColor().GetCode(), 0x10123456u) << "the follower recalculated";
  EXPECT_NE(f.first->lineColor.GetFormulaText().find(u"Bright"), std::u16string::npos)
      << "the follower's formula names the new name";
  EXPECT_EQ(doc.GetUndoManager().GetGroupCount(), 1);

  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(mv::testing::StoredBytes(f), before);
  EXPECT_EQ(f.accent, doc.GetStyleAt(1)) << "the same style object is back in its place";
  EXPECT_EQ(f.first->lineColor.GetColor().GetCode(), 0x1000FF00u);

  ASSERT_TRUE(doc.Redo());
  EXPECT_EQ(doc.GetStyleCount(), 2);
  EXPECT_EQ(doc.GetStyleAt(0)->GetName(), u"Bright");
  EXPECT_EQ(f.first->lineColor.GetColor().GetCode(), 0x10123456u);
}

TEST_F(StyleListUndo, DeletingAFollowedStyleDetachesTheShapeAndUndoRebindsIt) {
  CMVDocument& doc = *f.document;
  Follow(u"Accent");
  const std::vector<std::uint8_t> before = mv::testing::StoredBytes(f);
  InOneGroup([&](CMVUndoManager* undo) { ASSERT_TRUE(doc.DeleteStyle(doc.GetStyleIndex(u"Accent"), undo)); });
  EXPECT_FALSE(f.first->lineColor.HasFormula()) << "the shape keeps its colour as a plain value";
  EXPECT_EQ(f.first->lineColor.GetColor().GetCode(), 0x1000FF00u);
  EXPECT_EQ(doc.FindStyle(u"Accent"), nullptr);

  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(mv::testing::StoredBytes(f), before);
  // Bound again: a change of the style reaches the shape.
  doc.BeginChange(false);
  ASSERT_TRUE(doc.SetColor(f.accent->GetCell(212), 212, MV_COLOR(0x10000011), nullptr, CMVCommand::kSetColor));
  (void)doc.EndChange(false);
  EXPECT_EQ(f.first->lineColor.GetColor().GetCode(), 0x10000011u);
}

TEST_F(StyleListUndo, CurrentStyleStaysOnItsStyleThroughDeleteAndUndo) {
  CMVDocument& doc = *f.document;
  doc.SetCurrentStyleIndex(1);  // Accent
  InOneGroup([&](CMVUndoManager* undo) { ASSERT_TRUE(doc.DeleteStyle(0, undo)); });
  EXPECT_EQ(doc.GetCurrentStyleIndex(), 0);
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(doc.GetCurrentStyleIndex(), 1);
  EXPECT_EQ(doc.GetStyleAt(doc.GetCurrentStyleIndex()), f.accent);
}

}  // namespace
