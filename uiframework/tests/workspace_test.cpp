// The workspace: the whole user-interface state of a frame saved, the
// framework torn down and built again and the state restored; the stored
// version the bars' readers see; window placement and the section's paths.
#include "uiframework/mvs_workspace.h"

#include <gtest/gtest.h>

#include "platform/afx/afx_dock.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_win_app.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "uiframework/mvs_keyboard_manager.h"
#include "uiframework/mvs_registry.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

// A toolbar that notes the stored version its reader sees.
class VersionNotingBar : public CMVSToolBar {
 public:
  BOOL LoadState(const char16_t* profile, int index, int extraId) override {
    seenMajor = MVSStateVersion::major;
    seenMinor = MVSStateVersion::minor;
    return CMVSToolBar::LoadState(profile, index, extraId);
  }
  int seenMajor = 0, seenMinor = 0;
};

std::vector<UINT> ButtonCommands(const CMVSToolBar& bar) {
  std::vector<UINT> out;
  for (int i = 0; i < bar.GetButtonCount(); ++i) out.push_back(bar.GetButton(i)->command);
  return out;
}

std::vector<std::tuple<int, int, int>> AccelTriples(HACCEL table) {
  std::vector<ACCEL> entries(static_cast<std::size_t>(::CopyAcceleratorTableW(table, nullptr, 0)));
  if (!entries.empty()) ::CopyAcceleratorTableW(table, entries.data(), static_cast<int>(entries.size()));
  std::vector<std::tuple<int, int, int>> out;
  for (const ACCEL& a : entries) out.emplace_back(a.fVirt, a.key, a.cmd);
  return out;
}

class Workspace : public ::testing::Test {
 protected:
  void SetUp() override {
    mvtest::ResetAll();
    mvtest::RegisterTestResources();
    mv::SetScreenSize(1024, 768);
    m_registry = std::make_unique<mvtest::TestRegistry>(
        "workspace_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    app.SetRegistryKey(u"Halvard");
    app.m_pszProfileName = u"Test";
  }
  void TearDown() override {
    m_registry.reset();
    mvtest::ResetAll();
    CMVSToolBar::showShortcutKeys = TRUE;
    MVSStateVersion::major = 4;
    MVSStateVersion::minor = 72;
  }

  // The framework as the program builds it: a docking frame with its
  // accelerators, a toolbar from its resource, a locked bar and the
  // workspace with its keyboard manager.
  struct Framework {
    CMVSWorkspace workspace;
    CFrameWnd frame;
    VersionNotingBar bar;
    CMVSToolBar locked;
    explicit Framework(CWinApp& app) {
      workspace.EnableKeyboardManager();
      frame.CreateEx(0, nullptr, u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 640, 480, nullptr, nullptr);
      frame.m_hAccelTable = mv::AfxLoadAccelerators(mvtest::kFrameAccelId);
      frame.m_bOwnMenuAndAccel = TRUE;
      app.m_pMainWnd = &frame;
      frame.EnableDocking(CBRS_ALIGN_ANY);
      bar.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE810);
      bar.LoadToolBar(mvtest::kToolbarId);
      bar.EnableDocking(CBRS_ALIGN_ANY);
      frame.DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
      locked.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 0xE811);
      locked.LoadToolBar(mvtest::kToolbarId, 0, 0, TRUE);
      frame.RecalcLayout();
      mv::PumpMessages();
    }
    ~Framework() {
      frame.DestroyWindow();
      AfxGetApp()->m_pMainWnd = nullptr;
    }
    UINT DockSide() const { return bar.m_pDockBar ? bar.m_pDockBar->GetDlgCtrlID() : 0; }
  };

  CWinApp app{u"Test"};
  std::unique_ptr<mvtest::TestRegistry> m_registry;
};

