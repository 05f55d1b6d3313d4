// The script editor in the program: a document's script typed into its
// editor window, compiled and run against the document; compile and run
// errors in the output bar leading back to their lines; the trust rule for
// documents from elsewhere; script files saved as UTF-8. On an X display
// (display_shot.sh) the editor with an error in the output bar is
// photographed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/app_script_host_editor.h"
#include "app/document_services.h"
#include "app/main_frame.h"
#include "app/tests/display_settle.h"
#include "app/tests/file_drag.h"
#include "dialogs/app_message_box.h"
#include "core/script_context.h"
#include "app/mavelin_app.h"
#include "app/splash_wnd.h"
#include "docwindows/mavel_doc.h"
#include "fileformat/binary/document_file.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "platform/afx/afx_resource.h"
#include "platform/controls/print_provider.h"
#include "platform/controls/message_box.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"
#include "script/editor/basic_out_bar.h"
#include "script/editor/basic_view.h"
#include "script/editor/editor_menus.h"
#include "uiframework/mvs_toolbar.h"
#include "view/printing/printer_handles.h"
#include "view/core/view_window.h"
#include "app/tests/start_without_gallery.h"

namespace {

namespace fs = std::filesystem;

constexpr UINT kEditDocumentScript = 33275, kCompile = 33286, kRun = 35235;

class ScriptEditorTest : public ::testing::Test {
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
    m_dir = fs::temp_directory_path() / ("mvscripted-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(m_dir);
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
    if (!m_dir.empty()) fs::remove_all(m_dir, ignored);
  }

  bool Start(std::vector<std::string> args = {}) {
    m_app = std::make_unique<CMavelinApp>();
    m_app->SetArguments(std::move(args));
    mv::apptest::TurnOffStartGallery();
    const bool started = m_app->InitInstance() != FALSE;
    mv::PumpMessages();
    return started;
  }

  void Command(UINT id) {
    m_app->GetMainFrame()->SendMessage(WM_COMMAND, id, 0);
    mv::PumpMessages();
  }

  // The editor of the document's script, opened by its command.
  CBasicView* OpenDocumentScript(CMavelDoc& doc) {
    Command(kEditDocumentScript);
    for (CView* view : doc.Views())
      if (auto* editor = DYNAMIC_DOWNCAST(CBasicView, view))
        if (editor->GetScriptLevel() && editor->GetScriptLevel()->GetLevel() == CMVScriptLevel::kDocument) return editor;
    return nullptr;
  }

  // A started program with a new drawing and the editor of its script.
  CBasicView* NewDrawingWithScriptEditor(CMavelDoc*& doc) {
    doc = Start() ? m_app->OnFileNew() : nullptr;
    if (doc == nullptr) return nullptr;
    mv::PumpMessages();
    return OpenDocumentScript(*doc);
  }

  // The editor bound to a page's or a shape's level; null when none is open.
  static CBasicView* EditorOf(CMavelDoc& doc, CMVScriptLevel& level) {
    for (CView* view : doc.Views())
      if (auto* editor = DYNAMIC_DOWNCAST(CBasicView, view); editor && editor->GetScriptLevel() == &level) return editor;
    return nullptr;
  }

  void ActivateDrawing(CMavelDoc& doc) {
    m_app->GetMainFrame()->MDIActivate(doc.GetDrawingViews().front()->GetParentFrame());
    mv::PumpMessages();
  }

  // A rectangle on the first page, drawn by the document's script and
  // selected alone in the drawing view.
  CMVPaint& DrawAndSelect(CMavelDoc& doc) {
    CBasicView* editor = OpenDocumentScript(doc);
    EXPECT_NE(editor, nullptr);
    if (editor) Type(*editor, u"Call thisDoc.PAGE(1).DRAWRECT(300, 300, 1500, 900)\n");
    Command(kRun);
    CMVPage& page = *doc.GetModel().GetPageAt(0);
    EXPECT_EQ(page.GetPaintCount(), 1);
    ActivateDrawing(doc);
    auto* view = dynamic_cast<CMVView*>(doc.GetDrawingViews().front());
    EXPECT_NE(view, nullptr);
    if (view) (void)view->SelectObject(page.GetPaintAt(0));
    return *page.GetPaintAt(0);
  }

  // A program typed into the editor, character by character.
  static void Type(CBasicView& view, const std::u16string& text) {
    for (char16_t c : text) ::SendMessageW(view.GetEditWindow(), WM_CHAR, c == u'\n' ? u'\r' : c, 0);
  }

  CBasicOutBar& Bar() { return *m_app->ScriptEditor()->OutputBar(); }
  std::vector<std::u16string> Lines() {
    std::vector<std::u16string> lines;
    if (!m_app->ScriptEditor()->OutputBar()) {
      ADD_FAILURE() << "no output bar";
      return lines;
    }
    for (int i = 0; i < Bar().LineCount(); ++i) lines.push_back(Bar().LineText(i));
    return lines;
  }

