#include "platform/controls/common_controls.h"
#include "platform/controls/tests/controls_test_support.h"

namespace mv::testing {
namespace {

class UpDown : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    OnParent() = [this](HWND, UINT m, WPARAM wp, LPARAM lp) -> std::optional<LRESULT> {
      if (m == WM_NOTIFY) {
        auto* nm = reinterpret_cast<NMUPDOWN*>(lp);
        if (nm->hdr.code != UDN_DELTAPOS) return std::nullopt;
        m_events.push_back("delta " + std::to_string(nm->iPos) + " " + std::to_string(nm->iDelta));
        if (m_veto) return 1;
        if (m_replaceDelta) nm->iDelta = m_replaceDelta;
        return 0;
      }
      if (m == WM_VSCROLL)
        m_events.push_back((LOWORD(wp) == SB_THUMBPOSITION ? "pos " + std::to_string(static_cast<SHORT>(HIWORD(wp))) : std::string("end")));
      return std::nullopt;
    };
  }
  void ClickHalf(HWND updown, bool up) {
    RECT r;
    GetWindowRect(updown, &r);
    input::Click((r.left + r.right) / 2, up ? r.top + 2 : r.bottom - 2);
    PumpMessages();
  }
  std::vector<std::string> m_events;
  bool m_veto = false;
  int m_replaceDelta = 0;
};

TEST_F(UpDown, DefaultRangeIsReversedSoUpLowersTheValue) {
  HWND ud = Make(UPDOWN_CLASS, 0, 40, 100, 10, 16, 24);
  EXPECT_EQ(SendMessageW(ud, UDM_GETRANGE, 0, 0), LRESULT(MAKELONG(0, 100)));  // upper low, lower high
  SendMessageW(ud, UDM_SETPOS, 0, MAKELPARAM(50, 0));
  ClickHalf(ud, true);
  EXPECT_EQ(m_events, (std::vector<std::string>{"delta 50 -1", "pos 49", "end"}));
  m_events.clear();
  ClickHalf(ud, false);
  EXPECT_EQ(m_events, (std::vector<std::string>{"delta 49 1", "pos 50", "end"}));
  EXPECT_EQ(LOWORD(SendMessageW(ud, UDM_GETPOS, 0, 0)), 50);
}

TEST_F(UpDown, DeltaPosVetoAndChangedDelta) {
  HWND buddy = Make(WC_EDIT, ES_AUTOHSCROLL, 41, 10, 10, 80, 22);
  HWND ud = Make(UPDOWN_CLASS, UDS_SETBUDDYINT | UDS_ALIGNRIGHT, 40, 100, 10, 16, 22);
  SendMessageW(ud, UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy), 0);
  SendMessageW(ud, UDM_SETRANGE32, 0, 2000);
  SendMessageW(ud, UDM_SETPOS32, 0, 1233);
  EXPECT_EQ(Text(buddy), u"1,233");
  RECT b, u;
  GetWindowRect(buddy, &b);
  GetWindowRect(ud, &u);
  EXPECT_EQ(u.left, b.right);  // aligned on the buddy's right edge

  m_veto = true;
  ClickHalf(ud, true);
  EXPECT_EQ(m_events, (std::vector<std::string>{"delta 1233 1", "end"}));
  EXPECT_EQ(Text(buddy), u"1,233");
  m_veto = false;
  m_replaceDelta = 10;
  m_events.clear();
  ClickHalf(ud, true);
  EXPECT_EQ(m_events, (std::vector<std::string>{"delta 1233 1", "pos 1243", "end"}));
  EXPECT_EQ(Text(buddy), u"1,243");
}

TEST_F(UpDown, BuddyTextIsReadBeforeEachStep) {
  HWND buddy = Make(WC_EDIT, ES_AUTOHSCROLL, 41, 10, 10, 80, 22);
  HWND ud = Make(UPDOWN_CLASS, UDS_SETBUDDYINT | UDS_NOTHOUSANDS | UDS_AUTOBUDDY, 40, 100, 10, 16, 22);
  EXPECT_EQ(SendMessageW(ud, UDM_GETBUDDY, 0, 0), reinterpret_cast<LRESULT>(buddy));
  SendMessageW(ud, UDM_SETRANGE, 0, MAKELPARAM(5000, 0));
  SetWindowTextW(buddy, u"1999");
  ClickHalf(ud, true);
  EXPECT_EQ(Text(buddy), u"2000");
  SetWindowTextW(buddy, u"abc");
  EXPECT_EQ(HIWORD(SendMessageW(ud, UDM_GETPOS, 0, 0)), 1);  // not a number
  BOOL failed = FALSE;
  EXPECT_EQ(SendMessageW(ud, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&failed)), 2000);
  EXPECT_TRUE(failed);
}

TEST_F(UpDown, EndsClampOrWrap) {
  struct Case { const char* name; DWORD style; int start; bool up; int want; };
  const Case kCases[] = {
      {"clamped at the top", 0, 10, true, 10},
      {"wraps past the top", UDS_WRAP, 10, true, 0},
      {"wraps past the bottom", UDS_WRAP, 0, false, 10},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    HWND ud = Make(UPDOWN_CLASS, c.style, 40, 100, 10, 16, 24);
    SendMessageW(ud, UDM_SETRANGE, 0, MAKELPARAM(10, 0));
    SendMessageW(ud, UDM_SETPOS32, 0, c.start);
    ClickHalf(ud, c.up);
    EXPECT_EQ(SendMessageW(ud, UDM_GETPOS32, 0, 0), c.want);
    DestroyWindow(ud);
  }
}

}  // namespace
}  // namespace mv::testing
