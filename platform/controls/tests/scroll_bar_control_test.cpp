#include "platform/controls/tests/controls_test_support.h"

namespace mv::testing {
namespace {

using ScrollBarControl = ControlTest;

TEST_F(ScrollBarControl, RangePageAndPositionAreKeptConsistent) {
  HWND bar = Make(WC_SCROLLBAR, SBS_HORZ, 30, 10, 10, 200, 17);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 500, 0};
  EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &si, TRUE), 90);  // the last full page
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 90);
  EXPECT_EQ(SetScrollPos(bar, SB_CTL, 5, TRUE), 90);
  int lo = 0, hi = 0;
  GetScrollRange(bar, SB_CTL, &lo, &hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 99);
  SetScrollRange(bar, SB_CTL, 0, 3, TRUE);  // the page shrinks to the range
  SCROLLINFO out{sizeof out, SIF_ALL, 0, 0, 0, 0, 0};
  GetScrollInfo(bar, SB_CTL, &out);
  EXPECT_EQ(out.nPage, 4u);
  EXPECT_EQ(out.nPos, 0);
}

TEST_F(ScrollBarControl, MouseReportsToTheParentWhichMovesThePosition) {
  HWND bar = Make(WC_SCROLLBAR, SBS_VERT, 30, 10, 10, 17, 200);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 100, 20, 0, 0};
  SetScrollInfo(bar, SB_CTL, &si, TRUE);
  std::vector<std::pair<WORD, int>> reports;
  OnParent() = [&](HWND, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
    if (m == WM_HSCROLL) ADD_FAILURE() << "a vertical bar reports WM_VSCROLL";
    if (m != WM_VSCROLL) return std::nullopt;
    EXPECT_EQ(reinterpret_cast<HWND>(lp), bar);
    reports.push_back({LOWORD(wp), static_cast<SHORT>(HIWORD(wp))});
    if (LOWORD(wp) == SB_LINEDOWN) SetScrollPos(bar, SB_CTL, GetScrollPos(bar, SB_CTL) + 1, TRUE);
    if (LOWORD(wp) == SB_PAGEDOWN) SetScrollPos(bar, SB_CTL, GetScrollPos(bar, SB_CTL) + 20, TRUE);
    if (LOWORD(wp) == SB_THUMBPOSITION) SetScrollPos(bar, SB_CTL, static_cast<SHORT>(HIWORD(wp)), TRUE);
    return 0;
  };
  RECT r;
  GetWindowRect(bar, &r);
  input::Click(r.left + 8, r.bottom - 5);  // the down arrow
  PumpMessages();
  EXPECT_EQ(reports, (std::vector<std::pair<WORD, int>>{{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}));
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 1);

  // Held on the arrow, the line steps repeat.
  reports.clear();
  input::MoveTo(r.left + 8, r.bottom - 5);
  input::Press();
  PumpMessages();
  m_clock.Advance(400);
  PumpMessages();
  m_clock.Advance(50);
  PumpMessages();
  input::Release();
  PumpMessages();
  EXPECT_EQ(std::count(reports.begin(), reports.end(), std::make_pair(WORD(SB_LINEDOWN), 0)), 3);

  reports.clear();
  input::Click(r.left + 8, r.bottom - 30);  // the shaft below the thumb
  PumpMessages();
  EXPECT_EQ(reports.front().first, SB_PAGEDOWN);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 24);

  // Dragging the thumb to the end tracks and then sets the last position.
  reports.clear();
  SetScrollPos(bar, SB_CTL, 0, TRUE);
  input::MoveTo(r.left + 8, r.top + 17 + 5);
  input::Press();
  input::MoveTo(r.left + 8, r.bottom + 50);
  input::Release();
  PumpMessages();
  ASSERT_GE(reports.size(), 3u);
  EXPECT_EQ(reports[reports.size() - 3].first, SB_THUMBTRACK);
  EXPECT_EQ(reports[reports.size() - 2], std::make_pair(WORD(SB_THUMBPOSITION), 81));
  EXPECT_EQ(reports.back().first, SB_ENDSCROLL);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 81);
}

TEST_F(ScrollBarControl, KeysReportLinePagesAndEnds) {
  HWND bar = Make(WC_SCROLLBAR, SBS_HORZ | WS_TABSTOP, 30, 10, 10, 200, 17);
  std::vector<WORD> codes;
  OnParent() = [&](HWND, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_HSCROLL) codes.push_back(LOWORD(wp));
    return std::nullopt;
  };
  SetFocus(bar);
  Keys({VK_RIGHT, VK_UP, VK_NEXT, VK_HOME});
  EXPECT_EQ(codes, (std::vector<WORD>{SB_LINERIGHT, SB_ENDSCROLL, SB_ENDSCROLL, SB_PAGERIGHT, SB_ENDSCROLL,
                                      SB_LEFT, SB_ENDSCROLL}));
}

TEST_F(ScrollBarControl, ArrowButtonsShowWhichWayTheyScrollGreyWhereTheyCannot) {
  HWND bar = Make(WC_SCROLLBAR, SBS_HORZ, 30, 10, 10, 200, 17);
  SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
  SetScrollInfo(bar, SB_CTL, &si, TRUE);
  EnableScrollBar(bar, SB_CTL, ESB_DISABLE_LEFT);
  UpdateWindow(bar);
  // Counts the pixels of `colour` in the button that starts at `left`.
  auto count = [&](int left, int colour) {
    HDC desk = GetDC(nullptr);
    int n = 0;
    for (int y = 12; y < 25; ++y)
      for (int x = left + 2; x < left + 15; ++x) n += GetPixel(desk, x, y) == GetSysColor(colour) ? 1 : 0;
    ReleaseDC(nullptr, desk);
    return n;
  };
  // The parent sits at the screen's origin; the bar at (10, 10).
  EXPECT_EQ(count(10, COLOR_BTNTEXT), 0);
  EXPECT_GT(count(10, COLOR_GRAYTEXT), 3) << "a grey left arrow where the bar is at its start";
  EXPECT_GT(count(10 + 200 - 17, COLOR_BTNTEXT), 3) << "a dark right arrow";
}

}  // namespace
}  // namespace mv::testing