  // A script file in the test's folder.
  fs::path WriteScriptFile(const char* name, const char* text) {
    std::ofstream(m_dir / name, std::ios::binary) << text;
    return m_dir / name;
  }
  // The editors of any drawing that show the file (no level).
  std::vector<CBasicView*> FileEditors(const std::u16string& path) {
    std::vector<CBasicView*> found;
    for (CMavelDoc* drawing : m_app->Documents())
      for (CView* candidate : drawing->Views())
        if (auto* editor = DYNAMIC_DOWNCAST(CBasicView, candidate);
            editor && !editor->GetScriptLevel() && editor->GetPath() == path)
          found.push_back(editor);
    return found;
  }
  // The first output line that leads somewhere; -1 when none does.
  int FirstPlacedLine() {
    for (int i = 0; i < Bar().LineCount(); ++i)
      if (Bar().PlaceOf(i)) return i;
    return -1;
  }

  std::string MakePlan() {
    CMVDocument doc;
    doc.AddPage(u"Ground");
    const std::string path = (m_dir / "plan.mvd").string();
    EXPECT_TRUE(mv::SaveDocumentFile(doc, path).ok());
    return path;
  }

  mv::RegistryStore m_store;
  mv::ScopedRegistry m_useStore{m_store};
  fs::path m_dir;
  std::vector<std::u16string> m_boxes;
  int m_boxAnswer = IDNO;
  std::unique_ptr<CMavelinApp> m_app;
};

TEST_F(ScriptEditorTest, ATypedProgramRunsAgainstItsDocument) {
  ASSERT_TRUE(Start());
  CMavelDoc* doc = m_app->OnFileNew();
  ASSERT_NE(doc, nullptr);
  mv::PumpMessages();
  CBasicView* view = OpenDocumentScript(*doc);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetParentFrame()->GetWindowText().Str().rfind(u"MVBasic - Document - ", 0), 0u)
      << mv::Utf16ToUtf8(view->GetParentFrame()->GetWindowText().Str());
  Type(*view,
       u"Dim s As SHAPE\n"
       u"Set s = thisDoc.PAGE(1).DRAWRECT(100, 100, 600, 400)\n"
       u"s.NAME = \"Typed\"\n"
       u"Print \"drawn\"; thisDoc.PAGE(1).SHAPESNUM\n");
  EXPECT_TRUE(view->IsTextModified());
  Command(kRun);
  EXPECT_EQ(Lines(), (std::vector<std::u16string>{u"Compiling...", u"Compilation Successful.", u"Running...",
                                                   u"drawn1", u"Done."}));
  CMVPage* page = doc->GetModel().GetPageAt(0);
  ASSERT_EQ(page->GetMembers().size(), 1u);
  EXPECT_TRUE(doc->IsModified()) << "the script became the document's";
  EXPECT_FALSE(view->IsTextModified());
  // The script is the document's: a second editor shows the same text.
  mv::IScriptProgram* program = view->GetScriptLevel()->GetProgram();
  ASSERT_NE(program, nullptr);
  EXPECT_NE(program->GetSourceText().find(u"Typed"), std::u16string::npos);
  // The member call without parentheses compiles as a statement.
  view->SetText(u"thisDoc.PAGE(1).REMOVEALLSHAPES\nPrint thisDoc.PAGE(1).SHAPESNUM\n");
  view->SetTextModified(true);
  Command(kRun);
  EXPECT_EQ(Lines(), (std::vector<std::u16string>{u"Compiling...", u"Compilation Successful.", u"Running...", u"0",
                                                   u"Done."}));
}

TEST_F(ScriptEditorTest, ErrorsAreShownAtTheirLinesAndLeadThere) {
  ASSERT_TRUE(Start());
  CMavelDoc* doc = m_app->OnFileNew();
  ASSERT_NE(doc, nullptr);
  CBasicView* view = OpenDocumentScript(*doc);
  ASSERT_NE(view, nullptr);
  Type(*view, u"Dim a\na = 1\nPrint a\nthisDoc.NOSUCHMEMBER\n");
  Command(kCompile);
  std::vector<std::u16string> lines = Lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.front(), u"Compiling...");
  EXPECT_EQ(lines.back(), u"Compilation Failed.");
  EXPECT_EQ(lines[lines.size() - 2], u"No Empty Error List.");
  int errorLine = -1;
  for (int i = 0; i < Bar().LineCount(); ++i)
    if (Bar().PlaceOf(i)) errorLine = i;
  ASSERT_GE(errorLine, 0) << "an error line leads into the script";
  EXPECT_NE(lines[static_cast<std::size_t>(errorLine)].find(u"line 4"), std::u16string::npos)
      << mv::Utf16ToUtf8(lines[static_cast<std::size_t>(errorLine)]);
  EXPECT_TRUE(m_app->ScriptEditor()->IsOutputVisible()) << "a failed compile shows the bar";
  // Going there: the caret on line 4 of the same editor.
  view->SetSelection(0, 0);
  Bar().NavigateFrom(errorLine);
  EXPECT_EQ(view->CaretLine(), 3);

  // A second compile starts with an empty bar; a run-time error is listed
  // with its line too.
  view->SetText(u"Dim z\nz = 0\nPrint 1 / z\n");
  view->SetTextModified(true);
  Command(kRun);
  lines = Lines();
  EXPECT_EQ(lines.front(), u"Compiling...");
  int runtimeLine = -1;
  for (int i = 0; i < Bar().LineCount(); ++i)
    if (const mv::ScriptErrorPlace* place = Bar().PlaceOf(i)) {
      runtimeLine = i;
      EXPECT_EQ(place->line, 3);
    }
  ASSERT_GE(runtimeLine, 0);
  EXPECT_EQ(lines[static_cast<std::size_t>(runtimeLine)].rfind(u"Runtime error 11", 0), 0u)
      << mv::Utf16ToUtf8(lines[static_cast<std::size_t>(runtimeLine)]);
  EXPECT_EQ(lines.back(), u"Done.");
}

