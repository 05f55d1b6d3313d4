// The colour menu buttons of the program's toolbars: the colour commands
// become colour buttons with the program's entries, and a colour picked in
// their popup is the command's colour that the drawing view applies.
#include "app/app_color_buttons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/color_menu_button.h"
#include "dialogs/dialog_resources.h"
#include "dialogs/tests/texture_gallery_script.h"
#include "model/pictures/texture_images.h"
#include "platform/afx/afx_frame.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_color_bar.h"
#include "uiframework/mvs_color_menu_button.h"
#include "uiframework/mvs_toolbar.h"

namespace {

class CommandFrame : public CFrameWnd {
 public:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (lParam == 0) commands.push_back(LOWORD(wParam));
    return TRUE;
  }
  std::vector<UINT> commands;
};

TEST(ToolbarColorButtons, ColourCommandsBecomeColourButtonsWhoseChoiceIsTheCommands) {
  mv::ResetWindowSystem();
  mv::SetScreenSize(800, 600);
  MVSMenuOptions::animationType = 0;
  CMVSColorMenuButton::ClearColorTables();
  CommandFrame frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr));
  CMVSToolBar bar;
  ASSERT_TRUE(bar.Create(&frame));
  const UINT commands[] = {57600, 35420, 35421, 35421};
  ASSERT_TRUE(bar.SetButtons(commands, 4));
  EXPECT_EQ(mv::AddToolbarColorButtons(bar), 2);
  EXPECT_EQ(dynamic_cast<CMVSColorMenuButton*>(bar.GetButton(0)), nullptr);
  auto* line = dynamic_cast<CMVSColorMenuButton*>(bar.GetButton(1));
  auto* fill = dynamic_cast<CMVSColorMenuButton*>(bar.GetButton(2));
  ASSERT_TRUE(line && fill);
  EXPECT_EQ(dynamic_cast<CMVSColorMenuButton*>(bar.GetButton(3)), nullptr) << "the first occurrence only";
  EXPECT_EQ(line->automaticText, CString(u"None"));
  EXPECT_EQ(line->otherText, CString(u"More Colors..."));
  EXPECT_TRUE(line->extraText.IsEmpty());
  EXPECT_EQ(fill->extraText, CString(u"Texture Fill..."));

  frame.RecalcLayout();
  mv::PumpMessages();
  ASSERT_TRUE(fill->ShowPopup(&bar));
  mv::PumpMessages();
  auto* popup = dynamic_cast<CColorPopup*>(fill->popup);
  ASSERT_NE(popup, nullptr);
  CMVSColorBar& colors = *popup->GetColorBar();
  // Automatic, 70 cells, the other-colours entry with its box, the extra
  // entry with its box, and two separators.
  EXPECT_EQ(colors.GetButtonCount(), 1 + 70 + 1 + 2 + 1 + 2);
  CPoint cell = colors.GetButton(1 + 10)->rect.CenterPoint();
  colors.ClientToScreen(&cell);
  mv::input::MoveTo(cell.x, cell.y);
  mv::PumpMessages();
  mv::input::Click(cell.x, cell.y);
  mv::PumpMessages();
  EXPECT_EQ(CMVSColorMenuButton::GetCommandColor(35421), RGB(255, 0, 0));
  EXPECT_EQ(CMVSColorMenuButton::GetCommandColor(35420), CMVSColorMenuButton::kNoColor);
  ASSERT_FALSE(frame.commands.empty());
  EXPECT_EQ(frame.commands.back(), 35421u);
  bar.DestroyWindow();
  frame.DestroyWindow();
  CMVSColorMenuButton::ClearColorTables();
}

// The fill button's "Texture Fill..." entry opens the texture gallery of the
// program's own textures and sends the fill colour command after OK and after Cancel alike; the
// gallery's results tell the command which it was.
TEST(ToolbarColorButtons, TextureFillEntryOpensTheGalleryAndSendsTheFillCommand) {
  mv::ResetWindowSystem();
  mv::SetScreenSize(800, 600);
  MVSMenuOptions::animationType = 0;
  CMVSColorMenuButton::ClearColorTables();
  // The gallery's template; another suite of this program may have registered it.
  const mv::Status registered = mv::RegisterDialogResources();
  ASSERT_TRUE(registered.ok() || registered.error().message.find("already registered") != std::string::npos);
  mv::InstallTextureImageReader();
  CommandFrame frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr));
  CMVSToolBar bar;
  ASSERT_TRUE(bar.Create(&frame));
  const UINT commands[] = {35421};
  ASSERT_TRUE(bar.SetButtons(commands, 1));
  ASSERT_EQ(mv::AddToolbarColorButtons(bar), 1);
  auto* fill = dynamic_cast<CColorMenuButton*>(bar.GetButton(0));
  ASSERT_NE(fill, nullptr);
  frame.RecalcLayout();
  mv::PumpMessages();
  const COLORREF shown = fill->colors.at(10);
  fill->SelectColor(shown, FALSE);

  struct Case {
    mvtest::TextureGalleryScript::Action action;
    int state;
  };
  for (const Case c : {Case{mvtest::TextureGalleryScript::kCancel, 2}, Case{mvtest::TextureGalleryScript::kOk, 1}}) {
    SCOPED_TRACE(c.state);
    mv::TextureGalleryState().state = 0;
    frame.commands.clear();
    ASSERT_TRUE(fill->ShowPopup(&bar));
    mv::PumpMessages();
    auto* popup = dynamic_cast<CColorPopup*>(fill->popup);
    ASSERT_NE(popup, nullptr);
    CMVSColorBar& colors = *popup->GetColorBar();
    CColorButton* extra = nullptr;
    for (int i = 0; i < colors.GetButtonCount() && extra == nullptr; ++i)
      if (auto* entry = dynamic_cast<CColorButton*>(colors.GetButton(i)); entry && entry->isExtra && !entry->text.IsEmpty())
        extra = entry;
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->text, CString(u"Texture Fill..."));
    mvtest::TextureGalleryScript script(c.action);
    colors.OnButtonCommand(extra);
    mv::PumpMessages();
    EXPECT_TRUE(mvtest::TextureGalleryScript::galleryDone);
    EXPECT_EQ(mv::TextureGalleryState().state, c.state);
    ASSERT_FALSE(frame.commands.empty());
    EXPECT_EQ(frame.commands.back(), 35421u);
    // The entry reports no colour, which is not the "None" entry's choice.
    EXPECT_EQ(fill->GetColor(), shown);
    EXPECT_FALSE(fill->GetMVColor().IsNone());
  }
  mv::TextureGalleryState().state = 0;
  bar.DestroyWindow();
  frame.DestroyWindow();
  CMVSColorMenuButton::ClearColorTables();
}

}  // namespace
