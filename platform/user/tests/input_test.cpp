#include "platform/user/tests/user_test_support.h"

namespace mv::testing {
namespace {

using Input = UserTest;

TEST_F(Input, CapturedCoordinatesAreSignedAndMayBeNegative) {
  HWND top = Top(100, 100, 200, 200);
  HWND child = Child(top, 50, 50, 50, 50);
  PumpMessages();
  SetCapture(child);
  input::MoveTo(120, 110);  // left of and above the child, inside the parent
  input::MoveTo(10, 5);     // outside every window
  PumpMessages();
  const auto moves = Messages(WM_MOUSEMOVE, child);
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 120 - 150);
  EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 110 - 150);
  EXPECT_EQ(GET_X_LPARAM(moves[1].lParam), -140);
  EXPECT_EQ(GET_Y_LPARAM(moves[1].lParam), -145);
  EXPECT_EQ(Count(WM_MOUSEMOVE, top), 0);

  Log().clear();
  SetCapture(top);  // the child hears that it lost the capture, and to whom
  ASSERT_EQ(Count(WM_CAPTURECHANGED, child), 1);
  EXPECT_EQ(Messages(WM_CAPTURECHANGED)[0].lParam, reinterpret_cast<LPARAM>(top));
  ReleaseCapture();
  EXPECT_EQ(Count(WM_CAPTURECHANGED, top), 1);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Input, DoubleClicksOnlyForClassesThatAskForThem) {
  HWND plain = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE, u"Plain");
  HWND dbl = Top(200, 0, 100, 100, WS_POPUP | WS_VISIBLE, u"Dbl");
  PumpMessages();
  struct Case { const char* name; int x; int dx; std::uint64_t gapMs; UINT wantSecond; HWND hwnd; };
  const Case kCases[] = {
      {"double-click class", 250, 0, 100, WM_LBUTTONDBLCLK, dbl},
      {"plain class", 50, 0, 100, WM_LBUTTONDOWN, plain},
      {"too slow", 250, 0, 600, WM_LBUTTONDOWN, dbl},
      {"too far", 250, 3, 100, WM_LBUTTONDOWN, dbl},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    m_clock.Advance(5000);  // forget earlier clicks
    Log().clear();
    input::Click(c.x, 50);
    PumpMessages();
    m_clock.Advance(c.gapMs);
    input::Click(c.x + c.dx, 50);
    PumpMessages();
    std::vector<UINT> presses;
    for (const Recorded& r : Log())
      if (r.hwnd == c.hwnd && (r.message == WM_LBUTTONDOWN || r.message == WM_LBUTTONDBLCLK))
        presses.push_back(r.message);
    EXPECT_EQ(presses, (std::vector<UINT>{WM_LBUTTONDOWN, c.wantSecond}));
  }
}