// A compile error names the script it lies in by the level and the
// drawing as its window is titled: a new drawing by its untitled name.
TEST_F(ScriptEditorTest, ErrorLinesNameTheUntitledDrawing) {
  ASSERT_TRUE(Start());
  CMavelDoc* doc = m_app->OnFileNew();
  ASSERT_NE(doc, nullptr);
  mv::PumpMessages();
  const std::u16string title = doc->GetTitle().Str();
  ASSERT_FALSE(title.empty());
  CMVPage& page = *doc->GetModel().GetPageAt(0);
  CMVPaint& shape = DrawAndSelect(*doc);
  std::u16string shapeName;
  shape.GetDescription(shapeName);
  struct Case {
    UINT command;
    CMVScriptLevel* level;
    std::u16string prefix;
  };
  const Case cases[] = {
      {kEditDocumentScript, doc->GetModel().GetScriptLevel(), u"Document - " + title + u" : "},
      {mv::AppScriptEditor::kEditPageScript, &page, u"Page - " + title + u" : " + page.GetName() + u" : "},
      {mv::AppScriptEditor::kEditShapeScript, &shape, u"Shape - " + title + u" : " + shapeName + u" : "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(mv::Utf16ToUtf8(c.prefix));
    ActivateDrawing(*doc);
    Command(c.command);
    ASSERT_NE(c.level, nullptr);
    CBasicView* editor = EditorOf(*doc, *c.level);
    ASSERT_NE(editor, nullptr);
    editor->SetText(u"Print 1\nthisDoc.NOSUCHMEMBER\n");
    editor->SetTextModified(true);
    Command(kCompile);
    const int placed = FirstPlacedLine();
    ASSERT_GE(placed, 0) << "an error line";
    const std::u16string line = Bar().LineText(placed);
    EXPECT_EQ(line.rfind(c.prefix + u"Compile error", 0), 0u) << mv::Utf16ToUtf8(line);
    // Mended, so that the next level's compile meets no error of this one.
    editor->SetText(u"Print 1\n");
    editor->SetTextModified(true);
    Command(kCompile);
  }
}

// An error inside an included file names the file and leads into it: a
// window of the file opens at the line (for the first drawing), and the
// next time that window is found again.
TEST_F(ScriptEditorTest, AnErrorInAnIncludedFileLeadsIntoTheFile) {
  CMavelDoc* doc = nullptr;
  CBasicView* view = NewDrawingWithScriptEditor(doc);
  ASSERT_NE(view, nullptr);
  const std::u16string file =
      mv::Utf8ToUtf16(WriteScriptFile("helpers.mvb", "Sub Helper()\nPrint 1 +\nEnd Sub\n").string());
  Type(*view, u"#INCLUDE \"" + file + u"\"\nPrint 2\n");
  Command(kCompile);
  const std::vector<std::u16string> lines = Lines();
  const int errorLine = FirstPlacedLine();
  ASSERT_GE(errorLine, 0) << "the included file's error leads somewhere";
  EXPECT_EQ(Bar().PlaceOf(errorLine)->file, file);
  EXPECT_EQ(Bar().PlaceOf(errorLine)->line, 2);
  EXPECT_NE(lines[static_cast<std::size_t>(errorLine)].find(file + u" : Compile error"), std::u16string::npos)
      << mv::Utf16ToUtf8(lines[static_cast<std::size_t>(errorLine)]);

  Bar().NavigateFrom(errorLine);
  mv::PumpMessages();
  std::vector<CBasicView*> opened = FileEditors(file);
  ASSERT_EQ(opened.size(), 1u) << "a window of the file opened";
  EXPECT_EQ(opened.front()->CaretLine(), 1);
  EXPECT_NE(opened.front()->GetText().find(u"Sub Helper"), std::u16string::npos);
  opened.front()->SetSelection(0, 0);
  Bar().NavigateFrom(errorLine);
  mv::PumpMessages();
  EXPECT_EQ(FileEditors(file).size(), 1u) << "the open window is found again";
  EXPECT_EQ(opened.front()->CaretLine(), 1);
}

// A run-time error inside an included file names the file's line, not the
// line of that number in the level's own text, and leads into the file.
TEST_F(ScriptEditorTest, ARunTimeErrorInAnIncludedFileLeadsIntoTheFile) {
  CMavelDoc* doc = nullptr;
  CBasicView* view = NewDrawingWithScriptEditor(doc);
  ASSERT_NE(view, nullptr);
  const std::u16string file = mv::Utf8ToUtf16(
      WriteScriptFile("divide.mvb", "Sub Divide()\nDim z\nz = 0\nPrint 1 / z\nEnd Sub\n").string());
  // The main text has a line 4 of its own, which must not be the answer.
  Type(*view, u"#INCLUDE \"" + file + u"\"\nPrint 1\nPrint 2\nCall Divide()\nPrint 3\n");
  Command(kRun);
  const std::vector<std::u16string> lines = Lines();
  const int errorLine = FirstPlacedLine();
  ASSERT_GE(errorLine, 0) << "the run-time error leads somewhere";
  EXPECT_EQ(Bar().PlaceOf(errorLine)->file, file);
  EXPECT_EQ(Bar().PlaceOf(errorLine)->line, 4);
  EXPECT_EQ(lines[static_cast<std::size_t>(errorLine)].rfind(u"Runtime error 11", 0), 0u)
      << mv::Utf16ToUtf8(lines[static_cast<std::size_t>(errorLine)]);
  EXPECT_EQ(lines.back(), u"Done.");

  view->SetSelection(0, 0);
  Bar().NavigateFrom(errorLine);
  mv::PumpMessages();
  const std::vector<CBasicView*> opened = FileEditors(file);
  ASSERT_EQ(opened.size(), 1u) << "a window of the included file opened";
  EXPECT_EQ(opened.front()->CaretLine(), 3);
  EXPECT_EQ(view->CaretLine(), 0) << "the level's own text stays where it was";
}

// Script files dragged from the file manager onto the editor open in
// windows of their own; other files, a folder named like a script and a
// missing file open nothing, and the editor's own text and selection stay
// as they were.
TEST_F(ScriptEditorTest, DroppedScriptFilesOpenInWindowsOfTheirOwn) {
  CMavelDoc* doc = nullptr;
  CBasicView* view = NewDrawingWithScriptEditor(doc);
  ASSERT_NE(view, nullptr);
  // The start-up picture would take the drag.
  if (CSplashWnd* splash = CSplashWnd::Current()) splash->HideSplashScreen();
  mv::PumpMessages();
  const fs::path script = WriteScriptFile("first.mvb", "Print \"first\"\n");
  const fs::path notes = WriteScriptFile("NOTES.TXT", "Print \"notes\"\n");
  const fs::path xml = WriteScriptFile("drawing.mvx", "<x/>");
  const fs::path picture = WriteScriptFile("picture.png", "not a script");
  fs::create_directories(m_dir / "folder.mvb");

  RECT area{};
  ::GetWindowRect(view->GetSafeHwnd(), &area);
  const POINT centre{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
  ASSERT_EQ(::WindowFromPoint(centre), view->GetEditWindow()) << "nothing stands over the editor";
  std::u16string before;
  const apptest::FileDragResult drop = apptest::DragFiles(
      centre, POINT{centre.x + 8, centre.y + 6},
      {script, picture, m_dir / "folder.mvb", m_dir / "missing.mvb", notes, xml}, [&] {
        view->SetText(u"Print 1\r\nPrint 2\r\n");
        view->SetSelection(2, 5);
        before = view->GetText();
      });
  EXPECT_TRUE(drop.dropped);
  EXPECT_EQ(drop.effect, static_cast<DWORD>(DROPEFFECT_COPY));

  std::vector<std::u16string> opened;
  for (CView* candidate : doc->Views())
    if (auto* editor = DYNAMIC_DOWNCAST(CBasicView, candidate); editor && !editor->GetScriptLevel()) {
      opened.push_back(editor->GetPath());
      if (editor->GetPath() == script.u16string()) {
        EXPECT_EQ(editor->GetText().rfind(u"Print \"first\"", 0), 0u) << mv::Utf16ToUtf8(editor->GetText());
      }
    }
  EXPECT_EQ(opened, (std::vector<std::u16string>{script.u16string(), notes.u16string(), xml.u16string()}))
      << "script kinds by their lower-cased names, regular files only";
  EXPECT_EQ(view->GetText(), before);
  int start = -1, end = -1;
  view->GetSelection(start, end);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 5);
}

// Two printers, the first the default; the next `emptyQueries` queries
// find none, as before the print service answers.
class TwoPrinters : public mv::PrintProvider {
 public:
  int emptyQueries = 0;
  std::vector<mv::PrinterInfo> Printers() override {
    if (emptyQueries > 0) {
      --emptyQueries;
      return {};
    }
    std::vector<mv::PrinterInfo> printers(2);
    printers[0].name = u"Desk";
    printers[0].isDefault = true;
    printers[1].name = u"Hall";
    for (mv::PrinterInfo& printer : printers) printer.papers = {mv::PaperInfo{DMPAPER_A4, u"A4", 2100, 2970}};
    return printers;
  }
  mv::Status Submit(const std::u16string&, const std::string&, const std::u16string&, int) override {
    return mv::Status::Ok();
  }
};

// Page setup in the editor chooses the program's printer, which later jobs
// start from; when its dialog cannot run, the program's own page setup
// runs instead.
TEST_F(ScriptEditorTest, PageSetupChoosesTheProgramsPrinter) {
  auto owned = std::make_unique<TwoPrinters>();
  TwoPrinters& printers = *owned;
  mv::SetPrintProvider(std::move(owned));
  mv::ResetCurrentPrinterHandles();
  CMavelDoc* doc = nullptr;
  CBasicView* view = NewDrawingWithScriptEditor(doc);
  ASSERT_NE(view, nullptr);
  const auto chosenPrinter = [] { return mv::DeviceNameOf(mv::CurrentPrinterHandles().devNames); };
  ASSERT_EQ(chosenPrinter(), u"Desk");
  const auto choosePrinter = [](UINT arrow) {
    mv::input::KeyDown(VK_MENU);
    mv::input::Key('P');
    mv::input::KeyUp(VK_MENU);
    mv::input::Key(arrow);
    mv::input::Key(VK_RETURN);
  };

  choosePrinter(VK_DOWN);
  Command(ID_FILE_PRINT_SETUP);
  EXPECT_EQ(chosenPrinter(), u"Hall");
  EXPECT_EQ(m_app->GetPrinterName().Str(), u"Hall") << "print jobs and previews start from it";

  // No printer found by the editor's dialog: the program's page setup asks.
  printers.emptyQueries = 1;
  choosePrinter(VK_UP);
  Command(ID_FILE_PRINT_SETUP);
  EXPECT_EQ(printers.emptyQueries, 0);
  EXPECT_EQ(chosenPrinter(), u"Desk");
  EXPECT_EQ(m_app->GetPrinterName().Str(), u"Desk");

  // Cancelled, nothing changes.
  mv::input::Key(VK_ESCAPE);
  Command(ID_FILE_PRINT_SETUP);
  EXPECT_EQ(chosenPrinter(), u"Desk");
  mv::SetPrintProvider(nullptr);
  mv::ResetCurrentPrinterHandles();
}

// The MVBasic reference opens from the editor at its first topic, while
// the program found the manual in the help folder.
TEST_F(ScriptEditorTest, TheScriptReferenceOpensWhereTheManualIs) {
  std::vector<std::u16string> shown;
  mv::SetHelpViewer(
      [&](const std::u16string& manual, const std::u16string& topic) { shown.push_back(manual + u"|" + topic); });
  CMavelDoc* doc = nullptr;
  CBasicView* view = NewDrawingWithScriptEditor(doc);
  ASSERT_NE(view, nullptr);
  const auto enabled = [&] {
    struct Probe : CCmdUI {
      bool on = false;
      void Enable(BOOL e) override { on = e != FALSE, m_bEnableChanged = TRUE; }
    } probe;
    probe.m_nID = CBasicView::kScriptReference;
    probe.DoUpdate(view, TRUE);
    return probe.on;
  };
  EXPECT_FALSE(enabled()) << "no manual found";
  fs::create_directories(m_dir / "help");
  std::ofstream(m_dir / "help" / "Mavelin Basic Reference.chm") << "x";
  m_app->Preferences().PathHelp = mv::Utf8ToUtf16((m_dir / "help").string());
  m_app->InitHelpFiles();
  EXPECT_TRUE(enabled());
  Command(CBasicView::kScriptReference);
  const std::u16string manual = mv::Utf8ToUtf16((m_dir / "help" / "Mavelin Basic Reference.chm").string());
  EXPECT_EQ(shown, std::vector<std::u16string>{manual + u"|" + manual + u"::/MVBasic_Reference/"});
  mv::SetHelpViewer(nullptr);
}

// The context menus of the script text and of the output bar, with the
// commands each offers.
TEST_F(ScriptEditorTest, TheTextAndTheOutputBarHaveContextMenus) {
  std::vector<std::vector<UINT>> menus;
  mv::SetEditorMenuTracker([&](HMENU popup, POINT, HWND) {
    std::vector<UINT> ids;
    for (int i = 0; i < ::GetMenuItemCount(popup); ++i) ids.push_back(::GetMenuItemID(popup, i));
    menus.push_back(ids);
  });
  CMavelDoc* doc = nullptr;
  CBasicView* view = NewDrawingWithScriptEditor(doc);
  ASSERT_NE(view, nullptr);
  ::SendMessageW(view->GetEditWindow(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(view->GetEditWindow()),
                 MAKELPARAM(40, 40));
  Command(kCompile);  // makes the output bar
  ::SendMessageW(Bar().GetListWindow(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Bar().GetListWindow()), -1);
  mv::SetEditorMenuTracker(nullptr);
  ASSERT_EQ(menus.size(), 2u);
  EXPECT_EQ(menus[0], (std::vector<UINT>{57635, 57634, 57637, 0, 33241, 33239, 33242, 0, 57636}));
  EXPECT_EQ(menus[1], (std::vector<UINT>{37401, 37403}));
}

// The editor is one of its document's windows, of kind 4: scripts find it
// among the views and read it as a window without a drawing.
TEST_F(ScriptEditorTest, TheEditorIsAWindowOfItsDocument) {
  CMavelDoc* doc = nullptr;
  CBasicView* view = NewDrawingWithScriptEditor(doc);
  ASSERT_NE(view, nullptr);
  Type(*view,
       u"Dim w As WINDOW, e As WINDOW, i As Long\n"
       u"Print thisDoc.VIEWSNUM\n"
       u"For i = 1 To thisDoc.VIEWSNUM\n"
       u"If i = 1 Then\nSet w = thisDoc.FIRSTVIEW\nElse\nSet w = thisDoc.NEXTVIEW\nEnd If\n"
       u"Print w.TYPE\n"
       u"If w.TYPE = mvBASICVIEW Then\nSet e = w\nEnd If\n"
       u"Next\n"
       u"Print thisDoc.NEXTVIEW Is Nothing\n"
       u"Print e.DOCUMENT Is Nothing; e.VIEWZOOM; e.PAGE Is Nothing; e.LIBRARY Is Nothing; e.SELECTEDNUM; "
       u"e.SELECTALL; e.DESELECTALL\n"
       u"Print thisDoc.VIEWBYID(e.ID).TYPE; e.WIDTH > 0\n"
       u"Call e.MAXIMIZE\nPrint e.STATE\nCall e.RESTORE\nPrint e.STATE\n");
  Command(kRun);
  EXPECT_EQ(Lines(), (std::vector<std::u16string>{u"Compiling...", u"Compilation Successful.", u"Running...", u"2",
                                                   u"1", u"4", u"TRUE", u"TRUE1TRUETRUE0FALSEFALSE", u"4TRUE", u"2",
                                                   u"0", u"Done."}));
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(static_cast<CMVWindow*>(view)->GetWindowId()),
            reinterpret_cast<std::intptr_t>(view->GetSafeHwnd()));
}

TEST_F(ScriptEditorTest, ADocumentFromElsewhereRunsOnlyOnceTrusted) {
  ASSERT_TRUE(Start({MakePlan()}));
  ASSERT_EQ(m_app->Documents().size(), 1u);
  CMavelDoc& doc = *m_app->Documents().front();
  ASSERT_FALSE(doc.GetModel().IsTrusted());
  CBasicView* view = OpenDocumentScript(doc);
  ASSERT_NE(view, nullptr);
  Type(*view, u"Call thisDoc.PAGE(1).DRAWRECT(0, 0, 100, 100)\n");
  m_boxAnswer = IDNO;
  Command(kRun);
  ASSERT_FALSE(m_boxes.empty());
  EXPECT_NE(m_boxes.back().find(u"trust"), std::u16string::npos) << "the user is asked";
  EXPECT_TRUE(doc.GetModel().GetPageAt(0)->GetMembers().empty()) << "refused: nothing ran";
  EXPECT_NE(Lines().at(3).find(u"not trusted"), std::u16string::npos);
  m_boxAnswer = IDYES;
  view->SetTextModified(true);
  Command(kRun);
  EXPECT_TRUE(doc.GetModel().IsTrusted());
  EXPECT_EQ(doc.GetModel().GetPageAt(0)->GetMembers().size(), 1u);
}

TEST_F(ScriptEditorTest, ScriptFilesAreUtf8WithoutSignatureAndClosingCommits) {
  ASSERT_TRUE(Start());
  CMavelDoc* doc = m_app->OnFileNew();
  ASSERT_NE(doc, nullptr);
  CBasicView* view = OpenDocumentScript(*doc);
  ASSERT_NE(view, nullptr);
  const std::u16string text = u"Print \"Grüße €\"";
  view->SetText(text);
  const fs::path file = m_dir / "greeting.mvb";
  ASSERT_TRUE(view->SaveToPath(mv::Utf8ToUtf16(file.string())));
  std::ifstream in(file, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "Print \"Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC\"");
  CBasicView* second = m_app->ScriptEditor()->OpenScriptFile(mv::Utf8ToUtf16(file.string()), doc);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetText(), text);
  EXPECT_EQ(second->GetScriptLevel(), nullptr);
  // A file that cannot be read opens no window.
  const std::size_t views = doc->Views().size();
  EXPECT_EQ(m_app->ScriptEditor()->OpenScriptFile(mv::Utf8ToUtf16((m_dir / "missing.mvb").string()), doc), nullptr);
  EXPECT_EQ(doc->Views().size(), views);

  // Closing a modified editor of the document's script hands the text over.
  doc->SetModifiedFlag(FALSE);
  view->SetText(u"Print 7");
  view->SetTextModified(true);
  CMVScriptLevel* level = view->GetScriptLevel();
  view->GetParentFrame()->SendMessage(WM_CLOSE);
  mv::PumpMessages();
  EXPECT_EQ(level->GetProgram()->GetSourceText(), u"Print 7");
  EXPECT_TRUE(doc->IsModified());
}

