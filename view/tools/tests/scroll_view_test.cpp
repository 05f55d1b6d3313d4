// Scrolling of the drawing view: wheel, Ctrl+wheel zoom, scroll codes and
// their growing range, automatic scrolling during a drag, the pan step and
// the deferred-repaint timer, through messages sent to a real view.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "view/tools/tests/scroll_fixture.h"
#include "view/tools/scroll_view.h"

namespace mv::testing {
namespace {

class ViewScrolling : public DrawingViewFixture {
 protected:
  static void SetUpTestSuite() {
    RegisterViewScrolling();
    DrawingViewFixture::SetUpTestSuite();
  }

  void SetUp() override {
    DrawingViewFixture::SetUp();
    m_scroller = m_view->FindExtension<CViewScroller>();
    ASSERT_NE(m_scroller, nullptr);
    mv::SetUseAutoScroll(true);
  }

  POINT Origin() { return m_view->GetTool().m_deviceOrigin; }

  LRESULT Wheel(int delta, WPARAM keys = 0, POINT client = {320, 240}) {
    ::ClientToScreen(Window(), &client);
    const WPARAM wParam = MAKEWPARAM(keys, static_cast<WORD>(static_cast<short>(delta)));
    return ::SendMessage(Window(), WM_MOUSEWHEEL, wParam, MAKELPARAM(client.x, client.y));
  }

  // The client point where a document point lies.
  MVDPoint DevicePrecise(MVDPoint p) {
    m_view->GetTool().DocToDevicePrecise(p, true);
    return p;
  }

