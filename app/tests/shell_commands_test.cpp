// The application's shell commands on the headless screen: command files
// run end to end, the help and web commands with their enabled states, the
// about box, and the desktop registration written at the first start.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/about_dialog.h"
#include "app/app_script_host_documents.h"
#include "app/app_libraries.h"
#include "app/app_window_commands.h"
#include "app/command_file.h"
#include "app/main_frame.h"
#include "app/document_services.h"
#include "app/tests/test_shapes.h"
#include "core/hyperlink_book.h"
#include "core/property_numbers.h"
#include "fileformat/binary/library_file.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "app/mail_launch.h"
#include "app/mavelin_app.h"
#include "core/util/shell_open.h"
#include "library/library_bar.h"
#include "core/util/string_path.h"
#include "dialogs/app_message_box.h"
#include "model/connectors/connector.h"
#include "platform/afx/afx_doc_manager.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_resource.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "model/text/text_object.h"
#include "docwindows/mavel_doc.h"
#include "script/objmodel/script_object_model.h"
#include "platform/base/utf16.h"
#include "platform/controls/message_box.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_toolbar.h"
#include "app/prefs_sheet.h"
#include "app/tests/start_without_gallery.h"
#include "platform/afx/afx_property_sheet.h"

namespace {

namespace fs = std::filesystem;

const char kTasks[] =
    "<?xml version='1.0' encoding='utf-8'?>"
    "<CopyPasteCollaborationXMLFormat Sender='Tasks'>"
    "<Task Name='House' ID='1'><Task Name='Walls' ID='2'/><Task Name='Garden' ID='3'>"
    "<Task Name='Trees' ID='4'/></Task></Task>"
    "</CopyPasteCollaborationXMLFormat>";

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ShellCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    mv::ResetWindowSystem();
    mv::SetScreenSize(1024, 768);
    mv::ClearResources();
    CMVSToolBar::ReleaseSharedImages();
    m_dir = fs::temp_directory_path() /
            ("mvshell-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "data");
    ::setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
    mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
      m_boxes.push_back(request.text);
      return m_boxAnswer;
    });
    mv::SetProgramStarter([this](const std::vector<std::string>& argv) {
      m_started.push_back(argv);
      return m_startWorks;
    });
    mv::SetHelpViewer([this](const std::u16string& manual, const std::u16string& topic) {
      m_manuals.push_back(mv::Utf16ToUtf8(manual + u"|" + topic));
    });
  }
  void TearDown() override {
    if (m_app && m_app->m_pMainWnd && m_app->m_pMainWnd->GetSafeHwnd()) m_app->m_pMainWnd->DestroyWindow();
    m_app.reset();
    CWnd::DeleteTempMap();
    mv::SetMessageBoxAnswerer(nullptr);
    mv::SetProgramStarter(nullptr);
    mv::SetHelpViewer(nullptr);
    mv::ResetWindowSystem();
    mv::ClearResources();
    CMVSToolBar::ReleaseSharedImages();
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }

  void Start(std::vector<std::string> args = {"-Embedding"}) {
    m_app = std::make_unique<CMavelinApp>();
    m_app->SetArguments(std::move(args));
    mv::apptest::TurnOffStartGallery();
    ASSERT_TRUE(m_app->InitInstance());
    mv::PumpMessages();
  }

  bool Enabled(UINT id) {
    struct Probe : CCmdUI {
      bool enabled = false;
      void Enable(BOOL on) override { enabled = on != FALSE, m_bEnableChanged = TRUE; }
    } probe;
    probe.m_nID = id;
    probe.DoUpdate(m_app.get(), TRUE);
    return probe.enabled;
  }
  void Run(UINT id) { m_app->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr); }

  std::u16string Path(const std::string& name) const { return mv::Utf8ToUtf16((m_dir / name).string()); }

  mv::RegistryStore m_store;
  mv::ScopedRegistry m_useStore{m_store};
  fs::path m_dir;
  std::unique_ptr<CMavelinApp> m_app;
  std::vector<std::u16string> m_boxes;
  std::vector<std::vector<std::string>> m_started;
  std::vector<std::string> m_manuals;
  bool m_startWorks = true;
  int m_boxAnswer = IDOK;
};

TEST_F(ShellCommands, TaskmapCommandDrawsTheTaskTreeAndCleansUp) {
  Start();
  std::ofstream(m_dir / "tasks.xml") << kTasks;
  std::ofstream(m_dir / "order.mvocmd") << "<Command><Name>Taskmap One</Name><Data Path='" +
                                               (m_dir / "tasks.xml").string() + "' MutexFilePathName='" +
                                               (m_dir / "busy.flag").string() + "'/><Options/></Command>";
  EXPECT_EQ(m_app->OpenDocumentFile(Path("order.mvocmd").c_str()), nullptr) << "a command file is no document";
  EXPECT_TRUE(m_boxes.empty()) << mv::Utf16ToUtf8(m_boxes.front());
  ASSERT_EQ(m_app->Documents().size(), 1u);
  CMVDocument& doc = m_app->Documents()[0]->GetModel();
  ASSERT_GE(doc.GetPageCount(), 1);
  const CMVPage& page = *doc.GetPageAt(0);
  int connectors = 0;
  for (int i = 0; i < page.GetPaintCount(); ++i)
    if (dynamic_cast<const CMVConnector*>(page.GetPaintAt(i))) ++connectors;
  EXPECT_EQ(page.GetPaintCount(), 7) << "four tasks and three connectors";
  EXPECT_EQ(connectors, 3);
  EXPECT_EQ(doc.GetLineJumpDirection(), 0);
  // The command file, the task file and the signal file are gone.
  EXPECT_FALSE(fs::exists(m_dir / "order.mvocmd"));
  EXPECT_FALSE(fs::exists(m_dir / "tasks.xml"));
  EXPECT_FALSE(fs::exists(m_dir / "busy.flag"));
  EXPECT_FALSE(mv::IsCommandFileRunning());
}

