// A fresh profile: the documents and libraries folders the preferences name
// by default are made in the user's data folder, so the preferences can be
// confirmed from the first start on.
#include <cups/cups.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/default_folders.h"
#include "app/preferences.h"
#include "app/prefs_sheet.h"
#include "app/tests/program_window.h"
#include "platform/afx/afx_doc_manager.h"
#include "platform/afx/afx_preview.h"
#include "platform/controls/print_provider.h"
#include "platform/afx/afx_property_sheet.h"
#include "platform/base/utf16.h"

namespace {

namespace fs = std::filesystem;

std::u16string FirstRunText(const fs::path& path) { return mv::Utf8ToUtf16(path.string()); }

// The default folder preferences against a program folder and a data folder.
class FirstRunFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() / ("mvfirstrun-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "program");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }
  fs::path m_dir;
};

TEST_F(FirstRunFolders, OnlyMissingDefaultsAreMadeInTheDataFolder) {
  const CMVPreferences defaults;
  ASSERT_EQ(defaults.PathDocs, u"Samples");
  ASSERT_EQ(defaults.PathLibs, u"Libraries");
  struct Case {
    const char* name;
    bool programHasSamples;
    std::u16string docs;        // PathDocs before the start
    std::u16string openDir;     // the open dialog's remembered folder
    bool dataIsWritable;
    std::optional<std::string> docsAfter;  // below the data folder; none: unchanged
  };
  const Case cases[] = {
      {"fresh profile", false, u"Samples", u"Samples", true, "Samples"},
      {"the program folder has it", true, u"Samples", u"Samples", true, std::nullopt},
      {"the user chose another folder", false, u"My Drawings", u"Samples", true, std::nullopt},
      {"the data folder cannot be made", false, u"Samples", u"Samples", false, std::nullopt},
      {"the open dialog moved on", false, u"Samples", u"/srv/drawings", true, "Samples"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path program = m_dir / c.name / "program";
    fs::create_directories(program);
    if (c.programHasSamples) fs::create_directories(program / "Samples");
    fs::path data = m_dir / c.name / "data";
    if (!c.dataIsWritable) {
      std::ofstream(m_dir / c.name / "file") << "x";
      data = m_dir / c.name / "file" / "data";  // below a file
    }
    CMVPreferences prefs;
    prefs.PathDocs = c.docs;
    prefs.strOpenDir = c.openDir;
    mv::MakeMissingDefaultFolders(prefs, FirstRunText(program) + u"/", FirstRunText(data));

    if (c.docsAfter) {
      EXPECT_EQ(prefs.PathDocs, FirstRunText(data / *c.docsAfter));
      EXPECT_TRUE(fs::is_directory(data / *c.docsAfter));
    } else {
      EXPECT_EQ(prefs.PathDocs, c.docs);
      EXPECT_FALSE(fs::exists(data / "Samples"));
    }
    // The open dialog follows the documents folder only while it still names the default.
    EXPECT_EQ(prefs.strOpenDir, c.openDir == c.docs ? prefs.PathDocs : c.openDir);
    if (c.dataIsWritable) {
      // Templates and libraries share one default folder, as does the save dialog.
      EXPECT_EQ(prefs.PathLibs, FirstRunText(data / "Libraries"));
      EXPECT_EQ(prefs.PathTempls, prefs.PathLibs);
      EXPECT_EQ(prefs.strSaveDir, prefs.PathLibs);
      EXPECT_TRUE(fs::is_directory(data / "Libraries"));
    } else {
      EXPECT_EQ(prefs.PathLibs, u"Libraries");
    }
  }
}

// Tools > Preferences on a fresh profile: the paths page shown, OK pressed.
class FreshProfile : public mv::apptest::ProgramWindow {
 protected:
  void SetUp() override {
    ProgramWindow::SetUp();
    if (const char* home = std::getenv("HOME")) m_oldHome = home;
    if (const char* dataHome = std::getenv("XDG_DATA_HOME")) m_oldDataHome = dataHome;
    fs::create_directories(m_dir / "home");
    ::setenv("HOME", (m_dir / "home").c_str(), 1);
    ::unsetenv("XDG_DATA_HOME");
  }
  void TearDown() override {
    ProgramWindow::TearDown();
    if (m_oldHome) ::setenv("HOME", m_oldHome->c_str(), 1);
    else ::unsetenv("HOME");
    if (m_oldDataHome) ::setenv("XDG_DATA_HOME", m_oldDataHome->c_str(), 1);
  }
  std::optional<std::string> m_oldHome;
  std::optional<std::string> m_oldDataHome;
};

// The sheet's first tick shows the paths page and presses OK; a sheet
// still open at the next tick refused, and is cancelled.
int g_freshSheetTicks = 0;
bool g_freshSheetRefused = false;

void PathsPageThenOk(HWND, UINT, UINT_PTR timer, DWORD) {
  auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(::GetActiveWindow()));
  if (sheet == nullptr) return;
  if (g_freshSheetTicks++ == 0) {
    sheet->SetActivePage(kPrefsTabPaths);
    sheet->PressButton(PSBTN_OK);
    return;
  }
  ::KillTimer(nullptr, timer);
  g_freshSheetRefused = true;
  sheet->PressButton(PSBTN_CANCEL);
}

TEST_F(FreshProfile, PreferencesAreConfirmedOnTheFirstStart) {
  StartProgram({});
  const fs::path data = m_dir / "home/.local/share/Halvard/Mavelin";
  EXPECT_TRUE(fs::is_directory(data / "Samples"));
  EXPECT_TRUE(fs::is_directory(data / "Libraries"));

  g_freshSheetTicks = 0;
  g_freshSheetRefused = false;
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, &PathsPageThenOk);
  ChooseMenuCommand(CMavelinApp::kCmdPreferences);
  ::KillTimer(nullptr, timer);
  ASSERT_GE(g_freshSheetTicks, 1) << "the sheet was shown";
  EXPECT_FALSE(g_freshSheetRefused);
  for (const std::u16string& message : m_messages)
    EXPECT_EQ(message.find(u"Path not found"), std::u16string::npos) << mv::Utf16ToUtf8(message);

