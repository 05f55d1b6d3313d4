// The application's library commands as the main frame routes them (the
// library menu of the list window hands its choice to the frame): a changed
// library asks before it closes, a failed save keeps it open, new libraries
// join the bar, the properties dialog writes back, and the program asks
// about changed libraries before it ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/document_services.h"
#include "app/main_frame.h"
#include "app/mavelin_app.h"
#include "app/splash_wnd.h"
#include "docwindows/mavel_doc.h"
#include "platform/afx/afx_preview.h"
#include "platform/controls/print_provider.h"
#include "uiframework/mvs_toolbar.h"
#include "app/app_libraries.h"
#include "panels/panel_framework.h"
#include "uiframework/mvs_sizing_control_bar.h"
#include "core/util/raster_library.h"
#include "fileformat/binary/library_file.h"
#include "library/library_bar.h"
#include "library/library_search_index.h"
#include "core/util/string_path.h"
#include "library/library_layout.h"
#include "library/library_menus.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "platform/afx/afx_doc_manager.h"
#include "platform/afx/afx_resource.h"
#include "platform/base/utf16.h"
#include "platform/controls/message_box.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/headless.h"
#include "app/tests/one_paper_printer.h"
#include "app/tests/start_without_gallery.h"

namespace {

namespace fs = std::filesystem;

class LibraryCommands : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { mv::InstallDocumentServices(); }

  void SetUp() override {
    mv::ResetWindowSystem();
    mv::SetScreenSize(1024, 768);
    m_dir = fs::temp_directory_path() / ("mvlibcmd-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(m_dir);
    ::setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
    mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
      m_boxes.push_back(request.text);
      if (m_answers.empty()) return IDCANCEL;
      const int answer = m_answers.front();
      m_answers.erase(m_answers.begin());
      return answer;
    });
    m_shapes = MakeLibrary("shapes.mvl", u"Shapes", u"Basic");
    // The picture formats join the format registry as the program starts.
    mv::SetRasterLibraryFolder(mv::Utf8ToUtf16(MV_RASTER_LIBRARY_DIR));
    m_app = std::make_unique<CMavelinApp>();
    m_app->SetArguments({m_shapes});
    mv::apptest::TurnOffStartGallery();
    ASSERT_TRUE(m_app->InitInstance());
    mv::PumpMessages();
    ASSERT_NE(Active(), nullptr) << "the command line's library is shown and active";
  }

  void TearDown() override {
    mv::SetFilePrompt(nullptr);
    mv::SetRasterLibraryFolder(u"");
    // Nothing may ask any more while the program goes.
    for (int i = 0; i < CMVLibList::GetOpenLibraries().GetCount(); ++i)
      CMVLibList::GetOpenLibraries().GetLibraryAt(i)->SetModified(false);
    if (m_app && m_app->m_pMainWnd && m_app->m_pMainWnd->GetSafeHwnd()) m_app->m_pMainWnd->DestroyWindow();
    m_app.reset();
    CWnd::DeleteTempMap();
    mv::SetMessageBoxAnswerer(nullptr);
    mv::ResetWindowSystem();
    mv::ClearResources();
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }

  std::string MakeLibrary(const char* name, std::u16string_view title, std::u16string_view subject) {
    CMVLibrary library;
    (void)library.SetTitle(title);
    (void)library.SetSubject(subject);
    const std::string path = (m_dir / name).string();
    EXPECT_TRUE(mv::SaveLibraryFile(library, path).ok());
    return path;
  }
  std::u16string SubjectOnDisk(const std::string& path) {
    CMVLibrary read;
    EXPECT_TRUE(mv::LoadLibraryFile(read, path).ok());
    return read.GetSubject();
  }

  static CMVLibrary* Active() { return CLibraryBar::GetActiveLibrary(); }
  static bool IsOpen(const CMVLibrary* library) { return CMVLibList::GetOpenLibraries().IndexOf(library) >= 0; }

  // As the library menu does: the command goes to the main frame.
  void Choose(UINT command) {
    m_app->m_pMainWnd->SendMessage(WM_COMMAND, command, 0);
    mv::PumpMessages();
  }
  bool Enabled(UINT id) { return Update(id).first; }
  std::pair<bool, bool> Update(UINT id) {
    struct Probe : CCmdUI {
      bool enabled = false, checked = false;
      void Enable(BOOL on) override { enabled = on != FALSE, m_bEnableChanged = TRUE; }
      void SetCheck(int check) override { checked = check != 0; }
    } probe;
    probe.m_nID = id;
    probe.DoUpdate(m_app.get(), TRUE);
    return {probe.enabled, probe.checked};
  }

  mv::RegistryStore m_store;
  mv::ScopedRegistry m_useStore{m_store};
  fs::path m_dir;
  std::string m_shapes;
  std::vector<int> m_answers;
  std::vector<std::u16string> m_boxes;
  std::unique_ptr<CMavelinApp> m_app;
};

