// Text formats applied to a group on a document's page reach every member's
// text block (made where a member had none), are undone as one edit, and
// give the group no text of its own.
#include <gtest/gtest.h>

#include <memory>

#include "core/si_table.h"
#include "core/text_attribute_groups.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/shapes/draw_paint.h"
#include "model/text/char_format_set.h"
#include "model/text/text_block_commands.h"
#include "model/text/text_format_commands.h"
#include "model/text/text_object.h"

namespace {

class GroupTextFormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    CMVText::RegisterTextBlockMaker();
    page = &doc.AddPage(u"Page-1");
    labelled = &Rect(0, 0, 100, 50);
    bare = &Rect(200, 0, 300, 50);
    CMVText* text = static_cast<CMVText*>(labelled->EnsureTextBlock());
    ASSERT_NE(text, nullptr);
    text->SetTextString(u"Hello", -1);
    doc.BeginChange(true);
    group = doc.GroupObjects({labelled, bare}, doc.GetRecordingUndo());
    (void)doc.EndChange(false);
    ASSERT_NE(group, nullptr);
    doc.GetUndoManager().Clear();
  }
  void TearDown() override { mv::RegisterTextBlockMaker(nullptr); }

  CMVDrawPaint& Rect(double x0, double y0, double x1, double y1) {
    auto paint = std::make_unique<CMVDrawPaint>(page, static_cast<std::uint32_t>(doc.NewObjectId()),
                                                MVDPoint{(x0 + x1) / 2, (y0 + y1) / 2}, x1 - x0, y1 - y0);
    paint->Init();
    return static_cast<CMVDrawPaint&>(doc.AddObject(std::move(paint), *page, -1, nullptr));
  }

  static CMVText* TextOf(CMVPaint& paint) { return paint.GetTextBlockIfAny(); }

  CMVDocument doc;
  CMVPage* page = nullptr;
  CMVDrawPaint* labelled = nullptr;
  CMVDrawPaint* bare = nullptr;
  CMVGroup* group = nullptr;
};

TEST_F(GroupTextFormatTest, CharacterSizeReachesEveryMemberAndUndoes) {
  ASSERT_EQ(TextOf(*bare), nullptr);
  const std::int16_t before = TextOf(*labelled)->GetCharacter(0)->GetSize();
  ASSERT_NE(before, 31);

  doc.BeginChange(true);
  CMVCharCommand size;
  size.type = CMVCharCommand::kSize;
  size.undo = doc.GetRecordingUndo();
  size.value = 31;
  group->ApplyCharFormat(size);
  (void)doc.EndChange(false);

  ASSERT_NE(TextOf(*bare), nullptr) << "a member without text gets a text block";
  EXPECT_EQ(TextOf(*labelled)->GetCharacter(0)->GetSize(), 31);
  EXPECT_EQ(TextOf(*bare)->GetCharacter(0)->GetSize(), 31);
  EXPECT_EQ(group->GetTextBlockIfAny(), nullptr) << "the group itself gets no text";

  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(TextOf(*labelled)->GetCharacter(0)->GetSize(), before);
}

TEST_F(GroupTextFormatTest, ParagraphBlockAndTabFormatsReachNestedMembers) {
  // A group inside the group: the formats go all the way down.
  doc.BeginChange(true);
  CMVGroup* outer = doc.GroupObjects({group}, doc.GetRecordingUndo());
  (void)doc.EndChange(false);
  ASSERT_NE(outer, nullptr);

  doc.BeginChange(true);
  CMVUndoManager* undo = doc.GetRecordingUndo();
  CMVParaCommand align;
  align.type = CMVParaCommand::kAlign;
  align.undo = undo;
  align.value = 2;
  outer->ApplyParaFormat(align);
  CMVTextBlockCommand top;
  top.type = CMVTextBlockCommand::kTopMargin;
  top.undo = undo;
  top.real = 12;
  outer->ApplyTextBlockFormat(top);
  CMVTabsCommand tabs;
  tabs.flags = CMVTabsCommand::kDefaultGiven;
  tabs.defaultTabStop = 40;
  outer->ApplyTabFormat(tabs, undo);
  (void)doc.EndChange(false);

  for (CMVDrawPaint* member : {labelled, bare}) {
    CMVText* text = TextOf(*member);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetParagraph(0)->horizontalAlign.GetByte(), 2);
    EXPECT_FLOAT_EQ(text->TextBlock().topMargin.GetFloat(), 12);
    EXPECT_FLOAT_EQ(text->TextBlock().defaultTabStop.GetFloat(), 40);
  }
  EXPECT_EQ(group->GetTextBlockIfAny(), nullptr);
  EXPECT_EQ(outer->GetTextBlockIfAny(), nullptr);
}

TEST_F(GroupTextFormatTest, MembersFitToTheirTextFromTheAlignedSide) {
  doc.BeginChange(true);
  ASSERT_TRUE(doc.Ungroup(*group, doc.GetRecordingUndo()));
  (void)doc.EndChange(false);
  CMVText& text = *TextOf(*labelled);
  text.GetParagraph(0)->horizontalAlign.SetByte(0);  // left: the left side stays
  const double left = labelled->GetPinX() - labelled->GetWidth() / 2;
  const double natural = text.GetTextWidth(u"Hello");
  ASSERT_GT(natural, 0);
  ASSERT_LT(natural, 100);

  doc.BeginChange(true);
  page->FitMembersToText(doc.GetRecordingUndo());
  (void)doc.EndChange(false);
  EXPECT_NEAR(labelled->GetWidth(), natural, 1e-6);
  EXPECT_NEAR(labelled->GetHeight(), text.GetTextHeight(u"Hello", natural), 1e-6);
  EXPECT_NEAR(labelled->GetPinX() - labelled->GetWidth() / 2, left, 1e-6);
  EXPECT_DOUBLE_EQ(bare->GetWidth(), 100) << "no text: nothing to fit";
  EXPECT_EQ(TextOf(*bare), nullptr);

  ASSERT_TRUE(doc.Undo());
  EXPECT_DOUBLE_EQ(labelled->GetWidth(), 100);
}

TEST_F(GroupTextFormatTest, AnObjectTakesOverAStrayTextFrameBeforeFitting) {
  doc.BeginChange(true);
  ASSERT_TRUE(doc.Ungroup(*group, doc.GetRecordingUndo()));
  (void)doc.EndChange(false);
  CMVText& text = *TextOf(*labelled);
  doc.BeginChange(false);
  ASSERT_TRUE(text.SetWidth(nullptr, 30));
  ASSERT_TRUE(text.SetPinX(nullptr, 80));
  (void)doc.EndChange(false);
  ASSERT_FALSE(text.FillsOwnerFrame());
  const double natural = text.GetTextWidth(u"Hello");

  doc.BeginChange(true);
  labelled->FitToText(doc.GetRecordingUndo());
  (void)doc.EndChange(false);
  EXPECT_NEAR(labelled->GetWidth(), natural, 1e-6);
  // The object took the text's frame (x = 65 to 95 on the page) and grew
  // from its left side, as the left-aligned paragraph asks.
  ASSERT_EQ(text.GetParagraph(0)->horizontalAlign.GetByte(), 0);
  EXPECT_NEAR(labelled->GetPinX() - labelled->GetLocPinX(), 65, 1e-6);

  doc.GetUndoManager().Clear();  // the history names the text's cells
  labelled->DeleteTextBlock(0);
  EXPECT_EQ(TextOf(*labelled), nullptr);
  EXPECT_EQ(labelled->GetPropertyTable(0x8000), nullptr);
}

}  // namespace
