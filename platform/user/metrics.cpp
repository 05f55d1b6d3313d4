// Fixed system metrics of a classic 96-dpi desktop, system colours, the
// monitor with its work area, system parameters, rectangle helpers and the
// caret.
#include <algorithm>
#include <cstring>

#include "platform/gdi/display_size.h"
#include "platform/user/headless.h"
#include "platform/user/monitor_size.h"
#include "platform/user/user_internal.h"

namespace mv {
namespace {

struct ScreenConfig {
  int width = 1280;
  int height = 1024;
};

ScreenConfig& Screen() {
  static ScreenConfig config;
  return config;
}

}  // namespace

void SetScreenSize(int width, int height) {
  Screen().width = std::max(1, width);
  Screen().height = std::max(1, height);
  SetDisplayPhysicalSize(Screen().width, Screen().height, 0, 0);
}

void SetScreenPhysicalSize(int widthMm, int heightMm) {
  SetDisplayPhysicalSize(Screen().width, Screen().height, widthMm, heightMm);
}

SIZE GetScreenSize() { return SIZE{Screen().width, Screen().height}; }

}  // namespace mv

using namespace mv::user_detail;

int GetSystemMetrics(int index) {
  const auto& scr = mv::GetScreenSize();
  const int workHeight = scr.cy - 30;
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CXMAXIMIZED:
      return index == SM_CXMAXIMIZED ? scr.cx + 8 : scr.cx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
      return scr.cy;
    case SM_CYMAXIMIZED: return workHeight + 8;
    case SM_CXFULLSCREEN: return scr.cx;
    case SM_CYFULLSCREEN: return workHeight - 19;
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN:
      return 0;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
      return 16;
    case SM_CYCAPTION:
    case SM_CYMENU:
      return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CXSIZE:
    case SM_CYSIZE:
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE:
      return 18;
    case SM_CYSMCAPTION: return 15;
    case SM_CXSMSIZE: return 12;
    case SM_CYSMSIZE: return 14;
    case SM_CXMIN:
    case SM_CXMINTRACK:
      return 112;
    case SM_CYMIN:
    case SM_CYMINTRACK:
      return 27;
    case SM_CXMAXTRACK: return scr.cx + 12;
    case SM_CYMAXTRACK: return scr.cy + 12;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
      return 4;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING:
      return 75;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK:
      return 13;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
    case SM_CMONITORS:
      return 1;
    case SM_SWAPBUTTON:
    case SM_MENUDROPALIGNMENT:
      return 0;
    default:
      return 0;
  }
}

namespace {
RECT WorkArea() {
  const SIZE s = mv::GetScreenSize();
  return RECT{0, 0, s.cx, std::max<LONG>(1, s.cy - 30)};
}
HMONITOR kPrimary = reinterpret_cast<HMONITOR>(std::uintptr_t{0x1001});
}  // namespace

BOOL SystemParametersInfoW(UINT action, UINT, LPVOID pParam, UINT) {
  switch (action) {
    case SPI_GETWORKAREA:
      if (!pParam) return FALSE;
      *static_cast<RECT*>(pParam) = WorkArea();
      return TRUE;
    case SPI_GETMENUSHOWDELAY:
      if (!pParam) return FALSE;
      *static_cast<DWORD*>(pParam) = 400;
      return TRUE;
    case SPI_GETWHEELSCROLLLINES:
      if (!pParam) return FALSE;
      *static_cast<UINT*>(pParam) = 3;
      return TRUE;
    case SPI_GETDRAGFULLWINDOWS:
      if (!pParam) return FALSE;
      *static_cast<BOOL*>(pParam) = TRUE;
      return TRUE;
    default:
      return FALSE;
  }
}

