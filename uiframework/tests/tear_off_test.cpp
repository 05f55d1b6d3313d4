// Torn-off menus: the pool of torn-off bar ids and the id carried in a
// submenu's text through menus, buttons and back; a submenu dragged off its
// tear-off strip becomes a floating toolbar whose buttons run the commands.
#include "uiframework/mvs_tear_off_id_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/afx/afx_dock.h"
#include "platform/afx/afx_win_app.h"
#include "platform/base/clock.h"
#include "platform/base/utf16.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "uiframework/mvs_frame_wnd.h"
#include "uiframework/mvs_menu_services.h"
#include "uiframework/mvs_mini_dock_frame.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_popup_menu_bar.h"
#include "uiframework/mvs_registry.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_toolbar_menu_button.h"
#include "uiframework/mvs_workspace.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

namespace fs = std::filesystem;

std::u16string Marked(UINT id, const std::u16string& text) {
  return u"\x01" + mv::Utf8ToUtf16(std::to_string(id)) + u"\x01" + text;
}

std::u16string MenuText(HMENU menu, int position) {
  char16_t buffer[256] = {};
  GetMenuStringW(menu, static_cast<UINT>(position), buffer, 256, MF_BYPOSITION);
  return buffer;
}

TEST(TearOffIdPool, AllocatesTheLowestFreeIdAndCountsUses) {
  MVSTearOffIdPool pool(100, 104);
  EXPECT_EQ(MVSTearOffIdPool::Instance(), &pool);
  pool.AddRef(100, TRUE);
  pool.AddRef(102, TRUE);
  EXPECT_EQ(pool.AllocateId(), 101u);
  EXPECT_EQ(pool.AllocateId(), 103u);
  EXPECT_EQ(pool.AllocateId(), 104u);
  EXPECT_EQ(pool.AllocateId(), 0u) << "every id in use";

  pool.AddRef(102, TRUE);
  EXPECT_EQ(pool.UseCount(102), 2);
  pool.AddRef(102, FALSE);
  pool.AddRef(102, FALSE);
  pool.AddRef(102, FALSE);
  EXPECT_EQ(pool.UseCount(102), 0) << "never below 0";
  pool.AddRef(99, TRUE);
  pool.AddRef(105, TRUE);
  EXPECT_EQ(pool.UseCount(99) + pool.UseCount(105), 0) << "ids outside the range are ignored";
  EXPECT_EQ(pool.AllocateId(), 102u);

  MVSTearOffIdPool empty(0, 0);
  EXPECT_EQ(empty.AllocateId(), 0u);
}

TEST(TearOffIdPool, MenuTextsCarryTheId) {
  struct Case {
    std::u16string text;
    UINT id;
    std::u16string rest;
  };
  const Case cases[] = {
      {u"\x01" u"12\x01" u"Colours", 12, u"Colours"},
      {u"Colours", 0, u"Colours"},
      {u"\x01" u"Colours", 0, u"Colours"},  // the mark without digits is dropped
      {u"", 0, u""},
      {u"\x01" u"59990\x01&Arrange\tF7", 59990, u"&Arrange\tF7"},
  };
  for (const Case& c : cases) {
    CString text(c.text.c_str());
    EXPECT_EQ(MVSTearOffIdPool::ParseMenuText(text), c.id) << mv::Utf16ToUtf8(c.rest);
    EXPECT_EQ(std::u16string(text.GetString()), c.rest);
  }
  CString text(u"Colours");
  MVSTearOffIdPool::PrefixMenuText(12, text);
  EXPECT_EQ(std::u16string(text.GetString()), Marked(12, u"Colours"));
  EXPECT_EQ(MVSTearOffIdPool::ParseMenuText(text), 12u);
  EXPECT_EQ(std::u16string(text.GetString()), u"Colours");
}

