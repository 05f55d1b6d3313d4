// The running program as a user meets it, for the tests that drive its
// windows: a fresh profile and data folder, the main frame with one drawing
// window, and keys and mouse sent as input events, so that every message
// goes through the program's own loop, its pre-translation and the frames'
// accelerator tables before it reaches a window.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/document_services.h"
#include "app/main_frame.h"
#include "app/mavelin_app.h"
#include "app/splash_wnd.h"
#include "app/tests/start_without_gallery.h"
#include "docwindows/mavel_doc.h"
#include "fileformat/binary/document_file.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "platform/afx/afx_resource.h"
#include "platform/controls/message_box.h"
#include "platform/controls/print_provider.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"
#include "view/core/mavel_view.h"
#include "view/printing/printer_handles.h"

namespace mv::apptest {

// One key chord: the keys are pressed in order and released in reverse.
using Chord = std::vector<UINT>;

class ProgramWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { mv::InstallDocumentServices(); }

  void SetUp() override {
    mv::ResetWindowSystem();
    mv::SetScreenSize(1280, 900);
    mv::ClearResources();
    m_dir = std::filesystem::temp_directory_path() /
            ("mvprogram-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(m_dir);
    std::filesystem::create_directories(m_dir / "data");
    ::setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
    m_messages.clear();
    // The printers and the printer chosen are the process's: a test starts
    // with the system's, none chosen yet, whatever the test before used.
    mv::SetPrintProvider(nullptr);
    mv::ResetCurrentPrinterHandles();
    mv::SetMessageBoxAnswerer([this](const mv::MessageBoxRequest& request) {
      m_messages.push_back(request.text);
      return IDOK;
    });
  }

  void TearDown() override {
    if (m_app && m_app->m_pMainWnd && m_app->m_pMainWnd->GetSafeHwnd()) m_app->m_pMainWnd->DestroyWindow();
    m_app.reset();
    m_doc = nullptr;
    m_view = nullptr;
    CWnd::DeleteTempMap();
    mv::ResetCurrentPrinterHandles();
    mv::SetMessageBoxAnswerer(nullptr);
    mv::ResetWindowSystem();
    mv::ClearResources();
    std::error_code ignored;
    std::filesystem::remove_all(m_dir, ignored);
  }

  // Runs the program with `arguments`, shows its main window and waits, as a
  // user does, for the start picture to go: the program swallows the first
  // key or press made while it stands.
  void StartProgram(std::vector<std::string> arguments) {
    m_app = std::make_unique<CMavelinApp>();
    m_app->SetArguments(std::move(arguments));
    TurnOffStartGallery();
    ASSERT_TRUE(m_app->InitInstance());
    m_app->m_pMainWnd->ShowWindow(SW_SHOW);
    RunLoop();
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (CSplashWnd::Current() != nullptr && std::chrono::steady_clock::now() < give_up) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      RunLoop();
    }
    ASSERT_EQ(CSplashWnd::Current(), nullptr) << "the start picture went by itself";
  }

  // File New's drawing, in its window as that opens.
  void OpenNewDrawing() {
    ASSERT_NE(m_app->OnFileNew(), nullptr);
    RunLoop();
    ASSERT_EQ(m_app->Documents().size(), 1u);
    m_doc = m_app->Documents()[0];
    m_view = dynamic_cast<CMavelView*>(m_doc->GetActiveView());
    ASSERT_NE(m_view, nullptr);
  }

  // The program with a new drawing from File New, its window maximised.
  void StartWithNewDrawing() {
    StartProgram({"-Embedding"});
    if (HasFatalFailure()) return;
    OpenNewDrawing();
    if (HasFatalFailure()) return;
    TakeDrawingWindow();
  }

  // A rectangle drawn with the rectangle tool between two page points, then
  // the pointer tool again: the drawn shape, left selected (null if none).
  CMVPaint* DrawRectangle(MVDPoint from, MVDPoint to) {
    Press({VK_CONTROL, '7'});
    Drag(ScreenAt(from.x, from.y), ScreenAt(to.x, to.y));
    Press({VK_CONTROL, '1'});
    const auto& selection = m_view->GetSelection();
    EXPECT_EQ(selection.size(), 1u) << "the drawn rectangle is selected";
    return selection.size() == 1 ? dynamic_cast<CMVPaint*>(selection.front().shape) : nullptr;
  }

