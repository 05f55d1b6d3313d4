// The export commands with their option dialogs, end to end in the program:
// the SWF export asks its options and keeps them to the next run, Shift
// and Ctrl turn the SWF commands into the library batch, and the picture
// export asks its options before writing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/app_libraries.h"
#include "app/document_services.h"
#include "app/mavelin_app.h"
#include "docwindows/doc_classes.h"
#include "fileformat/binary/document_file.h"
#include "model/document/mv_library.h"
#include "model/document/mv_master_object.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_shape.h"
#include "platform/afx/afx_doc_manager.h"
#include "platform/afx/afx_resource.h"
#include "platform/base/clock.h"
#include "platform/base/utf16.h"
#include "platform/controls/message_box.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/headless.h"
#include "platform/user/monitor_size.h"
#include "uiframework/mvs_toolbar.h"
#include "app/tests/start_without_gallery.h"

namespace {

namespace fs = std::filesystem;

class ExportOptionCommands : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { mv::InstallDocumentServices(); }

  void SetUp() override {
    mv::ResetWindowSystem();
    mv::SetScreenSize(1024, 768);
    mv::ClearResources();
    CMVSToolBar::ReleaseSharedImages();
    CMVSToolBar::ClearCommandImages();
    m_dir = fs::temp_directory_path() / ("mvexp-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(m_dir);
    m_previousFolder = fs::current_path();
    ::setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
    mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
      m_boxes.push_back(request.text);
      return IDOK;
    });
    mv::SetFilePrompt([this](mv::FilePromptRequest& request) {
      ++m_fileDialogs;
      if (m_answers.empty()) return false;
      request.fileName = m_answers.front();
      m_answers.erase(m_answers.begin());
      return true;
    });
  }

  void TearDown() override {
    Stop();
    fs::current_path(m_previousFolder);
    mv::SetMessageBoxAnswerer(nullptr);
    mv::SetFilePrompt(nullptr);
    mv::ResetWindowSystem();
    mv::ClearResources();
    CMVSToolBar::ReleaseSharedImages();
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }

  // The program with one drawing open: a page with a rectangle.
  CMavelDoc& Start() {
    CMVDocument model;
    CMVPage& page = model.AddPage(u"Plan");
    auto shape = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(model.NewObjectId()), 100, 100);
    shape->AddRectangleGeometry(100, 100, 600, 400);
    model.AddObject(std::move(shape), page, -1, nullptr);
    const std::string path = (m_dir / "plan.mvd").string();
    EXPECT_TRUE(mv::SaveDocumentFile(model, path).ok());
    m_app = std::make_unique<CMavelinApp>();
    m_app->SetArguments({path});
    mv::apptest::TurnOffStartGallery();
    EXPECT_TRUE(m_app->InitInstance());
    mv::PumpMessages();
    EXPECT_EQ(m_app->Documents().size(), 1u);
    return *m_app->Documents().at(0);
  }

  // Ends the program as the user would: its settings go back to the profile.
  void Stop() {
    if (!m_app) return;
    if (m_app->m_pMainWnd && m_app->m_pMainWnd->GetSafeHwnd()) m_app->m_pMainWnd->DestroyWindow();
    m_app.reset();
    CWnd::DeleteTempMap();
  }

  void Command(UINT id) {
    m_app->m_pMainWnd->SendMessage(WM_COMMAND, id);
    mv::PumpMessages();
  }

  // The SWF export command with the keys held that decide what it does.
  // Keys queued for a dialog stay queued until the command opens it.
  void SwfCommand(UINT id, bool shift, bool control) {
    if (shift) mv::input::KeyDown(VK_SHIFT);
    if (control) mv::input::KeyDown(VK_CONTROL);
    if (shift || control) mv::PumpMessages();
    Command(id);
    if (control) mv::input::KeyUp(VK_CONTROL);
    if (shift) mv::input::KeyUp(VK_SHIFT);
    mv::PumpMessages();
  }

  static std::string Head(const fs::path& path, std::size_t n) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(n, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(n));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
  }

  int Profile(const char16_t* entry) {
    return static_cast<int>(AfxGetApp()->GetProfileInt(u"Flash Export Params", entry, -100));
  }

  mv::RegistryStore m_store;
  mv::ScopedRegistry m_useStore{m_store};
  mv::FakeClock m_clock;
  mv::ScopedClock m_useClock{m_clock};
  fs::path m_dir, m_previousFolder;
  std::vector<std::u16string> m_boxes;
  std::vector<std::u16string> m_answers;  // the file dialog's choices, in order
  int m_fileDialogs = 0;
  std::unique_ptr<CMavelinApp> m_app;
};

