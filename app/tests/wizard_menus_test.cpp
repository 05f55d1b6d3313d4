// The wizards a user reaches from the menu bar: the scripts the program
// ships put them there, and each one, chosen from its menu item and
// answered as a user answers it, ends in the drawing it wrote or drew, open
// in the program, or in the files it builds. The web wizards crawl servers
// the test runs on 127.0.0.1; the network wizards browse a fixed network
// installed in the process, never the real one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/document_services.h"
#include "app/mavelin_app.h"
#include "app/tests/display_settle.h"
#include "app/tests/start_without_gallery.h"
#include "app/tests/wizard_staff_source.h"
#include "core/property_numbers.h"
#include "core/util/string_path.h"
#include "dialogs/xml_warn_dialog.h"
#include "docwindows/mavel_doc.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "model/shapes/place_object.h"
#include "model/shapes/custom_property.h"
#include "model/text/text_object.h"
#include "platform/afx/afx_property_sheet.h"
#include "platform/base/utf16.h"
#include "platform/controls/message_box.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "uiframework/mvs_menu_bar.h"
#include "wizards/legacy/legacy_templates.h"
#include "wizards/network/tests/net_fixture.h"
#include "wizards/orgchart/orgchart_wizard.h"
#include "wizards/planning/calendar_dialog.h"
#include "wizards/planning/task_dialog.h"
#include "wizards/tests/dialog_script.h"
#include "wizards/web/tests/web_fixture_server.h"
#include "wizards/web/web_wizard_dialog.h"