HMONITOR MonitorFromPoint(POINT point, DWORD flags) {
  const SIZE s = mv::GetScreenSize();
  const RECT screen{0, 0, s.cx, s.cy};
  if (PtInRect(&screen, point) || flags != MONITOR_DEFAULTTONULL) return kPrimary;
  return nullptr;
}

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
  if (!rect) return nullptr;
  const SIZE s = mv::GetScreenSize();
  const RECT screen{0, 0, s.cx, s.cy};
  RECT inter{};
  if (IntersectRect(&inter, rect, &screen) || flags != MONITOR_DEFAULTTONULL) return kPrimary;
  return nullptr;
}

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
  RECT r{};
  if (!GetWindowRect(hwnd, &r)) return flags == MONITOR_DEFAULTTONULL ? nullptr : kPrimary;
  return MonitorFromRect(&r, flags);
}

BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* out) {
  if (monitor != kPrimary || !out) return FALSE;
  const SIZE s = mv::GetScreenSize();
  out->rcMonitor = RECT{0, 0, s.cx, s.cy};
  out->rcWork = WorkArea();
  out->dwFlags = MONITORINFOF_PRIMARY;
  return TRUE;
}

BOOL SetRect(RECT* r, int left, int top, int right, int bottom) {
  if (!r) return FALSE;
  *r = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(RECT* r) { return SetRect(r, 0, 0, 0, 0); }

BOOL IsRectEmpty(const RECT* r) { return !r || r->right <= r->left || r->bottom <= r->top; }

BOOL PtInRect(const RECT* r, POINT p) {
  return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}

BOOL OffsetRect(RECT* r, int dx, int dy) {
  if (!r) return FALSE;
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
  return TRUE;
}

BOOL InflateRect(RECT* r, int dx, int dy) {
  if (!r) return FALSE;
  r->left -= dx;
  r->right += dx;
  r->top -= dy;
  r->bottom += dy;
  return TRUE;
}

BOOL IntersectRect(RECT* out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  RECT r{std::max(a->left, b->left), std::max(a->top, b->top), std::min(a->right, b->right),
         std::min(a->bottom, b->bottom)};
  if (r.left >= r.right || r.top >= r.bottom) {
    *out = RECT{};
    return FALSE;
  }
  *out = r;
  return TRUE;
}

BOOL UnionRect(RECT* out, const RECT* a, const RECT* b) {
  if (!out || !a || !b) return FALSE;
  if (IsRectEmpty(a)) {
    *out = IsRectEmpty(b) ? RECT{} : *b;
  } else if (IsRectEmpty(b)) {
    *out = *a;
  } else {
    *out = RECT{std::min(a->left, b->left), std::min(a->top, b->top), std::max(a->right, b->right),
                std::max(a->bottom, b->bottom)};
  }
  return !IsRectEmpty(out);
}

BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right &&
         a->bottom == b->bottom;
}

BOOL CopyRect(RECT* out, const RECT* in) {
  if (!out || !in) return FALSE;
  *out = *in;
  return TRUE;
}

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
  if (!GetLive(hwnd)) return FALSE;
  auto& c = S().caret;
  c.hwnd = hwnd;
  c.width = width ? width : GetSystemMetrics(SM_CXBORDER);
  c.height = height ? height : GetSystemMetrics(SM_CYBORDER);
  c.pos = POINT{0, 0};
  c.hideCount = 1;  // a new caret starts hidden
  return TRUE;
}

BOOL DestroyCaret() {
  auto& c = S().caret;
  if (!c.hwnd) return FALSE;
  c.hwnd = nullptr;
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  auto& c = S().caret;
  if (!c.hwnd || (hwnd && hwnd != c.hwnd) || c.hideCount == 0) return FALSE;
  --c.hideCount;
  return TRUE;
}

BOOL HideCaret(HWND hwnd) {
  auto& c = S().caret;
  if (!c.hwnd || (hwnd && hwnd != c.hwnd)) return FALSE;
  ++c.hideCount;
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  auto& c = S().caret;
  if (!c.hwnd) return FALSE;
  c.pos = POINT{x, y};
  return TRUE;
}

BOOL GetCaretPos(POINT* out) {
  auto& c = S().caret;
  if (!out || !c.hwnd) return FALSE;
  *out = c.pos;
  return TRUE;
}

UINT GetCaretBlinkTime() { return 530; }
