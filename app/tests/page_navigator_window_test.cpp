// The docked page navigator in the running program: a click on a page's
// background mark makes it a background page and the box in the last
// column sets it behind another page, each undone by one Undo.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tests/program_window.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "panels/dock_form_factory.h"
#include "view/commands/editing_command_ids.h"
#include "panels/dock_page_nav_dlg.h"
#include "panels/drag_dlg.h"
#include "panels/list_row_paint.h"
#include "panels/panel_dp_holder.h"
#include "panels/panel_framework.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/controls/controls.h"

namespace {

class PageNavigatorWindow : public mv::apptest::ProgramWindow {
 protected:
  // Opens the navigator by a click on its tab.
  CDockPageNavDlg* ShowNavigator() {
    CDragDlg* bar = FindDialogBarHoldingForm(mv::forms::kPageNavigator);
    if (bar == nullptr) return nullptr;
    CPanelDpHolder* panel = bar->FindPanelHoldingForm(mv::forms::kPageNavigator);
    if (panel == nullptr) return nullptr;
    const int tab = panel->FindFormTab(mv::forms::kPageNavigator) & 0xFFFF;
    RECT item{};
    const HWND tabs = panel->Sheet().GetTabHwnd();
    ::SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&item));
    POINT at{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    ::ClientToScreen(tabs, &at);
    Click(at);
    return dynamic_cast<CDockPageNavDlg*>(panel->GetActiveForm());
  }
  POINT CellCentre(HWND list, int row, int column) const {
    RECT cell = mv::rows::CellRect(list, row, column);
    ::MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&cell), 2);
    return POINT{(cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2};
  }
};

TEST_F(PageNavigatorWindow, SetsBackgroundPagesFromTheList) {
  StartWithNewDrawing();
  ASSERT_FALSE(HasFatalFailure());
  m_app->m_pMainWnd->ShowWindow(SW_MAXIMIZE);
  CMVDocument& model = m_doc->GetModel();
  ASSERT_TRUE(m_doc->RenamePage(0, u"First", false));
  m_doc->InsertPage(nullptr, -1, false, true);
  ASSERT_TRUE(m_doc->RenamePage(1, u"Plan", false));
  RunLoop();
  CDockPageNavDlg* form = ShowNavigator();
  ASSERT_NE(form, nullptr) << "the click on the tab shows the page navigator";
  RunLoop();
  const HWND list = form->List().GetSafeHwnd();
  ASSERT_EQ(::SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 2);

  Click(CellCentre(list, 1, CPageNavListCtrl::kBackground));
  CMVPage* plan = model.GetPageAt(1);
  EXPECT_TRUE(plan->IsBackgroundPage());

  Click(CellCentre(list, 0, CPageNavListCtrl::kBackgroundName));
  const HWND box = form->List().BackgroundBox();
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(::SendMessageW(box, CB_GETCOUNT, 0, 0), 2);
  char16_t none[32] = {};
  ::SendMessageW(box, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(none));
  EXPECT_EQ(std::u16string(none), u"None");
  EXPECT_TRUE(::SendMessageW(box, CB_GETDROPPEDSTATE, 0, 0)) << "the release of the click leaves it open";
  EXPECT_EQ(::GetFocus(), box);
  // The down arrow and Enter in the dropped list choose "Plan".
  Press({VK_DOWN});
  EXPECT_EQ(::SendMessageW(box, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(model.GetPageAt(0)->GetBackgroundPageId(), 0) << "not chosen before Enter";
  Press({VK_RETURN});
  EXPECT_EQ(model.GetPageAt(0)->GetBackgroundPageId(), plan->GetId());
  EXPECT_EQ(form->List().BackgroundBox(), nullptr);

  // Edit > Undo, once for each.
  ChooseMenuCommand(mv::cmd::kUndo);
  EXPECT_EQ(model.GetPageAt(0)->GetBackgroundPageId(), 0);
  EXPECT_TRUE(plan->IsBackgroundPage());
  ChooseMenuCommand(mv::cmd::kUndo);
  EXPECT_FALSE(plan->IsBackgroundPage());
}

}  // namespace