namespace {

namespace fs = std::filesystem;
using mv::wizards::test::DialogScript;
using mv::wizards::test::Step;
using mv::wizards::web::test::FixtureServer;

HWND Item(int id) { return mv::wizards::test::VisibleItem(id); }

// The step that waits for control `id` of the active dialog, then acts.
Step WhenShown(int id, std::function<void()> act) {
  return [id, act] {
    if (Item(id) == nullptr) return false;
    act();
    return true;
  };
}
// The boxes a running wizard showed. The XML reader's warnings box, should
// one open over a wizard's drawing, is closed at once and its text kept
// here, so that the test fails on it instead of waiting out its time.
std::vector<std::string>* g_boxesShown = nullptr;
void CloseXmlWarnings(HWND, UINT, UINT_PTR, DWORD) {
  auto* warnings = dynamic_cast<CMVXmlWarnDlg*>(CWnd::FromHandlePermanent(::GetActiveWindow()));
  if (warnings == nullptr || g_boxesShown == nullptr || !::IsWindowVisible(warnings->GetSafeHwnd())) return;
  g_boxesShown->push_back(mv::Utf16ToUtf8(warnings->GetMessage()));
  warnings->PostMessage(WM_COMMAND, IDCANCEL, 0);
}

// Posted, so that a dialog the command opens runs its loop outside the step.
void Post(UINT command) { ::PostMessageW(::GetActiveWindow(), WM_COMMAND, command, 0); }
void PostClick(int id) {
  ::PostMessageW(::GetActiveWindow(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
}

class WizardMenusOnDisplay : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { mv::InstallDocumentServices(); }

  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !std::getenv("MV_SHOT_DIR")) GTEST_SKIP() << "runs on a virtual X server (display_shot.sh)";
    mv::ResetWindowSystem();
    ASSERT_TRUE(mv::StartX11Display(display));
    m_dir = fs::temp_directory_path() / ("mvwizardmenus-" + std::to_string(::getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "data");
    fs::create_directories(m_dir / "tmp");
    // The application data folder a profile has; the wizards make only their own folders in it.
    fs::create_directories(m_dir / "appdata");
    // A user with no script of their own: the program's starts.
    Set("XDG_DATA_HOME", (m_dir / "data").string());
    // The web wizards write into the temporary folder, the network
    // scanner into the wizards' data folder.
    Set("TMPDIR", (m_dir / "tmp").string());
    Set("APPDATA", (m_dir / "appdata").string());
    mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
      m_boxes.push_back(mv::Utf16ToUtf8(request.text));
      return IDOK;
    });
    m_app = std::make_unique<CMavelinApp>();
    mv::apptest::TurnOffStartGallery();
    ASSERT_TRUE(m_app->InitInstance());
    mv::apptest::SettleOnDisplay(10);
  }

  void TearDown() override {
    if (m_app && m_app->m_pMainWnd && m_app->m_pMainWnd->GetSafeHwnd()) m_app->m_pMainWnd->DestroyWindow();
    m_app.reset();
    CWnd::DeleteTempMap();
    mv::SetMessageBoxAnswerer(nullptr);
    mv::StopDisplay();
    mv::ResetWindowSystem();
    for (const auto& [name, value] : m_environment) {
      if (value) ::setenv(name.c_str(), value->c_str(), 1);
      else ::unsetenv(name.c_str());
    }
    std::error_code ignored;
    if (!m_dir.empty()) fs::remove_all(m_dir, ignored);
  }

  void Set(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    m_environment.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    ::setenv(name, value.c_str(), 1);
  }

  // The command of the item `caption` of the menu bar's "Wizards" menu; 0
  // when the bar has no such item.
  UINT WizardCommand(const std::u16string& caption) {
    const HMENU bar = m_app->GetMenuBar().GetCurrentMenu();
    for (int i = 0; i < ::GetMenuItemCount(bar); ++i) {
      char16_t title[64] = {};
      ::GetMenuStringW(bar, static_cast<UINT>(i), title, 64, MF_BYPOSITION);
      if (std::u16string(title) != u"Wizards") continue;
      const HMENU wizards = ::GetSubMenu(bar, i);
      for (int j = 0; j < ::GetMenuItemCount(wizards); ++j) {
        char16_t text[64] = {};
        ::GetMenuStringW(wizards, static_cast<UINT>(j), text, 64, MF_BYPOSITION);
        if (std::u16string(text) == caption) return ::GetMenuItemID(wizards, j);
      }
    }
    return 0;
  }

  // Chooses the item as the menu does and plays `steps` in the wizard's
  // dialogs; the drawing the wizard opened, or null when none opened within
  // `seconds`.
  CMavelDoc* RunWizard(const std::u16string& caption, std::vector<Step> steps, int seconds = 60) {
    const std::size_t before = m_app->Documents().size();
    RunWizardUntil(caption, std::move(steps), [&] { return m_app->Documents().size() > before; }, seconds);
    return m_app->Documents().size() > before ? m_app->Documents().back() : nullptr;
  }
  // The same for a wizard whose end `done` tells.
  void RunWizardUntil(const std::u16string& caption, std::vector<Step> steps, const std::function<bool()>& done,
                      int seconds = 60) {
    const UINT command = WizardCommand(caption);
    EXPECT_NE(command, 0u) << "no menu item " << mv::Utf16ToUtf8(caption) << (m_boxes.empty() ? "" : ": ")
                           << (m_boxes.empty() ? "" : m_boxes.front());
    if (command == 0) return;
    DialogScript::Current().Start(std::move(steps), seconds * 100);
    g_boxesShown = &m_boxes;
    const UINT_PTR watch = ::SetTimer(nullptr, 0, 20, &CloseXmlWarnings);
    m_app->m_pMainWnd->PostMessage(WM_COMMAND, command, 0);
    for (int round = 0; round < seconds * 10 && !done(); ++round) mv::apptest::SettleOnDisplay(4);
    ::KillTimer(nullptr, watch);
    g_boxesShown = nullptr;
    EXPECT_TRUE(DialogScript::Current().Stop()) << "the wizard's dialogs were answered";
    mv::apptest::SettleOnDisplay(10);
  }

  // The objects of the drawing's first page.
  static std::size_t ObjectCount(CMavelDoc& doc) {
    CMVPage* page = doc.GetModel().GetPageCount() > 0 ? doc.GetModel().GetPageAt(0) : nullptr;
    return page ? page->GetMembers().size() : 0;
  }
  // The texts of the first page's objects, in page order; empty ones left out.
  static std::vector<std::string> Texts(CMavelDoc& doc) {
    std::vector<std::string> texts;
    CMVPage* page = doc.GetModel().GetPageCount() > 0 ? doc.GetModel().GetPageAt(0) : nullptr;
    if (page == nullptr) return texts;
    for (CMVPaint* paint : page->GetMembers()) {
      const CMVText* text = paint->GetTextBlockIfAny();
      if (text != nullptr && !text->GetString().empty()) texts.push_back(mv::Utf16ToUtf8(text->GetString()));
    }
    return texts;
  }
  // The first page's objects joined at both ends to other objects.
  static int GluedConnectors(CMavelDoc& doc) {
    CMVPage* page = doc.GetModel().GetPageCount() > 0 ? doc.GetModel().GetPageAt(0) : nullptr;
    int glued = 0;
    if (page == nullptr) return glued;
    for (CMVPaint* paint : page->GetMembers()) {
      CMVConnectCells* cells = paint->GetConnectCellsIfAny();
      if (cells != nullptr && cells->objBegin.GetLong() > 0 && cells->objEnd.GetLong() > 0) ++glued;
    }
    return glued;
  }
  // The names of the first page's objects.
  static std::vector<std::string> Names(CMavelDoc& doc) {
    std::vector<std::string> names;
    CMVPage* page = doc.GetModel().GetPageCount() > 0 ? doc.GetModel().GetPageAt(0) : nullptr;
    if (page == nullptr) return names;
    for (CMVPaint* paint : page->GetMembers()) names.push_back(mv::Utf16ToUtf8(paint->NameCell().GetText()));
    return names;
  }

  // The org charts' boxes: Ann's and Bob's link to their mail addresses,
  // Cid's and Dee's to nothing; each carries its phone as a custom property.
  static void ExpectMailAndPhones(CMavelDoc& doc) {
    CMVPage* page = doc.GetModel().GetPageAt(0);
    const char* phones[] = {"100", "101", "102", "103"};
    for (int i = 0; i < 4; ++i) {
      CMVPaint* box = page->GetMembers()[static_cast<std::size_t>(i)];
      ASSERT_EQ(box->GetCustomPropCount(), 1) << i;
      EXPECT_EQ(mv::Utf16ToUtf8(box->GetCustomPropAt(0)->GetLabel()), "Phone");
      EXPECT_EQ(mv::Utf16ToUtf8(box->GetCustomPropAt(0)->GetValue()), phones[i]);
      EXPECT_EQ(box->GetHyperlink() > 0, i < 2) << i;
    }
  }
  // On the wizard's custom-fields page: `column` moved to the chosen list.
  static void AddCustomColumn(const char16_t* column) {
    const LRESULT at = ::SendMessageW(Item(mv::wizards::kOrgAvailableList), LB_FINDSTRINGEXACT,
                                      static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(column));
    ::SendMessageW(Item(mv::wizards::kOrgAvailableList), LB_SETCURSEL, static_cast<WPARAM>(at), 0);
    ::SendMessageW(Item(mv::wizards::kOrgAddButton), BM_CLICK, 0, 0);
  }

  // The wizard's result file, in the temporary folder (a folder of the
  // library's own inside it).
  void ExpectResultFile(CMavelDoc& doc) {
    const fs::path path = mv::ToFileSystemPath(doc.GetPathName());
    EXPECT_EQ(path.filename(), "out.mvx");
    EXPECT_EQ(path.string().rfind((m_dir / "tmp").string(), 0), 0u) << path;
  }

  void Shot(const char* name) {
    const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/" + name;
    ASSERT_EQ(std::system(("import -window root '" + shot + "'").c_str()), 0);
    std::printf("screenshot in %s\n", shot.c_str());
  }

  mv::RegistryStore m_store;
  mv::ScopedRegistry m_useStore{m_store};
  fs::path m_dir;
  std::vector<std::pair<std::string, std::optional<std::string>>> m_environment;
  std::vector<std::string> m_boxes;
  std::unique_ptr<CMavelinApp> m_app;
};

