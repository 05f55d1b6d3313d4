// Popup menus: the item import, keys and commands, submenu timing, the
// popup chain, placement on the work area, scrolling, the shadow and the
// opening animations.
#include "uiframework/mvs_popup_menu.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_recent_files.h"
#include "platform/afx/afx_win_app.h"
#include "platform/base/clock.h"
#include "platform/gdi/dib32.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_menu_bar.h"
#include "uiframework/mvs_ui_data.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

namespace fs = std::filesystem;

// A frame that records the commands it receives.
class PopupCommandFrame : public CFrameWnd {
 public:
  // Only command 102 has a handler here.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
    if (nID == 102 && nCode == CN_COMMAND && pHandlerInfo) return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  }
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (lParam == 0) commands.push_back(LOWORD(wParam));
    return TRUE;
  }
  std::vector<UINT> commands;
};

// The buttons of a popup as text: the label, "-" for a separator, ">" for
// the chevron.
std::string Items(CMVSPopupMenu& popup) {
  std::string out;
  for (int i = 0; i < popup.GetMenuItemCount(); ++i) {
    CMVSToolbarButton* button = popup.GetMenuBar()->GetButton(i);
    if (!out.empty()) out += ' ';
    if (button->IsSeparator()) {
      out += '-';
    } else if (dynamic_cast<CMVSShowAllButton*>(button)) {
      out += '>';
    } else {
      for (char16_t c : std::u16string(button->text.GetString())) {
        if (c != u'&') out += static_cast<char>(c);
      }
    }
  }
  return out;
}

class PopupMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    mvtest::ResetAll();
    mvtest::RegisterTestResources();
    mv::SetScreenSize(800, 600);
    MVSMenuOptions::animationType = 0;
    MVSMenuOptions::recentlyUsedMenus = FALSE;
    MVSMenuOptions::menuShadows = FALSE;
    CMVSMenuBar::showAllItems = FALSE;
    CMVSPopupMenuBar::ResetMenuShowDelay();
    m_dir = fs::path(MV_TEST_BINARY_DIR) /
            ("popup_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(m_dir);
    m_store = std::make_unique<mv::RegistryStore>((m_dir / "registry.txt").string());
    m_registry = std::make_unique<mv::ScopedRegistry>(*m_store);
    frame.m_bAutoMenuEnable = FALSE;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 500, nullptr,
                               nullptr));
    mv::PumpMessages();
  }
  void TearDown() override {
    if (frame.GetSafeHwnd()) frame.DestroyWindow();
    mv::PumpMessages();
    m_registry.reset();
    m_store.reset();
    fs::remove_all(m_dir);
    MVSMenuOptions::animationType = 0;
    MVSMenuOptions::recentlyUsedMenus = TRUE;
    MVSMenuOptions::menuShadows = TRUE;
    CMVSPopupMenuBar::ResetMenuShowDelay();
    mvtest::ResetAll();
  }

  // Edit: Undo, -, Cut (&t), Copy, Paste, -, More > (Alpha, Beta), -, Select &All
  static HMENU EditMenu() {
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 101, u"&Undo\tCtrl+Z");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, 102, u"Cu&t");
    AppendMenuW(menu, MF_STRING, 103, u"&Copy");
    AppendMenuW(menu, MF_STRING | MF_GRAYED, 104, u"&Paste");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    HMENU more = CreatePopupMenu();
    AppendMenuW(more, MF_STRING, 111, u"&Alpha");
    AppendMenuW(more, MF_STRING, 112, u"&Beta");
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(more), u"&More");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, 105, u"Select &All");
    return menu;
  }

  // A context popup at the screen point; the window owns the object.
  CMVSPopupMenu* Open(HMENU menu, int x, int y) {
    auto popup = std::make_unique<CMVSPopupMenu>();
    if (!popup->Create(&frame, x, y, menu)) return nullptr;
    mv::PumpMessages();
    return popup.release();
  }

  static void Key(CMVSPopupMenu* popup, UINT key) { popup->SendMessage(WM_KEYDOWN, key, 0); }

  // Moves the mouse to the middle of a popup's item.
  static void HoverItem(CMVSPopupMenu* popup, int index) {
    CMVSPopupMenuBar* bar = popup->GetMenuBar();
    CPoint middle = bar->GetButton(index)->rect.CenterPoint();
    bar->ClientToScreen(&middle);
    mv::input::MoveTo(middle.x, middle.y);
    mv::PumpMessages();
  }

  static int IndexOf(CMVSPopupMenu* popup, UINT command) { return popup->GetMenuBar()->CommandToIndex(command); }

  mv::FakeClock m_clock;
  mv::ScopedClock m_clockScope{m_clock};
  fs::path m_dir;
  std::unique_ptr<mv::RegistryStore> m_store;
  std::unique_ptr<mv::ScopedRegistry> m_registry;
  PopupCommandFrame frame;
};

