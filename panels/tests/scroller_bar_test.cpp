#include <gtest/gtest.h>

#include "panels/scroller_bar.h"
#include "panels/tests/page_window_fixture.h"
#include "panels/zoom_pane.h"
#include "platform/controls/controls.h"
#include "platform/user/headless.h"
#include "view/tools/scroll_view.h"

namespace mv::paneltests {
namespace {

TEST(ZoomPaneGeometry, ShorterSideAbout140PixelsNoSideOver250) {
  struct Case {
    int a, b, scale, width, height;
  };
  for (const Case& c : {Case{2800, 2100, 15, 186, 140}, Case{7000, 1400, 28, 250, 50}, Case{1400, 7000, 28, 50, 250},
                        Case{140, 140, 1, 140, 140}, Case{60, 90, 1, 60, 90}}) {
    const ZoomPaneGeometry g = ComputeZoomPaneGeometry(c.a, c.b);
    EXPECT_EQ(g.scale, c.scale) << c.a << " x " << c.b;
    EXPECT_EQ(g.size.cx, c.width) << c.a << " x " << c.b;
    EXPECT_EQ(g.size.cy, c.height) << c.a << " x " << c.b;
  }
}

class ScrollerBars : public PageWindowFixture {
 protected:
  CScrollerBar* Bar(bool horizontal) { return dynamic_cast<CScrollerBar*>(Frame().GetScroller(horizontal)); }
  CViewScroller& Scroller() { return *View().FindExtension<CViewScroller>(); }
  SCROLLINFO Info(bool horizontal) {
    SCROLLINFO info{sizeof info, SIF_ALL, 0, 0, 0, 0, 0};
    EXPECT_TRUE(::GetScrollInfo(Frame().GetScrollBarCtrl(horizontal), SB_CTL, &info));
    return info;
  }
  static POINT Centre(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
};

TEST_F(ScrollerBars, TakeTheRightAndBottomEdgesInPlaceOfTheViewsBars) {
  CScrollerBar* right = Bar(false);
  CScrollerBar* bottom = Bar(true);
  ASSERT_NE(right, nullptr);
  ASSERT_NE(bottom, nullptr);
  EXPECT_TRUE(right->IsVertical());
  EXPECT_FALSE(bottom->IsVertical());
  EXPECT_EQ(::GetDlgCtrlID(right->GetSafeHwnd()), 101);
  EXPECT_EQ(::GetDlgCtrlID(bottom->GetSafeHwnd()), 100);
  EXPECT_EQ(Frame().GetScrollBarCtrl(false), right->GetScrollBar());
  EXPECT_EQ(Frame().GetScrollBarCtrl(true), bottom->GetScrollBar());

  RECT client{};
  Frame().GetClientRect(&client);
  const RECT r = InFrame(right->GetSafeHwnd()), b = InFrame(bottom->GetSafeHwnd()), v = InFrame(View().GetSafeHwnd());
  // The right one, made first, runs the whole height.
  EXPECT_EQ(r.right, client.right);
  EXPECT_EQ(r.top, client.top);
  EXPECT_EQ(r.bottom, client.bottom);
  EXPECT_EQ(r.right - r.left, ::GetSystemMetrics(SM_CYHSCROLL));
  EXPECT_EQ(b.bottom, client.bottom);
  EXPECT_EQ(b.right, r.left);
  EXPECT_EQ(b.bottom - b.top, ::GetSystemMetrics(SM_CYHSCROLL) + 4);
  EXPECT_EQ(v.right, r.left);
  EXPECT_EQ(v.bottom, b.top);
  EXPECT_EQ(View().GetStyle() & (WS_HSCROLL | WS_VSCROLL), 0u);

  // The vertical scroll bar over the zoom-pane button, the horizontal one
  // along the bar with two pixels above and below.
  const RECT button = InFrame(right->GetZoomPaneButton());
  const RECT vbar = InFrame(right->GetScrollBar());
  EXPECT_EQ(button.right - button.left, r.right - r.left);
  EXPECT_EQ(button.bottom - button.top, r.right - r.left);
  EXPECT_EQ(button.top, vbar.bottom + 2);
  EXPECT_EQ(vbar.bottom - vbar.top, (r.bottom - r.top) - ::GetSystemMetrics(SM_CXVSCROLL) - 4);
  const RECT hbar = InFrame(bottom->GetScrollBar());
  EXPECT_EQ(hbar.top, b.top + 2);
  EXPECT_EQ(hbar.bottom, b.bottom - 2);
}

TEST_F(ScrollerBars, TheViewScrollsThroughTheControls) {
  const SCROLLINFO before = Info(false);
  EXPECT_EQ(before.nPos, Scroller().Vertical().position);
  EXPECT_EQ(before.nMax, Scroller().Vertical().maximum);
  // A line down, as the control's arrow would send it to its bar.
  HWND control = Frame().GetScrollBarCtrl(false);
  ::SendMessageW(::GetParent(control), WM_VSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(control));
  Settle();
  EXPECT_EQ(Scroller().Vertical().position, before.nPos + Scroller().GetLineSteps().cy);
  EXPECT_EQ(Info(false).nPos, Scroller().Vertical().position);
  // Another window's scroll bar means nothing to the view.
  const int at = Scroller().Horizontal().position;
  HWND stranger = ::CreateWindowExW(0, WC_SCROLLBAR, nullptr, WS_CHILD, 0, 0, 10, 10, Frame().GetSafeHwnd(), nullptr,
                                    nullptr, nullptr);
  ::SendMessageW(Frame().GetSafeHwnd(), WM_HSCROLL, SB_LINEDOWN, reinterpret_cast<LPARAM>(stranger));
  EXPECT_EQ(Scroller().Horizontal().position, at);
}

// Pressing the button opens the pane under the pointer; moves with the
// button held pan the view; letting go closes the pane.
TEST_F(ScrollerBars, TheZoomPanePansTheViewWhileTheButtonIsHeld) {
  // Zoomed in, the page reaches well past the view both ways.
  ASSERT_TRUE(View().SetZoom(4.0));
  Settle();
  HWND button = Bar(false)->GetZoomPaneButton();
  RECT buttonRect{};
  ::GetWindowRect(button, &buttonRect);
  const POINT press = Centre(button);
  ASSERT_EQ(::WindowFromPoint(press), button);
  input::MoveTo(press.x, press.y);
  input::Press();
  mv::PumpMessages();
  CZoomPanePanel* pane = CZoomPanePanel::Current();
  ASSERT_NE(pane, nullptr);
  const SCROLLINFO h = Info(true), v = Info(false);
  const ZoomPaneGeometry geometry = ComputeZoomPaneGeometry(h.nMax - h.nMin, v.nMax - v.nMin);
  EXPECT_EQ(pane->GetScale(), geometry.scale);
  RECT paneRect{};
  pane->GetWindowRect(&paneRect);
  EXPECT_EQ(paneRect.right, buttonRect.right);
  EXPECT_EQ(paneRect.bottom, buttonRect.bottom);
  EXPECT_EQ(paneRect.right - paneRect.left, geometry.size.cx);
  EXPECT_EQ(paneRect.bottom - paneRect.top, geometry.size.cy);
  EXPECT_NE(pane->GetExStyle() & WS_EX_LAYERED, 0u);
  EXPECT_NE(pane->GetThumbnail(), nullptr);
  POINT cursor{};
  ::GetCursorPos(&cursor);
  EXPECT_EQ(cursor.x, buttonRect.right - geometry.size.cx / 2);
  EXPECT_EQ(cursor.y, buttonRect.bottom - geometry.size.cy / 2);
  EXPECT_FALSE(View().m_recordingHistory);

  // Five pixels right and three down scroll by the scale's multiple.
  const int x0 = Scroller().Horizontal().position, y0 = Scroller().Vertical().position;
  input::MoveTo(cursor.x + 5, cursor.y + 3);
  mv::PumpMessages();
  EXPECT_EQ(Scroller().Horizontal().position, x0 + 5 * pane->GetScale());
  EXPECT_EQ(Scroller().Vertical().position, y0 + 3 * pane->GetScale());
  POINT held{};
  ::GetCursorPos(&held);
  EXPECT_EQ(held.x, cursor.x);
  EXPECT_EQ(held.y, cursor.y);

  // A move far to the right stops at the scroll limit as the bar has it
  // (the view then lets its range grow by what it shows past the page).
  for (int i = 0; i < 2; ++i) {
    const SCROLLINFO end = Info(true);
    const int limit = end.nMax - static_cast<int>(end.nPage) + 1;
    input::MoveTo(cursor.x + 10000, cursor.y);
    mv::PumpMessages();
    EXPECT_EQ(Scroller().Horizontal().position, limit);
  }

  input::Release();
  mv::PumpMessages();
  EXPECT_EQ(CZoomPanePanel::Current(), nullptr);
  EXPECT_TRUE(View().m_recordingHistory);
}

}  // namespace
}  // namespace mv::paneltests
