// The recovery dialog driven by keys through its own modal loop: every copy
// listed ticked under its short name; Restore and Delete mark the ticked
// rows, Delete takes them from the list, Close keeps what is left.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "dialogs/dialog_resources.h"
#include "docwindows/recovery.h"
#include "platform/afx/afx_resource.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/controls/controls.h"
#include "platform/user/headless.h"

namespace {

constexpr UINT kBackTab = 0x10000;  // Shift+Tab in a key script

std::function<void(HWND)> g_restoreProbe;

void ProbeRestoreDialog(HWND, UINT, UINT_PTR id, DWORD) {
  ::KillTimer(nullptr, id);
  if (HWND dialog = ::GetActiveWindow(); dialog && g_restoreProbe) g_restoreProbe(dialog);
}

class RecoveryDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::ResetWindowSystem();
    mv::ClearResources();
    InitCommonControls();
    ASSERT_TRUE(mv::RegisterDialogResources().ok());
  }
  void TearDown() override {
    g_restoreProbe = nullptr;
    mv::ResetWindowSystem();
    mv::ClearResources();
  }

  // One entry per name, all with state 0.
  void MakeEntries(std::vector<std::u16string> names) {
    m_store.clear();
    m_entries.clear();
    for (std::u16string& name : names) {
      m_store.push_back(std::make_unique<BackupEntry>());
      m_store.back()->documentName = std::move(name);
      m_entries.push_back(m_store.back().get());
    }
  }
  std::vector<std::int32_t> States() const {
    std::vector<std::int32_t> states;
    for (const BackupEntry* entry : m_entries) states.push_back(entry->state);
    return states;
  }
  static void Press(const std::vector<UINT>& keys) {
    for (UINT key : keys) {
      if (key == kBackTab) {
        mv::input::KeyDown(VK_SHIFT);
        mv::input::Key(VK_TAB);
        mv::input::KeyUp(VK_SHIFT);
      } else {
        mv::input::Key(key);
      }
    }
  }

  std::vector<std::unique_ptr<BackupEntry>> m_store;
  std::vector<BackupEntry*> m_entries;
};

TEST_F(RecoveryDialog, ListsEveryCopyTickedByItsShortName) {
  MakeEntries({u"/home/ann/Work/Quarterly budget overview plan.mvd", u"/srv/12345678901234567890", u"Drawing1"});
  std::vector<std::u16string> rows;
  std::vector<UINT> ticks;
  DWORD extended = 0;
  g_restoreProbe = [&](HWND dialog) {
    HWND list = ::GetDlgItem(dialog, kRestoreListId);
    extended = static_cast<DWORD>(::SendMessageW(list, LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
    for (LRESULT i = 0; i < ::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0); ++i) {
      char16_t text[64] = {};
      LVITEMW item{};
      item.pszText = text;
      item.cchTextMax = 64;
      ::SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
      rows.push_back(text);
      ticks.push_back(static_cast<UINT>(::SendMessageW(list, LVM_GETITEMSTATE, static_cast<WPARAM>(i), LVIS_STATEIMAGEMASK)));
    }
    ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
  };
  ::SetTimer(nullptr, 0, 1, ProbeRestoreDialog);
  CMVRestoreDlg dialog(m_entries);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(rows, (std::vector<std::u16string>{u"Quarterly budget ov...", u"12345678901234567890", u"Drawing1"}));
  EXPECT_EQ(ticks, std::vector<UINT>(3, INDEXTOSTATEIMAGEMASK(2)));
  EXPECT_EQ(extended, static_cast<DWORD>(LVS_EX_CHECKBOXES));
  EXPECT_EQ(States(), (std::vector<std::int32_t>{0, 0, 0})) << "Close marks nothing";
}

// The focus starts on Restore; Tab goes Restore, Close, Delete, list.
TEST_F(RecoveryDialog, RestoreAndDeleteMarkTheTickedRows) {
  struct Case {
    const char* name;
    std::vector<UINT> keys;
    std::vector<std::int32_t> want;
    INT_PTR result;
  };
  const Case kCases[] = {
      {"Enter restores every ticked copy", {VK_RETURN}, {2, 2, 2}, IDOK},
      {"a cleared tick keeps its copy",
       {VK_TAB, VK_TAB, VK_TAB, VK_HOME, VK_DOWN, VK_SPACE, VK_RETURN},
       {2, 0, 2},
       IDOK},
      {"restore one, delete the other",
       {VK_TAB, VK_TAB, VK_TAB, VK_HOME, VK_SPACE, kBackTab, VK_SPACE,  // untick A, delete B and C
        VK_TAB, VK_HOME, VK_SPACE, VK_RETURN},                          // tick A again, restore it
       {2, 1, 1},
       IDOK},
      {"deleted two, then Close keeps the third",
       {VK_TAB, VK_TAB, VK_TAB, VK_END, VK_SPACE, kBackTab, VK_SPACE, VK_ESCAPE},
       {1, 1, 0},
       IDCANCEL},
      {"deleting every row ends the dialog", {VK_TAB, VK_TAB, VK_SPACE}, {1, 1, 1}, IDOK},
      {"Delete with no tick changes nothing and stays open",
       {VK_TAB, VK_TAB, VK_TAB, VK_HOME, VK_SPACE, VK_DOWN, VK_SPACE, VK_DOWN, VK_SPACE, kBackTab, VK_SPACE, VK_ESCAPE},
       {0, 0, 0},
       IDCANCEL},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    mv::ResetWindowSystem();
    MakeEntries({u"/work/A.mvd", u"/work/B.mvd", u"Drawing1"});
    Press(c.keys);
    CMVRestoreDlg dialog(m_entries);
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(States(), c.want);
  }
}

}  // namespace
