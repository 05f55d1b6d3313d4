// The program with its drawing windows, on the headless screen: files of
// every readable kind open from the command line in an MDI child; a changed
// drawing is saved as each writable kind and read back; exports reach the
// PDF and EPS writers; templates make new documents; copies left by a crash
// are offered at the next start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/app_texts.h"
#include "app/document_services.h"
#include "app/app_libraries.h"
#include "app/main_frame.h"
#include "app/mavelin_app.h"
#include "docwindows/doc_classes.h"
#include "docwindows/frames.h"
#include "fileformat/binary/backup_index.h"
#include "fileformat/binary/document_file.h"
#include "fileformat/binary/library_file.h"
#include "docwindows/recovery.h"
#include "library/library_bar.h"
#include "model/document/access_list.h"
#include "model/document/mv_library.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "platform/afx/afx_doc_manager.h"
#include "platform/afx/afx_resource.h"
#include "platform/base/clock.h"
#include "platform/base/utf16.h"
#include "platform/controls/message_box.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"
#include "script/basic_program.h"
#include "uiframework/mvs_drop_down_toolbar.h"
#include "uiframework/mvs_toolbar.h"
#include "view/core/mavel_view.h"
#include "app/tests/display_settle.h"
#include "app/tests/start_without_gallery.h"
#include "app/tests/test_shapes.h"
#include "exchange/dxf/dxf_import.h"
#include "exchange/powerpoint/presentation_import.h"
#include "exchange/visio/visio_import.h"
#include "model/text/text_object.h"
#include "model/text/text_rtf_transfer.h"

namespace {

namespace fs = std::filesystem;

class DocumentWindows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { mv::InstallDocumentServices(); }

  void SetUp() override {
    mv::ResetWindowSystem();
    mv::SetScreenSize(1024, 768);
    mv::ClearResources();
    CMVSToolBar::ReleaseSharedImages();
    CMVSToolBar::ClearCommandImages();
    m_dir = fs::temp_directory_path() / ("mvwin-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(m_dir);
    ::setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
    mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
      m_boxes.push_back(request.text);
      return m_boxAnswer;
    });
    mv::SetFilePrompt([this](mv::FilePromptRequest& request) {
      m_filters.push_back(request.filter.Str());
      m_folders.push_back(request.initialFolder.Str());
      if (m_answers.empty()) return false;
      request.fileName = m_answers.front();
      m_answers.erase(m_answers.begin());
      return true;
    });
  }

  void TearDown() override {
    if (m_app && m_app->m_pMainWnd && m_app->m_pMainWnd->GetSafeHwnd()) m_app->m_pMainWnd->DestroyWindow();
    m_app.reset();
    CWnd::DeleteTempMap();
    mv::SetMessageBoxAnswerer(nullptr);
    mv::SetFilePrompt(nullptr);
    mv::ResetWindowSystem();
    mv::ClearResources();
    CMVSToolBar::ReleaseSharedImages();
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }

  bool Start(std::vector<std::string> args) {
    m_app = std::make_unique<CMavelinApp>();
    m_app->SetArguments(std::move(args));
    mv::apptest::TurnOffStartGallery();
    const bool started = m_app->InitInstance() != FALSE;
    mv::PumpMessages();
    return started;
  }

  std::string MakeDocument(const std::string& name, std::vector<std::u16string> pages) {
    CMVDocument doc;
    for (const std::u16string& page : pages) doc.AddPage(page);
    const std::string path = (m_dir / name).string();
    EXPECT_TRUE(mv::SaveDocumentFile(doc, path).ok());
    return path;
  }

  static std::vector<std::u16string> PageNames(const CMVDocument& model) {
    std::vector<std::u16string> names;
    for (int i = 0; i < model.GetPageCount(); ++i) names.push_back(model.GetPageAt(i)->GetName());
    return names;
  }

  // The title of the MDI child showing the document's first view.
  static std::u16string WindowTitle(CMavelDoc& doc) {
    char16_t buffer[256] = {};
    ::GetWindowTextW(doc.Views().at(0)->GetParentFrame()->GetSafeHwnd(), buffer, 256);
    return buffer;
  }

  void Command(UINT id) { m_app->m_pMainWnd->SendMessage(WM_COMMAND, id); }

  // The file dialog answers with `m_answer` and the filter line of its
  // extension, as a user choosing the format would, once.
  void AnswerWithTheFormatOfTheName() {
    mv::SetFilePrompt([this](mv::FilePromptRequest& request) {
      if (m_answer.empty()) return false;
      request.fileName = m_answer;
      const std::u16string pattern = u"*" + m_answer.substr(m_answer.rfind(u'.'));
      const std::u16string filter = request.filter.Str();
      DWORD line = 1;
      for (std::size_t at = 0, field = 0; at < filter.size(); ++field) {
        const std::size_t bar = filter.find(u'|', at);
        const std::u16string text = filter.substr(at, bar == std::u16string::npos ? std::u16string::npos : bar - at);
        if (field % 2 == 1 && text.find(pattern) != std::u16string::npos) {
          line = static_cast<DWORD>(field / 2 + 1);
          break;
        }
        if (bar == std::u16string::npos) break;
        at = bar + 1;
      }
      request.filterIndex = line;
      m_answer.clear();
      return true;
    });
  }

  static bool MenuHolds(HMENU menu, UINT command) {
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      if (HMENU sub = ::GetSubMenu(menu, i)) {
        if (MenuHolds(sub, command)) return true;
      } else if (::GetMenuItemID(menu, i) == command) {
        return true;
      }
    }
    return false;
  }

  // xmllint's verdict on an XML file: empty when it parses.
  static std::string XmlLint(const fs::path& path) { return Run("xmllint --noout '" + path.string() + "' 2>&1"); }

  // The page an HTML export's frame set shows, as xmllint's HTML parser
  // reads it; empty when there is none.
  static fs::path FramedPage(const fs::path& frameSet) {
    std::string source = Run("xmllint --html --xpath 'string(//frame/@src)' '" + frameSet.string() + "' 2>/dev/null");
    while (!source.empty() && source.back() == '\n') source.pop_back();
    return source.empty() ? fs::path() : frameSet.parent_path() / source;
  }

  static std::string Run(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
      char buffer[512];
      while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
      if (::pclose(pipe) != 0 && output.empty()) output = "failed: " + command;
    }
    return output;
  }

  static std::string Head(const fs::path& path, std::size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(n, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(n));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
  }

  mv::RegistryStore m_store;
  mv::ScopedRegistry m_useStore{m_store};
  mv::FakeClock m_clock;
  mv::ScopedClock m_useClock{m_clock};
  fs::path m_dir;
  std::vector<std::u16string> m_boxes;
  int m_boxAnswer = IDOK;
  std::vector<std::u16string> m_answers;  // the file dialog's choices, in order
  std::u16string m_answer;                // AnswerWithTheFormatOfTheName's next choice
  std::vector<std::u16string> m_folders;  // the folder each file dialog started in
  std::vector<std::u16string> m_filters;
  std::unique_ptr<CMavelinApp> m_app;
};

