// The application started on the headless screen: its main frame and bars,
// the start sequence, files from the command line and the shell, closing.
#include "app/mavelin_app.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <thread>

#include "app/app_messages.h"
#include "app/app_script_host_editor.h"
#include "app/app_window_commands.h"
#include "app/tests/display_settle.h"
#include "app/tests/start_without_gallery.h"
#include "app/document_services.h"
#include "app/main_frame.h"
#include "app/shell_channel.h"
#include "app/splash_wnd.h"
#include "dialogs/app_message_box.h"
#include "dialogs/template_gallery.h"
#include "docwindows/mavel_doc.h"
#include "library/library_bar.h"
#include "fileformat/binary/document_file.h"
#include "model/document/mv_document.h"
#include "panels/dock_dynamic_help.h"
#include "panels/panel_framework.h"
#include "panels/zoom_combo_box.h"
#include "platform/afx/afx_doc_manager.h"
#include "platform/afx/afx_resource.h"
#include "platform/base/clock.h"
#include "platform/base/sync.h"
#include "platform/base/utf16.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/controls/message_box.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"
#include "platform/controls/print_provider.h"
#include "uiframework/mvs_drop_down_toolbar.h"
#include "uiframework/mvs_menu_page.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_toolbar_menu_button.h"
#include "uiframework/mvs_toolbar_customize_sheet.h"
#include "view/commands/zoom_commands.h"
#include "view/core/mavel_view.h"
#include "view/commands/format_boxes.h"
#include "view/commands/layer_box_commands.h"
#include "view/printing/printer_handles.h"
#include "core/dc/index_decoder.h"

namespace {

namespace fs = std::filesystem;

class AppStart : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { mv::InstallDocumentServices(); }

  void SetUp() override {
    mv::ResetWindowSystem();
    mv::SetScreenSize(1024, 768);
    mv::ClearResources();
    CMVSToolBar::ReleaseSharedImages();
    CMVSToolBar::ClearCommandImages();
    m_dir = fs::temp_directory_path() /
            ("mvapp-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(m_dir);
    // Backup copies go below the test folder.
    ::setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
    mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
      m_boxes.push_back(request.text);
      return m_boxAnswer;
    });
  }

  void TearDown() override {
    if (m_app && m_app->m_pMainWnd && m_app->m_pMainWnd->GetSafeHwnd()) m_app->m_pMainWnd->DestroyWindow();
    m_app.reset();
    CWnd::DeleteTempMap();
    mv::SetMessageBoxAnswerer(nullptr);
    mv::ResetWindowSystem();
    mv::ClearResources();
    CMVSToolBar::ReleaseSharedImages();
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }

  // Starts the application with these arguments; InitInstance's answer.
  // Unless asked for, the template gallery does not open at start.
  bool Start(std::vector<std::string> args, bool startGallery = false) {
    if (!startGallery) mv::apptest::TurnOffStartGallery();
    m_app = std::make_unique<CMavelinApp>();
    m_app->SetArguments(std::move(args));
    return m_app->InitInstance() != FALSE;
  }

  // A native document with one page, saved to `name` in the test folder.
  std::string MakeDocument(const std::string& name) {
    CMVDocument doc;
    doc.AddPage(u"Page-1");
    const std::string path = (m_dir / name).string();
    EXPECT_TRUE(mv::SaveDocumentFile(doc, path).ok());
    return path;
  }

  std::vector<std::u16string> DocumentPaths() const {
    std::vector<std::u16string> paths;
    for (CMavelDoc* doc : m_app->Documents()) paths.push_back(doc->GetPathName().Str());
    return paths;
  }
  // The documents read from files, in the order they opened: new drawings
  // from the default template are listed with the templates' documents.
  std::vector<std::u16string> FilePaths() const {
    std::vector<std::u16string> paths;
    for (const std::u16string& path : DocumentPaths())
      if (!path.empty()) paths.push_back(path);
    return paths;
  }

  // Dispatches what waits, the test clock running meanwhile: a modal loop
  // (the start gallery's) waits for its timers.
  void PumpWithTheClockRunning() {
    std::atomic<bool> done{false};
    std::thread ticker([&] {
      while (!done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        m_clock.Advance(5);
      }
    });
    mv::PumpMessages();
    done = true;
    ticker.join();
  }

  bool QuitPosted() {
    MSG msg{};
    for (int i = 0; i < 100 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
      if (msg.message == WM_QUIT) return true;
    return false;
  }

  mv::RegistryStore m_store;  // in memory
  mv::ScopedRegistry m_useStore{m_store};
  mv::FakeClock m_clock;
  mv::ScopedClock m_useClock{m_clock};
  fs::path m_dir;
  std::vector<std::u16string> m_boxes;
  int m_boxAnswer = IDOK;
  std::unique_ptr<CMavelinApp> m_app;
};

