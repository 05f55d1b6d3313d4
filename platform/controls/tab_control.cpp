// The tab control: a row (or rows, TCS_MULTILINE) of tabs over a display
// area. Choosing another tab with the mouse or the arrow keys asks the
// parent first (TCN_SELCHANGING, a non-zero answer keeps the current tab)
// and reports the change after it (TCN_SELCHANGE); TCM_SETCURSEL changes
// it silently. TCM_ADJUSTRECT converts between the window and the display
// area.
#include <algorithm>
#include <vector>

#include "platform/controls/common_controls_internal.h"

namespace mv::controls_detail {
namespace {

constexpr int kTabPadX = 6;  // text inset in a tab
constexpr int kMarginX = 2;  // first tab from the left edge
constexpr int kBorder = 2;   // the display area's frame

struct TabItem {
  std::u16string text;
  int image = -1;
  LPARAM param = 0;
  DWORD state = 0;
};

struct TabState {
  std::vector<TabItem> items;
  HIMAGELIST images = nullptr;
  HFONT font = nullptr;
  int cur = -1;
  int fixedWidth = 0;   // TCM_SETITEMSIZE
  int fixedHeight = 0;
  bool focused = false;
};

int Count(const TabState* s) { return static_cast<int>(s->items.size()); }
bool Valid(const TabState* s, INT_PTR i) { return i >= 0 && i < Count(s); }

int TabHeight(const TabState* s) {
  if (s->fixedHeight > 0) return s->fixedHeight;
  MeasureDc m(s->font);
  int cy = 0, cx = 0;
  if (s->images) ImageList_GetIconSize(s->images, &cx, &cy);
  return std::max(m.LineHeight(), cy) + 6;
}

int TabWidth(const TabState* s, int i) {
  // Without TCS_FIXEDWIDTH the set item width is a minimum.
  MeasureDc m(s->font);
  const TabItem& item = s->items[static_cast<std::size_t>(i)];
  int w = m.Width(item.text.c_str(), static_cast<int>(item.text.size())) + 2 * kTabPadX;
  if (s->images && item.image >= 0) {
    int cx = 0, cy = 0;
    ImageList_GetIconSize(s->images, &cx, &cy);
    w += cx + 3;
  }
  return std::max(w, s->fixedWidth);
}

// Tab rectangles in rows; rows[k] holds the items of row k (row 0 at the top).
std::vector<RECT> Layout(HWND hwnd, const TabState* s, int* rowCount) {
  RECT client;
  GetClientRect(hwnd, &client);
  const bool multi = (StyleOf(hwnd) & TCS_MULTILINE) != 0;
  const bool fixed = (StyleOf(hwnd) & TCS_FIXEDWIDTH) != 0 && s->fixedWidth > 0;
  const int h = TabHeight(s);
  std::vector<RECT> rects(s->items.size());
  int x = kMarginX, row = 0;
  for (int i = 0; i < Count(s); ++i) {
    const int w = fixed ? s->fixedWidth : TabWidth(s, i);
    if (multi && x > kMarginX && x + w > client.right - kMarginX) {
      x = kMarginX;
      ++row;
    }
    rects[static_cast<std::size_t>(i)] = RECT{x, row, x + w, row};
    x += w;
  }
  const int rows = Count(s) ? row + 1 : 1;
  // The rows turn so that the current tab's row lies next to the display
  // area, at the bottom of the strip; the others keep their cyclic order.
  const int currentRow = Valid(s, s->cur) ? rects[static_cast<std::size_t>(s->cur)].top : 0;
  for (RECT& r : rects) {
    const int fromDisplay = (r.top - currentRow + rows) % rows;
    r.top = kBorder + (rows - 1 - fromDisplay) * h;
    r.bottom = r.top + h;
  }
  if (rowCount) *rowCount = rows;
  return rects;
}

int StripHeight(HWND hwnd, const TabState* s) {
  int rows = 1;
  Layout(hwnd, s, &rows);
  return kBorder + rows * TabHeight(s);
}

void AdjustRect(HWND hwnd, const TabState* s, bool larger, RECT* r) {
  const int strip = StripHeight(hwnd, s);
  if (larger) {
    r->left -= kBorder + 2;
    r->right += kBorder + 2;
    r->top -= strip + kBorder;
    r->bottom += kBorder + 2;
  } else {
    r->left += kBorder + 2;
    r->right -= kBorder + 2;
    r->top += strip + kBorder;
    r->bottom -= kBorder + 2;
  }
}

int HitTest(HWND hwnd, const TabState* s, POINT p, UINT* flags) {
  const std::vector<RECT> rects = Layout(hwnd, s, nullptr);
  for (int i = 0; i < Count(s); ++i) {
    RECT r = rects[static_cast<std::size_t>(i)];
    if (i == s->cur) {
      InflateRect(&r, 2, 0);
      r.top -= 2;
    }
    if (!PtInRect(&r, p)) continue;
    if (flags) {
      *flags = TCHT_ONITEMLABEL;
      if (s->images && s->items[static_cast<std::size_t>(i)].image >= 0) {
        int cx = 0, cy = 0;
        ImageList_GetIconSize(s->images, &cx, &cy);
        if (p.x < r.left + kTabPadX + cx) *flags = TCHT_ONITEMICON;
      }
    }
    return i;
  }
  if (flags) *flags = TCHT_NOWHERE;
  return -1;
}

// A user's choice of tab: asked, applied, reported.
void Choose(HWND hwnd, TabState* s, int i) {
  if (!Valid(s, i) || i == s->cur) return;
  if (SendNotify(hwnd, TCN_SELCHANGING)) return;
  s = StateOf<TabState>(hwnd);
  if (!s || !Valid(s, i)) return;
  s->cur = i;
  InvalidateRect(hwnd, nullptr, TRUE);
  SendNotify(hwnd, TCN_SELCHANGE);
}

void PaintTab(HWND hwnd, TabState* s, HDC dc, int i, RECT r) {
  const bool selected = i == s->cur;
  if (selected) {
    InflateRect(&r, 2, 0);
    r.top -= 2;
    r.bottom += 1;
  }
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  if (StyleOf(hwnd) & TCS_OWNERDRAWFIXED) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_TAB;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemID = static_cast<UINT>(i);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = selected ? ODS_SELECTED : 0;
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    dis.rcItem = r;
    dis.itemData = static_cast<ULONG_PTR>(s->items[static_cast<std::size_t>(i)].param);
    if (HWND parent = NotifyTarget(hwnd)) SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  } else {
    RECT inner = r;
    InflateRect(&inner, -kTabPadX, 0);
    const TabItem& item = s->items[static_cast<std::size_t>(i)];
    if (s->images && item.image >= 0) {
      int cx = 0, cy = 0;
      ImageList_GetIconSize(s->images, &cx, &cy);
      ImageList_Draw(s->images, item.image, dc, inner.left, (inner.top + inner.bottom - cy) / 2, ILD_TRANSPARENT);
      inner.left += cx + 3;
    }
    HGDIOBJ old = SelectObject(dc, EffectiveFont(s->font));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    RECT text = inner;
    DrawTextW(dc, item.text.c_str(), static_cast<int>(item.text.size()), &text,
              DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
    SelectObject(dc, old);
    if (selected && s->focused) {
      RECT focus = r;
      InflateRect(&focus, -3, -3);
      DrawFocusRect(dc, &focus);
    }
  }
  DrawEdge(dc, &r, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT | BF_SOFT);
}

void Paint(HWND hwnd, TabState* s, HDC dc) {
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  RECT area = client;
  area.top = StripHeight(hwnd, s);
  DrawEdge(dc, &area, EDGE_RAISED, BF_RECT | BF_SOFT);
  const std::vector<RECT> rects = Layout(hwnd, s, nullptr);
  for (int i = 0; i < Count(s); ++i)
    if (i != s->cur) PaintTab(hwnd, s, dc, i, rects[static_cast<std::size_t>(i)]);
  if (Valid(s, s->cur)) PaintTab(hwnd, s, dc, s->cur, rects[static_cast<std::size_t>(s->cur)]);
}

void FillItem(const TabItem& item, TCITEMW* out) {
  if (out->mask & TCIF_TEXT) CopyText(item.text, out->pszText, out->cchTextMax);
  if (out->mask & TCIF_IMAGE) out->iImage = item.image;
  if (out->mask & TCIF_PARAM) out->lParam = item.param;
  if (out->mask & TCIF_STATE) out->dwState = item.state & out->dwStateMask;
}

void Apply(TabItem* item, const TCITEMW& in) {
  if (in.mask & TCIF_TEXT) item->text = TextFrom(in.pszText);
  if (in.mask & TCIF_IMAGE) item->image = in.iImage;
  if (in.mask & TCIF_PARAM) item->param = in.lParam;
  if (in.mask & TCIF_STATE) item->state = (item->state & ~in.dwStateMask) | (in.dwState & in.dwStateMask);
}

LRESULT TabProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  TabState* s = StateOf<TabState>(hwnd);
  if (!s && message != WM_NCCREATE) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      AttachState(hwnd, std::make_unique<TabState>());
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
      DetachState<TabState>(hwnd);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case TCM_GETITEMCOUNT: return Count(s);
    case TCM_INSERTITEMW: {
      const auto* in = reinterpret_cast<const TCITEMW*>(lParam);
      if (!in) return -1;
      const int index = std::clamp(static_cast<int>(wParam), 0, Count(s));
      TabItem item;
      Apply(&item, *in);
      s->items.insert(s->items.begin() + index, std::move(item));
      if (s->cur >= index) ++s->cur;
      if (s->cur < 0) s->cur = 0;  // the first tab becomes the current one
      InvalidateRect(hwnd, nullptr, TRUE);
      return index;
    }
    case TCM_DELETEITEM: {
      const int i = static_cast<int>(wParam);
      if (!Valid(s, i)) return FALSE;
      s->items.erase(s->items.begin() + i);
      if (s->cur == i) s->cur = -1;
      else if (s->cur > i) --s->cur;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case TCM_DELETEALLITEMS:
      s->items.clear();
      s->cur = -1;
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    case TCM_GETITEMW: {
      auto* out = reinterpret_cast<TCITEMW*>(lParam);
      if (!out || !Valid(s, static_cast<INT_PTR>(wParam))) return FALSE;
      FillItem(s->items[wParam], out);
      return TRUE;
    }
    case TCM_SETITEMW: {
      const auto* in = reinterpret_cast<const TCITEMW*>(lParam);
      if (!in || !Valid(s, static_cast<INT_PTR>(wParam))) return FALSE;
      Apply(&s->items[wParam], *in);
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case TCM_GETCURSEL: return s->cur;
    case TCM_SETCURSEL: {
      const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (!Valid(s, i)) return -1;
      const int old = s->cur;
      s->cur = i;
      InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case TCM_GETCURFOCUS: return s->cur;
    case TCM_SETCURFOCUS: Choose(hwnd, s, static_cast<int>(wParam)); return 0;
    case TCM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || !Valid(s, static_cast<INT_PTR>(wParam))) return FALSE;
      *r = Layout(hwnd, s, nullptr)[wParam];
      return TRUE;
    }
    case TCM_GETROWCOUNT: {
      int rows = 1;
      Layout(hwnd, s, &rows);
      return rows;
    }
    case TCM_HITTEST: {
      auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
      if (!info) return -1;
      return HitTest(hwnd, s, info->pt, &info->flags);
    }
    case TCM_ADJUSTRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (r) AdjustRect(hwnd, s, wParam != 0, r);
      return 0;
    }
    case TCM_SETITEMSIZE: {
      const LRESULT old = MAKELONG(s->fixedWidth, TabHeight(s));
      s->fixedWidth = LOWORD(lParam);
      s->fixedHeight = HIWORD(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return old;
    }
    case TCM_SETIMAGELIST: {
      HIMAGELIST old = s->images;
      s->images = reinterpret_cast<HIMAGELIST>(lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return reinterpret_cast<LRESULT>(old);
    }
    case TCM_GETIMAGELIST: return reinterpret_cast<LRESULT>(s->images);
    case WM_LBUTTONDOWN: {
      const int i = HitTest(hwnd, s, PointFrom(lParam), nullptr);
      if (!(StyleOf(hwnd) & TCS_FOCUSNEVER) && i >= 0) SetFocus(hwnd);
      s = StateOf<TabState>(hwnd);
      if (s && i >= 0) Choose(hwnd, s, i);
      if (StateOf<TabState>(hwnd)) SendNotify(hwnd, NM_CLICK);
      return 0;
    }
    case WM_RBUTTONUP: SendNotify(hwnd, NM_RCLICK); return 0;
    case WM_KEYDOWN: {
      NMTCKEYDOWN kd{};
      kd.wVKey = static_cast<WORD>(wParam);
      SendNotify(hwnd, TCN_KEYDOWN, &kd.hdr);
      s = StateOf<TabState>(hwnd);
      if (!s || Count(s) == 0) return 0;
      if (wParam == VK_LEFT || wParam == VK_UP) Choose(hwnd, s, std::max(0, s->cur - 1));
      else if (wParam == VK_RIGHT || wParam == VK_DOWN) Choose(hwnd, s, std::min(Count(s) - 1, s->cur + 1));
      else if (wParam == VK_HOME) Choose(hwnd, s, 0);
      else if (wParam == VK_END) Choose(hwnd, s, Count(s) - 1);
      return 0;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s->focused = message == WM_SETFOCUS;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_SIZE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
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

void RegisterTabControlClass() { RegisterControlClass(WC_TABCONTROL, TabProc, CS_DBLCLKS, IDC_ARROW); }

}  // namespace mv::controls_detail