TEST_F(DocumentWindows, CommandLineFilesOpenInTitledChildWindows) {
  const std::string native = MakeDocument("site.mvd", {u"Ground", u"Roof"});
  ASSERT_TRUE(Start({native}));
  ASSERT_EQ(m_app->Documents().size(), 1u);
  CMavelDoc& doc = *m_app->Documents()[0];
  EXPECT_EQ(PageNames(doc.GetModel()), (std::vector<std::u16string>{u"Ground", u"Roof"}));
  EXPECT_EQ(WindowTitle(doc), u"site - Ground");
  CMDIChildWnd* active = m_app->GetMainFrame()->MDIGetActive();
  ASSERT_NE(active, nullptr);
  EXPECT_EQ(active, doc.Views()[0]->GetParentFrame());
  EXPECT_TRUE(m_boxes.empty());

  // A drawing of the XML exchange format becomes a native document beside it.
  // The exchange library's own sample drawing.
  const std::string root = fs::path(MV_TEST_DATA_DIR).parent_path().parent_path().parent_path().string();
  const std::string vdx = root + "/exchange/visio/tests/data/basic.vdx";
  const std::string copy = (m_dir / "drawing.vdx").string();
  fs::copy_file(vdx, copy);
  m_app->m_pMainWnd->DestroyWindow();
  m_app.reset();
  ASSERT_TRUE(Start({copy}));
  ASSERT_EQ(m_app->Documents().size(), 1u) << (m_boxes.empty() ? "" : mv::Utf16ToUtf8(m_boxes[0]));
  CMavelDoc& drawing = *m_app->Documents()[0];
  EXPECT_NE(dynamic_cast<CMavelDocVisioXml*>(&drawing), nullptr);
  EXPECT_EQ(drawing.GetPathName().Str(), mv::Utf8ToUtf16((m_dir / "drawing.mvd").string()));
  EXPECT_TRUE(drawing.IsModified());
  EXPECT_EQ(PageNames(drawing.GetModel())[0], u"Plan");
  EXPECT_EQ(WindowTitle(drawing), u"drawing - Plan");
}

// Each new drawing takes the next number; closing a window asks only about
// edits, and in the same words as leaving the program.
TEST_F(DocumentWindows, NewDrawingsAreNumberedAndOnlyEditsAreAskedAbout) {
  ASSERT_TRUE(Start({}));
  const std::size_t atStart = m_app->Documents().size();
  Command(ID_FILE_NEW);
  Command(ID_FILE_NEW);
  // A drawing made from a template is numbered with them.
  m_answers = {mv::Utf8ToUtf16((m_dir / "plan.mvt").string())};
  Command(CMavelDoc::kCmdSaveAsTemplate);
  ASSERT_TRUE(fs::exists(m_dir / "plan.mvt"));
  // The dialog started in the templates folder of the preferences.
  std::u16string templates = m_app->GetTemplatesFolder();
  ASSERT_FALSE(templates.empty());
  templates.pop_back();
  EXPECT_EQ(m_folders.back(), templates);
  ASSERT_NE(m_app->OpenFileForUser(CString(mv::Utf8ToUtf16((m_dir / "plan.mvt").string()))), nullptr);
  std::vector<std::u16string> titles, numbered;
  for (CMavelDoc* doc : m_app->Documents()) titles.push_back(doc->GetTitle().Str());
  for (std::size_t i = 1; i <= atStart + 3; ++i) numbered.push_back(u"Mavel" + mv::Utf8ToUtf16(std::to_string(i)));
  EXPECT_EQ(titles, numbered);
  while (!m_app->Documents().empty()) Command(ID_FILE_CLOSE);
  EXPECT_TRUE(m_boxes.empty()) << "new, unedited drawings close quietly";

  const std::string root = fs::path(MV_TEST_DATA_DIR).parent_path().parent_path().parent_path().string();
  const std::string vdx = (m_dir / "drawing.vdx").string();
  fs::copy_file(root + "/exchange/visio/tests/data/basic.vdx", vdx);
  CMavelDoc* imported = m_app->OpenFileForUser(CString(mv::Utf8ToUtf16(vdx)));
  ASSERT_NE(imported, nullptr);
  EXPECT_TRUE(imported->IsModified()) << "Save stays offered for an import";
  m_boxes.clear();
  Command(ID_FILE_CLOSE);
  EXPECT_TRUE(m_app->Documents().empty());
  EXPECT_TRUE(m_boxes.empty()) << mv::Utf16ToUtf8(m_boxes.empty() ? u"" : m_boxes[0]);
  EXPECT_FALSE(fs::exists(m_dir / "drawing.mvd"));

  // Edited, it is asked about; No closes it without writing.
  imported = m_app->OpenFileForUser(CString(mv::Utf8ToUtf16(vdx)));
  ASSERT_NE(imported, nullptr);
  imported->GetModel().AddPage(u"Added");
  imported->SetModifiedFlag(TRUE);
  m_boxAnswer = IDNO;
  m_boxes.clear();
  Command(ID_FILE_CLOSE);
  EXPECT_TRUE(m_app->Documents().empty());
  EXPECT_EQ(m_boxes, std::vector<std::u16string>{u"Document \"drawing.mvd\" wasn't saved.\nSave it?"});
  EXPECT_FALSE(fs::exists(m_dir / "drawing.mvd"));
}