TEST_F(AppStart, MainFrameWithMenuStatusBarAndMainToolbar) {
  ASSERT_TRUE(Start({}));
  CMainFrame* frame = m_app->GetMainFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(GetMavelinApp(), m_app.get());
  EXPECT_TRUE(frame->IsWindowVisible());
  EXPECT_EQ(frame->GetTitle(), CString(u"Mavelin Prime 8"));
  // The menu bar carries the window's menu: its three titles, and the
  // wizards the program's application script offers.
  EXPECT_EQ(::GetMenu(frame->GetSafeHwnd()), nullptr);
  ASSERT_TRUE(m_app->GetMenuBar().GetSafeHwnd());
  ASSERT_EQ(m_app->GetMenuBar().GetButtonCount(), 4);
  int wizards = 0;
  for (int i = 0; i < 4; ++i) wizards += m_app->GetMenuBar().GetButtonText(i) == CString(u"Wizards") ? 1 : 0;
  EXPECT_EQ(wizards, 1);
  EXPECT_TRUE(m_app->GetMenuBar().IsWindowVisible());

  CStatusBar& status = m_app->GetStatusBar();
  ASSERT_EQ(status.GetCount(), 8);
  EXPECT_EQ(status.GetPaneText(3), CString(u"Mouse"));
  EXPECT_EQ(status.GetPaneText(5), CString(u"OVR"));

  // Every toolbar comes up; the main toolbar's export button drops the
  // export palette, the zoom toolbar ends with the zoom box.
  for (int i = 0; i < CMavelinApp::kToolbarCount; ++i) EXPECT_TRUE(m_app->GetToolbar(i)->GetSafeHwnd()) << i;
  CMVSToolBar* main = m_app->GetToolbar(0);
  // Each bar ends with the chevron that offers the buttons its row squeezes off.
  ASSERT_EQ(main->GetButtonCount(), 10) << "seven buttons, two separators and the chevron";
  EXPECT_NE(main->GetCustomizeButton(), nullptr);
  auto* exportButton = dynamic_cast<CMVSDropDownToolbarButton*>(main->GetButton(2));
  ASSERT_NE(exportButton, nullptr);
  EXPECT_EQ(exportButton->paletteBar, frame->GetControlBar(59972));
  EXPECT_EQ(exportButton->command, 33291u) << "it shows the palette's first command, Save as Graphic File";
  EXPECT_TRUE(main->IsWindowVisible());
  CMVSToolBar* tools = m_app->GetToolbar(1);
  EXPECT_EQ(tools->GetButtonCount(), 13);
  CMVSToolBar* zoom = m_app->GetToolbar(2);
  ASSERT_GT(zoom->GetButtonCount(), 0);
  EXPECT_NE(dynamic_cast<CZoomComboBoxButton*>(zoom->GetButton(zoom->GetButtonCount() - 2)), nullptr);
  // The format bar carries the styles and layer boxes, the font bar the
  // font-name and font-size boxes.
  CMVSToolBar* format = m_app->GetToolbar(3);
  ASSERT_TRUE(format->GetSafeHwnd());
  EXPECT_NE(dynamic_cast<CStylesComboBoxButton*>(format->GetButton(0)), nullptr);
  EXPECT_NE(dynamic_cast<CLayersComboBoxButton*>(format->GetButton(format->CommandToIndex(mv::cmd::kLayerBox))),
            nullptr);
  CMVSToolBar* font = m_app->GetToolbar(10);
  ASSERT_TRUE(font->GetSafeHwnd());
  EXPECT_NE(dynamic_cast<CFontNameComboBoxButton*>(font->GetButton(0)), nullptr);
  EXPECT_NE(dynamic_cast<CFontSizeComboBoxButton*>(font->GetButton(1)), nullptr);

  EXPECT_EQ(frame->GetBackupTimer(), CMainFrame::kBackupTimerId) << "auto-backup is on by default";
  EXPECT_TRUE(m_app->Documents().empty()) << "the start sequence waits for the message loop";
  mv::PumpMessages();
  ASSERT_EQ(m_app->Documents().size(), 1u) << "the start sequence made a new document";
  EXPECT_EQ(m_app->Documents()[0]->GetModel().GetPageCount(), 1);
  // A face the machine has, named by a file, draws as itself.
  CIndexDecoder& fonts = m_app->Documents()[0]->GetModel().GetIndexDecoder();
  const int serif = fonts.AddFont(u"Liberation Serif");
  EXPECT_EQ(fonts.GetUsableFontEntry(serif).FaceName(), u"Liberation Serif");

  // The format bar's style buttons drop preview menus, whose items the main
  // frame draws for the menu; other items draw themselves.
  for (UINT command : {35070u, 35090u, 35030u, 35050u})
    EXPECT_NE(dynamic_cast<CMVSToolbarMenuButton*>(format->GetButton(format->CommandToIndex(command))), nullptr)
        << command;
  HDC screen = ::GetDC(nullptr);
  const UINT draw = mv::GetAppMessages().drawMenuItem;
  CMVSToolbarMenuButton weight(35075, nullptr, -1, u"8");
  weight.rect = CRect(0, 0, 120, 20);
  const CMVSToolbarMenuButton other(57600, nullptr, -1, u"New");
  EXPECT_EQ(frame->SendMessage(draw, reinterpret_cast<WPARAM>(screen), reinterpret_cast<LPARAM>(&weight)), 1);
  EXPECT_EQ(frame->SendMessage(draw, reinterpret_cast<WPARAM>(screen), reinterpret_cast<LPARAM>(&other)), 0);
  ::ReleaseDC(nullptr, screen);
}

// Reset in the customize sheet, a toolbar comes back from its resource with
// the program's boxes and menu buttons in place of its placeholders, and the
// drawing windows take their reset menu.
TEST_F(AppStart, ResetToolbarsAndMenusKeepTheProgramsParts) {
  ASSERT_TRUE(Start({}));
  mv::PumpMessages();
  ASSERT_EQ(m_app->Documents().size(), 1u);
  CMVSToolBar* format = m_app->GetToolbar(3);
  CMVSToolBar* zoom = m_app->GetToolbar(2);
  ASSERT_TRUE(format->GetSafeHwnd() && zoom->GetSafeHwnd());
  ASSERT_TRUE(format->ResetToResource());
  ASSERT_TRUE(zoom->ResetToResource());
  for (UINT command : {35070u, 35090u, 35030u, 35050u})
    EXPECT_NE(dynamic_cast<CMVSToolbarMenuButton*>(format->GetButton(format->CommandToIndex(command))), nullptr)
        << command;
  EXPECT_NE(dynamic_cast<CZoomComboBoxButton*>(zoom->GetButton(zoom->CommandToIndex(35210))), nullptr);

  // The drawing template's menu replaced (as the menu page does), its
  // windows take the new one; another resource changes no window.
  CMainFrame* frame = m_app->GetMainFrame();
  CMDIChildWnd* child = frame->MDIGetActive();
  ASSERT_NE(child, nullptr);
  CMultiDocTemplate* drawings = nullptr;
  for (POSITION at = m_app->DocManager().GetFirstDocTemplatePosition(); at != nullptr && !drawings;) {
    auto* found = dynamic_cast<CMultiDocTemplate*>(m_app->DocManager().GetNextDocTemplate(at));
    if (found && found->GetResourceId() == 394) drawings = found;
  }
  ASSERT_NE(drawings, nullptr);
  HMENU fresh = ::LoadMenuW(nullptr, MAKEINTRESOURCEW(394));
  ASSERT_NE(fresh, nullptr);
  HMENU old = drawings->m_hMenuShared;
  drawings->m_hMenuShared = fresh;
  const UINT reset = mv::GetToolbarMessages().resetMenu;
  EXPECT_EQ(frame->SendMessage(reset, 401, 0), 0) << "no shape table window is open";
  EXPECT_EQ(frame->SendMessage(reset, 394, 0), 1);
  EXPECT_EQ(child->m_hMenuShared, fresh);
  ::DestroyMenu(old);
}

