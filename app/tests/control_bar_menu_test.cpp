// The toolbars' context menu and the View menu's Toolbars popup: the
// toolbars of the main frame with their shown state, reached by right
// clicks on every kind of bar, a toolbar hidden and shown again through
// it, user toolbars named in it, and the Toolbars popup refused while the
// toolbars are customised.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/control_bar_menu.h"
#include "app/main_frame.h"
#include "app/mavelin_app.h"
#include "app/tests/display_settle.h"
#include "app/tests/start_without_gallery.h"
#include "panels/drag_bar.h"
#include "panels/panel_framework.h"
#include "platform/afx/afx_resource.h"
#include "platform/controls/message_box.h"
#include "platform/registry/registry_store.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_customize_button.h"
#include "uiframework/mvs_menu_bar.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_toolbar_customize_sheet.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_toolbar_menu_button.h"

namespace {

namespace fs = std::filesystem;

// Toolbar commands in the menu's order (the toolbars' creation order),
// then Customize.
constexpr UINT kMainCommand = 35401, kZoomCommand = 35402, kFontCommand = 35412;
const std::vector<UINT> kMenuCommands = {35401, 35400, 35402, 35403, 35404, 35405,
                                         35406, 35407, 35409, 35411, 35412, 35340};
constexpr int kZoomToolbar = 2;  // index among the application's toolbars

struct Item {
  UINT command;
  std::u16string text;
  bool checked;
  bool enabled;
};

std::vector<Item> ItemsOf(CMVSPopupMenu& popup) {
  std::vector<Item> items;
  CMVSPopupMenuBar& bar = *popup.GetMenuBar();
  for (int i = 0; i < bar.GetButtonCount(); ++i) {
    const CMVSToolbarButton& button = *bar.GetButton(i);
    if (button.IsSeparator()) continue;
    items.push_back(Item{button.command, std::u16string(button.text.GetString()),
                         (button.style & TBBS_CHECKED) != 0, (button.style & TBBS_DISABLED) == 0});
  }
  return items;
}

std::vector<UINT> CommandsOf(const std::vector<Item>& items) {
  std::vector<UINT> commands;
  for (const Item& item : items) commands.push_back(item.command);
  return commands;
}

const Item* Find(const std::vector<Item>& items, UINT command) {
  for (const Item& item : items)
    if (item.command == command) return &item;
  return nullptr;
}

POINT Center(const CWnd& wnd) {
  CRect r;
  wnd.GetWindowRect(&r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class ControlBarMenu : public ::testing::Test {
 protected:
  virtual void StartWindowSystem() {
    mv::ResetWindowSystem();
    mv::SetScreenSize(1280, 900);
  }
  void SetUp() override {
    StartWindowSystem();
    if (IsSkipped()) return;
    mv::ClearResources();
    CMVSToolBar::ReleaseSharedImages();
    m_dir = fs::temp_directory_path() / ("mvbars-" + std::to_string(::getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "data");
    ::setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
    mv::SetMessageBoxAnswerer([](const mv::MessageBoxRequest&) { return IDOK; });
    m_app = std::make_unique<CMavelinApp>();
    m_app->SetArguments({"-Embedding"});
    mv::apptest::TurnOffStartGallery();
    ASSERT_TRUE(m_app->InitInstance());
    m_app->m_pMainWnd->ShowWindow(SW_SHOW);
    mv::PumpMessages();
    // A drawing, so that the menu bar shows the drawing menu with View.
    ASSERT_NE(m_app->OnFileNew(), nullptr);
    mv::PumpMessages();
    m_frame = m_app->GetMainFrame();
    ASSERT_NE(m_frame, nullptr);
  }
  void TearDown() override {
    if (IsSkipped()) return;
    CMVSToolBar::customizeMode = FALSE;
    if (m_app && m_app->m_pMainWnd && m_app->m_pMainWnd->GetSafeHwnd()) m_app->m_pMainWnd->DestroyWindow();
    m_app.reset();
    CWnd::DeleteTempMap();
    mv::SetMessageBoxAnswerer(nullptr);
    mv::ResetWindowSystem();
    mv::ClearResources();
    CMVSToolBar::ReleaseSharedImages();
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }

  // The program's own loop: messages go through its pre-translation (where
  // the frame sees clicks on dock bars), then one idle pass (where bars
  // shown or hidden with delay are laid out).
  void RunLoop() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT) m_app->PumpMessage();
    (void)m_app->OnIdle(0);
    mv::PumpMessages();
  }
  // The popup open after a right click at the screen point, or null.
  CMVSPopupMenu* RightClick(POINT at) {
    mv::input::Click(at.x, at.y, 1);
    RunLoop();
    return CurrentPopup && CurrentPopup->GetSafeHwnd() ? CurrentPopup : nullptr;
  }
  void Close(CMVSPopupMenu* popup) {
    if (popup && popup->GetSafeHwnd()) popup->SendMessage(WM_CLOSE);
    mv::PumpMessages();
  }
  // Clicks the popup's item of the command (the popup closes).
  void Choose(CMVSPopupMenu& popup, UINT command) {
    CMVSPopupMenuBar& bar = *popup.GetMenuBar();
    const int index = bar.CommandToIndex(command);
    ASSERT_GE(index, 0);
    POINT at = bar.GetButton(index)->rect.CenterPoint();
    bar.ClientToScreen(&at);
    mv::input::Click(at.x, at.y);
    RunLoop();
  }
  // The menu bar's View popup, then its Toolbars popup.
  CMVSPopupMenu* OpenToolbarsPopup() {
    CMVSMenuBar& menuBar = m_app->GetMenuBar();
    CMVSToolbarMenuButton* view = nullptr;
    for (int i = 0; i < menuBar.GetButtonCount(); ++i)
      if (auto* button = dynamic_cast<CMVSToolbarMenuButton*>(menuBar.GetButton(i)); button && button->text == u"&View")
        view = button;
    if (view == nullptr || !view->ShowPopup(&menuBar) || view->popup == nullptr) return nullptr;
    mv::PumpMessages();
    CMVSPopupMenuBar& items = *view->popup->GetMenuBar();
    for (int i = 0; i < items.GetButtonCount(); ++i) {
      auto* button = dynamic_cast<CMVSToolbarMenuButton*>(items.GetButton(i));
      if (button == nullptr || button->text != u"&Toolbars") continue;
      if (!button->ShowPopup(&items)) return nullptr;
      mv::PumpMessages();
      return button->popup;
    }
    return nullptr;
  }

  mv::RegistryStore m_store;
  mv::ScopedRegistry m_useStore{m_store};
  fs::path m_dir;
  std::unique_ptr<CMavelinApp> m_app;
  CMainFrame* m_frame = nullptr;
};

// Every kind of bar asks the main frame for the same menu at the click:
// the eleven toolbars, checked as they are shown, and Customize; without
// user toolbars their items are gone.
TEST_F(ControlBarMenu, EveryKindOfBarOpensTheToolbarsMenuAtTheClick) {
  m_frame->ShowControlBar(m_app->GetToolbar(kZoomToolbar), FALSE, FALSE);
  m_frame->RecalcLayout();
  mv::PumpMessages();
  // An empty part of the top dock bar: right of the first row's last toolbar.
  CMVSToolBar* font = m_app->GetToolbar(10);
  CRect fontRect;
  font->GetWindowRect(&fontRect);
  // A floating toolbar's frame: its caption.
  CMVSToolBar* action = m_app->GetToolbar(5);
  m_frame->FloatControlBar(action, CPoint(600, 500), CBRS_ALIGN_TOP);
  mv::PumpMessages();
  CRect floating;
  ::GetWindowRect(::GetAncestor(action->GetSafeHwnd(), GA_ROOT), &floating);
  // A docked panel: its gripper above its pages.
  ASSERT_FALSE(mv::panels::DialogBars().empty());
  CDragBar* panel = mv::panels::DialogBars().front();
  ASSERT_TRUE(panel->IsWindowVisible());
  CRect panelRect;
  panel->GetWindowRect(&panelRect);

  const struct {
    const char* what;
    POINT at;
  } clicks[] = {
      {"toolbar", Center(*m_app->GetToolbar(0))},
      {"dock bar", POINT{fontRect.right + 40, (fontRect.top + fontRect.bottom) / 2}},
      {"floating frame caption", POINT{floating.left + 20, floating.top + 5}},
      {"docked panel's gripper", POINT{panelRect.left + 30, panelRect.top + 5}},
  };
  for (const auto& click : clicks) {
    SCOPED_TRACE(click.what);
    CMVSPopupMenu* popup = RightClick(click.at);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->initialX, click.at.x);
    EXPECT_EQ(popup->initialY, click.at.y);
    const std::vector<Item> items = ItemsOf(*popup);
    EXPECT_EQ(CommandsOf(items), kMenuCommands);
    for (const Item& item : items) {
      EXPECT_TRUE(item.enabled) << item.command;
      EXPECT_EQ(item.checked, item.command != kZoomCommand && item.command != 35340) << item.command;
    }
    Close(popup);
  }
}

// Choosing a toolbar's item hides it; the next menu shows it unchecked, and
// choosing it again brings it back.
TEST_F(ControlBarMenu, ChoosingAToolbarHidesItAndChoosingItAgainShowsIt) {
  CMVSToolBar* zoom = m_app->GetToolbar(kZoomToolbar);
  ASSERT_TRUE(zoom->IsWindowVisible());
  const POINT onMain = Center(*m_app->GetToolbar(0));
  for (const bool shownBefore : {true, false}) {
    CMVSPopupMenu* popup = RightClick(onMain);
    ASSERT_NE(popup, nullptr);
    const std::vector<Item> items = ItemsOf(*popup);
    ASSERT_NE(Find(items, kZoomCommand), nullptr);
    EXPECT_EQ(Find(items, kZoomCommand)->checked, shownBefore);
    Choose(*popup, kZoomCommand);
    EXPECT_FALSE(popup == CurrentPopup) << "the menu closes";
    EXPECT_EQ(zoom->IsWindowVisible() != FALSE, !shownBefore);
  }
}

// The View menu's Toolbars popup is the same menu, made afresh at each
// opening; while the toolbars are customised it does not open.
TEST_F(ControlBarMenu, TheViewMenusToolbarsPopupIsRefilledAndRefusedWhileCustomizing) {
  m_frame->ShowControlBar(m_app->GetToolbar(10), FALSE, FALSE);
  m_frame->RecalcLayout();
  CMVSPopupMenu* popup = OpenToolbarsPopup();
  ASSERT_NE(popup, nullptr);
  std::vector<Item> items = ItemsOf(*popup);
  EXPECT_EQ(CommandsOf(items), kMenuCommands) << "the placeholder is gone";
  EXPECT_FALSE(Find(items, kFontCommand)->checked);
  EXPECT_TRUE(Find(items, kMainCommand)->checked);
  Choose(*popup, kFontCommand);
  EXPECT_TRUE(m_app->GetToolbar(10)->IsWindowVisible());

  popup = OpenToolbarsPopup();
  ASSERT_NE(popup, nullptr);
  items = ItemsOf(*popup);
  EXPECT_EQ(CommandsOf(items), kMenuCommands) << "filled again, not twice";
  EXPECT_TRUE(Find(items, kFontCommand)->checked);
  Close(popup);

  // While the toolbars are customised the View menu still opens (the
  // sheet edits it) but its Toolbars popup does not; the sheet offers the
  // popup's commands with View's.
  m_frame->SendMessage(WM_COMMAND, CMavelinApp::kCmdCustomize);
  CMVSToolbarCustomize* sheet = CMVSToolbarCustomize::openCustomizeSheet;
  ASSERT_NE(sheet, nullptr);
  const MVSCommandCategory* view = sheet->FindCategory(u"View");
  ASSERT_NE(view, nullptr);
  for (const UINT command : kMenuCommands) {
    EXPECT_TRUE(std::any_of(view->begin(), view->end(), [&](const auto& button) { return button->command == command; }))
        << command;
  }
  EXPECT_EQ(OpenToolbarsPopup(), nullptr);
  EXPECT_TRUE(CurrentPopup != nullptr && ::IsWindow(CurrentPopup->GetSafeHwnd())) << "View itself is open";
  Close(CurrentPopup);
  sheet->DestroyWindow();
  ASSERT_FALSE(CMVSToolBar::customizeMode);
  popup = OpenToolbarsPopup();
  ASSERT_NE(popup, nullptr) << "open again once the sheet is gone";
  Close(popup);
}

// The program sets ids aside for the user's toolbars: the toolbars page of
// its Customize command offers New, and a toolbar made there is listed in
// the toolbars' menu.
TEST_F(ControlBarMenu, TheProgramsCustomizeSheetMakesUserToolbars) {
  m_frame->SendMessage(WM_COMMAND, CMavelinApp::kCmdCustomize, 0);
  mv::PumpMessages();
  CMVSToolbarCustomize* sheet = CMVSToolbarCustomize::openCustomizeSheet;
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(sheet->SetActivePage(1));
  mv::PumpMessages();
  HWND page = sheet->GetActivePage()->GetSafeHwnd();
  constexpr int kNewToolbarButton = 16615;
  EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(page, kNewToolbarButton)));
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(page, kNewToolbarButton)));
  const LRESULT made = m_frame->SendMessage(mv::GetToolbarMessages().create, 0, reinterpret_cast<LPARAM>(u"Mine"));
  ASSERT_NE(made, 0);
  auto* mine = reinterpret_cast<CMVSToolBar*>(made);
  EXPECT_EQ(mine->GetDlgCtrlID(), mv::kFirstUserToolbarId);
  sheet->DestroyWindow();
  mv::PumpMessages();
  CMVSPopupMenu* popup = RightClick(Center(*m_app->GetToolbar(0)));
  ASSERT_NE(popup, nullptr);
  const std::vector<Item> items = ItemsOf(*popup);
  const Item* item = Find(items, mv::kFirstUserToolbarCommand);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text, u"Mine");
  Close(popup);
  EXPECT_TRUE(m_frame->impl.DeleteUserToolbar(mine));
}