TEST_F(ShellCommands, CommandFilesTouchOnlyTheirOwnFiles) {
  Start();
  // The data file lies in another folder: it is read but never deleted,
  // and no signal file is made there.
  fs::create_directories(m_dir / "elsewhere");
  std::ofstream(m_dir / "elsewhere" / "tasks.xml") << kTasks;
  fs::create_directories(m_dir / "cmd");
  std::ofstream(m_dir / "cmd" / "order.mvocmd")
      << "<Command><Name>Taskmap One</Name><Data Path='" + (m_dir / "elsewhere" / "tasks.xml").string() +
             "' MutexFilePathName='" + (m_dir / "elsewhere" / "flag").string() + "'/></Command>";
  m_app->OpenDocumentFile(Path("cmd/order.mvocmd").c_str());
  EXPECT_TRUE(fs::exists(m_dir / "elsewhere" / "tasks.xml"));
  EXPECT_FALSE(fs::exists(m_dir / "elsewhere" / "flag"));
  EXPECT_FALSE(fs::exists(m_dir / "cmd" / "order.mvocmd"));

  // An unknown command draws nothing; its data file beside it still goes.
  m_boxes.clear();
  std::ofstream(m_dir / "data.txt") << "x";
  std::ofstream(m_dir / "other.mvocmd") << "<Command><Name>rm -rf /</Name><Data Path='" +
                                               (m_dir / "data.txt").string() + "'/></Command>";
  const std::size_t before = m_app->Documents().size();
  m_app->OpenDocumentFile(Path("other.mvocmd").c_str());
  EXPECT_FALSE(fs::exists(m_dir / "data.txt"));
  ASSERT_EQ(m_app->Documents().size(), before + 1);
  EXPECT_EQ(m_app->Documents().back()->GetModel().GetPageAt(0)->GetPaintCount(), 0);
  EXPECT_TRUE(m_boxes.empty());

  // A broken command file is reported with the parser's text.
  std::ofstream(m_dir / "broken.mvocmd") << "<Command><Name>Taskmap One</Name>";
  m_app->OpenDocumentFile(Path("broken.mvocmd").c_str());
  ASSERT_FALSE(m_boxes.empty());
  EXPECT_EQ(m_boxes[0].rfind(u"Command file parsing: \n", 0), 0u) << mv::Utf16ToUtf8(m_boxes[0]);
  EXPECT_FALSE(fs::exists(m_dir / "broken.mvocmd"));
}

// Report commands: a report template in the templates' "Project Management"
// folder and the procedure "DigestOne" its script reaches. Documents do not
// keep their scripts in the file yet, so the procedure lives in the
// application's script, which every document's script reaches outward.
class GaugeCommands : public ShellCommands {
 protected:
  // The script engine, as the program installs it.
  static void SetUpTestSuite() { mv::InstallDocumentServices(); }
  void SetUp() override {
    ShellCommands::SetUp();
    Start();
    m_app->Preferences().PathTempls = Path("templates");
    fs::create_directories(m_dir / "templates" / "Project Management");
    CMavelDoc* doc = m_app->OnFileNew();
    ASSERT_NE(doc, nullptr);
    doc->GetModel().GetPageAt(0)->SetName(u"Dashboard");
    ASSERT_TRUE(doc->WriteTemplate((m_dir / "templates" / "Project Management" / "Status.mvt").string()));
    doc->OnCloseDocument();
    std::ofstream(m_dir / "report.xml") << "<Report><Project Name='House' ID='7'/></Report>";
    // The procedure writes the path it was handed into a box on the page.
    SetScript(u"Sub DigestOne(path As String)\nDim s As SHAPE\n"
              u"Dim d As DOCUMENT\nSet d = thisApp.ACTIVEDOC\n"
              u"Set s = d.PAGE(d.PAGESNUM).DRAWRECT(100, 100, 900, 400)\ns.TEXT = path\nEnd Sub\n");
  }
  void SetScript(const std::u16string& source) {
    auto* scripts = static_cast<mv::AppScriptApplication*>(mv::GetScriptApplication());
    scripts->Level().GetProgram()->SetSourceText(source);
    scripts->Level().GetProgram()->SetCompiled(false);
  }
  void CloseAll() {
    for (CMavelDoc* doc : m_app->Documents()) doc->OnCloseDocument();
  }
  // Runs a "Gauge One" command file whose Data element has `data`.
  void RunGauge(const std::string& data) {
    std::ofstream(m_dir / "order.mvocmd") << "<Command><Name>Gauge One</Name><Data " + data + "/></Command>";
    EXPECT_EQ(m_app->OpenDocumentFile(Path("order.mvocmd").c_str()), nullptr);
    EXPECT_FALSE(fs::exists(m_dir / "order.mvocmd"));
    EXPECT_FALSE(mv::IsCommandFileRunning());
  }
  std::string Report() const { return "Path='" + (m_dir / "report.xml").string() + "' "; }

  // The library of report masters, and the book's template: a progress
  // page and the first contents page, framed by a title box.
  void MakeReportBook() {
    CMVDocument source;
    CMVPage& page = source.AddPage(u"Source");
    CMVLibrary library;
    for (const char16_t* name : {u"Costs", u"Risks", u"Home Button", u"Previous Page Button", u"Next Page Button",
                                 u"Select Project Button", u"Select Report Button"}) {
      source.BeginChange(false);
      CMVShape& box = apptest::Box(source, page, 0, 0, 300, 100, RGB(200, 220, 255));
      (void)source.EndChange(false);
      CMVMasterObject& master = library.AddMaster(std::make_unique<CMVMasterObject>(&library));
      master.SetName(name);
      master.SetShape(box.CopyIntoMaster(master));
    }
    fs::create_directories(m_dir / "libraries" / "Project Management");
    ASSERT_TRUE(mv::SaveLibraryFile(library, (m_dir / "libraries" / "Project Management" / "Chartbook.mvl").string()).ok());
    m_app->Preferences().PathLibs = Path("libraries");
    CMavelDoc* doc = m_app->OnFileNew();
    CMVPage& contents = doc->GetModel().AddPage(u"Contents");
    doc->GetModel().BeginChange(false);
    (void)apptest::Box(doc->GetModel(), contents, 0, 0, 2000, 100, RGB(0, 0, 128));
    (void)doc->GetModel().EndChange(false);
    ASSERT_TRUE(doc->WriteTemplate((m_dir / "templates" / "Project Management" / "Book.mvt").string()));
    doc->OnCloseDocument();
  }
};