TEST_F(AppStart, SplashShowsUntilItsTimeOrAKey) {
  ASSERT_TRUE(Start({}));
  CSplashWnd* splash = CSplashWnd::Current();
  ASSERT_NE(splash, nullptr);
  CRect rect;
  splash->GetWindowRect(&rect);
  EXPECT_EQ(rect.Width(), 418);
  EXPECT_EQ(rect.Height(), 500);
  mv::PumpMessages();
  EXPECT_NE(CSplashWnd::Current(), nullptr);
  m_clock.Advance(CSplashWnd::kTimerMs);
  mv::PumpMessages();
  EXPECT_EQ(CSplashWnd::Current(), nullptr);

  // A second splash, hidden by a key that the program then never sees.
  CSplashWnd::ShowSplashScreen(m_app->m_pMainWnd);
  ASSERT_NE(CSplashWnd::Current(), nullptr);
  MSG key{m_app->m_pMainWnd->GetSafeHwnd(), WM_KEYDOWN, 'A', 0, 0, {}};
  EXPECT_TRUE(m_app->PreTranslateMessage(&key));
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  EXPECT_FALSE(m_app->PreTranslateMessage(&key)) << "the next key goes through";
}

TEST_F(AppStart, EmbeddedStartShowsNothing) {
  ASSERT_TRUE(Start({"-Embedding"}));
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  EXPECT_FALSE(m_app->m_pMainWnd->IsWindowVisible());
  mv::PumpMessages();
  EXPECT_TRUE(m_app->Documents().empty());
}

TEST_F(AppStart, OpensEveryFileOfTheCommandLineInOrder) {
  const std::string a = MakeDocument("a.mvd");
  const std::string b = MakeDocument("b.mvd");
  ASSERT_TRUE(Start({a, b}));
  mv::PumpMessages();
  EXPECT_EQ(DocumentPaths(), (std::vector<std::u16string>{mv::Utf8ToUtf16(a), mv::Utf8ToUtf16(b)}));
  EXPECT_TRUE(m_boxes.empty());
  // The dialogs reach the application's texts and the document worked on.
  mv::DialogServices* services = mv::GetDialogServices();
  ASSERT_NE(services, nullptr);
  EXPECT_EQ(services->AppString(334), GetAppString(334));
  EXPECT_EQ(services->ActiveDocument(), &m_app->Documents().back()->GetModel());
}

TEST_F(AppStart, FileErrorsAreReportedOnceAndOpenNothing) {
  const std::string bad = (m_dir / "bad.mvd").string();
  std::ofstream(bad, std::ios::binary) << "not a drawing at all";
  // A drawing of ours whose body breaks off: its header still reads.
  const std::string cut = MakeDocument("cut.mvd");
  std::filesystem::resize_file(cut, std::filesystem::file_size(cut) / 2);
  struct Case {
    const char* name;
    std::string arg;
    std::u16string boxStart;
  };
  const Case kCases[] = {
      {"missing", (m_dir / "none.mvd").string(), u"Can't open file: " + mv::Utf8ToUtf16((m_dir / "none.mvd").string())},
      {"foreign", bad, u"Unsupported format of " + mv::Utf8ToUtf16(bad)},
      {"damaged", cut, u"Error reading file: " + mv::Utf8ToUtf16(cut)},
      {"a bare switch word is a file name", "ww", u"Can't open file: ww"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    m_boxes.clear();
    ASSERT_TRUE(Start({c.arg}));
    mv::PumpMessages();
    EXPECT_TRUE(m_app->Documents().empty());
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].substr(0, c.boxStart.size()), c.boxStart);
    m_app->m_pMainWnd->DestroyWindow();
    m_app.reset();
  }
}

TEST_F(AppStart, SolutionSwitchWithoutItsPluginSaysSoAndStartsAsUsual) {
  for (const char* solution : {"Orvanta", "Linkscope"}) {
    SCOPED_TRACE(solution);
    m_boxes.clear();
    ASSERT_TRUE(Start({std::string(solution) == "Orvanta" ? "/ww" : "-nd"}));
    mv::PumpMessages();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].find(u"\"" + mv::Utf8ToUtf16(solution) + u"\" is not installed"), std::u16string::npos)
        << mv::Utf16ToUtf8(m_boxes[0]);
    EXPECT_EQ(m_app->Documents().size(), 1u) << "the normal start: a new drawing";
    m_app->m_pMainWnd->DestroyWindow();
    m_app.reset();
  }
}

// The category the start gallery showed, for each gallery that the next
// timer tick found and left with Blank document.
std::vector<std::u16string> g_startGalleryPages;

void LeaveStartGalleryWithBlank(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND gallery = ::GetActiveWindow();
  HWND blank = gallery ? ::GetDlgItem(gallery, kGalleryBlankId) : nullptr;
  if (blank == nullptr) return;
  ::KillTimer(nullptr, timer);
  HWND tree = ::GetDlgItem(gallery, kGalleryTreeId);
  char16_t text[64] = {};
  TVITEMW item{};
  item.mask = TVIF_TEXT;
  item.hItem = reinterpret_cast<HTREEITEM>(::SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  item.pszText = text;
  item.cchTextMax = 64;
  if (item.hItem != nullptr) ::SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  g_startGalleryPages.push_back(text);
  ::SendMessageW(gallery, WM_COMMAND, MAKEWPARAM(kGalleryBlankId, BN_CLICKED), reinterpret_cast<LPARAM>(blank));
}

// The start mode after the solutions: the gallery when its preference is
// on or the command line carries ls (then at the Terrace Works category),
// else a new drawing. Left with Blank document, the gallery makes one.
TEST_F(AppStart, TemplateGalleryOpensAtStartWhenAskedFor) {
  struct Case {
    const char* name;
    std::vector<std::string> args;
    bool preference;
    std::vector<std::u16string> galleryPages;  // empty: no gallery
  };
  const Case kCases[] = {
      {"preference on", {}, true, {u"Basic"}},
      {"ls with the preference on", {"-ls"}, true, {u"Terrace Works"}},
      {"ls with the preference off", {"/ls"}, false, {u"Terrace Works"}},
      {"neither", {}, false, {}},
  };
  // A category shows when it holds a file named as a template.
  for (const char* category : {"Basic", "Terrace Works"}) {
    fs::create_directories(m_dir / "templates" / category);
    std::ofstream(m_dir / "templates" / category / "a.mvt") << "not read until opened";
  }
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    g_startGalleryPages.clear();
    mv::StartTemplatePage() = u"Basic";
    ASSERT_TRUE(Start(c.args, c.preference));
    m_app->Preferences().PathTempls = mv::Utf8ToUtf16((m_dir / "templates").string());
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, &LeaveStartGalleryWithBlank);
    PumpWithTheClockRunning();
    ::KillTimer(nullptr, timer);
    EXPECT_EQ(g_startGalleryPages, c.galleryPages);
    EXPECT_EQ(m_app->Documents().size(), 1u) << "a blank drawing either way";
    m_app->m_pMainWnd->DestroyWindow();
    EXPECT_TRUE(QuitPosted());
    m_app.reset();
  }
  mv::StartTemplatePage().clear();
}