TEST_F(PopupMenus, ImportDropsStraySeparators) {
  struct Case {
    const char* name;
    std::vector<UINT> ids;  // 0: separator
    const char* want;
  };
  const Case kCases[] = {
      {"leading", {0, 1, 2}, "I1 I2"},
      {"doubled", {1, 0, 0, 2}, "I1 - I2"},
      {"trailing", {1, 2, 0}, "I1 I2"},
      {"only separators", {0, 0}, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    HMENU menu = CreatePopupMenu();
    for (UINT id : c.ids) {
      const std::u16string label = u"I" + std::u16string(1, static_cast<char16_t>(u'0' + id));
      AppendMenuW(menu, id == 0 ? MF_SEPARATOR : MF_STRING, id, id == 0 ? nullptr : label.c_str());
    }
    CMVSPopupMenu* popup = Open(menu, 50, 50);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Items(*popup), c.want);
    popup->DestroyWindow();
    mv::PumpMessages();
  }
}

TEST_F(PopupMenus, ItemsKeepStatesAndRoundTripToAMenu) {
  CMVSPopupMenu* popup = Open(EditMenu(), 50, 50);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(Items(*popup), "Undo\tCtrl+Z - Cut Copy Paste - More - Select All");
  CMVSPopupMenuBar* bar = popup->GetMenuBar();
  EXPECT_TRUE(bar->GetButton(IndexOf(popup, 104))->style & TBBS_DISABLED);
  auto* more = dynamic_cast<CMVSToolbarMenuButton*>(bar->GetButton(IndexOf(popup, static_cast<UINT>(-1))));
  ASSERT_NE(more, nullptr);
  EXPECT_EQ(more->items.size(), 2u);
  EXPECT_TRUE(more->menuMode);

  HMENU rebuilt = bar->CreateMenu();
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(GetMenuItemCount(rebuilt), 9);
  EXPECT_EQ(GetMenuItemID(rebuilt, 2), 102u);
  EXPECT_NE(GetSubMenu(rebuilt, 6), nullptr);
  DestroyMenu(rebuilt);

  // Rows: one column, each row as wide as the bar, separators 8 high.
  const CRect first = bar->GetButton(0)->rect, separator = bar->GetButton(1)->rect;
  EXPECT_EQ(separator.Height(), 8);
  EXPECT_EQ(separator.top, first.bottom);
  popup->DestroyWindow();
}

TEST_F(PopupMenus, RowsAreAsWideAsTheirTexts) {
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, 101, u"Save as &Template for Every New Drawing...\tCtrl+Shift+T");
  AppendMenuW(menu, MF_STRING, 102, u"E&xit");
  CMVSPopupMenu* popup = Open(menu, 50, 50);
  ASSERT_NE(popup, nullptr);
  CMVSPopupMenuBar* bar = popup->GetMenuBar();
  HDC dc = ::GetDC(bar->GetSafeHwnd());
  HGDIOBJ font = SelectObject(dc, MVSUiData::Instance().menuFont);
  const std::u16string text = u"Save as Template for Every New Drawing... Ctrl+Shift+T";
  SIZE extent{};
  ASSERT_TRUE(GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent));
  SelectObject(dc, font);
  ::ReleaseDC(bar->GetSafeHwnd(), dc);
  EXPECT_GT(bar->GetButton(0)->rect.Width(), extent.cx) << "the row holds its text and shortcut";
  EXPECT_EQ(bar->GetButton(1)->rect.Width(), bar->GetButton(0)->rect.Width()) << "rows are as wide as the widest";
  popup->DestroyWindow();
}