TEST_F(ScriptEditorTest, TheApplicationScriptIsKeptForTheNextRun) {
  ASSERT_TRUE(Start());
  CMavelDoc* drawing = m_app->OnFileNew();
  ASSERT_NE(drawing, nullptr);
  Command(mv::AppScriptEditor::kEditApplicationScript);
  CBasicView* view = m_app->ScriptEditor()->ApplicationEditor();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->GetParentFrame()->GetWindowText().Str(), u"MVBasic - Application");
  Command(mv::AppScriptEditor::kEditApplicationScript);
  EXPECT_EQ(m_app->ScriptEditor()->ApplicationEditor(), view) << "the same editor again";
  view->SetText(u"Const kGreeting = \"hello\"");
  view->SetTextModified(true);
  Command(CBasicView::kSave);
  // A document's script sees the application's names.
  m_app->GetMainFrame()->MDIActivate(drawing->GetDrawingViews().front()->GetParentFrame());
  CBasicView* document = OpenDocumentScript(*drawing);
  ASSERT_NE(document, view);
  ASSERT_NE(document, nullptr);
  document->SetText(u"Print kGreeting");
  document->SetTextModified(true);
  Command(35235);
  EXPECT_EQ(Lines().at(3), u"hello");

  // The next run of the program reads the script back.
  m_app->m_pMainWnd->DestroyWindow();
  m_app.reset();
  CWnd::DeleteTempMap();
  ASSERT_TRUE(Start());
  ASSERT_NE(m_app->OnFileNew(), nullptr);
  Command(mv::AppScriptEditor::kEditApplicationScript);
  ASSERT_NE(m_app->ScriptEditor()->ApplicationEditor(), nullptr);
  EXPECT_EQ(m_app->ScriptEditor()->ApplicationEditor()->GetText(), u"Const kGreeting = \"hello\"");
}

