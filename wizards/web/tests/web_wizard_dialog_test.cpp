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
#include "wizards/tests/dialog_script.h"
#include "wizards/web/tests/web_fixture_server.h"
#include "wizards/web/web_settings.h"
#include "wizards/web/web_wizard_dialog.h"

namespace mv::wizards::web {
namespace {

using mv::wizards::test::DialogScript;
using mv::wizards::test::Step;

HWND Active() { return ::GetActiveWindow(); }
HWND Item(int id) { return mv::wizards::test::VisibleItem(id); }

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

class WebWizardDialogTest : public mv::wizards::test::WizardsLibraryTest {
 protected:
  WebWizardDialogTest() : WizardsLibraryTest(640, 480) {}
  void SetUp() override {
    // The library's result files go to a folder of this test.
    m_folder = std::filesystem::temp_directory_path() / ("mv_wizweb_dialog_" + std::to_string(::getpid()));
    std::filesystem::create_directories(m_folder);
    const char* previous = std::getenv("TMPDIR");
    if (previous) m_previousTmp = previous;
    ::setenv("TMPDIR", m_folder.c_str(), 1);
    WizardsLibraryTest::SetUp();
  }
  void TearDown() override {
    WizardsLibraryTest::TearDown();
    if (m_previousTmp.empty())
      ::unsetenv("TMPDIR");
    else
      ::setenv("TMPDIR", m_previousTmp.c_str(), 1);
    std::error_code ignored;
    std::filesystem::remove_all(m_folder, ignored);
  }

  int Run(const char* name, char16_t* buffer, std::vector<Step> steps) {
    auto symbol = m_library->Symbol(name);
    EXPECT_TRUE(symbol.ok()) << name;
    if (!symbol.ok()) return -1;
    DialogScript::Current().Start(std::move(steps), 6000);
    int result;
    if (std::string(name) == "RunSiteMapperWizard")
      result = reinterpret_cast<int (*)(char16_t*, int)>(symbol.value())(buffer, 0);
    else
      result = reinterpret_cast<int (*)(char16_t*)>(symbol.value())(buffer);
    EXPECT_TRUE(DialogScript::Current().Stop()) << "the script stopped early";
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
