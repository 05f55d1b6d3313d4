// The shape properties sheet opened by the view's commands and driven by
// scripted keys: what a page changed reaches every selected shape as one
// undo step per apply, values the user did not touch keep each shape's
// own, and a refused entry changes nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/app_message_box.h"
#include "dialogs/dblclick_page.h"
#include "dialogs/dialog_resources.h"
#include "dialogs/tests/texture_gallery_script.h"
#include "core/dc/index_decoder.h"
#include "core/dc/texture_decoder.h"
#include "model/pictures/texture_images.h"
#include "model/document/mv_style.h"
#include "model/geometry/mv_shape.h"
#include "model/shapes/paint_rows.h"
#include "platform/afx/afx_resource.h"
#include "platform/controls/message_box.h"
#include "platform/user/headless.h"
#include "view/commands/object_prop_commands.h"
#include "view/commands/style_commands.h"
#include "view_commands_fixture.h"

namespace commandtests {
namespace {

class ShapeSheetTexts : public mv::DialogServices {
 public:
  std::u16string AppString(int number) const override {
    static const char16_t* const kSizes[] = {u"Tiny", u"Small", u"Medium", u"Large", u"Huge"};
    if (number >= 307 && number <= 311) return kSizes[number - 307];
    switch (number) {
      case 250: return u"The number is not valid!";
      case 254: return u"There is not enough memory to complete current operation.";
      default: return {};
    }
  }
  std::u16string HelpFolder() const override { return {}; }
  std::u16string SuiteHelpFolder() const override { return {}; }
  CMVDocument* ActiveDocument() const override { return nullptr; }
};

class ShapePropertiesSheet : public CommandsFixture {
 protected:
  static void SetUpTestSuite() {
    CommandsFixture::SetUpTestSuite();
    RegisterObjectPropCommands();
  }
  void SetUp() override {
    CommandsFixture::SetUp();
    if (IsSkipped()) return;
    // The templates afresh: other suites register and clear them too.
    mv::ClearResources();
    ASSERT_TRUE(mv::RegisterDialogResources().ok());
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
    mv::ClearResources();
  }

  static void Tabs(int count) {
    for (int i = 0; i < count; ++i) mv::input::Key(VK_TAB);
  }
  static void Alt(UINT key) {
    mv::input::KeyDown(VK_MENU);
    mv::input::Key(key);
    mv::input::KeyUp(VK_MENU);
  }
  static void Retype(std::u16string_view text) {
    mv::input::Key(VK_END);
    for (int i = 0; i < 12; ++i) mv::input::Key(VK_BACK);
    mv::input::Text(text);
  }
  // Two boxes whose line colours and weights differ, both selected.
  void TwoDifferentBoxes() {
    m_a = &Box(0, 0, 400, 200);
    m_b = &Box(600, 0, 1000, 200);
    m_a->SetLineColor(nullptr, MV_COLOR(2));
    m_a->SetLineWeight(nullptr, 8);
    m_b->SetLineColor(nullptr, MV_COLOR(4));
    m_b->SetLineWeight(nullptr, 1);
    Select({m_a, m_b});
  }