TEST_F(PopupMenus, IdleUpdateAsksTheFrameNotThePopup) {
  CMVSPopupMenu* popup = Open(EditMenu(), 50, 50);
  ASSERT_NE(popup, nullptr);
  CMVSPopupMenuBar* bar = popup->GetMenuBar();
  bar->SendMessage(WM_IDLEUPDATECMDUI, TRUE, 0);
  EXPECT_FALSE(bar->GetButton(IndexOf(popup, 102))->style & TBBS_DISABLED) << "the frame handles Cut";
  EXPECT_TRUE(bar->GetButton(IndexOf(popup, 103))->style & TBBS_DISABLED) << "nobody handles Copy";
  popup->DestroyWindow();
}

TEST_F(PopupMenus, KeysMoveWrapAndEnterPostsTheCommandAfterClosing) {
  CMVSPopupMenu* popup = Open(EditMenu(), 50, 50);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(CurrentPopup, popup);
  CMVSPopupMenuBar* bar = popup->GetMenuBar();
  Key(popup, VK_DOWN);
  EXPECT_EQ(bar->GetHotIndex(), 0);
  Key(popup, VK_DOWN);
  EXPECT_EQ(bar->GetHotIndex(), 2) << "the separator is skipped";
  Key(popup, VK_UP);
  Key(popup, VK_UP);
  EXPECT_EQ(bar->GetHotIndex(), bar->GetButtonCount() - 1) << "wraps to the last item";
  Key(popup, VK_HOME);
  EXPECT_EQ(bar->GetHotIndex(), 0);
  Key(popup, VK_END);
  EXPECT_EQ(bar->GetHotIndex(), bar->GetButtonCount() - 1);

  const HWND window = popup->GetSafeHwnd();
  Key(popup, VK_RETURN);
  EXPECT_FALSE(IsWindow(window)) << "the chain is destroyed first";
  EXPECT_TRUE(frame.commands.empty()) << "the command is posted, not sent";
  EXPECT_EQ(CurrentPopup, nullptr);
  mv::PumpMessages();
  ASSERT_EQ(frame.commands.size(), 1u);
  EXPECT_EQ(frame.commands[0], 105u);
  EXPECT_GE(CMVSToolBar::CommandUsage().GetCount(105), 1u);
}

TEST_F(PopupMenus, MnemonicsRunCommandsButNotDisabledItems) {
  CMVSPopupMenu* popup = Open(EditMenu(), 50, 50);
  ASSERT_NE(popup, nullptr);
  Key(popup, 'P');  // Paste is greyed: the menus close without a command
  mv::PumpMessages();
  EXPECT_EQ(CurrentPopup, nullptr);
  EXPECT_TRUE(frame.commands.empty());

  popup = Open(EditMenu(), 50, 50);
  ASSERT_NE(popup, nullptr);
  Key(popup, 'T');
  mv::PumpMessages();
  ASSERT_EQ(frame.commands.size(), 1u);
  EXPECT_EQ(frame.commands[0], 102u);
}

