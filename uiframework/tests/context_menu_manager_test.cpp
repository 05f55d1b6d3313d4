// The context menu manager: registered menus by name and id, showing a menu
// as a framework popup owned by the right window at the right place, and
// the user's edits of a menu stored with the workspace and back after a
// restart.
#include "uiframework/mvs_context_menu_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_win_app.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "uiframework/mvs_menu_layout_store.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_registry.h"
#include "uiframework/mvs_toolbar_menu_button.h"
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

class StoredContextMenus : public ContextMenus {
 protected:
  void SetUp() override {
    ContextMenus::SetUp();
    m_registry = std::make_unique<mvtest::TestRegistry>("context_menu_registry");
    app.SetRegistryKey(u"Halvard");
    app.m_pszProfileName = u"Test";
  }
  void TearDown() override {
    m_registry.reset();
    ContextMenus::TearDown();
  }

  // The program as it starts: the workspace with its context menu manager
  // and the "Shape" menu, and the stored state loaded.
  struct Program {
    Program() {
      workspace.SetStateSection(u"Settings");
      workspace.EnableContextMenuManager();
      MVSContextMenuManager::Instance()->AddMenu(u"Shape", mvtest::kContextMenuId);
      workspace.LoadUiState(nullptr, nullptr);
    }
    CMVSWorkspace workspace;
  };
  // The commands of the menu as it opens now.
  std::vector<UINT> ShownCommands() {
    std::vector<UINT> commands;
    EXPECT_TRUE(MVSContextMenuManager::Instance()->ShowMenu(mvtest::kContextMenuId, 50, 50, &view));
    mv::PumpMessages();
    if (!CurrentPopup) return commands;
    CMVSPopupMenuBar& bar = *CurrentPopup->GetMenuBar();
    for (int i = 0; i < bar.GetButtonCount(); ++i) commands.push_back(bar.GetButton(i)->command);
    CurrentPopup->SendMessage(WM_CLOSE);
    mv::PumpMessages();
    return commands;
  }
  // The registry key of the menu's stored items.
  static CString MenuKey(const CMVSWorkspace& workspace) {
    CString key;
    key.Format(u"%sMVSToolBar-0%x", workspace.GetStateKeyPath().GetString(), mvtest::kContextMenuId);
    return key;
  }
  // A restart: everything of the running program goes, the files of the
  // menu layouts with it.
  static void Restart(std::unique_ptr<Program>& program) {
    program.reset();
    MVSMenuLayoutStore::Instance().CloseAll();
    program = std::make_unique<Program>();
  }

  CWinApp app{u"Test"};
  std::unique_ptr<mvtest::TestRegistry> m_registry;
};

// A copy for one showing follows the user's edits and may be trimmed
// without touching the registered menu.
TEST_F(ContextMenus, CopiesCarryTheEditedItemsAndLeaveTheMenuAlone) {
  MVSContextMenuManager menus;
  EXPECT_EQ(menus.CopyMenu(mvtest::kContextMenuId), nullptr) << "not registered";
  ASSERT_TRUE(menus.AddMenu(u"Shape", mvtest::kContextMenuId));
  const auto commands = [](HMENU menu) {
    std::vector<UINT> out;
    HMENU items = ::GetSubMenu(menu, 0);
    for (int i = 0; items && i < ::GetMenuItemCount(items); ++i) out.push_back(::GetMenuItemID(items, i));
    return out;
  };
  HMENU copy = menus.CopyMenu(mvtest::kContextMenuId);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(commands(copy), (std::vector<UINT>{mvtest::kCmdOpen, mvtest::kCmdSave})) << "the resource's items";
  ::DeleteMenu(::GetSubMenu(copy, 0), 0, MF_BYPOSITION);
  ::DestroyMenu(copy);

  HMENU shape = ::GetSubMenu(menus.FindMenuByName(u"Shape"), 0);
  EXPECT_EQ(::GetMenuItemCount(shape), 2) << "the trimmed copy was not the menu";
  CMVSPopupMenuBar edited;
  ASSERT_TRUE(edited.ImportFromMenu(shape, TRUE));
  edited.RemoveButton(0);
  edited.InsertButtonCopy(CMVSToolbarMenuButton(mvtest::kCmdCut, nullptr, -1, u"Cu&t"));
  ASSERT_TRUE(MVSMenuLayoutStore::Instance().Save(shape, &edited));
  copy = menus.CopyMenu(mvtest::kContextMenuId);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(commands(copy), (std::vector<UINT>{mvtest::kCmdSave, mvtest::kCmdCut})) << "the edited items";
  char16_t text[32] = {};
  ::GetMenuStringW(::GetSubMenu(copy, 0), 1, text, 32, MF_BYPOSITION);
  EXPECT_EQ(std::u16string(text), u"Cu&t");
  ::DestroyMenu(copy);
}

TEST_F(StoredContextMenus, AnEditedMenuIsStoredAndComesBackAfterARestart) {
  auto program = std::make_unique<Program>();
  const std::vector<UINT> resourceItems = {mvtest::kCmdOpen, mvtest::kCmdSave};
  EXPECT_EQ(ShownCommands(), resourceItems);
  // Never edited: nothing is written for it.
  program->workspace.SaveUiState(nullptr, nullptr);
  MVSRegistry reader(FALSE, TRUE);
  EXPECT_FALSE(reader.Open(MenuKey(program->workspace)));

  // The user takes Open out of the menu and puts Cut in (as the menu page
  // leaves an edited menu: its layout in the store).
  HMENU shape = ::GetSubMenu(MVSContextMenuManager::Instance()->FindMenuByName(u"Shape"), 0);
  {
    CMVSPopupMenuBar edited;
    ASSERT_TRUE(edited.ImportFromMenu(shape, TRUE));
    edited.RemoveButton(0);
    edited.InsertButtonCopy(CMVSToolbarMenuButton(mvtest::kCmdCut, nullptr, -1, u"Cu&t"));
    ASSERT_TRUE(MVSMenuLayoutStore::Instance().Save(shape, &edited));
  }
  const std::vector<UINT> editedItems = {mvtest::kCmdSave, mvtest::kCmdCut};
  EXPECT_EQ(ShownCommands(), editedItems);
  program->workspace.SaveUiState(nullptr, nullptr);
  EXPECT_TRUE(reader.Open(MenuKey(program->workspace)));

  Restart(program);
  EXPECT_EQ(ShownCommands(), editedItems) << "the edit came back from the registry";
  program->workspace.SaveUiState(nullptr, nullptr);
  Restart(program);
  EXPECT_EQ(ShownCommands(), editedItems) << "and survives a second round";

  // A damaged stored state leaves the resource's items.
  {
    MVSRegistry writer(FALSE, FALSE);
    ASSERT_TRUE(writer.CreateKey(MenuKey(program->workspace)));
    ASSERT_TRUE(writer.Write(u"Buttons", std::vector<BYTE>{1, 0, 0xFF, 0xFF, 0x7F}));
  }
  Restart(program);
  EXPECT_EQ(ShownCommands(), resourceItems);
}

}  // namespace
