#include "platform/user/modal_loop.h"
#include "platform/user/tests/user_test_support.h"

namespace mv::testing {
namespace {

using MessageLoop = UserTest;

TEST_F(MessageLoop, SendRunsNowPostRunsAfterTheSenderReturns) {
  HWND top = Top(0, 0, 100, 100);
  std::vector<int> order;
  OnMessage() = [&](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_COMMAND) return std::nullopt;
    order.push_back(static_cast<int>(w));
    if (w == 1) {
      PostMessageW(h, WM_COMMAND, 2, 0);
      SendMessageW(h, WM_COMMAND, 3, 0);  // re-entrant
      order.push_back(-1);                // the handler returns here
    }
    return 0;
  };
  SendMessageW(top, WM_COMMAND, 1, 0);
  EXPECT_EQ(order, (std::vector<int>{1, 3, -1}));
  PumpMessages();
  EXPECT_EQ(order, (std::vector<int>{1, 3, -1, 2}));
}

TEST_F(MessageLoop, QueueOrderAndQuit) {
  HWND top = Top(0, 0, 100, 100);
  PumpMessages();
  PostMessageW(top, WM_USER + 1, 0, 0);
  PostThreadMessageW(GetCurrentThreadId(), WM_USER + 2, 0, 0);
  PostQuitMessage(3);
  PostMessageW(top, WM_USER + 3, 0, 0);
  MSG msg;
  std::vector<UINT> got;
  while (GetMessageW(&msg, nullptr, 0, 0)) got.push_back(msg.message);
  EXPECT_EQ(got, (std::vector<UINT>{WM_USER + 1, WM_USER + 2, WM_USER + 3}));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 3u);

  // Filters: by window and by range.
  HWND other = Top(0, 0, 10, 10);
  PumpMessages();
  PostMessageW(top, WM_USER + 5, 0, 0);
  PostMessageW(other, WM_USER + 6, 0, 0);
  EXPECT_TRUE(PeekMessageW(&msg, other, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 6);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_USER + 6, WM_USER + 9, PM_NOREMOVE));
  EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 5, WM_USER + 5, PM_REMOVE));
}

TEST_F(MessageLoop, PostFromAnotherThreadWakesTheLoop) {
  HWND top = Top(0, 0, 10, 10);
  PumpMessages();
  std::thread worker([top] { PostMessageW(top, WM_USER + 7, 42, 0); });
  MSG msg;
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  worker.join();
  EXPECT_EQ(msg.message, WM_USER + 7);
  EXPECT_EQ(msg.wParam, 42u);
}

TEST_F(MessageLoop, RegisteredMessagesShareIdsByName) {
  const UINT a = RegisterWindowMessageW(u"MVSTOOLBAR_CUSTOMIZE");
  EXPECT_GE(a, 0xC000u);
  EXPECT_EQ(RegisterWindowMessageW(u"mvstoolbar_customize"), a);
  const UINT b = RegisterWindowMessageW(u"Command With Data");
  EXPECT_NE(a, b);
  EXPECT_EQ(RegisterClipboardFormatW(u"Command With Data"), b);
  EXPECT_EQ(RegisterWindowMessageW(u""), 0u);
  char16_t name[32];
  EXPECT_EQ(GetClipboardFormatNameW(b, name, 32), 17);
  EXPECT_EQ(std::u16string(name), u"Command With Data");
}

TEST_F(MessageLoop, TimersCoalesceUnderTheFakeClock) {
  HWND top = Top(0, 0, 10, 10);
  PumpMessages();
  ASSERT_EQ(SetTimer(top, 7, 100, nullptr), 7u);
  m_clock.Advance(99);
  PumpMessages();
  EXPECT_EQ(Count(WM_TIMER), 0);
  m_clock.Advance(251);  // three and a half periods
  PumpMessages();
  ASSERT_EQ(Count(WM_TIMER), 1);
  EXPECT_EQ(Messages(WM_TIMER)[0].wParam, 7u);
  m_clock.Advance(100);
  PumpMessages();
  EXPECT_EQ(Count(WM_TIMER), 2);
  EXPECT_TRUE(KillTimer(top, 7));
  EXPECT_FALSE(KillTimer(top, 7));
  m_clock.Advance(1000);
  PumpMessages();
  EXPECT_EQ(Count(WM_TIMER), 2);

  // A thread timer with a callback, and the timer of a destroyed window.
  static int calls = 0;
  calls = 0;
  const UINT_PTR id = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) { ++calls; });
  EXPECT_NE(id, 0u);
  SetTimer(top, 8, 50, nullptr);
  DestroyWindow(top);
  m_clock.Advance(60);
  PumpMessages();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Count(WM_TIMER), 2);
  EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST_F(MessageLoop, GetMessageWaitsForATimerOnTheFakeClock) {
  HWND top = Top(0, 0, 10, 10);
  PumpMessages();
  SetTimer(top, 1, 100, nullptr);
  std::thread stepper([this] {
    FakeClock::AwaitWaiters(1);
    m_clock.Advance(100);
  });
  MSG msg;
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  stepper.join();
  EXPECT_EQ(msg.message, WM_TIMER);
}

