// The X11 back end: one X window per shown top-level window, their pixels
// put on the display, the display's pointer and keyboard (through the input
// method) fed into the scripted-input queue, the CLIPBOARD selection, files
// and data dropped by other programs (XDND) and cursors.
#include "platform/user/display.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/base/utf16.h"
#include "platform/user/clipboard.h"
#include "platform/user/drag_drop.h"
#include "platform/user/headless.h"
#include "platform/user/monitor_size.h"
#include "platform/user/user_internal.h"
#include "platform/user/x11_internal.h"

// Xlib last: its macros (Status, Bool, None, ...) must not reach our headers.
#include <X11/Xatom.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#undef Status
#undef Bool

namespace mv {
namespace {

using XWindow = ::Window;
using user_detail::S;

constexpr int kSelectionTimeoutMs = 1500;  // another program that does not answer
constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            KeyPressMask | KeyReleaseMask | EnterWindowMask | LeaveWindowMask |
                            StructureNotifyMask | FocusChangeMask | PropertyChangeMask;

int IgnoreXError(Display*, XErrorEvent*) {
  // Requests on windows another program or the window manager just changed
  // (focus on a window not yet viewable, a vanished drag source) may fail;
  // none of them is fatal for us.
  return 0;
}

struct XWin {
  XWindow xid = 0;
  XIC ic = nullptr;
  bool mapped = false;
  bool overrideRedirect = false;
  RECT rect{};                          // screen geometry last given to the display
  std::uint64_t shownSerial = ~std::uint64_t{0};
  std::u16string title;
  bool titleSet = false;
  BYTE alpha = 255;
};

class X11BackEnd;
X11BackEnd* g_x11 = nullptr;  // for the input method's callbacks

class X11BackEnd final : public user_detail::BackEnd {
 public:
  static std::unique_ptr<X11BackEnd> Open(const char* name);
  ~X11BackEnd() override;

  void Poll() override;
  void Wait(std::unique_lock<std::mutex>& hubLock, std::uint64_t deadline) override;
  void Wake() override;
  void Flush() override;
  void ClipboardOwned() override;
  std::optional<std::vector<UINT>> ForeignClipboardFormats() override;
  std::optional<std::vector<std::uint8_t>> FetchForeignClipboard(UINT format) override;
  bool GrabKeyboard(bool grab) override;

  // Input-method callbacks.
  void PreeditStart();
  void PreeditDraw(const XIMPreeditDrawCallbackStruct& draw);
  void PreeditCaret(int position);
  void PreeditDone();

 private:
  explicit X11BackEnd(Display* dpy);
  Atom A(const char* name) { return XInternAtom(m_dpy, name, False); }
  void OpenInputMethod();

  void HandleEvent(XEvent& ev);
  HWND HwndOf(XWindow xid) const;
  POINT ScreenPoint(XWindow xid, int x, int y) const;
  void HandleKey(XKeyEvent& key, bool down);
  void HandleSelectionRequest(const XSelectionRequestEvent& req);
  void HandleXdnd(const XClientMessageEvent& msg);
  // What the drag offers: its files when it offers a text/uri-list, else
  // the first of the data types the program takes that converts.
  void FetchDragData(Time time);

  void SyncWindows();
  XWin& Create(user_detail::Window* w);
  void Present(user_detail::Window* w, XWin& rec, const RECT* area);
  void Forget(std::map<HWND, XWin>::iterator it);
  Cursor CursorFor(HCURSOR cursor);

  bool WaitForEvent(XEvent* out, int type, XWindow window, int timeoutMs);
  std::optional<std::vector<std::uint8_t>> Convert(Atom selection, Atom target, Time time);
  std::optional<std::vector<std::uint8_t>> ClipboardDataFor(Atom target);
  std::vector<Atom> ClipboardTargets();

