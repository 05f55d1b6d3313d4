// Text formats on the selected shapes' whole text and on the in-place
// editor's selection, with their ticks and the document's defaults.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "view_commands_fixture.h"
#include "model/geometry/mv_shape.h"
#include "model/text/text_object.h"
#include "platform/controls/message_box.h"
#include "uiframework/mvs_color_menu_button.h"
#include "uiframework/mvs_toolbar.h"
#include "text_edit_stand_in.h"
#include "view/commands/text_format_commands.h"
#include "view/commands/zoom_commands.h"
#include "view/input/text_edit_tracker.h"

namespace commandtests {
namespace {

class TextFormatCommands : public CommandsFixture {
 protected:
  CMVText& TextOf(CMVShape& shape) { return *shape.GetTextBlockIfAny(); }
  CharFormatSet& Run0(CMVShape& shape) { return *TextOf(shape).GetCharacter(0); }
  CTextFormatCommands& Commands() { return *m_view->FindExtension<CTextFormatCommands>(); }
};

TEST_F(TextFormatCommands, BoldFollowsTheFirstSelectedTextOnEveryShape) {
  CMVShape& a = Box(0, 0, 400, 200, u"Plain");
  CMVShape& b = Box(600, 0, 1000, 200, u"Bold");
  Run0(b).SetStyle(CharFormatSet::kBold);
  Select({&b, &a});
  EXPECT_EQ(Update(mv::kCmdBold).checked, 1) << "the first selected shape's text is bold";
  ASSERT_TRUE(Run(mv::kCmdBold));
  EXPECT_EQ(Run0(a).GetStyle() & 1, 0) << "the first selected text was bold: switched off everywhere";
  EXPECT_EQ(Run0(b).GetStyle() & 1, 0);
  ASSERT_TRUE(Run(mv::kCmdBold));
  EXPECT_EQ(Run0(a).GetStyle() & 1, 1);
  EXPECT_EQ(Run0(b).GetStyle() & 1, 1);
  EXPECT_EQ(Update(mv::kCmdBold).checked, 1);
  ASSERT_TRUE(m_doc->Undo());
  EXPECT_EQ(Run0(a).GetStyle() & 1, 0);
}

TEST_F(TextFormatCommands, AShapeWithoutTextGetsOneCarryingTheFormat) {
  CMVShape& a = Box(0, 0, 400, 200, u"Text");
  CMVShape& b = Box(600, 0, 1000, 200);
  Select({&a, &b});
  ASSERT_TRUE(Run(mv::kCmdItalic));
  ASSERT_NE(b.GetTextBlockIfAny(), nullptr);
  EXPECT_EQ(Run0(b).GetStyle() & 2, 2);
  EXPECT_EQ(Run0(a).GetStyle() & 2, 2);
}

TEST_F(TextFormatCommands, SizeStepsFollowTheStandardSizes) {
  struct Case {
    int from;
    UINT id;
    int to;
  };
  const Case cases[] = {{72, mv::kCmdFontSizeUp, 72}, {100, mv::kCmdFontSizeUp, 72}, {7, mv::kCmdFontSizeDown, 6},
                        {6, mv::kCmdFontSizeDown, 6}, {12, mv::kCmdFontSizeUp, 14}, {13, mv::kCmdFontSizeUp, 14}};
  CMVShape& a = Box(0, 0, 400, 200, u"Size");
  Select({&a});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    Run0(a).SetSize(static_cast<std::int16_t>(c.from));
    ASSERT_TRUE(Run(c.id));
    EXPECT_EQ(Run0(a).GetSize(), c.to);
  }
}

TEST_F(TextFormatCommands, SuperscriptTogglesBackToNormal) {
  CMVShape& a = Box(0, 0, 400, 200, u"x2");
  Select({&a});
  ASSERT_TRUE(Run(mv::kCmdSuperscript));
  EXPECT_EQ(Run0(a).GetPos(), 1);
  EXPECT_EQ(Update(mv::kCmdSuperscript).checked, 1);
  EXPECT_EQ(Update(mv::kCmdSubscript).checked, 0);
  ASSERT_TRUE(Run(mv::kCmdSubscript));
  EXPECT_EQ(Run0(a).GetPos(), 2);
  ASSERT_TRUE(Run(mv::kCmdSubscript));
  EXPECT_EQ(Run0(a).GetPos(), 0);
}

TEST_F(TextFormatCommands, AlignmentsAndTheirTicks) {
  CMVShape& a = Box(0, 0, 400, 200, u"Centre");
  Select({&a});
  ASSERT_TRUE(Run(mv::kCmdAlignTextRight));
  EXPECT_EQ(TextOf(a).GetParagraph(0)->horizontalAlign.GetByte(), 2);
  EXPECT_EQ(Update(mv::kCmdAlignTextRight).checked, 1);
  EXPECT_EQ(Update(mv::kCmdAlignTextLeft).checked, 0);
  ASSERT_TRUE(Run(mv::kCmdTextBottom));
  EXPECT_EQ(TextOf(a).TextBlock().verticalAlign.GetByte(), 2);
  EXPECT_EQ(Update(mv::kCmdTextBottom).checked, 1);
  EXPECT_EQ(Update(mv::kCmdTextMiddle).checked, 0);
}

TEST_F(TextFormatCommands, WithNothingSelectedTheDefaultChangesForNewText) {
  m_view->DeselectAll();
  ASSERT_TRUE(Run(mv::kCmdUnderline));
  ASSERT_TRUE(Run(mv::kCmdAlignTextCentre));
  EXPECT_EQ(Update(mv::kCmdUnderline).checked, 1) << "the tick reads the default";
  CMVShape& fresh = Box(0, 0, 400, 200);
  auto* text = static_cast<CMVText*>(fresh.EnsureTextBlock());
  EXPECT_EQ(text->GetCharacter(0)->GetStyle() & 4, 4);
  EXPECT_EQ(text->GetParagraph(0)->horizontalAlign.GetByte(), 1);
}

TEST_F(TextFormatCommands, InTheEditorOnlyTheSelectionChanges) {
  CMVShape& a = Box(0, 0, 800, 300, u"Hello world");
  Select({&a});
  TextEditStandIn standIn(*m_view);
  ASSERT_TRUE(standIn.Editor().Begin(&TextOf(a), false, false));
  standIn.Editor().SetSelection(0, 5, false);
  ASSERT_TRUE(Run(mv::kCmdBold));
  CMVText& text = TextOf(a);
  EXPECT_EQ(text.GetCharacter(0)->GetStyle() & 1, 1);
  EXPECT_EQ(text.GetCharacter(0)->GetCount(), 5);
  EXPECT_EQ(text.GetCharacter(1)->GetStyle() & 1, 0) << "the rest stays plain";

  // Over partly bold text Bold switches all of it on, then all of it off.
  standIn.Editor().SetSelection(0, 11, false);
  EXPECT_EQ(Update(mv::kCmdBold).checked, 0);
  ASSERT_TRUE(Run(mv::kCmdBold));
  for (std::int32_t i = 0; text.GetCharacter(i) != nullptr; ++i) EXPECT_EQ(text.GetCharacter(i)->GetStyle() & 1, 1);
  EXPECT_EQ(Update(mv::kCmdBold).checked, 1);

  // Ctrl+B toggles bold in the editor without the accelerator table.
  EXPECT_TRUE(Commands().HandleFormatKey('B', false, false, true));
  for (std::int32_t i = 0; text.GetCharacter(i) != nullptr; ++i) EXPECT_EQ(text.GetCharacter(i)->GetStyle() & 1, 0);
  EXPECT_FALSE(Commands().HandleFormatKey('B', true, false, true)) << "Shift held: not a format key";

  // With an empty selection the typing format changes, not the text.
  standIn.Editor().SetSelection(3, 3, false);
  ASSERT_TRUE(Run(mv::kCmdItalic));
  EXPECT_EQ(standIn.Editor().GetTypingAttributes().GetStyle() & 2, 2);
  for (std::int32_t i = 0; text.GetCharacter(i) != nullptr; ++i) EXPECT_EQ(text.GetCharacter(i)->GetStyle() & 2, 0);
}

TEST_F(TextFormatCommands, FormatKeysOutsideTheEditorZoom) {
  ASSERT_TRUE(Run(mv::kCmdZoom100));
  EXPECT_FALSE(Commands().HandleFormatKey('B', false, false, true)) << "Ctrl+B is not used without an editor";
  EXPECT_TRUE(Commands().HandleFormatKey(VK_OEM_PLUS, false, false, true));
  EXPECT_DOUBLE_EQ(m_view->GetZoom(), 1.25);
  EXPECT_TRUE(Commands().HandleFormatKey(VK_OEM_4, false, false, true));
  EXPECT_DOUBLE_EQ(m_view->GetZoom(), 1.0);
}

TEST_F(TextFormatCommands, FontSizeBoxText) {
  std::vector<std::u16string> messages;
  mv::SetMessageBoxAnswerer([&](const mv::MessageBoxRequest& request) {
    messages.push_back(request.text);
    return IDOK;
  });
  CMVShape& a = Box(0, 0, 400, 200, u"Size");
  Select({&a});
  struct Case {
    std::u16string typed;
    int size;                 // 0: refused
    std::u16string message;   // shown when refused
  };
  const Case cases[] = {
      {u"12", 12, u""},     {u"12.4", 12, u""},  {u"12.5", 13, u""},
      {u"2000", 1670, u""}, {u"0", 0, u"The number is not valid!"},
      {u"abc", 0, u"The number is not valid!"},
      {u"-3", 0, u"Font Size must be an integer positive number."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.typed.begin(), c.typed.end()));
    Run0(a).SetSize(20);
    messages.clear();
    std::u16string box = c.typed;
    EXPECT_EQ(Commands().ApplyFontSizeText(box), c.size != 0);
    if (c.size != 0) {
      EXPECT_EQ(Run0(a).GetSize(), c.size);
      const std::string digits = std::to_string(c.size);
      EXPECT_EQ(box, std::u16string(digits.begin(), digits.end())) << "the box shows the size applied";
      EXPECT_TRUE(messages.empty());
    } else {
      EXPECT_EQ(Run0(a).GetSize(), 20);
      EXPECT_EQ(box, c.typed) << "the box keeps the typed text";
      EXPECT_EQ(messages, std::vector<std::u16string>{c.message});
    }
  }
  mv::SetMessageBoxAnswerer(nullptr);
}

