#include <cstdint>
#include <memory>

#include "platform/user/tests/user_test_support.h"

namespace mv::testing {
namespace {

using WindowTree = UserTest;

TEST_F(WindowTree, RelationsAndEnumeration) {
  HWND top = Top(10, 10, 300, 200);
  HWND a = Child(top, 0, 0, 50, 50, 1);
  HWND b = Child(top, 60, 0, 50, 50, 2);
  HWND aa = Child(a, 0, 0, 10, 10, 3);
  EXPECT_EQ(GetParent(a), top);
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);  // the first child is on top
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
  EXPECT_TRUE(IsChild(top, aa));
  EXPECT_FALSE(IsChild(a, b));
  EXPECT_EQ(GetDlgItem(top, 2), b);
  EXPECT_EQ(GetDlgCtrlID(aa), 3);
  EXPECT_EQ(GetAncestor(aa, GA_ROOT), top);

  std::vector<HWND> seen;
  EnumChildWindows(
      top,
      [](HWND h, LPARAM p) -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen));
  EXPECT_EQ(seen, (std::vector<HWND>{a, aa, b}));
}

// Dialogs walk their controls with GW_CHILD/GW_HWNDNEXT for tab order and
// radio groups, so a new child goes below its siblings; hit testing and
// painting follow the same order.
TEST_F(WindowTree, NewChildrenStackBelowTheirSiblings) {
  HWND top = Top(0, 0, 300, 200, WS_POPUP | WS_VISIBLE);
  const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  HWND first = Child(top, 10, 10, 100, 100, 1, u"Dbl", style);
  HWND second = Child(top, 60, 60, 100, 100, 2, u"Plain", style);
  HWND third = Child(top, 200, 10, 50, 50, 3, u"Plain", style);
  EXPECT_EQ(GetWindow(top, GW_CHILD), first);
  EXPECT_EQ(GetWindow(first, GW_HWNDNEXT), second);
  EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), third);
  EXPECT_EQ(GetWindow(third, GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetWindow(first, GW_HWNDLAST), third);

  PumpMessages();
  const POINT overlap{80, 80};  // in both first and second
  EXPECT_EQ(ChildWindowFromPoint(top, overlap), first);
  EXPECT_EQ(WindowFromPoint(overlap), first);
  EXPECT_EQ(ScreenPixel(overlap.x, overlap.y), GetSysColor(COLOR_BTNFACE));  // first's background
  EXPECT_EQ(ScreenPixel(150, 150), GetSysColor(COLOR_WINDOW));               // second's own part

  SetWindowPos(second, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  PumpMessages();
  EXPECT_EQ(GetWindow(top, GW_CHILD), second);
  EXPECT_EQ(GetWindow(second, GW_HWNDNEXT), first);
  EXPECT_EQ(ChildWindowFromPoint(top, overlap), second);
  EXPECT_EQ(WindowFromPoint(overlap), second);
  EXPECT_EQ(ScreenPixel(overlap.x, overlap.y), GetSysColor(COLOR_WINDOW));

  // A topmost child still goes above the others.
  HWND pinned = CreateWindowExW(WS_EX_TOPMOST, u"Plain", u"", style, 0, 0, 10, 10, top,
                                reinterpret_cast<HMENU>(std::uintptr_t{4}), nullptr, nullptr);
  EXPECT_EQ(GetWindow(top, GW_CHILD), pinned);
  EXPECT_EQ(GetWindow(pinned, GW_HWNDNEXT), second);
}

TEST_F(WindowTree, HandlesAreNeverReused) {
  HWND first = Top(0, 0, 10, 10);
  ASSERT_TRUE(IsWindow(first));
  DestroyWindow(first);
  EXPECT_FALSE(IsWindow(first));
  for (int i = 0; i < 50; ++i) {
    HWND h = Top(0, 0, 10, 10);
    EXPECT_NE(h, first);
    DestroyWindow(h);
  }
  EXPECT_FALSE(IsWindow(first));
  EXPECT_FALSE(DestroyWindow(first));
  EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(std::uintptr_t{12345})));
}