  ShapeSheetTexts m_texts;
  std::vector<std::u16string> m_messages;
  CMVShape* m_a = nullptr;
  CMVShape* m_b = nullptr;
};

constexpr int kToWeight = 2;  // colour, pattern: the weight list

TEST_F(ShapePropertiesSheet, LineWeightReachesBothShapesAsOneStepAndColoursStayTheirOwn) {
  TwoDifferentBoxes();
  Tabs(kToWeight);
  mv::input::Key(VK_DOWN);  // the first shape's 8 is item 3: item 4 is 12
  mv::input::Key(VK_RETURN);
  ASSERT_TRUE(Run(mv::kCmdShapeProperties));
  EXPECT_TRUE(m_messages.empty());
  EXPECT_EQ(m_a->GetLineWeight(), 12);
  EXPECT_EQ(m_b->GetLineWeight(), 12);
  EXPECT_EQ(m_a->GetLineColor()->GetCode(), 2u);
  EXPECT_EQ(m_b->GetLineColor()->GetCode(), 4u);
  EXPECT_EQ(Model().LookDefaults().line.GetWidth(), 12) << "new shapes take the weight";

  ASSERT_TRUE(m_doc->Undo());
  EXPECT_EQ(m_a->GetLineWeight(), 8);
  EXPECT_EQ(m_b->GetLineWeight(), 1);
  EXPECT_FALSE(Model().GetUndoManager().CanUndo()) << "one step held the whole sheet";
}

TEST_F(ShapePropertiesSheet, CustomWeightRefusesWhatIsNoWholeNumber) {
  struct Case {
    const char16_t* typed;
    bool refused;
    int weight;
  };
  for (const Case& c : {Case{u"abc", true, 8}, Case{u"-2", true, 8}, Case{u"5", false, 5}}) {
    SCOPED_TRACE(std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed)));
    m_messages.clear();
    TwoDifferentBoxes();
    Tabs(kToWeight);
    mv::input::Key(VK_END);  // the custom entry opens its dialog
    Retype(c.typed);
    mv::input::Key(VK_RETURN);
    if (c.refused) mv::input::Key(VK_ESCAPE);  // the dialog stayed: cancel it
    mv::input::Key(VK_RETURN);                 // OK on the sheet
    ASSERT_TRUE(Run(mv::kCmdLineWidthDetails));
    EXPECT_EQ(m_messages, c.refused ? std::vector<std::u16string>{u"The number is not valid!"}
                                    : std::vector<std::u16string>{});
    EXPECT_EQ(m_a->GetLineWeight(), c.weight);
    EXPECT_EQ(m_b->GetLineWeight(), c.refused ? 1 : c.weight);
    EXPECT_EQ(Model().GetUndoManager().CanUndo(), !c.refused);
  }
}

TEST_F(ShapePropertiesSheet, ApplyThenAFurtherChangeGivesTwoStepsAndCancelKeepsApply) {
  TwoDifferentBoxes();
  Tabs(1);                  // the pattern list
  mv::input::Key(VK_DOWN);  // solid (1) to pattern 2
  Alt('A');
  mv::input::Key(VK_TAB);   // the weight list
  mv::input::Key(VK_UP);    // 8 to 4
  Alt('A');
  mv::input::Key(VK_ESCAPE);
  ASSERT_TRUE(Run(mv::kCmdLineProperties));
  for (CMVShape* shape : {m_a, m_b}) {
    EXPECT_EQ(shape->GetLinePattern(), 2);
    EXPECT_EQ(shape->GetLineWeight(), 4);
  }
  ASSERT_TRUE(m_doc->Undo());
  EXPECT_EQ(m_a->GetLinePattern(), 2);
  EXPECT_EQ(m_a->GetLineWeight(), 8);
  EXPECT_EQ(m_b->GetLineWeight(), 1);
  ASSERT_TRUE(m_doc->Undo());
  EXPECT_EQ(m_a->GetLinePattern(), 1);
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
}

TEST_F(ShapePropertiesSheet, OkWithoutAChangeRecordsNothing) {
  TwoDifferentBoxes();
  mv::input::Key(VK_RETURN);
  ASSERT_TRUE(Run(mv::kCmdShapeProperties));
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
  EXPECT_EQ(m_b->GetLineWeight(), 1);
}

TEST_F(ShapePropertiesSheet, CornerRoundingTakesTheTypedLengthAndClampsAtZero) {
  struct Case {
    const char16_t* typed;
    double stored;
  };
  for (const Case& c : {Case{u"2 mm", 20}, Case{u"-4", 0}}) {
    SCOPED_TRACE(std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed)));
    TwoDifferentBoxes();
    m_a->SetCornersRounding(nullptr, 5);
    Tabs(3);  // the rounding edit
    Retype(c.typed);
    mv::input::Key(VK_RETURN);  // takes the text; the sheet stays
    mv::input::Key(VK_RETURN);  // the rounding edit keeps the focus: Enter again is taken again
    Tabs(1);
    mv::input::Key(VK_RETURN);
    ASSERT_TRUE(Run(mv::kCmdShapeProperties));
    EXPECT_DOUBLE_EQ(m_a->GetCornersRounding(), c.stored);
    EXPECT_DOUBLE_EQ(m_b->GetCornersRounding(), c.stored);
  }
}