TEST_F(DocumentWindows, AnImportedDrawingsMastersOpenAsALibraryInTheLibraryBar) {
  const std::string root = fs::path(MV_TEST_DATA_DIR).parent_path().parent_path().parent_path().string();
  const std::string copy = (m_dir / "masters.vdx").string();
  fs::copy_file(root + "/exchange/visio/tests/data/masters_library.vdx", copy);
  ASSERT_TRUE(Start({copy}));
  ASSERT_EQ(m_app->Documents().size(), 1u) << (m_boxes.empty() ? "" : mv::Utf16ToUtf8(m_boxes[0]));
  ASSERT_EQ(m_app->Libraries().Count(), 1u);
  CMVLibrary& library = m_app->Libraries().At(0);
  ASSERT_EQ(library.GetMasterCount(), 2);
  EXPECT_EQ(library.GetMasterAt(0)->GetName(), u"Blue box");
  EXPECT_EQ(library.GetMasterAt(1)->GetName(), u"Pair");
  EXPECT_GE(CMVLibList::GetOpenLibraries().IndexOf(&library), 0);
  ASSERT_EQ(m_app->LibraryBars().size(), 1u) << "shown in a library bar";
  EXPECT_EQ(m_app->LibraryBars().front()->GetCurrentLibrary(), &library);
  EXPECT_EQ(m_app->Documents()[0]->GetModel().GetPageAt(0)->GetPaintCount(), 3);
  // Named after the drawing, and nothing of the user's to save yet.
  EXPECT_EQ(library.GetTitle(), u"masters");
  EXPECT_FALSE(library.IsModified());

  // The library goes with its drawing: nothing asks, nothing piles up.
  m_boxes.clear();
  Command(ID_FILE_CLOSE);
  EXPECT_TRUE(m_app->Documents().empty());
  EXPECT_EQ(m_app->Libraries().Count(), 0u);
  EXPECT_EQ(CMVLibList::GetOpenLibraries().GetCount(), 0);
  EXPECT_TRUE(m_boxes.empty()) << mv::Utf16ToUtf8(m_boxes.front());

  // A library the user saved is the user's: it stays, under its file's name.
  m_app->m_pMainWnd->DestroyWindow();
  m_app.reset();
  ASSERT_TRUE(Start({copy}));
  ASSERT_EQ(m_app->Libraries().Count(), 1u);
  CMVLibrary& kept = m_app->Libraries().At(0);
  const std::string saved = (m_dir / "MyShapes").string();
  mv::SetFilePrompt([&](mv::FilePromptRequest& request) {
    request.fileName = CString(mv::Utf8ToUtf16(saved));
    return true;
  });
  CLibraryBar::ActivateLibrary(&kept);
  Command(CMavelinApp::kCmdSaveLibraryAs);
  mv::SetFilePrompt(nullptr);
  EXPECT_EQ(kept.GetPathName(), mv::Utf8ToUtf16(saved + ".mvl"));
  EXPECT_EQ(kept.GetTitle(), u"MyShapes");
  CMVLibrary onDisk;
  ASSERT_TRUE(mv::LoadLibraryFile(onDisk, saved + ".mvl").ok());
  EXPECT_EQ(onDisk.GetTitle(), u"MyShapes");
  Command(ID_FILE_CLOSE);
  EXPECT_TRUE(m_app->Documents().empty());
  EXPECT_EQ(m_app->Libraries().Count(), 1u);

  // A drawing without masters opens no library.
  const std::string plain = (m_dir / "plain.vdx").string();
  fs::copy_file(root + "/exchange/visio/tests/data/basic.vdx", plain);
  m_app->m_pMainWnd->DestroyWindow();
  m_app.reset();
  ASSERT_TRUE(Start({plain}));
  EXPECT_EQ(m_app->Libraries().Count(), 0u);
}

// On the X display of display_shot.sh: the imported masters in the library
// bar beside the drawing.
class DocumentWindowsOnDisplay : public DocumentWindows {
 protected:
  void SetUp() override {
    DocumentWindows::SetUp();
    const char* display = std::getenv("DISPLAY");
    if (!display || !std::getenv("MV_SHOT_DIR")) GTEST_SKIP() << "runs on a virtual X server (display_shot.sh)";
    mv::ResetWindowSystem();
    ASSERT_TRUE(mv::StartX11Display(display));
  }
  void TearDown() override {
    DocumentWindows::TearDown();
    mv::StopDisplay();
  }
};

TEST_F(DocumentWindowsOnDisplay, ImportedMastersInTheLibraryBar) {
  const std::string root = fs::path(MV_TEST_DATA_DIR).parent_path().parent_path().parent_path().string();
  const std::string copy = (m_dir / "masters.vdx").string();
  fs::copy_file(root + "/exchange/visio/tests/data/masters_library.vdx", copy);
  ASSERT_TRUE(Start({copy}));
  mv::apptest::SettleOnDisplay(40);
  ASSERT_EQ(m_app->LibraryBars().size(), 1u);
  const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/vdx_masters_library.png";
  const std::string command = "import -window root '" + shot + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::printf("screenshot of the imported masters' library in %s\n", shot.c_str());
}