TEST_F(TextFormatCommands, TextColourComesFromItsButtonAndShowsOnIt) {
  CMVSToolBar bar;
  ASSERT_TRUE(bar.Create(&m_host));
  bar.InsertButton(std::make_unique<CMVSColorMenuButton>(mv::kCmdTextColor, u"Text"));
  auto* button = dynamic_cast<CMVSColorMenuButton*>(bar.GetButton(0));
  CMVShape& a = Box(0, 0, 400, 200, u"Red");
  CMVShape& b = Box(600, 0, 1000, 200, u"Blue");
  Select({&a, &b});
  button->SelectColor(RGB(200, 0, 0), FALSE);
  ASSERT_TRUE(Run(mv::kCmdTextColor));
  EXPECT_EQ(Run0(a).GetColor().GetRGB(nullptr), RGB(200, 0, 0));
  EXPECT_EQ(Run0(b).GetColor().GetRGB(nullptr), RGB(200, 0, 0));
  // The button follows the first selected shape's text.
  Run0(b).SetColor(MV_COLOR(kColorRgb | RGB(0, 0, 180)));
  Select({&b});
  EXPECT_EQ(Update(mv::kCmdTextColor).enabled, 1);
  EXPECT_EQ(button->color, RGB(0, 0, 180));
}