TEST_F(GaugeCommands, TheTemplatesProcedureReceivesTheReportFile) {
  m_boxAnswer = IDYES;  // the template is trusted when asked
  RunGauge(Report() + "DashboardType='Status' MutexFilePathName='" + (m_dir / "busy.flag").string() + "'");
  // The empty new document went; the report is the template's document.
  ASSERT_EQ(m_app->Documents().size(), 1u);
  CMavelDoc& report = *m_app->Documents()[0];
  EXPECT_EQ(report.GetTemplatePath(), Path("templates/Project Management/Status.mvt"));
  const CMVPage& page = *report.GetModel().GetPageAt(0);
  EXPECT_EQ(page.GetName(), u"Dashboard");
  ASSERT_EQ(page.GetPaintCount(), 1) << "the procedure drew its box";
  CMVText* text = page.GetMembers()[0]->GetTextBlockIfAny();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetString(), Path("report.xml"));
  // Only the trust question was asked; the data and signal files are gone.
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_NE(m_boxes[0].find(u"trust"), std::u16string::npos) << mv::Utf16ToUtf8(m_boxes[0]);
  EXPECT_FALSE(fs::exists(m_dir / "report.xml"));
  EXPECT_FALSE(fs::exists(m_dir / "busy.flag"));

  // A template the user does not trust runs nothing, and says so.
  CloseAll();
  m_boxes.clear();
  m_boxAnswer = IDNO;
  std::ofstream(m_dir / "report.xml") << "<Report/>";
  RunGauge(Report() + "DashboardType='Status'");
  ASSERT_EQ(m_app->Documents().size(), 1u);
  EXPECT_EQ(m_app->Documents()[0]->GetModel().GetPageAt(0)->GetPaintCount(), 0);
  ASSERT_EQ(m_boxes.size(), 2u);
  EXPECT_NE(m_boxes[1].find(u"not trusted"), std::u16string::npos) << mv::Utf16ToUtf8(m_boxes[1]);
}

TEST_F(GaugeCommands, ATemplateWithItsOwnProcedureRunsItsOwn) {
  // The template's stored script has the procedure; the application's
  // script has none.
  CMavelDoc* doc = m_app->OnFileNew();
  ASSERT_NE(doc, nullptr);
  doc->GetModel().SetScriptSource(
      u"Sub DigestOne(path As String)\nDim s As SHAPE\nDim d As DOCUMENT\nSet d = thisApp.ACTIVEDOC\n"
      u"Set s = d.PAGE(1).DRAWRECT(100, 100, 900, 400)\ns.TEXT = \"own \" & path\nEnd Sub\n");
  ASSERT_TRUE(doc->WriteTemplate((m_dir / "templates" / "Project Management" / "Own.mvt").string()));
  doc->OnCloseDocument();
  SetScript(u"Sub Other()\nEnd Sub\n");
  m_boxAnswer = IDYES;
  RunGauge(Report() + "DashboardType='Own'");
  ASSERT_EQ(m_app->Documents().size(), 1u);
  CMavelDoc& report = *m_app->Documents()[0];
  EXPECT_NE(report.GetModel().GetScriptSource().find(u"own "), std::u16string::npos) << "the script came with it";
  const CMVPage& page = *report.GetModel().GetPageAt(0);
  ASSERT_EQ(page.GetPaintCount(), 1) << mv::Utf16ToUtf8(m_boxes.empty() ? u"" : m_boxes.back());
  CMVText* text = page.GetMembers()[0]->GetTextBlockIfAny();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetString(), u"own " + Path("report.xml"));
  EXPECT_FALSE(fs::exists(m_dir / "report.xml"));

  // With the application's script defining the procedure too, the
  // template's script cannot define it again: the command says so and
  // runs neither procedure (the application's ran in its place before).
  CloseAll();
  m_boxes.clear();
  std::ofstream(m_dir / "report.xml") << "<Report/>";
  SetScript(u"Sub DigestOne(path As String)\nSet s = thisApp.ACTIVEDOC.PAGE(1).DRAWRECT(0, 0, 50, 50)\nEnd Sub\n");
  RunGauge(Report() + "DashboardType='Own'");
  ASSERT_EQ(m_app->Documents().size(), 1u);
  EXPECT_EQ(m_app->Documents()[0]->GetModel().GetPageAt(0)->GetPaintCount(), 0);
  ASSERT_FALSE(m_boxes.empty());
  EXPECT_NE(m_boxes.back().find(u"does not compile"), std::u16string::npos) << mv::Utf16ToUtf8(m_boxes.back());
}

