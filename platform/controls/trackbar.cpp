// The trackbar: a thumb on a channel. It moves its own position and reports
// each move to the parent (WM_HSCROLL / WM_VSCROLL with TB_* codes, ending
// with TB_ENDTRACK), and offers its painting to the parent through
// NM_CUSTOMDRAW: the whole control first (item state CDIS_FOCUS while it
// has the focus, as during a drag), then the tics, channel and thumb.
#include <algorithm>

#include "platform/controls/common_controls.h"
#include "platform/controls/controls_internal.h"

namespace mv::controls_detail {
namespace {

constexpr int kThumbLength = 11;  // along the channel
constexpr int kChannelInset = 8;        // channel ends inset from the control's edges

struct TrackState {
  int min = 0;
  int max = 100;
  int pos = 0;
  int line = 1;
  int page = 20;
  bool pageSet = false;
  bool dragging = false;
  bool paging = false;
  int grabOffset = 0;
  bool focused = false;
};

bool IsVerticalTrack(HWND hwnd) { return (StyleOf(hwnd) & TBS_VERT) != 0; }

void Clamp(TrackState* s) {
  if (s->max < s->min) s->max = s->min;
  s->pos = std::clamp(s->pos, s->min, s->max);
  if (!s->pageSet) s->page = std::max(1, (s->max - s->min) / 5);
}

int Length(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return IsVerticalTrack(hwnd) ? r.bottom : r.right;
}

// Thumb centre along the channel for a position.
int CentreOf(HWND hwnd, const TrackState* s, int pos) {
  const int travel = std::max(1, Length(hwnd) - 2 * kChannelInset);
  const int span = std::max(1, s->max - s->min);
  return kChannelInset + static_cast<int>(static_cast<long long>(travel) * (pos - s->min) / span);
}

int PosAt(HWND hwnd, const TrackState* s, int along) {
  const int travel = std::max(1, Length(hwnd) - 2 * kChannelInset);
  const int span = s->max - s->min;
  const long long v = static_cast<long long>(std::clamp(along - kChannelInset, 0, travel)) * span;
  return s->min + static_cast<int>((v + travel / 2) / travel);
}

RECT ThumbRect(HWND hwnd, const TrackState* s) {
  RECT r;
  GetClientRect(hwnd, &r);
  const int c = CentreOf(hwnd, s, s->pos);
  if (IsVerticalTrack(hwnd)) return RECT{r.left + 2, c - kThumbLength / 2, r.right - 2, c + kThumbLength / 2 + 1};
  return RECT{c - kThumbLength / 2, r.top + 2, c + kThumbLength / 2 + 1, r.bottom - 2};
}

RECT ChannelRect(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  if (IsVerticalTrack(hwnd)) {
    const int c = r.right / 2;
    return RECT{c - 2, kChannelInset, c + 2, r.bottom - kChannelInset};
  }
  const int c = r.bottom / 2;
  return RECT{kChannelInset, c - 2, r.right - kChannelInset, c + 2};
}

void ReportTrack(HWND hwnd, WORD code, int pos = 0) {
  if (HWND parent = NotifyTarget(hwnd))
    SendMessageW(parent, IsVerticalTrack(hwnd) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
                 reinterpret_cast<LPARAM>(hwnd));
}

void MoveTo(HWND hwnd, TrackState* s, int pos) {
  pos = std::clamp(pos, s->min, s->max);
  if (pos == s->pos) return;
  s->pos = pos;
  InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT CustomDraw(HWND hwnd, HDC dc, DWORD stage, DWORD_PTR item, const RECT& rc, UINT state) {
  HWND parent = NotifyTarget(hwnd);
  if (!parent) return CDRF_DODEFAULT;
  NMCUSTOMDRAW cd{};
  cd.hdr.hwndFrom = hwnd;
  cd.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
  cd.hdr.code = NM_CUSTOMDRAW;
  cd.dwDrawStage = stage;
  cd.hdc = dc;
  cd.rc = rc;
  cd.dwItemSpec = item;
  cd.uItemState = state;
  return SendMessageW(parent, WM_NOTIFY, cd.hdr.idFrom, reinterpret_cast<LPARAM>(&cd));
}

void Paint(HWND hwnd, TrackState* s, HDC dc) {
  RECT client;
  GetClientRect(hwnd, &client);
  const UINT state = (s->focused ? CDIS_FOCUS : 0) | (IsWindowEnabled(hwnd) ? 0 : CDIS_DISABLED);
  const LRESULT whole = CustomDraw(hwnd, dc, CDDS_PREPAINT, 0, client, state);
  if (whole & CDRF_SKIPDEFAULT) return;
  const bool perItem = (whole & CDRF_NOTIFYITEMDRAW) != 0;
  HBRUSH brush = ControlBrush(hwnd, dc, WM_CTLCOLORSTATIC, COLOR_BTNFACE);
  FillRect(dc, &client, brush);
  auto part = [&](DWORD_PTR item, RECT rc, UINT itemState, auto draw) {
    LRESULT r = perItem ? CustomDraw(hwnd, dc, CDDS_ITEMPREPAINT, item, rc, itemState) : CDRF_DODEFAULT;
    if (!(r & CDRF_SKIPDEFAULT)) draw(rc);
    if (perItem && (r & CDRF_NOTIFYPOSTPAINT)) CustomDraw(hwnd, dc, CDDS_ITEMPOSTPAINT, item, rc, itemState);
  };
  if ((StyleOf(hwnd) & TBS_AUTOTICKS) && !(StyleOf(hwnd) & TBS_NOTICKS)) {
    part(TBCD_TICS, client, 0, [&](RECT) {
      for (int v : {s->min, s->max}) {
        const int c = CentreOf(hwnd, s, v);
        RECT tic = IsVerticalTrack(hwnd) ? RECT{client.right - 4, c, client.right - 1, c + 1} : RECT{c, client.bottom - 4, c + 1, client.bottom - 1};
        FillRect(dc, &tic, GetSysColorBrush(COLOR_BTNTEXT));
      }
    });
  }
  part(TBCD_CHANNEL, ChannelRect(hwnd), 0, [&](RECT rc) { DrawEdge(dc, &rc, EDGE_SUNKEN, BF_RECT); });
  if (!(StyleOf(hwnd) & TBS_NOTHUMB))
    part(TBCD_THUMB, ThumbRect(hwnd, s), state | (s->dragging ? CDIS_SELECTED : 0), [&](RECT rc) {
      DrawFrameControl(dc, &rc, DFC_BUTTON, DFCS_BUTTONPUSH | (s->dragging ? DFCS_PUSHED : 0));
    });
  if (whole & CDRF_NOTIFYPOSTPAINT) CustomDraw(hwnd, dc, CDDS_POSTPAINT, 0, client, state);
}

LRESULT TrackbarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  TrackState* s = StateOf<TrackState>(hwnd);
  if (!s && message != WM_NCCREATE) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      AttachState(hwnd, std::make_unique<TrackState>());
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
      DetachState<TrackState>(hwnd);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case TBM_GETPOS: return s->pos;
    case TBM_SETPOS:
      s->pos = static_cast<int>(lParam);
      Clamp(s);
      if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TBM_GETRANGEMIN: return s->min;
    case TBM_GETRANGEMAX: return s->max;
    case TBM_SETRANGE:
      s->min = static_cast<SHORT>(LOWORD(lParam));
      s->max = static_cast<SHORT>(HIWORD(lParam));
      Clamp(s);
      if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TBM_SETRANGEMIN:
    case TBM_SETRANGEMAX:
      (message == TBM_SETRANGEMIN ? s->min : s->max) = static_cast<int>(lParam);
      Clamp(s);
      if (wParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case TBM_SETPAGESIZE: {
      const int old = s->page;
      s->page = static_cast<int>(lParam);
      s->pageSet = true;
      return old;
    }
    case TBM_GETPAGESIZE: return s->page;
    case TBM_SETLINESIZE: {
      const int old = s->line;
      s->line = static_cast<int>(lParam);
      return old;
    }
    case TBM_GETLINESIZE: return s->line;
    case TBM_SETTICFREQ: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case TBM_GETTHUMBRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = ThumbRect(hwnd, s);
      return 0;
    case TBM_GETCHANNELRECT:
      if (lParam) *reinterpret_cast<RECT*>(lParam) = ChannelRect(hwnd);
      return 0;
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      SetCapture(hwnd);
      const POINT p = PointFrom(lParam);
      const RECT thumb = ThumbRect(hwnd, s);
      const int along = IsVerticalTrack(hwnd) ? p.y : p.x;
      if (PtInRect(&thumb, p)) {
        s->dragging = true;
        s->grabOffset = along - CentreOf(hwnd, s, s->pos);
        InvalidateRect(hwnd, nullptr, TRUE);
      } else {
        s->paging = true;
        const bool before = along < CentreOf(hwnd, s, s->pos);
        MoveTo(hwnd, s, s->pos + (before ? -s->page : s->page));
        ReportTrack(hwnd, before ? TB_PAGEUP : TB_PAGEDOWN);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->dragging) {
        const POINT p = PointFrom(lParam);
        const int pos = PosAt(hwnd, s, (IsVerticalTrack(hwnd) ? p.y : p.x) - s->grabOffset);
        if (pos != s->pos) {
          MoveTo(hwnd, s, pos);
          ReportTrack(hwnd, TB_THUMBTRACK, s->pos);
        }
      }
      return 0;
    case WM_LBUTTONUP:
      if (!s->dragging && !s->paging) return 0;
      {
        const bool dragged = s->dragging;
        s->dragging = s->paging = false;  // before the capture goes: that ends nothing twice
        ReleaseCapture();
        if (dragged) ReportTrack(hwnd, TB_THUMBPOSITION, s->pos);
      }
      ReportTrack(hwnd, TB_ENDTRACK);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_CAPTURECHANGED:
      if ((s->dragging || s->paging) && reinterpret_cast<HWND>(lParam) != hwnd) {
        s->dragging = s->paging = false;
        ReportTrack(hwnd, TB_ENDTRACK);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case WM_KEYDOWN: {
      int pos = s->pos;
      WORD code;
      switch (wParam) {
        case VK_LEFT: case VK_UP: pos -= s->line; code = TB_LINEUP; break;
        case VK_RIGHT: case VK_DOWN: pos += s->line; code = TB_LINEDOWN; break;
        case VK_PRIOR: pos -= s->page; code = TB_PAGEUP; break;
        case VK_NEXT: pos += s->page; code = TB_PAGEDOWN; break;
        case VK_HOME: pos = s->min; code = TB_TOP; break;
        case VK_END: pos = s->max; code = TB_BOTTOM; break;
        default: return DefWindowProcW(hwnd, message, wParam, lParam);
      }
      MoveTo(hwnd, s, pos);
      ReportTrack(hwnd, code);
      return 0;
    }
    case WM_KEYUP:
      switch (wParam) {
        case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN: case VK_PRIOR: case VK_NEXT: case VK_HOME: case VK_END:
          ReportTrack(hwnd, TB_ENDTRACK);
          return 0;
        default: return DefWindowProcW(hwnd, message, wParam, lParam);
      }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s->focused = message == WM_SETFOCUS;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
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

void RegisterTrackbarClass() { RegisterControlClass(TRACKBAR_CLASS, TrackbarProc, 0, IDC_ARROW); }

}  // namespace mv::controls_detail
