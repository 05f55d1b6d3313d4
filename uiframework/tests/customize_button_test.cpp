// The customize button at the end of a toolbar: it stays last, collapses
// when it has nothing to offer, and its popup lists the buttons that did
// not fit followed by the customisation entry.
#include "uiframework/mvs_customize_button.h"

#include <gtest/gtest.h>

#include "platform/afx/afx_archive.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_mem_file.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_toolbar_control_buttons.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

constexpr int kCustomizeCommand = 35340;

class CommandFrame : public CFrameWnd {
 public:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (lParam == 0) commands.push_back(LOWORD(wParam));
    return TRUE;
  }
  std::vector<UINT> commands;
};

class CustomizeButton : public ::testing::Test {
 protected:
  void SetUp() override {
    mvtest::ResetAll();
    mvtest::RegisterTestResources();
    MVSMenuOptions::animationType = 0;
    MVSMenuOptions::menuShadows = FALSE;
    frame.m_bAutoMenuEnable = FALSE;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                               nullptr));
    ASSERT_TRUE(bar.Create(&frame));
    ASSERT_TRUE(bar.LoadToolBar(mvtest::kToolbarId));
  }
  void TearDown() override {
    frame.DestroyWindow();
    mv::PumpMessages();
    MVSMenuOptions::menuShadows = TRUE;
    mvtest::ResetAll();
  }
  void Layout() {
    frame.RecalcLayout();
    mv::PumpMessages();
  }

  CommandFrame frame;
  CMVSToolBar bar;
};

TEST_F(CustomizeButton, StaysLastAndCollapsesWithNothingToOffer) {
  bar.EnableCustomizeButton(TRUE);
  CCustomizeButton* customize = bar.GetCustomizeButton();
  ASSERT_NE(customize, nullptr);
  const int count = bar.GetButtonCount();
  EXPECT_EQ(bar.GetButton(count - 1), customize);
  EXPECT_EQ(bar.InsertButton(std::make_unique<CMVSToolbarButton>(2000, -1), count), count - 1)
      << "an append goes before the customize button";
  EXPECT_EQ(bar.GetButton(bar.GetButtonCount() - 1), customize);
  EXPECT_FALSE(bar.RemoveButton(bar.GetButtonCount() - 1)) << "the customize button cannot be removed";

  Layout();
  EXPECT_TRUE(customize->collapsed) << "everything fits and there is no customisation entry";
  EXPECT_TRUE(customize->rect.IsRectEmpty());

  // The stored list leaves it out, and loading keeps exactly one.
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    bar.Serialize(ar);
  }
  file.SeekToBegin();
  {
    CArchive ar(&file, CArchive::load);
    bar.Serialize(ar);
  }
  int customizeButtons = 0;
  for (int i = 0; i < bar.GetButtonCount(); ++i) customizeButtons += dynamic_cast<CCustomizeButton*>(bar.GetButton(i)) ? 1 : 0;
  EXPECT_EQ(customizeButtons, 1);
  EXPECT_NE(dynamic_cast<CCustomizeButton*>(bar.GetButton(bar.GetButtonCount() - 1)), nullptr);

  const UINT commands[] = {mvtest::kCmdOpen, 0, mvtest::kCmdSave};
  bar.SetButtons(commands, 3);
  ASSERT_EQ(bar.GetButtonCount(), 4);
  EXPECT_NE(dynamic_cast<CCustomizeButton*>(bar.GetButton(3)), nullptr) << "SetButtons keeps one at the end";
}

