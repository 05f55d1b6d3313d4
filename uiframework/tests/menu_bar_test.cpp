// The menu bar: titles from the frame's menu, personalised menus with the
// chevron, keyboard navigation and the maximised MDI child's buttons.
#include "uiframework/mvs_menu_bar.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/base/clock.h"
#include "platform/registry/registry_store.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

namespace fs = std::filesystem;

class MenuBarCommandFrame : public CFrameWnd {
 public:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (lParam == 0) commands.push_back(LOWORD(wParam));
    return TRUE;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == mv::GetToolbarMessages().resetMenu) resets.push_back(static_cast<UINT>(wParam));
    return CFrameWnd::WindowProc(message, wParam, lParam);
  }
  std::vector<UINT> commands;
  std::vector<UINT> resets;
};

class MenuBar : public ::testing::Test {
 protected:
  void SetUp() override {
    mvtest::ResetAll();
    mv::SetScreenSize(800, 600);
    MVSMenuOptions::animationType = 0;
    MVSMenuOptions::menuShadows = FALSE;
    MVSMenuOptions::recentlyUsedMenus = FALSE;
    CMVSMenuBar::showAllItems = FALSE;
    frame.m_bAutoMenuEnable = FALSE;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400, nullptr,
                               nullptr));
    HMENU main = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, 201, u"&New");
    AppendMenuW(file, MF_STRING, 202, u"&Open");
    AppendMenuW(file, MF_STRING, 203, u"E&xport");
    AppendMenuW(main, MF_POPUP, reinterpret_cast<UINT_PTR>(file), u"&File");
    HMENU view = CreatePopupMenu();
    AppendMenuW(view, MF_STRING, 301, u"&Zoom");
    AppendMenuW(main, MF_POPUP, reinterpret_cast<UINT_PTR>(view), u"&View");
    AppendMenuW(main, MF_STRING, 400, u"&Help");
    ::SetMenu(frame.GetSafeHwnd(), main);
    m_menu = main;
    ASSERT_TRUE(bar.Create(&frame));
    frame.RecalcLayout();
    mv::PumpMessages();
  }
  void TearDown() override {
    frame.DestroyWindow();
    mv::PumpMessages();
    DestroyMenu(m_menu);
    MVSMenuOptions::recentlyUsedMenus = TRUE;
    MVSMenuOptions::menuShadows = TRUE;
    CMVSMenuBar::showAllItems = FALSE;
    mvtest::ResetAll();
  }
  CMVSToolbarMenuButton* Title(int index) { return dynamic_cast<CMVSToolbarMenuButton*>(bar.GetButton(index)); }

  mv::FakeClock m_clock;
  mv::ScopedClock m_clockScope{m_clock};
  MenuBarCommandFrame frame;
  CMVSMenuBar bar;
  HMENU m_menu = nullptr;
};

TEST_F(MenuBar, TakesOverTheFrameMenu) {
  EXPECT_EQ(::GetMenu(frame.GetSafeHwnd()), nullptr) << "the window menu is removed";
  EXPECT_EQ(bar.GetDefaultMenu(), m_menu);
  ASSERT_EQ(bar.GetButtonCount(), 3);
  ASSERT_NE(Title(0), nullptr);
  EXPECT_EQ(Title(0)->text, CString(u"&File"));
  EXPECT_EQ(Title(0)->items.size(), 3u);
  EXPECT_TRUE(Title(0)->showText);
  EXPECT_FALSE(Title(0)->hasMenuArrow) << "menu titles show no drop arrow";
  EXPECT_EQ(dynamic_cast<CMVSToolbarMenuButton*>(bar.GetButton(2)), nullptr) << "a command title is a plain button";
  CString text;
  EXPECT_TRUE(CMVSMenuBar::FindMenuItemText(m_menu, 301, text));
  EXPECT_EQ(text, CString(u"&Zoom"));
  EXPECT_FALSE(CMVSMenuBar::FindMenuItemText(m_menu, 999, text));
}