TEST_F(PopupMenus, SubmenuOpensAndClosesAfterTheShowDelay) {
  CMVSPopupMenu* popup = Open(EditMenu(), 50, 50);
  ASSERT_NE(popup, nullptr);
  const int moreIndex = IndexOf(popup, static_cast<UINT>(-1));
  auto* more = dynamic_cast<CMVSToolbarMenuButton*>(popup->GetMenuBar()->GetButton(moreIndex));
  ASSERT_NE(more, nullptr);
  ASSERT_EQ(CMVSPopupMenuBar::GetMenuShowDelay(), 500);

  HoverItem(popup, moreIndex);
  m_clock.Advance(499);
  mv::PumpMessages();
  EXPECT_FALSE(more->IsPopupOpen());
  m_clock.Advance(1);
  mv::PumpMessages();
  ASSERT_TRUE(more->IsPopupOpen());
  CMVSPopupMenu* sub = more->popup;
  EXPECT_EQ(CurrentPopup, sub);
  CRect parentRect, subRect;
  popup->GetWindowRect(&parentRect);
  sub->GetWindowRect(&subRect);
  EXPECT_EQ(subRect.left, parentRect.right + 1) << "a submenu opens right of its parent";

  // Away to another item: the submenu closes after the delay less 1 ms.
  HoverItem(popup, IndexOf(popup, 105));
  EXPECT_TRUE(more->closePending);
  m_clock.Advance(498);
  mv::PumpMessages();
  EXPECT_TRUE(more->IsPopupOpen());
  // Back in time: it stays.
  HoverItem(popup, moreIndex);
  EXPECT_FALSE(more->closePending);
  m_clock.Advance(1000);
  mv::PumpMessages();
  EXPECT_TRUE(more->IsPopupOpen());

  HoverItem(popup, IndexOf(popup, 105));
  m_clock.Advance(499);
  mv::PumpMessages();
  EXPECT_FALSE(more->IsPopupOpen());
  EXPECT_EQ(CurrentPopup, popup) << "the parent is the active popup again";
  popup->DestroyWindow();
}

// A user hovers a submenu item and clicks it before the delay: the click
// opens the submenu at once, and it stays while the pointer rests there,
// also once the hover's own delay has run out.
TEST_F(PopupMenus, ASubmenuOpenedByAClickStaysWhileThePointerRests) {
  CMVSPopupMenu* popup = Open(EditMenu(), 50, 50);
  ASSERT_NE(popup, nullptr);
  const int moreIndex = IndexOf(popup, static_cast<UINT>(-1));
  auto* more = dynamic_cast<CMVSToolbarMenuButton*>(popup->GetMenuBar()->GetButton(moreIndex));
  ASSERT_NE(more, nullptr);
  HoverItem(popup, moreIndex);
  CPoint middle = more->rect.CenterPoint();
  popup->GetMenuBar()->ClientToScreen(&middle);
  mv::input::Click(middle.x, middle.y);
  mv::PumpMessages();
  ASSERT_TRUE(more->IsPopupOpen()) << "the click opens it";
  EXPECT_FALSE(more->closePending);
  m_clock.Advance(2000);
  mv::PumpMessages();
  EXPECT_TRUE(more->IsPopupOpen()) << "still open after the show delay";

  // Away to another item, it still closes after the delay.
  HoverItem(popup, IndexOf(popup, 105));
  m_clock.Advance(499);
  mv::PumpMessages();
  EXPECT_FALSE(more->IsPopupOpen());
  popup->DestroyWindow();
}

TEST_F(PopupMenus, EscapeClosesOnlyTheSubmenuAndACommandClosesTheChain) {
  CMVSPopupMenu* popup = Open(EditMenu(), 50, 50);
  ASSERT_NE(popup, nullptr);
  const int moreIndex = IndexOf(popup, static_cast<UINT>(-1));
  popup->GetMenuBar()->SetHotIndex(moreIndex);
  Key(popup, VK_RIGHT);
  auto* more = dynamic_cast<CMVSToolbarMenuButton*>(popup->GetMenuBar()->GetButton(moreIndex));
  ASSERT_TRUE(more->IsPopupOpen());
  CMVSPopupMenu* sub = more->popup;
  EXPECT_EQ(sub->GetMenuBar()->GetHotIndex(), 0) << "the keyboard opens a submenu at its first item";
  EXPECT_EQ(sub->GetParentPopup(), popup);

  Key(sub, VK_ESCAPE);
  mv::PumpMessages();
  EXPECT_FALSE(more->IsPopupOpen());
  EXPECT_TRUE(IsWindow(popup->GetSafeHwnd()));
  EXPECT_EQ(CurrentPopup, popup);

  // Left in a submenu goes back to the previous item of its parent.
  Key(popup, VK_RIGHT);
  ASSERT_TRUE(more->IsPopupOpen());
  Key(more->popup, VK_LEFT);
  EXPECT_FALSE(more->IsPopupOpen());
  EXPECT_EQ(popup->GetMenuBar()->GetHotIndex(), IndexOf(popup, 103)) << "separators and greyed Paste are passed";

  popup->GetMenuBar()->SetHotIndex(moreIndex);
  Key(popup, VK_RIGHT);
  ASSERT_TRUE(more->IsPopupOpen());
  const HWND parentWindow = popup->GetSafeHwnd();
  Key(more->popup, 'B');
  EXPECT_FALSE(IsWindow(parentWindow)) << "a command closes the whole chain";
  mv::PumpMessages();
  ASSERT_EQ(frame.commands.size(), 1u);
  EXPECT_EQ(frame.commands[0], 112u);
}