TEST_F(LibraryCommands, AChangedLibraryAsksBeforeItCloses) {
  struct Case {
    int answer;
    bool staysOpen;
    const char16_t* onDisk;
  };
  for (const Case c : {Case{IDCANCEL, true, u"Basic"}, Case{IDNO, false, u"Basic"}, Case{IDYES, false, u"Changed"}}) {
    SCOPED_TRACE(c.answer);
    CMVLibrary* shapes = Active();
    ASSERT_NE(shapes, nullptr);
    (void)shapes->SetSubject(u"Changed");
    ASSERT_TRUE(shapes->IsModified());
    m_boxes.clear();
    m_answers = {c.answer};
    Choose(CMavelinApp::kCmdCloseLibrary);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0], u"Library \"Shapes\" wasn't saved.\nSave it?");
    EXPECT_EQ(SubjectOnDisk(m_shapes), c.onDisk);
    if (c.staysOpen) {
      EXPECT_TRUE(IsOpen(shapes));
      EXPECT_EQ(Active(), shapes);
      EXPECT_TRUE(shapes->IsModified());
      EXPECT_EQ(CLibraryBar::FindBarOfLibrary(shapes), m_app->LibraryBars().front().get());
      continue;
    }
    EXPECT_EQ(m_app->Libraries().FindOpenLibrary(mv::Utf8ToUtf16(m_shapes)), nullptr);
    EXPECT_EQ(Active(), nullptr);
    // Opened again for the next answer.
    (void)m_app->OpenDocumentFile(CString(mv::Utf8ToUtf16(m_shapes)).GetString());
    ASSERT_NE(Active(), nullptr);
  }
  // An unchanged library closes without a word.
  m_boxes.clear();
  Choose(CMavelinApp::kCmdCloseLibrary);
  EXPECT_TRUE(m_boxes.empty());
  EXPECT_EQ(CMVLibList::GetOpenLibraries().GetCount(), 0);
  m_app->OnIdle(0);
  EXPECT_TRUE(m_app->LibraryBars().empty()) << "the emptied bar goes at the next idle pass";
}

TEST_F(LibraryCommands, AFailedSaveKeepsTheLibraryOpenAndSaysWhy) {
  CMVLibrary* shapes = Active();
  (void)shapes->SetSubject(u"Changed");
  // Its folder went away while it was open.
  const std::u16string gone = (m_dir / "gone" / "shapes.mvl").u16string();
  shapes->SetPathName(gone);
  m_answers = {IDYES, IDOK};
  Choose(CMavelinApp::kCmdCloseLibrary);
  ASSERT_EQ(m_boxes.size(), 2u);
  EXPECT_EQ(m_boxes[1].rfind(u"Error writing file: " + gone, 0), 0u) << mv::Utf16ToUtf8(m_boxes[1]);
  EXPECT_TRUE(IsOpen(shapes));
  EXPECT_TRUE(shapes->IsModified());
  EXPECT_EQ(Active(), shapes);
  EXPECT_FALSE(fs::exists(m_dir / "gone"));

  // Saving without closing fails the same way and says so once.
  m_boxes.clear();
  m_answers = {IDOK};
  Choose(CMavelinApp::kCmdSaveLibrary);
  EXPECT_EQ(m_boxes.size(), 1u);
  EXPECT_TRUE(shapes->IsModified());
}