// The text buttons' "transparent" entry is a choice of its own: the
// background goes (its colour kept for later), the text is no longer drawn;
// a command whose buttons were never set applies colour 0.
TEST_F(TextFormatCommands, TransparentOnTheTextButtonsDiffersFromNothingChosen) {
  CMVSColorMenuButton::ClearColorTables();
  CMVSToolBar bar;
  ASSERT_TRUE(bar.Create(&m_host));
  bar.InsertButton(std::make_unique<CMVSColorMenuButton>(mv::kCmdTextBackground, u"Background"));
  auto* background = dynamic_cast<CMVSColorMenuButton*>(bar.GetButton(0));
  CMVShape& a = Box(0, 0, 400, 200, u"Note");
  Select({&a});
  const MV_COLOR yellow(kColorRgb | RGB(250, 240, 0));

  Run0(a).SetColor(yellow);
  ASSERT_TRUE(Run(mv::kCmdTextColor));
  EXPECT_EQ(Run0(a).GetColor().GetCode(), 0u) << "nothing chosen on the text colour: colour 0";

  background->SelectColor(RGB(250, 240, 0), FALSE);
  ASSERT_TRUE(Run(mv::kCmdTextBackground));
  ASSERT_FALSE(TextOf(a).TextBlock().background.GetColor().IsNone());
  const int steps = Model().GetUndoManager().GetGroupCount();
  background->SelectColor(CMVSColorMenuButton::kNoColor, FALSE);  // the "transparent" entry
  ASSERT_TRUE(Run(mv::kCmdTextBackground));
  const MV_COLOR off = TextOf(a).TextBlock().background.GetColor();
  EXPECT_TRUE(off.IsNone()) << "no background";
  EXPECT_EQ(off.GetCode() & ~kColorNone, yellow.GetCode()) << "its colour kept for switching it on";
  EXPECT_EQ(Model().GetUndoManager().GetGroupCount(), steps + 1);
  EXPECT_EQ(Update(mv::kCmdTextBackground).enabled, 1);
  EXPECT_EQ(background->color, CMVSColorMenuButton::kNoColor) << "the button shows the background off";
  ASSERT_TRUE(m_doc->Undo());
  EXPECT_FALSE(TextOf(a).TextBlock().background.GetColor().IsNone());

  CMVSColorMenuButton button(mv::kCmdTextColor, u"Text");
  button.SelectColor(CMVSColorMenuButton::kNoColor, FALSE);
  ASSERT_TRUE(Run(mv::kCmdTextColor));
  EXPECT_TRUE(Run0(a).GetColor().IsNone()) << "transparent text";
  CMVSColorMenuButton::ClearColorTables();
}

TEST_F(TextFormatCommands, AutoExtendModeToggles) {
  const bool before = mv::GetTextAutoExtendMode();
  ASSERT_TRUE(Run(mv::kCmdTextAutoExtend));
  EXPECT_EQ(mv::GetTextAutoExtendMode(), !before);
  EXPECT_EQ(Update(mv::kCmdTextAutoExtend).checked, before ? 0 : 1);
  ASSERT_TRUE(Run(mv::kCmdTextAutoExtend));
  EXPECT_EQ(mv::GetTextAutoExtendMode(), before);
}

}  // namespace
}  // namespace commandtests
