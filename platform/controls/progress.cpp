// The progress bar: a 32-bit range, a position kept inside it and a step
// that starts over from the low end once it passes the high end.
#include <algorithm>

#include "platform/controls/common_controls.h"
#include "platform/controls/controls_internal.h"

namespace mv::controls_detail {
namespace {

struct ProgressState {
  int low = 0;
  int high = 100;
  int pos = 0;
  int step = 10;
  COLORREF bar = CLR_DEFAULT;
  COLORREF back = CLR_DEFAULT;
};

LRESULT PackRange(int low, int high) { return MAKELONG(static_cast<WORD>(low), static_cast<WORD>(high)); }

int SetPos(HWND hwnd, ProgressState* s, long long pos) {
  const int old = s->pos;
  s->pos = static_cast<int>(std::clamp<long long>(pos, std::min(s->low, s->high), std::max(s->low, s->high)));
  if (s->pos != old) InvalidateRect(hwnd, nullptr, TRUE);
  return old;
}

void Paint(HWND hwnd, ProgressState* s, HDC dc) {
  RECT r;
  GetClientRect(hwnd, &r);
  HBRUSH back = CreateSolidBrush(s->back == CLR_DEFAULT ? GetSysColor(COLOR_BTNFACE) : s->back);
  FillRect(dc, &r, back);
  DeleteObject(back);
  const long long span = static_cast<long long>(s->high) - s->low;
  if (span <= 0) return;
  const bool vertical = (GetWindowLongPtrW(hwnd, GWL_STYLE) & PBS_VERTICAL) != 0;
  const int length = vertical ? r.bottom : r.right;
  const int filled = static_cast<int>(length * (static_cast<long long>(s->pos) - s->low) / span);
  RECT bar = vertical ? RECT{r.left, r.bottom - filled, r.right, r.bottom} : RECT{r.left, r.top, r.left + filled, r.bottom};
  HBRUSH brush = CreateSolidBrush(s->bar == CLR_DEFAULT ? GetSysColor(COLOR_HIGHLIGHT) : s->bar);
  FillRect(dc, &bar, brush);
  DeleteObject(brush);
}

LRESULT ProgressProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ProgressState* s = StateOf<ProgressState>(hwnd);
  if (!s && message != WM_NCCREATE) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      AttachState(hwnd, std::make_unique<ProgressState>());
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
      DetachState<ProgressState>(hwnd);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
      const LRESULT old = PackRange(s->low, s->high);
      if (message == PBM_SETRANGE) {
        s->low = LOWORD(lParam);
        s->high = HIWORD(lParam);
      } else {
        s->low = static_cast<int>(static_cast<INT_PTR>(wParam));
        s->high = static_cast<int>(lParam);
      }
      SetPos(hwnd, s, s->pos);
      InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case PBM_GETRANGE:
      if (lParam) *reinterpret_cast<PBRANGE*>(lParam) = PBRANGE{s->low, s->high};
      return wParam ? s->low : s->high;
    case PBM_SETPOS: return SetPos(hwnd, s, static_cast<int>(static_cast<INT_PTR>(wParam)));
    case PBM_DELTAPOS: return SetPos(hwnd, s, static_cast<long long>(s->pos) + static_cast<int>(static_cast<INT_PTR>(wParam)));
    case PBM_GETPOS: return s->pos;
    case PBM_SETSTEP: {
      const int old = s->step;
      s->step = static_cast<int>(static_cast<INT_PTR>(wParam));
      return old;
    }
    case PBM_STEPIT: {
      const long long next = static_cast<long long>(s->pos) + s->step;
      const int old = s->pos;
      const long long span = std::max<long long>(1, static_cast<long long>(s->high) - s->low);
      // Past an end the bar starts over, carrying what went past it.
      if (next > s->high) SetPos(hwnd, s, s->low + (next - s->high) % span);
      else if (next < s->low) SetPos(hwnd, s, s->high - (s->low - next) % span);
      else SetPos(hwnd, s, next);
      return old;
    }
    case PBM_SETBARCOLOR:
    case PBM_SETBKCOLOR: {
      COLORREF& c = message == PBM_SETBARCOLOR ? s->bar : s->back;
      const COLORREF old = c;
      c = static_cast<COLORREF>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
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

void RegisterProgressClass() { RegisterControlClass(PROGRESS_CLASS, ProgressProc, 0, IDC_ARROW); }

}  // namespace mv::controls_detail