TEST_F(LibraryCommands, CloseAllStopsAtTheFirstLibraryTheUserKeeps) {
  const std::string second = MakeLibrary("flow.mvl", u"Flow", u"Charts");
  (void)m_app->OpenDocumentFile(CString(mv::Utf8ToUtf16(second)).GetString());
  CMVLibrary* shapes = m_app->Libraries().FindOpenLibrary(u"shapes.mvl");
  CMVLibrary* flow = m_app->Libraries().FindOpenLibrary(u"flow.mvl");
  ASSERT_NE(flow, nullptr);
  (void)shapes->SetSubject(u"Changed");
  // The last library goes first; the changed one is kept by Cancel.
  m_answers = {IDCANCEL};
  Choose(CMavelinApp::kCmdCloseAllLibraries);
  EXPECT_FALSE(IsOpen(flow));
  EXPECT_TRUE(IsOpen(shapes));
  EXPECT_EQ(Active(), shapes) << "the bar's remaining library becomes active";
  m_answers = {IDNO};
  Choose(CMavelinApp::kCmdCloseAllLibraries);
  EXPECT_EQ(CMVLibList::GetOpenLibraries().GetCount(), 0);
  EXPECT_FALSE(Enabled(CMavelinApp::kCmdCloseAllLibraries));
}

TEST_F(LibraryCommands, ANewLibraryJoinsTheBarAndIsSavedWhereTheUserSays) {
  CLibraryBar& bar = *m_app->LibraryBars().front();
  Choose(CMavelinApp::kCmdNewLibrary);
  ASSERT_EQ(bar.Libraries().GetCount(), 2);
  CMVLibrary* fresh = bar.Libraries().GetLibraryAt(1);
  EXPECT_EQ(bar.GetCurrentLibrary(), fresh);
  EXPECT_EQ(Active(), fresh);
  EXPECT_EQ(fresh->GetTitle().rfind(u"Untitled", 0), 0u);
  EXPECT_TRUE(fresh->GetPathName().empty());

  // Save is offered only once there is something to save.
  EXPECT_FALSE(Enabled(CMavelinApp::kCmdSaveLibrary));
  EXPECT_TRUE(Enabled(CMavelinApp::kCmdSaveLibraryAs));
  (void)fresh->SetAuthor(u"Me");
  EXPECT_TRUE(Enabled(CMavelinApp::kCmdSaveLibrary));

  // Without a path the save dialog asks for one, over the library kind.
  std::vector<mv::FilePromptRequest> asked;
  const std::string chosen = (m_dir / "mine").string();
  mv::SetFilePrompt([&](mv::FilePromptRequest& request) {
    asked.push_back(request);
    request.fileName = CString(mv::Utf8ToUtf16(chosen));
    return true;
  });
  Choose(CMavelinApp::kCmdSaveLibrary);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_FALSE(asked[0].open);
  EXPECT_EQ(asked[0].defaultExt, CString(u"mvl"));
  EXPECT_FALSE(fresh->IsModified());
  EXPECT_EQ(fresh->GetPathName(), mv::Utf8ToUtf16(chosen + ".mvl"));
  CMVLibrary read;
  ASSERT_TRUE(mv::LoadLibraryFile(read, chosen + ".mvl").ok());
  EXPECT_EQ(read.GetAuthor(), u"Me");

  // Save As asks again even with a path; Cancel writes nothing.
  (void)fresh->SetAuthor(u"Someone");
  mv::SetFilePrompt([&](mv::FilePromptRequest& request) {
    asked.push_back(request);
    return false;
  });
  Choose(CMavelinApp::kCmdSaveLibraryAs);
  EXPECT_EQ(asked.size(), 2u);
  EXPECT_TRUE(fresh->IsModified());
}

