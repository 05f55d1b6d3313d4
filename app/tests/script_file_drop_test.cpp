// Script files dragged from the file manager onto a script editor: each
// script file opens in a window of its own, through the platform's drag
// loop; other files, folders named like scripts and missing files open
// nothing, and the editor's own text and selection stay as they were.
// Compiled on its own: the platform's drag data shares its name with the
// shape model's drag record.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/document_services.h"
#include "app/main_frame.h"
#include "app/mavelin_app.h"
#include "app/splash_wnd.h"
#include "app/tests/start_without_gallery.h"
#include "docwindows/mavel_doc.h"
#include "platform/afx/afx_resource.h"
#include "platform/base/utf16.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/drag_drop.h"
#include "platform/user/headless.h"
#include "script/editor/basic_view.h"
#include "uiframework/mvs_toolbar.h"

namespace {

namespace fs = std::filesystem;

constexpr UINT kEditDocumentScript = 33275;

// A CF_HDROP block: the 20-byte header (names at offset 20, wide), the
// names each ended by a zero, and an empty name.
std::vector<std::uint8_t> FileListBlock(const std::vector<fs::path>& files) {
  std::vector<std::uint8_t> block(20, 0);
  block[0] = 20;
  block[16] = 1;
  const auto put = [&](char16_t c) {
    block.push_back(static_cast<std::uint8_t>(c));
    block.push_back(static_cast<std::uint8_t>(c >> 8));
  };
  for (const fs::path& file : files) {
    for (char16_t c : file.u16string()) put(c);
    put(0);
  }
  put(0);
  return block;
}

class ScriptFileDropTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { mv::InstallDocumentServices(); }

  void SetUp() override {
    mv::ResetWindowSystem();
    mv::SetScreenSize(1024, 768);
    mv::ClearResources();
    m_dir = fs::temp_directory_path() / ("mvscriptdrop-" + std::to_string(::getpid()));
    fs::create_directories(m_dir);
    ::setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
  }

  void TearDown() override {
    if (m_app && m_app->m_pMainWnd && m_app->m_pMainWnd->GetSafeHwnd()) m_app->m_pMainWnd->DestroyWindow();
    m_app.reset();
    CWnd::DeleteTempMap();
    mv::ResetWindowSystem();
    mv::ClearResources();
    CMVSToolBar::ReleaseSharedImages();
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }

  fs::path Write(const char* name, const char* text) {
    const fs::path path = m_dir / name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  // The script windows of the drawing that show files (no level), in the
  // order they opened.
  std::vector<std::u16string> FileWindows(CMavelDoc& doc) {
    std::vector<std::u16string> paths;
    for (CView* view : doc.Views())
      if (auto* editor = DYNAMIC_DOWNCAST(CBasicView, view); editor && !editor->GetScriptLevel())
        paths.push_back(editor->GetPath());
    return paths;
  }

  mv::RegistryStore m_store;
  mv::ScopedRegistry m_useStore{m_store};
  fs::path m_dir;
  std::unique_ptr<CMavelinApp> m_app;
};

TEST_F(ScriptFileDropTest, DroppedScriptFilesOpenInWindowsOfTheirOwn) {
  m_app = std::make_unique<CMavelinApp>();
  mv::apptest::TurnOffStartGallery();
  ASSERT_TRUE(m_app->InitInstance());
  // The start-up picture would take the drag.
  if (CSplashWnd* splash = CSplashWnd::Current()) splash->HideSplashScreen();
  mv::PumpMessages();
  CMavelDoc* doc = m_app->OnFileNew();
  ASSERT_NE(doc, nullptr);
  mv::PumpMessages();
  m_app->GetMainFrame()->SendMessage(WM_COMMAND, kEditDocumentScript, 0);
  mv::PumpMessages();
  CBasicView* editor = nullptr;
  for (CView* view : doc->Views())
    if (auto* candidate = DYNAMIC_DOWNCAST(CBasicView, view); candidate && candidate->GetScriptLevel()) editor = candidate;
  ASSERT_NE(editor, nullptr);

  const fs::path script = Write("first.mvb", "Print \"first\"\n");
  const fs::path text = Write("NOTES.TXT", "Print \"notes\"\n");
  const fs::path xml = Write("drawing.mvx", "<x/>");
  const fs::path picture = Write("picture.png", "not a script");
  fs::create_directories(m_dir / "folder.mvb");
  const std::vector<fs::path> dropped = {script, picture, m_dir / "folder.mvb", m_dir / "missing.mvb", text, xml};

  // Pressed over the editor, the drag starts there and ends over it.
  RECT area{};
  ::GetWindowRect(editor->GetSafeHwnd(), &area);
  const POINT centre{(area.left + area.right) / 2, (area.top + area.bottom) / 2};
  ASSERT_EQ(::WindowFromPoint(centre), editor->GetEditWindow()) << "nothing stands over the editor";
  mv::input::MoveTo(centre.x, centre.y);
  mv::input::Press();
  mv::PumpMessages();
  editor->SetText(u"Print 1\r\nPrint 2\r\n");
  editor->SetSelection(2, 5);
  const std::u16string before = editor->GetText();
  mv::input::MoveTo(centre.x + 6, centre.y + 4);
  mv::input::MoveTo(centre.x + 8, centre.y + 6);
  mv::input::Release();
  mv::DragData data;
  data.formats[CF_HDROP] = FileListBlock(dropped);
  DWORD effect = DROPEFFECT_NONE;
  EXPECT_EQ(mv::DoDragDrop(data, nullptr, DROPEFFECT_COPY, &effect), DRAGDROP_S_DROP);
  mv::PumpMessages();
  EXPECT_EQ(effect, DROPEFFECT_COPY);

  EXPECT_EQ(FileWindows(*doc), (std::vector<std::u16string>{script.u16string(), text.u16string(), xml.u16string()}))
      << "script kinds by their lower-cased names, regular files only";
  EXPECT_EQ(editor->GetText(), before);
  int start = -1, end = -1;
  editor->GetSelection(start, end);
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 5);
  for (CView* view : doc->Views()) {
    auto* opened = DYNAMIC_DOWNCAST(CBasicView, view);
    if (opened && opened->GetPath() == script.u16string()) {
      EXPECT_EQ(opened->GetText().rfind(u"Print \"first\"", 0), 0u) << mv::Utf16ToUtf8(opened->GetText());
    }
  }
}

}  // namespace