TEST_F(GaugeCommands, FailuresAreReportedAndLeaveNoEmptyDrawing) {
  m_boxAnswer = IDYES;
  fs::create_directories(m_dir / "folder.xml");
  struct Case {
    const char* name;
    std::string data;
    std::u16string script;      // empty: the fixture's procedure
    std::u16string says;        // part of the command's report
    std::size_t documentsLeft;  // the template stays open once it opened
  };
  const std::string missing = "Path='" + (m_dir / "gone.xml").string() + "' ";
  const std::string folder = "Path='" + (m_dir / "folder.xml").string() + "' ";
  const Case kCases[] = {
      {"no template named", Report(), u"", u"names no report template", 0},
      {"a name leaving the folder", Report() + "DashboardType='../Project Management/Status'", u"",
       u"is not the name of a file", 0},
      {"a name with a folder", Report() + "DashboardType='/etc/passwd'", u"", u"is not the name of a file", 0},
      {"a missing template", Report() + "DashboardType='Budget'", u"", u"Budget.mvt is missing", 0},
      {"a missing report file", missing + "DashboardType='Status'", u"", u"Cannot open the report file", 0},
      {"a folder for a report file", folder + "DashboardType='Status'", u"", u"Cannot open the report file", 0},
      {"no procedure", Report() + "DashboardType='Status'", u"Sub Other()\nEnd Sub\n",
       u"has no procedure \"DigestOne\"", 1},
      {"a script that does not compile", Report() + "DashboardType='Status'", u"Sub DigestOne(\n",
       u"does not compile", 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CloseAll();
    m_boxes.clear();
    std::ofstream(m_dir / "report.xml") << "<Report/>";
    if (!c.script.empty()) SetScript(c.script);
    RunGauge(c.data);
    EXPECT_EQ(m_app->Documents().size(), c.documentsLeft);
    ASSERT_FALSE(m_boxes.empty());
    const std::u16string& said = m_boxes.back();
    EXPECT_EQ(said.rfind(u"Command file parsing: \n", 0), 0u) << mv::Utf16ToUtf8(said);
    EXPECT_NE(said.find(c.says), std::u16string::npos) << mv::Utf16ToUtf8(said);
  }
  EXPECT_TRUE(fs::exists(m_dir / "templates" / "Project Management" / "Status.mvt"));
  EXPECT_TRUE(fs::is_directory(m_dir / "folder.xml"));
}

// Several reports: a page each from the report masters of the library,
// joined by Home, Previous and Next buttons, listed on the contents page
// by project.
TEST_F(GaugeCommands, SeveralReportsBecomePagesWithNavigationAndContents) {
  m_boxAnswer = IDYES;
  MakeReportBook();
  const char* kProjects[] = {"House' ID='7", "House' ID='7", "Garden' ID='9"};
  std::string reports;
  const char* kNames[] = {"Costs", "Risks", "Costs"};
  for (int i = 0; i < 3; ++i) {
    const fs::path file = m_dir / ("r" + std::to_string(i) + ".xml");
    std::ofstream(file) << "<Report><Project Name='" << kProjects[i] << "'/></Report>";
    reports += std::string("<Report Name='") + kNames[i] + "' Path='" + file.string() + "'/>";
  }
  std::ofstream(m_dir / "order.mvocmd") << "<Command><Name>Gauge One</Name><Data Path='Multiple' "
                                           "DashboardType='Book'>" + reports + "</Data></Command>";
  EXPECT_EQ(m_app->OpenDocumentFile(Path("order.mvocmd").c_str()), nullptr);
  ASSERT_EQ(m_app->Documents().size(), 1u);
  EXPECT_EQ(m_boxes.size(), 1u) << "only the trust question: " << mv::Utf16ToUtf8(m_boxes.back());

  CMVDocument& book = m_app->Documents()[0]->GetModel();
  // The progress page went; the contents page and a page per report stay.
  ASSERT_EQ(book.GetPageCount(), 4);
  EXPECT_EQ(book.GetPageAt(0)->GetName(), u"Table of Contents #1");
  const auto linked = [&book](const CMVPaint* paint) {
    const CMVHyperLink* link = book.GetHyperlinkBook()->FindLink(paint->GetHyperlink());
    for (int i = 0; link && i < book.GetPageCount(); ++i)
      if (book.GetPageAt(i)->GetId() == link->GetTargetPageId()) return i;
    return -1;
  };
  const auto text = [](const CMVPaint* paint) {
    const CMVText* block = const_cast<CMVPaint*>(paint)->GetTextBlockIfAny();
    return block ? block->GetString() : std::u16string();
  };
  // Contents: a project entry whenever the project changes, then the report.
  std::vector<CMVPaint*> entries = book.GetPageAt(0)->GetMembers();
  ASSERT_EQ(entries.size(), 6u);
  entries.erase(entries.begin());  // the title box
  const std::u16string kEntries[] = {u"House", u"Costs", u"Risks", u"Garden", u"Costs"};
  const int kTargets[] = {-1, 1, 2, -1, 3};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(text(entries[i]), kEntries[i]) << i;
    EXPECT_EQ(linked(entries[i]), kTargets[i]) << i;
    if (i > 0) {
      EXPECT_GT(entries[i]->GetPinY(), entries[i - 1]->GetPinY()) << "entries are listed one below another";
    }
  }
  // Each report page: its master, what DigestOne drew, then Home and
  // Previous, and Next on all but the last.
  for (int page = 1; page <= 3; ++page) {
    SCOPED_TRACE(page);
    const std::vector<CMVPaint*> members = book.GetPageAt(page)->GetMembers();
    ASSERT_EQ(members.size(), page < 3 ? 5u : 4u);
    EXPECT_EQ(text(members[0]), u"") << "the report object shows only what its procedure writes";
    EXPECT_EQ(text(members[1]), Path("r" + std::to_string(page - 1) + ".xml"));
    EXPECT_EQ(linked(members[2]), 0) << "Home";
    EXPECT_EQ(linked(members[3]), page - 1) << "Previous";
    if (page < 3) {
      EXPECT_EQ(linked(members[4]), page + 1) << "Next";
    }
    EXPECT_EQ(members[0]->GetLongByNumber(MVPT_LOCKMOVEX), 1) << "placed objects are locked";
  }
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(fs::exists(m_dir / ("r" + std::to_string(i) + ".xml")));

  // Without the library of report masters the template stays as it is.
  CloseAll();
  m_boxes.clear();
  fs::remove(m_dir / "libraries" / "Project Management" / "Chartbook.mvl");
  RunGauge("Path='Multiple' DashboardType='Book'");
  ASSERT_EQ(m_app->Documents().size(), 1u);
  EXPECT_EQ(m_app->Documents()[0]->GetModel().GetPageCount(), 2);
  ASSERT_FALSE(m_boxes.empty());
  EXPECT_NE(m_boxes.back().find(u"Chartbook.mvl cannot be opened"), std::u16string::npos);
}

// Eighteen reports of one project: the contents run on to a second page,
// which takes the first one's title box but none of its entries.
TEST_F(GaugeCommands, LongContentsContinueOnAnotherContentsPage) {
  m_boxAnswer = IDYES;
  MakeReportBook();
  std::string reports;
  for (int i = 0; i < 18; ++i) {
    const fs::path file = m_dir / ("r" + std::to_string(i) + ".xml");
    std::ofstream(file) << "<Report><Project Name='House' ID='7'/></Report>";
    reports += "<Report Name='Report number " + std::to_string(i + 1) + " with a long name that goes on and on' Path='" +
               file.string() + "'/>";
  }
  std::ofstream(m_dir / "order.mvocmd") << "<Command><Name>Gauge One</Name><Data Path='Multiple' "
                                           "DashboardType='Book'>" + reports + "</Data></Command>";
  EXPECT_EQ(m_app->OpenDocumentFile(Path("order.mvocmd").c_str()), nullptr);
  ASSERT_EQ(m_app->Documents().size(), 1u);
  CMVDocument& book = m_app->Documents()[0]->GetModel();
  ASSERT_EQ(book.GetPageCount(), 20) << "two contents pages and eighteen reports";
  EXPECT_EQ(book.GetPageAt(1)->GetName(), u"Table of Contents #2");
  // The title box and the project with seventeen reports; then the title
  // box's copy and the last report.
  EXPECT_EQ(book.GetPageAt(0)->GetPaintCount(), 1 + 18);
  const std::vector<CMVPaint*> second = book.GetPageAt(1)->GetMembers();
  ASSERT_EQ(second.size(), 2u);
  EXPECT_NEAR(second[0]->GetWidth(), 2000, 1e-6);
  CMVText* last = second[1]->GetTextBlockIfAny();
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->GetString(), u"Report number 18 with a long name that goes on and...") << "cut to fifty characters";
  const CMVHyperLink* link = book.GetHyperlinkBook()->FindLink(second[1]->GetHyperlink());
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->GetTargetPageId(), book.GetPageAt(19)->GetId());
}

