// The menu bar of an MDI frame: it follows the active document's menu, the
// frame never shows a window menu of its own, and a maximised document
// window gives the bar its buttons and hides its own caption.
#include <gtest/gtest.h>

#include "platform/afx/afx_win_app.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_frame_wnd.h"
#include "uiframework/mvs_menu_bar.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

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
    mvtest::ResetAll();
  }
  CMDIChildWnd* NewDocumentWindow() {
    auto* child = new CMDIChildWnd;
    child->m_bAutoDelete = TRUE;  // gone with its window, as a template's frames are
    child->m_hMenuShared = documentMenu;
    EXPECT_TRUE(child->Create(nullptr, u"Drawing", WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW,
                              RECT{10, 10, 300, 200}, frame));
    child->MDIActivate();
    mv::PumpMessages();
    return child;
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

}  // namespace