// A toolbar button dragged with Alt held moves to another of the program's bars.
TEST_F(ControlBarMenu, AltDragMovesAButtonBetweenTheProgramsToolbars) {
  CMVSToolBar& from = *m_app->GetToolbar(0);
  CMVSToolBar& onto = *m_app->GetToolbar(1);
  int index = 0;
  while (index < from.GetButtonCount() && from.GetButton(index)->IsSeparator()) ++index;
  ASSERT_LT(index, from.GetButtonCount());
  const UINT command = from.GetButton(index)->command;
  const int fromCount = from.GetButtonCount(), ontoCount = onto.GetButtonCount();
  CRect rect = from.GetButton(index)->rect;
  POINT start = rect.CenterPoint();
  ::ClientToScreen(from.GetSafeHwnd(), &start);
  rect = onto.GetButton(0)->rect;
  POINT end{rect.left + 2, rect.top + rect.Height() / 2};
  ::ClientToScreen(onto.GetSafeHwnd(), &end);
  mv::input::KeyDown(VK_MENU);
  mv::input::MoveTo(start.x, start.y);
  mv::input::Press();
  mv::input::MoveTo(start.x, start.y + 40);
  mv::input::MoveTo(end.x, end.y);
  mv::input::Release();
  mv::input::KeyUp(VK_MENU);
  mv::PumpMessages();
  EXPECT_EQ(from.GetButtonCount(), fromCount - 1);
  ASSERT_EQ(onto.GetButtonCount(), ontoCount + 1);
  EXPECT_EQ(onto.GetButton(0)->command, command);
  EXPECT_FALSE(CMVSToolBar::customizeMode);
}

