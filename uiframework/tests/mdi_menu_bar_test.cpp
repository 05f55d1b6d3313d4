// The menu bar of an MDI frame: it follows the active document's menu, the
// frame never shows a window menu of its own, a maximised document window
// gives the bar its buttons and hides its own caption, and the bar's Window
// menu lists the open document windows.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/afx/afx_doc_view.h"
#include "platform/afx/afx_win_app.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/gdi/dib32.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_frame_wnd.h"
#include "uiframework/mvs_menu_bar.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_toolbar_menu_button.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

// A document menu with a window menu (New Window, Cascade, a submenu)
// between File and Help.
HMENU MenuWithWindowMenu() {
  HMENU menu = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenuW(file, MF_STRING, 101, u"&Open");
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(file), u"&File");
  HMENU window = CreatePopupMenu();
  AppendMenuW(window, MF_STRING, ID_WINDOW_NEW, u"&New Window");
  AppendMenuW(window, MF_STRING, ID_WINDOW_CASCADE, u"&Cascade");
  HMENU arrange = CreatePopupMenu();
  AppendMenuW(arrange, MF_STRING, ID_WINDOW_TILE_HORZ, u"&Tile");
  AppendMenuW(window, MF_POPUP, reinterpret_cast<UINT_PTR>(arrange), u"&Arrange");
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(window), u"&Window");
  HMENU help = CreatePopupMenu();
  AppendMenuW(help, MF_STRING, 102, u"&About");
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(help), u"&Help");
  return menu;
}

HMENU MenuOf(std::initializer_list<const char16_t*> titles) {
  HMENU menu = CreateMenu();
  UINT id = 100;
  for (const char16_t* title : titles) {
    HMENU popup = CreatePopupMenu();
    AppendMenuW(popup, MF_STRING, ++id, u"&Item");
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), title);
  }
  return menu;
}

class MenuBarFrame : public CMVSMDIFrameWnd {
 public:
  HMENU defaultMenu = nullptr;
  CMVSMenuBar bar;