TEST_F(WindowTree, DestroyOrderAndOwnedWindows) {
  HWND top = Top(0, 0, 100, 100);
  HWND child = Child(top, 0, 0, 10, 10);
  HWND grandchild = Child(child, 0, 0, 5, 5);
  HWND owned = Top(20, 20, 30, 30, WS_POPUP | WS_VISIBLE, u"Plain", 0, top);
  Log().clear();
  DestroyWindow(top);
  std::vector<std::pair<HWND, UINT>> order;
  for (const Recorded& r : Log())
    if (r.message == WM_DESTROY || r.message == WM_NCDESTROY) order.emplace_back(r.hwnd, r.message);
  const std::vector<std::pair<HWND, UINT>> want = {
      {owned, WM_DESTROY},      {owned, WM_NCDESTROY},     // owned windows go first
      {top, WM_DESTROY},        {child, WM_DESTROY},       {grandchild, WM_DESTROY},
      {grandchild, WM_NCDESTROY}, {child, WM_NCDESTROY},   {top, WM_NCDESTROY}};
  EXPECT_EQ(order, want);
  for (HWND h : {top, child, grandchild, owned}) EXPECT_FALSE(IsWindow(h));
}

// An object behind a window that deletes itself on WM_NCDESTROY, as the
// class library's windows do; the sanitizer build catches any later touch.
struct SelfDeleting {
  HWND hwnd = nullptr;
  int clicks = 0;
};

TEST_F(WindowTree, HandlerDestroysItsOwnWindow) {
  HWND top = Top(0, 0, 100, 100);
  auto* object = new SelfDeleting{top};
  SetWindowLongPtrW(top, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(object));
  OnMessage() = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    auto* o = reinterpret_cast<SelfDeleting*>(GetWindowLongPtrW(h, GWLP_USERDATA));
    if (m == WM_LBUTTONDOWN && o) {
      ++o->clicks;
      DestroyWindow(h);  // from inside its own handler
      return 0;
    }
    if (m == WM_NCDESTROY && o) {
      SetWindowLongPtrW(h, GWLP_USERDATA, 0);
      delete o;
    }
    return std::nullopt;
  };
  input::Click(50, 50);
  input::MoveTo(60, 60);
  EXPECT_GT(PumpMessages(), 0);
  EXPECT_FALSE(IsWindow(top));
  EXPECT_EQ(Count(WM_NCDESTROY, top), 1);
  EXPECT_EQ(SendMessageW(top, WM_USER, 0, 0), 0);  // a dead handle is ignored
  EXPECT_FALSE(PostMessageW(top, WM_USER, 0, 0));
}

TEST_F(WindowTree, CreateFailsWhenCreateAnswersMinusOne) {
  OnMessage() = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_CREATE) return -1;
    return std::nullopt;
  };
  EXPECT_EQ(Top(0, 0, 10, 10), nullptr);
  EXPECT_EQ(Count(WM_NCDESTROY), 1);
  EXPECT_EQ(CreateWindowExW(0, u"NoSuchClass", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(Child(nullptr, 0, 0, 1, 1), nullptr);  // a child needs a parent
}

TEST_F(WindowTree, TextPropertiesAndUserData) {
  HWND top = Top(0, 0, 10, 10);
  EXPECT_TRUE(SetWindowTextW(top, u"Drawing1"));
  char16_t buffer[5];
  EXPECT_EQ(GetWindowTextW(top, buffer, 5), 4);
  EXPECT_EQ(std::u16string(buffer), u"Draw");
  EXPECT_EQ(GetWindowTextLengthW(top), 8);
  int value = 7;
  EXPECT_TRUE(SetPropW(top, u"MvProp", &value));
  EXPECT_EQ(GetPropW(top, u"mvprop"), &value);  // names compare without case
  EXPECT_EQ(RemovePropW(top, u"MvProp"), &value);
  EXPECT_EQ(GetPropW(top, u"MvProp"), nullptr);
  SetWindowLongPtrW(top, GWLP_USERDATA, 42);
  EXPECT_EQ(GetWindowLongPtrW(top, GWLP_USERDATA), 42);

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = Proc;
  wc.cbWndExtra = 2 * sizeof(LONG_PTR);
  wc.lpszClassName = u"WithExtra";
  RegisterClassExW(&wc);
  HWND dlg = Top(0, 0, 10, 10, WS_POPUP, u"WithExtra");
  EXPECT_EQ(GetWindowLongPtrW(dlg, 8), 0);
  SetWindowLongPtrW(dlg, 8, -5);
  EXPECT_EQ(GetWindowLongPtrW(dlg, 8), -5);
  EXPECT_EQ(SetWindowLongPtrW(dlg, 9, 1), 0);  // past the end: refused
  EXPECT_EQ(GetWindowLongPtrW(top, 0), 0);     // a class without extra bytes
}

TEST_F(WindowTree, ClassRegistration) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = u"plain";  // same name, other case
  EXPECT_EQ(RegisterClassExW(&wc), 0);
  HWND h = Top(0, 0, 10, 10, WS_POPUP, u"PLAIN");
  ASSERT_NE(h, nullptr);
  char16_t name[16];
  GetClassNameW(h, name, 16);
  EXPECT_EQ(std::u16string(name), u"Plain");
  EXPECT_FALSE(UnregisterClassW(u"Plain", nullptr));  // still in use
  DestroyWindow(h);
  EXPECT_TRUE(UnregisterClassW(u"Plain", nullptr));
}

