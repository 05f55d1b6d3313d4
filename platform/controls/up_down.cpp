// The up-down control. Its default range runs from 100 down to 0, so the
// up arrow lowers the value until the program sets a range; every step is
// offered to the parent first (UDN_DELTAPOS, which may refuse it), then
// made, written to an integer buddy and reported as WM_VSCROLL/WM_HSCROLL.
#include <algorithm>
#include <string>

#include "platform/controls/common_controls.h"
#include "platform/controls/controls_internal.h"

namespace mv::controls_detail {
namespace {

constexpr UINT_PTR kRepeatTimer = 1;

struct UpDownState {
  int lower = 100;  // the value at the down/left end
  int upper = 0;    // the value the up/right arrow moves toward
  int pos = 0;
  int base = 10;
  HWND buddy = nullptr;
  int pressed = 0;  // +1 up arrow held, -1 down arrow held
};

int Lo(const UpDownState* s) { return std::min(s->lower, s->upper); }
int Hi(const UpDownState* s) { return std::max(s->lower, s->upper); }

void WriteBuddy(HWND hwnd, UpDownState* s) {
  if (!s->buddy || !(StyleOf(hwnd) & UDS_SETBUDDYINT)) return;
  std::u16string text;
  if (s->base == 16) {
    static const char16_t kDigits[] = u"0123456789ABCDEF";
    unsigned v = static_cast<unsigned>(s->pos);
    do {
      text.insert(text.begin(), kDigits[v % 16]);
      v /= 16;
    } while (v);
    text = u"0x" + text;
  } else {
    const std::string digits = std::to_string(std::abs(static_cast<long long>(s->pos)));
    std::u16string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
      if (i > 0 && (digits.size() - i) % 3 == 0 && !(StyleOf(hwnd) & UDS_NOTHOUSANDS)) grouped.push_back(u',');
      grouped.push_back(static_cast<char16_t>(digits[i]));
    }
    text = (s->pos < 0 ? u"-" : u"") + grouped;
  }
  SetWindowTextW(s->buddy, text.c_str());
}

// The buddy's number, when it holds one inside the range.
bool ReadBuddy(HWND hwnd, UpDownState* s) {
  if (!s->buddy || !(StyleOf(hwnd) & UDS_SETBUDDYINT)) return true;
  std::u16string text(static_cast<std::size_t>(GetWindowTextLengthW(s->buddy)) + 1, u'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(s->buddy, text.data(), static_cast<int>(text.size()))));
  std::string ascii;
  for (char16_t c : text)
    if (c != u',' && c != u' ') ascii.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  if (ascii.empty()) return false;
  try {
    std::size_t used = 0;
    const long long v = std::stoll(ascii, &used, s->base == 16 ? 16 : 10);
    if (used != ascii.size() || v < Lo(s) || v > Hi(s)) return false;
    s->pos = static_cast<int>(v);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void Step(HWND hwnd, UpDownState* s, int direction) {
  ReadBuddy(hwnd, s);
  // The up arrow moves toward `upper`, whichever way the range runs.
  const int delta = direction * (s->upper >= s->lower ? 1 : -1);
  NMUPDOWN nm{};
  nm.hdr.hwndFrom = hwnd;
  nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(hwnd));
  nm.hdr.code = UDN_DELTAPOS;
  nm.iPos = s->pos;
  nm.iDelta = delta;
  HWND parent = NotifyTarget(hwnd);
  if (parent && SendMessageW(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm))) return;
  long long next = static_cast<long long>(s->pos) + nm.iDelta;
  if (next > Hi(s) || next < Lo(s)) {
    if (!(StyleOf(hwnd) & UDS_WRAP)) {
      next = std::clamp<long long>(next, Lo(s), Hi(s));
    } else {
      next = next > Hi(s) ? Lo(s) : Hi(s);
    }
  }
  if (next == s->pos) return;
  s->pos = static_cast<int>(next);
  WriteBuddy(hwnd, s);
  if (parent)
    SendMessageW(parent, (StyleOf(hwnd) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL,
                 MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(s->pos)), reinterpret_cast<LPARAM>(hwnd));
}

void EndScroll(HWND hwnd) {
  if (HWND parent = NotifyTarget(hwnd))
    SendMessageW(parent, (StyleOf(hwnd) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL,
                 MAKEWPARAM(SB_ENDSCROLL, 0), reinterpret_cast<LPARAM>(hwnd));
}

// +1 for the up (right) half, -1 for the down (left) half.
int HalfAt(HWND hwnd, POINT p) {
  RECT r;
  GetClientRect(hwnd, &r);
  if (StyleOf(hwnd) & UDS_HORZ) return p.x >= r.right / 2 ? 1 : -1;
  return p.y < r.bottom / 2 ? 1 : -1;
}

void AttachBuddy(HWND hwnd, UpDownState* s, HWND buddy) {
  s->buddy = buddy;
  if (!buddy) return;
  const DWORD style = StyleOf(hwnd);
  if (style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
    // Sit on the buddy's edge, taking our width from it.
    RECT b, me;
    GetWindowRect(buddy, &b);
    GetWindowRect(hwnd, &me);
    const int width = me.right - me.left;
    POINT topLeft{b.left, b.top};
    ScreenToClient(GetParent(hwnd), &topLeft);
    const int bw = b.right - b.left - width, bh = b.bottom - b.top;
    if (style & UDS_ALIGNRIGHT) {
      MoveWindow(buddy, topLeft.x, topLeft.y, bw, bh, TRUE);
      MoveWindow(hwnd, topLeft.x + bw, topLeft.y, width, bh, TRUE);
    } else {
      MoveWindow(hwnd, topLeft.x, topLeft.y, width, bh, TRUE);
      MoveWindow(buddy, topLeft.x + width, topLeft.y, bw, bh, TRUE);
    }
  }
  WriteBuddy(hwnd, s);
}

// UDS_AUTOBUDDY takes the control just before this one in dialog order,
// which at creation is the sibling created last before it.
void ResolveAutoBuddy(HWND hwnd, UpDownState* s) {
  if (!(StyleOf(hwnd) & UDS_AUTOBUDDY)) return;
  if (HWND prev = GetWindow(hwnd, GW_HWNDPREV)) AttachBuddy(hwnd, s, prev);
}

void Paint(HWND hwnd, UpDownState* s, HDC dc) {
  RECT r;
  GetClientRect(hwnd, &r);
  const bool horz = (StyleOf(hwnd) & UDS_HORZ) != 0;
  RECT up = r, down = r;
  if (horz) {
    down.right = up.left = r.right / 2;
  } else {
    up.bottom = down.top = r.bottom / 2;
  }
  const UINT disabled = IsWindowEnabled(hwnd) ? 0 : DFCS_INACTIVE;
  DrawFrameControl(dc, &up, DFC_BUTTON, DFCS_BUTTONPUSH | disabled | (s->pressed == 1 ? DFCS_PUSHED : 0));
  DrawFrameControl(dc, &down, DFC_BUTTON, DFCS_BUTTONPUSH | disabled | (s->pressed == -1 ? DFCS_PUSHED : 0));
  HGDIOBJ oldBrush = SelectObject(dc, GetSysColorBrush(disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  for (int half : {1, -1}) {
    const RECT& b = half == 1 ? up : down;
    const int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    POINT tri[3];
    if (horz) {
      const int d = half == 1 ? 2 : -2;
      tri[0] = {cx - d, cy - 3};
      tri[1] = {cx - d, cy + 3};
      tri[2] = {cx + d, cy};
    } else {
      const int d = half == 1 ? -2 : 2;
      tri[0] = {cx - 3, cy - d};
      tri[1] = {cx + 3, cy - d};
      tri[2] = {cx, cy + d};
    }
    Polygon(dc, tri, 3);
  }
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
}

LRESULT UpDownProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  UpDownState* s = StateOf<UpDownState>(hwnd);
  if (!s && message != WM_NCCREATE) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      AttachState(hwnd, std::make_unique<UpDownState>());
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_CREATE:
      ResolveAutoBuddy(hwnd, s);
      return 0;
    case WM_NCDESTROY:
      DetachState<UpDownState>(hwnd);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case UDM_SETRANGE:
      s->upper = static_cast<SHORT>(LOWORD(lParam));
      s->lower = static_cast<SHORT>(HIWORD(lParam));
      return 0;
    case UDM_GETRANGE: return MAKELONG(static_cast<WORD>(s->upper), static_cast<WORD>(s->lower));
    case UDM_SETRANGE32:
      s->lower = static_cast<int>(static_cast<INT_PTR>(wParam));
      s->upper = static_cast<int>(lParam);
      return 0;
    case UDM_GETRANGE32:
      if (wParam) *reinterpret_cast<int*>(wParam) = s->lower;
      if (lParam) *reinterpret_cast<int*>(lParam) = s->upper;
      return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
      const int old = s->pos;
      const int want = message == UDM_SETPOS ? static_cast<SHORT>(LOWORD(lParam)) : static_cast<int>(lParam);
      s->pos = std::clamp(want, Lo(s), Hi(s));
      WriteBuddy(hwnd, s);
      return old;
    }
    case UDM_GETPOS: {
      const bool ok = ReadBuddy(hwnd, s);
      return MAKELONG(static_cast<WORD>(s->pos), ok ? 0 : 1);
    }
    case UDM_GETPOS32: {
      const bool ok = ReadBuddy(hwnd, s);
      if (lParam) *reinterpret_cast<BOOL*>(lParam) = ok ? FALSE : TRUE;
      return s->pos;
    }
    case UDM_SETBUDDY: {
      HWND old = s->buddy;
      AttachBuddy(hwnd, s, reinterpret_cast<HWND>(wParam));
      return reinterpret_cast<LRESULT>(old);
    }
    case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(s->buddy);
    case UDM_SETBASE: {
      if (wParam != 10 && wParam != 16) return 0;
      const int old = s->base;
      s->base = static_cast<int>(wParam);
      WriteBuddy(hwnd, s);
      return old;
    }
    case UDM_GETBASE: return s->base;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      SetCapture(hwnd);
      s->pressed = HalfAt(hwnd, PointFrom(lParam));
      InvalidateRect(hwnd, nullptr, TRUE);
      Step(hwnd, s, s->pressed);
      SetTimer(hwnd, kRepeatTimer, 400, nullptr);
      return 0;
    case WM_TIMER:
      if (wParam == kRepeatTimer && s->pressed) {
        Step(hwnd, s, s->pressed);
        SetTimer(hwnd, kRepeatTimer, 100, nullptr);
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      if (!s->pressed) return 0;
      s->pressed = 0;
      KillTimer(hwnd, kRepeatTimer);
      if (message == WM_LBUTTONUP) ReleaseCapture();
      InvalidateRect(hwnd, nullptr, TRUE);
      EndScroll(hwnd);
      return 0;
    case WM_KEYDOWN:
      if ((StyleOf(hwnd) & UDS_ARROWKEYS) && (wParam == VK_UP || wParam == VK_DOWN)) {
        Step(hwnd, s, wParam == VK_UP ? 1 : -1);
        return 0;
      }
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_KEYUP:
      if ((StyleOf(hwnd) & UDS_ARROWKEYS) && (wParam == VK_UP || wParam == VK_DOWN)) {
        EndScroll(hwnd);
        return 0;
      }
      return DefWindowProcW(hwnd, message, wParam, lParam);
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

void RegisterUpDownClass() { RegisterControlClass(UPDOWN_CLASS, UpDownProc, CS_DBLCLKS, IDC_ARROW); }

}  // namespace mv::controls_detail
