// Scripts reaching the program's own drawings: the object model's classes
// on the documents, windows and pages of the running application.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/app_libraries.h"
#include "app/app_script_host_documents.h"
#include "app/document_services.h"
#include "app/mavelin_app.h"
#include "app/splash_wnd.h"
#include "app/tests/display_settle.h"
#include "fileformat/binary/document_file.h"
#include "library/library_bar.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/document/mv_page.h"
#include "platform/base/clock.h"
#include "core/util/string_path.h"
#include "platform/base/utf16.h"
#include "platform/controls/message_box.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"
#include "platform/user/user_constants.h"
#include "platform/afx/afx_msg.h"
#include "script/basic_program.h"
#include "script/script_engine_adapter.h"
#include "uiframework/mvs_menu_bar.h"
#include "uiframework/mvs_toolbar.h"
#include "app/app_user_menus.h"
#include "platform/afx/afx_doc_view.h"
#include "app/tests/start_without_gallery.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_popup_menu_bar.h"
#include "uiframework/mvs_toolbar_menu_button.h"

namespace {

namespace fs = std::filesystem;

class ScriptOwner : public CBProgramOwner {
 public:
  CBProgram* OuterProgram() const override { return outer; }
  void Output(const std::u16string& text) override { output += mv::Utf16ToUtf8(text); }
  CBProgram* outer = nullptr;
  std::string output;
};

class ScriptApplicationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { mv::InstallDocumentServices(); }

  void SetUp() override {
    mv::ResetWindowSystem();
    mv::SetScreenSize(1024, 768);
    m_dir = fs::temp_directory_path() / ("mvscriptapp-" + std::to_string(::getpid()));
    fs::create_directories(m_dir);
    ::setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
    mv::SetMessageBoxAnswerer([](const mv::MessageBoxRequest&) { return IDOK; });
  }

  void TearDown() override {
    if (m_app && m_app->m_pMainWnd && m_app->m_pMainWnd->GetSafeHwnd()) m_app->m_pMainWnd->DestroyWindow();
    m_app.reset();
    CWnd::DeleteTempMap();
    mv::SetMessageBoxAnswerer(nullptr);
    mv::ResetWindowSystem();
    CMVSToolBar::ReleaseSharedImages();
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }

  // Runs a program inside the application's script level.
  std::string Run(const std::string& source) {
    auto* app = static_cast<mv::AppScriptApplication*>(mv::GetScriptApplication());
    ScriptOwner owner;
    owner.outer = mv::GetBasicProgram(app->Level().GetProgram());
    CBProgram program(&owner, 61, 61);
    program.MainModule().SetText(source);
    std::string errors;
    if (program.Compile([&](const std::u16string& m, const CBErrItem*) { errors += mv::Utf16ToUtf8(m); }) != 0)
      return errors;
    program.RunMain();
    return owner.output;
  }

  mv::RegistryStore m_store;
  mv::ScopedRegistry m_useStore{m_store};
  mv::FakeClock m_clock;
  mv::ScopedClock m_useClock{m_clock};
  fs::path m_dir;
  std::unique_ptr<CMavelinApp> m_app;
};

TEST_F(ScriptApplicationTest, ScriptsWorkOnTheOpenDrawingsAndTheirWindows) {
  CMVDocument made;
  made.AddPage(u"Ground");
  const std::string path = (m_dir / "site.mvd").string();
  ASSERT_TRUE(mv::SaveDocumentFile(made, path).ok());
  m_app = std::make_unique<CMavelinApp>();
  m_app->SetArguments({path});
  mv::apptest::TurnOffStartGallery();
  ASSERT_TRUE(m_app->InitInstance());
  mv::PumpMessages();
  ASSERT_EQ(m_app->Documents().size(), 1u);

  EXPECT_EQ(Run("Dim d As DOCUMENT, p As PAGE\n"
                "Set d = thisApp.ACTIVEDOC\n"
                "Print d.NAME; d.PAGESNUM; d.VIEWSNUM; d.ACTIVEVIEW.TYPE; d.ACTIVEVIEW.PAGE.NAME\n"
                "Set p = d.ADDPAGE()\n"
                "p.NAME = \"Roof\"\n"
                "d.SETACTIVEPAGE(2)\n"
                "Print d.PAGESNUM; d.ACTIVEPAGE.NAME; d.ACTIVEVIEW.PAGE Is p\n"
                "Print d.SAVEAS(\"" + (m_dir / "saved.mvd").string() + "\", 0)\n"
                "Print d.REMOVEPAGE(2); d.ACTIVEVIEW.PAGE.NAME\n"
                "Print thisApp.CREATENEWDOC Is Nothing; thisApp.DOCSNUM\n"),
            "site.mvd111Ground\n2RoofTRUE\nTRUE\n1Ground\nFALSE2\n");
  auto saved = mv::OpenDocumentFile((m_dir / "saved.mvd").string());
  ASSERT_TRUE(saved.ok());
  ASSERT_EQ((*saved)->GetPageCount(), 2);
  EXPECT_EQ((*saved)->GetPageAt(1)->GetName(), u"Roof");
}


