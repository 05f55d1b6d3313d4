// The web wizards as a script of the program runs them: through the
// library's exports, in the loading program's window system, with a timer
// playing the user inside the dialogs' modal loops.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/shared_library.h"
#include "platform/controls/common_controls.h"
#include "platform/controls/controls.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "wizards/web/tests/web_fixture_server.h"
#include "wizards/web/web_settings.h"
#include "wizards/web/web_wizard_dialog.h"

namespace mv::wizards::web {
namespace {

using Step = std::function<bool()>;
std::vector<Step> g_steps;
std::size_t g_nextStep = 0;
int g_ticks = 0;

HWND Active() { return ::GetActiveWindow(); }

HWND Item(int id) {
  struct Search {
    int id;
    HWND found;
  } search{id, nullptr};
  HWND window = Active();
  if (window == nullptr) return nullptr;
  ::EnumChildWindows(
      window,
      [](HWND hwnd, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<Search*>(param);
        if (::GetDlgCtrlID(hwnd) == s->id && ::IsWindowVisible(hwnd) && ::IsWindowVisible(::GetParent(hwnd))) {
          s->found = hwnd;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

void PlayUser(HWND, UINT, UINT_PTR, DWORD) {
  if (++g_ticks > 6000) {
    if (HWND window = Active()) ::PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
    return;
  }
  // A step that pumps messages must not meet itself again.
  static bool playing = false;
  if (playing) return;
  playing = true;
  if (g_nextStep < g_steps.size() && g_steps[g_nextStep]()) ++g_nextStep;
  playing = false;
}

Step WhenShown(int id, std::function<void()> act) {
  return [id, act] {
    if (Item(id) == nullptr) return false;
    act();
    return true;
  };
}
std::u16string TextOf(int id) {
  char16_t buffer[512] = {};
  if (HWND control = Item(id)) ::GetWindowTextW(control, buffer, 512);
  return buffer;
}
void SetText(int id, const std::u16string& text) { ::SetWindowTextW(Item(id), text.c_str()); }
// Posted, so that a dialog the command opens runs its loop outside the step.
void Post(UINT command) { ::PostMessageW(Active(), WM_COMMAND, command, 0); }
void PostClick(int id) { ::PostMessageW(Active(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id))); }
std::vector<std::u16string> Rows(int id) {
  std::vector<std::u16string> rows;
  HWND control = Item(id);
  const LRESULT count = ::SendMessageW(control, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char16_t buffer[512] = {};
    ::SendMessageW(control, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
    rows.emplace_back(buffer);
  }
  return rows;
}

class WebWizardDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::ResetWindowSystem();
    mv::SetScreenSize(640, 480);
    InitCommonControls();
    m_folder = std::filesystem::temp_directory_path() / ("mv_wizweb_dialog_" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_folder);
    const char* previous = std::getenv("TMPDIR");
    if (previous) m_previousTmp = previous;
    ::setenv("TMPDIR", m_folder.c_str(), 1);
    auto loaded = mv::SharedLibrary::Load(MV_WIZARDS_LIBRARY_PATH);
    ASSERT_TRUE(loaded.ok());
    m_library = std::move(loaded).value();
  }
  void TearDown() override {
    m_library.reset();
    mv::ResetWindowSystem();
    if (m_previousTmp.empty())
      ::unsetenv("TMPDIR");
    else
      ::setenv("TMPDIR", m_previousTmp.c_str(), 1);
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }

  int Run(const char* name, char16_t* buffer, std::vector<Step> steps) {
    g_steps = std::move(steps);
    g_nextStep = 0;
    g_ticks = 0;
    auto symbol = m_library->Symbol(name);
    EXPECT_TRUE(symbol.ok()) << name;
    if (!symbol.ok()) return -1;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, PlayUser);
    int result;
    if (std::string(name) == "RunSiteMapperWizard")
      result = reinterpret_cast<int (*)(char16_t*, int)>(symbol.value())(buffer, 0);
    else
      result = reinterpret_cast<int (*)(char16_t*)>(symbol.value())(buffer);
    ::KillTimer(nullptr, timer);
    EXPECT_EQ(g_nextStep, g_steps.size()) << "the script stopped early";
    g_steps.clear();
    return result;
  }

  std::vector<std::u16string> History(int mode) {
    std::vector<std::u16string> history;
    CWebScannerSettings ignored;
    LoadWebWizardState(mode, history, ignored);
    return history;
  }

  RegistryStore m_store;
  ScopedRegistry m_registry{m_store};
  std::filesystem::path m_folder;
  std::string m_previousTmp;
  std::unique_ptr<mv::SharedLibrary> m_library;
};

TEST_F(WebWizardDialogTest, MapperThroughItsSettingsSheetWritesTheDocument) {
  test::FixtureServer server;
  if (server.Port() == 0) GTEST_SKIP() << "no local HTTP server";
  SaveWebWizardState(kMapperMode, u"", {u"http://earlier.example/"}, CWebScannerSettings{});
  std::vector<std::u16string> rows;
  std::u16string title, prompt, summaryBefore, summaryAfter;
  char16_t buffer[256] = {};
  const int result = Run(
      "RunSiteMapperWizard", buffer,
      {WhenShown(kAddressList,
                 [&] {
                   char16_t caption[64] = {};
                   ::GetWindowTextW(Active(), caption, 64);
                   title = caption;
                   prompt = TextOf(kPromptText);
                   rows = Rows(kAddressList);
                   summaryBefore = TextOf(kSummaryText);
                   SetText(kAddressList, server.Url("index.html"));
                   PostClick(kSettingsButton);
                 }),
       WhenShown(kDepthEdit,
                 [&] {
                   SetText(kDepthEdit, u"5000");
                   ::SendMessageW(Item(kOpenHtmlCheck), BM_CLICK, 0, 0);
                   Post(IDOK);
                 }),
       [&] {
         if (Item(kDepthEdit) != nullptr || Item(kSummaryText) == nullptr) return false;
         summaryAfter = TextOf(kSummaryText);
         Post(IDOK);
         return true;
       }});
  EXPECT_EQ(title, u"Web Site Mapper");
  EXPECT_EQ(prompt, u"Enter URL:");
  EXPECT_EQ(rows, std::vector<std::u16string>{u"http://earlier.example/"});
  EXPECT_NE(summaryBefore.find(u"Depth level: 3"), std::u16string::npos);
  EXPECT_NE(summaryAfter.find(u"Depth level: 1000"), std::u16string::npos);
  EXPECT_EQ(result, 1);
  const std::filesystem::path document(std::string(buffer, buffer + std::char_traits<char16_t>::length(buffer)));
  EXPECT_EQ(document.filename(), "out.mvx");
  EXPECT_GT(std::filesystem::file_size(document), 100u);
  EXPECT_FALSE(std::filesystem::exists(document.parent_path() / "out.html"));
  // The history and the settings as the user left them.
  EXPECT_EQ(History(kMapperMode), (std::vector<std::u16string>{server.Url("index.html"), u"http://earlier.example/"}));
  std::vector<std::u16string> ignored;
  CWebScannerSettings stored;
  LoadWebWizardState(kMapperMode, ignored, stored);
  EXPECT_EQ(stored.depth, 1000);
  EXPECT_FALSE(stored.openHtmlResult);
}

TEST_F(WebWizardDialogTest, MapperKeepsAnEmptyAddressOpenAndCancelWritesNothing) {
  SaveWebWizardState(kMapperMode, u"", {u"http://a/", u"http://b/"}, CWebScannerSettings{});
  bool stillOpen = false;
  char16_t buffer[256] = {};
  const int result = Run("RunSiteMapperWizard", buffer,
                         {WhenShown(kAddressList,
                                    [&] {
                                      SetText(kAddressList, u"");
                                      Post(IDOK);
                                    }),
                          WhenShown(kAddressList, [&] {
                            stillOpen = true;
                            Post(IDCANCEL);
                          })});
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(result, 0);
  // The path is there whatever the outcome; the file is not.
  const std::filesystem::path document(std::string(buffer, buffer + std::char_traits<char16_t>::length(buffer)));
  EXPECT_EQ(document.filename(), "out.mvx");
  EXPECT_FALSE(std::filesystem::exists(document));
  EXPECT_EQ(History(kMapperMode), (std::vector<std::u16string>{u"http://a/", u"http://b/"}));
}

TEST_F(WebWizardDialogTest, BuilderReturnsTheEnteredFolder) {
  SaveWebWizardState(kBuilderMode, u"", {u"/old/site"}, CWebBuilderSettings{});
  bool settingsHidden = false;
  std::u16string prompt;
  char16_t buffer[256] = u"unchanged";
  const int result = Run("RunSiteBuilderWizard", buffer,
                         {WhenShown(kAddressList, [&] {
                           settingsHidden = Item(kSettingsButton) == nullptr;
                           prompt = TextOf(kPromptText);
                           SetText(kAddressList, u"/srv/new site");
                           Post(IDOK);
                         })});
  EXPECT_EQ(result, 1);
  EXPECT_EQ(std::u16string(buffer), u"/srv/new site");
  EXPECT_TRUE(settingsHidden);
  EXPECT_EQ(prompt, u"Enter path to save:");
  EXPECT_EQ(History(kBuilderMode), (std::vector<std::u16string>{u"/srv/new site", u"/old/site"}));

  char16_t untouched[256] = u"unchanged";
  EXPECT_EQ(Run("RunSiteBuilderWizard", untouched, {WhenShown(kAddressList, [] { Post(IDCANCEL); })}), 0);
  EXPECT_EQ(std::u16string(untouched), u"unchanged");
}

}  // namespace
}  // namespace mv::wizards::web
