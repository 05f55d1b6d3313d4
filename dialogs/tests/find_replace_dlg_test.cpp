// The find and replace dialog: the settings it sends, its histories in the
// registry and the options of each scope; the text search of its settings;
// the go-to-line dialog.
#include "dialogs/find_replace_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/goto_line_dlg.h"
#include "dialogs/tests/dialog_test_support.h"
#include "platform/afx/afx_win_app.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/headless.h"

namespace {

using namespace mv::find_ids;

TEST(FindReplaceStateSearch, FindsWithTheOptions) {
  struct Case {
    const char16_t* text;
    const char16_t* find;
    std::int32_t start;
    bool matchCase, wholeWord;
    std::int32_t want;
  };
  const Case cases[] = {
      {u"Red red RED", u"red", 0, false, false, 0},
      {u"Red red RED", u"red", 1, false, false, 4},
      {u"Red red RED", u"RED", 0, true, false, 8},
      {u"Red red RED", u"reD", 0, true, false, -1},
      // A whole-word search passes over an occurrence inside a word.
      {u"cat bobcat cat", u"cat", 1, false, true, 11},
      {u"cats cat", u"cat", 0, false, true, 5},
      {u"my_cat cat", u"cat", 0, false, true, 7},
      {u"x", u"cat", 0, false, false, -1},
      {u"cat", u"cat", 3, false, false, -1},
      {u"cat", u"", 0, false, false, -1},
  };
  for (const Case& c : cases) {
    FindReplaceState state;
    state.findText = c.find;
    state.matchCase = c.matchCase;
    state.wholeWord = c.wholeWord;
    EXPECT_EQ(state.FindIn(c.text, c.start), c.want) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
  }
}

// The main window the requests go to: it records each one's settings.
class RequestSink : public CWnd {
 public:
  struct Request {
    FindReplaceState state;
    bool changed;
    bool focusRequest;
  };
  std::vector<Request> requests;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == CMVFindReplaceDlg::FindReplaceMessage()) {
      const auto* dialog = reinterpret_cast<CMVFindReplaceDlg*>(lParam);
      requests.push_back({dialog->GetState(), dialog->IsChanged(), dialog->IsFocusRequest()});
      return 1;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class FindReplaceDialog : public mvtest::DialogTest {
 protected:
  class App : public CWinApp {
   public:
    App() : CWinApp(u"FindTest") {}
  };

  void SetUp() override {
    mvtest::DialogTest::SetUp();
    m_app.SetRegistryKey(u"Halvard");
    m_app.m_pszProfileName = u"Mavelin Prime 8";
    ASSERT_TRUE(m_sink.CreateEx(0, u"STATIC", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr));
    m_app.m_pMainWnd = &m_sink;
  }
  void TearDown() override {
    m_app.m_pMainWnd = nullptr;
    m_sink.DestroyWindow();
    mvtest::DialogTest::TearDown();
  }

  // Opens the dialog shown, as the application does.
  void Open(CMVFindReplaceDlg& dialog) {
    ASSERT_TRUE(dialog.Create(nullptr));
    dialog.ShowWindow(SW_SHOW);
    mv::PumpMessages();
  }
  HWND Item(CMVFindReplaceDlg& dialog, int id) { return ::GetDlgItem(dialog.GetSafeHwnd(), id); }
  // Types into the edit of a combo box as the user would.
  void TypeInto(CMVFindReplaceDlg& dialog, int id, std::u16string_view text) {
    ::SetFocus(Item(dialog, id));
    ::SendMessageW(Item(dialog, id), CB_SETEDITSEL, 0, MAKELPARAM(0, -1));
    mv::input::Key(VK_DELETE);
    mv::input::Text(text);
    mv::PumpMessages();
  }
  void Press(CMVFindReplaceDlg& dialog, int id) {
    ::SendMessageW(Item(dialog, id), BM_CLICK, 0, 0);
    mv::PumpMessages();
  }
  std::vector<std::u16string> Items(CMVFindReplaceDlg& dialog, int id) {
    std::vector<std::u16string> items;
    const int count = static_cast<int>(::SendMessageW(Item(dialog, id), CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      std::u16string text(static_cast<std::size_t>(::SendMessageW(Item(dialog, id), CB_GETLBTEXTLEN, i, 0)), u'\0');
      ::SendMessageW(Item(dialog, id), CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()));
      items.push_back(text);
    }
    return items;
  }
  HKEY OpenKey(const char16_t* path) {
    HKEY key = nullptr;
    const std::u16string full = std::u16string(u"Software\\Halvard\\Mavelin Prime 8\\Modal Dialogs\\FindReplace Dlg") + path;
    return RegOpenKeyExW(HKEY_CURRENT_USER, full.c_str(), 0, KEY_READ, &key) == ERROR_SUCCESS ? key : nullptr;
  }
  static std::int32_t Dword(HKEY key, const char16_t* name) {
    DWORD value = 0xDEAD, size = sizeof value, type = 0;
    RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(&value), &size);
    return static_cast<std::int32_t>(value);
  }

  mv::RegistryStore m_store;
  mv::ScopedRegistry m_scope{m_store};
  App m_app;
  RequestSink m_sink;
};

TEST_F(FindReplaceDialog, ButtonsSendTheSettingsWithTheirAction) {
  CMVFindReplaceDlg dialog;
  Open(dialog);
  TypeInto(dialog, kFind, u"lamp");
  TypeInto(dialog, kReplace, u"light");
  Press(dialog, kMatchCase);
  Press(dialog, kFindNext);
  Press(dialog, kReplaceOne);
  Press(dialog, kReplaceAll);
  ASSERT_EQ(m_sink.requests.size(), 3u);
  for (std::int32_t i = 0; i < 3; ++i) {
    const RequestSink::Request& request = m_sink.requests[static_cast<std::size_t>(i)];
    EXPECT_EQ(request.state.action, i + 1);
    EXPECT_EQ(request.state.findText, u"lamp");
    EXPECT_EQ(request.state.replaceText, u"light");
    EXPECT_TRUE(request.state.matchCase);
    EXPECT_FALSE(request.focusRequest);
    EXPECT_EQ(request.changed, i == 0) << "cleared after each request";
  }
  // Close hides the dialog; the object stays for the next time.
  Press(dialog, IDCANCEL);
  EXPECT_FALSE(dialog.IsWindowVisible());
  EXPECT_NE(dialog.GetSafeHwnd(), nullptr);
}

// Only the options that change what matches set the changed flag.
TEST_F(FindReplaceDialog, OptionsThatChangeMatchesSetTheChangedFlag) {
  CMVFindReplaceDlg dialog;
  Open(dialog);
  const struct {
    int box;
    bool changes;
  } cases[] = {{kAllPages, false}, {kLinked, false}, {kInFolder, false}, {kSubfolders, false},
               {kWholeWord, true}, {kMatchCase, true}, {kBackward, true}};
  for (const auto& c : cases) {
    Press(dialog, kFindNext);  // clears the flag
    ASSERT_FALSE(dialog.IsChanged());
    Press(dialog, c.box);
    EXPECT_EQ(dialog.IsChanged(), c.changes) << c.box;
  }
  EXPECT_TRUE(dialog.GetState().inFolder);
  EXPECT_TRUE(dialog.GetState().subfolders);
  EXPECT_TRUE(dialog.GetState().backward);
  // Typing sets it; picking an earlier text from the list takes the text only.
  Press(dialog, kFindNext);
  TypeInto(dialog, kFind, u"a");
  EXPECT_TRUE(dialog.IsChanged());
  Press(dialog, kFindNext);
  TypeInto(dialog, kFind, u"b");
  Press(dialog, kFindNext);
  ::SendMessageW(Item(dialog, kFind), CB_SETCURSEL, 1, 0);
  ::SendMessageW(dialog.GetSafeHwnd(), WM_COMMAND, MAKEWPARAM(kFind, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(Item(dialog, kFind)));
  EXPECT_EQ(dialog.GetState().findText, u"a");
  EXPECT_FALSE(dialog.IsChanged());
}

TEST_F(FindReplaceDialog, HistoryKeepsNewTextsOnTopAndOldOnesInPlace) {
  CMVFindReplaceDlg dialog;
  dialog.SetKeepHistory(false);
  Open(dialog);
  for (const char16_t* text : {u"Cat", u"cat", u"dog", u"Cat", u""}) {
    TypeInto(dialog, kFind, text);
    Press(dialog, kFindNext);
  }
  EXPECT_EQ(Items(dialog, kFind), (std::vector<std::u16string>{u"dog", u"cat", u"Cat"}));
  // An empty find text is still sent.
  EXPECT_EQ(m_sink.requests.size(), 5u);
  EXPECT_EQ(m_sink.requests.back().state.findText, u"");
}

TEST_F(FindReplaceDialog, HistoriesAndOptionsSurviveInTheRegistry) {
  {
    CMVFindReplaceDlg dialog;
    Open(dialog);
    for (int i = 1; i <= 25; ++i) {
      TypeInto(dialog, kFind, u"word" + mv::Utf8ToUtf16(std::to_string(i)));
      Press(dialog, kFindNext);
    }
    TypeInto(dialog, kReplace, u"other");
    Press(dialog, kWholeWord);
    Press(dialog, kLinked);
    Press(dialog, kInFolder);
    TypeInto(dialog, kFolder, u"/home/drawings");
    Press(dialog, kFindNext);
    dialog.DestroyWindow();
  }
  HKEY find = OpenKey(u"\\Find History");
  ASSERT_NE(find, nullptr);
  EXPECT_EQ(Dword(find, u"FindStr Count"), 25);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueExW(find, u"FindStr20", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_NE(RegQueryValueExW(find, u"FindStr21", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  RegCloseKey(find);
  HKEY options = OpenKey(u"");
  ASSERT_NE(options, nullptr);
  EXPECT_EQ(Dword(options, u"WholeWord"), 1);
  EXPECT_EQ(Dword(options, u"MatchCase"), 0);
  EXPECT_EQ(Dword(options, u"Linked"), 1);
  EXPECT_EQ(Dword(options, u"InFolder"), 1);
  RegCloseKey(options);

  CMVFindReplaceDlg again;
  Open(again);
  const std::vector<std::u16string> items = Items(again, kFind);
  ASSERT_EQ(items.size(), 20u);
  EXPECT_EQ(items.front(), u"word25");
  EXPECT_EQ(items.back(), u"word6");
  EXPECT_EQ(Items(again, kReplace), std::vector<std::u16string>{u"other"});
  EXPECT_EQ(Items(again, kFolder), std::vector<std::u16string>{u"/home/drawings"});
  EXPECT_TRUE(again.GetState().wholeWord);
  EXPECT_TRUE(again.GetState().linked);
  EXPECT_EQ(::SendMessageW(Item(again, kWholeWord), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_TRUE(::IsWindowEnabled(Item(again, kFolder))) << "in-folder was on";
}

TEST_F(FindReplaceDialog, ScopeEnablesTheOptionsOfTheActiveView) {
  CMVFindReplaceDlg dialog;
  dialog.SetKeepHistory(false);
  Open(dialog);
  Press(dialog, kInFolder);
  dialog.SetScope(kFindScopeScript);
  for (int id : {kWholeWord, kMatchCase, kBackward}) EXPECT_TRUE(::IsWindowEnabled(Item(dialog, id))) << id;
  for (int id : {kAllPages, kLinked, kInFolder, kFolderLabel, kFolder, kBrowse, kSubfolders})
    EXPECT_FALSE(::IsWindowEnabled(Item(dialog, id))) << id;
  // A disabled option keeps its flag.
  EXPECT_TRUE(dialog.GetState().inFolder);
  dialog.SetScope(kFindScopeDrawing);
  for (int id : {kAllPages, kLinked, kInFolder, kFolder, kBrowse, kSubfolders})
    EXPECT_TRUE(::IsWindowEnabled(Item(dialog, id))) << id;
  // While hidden the scope is not taken.
  dialog.ShowWindow(SW_HIDE);
  dialog.SetScope(kFindScopeScript);
  EXPECT_EQ(dialog.GetScope(), kFindScopeDrawing);
}

TEST_F(FindReplaceDialog, LoadStateShowsTheSettings) {
  CMVFindReplaceDlg dialog;
  dialog.SetKeepHistory(false);
  Open(dialog);
  FindReplaceState state;
  state.findText = u"Sub Main";
  state.matchCase = true;
  state.backward = true;
  dialog.LoadState(state);
  std::u16string shown(32, u'\0');
  shown.resize(static_cast<std::size_t>(::GetWindowTextW(Item(dialog, kFind), shown.data(), 32)));
  EXPECT_EQ(shown, u"Sub Main");
  EXPECT_EQ(::SendMessageW(Item(dialog, kMatchCase), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(::SendMessageW(Item(dialog, kBackward), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(::SendMessageW(Item(dialog, kWholeWord), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  Press(dialog, kFindNext);
  ASSERT_EQ(m_sink.requests.size(), 1u);
  EXPECT_EQ(m_sink.requests[0].state.findText, u"Sub Main");
}

using GotoLineDialog = mvtest::DialogTest;

TEST_F(GotoLineDialog, TakesTheLeadingNumberAndNeverLessThanOne) {
  const struct {
    const char16_t* typed;
    std::int32_t want;
  } cases[] = {{u"42", 42}, {u"7 lines", 7}, {u"0", 1}, {u"-3", 1}, {u"abc", 1}, {u"", 1}};
  for (const auto& c : cases) {
    CMVGotoLineDlg dialog;
    dialog.m_line = 12;
    // The line shown at start is selected in the edit: typing replaces it.
    mv::input::Key(VK_BACK);
    mv::input::Text(c.typed);
    mv::input::Key(VK_RETURN);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_line, c.want) << std::string(c.typed, c.typed + std::char_traits<char16_t>::length(c.typed));
  }
  CMVGotoLineDlg cancelled;
  cancelled.m_line = 12;
  mv::input::Key(VK_ESCAPE);
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  EXPECT_EQ(cancelled.m_line, 12);
}

}  // namespace
