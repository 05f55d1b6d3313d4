// User tools: ids handed out from the range, the list kept in the registry,
// a tool run with its arguments as a list through the launcher (faked here:
// no process starts), removal taking the tool's buttons off the bars, and
// the tools page of the customize sheet driven by scripted input.
#include "uiframework/mvs_user_tools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_resource.h"
#include "platform/afx/afx_win_app.h"
#include "platform/base/utf16.h"
#include "platform/controls/controls.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_customize_ids.h"
#include "uiframework/mvs_customize_pages.h"
#include "uiframework/mvs_customize_resources.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_toolbar_customize_sheet.h"
#include "uiframework/tests/ui_test_support.h"

namespace {

namespace fs = std::filesystem;
constexpr const char16_t* kToolsProfile = u"Software\\Test\\Settings\\";
constexpr UINT kPlaceholder = 1100, kFirstTool = 1101, kLastTool = 1103;

struct Launch {
  std::vector<std::string> argv;
  std::string directory;
};

class UserTools : public ::testing::Test {
 protected:
  void SetUp() override {
    mvtest::ResetAll();
    mvtest::RegisterTestResources();
    ASSERT_TRUE(mv::RegisterCustomizeResources().ok());
    mv::RegisterResourcesWithUser(nullptr);
    mv::SetScreenSize(900, 560);
    m_dir = fs::path(MV_TEST_BINARY_DIR) /
            ("tools_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(m_dir);
    m_store = std::make_unique<mv::RegistryStore>((m_dir / "registry.txt").string());
    m_scope = std::make_unique<mv::ScopedRegistry>(*m_store);
    MVSUserToolsManager::SetLauncher([this](const std::vector<std::string>& argv, const std::string& directory) {
      launches.push_back({argv, directory});
      return true;
    });
  }
  void TearDown() override {
    MVSUserToolsManager::SetLauncher(nullptr);
    m_scope.reset();
    m_store.reset();
    fs::remove_all(m_dir);
    mvtest::ResetAll();
  }

  std::vector<Launch> launches;
  fs::path m_dir;
  std::unique_ptr<mv::RegistryStore> m_store;
  std::unique_ptr<mv::ScopedRegistry> m_scope;
};

TEST_F(UserTools, ArgumentsAreSplitWithoutAShell) {
  struct Case {
    const char16_t* text;
    std::vector<std::string> want;
  };
  const Case kCases[] = {
      {u"", {}},
      {u"  -a   b ", {"-a", "b"}},
      {u"\"my file.txt\" x", {"my file.txt", "x"}},
      {u"say \"\"", {"say", ""}},                         // an empty quoted argument stays
      {u"\"a \"\"quoted\"\" word\"", {"a \"quoted\" word"}},  // "" inside quotes is one quote
      {u"$(rm -rf ~) ; `x` | >out", {"$(rm", "-rf", "~)", ";", "`x`", "|", ">out"}},  // nothing special
  };
  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    EXPECT_EQ(CMVSUserTool::SplitArguments(kCases[i].text), kCases[i].want) << "case " << i;
  }
}

TEST_F(UserTools, IdsComeFromTheRangeAndRemovalTakesButtonsOff) {
  MVSUserToolsManager tools(kPlaceholder, kFirstTool, kLastTool);
  CMVSUserTool* a = tools.CreateTool();
  CMVSUserTool* b = tools.CreateTool();
  CMVSUserTool* c = tools.CreateTool();
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(c->commandId, kLastTool);
  EXPECT_EQ(tools.CreateTool(), nullptr) << "the range is used up";
  EXPECT_FALSE(tools.MoveToolUp(a));
  EXPECT_FALSE(tools.MoveToolDown(c));
  EXPECT_TRUE(tools.MoveToolUp(c));
  EXPECT_EQ(tools.GetTools()[1].get(), c);

  CFrameWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  CMVSToolBar bar;
  ASSERT_TRUE(bar.Create(&frame));
  ASSERT_TRUE(bar.LoadToolBar(mvtest::kToolbarId));
  CMVSToolbarButton button(b->commandId, -1, u"B");
  bar.InsertButtonCopy(button, 0);
  bar.InsertButtonCopy(button, -1);
  EXPECT_TRUE(tools.RemoveTool(b));
  EXPECT_EQ(bar.CommandToIndex(kFirstTool + 1), -1) << "every button of the tool leaves";
  EXPECT_FALSE(tools.RemoveTool(b));
  CMVSUserTool* again = tools.CreateTool();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->commandId, kFirstTool + 1) << "the lowest free id";
  frame.DestroyWindow();
  mv::PumpMessages();
}

