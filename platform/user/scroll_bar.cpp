// Window scroll bars: their ranges and positions, showing and hiding them
// with the range, drawing them in the frame, and the mouse tracking that
// turns clicks and thumb drags into WM_HSCROLL/WM_VSCROLL. Scroll-bar
// controls (SB_CTL) get the same calls as SBM_* messages.
#include <algorithm>

#include "platform/user/modal_loop.h"
#include "platform/user/user_internal.h"

namespace mv::user_detail {
namespace {

constexpr UINT_PTR kRepeatTimer = 0xFFF0;
constexpr UINT kRepeatDelayMs = 400;
constexpr UINT kRepeatRateMs = 50;

ScrollBarState& StateOf(Window* w, int bar) { return bar == SB_HORZ ? w->hscroll : w->vscroll; }
DWORD StyleOf(int bar) { return bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL; }

int Movable(const ScrollBarState& s) {
  return std::max(0, s.max - s.min - std::max(0, static_cast<int>(s.page) - 1));
}

bool Scrollable(const ScrollBarState& s) { return s.max > s.min && Movable(s) > 0; }

void Normalize(ScrollBarState& s) {
  if (s.max < s.min) s.max = s.min;
  const auto span = static_cast<UINT>(s.max - s.min + 1);
  s.page = std::min(s.page, span);
  s.pos = std::clamp(s.pos, s.min, s.min + Movable(s));
}

// Where the parts of a bar lie, in window coordinates along its axis.
struct Geometry {
  RECT bar{};        // the whole bar
  int length = 0;    // along the axis
  int arrow = 0;     // each arrow button
  int thumbStart = 0;
  int thumbLength = 0;  // 0: no room for a thumb
};

Geometry Measure(Window* w, bool vertical) {
  Geometry g;
  const RECT& c = w->client;
  g.bar = vertical ? RECT{c.right, c.top, c.right + GetSystemMetrics(SM_CXVSCROLL), c.bottom}
                   : RECT{c.left, c.bottom, c.right, c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
  g.length = vertical ? g.bar.bottom - g.bar.top : g.bar.right - g.bar.left;
  g.arrow = std::min(GetSystemMetrics(vertical ? SM_CYVSCROLL : SM_CXHSCROLL), g.length / 2);
  const int track = g.length - 2 * g.arrow;
  const ScrollBarState& s = vertical ? w->vscroll : w->hscroll;
  if (!Scrollable(s) || s.disabledArrows == ESB_DISABLE_BOTH) return g;
  int thumb = s.page ? std::max(8, static_cast<int>(static_cast<long long>(track) * s.page / (s.max - s.min + 1)))
                     : GetSystemMetrics(vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
  if (thumb > track) return g;
  g.thumbLength = thumb;
  g.thumbStart = g.arrow + static_cast<int>(static_cast<long long>(track - thumb) * (s.pos - s.min) / Movable(s));
  return g;
}

enum class Part { None, LineUp, PageUp, Thumb, PageDown, LineDown };

Part PartAt(const Geometry& g, int along) {
  if (along < 0 || along >= g.length) return Part::None;
  if (along < g.arrow) return Part::LineUp;
  if (along >= g.length - g.arrow) return Part::LineDown;
  if (!g.thumbLength) return Part::None;
  if (along < g.thumbStart) return Part::PageUp;
  if (along < g.thumbStart + g.thumbLength) return Part::Thumb;
  return Part::PageDown;
}

WORD CodeOf(Part p) {
  switch (p) {
    case Part::LineUp: return SB_LINEUP;
    case Part::PageUp: return SB_PAGEUP;
    case Part::PageDown: return SB_PAGEDOWN;
    case Part::LineDown: return SB_LINEDOWN;
    default: return SB_ENDSCROLL;
  }
}

// A screen point along a bar's axis, from the bar's start.
int Along(HWND hwnd, bool vertical, POINT screen) {
  Window* w = GetLive(hwnd);
  RECT wr;
  GetWindowRect(hwnd, &wr);
  const Geometry g = Measure(w, vertical);
  return vertical ? screen.y - wr.top - g.bar.top : screen.x - wr.left - g.bar.left;
}

void SetBarStyle(HWND hwnd, int bar, bool show) {
  Window* w = GetLive(hwnd);
  const DWORD styles = bar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL) : StyleOf(bar);
  const DWORD next = show ? (w->style | styles) : (w->style & ~styles);
  if (next == w->style) return;
  w->style = next;
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void RedrawBars(Window* w) {
  if (ReallyVisible(w)) w->framePending = true;
}

void Box(HDC dc, RECT r, bool pressed) {
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  Draw3dRect(dc, &r, GetSysColor(pressed ? COLOR_BTNSHADOW : COLOR_3DLIGHT),
             GetSysColor(pressed ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW));
  InflateRect(&r, -1, -1);
  if (!pressed) Draw3dRect(dc, &r, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
}

// A small solid triangle pointing along the bar.
void Arrow(HDC dc, const RECT& r, bool vertical, bool towardsStart, bool enabled) {
  const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  const int d = towardsStart ? -1 : 1;
  POINT p[3];
  if (vertical) {
    p[0] = POINT{cx - 3, cy - d * 2};
    p[1] = POINT{cx + 4, cy - d * 2};
    p[2] = POINT{cx, cy + d * 2};
  } else {
    p[0] = POINT{cx - d * 2, cy - 3};
    p[1] = POINT{cx - d * 2, cy + 4};
    p[2] = POINT{cx + d * 2, cy};
  }
  HBRUSH brush = GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  HGDIOBJ oldBrush = SelectObject(dc, brush);
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  Polygon(dc, p, 3);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
}

void PaintBar(Window* w, HDC dc, bool vertical) {
  const Geometry g = Measure(w, vertical);
  const ScrollBarState& s = vertical ? w->vscroll : w->hscroll;
  FillRect(dc, &g.bar, GetSysColorBrush(COLOR_SCROLLBAR));
  RECT first = g.bar, last = g.bar;
  if (vertical) {
    first.bottom = first.top + g.arrow;
    last.top = last.bottom - g.arrow;
  } else {
    first.right = first.left + g.arrow;
    last.left = last.right - g.arrow;
  }
  const bool scrollable = Scrollable(s);
  Box(dc, first, false);
  Box(dc, last, false);
  Arrow(dc, first, vertical, true, scrollable && !(s.disabledArrows & ESB_DISABLE_LTUP));
  Arrow(dc, last, vertical, false, scrollable && !(s.disabledArrows & ESB_DISABLE_RTDN));
  if (g.thumbLength) {
    RECT thumb = g.bar;
    if (vertical) {
      thumb.top = g.bar.top + g.thumbStart;
      thumb.bottom = thumb.top + g.thumbLength;
    } else {
      thumb.left = g.bar.left + g.thumbStart;
      thumb.right = thumb.left + g.thumbLength;
    }
    Box(dc, thumb, false);
  }
}

}  // namespace

void PaintScrollBars(Window* w, HDC dc) {
  if (w->style & WS_VSCROLL) PaintBar(w, dc, true);
  if (w->style & WS_HSCROLL) PaintBar(w, dc, false);
  if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL)) {
    const RECT& c = w->client;
    RECT box{c.right, c.bottom, c.right + GetSystemMetrics(SM_CXVSCROLL), c.bottom + GetSystemMetrics(SM_CYHSCROLL)};
    FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
  }
}

void TrackScrollBar(HWND hwnd, LRESULT hit, POINT screen) {
  Window* w = GetLive(hwnd);
  if (!w) return;
  const bool vertical = hit == HTVSCROLL;
  const UINT message = vertical ? WM_VSCROLL : WM_HSCROLL;
  ScrollBarState& s = vertical ? w->vscroll : w->hscroll;
  if (!Scrollable(s) || s.disabledArrows == ESB_DISABLE_BOTH) return;
  const Geometry g = Measure(w, vertical);
  const Part part = PartAt(g, Along(hwnd, vertical, screen));
  if (part == Part::None) return;
  if ((part == Part::LineUp && (s.disabledArrows & ESB_DISABLE_LTUP)) ||
      (part == Part::LineDown && (s.disabledArrows & ESB_DISABLE_RTDN)))
    return;

  SetCapture(hwnd);
  ModalLoop loop(hwnd);
  MSG msg;
  if (part == Part::Thumb) {
    const int grab = Along(hwnd, vertical, screen) - g.thumbStart;
    int track = s.pos;
    s.trackPos = track;
    while (loop.Next(&msg)) {
      if (msg.hwnd == hwnd && (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP)) {
        Window* now = GetLive(hwnd);
        ScrollBarState& cur = vertical ? now->vscroll : now->hscroll;
        const Geometry ng = Measure(now, vertical);
        const int room = ng.length - 2 * ng.arrow - ng.thumbLength;
        const int start = std::clamp(Along(hwnd, vertical, msg.pt) - grab, ng.arrow, ng.arrow + std::max(0, room));
        const int next = room > 0 ? cur.min + static_cast<int>(static_cast<long long>(start - ng.arrow) * Movable(cur) / room)
                                  : cur.pos;
        if (msg.message == WM_LBUTTONUP) {
          SendMessageW(hwnd, message, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(track)), 0);
          loop.End();
        } else if (next != track) {
          track = next;
          cur.trackPos = track;
          SendMessageW(hwnd, message, MAKEWPARAM(SB_THUMBTRACK, static_cast<WORD>(track)), 0);
        }
        continue;
      }
      if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
        loop.End();
        continue;
      }
      DispatchMessageW(&msg);
    }
  } else {
    // Arrows and page areas repeat while the button stays down over them.
    const WORD code = CodeOf(part);
    SendMessageW(hwnd, message, MAKEWPARAM(code, 0), 0);
    SetTimer(hwnd, kRepeatTimer, kRepeatDelayMs, nullptr);
    POINT last = screen;
    while (loop.Next(&msg)) {
      if (msg.hwnd == hwnd && msg.message == WM_TIMER && msg.wParam == kRepeatTimer) {
        Window* now = GetLive(hwnd);
        if (now && PartAt(Measure(now, vertical), Along(hwnd, vertical, last)) == part)
          SendMessageW(hwnd, message, MAKEWPARAM(code, 0), 0);
        SetTimer(hwnd, kRepeatTimer, kRepeatRateMs, nullptr);
        continue;
      }
      if (msg.hwnd == hwnd && msg.message == WM_MOUSEMOVE) {
        last = msg.pt;
        continue;
      }
      if (msg.hwnd == hwnd && msg.message == WM_LBUTTONUP) {
        loop.End();
        continue;
      }
      DispatchMessageW(&msg);
    }
    KillTimer(hwnd, kRepeatTimer);
  }
  if (GetCapture() == hwnd) ReleaseCapture();
  if (GetLive(hwnd)) SendMessageW(hwnd, message, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
}

}  // namespace mv::user_detail