 protected:
  int OnCreate(CREATESTRUCT* cs) {
    if (CMVSMDIFrameWnd::OnCreate(cs) == -1) return -1;
    ::SetMenu(m_hWnd, defaultMenu);
    return bar.Create(this) ? 0 : -1;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(MenuBarFrame, CMVSMDIFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

class MdiMenuBar : public ::testing::Test {
 protected:
  void SetUp() override {
    mvtest::ResetAll();
    mv::SetScreenSize(1024, 768);
    MVSMenuOptions::animationType = 0;
    // Every item shows, whatever other tests made of the command usage.
    MVSMenuOptions::recentlyUsedMenus = FALSE;
    frame = new MenuBarFrame;
    frame->defaultMenu = MenuOf({u"&File", u"&Help"});
    documentMenu = MenuOf({u"&File", u"&Edit", u"&View", u"&Help"});
    ASSERT_TRUE(frame->LoadFrame(0, WS_OVERLAPPEDWINDOW));
    app.m_pMainWnd = frame;
    frame->MoveWindow(0, 0, 800, 600);
    frame->ShowWindow(SW_SHOWNORMAL);
    frame->RecalcLayout();
    mv::PumpMessages();
  }
  void TearDown() override {
    if (frame->GetSafeHwnd()) frame->DestroyWindow();
    mv::PumpMessages();
    delete frame;
    app.m_pMainWnd = nullptr;
    DestroyMenu(documentMenu);
    MVSMenuOptions::recentlyUsedMenus = TRUE;
    mvtest::ResetAll();
  }
  CMDIChildWnd* NewDocumentWindow(const char16_t* title = u"Drawing") {
    auto* child = new CMDIChildWnd;
    child->m_bAutoDelete = TRUE;  // gone with its window, as a template's frames are
    child->m_hMenuShared = documentMenu;
    EXPECT_TRUE(child->Create(nullptr, title, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                              RECT{10, 10, 300, 200}, frame));
    child->MDIActivate();
    mv::PumpMessages();
    return child;
  }

  // Opens a menu of the bar by its title.
  CMVSPopupMenu* OpenMenu(const char16_t* text) {
    CMVSMenuBar& bar = frame->bar;
    for (int i = 0; i < bar.GetButtonCount(); ++i) {
      auto* title = dynamic_cast<CMVSToolbarMenuButton*>(bar.GetButton(i));
      if (!title || title->text != CString(text)) continue;
      if (!title->ShowPopup(&bar)) return nullptr;
      mv::PumpMessages();
      return title->popup;
    }
    return nullptr;
  }
  CMVSPopupMenu* OpenWindowMenu() { return OpenMenu(u"&Window"); }
  // The popup's separators, window items and windows-dialog item: text, and
  // a '*' for a checked one.
  std::vector<std::u16string> ListedWindows(CMVSPopupMenu& popup) const {
    std::vector<std::u16string> items;
    CMVSPopupMenuBar& bar = *popup.GetMenuBar();
    for (int i = 0; i < bar.GetButtonCount(); ++i) {
      const CMVSToolbarButton* item = bar.GetButton(i);
      const bool listed = item->command >= AFX_IDM_FIRST_MDICHILD && item->command != static_cast<UINT>(-1);
      const bool dialog = frame->windowsDialogCommand != 0 && item->command == frame->windowsDialogCommand;
      if (!item->IsSeparator() && !listed && !dialog) continue;
      if (item->IsSeparator()) {
        items.push_back(u"-");
        continue;
      }
      items.push_back(std::u16string(item->text.GetString()) + ((item->style & TBBS_CHECKED) ? u"*" : u""));
    }
    return items;
  }
  void CloseMenus() {
    if (CurrentPopup) CurrentPopup->SendMessage(WM_CLOSE);
    mv::PumpMessages();
  }

  CWinApp app;
  MenuBarFrame* frame = nullptr;
  HMENU documentMenu = nullptr;
};

TEST_F(MdiMenuBar, FollowsTheActiveDocumentsMenu) {
  CMVSMenuBar& bar = frame->bar;
  EXPECT_EQ(::GetMenu(frame->GetSafeHwnd()), nullptr);
  EXPECT_EQ(bar.GetCurrentMenu(), frame->defaultMenu);
  EXPECT_EQ(bar.GetButtonCount(), 2);

  CMDIChildWnd* child = NewDocumentWindow();
  EXPECT_EQ(bar.GetCurrentMenu(), documentMenu);
  EXPECT_EQ(bar.GetButtonCount(), 4);
  EXPECT_EQ(::GetMenu(frame->GetSafeHwnd()), nullptr) << "the document's menu went to the bar only";

  child->DestroyWindow();
  mv::PumpMessages();
  EXPECT_EQ(bar.GetCurrentMenu(), frame->defaultMenu) << "the last document gone, the default menu is back";
  EXPECT_EQ(::GetMenu(frame->GetSafeHwnd()), nullptr);
}

// The frame has no window menu to take away when a document's menu comes:
// the windows beside the bar keep their pixels.
TEST_F(MdiMenuBar, ADocumentsMenuRepaintsNothingBesideTheBar) {
  CMVSMenuBar& bar = frame->bar;
  CMDIChildWnd* child = NewDocumentWindow();
  child->MDIMaximize();
  mv::PumpMessages();
  const HWND client = frame->m_hWndMDIClient;
  ASSERT_FALSE(::GetUpdateRect(client, nullptr, FALSE));
  ASSERT_FALSE(::GetUpdateRect(child->GetSafeHwnd(), nullptr, FALSE));

  HMENU other = MenuOf({u"&File", u"&Shape", u"&Help"});
  ::SendMessageW(client, WM_MDISETMENU, reinterpret_cast<WPARAM>(other), 0);
  EXPECT_EQ(bar.GetCurrentMenu(), other);
  EXPECT_EQ(::GetMenu(frame->GetSafeHwnd()), nullptr);
  EXPECT_TRUE(bar.IsMaximizeMode()) << "the maximised document's buttons stay on the bar";
  EXPECT_EQ(bar.GetMdiButtonCount(), 3);
  EXPECT_FALSE(::GetUpdateRect(client, nullptr, FALSE));
  EXPECT_FALSE(::GetUpdateRect(child->GetSafeHwnd(), nullptr, FALSE));

  ::SendMessageW(client, WM_MDISETMENU, reinterpret_cast<WPARAM>(documentMenu), 0);
  child->DestroyWindow();
  mv::PumpMessages();
  DestroyMenu(other);
}

TEST_F(MdiMenuBar, AMaximisedDocumentWindowHandsItsButtonsToTheBar) {
  CMVSMenuBar& bar = frame->bar;
  CMDIChildWnd* child = NewDocumentWindow();
  child->MDIMaximize();
  mv::PumpMessages();
  EXPECT_TRUE(bar.IsMaximizeMode());
  EXPECT_EQ(bar.GetMdiButtonCount(), 3) << "minimise, restore and close";
  EXPECT_NE(dynamic_cast<CMVSToolbarSystemMenuButton*>(bar.GetButton(0)), nullptr);

  // The caption lies above the MDI client: the document fills it with its
  // client area.
  CRect area, shown;
  ::GetClientRect(frame->m_hWndMDIClient, &area);
  ::MapWindowPoints(frame->m_hWndMDIClient, nullptr, reinterpret_cast<POINT*>(&area), 2);
  child->GetClientRect(&shown);
  child->ClientToScreen(&shown);
  EXPECT_EQ(shown, area);

  child->MDIRestore();
  mv::PumpMessages();
  EXPECT_FALSE(bar.IsMaximizeMode());
  EXPECT_EQ(bar.GetButtonCount(), 4);
  child->DestroyWindow();
  mv::PumpMessages();
}

// The maximised document's system-menu button on the bar shows the
// document window's small icon.
TEST_F(MdiMenuBar, TheSystemMenuButtonDrawsTheDocumentsIcon) {
  const COLORREF teal = RGB(0, 128, 128);
  const int size = GetSystemMetrics(SM_CXSMICON);
  HBITMAP color = mv::CreateTopDownDib32(size, size);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, color);
  HBRUSH brush = CreateSolidBrush(teal);
  const RECT all{0, 0, size, size};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  SelectObject(dc, old);
  DeleteDC(dc);
  std::vector<BYTE> opaque(static_cast<std::size_t>((size + 15) / 16 * 2 * size), 0);
  HBITMAP mask = CreateBitmap(size, size, 1, 1, opaque.data());
  ICONINFO info{TRUE, 0, 0, mask, color};
  HICON icon = CreateIconIndirect(&info);
  DeleteObject(mask);
  DeleteObject(color);
  ASSERT_NE(icon, nullptr);

  CMVSMenuBar& bar = frame->bar;
  CMDIChildWnd* child = NewDocumentWindow();
  EXPECT_EQ(child->SendMessage(WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon)), 0);
  child->MDIMaximize();
  mv::PumpMessages();
  ASSERT_NE(dynamic_cast<CMVSToolbarSystemMenuButton*>(bar.GetButton(0)), nullptr);
  bar.Invalidate();
  bar.UpdateWindow();
  const CRect rect = bar.GetButton(0)->rect;
  HDC screen = ::GetDC(bar.GetSafeHwnd());
  int tealPixels = 0;
  for (int y = rect.top; y < rect.bottom; ++y)
    for (int x = rect.left; x < rect.right; ++x) tealPixels += GetPixel(screen, x, y) == teal ? 1 : 0;
  ::ReleaseDC(bar.GetSafeHwnd(), screen);
  EXPECT_EQ(tealPixels, size * size) << "the whole icon, at the small-icon size";
  child->DestroyWindow();
  mv::PumpMessages();
  DestroyIcon(icon);
}

TEST_F(MdiMenuBar, TheWindowMenuListsTheOpenWindowsAndChoosesOne) {
  DestroyMenu(documentMenu);
  documentMenu = MenuWithWindowMenu();
  CMDIChildWnd* first = NewDocumentWindow(u"Plan");
  CMDIChildWnd* second = NewDocumentWindow(u"Elevation");
  CMDIChildWnd* third = NewDocumentWindow(u"Section");
  ASSERT_EQ(frame->MDIGetActive(), third);

  CMVSPopupMenu* menu = OpenWindowMenu();
  ASSERT_NE(menu, nullptr);
  const std::vector<std::u16string> expected = {u"-", u"&1 Plan", u"&2 Elevation", u"&3 Section*"};
  EXPECT_EQ(ListedWindows(*menu), expected);
  // A submenu opened and closed again leaves the list as it was.
  auto* arrange = dynamic_cast<CMVSToolbarMenuButton*>(
      menu->GetMenuBar()->GetButton(menu->GetMenuBar()->CommandToIndex(static_cast<UINT>(-1))));
  ASSERT_NE(arrange, nullptr);
  ASSERT_TRUE(arrange->ShowPopup(menu->GetMenuBar()));
  mv::PumpMessages();
  ASSERT_NE(arrange->popup, nullptr);
  arrange->popup->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  mv::PumpMessages();
  EXPECT_EQ(CurrentPopup, menu);
  EXPECT_EQ(ListedWindows(*menu), expected);

  // Choosing an item activates its window; the next menu checks it.
  const int plan = menu->GetMenuBar()->CommandToIndex(AFX_IDM_FIRST_MDICHILD);
  ASSERT_GE(plan, 0);
  CRect r;
  menu->GetMenuBar()->GetItemRect(plan, &r);
  menu->GetMenuBar()->ClientToScreen(&r);
  mv::input::MoveTo(r.CenterPoint().x, r.CenterPoint().y);
  mv::PumpMessages();
  mv::input::Click(r.CenterPoint().x, r.CenterPoint().y);
  mv::PumpMessages();
  EXPECT_EQ(CurrentPopup, nullptr) << "the menu closed with the choice";
  EXPECT_EQ(frame->MDIGetActive(), first);
  menu = OpenWindowMenu();
  ASSERT_NE(menu, nullptr);
  const std::vector<std::u16string> afterChoice = {u"-", u"&1 Plan*", u"&2 Elevation", u"&3 Section"};
  EXPECT_EQ(ListedWindows(*menu), afterChoice);
  CloseMenus();

  // A menu without window commands gets no list.
  CMVSPopupMenu* file = OpenMenu(u"&File");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->GetMenuItemCount(), 1);
  CloseMenus();
  second->DestroyWindow();
  third->DestroyWindow();
  first->DestroyWindow();
  mv::PumpMessages();
}