// A library saved into the libraries folder is found by the library search
// without the index being rebuilt by hand; one saved elsewhere is not.
TEST_F(LibraryCommands, ALibrarySavedIntoTheLibrariesFolderJoinsTheSearchIndex) {
  const fs::path folder = m_dir / "libs";
  fs::create_directories(folder);
  m_app->Preferences().PathLibs = folder.u16string();
  const std::u16string index = mv::library::GetIndexPath(true, u"/nonexistent/");
  ASSERT_FALSE(index.empty());
  ASSERT_FALSE(fs::exists(mv::ToFileSystemPath(index)));
  const auto indexed = [&](const fs::path& file) {
    LibrarySearchIndex read;
    if (mv::library::ReadIndexFile(index, read) != mv::library::IndexReadResult::kOk) return false;
    return std::any_of(read.libraries.begin(), read.libraries.end(), [&](const auto& entry) {
      return fs::path(mv::ToFileSystemPath(entry.second.path)).filename() == file.filename();
    });
  };
  std::vector<std::u16string> startedIn;
  const auto saveNewLibraryAs = [&](const fs::path& target) {
    Choose(CMavelinApp::kCmdNewLibrary);
    mv::SetFilePrompt([&](mv::FilePromptRequest& request) {
      startedIn.push_back(request.initialFolder.Str());
      request.fileName = CString(target.u16string());
      return true;
    });
    Choose(CMavelinApp::kCmdSaveLibraryAs);
    mv::SetFilePrompt(nullptr);
    ASSERT_TRUE(fs::exists(target));
  };
  const auto waitForIndex = [&](const fs::path& file) {
    for (int i = 0; i < 200 && !indexed(file); ++i) {
      mv::PumpMessages();
      ::usleep(50 * 1000);
    }
    return indexed(file);
  };

  saveNewLibraryAs(m_dir / "elsewhere.mvl");
  saveNewLibraryAs(folder / "MyShapes.mvl");
  EXPECT_TRUE(waitForIndex(folder / "MyShapes.mvl")) << "the saved library is in the index";
  EXPECT_FALSE(indexed(m_dir / "elsewhere.mvl")) << "only the libraries folder is searched";
  EXPECT_EQ(Active()->GetTitle(), u"MyShapes") << "a first save names the library after its file";
  // A library never saved is offered the libraries folder first.
  EXPECT_EQ(startedIn, (std::vector<std::u16string>{folder.u16string(), folder.u16string()}));
}

TEST_F(LibraryCommands, OpenLibraryStartsWhereTheLastLibraryCameFrom) {
  const fs::path other = m_dir / "more";
  fs::create_directories(other);
  CMVLibrary flow;
  (void)flow.SetTitle(u"Flow");
  ASSERT_TRUE(mv::SaveLibraryFile(flow, (other / "flow.mvl").string()).ok());
  std::vector<std::u16string> folders;
  mv::SetFilePrompt([&](mv::FilePromptRequest& request) {
    folders.push_back(request.initialFolder.Str());
    request.fileName = CString((other / "flow.mvl").u16string());
    return true;
  });
  Choose(CMavelinApp::kCmdOpenLibrary);
  ASSERT_NE(m_app->Libraries().FindOpenLibrary(u"flow.mvl"), nullptr);
  EXPECT_EQ(Active()->GetTitle(), u"Flow");
  Choose(CMavelinApp::kCmdOpenLibrary);
  ASSERT_EQ(folders.size(), 2u);
  EXPECT_FALSE(folders[0].empty());
  EXPECT_TRUE(fs::equivalent(fs::path(mv::Utf16ToUtf8(folders[1])), other)) << mv::Utf16ToUtf8(folders[1]);
}

