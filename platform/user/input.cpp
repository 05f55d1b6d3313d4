// Input: activation, focus and capture; turning pointer and keyboard events
// into messages (hit testing, double clicks, WM_MOUSEACTIVATE, WM_SETCURSOR,
// hooks); key state; leave tracking; input-method composition.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string_view>

#include "platform/user/user_internal.h"

namespace mv::user_detail {
HWND HitTestScreen(POINT screen, LRESULT* hit);
LRESULT DefaultTextMessage(Window* w, UINT message, WPARAM wParam, LPARAM lParam);

namespace {

const UINT kDown[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};
const UINT kUp[3] = {WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP};
const UINT kVk[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};

WORD MouseKeyFlags(const BYTE* keys) {
  WORD f = 0;
  if (keys[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
  if (keys[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
  if (keys[VK_MBUTTON] & 0x80) f |= MK_MBUTTON;
  if (keys[VK_SHIFT] & 0x80) f |= MK_SHIFT;
  if (keys[VK_CONTROL] & 0x80) f |= MK_CONTROL;
  return f;
}

void SetKey(BYTE* keys, UINT vk, bool down) {
  if (down) {
    if (!(keys[vk] & 0x80)) keys[vk] ^= 0x01;  // toggle on each new press
    keys[vk] |= 0x80;
  } else {
    keys[vk] &= ~0x80;
  }
  // The side-specific keys drive the generic ones.
  auto generic = [&](UINT g, UINT l, UINT r) {
    if (vk == l || vk == r || vk == g) {
      const bool any = ((keys[l] | keys[r]) & 0x80) || (vk == g && down);
      keys[g] = static_cast<BYTE>((keys[g] & 0x01) | (any ? 0x80 : 0));
    }
  };
  generic(VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
  generic(VK_CONTROL, VK_LCONTROL, VK_RCONTROL);
  generic(VK_MENU, VK_LMENU, VK_RMENU);
}

bool IsNoActivate(Window* top) {
  return !top || (top->exStyle & WS_EX_NOACTIVATE) || (top->style & WS_DISABLED);
}

std::uint16_t ScanCode(UINT vk) { return static_cast<std::uint16_t>(MapVirtualKeyW(vk, 0)); }

}  // namespace

void NoteWindowGone(Window* w) {
  State& s = S();
  const HWND h = w->hwnd;
  if (s.capture == h) {
    s.capture = nullptr;
    Deliver(h, WM_CAPTURECHANGED, 0, 0);
  }
  if (s.focus == h) s.focus = nullptr;
  if (s.active == h) s.active = nullptr;
  if (s.mouseOver == h) s.mouseOver = nullptr;
  if (s.leaveTrack == h) s.leaveTrack = nullptr;
  if (s.lastClick.hwnd == h) s.lastClick.hwnd = nullptr;
  if (s.imeWindow == h) s.imeWindow = nullptr;
  if (s.caret.hwnd == h) s.caret.hwnd = nullptr;
  s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(),
                                [h](const Timer& t) { return t.hwnd == h; }),
                 s.timers.end());
  for (ModalRecord* m : s.modals)
    if (m->owner == h) m->ownerDestroyed = true;
}

void ActivateWindow(HWND hwnd, WORD how) {
  State& s = S();
  Window* w = GetLive(hwnd);
  if (w) {
    w = TopLevelOf(w);
    hwnd = w->hwnd;
  }
  const HWND old = s.active;
  if (old == hwnd) return;
  if (hwnd) {
    CBTACTIVATESTRUCT cbt{how == WA_CLICKACTIVE, old};
    if (CallCbtHook(HCBT_ACTIVATE, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&cbt))) return;
    if (!GetLive(hwnd) || s.active != old) return;
  }
  if (old && GetLive(old)) {
    Deliver(old, WM_NCACTIVATE, FALSE, 0);
    Deliver(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old)), reinterpret_cast<LPARAM>(hwnd));
    if (s.focus && (s.focus == old || IsChild(old, s.focus))) {
      const HWND f = s.focus;
      s.focus = nullptr;
      Deliver(f, WM_KILLFOCUS, 0, 0);
    }
  }
  s.active = hwnd;
  if (!hwnd) {
    if (s.appActive) {
      s.appActive = false;
      if (old && GetLive(old)) Deliver(old, WM_ACTIVATEAPP, FALSE, 0);
    }
    return;
  }
  if (!s.appActive) {
    s.appActive = true;
    Deliver(hwnd, WM_ACTIVATEAPP, TRUE, 0);
  }
  if (!(w = GetLive(hwnd)) || s.active != hwnd) return;
  if (Window* owner = w->owner) {
    Window* root = owner;
    while (root->owner) root = root->owner;
    root->lastActivePopup = hwnd;
    owner->lastActivePopup = hwnd;
  }
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Deliver(hwnd, WM_NCACTIVATE, TRUE, 0);
  Deliver(hwnd, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(hwnd)), reinterpret_cast<LPARAM>(old));
}

