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

class PanelTabs : public PanelFixture {};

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

}  // namespace
}  // namespace mv::paneltests
