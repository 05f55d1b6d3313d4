// The docked panel framework: tabs dragged between panels, below the last
// panel and out of every bar with the mouse; forms hidden and shown again
// in their place; the View menu's commands.
#include <gtest/gtest.h>

#include "panels/dock_form_factory.h"
#include "panels/panel_commands.h"
#include "panels/tests/panel_fixture.h"
#include "platform/user/headless.h"

namespace mv::paneltests {
namespace {

using namespace mv::forms;

class PanelFramework : public PanelFixture {};

RECT ScreenRect(const CWnd& wnd) {
  RECT r{};
  wnd.GetWindowRect(&r);
  return r;
}

TEST_F(PanelFramework, PanelsStackAndATabDraggedLandsInTheOtherPanelThenFloats) {
  CDragDlg& bar = MakeBar({{kFill, kLine}, {kBehaviour}});
  ASSERT_EQ(bar.GetPanelCount(), 2);
  CPanelDpHolder& top = *bar.GetPanel(0);
  CPanelDpHolder& below = *bar.GetPanel(1);
  EXPECT_EQ(ScreenRect(below).top, ScreenRect(top).bottom);
  EXPECT_EQ(ScreenRect(top).bottom - ScreenRect(top).top, PanelHeightUnit());

  // Onto the other panel's tab row behind its last tab: appended there and current.
  const POINT line = TabCentre(top, 1);
  const POINT protection = TabCentre(below, 0);
  const POINT behind{protection.x + 60, protection.y};
  Drag({line, POINT{line.x + 10, line.y}, behind});
  EXPECT_EQ(FormsOf(bar), (BarForms{{kFill}, {kBehaviour, kLine}}));
  EXPECT_EQ(below.GetCurrentTab(), 1);

  // Out of every bar, over the documents: a new floating bar holds it.
  RECT client{};
  ::GetWindowRect(m_view->GetSafeHwnd(), &client);
  const POINT outside{client.left + 150, client.top + 120};
  const POINT grabbed = TabCentre(below, 1);
  Drag({grabbed, POINT{grabbed.x - 10, grabbed.y}, outside});
  EXPECT_EQ(FormsOf(bar), (BarForms{{kFill}, {kBehaviour}}));
  ASSERT_EQ(mv::panels::DialogBars().size(), 2u);
  CDragDlg& floating = *mv::panels::DialogBars()[1];
  EXPECT_TRUE(floating.IsFloating());
  EXPECT_TRUE(floating.IsWindowVisible());
  EXPECT_EQ(FormsOf(floating), (BarForms{{kLine}}));
  const RECT placed = ScreenRect(floating);
  EXPECT_TRUE(placed.left < outside.x && outside.x < placed.right && placed.top < outside.y &&
              outside.y < placed.bottom)
      << "the tab stays under the pointer";

  // The only form of the only panel: the bar itself moves, keeping the grab.
  const POINT again = TabCentre(*floating.GetPanel(0), 0);
  Drag({again, POINT{again.x + 20, again.y}, POINT{again.x + 40, again.y + 30}});
  EXPECT_EQ(mv::panels::DialogBars().size(), 2u);
  const RECT moved = ScreenRect(floating);
  EXPECT_EQ(moved.left - placed.left, 40);
  EXPECT_EQ(moved.top - placed.top, 30);
  EXPECT_EQ(FormsOf(floating), (BarForms{{kLine}}));
}

TEST_F(PanelFramework, ShortOrVerticalMovesAndDropsOnItselfChangeNothing) {
  CDragDlg& bar = MakeBar({{kFill, kLine, kBehaviour}});
  CPanelDpHolder& panel = *bar.GetPanel(0);
  const BarForms before = FormsOf(bar);
  const POINT line = TabCentre(panel, 1);
  const POINT last = TabCentre(panel, 2);
  struct Case {
    const char* what;
    POINT to;
  };
  for (const Case& c : {Case{"5 pixels sideways", {line.x + 5, line.y}}, Case{"far down", {line.x, line.y + 300}},
                        Case{"onto its own tab", {line.x + 3, line.y}}}) {
    Drag({line, c.to});
    EXPECT_EQ(FormsOf(bar), before) << c.what;
  }
  // Six pixels start a drag.
  m_clock.Advance(1000);
  mv::input::MoveTo(line.x, line.y);
  mv::input::Press();
  mv::input::MoveTo(line.x + 6, line.y);
  mv::PumpMessages();
  EXPECT_EQ(panel.TabControl().GetState(), CDragTabsControl::kDragging);
  mv::input::Release();
  Settle();
  EXPECT_EQ(FormsOf(bar), before);

  // The last tab dropped behind itself changes nothing; moved earlier, the
  // forms from the drop position on are made again in the new order.
  Drag({last, POINT{last.x + 10, last.y}, POINT{last.x + 60, last.y}});
  EXPECT_EQ(FormsOf(bar), before);
  const POINT fill = TabCentre(panel, 0);
  Drag({last, POINT{last.x - 10, last.y}, fill});
  EXPECT_EQ(FormsOf(bar), (BarForms{{kBehaviour, kFill, kLine}}));
  EXPECT_EQ(panel.GetCurrentTab(), 0);
}

TEST_F(PanelFramework, DroppedBelowTheLastPanelMakesAPanelAndTheEmptiedOneIsKeptAside) {
  CDragDlg& bar = MakeBar({{kFill}, {kBehaviour}});
  const RECT lower = ScreenRect(*bar.GetPanel(1));
  const POINT from = TabCentre(*bar.GetPanel(1), 0);
  const POINT below{from.x, lower.bottom + 40};
  ASSERT_LT(below.y, ScreenRect(bar).bottom);
  Drag({from, POINT{from.x + 10, from.y}, below});
  EXPECT_EQ(FormsOf(bar), (BarForms{{kFill}, {kBehaviour}}));
  EXPECT_EQ(ScreenRect(*bar.GetPanel(1)).top, ScreenRect(*bar.GetPanel(0)).bottom) << "stacked again";

  // Every form moved out: the bar keeps one (empty) panel and hides.
  Drag({TabCentre(*bar.GetPanel(1), 0), POINT{from.x + 10, from.y}, TabCentre(*bar.GetPanel(0), 0)});
  const POINT fill = TabCentre(*bar.GetPanel(0), 0);
  RECT view{};
  ::GetWindowRect(m_view->GetSafeHwnd(), &view);
  Drag({fill, POINT{fill.x - 10, fill.y}, POINT{view.left + 100, view.top + 100}});
  ASSERT_EQ(mv::panels::DialogBars().size(), 2u);
  EXPECT_EQ(FormsOf(*mv::panels::DialogBars()[1]), (BarForms{{kBehaviour}}));
  EXPECT_EQ(FormsOf(bar), (BarForms{{kFill}}));
}

TEST_F(PanelFramework, AHiddenFormComesBackToItsBarPanelAndTab) {
  CDragDlg& bar = MakeBar({{kFill, kLine, kBehaviour}, {kInformation}});
  ToggleForm(kLine, false);
  EXPECT_EQ(FormsOf(bar), (BarForms{{kFill, kBehaviour}, {kInformation}}));
  EXPECT_EQ(mv::panels::ClosedForms().at(kLine), (ClosedFormPlace{bar.GetDialogId(), 0, 1}));
  ToggleForm(kLine, true);
  EXPECT_EQ(FormsOf(bar), (BarForms{{kFill, kLine, kBehaviour}, {kInformation}}));
  EXPECT_TRUE(mv::panels::ClosedForms().empty());
  EXPECT_EQ(bar.GetPanel(0)->GetCurrentTab(), 1);

  // Its panel gone meanwhile: it comes back in a new panel of the same bar.
  ToggleForm(kInformation, false);
  EXPECT_EQ(FormsOf(bar), (BarForms{{kFill, kLine, kBehaviour}}));
  ToggleForm(kInformation, true);
  EXPECT_EQ(FormsOf(bar), (BarForms{{kFill, kLine, kBehaviour}, {kInformation}}));

  // Every form hidden: the bar hides; all bars are shown and hidden together.
  for (UINT id : {kFill, kLine, kBehaviour, kInformation}) ToggleForm(id, false);
  EXPECT_FALSE(bar.IsWindowVisible());
  EXPECT_FALSE(AnyDialogBarHidden()) << "an empty bar does not count";
  ToggleForm(kLine, true);
  EXPECT_TRUE(bar.IsWindowVisible());
  ToggleAllDialogBars();
  EXPECT_FALSE(bar.IsWindowVisible());
  EXPECT_TRUE(AnyDialogBarHidden());
  ToggleAllDialogBars();
  EXPECT_TRUE(bar.IsWindowVisible());

  // A form no class makes: nothing is added anywhere.
  ToggleForm(2590, true);
  EXPECT_EQ(FindDialogBarHoldingForm(2590), nullptr);
}

TEST_F(PanelFramework, ViewMenuCommandsShowAndHideFormsAndCheckTheirEntries) {
  CDragDlg& bar = MakeBar({{kFill, kLine}, {kInformation}});
  CPanelCommands commands;
  struct Probe : CCmdUI {
    int checked = -1;
    CString text;
    void SetCheck(int check) override { checked = check; }
    void SetText(LPCTSTR value) override { text = value; }
  };
  const auto probe = [&](UINT command) {
    Probe ui;
    ui.m_nID = command;
    EXPECT_TRUE(commands.OnCmdMsg(command, CN_UPDATE_COMMAND_UI, &ui, nullptr));
    return ui;
  };
  const auto run = [&](UINT command) { EXPECT_TRUE(commands.OnCmdMsg(command, CN_COMMAND, nullptr, nullptr)); };
  EXPECT_EQ(probe(CPanelCommands::kShowLine).checked, 1);
  run(CPanelCommands::kShowLine);
  EXPECT_EQ(FormsOf(bar), (BarForms{{kFill}, {kInformation}}));
  EXPECT_EQ(probe(CPanelCommands::kShowLine).checked, 0);
  run(CPanelCommands::kShowLine);
  EXPECT_EQ(FormsOf(bar), (BarForms{{kFill, kLine}, {kInformation}}));
  EXPECT_EQ(probe(CPanelCommands::kToggleAll).text, CString(u"Hide"));
  run(CPanelCommands::kToggleAll);
  EXPECT_FALSE(bar.IsWindowVisible());
  EXPECT_EQ(probe(CPanelCommands::kToggleAll).text, CString(u"Show"));
  EXPECT_EQ(probe(CPanelCommands::kShowInformation).checked, 0);
  // A form in a hidden bar: the command shows the bar with the form current.
  run(CPanelCommands::kShowInformation);
  EXPECT_TRUE(bar.IsWindowVisible());
  EXPECT_EQ(FormsOf(bar), (BarForms{{kFill, kLine}, {kInformation}}));
}

}  // namespace
}  // namespace mv::paneltests