TEST_F(LibraryCommands, APictureBecomesTheSelectedItemsIconAtThirtyTwoPixels) {
  CMVLibrary* shapes = Active();
  CLibraryBar& bar = *m_app->LibraryBars().front();
  CMVMasterObject& box = shapes->AddMaster(std::make_unique<CMVMasterObject>(shapes));
  shapes->SetModified(false);
  EXPECT_FALSE(Enabled(CMavelinApp::kCmdChangeItemIcon)) << "nothing selected";
  bar.SetSelectedMaster(&box);
  EXPECT_TRUE(Enabled(CMavelinApp::kCmdChangeItemIcon));

  // Square pictures of one colour: 32 pixels used as they are, 80 scaled.
  const auto picture = [&](const char* name, int side, double r, double g, double b) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_paint(cr);
    cairo_destroy(cr);
    const fs::path path = m_dir / name;
    EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
    return path;
  };
  fs::path chosen;
  mv::SetFilePrompt([&](mv::FilePromptRequest& request) {
    request.fileName = CString(chosen.u16string());
    return true;
  });
  const auto centre = [&] {
    const auto bits = box.GetIconBits();
    const std::size_t row = static_cast<std::size_t>(box.GetIconBytesPerRow());
    const std::size_t at = CMVMasterObject::kIconHeaderSize + 16 * row + 16 * 4;
    return std::array<int, 3>{bits[at], bits[at + 1], bits[at + 2]};
  };
  chosen = picture("red.png", 32, 1, 0, 0);
  Choose(CMavelinApp::kCmdChangeItemIcon);
  ASSERT_TRUE(box.HasIcon());
  EXPECT_EQ(box.GetIconWidth(), 32);
  EXPECT_EQ(box.GetIconRows(), 32);
  EXPECT_EQ(centre(), (std::array<int, 3>{0, 0, 255})) << "blue, green, red in memory order";
  EXPECT_TRUE(shapes->IsModified());

  chosen = picture("blue.png", 80, 0, 0, 1);
  Choose(CMavelinApp::kCmdChangeItemIcon);
  EXPECT_EQ(box.GetIconWidth(), 32);
  EXPECT_EQ(box.GetIconRows(), 32);
  EXPECT_EQ(centre(), (std::array<int, 3>{255, 0, 0}));

  // A file that is no picture changes nothing.
  chosen = m_dir / "broken.png";
  std::ofstream(chosen) << "not a picture";
  shapes->SetModified(false);
  Choose(CMavelinApp::kCmdChangeItemIcon);
  EXPECT_EQ(centre(), (std::array<int, 3>{255, 0, 0}));
  EXPECT_FALSE(shapes->IsModified());
}

TEST_F(LibraryCommands, PropertiesAreAppliedOnOkOnly) {
  CMVLibrary* shapes = Active();
  mv::input::Key(VK_ESCAPE);
  Choose(CMavelinApp::kCmdLibraryProperties);
  EXPECT_FALSE(shapes->IsModified()) << "Cancel changes nothing";
  mv::input::Text(u"New ");
  mv::input::Key(VK_RETURN);
  Choose(CMavelinApp::kCmdLibraryProperties);
  EXPECT_TRUE(shapes->IsModified());
  EXPECT_NE(shapes->GetTitle().find(u"New "), std::u16string::npos) << mv::Utf16ToUtf8(shapes->GetTitle());
  EXPECT_EQ(shapes->GetSubject(), u"Basic");

  // An item's properties: OK marks its library modified, even unchanged.
  CMVMasterObject& box = shapes->AddMaster(std::make_unique<CMVMasterObject>(shapes));
  box.SetName(u"Box");
  m_app->LibraryBars().front()->SetSelectedMaster(&box);
  shapes->SetModified(false);
  mv::input::Key(VK_ESCAPE);
  Choose(CMavelinApp::kCmdLibraryItemProperties);
  EXPECT_FALSE(shapes->IsModified());
  mv::input::Key(VK_RETURN);
  Choose(CMavelinApp::kCmdLibraryItemProperties);
  EXPECT_TRUE(shapes->IsModified());
  EXPECT_EQ(box.GetName(), u"Box");
}

