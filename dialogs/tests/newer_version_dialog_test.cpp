// The newer-version warning: Open lets the reader go on (1), Cancel,
// Escape and a stray Enter stop it (2); the update link is drawn as a link.
#include "dialogs/newer_version_dialog.h"

#include <gtest/gtest.h>

#include "dialogs/tests/dialog_test_support.h"
#include "platform/user/headless.h"

namespace {

using NewerVersionDialog = mvtest::DialogTest;

TEST_F(NewerVersionDialog, OpenGoesOnAndEverythingElseStops) {
  struct Case {
    const char* name;
    std::vector<UINT> keys;
    int result;
  };
  // Cancel has the focus at first; Tab moves it on to Open.
  const Case kCases[] = {
      {"Escape", {VK_ESCAPE}, MVOpenFutureVersionDialog::kCancel},
      {"Enter on Cancel", {VK_RETURN}, MVOpenFutureVersionDialog::kCancel},
      {"Open by the keyboard", {VK_TAB, VK_SPACE}, MVOpenFutureVersionDialog::kOpen},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MVOpenFutureVersionDialog dialog(u"mailto:nobody@example.org");
    for (UINT key : c.keys) mv::input::Key(key);
    EXPECT_EQ(dialog.DoModal(), c.result);
  }
}

TEST_F(NewerVersionDialog, TheLinkIsUnderlinedAndNoNotesButtonShows) {
  MVOpenFutureVersionDialog dialog(u"file:///etc/passwd");
  ASSERT_TRUE(dialog.Create(kNewerVersionTemplateId));
  HWND hwnd = dialog.GetSafeHwnd();
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(hwnd, kNewerVersionRevisionsId)));
  EXPECT_EQ(::GetFocus(), ::GetDlgItem(hwnd, kNewerVersionCancelId));
  auto font = reinterpret_cast<HFONT>(::SendDlgItemMessageW(hwnd, kNewerVersionLinkId, WM_GETFONT, 0, 0));
  LOGFONTW description{};
  ASSERT_NE(font, nullptr);
  ASSERT_NE(::GetObjectW(font, sizeof description, &description), 0);
  EXPECT_TRUE(description.lfUnderline);
  // A click on a link that is not a web address opens nothing and keeps
  // the dialog.
  ::SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(kNewerVersionLinkId, STN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(hwnd, kNewerVersionLinkId)));
  EXPECT_TRUE(::IsWindow(hwnd));
  dialog.DestroyWindow();
}

}  // namespace
