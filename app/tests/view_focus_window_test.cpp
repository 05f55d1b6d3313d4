// The drawing view keeps the keyboard in the running program: a click in the
// view takes it, and a menu chosen with the mouse, a tool command or the help
// pane turning to another page give it back to the view where it was. Keys
// and mouse go through the program's message loop and accelerator tables.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/document_services.h"
#include "app/main_frame.h"
#include "app/mavelin_app.h"
#include "app/tests/start_without_gallery.h"
#include "docwindows/mavel_doc.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "model/shapes/place_object.h"
#include "model/text/text_object.h"
#include "panels/panel_commands.h"
#include "panels/panel_framework.h"
#include "panels/drag_dlg.h"
#include "platform/afx/afx_resource.h"
#include "platform/base/utf16.h"
#include "platform/controls/message_box.h"
#include "platform/registry/registry_store.h"
#include "platform/registry/win_registry.h"
#include "platform/user/display.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_menu_bar.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_toolbar_menu_button.h"
#include "view/core/mavel_view.h"
#include "view/input/text_editor_view.h"

namespace {

namespace fs = std::filesystem;

constexpr UINT kEditSelectAllCommand = 0xE12A;  // Edit > Select All

class ViewFocusWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { mv::InstallDocumentServices(); }

  void SetUp() override {
    mv::ResetWindowSystem();
    mv::SetScreenSize(1280, 900);
    mv::ClearResources();
    m_dir = fs::temp_directory_path() / ("mvfocus-" + std::to_string(::getpid()));
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "data");
    ::setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
    mv::SetMessageBoxAnswerer([](const mv::MessageBoxRequest&) { return IDOK; });
  }

  void TearDown() override {
    if (m_app && m_app->m_pMainWnd && m_app->m_pMainWnd->GetSafeHwnd()) m_app->m_pMainWnd->DestroyWindow();
    m_app.reset();
    CWnd::DeleteTempMap();
    mv::SetMessageBoxAnswerer(nullptr);
    mv::ResetWindowSystem();
    mv::ClearResources();
    std::error_code ignored;
    fs::remove_all(m_dir, ignored);
  }

  // The program with the help pane showing, then a new drawing holding one
  // rectangle drawn with the rectangle tool and left selected.
  void Start() {
    m_app = std::make_unique<CMavelinApp>();
    m_app->SetArguments({"-Embedding"});
    mv::apptest::TurnOffStartGallery();
    ASSERT_TRUE(m_app->InitInstance());
    m_app->m_pMainWnd->ShowWindow(SW_SHOW);
    RunLoop();
    if (mv::panels::HelpBar() == nullptr) {
      m_app->m_pMainWnd->PostMessage(WM_COMMAND, CPanelCommands::kShowDynamicHelp, 0);
      RunLoop();
    }
    ASSERT_NE(mv::panels::HelpBar(), nullptr) << "the help pane shows";
    ASSERT_NE(m_app->OnFileNew(), nullptr);
    RunLoop();
    ASSERT_EQ(m_app->Documents().size(), 1u);
    m_view = dynamic_cast<CMavelView*>(m_app->Documents()[0]->GetActiveView());
    ASSERT_NE(m_view, nullptr);
    Press({VK_CONTROL, '7'});
    Drag(ScreenAt(1000, 800), ScreenAt(2600, 1600));
    Press({VK_CONTROL, '1'});
    ASSERT_EQ(m_view->GetSelection().size(), 1u) << "the drawn rectangle is selected";
    m_shape = dynamic_cast<CMVPlaceObject*>(m_view->GetSelection().front().shape);
    ASSERT_NE(m_shape, nullptr);
  }

  void RunLoop() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT) m_app->PumpMessage();
    (void)m_app->OnIdle(0);
    mv::PumpMessages();
  }
  POINT ScreenAt(double x, double y) {
    POINT at = m_view->GetTool().DocToDevice(MVDPoint{x, y}, true);
    ::ClientToScreen(m_view->GetSafeHwnd(), &at);
    return at;
  }
  void Press(const std::vector<UINT>& chord) {
    for (UINT key : chord) mv::input::KeyDown(key);
    for (auto key = chord.rbegin(); key != chord.rend(); ++key) mv::input::KeyUp(*key);
    RunLoop();
  }
  void Drag(POINT from, POINT to) {
    mv::input::MoveTo(from.x, from.y);
    mv::input::Press();
    for (int step = 1; step <= 4; ++step)
      mv::input::MoveTo(from.x + (to.x - from.x) * step / 4, from.y + (to.y - from.y) * step / 4);
    mv::input::Release();
    RunLoop();
  }
  void Click(POINT at) {
    mv::input::Click(at.x, at.y);
    RunLoop();
  }
  // Clicks the menu bar's title, then the item of `command` in its popup.
  void ChooseWithMouse(std::u16string_view title, UINT command) {
    CMVSMenuBar& menuBar = m_app->GetMenuBar();
    CMVSToolbarMenuButton* menu = nullptr;
    for (int i = 0; i < menuBar.GetButtonCount(); ++i)
      if (auto* button = dynamic_cast<CMVSToolbarMenuButton*>(menuBar.GetButton(i)); button && button->text == CString(title))
        menu = button;
    ASSERT_NE(menu, nullptr);
    POINT at = menu->rect.CenterPoint();
    menuBar.ClientToScreen(&at);
    Click(at);
    ASSERT_NE(menu->popup, nullptr) << "the click opens the menu";
    CMVSPopupMenuBar& items = *menu->popup->GetMenuBar();
    const int index = items.CommandToIndex(command);
    ASSERT_GE(index, 0);
    POINT item = items.GetButton(index)->rect.CenterPoint();
    items.ClientToScreen(&item);
    Click(item);
  }

  // The classes of the window with the keyboard and its parents, for a failure's message.
  static std::string FocusChain() {
    std::string chain;
    for (HWND w = ::GetFocus(); w != nullptr; w = ::GetParent(w)) {
      char16_t name[64] = {};
      (void)::GetClassNameW(w, name, 64);
      chain += (chain.empty() ? "" : " < ") + mv::Utf16ToUtf8(name) + "#" + std::to_string(::GetDlgCtrlID(w));
    }
    return chain.empty() ? "nothing" : chain;
  }

  std::u16string ShapeText() {
    auto* shape = m_view->GetSelection().empty() ? nullptr : dynamic_cast<CMVPaint*>(m_view->GetSelection().front().shape);
    CMVText* text = shape ? shape->GetTextBlockIfAny() : nullptr;
    return text ? text->GetString() : u"";
  }

  mv::RegistryStore m_store;
  mv::ScopedRegistry m_useStore{m_store};
  fs::path m_dir;
  std::unique_ptr<CMavelinApp> m_app;
  CMavelView* m_view = nullptr;
  CMVPlaceObject* m_shape = nullptr;
};