TEST_F(Input, NoActivatePopupsNeverTakeActivationOrFocus) {
  HWND main = Top(0, 0, 300, 300, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND edit = Child(main, 10, 30, 100, 20);
  SetFocus(edit);
  HWND popup = Top(50, 50, 100, 100, WS_POPUP, u"Plain", WS_EX_TOOLWINDOW, main);
  OnMessage() = [popup](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (h == popup && m == WM_MOUSEACTIVATE) return MA_NOACTIVATE;
    return std::nullopt;
  };
  ShowWindow(popup, SW_SHOWNOACTIVATE);
  EXPECT_EQ(GetActiveWindow(), main);
  Log().clear();
  input::Click(80, 80);
  PumpMessages();
  EXPECT_EQ(Count(WM_MOUSEACTIVATE, popup), 1);
  EXPECT_EQ(Count(WM_LBUTTONDOWN, popup), 1);  // the click still arrives
  EXPECT_EQ(GetActiveWindow(), main);
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(Count(WM_ACTIVATE), 0);
  EXPECT_EQ(Count(WM_KILLFOCUS), 0);

  // A window that never activates cannot be given the focus either.
  HWND tip = Top(200, 200, 50, 20, WS_POPUP | WS_VISIBLE, u"Plain", WS_EX_NOACTIVATE);
  EXPECT_EQ(SetFocus(tip), nullptr);
  EXPECT_EQ(GetFocus(), edit);
  input::Click(210, 210);
  PumpMessages();
  EXPECT_EQ(GetActiveWindow(), main);

  // A plain click on another top-level window activates it.
  HWND second = Top(400, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  ShowWindow(main, SW_SHOW);
  SetActiveWindow(main);
  Log().clear();
  input::Click(450, 50);
  PumpMessages();
  EXPECT_EQ(GetActiveWindow(), second);
  ASSERT_EQ(Count(WM_ACTIVATE, second), 1);
  EXPECT_EQ(LOWORD(Messages(WM_ACTIVATE, second)[0].wParam), WA_CLICKACTIVE);
}

TEST_F(Input, FocusMessagesCarryTheOtherWindow) {
  HWND top = Top(0, 0, 200, 200);
  HWND a = Child(top, 0, 0, 50, 50, 1);
  HWND b = Child(top, 60, 0, 50, 50, 2);
  SetFocus(a);
  Log().clear();
  EXPECT_EQ(SetFocus(b), a);
  ASSERT_EQ(Count(WM_KILLFOCUS, a), 1);
  EXPECT_EQ(Messages(WM_KILLFOCUS, a)[0].wParam, reinterpret_cast<WPARAM>(b));
  ASSERT_EQ(Count(WM_SETFOCUS, b), 1);
  EXPECT_EQ(Messages(WM_SETFOCUS, b)[0].wParam, reinterpret_cast<WPARAM>(a));
  EXPECT_EQ(GetFocus(), b);

  // Hiding or disabling the focus window moves the focus away.
  ShowWindow(b, SW_HIDE);
  EXPECT_EQ(GetFocus(), top);
  SetFocus(a);
  EnableWindow(a, FALSE);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_FALSE(SetFocus(a));
}

TEST_F(Input, KeyboardMessagesStateAndTranslation) {
  HWND top = Top(0, 0, 200, 200);
  SetFocus(top);
  input::KeyDown(VK_SHIFT);
  EXPECT_LT(GetAsyncKeyState(VK_SHIFT), 0);  // at once
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);       // only when the loop gets there
  input::KeyDown('A');
  input::KeyDown('A');  // auto-repeat
  input::KeyUp('A');
  input::KeyUp(VK_SHIFT);
  PumpMessages();
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);
  const auto downs = Messages(WM_KEYDOWN);
  ASSERT_EQ(downs.size(), 3u);
  EXPECT_EQ(downs[1].lParam & (1 << 30), 0);            // first press: was up
  EXPECT_NE(downs[2].lParam & (1 << 30), 0);            // repeat: was down
  const auto chars = Messages(WM_CHAR);
  ASSERT_EQ(chars.size(), 2u);
  EXPECT_EQ(chars[0].wParam, static_cast<WPARAM>('A'));  // shifted
  const auto ups = Messages(WM_KEYUP);
  ASSERT_EQ(ups.size(), 2u);
  EXPECT_NE(static_cast<DWORD>(ups[0].lParam) & 0xC0000000u, 0u);

  // Alt turns keys into system keys; Ctrl+letter gives a control character.
  Log().clear();
  input::KeyDown(VK_MENU);
  input::Key('F');
  input::KeyUp(VK_MENU);
  input::KeyDown(VK_CONTROL);
  input::Key('C');
  input::KeyUp(VK_CONTROL);
  input::Text(u"\u00e9");
  PumpMessages();
  EXPECT_EQ(Count(WM_SYSKEYDOWN), 2);
  ASSERT_EQ(Count(WM_SYSCHAR), 1);
  EXPECT_EQ(Messages(WM_SYSCHAR)[0].wParam, static_cast<WPARAM>('f'));
  const auto ctrlChars = Messages(WM_CHAR);
  ASSERT_EQ(ctrlChars.size(), 2u);
  EXPECT_EQ(ctrlChars[0].wParam, 3u);
  EXPECT_EQ(ctrlChars[1].wParam, 0xE9u);
}

TEST_F(Input, WheelLeaveTrackingAndCursor) {
  HWND top = Top(0, 0, 200, 200);
  HWND child = Child(top, 0, 0, 100, 100);
  SetFocus(child);
  input::MoveTo(50, 50);
  PumpMessages();
  TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, child, HOVER_DEFAULT};
  EXPECT_TRUE(TrackMouseEvent(&tme));
  input::MoveTo(60, 60);
  PumpMessages();
  EXPECT_EQ(Count(WM_MOUSELEAVE), 0);
  input::MoveTo(150, 150);
  PumpMessages();
  EXPECT_EQ(Count(WM_MOUSELEAVE, child), 1);
  EXPECT_GT(Count(WM_SETCURSOR, child), 0);

  input::Wheel(-120);
  PumpMessages();
  ASSERT_EQ(Count(WM_MOUSEWHEEL, child), 1);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(Messages(WM_MOUSEWHEEL, child)[0].wParam), -120);
  EXPECT_EQ(Count(WM_MOUSEWHEEL, top), 1);  // passed up by the default handling
}

TEST_F(Input, InputMethodComposition) {
  HWND top = Top(0, 0, 200, 200);
  SetFocus(top);
  input::Compose(u"ka", 2);
  input::CommitComposition(u"\u304b");
  PumpMessages();
  std::vector<UINT> order;
  for (const Recorded& r : Log())
    if (r.message >= WM_IME_STARTCOMPOSITION && r.message <= WM_IME_COMPOSITION) order.push_back(r.message);
  EXPECT_EQ(order, (std::vector<UINT>{WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION, WM_IME_COMPOSITION,
                                      WM_IME_ENDCOMPOSITION}));
  ASSERT_EQ(Count(WM_CHAR), 1);  // the result becomes a character
  EXPECT_EQ(Messages(WM_CHAR)[0].wParam, 0x304Bu);

  // While composing, the window reads the string and the cursor.
  OnMessage() = [](HWND h, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_IME_COMPOSITION && (l & GCS_COMPSTR)) {
      HIMC imc = ImmGetContext(h);
      char16_t text[8] = {};
      const LONG bytes = ImmGetCompositionStringW(imc, GCS_COMPSTR, text, sizeof text);
      EXPECT_EQ(bytes, 4);
      EXPECT_EQ(std::u16string(text), u"ni");
      EXPECT_EQ(ImmGetCompositionStringW(imc, GCS_CURSORPOS, nullptr, 0), 1);
      ImmNotifyIME(imc, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
      ImmReleaseContext(h, imc);
    }
    return std::nullopt;
  };
  Log().clear();
  input::Compose(u"ni", 1);
  PumpMessages();
  EXPECT_EQ(Count(WM_IME_ENDCOMPOSITION), 1);
  EXPECT_EQ(Count(WM_CHAR), 0);
}