TEST_F(CustomizeButton, ButtonsThatDoNotFitGoToItsPopup) {
  bar.EnableCustomizeButton(TRUE, kCustomizeCommand, u"&Customize...");
  frame.SetWindowPos(nullptr, 0, 0, 90, 300, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
  Layout();
  CCustomizeButton* customize = bar.GetCustomizeButton();
  ASSERT_NE(customize, nullptr);
  ASSERT_FALSE(customize->hiddenButtons.empty());
  EXPECT_FALSE(customize->rect.IsRectEmpty());
  for (CMVSToolbarButton* hidden : customize->hiddenButtons) EXPECT_TRUE(hidden->hidden);
  CRect client;
  bar.GetClientRect(&client);
  EXPECT_LE(customize->rect.right, client.right);

  ASSERT_TRUE(customize->HandleClick(&bar, FALSE));
  ASSERT_TRUE(customize->IsPopupOpen());
  CMVSPopupMenuBar* items = customize->popup->GetMenuBar();
  CMVSToolbarButton* entry = items->GetButton(items->GetButtonCount() - 1);
  EXPECT_EQ(entry->command, static_cast<UINT>(kCustomizeCommand)) << "the customisation entry comes last";
  EXPECT_EQ(items->GetButton(0)->command, customize->hiddenButtons.front()->IsSeparator()
                                              ? customize->hiddenButtons[1]->command
                                              : customize->hiddenButtons.front()->command);
  customize->popup->SendMessage(WM_KEYDOWN, VK_END, 0);
  customize->popup->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  mv::PumpMessages();
  ASSERT_EQ(frame.commands.size(), 1u);
  EXPECT_EQ(frame.commands[0], static_cast<UINT>(kCustomizeCommand));
}

// A chevron without a customisation entry, collapsed while everything fit,
// takes its room again as soon as the bar is too short.
TEST_F(CustomizeButton, ACollapsedChevronComesBackWhenButtonsNoLongerFit) {
  bar.EnableCustomizeButton(TRUE);
  Layout();
  CCustomizeButton* customize = bar.GetCustomizeButton();
  ASSERT_TRUE(customize->collapsed);
  frame.SetWindowPos(nullptr, 0, 0, 90, 300, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
  Layout();
  ASSERT_FALSE(customize->hiddenButtons.empty());
  EXPECT_FALSE(customize->rect.IsRectEmpty()) << "the hidden buttons are within reach";
  for (int i = 0; i + 1 < bar.GetButtonCount(); ++i) {
    const CMVSToolbarButton* button = bar.GetButton(i);
    if (!button->hidden && !button->IsSeparator()) {
      EXPECT_LE(button->rect.right, customize->rect.left) << i;
    }
  }
  frame.SetWindowPos(nullptr, 0, 0, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
  Layout();
  EXPECT_TRUE(customize->hiddenButtons.empty());
  EXPECT_TRUE(customize->rect.IsRectEmpty());
  EXPECT_TRUE(customize->collapsed);
}

TEST_F(CustomizeButton, PopupSkipsStraySeparatorsAndNamesControlsByTheirTooltip) {
  CMVSToolbarButton separator1, separator2, separator3;
  separator1.style = separator2.style = separator3.style = TBBS_SEPARATOR;
  CMVSToolbarButton a(mvtest::kCmdSave, 1, u"A");
  CMVSToolbarComboBoxButton combo(mvtest::kCmdOpen, -1);
  combo.text = u"Zoom label";
  CCustomizeButton customize;
  customize.hiddenButtons = {&separator1, &a, &separator2, &combo, &separator3};
  std::unique_ptr<CMVSPopupMenu> popup = customize.CreatePopupObject();
  CMVSPopupMenuBar* items = popup->GetMenuBar();
  ASSERT_EQ(items->GetButtonCount(), 3);
  EXPECT_EQ(items->GetButton(0)->text, CString(u"A"));
  EXPECT_TRUE(items->GetButton(1)->IsSeparator());
  EXPECT_EQ(items->GetButton(2)->text, CString(u"Open")) << "the tooltip part of the command's string";
}

TEST_F(CustomizeButton, MeasuresNothingOnAFloatingBar) {
  bar.EnableCustomizeButton(TRUE, kCustomizeCommand, u"Customize");
  CCustomizeButton* customize = bar.GetCustomizeButton();
  EXPECT_GT(customize->ComputeSize(nullptr, SIZE{23, 22}, TRUE).cx, 0);
  frame.EnableDocking(CBRS_ALIGN_ANY);
  bar.EnableDocking(CBRS_ALIGN_ANY);
  frame.FloatControlBar(&bar, CPoint(100, 100));
  mv::PumpMessages();
  ASSERT_TRUE(bar.GetBarStyle() & CBRS_FLOATING);
  const SIZE size = customize->ComputeSize(nullptr, SIZE{23, 22}, TRUE);
  EXPECT_EQ(size.cx, 0);
  EXPECT_EQ(size.cy, 0);
}

}  // namespace