class TearOffMenus : public ::testing::Test {
 protected:
  SIZE m_screenBefore{};
  void SetUp() override {
    mvtest::ResetAll();
    mvtest::RegisterTestResources();
    m_screenBefore = mv::GetScreenSize();  // put back afterwards: later suites rely on theirs
    mv::SetScreenSize(1024, 768);
    MVSMenuOptions::animationType = 0;
    MVSMenuOptions::recentlyUsedMenus = FALSE;
    MVSMenuOptions::menuShadows = FALSE;
    m_dir = fs::path(MV_TEST_BINARY_DIR) /
            ("tearoff_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(m_dir);
    m_store = std::make_unique<mv::RegistryStore>((m_dir / "registry.txt").string());
    m_scope = std::make_unique<mv::ScopedRegistry>(*m_store);
  }
  void TearDown() override {
    mv::PumpMessages();
    m_scope.reset();
    m_store.reset();
    fs::remove_all(m_dir);
    MVSMenuOptions::animationType = 0;
    MVSMenuOptions::recentlyUsedMenus = TRUE;
    MVSMenuOptions::menuShadows = TRUE;
    mv::SetScreenSize(m_screenBefore.cx, m_screenBefore.cy);
    mvtest::ResetAll();
  }

  // File: Open, -, Arrange > (Open, Save, -, Cut), with Arrange flagged as
  // a tear-off submenu.
  static HMENU FileMenu() {
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, mvtest::kCmdOpen, u"&Open");
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    HMENU arrange = CreatePopupMenu();
    AppendMenuW(arrange, MF_STRING, mvtest::kCmdOpen, u"&Open");
    AppendMenuW(arrange, MF_STRING, mvtest::kCmdSave, u"&Save");
    AppendMenuW(arrange, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(arrange, MF_STRING, mvtest::kCmdCut, u"Cu&t");
    AppendMenuW(menu, MF_POPUP | MF_MENUBARBREAK, reinterpret_cast<UINT_PTR>(arrange), u"&Arrange");
    return menu;
  }

  mv::FakeClock m_clock;
  mv::ScopedClock m_clockScope{m_clock};
  fs::path m_dir;
  std::unique_ptr<mv::RegistryStore> m_store;
  std::unique_ptr<mv::ScopedRegistry> m_scope;
};

TEST_F(TearOffMenus, IdsSurviveMenusButtonsAndBack) {
  CMVSWorkspace workspace;
  ASSERT_TRUE(workspace.EnableTearOffMenus(0xE900, 0xE90F));
  EXPECT_FALSE(workspace.EnableTearOffMenus(1, 2)) << "one pool per process";
  MVSTearOffIdPool& pool = *MVSTearOffIdPool::Instance();

  HMENU menu = FileMenu();
  pool.AssignIds(menu);
  EXPECT_EQ(MenuText(menu, 2), Marked(0xE900, u"&Arrange"));
  EXPECT_EQ(MenuText(menu, 0), u"&Open") << "plain items keep their texts";
  pool.AssignIds(menu);
  EXPECT_EQ(MenuText(menu, 2), Marked(0xE900, u"&Arrange")) << "an item with an id keeps it";

  // The menu's ids are free again once reset, and in use while a button holds one.
  EXPECT_EQ(pool.ResetUseCounts(menu), 3);
  EXPECT_EQ(pool.UseCount(0xE900), 0);
  {
    CMVSToolbarMenuButton file(0, menu, -1, u"&File");
    ASSERT_EQ(file.items.size(), 3u);
    const CMVSToolbarMenuButton& arrange = *file.items[2];
    EXPECT_EQ(arrange.tearOffBar, 0xE900u);
    EXPECT_EQ(std::u16string(arrange.text.GetString()), u"&Arrange");
    EXPECT_EQ(pool.UseCount(0xE900), 1);

    HMENU again = file.MakeMenuHandle();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(MenuText(again, 2), Marked(0xE900, u"&Arrange"));
    EXPECT_TRUE(GetMenuState(again, 2, MF_BYPOSITION) & MF_MENUBARBREAK);
    CMVSToolbarMenuButton copy(0, again, -1, u"&File");
    EXPECT_EQ(copy.items[2]->tearOffBar, 0xE900u);
    EXPECT_EQ(pool.UseCount(0xE900), 2);
    DestroyMenu(again);
  }
  EXPECT_EQ(pool.UseCount(0xE900), 0) << "buttons release their ids";
  DestroyMenu(menu);
}

TEST(TearOffWithoutPool, TextsStayAsTheyAre) {
  ASSERT_EQ(MVSTearOffIdPool::Instance(), nullptr);
  HMENU menu = CreatePopupMenu();
  HMENU sub = CreatePopupMenu();
  AppendMenuW(sub, MF_STRING, 1, u"One");
  const std::u16string marked = Marked(7, u"Sub");
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), marked.c_str());
  CMVSToolbarMenuButton button(0, menu, -1, u"Menu");
  EXPECT_EQ(button.items[0]->tearOffBar, 0u);
  EXPECT_EQ(std::u16string(button.items[0]->text.GetString()), marked);
  DestroyMenu(menu);
}