// A zero period means the shortest one (10 ms): a modal loop gets no
// WM_TIMER until the clock has reached it, then exactly one.
TEST_F(MessageLoop, ZeroPeriodTimerFiresInsideAModalLoop) {
  HWND top = Top(0, 0, 100, 100);
  HWND owner = Child(top, 0, 0, 50, 50);
  PumpMessages();
  int idles = 0;
  OnMessage() = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_ENTERIDLE && h == top) {
      ++idles;
      m_clock.Advance(10);  // time moves only while the loop is idle
      return 0;
    }
    return std::nullopt;
  };
  SetCapture(owner);
  const DWORD start = GetTickCount();
  ASSERT_EQ(SetTimer(owner, 3, 0, nullptr), 3u);
  ModalLoop loop(owner);
  MSG msg;
  int timers = 0;
  while (loop.Next(&msg)) {
    if (msg.message == WM_TIMER && msg.hwnd == owner && msg.wParam == 3) {
      ++timers;
      EXPECT_EQ(GetTickCount() - start, 10u);
      KillTimer(owner, 3);
      loop.End();
    }
    DispatchMessageW(&msg);
  }
  EXPECT_EQ(loop.Reason(), ModalEnd::Done);
  EXPECT_EQ(timers, 1);
  EXPECT_EQ(idles, 1);
  ReleaseCapture();
}

TEST_F(MessageLoop, ModalLoopEndsOnCancelModeAndOnCaptureLoss) {
  HWND owner = Top(0, 0, 100, 100);
  HWND other = Top(200, 0, 100, 100);
  PumpMessages();
  OnMessage() = [&](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER && h == other) {
      if (w == 1) SendMessageW(owner, WM_CANCELMODE, 0, 0);
      if (w == 2) SetCapture(other);
      return 0;
    }
    return std::nullopt;
  };
  struct Case { const char* name; WPARAM action; ModalEnd want; };
  const Case kCases[] = {{"cancel mode", 1, ModalEnd::Cancelled}, {"capture taken", 2, ModalEnd::CaptureLost}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    SetCapture(owner);
    PostMessageW(other, WM_USER, c.action, 0);
    PostMessageW(other, WM_USER + 50, 0, 0);  // must stay for the outer loop
    ModalLoop loop(owner);
    MSG msg;
    int handled = 0;
    while (loop.Next(&msg)) {
      DispatchMessageW(&msg);
      ++handled;
    }
    EXPECT_EQ(loop.Reason(), c.want);
    EXPECT_EQ(handled, 1);
    EXPECT_NE(GetCapture(), owner);
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_USER + 50, WM_USER + 50, PM_REMOVE));
    ReleaseCapture();
  }

  // A dialog's loop (no capture needed) goes on after WM_CANCELMODE, which
  // disabling its owner for a nested dialog sends.
  {
    PostMessageW(other, WM_USER, 1, 0);
    PostMessageW(other, WM_USER + 51, 0, 0);
    ModalLoop loop(owner, false, MSGF_DIALOGBOX);
    MSG msg;
    int handled = 0;
    while (loop.Next(&msg)) {
      DispatchMessageW(&msg);
      if (++handled == 2) loop.End();
    }
    EXPECT_EQ(loop.Reason(), ModalEnd::Done);
    EXPECT_EQ(handled, 2);
  }

  // WM_QUIT ends the loop and stays for the outer one.
  SetCapture(owner);
  PostQuitMessage(0);
  {
    ModalLoop loop(owner);
    MSG msg;
    while (loop.Next(&msg)) DispatchMessageW(&msg);
    EXPECT_EQ(loop.Reason(), ModalEnd::Quit);
  }
  MSG msg;
  EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
}

