// The legacy mapper and builder as a script of the program runs them:
// through the library's exports, in the loading program's window system,
// with a timer of that window system playing the user inside the dialogs'
// modal loops while their workers crawl and build.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/shared_library.h"
#include "platform/base/utf16.h"
#include "platform/controls/common_controls.h"
#include "platform/controls/common_dialogs.h"
#include "platform/controls/controls.h"
#include "platform/controls/message_box.h"
#include "platform/controls/shell_browse.h"
#include "platform/registry/registry_store.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "wizards/legacy/tests/legacy_test_files.h"
#include "wizards/legacy/legacy_settings.h"
#include "wizards/legacy/legacy_templates.h"
#include "wizards/legacy/tests/local_http_server.h"

namespace mv::wizards {
namespace {

namespace fs = std::filesystem;

// Played by the timer: each step is tried on every tick until it answers
// true; then the next one.
using Step = std::function<bool()>;
std::vector<Step> g_legacySteps;
std::size_t g_legacyNextStep = 0;
int g_legacyTicks = 0;

// The visible control `id` of the window titled `title` (the active window
// when none is given).
HWND Control(int id, const char16_t* title = nullptr) {
  HWND window = title != nullptr ? ::FindWindowW(nullptr, title) : ::GetActiveWindow();
  if (window == nullptr || !::IsWindowVisible(window)) return nullptr;
  struct Search {
    int id;
    HWND found;
  } search{id, nullptr};
  ::EnumChildWindows(
      window,
      [](HWND hwnd, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        if (::GetDlgCtrlID(hwnd) == s->id && ::IsWindowVisible(hwnd)) {
          s->found = hwnd;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void PlayLegacyDialog(HWND, UINT, UINT_PTR, DWORD) {
  // A dialog that never ends fails the test instead of hanging it.
  if (++g_legacyTicks > 3000) {
    if (HWND window = ::GetActiveWindow()) ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    return;
  }
  // A step that pumps messages (a screenshot) must not meet itself again.
  static bool playing = false;
  if (playing) return;
  playing = true;
  if (g_legacyNextStep < g_legacySteps.size() && g_legacySteps[g_legacyNextStep]()) ++g_legacyNextStep;
  playing = false;
}

Step WhenShown(int id, std::function<void()> act, const char16_t* title = nullptr) {
  return [id, act, title] {
    if (Control(id, title) == nullptr) return false;
    act();
    return true;
  };
}
Step WhenTrue(std::function<bool()> condition) { return condition; }
void Click(int id, const char16_t* title = nullptr) {
  HWND button = Control(id, title);
  ASSERT_NE(button, nullptr) << id;
  ::SendMessageW(button, BM_CLICK, 0, 0);
}
// For a button whose handler runs a modal loop of its own: the step ends
// first, so that the next one can play inside that loop.
void PostClick(int id) {
  HWND button = Control(id);
  ASSERT_NE(button, nullptr) << id;
  ::PostMessageW(button, BM_CLICK, 0, 0);
}
void SetText(int id, const std::u16string& text) { ::SetWindowTextW(Control(id), text.c_str()); }
bool Checked(int id) { return ::SendMessageW(Control(id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
std::u16string TextOf(int id) {
  char16_t buffer[512] = {};
  if (HWND control = Control(id)) ::GetWindowTextW(control, buffer, 512);
  return buffer;
}
// The screen as it stands, left in the build folder for a look.
void Shot(const std::string& name) {
  mv::PumpMessages();
  const fs::path folder = fs::path(MV_TEST_BINARY_DIR) / "test-output";
  fs::create_directories(folder);
  EXPECT_TRUE(mv::SaveScreenPng((folder / name).string()).ok());
}
std::vector<std::u16string> Rows(int id) {
  HWND combo = Control(id);
  std::vector<std::u16string> rows;
  const LRESULT count = ::SendMessageW(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char16_t buffer[512] = {};
    ::SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
    rows.emplace_back(buffer);
  }
  return rows;
}
class LegacyDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::ResetWindowSystem();
    mv::SetScreenSize(640, 420);
    InitCommonControls();
    mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
      m_boxes.push_back(Utf16ToUtf8(request.caption) + ": " + Utf16ToUtf8(request.text));
      return IDOK;
    });
    m_registry = std::make_unique<ScopedRegistry>(m_store);
    char folder[] = "/tmp/mv-legacy-dialogs-XXXXXX";
    m_work = ::mkdtemp(folder);
    m_previous = fs::current_path();
    fs::current_path(m_work);
    auto loaded = mv::SharedLibrary::Load(MV_WIZARDS_LIBRARY_PATH);
    ASSERT_TRUE(loaded.ok());
    m_library = std::move(loaded).value();
  }
  void TearDown() override {
    m_library.reset();
    m_registry.reset();
    mv::SetMessageBoxAnswerer(nullptr);
    mv::ResetWindowSystem();
    fs::current_path(m_previous);
    std::error_code error;
    fs::remove_all(m_work, error);
  }

  // Runs export `name` over `path` with `steps` played; its result.
  int Run(const char* name, const std::u16string& path, std::vector<Step> steps) {
    auto symbol = m_library->Symbol(name);
    EXPECT_TRUE(symbol.ok()) << name;
    if (!symbol.ok()) return -2;
    g_legacySteps = std::move(steps);
    g_legacyNextStep = 0;
    g_legacyTicks = 0;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, PlayLegacyDialog);
    const int result = reinterpret_cast<int (*)(const char16_t*)>(symbol.value())(path.c_str());
    ::KillTimer(nullptr, timer);
    EXPECT_EQ(g_legacyNextStep, g_legacySteps.size()) << "the script stopped early";
    g_legacySteps.clear();
    return result;
  }
  std::u16string InWork(const std::string& name) const { return Utf8ToUtf16((m_work / name).string()); }

  RegistryStore m_store;
  std::unique_ptr<ScopedRegistry> m_registry;
  std::unique_ptr<mv::SharedLibrary> m_library;
  std::vector<std::string> m_boxes;
  fs::path m_work, m_previous;
};

TEST_F(LegacyDialogs, MapperCrawlsTheSiteIntoTheSiteMapFile) {
  testing::LocalHttpServer server;
  server.AddPage("index.html", "<a href=\"a.html\">a</a><a href=\"pic.gif\">p</a>");
  server.AddPage("a.html", "<a href=\"index.html\">home</a>");
  ASSERT_TRUE(server.Start());
  const std::string start = server.Origin() + "/index.html";
  const int result = Run("SiteMapperDlg", InWork("site.map"),
                         {WhenShown(kMapAddress,
                                    [&] {
                                      EXPECT_EQ(TextOf(kMapDepth), u"0");  // nothing stored yet
                                      SetText(kMapAddress, Utf8ToUtf16(start));
                                      Click(kMapLog);
                                      Shot("legacy_mapper.png");
                                      Click(IDOK);
                                    })});
  EXPECT_EQ(result, 0);
  const std::string o = server.Origin();
  EXPECT_EQ(testing::ReadWholeFile(m_work / "site.map"), "1\t0\t" + o + "/index.html\tHome page\n2\t1\t" + o +
                                               "/a.html\tWeb page\n3\t1\t" + o + "/pic.gif\tGraphic\n4\t2\t" + o +
                                               "/index.html\tMet Home page\n");
  EXPECT_NE(testing::ReadWholeFile(m_work / "log.txt").find(o + "/a.html\n"), std::string::npos);
  EXPECT_TRUE(m_boxes.empty());
  MapperSettings stored;
  stored.Load();
  EXPECT_EQ(stored.history, std::vector<std::u16string>{Utf8ToUtf16(start)});
  EXPECT_EQ(stored.log, 1);
}

TEST_F(LegacyDialogs, MapperOptionsAndEmptyAddress) {
  bool hostAfterDisable = false, hostAfterClick = false, hostFree = true;
  const int result = Run("SiteMapperDlg", InWork("site.map"),
                         {WhenShown(kMapAddress, [&] {
                           Click(kMapNoDepthCheck);
                           hostAfterDisable = Checked(kMapHostOnly);
                           Click(kMapHostOnly);  // undone while depth checking is off
                           hostAfterClick = Checked(kMapHostOnly);
                           Click(kMapNoDepthCheck);
                           Click(kMapHostOnly);
                           hostFree = Checked(kMapHostOnly);
                           Click(IDOK);  // no address: a message, the dialog stays
                           Click(IDCANCEL);
                         })});
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(hostAfterDisable);
  EXPECT_TRUE(hostAfterClick);
  EXPECT_FALSE(hostFree);
  EXPECT_EQ(m_boxes, std::vector<std::string>{"Warning!: There is an empty data field!"});
  EXPECT_FALSE(fs::exists(m_work / "site.map"));
}

TEST_F(LegacyDialogs, MapperHistoryKeepsTenAddresses) {
  MapperSettings stored;
  for (int i = 9; i >= 0; --i) stored.history.push_back(u"http://127.0.0.1:1/" + Utf8ToUtf16(std::to_string(i)));
  stored.depth = 2;
  stored.Save();
  std::vector<std::u16string> shown;
  std::u16string depthShown;
  // Nothing listens on port 1: the start page fails and the crawl ends.
  const int result = Run("SiteMapperDlg", InWork("site.map"),
                         {WhenShown(kMapAddress, [&] {
                           shown = Rows(kMapAddress);
                           depthShown = TextOf(kMapDepth);
                           SetText(kMapAddress, u"http://127.0.0.1:1/new");
                           Click(IDOK);
                         })});
  EXPECT_EQ(result, 0);
  EXPECT_EQ(shown, stored.history);
  EXPECT_EQ(depthShown, u"2");
  EXPECT_EQ(testing::ReadWholeFile(m_work / "site.map"), "1\t0\thttp://127.0.0.1:1/new\tErrorHTTP\n");
  MapperSettings after;
  after.Load();
  ASSERT_EQ(after.history.size(), 10u);
  EXPECT_EQ(after.history.front(), u"http://127.0.0.1:1/new");
  EXPECT_EQ(after.history.back(), u"http://127.0.0.1:1/1");  // 0, the oldest, is gone
}

TEST_F(LegacyDialogs, StopInTheProgressWindowWritesNoFile) {
  // A server that takes connections and never answers.
  const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(silent, 4), 0);
  ::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &size);
  const std::u16string start = u"http://127.0.0.1:" + Utf8ToUtf16(std::to_string(ntohs(address.sin_port))) + u"/";
  const auto begun = std::chrono::steady_clock::now();
  const int result = Run("SiteMapperDlg", InWork("site.map"),
                         {WhenShown(kMapAddress,
                                    [&] {
                                      SetText(kMapAddress, start);
                                      Click(IDOK);
                                    }),
                          WhenShown(
                              IDCANCEL,
                              [] {
                                Shot("legacy_mapping_progress.png");
                                Click(IDCANCEL, u"Progress");
                              },
                              u"Progress")});
  ::close(silent);
  EXPECT_EQ(result, -1);
  EXPECT_FALSE(fs::exists(m_work / "site.map"));
  // Stop did not wait for the transfer's own time-out.
  EXPECT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(20));
}

TEST_F(LegacyDialogs, BrowserButtonStartsTheStoredProgramOrAsksForOne) {
  // A "browser" that writes down what it was given.
  const fs::path browser = m_work / "browser.sh";
  std::ofstream(browser) << "#!/bin/sh\nprintf '%s' \"$1\" > \"" << (m_work / "opened.txt").string() << ".tmp\"\nmv \""
                         << (m_work / "opened.txt").string() << ".tmp\" \"" << (m_work / "opened.txt").string()
                         << "\"\n";
  fs::permissions(browser, fs::perms::owner_all);
  auto opened = [this] { return fs::exists(m_work / "opened.txt"); };
  const std::u16string page = u"http://www.sample.org/?a=b&c=$(touch x)";
  Run("SiteMapperDlg", InWork("site.map"),
      {WhenShown(kMapAddress,
                 [&] {
                   SetText(kMapAddress, page);
                   PostClick(kMapBrowser);  // nothing stored: the message, then the file dialog
                 }),
       WhenShown(kFileName,
                 [&] {
                   SetText(kFileName, Utf8ToUtf16(browser.string()));
                   Click(IDOK);
                 }),
       WhenTrue(opened), WhenShown(kMapAddress, [] { Click(IDCANCEL); })});
  EXPECT_EQ(m_boxes, std::vector<std::string>{"Warning!: Can't load register information.\n Please select the browser "
                                              "program to use."});
  EXPECT_EQ(testing::ReadWholeFile(m_work / "opened.txt"), Utf16ToUtf8(page));
  EXPECT_FALSE(fs::exists(m_work / "x"));
  EXPECT_EQ(LoadMapperBrowser(), Utf8ToUtf16(browser.string()));

  // Stored: started at once. With Ctrl held: asked again.
  fs::remove(m_work / "opened.txt");
  m_boxes.clear();
  bool asked = false;
  Run("SiteMapperDlg", InWork("site.map"),
      {WhenShown(kMapAddress,
                 [&] {
                   SetText(kMapAddress, u"http://www.sample.org/");
                   Click(kMapBrowser);
                 }),
       WhenTrue(opened), WhenShown(kMapAddress, [] { mv::input::KeyDown(VK_CONTROL); }),
       WhenShown(kMapAddress, [] { PostClick(kMapBrowser); }),
       WhenShown(kFileName,
                 [&] {
                   asked = true;
                   mv::input::KeyUp(VK_CONTROL);
                   Click(IDCANCEL);
                 }),
       WhenShown(kMapAddress, [] { Click(IDCANCEL); })});
  EXPECT_TRUE(m_boxes.empty());
  EXPECT_EQ(testing::ReadWholeFile(m_work / "opened.txt"), "http://www.sample.org/");
  EXPECT_TRUE(asked);
}

TEST_F(LegacyDialogs, BuilderBuildsThePagesAndRemembersItsChoices) {
  const std::u16string map = Utf8ToUtf16(std::string(MV_TEST_DATA_DIR) + "/sample.map");
  const std::u16string out = InWork("out");
  fs::create_directories(m_work / "chosen");
  std::u16string chooserCaption, chosenShown, typedShown;
  const int result =
      Run("SiteBuilderDlg", map,
          {WhenShown(kBuildFolder, [] { PostClick(kBuildFolderButton); }),
           WhenShown(kBrowseEdit,
                     [&] {
                       char16_t caption[64] = {};
                       ::GetWindowTextW(::GetActiveWindow(), caption, 64);
                       chooserCaption = caption;
                       SetText(kBrowseEdit, InWork("chosen"));
                       Click(IDOK);
                     }),
           WhenShown(kBuildFolder, [&] {
            chosenShown = TextOf(kBuildFolder);
            // Leaving the field turns backslashes into slashes.
            ::SetFocus(Control(kBuildFolder));
            SetText(kBuildFolder, u"typed\\folder");
            ::SetFocus(Control(kBuildIndexRadio));
            typedShown = TextOf(kBuildFolder);
            SetText(kBuildFolder, out);
            Click(kBuildDefaultRadio);
            HWND extensions = Control(kBuildExtension);
            EXPECT_EQ(Rows(kBuildExtension), (std::vector<std::u16string>{u"htm", u"html", u"phtml", u"shtml"}));
            ::SendMessageW(extensions, CB_SETCURSEL, 3, 0);
            Shot("legacy_builder.png");
            Click(IDOK);
          })});
  EXPECT_EQ(result, 0);
  EXPECT_EQ(chooserCaption, u"Choose folder");
  EXPECT_EQ(chosenShown, InWork("chosen"));
  EXPECT_EQ(typedShown, u"typed/folder");
  EXPECT_EQ(m_boxes, std::vector<std::string>{"Done!: Building is complete. Result saved in\n" + Utf16ToUtf8(out)});
  EXPECT_TRUE(fs::exists(m_work / "out/sample/default.shtml"));
  EXPECT_TRUE(fs::exists(m_work / "out/sample/docs/default.shtml"));
  EXPECT_EQ(testing::ReadWholeFile(m_work / "out/sample/img/p.gif"), "");

  // The next opening shows the choices.
  bool indexChecked = true, defaultChecked = false;
  std::u16string extension;
  std::vector<std::u16string> folders;
  Run("SiteBuilderDlg", map,
      {WhenShown(kBuildFolder, [&] {
        indexChecked = Checked(kBuildIndexRadio);
        defaultChecked = Checked(kBuildDefaultRadio);
        extension = TextOf(kBuildExtension);
        folders = Rows(kBuildFolder);
        Click(IDCANCEL);
      })});
  EXPECT_FALSE(indexChecked);
  EXPECT_TRUE(defaultChecked);
  EXPECT_EQ(extension, u"shtml");
  EXPECT_EQ(folders, std::vector<std::u16string>{out});
}

TEST_F(LegacyDialogs, BuilderTellsWhatWentWrong) {
  // No folder: a message, the dialog stays; an unreadable map: its message,
  // then "Process terminate".
  Run("SiteBuilderDlg", InWork("missing.map"),
      {WhenShown(kBuildFolder, [&] {
        Click(IDOK);
        SetText(kBuildFolder, InWork("out"));
        Click(IDOK);
      })});
  EXPECT_EQ(m_boxes, (std::vector<std::string>{"Warning!: There is an empty data field!",
                                               "Warning!: Error: Can't open file.", "Warning!: Process terminate"}));
  EXPECT_FALSE(fs::exists(m_work / "out"));
}

TEST_F(LegacyDialogs, StopWhileReadingClosesWithoutAMessage) {
  // The map is a pipe: reading waits for each line the test writes.
  const fs::path pipe = m_work / "slow.map";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::atomic<bool> stopped{false};
  // The reader may have gone when the last line is written.
  const auto previousPipe = ::signal(SIGPIPE, SIG_IGN);
  std::thread writer([&] {
    std::ofstream feed(pipe);
    feed << "1\t0\thttp://www.s.com/\tHome page\n" << std::flush;
    while (!stopped.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    feed << "2\t1\thttp://www.s.com/a.html\tWeb page\n" << std::flush;
  });
  Run("SiteBuilderDlg", Utf8ToUtf16(pipe.string()),
      {WhenShown(kBuildFolder,
                 [&] {
                   SetText(kBuildFolder, InWork("out"));
                   Click(IDOK);
                 }),
       WhenTrue([&] {
         // Stopped once the first line is in, while the reader waits for more.
         HWND count = Control(kReadProgCount, u"Progress...");
         char16_t text[16] = {};
         if (count == nullptr || ::GetWindowTextW(count, text, 16) == 0 || std::u16string(text) == u"0") return false;
         Click(IDCANCEL, u"Progress...");
         stopped.store(true);
         return true;
       })});
  stopped.store(true);
  writer.join();
  ::signal(SIGPIPE, previousPipe);
  EXPECT_TRUE(m_boxes.empty());
  EXPECT_FALSE(fs::exists(m_work / "out"));
}

}  // namespace
}  // namespace mv::wizards