TEST_F(Workspace, StateSavedTornDownAndBuiltAgainComesBackIdentically) {
  std::vector<UINT> commands;
  std::vector<std::tuple<int, int, int>> keys;
  {
    Framework ui(app);
    // The user's changes: a button removed, the bar docked left, shortcut
    // keys off in tooltips, a key assigned.
    ui.bar.RemoveButton(0);
    ui.frame.DockControlBar(&ui.bar, AFX_IDW_DOCKBAR_LEFT);
    ui.frame.RecalcLayout();
    CMVSToolBar::showShortcutKeys = FALSE;
    const ACCEL assigned[] = {{FVIRTKEY | FCONTROL, 'K', 1004}};
    ASSERT_TRUE(MVSKeyboardManager::Instance()->InstallAcceleratorEntries(nullptr, assigned, 1));
    commands = ButtonCommands(ui.bar);
    keys = AccelTriples(ui.frame.m_hAccelTable);
    ASSERT_EQ(ui.DockSide(), AFX_IDW_DOCKBAR_LEFT);
    EXPECT_TRUE(ui.workspace.SaveUiState(u"Settings", &ui.frame));
  }
  EXPECT_EQ(MVSKeyboardManager::Instance(), nullptr) << "the workspace deletes the manager it made";
  CMVSToolBar::showShortcutKeys = TRUE;

  {
    MVSRegistry registry(FALSE, TRUE);
    EXPECT_TRUE(registry.Open(u"SOFTWARE\\Halvard\\Test\\Settings\\MVSControlBarVersion"));
    EXPECT_TRUE(registry.Open(u"SOFTWARE\\Halvard\\Test\\Settings\\MVSKeyboard-0"));
    EXPECT_TRUE(registry.Open(u"SOFTWARE\\Halvard\\Test\\Settings\\MVSToolBar-59408"));
    EXPECT_FALSE(registry.Open(u"SOFTWARE\\Halvard\\Test\\Settings\\MVSToolBar-59409")) << "locked bars stay out";
  }

  Framework ui(app);
  ASSERT_NE(ButtonCommands(ui.bar), commands);
  ASSERT_EQ(ui.DockSide(), AFX_IDW_DOCKBAR_TOP);
  EXPECT_TRUE(ui.workspace.LoadUiState(u"Settings", &ui.frame));
  EXPECT_EQ(ButtonCommands(ui.bar), commands);
  EXPECT_EQ(ui.DockSide(), AFX_IDW_DOCKBAR_LEFT);
  EXPECT_FALSE(CMVSToolBar::showShortcutKeys);
  EXPECT_EQ(AccelTriples(ui.frame.m_hAccelTable), keys);
  EXPECT_EQ(ui.bar.seenMajor, CMVSWorkspace::kMajorVersion) << "read with the version it was stored with";
  EXPECT_EQ(ui.bar.seenMinor, CMVSWorkspace::kMinorVersion);
}

TEST_F(Workspace, WithNothingStoredTheBarsKeepTheirLayoutAndReadAtVersionMinusOne) {
  Framework ui(app);
  const std::vector<UINT> before = ButtonCommands(ui.bar);
  HACCEL table = ui.frame.m_hAccelTable;
  EXPECT_EQ(ui.workspace.GetStoredMajorVersion(), -1);
  EXPECT_TRUE(ui.workspace.LoadUiState(u"Settings", &ui.frame));
  EXPECT_EQ(ui.bar.seenMajor, -1);
  EXPECT_EQ(ui.bar.seenMinor, -1);
  EXPECT_EQ(ButtonCommands(ui.bar), before);
  EXPECT_EQ(ui.frame.m_hAccelTable, table);
  EXPECT_EQ(ui.workspace.GetStoredMajorVersion(), 4);
  EXPECT_EQ(ui.workspace.GetStoredMinorVersion(), 74);
  EXPECT_FALSE(ui.workspace.EnableKeyboardManager()) << "one manager only";
}

TEST_F(Workspace, PlacementPathsAndDeletion) {
  CMVSWorkspace workspace;
  EXPECT_EQ(workspace.GetStateKeyPath(), CString(u"SOFTWARE\\Halvard\\Test\\MVSWorkspace\\"));
  workspace.SetStateSection(u"Settings");
  EXPECT_EQ(workspace.GetStateKeyPath(u"WindowPlacement"),
            CString(u"SOFTWARE\\Halvard\\Test\\Settings\\WindowPlacement\\"));

  RECT rect{};
  int flags = 0, show = 0;
  EXPECT_FALSE(workspace.ReadFramePlacement(rect, flags, show));
  ASSERT_TRUE(workspace.WriteFramePlacement(RECT{-8, 10, 1200, 900}, 2, 3));
  ASSERT_TRUE(workspace.ReadFramePlacement(rect, flags, show));
  EXPECT_EQ(CRect(rect), CRect(-8, 10, 1200, 900));
  EXPECT_EQ(flags, 2);
  EXPECT_EQ(show, 3);
  {
    // One value missing: no placement at all.
    MVSRegistry registry(FALSE, FALSE);
    ASSERT_TRUE(registry.CreateKey(workspace.GetStateKeyPath(u"WindowPlacement")));
    ASSERT_TRUE(registry.Write(u"MainWindowRect", std::vector<BYTE>(12, 0)));
  }
  EXPECT_FALSE(workspace.ReadFramePlacement(rect, flags, show)) << "a short rectangle";

  EXPECT_TRUE(workspace.DeleteUiState());
  MVSRegistry registry(FALSE, TRUE);
  EXPECT_FALSE(registry.Open(workspace.GetStateKeyPath()));

  // Without a company name the path has no empty part.
  app.m_pszRegistryKey = u"";
  EXPECT_EQ(workspace.GetStateKeyPath(), CString(u"SOFTWARE\\Test\\Settings\\"));
}

}  // namespace
