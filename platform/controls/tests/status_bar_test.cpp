#include "platform/controls/tests/common_controls_test_support.h"

namespace mv::testing {
namespace {

class StatusBar : public CommonControlTest {
 protected:
  HWND MakeBar(DWORD style = 0) {
    return CreateWindowExW(0, STATUSCLASSNAME, u"Ready", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, m_parent,
                           reinterpret_cast<HMENU>(std::uintptr_t{80}), nullptr, nullptr);
  }
  static std::u16string PartText(HWND bar, int part) {
    char16_t buffer[64] = {};
    SendMessageW(bar, SB_GETTEXTW, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(buffer));
    return buffer;
  }
};

TEST_F(StatusBar, SitsOnTheParentsBottomEdgeAndFollowsItsSize) {
  HWND bar = MakeBar();
  RECT parent, r;
  GetClientRect(m_parent, &parent);
  GetWindowRect(bar, &r);
  EXPECT_EQ(r.bottom, parent.bottom);
  EXPECT_EQ(r.right - r.left, parent.right);
  EXPECT_GT(r.bottom - r.top, 10);
  EXPECT_EQ(PartText(bar, 0), u"Ready");
  MoveWindow(m_parent, 0, 0, 500, 250, TRUE);
  SendMessageW(bar, WM_SIZE, 0, 0);  // the frame passes its size on
  GetWindowRect(bar, &r);
  EXPECT_EQ(r.bottom, 250);
  EXPECT_EQ(r.right - r.left, 500);
}

TEST_F(StatusBar, PartsKeepTheirTextsAndSimpleModeKeepsThemAside) {
  HWND bar = MakeBar();
  const int rights[] = {100, 200, -1};
  ASSERT_TRUE(SendMessageW(bar, SB_SETPARTS, 3, reinterpret_cast<LPARAM>(rights)));
  int back[3] = {};
  EXPECT_EQ(SendMessageW(bar, SB_GETPARTS, 3, reinterpret_cast<LPARAM>(back)), 3);
  EXPECT_EQ(back[2], -1);
  SendMessageW(bar, SB_SETTEXTW, 1, reinterpret_cast<LPARAM>(u"Page 1"));
  SendMessageW(bar, SB_SETTEXTW, 2 | SBT_NOBORDERS, reinterpret_cast<LPARAM>(u"left\tmiddle"));
  EXPECT_EQ(PartText(bar, 1), u"Page 1");
  EXPECT_EQ(SendMessageW(bar, SB_GETTEXTLENGTHW, 2, 0), LRESULT(MAKELONG(11, SBT_NOBORDERS)));
  RECT r{};
  ASSERT_TRUE(SendMessageW(bar, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&r)));
  EXPECT_EQ(r.right, 200);
  EXPECT_GE(r.left, 100);

  SendMessageW(bar, SB_SIMPLE, TRUE, 0);
  EXPECT_TRUE(SendMessageW(bar, SB_ISSIMPLE, 0, 0));
  SendMessageW(bar, SB_SETTEXTW, SB_SIMPLEID, reinterpret_cast<LPARAM>(u"Menu help"));
  EXPECT_EQ(PartText(bar, SB_SIMPLEID), u"Menu help");
  SendMessageW(bar, SB_SIMPLE, FALSE, 0);
  EXPECT_EQ(PartText(bar, 1), u"Page 1");
  EXPECT_FALSE(SendMessageW(bar, SB_SETTEXTW, 5, reinterpret_cast<LPARAM>(u"none")));
}

TEST_F(StatusBar, OwnerDrawnPartGoesToTheParentWithItsValue) {
  std::vector<std::pair<UINT, ULONG_PTR>> drawn;
  m_extra = [&](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m != WM_DRAWITEM) return std::nullopt;
    const auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(l);
    drawn.push_back({dis->itemID, dis->itemData});
    FillSolidRect(dis->hDC, &dis->rcItem, RGB(0, 0, 255));
    return TRUE;
  };
  HWND bar = MakeBar();
  const int rights[] = {100, -1};
  SendMessageW(bar, SB_SETPARTS, 2, reinterpret_cast<LPARAM>(rights));
  PumpMessages();
  SendMessageW(bar, SB_SETTEXTW, 1 | SBT_OWNERDRAW, 0x1234);
  PumpMessages();
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back(), (std::pair<UINT, ULONG_PTR>{1, 0x1234}));
  EXPECT_EQ(SendMessageW(bar, SB_GETTEXTW, 1, 0), 0x1234);
  RECT r{};
  SendMessageW(bar, SB_GETRECT, 1, reinterpret_cast<LPARAM>(&r));
  const POINT p = ScreenOf(bar, Middle(r));
  EXPECT_EQ(ScreenPixel(p.x, p.y), RGB(0, 0, 255));
  // A click names the part.
  DWORD_PTR part = 99;
  m_answer = [&](NMHDR* hdr) -> std::optional<LRESULT> {
    if (hdr->code == NM_CLICK) part = reinterpret_cast<NMMOUSE*>(hdr)->dwItemSpec;
    return std::nullopt;
  };
  ClickAt(bar, POINT{50, 5});
  EXPECT_EQ(part, 0u);
}

}  // namespace
}  // namespace mv::testing
