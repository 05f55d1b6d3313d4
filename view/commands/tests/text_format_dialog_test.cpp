// The text properties sheet opened by the view's command and driven by
// scripted keys: what its pages changed reaches every selected shape (or
// only the editor's selection) as one undo step, and nothing else does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/app_message_box.h"
#include "dialogs/dialog_resources.h"
#include "dialogs/text_font_page.h"
#include "model/geometry/mv_shape.h"
#include "model/text/text_object.h"
#include "platform/controls/message_box.h"
#include "platform/user/headless.h"
#include "text_edit_stand_in.h"
#include "view/commands/text_format_commands.h"
#include "view/input/text_edit_tracker.h"
#include "view_commands_fixture.h"

namespace commandtests {
namespace {

// The application's texts the sheet shows.
class SheetTexts : public mv::DialogServices {
 public:
  std::u16string AppString(int number) const override {
    switch (number) {
      case 250: return u"The number is not valid!";
      case 251: return u"Font Size must be an integer positive number.";
      case 253: return u"Text Properties";
      default: return {};
    }
  }
  std::u16string HelpFolder() const override { return {}; }
  std::u16string SuiteHelpFolder() const override { return {}; }
  CMVDocument* ActiveDocument() const override { return nullptr; }
};

class TextFormatDialog : public CommandsFixture {
 protected:
  // The sheet's templates, registered once: resources outlive the window system's resets.
  static void SetUpTestSuite() {
    CommandsFixture::SetUpTestSuite();
    ASSERT_TRUE(mv::RegisterDialogResources().ok());
  }
  void SetUp() override {
    CommandsFixture::SetUp();
    mv::SetDialogServices(&m_texts);
    mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
      m_messages.push_back(request.text);
      return IDOK;
    });
  }
  void TearDown() override {
    mv::SetMessageBoxAnswerer(nullptr);
    mv::SetDialogServices(nullptr);
    CommandsFixture::TearDown();
  }

  CMVText& TextOf(CMVShape& shape) { return *shape.GetTextBlockIfAny(); }
  CharFormatSet& Run0(CMVShape& shape) { return *TextOf(shape).GetCharacter(0); }
  static void Tabs(int count) {
    for (int i = 0; i < count; ++i) mv::input::Key(VK_TAB);
  }
  static void NextPage() {
    mv::input::KeyDown(VK_CONTROL);
    mv::input::Key(VK_NEXT);
    mv::input::KeyUp(VK_CONTROL);
  }
  static void Alt(UINT key) {
    mv::input::KeyDown(VK_MENU);
    mv::input::Key(key);
    mv::input::KeyUp(VK_MENU);
  }

  void ApplyItalicThenClose(UINT closing) {
    CMVShape& a = Box(0, 0, 400, 200, u"Text");
    Select({&a});
    Tabs(6);  // Italic
    mv::input::Key(VK_SPACE);
    Alt('A');
    mv::input::Key(closing);
    ASSERT_TRUE(Run(mv::kCmdTextFormatDialog));
    EXPECT_EQ(Run0(a).GetStyle() & CharFormatSet::kItalic, CharFormatSet::kItalic);
    ASSERT_TRUE(m_doc->Undo());
    EXPECT_EQ(Run0(a).GetStyle() & CharFormatSet::kItalic, 0);
    EXPECT_FALSE(Model().GetUndoManager().CanUndo()) << "the sheet was applied once";
  }

  SheetTexts m_texts;
  std::vector<std::u16string> m_messages;
};

TEST_F(TextFormatDialog, OkAppliesTheChangesToEverySelectedShapeAsOneUndoStep) {
  CMVShape& a = Box(0, 0, 400, 200, u"First");
  CMVShape& b = Box(600, 0, 1000, 200, u"Second");
  Run0(b).SetStyle(CharFormatSet::kBold);  // boldness differs: left alone
  Select({&a, &b});
  Tabs(7);  // Underline on the font page
  mv::input::Key(VK_SPACE);
  NextPage();
  NextPage();               // the text block page
  mv::input::Key(VK_DOWN);  // Bottom: a blank drawing's text starts in the middle
  mv::input::Key(VK_RETURN);
  ASSERT_TRUE(Run(mv::kCmdTextFormatDialog));
  EXPECT_TRUE(m_messages.empty());
  for (CMVShape* shape : {&a, &b}) {
    EXPECT_EQ(Run0(*shape).GetStyle() & CharFormatSet::kUnderline, CharFormatSet::kUnderline);
    EXPECT_EQ(Run0(*shape).GetSize(), 36) << "untouched attributes keep their values";
    EXPECT_EQ(TextOf(*shape).TextBlock().verticalAlign.GetByte(), 2);
  }
  EXPECT_EQ(Run0(a).GetStyle() & CharFormatSet::kBold, 0);
  EXPECT_EQ(Run0(b).GetStyle() & CharFormatSet::kBold, CharFormatSet::kBold);

  ASSERT_TRUE(m_doc->Undo());
  for (CMVShape* shape : {&a, &b}) {
    EXPECT_EQ(Run0(*shape).GetStyle() & CharFormatSet::kUnderline, 0);
    EXPECT_EQ(TextOf(*shape).TextBlock().verticalAlign.GetByte(), 1);
  }
  EXPECT_FALSE(Model().GetUndoManager().CanUndo()) << "one step held the whole sheet";
}