// A framework frame that records the commands reaching it and may refuse
// torn-off bars.
class TearOffFrame : public CMVSMDIFrameWnd {
 public:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    const UINT id = LOWORD(wParam);
    if (id >= mvtest::kCmdOpen && id <= mvtest::kCmdCopy) {
      commands.push_back(id);
      return TRUE;
    }
    return CMVSMDIFrameWnd::OnCommand(wParam, lParam);
  }
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
    // The test commands are enabled.
    if (nID >= mvtest::kCmdOpen && nID <= mvtest::kCmdCopy && nCode == CN_UPDATE_COMMAND_UI) {
      static_cast<CCmdUI*>(pExtra)->Enable(TRUE);
      return TRUE;
    }
    return CMVSMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
  }
  BOOL OnPopupTornOff(CMVSPopupMenu*, CControlBar*) override { return accept ? TRUE : FALSE; }

  std::vector<UINT> commands;
  bool accept = true;

 protected:
  int OnCreate(CREATESTRUCT* cs) {
    if (CMVSMDIFrameWnd::OnCreate(cs) == -1) return -1;
    EnableDocking(CBRS_ALIGN_ANY);
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TearOffFrame, CMVSMDIFrameWnd)
  ON_WM_CREATE()
END_MESSAGE_MAP()

class TearOffInFrame : public TearOffMenus {
 protected:
  void SetUp() override {
    TearOffMenus::SetUp();
    app.SetRegistryKey(u"Halvard");
    app.m_pszProfileName = u"Test";
    workspace = std::make_unique<CMVSWorkspace>();
    workspace->EnableTearOffMenus(0xE900, 0xE90F);
    frame = new TearOffFrame;
    ASSERT_TRUE(frame->LoadFrame(0, WS_OVERLAPPEDWINDOW));
    app.m_pMainWnd = frame;
    frame->MoveWindow(0, 0, 900, 640);
    frame->ShowWindow(SW_SHOWNORMAL);
    frame->RecalcLayout();
    mv::PumpMessages();
  }
  void TearDown() override {
    if (frame && frame->GetSafeHwnd()) frame->DestroyWindow();
    delete frame;
    app.m_pMainWnd = nullptr;
    workspace.reset();
    TearOffMenus::TearDown();
  }

  // Opens File at (100, 100) and its Arrange submenu; the submenu's popup.
  CMVSPopupMenu* OpenArrange() {
    HMENU menu = FileMenu();
    MVSTearOffIdPool::Instance()->AssignIds(menu);
    auto popup = std::make_unique<CMVSPopupMenu>();
    if (!popup->Create(frame, 100, 100, menu)) return nullptr;
    file = popup.release();
    fileWnd = file->GetSafeHwnd();
    mv::PumpMessages();
    const int index = file->GetMenuBar()->CommandToIndex(static_cast<UINT>(-1));
    file->GetMenuBar()->SetHotIndex(index);
    file->SendMessage(WM_KEYDOWN, VK_RIGHT, 0);
    auto* arrange = dynamic_cast<CMVSToolbarMenuButton*>(file->GetMenuBar()->GetButton(index));
    return arrange ? arrange->popup : nullptr;
  }

  // Presses on the popup's tear-off strip and drags out of it to `to`;
  // `finish` ends the placement (queued before anything runs).
  void DragOff(CMVSPopupMenu* popup, CPoint to, const std::function<void()>& finish) {
    CPoint strip = popup->tearOffRect.CenterPoint();
    popup->ClientToScreen(&strip);
    m_clock.Advance(1000);
    mv::input::MoveTo(strip.x, strip.y);
    mv::input::Press();
    mv::input::MoveTo(strip.x, strip.y + 40);
    mv::input::MoveTo(to.x, to.y);
    finish();
    mv::PumpMessages();
  }

  CWinApp app{u"Test"};
  std::unique_ptr<CMVSWorkspace> workspace;
  TearOffFrame* frame = nullptr;
  CMVSPopupMenu* file = nullptr;  // deletes itself with its window
  HWND fileWnd = nullptr;
};