// A procedure that adds a page after its report page: that page joins the
// chain of Previous and Next buttons.
TEST_F(GaugeCommands, PagesAProcedureAddsJoinTheNavigation) {
  m_boxAnswer = IDYES;
  MakeReportBook();
  SetScript(u"Sub DigestOne(path As String)\nDim d As DOCUMENT, p As PAGE, s As SHAPE\nSet d = thisApp.ACTIVEDOC\n"
            u"Set p = d.ADDPAGE\nSet s = p.DRAWRECT(100, 100, 900, 400)\ns.TEXT = path\nEnd Sub\n");
  std::string reports;
  for (int i = 0; i < 2; ++i) {
    const fs::path file = m_dir / ("r" + std::to_string(i) + ".xml");
    std::ofstream(file) << "<Report/>";
    reports += "<Report Name='Costs' Path='" + file.string() + "'/>";
  }
  std::ofstream(m_dir / "order.mvocmd") << "<Command><Name>Gauge One</Name><Data Path='Multiple' "
                                           "DashboardType='Book'>" + reports + "</Data></Command>";
  EXPECT_EQ(m_app->OpenDocumentFile(Path("order.mvocmd").c_str()), nullptr);
  ASSERT_EQ(m_app->Documents().size(), 1u);
  CMVDocument& book = m_app->Documents()[0]->GetModel();
  // Contents, report 1, its added page, report 2, its added page.
  ASSERT_EQ(book.GetPageCount(), 5);
  const auto linked = [&book](const CMVPaint* paint) {
    const CMVHyperLink* link = book.GetHyperlinkBook()->FindLink(paint->GetHyperlink());
    for (int i = 0; link && i < book.GetPageCount(); ++i)
      if (book.GetPageAt(i)->GetId() == link->GetTargetPageId()) return i;
    return -1;
  };
  struct Expected {
    int page;
    std::size_t objects;
    int previous, next;  // -1: no Next button
  };
  // Report pages: master, Home, Previous, Next; added pages: the
  // procedure's box first.
  const Expected kPages[] = {{1, 4, 0, 2}, {2, 4, 1, 3}, {3, 3, 2, -1}, {4, 3, 3, -1}};
  for (const Expected& e : kPages) {
    SCOPED_TRACE(e.page);
    const std::vector<CMVPaint*> members = book.GetPageAt(e.page)->GetMembers();
    ASSERT_EQ(members.size(), e.objects);
    EXPECT_EQ(linked(members[1]), 0) << "Home";
    EXPECT_EQ(linked(members[2]), e.previous) << "Previous";
    if (e.next >= 0) {
      EXPECT_EQ(linked(members[3]), e.next) << "Next";
    }
  }
}

TEST_F(ShellCommands, HelpCommandsFollowTheInstalledFiles) {
  Start();
  fs::create_directories(m_dir / "help");
  for (const char* file : {"Mavelin Help.chm", "Getting Started Mavelin.chm"})
    std::ofstream(m_dir / "help" / file) << "x";
  m_app->Preferences().PathHelp = Path("help");
  m_app->InitHelpFiles();
  struct Case {
    UINT id;
    bool enabled;
    std::string manual;  // what the viewer receives; empty: nothing
  };
  const std::string help = (m_dir / "help").string() + "/";
  const Case cases[] = {
      {CMavelinApp::kCmdHelpReference, true, help + "Mavelin Help.chm|"},
      {CMavelinApp::kCmdHelpGettingStarted, true, help + "Getting Started Mavelin.chm|"},
      {CMavelinApp::kCmdHelpXml, false, ""},
      {CMavelinApp::kCmdHelpManual, false, ""},
      {CMavelinApp::kCmdHelpSuiteManual, false, ""},
      {CMavelinApp::kCmdHelpKeyboardShortcuts, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(Enabled(c.id), c.enabled);
    if (!c.enabled) continue;
    m_manuals.clear();
    Run(c.id);
    EXPECT_EQ(m_manuals, std::vector<std::string>{c.manual});
  }
  // A relative help folder is taken against the program's folder.
  m_app->Preferences().PathHelp = u"../Docs";
  EXPECT_EQ(m_app->GetHelpFolder(), m_app->GetProgramFolder().Str() + u"../Docs/");
  // The web commands and the about box are always enabled.
  for (UINT id : {CMavelinApp::kCmdHelpProductPage, CMavelinApp::kCmdHelpCheckUpdates, CMavelinApp::kCmdHelpWebHelp,
                  CMavelinApp::kCmdWebSearch, static_cast<UINT>(ID_APP_ABOUT)})
    EXPECT_TRUE(Enabled(id)) << id;
}

// The page of the property sheet that the next timer tick finds, which it
// then cancels.
std::vector<int> g_sheetPages;

void NoteSheetPageAndCancel(HWND, UINT, UINT_PTR timer, DWORD) {
  auto* sheet = dynamic_cast<CPropertySheet*>(CWnd::FromHandlePermanent(::GetActiveWindow()));
  if (sheet == nullptr) return;
  ::KillTimer(nullptr, timer);
  g_sheetPages.push_back(sheet->GetActiveIndex());
  sheet->PressButton(PSBTN_CANCEL);
}

TEST_F(ShellCommands, WebCommandsHandTheAddressToTheBrowser) {
  Start();
  // No configured browser: the desktop's opener takes the address.
  Run(CMavelinApp::kCmdHelpCheckUpdates);
  ASSERT_EQ(m_started.size(), 1u);
  EXPECT_EQ(m_started[0], (std::vector<std::string>{"xdg-open", "https://www.halvard.example/mavelin/version/8.0.1"}));
  Run(CMavelinApp::kCmdWebSearch);
  ASSERT_EQ(m_started.size(), 2u);
  EXPECT_EQ(m_started[1].back(), "https://www.halvard.example/search?q=");

  // A configured browser gets the address as its one argument; one that
  // cannot start is reported.
  m_app->Preferences().PathBrowser = u"/usr/bin/browser";
  m_app->Preferences().PathSearcher = u"https://search.example/";
  Run(CMavelinApp::kCmdWebSearch);
  EXPECT_EQ(m_started.back(), (std::vector<std::string>{"/usr/bin/browser", "https://search.example/"}));
  // The preferences then open at the page that names the browser.
  m_startWorks = false;
  g_sheetPages.clear();
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, &NoteSheetPageAndCancel);
  EXPECT_FALSE(m_app->OpenInBrowser(u"https://www.halvard.example/"));
  ::KillTimer(nullptr, timer);
  ASSERT_FALSE(m_boxes.empty());
  EXPECT_EQ(m_boxes.back(), u"Check default Internet browser!");
  EXPECT_EQ(g_sheetPages, std::vector<int>{kPrefsTabPaths});
  // An address the browser would read as an option is not passed; the
  // browser is not to blame for it.
  m_startWorks = true;
  const std::size_t started = m_started.size();
  const std::size_t boxes = m_boxes.size();
  EXPECT_FALSE(m_app->OpenInBrowser(u"--remote-debugging-port=1"));
  EXPECT_EQ(m_started.size(), started);
  EXPECT_EQ(m_boxes.size(), boxes);
}