// Past nine windows the list overflows: the windows-dialog item (when the
// frame has one) takes the place of the overflow item; with
// windowsDialogAlways it ends every window menu.
TEST_F(MdiMenuBar, AnOverflowingWindowListEndsWithTheWindowsDialog) {
  DestroyMenu(documentMenu);
  documentMenu = MenuWithWindowMenu();
  constexpr UINT kWindowsDialog = 4321;
  struct Case {
    int windows;
    UINT dialogCommand;
    BOOL always;
    std::size_t listed;  // window items
    const char16_t* last;
  } cases[] = {{12, kWindowsDialog, FALSE, 9, u"&Windows..."},
               {12, 0, FALSE, 10, u"&More Windows..."},
               {2, kWindowsDialog, FALSE, 2, u"&2 Drawing*"},
               {2, kWindowsDialog, TRUE, 2, u"&Windows..."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.windows << " windows, dialog " << c.dialogCommand);
    frame->windowsDialogCommand = c.dialogCommand;
    frame->windowsDialogText = u"&Windows...";
    frame->windowsDialogAlways = c.always;
    std::vector<CMDIChildWnd*> children;
    for (int i = 0; i < c.windows; ++i) children.push_back(NewDocumentWindow());
    CMVSPopupMenu* menu = OpenWindowMenu();
    ASSERT_NE(menu, nullptr);
    const std::vector<std::u16string> items = ListedWindows(*menu);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front(), u"-");
    EXPECT_EQ(items.back(), c.last);
    std::size_t windowItems = 0;
    for (const auto& item : items) windowItems += item.starts_with(u"&") && item.find(u" Drawing") != std::u16string::npos;
    EXPECT_EQ(windowItems + (c.dialogCommand == 0 ? 1 : 0), c.listed);
    CloseMenus();
    for (CMDIChildWnd* child : children) child->DestroyWindow();
    mv::PumpMessages();
  }
}