TEST_F(ScriptEditorTest, TheApplicationScriptAtStartShowsWhyItDidNotCompile) {
  const fs::path script = m_dir / "data" / "Halvard" / "Mavelin" / "AppMVBasicScript.mvb";
  fs::create_directories(script.parent_path());
  const auto write = [&](const char* text) { std::ofstream(script, std::ios::binary) << text; };
  // A script that compiles runs; nothing needs showing.
  write("Declare Sub Greet(text As String)\nCall Greet(\"started\")\n"
        "Sub Greet(text As String)\n  Print text\nEnd Sub\n");
  ASSERT_TRUE(Start());
  EXPECT_EQ(Lines(), std::vector<std::u16string>{u"started"});
  EXPECT_FALSE(m_app->ScriptEditor()->IsOutputVisible());
  m_app->m_pMainWnd->DestroyWindow();
  m_app.reset();
  CWnd::DeleteTempMap();

  write("Print 1\nCall Nowhere()\n");
  ASSERT_TRUE(Start());
  const std::vector<std::u16string> lines = Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(u"Compile error 35: Sub or Function not defined , line 2"), std::u16string::npos)
      << mv::Utf16ToUtf8(lines[0]);
  EXPECT_TRUE(m_app->ScriptEditor()->IsOutputVisible()) << "the error is shown, not left in a hidden bar";
}