void NoteCaptureChanged(HWND oldCapture) {
  for (ModalRecord* m : S().modals)
    if (m->owner == oldCapture && S().capture != oldCapture) m->captureLost = true;
}

char16_t CharForKey(UINT vk, bool shift, bool ctrl, bool caps) {
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return static_cast<char16_t>(vk - 'A' + 1);
    const bool upper = shift != caps;
    return static_cast<char16_t>(upper ? vk : vk + 32);
  }
  if (ctrl) {
    switch (vk) {
      case VK_BACK: return 0x7F;
      case VK_RETURN: return 0x0A;
      case VK_OEM_4: return 0x1B;
      case VK_OEM_6: return 0x1D;
      case VK_OEM_5: return 0x1C;
      default: return 0;
    }
  }
  if (vk >= '0' && vk <= '9') return static_cast<char16_t>(shift ? u")!@#$%^&*("[vk - '0'] : vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return static_cast<char16_t>(u'0' + (vk - VK_NUMPAD0));
  struct Pair { UINT vk; char16_t plain, shifted; };
  static const Pair kKeys[] = {
      {VK_SPACE, u' ', u' '},     {VK_RETURN, u'\r', u'\r'},  {VK_BACK, 8, 8},
      {VK_TAB, u'\t', u'\t'},     {VK_ESCAPE, 0x1B, 0x1B},    {VK_OEM_1, u';', u':'},
      {VK_OEM_PLUS, u'=', u'+'},  {VK_OEM_COMMA, u',', u'<'}, {VK_OEM_MINUS, u'-', u'_'},
      {VK_OEM_PERIOD, u'.', u'>'}, {VK_OEM_2, u'/', u'?'},    {VK_OEM_3, u'`', u'~'},
      {VK_OEM_4, u'[', u'{'},     {VK_OEM_5, u'\\', u'|'},    {VK_OEM_6, u']', u'}'},
      {VK_OEM_7, u'\'', u'"'},    {VK_MULTIPLY, u'*', u'*'},  {VK_ADD, u'+', u'+'},
      {VK_SUBTRACT, u'-', u'-'},  {VK_DECIMAL, u'.', u'.'},   {VK_DIVIDE, u'/', u'/'},
  };
  for (const Pair& p : kKeys)
    if (p.vk == vk) return shift ? p.shifted : p.plain;
  return 0;
}