TEST_F(ExportOptionCommands, SwfExportAsksItsOptionsAndKeepsThemToTheNextRun) {
  Start();
  // Cancel in the options: no file and no message.
  m_answers = {mv::Utf8ToUtf16((m_dir / "cancelled.swf").string())};
  mv::input::Key(VK_ESCAPE);
  SwfCommand(CMavelDoc::kCmdExportSwf, false, false);
  EXPECT_EQ(m_fileDialogs, 1);
  EXPECT_FALSE(fs::exists(m_dir / "cancelled.swf"));
  EXPECT_TRUE(m_boxes.empty());

  // The timer with the delay typed, and the navigation buttons.
  m_answers = {mv::Utf8ToUtf16((m_dir / "plan.swf").string())};
  mv::input::Key(VK_DOWN);  // mouse click
  mv::input::Key(VK_DOWN);  // timer
  mv::input::Key(VK_TAB);   // the delay
  mv::input::KeyDown(VK_CONTROL);
  mv::input::Key('A');
  mv::input::KeyUp(VK_CONTROL);
  mv::input::Text(u"3");
  mv::input::Key(VK_TAB);    // the navigation buttons
  mv::input::Key(VK_SPACE);  // checked
  mv::input::Key(VK_RETURN);
  SwfCommand(CMavelDoc::kCmdExportSwf, false, false);
  EXPECT_EQ(Head(m_dir / "plan.swf", 3), "FWS");
  EXPECT_TRUE(m_boxes.empty()) << mv::Utf16ToUtf8(m_boxes.empty() ? u"" : m_boxes[0]);

  EXPECT_EQ(Profile(u"SlideShow"), -100) << "nothing is written before the program ends";
  Stop();
  Start();
  EXPECT_EQ(Profile(u"SlideShow"), 2);
  EXPECT_EQ(Profile(u"TimeDelay"), 3);
  EXPECT_EQ(Profile(u"UseNavigationButtons"), 1);
}

TEST_F(ExportOptionCommands, ShiftAndCtrlExportEveryOpenLibraryInstead) {
  CMavelDoc& doc = Start();
  for (const char16_t* libraryName : {u"/libraries/Shapes.mvl", u"/libraries/Flow.mvl"}) {
    auto library = std::make_unique<CMVLibrary>();
    library->SetPathName(libraryName);
    for (const char16_t* name : {u"Box", u"Circle"}) {
      auto master = std::make_unique<CMVMasterObject>(library.get());
      master->SetName(name);
      auto shape = CMVShape::CreateAtPoint(master.get(), 1, 0, 0);
      shape->AddRectangleGeometry(0, 0, 400, 200);
      master->SetShape(std::move(shape));
      library->AddMaster(std::move(master));
    }
    m_app->Libraries().Keep(std::move(library));
  }
  fs::create_directories(m_dir / "batch");
  fs::current_path(m_dir / "batch");
  const int pageObjects = doc.GetModel().GetPageAt(0)->GetPaintCount();

  SwfCommand(CMavelDoc::kCmdExportSwf, true, true);
  EXPECT_EQ(m_fileDialogs, 0) << "no dialog at all";
  for (const char* file : {"swf_Shapes.mvl/Box.swf", "swf_Shapes.mvl/Circle.swf", "swf_Flow.mvl/Box.swf",
                           "swf_Flow.mvl/Circle.swf"})
    EXPECT_EQ(Head(m_dir / "batch" / file, 3), "FWS") << file;
  EXPECT_EQ(doc.GetModel().GetPageAt(0)->GetPaintCount(), pageObjects) << "the masters left the page again";
  EXPECT_EQ(Profile(u"SlideShow"), 0);
  EXPECT_EQ(Profile(u"TimeDelay"), 5);

  // The toolbar's Save as SWF does the same; with one key only both run
  // the normal export, which starts with the file dialog (cancelled here).
  fs::remove_all(m_dir / "batch" / "swf_Flow.mvl");
  SwfCommand(CMavelDoc::kCmdToolbarSaveAsSwf, true, true);
  EXPECT_TRUE(fs::exists(m_dir / "batch" / "swf_Flow.mvl" / "Box.swf"));
  EXPECT_EQ(m_fileDialogs, 0);
  SwfCommand(CMavelDoc::kCmdExportSwf, true, false);
  EXPECT_EQ(m_fileDialogs, 1);
  SwfCommand(CMavelDoc::kCmdToolbarSaveAsSwf, false, true);
  EXPECT_EQ(m_fileDialogs, 2);
  EXPECT_TRUE(m_boxes.empty());
}