  // A drawing file of one page in the test's folder, its shapes made by
  // `draw` inside one change; answers its path.
  std::string SaveDrawing(const std::string& name, const std::function<void(CMVDocument&, CMVPage&)>& draw) {
    CMVDocument doc;
    CMVPage& page = doc.AddPage(u"First");
    doc.BeginChange(false);
    draw(doc, page);
    (void)doc.EndChange(false);
    const std::string path = (m_dir / name).string();
    EXPECT_TRUE(mv::SaveDocumentFile(doc, path).ok());
    return path;
  }

  // The drawing window of the only open document, maximised in the frame.
  void TakeDrawingWindow() {
    ASSERT_EQ(m_app->Documents().size(), 1u);
    m_doc = m_app->Documents()[0];
    m_view = dynamic_cast<CMavelView*>(m_doc->GetActiveView());
    ASSERT_NE(m_view, nullptr);
    m_view->GetParentFrame()->ShowWindow(SW_MAXIMIZE);
    RunLoop();
  }

  // The program's own loop: every message through its pre-translation and
  // the frames' accelerators, then an idle pass.
  void RunLoop() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT) m_app->PumpMessage();
    (void)m_app->OnIdle(0);
    mv::PumpMessages();
  }

  // The screen point of a page point of `view` (the drawing window by default).
  POINT ScreenAt(CMavelView& view, double x, double y) {
    POINT at = view.GetTool().DocToDevice(MVDPoint{x, y}, true);
    ::ClientToScreen(view.GetSafeHwnd(), &at);
    return at;
  }
  POINT ScreenAt(double x, double y) { return ScreenAt(*m_view, x, y); }

  void Press(const Chord& chord) {
    for (UINT key : chord) mv::input::KeyDown(key);
    for (auto key = chord.rbegin(); key != chord.rend(); ++key) mv::input::KeyUp(*key);
    RunLoop();
  }
  // Letters and spaces typed on the keyboard, Shift for capitals.
  void Type(std::u16string_view text) {
    for (char16_t c : text) {
      const bool capital = c >= u'A' && c <= u'Z';
      const UINT key = c == u' ' ? VK_SPACE : static_cast<UINT>(std::toupper(static_cast<int>(c)));
      if (capital) mv::input::KeyDown(VK_SHIFT);
      mv::input::Key(key);
      if (capital) mv::input::KeyUp(VK_SHIFT);
    }
    RunLoop();
  }
  void Click(POINT at, int button = 0) {
    mv::input::Click(at.x, at.y, button);
    RunLoop();
  }
  void DoubleClick(POINT at) {
    mv::input::Click(at.x, at.y);
    mv::input::Click(at.x, at.y);
    RunLoop();
  }
  // A press at `from`, `steps` moves to `to`, the release there.
  void Drag(POINT from, POINT to, int steps = 4) {
    mv::input::MoveTo(from.x, from.y);
    mv::input::Press();
    for (int step = 1; step <= steps; ++step)
      mv::input::MoveTo(from.x + (to.x - from.x) * step / steps, from.y + (to.y - from.y) * step / steps);
    mv::input::Release();
    RunLoop();
  }
  // A menu item chosen in the frame: its command goes the way a menu's does.
  void ChooseMenuCommand(UINT id) {
    m_app->m_pMainWnd->PostMessage(WM_COMMAND, id, 0);
    RunLoop();
  }

  mv::RegistryStore m_store;
  mv::ScopedRegistry m_useStore{m_store};
  std::filesystem::path m_dir;
  std::vector<std::u16string> m_messages;  // texts of the message boxes shown
  std::unique_ptr<CMavelinApp> m_app;
  CMavelDoc* m_doc = nullptr;
  CMavelView* m_view = nullptr;
};

}  // namespace mv::apptest
