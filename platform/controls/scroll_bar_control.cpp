// The scroll-bar control: arrows, shaft and thumb. Like a window's own bars
// it only reports what the user does (WM_HSCROLL / WM_VSCROLL to the parent,
// with the control as lParam); the parent moves the position itself.
#include <algorithm>

#include "platform/controls/controls_internal.h"

namespace mv::controls_detail {
namespace {

constexpr UINT_PTR kRepeatTimer = 1;
constexpr UINT kFirstRepeatMs = 400;
constexpr UINT kRepeatMs = 50;

enum class Part { None, ArrowBack, PageBack, Thumb, PageForward, ArrowForward };

struct BarState {
  int min = 0;
  int max = 100;
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  UINT disabledArrows = ESB_ENABLE_BOTH;
  Part pressed = Part::None;
  int grabOffset = 0;  // pointer offset inside the thumb while dragging
  bool focused = false;
};

bool Vertical(HWND hwnd) { return (GetWindowLongPtrW(hwnd, GWL_STYLE) & SBS_VERT) != 0; }

void Normalize(BarState* s) {
  if (s->max < s->min) s->max = s->min;
  s->page = std::min<UINT>(s->page, static_cast<UINT>(s->max - s->min + 1));
  const int top = s->max - std::max(static_cast<int>(s->page) - 1, 0);
  s->pos = std::clamp(s->pos, s->min, std::max(s->min, top));
}

struct Geometry {
  int length;  // along the bar
  int arrow;   // each arrow's length
  int thumbStart;
  int thumbLength;
};

Geometry Measure(HWND hwnd, const BarState* s) {
  RECT r;
  GetClientRect(hwnd, &r);
  const bool vert = Vertical(hwnd);
  Geometry g{};
  g.length = vert ? r.bottom : r.right;
  const int across = vert ? r.right : r.bottom;
  g.arrow = std::min(across, g.length / 2);
  const int shaft = std::max(0, g.length - 2 * g.arrow);
  const int range = s->max - s->min + 1;
  g.thumbLength = s->page ? std::max(8, static_cast<int>(static_cast<long long>(shaft) * s->page / range)) : std::min(across, shaft);
  g.thumbLength = std::min(g.thumbLength, shaft);
  const int span = std::max(1, range - std::max(static_cast<int>(s->page), 1));
  const int travel = shaft - g.thumbLength;
  const int at = s->pressed == Part::Thumb ? s->trackPos : s->pos;
  g.thumbStart = g.arrow + static_cast<int>(static_cast<long long>(travel) * (at - s->min) / span);
  return g;
}

Part HitTest(HWND hwnd, const BarState* s, POINT p) {
  const Geometry g = Measure(hwnd, s);
  const int at = Vertical(hwnd) ? p.y : p.x;
  if (at < 0 || at >= g.length) return Part::None;
  if (at < g.arrow) return Part::ArrowBack;
  if (at >= g.length - g.arrow) return Part::ArrowForward;
  if (at < g.thumbStart) return Part::PageBack;
  if (at < g.thumbStart + g.thumbLength) return Part::Thumb;
  return Part::PageForward;
}

void Report(HWND hwnd, WORD code, int pos = 0) {
  HWND parent = NotifyTarget(hwnd);
  if (!parent) return;
  SendMessageW(parent, Vertical(hwnd) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
               reinterpret_cast<LPARAM>(hwnd));
}

WORD CodeFor(Part part) {
  switch (part) {
    case Part::ArrowBack: return SB_LINEUP;
    case Part::ArrowForward: return SB_LINEDOWN;
    case Part::PageBack: return SB_PAGEUP;
    case Part::PageForward: return SB_PAGEDOWN;
    default: return SB_ENDSCROLL;
  }
}

bool ArrowDisabled(const BarState* s, Part part) {
  return (part == Part::ArrowBack && (s->disabledArrows & ESB_DISABLE_LTUP)) ||
         (part == Part::ArrowForward && (s->disabledArrows & ESB_DISABLE_RTDN));
}

int PosFromPointer(HWND hwnd, const BarState* s, POINT p) {
  const Geometry g = Measure(hwnd, s);
  const int shaft = g.length - 2 * g.arrow;
  const int travel = std::max(1, shaft - g.thumbLength);
  const int at = (Vertical(hwnd) ? p.y : p.x) - s->grabOffset - g.arrow;
  const int span = std::max(0, s->max - s->min + 1 - std::max(static_cast<int>(s->page), 1));
  const int pos = s->min + static_cast<int>((static_cast<long long>(std::clamp(at, 0, travel)) * span + travel / 2) / travel);
  return std::clamp(pos, s->min, s->min + span);
}

void Paint(HWND hwnd, BarState* s, HDC dc) {
  RECT r;
  GetClientRect(hwnd, &r);
  const bool vert = Vertical(hwnd);
  const Geometry g = Measure(hwnd, s);
  HBRUSH shaft = ControlBrush(hwnd, dc, WM_CTLCOLORSCROLLBAR, COLOR_SCROLLBAR);
  FillRect(dc, &r, shaft);
  auto span = [&](int from, int length) {
    return vert ? RECT{r.left, from, r.right, from + length} : RECT{from, r.top, from + length, r.bottom};
  };
  const bool enabled = IsWindowEnabled(hwnd) && s->max > s->min;
  RECT back = span(0, g.arrow), forward = span(g.length - g.arrow, g.arrow);
  // Arrow buttons: up and down (0, 1) or left and right (2, 3).
  const UINT backKind = vert ? 0 : 2, forwardKind = vert ? 1 : 3;
  DrawFrameControl(dc, &back, DFC_SCROLL, backKind | (s->pressed == Part::ArrowBack ? DFCS_PUSHED : 0) |
                                              (enabled && !ArrowDisabled(s, Part::ArrowBack) ? 0 : DFCS_INACTIVE));
  DrawFrameControl(dc, &forward, DFC_SCROLL, forwardKind | (s->pressed == Part::ArrowForward ? DFCS_PUSHED : 0) |
                                                 (enabled && !ArrowDisabled(s, Part::ArrowForward) ? 0 : DFCS_INACTIVE));
  if (enabled && g.thumbLength > 0) {
    RECT thumb = span(g.thumbStart, g.thumbLength);
    DrawFrameControl(dc, &thumb, DFC_BUTTON, DFCS_BUTTONPUSH);
  }
}

LRESULT ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  BarState* s = StateOf<BarState>(hwnd);
  if (!s && message != WM_NCCREATE) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      AttachState(hwnd, std::make_unique<BarState>());
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
      DetachState<BarState>(hwnd);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case SBM_SETPOS: {
      const int old = s->pos;
      s->pos = static_cast<int>(static_cast<INT_PTR>(wParam));
      Normalize(s);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case SBM_GETPOS: return s->pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      const int old = s->pos;
      s->min = static_cast<int>(static_cast<INT_PTR>(wParam));
      s->max = static_cast<int>(lParam);
      Normalize(s);
      if (message == SBM_SETRANGEREDRAW) InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case SBM_GETRANGE:
      if (wParam) *reinterpret_cast<int*>(wParam) = s->min;
      if (lParam) *reinterpret_cast<int*>(lParam) = s->max;
      return 0;
    case SBM_SETSCROLLINFO: {
      const auto* info = reinterpret_cast<const SCROLLINFO*>(lParam);
      if (!info) return s->pos;
      if (info->fMask & SIF_RANGE) {
        s->min = info->nMin;
        s->max = info->nMax;
      }
      if (info->fMask & SIF_PAGE) s->page = info->nPage;
      if (info->fMask & SIF_POS) s->pos = info->nPos;
      Normalize(s);
      if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
      return s->pos;
    }
    case SBM_GETSCROLLINFO: {
      auto* info = reinterpret_cast<SCROLLINFO*>(lParam);
      if (!info) return FALSE;
      if (info->fMask & SIF_RANGE) {
        info->nMin = s->min;
        info->nMax = s->max;
      }
      if (info->fMask & SIF_PAGE) info->nPage = s->page;
      if (info->fMask & SIF_POS) info->nPos = s->pos;
      if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s->pressed == Part::Thumb ? s->trackPos : s->pos;
      return TRUE;
    }
    case SBM_ENABLE_ARROWS:
      s->disabledArrows = static_cast<UINT>(wParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case WM_LBUTTONDOWN: {
      const POINT p = PointFrom(lParam);
      const Part part = HitTest(hwnd, s, p);
      if (part == Part::None || ArrowDisabled(s, part) || s->max <= s->min) return 0;
      if (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_TABSTOP) SetFocus(hwnd);
      SetCapture(hwnd);
      s->pressed = part;
      if (part == Part::Thumb) {
        const Geometry g = Measure(hwnd, s);
        s->grabOffset = (Vertical(hwnd) ? p.y : p.x) - g.thumbStart;
        s->trackPos = s->pos;
      } else {
        Report(hwnd, CodeFor(part));
        SetTimer(hwnd, kRepeatTimer, kFirstRepeatMs, nullptr);
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case WM_TIMER:
      if (wParam != kRepeatTimer) return 0;
      if (s->pressed == Part::None || s->pressed == Part::Thumb) {
        KillTimer(hwnd, kRepeatTimer);
        return 0;
      }
      {
        POINT p;
        GetCursorPos(&p);
        ScreenToClient(hwnd, &p);
        // A page repeat stops once the thumb has reached the pointer.
        if (HitTest(hwnd, s, p) == s->pressed) Report(hwnd, CodeFor(s->pressed));
      }
      SetTimer(hwnd, kRepeatTimer, kRepeatMs, nullptr);
      return 0;
    case WM_MOUSEMOVE:
      if (s->pressed != Part::Thumb) return 0;
      {
        const int pos = PosFromPointer(hwnd, s, PointFrom(lParam));
        if (pos != s->trackPos) {
          s->trackPos = pos;
          Report(hwnd, SB_THUMBTRACK, pos);
          InvalidateRect(hwnd, nullptr, TRUE);
        }
      }
      return 0;
    case WM_LBUTTONUP: {
      if (s->pressed == Part::None) return 0;
      const Part part = s->pressed;
      s->pressed = Part::None;
      KillTimer(hwnd, kRepeatTimer);
      ReleaseCapture();
      if (part == Part::Thumb) Report(hwnd, SB_THUMBPOSITION, s->trackPos);
      Report(hwnd, SB_ENDSCROLL);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case WM_CAPTURECHANGED:
      if (s->pressed != Part::None && reinterpret_cast<HWND>(lParam) != hwnd) {
        s->pressed = Part::None;
        KillTimer(hwnd, kRepeatTimer);
        Report(hwnd, SB_ENDSCROLL);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case WM_KEYDOWN: {
      const bool vert = Vertical(hwnd);
      WORD code = SB_ENDSCROLL;
      switch (wParam) {
        case VK_UP: if (vert) code = SB_LINEUP; break;
        case VK_DOWN: if (vert) code = SB_LINEDOWN; break;
        case VK_LEFT: if (!vert) code = SB_LINELEFT; break;
        case VK_RIGHT: if (!vert) code = SB_LINERIGHT; break;
        case VK_PRIOR: code = SB_PAGEUP; break;
        case VK_NEXT: code = SB_PAGEDOWN; break;
        case VK_HOME: code = SB_TOP; break;
        case VK_END: code = SB_BOTTOM; break;
        default: return DefWindowProcW(hwnd, message, wParam, lParam);
      }
      if (code != SB_ENDSCROLL) Report(hwnd, code);
      return 0;
    }
    case WM_KEYUP:
      switch (wParam) {
        case VK_UP: case VK_DOWN: case VK_LEFT: case VK_RIGHT: case VK_PRIOR: case VK_NEXT: case VK_HOME: case VK_END:
          Report(hwnd, SB_ENDSCROLL);
          return 0;
        default: return DefWindowProcW(hwnd, message, wParam, lParam);
      }
    case WM_SETFOCUS: s->focused = true; return 0;
    case WM_KILLFOCUS: s->focused = false; return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(hwnd, s, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

void RegisterScrollBarClass() { RegisterControlClass(WC_SCROLLBAR, ScrollBarProc, 0, IDC_ARROW); }

}  // namespace mv::controls_detail
