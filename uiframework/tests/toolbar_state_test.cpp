// Toolbar state in the registry: key names, the stored button stream and its
// round trip, damaged streams, and the toolbar options.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/afx/afx_archive.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_mem_file.h"
#include "platform/base/win_errors.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_registry.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

namespace fs = std::filesystem;
constexpr const char16_t* kProfile = u"Software\\Test\\Settings\\";

class ToolbarState : public ::testing::Test {
 protected:
  void SetUp() override {
    mvtest::ResetAll();
    mvtest::RegisterTestResources();
    m_dir = fs::path(MV_TEST_BINARY_DIR) /
            ("state_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(m_dir);
    m_store = std::make_unique<mv::RegistryStore>((m_dir / "registry.txt").string());
    m_scope = std::make_unique<mv::ScopedRegistry>(*m_store);
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                               nullptr));
    ASSERT_TRUE(bar.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR + 3));
    ASSERT_TRUE(bar.LoadToolBar(mvtest::kToolbarId));
    bar.SetWindowText(u"Standard");
  }
  void TearDown() override {
    frame.DestroyWindow();
    m_scope.reset();
    m_store.reset();
    fs::remove_all(m_dir);
    mvtest::ResetAll();
    CMVSToolBar::showTooltips = TRUE;
    MVSMenuOptions::animationType = 0;
  }
  std::vector<BYTE> StoredButtons(const char16_t* key) {
    MVSRegistry registry(FALSE, TRUE);
    std::vector<BYTE> bytes;
    if (registry.Open(key)) registry.Read(u"Buttons", bytes);
    return bytes;
  }

  fs::path m_dir;
  std::unique_ptr<mv::RegistryStore> m_store;
  std::unique_ptr<mv::ScopedRegistry> m_scope;
  CFrameWnd frame;
  CMVSToolBar bar;
};

TEST_F(ToolbarState, KeyNamesFollowIndexAndExtraId) {
  ASSERT_TRUE(bar.SaveState(kProfile, 3, 0x1A2));
  EXPECT_FALSE(StoredButtons(u"Software\\Test\\Settings\\MVSToolBar-31a2").empty());
  ASSERT_TRUE(bar.SaveState(kProfile));
  EXPECT_FALSE(StoredButtons(u"Software\\Test\\Settings\\MVSToolBar-59395").empty()) << "the control id";
  MVSRegistry registry(FALSE, TRUE);
  ASSERT_TRUE(registry.Open(u"Software\\Test\\Settings\\MVSToolBar-59395"));
  CString name;
  ASSERT_TRUE(registry.Read(u"Name", name));
  EXPECT_EQ(name, CString(u"Standard"));
  registry.Close();

  EXPECT_TRUE(bar.DeleteStoredState(kProfile));
  EXPECT_TRUE(StoredButtons(u"Software\\Test\\Settings\\MVSToolBar-59395").empty());
}

TEST_F(ToolbarState, StreamNamesEachClassOnce) {
  ASSERT_TRUE(bar.SaveState(kProfile));
  const std::vector<BYTE> bytes = StoredButtons(u"Software\\Test\\Settings\\MVSToolBar-59395");
  ASSERT_GE(bytes.size(), 30u);
  EXPECT_EQ(bytes[0], 5);  // five buttons, separator included
  EXPECT_EQ(bytes[1], 0);
  const std::vector<BYTE> classTag = {0xFF, 0xFF, 1, 0, 17, 0};
  EXPECT_TRUE(std::equal(classTag.begin(), classTag.end(), bytes.begin() + 2))
      << "new class, schema 1, 17-character name";
  EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 25), "CMVSToolbarButton");
  const std::size_t record = 4 + 4 + 4 + 4 + 16;  // empty text: 0xFF 0xFE 0xFF 0
  EXPECT_EQ(bytes[25 + record], 0x01) << "second button refers to class index 1";
  EXPECT_EQ(bytes[25 + record + 1], 0x80);
}