TEST_F(TearOffInFrame, DraggedSubmenuBecomesAFloatingBarThatRunsItsCommands) {
  CMVSPopupMenu* arrange = OpenArrange();
  ASSERT_NE(arrange, nullptr);
  EXPECT_FALSE(arrange->tearOffRect.IsRectEmpty()) << "a submenu with an id has a tear-off strip";
  EXPECT_TRUE(file->tearOffRect.IsRectEmpty()) << "only the submenu with an id has one";
  ASSERT_NE(arrange->toolTip, nullptr);
  EXPECT_EQ(SendMessageW(arrange->toolTip, TTM_GETTOOLCOUNT, 0, 0), 1) << "the strip has its tooltip";
  NMHDR show{arrange->toolTip, 0, TTN_SHOW};
  arrange->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&show));
  EXPECT_TRUE(arrange->tearOffHot) << "the strip lights up while its tip shows";
  NMHDR pop{arrange->toolTip, 0, TTN_POP};
  arrange->SendMessage(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&pop));
  EXPECT_FALSE(arrange->tearOffHot);
  const HWND arrangeWnd = arrange->GetSafeHwnd();

  DragOff(arrange, CPoint(500, 400), [] { mv::input::Release(); });

  auto* bar = dynamic_cast<CMVSToolBar*>(frame->GetControlBar(0xE900));
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->IsFloating());
  auto* floating = dynamic_cast<CMVSMiniDockFrameWnd*>(AfxGetParentFrame(bar));
  ASSERT_NE(floating, nullptr);
  CRect window;
  floating->GetWindowRect(&window);
  EXPECT_EQ((window.left + window.right) / 2, 500) << "the pointer holds the frame by its top edge";
  EXPECT_EQ(window.top, 400 - 5);
  CString title;
  bar->GetWindowText(title);
  EXPECT_EQ(std::u16string(title.GetString()), u"Arrange");
  ASSERT_EQ(bar->GetButtonCount(), 4);
  EXPECT_EQ(bar->GetButton(0)->command, mvtest::kCmdOpen);
  EXPECT_EQ(bar->GetButton(1)->command, mvtest::kCmdSave);
  EXPECT_TRUE(bar->GetButton(2)->IsSeparator());
  EXPECT_EQ(bar->GetButton(3)->command, mvtest::kCmdCut);
  EXPECT_FALSE(IsWindow(arrangeWnd)) << "placing the bar closes the menu";
  const auto& listed = frame->impl.tornOffBars;
  EXPECT_EQ(std::count(listed.begin(), listed.end(), bar), 1);

  // Its buttons run their commands in the frame.
  EXPECT_FALSE(IsWindow(fileWnd)) << "the whole chain closes";
  if (IsWindow(fileWnd)) DestroyWindow(fileWnd);
  mv::PumpMessages();
  CPoint save = bar->GetButton(1)->rect.CenterPoint();
  bar->ClientToScreen(&save);
  m_clock.Advance(1000);
  mv::input::Click(save.x, save.y);
  mv::PumpMessages();
  ASSERT_EQ(frame->commands.size(), 1u);
  EXPECT_EQ(frame->commands[0], mvtest::kCmdSave);
}

TEST_F(TearOffInFrame, CancelledOrRefusedTearOffLeavesNoBar) {
  CMVSPopupMenu* arrange = OpenArrange();
  ASSERT_NE(arrange, nullptr);
  const HWND arrangeWnd = arrange->GetSafeHwnd();
  DragOff(arrange, CPoint(500, 400), [] { mv::input::Key(VK_ESCAPE); });
  EXPECT_EQ(frame->GetControlBar(0xE900), nullptr);
  EXPECT_TRUE(frame->impl.tornOffBars.empty());
  ASSERT_TRUE(IsWindow(arrangeWnd));
  EXPECT_TRUE(IsWindowVisible(arrangeWnd)) << "the menu comes back";
  mv::input::Release();
  mv::PumpMessages();

  frame->accept = false;
  arrange = OpenArrange();
  ASSERT_NE(arrange, nullptr);
  DragOff(arrange, CPoint(500, 400), [] { mv::input::Release(); });
  EXPECT_EQ(frame->GetControlBar(0xE900), nullptr);
  EXPECT_TRUE(frame->impl.tornOffBars.empty()) << "a refused bar is not kept in the list";
}

