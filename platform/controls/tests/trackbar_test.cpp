#include "platform/controls/common_controls.h"
#include "platform/controls/tests/controls_test_support.h"

namespace mv::testing {
namespace {

class Trackbar : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    OnParent() = [this](HWND, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
      if (m == WM_HSCROLL) m_codes.push_back({LOWORD(wp), static_cast<SHORT>(HIWORD(wp))});
      if (m == WM_NOTIFY) {
        const auto* cd = reinterpret_cast<const NMCUSTOMDRAW*>(lp);
        if (cd->hdr.code != NM_CUSTOMDRAW) return std::nullopt;
        m_draws.push_back({cd->dwDrawStage, cd->dwItemSpec, cd->uItemState});
        return cd->dwDrawStage == CDDS_PREPAINT ? CDRF_NOTIFYITEMDRAW : CDRF_DODEFAULT;
      }
      return std::nullopt;
    };
  }
  struct Draw {
    DWORD stage;
    DWORD_PTR item;
    UINT state;
  };
  std::vector<std::pair<WORD, int>> m_codes;
  std::vector<Draw> m_draws;
};

TEST_F(Trackbar, DragTracksThenEndsWithPositionAndEndTrack) {
  HWND tb = Make(TRACKBAR_CLASS, TBS_HORZ, 50, 10, 10, 216, 30);  // 200 pixels of travel
  SendMessageW(tb, TBM_SETRANGE, FALSE, MAKELONG(0, 100));
  RECT thumb, win;
  SendMessageW(tb, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  GetWindowRect(tb, &win);
  const int x0 = win.left + (thumb.left + thumb.right) / 2, y = win.top + 15;
  input::MoveTo(x0, y);
  input::Press();
  input::MoveTo(x0 + 50, y);
  PumpMessages();
  // While the thumb is held the control has the focus: a repaint offers
  // the parent exactly the focus state first, and the thumb as selected.
  m_draws.clear();
  InvalidateRect(tb, nullptr, TRUE);
  UpdateWindow(tb);
  ASSERT_FALSE(m_draws.empty());
  EXPECT_EQ(m_draws.front().stage, CDDS_PREPAINT);
  EXPECT_EQ(m_draws.front().state, CDIS_FOCUS);
  const auto thumbDraw = std::find_if(m_draws.begin(), m_draws.end(), [](const Draw& d) { return d.item == TBCD_THUMB; });
  ASSERT_NE(thumbDraw, m_draws.end());
  EXPECT_EQ(thumbDraw->state, UINT(CDIS_FOCUS | CDIS_SELECTED));

  input::MoveTo(x0 + 100, y);
  input::Release();
  PumpMessages();
  EXPECT_EQ(m_codes, (std::vector<std::pair<WORD, int>>{{TB_THUMBTRACK, 25}, {TB_THUMBTRACK, 50}, {TB_THUMBPOSITION, 50}, {TB_ENDTRACK, 0}}));
  EXPECT_EQ(SendMessageW(tb, TBM_GETPOS, 0, 0), 50);
  EXPECT_EQ(GetFocus(), tb);
}

TEST_F(Trackbar, KeysAndChannelClicksStepByLineAndPage) {
  HWND tb = Make(TRACKBAR_CLASS, TBS_HORZ, 50, 10, 10, 216, 30);
  SendMessageW(tb, TBM_SETRANGE, FALSE, MAKELONG(0, 50));
  SendMessageW(tb, TBM_SETPOS, TRUE, 20);
  EXPECT_TRUE(m_codes.empty());  // the program's moves are silent
  EXPECT_EQ(SendMessageW(tb, TBM_GETPAGESIZE, 0, 0), 10);  // a fifth of the range
  SetFocus(tb);
  Keys({VK_RIGHT, VK_NEXT, VK_HOME});
  EXPECT_EQ(m_codes, (std::vector<std::pair<WORD, int>>{{TB_LINEDOWN, 0}, {TB_ENDTRACK, 0}, {TB_PAGEDOWN, 0},
                                                        {TB_ENDTRACK, 0}, {TB_TOP, 0}, {TB_ENDTRACK, 0}}));
  EXPECT_EQ(SendMessageW(tb, TBM_GETPOS, 0, 0), 0);
  m_codes.clear();
  RECT win;
  GetWindowRect(tb, &win);
  input::Click(win.right - 10, win.top + 15);  // channel right of the thumb
  PumpMessages();
  EXPECT_EQ(m_codes, (std::vector<std::pair<WORD, int>>{{TB_PAGEDOWN, 0}, {TB_ENDTRACK, 0}}));
  EXPECT_EQ(SendMessageW(tb, TBM_GETPOS, 0, 0), 10);
  SendMessageW(tb, TBM_SETPOS, TRUE, 500);
  EXPECT_EQ(SendMessageW(tb, TBM_GETPOS, 0, 0), 50);
}

}  // namespace
}  // namespace mv::testing