// While a document's script runs, its page windows stay open; another
// document's close as usual.
TEST_F(ScriptApplicationTest, OnlyTheRunningDocumentsWindowsRefuseToClose) {
  std::vector<std::string> paths;
  for (const char* name : {"quiet.mvd", "busy.mvd"}) {
    CMVDocument made;
    made.AddPage(u"Ground");
    paths.push_back((m_dir / name).string());
    ASSERT_TRUE(mv::SaveDocumentFile(made, paths.back()).ok());
  }
  m_app = std::make_unique<CMavelinApp>();
  m_app->SetArguments({"-Embedding"});
  ASSERT_TRUE(m_app->InitInstance());
  CMavelDoc* quiet = m_app->OpenFileForUser(CString(mv::Utf8ToUtf16(paths[0])));
  CMavelDoc* busy = m_app->OpenFileForUser(CString(mv::Utf8ToUtf16(paths[1])));
  ASSERT_TRUE(quiet && busy);
  mv::PumpMessages();
  auto* scripts = static_cast<mv::AppScriptApplication*>(mv::GetScriptApplication());
  CMVScriptLevel* level = scripts->DocumentScriptLevelOf(busy->GetModel());
  ASSERT_NE(level, nullptr);
  CBProgram* busyProgram = mv::GetBasicProgram(level->GetProgram());
  ASSERT_NE(busyProgram, nullptr);
  const auto frameOf = [](CMavelDoc* doc) { return doc->Views().front()->GetParentFrame()->GetSafeHwnd(); };
  HWND quietFrame = frameOf(quiet), busyFrame = frameOf(busy);

  // A procedure of the busy document (its names reach the document's)
  // runs until the other document has gone, or long enough to see that it
  // stays; the window system delivers both requests meanwhile.
  ::PostMessageW(quietFrame, WM_CLOSE, 0, 0);
  ::PostMessageW(busyFrame, WM_CLOSE, 0, 0);
  ScriptOwner owner;
  owner.outer = busyProgram;
  CBProgram program(&owner, 61, 61);
  program.MainModule().SetText("Dim i As Long\nDo While thisApp.DOCSNUM > 1 And i < 20000000\ni = i + 1\nLoop\n"
                                "Print thisApp.DOCSNUM\n");
  ASSERT_EQ(program.Compile([](const std::u16string&, const CBErrItem*) {}), 0);
  program.RunMain();
  EXPECT_EQ(owner.output, "1\n") << "the script saw the other document go";
  EXPECT_FALSE(::IsWindow(quietFrame)) << "another document's script does not hold this window";
  EXPECT_TRUE(::IsWindow(busyFrame)) << "the running document's window stays";
  EXPECT_EQ(m_app->Documents(), std::vector<CMavelDoc*>{busy});

  // Once the script ended the window closes.
  ::PostMessageW(busyFrame, WM_CLOSE, 0, 0);
  mv::PumpMessages();
  EXPECT_FALSE(::IsWindow(busyFrame));
}

