// The script output bar as a user meets it: its one "Output" tab, and long
// lines reached through the scroll bar beside the tab, whose splitter the
// user drags.
#include <string>

#include "app/app_script_host_editor.h"
#include "app/tests/program_window.h"
#include "script/editor/basic_out_bar.h"
#include "uiframework/mvs_tabbed_pane.h"

namespace mv::apptest {
namespace {

constexpr UINT kToggleOutput = 33196;

class OutputPaneWindow : public ProgramWindow {
 protected:
  CBasicOutBar& Bar() { return *m_app->ScriptEditor()->OutputBar(); }
  static CRect ScreenRect(HWND hwnd) {
    CRect rect;
    ::GetWindowRect(hwnd, &rect);
    return rect;
  }
};

TEST_F(OutputPaneWindow, LongLinesAreReachedThroughTheScrollBarBesideTheTab) {
  StartWithNewDrawing();
  ASSERT_FALSE(HasFatalFailure());
  ChooseMenuCommand(kToggleOutput);
  ASSERT_TRUE(m_app->ScriptEditor()->IsOutputVisible());
  std::u16string wide = u"Compile error 12: ";
  while (wide.size() < 400) wide += u"a message long enough to run past the bar ";
  for (int i = 0; i < 3; ++i) m_app->ScriptEditor()->AddOutputLine(wide, nullptr);
  RunLoop();

  MVSTabbedPane* pane = Bar().GetPane();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->GetDlgCtrlID(), static_cast<int>(CBasicOutBar::kPaneId));
  ASSERT_EQ(pane->GetPageCount(), 1);
  EXPECT_EQ(pane->GetItem(0).label, CString(u"Output"));
  const HWND list = Bar().GetListWindow();
  EXPECT_EQ(pane->GetActivePageWindow()->GetSafeHwnd(), list);
  EXPECT_FALSE(::GetWindowLongPtrW(list, GWL_STYLE) & WS_HSCROLL) << "the list shows no scroll bar of its own";
  const HWND viewBar = pane->GetViewScrollBar();
  ASSERT_TRUE(::IsWindowVisible(viewBar));
  ASSERT_TRUE(::IsWindowEnabled(viewBar)) << "the lines are wider than the list";

  // Two clicks on the right arrow scroll the lines, and the bar follows.
  const CRect bar = ScreenRect(viewBar);
  const POINT rightArrow{bar.right - 4, (bar.top + bar.bottom) / 2};
  Click(rightArrow);
  Click(rightArrow);
  const int scrolled = ::GetScrollPos(list, SB_HORZ);
  EXPECT_GT(scrolled, 0);
  EXPECT_EQ(::GetScrollPos(viewBar, SB_CTL), scrolled);
  EXPECT_FALSE(::GetWindowLongPtrW(list, GWL_STYLE) & WS_HSCROLL);

  // The splitter dragged left widens the scroll bar, the tabs keep their room.
  const CRect splitter = pane->GetSplitterRect();
  CPoint grip = splitter.CenterPoint();
  pane->ClientToScreen(&grip);
  const int before = bar.Width();
  Drag(grip, POINT{grip.x - 60, grip.y});
  // The bar's left end follows the pointer, which held the splitter a few
  // pixels left of it.
  EXPECT_NEAR(ScreenRect(viewBar).Width(), before + 60, MVSTabbedPane::kSplitterWidth);
  EXPECT_GE(pane->GetTabArea().Width(), 0);

  // Clearing the bar leaves nothing to scroll.
  m_app->ScriptEditor()->ClearOutput();
  RunLoop();
  EXPECT_FALSE(::IsWindowEnabled(viewBar));
}

}  // namespace
}  // namespace mv::apptest
