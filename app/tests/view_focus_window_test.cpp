// The drawing view keeps the keyboard in the running program: a click in the
// view takes it, and a menu chosen with the mouse, a tool command or the help
// pane turning to another page give it back to the view where it was. Keys
// and mouse go through the program's message loop and accelerator tables.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/tests/program_window.h"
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
#include "platform/user/headless.h"
#include "uiframework/mvs_menu_bar.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_toolbar_menu_button.h"
#include "view/core/mavel_view.h"
#include "view/input/text_editor_view.h"

namespace {

constexpr UINT kEditSelectAllCommand = 0xE12A;  // Edit > Select All

class ViewFocusWindow : public mv::apptest::ProgramWindow {
 protected:
  // The program with the help pane showing, then a new drawing holding one
  // rectangle drawn with the rectangle tool and left selected.
  void Start() {
    StartProgram({"-Embedding"});
    if (HasFatalFailure()) return;
    if (mv::panels::HelpBar() == nullptr) {
      m_app->m_pMainWnd->PostMessage(WM_COMMAND, CPanelCommands::kShowDynamicHelp, 0);
      RunLoop();
    }
    ASSERT_NE(mv::panels::HelpBar(), nullptr) << "the help pane shows";
    OpenNewDrawing();
    if (HasFatalFailure()) return;
    m_shape = DrawRectangle({1000, 800}, {2600, 1600});
    ASSERT_NE(m_shape, nullptr);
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