TEST_F(PopupMenus, MouseReleaseOnAnItemRunsItAndOutsideClosesAll) {
  CMVSPopupMenu* popup = Open(EditMenu(), 50, 50);
  ASSERT_NE(popup, nullptr);
  HoverItem(popup, IndexOf(popup, 103));
  mv::input::Press();
  mv::input::Release();
  mv::PumpMessages();
  ASSERT_EQ(frame.commands.size(), 1u);
  EXPECT_EQ(frame.commands[0], 103u);
  EXPECT_EQ(CurrentPopup, nullptr);

  popup = Open(EditMenu(), 50, 50);
  ASSERT_NE(popup, nullptr);
  HoverItem(popup, IndexOf(popup, 103));
  mv::input::Press();  // pressed inside: the bar holds the capture
  mv::PumpMessages();
  mv::input::MoveTo(500, 400);
  mv::input::Release();
  mv::PumpMessages();
  EXPECT_EQ(frame.commands.size(), 1u);
  EXPECT_EQ(CurrentPopup, nullptr) << "released outside after a press inside: all closed";
}

TEST_F(PopupMenus, PlacementKeepsPopupsOnTheWorkArea) {
  // Work area: 800 x 570 (the headless screen keeps a 30-pixel task bar).
  CMVSPopupMenu* popup = Open(EditMenu(), 790, 100);
  ASSERT_NE(popup, nullptr);
  CRect rect;
  popup->GetWindowRect(&rect);
  EXPECT_EQ(rect.left, 800 - popup->width - 1) << "pushed in from the right";
  const int popupHeight = popup->height;
  popup->DestroyWindow();

  popup = Open(EditMenu(), 100, 560);
  ASSERT_NE(popup, nullptr);
  popup->GetWindowRect(&rect);
  EXPECT_EQ(rect.top, 560 - popupHeight) << "a context menu moves up by its height";
  EXPECT_FALSE(popup->scrollable);

  // A submenu that does not fit at the right opens left of its parent.
  popup->DestroyWindow();
  popup = Open(EditMenu(), 700, 50);
  ASSERT_NE(popup, nullptr);
  const int moreIndex = IndexOf(popup, static_cast<UINT>(-1));
  popup->GetMenuBar()->SetHotIndex(moreIndex);
  Key(popup, VK_RIGHT);
  auto* more = dynamic_cast<CMVSToolbarMenuButton*>(popup->GetMenuBar()->GetButton(moreIndex));
  ASSERT_TRUE(more->IsPopupOpen());
  CRect parentRect, subRect;
  popup->GetWindowRect(&parentRect);
  more->popup->GetWindowRect(&subRect);
  EXPECT_EQ(subRect.left, parentRect.left - more->popup->width);
  popup->DestroyWindow();
}

