// Page placement, paging, bringing rectangles into view and the scroll
// history around activation and resizing.
#include <gtest/gtest.h>

#include "view_commands_fixture.h"
#include "view/commands/scroll_history.h"
#include "view/commands/scroll_placement.h"
#include "view/commands/zoom_commands.h"

namespace commandtests {
namespace {

class ScrollCommands : public CommandsFixture {
 protected:
  CScrollPlacement& Placement() { return *m_view->FindExtension<CScrollPlacement>(); }
  POINT Origin() const { return m_view->GetTool().m_deviceOrigin; }
  RECT PageRect() const { return m_view->GetPageClientRect(); }
};

TEST_F(ScrollCommands, PageStartAndEndShowTheTopAndBottomEdge) {
  ASSERT_TRUE(Run(mv::kCmdZoom100));  // A4 at 100 % is taller than the client
  ASSERT_GT(PageRect().bottom - PageRect().top, kClientHeight);
  ASSERT_TRUE(Run(mv::kCmdPageEnd));
  EXPECT_NEAR(PageRect().bottom, kClientHeight - 5, 1);
  ASSERT_TRUE(Run(mv::kCmdPageStart));
  EXPECT_EQ(PageRect().top, 5);
  // A page smaller than the client is centred both ways.
  ASSERT_TRUE(Run(mv::kCmdZoom50));
  m_view->SetZoom(0.1);
  ASSERT_TRUE(Run(mv::kCmdPageEnd));
  EXPECT_NEAR(PageRect().left + PageRect().right, kClientWidth, 2);
  EXPECT_NEAR(PageRect().top + PageRect().bottom, kClientHeight, 2);
}

TEST_F(ScrollCommands, PageDownStepsAndStopsAtTheEnd) {
  ASSERT_TRUE(Run(mv::kCmdZoom100));
  ASSERT_TRUE(Run(mv::kCmdPageStart));
  const int top = Origin().y;
  ASSERT_TRUE(Run(mv::kCmdPageDown));
  EXPECT_EQ(Origin().y, top - static_cast<int>(kClientHeight * 0.9));
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(Run(mv::kCmdPageDown));
  EXPECT_EQ(PageRect().bottom, kClientHeight - 20) << "the page's end with its margin";
  const POINT end = Origin();
  ASSERT_TRUE(Run(mv::kCmdPageDown));
  EXPECT_EQ(Origin().y, end.y);
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(Run(mv::kCmdPageUp));
  EXPECT_EQ(PageRect().top, 20);
}

TEST_F(ScrollCommands, RectanglesComeIntoView) {
  const POINT origin = Origin();
  // Mode 1 leaves a rectangle whose centre is visible.
  EXPECT_FALSE(Placement().ScrollRectIntoView(RECT{560, 100, 620, 140}, 1, nullptr));
  EXPECT_EQ(Origin().x, origin.x);
  // Mode 2 brings one beyond the right edge 10 pixels inside it.
  EXPECT_TRUE(Placement().ScrollRectIntoView(RECT{700, 100, 800, 140}, 2, nullptr));
  EXPECT_EQ(Origin().x, origin.x - (800 - (kClientWidth - 10)));
  EXPECT_EQ(Origin().y, origin.y);
  // Other modes centre it.
  const POINT moved = Origin();
  EXPECT_TRUE(Placement().ScrollRectIntoView(RECT{0, 0, 100, 100}, 0, nullptr));
  EXPECT_EQ(Origin().x, moved.x + kClientWidth / 2 - 50);
  EXPECT_EQ(Origin().y, moved.y + kClientHeight / 2 - 50);
}

TEST_F(ScrollCommands, ActivationBringsEachWindowBackToItsPosition) {
  ASSERT_TRUE(Run(mv::kCmdZoom100));
  m_view->OnActivateView(TRUE, m_view, nullptr);
  ASSERT_TRUE(Run(mv::kCmdPageDown));
  const POINT kept = Origin();
  m_view->OnActivateView(FALSE, nullptr, m_view);
  // Meanwhile something else moved it.
  ASSERT_TRUE(Run(mv::kCmdPageStart));
  ASSERT_NE(Origin().y, kept.y);
  m_view->OnActivateView(TRUE, m_view, nullptr);
  EXPECT_EQ(Origin().x, kept.x);
  EXPECT_EQ(Origin().y, kept.y);
  EXPECT_TRUE(m_view->FindExtension<CScrollHistory>()->Stack().IsEmpty());
}

TEST_F(ScrollCommands, ResizingKeepsTheScrollPosition) {
  ASSERT_TRUE(Run(mv::kCmdZoom100));
  m_view->OnActivateView(TRUE, m_view, nullptr);
  ASSERT_TRUE(Run(mv::kCmdPageDown));
  const POINT kept = Origin();
  m_view->MoveWindow(0, 0, kClientWidth - 100, kClientHeight - 50, TRUE);
  EXPECT_EQ(Origin().x, kept.x);
  EXPECT_EQ(Origin().y, kept.y);
}

}  // namespace
}  // namespace commandtests