TEST_F(ScriptEditorTest, ClearingTheApplicationScriptClosesItsEditorAndEmptiesIt) {
  const fs::path script = m_dir / "data" / "Halvard" / "Mavelin" / "AppMVBasicScript.mvb";
  fs::create_directories(script.parent_path());
  std::ofstream(script) << "Sub Main\n  Print 1\nEnd Sub\n";
  ASSERT_TRUE(Start());
  ASSERT_NE(m_app->OnFileNew(), nullptr);
  auto enabled = [&] {
    struct Probe : CCmdUI {
      bool on = false;
      void Enable(BOOL value) override { on = value != FALSE, m_bEnableChanged = TRUE; }
    } probe;
    probe.m_nID = 35271;
    probe.DoUpdate(m_app.get(), TRUE);
    return probe.on;
  };
  EXPECT_TRUE(enabled()) << "the script holds source";
  Command(mv::AppScriptEditor::kEditApplicationScript);
  ASSERT_NE(m_app->ScriptEditor()->ApplicationEditor(), nullptr);

  Command(35271);
  EXPECT_EQ(m_app->ScriptEditor()->ApplicationEditor(), nullptr) << "its window closed";
  EXPECT_FALSE(enabled());
  std::ifstream in(script, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "") << "what the next start reads";
  Command(mv::AppScriptEditor::kEditApplicationScript);
  ASSERT_NE(m_app->ScriptEditor()->ApplicationEditor(), nullptr) << "a new, empty editor";
  EXPECT_EQ(m_app->ScriptEditor()->ApplicationEditor()->GetText(), u"");
}