// The folder properties are absolute: relative settings lie below the
// program's folder, absolute ones stay as they are.
TEST_F(ScriptApplicationTest, FolderPropertiesAreAbsolute) {
  m_app = std::make_unique<CMavelinApp>();
  m_app->SetArguments({"-Embedding"});
  ASSERT_TRUE(m_app->InitInstance());
  CMVPreferences& prefs = m_app->Preferences();
  prefs.PathDocs = u"Samples";
  prefs.PathTempls = u"../Shared/Templates";
  prefs.PathLibs = u"/srv/libraries";
  prefs.PathHelp = u"Help/";
  const fs::path program = fs::path(mv::ToFileSystemPath(m_app->GetProgramFolder().Str()));
  const std::string folder = (program / "").lexically_normal().string();
  const std::string above = (program / "..").lexically_normal().string();
  EXPECT_EQ(Run("Print thisApp.DOCUMENTSPATH\nPrint thisApp.TEMPLATESPATH\n"
                "Print thisApp.LIBRARIESPATH\nPrint thisApp.HELPPATH\n"),
            folder + "Samples\n" + above + "Shared/Templates\n/srv/libraries\n" + folder + "Help/\n");
}

TEST_F(ScriptApplicationTest, AUserMenuShowsInTheMenuBarAndItsItemRunsTheProcedure) {
  // A user whose own application script is empty: the program's menu of
  // wizards is not there, and the user's items are the menu's first.
  const fs::path own(mv::ToFileSystemPath(mv::AppScriptApplication::ApplicationScriptPath()));
  fs::create_directories(own.parent_path());
  std::ofstream(own).close();
  m_app = std::make_unique<CMavelinApp>();
  mv::apptest::TurnOffStartGallery();
  ASSERT_TRUE(m_app->InitInstance());
  mv::PumpMessages();
  auto* scripts = static_cast<mv::AppScriptApplication*>(mv::GetScriptApplication());
  // The title of each menu in the bar; the placeholders never among them.
  auto titles = [&] {
    std::vector<std::u16string> all;
    const HMENU bar = m_app->GetMenuBar().GetCurrentMenu();
    for (int i = 0; i < ::GetMenuItemCount(bar); ++i) {
      char16_t text[64] = {};
      ::GetMenuStringW(bar, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
      all.emplace_back(text);
    }
    return all;
  };
  const std::vector<std::u16string> before = titles();
  EXPECT_EQ(std::count(before.begin(), before.end(), u"<<APP_CUSTOMMENU>>"), 0);

  scripts->Level().GetProgram()->SetSourceText(
      u"Sub Greet(a As String)\nDim d As DOCUMENT\nSet d = thisApp.CREATENEWDOC\nd.PAGE(1).NAME = a\nEnd Sub\n");
  ASSERT_EQ(scripts->Level().Compile({}), 0);
  EXPECT_EQ(Run("Dim m As MENU, i As MENUITEM\nSet m = thisApp.CUSTOMMENU\nm.CAPTION = \"Scripts\"\n"
                "Set i = m.ADDMENUITEM(mvNORMAL)\ni.CAPTION = \"Greet\"\ni.ONCMDARGS = \"Hello\"\n"
                "Print i.SETCMDPROCESSING(\"Greet\", \"\"); i.CMDID\n"),
            "TRUE36701\n");
  const std::vector<std::u16string> after = titles();
  ASSERT_EQ(after.size(), before.size() + 1);
  EXPECT_EQ(std::count(after.begin(), after.end(), u"Scripts"), 1);

  const std::size_t documents = m_app->Documents().size();
  EXPECT_TRUE(m_app->OnCmdMsg(36701, CN_COMMAND, nullptr, nullptr));
  ASSERT_EQ(m_app->Documents().size(), documents + 1);
  EXPECT_EQ(m_app->Documents().back()->GetModel().GetPageAt(0)->GetName(), u"Hello");
  // Commands of no item are not the user menus' while no drawing has one.
  EXPECT_FALSE(m_app->OnCmdMsg(36600, CN_COMMAND, nullptr, nullptr));

  // A popup that holds the placeholder (a menu laid out in the customize
  // sheet, say) shows the menu in its place as it opens.
  HMENU menu = ::CreatePopupMenu();
  ::AppendMenuW(menu, MF_STRING, ID_FILE_NEW, u"New");
  ::AppendMenuW(menu, MF_STRING, ID_FILE_OPEN, u"Open");
  ::AppendMenuW(menu, MF_STRING, mv::kAppCustomMenuPlaceholder, u"<<APP_CUSTOMMENU>>");
  auto popup = std::make_unique<CMVSPopupMenu>();
  ASSERT_TRUE(popup->Create(m_app->m_pMainWnd, 100, 100, menu));
  ::DestroyMenu(menu);
  CMVSPopupMenu* shown = popup.release();  // deletes itself with its window
  CMVSPopupMenuBar& items = *shown->GetMenuBar();
  EXPECT_LT(items.CommandToIndex(mv::kAppCustomMenuPlaceholder), 0);
  ASSERT_EQ(items.GetButtonCount(), 3);
  auto* scriptsMenu = dynamic_cast<CMVSToolbarMenuButton*>(items.GetButton(1));
  ASSERT_NE(scriptsMenu, nullptr) << "before where the placeholder stood";
  EXPECT_EQ(scriptsMenu->text, u"Scripts");
  EXPECT_EQ(items.GetButton(2)->command, static_cast<UINT>(ID_FILE_OPEN));
  shown->SendMessage(WM_CLOSE);
  mv::PumpMessages();
}

// A drawing's own script comes with its file: not run at the start of an
// untrusted document, edited through the document's level and saved again.
TEST_F(ScriptApplicationTest, ADrawingsScriptComesWithItsFileAndIsSavedAgain) {
  CMVDocument made;
  made.AddPage(u"Ground");
  made.SetScriptSource(u"thisDoc.TITLE = \"ran\"\n");
  const std::string path = (m_dir / "scripted.mvd").string();
  ASSERT_TRUE(mv::SaveDocumentFile(made, path).ok());
  m_app = std::make_unique<CMavelinApp>();
  m_app->SetArguments({path});
  mv::apptest::TurnOffStartGallery();
  ASSERT_TRUE(m_app->InitInstance());
  mv::PumpMessages();
  ASSERT_EQ(m_app->Documents().size(), 1u);
  CMVDocument& opened = m_app->Documents().front()->GetModel();
  EXPECT_NE(opened.GetTitle(), u"ran") << "a file from elsewhere does not run its script as it opens";

  auto* scripts = static_cast<mv::AppScriptApplication*>(mv::GetScriptApplication());
  CMVScriptLevel* level = scripts->DocumentScriptLevelOf(opened);
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->GetProgram()->GetSourceText(), u"thisDoc.TITLE = \"ran\"\n");
  level->GetProgram()->SetSourceText(u"thisDoc.TITLE = \"edited\"\n");
  EXPECT_EQ(Run("Print thisApp.ACTIVEDOC.SAVEAS(\"" + (m_dir / "again.mvd").string() + "\", 0)\n"), "TRUE\n");
  auto again = mv::OpenDocumentFile((m_dir / "again.mvd").string());
  ASSERT_TRUE(again.ok());
  EXPECT_EQ((*again)->GetScriptSource(), u"thisDoc.TITLE = \"edited\"\n");
}