TEST_F(UserTools, EmptyCommandsDoNotRunAndMissingListsLeaveNone) {
  MVSUserToolsManager tools(kPlaceholder, kFirstTool, kLastTool);
  CMVSUserTool* tool = tools.CreateTool();
  ASSERT_NE(tool, nullptr);
  EXPECT_FALSE(tools.RunTool(tool->commandId));
  EXPECT_FALSE(tools.RunTool(kLastTool + 1));
  EXPECT_TRUE(launches.empty());
  EXPECT_FALSE(tools.LoadFromRegistry(kToolsProfile));
  EXPECT_TRUE(tools.GetTools().empty());
}

// A tool made on the tools page, stored, read back by a new manager and run.
TEST_F(UserTools, ToolMadeOnThePageIsStoredRestoredAndRun) {
  {
    CWinApp app{u"Test"};
    CFrameWnd frame;
    frame.m_bAutoMenuEnable = FALSE;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                               nullptr));
    app.m_pMainWnd = &frame;
    HMENU tools = CreatePopupMenu();
    AppendMenuW(tools, MF_STRING, kPlaceholder, u"User tools");
    HMENU menu = CreateMenu();
    AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(tools), u"&Tools");
    frame.m_hMenuDefault = menu;
    MVSUserToolsManager manager(kPlaceholder, kFirstTool, kLastTool);
    CMVSUserTool* old = manager.CreateTool();
    old->label = u"Old";

    auto* sheet = new CMVSToolbarCustomize(&frame, TRUE, 31);
    ASSERT_TRUE(sheet->Create());
    sheet->SetWindowPos(nullptr, 420, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // The placeholder stands for the tools in the sheet's categories.
    ASSERT_NE(sheet->FindCategory(u"Tools"), nullptr);
    EXPECT_EQ(sheet->FindCategory(u"Tools")->front()->text, CString(u"Old"));
    ASSERT_TRUE(sheet->SetActivePage(2));
    mv::PumpMessages();
    HWND page = sheet->GetActivePage()->GetSafeHwnd();
    const auto click = [](HWND control) {
      RECT rect{};
      ::GetClientRect(control, &rect);
      POINT p{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
      ::ClientToScreen(control, &p);
      mv::input::Click(p.x, p.y);
      mv::PumpMessages();
    };
    const auto type = [&](int id, std::u16string_view text) {
      click(::GetDlgItem(page, id));
      ::SendMessageW(::GetDlgItem(page, id), EM_SETSEL, 0, -1);
      mv::input::Text(text);
      mv::PumpMessages();
    };
    click(::GetDlgItem(page, mv::customize::kToolNew));
    mv::input::Text(u"Viewer");  // the new tool's name is selected: typed over
    mv::PumpMessages();
    type(mv::customize::kToolCommand, u"/usr/bin/viewer");
    type(mv::customize::kToolArguments, u"--open \"my file.txt\"");
    type(mv::customize::kToolDirectory, u"/srv/work");
    HWND list = ::GetDlgItem(page, mv::customize::kToolsList);
    EXPECT_EQ(::SendMessageW(list, LB_GETCOUNT, 0, 0), 2);
    // Moved up before the old tool.
    click(::GetDlgItem(page, mv::customize::kToolUp));
    sheet->DestroyWindow();
    mv::PumpMessages();
    ASSERT_EQ(manager.GetTools().size(), 2u);
    EXPECT_EQ(manager.GetTools()[0]->label, CString(u"Viewer"));
    EXPECT_TRUE(manager.SaveToRegistry(kToolsProfile));
    frame.DestroyWindow();
    app.m_pMainWnd = nullptr;
  }
  MVSUserToolsManager restored(kPlaceholder, kFirstTool, kLastTool);
  ASSERT_TRUE(restored.LoadFromRegistry(kToolsProfile));
  ASSERT_EQ(restored.GetTools().size(), 2u);
  const CMVSUserTool& viewer = *restored.GetTools()[0];
  EXPECT_EQ(viewer.label, CString(u"Viewer"));
  EXPECT_EQ(viewer.commandId, kFirstTool + 1);
  EXPECT_TRUE(restored.RunTool(viewer.commandId));
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].argv, (std::vector<std::string>{"/usr/bin/viewer", "--open", "my file.txt"}));
  EXPECT_EQ(launches[0].directory, "/srv/work");
}

