// The slide show in the program: a file opened from a path naming "outlook"
// starts it over the new document, F5's command starts it for the active
// drawing, the main frame offers no accelerators meanwhile. On an X display
// (display_shot.sh) the show is left with its panel faded in and
// photographed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "app/document_services.h"
#include "app/main_frame.h"
#include "app/mavelin_app.h"
#include "app/tests/display_settle.h"
#include "core/util/wizards_library.h"
#include "docwindows/slide_show.h"
#include "fileformat/binary/document_file.h"
#include "model/document/mv_page.h"
#include "platform/afx/afx_resource.h"
#include "platform/controls/message_box.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"
#include "app/tests/start_without_gallery.h"

namespace {

namespace fs = std::filesystem;

class SlideShowWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { mv::InstallDocumentServices(); }

  virtual void StartWindowSystem() {
    mv::ResetWindowSystem();
    mv::SetScreenSize(1024, 768);
  }

  void SetUp() override {
    StartWindowSystem();
    if (IsSkipped()) return;
    mv::ClearResources();
    m_dir = fs::temp_directory_path() / ("mvshow-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(m_dir / "Outlook");
    ::setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
    mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
      m_boxes.push_back(request.text);
      return IDOK;
    });
  }

  void TearDown() override {
    if (CMVFullScrWnd* show = CMVFullScrWnd::Running()) show->DestroyWindow();
    if (m_app && m_app->m_pMainWnd && m_app->m_pMainWnd->GetSafeHwnd()) m_app->m_pMainWnd->DestroyWindow();
    m_app.reset();
    CWnd::DeleteTempMap();
    mv::SetMessageBoxAnswerer(nullptr);
    mv::ResetWindowSystem();
    mv::ClearResources();
    std::error_code ignored;
    if (!m_dir.empty()) fs::remove_all(m_dir, ignored);
  }

  bool Start(std::vector<std::string> args) {
    m_app = std::make_unique<CMavelinApp>();
    m_app->SetArguments(std::move(args));
    mv::apptest::TurnOffStartGallery();
    const bool started = m_app->InitInstance() != FALSE;
    mv::PumpMessages();
    return started;
  }

  std::string MakeDocument(const fs::path& path, std::vector<std::u16string> pages) {
    CMVDocument doc;
    for (const std::u16string& page : pages) doc.AddPage(page);
    EXPECT_TRUE(mv::SaveDocumentFile(doc, path.string()).ok());
    return path.string();
  }

  mv::RegistryStore m_store;
  mv::ScopedRegistry m_useStore{m_store};
  fs::path m_dir;
  std::vector<std::u16string> m_boxes;
  std::unique_ptr<CMavelinApp> m_app;
};