// The master chosen in a library bar is what a script stamps by selection.
TEST_F(ScriptApplicationTest, AScriptStampsTheMasterChosenInTheLibraryBar) {
  CMVDocument made;
  made.AddPage(u"Ground");
  const std::string path = (m_dir / "site.mvd").string();
  ASSERT_TRUE(mv::SaveDocumentFile(made, path).ok());
  m_app = std::make_unique<CMavelinApp>();
  m_app->SetArguments({path});
  mv::apptest::TurnOffStartGallery();
  ASSERT_TRUE(m_app->InitInstance());
  mv::PumpMessages();
  CMVLibrary& library = m_app->Libraries().CreateNewLibrary(mv::Utf8ToUtf16((m_dir / "blocks.mvl").string()));
  ASSERT_TRUE(m_app->ShowLibrary(&library, false, nullptr));
  ASSERT_EQ(Run("Dim p As PAGE, s As SHAPE\nSet p = thisApp.ACTIVEDOC.PAGE(1)\n"
                "Set s = p.DRAWRECT(0, 0, 300, 100)\n"
                "thisApp.LIBBYNAME(\"blocks.mvl\").ADDMASTER(s).NAME = \"Bar\"\np.REMOVESHAPE(1)\n"
                "Print p.DROPSTAMPSELECTION(10, 10) Is Nothing\n"),
            "TRUE\n");
  CLibraryBar* bar = CLibraryBar::FindBarOfLibrary(&library);
  ASSERT_NE(bar, nullptr);
  bar->SetSelectedMaster(library.GetMasterAt(0));
  EXPECT_EQ(Run("Dim t As SHAPE\nSet t = thisApp.ACTIVEDOC.PAGE(1).DROPSTAMPSELECTION(1000, 800)\n"
                "Print t.WIDTH; t.GPINX; t.GPINY; thisApp.ACTIVEDOC.PAGE(1).SHAPESNUM\n"),
            "30010008001\n");
}