TEST_F(AppStart, CommandsAndToolsShowTheirPagesInTheDynamicHelpPane) {
  fs::copy(MV_HELP_SOURCE_DIR, m_dir / "help", fs::copy_options::recursive);
  ASSERT_TRUE(Start({}));
  mv::PumpMessages();
  m_app->Preferences().PathHelp = mv::Utf8ToUtf16((m_dir / "help").string());
  CDockDynamicHelp* pane = CDockDynamicHelp::Current();
  ASSERT_NE(pane, nullptr) << "the first start docks the help bar";
  ASSERT_NE(mv::panels::HelpBar(), nullptr);
  EXPECT_TRUE(mv::panels::HelpBar()->IsWindowVisible());
  const auto shown = [&] { return mv::Utf16ToUtf8(pane->Browser().CurrentPage().title); };

  // A command of the application: File New. The start's own File New made
  // it the topic already, shown from the help folder before the test's.
  mv::help::ResetTopic();
  m_app->OnCmdMsg(ID_FILE_NEW, CN_COMMAND, nullptr, nullptr);
  m_app->OnIdle(0);
  EXPECT_EQ(shown(), "New drawing");
  // A tool chosen in the drawing view, then a command of the view.
  CMavelView* view = dynamic_cast<CMavelView*>(CAppWindowCommands::ActiveView());
  ASSERT_NE(view, nullptr);
  view->SetToolMode(8);
  m_app->OnIdle(0);
  EXPECT_EQ(shown(), "Rectangle tool");
  view->SendMessage(WM_COMMAND, mv::kCmdZoomIn, 0);
  m_app->OnIdle(0);
  EXPECT_EQ(shown(), "Zoom in");
  // The pages' links stay inside the help folder.
  ASSERT_FALSE(pane->Browser().CurrentPage().links.empty());
  EXPECT_TRUE(pane->Browser().ResolveLink(pane->Browser().CurrentPage().links[0]).has_value());
  EXPECT_TRUE(pane->Browser().GoBack());
  EXPECT_EQ(shown(), "Rectangle tool");
}

// Takes the jobs that reach the printer "Desk" (the only one).
class DeskPrinter : public mv::PrintProvider {
 public:
  explicit DeskPrinter(std::vector<std::u16string>* titles) : m_titles(titles) {}
  std::vector<mv::PrinterInfo> Printers() override {
    mv::PrinterInfo desk;
    desk.name = u"Desk";
    desk.isDefault = true;
    desk.dpi = 72;
    mv::PaperInfo a4;
    a4.code = DMPAPER_A4;
    a4.name = u"A4";
    a4.widthTenthsMm = 2100;
    a4.lengthTenthsMm = 2970;
    desk.papers = {a4};
    return {desk};
  }
  mv::Status Submit(const std::u16string& name, const std::string& path, const std::u16string& title, int) override {
    if (name != u"Desk" || !fs::exists(path)) return mv::Error{"no such printer"};
    m_titles->push_back(title);
    return mv::Status::Ok();
  }

 private:
  std::vector<std::u16string>* m_titles;
};

TEST_F(AppStart, PrintingFromTheCommandLineAndTheShellReachesThePrinter) {
  std::vector<std::u16string> printed;
  mv::SetPrintProvider(std::make_unique<DeskPrinter>(&printed));
  mv::ResetCurrentPrinterHandles();
  const std::string a = MakeDocument("a.mvd");
  EXPECT_FALSE(Start({"/p", a})) << "printed from the command line, the program ends";
  ASSERT_EQ(printed.size(), 1u);
  EXPECT_EQ(printed[0], u"a.mvd");
  EXPECT_TRUE(m_app->Documents().empty()) << "the printed file is closed again";
  m_app->m_pMainWnd->DestroyWindow();
  m_app.reset();
  // The ended start left its quit message; a print job meeting it stops.
  (void)QuitPosted();

  ASSERT_TRUE(Start({}));
  mv::PumpMessages();
  EXPECT_TRUE(m_app->OnDDECommand((u"[printto(\"" + mv::Utf8ToUtf16(a) + u"\",\"Desk\",\"mvprint\",\"cups\")]").c_str()));
  EXPECT_EQ(printed.size(), 2u) << (m_boxes.empty() ? std::string() : mv::Utf16ToUtf8(m_boxes.back()));
  m_app->m_pMainWnd->DestroyWindow();
  m_app.reset();
  (void)QuitPosted();

  // Print-to from the command line: the file, then printer, driver and port.
  EXPECT_FALSE(Start({"/pt", a, "Desk", "mvprint", "cups"}));
  EXPECT_EQ(printed.size(), 3u) << (m_boxes.empty() ? std::string() : mv::Utf16ToUtf8(m_boxes.back()));
  EXPECT_TRUE(m_app->Documents().empty());
  mv::ResetCurrentPrinterHandles();
  mv::SetPrintProvider(nullptr);
}

