// The docked Fill form of a first start, opened by a click on its tab:
// under the rows its tabs wrap into at the dock's default width, every row
// of the form shows whole inside the panel's page, with no scrolling.
#include <gtest/gtest.h>

#include "app/tests/program_window.h"
#include "panels/dlg_form.h"
#include "panels/dock_form_factory.h"
#include "panels/drag_dlg.h"
#include "panels/panel_dp_holder.h"
#include "panels/panel_framework.h"
#include "platform/controls/common_controls_ext.h"

namespace {

class FillFormWindow : public mv::apptest::ProgramWindow {};

RECT ScreenRectOf(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  return r;
}

TEST_F(FillFormWindow, EveryRowShowsAtTheDefaultSize) {
  StartWithNewDrawing();
  if (HasFatalFailure()) return;
  m_app->m_pMainWnd->ShowWindow(SW_MAXIMIZE);
  RunLoop();
  CDragDlg* bar = FindDialogBarHoldingForm(mv::forms::kFill);
  ASSERT_NE(bar, nullptr) << "a docked panel holds the Fill form";
  CPanelDpHolder* panel = bar->FindPanelHoldingForm(mv::forms::kFill);
  ASSERT_NE(panel, nullptr);
  const HWND tabs = panel->Sheet().GetTabHwnd();
  ASSERT_GT(::SendMessageW(tabs, TCM_GETROWCOUNT, 0, 0), 1) << "the tabs take several rows";
  const int tab = panel->FindFormTab(mv::forms::kFill) & 0xFFFF;
  RECT item{};
  ASSERT_TRUE(::SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&item)));
  POINT at{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  ::ClientToScreen(tabs, &at);
  Click(at);
  CDlgForm* form = panel->GetActiveForm();
  ASSERT_NE(form, nullptr);
  ASSERT_EQ(form->GetFormId(), mv::forms::kFill) << "the click shows the Fill form";

  // What the user sees of the form: the tab control's page area, within
  // the panel and the form's own window.
  RECT page{};
  ::GetClientRect(tabs, &page);
  ::SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
  ::MapWindowPoints(tabs, nullptr, reinterpret_cast<POINT*>(&page), 2);
  for (const HWND around : {panel->GetSafeHwnd(), form->GetSafeHwnd()}) {
    const RECT r = ScreenRectOf(around);
    ASSERT_TRUE(::IntersectRect(&page, &page, &r));
  }
  int shown = 0;
  for (HWND child = ::GetWindow(form->GetSafeHwnd(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    if (!::IsWindowVisible(child)) continue;
    ++shown;
    const RECT r = ScreenRectOf(child);
    SCOPED_TRACE(::GetDlgCtrlID(child));
    EXPECT_GE(r.top, page.top);
    EXPECT_LE(r.bottom, page.bottom) << "the row is cut off by the page's bottom edge";
  }
  EXPECT_GT(shown, 6) << "the form's rows";
  EXPECT_EQ(form->GetStyle() & WS_VSCROLL, 0u) << "nothing to scroll";
}

}  // namespace
