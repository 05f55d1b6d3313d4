// The X11 back end on a private Xvfb server: real windows, their pixels,
// input synthesized through XTest, the CLIPBOARD selection and files dropped
// by another program. The session's own display is never used.
#include "platform/user/display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <cairo.h>

#include "platform/gdi/gdi.h"
#include "platform/user/clipboard.h"
#include "platform/user/drag_drop.h"
#include "platform/user/tests/user_test_support.h"
#include "platform/user/x11_internal.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef Status
#undef Bool
#include "platform/user/tests/x11_test_support.h"

namespace mv::testing {
namespace {

Xvfb* g_server = nullptr;
std::string g_skipReason;

class X11Test : public UserTest {
 protected:
  static void SetUpTestSuite() {
    XInitThreads();  // the peer's connection lives on its own thread
    static Xvfb server;
    if (server.Start(&g_skipReason)) g_server = &server;
  }
  static void TearDownTestSuite() {
    if (g_server) g_server->Stop();
    g_server = nullptr;
  }
  void SetUp() override {
    UserTest::SetUp();
    if (!g_server) GTEST_SKIP() << g_skipReason;
    ASSERT_TRUE(StartX11Display(g_server->Name().c_str()));
    m_dpy = XOpenDisplay(g_server->Name().c_str());
    ASSERT_NE(m_dpy, nullptr);
  }
  void TearDown() override {
    if (m_dpy) XCloseDisplay(m_dpy);
    ResetWindowSystem();
    StopDisplay();
    UserTest::TearDown();
  }

  // Runs the program's message loop until `done` holds (true) or a few
  // seconds pass (false).
  static bool PumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < end) {
      PumpMessages();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  XWindow XWindowTitled(const char* title) { return mv::testing::XWindowTitled(m_dpy, title); }

  // Pixels of the display inside the window's rectangle that differ from
  // the composited screen.
  int Mismatches(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    XImage* image = XGetImage(m_dpy, DefaultRootWindow(m_dpy), r.left, r.top,
                              static_cast<unsigned>(r.right - r.left), static_cast<unsigned>(r.bottom - r.top),
                              AllPlanes, ZPixmap);
    if (!image) return -1;
    cairo_surface_t* screen = ComposeScreen();
    const unsigned char* pixels = cairo_image_surface_get_data(screen);
    const int stride = cairo_image_surface_get_stride(screen);
    int bad = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        std::uint32_t want = 0;
        std::memcpy(&want, pixels + y * stride + x * 4, 4);
        if ((XGetPixel(image, x - r.left, y - r.top) & 0xFFFFFF) != (want & 0xFFFFFF)) ++bad;
      }
    cairo_surface_destroy(screen);
    XDestroyImage(image);
    return bad;
  }