using namespace mv::user_detail;

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw) {
  if (!info) return 0;
  if (bar == SB_CTL) return static_cast<int>(SendMessageW(hwnd, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
  Window* w = GetLive(hwnd);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  ScrollBarState& s = StateOf(w, bar);
  if (info->fMask & SIF_RANGE) {
    s.min = info->nMin;
    s.max = info->nMax;
  }
  if (info->fMask & SIF_PAGE) s.page = info->nPage;
  if (info->fMask & SIF_POS) s.pos = info->nPos;
  Normalize(s);
  const int pos = s.pos;
  if (info->fMask & (SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL)) {
    const bool scrollable = Scrollable(s);
    if (info->fMask & SIF_DISABLENOSCROLL) {
      s.disabledArrows = scrollable ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH;
      SetBarStyle(hwnd, bar, true);
    } else {
      SetBarStyle(hwnd, bar, scrollable);
    }
  }
  if (redraw && (w = GetLive(hwnd))) RedrawBars(w);
  return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
  if (!info) return FALSE;
  if (bar == SB_CTL) return SendMessageW(hwnd, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)) ? TRUE : FALSE;
  Window* w = GetLive(hwnd);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return FALSE;
  const ScrollBarState& s = StateOf(w, bar);
  if (info->fMask & SIF_RANGE) {
    info->nMin = s.min;
    info->nMax = s.max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = s.page;
  if (info->fMask & SIF_POS) info->nPos = s.pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s.trackPos;
  return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  if (bar == SB_CTL) return static_cast<int>(SendMessageW(hwnd, SBM_SETPOS, static_cast<WPARAM>(pos), redraw));
  Window* w = GetLive(hwnd);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  ScrollBarState& s = StateOf(w, bar);
  const int previous = s.pos;
  s.pos = pos;
  Normalize(s);
  if (redraw) RedrawBars(w);
  return previous;
}

int GetScrollPos(HWND hwnd, int bar) {
  if (bar == SB_CTL) return static_cast<int>(SendMessageW(hwnd, SBM_GETPOS, 0, 0));
  Window* w = GetLive(hwnd);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return 0;
  return StateOf(w, bar).pos;
}

BOOL SetScrollRange(HWND hwnd, int bar, int min, int max, BOOL redraw) {
  if (bar == SB_CTL) {
    SendMessageW(hwnd, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(min), max);
    return TRUE;
  }
  SCROLLINFO info{sizeof info, SIF_RANGE, min, max, 0, 0, 0};
  if (!GetLive(hwnd) || (bar != SB_HORZ && bar != SB_VERT)) return FALSE;
  SetScrollInfo(hwnd, bar, &info, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* min, int* max) {
  if (!min || !max) return FALSE;
  if (bar == SB_CTL) {
    SendMessageW(hwnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(min), reinterpret_cast<LPARAM>(max));
    return TRUE;
  }
  Window* w = GetLive(hwnd);
  if (!w || (bar != SB_HORZ && bar != SB_VERT)) return FALSE;
  *min = StateOf(w, bar).min;
  *max = StateOf(w, bar).max;
  return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  if (bar == SB_CTL) {
    ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE);
    return TRUE;
  }
  if (!GetLive(hwnd) || bar < SB_HORZ || bar > SB_BOTH) return FALSE;
  SetBarStyle(hwnd, bar, show != FALSE);
  return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows) {
  if (bar == static_cast<UINT>(SB_CTL)) return SendMessageW(hwnd, SBM_ENABLE_ARROWS, arrows, 0) ? TRUE : FALSE;
  Window* w = GetLive(hwnd);
  if (!w || bar > static_cast<UINT>(SB_BOTH)) return FALSE;
  if (bar == static_cast<UINT>(SB_HORZ) || bar == static_cast<UINT>(SB_BOTH)) w->hscroll.disabledArrows = arrows & 3;
  if (bar == static_cast<UINT>(SB_VERT) || bar == static_cast<UINT>(SB_BOTH)) w->vscroll.disabledArrows = arrows & 3;
  RedrawBars(w);
  return TRUE;
}