TEST_F(AppStart, ShellCommandsWaitWhileAModalStateLastsAndRunInOrder) {
  const std::string a = MakeDocument("a.mvd");
  const std::string b = MakeDocument("b.mvd");
  ASSERT_TRUE(Start({}));
  mv::PumpMessages();
  const std::size_t before = m_app->Documents().size();
  HWND main = m_app->m_pMainWnd->GetSafeHwnd();
  ::EnableWindow(main, FALSE);
  m_app->OnShellCommand(u"[open(\"" + mv::Utf8ToUtf16(a) + u"\")]");
  m_app->OnShellCommand(u"[open(\"" + mv::Utf8ToUtf16(b) + u"\")]");
  EXPECT_EQ(m_app->GetQueuedDDECommandCount(), 2);
  EXPECT_EQ(m_app->Documents().size(), before);
  ::EnableWindow(main, TRUE);

  m_app->OnIdle(0);
  EXPECT_EQ(m_app->GetQueuedDDECommandCount(), 1) << "one command per idle pass";
  m_app->OnIdle(1);
  EXPECT_EQ(m_app->GetQueuedDDECommandCount(), 0);
  ASSERT_EQ(m_app->Documents().size(), before + 2);
  EXPECT_EQ(FilePaths(), (std::vector<std::u16string>{mv::Utf8ToUtf16(a), mv::Utf8ToUtf16(b)}));

  // The same file again shows the open document; unknown commands do nothing.
  EXPECT_TRUE(m_app->OnDDECommand((u"[open(\"" + mv::Utf8ToUtf16(a) + u"\")]").c_str()));
  EXPECT_EQ(m_app->Documents().size(), before + 2);
  EXPECT_FALSE(m_app->OnDDECommand(u"[run(\"x\")]"));
  EXPECT_FALSE(m_app->QueueDDECommand(u""));
}

// A later start of the program that names a file hands it to this one,
// which opens it; a file already open comes to the front and is not read
// a second time.
TEST_F(AppStart, LaterStartsHandTheirFilesToTheRunningProgram) {
  const fs::path runtime = m_dir / "run";
  fs::create_directories(runtime);
  fs::permissions(runtime, fs::perms::owner_all);
  const char* previous = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved = previous ? previous : "";
  ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
  const std::string a = MakeDocument("a.mvd");
  const std::string b = MakeDocument("b.mvd");
  mv::apptest::TurnOffStartGallery();
  m_app = std::make_unique<CMavelinApp>();
  m_app->SetArguments({a});
  m_app->UseShellChannel(true);
  ASSERT_TRUE(m_app->InitInstance());
  mv::PumpMessages();
  ASSERT_EQ(DocumentPaths(), std::vector<std::u16string>{mv::Utf8ToUtf16(a)});

  const auto pumpUntil = [](const std::function<bool()>& done) {
    for (int i = 0; i < 1000 && !done(); ++i) {
      mv::PumpMessages();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  };
  // Given relative to the later start's folder, as a file manager may.
  const fs::path here = fs::current_path();
  fs::current_path(m_dir);
  const bool handed = mv::HandOverToRunningInstance({"b.mvd"});
  fs::current_path(here);
  EXPECT_TRUE(handed);
  pumpUntil([&] { return m_app->Documents().size() == 2; });
  EXPECT_EQ(DocumentPaths(), (std::vector<std::u16string>{mv::Utf8ToUtf16(a), mv::Utf8ToUtf16(b)}));
  ASSERT_NE(m_app->GetActiveDrawing(), nullptr);
  EXPECT_EQ(m_app->GetActiveDrawing()->GetPathName().Str(), mv::Utf8ToUtf16(b));

  EXPECT_TRUE(mv::HandOverToRunningInstance({a}));
  pumpUntil([&] { return m_app->GetActiveDrawing()->GetPathName().Str() == mv::Utf8ToUtf16(a); });
  EXPECT_EQ(m_app->GetActiveDrawing()->GetPathName().Str(), mv::Utf8ToUtf16(a)) << "brought to the front";
  EXPECT_EQ(m_app->Documents().size(), 2u) << "not opened twice";

  // Several files at once all reach it; the one already open is not loaded again.
  const std::string c = MakeDocument("c.mvd");
  EXPECT_TRUE(mv::HandOverToRunningInstance({c, b}));
  pumpUntil([&] { return m_app->Documents().size() == 3 &&
                         m_app->GetActiveDrawing()->GetPathName().Str() == mv::Utf8ToUtf16(b); });
  EXPECT_EQ(DocumentPaths(),
            (std::vector<std::u16string>{mv::Utf8ToUtf16(a), mv::Utf8ToUtf16(b), mv::Utf8ToUtf16(c)}));
  EXPECT_EQ(m_app->GetActiveDrawing()->GetPathName().Str(), mv::Utf8ToUtf16(b)) << "the last one named is in front";

  // Starts without a file, or for embedding, start a program of their own.
  EXPECT_FALSE(mv::HandOverToRunningInstance({}));
  EXPECT_FALSE(mv::HandOverToRunningInstance({"-Embedding", b}));
  // A program that ended is no longer found.
  m_app->m_pMainWnd->DestroyWindow();
  m_app.reset();
  EXPECT_FALSE(mv::HandOverToRunningInstance({a}));
  if (previous) ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  else ::unsetenv("XDG_RUNTIME_DIR");
}

TEST(ShellChannel, HandedOverCommandsNameTheFileAbsolutely) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<std::u16string> command;
  };
  const std::u16string here = mv::Utf8ToUtf16(fs::current_path().string());
  const Case cases[] = {
      {{"plan.mvd"}, u"[open(\"" + here + u"/plan.mvd\")]"},
      {{"/tmp/x/../say \"hi\".mvd"}, u"[open(\"/tmp/say \"\"hi\"\".mvd\")]"},
      {{"/p", "plan.mvd"}, u"[print(\"" + here + u"/plan.mvd\")]"},
      {{"/pt", "plan.mvd", "Desk", "drv", "cups"}, u"[printto(\"" + here + u"/plan.mvd\",\"Desk\",\"drv\",\"cups\")]"},
      {{}, std::nullopt},
      {{"/ww"}, std::nullopt},
      {{"-Automation", "plan.mvd"}, std::nullopt},
  };
  for (const Case& c : cases) {
    CMVCommandLineInfo info;
    mv::ParseCommandLine(info, c.arguments);
    EXPECT_EQ(mv::HandOverCommand(info), c.command) << (c.arguments.empty() ? "" : c.arguments.back());
  }
  // Every file of an open command line is handed over, each as its own command.
  CMVCommandLineInfo two;
  mv::ParseCommandLine(two, {"plan.mvd", "/tmp/b.mvd"});
  EXPECT_EQ(mv::HandOverCommands(two), (std::vector<std::u16string>{u"[open(\"" + here + u"/plan.mvd\")]",
                                                                     u"[open(\"/tmp/b.mvd\")]"}));
  CMVCommandLineInfo print;
  mv::ParseCommandLine(print, {"/pt", "plan.mvd", "Desk", "drv", "cups"});
  EXPECT_EQ(mv::HandOverCommands(print).size(), 1u) << "the printer's parameters are no files";
  // The channel is per display: a program on another display is another.
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display ? display : "";
  ::setenv("DISPLAY", "host:10.0", 1);
  EXPECT_EQ(mv::ShellChannelName(), "mvprime8-host_10_0");
  if (display) ::setenv("DISPLAY", saved.c_str(), 1);
  else ::unsetenv("DISPLAY");
}

