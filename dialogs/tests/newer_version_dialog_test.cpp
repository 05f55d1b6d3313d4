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
    MVOpenFutureVersionDialog dialog({}, u"mailto:nobody@example.org");
    for (UINT key : c.keys) mv::input::Key(key);
    EXPECT_EQ(dialog.DoModal(), c.result);
  }
}

TEST_F(NewerVersionDialog, TheLinkIsUnderlinedAndNoNotesButtonShows) {
  MVOpenFutureVersionDialog dialog({}, u"file:///etc/passwd");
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

namespace {

RevisionNoteMap TwoNotes() {
  RevisionNoteMap notes;
  notes[802000] = RevisionNote{u"8.2", u"<p>Tables on <b>pages</b></p><ul><li>rows</li><li>columns</li></ul>"};
  notes[801005] = RevisionNote{u"8.1.5", u"Curved <i>connectors</i> &amp; guides"};
  notes[801007] = RevisionNote{u"8.1.7", u""};  // nothing to say: no rows
  return notes;
}

std::u16string PaneText(MVOpenFutureVersionDialog& dialog) {
  HWND text = ::GetDlgItem(dialog.NotesPane().GetSafeHwnd(), CRevisionsDlg::kTextId);
  std::u16string shown(static_cast<std::size_t>(::GetWindowTextLengthW(text)) + 1, u'\0');
  shown.resize(static_cast<std::size_t>(::GetWindowTextW(text, shown.data(), static_cast<int>(shown.size()))));
  return shown;
}

TEST_F(NewerVersionDialog, NotesAreListedLowestVersionFirstAndFormatted) {
  MVOpenFutureVersionDialog dialog(TwoNotes(), u"https://www.example.org/update");
  dialog.SetVersionLabel(u"Version: ");
  ASSERT_TRUE(dialog.Create(kNewerVersionTemplateId));
  dialog.ShowWindow(SW_SHOW);
  HWND hwnd = dialog.GetSafeHwnd();
  EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(hwnd, kNewerVersionRevisionsId)));
  EXPECT_FALSE(::IsWindowVisible(dialog.NotesPane().GetSafeHwnd()));
  // The button sits clear of the link.
  RECT button, link, overlap;
  ::GetWindowRect(::GetDlgItem(hwnd, kNewerVersionRevisionsId), &button);
  ::GetWindowRect(::GetDlgItem(hwnd, kNewerVersionLinkId), &link);
  EXPECT_FALSE(::IntersectRect(&overlap, &button, &link));

  RECT first;
  ::GetWindowRect(hwnd, &first);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ::SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(kNewerVersionRevisionsId, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hwnd, kNewerVersionRevisionsId)));
    ASSERT_TRUE(dialog.AreNotesShown());
    RECT grown;
    ::GetWindowRect(hwnd, &grown);
    EXPECT_EQ(grown.bottom - grown.top, first.bottom - first.top + MVOpenFutureVersionDialog::kHeightStep);
    EXPECT_TRUE(::IsWindowVisible(dialog.NotesPane().GetSafeHwnd()));
    // The pane fills what the dialog grew by.
    RECT pane, client;
    ::GetWindowRect(dialog.NotesPane().GetSafeHwnd(), &pane);
    ::GetClientRect(hwnd, &client);
    EXPECT_EQ(pane.right - pane.left, client.right);
    EXPECT_EQ(pane.bottom - pane.top, MVOpenFutureVersionDialog::kHeightStep);

    const std::u16string& content = dialog.NotesPane().GetContent();
    const std::size_t lower = content.find(u"<b>Version: 8.1.5</b>"), higher = content.find(u"<b>Version: 8.2</b>");
    ASSERT_NE(lower, std::u16string::npos);
    ASSERT_NE(higher, std::u16string::npos);
    EXPECT_LT(lower, higher);
    EXPECT_EQ(content.find(u"8.1.7"), std::u16string::npos) << "a note without text gives no rows";
    // Shown as formatted text: tags and entities are read, not shown.
    EXPECT_EQ(PaneText(dialog),
              u"Version: 8.1.5\r\nCurved connectors & guides\r\nVersion: 8.2\r\nTables on pages\r\n\u2022 rows\r\n"
              u"\u2022 columns");

    ::SendMessageW(hwnd, WM_COMMAND, MAKEWPARAM(kNewerVersionRevisionsId, BN_CLICKED),
                   reinterpret_cast<LPARAM>(::GetDlgItem(hwnd, kNewerVersionRevisionsId)));
    EXPECT_FALSE(dialog.AreNotesShown());
    EXPECT_FALSE(::IsWindowVisible(dialog.NotesPane().GetSafeHwnd()));
    RECT back;
    ::GetWindowRect(hwnd, &back);
    EXPECT_EQ(back.bottom - back.top, first.bottom - first.top);
  }
  dialog.DestroyWindow();
}

// Notes whose texts are all empty show no button: there is nothing to list.
TEST_F(NewerVersionDialog, NotesWithoutTextShowNoButton) {
  RevisionNoteMap empty;
  empty[802000] = RevisionNote{u"8.2", u""};
  MVOpenFutureVersionDialog dialog(empty, u"https://www.example.org/update");
  ASSERT_TRUE(dialog.Create(kNewerVersionTemplateId));
  dialog.ShowWindow(SW_SHOW);
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog.GetSafeHwnd(), kNewerVersionRevisionsId)));
  dialog.DestroyWindow();
}

}  // namespace
