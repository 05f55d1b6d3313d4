// The View menu's Floating Dialogs submenu in the running program: the
// dynamic help pane, once closed, comes back from it, chosen with the mouse.
#include <gtest/gtest.h>

#include <string_view>

#include "app/tests/program_window.h"
#include "panels/dock_dynamic_help.h"
#include "panels/drag_dlg.h"
#include "panels/panel_commands.h"
#include "panels/panel_framework.h"
#include "uiframework/mvs_menu_bar.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_popup_menu_bar.h"
#include "uiframework/mvs_toolbar_menu_button.h"

namespace {

class FloatingDialogsMenu : public mv::apptest::ProgramWindow {
 protected:
  // The button of `bar` titled `text`, null if none.
  static CMVSToolbarMenuButton* Titled(CMVSToolBar& bar, std::u16string_view text) {
    for (int i = 0; i < bar.GetButtonCount(); ++i)
      if (auto* button = dynamic_cast<CMVSToolbarMenuButton*>(bar.GetButton(i)); button && button->text == CString(text))
        return button;
    return nullptr;
  }
  void ClickButton(CMVSToolBar& bar, CMVSToolbarButton& button) {
    POINT at = button.rect.CenterPoint();
    bar.ClientToScreen(&at);
    mv::input::MoveTo(at.x, at.y);
    Click(at);
  }
  // View > Floating Dialogs > the item of `command`, with the mouse.
  void ChooseFloatingDialog(UINT command) {
    CMVSMenuBar& menuBar = m_app->GetMenuBar();
    CMVSToolbarMenuButton* view = Titled(menuBar, u"&View");
    ASSERT_NE(view, nullptr);
    ClickButton(menuBar, *view);
    ASSERT_NE(view->popup, nullptr);
    CMVSPopupMenuBar& items = *view->popup->GetMenuBar();
    CMVSToolbarMenuButton* floating = Titled(items, u"&Floating Dialogs");
    ASSERT_NE(floating, nullptr);
    ClickButton(items, *floating);
    ASSERT_NE(floating->popup, nullptr) << "the submenu opens";
    CMVSPopupMenuBar& forms = *floating->popup->GetMenuBar();
    const int index = forms.CommandToIndex(command);
    ASSERT_GE(index, 0) << "the submenu offers the command";
    ClickButton(forms, *forms.GetButton(index));
  }
  static bool HelpShown() { return mv::panels::HelpBar() != nullptr && mv::panels::HelpBar()->IsWindowVisible(); }
};

TEST_F(FloatingDialogsMenu, TheDynamicHelpPaneComesBackFromTheViewMenu) {
  StartWithNewDrawing();
  if (HasFatalFailure()) return;
  if (!HelpShown()) ChooseMenuCommand(CPanelCommands::kShowDynamicHelp);
  ASSERT_TRUE(HelpShown());
  // Closed as its caption's close button does: the bar is hidden.
  auto* frame = dynamic_cast<CFrameWnd*>(m_app->m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  frame->ShowControlBar(mv::panels::HelpBar(), FALSE, FALSE);
  RunLoop();
  ASSERT_FALSE(HelpShown());

  ChooseFloatingDialog(CPanelCommands::kShowDynamicHelp);
  EXPECT_TRUE(HelpShown()) << "the help pane shows again";
}

// The close button of the docked bar's caption, clicked: the bar goes, and
// the menu brings it back where it was, with its page.
TEST_F(FloatingDialogsMenu, TheDynamicHelpPaneClosedByItsCloseButtonComesBackFromTheViewMenu) {
  StartWithNewDrawing();
  if (HasFatalFailure()) return;
  if (!HelpShown()) ChooseMenuCommand(CPanelCommands::kShowDynamicHelp);
  ASSERT_TRUE(HelpShown());
  CDragDlg* bar = mv::panels::HelpBar();
  RECT before{};
  bar->GetWindowRect(&before);
  const CPoint button = bar->buttons[0].Rect().CenterPoint();
  const POINT close{before.left + button.x, before.top + button.y};
  mv::input::MoveTo(close.x, close.y);
  RunLoop();
  Click(close);
  ASSERT_FALSE(HelpShown()) << "closed";

  ChooseFloatingDialog(CPanelCommands::kShowDynamicHelp);
  ASSERT_TRUE(HelpShown()) << "the help pane shows again";
  RECT after{};
  mv::panels::HelpBar()->GetWindowRect(&after);
  EXPECT_TRUE(::EqualRect(&before, &after)) << "where it was";
  CDockDynamicHelp* pane = CDockDynamicHelp::Current();
  ASSERT_NE(pane, nullptr);
  EXPECT_TRUE(pane->IsWindowVisible());
  EXPECT_FALSE(pane->Browser().CurrentPage().title.empty()) << "with a page";
}

// The help bar closed by the close message its window gets, docked or
// floating in a frame of its own, also comes back from the menu, with its
// pane.
TEST_F(FloatingDialogsMenu, TheDynamicHelpPaneClosedByItsWindowComesBackFromTheViewMenu) {
  StartWithNewDrawing();
  if (HasFatalFailure()) return;
  auto* frame = dynamic_cast<CFrameWnd*>(m_app->m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  for (const bool floating : {false, true}) {
    SCOPED_TRACE(floating ? "floating" : "docked");
    if (!HelpShown()) ChooseMenuCommand(CPanelCommands::kShowDynamicHelp);
    ASSERT_TRUE(HelpShown());
    CDragDlg* bar = mv::panels::HelpBar();
    if (floating) {
      frame->FloatControlBar(bar, CPoint(300, 200));
      RunLoop();
      ASSERT_TRUE(bar->IsFloating());
    }
    // What the close box of the window holding it sends.
    CWnd* holder = floating ? static_cast<CWnd*>(bar->GetDockingFrame()) : bar;
    ASSERT_NE(holder, nullptr);
    holder->SendMessage(WM_CLOSE);
    RunLoop();
    ASSERT_FALSE(HelpShown()) << "closed";

    ChooseFloatingDialog(CPanelCommands::kShowDynamicHelp);
    ASSERT_TRUE(HelpShown()) << "the help pane shows again";
    CDragDlg* shown = mv::panels::HelpBar();
    EXPECT_NE(CDockDynamicHelp::Current(), nullptr);
    if (CDockDynamicHelp* pane = CDockDynamicHelp::Current()) {
      EXPECT_TRUE(pane->IsWindowVisible()) << "with its pane";
      EXPECT_TRUE(::IsChild(shown->GetSafeHwnd(), pane->GetSafeHwnd()));
    }
    if (floating) {
      EXPECT_TRUE(shown->GetDockingFrame()->IsWindowVisible()) << "its frame shows too";
    }
  }
}

}  // namespace