TEST_F(AppStart, FileCommandsFromTheMenu) {
  const std::string a = MakeDocument("a.mvd");
  ASSERT_TRUE(Start({"-Embedding"}));  // no start sequence
  std::u16string answer;
  mv::SetFilePrompt([&](mv::FilePromptRequest& request) {
    if (answer.empty()) return false;
    request.fileName = answer;
    return true;
  });
  CWnd* main = m_app->m_pMainWnd;
  main->SendMessage(WM_COMMAND, ID_FILE_NEW);
  EXPECT_EQ(m_app->Documents().size(), 1u);
  main->SendMessage(WM_COMMAND, ID_FILE_OPEN);  // cancelled
  EXPECT_EQ(m_app->Documents().size(), 1u);
  answer = mv::Utf8ToUtf16(a);
  main->SendMessage(WM_COMMAND, ID_FILE_OPEN);
  EXPECT_EQ(FilePaths().back(), answer);
  EXPECT_TRUE(mv::FileOpeningGate().IsSet()) << "the gate opens again after the opening";
  mv::SetFilePrompt(nullptr);
}

// Tools > Customize opens the customize sheet over the main window with the
// program's menus as its command categories; closing it ends customize mode.
TEST_F(AppStart, EveryViewToolbarsItemShowsAndHidesItsBar) {
  ASSERT_TRUE(Start({}));
  CMainFrame* frame = m_app->GetMainFrame();
  ASSERT_NE(frame, nullptr);
  // The toolbar items of View > Toolbars and of the toolbars' context menu.
  constexpr UINT kItems[] = {35400, 35401, 35402, 35403, 35404, 35405, 35406, 35407, 35409, 35411, 35412};
  for (UINT item : kItems) {
    SCOPED_TRACE(item);
    EXPECT_TRUE(mv::IsCommandEnabled(frame, item));
    CControlBar* bar = frame->GetControlBar(CAppWindowCommands::ToolbarOfCommand(item));
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->IsWindowVisible());
    frame->SendMessage(WM_COMMAND, item);
    frame->RecalcLayout();
    EXPECT_FALSE(bar->IsWindowVisible());
    frame->SendMessage(WM_COMMAND, item);
    frame->RecalcLayout();
    EXPECT_TRUE(bar->IsWindowVisible());
  }
  // The palette buttons of the arrange and routing bars drop their palettes.
  struct PaletteButton {
    int toolbar;
    int index;
    UINT palette;
  };
  const PaletteButton buttons[] = {{4, 0, 59966}, {4, 1, 59967}, {4, 2, 59968}, {9, 0, 59970}, {9, 1, 59969}};
  for (const PaletteButton& b : buttons) {
    auto* button = dynamic_cast<CMVSDropDownToolbarButton*>(m_app->GetToolbar(b.toolbar)->GetButton(b.index));
    ASSERT_NE(button, nullptr) << b.palette;
    EXPECT_EQ(button->paletteBar, frame->GetControlBar(b.palette));
    EXPECT_FALSE(button->paletteBar->IsWindowVisible()) << "palettes stay hidden until dropped";
  }
}

TEST_F(AppStart, CustomizeCommandOpensTheCustomizeSheet) {
  ASSERT_TRUE(Start({"-Embedding"}));
  CWnd* main = m_app->m_pMainWnd;
  main->SendMessage(WM_COMMAND, ID_FILE_NEW);
  main->SendMessage(WM_COMMAND, CMavelinApp::kCmdCustomize);
  CMVSToolbarCustomize* sheet = CMVSToolbarCustomize::openCustomizeSheet;
  ASSERT_NE(sheet, nullptr);
  EXPECT_TRUE(CMVSToolBar::customizeMode);
  const MVSCommandCategory* tools = sheet->FindCategory(u"Tools");
  ASSERT_NE(tools, nullptr);
  EXPECT_TRUE(std::any_of(tools->begin(), tools->end(), [](const auto& button) {
    return button->command == CMavelinApp::kCmdCustomize && button->text == CString(u"Customize...");
  }));
  EXPECT_NE(sheet->GetCommandName(ID_FILE_OPEN), nullptr);
  // Commands, toolbars, user tools, keyboard, menu and options pages.
  EXPECT_EQ(sheet->GetPageCount(), 6);
  EXPECT_EQ(sheet->GetPage(4), sheet->GetMenuPage());
  main->SendMessage(WM_COMMAND, CMavelinApp::kCmdCustomize);
  EXPECT_EQ(CMVSToolbarCustomize::openCustomizeSheet, sheet) << "one sheet at a time";
  sheet->DestroyWindow();
  EXPECT_EQ(CMVSToolbarCustomize::openCustomizeSheet, nullptr);
  EXPECT_FALSE(CMVSToolBar::customizeMode);
}