// User toolbars take the user items in their order, named after them; the
// items show and hide them as the program's own items do.
TEST_F(ControlBarMenu, UserToolbarsAreListedByNameAndShownAndHiddenThroughTheirItems) {
  m_frame->impl.userToolbarFirstId = 0xE850;
  m_frame->impl.userToolbarLastId = 0xE851;
  CMVSToolBar* mine = m_frame->impl.CreateUserToolbar(u"Mine");
  CMVSToolBar* yours = m_frame->impl.CreateUserToolbar(u"Yours");
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(yours, nullptr);
  m_frame->ShowControlBar(yours, FALSE, FALSE);
  mv::PumpMessages();

  CMVSPopupMenu* popup = RightClick(Center(*m_app->GetToolbar(0)));
  ASSERT_NE(popup, nullptr);
  std::vector<Item> items = ItemsOf(*popup);
  std::vector<UINT> expected = kMenuCommands;
  expected.insert(expected.end() - 1, {mv::kFirstUserToolbarCommand, mv::kFirstUserToolbarCommand + 1});
  ASSERT_EQ(CommandsOf(items), expected);
  const Item* first = Find(items, mv::kFirstUserToolbarCommand);
  const Item* second = Find(items, mv::kFirstUserToolbarCommand + 1);
  EXPECT_EQ(first->text, u"Mine");
  EXPECT_TRUE(first->checked);
  EXPECT_EQ(second->text, u"Yours");
  EXPECT_FALSE(second->checked);
  Choose(*popup, mv::kFirstUserToolbarCommand + 1);
  EXPECT_TRUE(yours->IsWindowVisible());
  EXPECT_TRUE(mine->IsWindowVisible());
  // The frame does not delete user toolbars when it goes.
  EXPECT_TRUE(m_frame->impl.DeleteUserToolbar(mine));
  EXPECT_TRUE(m_frame->impl.DeleteUserToolbar(yours));
}

