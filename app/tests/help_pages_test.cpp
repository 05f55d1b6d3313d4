// The help pages the program names (the dynamic help pane's topics and the
// dialogs' Help buttons) are shipped beside the program and readable, and
// F1 and a dialog's Help button show them in the program's help pane.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "app/tests/program_window.h"
#include "dialogs/mv_dialog.h"
#include "fileformat/xml/help_page.h"
#include "panels/dock_dynamic_help.h"
#include "panels/dock_form_factory.h"
#include "panels/panel_framework.h"
#include "platform/base/utf16.h"
#include "platform/user/user.h"
#include "uiframework/mvs_toolbar.h"

namespace {

namespace fs = std::filesystem;

std::set<std::string> HelpPagesNamed() {
  std::set<std::string> pages;
  for (const std::u16string& page : mv::help::TopicPages()) pages.insert(mv::Utf16ToUtf8(page));
  for (const DialogHelpTopic& row : DialogHelpTopicTable())
    if (!row.topic.empty()) pages.insert(mv::Utf16ToUtf8(std::u16string(row.topic)));
  return pages;
}

HelpPage ReadHelpPageFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return ParseHelpPage(bytes);
}

std::u16string HelpPagePlainText(const HelpPage& page) {
  std::u16string text;
  for (const HelpBlock& block : page.blocks)
    if (block.kind != HelpBlock::Kind::kHeading1)
      for (const HelpRun& run : block.runs) text += run.text;
  return text;
}

// Every page named has a file in the sources and in the Help folder the
// build puts beside the program (where the program looks at run time);
// each has a title, says something, and links only to pages that exist;
// the contents page reaches every one of them.
TEST(HelpPages, EveryPageTheProgramNamesIsShippedAndReadable) {
  const std::set<std::string> named = HelpPagesNamed();
  ASSERT_GT(named.size(), 100u) << "the program's tables were read";
  const fs::path source = fs::path(MV_HELP_SOURCE_DIR) / "ContextHelp";
  const fs::path shipped = fs::path(MV_TEST_BINARY_DIR) / "Help" / "ContextHelp";
  std::set<std::string> reachable;
  for (const auto& link : ReadHelpPageFile(source / "Content_reference.htm").links) reachable.insert(mv::Utf16ToUtf8(link));
  for (const std::string& name : named) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::is_regular_file(source / name));
    EXPECT_TRUE(fs::is_regular_file(shipped / name)) << "installed beside the program";
    const HelpPage page = ReadHelpPageFile(source / name);
    EXPECT_FALSE(page.title.empty());
    EXPECT_GE(HelpPagePlainText(page).size(), 40u) << "a page that says what the dialog or command does";
    for (const std::u16string& link : page.links)
      EXPECT_TRUE(fs::is_regular_file(source / mv::Utf16ToUtf8(link))) << mv::Utf16ToUtf8(link);
    if (name != "Content_reference.htm") {
      EXPECT_TRUE(reachable.count(name)) << "listed on the contents page";
    }
  }
}

// On the program's window: F1 shows the page of the command used last, in
// the help bar even after it was closed; a dialog's F1 and its Help button
// show the dialog's own page.
class HelpInTheProgram : public mv::apptest::ProgramWindow {};

struct DialogHelpSeen {
  std::string afterF1;
  std::string afterButton;
  int ticks = 0;
  int misses = 0;
};
DialogHelpSeen g_dialogHelpSeen;

std::string ShownHelpPage() {
  CDockDynamicHelp* pane = CDockDynamicHelp::Current();
  return pane ? fs::path(mv::Utf16ToUtf8(pane->Browser().CurrentPath())).filename().string() : std::string();
}

// Tick 1: F1 in the dialog. Tick 2: what it showed; the pane sent
// elsewhere; the Help button pressed. Tick 3: what that showed; Cancel.
void HelpInTheGoToPageDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND dialog = ::GetActiveWindow();
  HWND help = dialog ? ::GetDlgItem(dialog, kHelpButtonId) : nullptr;
  if (help == nullptr) {
    // The dialog went, or lost its place in front: the test stops waiting.
    if (++g_dialogHelpSeen.misses > 100) ::KillTimer(nullptr, timer);
    return;
  }
  switch (++g_dialogHelpSeen.ticks) {
    case 1:
      mv::input::Key(VK_F1);
      break;
    case 2:
      g_dialogHelpSeen.afterF1 = ShownHelpPage();
      (void)mv::help::ShowHelpPage(u"Content_reference.htm");
      ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(kHelpButtonId, BN_CLICKED), reinterpret_cast<LPARAM>(help));
      break;
    default:
      g_dialogHelpSeen.afterButton = ShownHelpPage();
      ::KillTimer(nullptr, timer);
      ::SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(::GetDlgItem(dialog, IDCANCEL)));
      break;
  }
}