namespace {

bool ProcessMouse(const InputEvent& e, MSG* out, bool remove) {
  State& s = S();
  BYTE keys[256];
  std::copy(std::begin(s.keys), std::end(s.keys), keys);
  if (e.kind == InputKind::Down) SetKey(keys, kVk[e.button], true);
  if (e.kind == InputKind::Up) SetKey(keys, kVk[e.button], false);

  HWND target = nullptr;
  LRESULT hit = HTCLIENT;
  if (e.kind == InputKind::Wheel) {
    target = s.focus ? s.focus : s.active;
    if (!target) target = HitTestScreen(e.pt, &hit);
  } else if (s.capture) {
    target = s.capture;  // captured input is always client input
  } else {
    target = HitTestScreen(e.pt, &hit);
  }
  const std::uint64_t time = e.time;
  UINT message = WM_MOUSEMOVE;
  switch (e.kind) {
    case InputKind::Down: message = kDown[e.button]; break;
    case InputKind::Up: message = kUp[e.button]; break;
    case InputKind::Wheel: message = WM_MOUSEWHEEL; break;
    default: break;
  }
  if (!remove) {
    if (!target) return false;
    *out = MSG{target, message, 0, 0, static_cast<DWORD>(time), e.pt};
    return true;
  }
  s.input.pop_front();
  std::copy(std::begin(keys), std::end(keys), std::begin(s.keys));
  s.cursorPos = e.pt;

  // Leave tracking follows the window under the pointer, capture or not.
  if (e.kind == InputKind::Move || e.kind == InputKind::Down || e.kind == InputKind::Up) {
    LRESULT overHit = HTNOWHERE;
    const HWND over = s.capture ? HitTestScreen(e.pt, &overHit) : target;
    if (s.leaveTrack && over != s.leaveTrack) {
      const HWND left = s.leaveTrack;
      s.leaveTrack = nullptr;
      PostInternal(MSG{left, WM_MOUSELEAVE, 0, 0, static_cast<DWORD>(time), e.pt});
    }
    s.mouseOver = over;
  }
  if (!target || !GetLive(target)) return false;

  if (hit == HTERROR) {
    if (e.kind == InputKind::Down) {
      Deliver(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(static_cast<WORD>(HTERROR), message));
    }
    return false;
  }
  const bool client = s.capture || hit == HTCLIENT || e.kind == InputKind::Wheel;

  if (e.kind == InputKind::Down) {
    // Double clicks: same button, same window, within the time and the box.
    const auto& lc = s.lastClick;
    const int dx = std::abs(e.pt.x - lc.pt.x), dy = std::abs(e.pt.y - lc.pt.y);
    Window* tw = GetLive(target);
    const bool classWants = !client || (tw->cls->style & CS_DBLCLKS);
    const bool isDouble = lc.hwnd == target && lc.button == static_cast<UINT>(e.button) &&
                          !lc.wasDouble && time - lc.time <= s.doubleClickMs &&
                          dx <= GetSystemMetrics(SM_CXDOUBLECLK) / 2 &&
                          dy <= GetSystemMetrics(SM_CYDOUBLECLK) / 2 && classWants;
    if (isDouble) message += 2;  // WM_xBUTTONDBLCLK follows WM_xBUTTONDOWN by two
    s.lastClick.hwnd = target;
    s.lastClick.button = static_cast<UINT>(e.button);
    s.lastClick.time = time;
    s.lastClick.pt = e.pt;
    s.lastClick.wasDouble = isDouble;
  }
  if (!client) message = message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;

  MOUSEHOOKSTRUCT info{e.pt, target, static_cast<UINT>(hit), 0};
  if (CallMouseHook(message, info)) return false;  // the hook ate it
  if (!GetLive(target)) return false;

  if (e.kind == InputKind::Down) {
    Window* top = TopLevelOf(GetLive(target));
    if (top->hwnd != s.active && !IsNoActivate(top)) {
      const LRESULT ma = Deliver(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top->hwnd),
                                 MAKELPARAM(static_cast<WORD>(hit), message));
      if ((ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT || ma == 0) && GetLive(top->hwnd)) {
        ActivateWindow(top->hwnd, WA_CLICKACTIVE);
      }
      if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) return false;
      if (!GetLive(target)) return false;
    }
  }
  if (e.kind == InputKind::Down && client) {
    // Parents hear of a click in a child, up the chain of children.
    for (Window* c = GetLive(target); c && (c->style & WS_CHILD) && c->parent &&
                                       !(c->exStyle & WS_EX_NOPARENTNOTIFY);) {
      const HWND parent = c->parent->hwnd;
      POINT p = e.pt;
      ScreenToClient(parent, &p);
      Deliver(parent, WM_PARENTNOTIFY, message, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
      c = GetLive(parent);
    }
    if (!GetLive(target)) return false;
  }
  if (e.kind == InputKind::Move || e.kind == InputKind::Down) {
    if (!s.capture)
      Deliver(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target),
              MAKELPARAM(static_cast<WORD>(hit), message));
    if (!GetLive(target)) return false;
  }

  WPARAM wp = 0;
  LPARAM lp = 0;
  const WORD mk = MouseKeyFlags(s.keys);
  if (e.kind == InputKind::Wheel) {
    wp = MAKEWPARAM(mk, static_cast<WORD>(static_cast<SHORT>(e.wheel)));
    lp = MAKELPARAM(static_cast<WORD>(e.pt.x), static_cast<WORD>(e.pt.y));
  } else if (client) {
    POINT p = e.pt;
    ScreenToClient(target, &p);
    wp = mk;
    lp = MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(p.x)), static_cast<WORD>(static_cast<SHORT>(p.y)));
  } else {
    wp = static_cast<WPARAM>(hit);
    lp = MAKELPARAM(static_cast<WORD>(e.pt.x), static_cast<WORD>(e.pt.y));
  }
  *out = MSG{target, message, wp, lp, static_cast<DWORD>(time), e.pt};
  return true;
}

