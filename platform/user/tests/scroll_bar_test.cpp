#include <thread>

#include "platform/user/tests/user_test_support.h"

namespace mv::testing {
namespace {

class ScrollBars : public UserTest {
 protected:
  static std::vector<WORD> Codes(UINT message) {
    std::vector<WORD> codes;
    for (const Recorded& r : Log())
      if (r.message == message) codes.push_back(LOWORD(r.wParam));
    return codes;
  }
};

TEST_F(ScrollBars, RangeShowsAndHidesTheBar) {
  HWND view = Top(0, 0, 200, 150);
  RECT client;
  GetClientRect(view, &client);
  EXPECT_EQ(client.right, 200);

  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 999, 100, 2000, 0};
  EXPECT_EQ(SetScrollInfo(view, SB_VERT, &si, TRUE), 900);  // clamped to max - page + 1
  EXPECT_TRUE(GetWindowLongPtrW(view, GWL_STYLE) & WS_VSCROLL);
  GetClientRect(view, &client);
  EXPECT_EQ(client.right, 200 - GetSystemMetrics(SM_CXVSCROLL));

  SCROLLINFO got{sizeof got, SIF_ALL, 0, 0, 0, 0, 0};
  ASSERT_TRUE(GetScrollInfo(view, SB_VERT, &got));
  EXPECT_EQ(got.nMax, 999);
  EXPECT_EQ(got.nPage, 100u);
  EXPECT_EQ(SetScrollPos(view, SB_VERT, 10, TRUE), 900);
  EXPECT_EQ(GetScrollPos(view, SB_VERT), 10);

  si = SCROLLINFO{sizeof si, SIF_PAGE, 0, 0, 1000, 0, 0};  // everything fits: the bar goes
  SetScrollInfo(view, SB_VERT, &si, TRUE);
  EXPECT_FALSE(GetWindowLongPtrW(view, GWL_STYLE) & WS_VSCROLL);
  EXPECT_EQ(GetScrollPos(view, SB_VERT), 0);
  si.fMask = SIF_PAGE | SIF_DISABLENOSCROLL;  // ... unless asked to stay, disabled
  SetScrollInfo(view, SB_VERT, &si, TRUE);
  EXPECT_TRUE(GetWindowLongPtrW(view, GWL_STYLE) & WS_VSCROLL);

  int lo = 0, hi = 0;
  EXPECT_TRUE(SetScrollRange(view, SB_HORZ, 5, 50, FALSE));
  EXPECT_TRUE(GetScrollRange(view, SB_HORZ, &lo, &hi));
  EXPECT_EQ(lo, 5);
  EXPECT_EQ(hi, 50);
  EXPECT_TRUE(GetWindowLongPtrW(view, GWL_STYLE) & WS_HSCROLL);

  // A scroll-bar control gets the calls as messages.
  HWND control = Child(view, 0, 0, 16, 100, 7);
  SetScrollPos(control, SB_CTL, 3, TRUE);
  ASSERT_EQ(Count(SBM_SETPOS, control), 1);
  EXPECT_EQ(Messages(SBM_SETPOS, control)[0].wParam, 3u);
}

TEST_F(ScrollBars, ClicksAndThumbDragsBecomeScrollMessages) {
  HWND view = Top(0, 0, 216, 200);  // client 200 x 200 once the bar is there
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE, 0, 99, 50, 0, 0};
  SetScrollInfo(view, SB_VERT, &si, TRUE);
  PumpMessages();
  // Bar: x 200..216; arrows 0..16 and 184..200; thumb 16..100 (half the track).

  // Held on the down arrow: one step at once, another after the repeat
  // delay; the second step's handler lets go of the button.
  Log().clear();
  int steps = 0;
  OnMessage() = [&](HWND, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_VSCROLL && LOWORD(w) == SB_LINEDOWN && ++steps == 2) {
      input::MoveTo(208, 191);
      input::Release();
    }
    return std::nullopt;
  };
  std::thread clockHand([this] {
    FakeClock::AwaitWaiters(1);  // the tracking loop waits for its timer
    m_clock.Advance(450);
  });
  input::MoveTo(208, 190);
  input::Press();
  PumpMessages();
  clockHand.join();
  OnMessage() = nullptr;
  EXPECT_EQ(Codes(WM_VSCROLL), (std::vector<WORD>{SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL}));
  EXPECT_EQ(Count(WM_NCLBUTTONDOWN, view), 1);

  Log().clear();
  input::Click(208, 150);  // below the thumb
  PumpMessages();
  EXPECT_EQ(Codes(WM_VSCROLL), (std::vector<WORD>{SB_PAGEDOWN, SB_ENDSCROLL}));

  Log().clear();
  input::MoveTo(208, 30);  // on the thumb
  input::Press();
  input::MoveTo(208, 72);  // half of the free track (84 px) further
  input::MoveTo(208, 500);  // far below: the end
  input::Release();
  PumpMessages();
  std::vector<std::pair<WORD, WORD>> got;
  for (const Recorded& r : Messages(WM_VSCROLL)) got.emplace_back(LOWORD(r.wParam), HIWORD(r.wParam));
  const std::vector<std::pair<WORD, WORD>> want = {
      {SB_THUMBTRACK, 25}, {SB_THUMBTRACK, 50}, {SB_THUMBPOSITION, 50}, {SB_ENDSCROLL, 0}};
  EXPECT_EQ(got, want);
  EXPECT_EQ(GetScrollPos(view, SB_VERT), 0);  // the program moves the bar, not the system
  EXPECT_EQ(GetCapture(), nullptr);

  // A disabled bar ignores clicks.
  EnableScrollBar(view, SB_VERT, ESB_DISABLE_BOTH);
  Log().clear();
  input::Click(208, 190);
  PumpMessages();
  EXPECT_TRUE(Codes(WM_VSCROLL).empty());
}

}  // namespace
}  // namespace mv::testing