// The library bars are the scripts' library windows: libraries made,
// opened, activated and closed through the application show in them.
TEST_F(ScriptApplicationTest, LibraryBarsAreTheScriptsLibraryWindows) {
  CMVDocument made;
  made.AddPage(u"Ground");
  const std::string path = (m_dir / "site.mvd").string();
  ASSERT_TRUE(mv::SaveDocumentFile(made, path).ok());
  m_app = std::make_unique<CMavelinApp>();
  m_app->SetArguments({path});
  mv::apptest::TurnOffStartGallery();
  ASSERT_TRUE(m_app->InitInstance());
  mv::PumpMessages();
  const std::string saved = (m_dir / "parts.mvl").string();
  const std::string icon = (m_dir / "green.png").string();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 32, 32);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0, 1, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  ASSERT_EQ(cairo_surface_write_to_png(surface, icon.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(surface);

  ASSERT_EQ(Run("Dim a As LIBRARY, w As WINDOW, m As MASTER\n"
                "Set a = thisApp.CREATENEWLIB\nSet w = thisApp.ACTIVELIBWND\n"
                "Print thisApp.ACTIVELIB Is a; w.TYPE; w.LIBRARY Is a; w.LIBSNUM; w.FINDLIB(a); "
                "thisApp.LIBWINDOWBYID(w.ID) Is w; thisApp.FIRSTLIBWINDOW Is w; thisApp.LIBWINDOWSNUM\n"
                "Set m = a.ADDMASTER(thisApp.ACTIVEDOC.PAGE(1).DRAWRECT(0, 0, 300, 100))\nm.NAME = \"Bar\"\n"
                "Call m.SETICON(\"" + icon + "\")\nCall m.SETICON(\"" + (m_dir / "none.png").string() + "\")\n"
                "Print a.SAVEAS(\"" + saved + "\"); thisApp.CLOSELIB(a); thisApp.LIBWINDOWSNUM\n"),
            "TRUE3TRUE11TRUETRUE1\nTRUETRUE0\n");
  EXPECT_EQ(CMVLibList::GetOpenLibraries().GetCount(), 0);

  EXPECT_EQ(Run("Dim a As LIBRARY, b As LIBRARY\nSet a = thisApp.OPENLIB(\"" + saved + "\")\n"
                "Set b = thisApp.CREATENEWLIB\n"
                "Print a.MASTERSNUM; a.MASTER(1).NAME; thisApp.ACTIVELIB Is b; thisApp.SETACTIVELIB(a); "
                "thisApp.ACTIVELIB Is a; thisApp.ACTIVELIBWND.LIBRARY Is a\n"),
            "1BarTRUETRUETRUETRUE\n");
  CMVLibrary* opened = CLibraryBar::GetActiveLibrary();
  ASSERT_NE(opened, nullptr);
  ASSERT_TRUE(opened->GetMasterAt(0)->HasIcon());
  const auto bits = opened->GetMasterAt(0)->GetIconBits();
  const std::size_t at = CMVMasterObject::kIconHeaderSize + 16 * 32 * 4 + 16 * 4;
  EXPECT_EQ(bits[at + 1], 255) << "the icon's green survived the file";
}

// A workspace a script saves lists the open drawing and library, in the
// current or the earlier format; opening it again answers true.
TEST_F(ScriptApplicationTest, ScriptsSaveAndOpenWorkspaces) {
  CMVDocument made;
  made.AddPage(u"Ground");
  const std::string path = (m_dir / "site.mvd").string();
  ASSERT_TRUE(mv::SaveDocumentFile(made, path).ok());
  m_app = std::make_unique<CMavelinApp>();
  m_app->SetArguments({path});
  mv::apptest::TurnOffStartGallery();
  ASSERT_TRUE(m_app->InitInstance());
  mv::PumpMessages();
  const std::string current = (m_dir / "now.mvw").string();
  const std::string earlier = (m_dir / "then.mvw").string();
  EXPECT_EQ(Run("Dim a As LIBRARY\nSet a = thisApp.CREATENEWLIB\nPrint a.SAVEAS(\"" + (m_dir / "kept.mvl").string() +
                "\")\nCall thisApp.SAVEWORKSPACE(\"" + current + "\")\nCall thisApp.SAVEWORKSPACE(\"" + earlier +
                "\", 100)\n"),
            "TRUE\n");
  ASSERT_TRUE(fs::exists(current));
  ASSERT_TRUE(fs::exists(earlier));
  std::ifstream a(current, std::ios::binary), b(earlier, std::ios::binary);
  const std::string now((std::istreambuf_iterator<char>(a)), {}), then((std::istreambuf_iterator<char>(b)), {});
  EXPECT_NE(now, then) << "two generations of the format";
  EXPECT_EQ(Run("Print thisApp.OPENWORKSPACE(\"" + current + "\"); thisApp.OPENWORKSPACE(\"" + earlier +
                "\"); thisApp.OPENWORKSPACE(\"" + (m_dir / "none.mvw").string() + "\"); thisApp.DOCSNUM\n"),
            "TRUETRUEFALSE1\n");
}

// SETACTIVEVIEW brings a view of the document to the front.
TEST_F(ScriptApplicationTest, ScriptsActivateAViewOfTheirDocument) {
  CMVDocument made;
  made.AddPage(u"Ground");
  const std::string path = (m_dir / "site.mvd").string();
  ASSERT_TRUE(mv::SaveDocumentFile(made, path).ok());
  m_app = std::make_unique<CMavelinApp>();
  m_app->SetArguments({path});
  mv::apptest::TurnOffStartGallery();
  ASSERT_TRUE(m_app->InitInstance());
  mv::PumpMessages();
  EXPECT_EQ(Run("Dim d As DOCUMENT\nSet d = thisApp.ACTIVEDOC\n"
                "Print d.SETACTIVEVIEW(d.ACTIVEVIEW.ID); d.SETACTIVEVIEW(0)\n"),
            "TRUEFALSE\n");
}

// On the X display of display_shot.sh: the frame with a user menu built by
// a script in its menu bar.
class ScriptApplicationOnDisplay : public ScriptApplicationTest {
 protected:
  void SetUp() override {
    ScriptApplicationTest::SetUp();
    const char* display = std::getenv("DISPLAY");
    if (!display || !std::getenv("MV_SHOT_DIR")) GTEST_SKIP() << "runs on a virtual X server (display_shot.sh)";
    mv::ResetWindowSystem();
    ASSERT_TRUE(mv::StartX11Display(display));
  }
  void TearDown() override {
    ScriptApplicationTest::TearDown();
    mv::StopDisplay();
  }
  static void Settle(int rounds) {
    mv::apptest::SettleOnDisplay(rounds);
  }
};

TEST_F(ScriptApplicationOnDisplay, AUserMenuInTheMenuBar) {
  m_app = std::make_unique<CMavelinApp>();
  mv::apptest::TurnOffStartGallery();
  ASSERT_TRUE(m_app->InitInstance());
  Settle(10);
  EXPECT_EQ(Run("Dim m As MENU, p As MENUITEM\nSet m = thisApp.CUSTOMMENU\nm.CAPTION = \"Scripts\"\n"
                "m.ADDMENUITEM(mvNORMAL).CAPTION = \"Number the pages\"\n"
                "m.ADDMENUITEM(mvSEPARATOR)\n"
                "Set p = m.ADDMENUITEM(mvPOPUP)\np.CAPTION = \"Export\"\n"
                "p.SUBMENU.ADDMENUITEM(mvNORMAL).CAPTION = \"As outline\"\n"
                "m.MENUITEM(1).CHECKED = True\n"),
            "");
  Settle(20);
  CMVSMenuBar& bar = m_app->GetMenuBar();
  int scripts = -1;
  for (int i = 0; i < bar.GetButtonCount(); ++i) {
    if (bar.GetButtonText(i) == CString(u"Scripts")) scripts = i;
  }
  ASSERT_GE(scripts, 0);
  if (CSplashWnd* splash = CSplashWnd::Current()) splash->HideSplashScreen();
  Settle(10);
  const std::string shot = std::string(std::getenv("MV_SHOT_DIR")) + "/user_menu.png";
  ASSERT_EQ(std::system(("import -window root '" + shot + "'").c_str()), 0);
  std::printf("screenshot in %s\n", shot.c_str());
}

}  // namespace