TEST_F(Input, ContextMenuHelpAndParentNotices) {
  HWND top = Top(100, 100, 200, 200);
  HWND child = Child(top, 10, 10, 50, 50, 9);
  SetFocus(child);
  input::Click(120, 130, 1);
  input::KeyDown(VK_SHIFT);
  input::Key(VK_F10);
  input::KeyUp(VK_SHIFT);
  // Shift let go before F10, as a quick hand (or xdotool) does it.
  input::KeyDown(VK_SHIFT);
  input::KeyDown(VK_F10);
  input::KeyUp(VK_SHIFT);
  input::KeyUp(VK_F10);
  input::Key(VK_APPS);
  input::Key(VK_F1);
  PumpMessages();
  const auto menus = Messages(WM_CONTEXTMENU, child);
  ASSERT_EQ(menus.size(), 4u);
  EXPECT_EQ(GET_X_LPARAM(menus[0].lParam), 120);  // screen coordinates of the click
  EXPECT_EQ(GET_Y_LPARAM(menus[0].lParam), 130);
  for (std::size_t i = 1; i < menus.size(); ++i) EXPECT_EQ(menus[i].lParam, -1) << i;  // from the keyboard
  EXPECT_EQ(Count(WM_CONTEXTMENU, top), 4);       // passed up by the default handling
  EXPECT_EQ(Count(WM_SYSCOMMAND, top), 0) << "Shift+F10 does not open the menu bar";
  ASSERT_EQ(Count(WM_HELP, child), 1);
  EXPECT_EQ(Count(WM_HELP, top), 1);
  const auto notices = Messages(WM_PARENTNOTIFY, top);
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(LOWORD(notices[0].wParam), WM_CREATE);  // the child was created
  EXPECT_EQ(HIWORD(notices[0].wParam), 9);
  const Recorded notice = notices[1];
  EXPECT_EQ(notice.wParam, WM_RBUTTONDOWN);
  EXPECT_EQ(GET_X_LPARAM(notice.lParam), 20);
}

TEST_F(Input, NonClientMessagesAndApplicationActivation) {
  HWND frame = Top(100, 100, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE, u"Plain");
  PumpMessages();
  Log().clear();
  input::Click(200, 110);  // on the caption
  m_clock.Advance(100);
  input::Click(200, 110);
  PumpMessages();
  ASSERT_EQ(Count(WM_NCLBUTTONDOWN, frame), 1);
  const Recorded down = Messages(WM_NCLBUTTONDOWN, frame)[0];
  EXPECT_EQ(down.wParam, static_cast<WPARAM>(HTCAPTION));
  EXPECT_EQ(GET_X_LPARAM(down.lParam), 200);  // screen coordinates
  // Non-client double clicks need no class style.
  EXPECT_EQ(Count(WM_NCLBUTTONDBLCLK, frame), 1);
  EXPECT_GT(Count(WM_NCMOUSEMOVE, frame), 0);
  EXPECT_EQ(Count(WM_LBUTTONDOWN), 0);
  EXPECT_TRUE(IsZoomed(frame));  // the caption double click maximised it

  Log().clear();
  DeactivateApplication();
  EXPECT_EQ(GetActiveWindow(), nullptr);
  ASSERT_EQ(Count(WM_ACTIVATEAPP, frame), 1);
  EXPECT_EQ(Messages(WM_ACTIVATEAPP, frame)[0].wParam, static_cast<WPARAM>(FALSE));
  EXPECT_EQ(Count(WM_ACTIVATE, frame), 1);
  input::Click(200, 300);
  PumpMessages();
  EXPECT_EQ(GetActiveWindow(), frame);
  EXPECT_EQ(Count(WM_ACTIVATEAPP, frame), 2);
}

TEST_F(Input, DisabledOwnerTakesNoInput) {
  HWND owner = Top(0, 0, 200, 200);
  HWND dialog = Top(300, 0, 100, 100, WS_POPUP | WS_VISIBLE, u"Plain", 0, owner);
  EnableWindow(owner, FALSE);  // as a modal dialog does
  EXPECT_EQ(GetActiveWindow(), dialog);
  Log().clear();
  input::Click(50, 50);
  PumpMessages();
  EXPECT_EQ(Count(WM_LBUTTONDOWN), 0);
  EXPECT_EQ(GetActiveWindow(), dialog);
  EXPECT_GT(Count(WM_SETCURSOR, owner), 0);  // told of the refused click
}

}  // namespace
}  // namespace mv::testing