TEST_F(WizardMenusOnDisplay, TheWebSiteMapOfALocalSite) {
  FixtureServer server(FixtureServer::kHttp, MV_WIZARDS_WEB_TEST_DATA);
  ASSERT_NE(server.Port(), 0) << "the local HTTP server did not start";
  using namespace mv::wizards::web;
  // The address typed in; the link list is not opened in a browser here.
  CMavelDoc* doc = RunWizard(u"Web Site Map...",
                             {WhenShown(kAddressList,
                                        [&] {
                                          ::SetWindowTextW(Item(kAddressList), server.Url("index.html").c_str());
                                          PostClick(kSettingsButton);
                                        }),
                              WhenShown(kOpenHtmlCheck,
                                        [] {
                                          if (::SendMessageW(Item(kOpenHtmlCheck), BM_GETCHECK, 0, 0) == BST_CHECKED)
                                            ::SendMessageW(Item(kOpenHtmlCheck), BM_CLICK, 0, 0);
                                          Post(IDOK);
                                        }),
                              [] {
                                if (Item(kOpenHtmlCheck) != nullptr || Item(kAddressList) == nullptr) return false;
                                Post(IDOK);
                                return true;
                              }});
  ASSERT_NE(doc, nullptr) << "the map opened";
  ExpectResultFile(*doc);
  // The site's pages and files, each joined to the page linking to it, in
  // the shapes of the site-map library the program ships: the start page
  // as a home page.
  EXPECT_GE(ObjectCount(*doc), 10u);
  const std::vector<std::string> names = Names(*doc);
  EXPECT_NE(std::find(names.begin(), names.end(), "Home page"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "Web page"), names.end());
  EXPECT_GE(GluedConnectors(*doc), 9);
  EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
  Shot("wizard_web_site_map.png");
}