  Display* m_dpy = nullptr;
};

TEST_F(X11Test, WindowsShowTheirPixelsAndTakeSynthesizedInput) {
  const HWND frame = CreateWindowExW(0, u"Plain", u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 260, 180,
                                     nullptr, nullptr, nullptr, nullptr);
  const HWND popup = CreateWindowExW(WS_EX_TOOLWINDOW, u"Dbl", u"Popup", WS_POPUP | WS_BORDER | WS_VISIBLE, 200,
                                     120, 160, 100, frame, nullptr, nullptr, nullptr);
  OnMessage() = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (h != popup || m != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    const RECT r{10, 10, 90, 60};
    FillRect(dc, &r, blue);
    DeleteObject(blue);
    EndPaint(h, &ps);
    return 0;
  };
  UpdateWindow(frame);
  UpdateWindow(popup);
  // The display shows what the headless screen composes: the frame with its
  // caption, the popup over it.
  ASSERT_TRUE(PumpUntil([&] { return Mismatches(frame) == 0 && Mismatches(popup) == 0; }))
      << Mismatches(frame) << " and " << Mismatches(popup) << " pixels differ";
  EXPECT_EQ(ScreenPixel(215, 135), RGB(0, 0, 255));

  // Captionless popups are placed by us and never take the display's focus.
  XWindowAttributes attrs;
  ASSERT_TRUE(XGetWindowAttributes(m_dpy, XWindowTitled("Popup"), &attrs));
  EXPECT_TRUE(attrs.override_redirect);
  ASSERT_TRUE(XGetWindowAttributes(m_dpy, XWindowTitled("Frame"), &attrs));
  EXPECT_FALSE(attrs.override_redirect);

  XTestFakeMotionEvent(m_dpy, 0, 100, 150, CurrentTime);
  XTestFakeButtonEvent(m_dpy, 1, True, CurrentTime);
  XTestFakeButtonEvent(m_dpy, 1, False, CurrentTime);
  XFlush(m_dpy);
  ASSERT_TRUE(PumpUntil([&] { return Count(WM_LBUTTONUP, frame) == 1; }));
  const auto downs = Messages(WM_LBUTTONDOWN, frame);
  ASSERT_EQ(downs.size(), 1u);
  POINT client{100, 150};
  ScreenToClient(frame, &client);
  EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), client.x);
  EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), client.y);
  EXPECT_EQ(GetActiveWindow(), frame);

  const KeyCode a = XKeysymToKeycode(m_dpy, XK_a);
  XTestFakeKeyEvent(m_dpy, a, True, CurrentTime);
  XTestFakeKeyEvent(m_dpy, a, False, CurrentTime);
  XFlush(m_dpy);
  ASSERT_TRUE(PumpUntil([&] { return Count(WM_KEYUP) == 1; }));
  ASSERT_EQ(Count(WM_KEYDOWN, frame), 1);
  EXPECT_EQ(Messages(WM_KEYDOWN, frame)[0].wParam, WPARAM{'A'});
  ASSERT_EQ(Count(WM_CHAR, frame), 1);
  EXPECT_EQ(Messages(WM_CHAR, frame)[0].wParam, WPARAM{'a'});

  // Hiding and destroying take the X windows away.
  ShowWindow(popup, SW_HIDE);
  ASSERT_TRUE(PumpUntil([&] {
    return XGetWindowAttributes(m_dpy, XWindowTitled("Popup"), &attrs) && attrs.map_state == IsUnmapped;
  }));
  DestroyWindow(frame);
  ASSERT_TRUE(PumpUntil([&] { return XWindowTitled("Frame") == 0; }));
}