using Positions = UserTest;

TEST_F(Positions, WindowPosChangingRecordIsWritable) {
  HWND top = Top(10, 10, 100, 100);
  OnMessage() = [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_WINDOWPOSCHANGING) {
      auto* pos = reinterpret_cast<WINDOWPOS*>(l);
      pos->cx = std::min(pos->cx, 150);  // a maximum width
    }
    return std::nullopt;
  };
  Log().clear();
  SetWindowPos(top, nullptr, 20, 30, 400, 120, SWP_NOZORDER | SWP_NOACTIVATE);
  RECT r;
  GetWindowRect(top, &r);
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.right - r.left, 150);
  EXPECT_EQ(r.bottom - r.top, 120);
  ASSERT_EQ(Count(WM_WINDOWPOSCHANGED, top), 1);
  const auto* changed = reinterpret_cast<const WINDOWPOS*>(Messages(WM_WINDOWPOSCHANGED)[0].lParam);
  (void)changed;  // the record lives only during the call
  ASSERT_EQ(Count(WM_SIZE, top), 1);
  EXPECT_EQ(LOWORD(Messages(WM_SIZE)[0].lParam), 150);
  EXPECT_EQ(Count(WM_MOVE, top), 1);

  Log().clear();
  SetWindowPos(top, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOSENDCHANGING);
  EXPECT_EQ(Count(WM_WINDOWPOSCHANGING), 0);
  EXPECT_EQ(Count(WM_SIZE), 0);
}

TEST_F(Positions, ZOrderTopmostAndDeferred) {
  HWND a = Top(0, 0, 10, 10);
  HWND b = Top(0, 0, 10, 10);
  HWND pinned = Top(0, 0, 10, 10, WS_POPUP | WS_VISIBLE, u"Plain", WS_EX_TOPMOST);
  HWND c = Top(0, 0, 10, 10);
  EXPECT_EQ(GetTopWindow(nullptr), pinned);  // topmost stays above newer windows
  EXPECT_EQ(GetWindow(pinned, GW_HWNDNEXT), c);
  SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetWindow(pinned, GW_HWNDNEXT), a);
  SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);

  HDWP d = BeginDeferWindowPos(2);
  d = DeferWindowPos(d, a, nullptr, 5, 5, 20, 20, SWP_NOZORDER);
  d = DeferWindowPos(d, b, nullptr, 40, 5, 20, 20, SWP_NOZORDER);
  RECT r;
  GetWindowRect(a, &r);
  EXPECT_EQ(r.left, 0);  // nothing moves before the end
  EXPECT_TRUE(EndDeferWindowPos(d));
  GetWindowRect(b, &r);
  EXPECT_EQ(r.left, 40);
}

TEST_F(Positions, NonClientLayoutAndHitTest) {
  HWND frame = Top(100, 100, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  RECT client;
  GetClientRect(frame, &client);
  EXPECT_EQ(client.right, 300 - 2 * 4);
  EXPECT_EQ(client.bottom, 200 - 2 * 4 - 19);
  POINT origin{0, 0};
  ClientToScreen(frame, &origin);
  EXPECT_EQ(origin.x, 104);
  EXPECT_EQ(origin.y, 123);
  RECT adjusted{0, 0, client.right, client.bottom};
  AdjustWindowRectEx(&adjusted, WS_OVERLAPPEDWINDOW, FALSE, 0);
  EXPECT_EQ(adjusted.right - adjusted.left, 300);
  EXPECT_EQ(adjusted.bottom - adjusted.top, 200);

  struct Case { const char* name; int x, y; LRESULT want; };
  const Case kCases[] = {
      {"client", 200, 200, HTCLIENT},      {"caption", 200, 110, HTCAPTION},
      {"close box", 390, 110, HTCLOSE},    {"left edge", 101, 200, HTLEFT},
      {"bottom right", 398, 298, HTBOTTOMRIGHT}, {"outside", 50, 50, HTNOWHERE},
      {"system menu", 106, 110, HTSYSMENU},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SendMessageW(frame, WM_NCHITTEST, 0, MAKELPARAM(c.x, c.y)), c.want);
  }
}