TEST_F(WizardMenusOnDisplay, TheStructureOfALocalFtpSite) {
  FixtureServer server(FixtureServer::kFtp, MV_WIZARDS_WEB_TEST_DATA);
  ASSERT_NE(server.Port(), 0) << "the local FTP server did not start (python3-pyftpdlib)";
  using namespace mv::wizards::web;
  CMavelDoc* doc = RunWizard(u"FTP Site Structure...", {WhenShown(kAddressList, [&] {
                               ::SetWindowTextW(Item(kAddressList), server.Url("").c_str());
                               Post(IDOK);
                             })});
  ASSERT_NE(doc, nullptr) << "the structure opened";
  ExpectResultFile(*doc);
  // Six folders and files below the root, each joined to its folder.
  EXPECT_GE(ObjectCount(*doc), 6u);
  EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
  Shot("wizard_ftp_site.png");
}

// The organisation chart of a comma-separated staff list, on a page for each
// person at the top: a box for each person with their name and title, a row
// a level, and each box joined to the box of the person's manager.
TEST_F(WizardMenusOnDisplay, TheOrganizationChartOfAStaffList) {
  const fs::path staff = m_dir / "staff.csv";
  std::ofstream(staff) << "Name,Title,Reports To,Mail,Phone\nAnn,Chief,,ann@example.org,100\n"
                          "Bob,Engineer,Ann,bob@example.org,101\nEve,Director,,,104\nCid,Designer,Ann,,102\n"
                          "Dee,Intern,Bob,,103\nFay,Clerk,Eve,,105\n";
  auto send = [](UINT command) { ::SendMessageW(::GetActiveWindow(), WM_COMMAND, command, 0); };
  CMavelDoc* doc =
      RunWizard(u"Organization Chart...",
                {WhenShown(mv::wizards::kOrgSourceEdit,
                           [&] {
                             ::SendMessageW(Item(mv::wizards::kOrgFileRadio), BM_CLICK, 0, 0);
                             ::SetWindowTextW(Item(mv::wizards::kOrgSourceEdit), mv::Utf8ToUtf16(staff.string()).c_str());
                             send(ID_WIZNEXT);
                           }),
                 WhenShown(mv::wizards::kOrgNameList, [&] { send(ID_WIZNEXT); }),
                 WhenShown(mv::wizards::kOrgAvailableList,
                           [&] {
                             AddCustomColumn(u"Phone");
                             send(ID_WIZNEXT);
                           }),
                 WhenShown(mv::wizards::kOrgFewPagesRadio,
                           [&] {
                             ::SendMessageW(Item(mv::wizards::kOrgFewPagesRadio), BM_CLICK, 0, 0);
                             send(ID_WIZFINISH);
                           })});
  ASSERT_NE(doc, nullptr) << "the chart opened";
  // On several pages: Ann's people on the first, Eve's on the second.
  ASSERT_EQ(doc->GetModel().GetPageCount(), 2);
  EXPECT_EQ(ObjectCount(*doc), 7u) << "four boxes and three lines";
  EXPECT_EQ(doc->GetModel().GetPageAt(1)->GetMembers().size(), 3u) << "two boxes and a line";
  const std::vector<std::string> texts = Texts(*doc);
  EXPECT_EQ(texts, (std::vector<std::string>{"Ann\nChief", "Bob\nEngineer", "Cid\nDesigner", "Dee\nIntern"}));
  EXPECT_EQ(GluedConnectors(*doc), 3);
  ExpectMailAndPhones(*doc);
  EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
  Shot("wizard_org_chart.png");
}