TEST_F(PopupMenus, ToolbarMenuNearTheBottomOpensAboveOrScrolls) {
  // A toolbar whose split button drops a long menu.
  frame.SetWindowPos(nullptr, 0, 420, 600, 150, SWP_NOZORDER | SWP_NOACTIVATE);
  CMVSToolBar bar;
  ASSERT_TRUE(bar.Create(&frame));
  ASSERT_TRUE(bar.LoadToolBar(mvtest::kToolbarId));
  HMENU small = CreatePopupMenu();
  AppendMenuW(small, MF_STRING, 1, u"One");
  AppendMenuW(small, MF_STRING, 2, u"Two");
  CMVSToolbarMenuButton dropper(0, small, -1, u"Drop");
  DestroyMenu(small);
  ASSERT_EQ(bar.ReplaceButton(mvtest::kCmdCut, dropper), 1);
  frame.RecalcLayout();
  mv::PumpMessages();
  auto* button = dynamic_cast<CMVSToolbarMenuButton*>(bar.GetButton(3));
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->HandleClick(&bar, FALSE));
  ASSERT_TRUE(button->IsPopupOpen());
  CRect buttonRect = button->rect, popupRect;
  bar.ClientToScreen(&buttonRect);
  button->popup->GetWindowRect(&popupRect);
  if (buttonRect.bottom + button->popup->height > 570) {
    EXPECT_EQ(popupRect.top, buttonRect.top - button->popup->height) << "opens upwards";
  }
  EXPECT_TRUE(button->HandleClick(&bar, FALSE)) << "a second click closes";
  EXPECT_FALSE(button->IsPopupOpen());

  // Sixty items cannot fit above or below: the larger side wins, scrolling.
  HMENU large = CreatePopupMenu();
  for (UINT i = 0; i < 60; ++i) AppendMenuW(large, MF_STRING, 300 + i, u"Item");
  button->BuildFromMenu(large);
  DestroyMenu(large);
  ASSERT_TRUE(button->HandleClick(&bar, FALSE));
  CMVSPopupMenu* popup = button->popup;
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->scrollable);
  popup->GetWindowRect(&popupRect);
  EXPECT_EQ(popupRect.top, 0) << "more room above the button";
  EXPECT_EQ(popup->height, buttonRect.top);
  EXPECT_TRUE(popup->scrollUpRect.IsRectEmpty());
  ASSERT_FALSE(popup->scrollDownRect.IsRectEmpty());
  EXPECT_EQ(popup->scrollDownRect.Height(), 13);

  // Resting on the down button scrolls a row every 80 ms.
  CPoint down = popup->scrollDownRect.CenterPoint();
  popup->ClientToScreen(&down);
  mv::input::MoveTo(down.x, down.y);
  mv::PumpMessages();
  EXPECT_EQ(popup->scrollDirection, 1);
  m_clock.Advance(80);
  mv::PumpMessages();
  EXPECT_EQ(popup->GetMenuBar()->GetFirstRow(), 1);
  EXPECT_FALSE(popup->scrollUpRect.IsRectEmpty()) << "the up button appears once scrolled";
  m_clock.Advance(80);
  mv::PumpMessages();
  EXPECT_EQ(popup->GetMenuBar()->GetFirstRow(), 2);
  button->CancelPopup();
  EXPECT_FALSE(button->IsPopupOpen());
  mv::PumpMessages();
}

TEST_F(PopupMenus, MenuShowDelayComesFromTheUserSettings) {
  struct Case {
    const char* name;
    const char16_t* value;
    int want;
  };
  const Case kCases[] = {{"plain", u"120", 120}, {"capped", u"100000", 5000}, {"garbage", u"soon", 500}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, u"Control Panel\\Desktop", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    const std::u16string value(c.value);
    RegSetValueExW(key, u"MenuShowDelay", 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
    CMVSPopupMenuBar::ResetMenuShowDelay();
    EXPECT_EQ(CMVSPopupMenuBar::GetMenuShowDelay(), c.want);
  }
}

TEST_F(PopupMenus, RecentFilePlaceholderExpands) {
  CWinApp app(u"Test");
  app.m_pRecentFileList = std::make_unique<CRecentFileList>(57616, u"Recent File List", u"File%d", 4);
  const auto fileMenu = [] {
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 1, u"&Open");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, 57616, u"Recent File");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, 2, u"E&xit");
    return menu;
  };
  CMVSPopupMenu* popup = Open(fileMenu(), 50, 50);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(Items(*popup), "Open - Exit") << "no files: the placeholder and a doubled separator go";
  popup->DestroyWindow();

  app.m_pRecentFileList->Add(u"/tmp/c.mvd");
  app.m_pRecentFileList->Add(u"/tmp/b.mvd");
  app.m_pRecentFileList->Add(u"/tmp/a.mvd");
  popup = Open(fileMenu(), 50, 50);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(Items(*popup), "Open - 1 a.mvd 2 b.mvd 3 c.mvd - Exit");
  EXPECT_EQ(popup->GetMenuBar()->GetButton(2)->command, 57616u);
  EXPECT_EQ(popup->GetMenuBar()->GetButton(4)->command, 57618u);
  popup->DestroyWindow();
}