TEST_F(AppStart, ClosingAsksAboutModifiedDocuments) {
  const std::string a = MakeDocument("a.mvd");
  ASSERT_TRUE(Start({a}));
  mv::PumpMessages();
  ASSERT_EQ(m_app->Documents().size(), 1u);
  m_app->Documents()[0]->SetModifiedFlag(TRUE);
  fs::remove(a);

  m_boxAnswer = IDCANCEL;
  m_app->m_pMainWnd->SendMessage(WM_CLOSE);
  ASSERT_NE(m_app->m_pMainWnd, nullptr) << "cancel keeps the program open";
  EXPECT_EQ(m_boxes.size(), 1u);
  EXPECT_FALSE(fs::exists(a));

  m_boxAnswer = IDYES;
  m_app->m_pMainWnd->SendMessage(WM_CLOSE);
  EXPECT_EQ(m_app->m_pMainWnd, nullptr);
  EXPECT_TRUE(fs::is_regular_file(a)) << "saved to its own file";
}

TEST_F(AppStart, ClosingTheMainFrameEndsTheLoopAndKeepsTheSettings) {
  ASSERT_TRUE(Start({}));
  m_app->Preferences().MeasureUnit = 3;
  m_app->m_pMainWnd->SendMessage(WM_CLOSE);
  EXPECT_EQ(m_app->m_pMainWnd, nullptr);
  EXPECT_TRUE(QuitPosted());
  m_app->ExitInstance();
  m_app.reset();  // writes the preferences back

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyW(HKEY_CURRENT_USER, u"Software\\Halvard\\Mavelin Prime 8\\AppPrefsDefault", &key),
            ERROR_SUCCESS);
  DWORD unit = 0, size = sizeof unit, type = 0;
  EXPECT_EQ(RegQueryValueExW(key, u"MeasureUnit", nullptr, &type, reinterpret_cast<BYTE*>(&unit), &size),
            ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(unit, 3u);
}

TEST_F(AppStart, BackupTimerFollowsThePreferences) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyW(HKEY_CURRENT_USER, u"Software\\Halvard\\Mavelin Prime 8\\AppPrefsSave", &key),
            ERROR_SUCCESS);
  const DWORD off = 0;
  RegSetValueExW(key, u"UseAutoBackup", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&off), sizeof off);
  RegCloseKey(key);
  ASSERT_TRUE(Start({}));
  CMainFrame* frame = m_app->GetMainFrame();
  EXPECT_EQ(frame->GetBackupTimer(), 0u);
  m_app->Preferences().UseAutoBackup = 1;
  frame->StartBackupTimer();
  EXPECT_EQ(frame->GetBackupTimer(), CMainFrame::kBackupTimerId);
}

TEST_F(AppStart, BackupTimerCopiesModifiedDocuments) {
  ASSERT_TRUE(Start({}));
  mv::PumpMessages();
  ASSERT_EQ(m_app->Documents().size(), 1u);
  m_app->Documents()[0]->SetModifiedFlag(TRUE);
  m_clock.Advance(5 * 60000);
  mv::PumpMessages();
  const fs::path copy = m_dir / "data/Halvard/Mavelin/Backup/Mavel1.mvd";
  EXPECT_TRUE(fs::is_regular_file(copy));
  EXPECT_TRUE(fs::is_regular_file(m_dir / "data/Halvard/Mavelin/Backup/bk_guard.mvg"));
  m_app->m_pMainWnd->DestroyWindow();
  m_app.reset();  // a clean end removes the copy
  EXPECT_FALSE(fs::exists(copy));
}

TEST(MainFrameSize, RestoringAMaximisedWindowResetsItsMaximisedPlace) {
  struct Case {
    const char* name;
    WORD last;
    UINT type;
    WORD want;
    bool reset;
  };
  const Case kCases[] = {
      {"minimise", 2, SIZE_MINIMIZED, 1, false},
      {"restore after minimise", 1, SIZE_MAXIMIZED, 2, false},
      {"maximise", 0, SIZE_MAXIMIZED, 2, false},
      {"maximised to normal", 2, SIZE_RESTORED, 0, true},
      {"normal stays", 0, SIZE_RESTORED, 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    bool reset = false;
    EXPECT_EQ(mv::NextSizeType(c.last, c.type, &reset), c.want);
    EXPECT_EQ(reset, c.reset);
  }
}

TEST(AppServices, TempFileNameMakesAnEmptyFile) {
  const CString name = CMavelinApp::MakeTempFileName();
  ASSERT_FALSE(name.IsEmpty());
  const fs::path path = mv::Utf16ToUtf8(name.Str());
  EXPECT_EQ(path.filename().string().substr(0, 2), "MV");
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(fs::file_size(path), 0u);
  fs::remove(path);
}

TEST(AppServices, FindsAnotherInstanceByFileNameOnly) {
  // A copy of sleep under a name no other process has.
  const fs::path copy = fs::temp_directory_path() / ("MvInstance" + std::to_string(::getpid()));
  fs::copy_file("/bin/sleep", copy, fs::copy_options::overwrite_existing);
  const std::string program = copy.string();
  char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>("30"), nullptr};
  pid_t child = 0;
  ASSERT_EQ(::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, environ), 0);
  const std::u16string otherFolder = u"/elsewhere/" + mv::Utf8ToUtf16(copy.filename().string());
  std::u16string upper = otherFolder;
  for (char16_t& c : upper)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  int found = 0;
  // The child's executable shows once it has started.
  for (int i = 0; i < 200 && found == 0; ++i) {
    found = mv::FindOtherInstance(upper, ::getpid());
    if (!found) ::usleep(10000);
  }
  EXPECT_EQ(found, child);
  EXPECT_EQ(mv::FindOtherInstance(otherFolder, child), 0) << "the process itself is skipped";
  EXPECT_EQ(mv::FindOtherInstance(upper, ::getpid(), [](int) { return false; }), 0) << "one the caller refuses";
  // The child started with our environment: its data folder is ours as the
  // process began.
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  const std::string expected = dataHome && dataHome[0] == '/' ? std::string(dataHome)
                                                               : std::string(home ? home : "") + "/.local/share";
  // Until the child's start has settled its environment may read empty.
  std::string childHome;
  for (int i = 0; i < 200 && childHome.empty(); ++i) {
    childHome = mv::DataHomeOfProcess(child);
    if (childHome.empty()) ::usleep(10000);
  }
  EXPECT_EQ(childHome, expected);
  EXPECT_EQ(mv::DataHomeOfProcess(-1), "");
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  fs::remove(copy);
}

}  // namespace