TEST_F(LibraryCommands, ViewModesFollowTheActiveBarAndNeedALibrary) {
  CLibraryBar& bar = *m_app->LibraryBars().front();
  namespace lib = mv::library;
  EXPECT_EQ(Update(lib::kCmdShowIcons), std::make_pair(true, true));
  Choose(lib::kCmdShowNames);
  EXPECT_EQ(bar.ContentWindow().GetViewMode(), lib::kNames);
  EXPECT_EQ(Update(lib::kCmdShowNames), std::make_pair(true, true));
  EXPECT_EQ(Update(lib::kCmdShowIcons), std::make_pair(true, false));
  m_boxes.clear();
  Choose(CMavelinApp::kCmdCloseLibrary);
  for (UINT id : {CMavelinApp::kCmdCloseLibrary, CMavelinApp::kCmdCloseAllLibraries, CMavelinApp::kCmdSaveLibrary,
                  CMavelinApp::kCmdSaveLibraryAs, CMavelinApp::kCmdLibraryProperties, lib::kCmdShowIcons})
    EXPECT_FALSE(Enabled(id)) << id;
}

// Show Libraries (F4, in both main menus): the library bars hide together
// while the first bar that holds libraries shows, and come back together,
// a bar left without libraries staying hidden.
TEST_F(LibraryCommands, ShowLibrariesHidesAndShowsTheBarsThatHoldLibraries) {
  CMVLibrary* shapes = Active();
  CMVLibrary& second = m_app->Libraries().Keep(std::make_unique<CMVLibrary>(true));
  ASSERT_TRUE(m_app->ShowLibrary(&second, true, nullptr));
  CMVLibrary& third = m_app->Libraries().Keep(std::make_unique<CMVLibrary>(true));
  ASSERT_TRUE(m_app->ShowLibrary(&third, true, nullptr));
  ASSERT_EQ(m_app->LibraryBars().size(), 3u);
  ASSERT_TRUE(m_app->CloseLibrary(&third, true, false, true));
  m_app->LibraryBars().front()->SetCurrentLibrary(shapes, true);
  const auto shown = [this] {
    std::vector<bool> visible;
    for (const auto& bar : m_app->LibraryBars()) visible.push_back(bar->IsBarVisible());
    return visible;
  };
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, true})) << "an emptied bar goes at the next idle pass";
  EXPECT_TRUE(Enabled(CMavelinApp::kCmdShowLibraries));
  Choose(CMavelinApp::kCmdShowLibraries);
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, false}));
  Choose(CMavelinApp::kCmdShowLibraries);
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, false})) << "the empty bar stays hidden";
  // The first bar holding libraries decides, whatever the others show.
  m_app->GetMainFrame()->ShowControlBar(m_app->LibraryBars().front().get(), FALSE, FALSE);
  Choose(CMavelinApp::kCmdShowLibraries);
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, false}));

  for (UINT menu : {393u, 394u}) {
    const std::vector<ACCEL>* keys = mv::FindAcceleratorResource(menu);
    ASSERT_NE(keys, nullptr) << menu;
    EXPECT_TRUE(std::any_of(keys->begin(), keys->end(), [](const ACCEL& key) {
      return key.key == VK_F4 && key.cmd == CMavelinApp::kCmdShowLibraries;
    })) << menu;
  }
  // With every library closed the idle pass removes the bars: nothing to show.
  m_app->CloseAllLibraries(false, false);
  m_app->RemoveEmptyLibraryBars();
  EXPECT_FALSE(Enabled(CMavelinApp::kCmdShowLibraries));
}