TEST_F(PopupMenus, ShadowDarkensBandsOnceAndIsReused) {
  CMVSPopupMenu popup;
  popup.shadowDepth = 7;
  constexpr int W = 40, H = 30;
  std::uint8_t* bits = nullptr;
  HBITMAP target = mv::CreateTopDownDib32(W + 7, H + 7, &bits);
  ASSERT_NE(target, nullptr);
  CDC dc;
  dc.Attach(CreateCompatibleDC(nullptr));
  HGDIOBJ old = SelectObject(dc.GetSafeHdc(), target);
  const RECT all{0, 0, W + 7, H + 7};
  HBRUSH grey = CreateSolidBrush(RGB(200, 200, 200));
  FillRect(dc.GetSafeHdc(), &all, grey);

  popup.DrawShadow(&dc, CRect(0, 0, W, H));
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    const int percent = 50 + 7 * i;
    EXPECT_EQ(GetRValue(GetPixel(dc.GetSafeHdc(), 20, H + i)), 200 * percent / 100) << "bottom band";
    EXPECT_EQ(GetRValue(GetPixel(dc.GetSafeHdc(), W + i, 20)), 200 * percent / 100) << "right band";
  }
  EXPECT_EQ(GetPixel(dc.GetSafeHdc(), 10, 10), RGB(200, 200, 200)) << "the menu itself is untouched";
  EXPECT_EQ(GetRValue(GetPixel(dc.GetSafeHdc(), 2, H + 1)), 200) << "the band starts 2s - i in";
  ASSERT_NE(popup.shadowRightStrip, nullptr);

  // A later paint blits the cached strips instead of darkening again.
  FillRect(dc.GetSafeHdc(), &all, grey);
  popup.DrawShadow(&dc, CRect(0, 0, W, H));
  EXPECT_EQ(GetRValue(GetPixel(dc.GetSafeHdc(), 20, H)), 100);
  DeleteObject(grey);
  SelectObject(dc.GetSafeHdc(), old);
  DeleteDC(dc.Detach());
  DeleteObject(target);
}

TEST_F(PopupMenus, ShadowIsDroppedWhenItLeavesTheFrame) {
  MVSMenuOptions::menuShadows = TRUE;
  CMVSPopupMenu* inside = Open(EditMenu(), 50, 50);
  ASSERT_NE(inside, nullptr);
  EXPECT_EQ(inside->shadowDepth, 7);
  CRect rect;
  inside->GetWindowRect(&rect);
  EXPECT_EQ(rect.Width(), inside->width + 7);
  inside->DestroyWindow();

  CMVSPopupMenu* edge = Open(EditMenu(), 600 - 20, 50);  // beyond the frame's right edge
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(edge->shadowDepth, 0);
  edge->GetWindowRect(&rect);
  EXPECT_EQ(rect.Width(), edge->width) << "shrunk by the shadow";
  EXPECT_EQ(rect.Height(), edge->height);
  edge->DestroyWindow();
}

