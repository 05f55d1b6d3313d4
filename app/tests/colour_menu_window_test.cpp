// The Format menu's colour items in the running program: each opens the
// toolbar button's colour list as a submenu, and the colour clicked there
// reaches the selected shape as one named undo step. Mouse and keys go
// through the program's message loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/tests/program_window.h"
#include "model/document/mv_document.h"
#include "model/shapes/paint.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_color_bar.h"
#include "uiframework/mvs_color_menu_button.h"
#include "uiframework/mvs_menu_bar.h"
#include "uiframework/mvs_popup_menu.h"
#include "uiframework/mvs_toolbar_menu_button.h"
#include "view/core/mavel_view.h"

namespace {

class ColourMenuWindow : public mv::apptest::ProgramWindow {
 protected:
  // A new drawing holding one rectangle, drawn and left selected.
  void Start() {
    StartProgram({"-Embedding"});
    if (HasFatalFailure()) return;
    OpenNewDrawing();
    if (HasFatalFailure()) return;
    m_shape = DrawRectangle({1000, 800}, {2600, 1600});
    ASSERT_NE(m_shape, nullptr);
  }

  // Opens the menu titled `title` with a click and returns the item of `command`.
  CMVSToolbarButton* OpenMenuItem(std::u16string_view title, UINT command) {
    CMVSMenuBar& menuBar = m_app->GetMenuBar();
    CMVSToolbarMenuButton* menu = nullptr;
    for (int i = 0; i < menuBar.GetButtonCount(); ++i)
      if (auto* button = dynamic_cast<CMVSToolbarMenuButton*>(menuBar.GetButton(i)); button && button->text == CString(title))
        menu = button;
    if (menu == nullptr) return nullptr;
    POINT at = menu->rect.CenterPoint();
    menuBar.ClientToScreen(&at);
    Click(at);
    if (menu->popup == nullptr) return nullptr;
    m_items = menu->popup->GetMenuBar();
    const int index = m_items->CommandToIndex(command);
    return index < 0 ? nullptr : m_items->GetButton(index);
  }

  COLORREF Target(UINT command) const {
    const MV_COLOR_STORAGE* palette = m_view->GetModel()->GetIndexDecoder().GetPalette();
    return command == 35420 ? m_shape->GetLineRGB(palette) : m_shape->GetFillRGB(palette);
  }

  CMVPaint* m_shape = nullptr;
  CMVSPopupMenuBar* m_items = nullptr;
};

TEST_F(ColourMenuWindow, LineAndFillColourItemsOpenTheColourListAndApplyTheClickedColourAsOneStep) {
  struct Case {
    const char* name;
    UINT command;
  };
  for (const Case c : {Case{"line colour", 35420}, Case{"fill colour", 35421}}) {
    SCOPED_TRACE(c.name);
    Start();
    if (HasFatalFailure()) return;
    CMVUndoManager& undo = m_view->GetModel()->GetUndoManager();
    const std::u16string undoBefore = undo.GetUndoMenuText();
    const COLORREF before = Target(c.command);

    auto* item = dynamic_cast<CMVSColorMenuButton*>(OpenMenuItem(u"F&ormat", c.command));
    ASSERT_NE(item, nullptr) << "the menu item is a colour button";
    POINT at = item->rect.CenterPoint();
    m_items->ClientToScreen(&at);
    Click(at);
    auto* popup = dynamic_cast<CColorPopup*>(item->popup);
    ASSERT_NE(popup, nullptr) << "a click on the item opens the colour list";
    EXPECT_EQ(undo.GetUndoMenuText(), undoBefore) << "opening the list changes nothing";

    // Cell 10 of the list is red; the first entry is "None".
    CMVSColorBar& colors = *popup->GetColorBar();
    auto* red = dynamic_cast<CColorButton*>(colors.GetButton(1 + 10));
    ASSERT_NE(red, nullptr);
    ASSERT_EQ(red->color, RGB(255, 0, 0));
    ASSERT_NE(before, RGB(255, 0, 0));
    POINT cell = red->rect.CenterPoint();
    colors.ClientToScreen(&cell);
    mv::input::MoveTo(cell.x, cell.y);
    Click(cell);

    EXPECT_EQ(Target(c.command), RGB(255, 0, 0)) << "the clicked colour reaches the shape";
    const std::u16string undoText = undo.GetUndoMenuText();
    EXPECT_NE(undoText, undoBefore);
    EXPECT_NE(undoText.find(c.command == 35420 ? u"Line" : u"Fill"), std::u16string::npos)
        << "the step is named: " << std::string(undoText.begin(), undoText.end());
    Press({VK_CONTROL, 'Z'});
    EXPECT_EQ(Target(c.command), before) << "one undo step takes the colour back";
    EXPECT_EQ(undo.GetUndoMenuText(), undoBefore);
    TearDown();
    SetUp();
  }
}

// Make Same in the Shape menu offers the line, the fill and the text format
// besides the sizes; its Fill gives the selection the first shape's fill.
TEST_F(ColourMenuWindow, MakeSameOffersLineFillAndTextFormat) {
  Start();
  if (HasFatalFailure()) return;
  auto* frame = dynamic_cast<CMDIChildWnd*>(m_view->GetParentFrame());
  ASSERT_NE(frame, nullptr);
  const auto popup = [](HMENU menu, std::u16string_view title) -> HMENU {
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
      char16_t text[64] = {};
      (void)::GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
      if (title == text) return ::GetSubMenu(menu, i);
    }
    return nullptr;
  };
  HMENU shape = popup(frame->m_hMenuShared, u"&Shape");
  ASSERT_NE(shape, nullptr);
  HMENU same = popup(shape, u"&Make Same");
  ASSERT_NE(same, nullptr);
  std::vector<UINT> ids;
  for (int i = 0; i < ::GetMenuItemCount(same); ++i) ids.push_back(::GetMenuItemID(same, i));
  for (const UINT id : {35024u, 35025u, 35026u})
    EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;

  CMVDocument& model = *m_view->GetModel();
  model.BeginChange(true);
  m_shape->SetFillColor(model.GetRecordingUndo(), MV_COLOR(2));
  (void)model.EndChange(true);
  CMVPaint* second = DrawRectangle({3000, 800}, {3800, 1600});
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second->GetFillColor()->GetCode(), 2u);
  Click(ScreenAt(1800, 1200));
  mv::input::KeyDown(VK_SHIFT);
  Click(ScreenAt(3400, 1200));
  mv::input::KeyUp(VK_SHIFT);
  RunLoop();
  ASSERT_EQ(m_view->GetSelection().size(), 2u);
  ChooseMenuCommand(35025);
  EXPECT_EQ(second->GetFillColor()->GetCode(), 2u) << "the second shape takes the first one's fill";
}

}  // namespace