TEST_F(ShapePropertiesSheet, TextureFromTheGalleryFillsBothShapesAsOneStep) {
  TwoDifferentBoxes();
  m_a->SetFillColor(nullptr, MV_COLOR(3));
  mv::InstallTextureImageReader();
  const std::filesystem::path textures = mvtest::MakeTexturesFolder();
  std::filesystem::remove_all(textures / "Stone");  // Wood's Oak is the first picture
  std::filesystem::remove(textures / "Wood" / ".png");
  mvtest::TextureGalleryScript script(mvtest::TextureGalleryScript::kOk);
  mvtest::TextureGalleryScript::thenOk = true;
  mv::input::Key(VK_END);  // the fill colour list's texture entry
  ASSERT_TRUE(Run(mv::kCmdFillPatternDetails));
  EXPECT_TRUE(mvtest::TextureGalleryScript::galleryDone);
  const std::uint32_t code = m_a->GetFillColor()->GetCode();
  EXPECT_EQ(code & kColorKindMask, kColorTexture);
  EXPECT_EQ(m_b->GetFillColor()->GetCode(), code);
  EXPECT_NE(Model().GetIndexDecoder().FindTexture(static_cast<std::int32_t>(code & CMVTextureEntry::kIdMask)), nullptr);
  ASSERT_TRUE(m_doc->Undo());
  EXPECT_EQ(m_a->GetFillColor()->GetCode(), 3u);
  EXPECT_FALSE(Model().GetUndoManager().CanUndo()) << "one step";
  std::filesystem::remove_all(textures);
}

// Cancel in the gallery leaves the fill colour and records nothing.
TEST_F(ShapePropertiesSheet, CancelledGalleryChangesNothing) {
  TwoDifferentBoxes();
  m_a->SetFillColor(nullptr, MV_COLOR(3));
  const std::filesystem::path textures = mvtest::MakeTexturesFolder();
  mvtest::TextureGalleryScript script(mvtest::TextureGalleryScript::kCancel);
  mvtest::TextureGalleryScript::thenOk = true;
  mv::input::Key(VK_END);
  ASSERT_TRUE(Run(mv::kCmdFillPatternDetails));
  EXPECT_TRUE(mvtest::TextureGalleryScript::galleryDone);
  EXPECT_EQ(m_a->GetFillColor()->GetCode(), 3u);
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
  std::filesystem::remove_all(textures);
}

TEST_F(ShapePropertiesSheet, FillColourFromTheDetailsItemReachesBothShapesAndLeavesTheirPatterns) {
  TwoDifferentBoxes();
  m_a->SetFillColor(nullptr, MV_COLOR(3));
  m_b->SetFillPattern(nullptr, 4);
  m_b->SetFillAlpha(nullptr, 70);
  mv::input::Key(VK_DOWN);  // the fill page opens on the fill colour: 3 to 4
  mv::input::Key(VK_RETURN);
  ASSERT_TRUE(Run(mv::kCmdFillPatternDetails));
  for (CMVShape* shape : {m_a, m_b}) {
    EXPECT_EQ(shape->GetFillColor()->GetCode(), 4u);
    EXPECT_EQ(shape->GetFillAlpha(), 0) << "the first shape's alpha goes with its colour";
  }
  EXPECT_EQ(m_a->GetFillPattern(), 1);
  EXPECT_EQ(m_b->GetFillPattern(), 4);
  EXPECT_EQ(Model().LookDefaults().fill.GetSecondColor()->GetCode(), 4u);
  ASSERT_TRUE(m_doc->Undo());
  EXPECT_EQ(m_a->GetFillColor()->GetCode(), 3u);
  EXPECT_EQ(m_b->GetFillAlpha(), 70);
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
}

TEST_F(ShapePropertiesSheet, InformationNamesAndSizesEverySelectedShapeAsOneStep) {
  TwoDifferentBoxes();
  Retype(u"Valve");         // the information page opens on the name
  Tabs(2);                  // layer, width
  Retype(u"30 mm");
  mv::input::Key(VK_RETURN);
  ASSERT_TRUE(Run(mv::kCmdInformationProperties));
  EXPECT_TRUE(m_messages.empty());
  for (CMVShape* shape : {m_a, m_b}) {
    EXPECT_EQ(shape->NameCell().GetText(), u"Valve");
    EXPECT_DOUBLE_EQ(shape->GetWidth(), 300);
    EXPECT_DOUBLE_EQ(shape->GetHeight(), 200) << "the height stays";
  }
  ASSERT_TRUE(m_doc->Undo());
  for (CMVShape* shape : {m_a, m_b}) {
    EXPECT_EQ(shape->NameCell().GetText(), u"");
    EXPECT_DOUBLE_EQ(shape->GetWidth(), 400);
  }
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
}