TEST_F(PopupMenus, AnimationAdvancesByElapsedTime) {
  MVSMenuOptions::animationType = 2;  // slide
  CMVSPopupMenu* popup = Open(EditMenu(), 50, 50);
  ASSERT_NE(popup, nullptr);
  const int row = popup->GetMenuBar()->GetRowHeight();
  ASSERT_FALSE(popup->animationDone);
  EXPECT_EQ(popup->animHeight, row);
  EXPECT_FALSE(popup->GetMenuBar()->IsWindowVisible()) << "the bar stays hidden while animating";
  m_clock.Advance(45);
  popup->AnimationStep();
  EXPECT_EQ(popup->animHeight, 3 * row) << "45 ms is two steps";
  m_clock.Advance(44);
  popup->AnimationStep();
  EXPECT_EQ(popup->animHeight, 4 * row) << "44 ms is one";
  for (int i = 0; i < 100 && !popup->animationDone; ++i) {
    m_clock.Advance(30);
    popup->AnimationStep();
  }
  EXPECT_TRUE(popup->animationDone);
  EXPECT_TRUE(popup->GetMenuBar()->IsWindowVisible());
  popup->DestroyWindow();

  MVSMenuOptions::animationType = 3;  // fade: ten percent a tick, whatever the time
  popup = Open(EditMenu(), 50, 50);
  ASSERT_NE(popup, nullptr);
  int ticks = 0;
  while (!popup->animationDone && ticks < 100) {
    m_clock.Advance(1000);
    popup->AnimationStep();
    ++ticks;
  }
  EXPECT_EQ(ticks, 11);
  popup->DestroyWindow();
}

TEST_F(PopupMenus, RowsDrawSystemGlyphsAndTheHighlight) {
  HMENU menu = CreatePopupMenu();
  AppendMenuW(menu, MF_STRING, SC_CLOSE, u"&Close");
  AppendMenuW(menu, MF_STRING, 50, u"&Plain");
  CMVSPopupMenu* popup = Open(menu, 50, 50);
  ASSERT_NE(popup, nullptr);
  CMVSPopupMenuBar* bar = popup->GetMenuBar();
  const auto inkIn = [&](int index, COLORREF ink) {
    auto* row = dynamic_cast<CMVSToolbarMenuButton*>(bar->GetButton(index));
    CRect column = row->GetImageRect();
    bar->ClientToScreen(&column);
    int count = 0;
    const mv::ScreenSnapshot screen;
    for (int y = column.top; y < column.bottom; ++y) {
      for (int x = column.left; x < column.right; ++x) count += screen.Pixel(x, y) == ink ? 1 : 0;
    }
    return count;
  };
  bar->UpdateWindow();
  EXPECT_GT(inkIn(0, RGB(0, 0, 0)), 5) << "the close glyph stands in for an image";
  EXPECT_EQ(inkIn(1, RGB(0, 0, 0)), 0);

  popup->SendMessage(WM_KEYDOWN, VK_END, 0);
  bar->UpdateWindow();
  CRect row = bar->GetButton(1)->rect;
  bar->ClientToScreen(&row);
  EXPECT_EQ(mv::ScreenPixel(row.right - 15, row.top + 3), GetSysColor(COLOR_HIGHLIGHT)) << "the hot row is selected";
  popup->DestroyWindow();
}

TEST_F(PopupMenus, LosingTheApplicationClosesPopups) {
  CMVSPopupMenu* popup = Open(EditMenu(), 50, 50);
  ASSERT_NE(popup, nullptr);
  const HWND window = popup->GetSafeHwnd();
  popup->SendMessage(WM_ACTIVATEAPP, FALSE, 0);
  mv::PumpMessages();
  EXPECT_FALSE(IsWindow(window));

  CMVSToolBar::customizeMode = TRUE;
  popup = Open(EditMenu(), 50, 50);
  ASSERT_NE(popup, nullptr);
  popup->SendMessage(WM_ACTIVATEAPP, FALSE, 0);
  mv::PumpMessages();
  EXPECT_TRUE(IsWindow(popup->GetSafeHwnd())) << "customize mode keeps them";
  popup->DestroyWindow();
  CMVSToolBar::customizeMode = FALSE;
}

}  // namespace