// The page's and the first selected shape's scripts open from their
// commands in editors of their own, run against their objects with the
// page's names in the shape's reach, and go with the remove commands.
TEST_F(ScriptEditorTest, PageAndShapeScriptsHaveEditorsOfTheirOwn) {
  ASSERT_TRUE(Start());
  CMavelDoc* doc = m_app->OnFileNew();
  ASSERT_NE(doc, nullptr);
  mv::PumpMessages();
  CMVPage& page = *doc->GetModel().GetPageAt(0);
  CMVPaint& shape = DrawAndSelect(*doc);

  Command(mv::AppScriptEditor::kEditPageScript);
  CBasicView* pageEditor = EditorOf(*doc, page);
  ASSERT_NE(pageEditor, nullptr);
  EXPECT_EQ(pageEditor->GetParentFrame()->GetWindowText().Str().rfind(u"MVBasic - Page - ", 0), 0u);
  Type(*pageEditor, u"Function Greeting() As String\nGreeting = \"on \" & THISPAGE.NAME\nEnd Function\n");
  Command(kRun);

  ActivateDrawing(*doc);
  Command(mv::AppScriptEditor::kEditShapeScript);
  CBasicView* shapeEditor = EditorOf(*doc, shape);
  ASSERT_NE(shapeEditor, nullptr);
  EXPECT_NE(shapeEditor->GetParentFrame()->GetWindowText().Str().find(u"Shape"), std::u16string::npos);
  Type(*shapeEditor, u"THISSHAPE.NAME = \"Gate \" & Greeting()\n");
  Command(kRun);
  EXPECT_EQ(shape.NameCell().GetText(), u"Gate on " + page.GetName());
  ActivateDrawing(*doc);
  Command(mv::AppScriptEditor::kEditShapeScript);
  EXPECT_EQ(EditorOf(*doc, shape), shapeEditor) << "the open editor again";

  // Removing closes the editors and empties the scripts.
  ActivateDrawing(*doc);
  Command(mv::AppScriptEditor::kRemoveShapeScript);
  Command(mv::AppScriptEditor::kRemovePageScript);
  mv::PumpMessages();
  EXPECT_EQ(EditorOf(*doc, shape), nullptr);
  EXPECT_EQ(EditorOf(*doc, page), nullptr);
  EXPECT_EQ(shape.GetScriptSource(), u"");
  EXPECT_FALSE(page.HasCode());
}

