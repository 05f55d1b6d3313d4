// The status bar: a strip along the parent's bottom (or top) edge divided
// into parts whose right edges the program sets; each part shows a text
// (tabs split it into left, centred and right pieces) or is drawn by the
// parent (SBT_OWNERDRAW: WM_DRAWITEM with the part's value as item data).
// Simple mode shows one full-width part with its own text, keeping the
// parts' texts for when it ends.
#include <algorithm>
#include <vector>

#include "platform/controls/common_controls_internal.h"

namespace mv::controls_detail {
namespace {

constexpr int kMaxParts = 256;
constexpr int kBorderX = 0, kBorderY = 2, kGap = 2;  // SB_GETBORDERS
constexpr int kGrip = 14;

struct StatusPart {
  int right = -1;  // -1: to the right edge
  std::u16string text;
  WPARAM flags = 0;     // SBT_*
  LPARAM value = 0;     // SBT_OWNERDRAW: the caller's value
  std::u16string tip;
};

struct StatusState {
  std::vector<StatusPart> parts{StatusPart{}};
  StatusPart simple;
  bool simpleMode = false;
  int minHeight = 0;
  HFONT font = nullptr;
  COLORREF bk = CLR_DEFAULT;
};


int BarHeight(const StatusState* s) {
  MeasureDc m(s->font);
  return std::max(m.LineHeight() + 2 * kBorderY + 4, s->minHeight + 2 * kBorderY);
}

// Keeps the bar on its parent's edge with the parent's width.
void Place(HWND hwnd, StatusState* s) {
  const DWORD style = StyleOf(hwnd);
  if (style & CCS_NORESIZE) return;
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  RECT pc;
  GetClientRect(parent, &pc);
  const int h = BarHeight(s);
  if (style & CCS_NOPARENTALIGN) {
    RECT r;
    GetWindowRect(hwnd, &r);
    POINT tl{r.left, r.top};
    ScreenToClient(parent, &tl);
    SetWindowPos(hwnd, nullptr, tl.x, tl.y, pc.right, h, SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  const bool top = (style & CCS_BOTTOM) == CCS_TOP;
  SetWindowPos(hwnd, nullptr, 0, top ? 0 : pc.bottom - h, pc.right, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

RECT PartRect(HWND hwnd, const StatusState* s, int index) {
  RECT client;
  GetClientRect(hwnd, &client);
  const int grip = (StyleOf(hwnd) & SBARS_SIZEGRIP) ? kGrip : 0;
  if (s->simpleMode) return RECT{kBorderX, kBorderY, client.right - grip, client.bottom};
  int left = kBorderX;
  for (int i = 0; i < index; ++i) {
    const int r = s->parts[static_cast<std::size_t>(i)].right;
    left = (r < 0 ? client.right - grip : r) + kGap;
  }
  const int r = s->parts[static_cast<std::size_t>(index)].right;
  int right = r < 0 ? client.right - grip : r;
  if (index + 1 == static_cast<int>(s->parts.size()) && r < 0) right = client.right - grip;
  return RECT{left, kBorderY, std::max(left, right), client.bottom};
}

void DrawPart(HWND hwnd, StatusState* s, HDC dc, const StatusPart& part, int index, RECT r) {
  if (!(part.flags & SBT_NOBORDERS)) DrawEdge(dc, &r, (part.flags & SBT_POPOUT) ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
  RECT inner = r;
  InflateRect(&inner, -1, -1);
  if (part.flags & SBT_OWNERDRAW) {
    DRAWITEMSTRUCT dis{};
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemID = static_cast<UINT>(index);
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    dis.rcItem = inner;
    dis.itemData = static_cast<ULONG_PTR>(part.value);
    if (HWND parent = NotifyTarget(hwnd)) SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  InflateRect(&inner, -2, 0);
  HGDIOBJ old = SelectObject(dc, EffectiveFont(s->font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  // "left\tcentre\tright"
  const std::u16string& t = part.text;
  std::u16string pieces[3];
  if (part.flags & SBT_NOTABPARSING) {
    pieces[0] = t;
  } else {
    std::size_t k = 0;
    for (char16_t c : t) {
      if (c == u'\t' && k < 2) ++k;
      else pieces[k].push_back(c);
    }
  }
  const UINT aligns[3] = {DT_LEFT, DT_CENTER, DT_RIGHT};
  for (int k = 0; k < 3; ++k)
    if (!pieces[k].empty())
      DrawTextW(dc, pieces[k].c_str(), static_cast<int>(pieces[k].size()), &inner,
                aligns[k] | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  SelectObject(dc, old);
}

void Paint(HWND hwnd, StatusState* s, HDC dc) {
  RECT client;
  GetClientRect(hwnd, &client);
  if (s->bk == CLR_DEFAULT) FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  else FillSolidRect(dc, &client, s->bk);
  if (s->simpleMode) {
    DrawPart(hwnd, s, dc, s->simple, SB_SIMPLEID, PartRect(hwnd, s, 0));
  } else {
    for (int i = 0; i < static_cast<int>(s->parts.size()); ++i) DrawPart(hwnd, s, dc, s->parts[static_cast<std::size_t>(i)], i, PartRect(hwnd, s, i));
  }
  if (StyleOf(hwnd) & SBARS_SIZEGRIP) {
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    for (int k = 0; k < 3; ++k) {
      const int d = 4 * k + 3;
      HGDIOBJ old = SelectObject(dc, light);
      MoveToEx(dc, client.right - d - 1, client.bottom - 1, nullptr);
      LineTo(dc, client.right - 1, client.bottom - d - 2);
      SelectObject(dc, dark);
      MoveToEx(dc, client.right - d, client.bottom - 1, nullptr);
      LineTo(dc, client.right - 1, client.bottom - d - 1);
      SelectObject(dc, old);
    }
    DeleteObject(light);
    DeleteObject(dark);
  }
}

StatusPart* PartFor(StatusState* s, WPARAM index) {
  if (index == SB_SIMPLEID) return &s->simple;
  if (index >= s->parts.size()) return nullptr;
  return &s->parts[index];
}

void InvalidatePart(HWND hwnd, StatusState* s, WPARAM index) {
  if (index == SB_SIMPLEID ? s->simpleMode : !s->simpleMode) {
    RECT r = PartRect(hwnd, s, index == SB_SIMPLEID ? 0 : static_cast<int>(index));
    InvalidateRect(hwnd, &r, TRUE);
  }
}

void Clicked(HWND hwnd, StatusState* s, UINT code, LPARAM lParam) {
  NMMOUSE nm{};
  nm.pt = PointFrom(lParam);
  nm.dwItemSpec = SB_SIMPLEID;
  if (!s->simpleMode) {
    nm.dwItemSpec = static_cast<DWORD_PTR>(-1);
    for (int i = 0; i < static_cast<int>(s->parts.size()); ++i) {
      const RECT r = PartRect(hwnd, s, i);
      if (nm.pt.x >= r.left && nm.pt.x < r.right) {
        nm.dwItemSpec = static_cast<DWORD_PTR>(i);
        nm.dwItemData = static_cast<DWORD_PTR>(s->parts[static_cast<std::size_t>(i)].value);
      }
    }
  }
  SendNotify(hwnd, code, &nm.hdr);
}

LRESULT TextAnswer(const StatusPart& p) {
  if (p.flags & SBT_OWNERDRAW) return p.value;
  return MAKELONG(p.text.size(), p.flags & 0xFF00);
}

LRESULT StatusProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  StatusState* s = StateOf<StatusState>(hwnd);
  if (!s && message != WM_NCCREATE) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE: {
      auto state = std::make_unique<StatusState>();
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) state->parts[0].text = cs->lpszName;
      AttachState(hwnd, std::move(state));
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case WM_CREATE: Place(hwnd, s); return 0;
    case WM_NCDESTROY:
      DetachState<StatusState>(hwnd);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_SIZE:
      // The parent forwards its own WM_SIZE; the bar follows the parent's edge.
      Place(hwnd, s);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      Place(hwnd, s);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_SETTEXT:
      s->parts[0].text = TextFrom(reinterpret_cast<LPCWSTR>(lParam));
      s->parts[0].flags = 0;
      InvalidatePart(hwnd, s, 0);
      return TRUE;
    case WM_GETTEXT: return CopyText(s->parts[0].text, reinterpret_cast<LPWSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(s->parts[0].text.size());
    case SB_SETPARTS: {
      const int n = static_cast<int>(wParam);
      const auto* rights = reinterpret_cast<const int*>(lParam);
      if (n <= 0 || n > kMaxParts || !rights) return FALSE;
      s->parts.resize(static_cast<std::size_t>(n));
      for (int i = 0; i < n; ++i) s->parts[static_cast<std::size_t>(i)].right = rights[i];
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case SB_GETPARTS: {
      auto* rights = reinterpret_cast<int*>(lParam);
      const int n = static_cast<int>(s->parts.size());
      if (rights)
        for (int i = 0; i < std::min(n, static_cast<int>(wParam)); ++i) rights[i] = s->parts[static_cast<std::size_t>(i)].right;
      return n;
    }
    case SB_SETTEXTW: {
      const WPARAM index = wParam & 0xFF;
      StatusPart* p = PartFor(s, index);
      if (!p) return FALSE;
      p->flags = wParam & 0xFF00;
      if (p->flags & SBT_OWNERDRAW) {
        p->value = lParam;
        p->text.clear();
      } else {
        p->value = 0;
        p->text = TextFrom(reinterpret_cast<LPCWSTR>(lParam));
      }
      InvalidatePart(hwnd, s, index);
      return TRUE;
    }
    case SB_GETTEXTW: {
      StatusPart* p = PartFor(s, wParam & 0xFF);
      if (!p) return 0;
      if (!(p->flags & SBT_OWNERDRAW) && lParam) {
        auto* out = reinterpret_cast<LPWSTR>(lParam);
        std::copy(p->text.begin(), p->text.end(), out);
        out[p->text.size()] = u'\0';
      }
      return TextAnswer(*p);
    }
    case SB_GETTEXTLENGTHW: {
      StatusPart* p = PartFor(s, wParam & 0xFF);
      return p ? TextAnswer(*p) : 0;
    }
    case SB_SIMPLE: {
      const bool on = wParam != 0;
      if (on != s->simpleMode) {
        s->simpleMode = on;
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    }
    case SB_ISSIMPLE: return s->simpleMode ? TRUE : FALSE;
    case SB_GETRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || (!s->simpleMode && wParam >= s->parts.size())) return FALSE;
      *r = PartRect(hwnd, s, s->simpleMode ? 0 : static_cast<int>(wParam));
      return TRUE;
    }
    case SB_GETBORDERS: {
      auto* b = reinterpret_cast<int*>(lParam);
      if (!b) return FALSE;
      b[0] = kBorderX;
      b[1] = kBorderY;
      b[2] = kGap;
      return TRUE;
    }
    case SB_SETMINHEIGHT:
      s->minHeight = static_cast<int>(wParam);
      Place(hwnd, s);
      return 0;
    case SB_SETTIPTEXTW: {
      StatusPart* p = PartFor(s, wParam);
      if (p) p->tip = TextFrom(reinterpret_cast<LPCWSTR>(lParam));
      return 0;
    }
    case SB_GETTIPTEXTW: {
      StatusPart* p = PartFor(s, LOWORD(wParam));
      if (p) CopyText(p->tip, reinterpret_cast<LPWSTR>(lParam), HIWORD(wParam));
      return 0;
    }
    case SB_SETBKCOLOR: {
      const COLORREF old = s->bk;
      s->bk = static_cast<COLORREF>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case WM_LBUTTONUP: Clicked(hwnd, s, NM_CLICK, lParam); return 0;
    case WM_LBUTTONDBLCLK: Clicked(hwnd, s, NM_DBLCLK, lParam); return 0;
    case WM_RBUTTONUP: Clicked(hwnd, s, NM_RCLICK, lParam); return 0;
    case WM_RBUTTONDBLCLK: Clicked(hwnd, s, NM_RDBLCLK, lParam); return 0;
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

void RegisterStatusBarClass() { RegisterControlClass(STATUSCLASSNAME, StatusProc, CS_DBLCLKS, IDC_ARROW); }

}  // namespace mv::controls_detail