// A tool's command may name a document, a folder or an address: it opens
// with the desktop's default program; a program runs itself with the
// arguments. Neither goes through a shell.
TEST_F(UserTools, DocumentsOpenWithTheDesktopsProgramAndProgramsRun) {
  fs::create_directories(m_dir / "docs");
  const fs::path document = m_dir / "docs" / "notes; rm -rf ~.txt";
  const fs::path program = m_dir / "docs" / "tool.sh";
  std::ofstream(document) << "x";
  std::ofstream(program) << "#!/bin/sh\n";
  fs::permissions(document, fs::perms::owner_read | fs::perms::owner_write);
  fs::permissions(program, fs::perms::owner_all);
  const std::string docs = (m_dir / "docs").string();
  struct Case {
    const char* name;
    std::string command, directory;
    std::vector<std::string> want;
  };
  const Case kCases[] = {
      {"document", document.string(), "", {"xdg-open", document.string()}},
      {"document beside the initial folder", "notes; rm -rf ~.txt", docs, {"xdg-open", document.string()}},
      {"folder", docs, "", {"xdg-open", docs}},
      {"address", "https://example.org/a?b=c", "", {"xdg-open", "https://example.org/a?b=c"}},
      {"program file", program.string(), "", {program.string(), "--go", "a b"}},
      {"program on the search path", "viewer", "", {"viewer", "--go", "a b"}},
      {"missing file", (m_dir / "gone.txt").string(), "", {(m_dir / "gone.txt").string(), "--go", "a b"}},
  };
  MVSUserToolsManager manager(kPlaceholder, kFirstTool, kLastTool);
  CMVSUserTool* tool = manager.CreateTool();
  tool->arguments = u"--go \"a b\"";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    launches.clear();
    tool->SetCommand(CString(mv::Utf8ToUtf16(c.command).c_str()));
    tool->initialDirectory = CString(mv::Utf8ToUtf16(c.directory).c_str());
    EXPECT_TRUE(manager.RunTool(tool->commandId));
    ASSERT_EQ(launches.size(), 1u);
    EXPECT_EQ(launches[0].argv, c.want);
    EXPECT_EQ(launches[0].directory, c.directory);
  }
  // A document named like an option reaches the opener as a path, never as one.
  std::ofstream(m_dir / "docs" / "-x.txt") << "x";
  fs::permissions(m_dir / "docs" / "-x.txt", fs::perms::owner_read);
  launches.clear();
  tool->SetCommand(u"-x.txt");
  tool->initialDirectory = CString(mv::Utf8ToUtf16(docs).c_str());
  EXPECT_TRUE(manager.RunTool(tool->commandId));
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].argv, (std::vector<std::string>{"xdg-open", (m_dir / "docs" / "-x.txt").string()}));
}