bool ProcessKey(const InputEvent& e, MSG* out, bool remove) {
  State& s = S();
  const bool down = e.kind == InputKind::KeyDown;
  const bool altDown = (s.keys[VK_MENU] & 0x80) != 0 || (down && e.vk == VK_MENU);
  const bool ctrlDown = (s.keys[VK_CONTROL] & 0x80) != 0;
  HWND target = s.focus;
  bool sys = (altDown && !ctrlDown) || e.vk == VK_F10;
  if (!target) {
    target = s.active;
    sys = true;  // with no focus, keys reach the active window as system keys
  }
  UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  if (!remove) {
    if (!target) return false;
    *out = MSG{target, message, e.vk, 0, static_cast<DWORD>(e.time), s.cursorPos};
    return true;
  }
  s.input.pop_front();
  const bool wasDown = (s.keys[e.vk] & 0x80) != 0;
  SetKey(s.keys, e.vk, down);
  if (!target || !GetLive(target)) return false;
  // lParam: repeat count, scan code, context (Alt), previous state, transition.
  DWORD lp = 1 | (static_cast<DWORD>(ScanCode(e.vk)) << 16);
  if (altDown && sys) lp |= 1u << 29;
  if (!down || wasDown) lp |= 1u << 30;
  if (!down) lp |= 1u << 31;
  if (e.charsFollow) lp |= static_cast<DWORD>(kKeyCharsSeparate);
  *out = MSG{target, message, e.vk, static_cast<LPARAM>(lp), static_cast<DWORD>(e.time), s.cursorPos};
  return true;
}

bool ProcessIme(const InputEvent& e, MSG* out, bool remove) {
  State& s = S();
  const HWND target = s.focus;
  if (!remove) {
    if (!target) return false;
    *out = MSG{target, WM_IME_COMPOSITION, 0, 0, static_cast<DWORD>(e.time), s.cursorPos};
    return true;
  }
  s.input.pop_front();
  Window* w = GetLive(target);
  if (!w) return false;
  if (s.imeWindow != target) {
    if (e.kind == InputKind::ImeCancel) return false;
    s.imeWindow = target;
    w->compString.clear();
    w->resultString.clear();
    Deliver(target, WM_IME_STARTCOMPOSITION, 0, 0);
    if (!(w = GetLive(target))) return false;
  }
  switch (e.kind) {
    case InputKind::ImeCompose:
      w->compString = e.text;
      w->compCursor = e.cursor;
      Deliver(target, WM_IME_COMPOSITION, e.text.empty() ? 0 : e.text[0],
              GCS_COMPSTR | GCS_COMPATTR | GCS_CURSORPOS);
      return false;
    case InputKind::ImeResult:
      w->compString.clear();
      w->resultString = e.text;
      Deliver(target, WM_IME_COMPOSITION, e.text.empty() ? 0 : e.text[0], GCS_RESULTSTR);
      if (!(w = GetLive(target))) return false;
      [[fallthrough]];
    case InputKind::ImeCancel:
      s.imeWindow = nullptr;
      w->compString.clear();
      Deliver(target, WM_IME_ENDCOMPOSITION, 0, 0);
      return false;
    default:
      return false;
  }
}

}  // namespace

bool ProcessInputEvent(MSG* out, bool remove) {
  State& s = S();
  if (s.input.empty()) return false;
  const InputEvent e = s.input.front();
  switch (e.kind) {
    case InputKind::Move:
    case InputKind::Down:
    case InputKind::Up:
    case InputKind::Wheel:
      return ProcessMouse(e, out, remove);
    case InputKind::KeyDown:
    case InputKind::KeyUp:
      return ProcessKey(e, out, remove);
    case InputKind::Char: {
      const HWND target = s.focus ? s.focus : s.active;
      if (!remove) {
        if (!target) return false;
        *out = MSG{target, WM_CHAR, e.ch, 1, static_cast<DWORD>(e.time), s.cursorPos};
        return true;
      }
      s.input.pop_front();
      if (!target) return false;
      *out = MSG{target, WM_CHAR, e.ch, 1, static_cast<DWORD>(e.time), s.cursorPos};
      return true;
    }
    case InputKind::ImeCompose:
    case InputKind::ImeResult:
    case InputKind::ImeCancel:
      return ProcessIme(e, out, remove);
  }
  return false;
}

void CancelCompositionOf(HWND hwnd) {
  State& s = S();
  if (s.imeWindow != hwnd) return;
  s.imeWindow = nullptr;
  if (Window* w = GetLive(hwnd)) {
    w->compString.clear();
    Deliver(hwnd, WM_IME_ENDCOMPOSITION, 0, 0);
  }
}

void InjectKeyState(UINT vk, bool down) { SetKey(S().asyncKeys, vk, down); }

}  // namespace mv::user_detail

using namespace mv::user_detail;