TEST_F(DocumentWindows, AnImportedDrawingOpensInTheDrawingViewAndTakesAStroke) {
  const std::string root = fs::path(MV_TEST_DATA_DIR).parent_path().parent_path().parent_path().string();
  const std::string copy = (m_dir / "drawing.vdx").string();
  fs::copy_file(root + "/exchange/visio/tests/data/basic.vdx", copy);
  ASSERT_TRUE(Start({copy}));
  ASSERT_EQ(m_app->Documents().size(), 1u);
  CMavelDoc& drawing = *m_app->Documents()[0];
  ASSERT_NE(dynamic_cast<CMavelDocVisioXml*>(&drawing), nullptr);
  auto* view = dynamic_cast<CMavelView*>(drawing.Views().at(0));
  ASSERT_NE(view, nullptr) << "the drawing window, not the plain page window";
  CMVPage* page = view->GetActivePage();
  ASSERT_NE(page, nullptr);
  const int before = page->GetPaintCount();
  ASSERT_GT(before, 0) << "the imported shapes are shown";

  // A rectangle dragged out in the window's lower right corner.
  view->SetToolMode(kToolRectangle);
  const RECT client = view->GetClientArea();
  const HWND window = view->GetSafeHwnd();
  const POINT from{client.right - 150, client.bottom - 120}, to{client.right - 40, client.bottom - 30};
  ::SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
  for (int i = 1; i <= 4; ++i)
    ::SendMessage(window, WM_MOUSEMOVE, MK_LBUTTON,
                  MAKELPARAM(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4));
  ::SendMessage(window, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
  mv::PumpMessages();
  ASSERT_EQ(page->GetPaintCount(), before + 1);
  const MVDRect drawn = page->GetMembers().back()->GetBoundsIn(nullptr);
  EXPECT_NEAR(std::abs(drawn.right - drawn.left), view->GetTool().DeviceToDocX(to.x - from.x), 1.0);
  ASSERT_TRUE(drawing.GetModel().Undo());
  EXPECT_EQ(page->GetPaintCount(), before) << "the stroke is one undo step";
}

TEST_F(DocumentWindows, SaveAsEveryWritableKindAndReadItBack) {
  const std::string native = MakeDocument("plan.mvd", {u"Ground"});
  ASSERT_TRUE(Start({native}));
  ASSERT_EQ(m_app->Documents().size(), 1u);
  CMavelDoc& doc = *m_app->Documents()[0];
  doc.GetModel().AddPage(u"Added");
  doc.SetModifiedFlag(TRUE);

  // Save As offers the native kinds the program writes.
  m_answers = {mv::Utf8ToUtf16((m_dir / "copy.mvd").string())};
  Command(ID_FILE_SAVE_AS);
  ASSERT_FALSE(m_filters.empty());
  EXPECT_NE(m_filters.back().find(u"*.mvd"), std::u16string::npos);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_EQ(doc.GetTitle(), CString(u"copy.mvd"));

  // As a template, then the exports.
  m_answers = {mv::Utf8ToUtf16((m_dir / "plan.mvt").string())};
  Command(CMavelDoc::kCmdSaveAsTemplate);
  m_answers = {mv::Utf8ToUtf16((m_dir / "plan.pdf").string())};
  Command(CMavelDoc::kCmdExportPdf);
  m_answers = {mv::Utf8ToUtf16((m_dir / "plan.eps").string())};
  Command(CMavelDoc::kCmdExportEps);
  EXPECT_EQ(Head(m_dir / "plan.pdf", 5), "%PDF-");
  EXPECT_EQ(Head(m_dir / "plan.eps", 4), "%!PS");
  EXPECT_TRUE(m_boxes.empty()) << mv::Utf16ToUtf8(m_boxes.empty() ? u"" : m_boxes[0]);

  // Read back: the saved copy, and a new document made from the template.
  const CString copyPath(mv::Utf8ToUtf16((m_dir / "copy.mvd").string()));
  CMavelDoc* same = m_app->OpenFileForUser(copyPath);
  EXPECT_EQ(same, &doc) << "already open";
  Command(ID_FILE_CLOSE);
  EXPECT_TRUE(m_app->Documents().empty());
  CMavelDoc* reread = m_app->OpenFileForUser(copyPath);
  ASSERT_NE(reread, nullptr);
  EXPECT_EQ(PageNames(reread->GetModel()), (std::vector<std::u16string>{u"Ground", u"Added"}));
  CMavelDoc* fromTemplate = m_app->OpenFileForUser(CString(mv::Utf8ToUtf16((m_dir / "plan.mvt").string())));
  ASSERT_NE(fromTemplate, nullptr);
  EXPECT_EQ(PageNames(fromTemplate->GetModel()), (std::vector<std::u16string>{u"Ground", u"Added"}));
  EXPECT_EQ(fromTemplate->GetPathName(), CString(u""));
  EXPECT_EQ(fromTemplate->GetTitle(), CString(u"Mavel1"));
  EXPECT_EQ(fromTemplate->GetTemplatePath(), mv::Utf8ToUtf16((m_dir / "plan.mvt").string()));
}

// Every export command of the File menu writes its file, which reads back;
// EPS and DXF take the page the window shows (the second of three).
TEST_F(DocumentWindows, EachExportCommandWritesAFileThatReadsBack) {
  const std::string native = MakeDocument("plan.mvd", {u"Ground", u"Pumps", u"Roof"});
  ASSERT_TRUE(Start({native}));
  ASSERT_EQ(m_app->Documents().size(), 1u);
  CMavelDoc& doc = *m_app->Documents()[0];
  CMVDocument& model = doc.GetModel();
  apptest::Box(model, *model.GetPageAt(0), 200, 200, 900, 900, RGB(200, 0, 0));
  apptest::Box(model, *model.GetPageAt(0), 1000, 200, 1900, 900, RGB(200, 0, 0));
  CMVShape& pump = apptest::Box(model, *model.GetPageAt(1), 300, 300, 1200, 1000, RGB(0, 0, 200));
  pump.EnsureTextBlock();
  CMVText* label = pump.GetTextBlockIfAny();
  ASSERT_NE(label, nullptr);
  InsertPlainText(u"Main pump", *label, nullptr, 0, -1);
  auto* view = dynamic_cast<CMavelView*>(doc.Views().at(0));
  ASSERT_NE(view, nullptr);
  view->ShowPage(*model.GetPageAt(1));
  mv::PumpMessages();

  AnswerWithTheFormatOfTheName();
  // Each export is on the drawing window's menu, which sends its command.
  const HMENU menu = m_app->GetMenuBar().GetCurrentMenu();
  for (UINT command : {37409u, 37410u, 37412u, 37472u, 37476u, 37478u, 37524u, 37525u})
    EXPECT_TRUE(MenuHolds(menu, command)) << command;
  const auto exportAs = [&](UINT command, const char* name) {
    m_answer = mv::Utf8ToUtf16((m_dir / name).string());
    Command(command);
    EXPECT_TRUE(m_answer.empty()) << name << ": no file dialog";
    std::string files;
    for (const fs::directory_entry& entry : fs::directory_iterator(m_dir)) files += entry.path().filename().string() + " ";
    EXPECT_TRUE(fs::exists(m_dir / name)) << name << " among " << files;
    EXPECT_TRUE(m_boxes.empty()) << name << ": " << mv::Utf16ToUtf8(m_boxes.empty() ? u"" : m_boxes[0]);
    m_boxes.clear();
  };
  mv::input::Key(VK_RETURN);  // the HTML export's options, as they are
  exportAs(CMavelDoc::kCmdExportHtml, "plan.html");
  exportAs(CMavelDoc::kCmdExportPowerPoint, "plan.ppt");
  exportAs(CMavelDoc::kCmdExportVisioXml, "plan.vdx");
  exportAs(CMavelDoc::kCmdExportOutlineText, "plan.txt");
  exportAs(CMavelDoc::kCmdExportEps, "plan.eps");
  exportAs(CMavelDoc::kCmdToolbarSaveAsGraphic, "plan.dxf");
  exportAs(CMavelDoc::kCmdExportNativeXml, "plan.mvx");
  exportAs(CMavelDoc::kCmdExportFlowText, "flow.txt");
  exportAs(CMavelDoc::kCmdExportSvg, "plan.svg");
  exportAs(CMavelDoc::kCmdToolbarSaveAsPdf, "plan.pdf");
  exportAs(CMavelDoc::kCmdToolbarSaveAsSvg, "palette.svg");
  exportAs(CMavelDoc::kCmdToolbarSaveAsVisioXml, "palette.vdx");
  // Save to FTP server asks to save the changed drawing first, and saves it.
  model.AddPage(u"Attic");
  doc.SetModifiedFlag(TRUE);
  Command(CMavelDoc::kCmdSaveToFtp);
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_NE(m_boxes[0].find(u"wasn't saved"), std::u16string::npos) << mv::Utf16ToUtf8(m_boxes[0]);
  m_boxes.clear();
  EXPECT_FALSE(doc.IsModified());
  CMVDocument saved;
  ASSERT_TRUE(mv::LoadDocumentFile(saved, native).ok());
  EXPECT_EQ(PageNames(saved), (std::vector<std::u16string>{u"Ground", u"Pumps", u"Roof", u"Attic"}));
  // The XML kinds parse; the native XML opens as the drawing it was.
  for (const char* xml : {"plan.mvx", "plan.svg", "palette.svg", "plan.vdx", "palette.vdx"})
    EXPECT_EQ(XmlLint(m_dir / xml), "") << xml;
  const fs::path framed = FramedPage(m_dir / "plan.html");
  EXPECT_TRUE(fs::is_regular_file(framed)) << framed;
  CMavelDoc* fromMvx = m_app->OpenFileForUser(CString(mv::Utf8ToUtf16((m_dir / "plan.mvx").string())));
  ASSERT_NE(fromMvx, nullptr);
  EXPECT_EQ(PageNames(fromMvx->GetModel()), (std::vector<std::u16string>{u"Ground", u"Pumps", u"Roof"}));
  // Each file is of its kind.
  EXPECT_NE(Head(m_dir / "plan.mvx", 4096).find("<?xml"), std::string::npos);
  EXPECT_NE(Head(m_dir / "flow.txt", 4096).find("Main pump"), std::string::npos);
  for (const char* svg : {"plan.svg", "palette.svg"})
    EXPECT_NE(Head(m_dir / svg, 4096).find("<svg"), std::string::npos) << svg;
  EXPECT_EQ(Head(m_dir / "plan.pdf", 16).rfind("%PDF", 0), 0u);
  CMVDocument fromPalette;
  EXPECT_TRUE(mv::ImportVisioFile((m_dir / "palette.vdx").string(), fromPalette).ok());

  // The page holding the second page's picture and its image map.
  std::string html = Head(m_dir / "plan.html", 1 << 20);
  for (char& c : html) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_NE(html.find("<html"), std::string::npos) << html.substr(0, 200);
  EXPECT_TRUE(fs::is_directory(m_dir / "plan")) << "the pictures and pages beside it";
  CMVDocument fromPpt;
  ASSERT_TRUE(mv::ImportPresentationFile((m_dir / "plan.ppt").string(), fromPpt).ok());
  EXPECT_GE(fromPpt.GetPageCount(), 3) << "a slide per page (and the masters' background)";
  CMVDocument fromVdx;
  ASSERT_TRUE(mv::ImportVisioFile((m_dir / "plan.vdx").string(), fromVdx).ok());
  EXPECT_EQ(PageNames(fromVdx), (std::vector<std::u16string>{u"Ground", u"Pumps", u"Roof"}));
  EXPECT_EQ(fromVdx.GetPageAt(1)->GetPaintCount(), 1);
  EXPECT_EQ(Head(m_dir / "plan.txt", 4096), "Ground\nPumps\n\tMain pump\nRoof\n");
  // The shown page alone: its blue box, not the first page's two red ones.
  const std::string eps = Head(m_dir / "plan.eps", 1 << 20);
  EXPECT_EQ(eps.rfind("%!PS", 0), 0u);
  EXPECT_NE(eps.find("0.000 0.000 0.784 setrgbcolor"), std::string::npos) << "the second page's box";
  EXPECT_EQ(eps.find("0.784 0.000 0.000 setrgbcolor"), std::string::npos) << "nothing of the first page";
  const std::string dxf = Head(m_dir / "plan.dxf", 1 << 20);
  std::size_t hatches = 0;
  for (std::size_t at = dxf.find("\nHATCH\n"); at != std::string::npos; at = dxf.find("\nHATCH\n", at + 1)) ++hatches;
  EXPECT_EQ(hatches, 1u) << "one filled box: the second page's";
  CMVDocument fromDxf;
  ASSERT_TRUE(mv::ImportDxfFile((m_dir / "plan.dxf").string(), fromDxf).ok());
  ASSERT_GE(fromDxf.GetPageCount(), 1);
  EXPECT_GE(fromDxf.GetPageAt(0)->GetPaintCount(), 1);
}

// The main toolbar's export palette, with the mouse: held down, the Export
// button drops the palette; each palette button released on asks for a
// file, writes it in its format and becomes the Export button's command,
// which a click repeats. Option dialogs are taken as they are.
TEST_F(DocumentWindows, TheExportPaletteWritesEachFormatAndKeepsTheLastChoice) {
  const std::string native = MakeDocument("plan.mvd", {u"Ground", u"Roof"});
  ASSERT_TRUE(Start({native}));
  ASSERT_EQ(m_app->Documents().size(), 1u);
  CMVDocument& model = m_app->Documents()[0]->GetModel();
  apptest::Box(model, *model.GetPageAt(0), 200, 200, 900, 900, RGB(200, 0, 0));
  AnswerWithTheFormatOfTheName();
  static HHOOK hook = nullptr;
  hook = ::SetWindowsHookExW(
      WH_CBT,
      [](int code, WPARAM wParam, LPARAM lParam) -> LRESULT {
        if (code == HCBT_ACTIVATE && ::GetDlgItem(reinterpret_cast<HWND>(wParam), IDOK) != nullptr)
          mv::input::Key(VK_RETURN);
        return ::CallNextHookEx(hook, code, wParam, lParam);
      },
      nullptr, ::GetCurrentThreadId());
  CMVSToolBar* bar = m_app->GetToolbar(0);
  auto* button = dynamic_cast<CMVSDropDownToolbarButton*>(bar->GetButton(2));
  ASSERT_NE(button, nullptr);
  const auto centre = [](CWnd& window, const RECT& r) {
    POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ::ClientToScreen(window.GetSafeHwnd(), &at);
    return at;
  };
  struct Item {
    UINT command;
    const char* name;
  };
  const Item items[] = {{33291, "plan.dxf"}, {33292, "plan.pdf"}, {33293, "plan.html"}, {33294, "plan.ppt"},
                        {33295, "plan.vdx"}, {33296, "plan.swf"}, {33297, "plan.svg"}};
  for (const Item& item : items) {
    SCOPED_TRACE(item.name);
    m_answer = mv::Utf8ToUtf16((m_dir / item.name).string());
    const POINT at = centre(*bar, button->rect);
    mv::input::MoveTo(at.x, at.y);
    mv::input::Press();
    mv::PumpMessages();
    m_clock.Advance(CMVSDropDownToolbarButton::kHoldDelay);
    mv::PumpMessages();
    ASSERT_NE(button->dropFrame, nullptr) << "held down, the button drops its palette";
    CMVSDropDownToolBar& palette = button->dropFrame->bar;
    const int index = palette.CommandToIndex(item.command);
    ASSERT_GE(index, 0);
    RECT r{};
    palette.GetItemRect(index, &r);
    const POINT on = centre(palette, r);
    mv::input::MoveTo(on.x, on.y);
    mv::input::Release();
    mv::PumpMessages();
    EXPECT_TRUE(m_answer.empty()) << "no file dialog";
    EXPECT_TRUE(fs::exists(m_dir / item.name));
    EXPECT_EQ(button->dropFrame, nullptr);
    EXPECT_EQ(button->command, item.command) << "the button takes the palette's choice";
    EXPECT_TRUE(m_boxes.empty()) << mv::Utf16ToUtf8(m_boxes.empty() ? u"" : m_boxes[0]);
    m_boxes.clear();
  }
  // A click repeats the last choice.
  fs::remove(m_dir / "plan.svg");
  m_answer = mv::Utf8ToUtf16((m_dir / "again.svg").string());
  const POINT at = centre(*bar, button->rect);
  mv::input::Click(at.x, at.y);
  mv::PumpMessages();
  ::UnhookWindowsHookEx(hook);
  EXPECT_TRUE(fs::exists(m_dir / "again.svg"));

  // Each file reads back.
  CMVDocument fromDxf, fromPpt, fromVdx;
  EXPECT_TRUE(mv::ImportDxfFile((m_dir / "plan.dxf").string(), fromDxf).ok());
  EXPECT_EQ(Head(m_dir / "plan.pdf", 5), "%PDF-");
  const fs::path framed = FramedPage(m_dir / "plan.html");
  EXPECT_TRUE(fs::is_regular_file(framed)) << framed;
  ASSERT_TRUE(mv::ImportPresentationFile((m_dir / "plan.ppt").string(), fromPpt).ok());
  EXPECT_GE(fromPpt.GetPageCount(), 2);
  ASSERT_TRUE(mv::ImportVisioFile((m_dir / "plan.vdx").string(), fromVdx).ok());
  EXPECT_EQ(PageNames(fromVdx), (std::vector<std::u16string>{u"Ground", u"Roof"}));
  EXPECT_EQ(fromVdx.GetPageAt(0)->GetPaintCount(), 1);
  const std::string swf = Head(m_dir / "plan.swf", 3);
  EXPECT_TRUE(swf == "FWS" || swf == "CWS") << swf;
  EXPECT_EQ(XmlLint(m_dir / "again.svg"), "");
  EXPECT_NE(Head(m_dir / "again.svg", 4096).find("<svg"), std::string::npos);
}

// A drawing given an access list (as its properties' Advanced tab does)
// is saved, closed and opened again: the login dialog asks over the main
// window; a wrong password is refused with the program's warning and asked
// again, the right one opens the drawing, and Cancel leaves it closed.
TEST_F(DocumentWindows, AProtectedDrawingAsksForALoginWhenOpenedAgain) {
  const std::string path = MakeDocument("locked.mvd", {u"Ground"});
  ASSERT_TRUE(Start({path}));
  ASSERT_EQ(m_app->Documents().size(), 1u);
  CMavelDoc& doc = *m_app->Documents()[0];
  CMVAccessList& access = doc.GetModel().GetAccessList();
  access = CMVAccessList(16);  // few hashing rounds keep the test quick; the scheme is the same
  ASSERT_EQ(AddUser(access, u"ann", u"s3cret"), kAccessOk);
  access.SetProtection(1);
  doc.SetModifiedFlag(TRUE);
  Command(ID_FILE_SAVE);
  ASSERT_FALSE(doc.IsModified());
  Command(ID_FILE_CLOSE);
  ASSERT_TRUE(m_app->Documents().empty());
  const CString locked(mv::Utf8ToUtf16(path));

  // A wrong password, then Cancel.
  mv::input::Text(u"ann");
  mv::input::Key(VK_TAB);
  mv::input::Text(u"guess");
  mv::input::Key(VK_RETURN);
  mv::input::Key(VK_ESCAPE);
  EXPECT_EQ(m_app->OpenFileForUser(locked), nullptr);
  EXPECT_TRUE(m_app->Documents().empty());
  ASSERT_FALSE(m_boxes.empty());
  EXPECT_EQ(m_boxes[0], u"Invalid password or user name!");
  for (const std::u16string& box : m_boxes) EXPECT_EQ(box.find(u"guess"), std::u16string::npos) << "no password shown";

  // A wrong password, then the right one.
  m_boxes.clear();
  mv::input::Text(u"ann");
  mv::input::Key(VK_TAB);
  mv::input::Text(u"guess");
  mv::input::Key(VK_RETURN);
  mv::input::KeyDown(VK_SHIFT);
  mv::input::Key(VK_TAB);
  mv::input::KeyUp(VK_SHIFT);
  mv::input::Key(VK_TAB);
  mv::input::Text(u"s3cret");
  mv::input::Key(VK_RETURN);
  CMavelDoc* opened = m_app->OpenFileForUser(locked);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(m_boxes, std::vector<std::u16string>{u"Invalid password or user name!"});
  EXPECT_EQ(PageNames(opened->GetModel()), std::vector<std::u16string>{u"Ground"});
  EXPECT_TRUE(opened->GetModel().IsAccessProtected());
}

// plan.vdx opened beside plan.mvd is named plan.mvd by the program, not
// by the user: Save asks for a name before it replaces that file.
TEST_F(DocumentWindows, SaveAsksBeforeReplacingTheNativeFileBesideAnImport) {
  const std::string root = fs::path(MV_TEST_DATA_DIR).parent_path().parent_path().parent_path().string();
  const std::string foreign = (m_dir / "plan.vdx").string();
  fs::copy_file(root + "/exchange/visio/tests/data/basic.vdx", foreign);
  const std::string native = MakeDocument("plan.mvd", {u"Kept"});
  ASSERT_TRUE(Start({foreign}));
  ASSERT_EQ(m_app->Documents().size(), 1u);
  CMavelDoc& doc = *m_app->Documents()[0];
  ASSERT_EQ(doc.GetPathName(), CString(mv::Utf8ToUtf16(native)));
  Command(ID_FILE_SAVE);  // the save dialog is cancelled
  ASSERT_EQ(m_filters.size(), 1u) << "asked";
  auto kept = mv::OpenDocumentFile(native);
  ASSERT_TRUE(kept.ok());
  EXPECT_EQ(PageNames(**kept), std::vector<std::u16string>{u"Kept"});
  EXPECT_TRUE(doc.IsModified());

  m_answers = {mv::Utf8ToUtf16(native)};  // replacing it, chosen in the dialog
  Command(ID_FILE_SAVE);
  EXPECT_EQ(m_filters.size(), 2u);
  EXPECT_FALSE(doc.IsModified());
  auto replaced = mv::OpenDocumentFile(native);
  ASSERT_TRUE(replaced.ok());
  EXPECT_EQ(PageNames(**replaced), PageNames(doc.GetModel()));
  EXPECT_TRUE(m_boxes.empty()) << mv::Utf16ToUtf8(m_boxes.empty() ? u"" : m_boxes[0]);
}

TEST_F(DocumentWindows, TheDialogLineChosenDecidesTheFormatWritten) {
  const std::string native = MakeDocument("plan.mvd", {u"Ground"});
  ASSERT_TRUE(Start({native}));
  ASSERT_EQ(m_app->Documents().size(), 1u);
  CMavelDoc& doc = *m_app->Documents()[0];
  // The user types a bare name and picks the EPS line of a PDF-or-EPS export.
  std::vector<mv::FilePromptRequest> asked;
  mv::SetFilePrompt([&](mv::FilePromptRequest& request) {
    asked.push_back(request);
    const std::u16string filter = request.filter.Str();
    DWORD line = 0;
    for (std::size_t at = 0; at < filter.size() && filter[at] != u'|';) {
      ++line;
      const std::size_t bar = filter.find(u'|', at);
      if (filter.substr(at, bar - at).find(u"*.eps") != std::u16string::npos) break;
      at = filter.find(u'|', bar + 1) + 1;
    }
    request.filterIndex = line;
    request.fileName = mv::Utf8ToUtf16((m_dir / "drawing").string());
    return true;
  });
  EXPECT_EQ(doc.ExportWithDialog(0x208000, u"pdf"), 0x8000);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].filter.Str().rfind(u"EPS (", 0), 0u) << "EPS comes first in the registry";
  EXPECT_EQ(asked[0].filterIndex, 2u) << "the PDF line is shown first";
  EXPECT_EQ(Head(m_dir / "drawing.eps", 4), "%!PS");
  EXPECT_FALSE(fs::exists(m_dir / "drawing.pdf"));

  // File Open: every readable kind behind one combined line, the native
  // line shown first.
  Command(ID_FILE_OPEN);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_TRUE(asked[1].open);
  EXPECT_EQ(asked[1].filter.Str().rfind(std::u16string(GetAppString(282)) + u"|", 0), 0u);
  EXPECT_GT(asked[1].filterIndex, 1u);
  EXPECT_EQ(asked[1].filter.Str().find(GetAppString(281)), std::u16string::npos);
}