TEST_F(MessageLoop, ModalLoopEndsWhenItsOwnerIsDestroyed) {
  HWND frame = Top(0, 0, 200, 200);
  HWND bar = Child(frame, 0, 0, 100, 20);
  PumpMessages();
  OnMessage() = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (h == bar && m == WM_LBUTTONUP) {
      DestroyWindow(frame);  // the parent goes while the child handles a click
      return 0;
    }
    return std::nullopt;
  };
  SetCapture(bar);
  input::Click(10, 10);
  ModalLoop loop(bar);
  MSG msg;
  while (loop.Next(&msg)) DispatchMessageW(&msg);
  EXPECT_EQ(loop.Reason(), ModalEnd::OwnerDestroyed);
  EXPECT_FALSE(IsWindow(bar));
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(MessageLoop, HooksCanDiscardInput) {
  HWND top = Top(0, 0, 100, 100);
  PumpMessages();
  static int mouseCalls = 0;
  static HHOOK mouseHook = nullptr;
  mouseCalls = 0;
  mouseHook = SetWindowsHookExW(
      WH_MOUSE,
      [](int code, WPARAM w, LPARAM l) -> LRESULT {
        ++mouseCalls;
        if (code == HC_ACTION && w == WM_LBUTTONDOWN) return 1;  // eaten
        return CallNextHookEx(mouseHook, code, w, l);
      },
      nullptr, GetCurrentThreadId());
  ASSERT_NE(mouseHook, nullptr);
  input::Click(50, 50);
  PumpMessages();
  EXPECT_EQ(Count(WM_LBUTTONDOWN), 0);
  EXPECT_EQ(Count(WM_LBUTTONUP), 1);
  EXPECT_EQ(mouseCalls, 3);  // move, down, up
  EXPECT_TRUE(UnhookWindowsHookEx(mouseHook));
  EXPECT_FALSE(UnhookWindowsHookEx(mouseHook));
  input::Click(50, 50);
  PumpMessages();
  EXPECT_EQ(Count(WM_LBUTTONDOWN), 1);

  // A low-level keyboard hook sees keys as they are queued and may swallow them.
  static std::vector<DWORD> seen;
  seen.clear();
  HHOOK kb = SetWindowsHookExW(
      WH_KEYBOARD_LL,
      [](int, WPARAM w, LPARAM l) -> LRESULT {
        const auto* k = reinterpret_cast<const KBDLLHOOKSTRUCT*>(l);
        seen.push_back(k->vkCode);
        return (k->vkCode == VK_F1 && w == WM_KEYDOWN) ? 1 : 0;
      },
      nullptr, 0);
  SetFocus(top);
  input::Key(VK_F1);
  input::Key('A');
  PumpMessages();
  EXPECT_EQ(seen, (std::vector<DWORD>{VK_F1, VK_F1, 'A', 'A'}));
  ASSERT_EQ(Count(WM_KEYDOWN), 1);
  EXPECT_EQ(Messages(WM_KEYDOWN)[0].wParam, static_cast<WPARAM>('A'));
  UnhookWindowsHookEx(kb);
}

TEST_F(MessageLoop, GetMessageHooksMayRewriteMessages) {
  HWND top = Top(0, 0, 10, 10);
  PumpMessages();
  HHOOK hook = SetWindowsHookExW(
      WH_GETMESSAGE,
      [](int, WPARAM removed, LPARAM l) -> LRESULT {
        auto* msg = reinterpret_cast<MSG*>(l);
        if (removed == PM_REMOVE && msg->message == WM_USER + 1) msg->message = WM_USER + 2;
        return 0;
      },
      nullptr, GetCurrentThreadId());
  PostMessageW(top, WM_USER + 1, 0, 0);
  PumpMessages();
  EXPECT_EQ(Count(WM_USER + 1), 0);
  EXPECT_EQ(Count(WM_USER + 2), 1);
  UnhookWindowsHookEx(hook);
}

// The class library attaches its objects this way: a CBT hook sees each new
// window before its first message and may put its own procedure in.
TEST_F(MessageLoop, CbtHookSeesWindowsBeingCreated) {
  static std::vector<UINT> early;
  static HWND refused = nullptr;
  early.clear();
  HHOOK hook = SetWindowsHookExW(
      WH_CBT,
      [](int code, WPARAM w, LPARAM l) -> LRESULT {
        if (code != HCBT_CREATEWND) return 0;
        const auto* cbt = reinterpret_cast<const CBT_CREATEWNDW*>(l);
        if (cbt->lpcs->lpszName && std::u16string(cbt->lpcs->lpszName) == u"no") {
          refused = reinterpret_cast<HWND>(w);
          return 1;
        }
        SetWindowLongPtrW(reinterpret_cast<HWND>(w), GWLP_WNDPROC,
                          reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                            early.push_back(m);
                            return DefWindowProcW(h, m, wp, lp);
                          }));
        return 0;
      },
      nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  HWND h = CreateWindowExW(0, u"Plain", u"yes", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(h, nullptr);
  ASSERT_FALSE(early.empty());
  EXPECT_EQ(early.front(), WM_NCCREATE);  // the hooked procedure saw everything
  EXPECT_EQ(CreateWindowExW(0, u"Plain", u"no", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_FALSE(IsWindow(refused));
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(SetWindowsHookExW(WH_KEYBOARD, [](int, WPARAM, LPARAM) -> LRESULT { return 0; }, nullptr, 0), nullptr);
}

}  // namespace
}  // namespace mv::testing