  CViewScroller* m_scroller = nullptr;
};

TEST_F(ViewScrolling, WheelScrollsByLineSteps) {
  const SIZE line = m_scroller->GetLineSteps();
  ASSERT_EQ(line.cx, kClientWidth / 20);
  ASSERT_EQ(line.cy, kClientHeight / 20);
  struct Case {
    int delta;
    WPARAM keys;
    POINT move;  // of the device origin
  } const cases[] = {
      {120, 0, {0, line.cy}},            // a notch away: up by one line
      {-120, 0, {0, -2 * line.cy}},      // a notch towards the user: down by two
      {240, 0, {0, 3 * line.cy}},        // the delta is shifted, not divided into notches
      {120, MK_SHIFT, {line.cx, 0}},     // Shift: sideways
      {60, 0, {0, 0}},                   // less than a line step's worth
  };
  for (const Case& c : cases) {
    const POINT before = Origin();
    Wheel(c.delta, c.keys);
    EXPECT_EQ(Origin().x - before.x, c.move.x) << c.delta;
    EXPECT_EQ(Origin().y - before.y, c.move.y) << c.delta;
  }
}

TEST_F(ViewScrolling, CtrlWheelZoomsKeepingTheSelectionOrWindowCentre) {
  // Without a selection the point at the client centre stays there.
  MVDPoint centre = m_view->GetViewCenter();
  EXPECT_EQ(Wheel(120, MK_CONTROL), 1);
  EXPECT_DOUBLE_EQ(m_view->GetZoom(), 0.5);
  MVDPoint at = DevicePrecise(centre);
  EXPECT_NEAR(at.x, kClientWidth / 2.0, 1.0);
  EXPECT_NEAR(at.y, kClientHeight / 2.0, 1.0);

  // With a selection its centre stays where it was, two notches at once.
  CMVShape& box = Box(300, 400, 700, 600);
  m_view->ClickSelect(&box, true);
  const MVDPoint boxCentre{500, 500};
  const MVDPoint before = DevicePrecise(boxCentre);
  Wheel(-240, MK_CONTROL);
  EXPECT_DOUBLE_EQ(m_view->GetZoom(), 0.125);
  at = DevicePrecise(boxCentre);
  EXPECT_NEAR(at.x, before.x, 1.0);
  EXPECT_NEAR(at.y, before.y, 1.0);

  // Many notches stop at the end of the ladder.
  Wheel(-60 * 120, MK_CONTROL);
  EXPECT_DOUBLE_EQ(m_view->GetZoom(), 0.01);
  Wheel(60 * 120, MK_CONTROL);
  EXPECT_DOUBLE_EQ(m_view->GetZoom(), 25.0);

  // Nothing while a mouse operation runs.
  m_view->SetMouseOperation(46);
  EXPECT_EQ(Wheel(-120, MK_CONTROL), 0);
  EXPECT_DOUBLE_EQ(m_view->GetZoom(), 25.0);
}

TEST_F(ViewScrolling, ZoomLadder) {
  struct Case {
    double zoom;
    bool up;
    double next;
  } const cases[] = {
      {1.0, true, 1.25}, {1.1, true, 1.25}, {16, true, 32}, {0.001, true, 0.01}, {0.25, true, 0.5},
      {1.0, false, 0.75}, {1.1, false, 1.0}, {0.01, false, 0.005}, {40, false, 16}, {0.06, false, 0.03},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(mv::NextZoomStep(c.zoom, c.up), c.next) << c.zoom << " " << c.up;
}

TEST_F(ViewScrolling, ScrollingPastEitherEndGrowsTheRange) {
  m_scroller->ResetScrollSteps();
  const int line = m_scroller->GetLineSteps().cx;
  const int limit = m_scroller->Horizontal().Limit();
  // To the far end, then one line further with the bar's arrow.
  m_scroller->ScrollBy(limit - m_scroller->Horizontal().position, 0);
  EXPECT_EQ(m_scroller->Horizontal().position, limit);
  const int maximum = m_scroller->Horizontal().maximum;
  const POINT before = Origin();
  ::SendMessage(Window(), WM_HSCROLL, MAKEWPARAM(SB_LINEDOWN, 0), 0);
  EXPECT_EQ(m_scroller->Horizontal().position, limit + line);
  EXPECT_EQ(m_scroller->Horizontal().maximum, maximum + line);
  EXPECT_EQ(Origin().x, before.x - line);

  // Back past the start: the position stays 0 and the range grows there.
  m_scroller->ScrollBy(0, -m_scroller->Vertical().position);
  const int vmaximum = m_scroller->Vertical().maximum;
  ::SendMessage(Window(), WM_VSCROLL, MAKEWPARAM(SB_LINEUP, 0), 0);
  EXPECT_EQ(m_scroller->Vertical().position, 0);
  EXPECT_EQ(m_scroller->Vertical().maximum, vmaximum + m_scroller->GetLineSteps().cy);

  // A page step back never goes below 0.
  m_scroller->ScrollBy(0, 10);
  const POINT top = Origin();
  ::SendMessage(Window(), WM_VSCROLL, MAKEWPARAM(SB_PAGEUP, 0), 0);
  EXPECT_EQ(m_scroller->Vertical().position, 0);
  EXPECT_EQ(Origin().y, top.y + 10);
}

TEST_F(ViewScrolling, BarsShowTheRangeAndFollowZoomAndScrolling) {
  auto bar = [&](int which) {
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    EXPECT_TRUE(::GetScrollInfo(Window(), which, &info));
    return info;
  };
  const LONG_PTR style = ::GetWindowLongPtrW(Window(), GWL_STYLE);
  EXPECT_EQ(style & (WS_HSCROLL | WS_VSCROLL), WS_HSCROLL | WS_VSCROLL);

  // Zoomed in until the page is wider than the window: the range spans the
  // page with a 20-pixel margin each side, the thumb where the window's left
  // edge lies in it, the page part the client width.
  ASSERT_TRUE(m_view->SetZoom(1.0));
  RECT page = m_view->GetPageClientRect();
  ASSERT_GT(page.right - page.left, kClientWidth);
  SCROLLINFO h = bar(SB_HORZ);
  EXPECT_EQ(h.nMax, page.right - page.left + 2 * 20 - 1);
  EXPECT_EQ(h.nPos, 20 - page.left);
  EXPECT_EQ(h.nPage, static_cast<UINT>(kClientWidth - 1));
  EXPECT_EQ(h.nPos, m_scroller->Horizontal().position);

  // The wheel moves the vertical thumb with the page.
  const int vBefore = bar(SB_VERT).nPos;
  Wheel(-120);
  EXPECT_EQ(bar(SB_VERT).nPos, vBefore + 2 * m_scroller->GetLineSteps().cy);
  EXPECT_EQ(bar(SB_VERT).nPos, m_scroller->Vertical().position);

  // Dragging the horizontal thumb scrolls the page as it goes.
  h = bar(SB_HORZ);
  const int arrow = ::GetSystemMetrics(SM_CXHSCROLL);
  const int track = kClientWidth - 2 * arrow;
  const int thumb = static_cast<int>(static_cast<long long>(track) * h.nPage / (h.nMax + 1));
  const int movable = h.nMax - static_cast<int>(h.nPage) + 1;
  const int thumbStart = arrow + static_cast<int>(static_cast<long long>(track - thumb) * h.nPos / movable);
  POINT grab{thumbStart + thumb / 2, kClientHeight + ::GetSystemMetrics(SM_CYHSCROLL) / 2};
  ::ClientToScreen(Window(), &grab);
  const POINT before = Origin();
  mv::input::MoveTo(grab.x, grab.y);
  mv::input::Press();
  mv::input::MoveTo(grab.x - 30, grab.y);
  mv::input::Release();
  mv::PumpMessages();
  SCROLLINFO tracked{sizeof tracked, SIF_TRACKPOS, 0, 0, 0, 0, 0};
  ASSERT_TRUE(::GetScrollInfo(Window(), SB_HORZ, &tracked));
  ASSERT_LT(tracked.nTrackPos, h.nPos);
  EXPECT_EQ(Origin().x, before.x + (h.nPos - tracked.nTrackPos));
  EXPECT_EQ(bar(SB_HORZ).nPos, tracked.nTrackPos);

  // Moved by someone else (the page centred again by a zoom): the bars are
  // fitted at the next paint. A page narrower than the window, centred,
  // leaves a range of about one window (the page's pixel edges round).
  ASSERT_TRUE(m_view->SetZoom(0.5));
  page = m_view->GetPageClientRect();
  ASSERT_LT(page.right - page.left, kClientWidth);
  EXPECT_NEAR(bar(SB_HORZ).nMax, kClientWidth - 1, 1);
  EXPECT_LE(bar(SB_HORZ).nPos, 1);
  EXPECT_EQ(bar(SB_HORZ).nPos, m_scroller->Horizontal().position);
}

TEST_F(ViewScrolling, RangeFollowsThePageAndItsShapes) {
  // The page moved 100 pixels right of its centred place: nothing lies
  // before the window, so the range starts there and ends a margin past the page.
  m_scroller->ScrollBy(-100, 0);
  m_scroller->UpdateScrollBars();
  const RECT page = m_view->GetPageClientRect();
  const int pageWidth = page.right - page.left;
  const int margin = (kClientWidth - pageWidth) / 2;
  EXPECT_EQ(m_scroller->Horizontal().position, 0);
  EXPECT_EQ(m_scroller->Horizontal().maximum, page.right + margin - 1);

  // A shape far left of the page, more than a client width away: the range
  // reaches back to it with a 20-pixel margin, and the position is where
  // the window's left edge lies in that range.
  Box(-8000, 100, -7800, 300);
  m_scroller->UpdateScrollBars();
  RECT contents{};
  ASSERT_TRUE(m_view->GetContentsDeviceBounds(contents));
  ASSERT_GT(page.right - contents.left, kClientWidth);
  EXPECT_EQ(m_scroller->Horizontal().position, 20 - contents.left);
  EXPECT_EQ(m_scroller->Horizontal().maximum, std::max(kClientWidth, page.right + margin) - (contents.left - 20) - 1);
}

// The strip a notch uncovers shows what lies there, a shape the edit just
// ended moved included.
TEST_F(ViewScrolling, UncoveredStripShowsTheShapesOfTheLastEdit) {
  const CMVTool& tool = m_view->GetTool();
  const MVDPoint from = tool.DeviceToDoc(POINT{200, kClientHeight + 5}, true);
  const MVDPoint to = tool.DeviceToDoc(POINT{440, kClientHeight + 200}, true);
  constexpr double kShift = 50;
  CMVShape& box = Box(std::min(from.x, to.x) - kShift, std::min(from.y, to.y), std::max(from.x, to.x) - kShift,
                      std::max(from.y, to.y));
  Model().BeginChange(false);
  box.MoveBy(MVDPoint{kShift, 0}, nullptr);
  (void)Model().EndChange(true);
  const POINT inside{320, kClientHeight - 10};
  ASSERT_NE(m_view->SceneBuffer().Pixel(inside.x, inside.y), RGB(250, 220, 120));
  const POINT before = Origin();
  Wheel(-120);
  ASSERT_LT(Origin().y, before.y - (kClientHeight - inside.y));
  EXPECT_EQ(m_view->SceneBuffer().Pixel(inside.x, inside.y), RGB(250, 220, 120));
}

TEST_F(ViewScrolling, AutoscrollWhileTheDragRestsOutside) {
  std::vector<POINT> steps;
  m_scroller->SetDragStep([&](POINT p) { steps.push_back(p); });
  m_view->SetMouseOperation(50);  // a rubber band
  const int line = m_scroller->GetLineSteps().cx;

  // Inside the inner rectangle nothing starts.
  m_scroller->MaybeStartAutoscroll(10, 240);
  EXPECT_EQ(m_view->m_autoScrollTimer, -1);

  // Five pixels from the left edge: one line step left every 150 ms.
  m_scroller->MaybeStartAutoscroll(5, 240);
  ASSERT_NE(m_view->m_autoScrollTimer, -1);
  const POINT start = Origin();
  m_clock.Advance(149);
  mv::PumpMessages();
  EXPECT_EQ(Origin().x, start.x);
  m_clock.Advance(1);
  mv::PumpMessages();
  EXPECT_EQ(Origin().x, start.x + line);
  m_clock.Advance(150);
  mv::PumpMessages();
  EXPECT_EQ(Origin().x, start.x + 2 * line);
  EXPECT_EQ(Origin().y, start.y);
  EXPECT_EQ(steps.size(), 2u) << "the drag step follows each scroll";

  // Back inside: it stops.
  m_scroller->StopAutoscrollInside(300, 240);
  EXPECT_EQ(m_view->m_autoScrollTimer, -1);
  m_clock.Advance(600);
  mv::PumpMessages();
  EXPECT_EQ(Origin().x, start.x + 2 * line);

  // Exactly at the far margin the timer runs but nothing scrolls.
  m_scroller->MaybeStartAutoscroll(kClientWidth - 10, 240);
  ASSERT_NE(m_view->m_autoScrollTimer, -1);
  m_clock.Advance(150);
  mv::PumpMessages();
  EXPECT_EQ(Origin().x, start.x + 2 * line);
  EXPECT_TRUE(m_scroller->StopAutoscroll());
  EXPECT_FALSE(m_scroller->StopAutoscroll());
}

TEST_F(ViewScrolling, NoAutoscrollWhenSwitchedOffOrPanning) {
  mv::SetUseAutoScroll(false);
  m_scroller->MaybeStartAutoscroll(-20, 240);
  EXPECT_EQ(m_view->m_autoScrollTimer, -1);
  mv::SetUseAutoScroll(true);
  m_view->SetMouseOperation(52);
  m_scroller->MaybeStartAutoscroll(-20, 240);
  EXPECT_EQ(m_view->m_autoScrollTimer, -1);
  m_view->SetMouseOperation(0);
  m_view->SetToolMode(kToolScrollHand);
  m_scroller->MaybeStartAutoscroll(-20, 240);
  EXPECT_EQ(m_view->m_autoScrollTimer, -1);
}

TEST_F(ViewScrolling, FinalFrameComesAfterTheLastDragStep) {
  m_scroller->ScheduleFinalFrame();
  ASSERT_NE(m_view->m_deferredRedrawTimer, -1);
  m_clock.Advance(600);
  mv::PumpMessages();
  m_scroller->ScheduleFinalFrame();  // another step: the wait starts again
  m_clock.Advance(600);
  mv::PumpMessages();
  EXPECT_NE(m_view->m_deferredRedrawTimer, -1);
  m_clock.Advance(50);
  mv::PumpMessages();
  EXPECT_EQ(m_view->m_deferredRedrawTimer, -1) << "fired and killed";
  EXPECT_EQ(m_scroller->KillFinalFrameTimer(), -1);

  // Autoscroll cancels a pending final frame.
  m_scroller->ScheduleFinalFrame();
  m_scroller->StartAutoscroll();
  EXPECT_EQ(m_view->m_deferredRedrawTimer, -1);
  EXPECT_NE(m_view->m_autoScrollTimer, -1);
  m_scroller->KillDragTimers();
  EXPECT_EQ(m_view->m_autoScrollTimer, -1);
}

TEST_F(ViewScrolling, PanMovesThePageWithThePointer) {
  m_view->m_hitPrevious.device = POINT{100, 100};
  m_view->m_hitCurrent.device = POINT{130, 90};
  const POINT before = Origin();
  m_scroller->PanStep();
  EXPECT_EQ(Origin().x, before.x + 30);
  EXPECT_EQ(Origin().y, before.y - 10);
  m_view->m_hitPrevious.device = m_view->m_hitCurrent.device;
  m_scroller->PanStep();
  EXPECT_EQ(Origin().x, before.x + 30);
}

}  // namespace
}  // namespace mv::testing