// On the X display of display_shot.sh: the main window as the first start
// shows it (empty settings), and again with every toolbar and the script
// output bar shown, for a look.
class AppStartOnDisplay : public AppStart {
 protected:
  void SetUp() override {
    AppStart::SetUp();
    const char* display = std::getenv("DISPLAY");
    if (!display || !std::getenv("MV_SHOT_DIR")) GTEST_SKIP() << "runs on a virtual X server (display_shot.sh)";
    mv::ResetWindowSystem();
    ASSERT_TRUE(mv::StartX11Display(display));
  }
  void TearDown() override {
    AppStart::TearDown();
    mv::StopDisplay();
  }
  static void Shot(const std::string& name) {
    const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/" + name;
    ASSERT_EQ(std::system(("import -window root '" + shot + "'").c_str()), 0);
    std::printf("screenshot in %s\n", shot.c_str());
  }
};

namespace {

// The start gallery, as the next timer tick finds it: a screenshot, then
// Blank document.
std::string g_galleryShot;

void ShootStartGalleryThenBlank(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND gallery = ::GetActiveWindow();
  HWND blank = gallery ? ::GetDlgItem(gallery, kGalleryBlankId) : nullptr;
  if (blank == nullptr) return;
  ::KillTimer(nullptr, timer);
  mv::apptest::SettleOnDisplay(20);
  if (std::system(("import -window root '" + g_galleryShot + "'").c_str()) == 0)
    std::printf("screenshot in %s\n", g_galleryShot.c_str());
  else
    g_galleryShot.clear();
  ::SendMessageW(gallery, WM_COMMAND, MAKEWPARAM(kGalleryBlankId, BN_CLICKED), reinterpret_cast<LPARAM>(blank));
}

}  // namespace

TEST_F(AppStartOnDisplay, TemplateGalleryAtStart) {
  for (const char* category : {"Basic", "Terrace Works"}) {
    fs::create_directories(m_dir / "templates" / category);
    fs::copy_file(fs::path(MV_HELP_SOURCE_DIR).parent_path().parent_path() / "fileformat/binary/tests/fuzz/native_file/one_page_template.mvt",
                  m_dir / "templates" / category / "One page.mvt");
  }
  ASSERT_TRUE(Start({"-ls"}, true));
  m_app->Preferences().PathTempls = mv::Utf8ToUtf16((m_dir / "templates").string());
  m_app->m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
  g_galleryShot = std::string(std::getenv("MV_SHOT_DIR")) + "/start_gallery.png";
  // The X server's waits run on real time; the splash has had its time.
  mv::SystemClock realTime;
  mv::ScopedClock useRealTime(realTime);
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 500, &ShootStartGalleryThenBlank);
  // The start message opens the gallery, whose loop runs until the timer
  // leaves it.
  mv::apptest::SettleOnDisplay(20);
  ::KillTimer(nullptr, timer);
  EXPECT_FALSE(g_galleryShot.empty()) << "the gallery showed and was shot";
  EXPECT_EQ(m_app->Documents().size(), 1u);
  mv::StartTemplatePage().clear();
}

// The main window with a drawing and the library bar, after F4 hid the bar
// and showed it again.
TEST_F(AppStartOnDisplay, MainWindowWithTheLibraryBars) {
#ifndef MV_PPT_SHAPE_LIBRARY
  GTEST_SKIP() << "needs the generated shape library";
#else
  const fs::path library = m_dir / "Shapes.mvl";
  fs::copy_file(MV_PPT_SHAPE_LIBRARY, library);
  ASSERT_TRUE(Start({library.string()}));
  CMainFrame* frame = m_app->GetMainFrame();
  frame->ShowWindow(SW_SHOWMAXIMIZED);
  m_clock.Advance(CSplashWnd::kTimerMs);
  mv::apptest::SettleOnDisplay(20);
  ASSERT_EQ(m_app->LibraryBars().size(), 1u);
  ASSERT_NE(m_app->OnFileNew(), nullptr);
  CLibraryBar& bar = *m_app->LibraryBars().front();
  frame->SendMessage(WM_COMMAND, CMavelinApp::kCmdShowLibraries, 0);
  mv::apptest::SettleOnDisplay(10);
  EXPECT_FALSE(bar.IsBarVisible());
  frame->SendMessage(WM_COMMAND, CMavelinApp::kCmdShowLibraries, 0);
  m_app->OnIdle(0);
  mv::apptest::SettleOnDisplay(40);
  EXPECT_TRUE(bar.IsBarVisible());
  Shot("library_bars.png");
#endif
}

TEST_F(AppStartOnDisplay, MainWindowAtTheFirstStart) {
  fs::copy(MV_HELP_SOURCE_DIR, m_dir / "help", fs::copy_options::recursive);
  ASSERT_TRUE(Start({}));
  m_app->Preferences().PathHelp = mv::Utf8ToUtf16((m_dir / "help").string());
  CMainFrame* frame = m_app->GetMainFrame();
  ASSERT_NE(frame, nullptr);
  frame->ShowWindow(SW_SHOWMAXIMIZED);
  m_clock.Advance(CSplashWnd::kTimerMs);  // the splash has had its time
  mv::apptest::SettleOnDisplay(40);
  m_app->OnIdle(0);
  mv::apptest::SettleOnDisplay(20);
  Shot("first_start.png");

  for (int i = 0; i < CMavelinApp::kToolbarCount; ++i)
    if (CMVSToolBar* bar = m_app->GetToolbar(i)) frame->ShowControlBar(bar, TRUE, FALSE);
  m_app->ScriptEditor()->ShowOutput();
  frame->RecalcLayout();
  (void)mv::help::SetDynamicHelpTopic(57600);
  m_app->OnIdle(0);
  mv::apptest::SettleOnDisplay(40);
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
  Shot("first_start_all_bars.png");
  for (int i = 0; i < CMavelinApp::kToolbarCount; ++i) {
    CMVSToolBar* bar = m_app->GetToolbar(i);
    ASSERT_NE(bar, nullptr) << i;
    EXPECT_TRUE(bar->IsWindowVisible()) << i;
  }
  EXPECT_TRUE(m_app->GetStatusBar().IsWindowVisible());
}