// Around the print preview every visible docking bar hides and comes back;
// one destroyed meanwhile is forgotten.
TEST_F(LibraryCommands, DockingBarsHideAndComeBackTogether) {
  CMVLibrary& second = m_app->Libraries().Keep(std::make_unique<CMVLibrary>(true));
  ASSERT_TRUE(m_app->ShowLibrary(&second, true, nullptr));
  ASSERT_EQ(m_app->LibraryBars().size(), 2u);
  CLibraryBar* first = m_app->LibraryBars().front().get();
  ASSERT_TRUE(first->IsBarVisible());
  m_app->ShowDockingBars(false);
  for (CMVSSizingControlBar* bar : CMVSSizingControlBar::SizingBarList)
    EXPECT_FALSE(bar->GetSafeHwnd() && bar->IsWindowVisible());
  ASSERT_TRUE(m_app->CloseLibrary(&second, true, false, false));
  m_app->RemoveEmptyLibraryBars();
  ASSERT_EQ(m_app->LibraryBars().size(), 1u);
  m_app->ShowDockingBars(true);
  EXPECT_TRUE(first->IsBarVisible());
  ASSERT_NE(mv::panels::HelpBar(), nullptr);
  EXPECT_TRUE(mv::panels::HelpBar()->IsWindowVisible()) << "the panels come back too";
}

// The print preview of a drawing takes the main window: the menu bar, the
// toolbars and the library bar leave it and come back when it ends.
TEST_F(LibraryCommands, ThePrintPreviewHidesTheBarsUntilItEnds) {
  // A default printer for the preview to lay its sheets out on.
  mv::SetPrintProvider(
      std::make_unique<mv::apptest::OnePaperPrinter>(u"Desk", mv::PaperInfo{DMPAPER_A4, u"A4", 2100, 2970}));
  CMavelDoc* doc = m_app->OnFileNew();
  ASSERT_NE(doc, nullptr);
  CMainFrame* frame = m_app->GetMainFrame();
  CMDIChildWnd* child = frame->MDIGetActive();
  ASSERT_NE(child, nullptr);
  CLibraryBar* bar = m_app->LibraryBars().front().get();
  CMVSToolBar* mainToolbar = m_app->GetToolbar(0);
  const auto visible = [&] {
    return std::vector<bool>{m_app->GetMenuBar().IsWindowVisible() != FALSE, mainToolbar->IsWindowVisible() != FALSE,
                             bar->IsBarVisible()};
  };
  // Floating, the toolbar and the library bar are windows of their own,
  // which the preview does not cover.
  frame->FloatControlBar(mainToolbar, CPoint(300, 300), CBRS_ALIGN_TOP);
  frame->FloatControlBar(bar, CPoint(500, 300), CBRS_ALIGN_TOP);
  ASSERT_EQ(visible(), (std::vector<bool>{true, true, true}));
  child->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW, 0);
  mv::PumpMessages();
  auto* preview = dynamic_cast<CPreviewView*>(frame->GetActiveView());
  ASSERT_NE(preview, nullptr) << "the preview runs in the main window";
  EXPECT_EQ(visible(), (std::vector<bool>{false, false, false}));
  preview->OnPreviewClose();
  mv::PumpMessages();
  EXPECT_EQ(visible(), (std::vector<bool>{true, true, true}));
  mv::SetPrintProvider(nullptr);
}

TEST_F(LibraryCommands, TheLibraryMenuHandsItsChoiceToTheApplication) {
  CLibraryBar& bar = *m_app->LibraryBars().front();
  CLibListWindow& list = bar.ListWindow();
  // The first item, New, chosen with the keyboard.
  mv::input::Key(VK_DOWN);
  mv::input::Key(VK_RETURN);
  POINT at{10, 5};
  list.ClientToScreen(&at);
  list.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list.GetSafeHwnd()), MAKELPARAM(at.x, at.y));
  mv::PumpMessages();
  EXPECT_EQ(bar.Libraries().GetCount(), 2);
  EXPECT_EQ(Active(), bar.Libraries().GetLibraryAt(1));
}