// On a virtual X server (tools/display_shot.sh): the Window menu with three
// documents open, saved as a screenshot for a look.
TEST(WindowListOnDisplay, ThreeDocuments) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !std::getenv("MV_SHOT_DIR")) GTEST_SKIP() << "runs on a virtual X server (tools/display_shot.sh)";
  mvtest::ResetAll();
  ASSERT_TRUE(mv::StartX11Display(display));
  MVSMenuOptions::animationType = 0;
  {
    CWinApp app;
    HMENU documentMenu = MenuWithWindowMenu();
    auto* frame = new MenuBarFrame;
    frame->defaultMenu = MenuOf({u"&File", u"&Help"});
    ASSERT_TRUE(frame->LoadFrame(0, WS_OVERLAPPEDWINDOW));
    app.m_pMainWnd = frame;
    frame->SetWindowText(u"Window list");
    frame->MoveWindow(40, 40, 700, 480);
    frame->ShowWindow(SW_SHOWNORMAL);
    frame->RecalcLayout();
    for (const char16_t* title : {u"Plan", u"Elevation", u"Section"}) {
      auto* child = new CMDIChildWnd;
      child->m_bAutoDelete = TRUE;
      child->m_hMenuShared = documentMenu;
      ASSERT_TRUE(child->Create(nullptr, title, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, RECT{10, 10, 300, 200},
                                frame));
      child->MDIActivate();
    }
    frame->MDICascade();
    mvtest::SettleOnDisplay();
    for (int i = 0; i < frame->bar.GetButtonCount(); ++i) {
      auto* title = dynamic_cast<CMVSToolbarMenuButton*>(frame->bar.GetButton(i));
      if (title && title->text == CString(u"&Window")) {
        ASSERT_TRUE(title->ShowPopup(&frame->bar));
      }
    }
    mvtest::SettleOnDisplay();
    const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/window_list.png";
    ASSERT_EQ(std::system(("import -window root '" + shot + "'").c_str()), 0);
    std::printf("screenshot of the Window menu in %s\n", shot.c_str());
    if (CurrentPopup) CurrentPopup->SendMessage(WM_CLOSE);
    frame->DestroyWindow();
    mvtest::SettleOnDisplay();
    delete frame;
    app.m_pMainWnd = nullptr;
    DestroyMenu(documentMenu);
  }
  mv::StopDisplay();
  mvtest::ResetAll();
}

}  // namespace