class ControlBarMenuOnDisplay : public ControlBarMenu {
 protected:
  void StartWindowSystem() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !std::getenv("MV_SHOT_DIR")) GTEST_SKIP() << "runs on a virtual X server (display_shot.sh)";
    mv::ResetWindowSystem();
    ASSERT_TRUE(mv::StartX11Display(display));
  }
  void TearDown() override {
    if (IsSkipped()) return;
    ControlBarMenu::TearDown();
    mv::StopDisplay();
  }
};

// The context menu over the toolbars, then the View menu's Toolbars popup.
TEST_F(ControlBarMenuOnDisplay, TheToolbarsMenuOverTheMainWindow) {
  m_frame->ShowWindow(SW_SHOWMAXIMIZED);
  m_frame->ShowControlBar(m_app->GetToolbar(kZoomToolbar), FALSE, FALSE);
  m_frame->RecalcLayout();
  mv::apptest::SettleOnDisplay(40);
  const auto shoot = [](const char* name) {
    const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/" + name;
    const std::string command = "import -window root '" + shot + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::printf("screenshot in %s\n", shot.c_str());
  };
  const POINT at = Center(*m_app->GetToolbar(1));
  mv::input::Click(at.x, at.y, 1);
  mv::apptest::SettleOnDisplay(40);
  ASSERT_NE(CurrentPopup, nullptr);
  shoot("toolbars_context_menu.png");
  Close(CurrentPopup);

  ASSERT_NE(OpenToolbarsPopup(), nullptr);
  mv::apptest::SettleOnDisplay(40);
  shoot("view_toolbars_popup.png");
}