// Browse beside the command field picks the command in a file dialog; the
// tool takes it at once.
TEST_F(UserTools, BrowsePicksTheCommandInAFileDialog) {
  fs::create_directories(m_dir / "bin");
  const fs::path picked = m_dir / "bin" / "viewer";
  std::ofstream(picked) << "#!/bin/sh\n";
  CWinApp app{u"Test"};
  CFrameWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  app.m_pMainWnd = &frame;
  MVSUserToolsManager manager(kPlaceholder, kFirstTool, kLastTool);
  CMVSUserTool* tool = manager.CreateTool();
  tool->label = u"Viewer";
  auto* sheet = new CMVSToolbarCustomize(&frame, TRUE, 31);
  ASSERT_TRUE(sheet->Create());
  sheet->SetWindowPos(nullptr, 420, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ASSERT_TRUE(sheet->SetActivePage(2));
  mv::PumpMessages();
  HWND page = sheet->GetActivePage()->GetSafeHwnd();
  HWND browse = ::GetDlgItem(page, mv::customize::kToolBrowse);
  ASSERT_NE(browse, nullptr);
  EXPECT_FALSE(::IsWindowEnabled(browse)) << "no tool selected";
  HWND list = ::GetDlgItem(page, mv::customize::kToolsList);
  RECT row{};
  ::SendMessageW(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&row));
  POINT first{(row.left + row.right) / 2, (row.top + row.bottom) / 2};
  ::ClientToScreen(list, &first);
  mv::input::Click(first.x, first.y);
  mv::PumpMessages();
  ASSERT_TRUE(::IsWindowEnabled(browse));
  // Escape cancels the dialog and changes nothing.
  const POINT at = [&] {
    RECT rect{};
    ::GetClientRect(browse, &rect);
    POINT p{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    ::ClientToScreen(browse, &p);
    return p;
  }();
  mv::input::Click(at.x, at.y);
  mv::input::Key(VK_ESCAPE);
  mv::PumpMessages();
  EXPECT_EQ(tool->GetCommand(), CString());
  // The dialog's name field has the focus: the path typed there and Enter.
  mv::input::Click(at.x, at.y);
  mv::input::Text(mv::Utf8ToUtf16(picked.string()));
  mv::input::Key(VK_RETURN);
  mv::PumpMessages();
  EXPECT_EQ(tool->GetCommand(), CString(mv::Utf8ToUtf16(picked.string()).c_str()));
  char16_t shown[512] = {};
  ::GetDlgItemTextW(page, mv::customize::kToolCommand, shown, 512);
  EXPECT_EQ(std::u16string(shown), mv::Utf8ToUtf16(picked.string()));
  sheet->DestroyWindow();
  frame.DestroyWindow();
  app.m_pMainWnd = nullptr;
}

// The page offers the manager's arguments menu beside the arguments field;
// a chosen item types its text in at the caret. Without a directory menu
// that button stays hidden.
TEST_F(UserTools, ArgumentsMenuTypesTheChosenTextIntoTheField) {
  static const std::string kText =
      "strings\n"
      "  16990 \" $(File)\"\n"
      "end\n"
      "menu 420\n"
      "  popup \"Arguments\"\n"
      "    item \"&File name\" 16990\n"
      "  end\n"
      "end\n";
  static const mv::ResourceBundle kBundle{
      "uiframework-tools-menu", {reinterpret_cast<const std::uint8_t*>(kText.data()), kText.size()}, {}};
  ASSERT_TRUE(mv::RegisterResources(kBundle).ok());
  mv::RegisterResourcesWithUser(nullptr);
  CWinApp app{u"Test"};
  CFrameWnd frame;
  ASSERT_TRUE(frame.CreateEx(0, nullptr, u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
  app.m_pMainWnd = &frame;
  MVSUserToolsManager manager(kPlaceholder, kFirstTool, kLastTool);
  manager.argumentsMenuId = 420;
  CMVSUserTool* tool = manager.CreateTool();
  tool->label = u"Viewer";
  tool->arguments = u"--open";

  auto* sheet = new CMVSToolbarCustomize(&frame, TRUE, 31);
  ASSERT_TRUE(sheet->Create());
  ASSERT_TRUE(sheet->SetActivePage(2));
  mv::PumpMessages();
  auto* page = dynamic_cast<CMVSUserToolsPage*>(sheet->GetActivePage());
  ASSERT_NE(page, nullptr);
  CMVSMenuButton& arguments = page->GetArgumentsMenuButton();
  EXPECT_TRUE(arguments.IsWindowVisible());
  EXPECT_FALSE(page->GetDirectoryMenuButton().IsWindowVisible()) << "no directory menu";
  EXPECT_FALSE(arguments.IsWindowEnabled()) << "enabled with a selected tool only";

  HWND list = ::GetDlgItem(page->GetSafeHwnd(), mv::customize::kToolsList);
  ::SendMessageW(list, LB_SETCURSEL, 0, 0);
  page->SendMessage(WM_COMMAND, MAKEWPARAM(mv::customize::kToolsList, LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
  ASSERT_TRUE(arguments.IsWindowEnabled());
  HWND edit = ::GetDlgItem(page->GetSafeHwnd(), mv::customize::kToolArguments);
  ::SendMessageW(edit, EM_SETSEL, 6, 6);
  CRect rect;
  arguments.GetWindowRect(&rect);
  mv::input::Click(rect.CenterPoint().x, rect.CenterPoint().y);
  mv::input::Key(VK_DOWN);
  mv::input::Key(VK_RETURN);
  mv::PumpMessages();
  EXPECT_EQ(arguments.chosenCommand, 16990);
  char16_t text[64] = {};
  ::GetWindowTextW(edit, text, 64);
  EXPECT_EQ(std::u16string(text), u"--open $(File)");
  EXPECT_EQ(tool->arguments, CString(u"--open $(File)")) << "the tool takes the field at once";
  sheet->DestroyWindow();
  mv::PumpMessages();
  frame.DestroyWindow();
  app.m_pMainWnd = nullptr;
}

}  // namespace