TEST_F(HelpInTheProgram, F1AndHelpButtonsShowTheirPages) {
  StartProgram({});
  ASSERT_FALSE(HasFatalFailure());
  TakeDrawingWindow();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(CDockDynamicHelp::Current(), nullptr);

  // A command, then the help bar closed: F1 brings it back at that command's page.
  ChooseMenuCommand(35211);  // Zoom In
  (void)mv::help::ShowHelpPage(u"Content_reference.htm");
  ToggleForm(mv::forms::kDynamicHelp, false);
  RunLoop();
  ASSERT_FALSE(mv::panels::HelpBar()->IsWindowVisible());
  Press({VK_F1});
  EXPECT_TRUE(mv::panels::HelpBar()->IsWindowVisible());
  EXPECT_EQ(ShownHelpPage(), "tbZoomIn.htm");

  g_dialogHelpSeen = {};
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 20, &HelpInTheGoToPageDialog);
  ChooseMenuCommand(35244);  // Go to Page
  ::KillTimer(nullptr, timer);
  ASSERT_GE(g_dialogHelpSeen.ticks, 3) << "the dialog was shown";
  EXPECT_EQ(g_dialogHelpSeen.afterF1, "DlgMGotoPage.htm");
  EXPECT_EQ(g_dialogHelpSeen.afterButton, "DlgMGotoPage.htm");
}

constexpr UINT kZoomInCommand = 35211;

// The shown toolbar of the main window that has a button for `command`.
CMVSToolBar* ShownBarWith(HWND frame, UINT command) {
  struct Search {
    UINT command;
    CMVSToolBar* bar;
  } search{command, nullptr};
  ::EnumChildWindows(
      frame,
      [](HWND child, LPARAM param) -> BOOL {
        auto& s = *reinterpret_cast<Search*>(param);
        auto* bar = dynamic_cast<CMVSToolBar*>(CWnd::FromHandlePermanent(child));
        if (bar && ::IsWindowVisible(child) && bar->CommandToIndex(s.command) >= 0) s.bar = bar;
        return s.bar == nullptr;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.bar;
}

// What the timer saw while help mode ran, and where it clicked.
struct HelpModeClick {
  CFrameWnd* frame = nullptr;
  POINT at{};
  bool inHelpMode = false;
  int ticks = 0;
};
HelpModeClick g_helpModeClick;

// Help mode runs its own loop; the timer clicks from inside it.
void ClickInHelpMode(HWND, UINT, UINT_PTR timer, DWORD) {
  ::KillTimer(nullptr, timer);
  g_helpModeClick.inHelpMode = g_helpModeClick.frame->m_bHelpMode != FALSE;
  mv::input::Click(g_helpModeClick.at.x, g_helpModeClick.at.y);
}

// Shift+F1 turns the pointer into the help pointer; the toolbar button
// clicked next shows its command's help page in the help pane and does not
// run the command. Help mode then ends: the next click runs it.
TEST_F(HelpInTheProgram, ShiftF1ThenAToolbarButtonShowsTheButtonsHelp) {
  StartProgram({});
  ASSERT_FALSE(HasFatalFailure());
  TakeDrawingWindow();
  ASSERT_FALSE(HasFatalFailure());
  (void)mv::help::ShowHelpPage(u"Content_reference.htm");
  ToggleForm(mv::forms::kDynamicHelp, false);
  RunLoop();
  auto* frame = dynamic_cast<CFrameWnd*>(m_app->m_pMainWnd);
  ASSERT_NE(frame, nullptr);
  CMVSToolBar* bar = ShownBarWith(frame->GetSafeHwnd(), kZoomInCommand);
  ASSERT_NE(bar, nullptr) << "a toolbar with Zoom In is shown";
  RECT item{};
  bar->GetItemRect(bar->CommandToIndex(kZoomInCommand), &item);
  POINT button{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  ::ClientToScreen(bar->GetSafeHwnd(), &button);
  const double zoom = m_view->GetZoom();

  g_helpModeClick = {frame, button};
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 50, &ClickInHelpMode);
  Press({VK_SHIFT, VK_F1});
  ::KillTimer(nullptr, timer);
  EXPECT_TRUE(g_helpModeClick.inHelpMode) << "Shift+F1 started help mode";
  EXPECT_FALSE(frame->m_bHelpMode) << "the click ended it";
  EXPECT_TRUE(mv::panels::HelpBar()->IsWindowVisible());
  EXPECT_EQ(ShownHelpPage(), "tbZoomIn.htm");
  EXPECT_EQ(m_view->GetZoom(), zoom) << "the button's command did not run";

  Click(button);
  EXPECT_GT(m_view->GetZoom(), zoom) << "out of help mode the button runs its command";
}

}  // namespace