TEST_F(ShellCommands, AboutBoxShowsVersionCreditsAndPluginIcons) {
  Start();
  CAboutDialog about(m_app->m_pMainWnd, &m_app->Plugins().List());
  ASSERT_TRUE(about.Create(CAboutDialog::kTemplate, m_app->m_pMainWnd));
  RECT client{};
  about.GetClientRect(&client);
  EXPECT_EQ(client.right - client.left, 418);
  EXPECT_EQ(client.bottom - client.top, 500);
  EXPECT_EQ(about.GetDlgItemText(CAboutDialog::kVersionId), CString(u"Version: 8.0.1"));
  EXPECT_TRUE(about.IconControls().empty());
  EXPECT_FALSE(about.UsesPluginPicture());
  EXPECT_FALSE(::GetWindowLong(about.GetDlgItem(CAboutDialog::kLink2Id)->GetSafeHwnd(), GWL_STYLE) & WS_VISIBLE);

  // The credits bitmap: a line per credit line, a blank control height
  // above and below, 10 pixels more.
  CMVControlScroll& credits = about.Credits();
  const int lines = static_cast<int>(mv::AboutCredits().size());
  EXPECT_EQ(credits.GetLineCount(), lines);
  EXPECT_EQ(credits.GetCreditsSize().cy, 13 * lines + 2 * 339 + 10);
  // It stands still for 100 ticks, then scrolls from below the blank top.
  for (int i = 0; i < 100; ++i) credits.Step();
  EXPECT_TRUE(credits.IsPaused());
  EXPECT_EQ(credits.GetOffset(), 339 + 15);
  credits.Step();
  EXPECT_FALSE(credits.IsPaused());
  credits.Step();
  EXPECT_EQ(credits.GetOffset(), 339 + 16);

  // A click on the link opens the maker's site; elsewhere nothing.
  RECT link{};
  about.GetDlgItem(CAboutDialog::kLinkId)->GetWindowRect(&link);
  POINT inside{link.left + 2, link.top + 2};
  ::ScreenToClient(about.GetSafeHwnd(), &inside);
  EXPECT_FALSE(about.Link().HandleClick(POINT{2, 2}));
  EXPECT_TRUE(m_started.empty());
  EXPECT_TRUE(about.Link().HandleClick(inside));
  ASSERT_EQ(m_started.size(), 1u);
  EXPECT_EQ(m_started[0].back(), "https://www.halvard.example/");
  about.DestroyWindow();
}

TEST_F(ShellCommands, CreditTextsSplitAtLineBreaks) {
  const std::vector<mv::CreditLine> lines = mv::AboutCredits();
  ASSERT_FALSE(lines.empty());
  // The copyright notice is italic (style 2) and comes first after the
  // description; headings are style 1.
  int headings = 0;
  for (const mv::CreditLine& line : lines) headings += line.style == 1;
  EXPECT_EQ(headings, 8);
  EXPECT_EQ(lines.back().text, u"");
  for (const mv::CreditLine& line : lines) EXPECT_EQ(line.text.find(u'\n'), std::u16string::npos);
}

TEST_F(ShellCommands, DesktopEntryAndMimeTypesAreWrittenAtTheFirstStart) {
  const fs::path entry = m_dir / "data" / "applications" / "mvprime8.desktop";
  const fs::path mime = m_dir / "data" / "mime" / "packages" / "mvprime8.xml";
  Start();
  ASSERT_TRUE(fs::exists(entry));
  ASSERT_TRUE(fs::exists(mime));
  const std::string text = ReadAll(entry);
  EXPECT_NE(text.find("Exec=\"" + mv::ToFileSystemPath(GetModulePath()) + "\" %f"), std::string::npos) << text;
  EXPECT_NE(text.find("MimeType="), std::string::npos);
  EXPECT_NE(ReadAll(mime).find("*.mvd"), std::string::npos);

  // A later start leaves the files alone.
  const auto written = fs::last_write_time(entry);
  fs::last_write_time(entry, written - std::chrono::hours(1));
  const auto aged = fs::last_write_time(entry);
  m_app->m_pMainWnd->DestroyWindow();
  m_app.reset();
  Start();
  EXPECT_EQ(fs::last_write_time(entry), aged);
  // An entry naming another program path is written again.
  std::ofstream(entry) << "[Desktop Entry]\nExec=/old/place/mvprime8 %f\n";
  m_app->m_pMainWnd->DestroyWindow();
  m_app.reset();
  Start();
  EXPECT_EQ(ReadAll(entry), text);
}

TEST_F(ShellCommands, UnregisterRemovesTheDesktopEntryAndMimePackage) {
  const fs::path entry = m_dir / "data" / "applications" / "mvprime8.desktop";
  const fs::path mime = m_dir / "data" / "mime" / "packages" / "mvprime8.xml";
  Start();
  ASSERT_TRUE(fs::exists(entry));
  ASSERT_TRUE(fs::exists(mime));
  m_app->m_pMainWnd->DestroyWindow();
  m_app.reset();

  Start({"/unregister"});
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_FALSE(fs::exists(mime));
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_NE(m_boxes[0].find(u"have been removed"), std::u16string::npos) << mv::Utf16ToUtf8(m_boxes[0]);
}

// A DWORD of the store, or -1 when the key or value is missing.
long long StoredDword(HKEY root, const std::u16string& path, const char16_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return -1;
  DWORD type = 0, value = 0, size = sizeof value;
  const LONG read = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  return read == ERROR_SUCCESS && type == REG_DWORD ? static_cast<long long>(value) : -1;
}