TEST_F(MenuBar, TitleOpensItsMenuAndHoverSwitchesMenus) {
  ASSERT_TRUE(Title(0)->HandleClick(&bar, FALSE));
  ASSERT_TRUE(Title(0)->IsPopupOpen());
  CMVSPopupMenu* popup = Title(0)->popup;
  EXPECT_TRUE(popup->IsFromMenuBar());
  CRect title = Title(0)->rect, rect;
  bar.ClientToScreen(&title);
  popup->GetWindowRect(&rect);
  EXPECT_EQ(rect.left, title.left - 1);
  EXPECT_EQ(rect.top, title.bottom);
  EXPECT_EQ(bar.GetDroppedButton(), Title(0));

  // With a menu open, pointing at the next title switches menus.
  CPoint next = Title(1)->rect.CenterPoint();
  bar.ClientToScreen(&next);
  mv::input::MoveTo(next.x, next.y);
  mv::PumpMessages();
  EXPECT_FALSE(Title(0)->IsPopupOpen());
  ASSERT_TRUE(Title(1)->IsPopupOpen());

  // Left from the popup goes back to the previous menu, first item selected.
  Title(1)->popup->SendMessage(WM_KEYDOWN, VK_LEFT, 0);
  ASSERT_TRUE(Title(0)->IsPopupOpen());
  EXPECT_FALSE(Title(1)->IsPopupOpen());
  EXPECT_EQ(Title(0)->popup->GetMenuBar()->GetHotIndex(), 0);
  Title(0)->popup->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  mv::PumpMessages();
  EXPECT_FALSE(Title(0)->IsPopupOpen());
}

TEST_F(MenuBar, PersonalisedMenusHideRarelyUsedCommands) {
  MVSMenuOptions::recentlyUsedMenus = TRUE;
  CMVSToolBar::AddAlwaysShownCommand(201);
  CMVSToolBar::CommandUsage().ResetUsage();
  ASSERT_TRUE(Title(0)->HandleClick(&bar, FALSE));
  CMVSPopupMenu* popup = Title(0)->popup;
  CMVSPopupMenuBar* items = popup->GetMenuBar();
  ASSERT_EQ(items->GetButtonCount(), 2) << "New, then the chevron";
  EXPECT_EQ(items->GetButton(0)->command, 201u);
  EXPECT_NE(dynamic_cast<CMVSShowAllButton*>(items->GetButton(1)), nullptr);
  EXPECT_FALSE(items->allItemsShown);

  // The mnemonic of a hidden item still runs it.
  popup->SendMessage(WM_KEYDOWN, 'X', 0);
  mv::PumpMessages();
  ASSERT_EQ(frame.commands.size(), 1u);
  EXPECT_EQ(frame.commands[0], 203u);

  // Ctrl+Down expands the menu in place.
  ASSERT_TRUE(Title(0)->HandleClick(&bar, FALSE));
  popup = Title(0)->popup;
  mv::input::KeyDown(VK_CONTROL);
  popup->SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  mv::input::KeyUp(VK_CONTROL);
  EXPECT_EQ(popup->GetMenuBar()->GetButtonCount(), 3);
  EXPECT_TRUE(popup->GetMenuBar()->allItemsShown);
  popup->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  mv::PumpMessages();

  // A context menu never hides items.
  HMENU copy = CreatePopupMenu();
  AppendMenuW(copy, MF_STRING, 201, u"&New");
  AppendMenuW(copy, MF_STRING, 202, u"&Open");
  AppendMenuW(copy, MF_STRING, 203, u"E&xport");
  auto context = std::make_unique<CMVSPopupMenu>();
  ASSERT_TRUE(context->Create(&frame, 50, 50, copy));
  CMVSPopupMenu* shown = context.release();
  EXPECT_EQ(shown->GetMenuBar()->GetButtonCount(), 3);
  shown->DestroyWindow();
  MVSMenuOptions::recentlyUsedMenus = FALSE;
}

