// The docked Layers form at the panel's default size, opened by a click on
// its tab: its Add and Delete buttons lie wholly inside the page, and the
// list ends above them.
#include <gtest/gtest.h>

#include "app/tests/program_window.h"
#include "panels/dlg_form.h"
#include "panels/dock_form_factory.h"
#include "panels/dock_layer_dlg.h"
#include "panels/drag_dlg.h"
#include "panels/panel_dp_holder.h"
#include "panels/panel_framework.h"
#include "platform/controls/common_controls_ext.h"

namespace {

class LayersFormWindow : public mv::apptest::ProgramWindow {};

RECT ScreenRectOf(HWND window) {
  RECT r{};
  ::GetWindowRect(window, &r);
  return r;
}

TEST_F(LayersFormWindow, ButtonsShowAtTheDefaultSize) {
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

}  // namespace