void StoreDword(HKEY root, const std::u16string& path, const char16_t* name, DWORD value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyW(root, path.c_str(), &key), ERROR_SUCCESS);
  RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

TEST_F(ShellCommands, FirstStartFillsTheDefaultsAndLaterStartsKeepTheUsersState) {
  const std::u16string root = u"Software\\Halvard\\Mavelin Prime 8";
  const std::u16string state = root + u"\\Settings";
  const std::u16string options = state + u"\\MVSToolbarParameters";
  const std::u16string urls = root + u"\\Modal Dialogs\\Hyperlink Dlg\\UrlHistory";
  Start();
  EXPECT_EQ(StoredDword(HKEY_CURRENT_USER, state, u"ToolBars Settings Version"), 0x80000);
  EXPECT_EQ(StoredDword(HKEY_CURRENT_USER, state + u"\\MVSControlBarVersion", u"Minor"), 74);
  EXPECT_EQ(StoredDword(HKEY_CURRENT_USER, options, u"Tooltips"), 1);
  EXPECT_EQ(StoredDword(HKEY_CURRENT_USER, urls, u"UrlCount"), 3);
  EXPECT_EQ(StoredDword(HKEY_CURRENT_USER, root + u"\\PasteFormat", u"PasteObjFormat"), 0xFFFFFFFF);

  // The user's choices survive the next load, and saving keeps the layout
  // version so that they survive the one after.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, state.c_str(), 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
  RegDeleteValueW(key, u"ToolBars Settings Version");
  RegCloseKey(key);
  m_app->SaveUiState();
  EXPECT_EQ(StoredDword(HKEY_CURRENT_USER, state, u"ToolBars Settings Version"), 0x80000);
  StoreDword(HKEY_CURRENT_USER, options, u"LargeIcons", 1);
  m_app->ApplyFirstRunDefaults();
  EXPECT_EQ(StoredDword(HKEY_CURRENT_USER, options, u"LargeIcons"), 1);

  struct Case {
    const char* what;
    DWORD version;
    std::vector<UINT> keys;
    long long largeIcons;  // after the load
  };
  const Case cases[] = {
      {"a later layout of this version", 0x8FFFF, {}, 1},
      {"another layout version", 0x70000, {}, 0},
      {"the next layout version", 0x90000, {}, 0},
      {"Ctrl held down", 0x80000, {VK_CONTROL}, 0},
      {"Ctrl and Shift held down", 0x80000, {VK_CONTROL, VK_SHIFT}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StoreDword(HKEY_CURRENT_USER, options, u"LargeIcons", 1);
    StoreDword(HKEY_CURRENT_USER, state, u"ToolBars Settings Version", c.version);
    for (UINT vk : c.keys) mv::input::KeyDown(vk);
    m_app->ApplyFirstRunDefaults();
    for (UINT vk : c.keys) mv::input::KeyUp(vk);
    EXPECT_EQ(StoredDword(HKEY_CURRENT_USER, options, u"LargeIcons"), c.largeIcons);
  }
  EXPECT_EQ(StoredDword(HKEY_CURRENT_USER, state, u"ToolBars Settings Version"), -1)
      << "with Shift the state stays empty";

  // A machine-wide state goes to the user instead of the script.
  StoreDword(HKEY_LOCAL_MACHINE, state, u"ToolBars Settings Version", 0x80001);
  StoreDword(HKEY_LOCAL_MACHINE, state + u"\\MVSControlBarVersion", u"Major", 4);
  m_app->ApplyFirstRunDefaults();
  EXPECT_EQ(StoredDword(HKEY_CURRENT_USER, state, u"ToolBars Settings Version"), 0x80001);
  EXPECT_EQ(StoredDword(HKEY_CURRENT_USER, state + u"\\MVSControlBarVersion", u"Major"), 4);
  EXPECT_EQ(StoredDword(HKEY_CURRENT_USER, options, u"Tooltips"), -1) << "the script was not imported";
}

// What a command's update handler did: -1 where it left the item alone.
struct ItemState {
  int enabled = -1;
  int checked = -1;
  bool operator==(const ItemState&) const = default;
};

ItemState UpdateOf(CCmdTarget& target, UINT id) {
  struct Probe : CCmdUI {
    ItemState state;
    void Enable(BOOL on) override { state.enabled = on ? 1 : 0, m_bEnableChanged = TRUE; }
    void SetCheck(int check) override { state.checked = check; }
  } probe;
  probe.m_nID = id;
  probe.DoUpdate(&target, TRUE);
  return probe.state;
}

TEST_F(ShellCommands, ToolbarAndStatusBarCommandsShowAndHideTheirBars) {
  Start();
  CFrameWnd* frame = m_app->GetMainFrame();
  auto barVisible = [&](UINT id) {
    CControlBar* bar = frame->GetControlBar(id);
    return bar && (bar->GetStyle() & WS_VISIBLE) != 0;
  };
  EXPECT_EQ(UpdateOf(*m_app, 37424), (ItemState{1, 1})) << "the status bar shows";
  Run(37424);
  EXPECT_EQ(UpdateOf(*m_app, 37424), (ItemState{1, 0}));
  Run(37424);
  EXPECT_EQ(UpdateOf(*m_app, 37424), (ItemState{1, 1}));

  struct Case {
    UINT command, toolbar;
  };
  // 35410 reaches the text toolbar by the range's offset.
  for (const Case c : {Case{35401, 59953}, Case{35400, 59952}, Case{35412, 59962}, Case{35410, 59962}}) {
    SCOPED_TRACE(c.command);
    const bool shown = barVisible(c.toolbar);
    Run(c.command);
    EXPECT_EQ(barVisible(c.toolbar), shown) << "changed at the next layout pass";
    frame->RecalcLayout();
    EXPECT_EQ(barVisible(c.toolbar), !shown);
    Run(c.command);
    frame->RecalcLayout();
    EXPECT_EQ(barVisible(c.toolbar), shown);
  }
  ASSERT_TRUE(barVisible(59953));
  Run(35401);
  frame->RecalcLayout();
  EXPECT_EQ(UpdateOf(*m_app, 35401), (ItemState{1, 0}));
  EXPECT_EQ(UpdateOf(*m_app, 35412), (ItemState{1, 1}));
  ASSERT_NE(frame->GetControlBar(59960), nullptr) << "the view toolbar comes from its resource";
  EXPECT_EQ(UpdateOf(*m_app, 35409), (ItemState{1, 1}));
  // The range's unlisted commands are left to the default: a handler exists.
  EXPECT_EQ(UpdateOf(*m_app, 35408), (ItemState{1, -1}));
  EXPECT_EQ(UpdateOf(*m_app, 35417), (ItemState{1, -1}));
}

TEST_F(ShellCommands, WindowCommandsCycleAndCloseTheDocumentWindows) {
  Start();
  // A hidden main window hides its children, and closing the active one
  // activates only a visible other.
  m_app->m_pMainWnd->ShowWindow(SW_SHOW);
  for (UINT id : {37464u, 37465u, 37503u, 33063u, 37504u}) EXPECT_FALSE(Enabled(id)) << id << " needs a window";
  CMavelDoc* first = m_app->OnFileNew();
  CMavelDoc* second = m_app->OnFileNew();
  ASSERT_TRUE(first && second);
  CMavelDoc* third = m_app->OnFileNew();
  ASSERT_NE(third, nullptr);
  for (UINT id : {37464u, 37465u, 37503u, 33063u, 37504u}) EXPECT_TRUE(Enabled(id)) << id;
  auto activeDoc = [&] {
    CView* view = CAppWindowCommands::ActiveView();
    return view ? view->GetDocument() : nullptr;
  };
  ASSERT_EQ(activeDoc(), third);
  Run(37503);
  EXPECT_EQ(activeDoc(), first) << "after the last window comes the first";
  Run(33063);
  EXPECT_EQ(activeDoc(), second);
  Run(37504);
  EXPECT_EQ(activeDoc(), first);
  Run(37504);
  EXPECT_EQ(activeDoc(), third) << "before the first window comes the last";

  Run(37464);
  mv::PumpMessages();
  EXPECT_EQ(m_app->Documents().size(), 2u);
  ASSERT_NE(activeDoc(), nullptr);
  Run(37503);
  Run(37503);
  EXPECT_NE(activeDoc(), nullptr);
  // A modified drawing asks first; cancelling keeps every window.
  m_app->Documents()[0]->SetModifiedFlag(TRUE);
  m_boxAnswer = IDCANCEL;
  Run(37465);
  EXPECT_EQ(m_app->Documents().size(), 2u);
  EXPECT_FALSE(m_boxes.empty());
  m_app->Documents()[0]->SetModifiedFlag(FALSE);
  Run(37465);
  mv::PumpMessages();
  EXPECT_TRUE(m_app->Documents().empty());
  EXPECT_FALSE(Enabled(37465));
}

TEST_F(ShellCommands, PauseScriptWaitsOnlyForARunningScript) {
  Start();
  EXPECT_FALSE(Enabled(35237)) << "no script runs";
  Run(35237);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes[0], GetAppString(944));
}