TEST_F(MenuBar, KeyboardMovesBetweenTitlesAndOpensMenus) {
  bar.SetFocus();
  mv::PumpMessages();
  EXPECT_EQ(bar.GetHotIndex(), 0) << "the focus makes the first title hot";
  MSG right{bar.GetSafeHwnd(), WM_KEYDOWN, VK_RIGHT, 0, 0, {}};
  EXPECT_TRUE(bar.PreTranslateMessage(&right));
  EXPECT_EQ(bar.GetHotIndex(), 1);
  MSG left{bar.GetSafeHwnd(), WM_KEYDOWN, VK_LEFT, 0, 0, {}};
  bar.PreTranslateMessage(&left);
  bar.PreTranslateMessage(&left);
  EXPECT_EQ(bar.GetHotIndex(), 2) << "wraps round";
  MSG enter{bar.GetSafeHwnd(), WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  bar.PreTranslateMessage(&enter);
  mv::PumpMessages();
  ASSERT_EQ(frame.commands.size(), 1u) << "a command title runs its command";
  EXPECT_EQ(frame.commands[0], 400u);

  MSG down{bar.GetSafeHwnd(), WM_KEYDOWN, VK_DOWN, 0, 0, {}};
  bar.PreTranslateMessage(&right);
  ASSERT_EQ(bar.GetHotIndex(), 0);
  bar.PreTranslateMessage(&down);
  ASSERT_TRUE(Title(0)->IsPopupOpen());
  EXPECT_EQ(Title(0)->popup->GetMenuBar()->GetHotIndex(), 0);
  Title(0)->CancelPopup();
  EXPECT_FALSE(Title(0)->IsPopupOpen());
}

TEST_F(MenuBar, StateKeepsCustomisedTitlesAndResetsMissingMenus) {
  const fs::path dir = fs::path(MV_TEST_BINARY_DIR) / "menubar_state";
  fs::remove_all(dir);
  mv::RegistryStore store((dir / "registry.txt").string());
  mv::ScopedRegistry scope(store);
  constexpr const char16_t* kProfile = u"Software\\Test\\Settings\\";

  EXPECT_TRUE(bar.LoadState(kProfile));
  ASSERT_EQ(frame.resets.size(), 1u) << "nothing stored: the default menu is rebuilt and announced";
  EXPECT_EQ(frame.resets[0], 0u);
  EXPECT_EQ(bar.GetButtonCount(), 3);

  bar.GetButton(0)->text = u"&Files";
  EXPECT_TRUE(bar.SaveState(kProfile));
  bar.GetButton(0)->text = u"changed";
  frame.resets.clear();
  EXPECT_TRUE(bar.LoadState(kProfile));
  EXPECT_TRUE(frame.resets.empty());
  ASSERT_EQ(bar.GetButtonCount(), 3);
  EXPECT_EQ(bar.GetButton(0)->text, CString(u"&Files"));
  ASSERT_NE(Title(0), nullptr);
  EXPECT_EQ(Title(0)->items.size(), 3u) << "the title keeps its menu";
  fs::remove_all(dir);
}

TEST_F(MenuBar, MaximisedChildAddsItsButtons) {
  CWnd child;
  ASSERT_TRUE(child.CreateEx(0, nullptr, u"Child", WS_OVERLAPPEDWINDOW & ~WS_MAXIMIZEBOX, 0, 0, 100, 100,
                             frame.GetSafeHwnd(), nullptr));
  HMENU system = GetSystemMenu(child.GetSafeHwnd(), FALSE);
  if (system) EnableMenuItem(system, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  bar.SetChildMaximized(TRUE, &child, TRUE);
  EXPECT_TRUE(bar.IsMaximizeMode());
  const int titles = 3;
  const int withSystem = system ? 1 : 0;
  ASSERT_EQ(bar.GetButtonCount(), titles + withSystem + 2) << "minimise and close; no restore without a maximise box";
  if (system) {
    EXPECT_NE(dynamic_cast<CMVSToolbarSystemMenuButton*>(bar.GetButton(0)), nullptr);
  }
  auto* minimize = dynamic_cast<CMVSToolbarMenuButtonsButton*>(bar.GetButton(bar.GetButtonCount() - 2));
  auto* close = dynamic_cast<CMVSToolbarMenuButtonsButton*>(bar.GetButton(bar.GetButtonCount() - 1));
  ASSERT_NE(minimize, nullptr);
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(minimize->systemCommand, static_cast<UINT>(SC_MINIMIZE));
  EXPECT_EQ(close->systemCommand, static_cast<UINT>(SC_CLOSE));
  if (system) {
    EXPECT_TRUE(close->style & TBBS_DISABLED) << "the child's close item is greyed";
  }
  CRect client;
  bar.GetClientRect(&client);
  EXPECT_LE(close->rect.right, client.right);
  EXPECT_GT(close->rect.left, minimize->rect.left) << "placed from the end backwards";

  // Showing the same menu again takes them off until the next layout.
  bar.CreateFromMenu(bar.GetCurrentMenu());
  EXPECT_FALSE(bar.IsMaximizeMode());
  EXPECT_EQ(bar.GetButtonCount(), titles);
  bar.RestoreChildMaximized();
  EXPECT_EQ(bar.GetButtonCount(), titles + withSystem + 2);
  child.DestroyWindow();
}

}  // namespace
