#include "platform/controls/tests/common_controls_test_support.h"

namespace mv::testing {
namespace {

class Tooltip : public CommonControlTest {
 protected:
  void SetUp() override {
    CommonControlTest::SetUp();
    m_tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASS, u"", WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0,
                            0, m_parent, nullptr, nullptr, nullptr);
    m_button = Make(WC_BUTTON, BS_PUSHBUTTON, 90, 20, 20, 80, 30, u"Tool");
    m_other = Make(WC_BUTTON, BS_PUSHBUTTON, 91, 150, 20, 80, 30, u"Other");
  }
  void AddTool(HWND window, LPWSTR text) {
    TOOLINFOW ti{};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_IDISHWND;
    ti.hwnd = m_parent;
    ti.uId = reinterpret_cast<UINT_PTR>(window);
    ti.lpszText = text;
    ASSERT_TRUE(SendMessageW(m_tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti)));
  }
  // Moves the pointer over a window and relays the move, as a frame's
  // message filter would.
  void HoverOver(HWND window, int dx = 0) {
    RECT r;
    GetWindowRect(window, &r);
    const POINT screen{(r.left + r.right) / 2 + dx, (r.top + r.bottom) / 2};
    POINT client = screen;
    ScreenToClient(window, &client);
    SetCursorPos(screen.x, screen.y);
    MSG msg{window, WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y), static_cast<DWORD>(GetMessageTime()), screen};
    SendMessageW(m_tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
  }
  void Wait(std::uint64_t ms) {
    m_clock.Advance(ms);
    PumpMessages();
  }
  std::u16string ShownText() {
    TOOLINFOW ti{};
    char16_t buffer[80] = {};
    ti.lpszText = buffer;
    if (!SendMessageW(m_tip, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&ti))) return {};
    SendMessageW(m_tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&ti));
    return buffer;
  }

  HWND m_tip = nullptr, m_button = nullptr, m_other = nullptr;
};

TEST_F(Tooltip, ShowsAfterTheInitialDelayAndPopsAfterAutoPop) {
  AddTool(m_button, const_cast<LPWSTR>(u"Does the thing"));
  SendMessageW(m_tip, TTM_SETDELAYTIME, TTDT_INITIAL, 400);
  SendMessageW(m_tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 3000);
  EXPECT_EQ(SendMessageW(m_tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 400);
  HoverOver(m_button);
  Wait(399);
  EXPECT_FALSE(IsWindowVisible(m_tip));
  Wait(2);
  EXPECT_TRUE(IsWindowVisible(m_tip));
  EXPECT_EQ(Only({TTN_SHOW, TTN_POP}), (std::vector<UINT>{TTN_SHOW}));
  EXPECT_EQ(ShownText(), u"Does the thing");
  // Drawn in the info colours below the pointer.
  RECT r;
  GetWindowRect(m_tip, &r);
  EXPECT_EQ(ScreenPixel(r.left + 2, r.top + 2), GetSysColor(COLOR_INFOBK));
  POINT cursor;
  GetCursorPos(&cursor);
  EXPECT_GT(r.top, cursor.y);
  Wait(3000);
  EXPECT_FALSE(IsWindowVisible(m_tip));
  EXPECT_EQ(Only({TTN_SHOW, TTN_POP}), (std::vector<UINT>{TTN_SHOW, TTN_POP}));
  // Resting on the same tool does not bring it back.
  HoverOver(m_button, 1);
  Wait(5000);
  EXPECT_FALSE(IsWindowVisible(m_tip));
}

TEST_F(Tooltip, CallbackTextIsAskedOfTheToolsWindowAndClicksHideTheTip) {
  AddTool(m_button, LPSTR_TEXTCALLBACKW);
  UINT_PTR askedFor = 0;
  m_answer = [&](NMHDR* hdr) -> std::optional<LRESULT> {
    if (hdr->code == TTN_GETDISPINFOW) {
      auto* di = reinterpret_cast<NMTTDISPINFOW*>(hdr);
      askedFor = hdr->idFrom;
      EXPECT_TRUE(di->uFlags & TTF_IDISHWND);
      CopyTestText(u"On demand", di->szText, 80);
    }
    return std::nullopt;
  };
  HoverOver(m_button);
  Wait(GetDoubleClickTime() + 1);
  EXPECT_TRUE(IsWindowVisible(m_tip));
  EXPECT_EQ(askedFor, reinterpret_cast<UINT_PTR>(m_button));
  MSG click{m_button, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5), 0, {}};
  SendMessageW(m_tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&click));
  EXPECT_FALSE(IsWindowVisible(m_tip));
  EXPECT_EQ(Only({TTN_GETDISPINFOW, TTN_SHOW, TTN_POP}), (std::vector<UINT>{TTN_GETDISPINFOW, TTN_SHOW, TTN_POP}));
}

TEST_F(Tooltip, MovingFromOneToolToTheNextUsesTheReshowDelay) {
  AddTool(m_button, const_cast<LPWSTR>(u"First"));
  AddTool(m_other, const_cast<LPWSTR>(u"Second"));
  SendMessageW(m_tip, TTM_SETDELAYTIME, TTDT_AUTOMATIC, 500);  // reshow 100, autopop 5000
  EXPECT_EQ(SendMessageW(m_tip, TTM_GETDELAYTIME, TTDT_RESHOW, 0), 100);
  HoverOver(m_button);
  Wait(501);
  EXPECT_TRUE(IsWindowVisible(m_tip));
  HoverOver(m_other);
  EXPECT_FALSE(IsWindowVisible(m_tip));  // the first tip went at once
  Wait(101);
  EXPECT_TRUE(IsWindowVisible(m_tip));
  EXPECT_EQ(ShownText(), u"Second");
  // Leaving every tool pops the tip; a deactivated tooltip shows nothing.
  MSG away{m_parent, WM_MOUSEMOVE, 0, MAKELPARAM(300, 250), 0, {}};
  SendMessageW(m_tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&away));
  EXPECT_FALSE(IsWindowVisible(m_tip));
  SendMessageW(m_tip, TTM_ACTIVATE, FALSE, 0);
  HoverOver(m_button);
  Wait(2000);
  EXPECT_FALSE(IsWindowVisible(m_tip));
  EXPECT_EQ(SendMessageW(m_tip, TTM_GETTOOLCOUNT, 0, 0), 2);
}

TEST_F(Tooltip, SubclassedToolsRelayTheirOwnMouseMessages) {
  TOOLINFOW ti{};
  ti.cbSize = sizeof ti;
  ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  ti.hwnd = m_parent;
  ti.uId = reinterpret_cast<UINT_PTR>(m_other);
  ti.lpszText = const_cast<LPWSTR>(u"Auto");
  SendMessageW(m_tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
  const POINT c = Centre(m_other);
  input::MoveTo(c.x, c.y);
  PumpMessages();
  Wait(GetDoubleClickTime() + 1);
  EXPECT_TRUE(IsWindowVisible(m_tip));
  // The button still works as a button.
  ClickOn(m_other);
  EXPECT_EQ(Codes(91), (std::vector<WORD>{BN_CLICKED}));
}

}  // namespace
}  // namespace mv::testing