  HKEY root = m_app->GetAppRegistryKey();
  ASSERT_NE(root, nullptr);
  CMVPreferences stored;
  stored.PathDocs.clear();
  stored.PathLibs.clear();
  AppHistories histories;
  mv::LoadPreferences(root, stored, histories);
  RegCloseKey(root);
  EXPECT_EQ(stored.PathDocs, FirstRunText(data / "Samples"));
  EXPECT_EQ(stored.PathTempls, FirstRunText(data / "Libraries"));
  EXPECT_EQ(stored.PathLibs, FirstRunText(data / "Libraries"));
  EXPECT_TRUE(fs::is_directory(data / "Samples"));
}

// Without any print queue, as on a machine nothing was set up on: the
// preview shows the drawing on the default paper, and printing goes to a
// PDF file the user names.
TEST_F(FreshProfile, WithoutAPrinterThePreviewShowsAndPrintingWritesAPdf) {
  // A print service with no queue. CUPS keeps the server it first read
  // from the environment: it is told the server itself, and is told to read
  // the environment again afterwards.
  cupsSetServer("/nonexistent/cups.sock");
  mv::SetPrintProvider(mv::MakeCupsPrintProvider());
  StartProgram({});
  ASSERT_FALSE(m_app->Documents().empty()) << "the first start opens a new drawing";
  ASSERT_EQ(mv::ThePrintProvider().Printers().size(), 1u) << "only the file printer";

  ChooseMenuCommand(ID_FILE_PRINT_PREVIEW);
  auto* preview = dynamic_cast<CPreviewView*>(m_app->GetMainFrame()->GetActiveView());
  EXPECT_NE(preview, nullptr) << "the preview shows";
  if (preview != nullptr) {
    preview->OnPreviewClose();
    RunLoop();
  }

  const fs::path pdf = m_dir / "printed.pdf";
  mv::SetFilePrompt([&](mv::FilePromptRequest& request) {
    request.fileName = mv::Utf8ToUtf16(pdf.string()).c_str();
    return true;
  });
  ChooseMenuCommand(ID_FILE_PRINT_DIRECT);
  mv::SetFilePrompt(nullptr);
  std::string head(4, '\0');
  std::ifstream(pdf, std::ios::binary).read(head.data(), 4);
  EXPECT_EQ(head, "%PDF");
  for (const std::u16string& message : m_messages) ADD_FAILURE() << mv::Utf16ToUtf8(message);

  mv::SetPrintProvider(nullptr);
  cupsSetServer(nullptr);
}

}  // namespace
