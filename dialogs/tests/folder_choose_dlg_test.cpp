// The folder chooser over the shell's browse dialog: the start folder, a
// typed path taken against the listed folder, a missing folder refused,
// Cancel keeping the start folder.
#include "dialogs/folder_choose_dlg.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "dialogs/tests/dialog_test_support.h"
#include "platform/base/utf16.h"
#include "platform/controls/shell_browse.h"
#include "platform/user/headless.h"

namespace {

namespace fs = std::filesystem;

std::function<void(HWND)> g_probe;

// Runs the probe on the shown dialog once its own loop runs.
void ProbeDialog(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  if (HWND dialog = FindWindowW(WC_DIALOG, nullptr); dialog != nullptr && g_probe) g_probe(dialog);
}

class FolderChooser : public mvtest::DialogTest {
 protected:
  void SetUp() override {
    mvtest::DialogTest::SetUp();
    m_dir = fs::path(MV_TEST_BINARY_DIR) / "folder_chooser";
    fs::remove_all(m_dir);
    for (const char* sub : {"start/Drawings", "start/Templates", "start/.hidden", "home"}) fs::create_directories(m_dir / sub);
    const char* home = std::getenv("HOME");
    m_home = home != nullptr ? home : "";
    setenv("HOME", (m_dir / "home").c_str(), 1);
  }
  void TearDown() override {
    g_probe = nullptr;
    if (m_home.empty()) unsetenv("HOME");
    else setenv("HOME", m_home.c_str(), 1);
    mvtest::DialogTest::TearDown();
    fs::remove_all(m_dir);
  }
  std::u16string Path(const char* sub) const { return mv::Utf8ToUtf16((m_dir / sub).string()); }
  static void WhenShown(std::function<void(HWND)> probe) {
    g_probe = std::move(probe);
    SetTimer(nullptr, 0, 1, ProbeDialog);
  }
  static std::u16string ItemText(HWND dialog, int id) {
    char16_t text[512] = {};
    GetDlgItemTextW(dialog, id, text, 512);
    return text;
  }

  fs::path m_dir;
  std::string m_home;
};

TEST_F(FolderChooser, OpensAtTheStartFolderAndListsItsVisibleSubfolders) {
  const std::u16string start = Path("start");
  CFolderChooseDlg dialog(nullptr, start.c_str());
  std::vector<std::u16string> items;
  std::u16string shownFolder, typed;
  WhenShown([&](HWND d) {
    HWND list = GetDlgItem(d, kBrowseList);
    for (LRESULT i = 0; i < SendMessageW(list, LB_GETCOUNT, 0, 0); ++i) {
      char16_t text[260] = {};
      SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
      items.push_back(text);
    }
    shownFolder = ItemText(d, kBrowseFolder);
    typed = ItemText(d, kBrowseEdit);
    // Selecting a subfolder puts its path in the edit box; OK takes it.
    SendMessageW(list, LB_SETCURSEL, 2, 0);
    SendMessageW(d, WM_COMMAND, MAKEWPARAM(kBrowseList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    PostMessageW(d, WM_COMMAND, IDOK, 0);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(items, (std::vector<std::u16string>{u"[..]", u"[Drawings]", u"[Templates]"}));
  EXPECT_EQ(shownFolder, start);
  EXPECT_EQ(typed, start);
  EXPECT_EQ(dialog.GetPath(), Path("start/Templates"));
}

TEST_F(FolderChooser, TypedPathIsTakenAgainstTheListedFolder) {
  const std::u16string start = Path("start") + u"/";  // a trailing separator is no different folder
  struct Case {
    const char16_t* typed;
    const char* expected;
  } cases[] = {{u"Drawings", "start/Drawings"}, {u"../home", "home"}, {u"~", "home"}};
  for (const Case& c : cases) {
    CFolderChooseDlg dialog(nullptr, start.c_str());
    mv::input::KeyDown(VK_CONTROL);
    mv::input::Key('A');
    mv::input::KeyUp(VK_CONTROL);
    mv::input::Text(c.typed);
    mv::input::Key(VK_RETURN);
    ASSERT_EQ(dialog.DoModal(), IDOK) << mv::Utf16ToUtf8(c.typed);
    EXPECT_EQ(dialog.GetPath(), Path(c.expected)) << mv::Utf16ToUtf8(c.typed);
  }
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(FolderChooser, MissingFolderIsRefusedAndCancelKeepsTheStartFolder) {
  const std::u16string start = Path("start");
  CFolderChooseDlg dialog(nullptr, start.c_str());
  mv::input::KeyDown(VK_CONTROL);
  mv::input::Key('A');
  mv::input::KeyUp(VK_CONTROL);
  mv::input::Text(u"Nowhere");
  mv::input::Key(VK_RETURN);
  mv::input::Key(VK_ESCAPE);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_NE(m_boxes[0].text.find(u"Nowhere\nThe folder does not exist."), std::u16string::npos);
  EXPECT_EQ(dialog.GetPath(), start);
}

TEST_F(FolderChooser, MissingOrEmptyStartFolderOpensAtHome) {
  for (const char16_t* start : {static_cast<const char16_t*>(nullptr), u"", u"/no/such/folder"}) {
    CFolderChooseDlg dialog(nullptr, start);
    mv::input::Key(VK_RETURN);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetPath(), Path("home"));
  }
}

TEST_F(FolderChooser, ItemListOfNoFolderGivesNoPath) {
  PIDLIST_ABSOLUTE item = ILCreateFromPathW(Path("start/file.txt").c_str());
  char16_t buffer[kMaxShellPath] = {u'x'};
  EXPECT_FALSE(SHGetPathFromIDListW(item, buffer));
  EXPECT_EQ(buffer[0], 0);
  ILFree(item);
}

}  // namespace