TEST_F(ShapePropertiesSheet, ProtectionTouchedOnTheBehaviourPageReachesBothShapesOnly) {
  TwoDifferentBoxes();
  ASSERT_TRUE(m_a->SetLockWidth(nullptr, true));  // the second shape's width stays free
  Alt('Y');
  mv::input::Key(VK_RETURN);
  ASSERT_TRUE(Run(mv::kCmdBehaviourProperties));
  for (CMVShape* shape : {m_a, m_b}) EXPECT_TRUE(shape->Protection().lockMoveY.GetBool());
  EXPECT_TRUE(m_a->Protection().lockWidth.GetBool());
  EXPECT_FALSE(m_b->Protection().lockWidth.GetBool()) << "an untouched box sends nothing";
  ASSERT_TRUE(m_doc->Undo());
  for (CMVShape* shape : {m_a, m_b}) EXPECT_FALSE(shape->Protection().lockMoveY.GetBool());
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
}

TEST_F(ShapePropertiesSheet, DoubleClickRunsTheChosenActionOnBothShapesAsOneStep) {
  TwoDifferentBoxes();
  for (CMVShape* shape : {m_a, m_b}) {
    for (int i = 0; i < 2; ++i) (void)shape->AddAction(nullptr, -1);
    shape->GetActionAt(0)->menu.SetText(u"Open");
    shape->GetActionAt(1)->menu.SetText(u"Print");
  }
  const std::uint8_t before = m_a->GetDoubleClick(), beforeAction = m_a->GetActionDblClick();
  ASSERT_NE(before, CMVDblClickPage::kRunAction);
  Alt('R');                 // run an action: the list shows the action loop
  mv::input::Key(VK_TAB);   // the list
  mv::input::Key(VK_DOWN);  // Open
  mv::input::Key(VK_DOWN);  // Print
  mv::input::Key(VK_RETURN);
  ASSERT_TRUE(Run(mv::kCmdDoubleClickProperties));
  for (CMVShape* shape : {m_a, m_b}) {
    EXPECT_EQ(shape->GetDoubleClick(), CMVDblClickPage::kRunAction);
    EXPECT_EQ(shape->GetActionDblClick(), 2);
  }
  ASSERT_TRUE(m_doc->Undo());
  for (CMVShape* shape : {m_a, m_b}) {
    EXPECT_EQ(shape->GetDoubleClick(), before);
    EXPECT_EQ(shape->GetActionDblClick(), beforeAction);
  }
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
}

// Format > Define Styles on the selection: a style added in the dialog
// takes the first selected shape's look, reaches the document on OK as one
// undo step, and shapes can follow it.
TEST_F(ShapePropertiesSheet, DefineStylesAddsAStyleFromTheSelectionAsOneStep) {
  TwoDifferentBoxes();
  const int styles = Model().GetStyleCount();
  Tabs(2);  // the style list, the based-on list, Add...
  mv::input::Key(VK_SPACE);  // the name dialog
  mv::input::Text(u"Boxed");
  mv::input::Key(VK_RETURN);
  mv::input::Key(VK_RETURN);  // OK
  ASSERT_TRUE(Run(mv::kCmdDefineStyles));
  EXPECT_TRUE(m_messages.empty());
  ASSERT_EQ(Model().GetStyleCount(), styles + 1);
  CMVStyle* boxed = Model().FindStyle(u"Boxed");
  ASSERT_NE(boxed, nullptr);
  EXPECT_EQ(boxed->GetCell(212)->GetColor().GetCode(), 2u) << "the first selected shape's line colour";
  EXPECT_EQ(boxed->GetCell(211)->GetLong(), 8);

  mv::AppliedStyle style;
  ASSERT_TRUE(Model().FindAppliedStyle(u"Boxed", style));
  Model().BeginChange(true);
  (void)m_b->ApplyStyle(&style, Model().GetRecordingUndo());
  (void)Model().EndChange(true);
  EXPECT_EQ(m_b->GetLineColor()->GetCode(), 2u) << "the second box follows the style";

  ASSERT_TRUE(m_doc->Undo());
  ASSERT_TRUE(m_doc->Undo());
  EXPECT_EQ(Model().GetStyleCount(), styles);
  EXPECT_EQ(m_b->GetLineColor()->GetCode(), 4u);
  EXPECT_FALSE(Model().GetUndoManager().CanUndo());
}

}  // namespace
}  // namespace commandtests