TEST_F(ToolbarState, RoundTripRestoresButtonsLabelsAndName) {
  bar.RemoveButton(3);
  bar.GetButton(0)->style |= TBBS_CHECKED;
  bar.SetButtonLabel(1, u"Keep");
  bar.ShowTextLabels(TRUE);
  ASSERT_TRUE(bar.SaveState(kProfile));

  CMVSToolBar other;
  ASSERT_TRUE(other.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR + 3));
  ASSERT_TRUE(other.LoadToolBar(mvtest::kToolbarId));
  ASSERT_TRUE(other.LoadState(kProfile));
  ASSERT_EQ(other.GetButtonCount(), 4);
  EXPECT_EQ(other.GetButton(3)->command, mvtest::kCmdCopy);
  EXPECT_EQ(other.GetButton(1)->text, CString(u"Keep"));
  EXPECT_TRUE(other.GetButton(1)->showText);
  EXPECT_FALSE(other.GetButton(0)->style & TBBS_CHECKED) << "checks come back from the command updates";
  EXPECT_TRUE(other.HasTextLabels());
  EXPECT_EQ(other.GetWindowText(), CString(u"Standard"));
  other.DestroyWindow();
}

TEST_F(ToolbarState, DamagedStreamResetsToTheResource) {
  bar.RemoveButton(0);
  ASSERT_TRUE(bar.SaveState(kProfile));
  std::vector<BYTE> bytes = StoredButtons(u"Software\\Test\\Settings\\MVSToolBar-59395");
  {
    MVSRegistry registry(FALSE, FALSE);
    ASSERT_TRUE(registry.CreateKey(u"Software\\Test\\Settings\\MVSToolBar-59395"));
    bytes.resize(bytes.size() / 2);
    ASSERT_TRUE(registry.Write(u"Buttons", bytes));
  }
  EXPECT_FALSE(bar.LoadState(kProfile));
  EXPECT_EQ(bar.GetButtonCount(), 5) << "back to the resource's buttons";

  // A class the program does not know.
  std::vector<BYTE> unknown = {1, 0, 0xFF, 0xFF, 1, 0, 4, 0, 'N', 'o', 'p', 'e'};
  {
    MVSRegistry registry(FALSE, FALSE);
    ASSERT_TRUE(registry.CreateKey(u"Software\\Test\\Settings\\MVSToolBar-59395"));
    ASSERT_TRUE(registry.Write(u"Buttons", unknown));
  }
  bar.RemoveButton(0);
  EXPECT_FALSE(bar.LoadState(kProfile));
  EXPECT_EQ(bar.GetButtonCount(), 5);
  EXPECT_FALSE(bar.LoadState(u"Software\\Missing\\")) << "no key";
}

TEST_F(ToolbarState, OptionsRoundTripAndStopAtAMissingValue) {
  CMVSToolBar::showTooltips = FALSE;
  MVSMenuOptions::animationType = 2;
  CMVSToolBar::CommandUsage().CountCommandUse(mvtest::kCmdSave);
  ASSERT_TRUE(CMVSToolBar::SaveToolbarOptions(kProfile));
  CMVSToolBar::showTooltips = TRUE;
  MVSMenuOptions::animationType = 0;
  CMVSToolBar::CommandUsage().ResetUsage();
  ASSERT_TRUE(CMVSToolBar::LoadToolbarOptions(kProfile));
  EXPECT_FALSE(CMVSToolBar::showTooltips);
  EXPECT_EQ(MVSMenuOptions::animationType, 2);
  EXPECT_EQ(CMVSToolBar::CommandUsage().GetCount(mvtest::kCmdSave), 1u);

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Test\\Settings\\MVSToolbarParameters", 0, KEY_ALL_ACCESS,
                          &key),
            ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteValueW(key, u"LargeIcons"), ERROR_SUCCESS);
  RegCloseKey(key);
  CMVSToolBar::showTooltips = TRUE;
  CMVSToolBar::look2000 = TRUE;
  EXPECT_FALSE(CMVSToolBar::LoadToolbarOptions(kProfile));
  EXPECT_FALSE(CMVSToolBar::showTooltips) << "read before the missing value";
  EXPECT_TRUE(CMVSToolBar::look2000) << "after it: unchanged";
  EXPECT_EQ(MVSMenuOptions::animationType, 0) << "menu animation turns off";
  CMVSToolBar::look2000 = FALSE;
  EXPECT_FALSE(CMVSToolBar::LoadToolbarOptions(u"Software\\Missing\\"));
}

}  // namespace