HWND SetCapture(HWND hwnd) {
  State& s = S();
  const HWND old = s.capture;
  if (hwnd && !GetLive(hwnd)) return old;
  if (old == hwnd) return old;
  s.capture = hwnd;
  if (old && GetLive(old)) Deliver(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  NoteCaptureChanged(old);
  return old;
}

BOOL ReleaseCapture() {
  State& s = S();
  const HWND old = s.capture;
  if (!old) return TRUE;
  s.capture = nullptr;
  if (GetLive(old)) Deliver(old, WM_CAPTURECHANGED, 0, 0);
  NoteCaptureChanged(old);
  return TRUE;
}

HWND GetCapture() { return S().capture; }

HWND SetFocus(HWND hwnd) {
  State& s = S();
  const HWND old = s.focus;
  if (hwnd) {
    Window* w = GetLive(hwnd);
    if (!w || (w->style & WS_DISABLED)) return nullptr;
    Window* top = TopLevelOf(w);
    // A window that never activates never takes the focus either.
    if (top->exStyle & WS_EX_NOACTIVATE) return nullptr;
    if (old == hwnd) return old;
    if (s.active != top->hwnd) {
      ActivateWindow(top->hwnd, WA_ACTIVE);
      if (!GetLive(hwnd) || s.active != top->hwnd) return nullptr;
      if (s.focus == hwnd) return old;
    }
  } else if (!old) {
    return nullptr;
  }
  const HWND previous = s.focus;
  if (CallCbtHook(HCBT_SETFOCUS, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(previous)))
    return nullptr;
  if (s.focus != previous || (hwnd && !GetLive(hwnd))) return nullptr;
  s.focus = hwnd;
  if (previous && GetLive(previous)) {
    Deliver(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (s.focus != hwnd) return previous;  // the handler moved the focus elsewhere
  }
  if (hwnd && GetLive(hwnd)) Deliver(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
  return previous;
}

HWND GetFocus() { return S().focus; }

HWND SetActiveWindow(HWND hwnd) {
  const HWND old = S().active;
  Window* w = GetLive(hwnd);
  if (hwnd && (!w || (TopLevelOf(w)->exStyle & WS_EX_NOACTIVATE))) return nullptr;
  ActivateWindow(hwnd, WA_ACTIVE);
  return old;
}

HWND GetActiveWindow() { return S().active; }
HWND GetForegroundWindow() { return S().appActive ? S().active : nullptr; }
BOOL SetForegroundWindow(HWND hwnd) { return SetActiveWindow(hwnd) || GetActiveWindow() == hwnd; }

SHORT GetKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  const BYTE k = S().keys[vk];
  return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int vk) {
  if (vk < 0 || vk > 255) return 0;
  return static_cast<SHORT>((S().asyncKeys[vk] & 0x80) ? 0x8000 : 0);
}

BOOL GetKeyboardState(BYTE* state256) {
  if (!state256) return FALSE;
  std::copy(std::begin(S().keys), std::end(S().keys), state256);
  return TRUE;
}

BOOL GetCursorPos(POINT* out) {
  if (!out) return FALSE;
  *out = S().cursorPos;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  S().cursorPos = POINT{x, y};
  S().scriptPos = POINT{x, y};
  return TRUE;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* request) {
  if (!request) return FALSE;
  State& s = S();
  if (request->dwFlags & TME_QUERY) {
    request->dwFlags = s.leaveTrack ? TME_LEAVE : 0;
    request->hwndTrack = s.leaveTrack;
    return TRUE;
  }
  if (!(request->dwFlags & TME_LEAVE)) return request->dwFlags == 0 ? FALSE : TRUE;
  if (request->dwFlags & TME_CANCEL) {
    if (s.leaveTrack == request->hwndTrack) s.leaveTrack = nullptr;
    return TRUE;
  }
  if (!GetLive(request->hwndTrack)) return FALSE;
  if (s.mouseOver != request->hwndTrack) {
    // Already outside: the leave notice comes at once.
    PostMessageW(request->hwndTrack, WM_MOUSELEAVE, 0, 0);
    return TRUE;
  }
  s.leaveTrack = request->hwndTrack;
  return TRUE;
}

namespace {
struct CursorRecord {
  std::uintptr_t id;
};
}  // namespace

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name) {
  // Cursors are identified by their resource id; the display back end maps
  // the standard ones to its own shapes.
  if (!name) return nullptr;
  const auto id = IS_INTRESOURCE(name) ? reinterpret_cast<std::uintptr_t>(name) : 0;
  if (!id) return nullptr;
  const std::uintptr_t key = (instance ? 0x10000000u : 0) | id;
  return reinterpret_cast<HCURSOR>(key << 4);
}

HICON LoadIconW(HINSTANCE instance, LPCWSTR name) { return LoadCursorW(instance, name); }

HCURSOR SetCursor(HCURSOR cursor) {
  const HCURSOR old = S().cursor;
  S().cursor = cursor;
  return old;
}

HCURSOR GetCursor() { return S().cursor; }

int ShowCursor(BOOL show) { return show ? ++S().cursorShow : --S().cursorShow; }

UINT GetDoubleClickTime() { return S().doubleClickMs; }

BOOL SetDoubleClickTime(UINT ms) {
  S().doubleClickMs = ms ? ms : 500;
  return TRUE;
}

UINT MapVirtualKeyW(UINT code, UINT mapType) {
  // A fixed set-1 scan-code table for the keys the program names.
  struct Pair { UINT vk, scan; };
  static const Pair kScan[] = {
      {VK_ESCAPE, 0x01}, {'1', 0x02}, {'2', 0x03}, {'3', 0x04}, {'4', 0x05}, {'5', 0x06},
      {'6', 0x07}, {'7', 0x08}, {'8', 0x09}, {'9', 0x0A}, {'0', 0x0B}, {VK_OEM_MINUS, 0x0C},
      {VK_OEM_PLUS, 0x0D}, {VK_BACK, 0x0E}, {VK_TAB, 0x0F}, {'Q', 0x10}, {'W', 0x11},
      {'E', 0x12}, {'R', 0x13}, {'T', 0x14}, {'Y', 0x15}, {'U', 0x16}, {'I', 0x17},
      {'O', 0x18}, {'P', 0x19}, {VK_OEM_4, 0x1A}, {VK_OEM_6, 0x1B}, {VK_RETURN, 0x1C},
      {VK_CONTROL, 0x1D}, {'A', 0x1E}, {'S', 0x1F}, {'D', 0x20}, {'F', 0x21}, {'G', 0x22},
      {'H', 0x23}, {'J', 0x24}, {'K', 0x25}, {'L', 0x26}, {VK_OEM_1, 0x27}, {VK_OEM_7, 0x28},
      {VK_OEM_3, 0x29}, {VK_SHIFT, 0x2A}, {VK_OEM_5, 0x2B}, {'Z', 0x2C}, {'X', 0x2D},
      {'C', 0x2E}, {'V', 0x2F}, {'B', 0x30}, {'N', 0x31}, {'M', 0x32}, {VK_OEM_COMMA, 0x33},
      {VK_OEM_PERIOD, 0x34}, {VK_OEM_2, 0x35}, {VK_MENU, 0x38}, {VK_SPACE, 0x39},
      {VK_CAPITAL, 0x3A}, {VK_F1, 0x3B}, {VK_F2, 0x3C}, {VK_F3, 0x3D}, {VK_F4, 0x3E},
      {VK_F5, 0x3F}, {VK_F6, 0x40}, {VK_F7, 0x41}, {VK_F8, 0x42}, {VK_F9, 0x43},
      {VK_F10, 0x44}, {VK_HOME, 0x47}, {VK_UP, 0x48}, {VK_PRIOR, 0x49}, {VK_LEFT, 0x4B},
      {VK_RIGHT, 0x4D}, {VK_END, 0x4F}, {VK_DOWN, 0x50}, {VK_NEXT, 0x51}, {VK_INSERT, 0x52},
      {VK_DELETE, 0x53}, {VK_F11, 0x57}, {VK_F12, 0x58},
      // The numeric pad last, so that a scan code it shares maps back to the
      // main key.
      {VK_MULTIPLY, 0x37}, {VK_SUBTRACT, 0x4A}, {VK_ADD, 0x4E}, {VK_DIVIDE, 0x35},
      {VK_NUMPAD0 + 7, 0x47}, {VK_NUMPAD0 + 8, 0x48}, {VK_NUMPAD0 + 9, 0x49}, {VK_NUMPAD0 + 4, 0x4B},
      {VK_NUMPAD0 + 5, 0x4C}, {VK_NUMPAD0 + 6, 0x4D}, {VK_NUMPAD0 + 1, 0x4F}, {VK_NUMPAD0 + 2, 0x50},
      {VK_NUMPAD0 + 3, 0x51}, {VK_NUMPAD0, 0x52}, {VK_DECIMAL, 0x53},
  };
  for (const Pair& p : kScan) {
    if (mapType == 0 && p.vk == code) return p.scan;
    if (mapType == 1 && p.scan == code) return p.vk;
  }
  if (mapType == 2) {
    const char16_t c = CharForKey(code, false, false, false);
    return c >= 'a' && c <= 'z' ? c - 32 : c;
  }
  return 0;
}

int GetKeyNameTextW(LONG lParam, LPWSTR buffer, int size) {
  // The US layout's names, by set-1 scan code; the extended form where the
  // same scan code names another key (the navigation block, right-hand keys).
  struct Name { UINT scan; const char16_t* plain; const char16_t* extended; };
  static const Name kNames[] = {
      {0x01, u"Esc", nullptr}, {0x02, u"1", nullptr}, {0x03, u"2", nullptr}, {0x04, u"3", nullptr},
      {0x05, u"4", nullptr}, {0x06, u"5", nullptr}, {0x07, u"6", nullptr}, {0x08, u"7", nullptr},
      {0x09, u"8", nullptr}, {0x0A, u"9", nullptr}, {0x0B, u"0", nullptr}, {0x0C, u"-", nullptr},
      {0x0D, u"=", nullptr}, {0x0E, u"Backspace", nullptr}, {0x0F, u"Tab", nullptr}, {0x10, u"Q", nullptr},
      {0x11, u"W", nullptr}, {0x12, u"E", nullptr}, {0x13, u"R", nullptr}, {0x14, u"T", nullptr},
      {0x15, u"Y", nullptr}, {0x16, u"U", nullptr}, {0x17, u"I", nullptr}, {0x18, u"O", nullptr},
      {0x19, u"P", nullptr}, {0x1A, u"[", nullptr}, {0x1B, u"]", nullptr}, {0x1C, u"Enter", u"Num Enter"},
      {0x1D, u"Ctrl", u"Right Ctrl"}, {0x1E, u"A", nullptr}, {0x1F, u"S", nullptr}, {0x20, u"D", nullptr},
      {0x21, u"F", nullptr}, {0x22, u"G", nullptr}, {0x23, u"H", nullptr}, {0x24, u"J", nullptr},
      {0x25, u"K", nullptr}, {0x26, u"L", nullptr}, {0x27, u";", nullptr}, {0x28, u"'", nullptr},
      {0x29, u"`", nullptr}, {0x2A, u"Shift", nullptr}, {0x2B, u"\\", nullptr}, {0x2C, u"Z", nullptr},
      {0x2D, u"X", nullptr}, {0x2E, u"C", nullptr}, {0x2F, u"V", nullptr}, {0x30, u"B", nullptr},
      {0x31, u"N", nullptr}, {0x32, u"M", nullptr}, {0x33, u",", nullptr}, {0x34, u".", nullptr},
      {0x35, u"/", u"Num /"}, {0x36, u"Right Shift", nullptr}, {0x37, u"Num *", u"Prnt Scrn"},
      {0x38, u"Alt", u"Right Alt"}, {0x39, u"Space", nullptr}, {0x3A, u"Caps Lock", nullptr},
      {0x3B, u"F1", nullptr}, {0x3C, u"F2", nullptr}, {0x3D, u"F3", nullptr}, {0x3E, u"F4", nullptr},
      {0x3F, u"F5", nullptr}, {0x40, u"F6", nullptr}, {0x41, u"F7", nullptr}, {0x42, u"F8", nullptr},
      {0x43, u"F9", nullptr}, {0x44, u"F10", nullptr}, {0x45, u"Pause", u"Num Lock"},
      {0x46, u"Scroll Lock", nullptr}, {0x47, u"Num 7", u"Home"}, {0x48, u"Num 8", u"Up"},
      {0x49, u"Num 9", u"Page Up"}, {0x4A, u"Num -", nullptr}, {0x4B, u"Num 4", u"Left"},
      {0x4C, u"Num 5", nullptr}, {0x4D, u"Num 6", u"Right"}, {0x4E, u"Num +", nullptr},
      {0x4F, u"Num 1", u"End"}, {0x50, u"Num 2", u"Down"}, {0x51, u"Num 3", u"Page Down"},
      {0x52, u"Num 0", u"Insert"}, {0x53, u"Num Del", u"Delete"}, {0x57, u"F11", nullptr},
      {0x58, u"F12", nullptr},
  };
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  const UINT scan = (static_cast<ULONG>(lParam) >> 16) & 0xFF;
  const bool extended = (static_cast<ULONG>(lParam) >> 24) & 1;
  for (const Name& n : kNames) {
    if (n.scan != scan) continue;
    const std::u16string_view name = extended && n.extended ? n.extended : n.plain;
    const int count = std::min(static_cast<int>(name.size()), size - 1);
    std::copy_n(name.begin(), count, buffer);
    buffer[count] = 0;
    return count;
  }
  return 0;
}

HANDLE GetKeyboardLayout(DWORD) { return reinterpret_cast<HANDLE>(std::uintptr_t{S().keyboardLayout}); }

BOOL MessageBeep(UINT) { return TRUE; }

HIMC ImmGetContext(HWND hwnd) {
  return GetLive(hwnd) ? reinterpret_cast<HIMC>(hwnd) : nullptr;
}

BOOL ImmReleaseContext(HWND, HIMC) { return TRUE; }

LONG ImmGetCompositionStringW(HIMC context, DWORD index, LPVOID buffer, DWORD bufferBytes) {
  Window* w = GetLive(reinterpret_cast<HWND>(context));
  if (!w) return -1;
  const std::u16string* text = nullptr;
  switch (index) {
    case GCS_COMPSTR: text = &w->compString; break;
    case GCS_RESULTSTR: text = &w->resultString; break;
    case GCS_CURSORPOS: return w->compCursor;
    case GCS_COMPATTR: {
      // One attribute byte per character: all "input".
      const auto n = static_cast<LONG>(w->compString.size());
      if (!buffer || !bufferBytes) return n;
      std::fill_n(static_cast<BYTE*>(buffer), std::min<DWORD>(bufferBytes, n), 0);
      return std::min<LONG>(n, static_cast<LONG>(bufferBytes));
    }
    default: return 0;
  }
  const auto bytes = static_cast<LONG>(text->size() * sizeof(char16_t));
  if (!buffer || !bufferBytes) return bytes;
  const LONG n = std::min<LONG>(bytes, static_cast<LONG>(bufferBytes)) & ~1;
  std::copy_n(reinterpret_cast<const BYTE*>(text->data()), n, static_cast<BYTE*>(buffer));
  return n;
}

BOOL ImmNotifyIME(HIMC context, DWORD action, DWORD index, DWORD) {
  const HWND hwnd = reinterpret_cast<HWND>(context);
  if (!GetLive(hwnd) || action != NI_COMPOSITIONSTR) return FALSE;
  if (index == CPS_CANCEL) {
    CancelCompositionOf(hwnd);
    return TRUE;
  }
  if (index == CPS_COMPLETE) {
    Window* w = GetLive(hwnd);
    if (S().imeWindow != hwnd) return FALSE;
    w->resultString = w->compString;
    w->compString.clear();
    Deliver(hwnd, WM_IME_COMPOSITION, 0, GCS_RESULTSTR);
    CancelCompositionOf(hwnd);
    return TRUE;
  }
  return FALSE;
}

BOOL ImmSetCompositionWindow(HIMC context, const COMPOSITIONFORM* form) {
  return GetLive(reinterpret_cast<HWND>(context)) && form ? TRUE : FALSE;
}

BOOL ImmSetCandidateWindow(HIMC context, const CANDIDATEFORM* form) {
  Window* w = GetLive(reinterpret_cast<HWND>(context));
  if (!w || !form || form->dwIndex >= std::size(w->candidate)) return FALSE;
  w->candidate[form->dwIndex] = *form;
  return TRUE;
}

BOOL ImmGetCandidateWindow(HIMC context, DWORD index, CANDIDATEFORM* form) {
  Window* w = GetLive(reinterpret_cast<HWND>(context));
  if (!w || !form || index >= std::size(w->candidate)) return FALSE;
  *form = w->candidate[index];
  return TRUE;
}

BOOL ImmGetConversionStatus(HIMC context, DWORD* conversion, DWORD* sentence) {
  Window* w = GetLive(reinterpret_cast<HWND>(context));
  if (!w) return FALSE;
  if (conversion) *conversion = w->imeConversion;
  if (sentence) *sentence = w->imeSentence;
  return TRUE;
}

BOOL ImmSetConversionStatus(HIMC context, DWORD conversion, DWORD sentence) {
  Window* w = GetLive(reinterpret_cast<HWND>(context));
  if (!w) return FALSE;
  w->imeConversion = conversion;
  w->imeSentence = sentence;
  return TRUE;
}

BOOL ImmGetOpenStatus(HIMC context) {
  Window* w = GetLive(reinterpret_cast<HWND>(context));
  return w && w->imeOpen;
}

BOOL ImmSetOpenStatus(HIMC context, BOOL open) {
  Window* w = GetLive(reinterpret_cast<HWND>(context));
  if (!w) return FALSE;
  w->imeOpen = open != 0;
  return TRUE;
}

DWORD ImmGetProperty(HANDLE, DWORD index) {
  // The built-in composition shows its text at the caret of the window.
  return index == IGP_PROPERTY ? IME_PROP_AT_CARET : 0;
}