// An item copied from another library opens that library from the item
// menu, with the item selected there: the master named as the item up to
// its first "[". An item made where it is came from no library.
TEST_F(LibraryCommands, AnItemOpensTheLibraryItCameFromWithItSelected) {
  const std::string source = (m_dir / "source.mvl").string();
  {
    CMVLibrary library;
    (void)library.SetTitle(u"Source");
    for (const char16_t* name : {u"Box", u"Circle", u"Circle[2]"})
      library.AddMaster(std::make_unique<CMVMasterObject>(&library)).SetName(name);
    ASSERT_TRUE(mv::SaveLibraryFile(library, source).ok());
  }
  CMVLibrary* shapes = Active();
  CLibraryBar& bar = *m_app->LibraryBars().front();
  CMVMasterObject& own = shapes->AddMaster(std::make_unique<CMVMasterObject>(shapes));
  own.SetName(u"Mine");
  CMVMasterObject& copied = shapes->AddMaster(std::make_unique<CMVMasterObject>(shapes));
  copied.SetName(u"Circle[2]");
  copied.SetSourcePath(mv::Utf8ToUtf16(source));
  shapes->SetModified(false);
  bar.SetSelectedMaster(&own);
  EXPECT_FALSE(Enabled(CMavelinApp::kCmdOpenSourceLibrary)) << "made here: no library to open";
  bar.SetSelectedMaster(&copied);
  EXPECT_TRUE(Enabled(CMavelinApp::kCmdOpenSourceLibrary));

  // Chosen from the item menu by its mnemonic, which the start-up picture
  // would swallow.
  if (CSplashWnd* splash = CSplashWnd::Current()) splash->HideSplashScreen();
  mv::input::Key('S');
  CLibContentWindow& content = bar.ContentWindow();
  POINT at{10, 10};
  content.ClientToScreen(&at);
  content.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(content.GetSafeHwnd()), MAKELPARAM(at.x, at.y));
  mv::PumpMessages();
  CMVLibrary* opened = Active();
  ASSERT_NE(opened, shapes) << "the source library opened and became active";
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->GetPathName(), mv::Utf8ToUtf16(source));
  CLibraryBar* shown = CLibraryBar::FindBarOfLibrary(opened);
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(shown->GetSelectedMaster(), nullptr);
  EXPECT_EQ(shown->GetSelectedMaster()->GetName(), u"Circle") << "the name before its first [";
  EXPECT_TRUE(m_boxes.empty());

  // A source that is gone is reported; the libraries stay as they were.
  bar.SetCurrentLibrary(shapes, true);
  bar.SetSelectedMaster(&copied);
  copied.SetSourcePath(mv::Utf8ToUtf16((m_dir / "gone.mvl").string()));
  const int open = CMVLibList::GetOpenLibraries().GetCount();
  Choose(CMavelinApp::kCmdOpenSourceLibrary);
  EXPECT_EQ(m_boxes.size(), 1u) << "the unreadable library is reported";
  EXPECT_EQ(CMVLibList::GetOpenLibraries().GetCount(), open);
  EXPECT_EQ(Active(), shapes);
}

TEST_F(LibraryCommands, EndingTheProgramAsksAboutChangedLibrariesFirst) {
  CMVLibrary* shapes = Active();
  (void)shapes->SetSubject(u"Changed");
  m_answers = {IDCANCEL};
  EXPECT_FALSE(m_app->SaveAllModified());
  ASSERT_EQ(m_boxes.size(), 1u);
  EXPECT_EQ(SubjectOnDisk(m_shapes), u"Basic");
  m_answers = {IDYES};
  EXPECT_TRUE(m_app->SaveAllModified());
  EXPECT_EQ(SubjectOnDisk(m_shapes), u"Changed");
}

}  // namespace