// The same chart from an ODBC data source: the table chosen, the title and
// reports-to columns picked by hand; the script reads the rows the wizard's
// query fetches.
TEST_F(WizardMenusOnDisplay, TheOrganizationChartOfADatabaseTable) {
  const std::u16string source = mv::apptest::MakeWizardStaffSource();
  ASSERT_FALSE(source.empty()) << "the SQLite ODBC data source could not be made (libsqliteodbc)";
  auto send = [](UINT command) { ::SendMessageW(::GetActiveWindow(), WM_COMMAND, command, 0); };
  auto pick = [](int list, const char16_t* row) {
    const LRESULT at = ::SendMessageW(Item(list), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                      reinterpret_cast<LPARAM>(row));
    ::SendMessageW(Item(list), CB_SETCURSEL, static_cast<WPARAM>(at), 0);
  };
  CMavelDoc* doc = RunWizard(
      u"Organization Chart...",
      {WhenShown(mv::wizards::kOrgSourceEdit,
                 [&] {
                   ::SendMessageW(Item(mv::wizards::kOrgOdbcRadio), BM_CLICK, 0, 0);
                   ::SetWindowTextW(Item(mv::wizards::kOrgSourceEdit), source.c_str());
                   send(ID_WIZNEXT);
                 }),
       WhenShown(mv::wizards::kOrgTableList,
                 [&] {
                   const LRESULT at = ::SendMessageW(Item(mv::wizards::kOrgTableList), LB_FINDSTRINGEXACT,
                                                     static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(u"Staff"));
                   ::SendMessageW(Item(mv::wizards::kOrgTableList), LB_SETCURSEL, static_cast<WPARAM>(at), 0);
                   send(ID_WIZNEXT);
                 }),
       WhenShown(mv::wizards::kOrgNameList,
                 [&] {
                   pick(mv::wizards::kOrgTitleList, u"Post");
                   pick(mv::wizards::kOrgReportsToList, u"Boss");
                   send(ID_WIZNEXT);
                 }),
       WhenShown(mv::wizards::kOrgAvailableList,
                 [&] {
                   AddCustomColumn(u"Phone");
                   send(ID_WIZNEXT);
                 }),
       WhenShown(mv::wizards::kOrgFewPagesRadio, [&] { send(ID_WIZFINISH); })});
  ASSERT_NE(doc, nullptr) << "the chart opened";
  EXPECT_EQ(ObjectCount(*doc), 7u) << "four boxes and three lines";
  EXPECT_EQ(Texts(*doc), (std::vector<std::string>{"Ann\nChief", "Bob\nEngineer", "Cid\nDesigner", "Dee\nIntern"}));
  EXPECT_EQ(GluedConnectors(*doc), 3);
  ExpectMailAndPhones(*doc);
  EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
}