TEST_F(Positions, DraggingTheCaptionMovesAndAnEdgeSizes) {
  HWND frame = Top(100, 100, 300, 200, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  PumpMessages();
  OnMessage() = [](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_SIZING && w == WMSZ_RIGHT) {
      auto* r = reinterpret_cast<RECT*>(l);
      r->right = r->left + (r->right - r->left) / 10 * 10;  // snap the width to tens
    }
    return std::nullopt;
  };
  Log().clear();
  input::MoveTo(200, 110);  // caption
  input::Press();
  input::MoveTo(230, 150);
  input::Release();
  PumpMessages();
  RECT r;
  GetWindowRect(frame, &r);
  EXPECT_EQ(r.left, 130);
  EXPECT_EQ(r.top, 140);
  EXPECT_EQ(Count(WM_ENTERSIZEMOVE), 1);
  EXPECT_EQ(Count(WM_MOVING), 1);
  EXPECT_EQ(Count(WM_EXITSIZEMOVE), 1);

  input::MoveTo(429, 250);  // the right edge of the moved frame
  input::Press();
  input::MoveTo(456, 250);
  input::Release();
  PumpMessages();
  GetWindowRect(frame, &r);
  EXPECT_EQ(r.right - r.left, 320);  // 327 snapped by the handler

  // Escape puts it back.
  input::MoveTo(200, 150);
  input::Press();
  input::MoveTo(10, 10);
  input::Key(VK_ESCAPE);
  PumpMessages();
  GetWindowRect(frame, &r);
  EXPECT_EQ(r.left, 130);
  input::Release();
  PumpMessages();
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(Positions, MappingAndShowStates) {
  HWND top = Top(100, 50, 200, 200);
  HWND child = Child(top, 10, 20, 50, 50);
  POINT p{5, 5};
  MapWindowPoints(child, top, &p, 1);
  EXPECT_EQ(p.x, 15);
  EXPECT_EQ(p.y, 25);
  ClientToScreen(top, &p);
  EXPECT_EQ(p.x, 115);
  EXPECT_EQ(WindowFromPoint(POINT{115, 75}), child);
  EXPECT_EQ(WindowFromPoint(POINT{105, 55}), top);
  ShowWindow(child, SW_HIDE);
  EXPECT_FALSE(IsWindowVisible(child));
  EXPECT_EQ(WindowFromPoint(POINT{115, 75}), top);
  ShowWindow(top, SW_HIDE);
  ShowWindow(child, SW_SHOW);
  EXPECT_FALSE(IsWindowVisible(child));  // a hidden parent hides its children
  ShowWindow(top, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(child));

  HWND frame = Top(10, 10, 200, 150, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ShowWindow(frame, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(frame));
  RECT work{};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  RECT client;
  GetClientRect(frame, &client);
  EXPECT_EQ(client.right, work.right - work.left);
  ShowWindow(frame, SW_RESTORE);
  RECT r;
  GetWindowRect(frame, &r);
  EXPECT_EQ(r.right - r.left, 200);
  WINDOWPLACEMENT wp{};
  GetWindowPlacement(frame, &wp);
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
  EXPECT_EQ(wp.rcNormalPosition.left, 10);
}

TEST_F(Positions, SetParentKeepsChildCoordinates) {
  HWND first = Top(100, 50, 200, 200);
  HWND second = Top(400, 300, 200, 200);
  HWND child = Child(first, 10, 20, 50, 40);
  EXPECT_EQ(SetParent(child, second), first);
  EXPECT_EQ(GetParent(child), second);
  // The rectangle still counts from a client area, now the new parent's.
  RECT r{};
  GetWindowRect(child, &r);
  EXPECT_EQ(r.left, 410);
  EXPECT_EQ(r.top, 320);
  EXPECT_EQ(r.right - r.left, 50);
  EXPECT_EQ(r.bottom - r.top, 40);
  EXPECT_EQ(WindowFromPoint(POINT{415, 325}), child);
  EXPECT_EQ(WindowFromPoint(POINT{115, 75}), first);
  EXPECT_EQ(SetParent(child, child), nullptr);  // a cycle is refused
}

TEST_F(Positions, DesktopRectanglesAreTheScreen) {
  SetScreenSize(1024, 768);
  RECT r{1, 1, 1, 1};
  ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &r));
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 1024);
  EXPECT_EQ(r.bottom, 768);
  RECT c{};
  ASSERT_TRUE(GetClientRect(GetDesktopWindow(), &c));
  EXPECT_TRUE(EqualRect(&c, &r));
  EXPECT_FALSE(GetWindowRect(GetDesktopWindow(), nullptr));
}

}  // namespace
}  // namespace mv::testing