TEST_F(TearOffInFrame, TornOffBarComesBackWithTheStoredStateAndAHiddenOneDoesNot) {
  CMVSPopupMenu* arrange = OpenArrange();
  ASSERT_NE(arrange, nullptr);
  DragOff(arrange, CPoint(500, 400), [] { mv::input::Release(); });
  auto* bar = dynamic_cast<CMVSToolBar*>(frame->GetControlBar(0xE900));
  ASSERT_NE(bar, nullptr);
  CRect floatingRect;
  AfxGetParentFrame(bar)->GetWindowRect(&floatingRect);

  const auto closeAndLoadAgain = [this] {
    frame->SendMessage(WM_CLOSE);
    mv::PumpMessages();
    if (frame->GetSafeHwnd()) frame->DestroyWindow();
    delete frame;
    frame = new TearOffFrame;
    app.m_pMainWnd = frame;
    ASSERT_TRUE(frame->LoadFrame(0, WS_OVERLAPPEDWINDOW));
    frame->ShowWindow(SW_SHOWNORMAL);
    frame->RecalcLayout();
    mv::PumpMessages();
  };
  closeAndLoadAgain();

  bar = dynamic_cast<CMVSToolBar*>(frame->GetControlBar(0xE900));
  ASSERT_NE(bar, nullptr) << "the torn-off bar is made again from its record";
  EXPECT_EQ(std::u16string(bar->GetWindowText().GetString()), u"Arrange");
  ASSERT_EQ(bar->GetButtonCount(), 4);
  EXPECT_EQ(bar->GetButton(0)->command, mvtest::kCmdOpen);
  EXPECT_EQ(bar->GetButton(1)->command, mvtest::kCmdSave);
  EXPECT_TRUE(bar->GetButton(2)->IsSeparator());
  EXPECT_EQ(bar->GetButton(3)->command, mvtest::kCmdCut);
  EXPECT_TRUE(bar->IsFloating()) << "the dock layout puts it back where it was";
  CRect restored;
  AfxGetParentFrame(bar)->GetWindowRect(&restored);
  EXPECT_EQ(restored.TopLeft(), floatingRect.TopLeft());
  const auto& listed = frame->impl.tornOffBars;
  EXPECT_EQ(std::count(listed.begin(), listed.end(), bar), 1);

  // Its buttons still run their commands.
  CPoint cut = bar->GetButton(3)->rect.CenterPoint();
  bar->ClientToScreen(&cut);
  m_clock.Advance(1000);
  mv::input::Click(cut.x, cut.y);
  mv::PumpMessages();
  EXPECT_EQ(frame->commands, std::vector<UINT>{mvtest::kCmdCut});

  // Hidden by the user: gone at the next close, its key with it.
  frame->ShowControlBar(bar, FALSE, FALSE);
  closeAndLoadAgain();
  EXPECT_EQ(frame->GetControlBar(0xE900), nullptr);
  EXPECT_TRUE(frame->impl.tornOffBars.empty());
  HKEY key = nullptr;
  EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, workspace->GetStateKeyPath() + u"ControlBars-TearOff-0", 0, KEY_READ, &key),
            ERROR_SUCCESS);
}

TEST_F(TearOffInFrame, DamagedTornOffBarRecordsStopTheLoadQuietly) {
  const CString first = workspace->GetStateKeyPath() + u"ControlBars-TearOff-0";
  MVSRegistry registry(FALSE, FALSE);
  ASSERT_TRUE(registry.CreateKey(first));
  registry.Write(u"ID", DWORD{0xE901});
  registry.Write(u"Name", CString(u"Broken"));
  registry.Write(u"State", std::vector<BYTE>{0xFF, 0xFF, 0x01, 0x00, 0x07});
  // A good record after the broken one is not reached.
  CMVSToolBar good;
  ASSERT_TRUE(registry.CreateKey(workspace->GetStateKeyPath() + u"ControlBars-TearOff-1"));
  registry.Write(u"ID", DWORD{0xE902});
  registry.Write(u"Name", CString(u"Good"));
  registry.WriteObjectRef(u"State", good);
  frame->impl.LoadTearOffBars();
  EXPECT_TRUE(frame->impl.tornOffBars.empty());
  EXPECT_EQ(frame->GetControlBar(0xE901), nullptr);
  EXPECT_EQ(frame->GetControlBar(0xE902), nullptr);

  // A record whose id value is missing ends the walk too.
  ASSERT_TRUE(registry.DeleteKeyTree(first));
  ASSERT_TRUE(registry.CreateKey(first));
  registry.Write(u"Name", CString(u"No id"));
  registry.WriteObjectRef(u"State", good);
  frame->impl.LoadTearOffBars();
  EXPECT_TRUE(frame->impl.tornOffBars.empty());
}

}  // namespace