// Two tasks added in the task list: the list is kept in the documents
// folder, and the drawing shows each task's title and its bar.
TEST_F(WizardMenusOnDisplay, TheProjectTasksDrawnFromTheTaskList) {
  auto click = [](int id) {
    ::SendMessageW(::GetActiveWindow(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
  };
  CMavelDoc* doc = RunWizard(u"Project Tasks...", {WhenShown(mv::wizards::kTaskInsertButton, [&] {
                                                     click(mv::wizards::kTaskInsertButton);
                                                     click(mv::wizards::kTaskInsertButton);
                                                     click(mv::wizards::kTaskCreateButton);
                                                   })});
  ASSERT_NE(doc, nullptr) << "the drawing opened";
  EXPECT_EQ(ObjectCount(*doc), 4u) << "a title and a bar a task";
  // Without a calendar, by days: a one-day task's bar is 40 wide.
  EXPECT_DOUBLE_EQ(doc->GetModel().GetPageAt(0)->GetMembers()[1]->GetCell(MVPT_WIDTH, 0, 0)->GetDouble(), 40);
  EXPECT_EQ(Texts(*doc).size(), 2u);
  bool listed = false;
  for (const auto& entry : fs::recursive_directory_iterator(m_dir))
    listed = listed || entry.path().filename() == "Project Tasks.txt";
  EXPECT_TRUE(listed) << "the task list was written";
  EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
  Shot("wizard_project_tasks.png");
}

// The calendar set to weeks is kept in the documents folder, and the task
// drawing then gives a day a quarter of the width it has by days.
TEST_F(WizardMenusOnDisplay, TheProjectCalendarSetsTheTaskDrawingsScale) {
  auto send = [](UINT command) { ::SendMessageW(::GetActiveWindow(), WM_COMMAND, command, 0); };
  bool saved = false;
  RunWizardUntil(u"Project Calendar...", {WhenShown(mv::wizards::kCalendarScaleBox, [&] {
                   ::SendMessageW(Item(mv::wizards::kCalendarScaleBox), CB_SETCURSEL, 1, 0);  // Week
                   send(IDOK);
                 })},
                 [&] {
                   for (const auto& entry : fs::recursive_directory_iterator(m_dir))
                     saved = saved || entry.path().filename() == "Project Calendar.txt";
                   return saved;
                 });
  ASSERT_TRUE(saved) << "the calendar was kept";
  std::string values;
  for (const auto& entry : fs::recursive_directory_iterator(m_dir))
    if (entry.path().filename() == "Project Calendar.txt") std::getline(std::ifstream(entry.path()), values);
  EXPECT_EQ(values.size() > 2 ? values.substr(values.size() - 2) : values, " 1") << values;

  auto click = [](int id) {
    ::SendMessageW(::GetActiveWindow(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
  };
  CMavelDoc* doc = RunWizard(u"Project Tasks...", {WhenShown(mv::wizards::kTaskInsertButton, [&] {
                                                     click(mv::wizards::kTaskInsertButton);
                                                     click(mv::wizards::kTaskCreateButton);
                                                   })});
  ASSERT_NE(doc, nullptr) << "the drawing opened";
  ASSERT_EQ(ObjectCount(*doc), 2u) << "the task's title and bar";
  // A new task takes one day from today, the calendar's first day.
  CMVPaint* bar = doc->GetModel().GetPageAt(0)->GetMembers()[1];
  EXPECT_DOUBLE_EQ(bar->GetCell(MVPT_WIDTH, 0, 0)->GetDouble(), 10);
  EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
}

// A local site crawled into a site map, then built into a local copy of its
// pages in the folder typed in; the builder says where.
TEST_F(WizardMenusOnDisplay, TheWebSiteBuilderCopiesALocalSite) {
  FixtureServer server(FixtureServer::kHttp, MV_WIZARDS_WEB_TEST_DATA);
  ASSERT_NE(server.Port(), 0) << "the local HTTP server did not start";
  const fs::path out = m_dir / "copy";
  auto click = [](int id) {
    ::PostMessageW(::GetActiveWindow(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
  };
  RunWizardUntil(u"Web Site Builder...",
                 {WhenShown(mv::wizards::kMapAddress,
                            [&] {
                              ::SetWindowTextW(Item(mv::wizards::kMapAddress), server.Url("index.html").c_str());
                              click(IDOK);
                            }),
                  WhenShown(mv::wizards::kBuildFolder,
                            [&] {
                              ::SetWindowTextW(Item(mv::wizards::kBuildFolder),
                                               mv::Utf8ToUtf16(out.string()).c_str());
                              click(IDOK);
                            })},
                 [&] { return !m_boxes.empty(); });
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes.front().rfind("Building is complete.", 0), 0u) << m_boxes.front();
  bool page = false;
  if (fs::is_directory(out))
    for (const auto& entry : fs::recursive_directory_iterator(out)) page = page || entry.path().extension() == ".htm";
  EXPECT_TRUE(page) << "the copy holds the site's pages";
}

// The fixed office network drawn: the wizard's progress runs to its end on
// its own, and the drawing it wrote opens with each server, share and
// printer in the shapes of the program's network library.
TEST_F(WizardMenusOnDisplay, TheNetworkDiagramOfAFixedNetwork) {
  auto network = mv::wizards::network::test::OfficeNetwork();
  mv::net::test::ScopedNetwork installed(network);
  CMavelDoc* doc = RunWizard(u"Network Diagram...", {}, 60);
  ASSERT_NE(doc, nullptr) << "the diagram opened" << (m_boxes.empty() ? "" : ": ") << (m_boxes.empty() ? "" : m_boxes.front());
  EXPECT_GT(network->opened, 0) << "the wizard browsed the installed network";
  // The drawing names the library the program ships by the name it is
  // found by, not by a file in the user's libraries folder that is not there.
  std::stringstream written;
  written << std::ifstream(mv::ToFileSystemPath(doc->GetPathName()), std::ios::binary).rdbuf();
  EXPECT_NE(written.str().find("MasterLibrary='Computers and Network\\Logical Network Diagram.mvl'"), std::string::npos);
  // The root, the network, the domain, two servers, two disks and a printer,
  // each but the root joined to its container.
  EXPECT_EQ(GluedConnectors(*doc), 7);
  const std::vector<std::string> texts = Texts(*doc);
  for (const char* name : {"ALPHA", "BETA", "docs", "laser", "public"})
    EXPECT_NE(std::find_if(texts.begin(), texts.end(),
                           [&](const std::string& text) { return text.find(name) != std::string::npos; }),
              texts.end())
        << name;
  EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
  Shot("wizard_network_diagram.png");
}

// The structure of the same network written to the documents folder, with
// every server and share and the servers' addresses.
TEST_F(WizardMenusOnDisplay, TheNetworkStructureOfAFixedNetwork) {
  auto network = mv::wizards::network::test::OfficeNetwork();
  mv::net::test::ScopedNetwork installed(network);
  const std::vector<std::string> parts = {
      "<remotename>\\\\ALPHA</remotename>",        "<remotename>\\\\BETA</remotename>",
      "<remotename>\\\\ALPHA\\docs</remotename>",  "<remotename>\\\\ALPHA\\laser</remotename>",
      "<remotename>\\\\BETA\\public</remotename>", "<serverip>10.0.0.1\n",
      "192.168.1.20</serverip>"};
  std::string text;
  auto written = [&] {
    text.clear();
    for (const auto& entry : fs::recursive_directory_iterator(m_dir))
      if (entry.path().filename() == "Network Structure.xml") {
        std::stringstream read;
        read << std::ifstream(entry.path(), std::ios::binary).rdbuf();
        text = read.str();
      }
    return std::all_of(parts.begin(), parts.end(),
                       [&](const std::string& part) { return text.find(part) != std::string::npos; });
  };
  RunWizardUntil(u"Network Structure...", {}, written, 60);
  ASSERT_FALSE(text.empty()) << "the structure was written";
  for (const std::string& part : parts) EXPECT_NE(text.find(part), std::string::npos) << part << " in\n" << text;
  // The wizard's closing count of what it found.
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_NE(m_boxes.front().find("Servers\t\t\t     2"), std::string::npos) << m_boxes.front();
  EXPECT_NE(m_boxes.front().find("Total\t\t\t     7"), std::string::npos) << m_boxes.front();
}

}  // namespace