TEST_F(DocumentWindows, ScriptsReachFilesOnlyWhileThePreferenceAllows) {
  ASSERT_TRUE(Start({"-Embedding"}));
  m_app->Preferences().EnableExtFiles = 0;
  EXPECT_FALSE(CBScriptHost::Current().ExternalFilesEnabled());
  m_app->Preferences().EnableExtFiles = 1;
  EXPECT_TRUE(CBScriptHost::Current().ExternalFilesEnabled());
  m_app->Preferences().EnableExtFiles = 0;
  m_app->m_pMainWnd->DestroyWindow();
  m_app.reset();
  EXPECT_TRUE(CBScriptHost::Current().ExternalFilesEnabled()) << "the program's host left with the program";
}

constexpr UINT kRecoveryShiftTab = 0x10000;
std::vector<UINT> g_recoveryKeys;

// Types the keys into the recovery dialog once it is shown.
LRESULT AnswerRecoveryDialog(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE && ::GetDlgItem(reinterpret_cast<HWND>(wParam), kRestoreListId)) {
    for (UINT key : g_recoveryKeys) {
      if (key == kRecoveryShiftTab) {
        mv::input::KeyDown(VK_SHIFT);
        mv::input::Key(VK_TAB);
        mv::input::KeyUp(VK_SHIFT);
      } else {
        mv::input::Key(key);
      }
    }
    g_recoveryKeys.clear();
  }
  return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

