// The context menu manager: registered menus by name and id, and showing a
// menu as a framework popup owned by the right window at the right place.
#include "uiframework/mvs_context_menu_manager.h"

#include <gtest/gtest.h>

#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_win_app.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_workspace.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

class ContextMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    mvtest::ResetAll();
    mvtest::RegisterTestResources();
    mv::SetScreenSize(1024, 768);
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 80, 500, 400, nullptr,
                               nullptr));
    ASSERT_TRUE(view.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(20, 30, 200, 200), &frame, 1));
  }
  void TearDown() override {
    frame.DestroyWindow();
    mvtest::ResetAll();
  }

  CFrameWnd frame;
  CWnd view;
};

TEST_F(ContextMenus, MenusAreFoundByNameWithTheirIds) {
  MVSContextMenuManager menus;
  EXPECT_FALSE(menus.AddMenu(u"Missing", 999)) << "no such menu resource";
  ASSERT_TRUE(menus.AddMenu(u"Shape", mvtest::kContextMenuId));
  UINT id = 77;
  HMENU found = menus.FindMenuByName(u"Shape", &id);
  EXPECT_NE(found, nullptr);
  EXPECT_EQ(id, mvtest::kContextMenuId);
  EXPECT_EQ(menus.FindMenuByName(u"Page", &id), nullptr);
  EXPECT_EQ(id, 0u);
  CStringList names;
  names.AddTail(u"stale");
  menus.ListMenuNames(names);
  ASSERT_EQ(names.GetCount(), 1);
  EXPECT_EQ(names.GetHead(), CString(u"Shape"));
}

TEST_F(ContextMenus, AMenuOpensInsideItsOwnerAndTheNextOneClosesIt) {
  CMVSWorkspace workspace;
  EXPECT_FALSE(workspace.ShowContextMenu(mvtest::kContextMenuId, {10, 10}, &view)) << "no manager";
  ASSERT_TRUE(workspace.EnableContextMenuManager());
  EXPECT_FALSE(workspace.EnableContextMenuManager());
  MVSContextMenuManager* menus = MVSContextMenuManager::Instance();
  ASSERT_TRUE(menus->AddMenu(u"Shape", mvtest::kContextMenuId));
  EXPECT_FALSE(workspace.ShowContextMenu(mvtest::kContextMenuId + 1, {10, 10}, &view)) << "not registered";

  ASSERT_TRUE(menus->ShowMenu(mvtest::kContextMenuId, -1, -1, &view));
  mv::PumpMessages();
  CMVSPopupMenu* first = CurrentPopup;
  ASSERT_NE(first, nullptr);
  CPoint corner(0, 0);
  view.ClientToScreen(&corner);
  EXPECT_EQ(CPoint(first->initialX, first->initialY), CPoint(corner.x + 5, corner.y + 5));
  EXPECT_EQ(first->GetMenuItemCount(), 2);
  // Commands of a child's menu go to its top-level window.
  EXPECT_EQ(::GetWindow(first->GetSafeHwnd(), GW_OWNER), frame.GetSafeHwnd());
  HWND firstWindow = first->GetSafeHwnd();

  ASSERT_TRUE(workspace.ShowContextMenu(mvtest::kContextMenuId, {300, 250}, &view));
  mv::PumpMessages();
  EXPECT_FALSE(::IsWindow(firstWindow)) << "the open menu closed first";
  ASSERT_NE(CurrentPopup, nullptr);
  EXPECT_EQ(CPoint(CurrentPopup->initialX, CurrentPopup->initialY), CPoint(300, 250));
  CurrentPopup->SendMessage(WM_CLOSE);
  mv::PumpMessages();
  // The manager's menu survives its popups.
  EXPECT_TRUE(::IsMenu(menus->FindMenuByName(u"Shape")));
}

}  // namespace