class ViewFocusSteps : public ViewFocusWindow {
 public:
  void SelectByClick() { Click(ScreenAt(1800, 1200)); }
  void MenuWithMouse() { ChooseWithMouse(u"&Edit", kEditSelectAllCommand); }
  void ToolCommands() {
    Press({VK_CONTROL, '7'});
    Press({VK_CONTROL, '1'});
  }
  void HelpPageShown() {
    // Hidden and shown again, the pane opens on the current tool's page.
    for (int i = 0; i < 2; ++i) {
      m_app->m_pMainWnd->PostMessage(WM_COMMAND, CPanelCommands::kShowDynamicHelp, 0);
      RunLoop();
    }
    ASSERT_NE(mv::panels::HelpBar(), nullptr);
  }
};

TEST_F(ViewFocusSteps, TypingAndArrowKeysReachTheSelectedShapeAfterEachStep) {
  const std::vector<std::pair<const char*, void (ViewFocusSteps::*)()>> steps = {
      {"a click in the view", &ViewFocusSteps::SelectByClick},
      {"a menu command chosen with the mouse", &ViewFocusSteps::MenuWithMouse},
      {"the tool commands Ctrl+7 and Ctrl+1", &ViewFocusSteps::ToolCommands},
      {"the help pane shown again and turned to a page", &ViewFocusSteps::HelpPageShown},
  };
  for (const auto& [name, step] : steps) {
    SCOPED_TRACE(name);
    Start();
    if (HasFatalFailure()) return;
    (this->*step)();
    ASSERT_EQ(m_view->GetSelection().size(), 1u);
    EXPECT_EQ(::GetFocus(), m_view->GetSafeHwnd()) << "the view has the keyboard, not " << FocusChain();
    const double pinX = m_shape->GetPinX();
    Press({VK_RIGHT});
    EXPECT_GT(m_shape->GetPinX(), pinX) << "the arrow key nudges the shape";
    mv::input::Key('Q');
    RunLoop();
    EXPECT_EQ(ShapeText(), u"q") << "the typed character starts the shape's text";
    TearDown();
    SetUp();
  }
}

}  // namespace
