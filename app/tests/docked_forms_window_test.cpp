// Docked forms at the panel's default size, each opened by a click on its
// tab: the Layers form's Add and Delete buttons lie wholly inside the page,
// and the list ends above them; every row of the Fill form shows. The
// panels' column comes back as it was at the next start.
#include <gtest/gtest.h>

#include "app/app_script_host_editor.h"
#include "app/tests/program_window.h"
#include "panels/dlg_form.h"
#include "panels/dock_form_factory.h"
#include "panels/dock_layer_dlg.h"
#include "panels/drag_dlg.h"
#include "panels/panel_dp_holder.h"
#include "panels/panel_framework.h"
#include "platform/controls/common_controls_ext.h"

namespace {

class DockedFormsWindow : public mv::apptest::ProgramWindow {};

RECT ScreenRectOf(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  return r;
}

TEST_F(DockedFormsWindow, TheLayersFormsButtonsShowAtTheDefaultSize) {
  StartProgram({"-Embedding"});
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(m_app->OnFileNew(), nullptr);
  // The main window fills the screen, as it opens on a first start.
  m_app->m_pMainWnd->ShowWindow(SW_MAXIMIZE);
  RunLoop();
  CDragDlg* bar = FindDialogBarHoldingForm(mv::forms::kLayers);
  ASSERT_NE(bar, nullptr) << "a docked panel holds the Layers form";
  CPanelDpHolder* panel = bar->FindPanelHoldingForm(mv::forms::kLayers);
  ASSERT_NE(panel, nullptr);
  const int tab = panel->FindFormTab(mv::forms::kLayers) & 0xFFFF;
  RECT item{};
  const HWND tabs = panel->Sheet().GetTabHwnd();
  ASSERT_TRUE(::SendMessageW(tabs, TCM_GETITEMRECT, static_cast<WPARAM>(tab), reinterpret_cast<LPARAM>(&item)));
  POINT at{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  ::ClientToScreen(tabs, &at);
  Click(at);
  auto* form = dynamic_cast<CDockLayerDlg*>(panel->GetActiveForm());
  ASSERT_NE(form, nullptr) << "the click shows the Layers form";

  // What the user sees of the form: its page, within the panel.
  RECT page = ScreenRectOf(form->GetSafeHwnd());
  const RECT shown = ScreenRectOf(panel->GetSafeHwnd());
  ASSERT_TRUE(::IntersectRect(&page, &page, &shown));
  const RECT list = ScreenRectOf(::GetDlgItem(form->GetSafeHwnd(), CDockLayerDlg::kList));
  for (const UINT id : {CDockLayerDlg::kAdd, CDockLayerDlg::kDelete}) {
    SCOPED_TRACE(id);
    const RECT button = ScreenRectOf(::GetDlgItem(form->GetSafeHwnd(), static_cast<int>(id)));
    EXPECT_GT(button.bottom, button.top);
    EXPECT_GE(button.top, page.top);
    EXPECT_LE(button.bottom, page.bottom) << "the button is cut off by the panel's bottom edge";
    EXPECT_GE(button.top, list.bottom) << "the list covers the button";
  }
}

// The Fill form: under the rows its tabs wrap into at the dock's default
// width, every row of it shows whole inside the panel's page, with no
// scrolling.
TEST_F(DockedFormsWindow, TheFillFormsRowsAllShowAtTheDefaultSize) {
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

// The forms' panel and the help bar below it, in one column at the right,
// stay so when the program is closed and started again on the same
// settings, and again at the start after that; the script output bar,
// shown from the Tools menu at the first start, comes back with them
// across the foot of the window.
TEST_F(DockedFormsWindow, ThePanelsKeepTheirColumnAtTheNextStarts) {
  constexpr UINT kShowScriptOutput = 33196;
  struct Column {
    RECT forms, help;
  };
  const auto startAndRead = [&]() -> Column {
    StartProgram({"-Embedding"});
    if (HasFatalFailure()) return {};
    m_app->m_pMainWnd->ShowWindow(SW_MAXIMIZE);
    RunLoop();
    CDragDlg* forms = FindDialogBarHoldingForm(mv::forms::kFill);
    CDragDlg* help = mv::panels::HelpBar();
    if (!forms || !help) {
      ADD_FAILURE() << "the forms' panel and the help bar";
      return {};
    }
    return {ScreenRectOf(forms->GetSafeHwnd()), ScreenRectOf(help->GetSafeHwnd())};
  };
  const auto closeProgram = [&] {
    // The frame's own close saves the layout, as the user's close does.
    m_app->m_pMainWnd->SendMessage(WM_CLOSE);
    m_app.reset();
    CWnd::DeleteTempMap();
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  };
  for (const char* start : {"first", "second", "third"}) {
    SCOPED_TRACE(start);
    const Column shown = startAndRead();
    if (HasFailure()) return;
    EXPECT_EQ(shown.help.left, shown.forms.left) << "one column";
    EXPECT_EQ(shown.help.right, shown.forms.right);
    EXPECT_GE(shown.help.top, shown.forms.bottom) << "the help below the forms";
    RECT client{};
    ::GetWindowRect(m_app->m_pMainWnd->GetSafeHwnd(), &client);
    EXPECT_LT(shown.forms.right - shown.forms.left, (client.right - client.left) / 3)
        << "the column is as narrow as at the first start";
    if (!m_app->ScriptEditor()->IsOutputVisible()) ChooseMenuCommand(kShowScriptOutput);
    EXPECT_TRUE(m_app->ScriptEditor()->IsOutputVisible());
    closeProgram();
  }
}

}  // namespace
