// A panel of the default layout holds more forms than its tab strip has
// room for in one row at the dock's width: every tab must still be on the
// strip, where a click reaches it.
#include <gtest/gtest.h>

#include "panels/dock_form_factory.h"
#include "panels/drag_dlg.h"
#include "panels/panel_dp_holder.h"
#include "panels/tests/panel_fixture.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"

namespace mv::paneltests {
namespace {

class PanelTabs : public PanelFixture {
 protected:
  // The part of the screen where the active form of `panel` can be seen:
  // its window, inside the tab control's page area.
  static RECT VisiblePage(CPanelDpHolder& panel) {
    const HWND tabs = panel.Sheet().GetTabHwnd();
    RECT page{};
    ::GetClientRect(tabs, &page);
    ::SendMessageW(tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&page));
    ::MapWindowPoints(tabs, nullptr, reinterpret_cast<POINT*>(&page), 2);
    RECT form{}, shown{};
    ::GetWindowRect(panel.GetActiveForm()->GetSafeHwnd(), &form);
    ::IntersectRect(&shown, &page, &form);
    return shown;
  }
  // The screen rectangle of the form's visible control that reaches lowest.
  static RECT LowestControl(const CDlgForm& form) {
    RECT lowest{};
    for (HWND child = ::GetWindow(form.GetSafeHwnd(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      if (!::IsWindowVisible(child)) continue;
      RECT r{};
      ::GetWindowRect(child, &r);
      if (r.bottom > lowest.bottom) lowest = r;
    }
    return lowest;
  }
};

TEST_F(PanelTabs, EveryTabOfAFullPanelCanBeClicked) {
  using namespace mv::forms;
  const std::vector<UINT> forms = {kFill,     kLine,        kLayers,        kProtection, kBehaviour,
                                   kInformation, kDoubleClick, kPageNavigator, kGeometry};
  CDragDlg& bar = MakeBar({forms});
  Settle();
  CPanelDpHolder* panel = bar.GetPanel(0);
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->GetFormCount(), static_cast<int>(forms.size()));
  const HWND tabs = panel->Sheet().GetTabHwnd();
  RECT strip{};
  ::GetWindowRect(tabs, &strip);
  for (int tab = static_cast<int>(forms.size()) - 1; tab >= 0; --tab) {
    SCOPED_TRACE(tab);
    const POINT at = TabCentre(*panel, tab);
    ASSERT_TRUE(::PtInRect(&strip, at)) << "the tab lies on the strip";
    mv::input::Click(at.x, at.y);
    Settle();
    EXPECT_EQ(panel->GetCurrentTab(), tab) << "a click on it shows its form";
  }
}

// With the tabs in several rows (a narrow dock) in a frame too low for
// them and the form, the page area is shorter than the Fill form: its last
// row is still reached, with the form's scroll bar.
TEST_F(PanelTabs, TheLastRowOfAFormUnderSeveralRowsOfTabsCanBeScrolledTo) {
  using namespace mv::forms;
  const std::vector<UINT> forms = {kFill,     kLine,        kLayers,        kProtection, kBehaviour,
                                   kInformation, kDoubleClick, kPageNavigator, kGeometry};
  CDragDlg& bar = MakeBar({forms}, 120);
  RECT frame{};
  m_frame->GetWindowRect(&frame);
  m_frame->SetWindowPos(nullptr, 0, 0, frame.right - frame.left, 300, SWP_NOMOVE | SWP_NOZORDER);
  m_frame->RecalcLayout();
  Settle();
  CPanelDpHolder* panel = bar.GetPanel(0);
  ASSERT_NE(panel, nullptr);
  const POINT tab = TabCentre(*panel, 0);
  mv::input::Click(tab.x, tab.y);
  Settle();
  ASSERT_EQ(panel->GetActiveForm()->GetFormId(), kFill);
  const CDlgForm& form = *panel->GetActiveForm();
  const RECT last = LowestControl(form);
  RECT page = VisiblePage(*panel);
  ASSERT_GT(last.bottom, page.bottom) << "the tab rows leave the form less room than it has rows";

  // The arrows of the form's scroll bar, at its right edge.
  RECT window{};
  ::GetWindowRect(form.GetSafeHwnd(), &window);
  const int arrow = ::GetSystemMetrics(SM_CYVSCROLL);
  const POINT down{window.right - ::GetSystemMetrics(SM_CXVSCROLL) / 2, window.bottom - arrow / 2};
  const POINT up{down.x, window.top + arrow / 2};
  const auto clickTimes = [&](POINT at, int times) {
    for (int click = 0; click < times; ++click) {
      m_clock.Advance(1000);  // single clicks, never a double click
      mv::input::Click(at.x, at.y);
      Settle();
    }
  };
  clickTimes(down, 20);
  page = VisiblePage(*panel);
  const RECT moved = LowestControl(form);
  EXPECT_LE(moved.bottom, page.bottom) << "the last row comes into the page area";
  EXPECT_GE(moved.top, page.top);
  EXPECT_EQ(moved.bottom - moved.top, last.bottom - last.top);

  clickTimes(up, 20);
  EXPECT_EQ(LowestControl(form).top, last.top) << "and back up";
}

}  // namespace
}  // namespace mv::paneltests