// The file dialog answers with its metafile line (the raster formats come
// with the raster library, which the tests do without).
void AnswerWithTheMetafileLine(int& dialogs, std::vector<std::u16string>& answers) {
  mv::SetFilePrompt([&dialogs, &answers](mv::FilePromptRequest& request) {
    ++dialogs;
    const std::u16string filter = request.filter.Str();
    DWORD line = 0;
    for (std::size_t at = 0; at < filter.size() && filter[at] != u'|';) {
      ++line;
      const std::size_t bar = filter.find(u'|', at);
      if (filter.substr(at, bar - at).find(u"*.emf") != std::u16string::npos) break;
      at = filter.find(u'|', bar + 1) + 1;
    }
    request.filterIndex = line;
    request.fileName = answers.front();
    return true;
  });
}

TEST_F(ExportOptionCommands, PictureExportAsksItsOptionsFirst) {
  Start();
  AnswerWithTheMetafileLine(m_fileDialogs, m_answers);
  m_answers = {mv::Utf8ToUtf16((m_dir / "cancelled.emf").string())};
  mv::input::Key(VK_ESCAPE);
  Command(CMavelDoc::kCmdExportGraphic);
  EXPECT_EQ(m_fileDialogs, 1);
  EXPECT_FALSE(fs::exists(m_dir / "cancelled.emf"));
  EXPECT_TRUE(m_boxes.empty()) << mv::Utf16ToUtf8(m_boxes.empty() ? u"" : m_boxes[0]);

  m_answers = {mv::Utf8ToUtf16((m_dir / "plan.emf").string())};
  mv::input::Key(VK_RETURN);
  Command(CMavelDoc::kCmdExportGraphic);
  EXPECT_EQ(Head(m_dir / "plan.emf", 4), std::string("\x01\0\0\0", 4)) << "an enhanced metafile header";
  EXPECT_TRUE(m_boxes.empty()) << mv::Utf16ToUtf8(m_boxes.empty() ? u"" : m_boxes[0]);
}

// A metafile's size is asked in the monitor's own pixels: 254 of them
// typed on a monitor of 3.2 pixels per millimetre make a picture 79.4 mm
// wide, whatever the logical resolution (96 dpi, where 254 pixels are
// 67.2 mm).
TEST_F(ExportOptionCommands, MetafileSizeIsAskedInTheMonitorsPixels) {
  Start();
  mv::SetScreenPhysicalSize(320, 240);  // 1024 x 768 pixels
  AnswerWithTheMetafileLine(m_fileDialogs, m_answers);
  m_answers = {mv::Utf8ToUtf16((m_dir / "sized.emf").string())};
  mv::input::KeyDown(VK_MENU);
  mv::input::Key('F');  // Fit to size
  mv::input::KeyUp(VK_MENU);
  mv::input::Key(VK_TAB);  // the width
  mv::input::Key(VK_END);
  mv::input::KeyDown(VK_SHIFT);
  mv::input::Key(VK_HOME);
  mv::input::KeyUp(VK_SHIFT);
  mv::input::Text(u"254");
  mv::input::Key(VK_TAB);
  mv::input::Key(VK_RETURN);
  Command(CMavelDoc::kCmdExportGraphic);
  EXPECT_TRUE(m_boxes.empty()) << mv::Utf16ToUtf8(m_boxes.empty() ? u"" : m_boxes[0]);
  const std::string header = Head(m_dir / "sized.emf", 88);
  ASSERT_EQ(header.size(), 88u);
  ASSERT_EQ(header.substr(40, 4), " EMF");
  auto i32 = [&](std::size_t at) {
    std::int32_t value = 0;
    std::memcpy(&value, header.data() + at, 4);
    return value;
  };
  // The frame, in 0.01 mm: 254 / 3.2 mm, within a pixel.
  EXPECT_NEAR(i32(32) - i32(24), 7938, 32);
  mv::SetScreenSize(1024, 768);
}

}  // namespace