TEST_F(SlideShowWindow, AnOutlookPathStartsTheShowAndF5StartsItAgain) {
  const std::string path = MakeDocument(m_dir / "Outlook" / "talk.mvd", {u"Intro", u"Plan", u"End"});
  ASSERT_TRUE(Start({path}));
  ASSERT_EQ(m_app->Documents().size(), 1u);
  CMVFullScrWnd* show = CMVFullScrWnd::Running();
  ASSERT_NE(show, nullptr);
  EXPECT_EQ(show->GetCurrentPageIndex(), 0);
  EXPECT_EQ(show->GetPanelRect().right - show->GetPanelRect().left, 451);  // the program's panel picture
  CMainFrame* frame = m_app->GetMainFrame();
  EXPECT_EQ(frame->GetDefaultAccelerator(), nullptr);

  show->SendMessage(WM_KEYDOWN, VK_ESCAPE);
  mv::PumpMessages();
  EXPECT_EQ(CMVFullScrWnd::Running(), nullptr);
  EXPECT_NE(frame->GetDefaultAccelerator(), nullptr);

  frame->SendMessage(WM_COMMAND, CMavelDoc::kCmdSlideShow);
  mv::PumpMessages();
  show = CMVFullScrWnd::Running();
  ASSERT_NE(show, nullptr);
  show->SendMessage(WM_KEYDOWN, VK_END);
  EXPECT_EQ(show->GetCurrentPageIndex(), 2);
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(SlideShowWindow, OnlyTheShowsKeysReachTheProgramWhileItRuns) {
  const std::string path = MakeDocument(m_dir / "Outlook" / "talk.mvd", {u"Intro", u"Plan", u"End"});
  ASSERT_TRUE(Start({path}));
  // The wizards library beside the program holds the key filter.
  ASSERT_NE(mv::GetWizardsLibrary(), nullptr);
  ASSERT_TRUE(mv::IsWizardsKeyHookInstalled());
  CMVFullScrWnd* show = CMVFullScrWnd::Running();
  ASSERT_NE(show, nullptr);
  auto keyQueued = [] {
    MSG msg;
    const bool queued = PeekMessageW(&msg, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE) != FALSE;
    mv::PumpMessages();
    return queued;
  };
  mv::input::Key('A');
  EXPECT_FALSE(keyQueued());
  mv::input::Key(VK_RIGHT);
  EXPECT_TRUE(keyQueued());
  EXPECT_EQ(show->GetCurrentPageIndex(), 1);
  mv::input::Key(VK_ESCAPE);
  EXPECT_TRUE(keyQueued());
  ASSERT_EQ(CMVFullScrWnd::Running(), nullptr);
  mv::input::Key('A');
  EXPECT_TRUE(keyQueued());
}

TEST_F(SlideShowWindow, AnOrdinaryPathOpensNoShow) {
  const std::string path = MakeDocument(m_dir / "talk.mvd", {u"Intro"});
  ASSERT_TRUE(Start({path}));
  ASSERT_EQ(m_app->Documents().size(), 1u);
  EXPECT_EQ(CMVFullScrWnd::Running(), nullptr);
}

// On the X display of display_shot.sh.
class SlideShowOnDisplay : public SlideShowWindow {
 protected:
  void StartWindowSystem() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !std::getenv("MV_SHOT_DIR")) GTEST_SKIP() << "runs on a virtual X server (display_shot.sh)";
    mv::ResetWindowSystem();
    ASSERT_TRUE(mv::StartX11Display(display));
  }
  void TearDown() override {
    SlideShowWindow::TearDown();
    mv::StopDisplay();
  }
  static void Settle(int rounds) {
    mv::apptest::SettleOnDisplay(rounds);
  }
};

TEST_F(SlideShowOnDisplay, ThePlanWithItsPanel) {
  // The program's window test document: a plan of rooms on its first page.
  const fs::path site = fs::path(MV_TEST_BINARY_DIR) / "site.mvd";
  if (!fs::exists(site)) GTEST_SKIP() << "needs the window test's site.mvd";
  fs::copy_file(site, m_dir / "Outlook" / "site.mvd");
  ASSERT_TRUE(Start({(m_dir / "Outlook" / "site.mvd").string()}));
  Settle(20);
  CMVFullScrWnd* show = CMVFullScrWnd::Running();
  ASSERT_NE(show, nullptr);
  show->SendMessage(WM_KEYDOWN, VK_RIGHT);
  show->SendMessage(WM_KEYDOWN, VK_LEFT);
  // Moves count once the show has run for a second; a quick one fades the
  // panel in, the pointer resting on the next arrow keeps it shown.
  Settle(45);
  const RECT next = show->GetNextArrowRect();
  show->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(200, 200));
  ::usleep(30000);
  show->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM((next.left + next.right) / 2, (next.top + next.bottom) / 2));
  Settle(30);
  EXPECT_EQ(show->GetFadeState(), CMVFullScrWnd::kShown);
  EXPECT_EQ(show->GetCurrentPageIndex(), 0);
  const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/slide_show.png";
  const std::string command = "import -window root '" + shot + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::printf("screenshot of the slide show in %s\n", shot.c_str());
}

}  // namespace