// Two copies left by a crash: the recovery dialog restores one and deletes
// the other, each outcome on the disk.
TEST_F(DocumentWindows, CopiesLeftByACrashAreOfferedAtStart) {
  const std::u16string backupFolder = mv::DefaultBackupFolder();
  const std::u16string workPath = mv::Utf8ToUtf16((m_dir / "work.mvd").string());
  {
    CMVDocument work, other;
    work.AddPage(u"Unsaved work");
    work.SetPathName(workPath);
    other.AddPage(u"Not wanted");
    CMVAutoSaveManager crashed(backupFolder);
    crashed.RegisterDocument(work, u"");
    crashed.RegisterDocument(other, u"Drawing7");
    crashed.BackupAll();
  }  // never ended cleanly
  const fs::path folder = m_dir / "data/Halvard/Mavelin/Backup";
  ASSERT_TRUE(fs::exists(folder / "work.mvd"));
  ASSERT_TRUE(fs::exists(folder / "Drawing7.mvd"));

  // Rows: work.mvd, Drawing7. The focus starts on Restore; three Tabs reach
  // the list: untick work.mvd, Shift+Tab to Delete (Drawing7 goes), back to
  // the list, tick work.mvd again and press Enter.
  g_recoveryKeys = {VK_TAB, VK_TAB, VK_TAB, VK_HOME, VK_SPACE, kRecoveryShiftTab, VK_SPACE,
                    VK_TAB, VK_HOME, VK_SPACE, VK_RETURN};
  HHOOK hook = ::SetWindowsHookExW(WH_CBT, AnswerRecoveryDialog, nullptr, ::GetCurrentThreadId());
  const bool started = Start({});
  ::UnhookWindowsHookEx(hook);
  ASSERT_TRUE(started);
  EXPECT_TRUE(g_recoveryKeys.empty()) << "the dialog was shown";
  EXPECT_TRUE(m_boxes.empty()) << "nothing is asked beside the dialog";

  ASSERT_EQ(m_app->Documents().size(), 1u) << "nothing else opens after a restore";
  CMavelDoc& restored = *m_app->Documents()[0];
  EXPECT_EQ(PageNames(restored.GetModel()), std::vector<std::u16string>{u"Unsaved work"});
  EXPECT_EQ(restored.GetPathName().Str(), workPath);
  EXPECT_TRUE(restored.IsModified());
  // Deleted: its copy is gone. Restored: its copy stays as the open
  // document's backup, the one record of the index.
  EXPECT_FALSE(fs::exists(folder / "Drawing7.mvd"));
  EXPECT_TRUE(fs::exists(folder / "work.mvd"));
  auto index = mv::ReadBackupIndex((folder / "bk_guard.mvg").string());
  ASSERT_TRUE(index.ok());
  ASSERT_EQ(index->size(), 1u);
  EXPECT_EQ((*index)[0].documentName, workPath);

  // Closed cleanly: nothing is left behind.
  m_app->m_pMainWnd->DestroyWindow();
  m_app.reset();
  EXPECT_FALSE(fs::exists(folder / "work.mvd"));
  EXPECT_FALSE(fs::exists(folder / "bk_guard.mvg"));
}

}  // namespace