// The document's script goes with its command from the Tools menu: its
// editor closes and the script is empty; with no code left the command is
// off.
TEST_F(ScriptEditorTest, RemovingTheDocumentScriptClosesItsEditorAndEmptiesIt) {
  CMavelDoc* doc = nullptr;
  CBasicView* view = NewDrawingWithScriptEditor(doc);
  ASSERT_NE(view, nullptr);
  CMVScriptLevel* level = view->GetScriptLevel();
  ASSERT_NE(level, nullptr);
  const auto removable = [&] {
    struct Probe : CCmdUI {
      bool enabled = false;
      void Enable(BOOL on) override { enabled = on != FALSE, m_bEnableChanged = TRUE; }
    } probe;
    probe.m_nID = mv::AppScriptEditor::kRemoveDocumentScript;
    probe.DoUpdate(m_app->ScriptEditor(), TRUE);
    return probe.enabled;
  };
  ActivateDrawing(*doc);
  EXPECT_FALSE(removable()) << "nothing to remove yet";
  view = OpenDocumentScript(*doc);
  ASSERT_NE(view, nullptr);
  Type(*view, u"Print 1\n");
  Command(kCompile);
  ASSERT_TRUE(level->HasCode());
  ActivateDrawing(*doc);
  EXPECT_TRUE(removable());
  Command(mv::AppScriptEditor::kRemoveDocumentScript);
  mv::PumpMessages();
  EXPECT_EQ(EditorOf(*doc, *level), nullptr);
  EXPECT_FALSE(level->HasCode());
  EXPECT_FALSE(removable());
}

class ScriptEditorOnDisplay : public ScriptEditorTest {
 protected:
  void StartWindowSystem() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !std::getenv("MV_SHOT_DIR")) GTEST_SKIP() << "runs on a virtual X server (display_shot.sh)";
    mv::ResetWindowSystem();
    ASSERT_TRUE(mv::StartX11Display(display));
  }
  void TearDown() override {
    ScriptEditorTest::TearDown();
    mv::StopDisplay();
  }
  static void Settle() {
    mv::apptest::SettleOnDisplay(40);
  }
};

TEST_F(ScriptEditorOnDisplay, AnErrorInTheOutputBar) {
  ASSERT_TRUE(Start());
  CMavelDoc* doc = m_app->OnFileNew();
  ASSERT_NE(doc, nullptr);
  Settle();
  CBasicView* view = OpenDocumentScript(*doc);
  ASSERT_NE(view, nullptr);
  view->GetParentFrame()->ShowWindow(SW_MAXIMIZE);
  Type(*view,
       u"' Draws a row of boxes\n"
       u"Dim i As Integer\n"
       u"For i = 1 To 3\n"
       u"\tCall thisDoc.PAGE(1).DRAWRECT(i * 300, 200, i * 300 + 200, 400)\n"
       u"Next i\n"
       u"Print \"boxes:\"; thisDoc.PAGE(1).SHAPESNUM\n"
       u"Print 10 / (i - 4)\n");
  Command(kRun);
  Settle();
  EXPECT_EQ(doc->GetModel().GetPageAt(0)->GetMembers().size(), 3u);
  bool listed = false;
  for (int i = 0; i < Bar().LineCount(); ++i)
    if (const mv::ScriptErrorPlace* place = Bar().PlaceOf(i)) listed = place->line == 7;
  EXPECT_TRUE(listed) << "the division by zero is listed at line 7";
  EXPECT_TRUE(m_app->ScriptEditor()->IsOutputVisible());
  // The whole program in sight, the failing line selected.
  view->GoToLine(1);
  view->SetSelection(view->LineStart(6), view->LineStart(6) + static_cast<int>(view->LineText(6).size()));
  view->SetFocus();
  Settle();
  const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/script_editor.png";
  const std::string command = "import -window root '" + shot + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::printf("screenshot of the script editor in %s\n", shot.c_str());
}

TEST_F(ScriptEditorOnDisplay, TheEditorOfAShapesScript) {
  ASSERT_TRUE(Start());
  CMavelDoc* doc = m_app->OnFileNew();
  ASSERT_NE(doc, nullptr);
  Settle();
  CMVPaint& shape = DrawAndSelect(*doc);
  Command(mv::AppScriptEditor::kEditShapeScript);
  CBasicView* view = EditorOf(*doc, shape);
  ASSERT_NE(view, nullptr);
  view->GetParentFrame()->ShowWindow(SW_MAXIMIZE);
  Type(*view,
       u"' Runs when the shape is stamped or its document starts\n"
       u"THISSHAPE.NAME = \"Gate on \" & THISPAGE.NAME\n"
       u"Print THISSHAPE.NAME; THISSHAPE.WIDTH\n");
  Command(kRun);
  Settle();
  EXPECT_EQ(shape.NameCell().GetText().rfind(u"Gate on ", 0), 0u);
  view->SetFocus();
  Settle();
  const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/shape_script_editor.png";
  const std::string command = "import -window root '" + shot + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::printf("screenshot of a shape's script editor in %s\n", shot.c_str());
}

}  // namespace
