#include "platform/controls/common_controls.h"
#include "platform/controls/tests/controls_test_support.h"

namespace mv::testing {
namespace {

using Progress = ControlTest;

TEST_F(Progress, ThirtyTwoBitRangesAndClampedPositions) {
  HWND bar = Make(PROGRESS_CLASS, 0, 60, 10, 10, 200, 20);
  EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, TRUE, 0), 0);
  EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, FALSE, 0), 100);
  EXPECT_EQ(SendMessageW(bar, PBM_SETRANGE32, 0, 200000), LRESULT(MAKELONG(0, 100)));  // the old range
  PBRANGE range{};
  EXPECT_EQ(SendMessageW(bar, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range)), 200000);
  EXPECT_EQ(range.iLow, 0);
  EXPECT_EQ(range.iHigh, 200000);
  EXPECT_EQ(SendMessageW(bar, PBM_SETPOS, 150000, 0), 0);
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 150000);
  SendMessageW(bar, PBM_DELTAPOS, 100000, 0);
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 200000);  // kept inside the range
  SendMessageW(bar, PBM_SETRANGE32, 0, 1000);  // a smaller range pulls the position in
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), 1000);

  // Painted share: the left quarter is filled, the rest is not.
  SendMessageW(bar, PBM_SETPOS, 250, 0);
  PumpMessages();
  RECT r;
  GetWindowRect(bar, &r);
  EXPECT_EQ(ScreenPixel(r.left + 40, r.top + 10), COLORREF(GetSysColor(COLOR_HIGHLIGHT)));
  EXPECT_EQ(ScreenPixel(r.left + 60, r.top + 10), COLORREF(GetSysColor(COLOR_BTNFACE)));
}

TEST_F(Progress, StepStartsOverPastTheEnd) {
  HWND bar = Make(PROGRESS_CLASS, 0, 60, 10, 10, 200, 20);
  SendMessageW(bar, PBM_SETRANGE32, 0, 100);
  EXPECT_EQ(SendMessageW(bar, PBM_SETSTEP, 30, 0), 10);
  std::vector<LRESULT> seen;
  for (int i = 0; i < 5; ++i) {
    SendMessageW(bar, PBM_STEPIT, 0, 0);
    seen.push_back(SendMessageW(bar, PBM_GETPOS, 0, 0));
  }
  EXPECT_EQ(seen, (std::vector<LRESULT>{30, 60, 90, 20, 50}));
}

}  // namespace
}  // namespace mv::testing