  Display* m_dpy;
  int m_screen;
  XWindow m_root;
  GC m_gc = nullptr;
  int m_wake[2] = {-1, -1};
  XWindow m_helper = 0;  // owns our selections and receives conversions
  XIM m_im = nullptr;
  XIMStyle m_imStyle = 0;
  std::map<HWND, XWin> m_windows;
  std::unordered_map<XWindow, HWND> m_byXid;
  std::vector<XWindow> m_stack;
  bool m_grabbed = false;
  HCURSOR m_cursor = reinterpret_cast<HCURSOR>(~std::uintptr_t{0});
  int m_cursorShow = 0;
  std::map<std::uintptr_t, Cursor> m_cursors;
  Cursor m_blankCursor = 0;
  HWND m_focusSet = nullptr;
  bool m_ownClipboard = false;
  bool m_polling = false;
  std::optional<std::uint64_t> m_lastFlush;  // when Flush last reached the display
  // Composition.
  std::u32string m_preedit;
  int m_preeditCaret = 0;
  bool m_composing = false;
  bool m_preeditEnded = false;
  // A drag from another program. Its data is fetched once, at the first
  // position over a drop target, so that the target sees it at drag enter;
  // the drop hands the same data over.
  struct Dnd {
    XWindow source = 0;
    int version = 0;
    std::vector<Atom> types;
    bool fetched = false;
    std::vector<std::string> files;  // from a text/uri-list
    DragData data;
    HWND target = nullptr;
    DropTarget* dropTarget = nullptr;
    DWORD effect = DROPEFFECT_NONE;
    POINT pt{};
  } m_dnd;
  Atom m_clipboard, m_targets, m_utf8, m_textUtf8, m_textPlain, m_png, m_rtf, m_incr, m_property, m_wmProtocols,
      m_wmDelete, m_netWmName, m_opacity, m_xdndAware, m_xdndEnter, m_xdndPosition, m_xdndStatus,
      m_xdndLeave, m_xdndDrop, m_xdndFinished, m_xdndSelection, m_xdndTypeList, m_xdndCopy,
      m_xdndMove, m_xdndLink, m_uriList;
};

X11BackEnd::X11BackEnd(Display* dpy)
    : m_dpy(dpy), m_screen(DefaultScreen(dpy)), m_root(RootWindow(dpy, DefaultScreen(dpy))) {
  m_clipboard = A("CLIPBOARD");
  m_targets = A("TARGETS");
  m_utf8 = A("UTF8_STRING");
  m_textUtf8 = A("text/plain;charset=utf-8");
  m_textPlain = A("text/plain");  // what many clients ask for; served as UTF-8
  m_png = A("image/png");
  m_rtf = A("text/rtf");  // rich text as other programs name it
  m_incr = A("INCR");
  m_property = A("MV_SELECTION");
  m_wmProtocols = A("WM_PROTOCOLS");
  m_wmDelete = A("WM_DELETE_WINDOW");
  m_netWmName = A("_NET_WM_NAME");
  m_opacity = A("_NET_WM_WINDOW_OPACITY");
  m_xdndAware = A("XdndAware");
  m_xdndEnter = A("XdndEnter");
  m_xdndPosition = A("XdndPosition");
  m_xdndStatus = A("XdndStatus");
  m_xdndLeave = A("XdndLeave");
  m_xdndDrop = A("XdndDrop");
  m_xdndFinished = A("XdndFinished");
  m_xdndSelection = A("XdndSelection");
  m_xdndTypeList = A("XdndTypeList");
  m_xdndCopy = A("XdndActionCopy");
  m_xdndMove = A("XdndActionMove");
  m_xdndLink = A("XdndActionLink");
  m_uriList = A("text/uri-list");
  m_gc = XCreateGC(m_dpy, m_root, 0, nullptr);
  XSetWindowAttributes attrs{};
  attrs.event_mask = PropertyChangeMask;
  m_helper = XCreateWindow(m_dpy, m_root, -10, -10, 1, 1, 0, CopyFromParent, InputOnly,
                           CopyFromParent, CWEventMask, &attrs);
  if (pipe2(m_wake, O_NONBLOCK | O_CLOEXEC) != 0) m_wake[0] = m_wake[1] = -1;
  int detectable = 0;
  XkbSetDetectableAutoRepeat(m_dpy, True, &detectable);  // repeats come as presses only
  OpenInputMethod();
  SetScreenSize(DisplayWidth(dpy, m_screen), DisplayHeight(dpy, m_screen));
  SetScreenPhysicalSize(DisplayWidthMM(dpy, m_screen), DisplayHeightMM(dpy, m_screen));
}

X11BackEnd::~X11BackEnd() {
  while (!m_windows.empty()) Forget(m_windows.begin());
  for (auto& [id, c] : m_cursors) XFreeCursor(m_dpy, c);
  if (m_blankCursor) XFreeCursor(m_dpy, m_blankCursor);
  if (m_im) XCloseIM(m_im);
  XDestroyWindow(m_dpy, m_helper);
  XFreeGC(m_dpy, m_gc);
  XCloseDisplay(m_dpy);
  for (int fd : m_wake)
    if (fd >= 0) close(fd);
}

std::unique_ptr<X11BackEnd> X11BackEnd::Open(const char* name) {
  if (!name || !*name) return nullptr;
  Display* dpy = XOpenDisplay(name);
  if (!dpy) return nullptr;
  // Our pixels are 32-bit xRGB: the display must take them as they are.
  Visual* visual = DefaultVisual(dpy, DefaultScreen(dpy));
  if (DefaultDepth(dpy, DefaultScreen(dpy)) != 24 || visual->red_mask != 0xFF0000 ||
      visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF) {
    XCloseDisplay(dpy);
    return nullptr;
  }
  XSetErrorHandler(IgnoreXError);
  return std::unique_ptr<X11BackEnd>(new X11BackEnd(dpy));
}

// ---- Input method -------------------------------------------------------

int OnPreeditStart(XIC, XPointer, XPointer) {
  if (g_x11) g_x11->PreeditStart();
  return -1;  // no length limit
}
void OnPreeditDone(XIC, XPointer, XPointer) {
  if (g_x11) g_x11->PreeditDone();
}
void OnPreeditDraw(XIC, XPointer, XPointer data) {
  if (g_x11 && data) g_x11->PreeditDraw(*reinterpret_cast<XIMPreeditDrawCallbackStruct*>(data));
}
void OnPreeditCaret(XIC, XPointer, XPointer data) {
  if (g_x11 && data) g_x11->PreeditCaret(reinterpret_cast<XIMPreeditCaretCallbackStruct*>(data)->position);
}

std::u16string ToUtf16(const std::u32string& s) {
  std::u16string out;
  for (char32_t c : s) {
    if (c >= 0x10000) {
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

std::u32string ToUtf32(std::u16string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
    out.push_back(c);
  }
  return out;
}

void X11BackEnd::OpenInputMethod() {
  XSetLocaleModifiers("");
  m_im = XOpenIM(m_dpy, nullptr, nullptr, nullptr);
  if (!m_im) return;
  XIMStyles* styles = nullptr;
  if (XGetIMValues(m_im, XNQueryInputStyle, &styles, nullptr) || !styles) {
    XCloseIM(m_im);
    m_im = nullptr;
    return;
  }
  // Prefer composition drawn by us (callbacks); else the input method's own.
  const XIMStyle wanted[] = {XIMPreeditCallbacks | XIMStatusNothing, XIMPreeditNothing | XIMStatusNothing,
                             XIMPreeditNone | XIMStatusNone, XIMPreeditNothing | XIMStatusNone,
                             XIMPreeditNone | XIMStatusNothing};
  for (XIMStyle w : wanted) {
    for (int i = 0; i < styles->count_styles && !m_imStyle; ++i)
      if (styles->supported_styles[i] == w) m_imStyle = w;
    if (m_imStyle) break;
  }
  XFree(styles);
  if (!m_imStyle) {
    XCloseIM(m_im);
    m_im = nullptr;
  }
}

void X11BackEnd::PreeditStart() {
  m_preedit.clear();
  m_preeditCaret = 0;
  m_composing = true;
  m_preeditEnded = false;
}

void X11BackEnd::PreeditDraw(const XIMPreeditDrawCallbackStruct& draw) {
  std::u32string text;
  if (draw.text) {
    if (draw.text->encoding_is_wchar) {
      for (unsigned short i = 0; i < draw.text->length && draw.text->string.wide_char; ++i)
        text.push_back(static_cast<char32_t>(draw.text->string.wide_char[i]));
    } else if (draw.text->string.multi_byte) {
      text = ToUtf32(Utf8ToUtf16(draw.text->string.multi_byte));
    }
  }
  const std::size_t first = std::min<std::size_t>(static_cast<std::size_t>(std::max(draw.chg_first, 0)), m_preedit.size());
  const std::size_t length =
      std::min<std::size_t>(static_cast<std::size_t>(std::max(draw.chg_length, 0)), m_preedit.size() - first);
  m_preedit.replace(first, length, text);
  PreeditCaret(draw.caret);
}

void X11BackEnd::PreeditCaret(int position) {
  m_preeditCaret = std::clamp(position, 0, static_cast<int>(m_preedit.size()));
  m_composing = true;
  input::Compose(ToUtf16(m_preedit), static_cast<int>(ToUtf16(m_preedit.substr(0, static_cast<std::size_t>(m_preeditCaret))).size()));
}

void X11BackEnd::PreeditDone() {
  m_composing = false;
  m_preeditEnded = true;  // the committed text, if any, follows as a key press
}

// ---- Events -------------------------------------------------------------

HWND X11BackEnd::HwndOf(XWindow xid) const {
  auto it = m_byXid.find(xid);
  return it == m_byXid.end() ? nullptr : it->second;
}

// Our screen coordinates of a point in one of our X windows: the window's
// own position plus the offset, whatever the window manager's frame adds.
POINT X11BackEnd::ScreenPoint(XWindow xid, int x, int y) const {
  const HWND h = HwndOf(xid);
  const user_detail::Window* w = h ? user_detail::GetLive(h) : nullptr;
  if (!w) return POINT{x, y};
  return POINT{w->rect.left + x, w->rect.top + y};
}

void X11BackEnd::HandleKey(XKeyEvent& key, bool down) {
  char buffer[64] = {};
  KeySym sym = NoSymbol;
  int n = 0;
  if (down) {
    XIC ic = nullptr;
    if (HWND h = HwndOf(key.window)) {
      auto it = m_windows.find(h);
      if (it != m_windows.end()) ic = it->second.ic;
    }
    if (ic) {
      int status = 0;
      n = Xutf8LookupString(ic, &key, buffer, sizeof buffer - 1, &sym, &status);
      if (status == XBufferOverflow || status == XLookupNone || status == XLookupKeySym) n = 0;
    } else {
      n = XLookupString(&key, buffer, sizeof buffer - 1, &sym, nullptr);
      if (n > 0) {
        // Latin-1 without an input method.
        std::string utf8;
        for (int i = 0; i < n; ++i) {
          const auto c = static_cast<unsigned char>(buffer[i]);
          if (c < 0x80) utf8.push_back(static_cast<char>(c));
          else {
            utf8.push_back(static_cast<char>(0xC0 | (c >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
          }
        }
        n = static_cast<int>(std::min<std::size_t>(utf8.size(), sizeof buffer - 1));
        std::memcpy(buffer, utf8.data(), static_cast<std::size_t>(n));
      }
    }
  }
  // The unshifted keysym names the key; with Num Lock on, the keypad's
  // digits keep their own virtual keys.
  const KeySym base = XLookupKeysym(&key, 0);
  const bool keypadDigit = down && ((sym >= XK_KP_0 && sym <= XK_KP_9) || sym == XK_KP_Decimal);
  const UINT vk = x11_detail::VirtualKeyFromKeysym(keypadDigit ? sym : base);
  const std::u16string text = n > 0 ? Utf8ToUtf16(std::string(buffer, static_cast<std::size_t>(n))) : u"";
  if (down && (m_composing || m_preeditEnded) && !text.empty()) {
    m_preeditEnded = false;
    m_composing = false;
    input::CommitComposition(text);
    return;
  }
  if (!vk) {
    if (down && !text.empty()) input::Text(text);
    return;
  }
  if (!down) {
    user_detail::QueueKeyEvent(vk, false, false);
    return;
  }
  // The key's own translation is used when it gives the display's character;
  // otherwise (other layouts, dead keys) the display's text comes separately.
  const bool shift = GetAsyncKeyState(VK_SHIFT) < 0;
  const bool ctrl = GetAsyncKeyState(VK_CONTROL) < 0;
  const bool caps = (key.state & LockMask) != 0;
  const char16_t own = user_detail::CharForKey(vk, shift, ctrl, caps);
  const bool separate = !text.empty() && !ctrl && !(text.size() == 1 && text[0] == own);
  user_detail::QueueKeyEvent(vk, true, separate);
  if (separate) input::Text(text);
}

void X11BackEnd::HandleEvent(XEvent& ev) {
  switch (ev.type) {
    case Expose: {
      const HWND h = HwndOf(ev.xexpose.window);
      auto it = m_windows.find(h);
      user_detail::Window* w = user_detail::GetLive(h);
      if (w && it != m_windows.end()) {
        const RECT area{ev.xexpose.x, ev.xexpose.y, ev.xexpose.x + ev.xexpose.width,
                        ev.xexpose.y + ev.xexpose.height};
        Present(w, it->second, &area);
      }
      break;
    }
    case MotionNotify: {
      const POINT p = ScreenPoint(ev.xmotion.window, ev.xmotion.x, ev.xmotion.y);
      input::MoveTo(p.x, p.y);
      break;
    }
    case ButtonPress:
    case ButtonRelease: {
      const POINT p = ScreenPoint(ev.xbutton.window, ev.xbutton.x, ev.xbutton.y);
      input::MoveTo(p.x, p.y);
      const unsigned b = ev.xbutton.button;
      if (b == Button4 || b == Button5) {
        if (ev.type == ButtonPress) input::Wheel(b == Button4 ? 120 : -120);
        break;
      }
      const int button = b == Button1 ? 0 : b == Button3 ? 1 : b == Button2 ? 2 : -1;
      if (button < 0) break;
      if (ev.type == ButtonPress) input::Press(button);
      else input::Release(button);
      break;
    }
    case LeaveNotify:
      // The pointer left our windows for another program's: let the
      // leave tracking see a point outside them.
      if (ev.xcrossing.mode == NotifyNormal && ev.xcrossing.detail != NotifyInferior && !m_grabbed)
        input::MoveTo(ev.xcrossing.x_root, ev.xcrossing.y_root);
      break;
    case KeyPress:
      HandleKey(ev.xkey, true);
      break;
    case KeyRelease:
      HandleKey(ev.xkey, false);
      break;
    case FocusIn: {
      const HWND h = HwndOf(ev.xfocus.window);
      auto it = m_windows.find(h);
      if (it != m_windows.end() && it->second.ic) XSetICFocus(it->second.ic);
      if (h && ev.xfocus.mode == NotifyNormal && GetActiveWindow() != h && IsWindowEnabled(h)) {
        m_focusSet = h;
        SetActiveWindow(h);
      }
      break;
    }
    case FocusOut: {
      auto it = m_windows.find(HwndOf(ev.xfocus.window));
      if (it != m_windows.end() && it->second.ic) XUnsetICFocus(it->second.ic);
      break;
    }
    case ConfigureNotify: {
      // The window manager moved or sized a window of ours.
      const HWND h = HwndOf(ev.xconfigure.window);
      auto it = m_windows.find(h);
      if (it == m_windows.end() || it->second.overrideRedirect) break;
      int x = 0, y = 0;
      XWindow child = 0;
      XTranslateCoordinates(m_dpy, ev.xconfigure.window, m_root, 0, 0, &x, &y, &child);
      const RECT now{x, y, x + ev.xconfigure.width, y + ev.xconfigure.height};
      if (!EqualRect(&now, &it->second.rect)) {
        it->second.rect = now;
        SetWindowPos(h, nullptr, now.left, now.top, now.right - now.left, now.bottom - now.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      }
      break;
    }
    case ClientMessage:
      if (ev.xclient.message_type == m_wmProtocols &&
          static_cast<Atom>(ev.xclient.data.l[0]) == m_wmDelete) {
        if (HWND h = HwndOf(ev.xclient.window)) PostMessageW(h, WM_SYSCOMMAND, SC_CLOSE, 0);
      } else {
        HandleXdnd(ev.xclient);
      }
      break;
    case SelectionRequest:
      HandleSelectionRequest(ev.xselectionrequest);
      break;
    case SelectionClear:
      if (ev.xselectionclear.selection == m_clipboard) m_ownClipboard = false;
      break;
    default:
      break;
  }
}

void X11BackEnd::Poll() {
  // Handling an event may send messages whose handlers look at the queue.
  if (m_polling) return;
  m_polling = true;
  g_x11 = this;
  while (XPending(m_dpy)) {
    XEvent ev;
    XNextEvent(m_dpy, &ev);
    if (XFilterEvent(&ev, 0)) continue;  // the input method took it
    HandleEvent(ev);
  }
  if (m_preeditEnded) {
    // The composition ended without committing text.
    m_preeditEnded = false;
    input::CancelComposition();
  }
  SyncWindows();
  XFlush(m_dpy);
  m_polling = false;
}

void X11BackEnd::Flush() {
  // The message loop presents every pass; this only serves work that keeps
  // the loop from running, for which a few updates a second are enough.
  constexpr std::uint64_t kFlushIntervalMs = 40;
  const std::uint64_t now = user_detail::Now();
  if (m_polling || (m_lastFlush && now - *m_lastFlush < kFlushIntervalMs)) return;
  m_lastFlush = now;
  m_polling = true;
  SyncWindows();
  XSync(m_dpy, False);
  // Windows just mapped are exposed now; other events wait for the loop.
  XEvent ev;
  while (XCheckTypedEvent(m_dpy, Expose, &ev)) HandleEvent(ev);
  XFlush(m_dpy);
  m_polling = false;
}

void X11BackEnd::Wait(std::unique_lock<std::mutex>& hubLock, std::uint64_t deadline) {
  if (XPending(m_dpy)) return;
  const std::uint64_t now = user_detail::Now();
  // Capped so that a test's fake clock, which does not wake us, is seen.
  constexpr std::uint64_t kMaxWaitMs = 250;
  const int timeout = static_cast<int>(deadline <= now ? 0 : std::min(deadline - now, kMaxWaitMs));
  pollfd fds[2] = {{ConnectionNumber(m_dpy), POLLIN, 0}, {m_wake[0], POLLIN, 0}};
  hubLock.unlock();
  poll(fds, m_wake[0] >= 0 ? 2 : 1, timeout);
  char drain[64];
  while (m_wake[0] >= 0 && read(m_wake[0], drain, sizeof drain) > 0) {
  }
  hubLock.lock();
}

void X11BackEnd::Wake() {
  if (m_wake[1] >= 0) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = write(m_wake[1], &c, 1);  // a full pipe wakes as well
  }
}

// ---- Windows ------------------------------------------------------------

bool WantsOverrideRedirect(const user_detail::Window* w) {
  // Popups without a caption (menus, tool tips, drop-downs, drag images) are
  // placed by us and never take the focus.
  return (w->style & WS_POPUP) && (w->style & WS_CAPTION) != WS_CAPTION;
}

XWin& X11BackEnd::Create(user_detail::Window* w) {
  XWin rec;
  rec.overrideRedirect = WantsOverrideRedirect(w);
  const RECT r = w->rect;
  XSetWindowAttributes attrs{};
  attrs.override_redirect = rec.overrideRedirect ? True : False;
  attrs.event_mask = kEventMask;
  attrs.background_pixmap = 0;  // no background: our pixels cover it
  attrs.bit_gravity = NorthWestGravity;
  const unsigned width = static_cast<unsigned>(std::max(1L, static_cast<long>(r.right - r.left)));
  const unsigned height = static_cast<unsigned>(std::max(1L, static_cast<long>(r.bottom - r.top)));
  rec.xid = XCreateWindow(m_dpy, m_root, r.left, r.top, width, height, 0, CopyFromParent, InputOutput,
                          CopyFromParent, CWOverrideRedirect | CWEventMask | CWBackPixmap | CWBitGravity,
                          &attrs);
  rec.rect = r;
  if (!rec.overrideRedirect) {
    XSetWMProtocols(m_dpy, rec.xid, &m_wmDelete, 1);
    // We draw our own frames: ask the window manager for none, and to keep
    // the position we give.
    const long motif[5] = {2, 0, 0, 0, 0};  // flags: decorations; decorations: none
    const Atom motifAtom = A("_MOTIF_WM_HINTS");
    XChangeProperty(m_dpy, rec.xid, motifAtom, motifAtom, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motif), 5);
    XSizeHints hints{};
    hints.flags = USPosition | USSize;
    hints.x = r.left;
    hints.y = r.top;
    XSetWMNormalHints(m_dpy, rec.xid, &hints);
    if (w->owner)
      if (auto it = m_windows.find(w->owner->hwnd); it != m_windows.end())
        XSetTransientForHint(m_dpy, rec.xid, it->second.xid);
    XWMHints wm{};
    wm.flags = InputHint;
    wm.input = (w->exStyle & WS_EX_NOACTIVATE) ? False : True;
    XSetWMHints(m_dpy, rec.xid, &wm);
  }
  const long version = 5;
  XChangeProperty(m_dpy, rec.xid, m_xdndAware, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&version), 1);
  if (m_im) {
    if (m_imStyle & XIMPreeditCallbacks) {
      // Preedit callbacks receive the context (XIC) and the start callback
      // returns a length limit, neither of which XIMProc's type shows.
      auto proc = [](auto f) { return reinterpret_cast<XIMProc>(reinterpret_cast<void (*)()>(f)); };
      static XIMCallback start{nullptr, proc(OnPreeditStart)};
      static XIMCallback done{nullptr, proc(OnPreeditDone)};
      static XIMCallback draw{nullptr, proc(OnPreeditDraw)};
      static XIMCallback caret{nullptr, proc(OnPreeditCaret)};
      XVaNestedList preedit = XVaCreateNestedList(0, XNPreeditStartCallback, &start, XNPreeditDoneCallback, &done,
                                                  XNPreeditDrawCallback, &draw, XNPreeditCaretCallback, &caret,
                                                  nullptr);
      rec.ic = XCreateIC(m_im, XNInputStyle, m_imStyle, XNClientWindow, rec.xid, XNFocusWindow, rec.xid,
                         XNPreeditAttributes, preedit, nullptr);
      XFree(preedit);
    } else {
      rec.ic = XCreateIC(m_im, XNInputStyle, m_imStyle, XNClientWindow, rec.xid, XNFocusWindow, rec.xid,
                         nullptr);
    }
    if (rec.ic) {
      long imMask = 0;
      XGetICValues(rec.ic, XNFilterEvents, &imMask, nullptr);
      XSelectInput(m_dpy, rec.xid, kEventMask | imMask);
    }
  }
  m_byXid[rec.xid] = w->hwnd;
  return m_windows[w->hwnd] = rec;
}

void X11BackEnd::Forget(std::map<HWND, XWin>::iterator it) {
  if (it->second.ic) XDestroyIC(it->second.ic);
  m_byXid.erase(it->second.xid);
  XDestroyWindow(m_dpy, it->second.xid);
  if (m_dnd.target == it->first) m_dnd.target = nullptr, m_dnd.dropTarget = nullptr;
  m_windows.erase(it);
}

void X11BackEnd::Present(user_detail::Window* w, XWin& rec, const RECT* area) {
  if (!w->surface || !rec.mapped) return;
  cairo_surface_flush(w->surface);
  const int width = cairo_image_surface_get_width(w->surface);
  const int height = cairo_image_surface_get_height(w->surface);
  RECT r{0, 0, width, height};
  if (area) IntersectRect(&r, &r, area);
  if (IsRectEmpty(&r)) return;
  XImage* image = XCreateImage(m_dpy, DefaultVisual(m_dpy, m_screen), 24, ZPixmap, 0,
                               reinterpret_cast<char*>(cairo_image_surface_get_data(w->surface)),
                               static_cast<unsigned>(width), static_cast<unsigned>(height), 32,
                               cairo_image_surface_get_stride(w->surface));
  if (!image) return;
  // Cairo's pixels are in this machine's byte order; Xlib converts if the
  // display's differs.
  const std::uint32_t probe = 1;
  image->byte_order = *reinterpret_cast<const unsigned char*>(&probe) ? LSBFirst : MSBFirst;
  XPutImage(m_dpy, rec.xid, m_gc, image, r.left, r.top, r.left, r.top,
            static_cast<unsigned>(r.right - r.left), static_cast<unsigned>(r.bottom - r.top));
  image->data = nullptr;  // the pixels stay the surface's
  XDestroyImage(image);
  if (!area) rec.shownSerial = w->pixelSerial;
}

Cursor X11BackEnd::CursorFor(HCURSOR cursor) {
  const auto value = reinterpret_cast<std::uintptr_t>(cursor);
  // LoadCursor's handles carry the resource id; program cursors get the arrow.
  const std::uintptr_t id = (value >> 4) & 0x0FFFFFFF;
  auto it = m_cursors.find(id);
  if (it != m_cursors.end()) return it->second;
  unsigned shape = XC_left_ptr;
  switch (id) {
    case IDC_IBEAM: shape = XC_xterm; break;
    case IDC_WAIT: shape = XC_watch; break;
    case IDC_CROSS: shape = XC_crosshair; break;
    case IDC_UPARROW: shape = XC_sb_up_arrow; break;
    case IDC_SIZENWSE: shape = XC_bottom_right_corner; break;
    case IDC_SIZENESW: shape = XC_bottom_left_corner; break;
    case IDC_SIZEWE: shape = XC_sb_h_double_arrow; break;
    case IDC_SIZENS: shape = XC_sb_v_double_arrow; break;
    case IDC_SIZEALL: shape = XC_fleur; break;
    case IDC_NO: shape = XC_circle; break;
    case IDC_HAND: shape = XC_hand2; break;
    case IDC_APPSTARTING: shape = XC_watch; break;
    case IDC_HELP: shape = XC_question_arrow; break;
    default: break;
  }
  return m_cursors[id] = XCreateFontCursor(m_dpy, shape);
}

void X11BackEnd::SyncWindows() {
  user_detail::State& s = S();
  // Windows gone or no longer top-level.
  for (auto it = m_windows.begin(); it != m_windows.end();) {
    user_detail::Window* w = user_detail::GetLive(it->first);
    if (!w || w->parent) Forget(it++);
    else ++it;
  }
  std::vector<XWindow> stack;
  for (user_detail::Window* w : s.topLevels) {
    if (w->destroyed) continue;
    const bool shown = (w->style & WS_VISIBLE) && !w->minimized && w->rect.right > w->rect.left &&
                       w->rect.bottom > w->rect.top;
    auto it = m_windows.find(w->hwnd);
    if (!shown) {
      if (it != m_windows.end() && it->second.mapped) {
        XUnmapWindow(m_dpy, it->second.xid);
        it->second.mapped = false;
      }
      continue;
    }
    XWin& rec = it != m_windows.end() ? it->second : Create(w);
    if (!EqualRect(&rec.rect, &w->rect)) {
      rec.rect = w->rect;
      XMoveResizeWindow(m_dpy, rec.xid, w->rect.left, w->rect.top,
                        static_cast<unsigned>(w->rect.right - w->rect.left),
                        static_cast<unsigned>(w->rect.bottom - w->rect.top));
    }
    if (!rec.titleSet || rec.title != w->text) {
      rec.title = w->text;
      rec.titleSet = true;
      const std::string utf8 = Utf16ToUtf8(w->text);
      XChangeProperty(m_dpy, rec.xid, m_netWmName, m_utf8, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
      XStoreName(m_dpy, rec.xid, utf8.c_str());
    }
    if (rec.alpha != w->alpha) {
      rec.alpha = w->alpha;
      const unsigned long opacity = 0x01010101ul * w->alpha;
      XChangeProperty(m_dpy, rec.xid, m_opacity, XA_CARDINAL, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&opacity), 1);
    }
    if (!rec.mapped) {
      XMapWindow(m_dpy, rec.xid);
      rec.mapped = true;
      rec.shownSerial = ~std::uint64_t{0};
    }
    if (rec.shownSerial != w->pixelSerial) Present(w, rec, nullptr);
    stack.push_back(rec.xid);
  }
  if (stack != m_stack) {
    m_stack = stack;
    if (!stack.empty()) XRaiseWindow(m_dpy, stack.front());
    if (stack.size() > 1) XRestackWindows(m_dpy, stack.data(), static_cast<int>(stack.size()));
  }
  // The capture gets the pointer wherever it goes.
  const user_detail::Window* cap = s.capture ? user_detail::GetLive(s.capture) : nullptr;
  const user_detail::Window* capTop = cap ? user_detail::TopLevelOf(const_cast<user_detail::Window*>(cap)) : nullptr;
  auto capIt = capTop ? m_windows.find(capTop->hwnd) : m_windows.end();
  if (capIt != m_windows.end() && capIt->second.mapped && !m_grabbed) {
    m_grabbed = XGrabPointer(m_dpy, capIt->second.xid, True,
                             ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                             GrabModeAsync, 0, 0, CurrentTime) == GrabSuccess;
  } else if (capIt == m_windows.end() && m_grabbed) {
    XUngrabPointer(m_dpy, CurrentTime);
    m_grabbed = false;
  }
  // Cursor.
  if (s.cursor != m_cursor || s.cursorShow != m_cursorShow) {
    m_cursor = s.cursor;
    m_cursorShow = s.cursorShow;
    Cursor c = 0;
    // No cursor set yet leaves the arrow; ShowCursor(FALSE) hides it.
    if (m_cursorShow < 0) {
      if (!m_blankCursor) {
        const char bits[1] = {0};
        Pixmap p = XCreateBitmapFromData(m_dpy, m_root, bits, 1, 1);
        XColor black{};
        m_blankCursor = XCreatePixmapCursor(m_dpy, p, p, &black, &black, 0, 0);
        XFreePixmap(m_dpy, p);
      }
      c = m_blankCursor;
    } else {
      c = CursorFor(m_cursor);
    }
    for (auto& [h, rec] : m_windows) XDefineCursor(m_dpy, rec.xid, c);
  }
  // The program activated a window: the display's focus follows.
  if (s.active != m_focusSet) {
    m_focusSet = s.active;
    auto it = m_windows.find(s.active);
    if (it != m_windows.end() && it->second.mapped && !it->second.overrideRedirect)
      XSetInputFocus(m_dpy, it->second.xid, RevertToParent, CurrentTime);
  }
}

// ---- Clipboard ----------------------------------------------------------

UINT PngFormat() { return RegisterClipboardFormatW(u"PNG"); }
UINT RtfFormat() { return RegisterClipboardFormatW(u"Rich Text Format"); }

std::string FormatName(UINT format) {
  char16_t name[256] = {};
  const int n = GetClipboardFormatNameW(format, name, 256);
  return n > 0 ? Utf16ToUtf8(std::u16string(name, static_cast<std::size_t>(n))) : std::string();
}

bool X11BackEnd::WaitForEvent(XEvent* out, int type, XWindow window, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (XCheckTypedWindowEvent(m_dpy, window, type, out)) return true;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count();
    if (left <= 0) return false;
    pollfd fd{ConnectionNumber(m_dpy), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(std::min<long long>(left, 50)));
  }
}

std::optional<std::vector<std::uint8_t>> X11BackEnd::Convert(Atom selection, Atom target, Time time) {
  XDeleteProperty(m_dpy, m_helper, m_property);
  XConvertSelection(m_dpy, selection, target, m_property, m_helper, time);
  XFlush(m_dpy);
  XEvent ev;
  if (!WaitForEvent(&ev, SelectionNotify, m_helper, kSelectionTimeoutMs)) return std::nullopt;
  if (ev.xselection.property == 0) return std::nullopt;  // refused
  auto readProperty = [&](Atom* type, std::vector<std::uint8_t>* into) {
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_dpy, m_helper, m_property, 0, LONG_MAX / 4, True, AnyPropertyType, type, &format,
                           &count, &after, &data) != Success)
      return false;
    // 32-bit items come as longs.
    const std::size_t itemSize = format == 32 ? sizeof(long) : format == 16 ? sizeof(short) : 1;
    if (data) into->insert(into->end(), data, data + count * itemSize);
    if (data) XFree(data);
    return true;
  };
  Atom type = 0;
  std::vector<std::uint8_t> bytes;
  if (!readProperty(&type, &bytes)) return std::nullopt;
  if (type != m_incr) return bytes;
  // A large transfer in pieces: each deletion asks for the next; an empty
  // piece ends it.
  bytes.clear();
  for (;;) {
    XEvent pe;
    bool got = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kSelectionTimeoutMs);
    while (std::chrono::steady_clock::now() < end) {
      if (!WaitForEvent(&pe, PropertyNotify, m_helper, kSelectionTimeoutMs)) break;
      if (pe.xproperty.atom == m_property && pe.xproperty.state == PropertyNewValue) {
        got = true;
        break;
      }
    }
    if (!got) return std::nullopt;
    std::vector<std::uint8_t> piece;
    if (!readProperty(&type, &piece)) return std::nullopt;
    if (piece.empty()) return bytes;
    bytes.insert(bytes.end(), piece.begin(), piece.end());
  }
}

std::optional<std::vector<UINT>> X11BackEnd::ForeignClipboardFormats() {
  const XWindow owner = XGetSelectionOwner(m_dpy, m_clipboard);
  if (owner == m_helper) return std::nullopt;
  std::vector<UINT> formats;
  if (!owner) return formats;
  const auto targets = Convert(m_clipboard, m_targets, CurrentTime);
  if (!targets) return formats;
  const std::size_t count = targets->size() / sizeof(long);
  bool text = false, png = false;
  for (std::size_t i = 0; i < count; ++i) {
    long value = 0;
    std::memcpy(&value, targets->data() + i * sizeof(long), sizeof(long));
    const Atom atom = static_cast<Atom>(value);
    if (atom == m_utf8 || atom == m_textUtf8 || atom == m_textPlain || atom == XA_STRING) {
      text = true;
      continue;
    }
    if (atom == m_png) {
      png = true;
      continue;
    }
    if (atom == m_rtf) {
      if (std::find(formats.begin(), formats.end(), RtfFormat()) == formats.end()) formats.push_back(RtfFormat());
      continue;
    }
    // Our registered formats, by name; names we never registered are not ours to know.
    char* name = XGetAtomName(m_dpy, atom);
    if (!name) continue;
    const std::u16string key = user_detail::Upper(Utf8ToUtf16(name));
    XFree(name);
    auto it = S().registeredNames.find(key);
    if (it != S().registeredNames.end() && it->second != PngFormat() &&
        std::find(formats.begin(), formats.end(), it->second) == formats.end())
      formats.push_back(it->second);
  }
  if (png) formats.insert(formats.begin(), {PngFormat(), CF_DIB});
  if (text) formats.insert(formats.begin(), CF_UNICODETEXT);
  return formats;
}

std::optional<std::vector<std::uint8_t>> X11BackEnd::FetchForeignClipboard(UINT format) {
  if (format == CF_UNICODETEXT) {
    std::optional<std::vector<std::uint8_t>> bytes = Convert(m_clipboard, m_utf8, CurrentTime);
    std::u16string text;
    if (bytes) {
      text = Utf8ToUtf16(std::string(bytes->begin(), bytes->end()));
    } else if ((bytes = Convert(m_clipboard, XA_STRING, CurrentTime))) {
      for (std::uint8_t b : *bytes) text.push_back(static_cast<char16_t>(b));  // Latin-1
    } else {
      return std::nullopt;
    }
    return x11_detail::UnicodeTextBytes(text);
  }
  if (format == PngFormat()) return Convert(m_clipboard, m_png, CurrentTime);
  if (format == RtfFormat()) {
    // Under the program's own name when the owner offers it, else as text/rtf.
    if (auto named = Convert(m_clipboard, A("Rich Text Format"), CurrentTime)) return named;
    return Convert(m_clipboard, m_rtf, CurrentTime);
  }
  if (format == CF_DIB) {
    const auto png = Convert(m_clipboard, m_png, CurrentTime);
    return png ? x11_detail::DibFromPng(*png) : std::nullopt;
  }
  const std::string name = FormatName(format);
  if (name.empty()) return std::nullopt;
  return Convert(m_clipboard, A(name.c_str()), CurrentTime);
}

void X11BackEnd::ClipboardOwned() {
  XSetSelectionOwner(m_dpy, m_clipboard, m_helper, CurrentTime);
  m_ownClipboard = XGetSelectionOwner(m_dpy, m_clipboard) == m_helper;
}

std::vector<Atom> X11BackEnd::ClipboardTargets() {
  std::vector<Atom> targets{m_targets};
  const bool opened = OpenClipboard(nullptr);
  for (UINT f = EnumClipboardFormats(0); f; f = EnumClipboardFormats(f)) {
    if (f == CF_UNICODETEXT) {
      targets.insert(targets.end(), {m_utf8, m_textUtf8, m_textPlain, XA_STRING});
    } else if (f == PngFormat() || f == CF_DIB) {
      if (std::find(targets.begin(), targets.end(), m_png) == targets.end()) targets.push_back(m_png);
    } else if (f >= kFirstRegisteredId) {
      if (f == RtfFormat()) targets.push_back(m_rtf);
      const std::string name = FormatName(f);
      if (!name.empty()) targets.push_back(A(name.c_str()));
    }
  }
  if (opened) CloseClipboard();
  return targets;
}

std::optional<std::vector<std::uint8_t>> X11BackEnd::ClipboardDataFor(Atom target) {
  UINT format = 0;
  const bool text = target == m_utf8 || target == m_textUtf8 || target == m_textPlain || target == XA_STRING;
  if (text) {
    format = CF_UNICODETEXT;
  } else if (target == m_png) {
    format = PngFormat();
  } else if (target == m_rtf) {
    format = RtfFormat();
  } else {
    char* name = XGetAtomName(m_dpy, target);
    if (!name) return std::nullopt;
    auto it = S().registeredNames.find(user_detail::Upper(Utf8ToUtf16(name)));
    XFree(name);
    if (it == S().registeredNames.end()) return std::nullopt;
    format = it->second;
  }
  // The program may hold the clipboard open at this moment; then its data
  // can be read as it is.
  const bool opened = OpenClipboard(nullptr);
  std::optional<std::vector<std::uint8_t>> bytes = GetClipboardBytes(format);
  if (!bytes && format == PngFormat())
    if (auto dib = GetClipboardBytes(CF_DIB)) bytes = x11_detail::PngFromDib(*dib);
  if (opened) CloseClipboard();
  if (!bytes || !text) return bytes;
  std::u16string wide;
  for (std::size_t i = 0; i + 1 < bytes->size(); i += 2) {
    const char16_t c = static_cast<char16_t>((*bytes)[i] | ((*bytes)[i + 1] << 8));
    if (!c) break;
    wide.push_back(c);
  }
  if (target == XA_STRING) {
    std::vector<std::uint8_t> latin1;
    for (char16_t c : wide) latin1.push_back(c < 0x100 ? static_cast<std::uint8_t>(c) : '?');
    return latin1;
  }
  const std::string utf8 = Utf16ToUtf8(wide);
  return std::vector<std::uint8_t>(utf8.begin(), utf8.end());
}

void X11BackEnd::HandleSelectionRequest(const XSelectionRequestEvent& req) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = m_dpy;
  reply.requestor = req.requestor;
  reply.selection = req.selection;
  reply.target = req.target;
  reply.time = req.time;
  const Atom property = req.property ? req.property : req.target;  // old clients name none
  reply.property = 0;
  if (req.selection == m_clipboard && m_ownClipboard) {
    if (req.target == m_targets) {
      const std::vector<Atom> targets = ClipboardTargets();
      std::vector<long> values(targets.begin(), targets.end());
      XChangeProperty(m_dpy, req.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
      reply.property = property;
    } else if (auto bytes = ClipboardDataFor(req.target)) {
      XChangeProperty(m_dpy, req.requestor, property, req.target, 8, PropModeReplace, bytes->data(),
                      static_cast<int>(bytes->size()));
      reply.property = property;
    }
  }
  XSendEvent(m_dpy, req.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
}

// ---- Drops from other programs -------------------------------------------

DWORD DragKeyState() {
  DWORD k = MK_LBUTTON;
  if (GetAsyncKeyState(VK_SHIFT) < 0) k |= MK_SHIFT;
  if (GetAsyncKeyState(VK_CONTROL) < 0) k |= MK_CONTROL;
  if (GetAsyncKeyState(VK_MENU) < 0) k |= MK_ALT;
  return k;
}

void X11BackEnd::FetchDragData(Time time) {
  m_dnd.fetched = true;
  const auto offered = [&](Atom type) {
    return std::find(m_dnd.types.begin(), m_dnd.types.end(), type) != m_dnd.types.end();
  };
  if (offered(m_uriList)) {
    if (std::optional<std::vector<std::uint8_t>> list = Convert(m_xdndSelection, m_uriList, time))
      m_dnd.files = x11_detail::FilePathsFromUriList(
          std::string_view(reinterpret_cast<const char*>(list->data()), list->size()));
    return;
  }
  for (const char* name : x11_detail::kDragDataTypes) {
    const Atom type = A(name);
    if (!offered(type)) continue;
    const std::optional<std::vector<std::uint8_t>> bytes = Convert(m_xdndSelection, type, time);
    if (!bytes) continue;
    if (auto converted = x11_detail::DragFormatFromType(name, *bytes)) {
      m_dnd.data.formats[converted->first] = std::move(converted->second);
      return;
    }
  }
}

void X11BackEnd::HandleXdnd(const XClientMessageEvent& msg) {
  const Atom type = msg.message_type;
  const XWindow ours = msg.window;
  auto send = [&](Atom what, long l1, long l2, long l4) {
    XClientMessageEvent out{};
    out.type = ClientMessage;
    out.display = m_dpy;
    out.window = m_dnd.source;
    out.message_type = what;
    out.format = 32;
    out.data.l[0] = static_cast<long>(ours);
    out.data.l[1] = l1;
    out.data.l[2] = l2;
    out.data.l[3] = 0;
    out.data.l[4] = l4;
    XSendEvent(m_dpy, m_dnd.source, False, NoEventMask, reinterpret_cast<XEvent*>(&out));
  };
  auto leaveTarget = [&] {
    if (m_dnd.dropTarget && IsWindow(m_dnd.target)) m_dnd.dropTarget->DragLeave();
    m_dnd.target = nullptr;
    m_dnd.dropTarget = nullptr;
    m_dnd.effect = DROPEFFECT_NONE;
  };
  auto effectOf = [&](Atom action) -> DWORD {
    if (action == m_xdndCopy) return DROPEFFECT_COPY;
    if (action == m_xdndMove) return DROPEFFECT_MOVE;
    if (action == m_xdndLink) return DROPEFFECT_LINK;
    return DROPEFFECT_NONE;
  };
  auto actionOf = [&](DWORD effect) -> long {
    if (effect & DROPEFFECT_COPY) return static_cast<long>(m_xdndCopy);
    if (effect & DROPEFFECT_MOVE) return static_cast<long>(m_xdndMove);
    if (effect & DROPEFFECT_LINK) return static_cast<long>(m_xdndLink);
    return 0;
  };
  // The data as the target gets it: the file list names the point the
  // files are dropped at.
  auto dragData = [&] {
    DragData data = m_dnd.data;
    if (!m_dnd.files.empty() && IsWindow(m_dnd.target)) {
      POINT client = m_dnd.pt;
      ScreenToClient(m_dnd.target, &client);
      data.formats[CF_HDROP] = x11_detail::DropFilesBlock(m_dnd.files, client);
    }
    return data;
  };
  if (type == m_xdndEnter) {
    leaveTarget();
    m_dnd = Dnd{};
    m_dnd.source = static_cast<XWindow>(msg.data.l[0]);
    m_dnd.version = static_cast<int>(static_cast<unsigned long>(msg.data.l[1]) >> 24);
    if (msg.data.l[1] & 1) {
      Atom actual = 0;
      int format = 0;
      unsigned long count = 0, after = 0;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(m_dpy, m_dnd.source, m_xdndTypeList, 0, 1024, False, XA_ATOM, &actual, &format,
                             &count, &after, &data) == Success && data) {
        const long* list = reinterpret_cast<const long*>(data);
        for (unsigned long i = 0; i < count; ++i) m_dnd.types.push_back(static_cast<Atom>(list[i]));
        XFree(data);
      }
    } else {
      for (int i = 2; i < 5; ++i)
        if (msg.data.l[i]) m_dnd.types.push_back(static_cast<Atom>(msg.data.l[i]));
    }
  } else if (type == m_xdndPosition) {
    if (static_cast<XWindow>(msg.data.l[0]) != m_dnd.source) return;
    const int rootX = static_cast<int>((static_cast<unsigned long>(msg.data.l[2]) >> 16) & 0xFFFF);
    const int rootY = static_cast<int>(static_cast<unsigned long>(msg.data.l[2]) & 0xFFFF);
    int x = 0, y = 0;
    XWindow child = 0;
    XTranslateCoordinates(m_dpy, m_root, ours, rootX, rootY, &x, &y, &child);
    m_dnd.pt = ScreenPoint(ours, x, y);
    auto [h, target] = DropTargetAt(m_dnd.pt);
    // Sources before version 1 send no time; the conversion waits a bounded time.
    const Time time = m_dnd.version >= 1 && msg.data.l[3] ? static_cast<Time>(msg.data.l[3]) : CurrentTime;
    if (target && !m_dnd.fetched) FetchDragData(time);
    DWORD effect = DROPEFFECT_NONE;
    if (target != m_dnd.dropTarget || h != m_dnd.target) {
      leaveTarget();
      if (target && IsWindow(h) && (!m_dnd.files.empty() || !m_dnd.data.formats.empty())) {
        m_dnd.target = h;
        m_dnd.dropTarget = target;
        effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
        if (target->DragEnter(dragData(), DragKeyState(), m_dnd.pt, &effect) != S_OK) effect = DROPEFFECT_NONE;
      }
    } else if (target) {
      effect = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
      if (target->DragOver(DragKeyState(), m_dnd.pt, &effect) != S_OK) effect = DROPEFFECT_NONE;
    }
    m_dnd.effect = effect & ~DROPEFFECT_SCROLL;
    // The action the source asks for when the target allows it, else the
    // target's own.
    const DWORD asked = effectOf(static_cast<Atom>(msg.data.l[4]));
    const long action = actionOf((m_dnd.effect & asked) ? asked : m_dnd.effect);
    send(m_xdndStatus, (m_dnd.effect ? 1 : 0) | 2, 0, m_dnd.effect ? action : 0);
  } else if (type == m_xdndLeave) {
    if (static_cast<XWindow>(msg.data.l[0]) != m_dnd.source) return;
    leaveTarget();
    m_dnd = Dnd{};
  } else if (type == m_xdndDrop) {
    if (static_cast<XWindow>(msg.data.l[0]) != m_dnd.source) return;
    bool accepted = false;
    DWORD effect = m_dnd.effect;
    if (m_dnd.dropTarget && m_dnd.effect && IsWindow(m_dnd.target)) {
      if (m_dnd.dropTarget->Drop(dragData(), DragKeyState(), m_dnd.pt, &effect) != S_OK) effect = DROPEFFECT_NONE;
      accepted = (effect & ~DROPEFFECT_SCROLL) != DROPEFFECT_NONE;
      m_dnd.target = nullptr;
      m_dnd.dropTarget = nullptr;
    } else {
      leaveTarget();
    }
    send(m_xdndFinished, accepted ? 1 : 0, accepted ? actionOf(effect) : 0, 0);
    m_dnd = Dnd{};
  }
}

// On the root window, which is always viewable, with the program's own
// windows getting their keys as before: the active grab outranks the
// window manager's key bindings.
bool X11BackEnd::GrabKeyboard(bool grab) {
  if (!grab) {
    XUngrabKeyboard(m_dpy, CurrentTime);
    XFlush(m_dpy);
    return false;
  }
  const bool held = XGrabKeyboard(m_dpy, m_root, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
  XFlush(m_dpy);
  return held;
}

std::unique_ptr<X11BackEnd>& Current() {
  static std::unique_ptr<X11BackEnd> backEnd;
  return backEnd;
}

void Install(X11BackEnd* backEnd) {
  WaitHub& hub = TheWaitHub();
  std::lock_guard lock(hub.mutex);
  user_detail::ActiveBackEnd() = backEnd;
}

}  // namespace

bool StartX11Display(const char* displayName) {
  std::unique_ptr<X11BackEnd> backEnd = X11BackEnd::Open(displayName);
  if (!backEnd) return false;
  StopDisplay();
  Install(backEnd.get());
  Current() = std::move(backEnd);
  return true;
}

void StopDisplay() {
  if (!Current()) return;
  Install(nullptr);
  g_x11 = nullptr;
  Current().reset();
}

DisplayKind StartDisplay() {
  // The input method hands us text in the user's character set.
  std::setlocale(LC_CTYPE, "");
  const char* name = std::getenv("DISPLAY");
  if (name && *name && StartX11Display(name)) return DisplayKind::X11;
  return DisplayKind::Headless;
}

DisplayKind CurrentDisplay() { return Current() ? DisplayKind::X11 : DisplayKind::Headless; }

}  // namespace mv