// The keyboard's ways to a context menu, pressed on the display's keys:
// Shift+F10 whichever key is let go first, and the menu key. Neither opens
// the menu bar, which F10 alone does.
TEST_F(X11Test, ContextMenuKeysFromTheDisplaysKeyboard) {
  const HWND frame = CreateWindowExW(0, u"Plain", u"Keys", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 260, 180,
                                     nullptr, nullptr, nullptr, nullptr);
  UpdateWindow(frame);
  XTestFakeMotionEvent(m_dpy, 0, 120, 120, CurrentTime);
  XTestFakeButtonEvent(m_dpy, 1, True, CurrentTime);
  XTestFakeButtonEvent(m_dpy, 1, False, CurrentTime);
  XFlush(m_dpy);
  ASSERT_TRUE(PumpUntil([&] { return Count(WM_LBUTTONUP, frame) == 1 && GetFocus() == frame; }));

  const KeyCode shift = XKeysymToKeycode(m_dpy, XK_Shift_L);
  const KeyCode f10 = XKeysymToKeycode(m_dpy, XK_F10);
  const KeyCode menu = XKeysymToKeycode(m_dpy, XK_Menu);
  ASSERT_NE(f10, 0);
  ASSERT_NE(menu, 0) << "the display's keyboard has a menu key";
  struct Step {
    KeyCode key;
    bool down;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int menus;     // WM_CONTEXTMENU from the keyboard
    int keyMenus;  // SC_KEYMENU
  };
  const Case cases[] = {
      {"Shift+F10, F10 let go first", {{shift, true}, {f10, true}, {f10, false}, {shift, false}}, 1, 0},
      {"Shift+F10, Shift let go first", {{shift, true}, {f10, true}, {shift, false}, {f10, false}}, 1, 0},
      {"the menu key", {{menu, true}, {menu, false}}, 1, 0},
      {"F10 alone", {{f10, true}, {f10, false}}, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log().clear();
    for (const Step& s : c.steps) XTestFakeKeyEvent(m_dpy, s.key, s.down ? True : False, CurrentTime);
    XFlush(m_dpy);
    const UINT lastKey = c.steps.back().key == shift ? VK_SHIFT : c.steps.back().key == menu ? VK_APPS : VK_F10;
    ASSERT_TRUE(PumpUntil([&] {
      for (const auto& m : Log())
        if ((m.message == WM_KEYUP || m.message == WM_SYSKEYUP) && m.wParam == lastKey) return true;
      return false;
    }));
    const auto menus = Messages(WM_CONTEXTMENU, frame);
    ASSERT_EQ(static_cast<int>(menus.size()), c.menus);
    for (const auto& m : menus) EXPECT_EQ(m.lParam, -1);
    int keyMenus = 0;
    for (const auto& m : Messages(WM_SYSCOMMAND, frame)) keyMenus += (m.wParam & 0xFFF0) == SC_KEYMENU;
    EXPECT_EQ(keyMenus, c.keyMenus);
  }
}

// While the program holds the keyboard no other client (the window
// manager with its task-switching keys among them) can take it; given
// back, it is free again. The program's window still gets its keys.
TEST_F(X11Test, TheKeyboardHeldByTheProgramIsNobodyElses) {
  const HWND frame = CreateWindowExW(0, u"Plain", u"Held", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 260, 180,
                                     nullptr, nullptr, nullptr, nullptr);
  UpdateWindow(frame);
  XTestFakeMotionEvent(m_dpy, 0, 120, 120, CurrentTime);
  XTestFakeButtonEvent(m_dpy, 1, True, CurrentTime);
  XTestFakeButtonEvent(m_dpy, 1, False, CurrentTime);
  XFlush(m_dpy);
  ASSERT_TRUE(PumpUntil([&] { return GetFocus() == frame; }));
  const XWindow root = DefaultRootWindow(m_dpy);
  const auto othersGrab = [&] {
    const int status = XGrabKeyboard(m_dpy, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (status == GrabSuccess) XUngrabKeyboard(m_dpy, CurrentTime);
    XSync(m_dpy, False);
    return status;
  };
  ASSERT_EQ(othersGrab(), GrabSuccess);

  EXPECT_TRUE(GrabDisplayKeyboard(true));
  EXPECT_TRUE(IsDisplayKeyboardGrabbed());
  EXPECT_EQ(othersGrab(), AlreadyGrabbed);
  Log().clear();
  XTestFakeKeyEvent(m_dpy, XKeysymToKeycode(m_dpy, XK_Tab), True, CurrentTime);
  XTestFakeKeyEvent(m_dpy, XKeysymToKeycode(m_dpy, XK_Tab), False, CurrentTime);
  XFlush(m_dpy);
  EXPECT_TRUE(PumpUntil([&] { return !Messages(WM_KEYUP, frame).empty(); })) << "the window's keys reach it";

  EXPECT_TRUE(GrabDisplayKeyboard(false));
  EXPECT_FALSE(IsDisplayKeyboardGrabbed());
  EXPECT_EQ(othersGrab(), GrabSuccess);
}

// Work that keeps the message loop from running (an import showing its
// progress) still reaches the display through UpdateWindow.
TEST_F(X11Test, UpdateWindowShowsPixelsWithoutTheMessageLoop) {
  int step = 0;
  OnMessage() = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    HBRUSH brush = CreateSolidBrush(step ? RGB(0, 160, 0) : RGB(0, 0, 255));
    const RECT r{0, 0, 60 + 40 * step, 20};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    EndPaint(h, &ps);
    return 0;
  };
  const HWND progress = CreateWindowExW(0, u"Plain", u"Progress", WS_POPUP | WS_BORDER | WS_VISIBLE, 50, 50, 200,
                                        40, nullptr, nullptr, nullptr, nullptr);
  for (step = 0; step < 3; ++step) {
    SCOPED_TRACE(step);
    m_clock.Advance(100);
    InvalidateRect(progress, nullptr, TRUE);
    UpdateWindow(progress);
    // No PumpMessages: only the display server gets time.
    int bad = -1;
    for (int tries = 0; tries < 100 && bad != 0; ++tries) {
      bad = Mismatches(progress);
      if (bad) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(bad, 0);
  }
}

TEST_F(X11Test, ClipboardTravelsBothWays) {
  const HWND owner = Top(10, 10, 50, 50);
  const UINT shapes = RegisterClipboardFormatW(u"MV Shapes");
  const std::vector<std::uint8_t> shapeBytes{1, 2, 0, 255};
  ASSERT_TRUE(OpenClipboard(owner));
  EmptyClipboard();
  const std::u16string text = u"d\u00e9j\u00e0 \u2713";
  std::vector<std::uint8_t> wide;
  for (char16_t c : text) wide.insert(wide.end(), {static_cast<std::uint8_t>(c & 0xFF), static_cast<std::uint8_t>(c >> 8)});
  wide.insert(wide.end(), {0, 0});
  ASSERT_TRUE(SetClipboardBytes(CF_UNICODETEXT, wide));
  ASSERT_TRUE(SetClipboardBytes(shapes, shapeBytes));
  // One blue pixel, 32-bit, top-down.
  std::vector<std::uint8_t> dib{40, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 32, 0};
  dib.resize(40, 0);
  dib.insert(dib.end(), {255, 0, 0, 0});
  ASSERT_TRUE(SetClipboardBytes(CF_DIB, dib));
  CloseClipboard();
  PumpMessages();

  // Another program reads what we put there.
  XWindow reader = XCreateSimpleWindow(m_dpy, DefaultRootWindow(m_dpy), 0, 0, 1, 1, 0, 0, 0);
  auto fetch = [&](const char* target) -> std::optional<std::string> {
    const Atom prop = XInternAtom(m_dpy, "PEER", False);
    XConvertSelection(m_dpy, XInternAtom(m_dpy, "CLIPBOARD", False), XInternAtom(m_dpy, target, False), prop,
                      reader, CurrentTime);
    XFlush(m_dpy);
    XEvent ev;
    if (!PumpUntil([&] { return XCheckTypedWindowEvent(m_dpy, reader, SelectionNotify, &ev) != 0; }))
      return std::nullopt;
    if (!ev.xselection.property) return std::nullopt;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    XGetWindowProperty(m_dpy, reader, prop, 0, 1 << 20, True, AnyPropertyType, &type, &format, &count, &after, &data);
    std::string out(reinterpret_cast<char*>(data), count * (format == 32 ? sizeof(long) : 1));
    XFree(data);
    return out;
  };
  EXPECT_EQ(fetch("UTF8_STRING"), std::optional<std::string>("d\xC3\xA9j\xC3\xA0 \xE2\x9C\x93"));
  EXPECT_EQ(fetch("STRING"), std::optional<std::string>("d\xE9j\xE0 ?"));
  EXPECT_EQ(fetch("text/plain"), fetch("UTF8_STRING")) << "plain text is served as UTF-8";
  EXPECT_EQ(fetch("MV Shapes"), std::optional<std::string>(std::string("\x01\x02\x00\xFF", 4)));
  const auto png = fetch("image/png");
  ASSERT_TRUE(png.has_value());
  const auto decoded = x11_detail::DibFromPng(std::vector<std::uint8_t>(png->begin(), png->end()));
  ASSERT_TRUE(decoded.has_value());
  EXPECT_EQ(std::vector<std::uint8_t>(decoded->begin() + 40, decoded->end()), (std::vector<std::uint8_t>{255, 0, 0, 255}));
  EXPECT_EQ(fetch("application/x-unknown"), std::nullopt);

  // Another program takes the clipboard: its text and our registered
  // format come to us; the text in both our text forms.
  const auto peerPng = x11_detail::PngFromDib(dib);
  ASSERT_TRUE(peerPng.has_value());
  Peer peer(g_server->Name(), {{"CLIPBOARD", {{"UTF8_STRING", "caf\xC3\xA9"}, {"MV Shapes", std::string("\x07\x00", 2)},
                                              {"image/png", std::string(peerPng->begin(), peerPng->end())},
                                              {"application/x-other", "zz"}}}});
  ASSERT_TRUE(OpenClipboard(owner));
  EXPECT_EQ(GetClipboardOwner(), nullptr);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_UNICODETEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(shapes));
  EXPECT_EQ(GetClipboardBytes(CF_UNICODETEXT), (std::vector<std::uint8_t>{'c', 0, 'a', 0, 'f', 0, 0xE9, 0, 0, 0}));
  EXPECT_EQ(GetClipboardBytes(CF_TEXT), (std::vector<std::uint8_t>{'c', 'a', 'f', 0xE9, 0}));
  EXPECT_EQ(GetClipboardBytes(shapes), (std::vector<std::uint8_t>{7, 0}));
  EXPECT_EQ(GetClipboardBytes(RegisterClipboardFormatW(u"PNG")), *peerPng);
  const auto peerDib = GetClipboardBytes(CF_DIB);
  ASSERT_TRUE(peerDib.has_value());
  EXPECT_EQ(std::vector<std::uint8_t>(peerDib->begin() + 40, peerDib->end()), (std::vector<std::uint8_t>{255, 0, 0, 255}));
  CloseClipboard();
  XDestroyWindow(m_dpy, reader);
}

// Takes any data with the copy effect and keeps what it was given.
class RecordingTarget : public DropTarget {
 public:
  HRESULT DragEnter(const DragData& data, DWORD, POINT, DWORD* effect) override {
    events.push_back("enter");
    entered = data;
    *effect = data.formats.empty() ? DROPEFFECT_NONE : DROPEFFECT_COPY;
    return S_OK;
  }
  HRESULT DragOver(DWORD, POINT, DWORD* effect) override {
    events.push_back("over");
    *effect = DROPEFFECT_COPY;
    return S_OK;
  }
  HRESULT DragLeave() override {
    events.push_back("leave");
    return S_OK;
  }
  HRESULT Drop(const DragData& data, DWORD, POINT pt, DWORD* effect) override {
    events.push_back("drop");
    dropped = data;
    dropPoint = pt;
    *effect = DROPEFFECT_COPY;
    return S_OK;
  }
  std::vector<std::string> events;
  DragData entered, dropped;
  POINT dropPoint{};
};

class X11DropTest : public X11Test {
 protected:
  void SetUp() override {
    X11Test::SetUp();
    if (IsSkipped()) return;
    const HWND frame = CreateWindowExW(0, u"Plain", u"Drops", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200,
                                       nullptr, nullptr, nullptr, nullptr);
    m_child = Child(frame, 10, 10, 100, 80);
    ASSERT_TRUE(RegisterDropTarget(m_child, &m_target));
    ASSERT_TRUE(PumpUntil([&] { return (m_ours = XWindowTitled("Drops")) != 0; }));
    ClientToScreen(m_child, &m_childOrigin);
  }
  void TearDown() override {
    if (m_child) RevokeDropTarget(m_child);
    X11Test::TearDown();
  }

  HWND m_child = nullptr;
  RecordingTarget m_target;
  XWindow m_ours = 0;
  POINT m_childOrigin{0, 0};
};

TEST_F(X11DropTest, FilesDroppedByAnotherProgramReachTheDropTarget) {
  Peer peer(g_server->Name(), {{"XdndSelection", {{"text/uri-list", "# comment\r\nfile:///tmp/a%20b.png\r\nhttp://x/y\r\n"},
                                                  {"UTF8_STRING", "not wanted"}}}});
  XdndDrag drag(m_dpy, peer, m_ours);
  drag.Enter({"UTF8_STRING", "text/uri-list"});
  drag.Position(m_childOrigin.x + 5, m_childOrigin.y + 5);
  ASSERT_TRUE(PumpUntil([&] { return drag.Received("XdndStatus").size() == 1; }));
  EXPECT_EQ(drag.Received("XdndStatus")[0].data.l[1] & 1, 1);  // accepted
  EXPECT_EQ(drag.Received("XdndStatus")[0].data.l[4], static_cast<long>(drag.Intern("XdndActionCopy")));
  // The files are known at drag enter, not only at the drop.
  EXPECT_EQ(m_target.entered.formats.at(CF_HDROP), x11_detail::DropFilesBlock({"/tmp/a b.png"}, POINT{5, 5}));
  EXPECT_FALSE(m_target.entered.Has(CF_UNICODETEXT)) << "files win over other data";

  drag.Position(m_childOrigin.x + 7, m_childOrigin.y + 6);
  ASSERT_TRUE(PumpUntil([&] { return drag.Received("XdndStatus").size() == 2; }));
  drag.Drop();
  ASSERT_TRUE(PumpUntil([&] { return drag.Received("XdndFinished").size() == 1; }));
  EXPECT_EQ(drag.Received("XdndFinished")[0].data.l[1] & 1, 1);
  EXPECT_EQ(m_target.events, (std::vector<std::string>{"enter", "over", "drop"}));
  EXPECT_EQ(m_target.dropped.formats.at(CF_HDROP), x11_detail::DropFilesBlock({"/tmp/a b.png"}, POINT{7, 6}))
      << "the block names the drop point";
  EXPECT_EQ(m_target.dropPoint.x, m_childOrigin.x + 7);
}

TEST_F(X11DropTest, DataDraggedByAnotherProgramReachesTheTargetAtEnterAndDrop) {
  // One red pixel as another program would drag it.
  std::vector<std::uint8_t> dib{40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 32, 0};
  dib.resize(40, 0);
  dib.insert(dib.end(), {0, 0, 255, 255});
  const auto png = x11_detail::PngFromDib(dib);
  ASSERT_TRUE(png.has_value());
  const std::string pngBytes(png->begin(), png->end());
  struct Case {
    const char* name;
    std::vector<std::string> types;  // as offered, in the source's order
    std::map<std::string, std::string> served;
    UINT format;
    std::vector<std::uint8_t> bytes;
  };
  const Case kCases[] = {
      {"UTF-8 text", {"UTF8_STRING"}, {{"UTF8_STRING", "caf\xC3\xA9 \xE2\x9C\x93"}}, CF_UNICODETEXT,
       {'c', 0, 'a', 0, 'f', 0, 0xE9, 0, ' ', 0, 0x13, 0x27, 0, 0}},
      {"a PNG picture, preferred to the text beside it, listed in XdndTypeList",
       {"text/plain", "TEXT", "UTF8_STRING", "image/png"},
       {{"text/plain", "words"}, {"UTF8_STRING", "words"}, {"image/png", pngBytes}}, CF_DIB,
       x11_detail::DibFromPng(*png).value()},
      {"a type that fails to convert leaves the next its turn", {"image/png", "text/plain;charset=utf-8"},
       {{"image/png", "not a png"}, {"text/plain;charset=utf-8", "plain"}}, CF_UNICODETEXT,
       {'p', 0, 'l', 0, 'a', 0, 'i', 0, 'n', 0, 0, 0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    m_target = RecordingTarget{};
    Peer peer(g_server->Name(), {{"XdndSelection", c.served}});
    XdndDrag drag(m_dpy, peer, m_ours);
    drag.Enter(c.types);
    drag.Position(m_childOrigin.x + 20, m_childOrigin.y + 20);
    ASSERT_TRUE(PumpUntil([&] { return drag.Received("XdndStatus").size() == 1; }));
    EXPECT_EQ(drag.Received("XdndStatus")[0].data.l[1] & 1, 1);
    ASSERT_EQ(m_target.entered.formats.size(), 1u);
    EXPECT_EQ(m_target.entered.formats.count(c.format), 1u);
    EXPECT_EQ(m_target.entered.formats.begin()->second, c.bytes);
    drag.Drop();
    ASSERT_TRUE(PumpUntil([&] { return drag.Received("XdndFinished").size() == 1; }));
    EXPECT_EQ(drag.Received("XdndFinished")[0].data.l[1] & 1, 1);
    EXPECT_EQ(drag.Received("XdndFinished")[0].data.l[2], static_cast<long>(drag.Intern("XdndActionCopy")));
    EXPECT_EQ(m_target.dropped.formats, m_target.entered.formats) << "the drop hands over what enter saw";
    EXPECT_EQ(m_target.events, (std::vector<std::string>{"enter", "drop"}));
  }
}

TEST_F(X11DropTest, DragsWithNothingTheProgramTakesAreRefused) {
  struct Case {
    const char* name;
    std::vector<std::string> types;
    std::map<std::string, std::string> served;
  };
  const Case kCases[] = {
      {"a type the program does not know", {"application/x-other"}, {{"application/x-other", "zz"}}},
      {"a source that refuses the conversion", {"UTF8_STRING"}, {}},
      {"a file list of no local file", {"text/uri-list"}, {{"text/uri-list", "http://x/y\r\n"}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    m_target = RecordingTarget{};
    Peer peer(g_server->Name(), {{"XdndSelection", c.served}});
    XdndDrag drag(m_dpy, peer, m_ours);
    drag.Enter(c.types);
    drag.Position(m_childOrigin.x + 20, m_childOrigin.y + 20);
    ASSERT_TRUE(PumpUntil([&] { return drag.Received("XdndStatus").size() == 1; }));
    EXPECT_EQ(drag.Received("XdndStatus")[0].data.l[1] & 1, 0) << "not accepted";
    EXPECT_EQ(drag.Received("XdndStatus")[0].data.l[4], 0);
    drag.Drop();
    ASSERT_TRUE(PumpUntil([&] { return drag.Received("XdndFinished").size() == 1; }));
    EXPECT_EQ(drag.Received("XdndFinished")[0].data.l[1] & 1, 0);
    EXPECT_TRUE(m_target.events.empty()) << "the target never saw the drag";
  }
}

TEST_F(X11Test, StartUpPicksTheDisplayNamedByDisplay) {
  const char* saved = std::getenv("DISPLAY");
  const std::string keep = saved ? saved : "";
  StopDisplay();
  setenv("DISPLAY", g_server->Name().c_str(), 1);
  EXPECT_EQ(StartDisplay(), DisplayKind::X11);
  EXPECT_EQ(CurrentDisplay(), DisplayKind::X11);
  StopDisplay();
  unsetenv("DISPLAY");
  EXPECT_EQ(StartDisplay(), DisplayKind::Headless);
  setenv("DISPLAY", ":-5", 1);  // cannot be opened
  EXPECT_EQ(StartDisplay(), DisplayKind::Headless);
  if (saved) setenv("DISPLAY", keep.c_str(), 1);
  else unsetenv("DISPLAY");
}

TEST(X11Data, UriListsBecomeLocalPaths) {
  struct Case {
    const char* name;
    const char* list;
    std::vector<std::string> want;
  };
  const Case kCases[] = {
      {"plain and escaped", "file:///a/b.txt\r\nfile:///c%20d/%C3%A9.png\r\n", {"/a/b.txt", "/c d/\xC3\xA9.png"}},
      {"localhost", "file://localhost/x\n", {"/x"}},
      {"comments and other schemes", "#file:///no\nhttp://h/x\nsmb://h/x\n", {}},
      {"other host", "file://elsewhere.invalid/x\n", {}},
      {"bad escapes", "file:///a%2\nfile:///a%zz\nfile:///a%00b\n", {}},
      {"no newline at end", "file:///last", {"/last"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(x11_detail::FilePathsFromUriList(c.list), c.want);
  }
}

TEST(X11Data, DropFilesBlockHasTheHeaderAndWideNames) {
  const auto block = x11_detail::DropFilesBlock({"/a", "/\xC3\xA9"}, POINT{3, 4});
  const std::vector<std::uint8_t> want{20, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0,
                                       '/', 0, 'a', 0, 0, 0, '/', 0, 0xE9, 0, 0, 0, 0, 0};
  EXPECT_EQ(block, want);
}

TEST(X11Data, BitmapsAndPngConvertBothWays) {
  // A 2x2 bottom-up 24-bit bitmap: rows padded to 8 bytes.
  std::vector<std::uint8_t> dib{40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0, 0, 0, 0, 0};
  dib.resize(40, 0);
  const std::uint8_t rows[] = {0, 0, 255, 0, 255, 0, 0, 0,     // bottom: red, green
                               255, 0, 0, 255, 255, 255, 0, 0};  // top: blue, white
  dib.insert(dib.end(), std::begin(rows), std::end(rows));
  const auto png = x11_detail::PngFromDib(dib);
  ASSERT_TRUE(png.has_value());
  const auto back = x11_detail::DibFromPng(*png);
  ASSERT_TRUE(back.has_value());
  ASSERT_EQ(back->size(), 40u + 16u);
  // 32-bit bottom-up BGRA: red, green, then blue, white.
  const std::vector<std::uint8_t> pixels(back->begin() + 40, back->end());
  EXPECT_EQ(pixels, (std::vector<std::uint8_t>{0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255}));

  struct Case { const char* name; std::vector<std::uint8_t> dib; };
  std::vector<std::uint8_t> truncated = dib;
  truncated.resize(50);
  std::vector<std::uint8_t> eightBit = dib;
  eightBit[14] = 8;
  std::vector<std::uint8_t> huge = dib;
  huge[7] = 0x7F;  // width 2^31 - ...
  const Case kBad[] = {{"empty", {}}, {"truncated rows", truncated}, {"palette bitmap", eightBit}, {"huge", huge}};
  for (const Case& c : kBad) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(x11_detail::PngFromDib(c.dib).has_value());
  }
  EXPECT_FALSE(x11_detail::DibFromPng({0x89, 'P', 'N', 'G', 1, 2, 3}).has_value());
}

TEST(X11Data, DraggedTypesBecomeTheFormatsTheProgramReads) {
  // A placeable Windows metafile of an inch by half an inch: the header,
  // then the smallest metafile (its header and the end record).
  std::vector<std::uint8_t> wmf;
  for (std::uint16_t v : {0xCDD7, 0x9AC6, 0, 0, 0, 1440, 720, 1440, 0, 0, 0,  // placeable header
                          1, 9, 0x0300, 12, 0, 0, 3, 0, 0, 3, 0, 0})
    wmf.insert(wmf.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
  std::vector<std::uint8_t> bmp{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  bmp.resize(54 + 4, 0);
  std::vector<std::uint8_t> truncatedBmp(bmp.begin(), bmp.begin() + 20);
  const auto bytes = [](std::string_view s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
  struct Case {
    const char* type;
    std::vector<std::uint8_t> in;
    std::optional<UINT> format;
    std::vector<std::uint8_t> out;
  };
  const Case kCases[] = {
      {"image/x-wmf", bytes("no metafile at all"), std::nullopt, {}},
      {"image/x-emf", bytes("no enhanced metafile either, however long it is made"), std::nullopt, {}},
      {"image/bmp", bmp, CF_DIB, std::vector<std::uint8_t>(bmp.begin() + 14, bmp.end())},
      {"image/bmp", truncatedBmp, std::nullopt, {}},
      {"text/rtf", bytes("{\\rtf1 x}"), RegisterClipboardFormatW(u"Rich Text Format"), bytes("{\\rtf1 x}")},
      {"text/plain", bytes(std::string_view("a\0b", 3)), CF_UNICODETEXT, {'a', 0, 0, 0}},
      {"UTF8_STRING", bytes(std::string_view("\0", 1)), std::nullopt, {}},
      {"application/x-other", bytes("zz"), std::nullopt, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.type);
    const auto converted = x11_detail::DragFormatFromType(c.type, c.in);
    ASSERT_EQ(converted.has_value(), c.format.has_value());
    if (!converted) continue;
    EXPECT_EQ(converted->first, *c.format);
    EXPECT_EQ(converted->second, c.out);
  }
  // The metafile as a record of its placeable size: anisotropic, an inch by
  // half an inch in 0.01 mm.
  const auto record = x11_detail::DragFormatFromType("image/x-wmf", wmf);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->first, CF_METAFILEPICT);
  ASSERT_GT(record->second.size(), 12u);
  EXPECT_EQ(std::vector<std::uint8_t>(record->second.begin(), record->second.begin() + 12),
            (std::vector<std::uint8_t>{8, 0, 0, 0, 0xEC, 9, 0, 0, 0xF6, 4, 0, 0}));
}

TEST(X11Data, KeysymsMapToVirtualKeys) {
  EXPECT_EQ(x11_detail::VirtualKeyFromKeysym(XK_a), UINT{'A'});
  EXPECT_EQ(x11_detail::VirtualKeyFromKeysym(XK_Q), UINT{'Q'});
  EXPECT_EQ(x11_detail::VirtualKeyFromKeysym(XK_7), UINT{'7'});
  EXPECT_EQ(x11_detail::VirtualKeyFromKeysym(XK_F12), VK_F12);
  EXPECT_EQ(x11_detail::VirtualKeyFromKeysym(XK_KP_3), VK_NUMPAD0 + 3);
  EXPECT_EQ(x11_detail::VirtualKeyFromKeysym(XK_Control_R), VK_CONTROL);
  EXPECT_EQ(x11_detail::VirtualKeyFromKeysym(XK_Prior), VK_PRIOR);
  EXPECT_EQ(x11_detail::VirtualKeyFromKeysym(XK_bracketleft), VK_OEM_4);
  EXPECT_EQ(x11_detail::VirtualKeyFromKeysym(XK_eacute), 0u);
}

}  // namespace
}  // namespace mv::testing