TEST_F(TextFormatDialog, ParagraphAndTabStopsReachBothShapesAndUndoTogether) {
  CMVShape& a = Box(0, 0, 400, 200, u"First");
  CMVShape& b = Box(600, 0, 1000, 200, u"Second");
  Select({&a, &b});
  NextPage();               // the paragraph page: Centre, the blank drawing's, has the focus
  mv::input::Key(VK_DOWN);  // Right
  mv::input::Key(VK_TAB);   // first-line indent
  mv::input::Key(VK_END);
  for (int i = 0; i < 10; ++i) mv::input::Key(VK_BACK);
  mv::input::Text(u"5 mm");
  NextPage();
  NextPage();              // the tabs page: the list has the focus
  mv::input::Key(VK_TAB);  // the position of a new stop
  mv::input::Key(VK_END);
  for (int i = 0; i < 10; ++i) mv::input::Key(VK_BACK);
  mv::input::Text(u"2 cm");
  Alt('D');  // Add
  mv::input::KeyDown(VK_CONTROL);
  mv::input::Key(VK_PRIOR);  // back to the text block page, off the Add button
  mv::input::KeyUp(VK_CONTROL);
  mv::input::Key(VK_RETURN);
  ASSERT_TRUE(Run(mv::kCmdTextFormatDialog));
  for (CMVShape* shape : {&a, &b}) {
    const CMVParaProps& paragraph = *TextOf(*shape).GetParagraph(0);
    EXPECT_EQ(paragraph.horizontalAlign.GetByte(), 2);
    EXPECT_DOUBLE_EQ(paragraph.firstIndent.GetDouble(), 50);
    const CMVTextBlockProps& block = TextOf(*shape).TextBlock();
    ASSERT_EQ(block.GetTabStopCount(), 1);
    EXPECT_FLOAT_EQ(block.GetTabStop(0).position.GetFloat(), 200);
  }
  ASSERT_TRUE(m_doc->Undo());
  for (CMVShape* shape : {&a, &b}) {
    EXPECT_EQ(TextOf(*shape).GetParagraph(0)->horizontalAlign.GetByte(), 1);
    EXPECT_DOUBLE_EQ(TextOf(*shape).GetParagraph(0)->firstIndent.GetDouble(), 0);
    EXPECT_EQ(TextOf(*shape).TextBlock().GetTabStopCount(), 0);
  }
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
}

TEST_F(TextFormatDialog, OkWithoutAChangeRecordsNothing) {
  CMVShape& a = Box(0, 0, 400, 200, u"Text");
  Select({&a});
  mv::input::Key(VK_RETURN);
  ASSERT_TRUE(Run(mv::kCmdTextFormatDialog));
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
}

// Closing the sheet after Apply leaves the one step Apply made (each case
// in a fresh document: applied values become the defaults of new text).
TEST_F(TextFormatDialog, ApplyThenCancelKeepsWhatApplyApplied) { ApplyItalicThenClose(VK_ESCAPE); }
TEST_F(TextFormatDialog, ApplyThenOkAppliesOnce) { ApplyItalicThenClose(VK_RETURN); }

TEST_F(TextFormatDialog, AnInvalidSizeIsRefusedAndNothingApplied) {
  CMVShape& a = Box(0, 0, 400, 200, u"Text");
  Select({&a});
  Tabs(2);  // the size box
  mv::input::Key(VK_END);
  for (int i = 0; i < 4; ++i) mv::input::Key(VK_BACK);
  mv::input::Text(u"-3");
  mv::input::Key(VK_RETURN);  // OK is refused: the font page stays
  mv::input::Key(VK_ESCAPE);
  ASSERT_TRUE(Run(mv::kCmdTextFormatDialog));
  EXPECT_EQ(m_messages, std::vector<std::u16string>{u"Font Size must be an integer positive number."});
  EXPECT_EQ(Run0(a).GetSize(), 36);
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
}

TEST_F(TextFormatDialog, InTheEditorOnlyTheSelectedCharactersChange) {
  CMVShape& a = Box(0, 0, 800, 300, u"Hello world");
  Select({&a});
  TextEditStandIn standIn(*m_view);
  ASSERT_TRUE(standIn.Editor().Begin(&TextOf(a), false, false));
  standIn.Editor().SetSelection(0, 5, false);
  Tabs(5);  // Bold
  mv::input::Key(VK_SPACE);
  mv::input::Key(VK_RETURN);
  ASSERT_TRUE(Run(mv::kCmdTextFormatDialog));
  CMVText& text = TextOf(a);
  EXPECT_EQ(text.GetCharacter(0)->GetStyle() & CharFormatSet::kBold, CharFormatSet::kBold);
  EXPECT_EQ(text.GetCharacter(0)->GetCount(), 5);
  ASSERT_NE(text.GetCharacter(1), nullptr);
  EXPECT_EQ(text.GetCharacter(1)->GetStyle() & CharFormatSet::kBold, 0) << "the rest stays plain";
}

}  // namespace
}  // namespace commandtests
