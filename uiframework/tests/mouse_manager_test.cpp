// The mouse manager: the stored double-click map, its registry value in the
// workspace section, and the workspace running a view's mapped command.
#include "uiframework/mvs_mouse_manager.h"

#include <gtest/gtest.h>

#include "platform/afx/afx_archive.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_mem_file.h"
#include "platform/afx/afx_win_app.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_registry.h"
#include "uiframework/mvs_workspace.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

std::vector<BYTE> StoredMouseBytes(CMVSMouseManager& manager) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    manager.Serialize(ar);
  }
  return std::vector<BYTE>(file.GetData(), file.GetData() + file.GetLength());
}

BOOL LoadMouseBytes(CMVSMouseManager& manager, std::vector<BYTE> bytes) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  try {
    CArchive ar(&file, CArchive::load);
    manager.Serialize(ar);
  } catch (const CArchiveException&) {
    return FALSE;
  }
  return TRUE;
}

class MouseCommandFrame : public CFrameWnd {
 public:
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    commands.push_back(LOWORD(wParam));
    return TRUE;
  }
  std::vector<UINT> commands;
};

class MouseManager : public ::testing::Test {
 protected:
  void SetUp() override {
    mvtest::ResetAll();
    m_registry = std::make_unique<mvtest::TestRegistry>(
        "mouse_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    app.SetRegistryKey(u"Halvard");
    app.m_pszProfileName = u"Test";
  }
  void TearDown() override {
    m_registry.reset();
    mvtest::ResetAll();
  }

  CWinApp app{u"Test"};
  std::unique_ptr<mvtest::TestRegistry> m_registry;
};

TEST_F(MouseManager, TheDoubleClickMapIsStoredAsCountAndPairs) {
  CMVSMouseManager manager;
  EXPECT_EQ(StoredMouseBytes(manager), (std::vector<BYTE>{0, 0, 0, 0})) << "an empty map";
  manager.SetDoubleClickCommand(7, 0);  // nothing to remove
  manager.SetDoubleClickCommand(2, 0x1234);
  manager.SetDoubleClickCommand(9, 40000);
  const std::vector<BYTE> stored = StoredMouseBytes(manager);
  EXPECT_EQ(stored, (std::vector<BYTE>{2, 0, 0, 0, 2, 0, 0, 0, 0x34, 0x12, 0, 0, 9, 0, 0, 0, 0x40, 0x9C, 0, 0}));

  CMVSMouseManager reader;
  reader.SetDoubleClickCommand(5, 1);
  ASSERT_TRUE(LoadMouseBytes(reader, stored));
  EXPECT_EQ(reader.GetDoubleClickCommand(2), 0x1234u);
  EXPECT_EQ(reader.GetDoubleClickCommand(9), 40000u);
  EXPECT_EQ(reader.GetDoubleClickCommand(5), 0u) << "the map is replaced, not merged";

  // A stored count of 0 empties the map; a value cut short keeps the pairs
  // read before the cut.
  ASSERT_TRUE(LoadMouseBytes(reader, {0, 0, 0, 0}));
  EXPECT_EQ(reader.GetDoubleClickCommand(2), 0u);
  std::vector<BYTE> cut(stored.begin(), stored.end() - 2);
  EXPECT_FALSE(LoadMouseBytes(reader, cut));
  EXPECT_EQ(reader.GetDoubleClickCommand(2), 0x1234u);
  EXPECT_EQ(reader.GetDoubleClickCommand(9), 0u);

  manager.SetDoubleClickCommand(2, 0);
  EXPECT_EQ(manager.GetDoubleClickCommand(2), 0u);
}

TEST_F(MouseManager, ViewsAreKnownByNameAndIcon) {
  CMVSMouseManager manager;
  manager.AddView(3, u"Drawing", 130);
  manager.AddView(4, u"Shape table", 131);
  EXPECT_EQ(manager.FindViewId(u"Drawing"), 3);
  EXPECT_EQ(manager.FindViewId(u"Script"), -1);
  EXPECT_EQ(manager.GetViewIcon(4), 131u);
  EXPECT_EQ(manager.GetViewIcon(5), 0u);
  CStringList names;
  names.AddTail(u"stale");
  manager.GetViewNames(names);
  ASSERT_EQ(names.GetCount(), 2);
  EXPECT_EQ(names.GetHead(), CString(u"Drawing"));
}

// The workspace stores the map directly in its section, reads it back and
// runs a view's mapped command in the view's frame.
TEST_F(MouseManager, TheWorkspaceKeepsTheMapAndRunsTheMappedCommand) {
  {
    CMVSWorkspace workspace;
    EXPECT_FALSE(workspace.RunViewDoubleClickCommand(nullptr, 3)) << "no mouse manager";
    CMVSMouseManager manager;
    manager.SetDoubleClickCommand(3, 1002);
    workspace.SaveUiState(u"Settings");
    MVSRegistry registry(FALSE, TRUE);
    std::vector<BYTE> bytes;
    ASSERT_TRUE(registry.Open(u"SOFTWARE\\Halvard\\Test\\Settings\\"));
    EXPECT_TRUE(registry.Read(u"Mouse", bytes));
    EXPECT_EQ(bytes.size(), 12u);
  }
  CMVSWorkspace workspace;
  CMVSMouseManager manager;
  workspace.LoadUiState(u"Settings");
  EXPECT_EQ(manager.GetDoubleClickCommand(3), 1002u);

  MouseCommandFrame frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Frame", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
  CWnd view;
  ASSERT_TRUE(view.CreateEx(0, nullptr, u"", WS_CHILD, CRect(0, 0, 50, 50), &frame, AFX_IDW_PANE_FIRST));
  EXPECT_TRUE(workspace.RunViewDoubleClickCommand(&view, 3));
  EXPECT_FALSE(workspace.RunViewDoubleClickCommand(&view, 4)) << "no command mapped";
  EXPECT_EQ(frame.commands, std::vector<UINT>{1002});
  frame.DestroyWindow();
}

}  // namespace