// Toolbars squeezed by their row or a narrow window: the buttons that no
// longer fit are offered by the chevron at the bar's end, and one chosen
// there runs its command. A bar that fits shows no chevron.
TEST_F(ControlBarMenu, ButtonsSqueezedOffABarAreOfferedByItsChevron) {
  RunLoop();
  for (int i = 0; m_app->GetToolbar(i) != nullptr; ++i) {
    CMVSToolBar* bar = m_app->GetToolbar(i);
    if (!bar->GetSafeHwnd() || !bar->IsWindowVisible()) continue;
    ASSERT_NE(bar->GetCustomizeButton(), nullptr) << i;
    const CCustomizeButton& chevron = *bar->GetCustomizeButton();
    EXPECT_EQ(chevron.rect.IsRectEmpty(), chevron.hiddenButtons.empty()) << "a chevron only for hidden buttons: " << i;
  }
  m_frame->SetWindowPos(nullptr, 0, 0, 160, 700, SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOMOVE);
  m_frame->RecalcLayout();
  RunLoop();
  // The rectangle tool, a command that runs quietly, is among the buttons
  // of the drawing tools squeezed off.
  constexpr UINT wanted = 35187;
  CMVSToolBar* squeezed = nullptr;
  for (int i = 0; m_app->GetToolbar(i) != nullptr && squeezed == nullptr; ++i) {
    CMVSToolBar* bar = m_app->GetToolbar(i);
    if (!bar->GetSafeHwnd() || !bar->IsWindowVisible() || !bar->GetCustomizeButton()) continue;
    for (const CMVSToolbarButton* hidden : bar->GetCustomizeButton()->hiddenButtons)
      if (hidden->command == wanted) squeezed = bar;
  }
  ASSERT_NE(squeezed, nullptr) << "the narrow window took the rectangle tool off its bar";
  CCustomizeButton& chevron = *squeezed->GetCustomizeButton();
  ASSERT_FALSE(chevron.rect.IsRectEmpty());

  POINT at = chevron.rect.CenterPoint();
  squeezed->ClientToScreen(&at);
  mv::input::Click(at.x, at.y);
  RunLoop();
  ASSERT_TRUE(chevron.IsPopupOpen());
  std::vector<UINT> offered = CommandsOf(ItemsOf(*chevron.popup));
  EXPECT_NE(std::find(offered.begin(), offered.end(), wanted), offered.end());
  for (UINT command : offered) EXPECT_GE(squeezed->CommandToIndex(command), 0) << "a button of the bar: " << command;
  // The choice goes to the frame as the button's own click would.
  struct Seen {
    UINT command = 0;
  } static seen;
  seen = {};
  HHOOK hook = ::SetWindowsHookExW(
      WH_GETMESSAGE,
      [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
        const auto* message = reinterpret_cast<const MSG*>(lParam);
        if (code == HC_ACTION && message->message == WM_COMMAND && seen.command == 0)
          seen.command = LOWORD(message->wParam);
        return ::CallNextHookEx(nullptr, code, wParam, lParam);
      },
      nullptr, ::GetCurrentThreadId());
  Choose(*chevron.popup, wanted);
  ::UnhookWindowsHookEx(hook);
  EXPECT_EQ(seen.command, wanted);
}

}  // namespace