TEST_F(ShellCommands, ImportCommandsOfferTheirKindsAndOpenTheChosenFile) {
  Start();
  std::vector<std::u16string> filters;
  std::vector<std::u16string> answers;
  mv::SetFilePrompt([&](mv::FilePromptRequest& request) {
    filters.push_back(request.filter.Str());
    if (answers.empty()) return false;
    request.fileName = answers.front();
    answers.erase(answers.begin());
    return true;
  });
  struct Case {
    UINT command;
    const char16_t* offered;
    const char16_t* notOffered;
  };
  for (const Case c : {Case{33064, u"*.dxf", u"*.vdx"}, Case{37407, u"*.mvx", u"*.svg"},
                       Case{37506, u"*.vdx", u"*.ppt"}, Case{37406, u"*.ppt", u"*.vdx"}}) {
    SCOPED_TRACE(c.command);
    EXPECT_TRUE(Enabled(c.command));
    filters.clear();
    Run(c.command);
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_NE(filters[0].find(c.offered), std::u16string::npos) << mv::Utf16ToUtf8(filters[0]);
    EXPECT_EQ(filters[0].find(c.notOffered), std::u16string::npos) << mv::Utf16ToUtf8(filters[0]);
  }
  EXPECT_TRUE(m_app->Documents().empty()) << "a cancelled dialog opens nothing";

  // The exchange library's own sample drawing.
  const fs::path root = fs::path(MV_TEST_DATA_DIR).parent_path().parent_path().parent_path();
  fs::copy_file(root / "exchange/visio/tests/data/basic.vdx", m_dir / "drawing.vdx");
  answers = {Path("drawing.vdx")};
  Run(37506);
  mv::SetFilePrompt(nullptr);
  ASSERT_EQ(m_app->Documents().size(), 1u) << (m_boxes.empty() ? "" : mv::Utf16ToUtf8(m_boxes[0]));
  EXPECT_GT(m_app->Documents()[0]->GetModel().GetPageCount(), 0);
}

TEST_F(ShellCommands, IdlePassesClearThePointerPanesAndDropEmptyLibraryBars) {
  Start();
  CStatusBar& status = m_app->GetStatusBar();
  m_app->SetStatusTexts(nullptr, u"2 x 3 cm", u"x: 4 cm", u"Sheet.1");
  m_app->OnIdle(0);
  for (int pane : {2, 3, 4}) EXPECT_EQ(status.GetPaneText(pane), CString()) << "no view: pane " << pane;

  CMVLibrary& library = m_app->Libraries().CreateNewLibrary(Path("shapes.mvl"));
  ASSERT_TRUE(m_app->ShowLibrary(&library, false, nullptr));
  ASSERT_EQ(m_app->LibraryBars().size(), 1u);
  CLibraryBar* bar = m_app->LibraryBars().front().get();
  const HWND window = bar->GetSafeHwnd();
  m_app->OnIdle(0);
  EXPECT_EQ(m_app->LibraryBars().size(), 1u) << "a bar showing a library stays";
  ASSERT_TRUE(bar->RemoveLibrary(&library));
  m_app->OnIdle(0);
  EXPECT_TRUE(m_app->LibraryBars().empty());
  EXPECT_FALSE(::IsWindow(window));
  EXPECT_EQ(m_app->GetMainFrame()->GetControlBar(CLibraryBar::kBarId), nullptr);
  // The next library gets a bar of its own again.
  ASSERT_TRUE(m_app->ShowLibrary(&library, false, nullptr));
  EXPECT_EQ(m_app->LibraryBars().size(), 1u);
}

}  // namespace
