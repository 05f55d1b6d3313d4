// Scrolling while something is dragged over the drawing view: a shape moved
// to the window's edge, and a drag of outside data held there, scroll the
// page every 150 ms until the pointer comes back inside or the drag ends,
// and what is dragged follows the page.
#include <gtest/gtest.h>

#include "platform/base/clock.h"
#include "view/input/drop_session.h"
#include "view/input/tests/mouse_fixture.h"
#include "view/tools/scroll_view.h"

namespace mv::mousetests {
namespace {

class DragAutoscroll : public MouseFixture {
 protected:
  static void SetUpTestSuite() {
    // The program's order: the scroller sees the view's messages first.
    RegisterViewScrolling();
    MouseFixture::SetUpTestSuite();
  }

  void SetUp() override {
    MouseFixture::SetUp();
    mv::SetUseAutoScroll(true);
    ASSERT_NE(m_view->FindExtension<CViewScroller>(), nullptr);
  }

  void TearDown() override {
    mv::SetUseAutoScroll(true);
    MouseFixture::TearDown();
  }

  void HeldMoveTo(POINT client) {
    ::SendMessage(m_view->GetSafeHwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(client.x, client.y));
  }
  void Tick() {
    m_clock.Advance(CViewScroller::kAutoscrollPeriodMs);
    mv::PumpMessages();
  }
  POINT Origin() { return m_view->GetTool().m_deviceOrigin; }
  MVDPoint DocAt(POINT client) {
    MVDPoint p{static_cast<double>(client.x), static_cast<double>(client.y)};
    m_view->GetTool().DeviceToDocPrecise(p, true);
    return p;
  }
  // A point `inset` pixels inside the client's right (or left) edge, at
  // mid height.
  POINT NearEdge(bool right, int inset) {
    const RECT client = m_view->GetClientArea();
    return POINT{right ? client.right - inset : client.left + inset, (client.top + client.bottom) / 2};
  }

  FakeClock m_clock;
  ScopedClock m_useClock{m_clock};
};

TEST_F(DragAutoscroll, AShapeMovedToTheEdgeScrollsThePageAndFollowsIt) {
  CMVShape& box = Box(800, 800, 1200, 1100);
  const MVDPoint grab = Centre(box);
  Press(grab);
  MoveTo(MVDPoint{grab.x + 100, grab.y});
  const POINT edge = NearEdge(true, 4);
  HeldMoveTo(edge);
  ASSERT_NE(m_view->m_autoScrollTimer, -1) << "near the edge the timer runs";
  const POINT start = Origin();
  const double reached = Centre(box).x;
  Tick();
  EXPECT_LT(Origin().x, start.x) << "the page scrolled to the right";
  EXPECT_EQ(Origin().y, start.y);
  EXPECT_GT(Centre(box).x, reached) << "the shape follows the page";
  EXPECT_NEAR(Centre(box).x, DocAt(edge).x, PixelSlack()) << "and stays under the pointer";
  Tick();
  const int scrolled = start.x - Origin().x;
  EXPECT_GT(scrolled, 0);

  // Back inside, the scrolling stops.
  const POINT inside = NearEdge(true, 200);
  HeldMoveTo(inside);
  EXPECT_EQ(m_view->m_autoScrollTimer, -1);
  Tick();
  EXPECT_EQ(start.x - Origin().x, scrolled);
  ::SendMessage(m_view->GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(inside.x, inside.y));
  EXPECT_NEAR(Centre(box).x, DocAt(inside).x, PixelSlack());
  EXPECT_EQ(ShapeCount(), 1) << "still inside the window: moved, not dragged out";
  ASSERT_TRUE(Model().Undo());
  EXPECT_NEAR(Centre(box).x, grab.x, 1e-6) << "the whole move is one undo step";

  // Switched off, a drag at the edge does not scroll.
  mv::SetUseAutoScroll(false);
  Press(Centre(box));
  MoveTo(MVDPoint{Centre(box).x + 100, Centre(box).y});
  HeldMoveTo(edge);
  EXPECT_EQ(m_view->m_autoScrollTimer, -1);
  const POINT still = Origin();
  Tick();
  EXPECT_EQ(Origin().x, still.x);
  ::SendMessage(m_view->GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(edge.x, edge.y));
}

TEST_F(DragAutoscroll, ADragOfOutsideDataHeldAtTheEdgeScrollsAndDropsWhereThePointerRests) {
  CMVDropSession session(*m_view);
  ASSERT_EQ(session.EnterOutside({}, u"Dragged words", 0, Device(MVDPoint{1000, 1000})), DROPEFFECT_COPY);
  const POINT edge = NearEdge(false, 3);
  (void)session.Over(0, edge);
  ASSERT_NE(m_view->m_autoScrollTimer, -1);
  const POINT start = Origin();
  const MVDPoint offset = session.Offset();
  Tick();
  Tick();
  EXPECT_GT(Origin().x, start.x) << "the page scrolled to the left";
  EXPECT_LT(session.Offset().x, offset.x) << "the preview follows the pointer over the page";
  const RECT shown = session.PreviewRect();
  EXPECT_LT(shown.left, edge.x) << "drawn under the pointer";
  EXPECT_GT(shown.right, edge.x);

  EXPECT_EQ(session.Drop(0, edge), DROPEFFECT_COPY);
  EXPECT_EQ(m_view->m_autoScrollTimer, -1) << "the drop ends the scrolling";
  ASSERT_EQ(ShapeCount(), 1);
  EXPECT_NEAR(Centre(*TopShape()).x, DocAt(edge).x, PixelSlack());
  const POINT dropped = Origin();
  Tick();
  EXPECT_EQ(Origin().x, dropped.x);

  // A drag that leaves stops too.
  ASSERT_EQ(session.EnterOutside({}, u"More", 0, edge), DROPEFFECT_COPY);
  (void)session.Over(0, edge);
  ASSERT_NE(m_view->m_autoScrollTimer, -1);
  session.Leave();
  EXPECT_EQ(m_view->m_autoScrollTimer, -1);
}

}  // namespace
}  // namespace mv::mousetests
