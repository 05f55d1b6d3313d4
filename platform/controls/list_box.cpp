// The list box class: single, multiple and extended selection, sorted
// insertion, owner-drawn items of fixed or variable height
// (WM_MEASUREITEM / WM_DRAWITEM) and the LBN_* notifications.
#include <algorithm>
#include <cctype>
#include <vector>

#include "platform/controls/controls_internal.h"

namespace mv::controls_detail {
namespace {

struct Item {
  std::u16string text;
  ULONG_PTR data = 0;
  bool selected = false;
  int height = 0;  // variable-height owner-drawn lists only
};

struct ListState {
  std::vector<Item> items;
  int caret = -1;   // the item with the focus rectangle; the selection of a single-selection list
  int anchor = -1;  // extended selection: where a Shift range starts
  int top = 0;
  int itemHeight = 0;
  HFONT font = nullptr;
  bool focused = false;
  bool tracking = false;
  bool scrollBar = false;  // created with WS_VSCROLL (the bar itself hides while nothing scrolls)
  bool hScrollBar = false;  // created with WS_HSCROLL
  int extent = 0;           // LB_SETHORIZONTALEXTENT: how wide the lines may be
  int left = 0;             // pixels scrolled to the left
  LONG width = -1;          // client width at the last size change
};

LONG ListClientWidth(HWND hwnd) {
  RECT client;
  GetClientRect(hwnd, &client);
  return client.right;
}

bool IsMultiple(HWND hwnd) { return (StyleOf(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0; }
bool OwnerDraw(HWND hwnd) { return (StyleOf(hwnd) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }
// Owner-drawn lists without LBS_HASSTRINGS keep the caller's value as the item.
bool KeepsStrings(HWND hwnd) { return !OwnerDraw(hwnd) || (StyleOf(hwnd) & LBS_HASSTRINGS); }
int Count(const ListState* s) { return static_cast<int>(s->items.size()); }
bool Valid(const ListState* s, INT_PTR i) { return i >= 0 && i < Count(s); }

int DefaultItemHeight(const ListState* s) {
  MeasureDc m(s->font);
  return m.LineHeight();
}

int MeasureItem(HWND hwnd, const ListState* s, UINT index, ULONG_PTR data) {
  MEASUREITEMSTRUCT mis{};
  mis.CtlType = ODT_LISTBOX;
  mis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
  mis.itemID = index;
  mis.itemHeight = static_cast<UINT>(DefaultItemHeight(s));
  mis.itemData = data;
  RECT client;
  GetClientRect(hwnd, &client);
  mis.itemWidth = static_cast<UINT>(client.right);
  if (HWND parent = NotifyTarget(hwnd)) SendMessageW(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
  return std::max(1, static_cast<int>(mis.itemHeight));
}

int HeightOf(HWND hwnd, const ListState* s, int i) {
  if (StyleOf(hwnd) & LBS_OWNERDRAWVARIABLE) return s->items[static_cast<std::size_t>(i)].height;
  return s->itemHeight;
}

// The item's rectangle in client coordinates (above the client for items
// scrolled out at the top).
RECT ItemRect(HWND hwnd, const ListState* s, int i) {
  RECT client;
  GetClientRect(hwnd, &client);
  int y = 0;
  if (i >= s->top)
    for (int k = s->top; k < i; ++k) y += HeightOf(hwnd, s, k);
  else
    for (int k = i; k < s->top; ++k) y -= HeightOf(hwnd, s, k);
  return RECT{0, y, client.right, y + HeightOf(hwnd, s, i)};
}

int ItemFromPoint(HWND hwnd, const ListState* s, POINT p, bool* outside = nullptr) {
  RECT client;
  GetClientRect(hwnd, &client);
  if (outside) *outside = !PtInRect(&client, p);
  int y = 0;
  for (int i = s->top; i < Count(s); ++i) {
    const int h = HeightOf(hwnd, s, i);
    if (p.y < y + h) return i;
    y += h;
  }
  if (outside) *outside = true;
  return Count(s) - 1;
}

int VisibleCount(HWND hwnd, const ListState* s, int from) {
  RECT client;
  GetClientRect(hwnd, &client);
  int y = 0, n = 0;
  for (int i = from; i < Count(s); ++i) {
    y += HeightOf(hwnd, s, i);
    if (y > client.bottom && n > 0) break;
    ++n;
  }
  return std::max(1, n);
}

void UpdateScrollBar(HWND hwnd, const ListState* s) {
  if (!s->scrollBar) return;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | ((StyleOf(hwnd) & LBS_DISABLENOSCROLL) ? SIF_DISABLENOSCROLL : 0);
  si.nMin = 0;
  si.nMax = std::max(0, Count(s) - 1);
  si.nPage = static_cast<UINT>(VisibleCount(hwnd, s, s->top));
  si.nPos = s->top;
  SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
}

// The horizontal bar keeps its state even while someone took its style
// away: whoever shows the list's scrolling elsewhere reads it there.
void UpdateHScrollBar(HWND hwnd, const ListState* s) {
  if (!s->hScrollBar) return;
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = std::max(0, s->extent - 1);
  si.nPage = static_cast<UINT>(std::max<LONG>(0, ListClientWidth(hwnd)));
  si.nPos = s->left;
  SetScrollInfo(hwnd, SB_HORZ, &si, TRUE);
}

void SetLeft(HWND hwnd, ListState* s, int left) {
  left = std::clamp(left, 0, std::max(0, s->extent - static_cast<int>(ListClientWidth(hwnd))));
  if (left != s->left) {
    s->left = left;
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  UpdateHScrollBar(hwnd, s);
}

void SetTop(HWND hwnd, ListState* s, int top) {
  // The largest top that still fills the box with whole items.
  RECT client;
  GetClientRect(hwnd, &client);
  int last = Count(s) - 1, fit = 0, y = 0;
  while (last >= 0 && y + HeightOf(hwnd, s, last) <= client.bottom) {
    y += HeightOf(hwnd, s, last);
    --last;
    ++fit;
  }
  top = std::clamp(top, 0, std::max(0, Count(s) - fit));
  if (top != s->top) {
    s->top = top;
    InvalidateRect(hwnd, nullptr, TRUE);
  }
  UpdateScrollBar(hwnd, s);
}

void ShowItem(HWND hwnd, ListState* s, int i) {
  if (!Valid(s, i)) return;
  if (i < s->top) {
    SetTop(hwnd, s, i);
    return;
  }
  while (i >= s->top + VisibleCount(hwnd, s, s->top) && s->top < i) SetTop(hwnd, s, s->top + 1);
}

void Notify(HWND hwnd, WORD code) {
  if (StyleOf(hwnd) & LBS_NOTIFY) NotifyParent(hwnd, code);
}

// Single selection: the one selected item (or none).
bool SelectSingle(HWND hwnd, ListState* s, int i) {
  bool changed = false;
  for (int k = 0; k < Count(s); ++k) {
    const bool want = k == i;
    if (s->items[static_cast<std::size_t>(k)].selected != want) {
      s->items[static_cast<std::size_t>(k)].selected = want;
      changed = true;
    }
  }
  s->caret = i;
  if (i >= 0) s->anchor = i;
  ShowItem(hwnd, s, i);
  InvalidateRect(hwnd, nullptr, TRUE);
  return changed;
}

bool SelectRange(HWND hwnd, ListState* s, int from, int to, bool clearOthers) {
  bool changed = false;
  const int lo = std::min(from, to), hi = std::max(from, to);
  for (int k = 0; k < Count(s); ++k) {
    Item& it = s->items[static_cast<std::size_t>(k)];
    const bool in = k >= lo && k <= hi;
    const bool want = in || (!clearOthers && it.selected);
    if (it.selected != want) {
      it.selected = want;
      changed = true;
    }
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  return changed;
}

int CurSel(HWND hwnd, const ListState* s) {
  if (IsMultiple(hwnd)) return s->caret;
  for (int k = 0; k < Count(s); ++k)
    if (s->items[static_cast<std::size_t>(k)].selected) return k;
  return -1;
}

int Insert(HWND hwnd, ListState* s, int at, LPARAM lParam, bool sorted) {
  Item item;
  if (KeepsStrings(hwnd)) {
    const auto* text = reinterpret_cast<const char16_t*>(lParam);
    item.text = text ? text : u"";
  } else {
    item.data = static_cast<ULONG_PTR>(lParam);
  }
  if (sorted && KeepsStrings(hwnd)) {
    at = 0;
    while (at < Count(s)) {
      const std::u16string& other = s->items[static_cast<std::size_t>(at)].text;
      // Case-insensitive order; ties keep insertion order.
      std::u16string a = item.text, b = other;
      for (auto* str : {&a, &b})
        for (char16_t& c : *str)
          if (c < 0x80) c = static_cast<char16_t>(std::tolower(c));
      if (a < b) break;
      ++at;
    }
  } else if (at < 0 || at > Count(s)) {
    at = Count(s);
  }
  if (StyleOf(hwnd) & LBS_OWNERDRAWVARIABLE)
    item.height = MeasureItem(hwnd, s, static_cast<UINT>(at), KeepsStrings(hwnd) ? 0 : item.data);
  s->items.insert(s->items.begin() + at, std::move(item));
  if (s->caret >= at) ++s->caret;
  if (s->anchor >= at) ++s->anchor;
  UpdateScrollBar(hwnd, s);
  InvalidateRect(hwnd, nullptr, TRUE);
  return at;
}

int Find(HWND hwnd, const ListState* s, WPARAM start, LPARAM lParam, bool exact) {
  if (Count(s) == 0) return static_cast<int>(LB_ERR);
  const int first = static_cast<int>(static_cast<INT_PTR>(start)) + 1;
  for (int n = 0; n < Count(s); ++n) {
    const int k = ((first < 0 ? 0 : first) + n) % Count(s);
    const Item& it = s->items[static_cast<std::size_t>(k)];
    if (!KeepsStrings(hwnd)) {
      if (it.data == static_cast<ULONG_PTR>(lParam)) return k;
      continue;
    }
    const auto* text = reinterpret_cast<const char16_t*>(lParam);
    if (!text) return static_cast<int>(LB_ERR);
    if (exact ? ListTextEqualsNoCase(it.text, text) : ListTextStartsNoCase(it.text, text)) return k;
  }
  return static_cast<int>(LB_ERR);
}

// A click or key chose item i: selection by style and modifier keys.
void Choose(HWND hwnd, ListState* s, int i, bool shift, bool ctrl, bool toggle) {
  if (!Valid(s, i)) return;
  const DWORD style = StyleOf(hwnd);
  bool changed = false;
  if (style & LBS_NOSEL) {
    s->caret = i;
    InvalidateRect(hwnd, nullptr, TRUE);
    return;
  }
  if (style & LBS_EXTENDEDSEL) {
    if (shift && s->anchor >= 0) {
      changed = SelectRange(hwnd, s, s->anchor, i, !ctrl);
    } else if (ctrl) {
      if (toggle) {
        Item& it = s->items[static_cast<std::size_t>(i)];
        it.selected = !it.selected;
        changed = true;
      }
      s->anchor = i;
    } else {
      changed = SelectRange(hwnd, s, i, i, true);
      s->anchor = i;
    }
    s->caret = i;
    ShowItem(hwnd, s, i);
  } else if (style & LBS_MULTIPLESEL) {
    if (toggle) {
      Item& it = s->items[static_cast<std::size_t>(i)];
      it.selected = !it.selected;
      changed = true;
    }
    s->caret = i;
    ShowItem(hwnd, s, i);
  } else {
    changed = SelectSingle(hwnd, s, i);
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  if (changed) Notify(hwnd, LBN_SELCHANGE);
}

bool UsesKey(WPARAM vk) {
  switch (vk) {
    case VK_UP: case VK_DOWN: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT: case VK_SPACE: return true;
    default: return false;
  }
}

void KeyDownMessage(HWND hwnd, ListState* s, WPARAM vk) {
  if (Count(s) == 0) return;
  const int page = VisibleCount(hwnd, s, s->top);
  int target = s->caret < 0 ? 0 : s->caret;
  switch (vk) {
    case VK_UP: target = s->caret < 0 ? 0 : target - 1; break;
    case VK_DOWN: target = s->caret < 0 ? 0 : target + 1; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = Count(s) - 1; break;
    case VK_PRIOR: target -= std::max(1, page - 1); break;
    case VK_NEXT: target += std::max(1, page - 1); break;
    case VK_SPACE:
      if (IsMultiple(hwnd) && s->caret >= 0) Choose(hwnd, s, s->caret, false, true, true);
      return;
    default: return;
  }
  target = std::clamp(target, 0, Count(s) - 1);
  const bool multiple = (StyleOf(hwnd) & LBS_MULTIPLESEL) != 0;
  if (multiple || ((StyleOf(hwnd) & LBS_EXTENDEDSEL) && KeyDown(VK_CONTROL) && !KeyDown(VK_SHIFT))) {
    s->caret = target;  // only the focus moves
    ShowItem(hwnd, s, target);
    InvalidateRect(hwnd, nullptr, TRUE);
    return;
  }
  Choose(hwnd, s, target, KeyDown(VK_SHIFT), KeyDown(VK_CONTROL), false);
}

void Paint(HWND hwnd, ListState* s, HDC dc) {
  HBRUSH brush = ControlBrush(hwnd, dc, WM_CTLCOLORLISTBOX, COLOR_WINDOW);
  const COLORREF textColor = GetTextColor(dc);
  RECT client;
  GetClientRect(hwnd, &client);
  FillRect(dc, &client, brush);
  HGDIOBJ oldFont = SelectObject(dc, EffectiveFont(s->font));
  const bool enabled = IsWindowEnabled(hwnd);
  for (int i = s->top; i < Count(s); ++i) {
    const RECT r = ItemRect(hwnd, s, i);
    if (r.top >= client.bottom) break;
    const Item& it = s->items[static_cast<std::size_t>(i)];
    const bool hasFocus = s->focused && i == s->caret;
    if (OwnerDraw(hwnd)) {
      DRAWITEMSTRUCT dis{};
      dis.CtlType = ODT_LISTBOX;
      dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
      dis.itemID = static_cast<UINT>(i);
      dis.itemAction = ODA_DRAWENTIRE;
      dis.itemState = (it.selected ? ODS_SELECTED : 0) | (hasFocus ? ODS_FOCUS : 0) | (enabled ? 0 : ODS_DISABLED);
      dis.hwndItem = hwnd;
      dis.hDC = dc;
      dis.rcItem = r;
      dis.itemData = it.data;
      if (HWND parent = NotifyTarget(hwnd)) SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
      continue;
    }
    if (it.selected) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, !enabled ? GetSysColor(COLOR_GRAYTEXT) : it.selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : textColor);
    RECT textRect = r;
    textRect.left += 2 - s->left;
    DrawTextW(dc, it.text.c_str(), static_cast<int>(it.text.size()), &textRect,
              DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | ((StyleOf(hwnd) & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0));
    if (hasFocus) DrawFocusRect(dc, &r);
  }
  if (Count(s) == 0 && OwnerDraw(hwnd) && s->focused) {
    // An empty owner-drawn list still shows where the focus is.
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTBOX;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemID = static_cast<UINT>(-1);
    dis.itemAction = ODA_FOCUS;
    dis.itemState = ODS_FOCUS;
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    dis.rcItem = RECT{0, 0, client.right, s->itemHeight};
    if (HWND parent = NotifyTarget(hwnd)) SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  }
  SelectObject(dc, oldFont);
}

LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ListState* s = StateOf<ListState>(hwnd);
  if (!s && message != WM_NCCREATE) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE: {
      s = AttachState(hwnd, std::make_unique<ListState>());
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      s->scrollBar = cs && (cs->style & WS_VSCROLL);
      s->hScrollBar = cs && (cs->style & WS_HSCROLL);
      if (cs && cs->lpCreateParams) {
        const auto* params = static_cast<const ListCreateParams*>(cs->lpCreateParams);
        if (params->magic == ListCreateParams::kListCreateMagic) SetNotifyTarget(hwnd, params->notify);
      }
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case WM_CREATE:
      s->itemHeight = DefaultItemHeight(s);
      if (StyleOf(hwnd) & LBS_OWNERDRAWFIXED) s->itemHeight = MeasureItem(hwnd, s, 0, 0);
      UpdateScrollBar(hwnd, s);
      return 0;
    case WM_NCDESTROY:
      RemovePropW(hwnd, u"mv.controls.notify");
      DetachState<ListState>(hwnd);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (!OwnerDraw(hwnd)) s->itemHeight = DefaultItemHeight(s);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case LB_ADDSTRING: return Insert(hwnd, s, -1, lParam, (StyleOf(hwnd) & LBS_SORT) != 0);
    case LB_INSERTSTRING: return Insert(hwnd, s, static_cast<int>(static_cast<INT_PTR>(wParam)), lParam, false);
    case LB_DELETESTRING: {
      const INT_PTR i = static_cast<INT_PTR>(wParam);
      if (!Valid(s, i)) return LB_ERR;
      s->items.erase(s->items.begin() + i);
      if (s->caret > i || s->caret >= Count(s)) --s->caret;
      if (s->anchor > i || s->anchor >= Count(s)) --s->anchor;
      SetTop(hwnd, s, s->top);
      InvalidateRect(hwnd, nullptr, TRUE);
      return Count(s);
    }
    case LB_RESETCONTENT:
      s->items.clear();
      s->caret = s->anchor = -1;
      s->top = 0;
      UpdateScrollBar(hwnd, s);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case LB_GETCOUNT: return Count(s);
    case LB_GETTEXT: {
      const INT_PTR i = static_cast<INT_PTR>(wParam);
      if (!Valid(s, i) || !lParam) return LB_ERR;
      const Item& it = s->items[static_cast<std::size_t>(i)];
      if (!KeepsStrings(hwnd)) {
        *reinterpret_cast<ULONG_PTR*>(lParam) = it.data;
        return sizeof(ULONG_PTR);
      }
      auto* out = reinterpret_cast<char16_t*>(lParam);
      std::copy(it.text.begin(), it.text.end(), out);
      out[it.text.size()] = 0;
      return static_cast<LRESULT>(it.text.size());
    }
    case LB_GETTEXTLEN: {
      const INT_PTR i = static_cast<INT_PTR>(wParam);
      if (!Valid(s, i)) return LB_ERR;
      return KeepsStrings(hwnd) ? static_cast<LRESULT>(s->items[static_cast<std::size_t>(i)].text.size())
                                : static_cast<LRESULT>(sizeof(ULONG_PTR));
    }
    case LB_GETITEMDATA: {
      const INT_PTR i = static_cast<INT_PTR>(wParam);
      return Valid(s, i) ? static_cast<LRESULT>(s->items[static_cast<std::size_t>(i)].data) : LB_ERR;
    }
    case LB_SETITEMDATA: {
      const INT_PTR i = static_cast<INT_PTR>(wParam);
      if (!Valid(s, i)) return LB_ERR;
      s->items[static_cast<std::size_t>(i)].data = static_cast<ULONG_PTR>(lParam);
      return TRUE;
    }
    case LB_SETCURSEL: {
      if (IsMultiple(hwnd)) return LB_ERR;
      const INT_PTR i = static_cast<INT_PTR>(wParam);
      SelectSingle(hwnd, s, Valid(s, i) ? static_cast<int>(i) : -1);
      return Valid(s, i) ? i : LB_ERR;
    }
    case LB_GETCURSEL: {
      const int i = CurSel(hwnd, s);
      return i >= 0 ? i : LB_ERR;
    }
    case LB_SETSEL: {
      if (!IsMultiple(hwnd)) return LB_ERR;
      const INT_PTR i = static_cast<INT_PTR>(static_cast<int>(lParam));
      if (i == -1) {
        for (Item& it : s->items) it.selected = wParam != 0;
      } else if (Valid(s, i)) {
        s->items[static_cast<std::size_t>(i)].selected = wParam != 0;
        s->caret = static_cast<int>(i);
        s->anchor = static_cast<int>(i);
      } else {
        return LB_ERR;
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case LB_SELITEMRANGE:
      if (!IsMultiple(hwnd) || Count(s) == 0) return LB_ERR;
      for (int k = std::max(0, static_cast<int>(LOWORD(lParam))); k <= std::min(Count(s) - 1, static_cast<int>(HIWORD(lParam))); ++k)
        s->items[static_cast<std::size_t>(k)].selected = wParam != 0;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case LB_GETSEL: {
      const INT_PTR i = static_cast<INT_PTR>(wParam);
      return Valid(s, i) ? (s->items[static_cast<std::size_t>(i)].selected ? 1 : 0) : LB_ERR;
    }
    case LB_GETSELCOUNT:
      if (!IsMultiple(hwnd)) return LB_ERR;
      return std::count_if(s->items.begin(), s->items.end(), [](const Item& it) { return it.selected; });
    case LB_GETSELITEMS: {
      if (!IsMultiple(hwnd)) return LB_ERR;
      auto* out = reinterpret_cast<int*>(lParam);
      int n = 0;
      for (int k = 0; k < Count(s) && n < static_cast<int>(wParam); ++k)
        if (s->items[static_cast<std::size_t>(k)].selected) out[n++] = k;
      return n;
    }
    case LB_FINDSTRING: return Find(hwnd, s, wParam, lParam, false);
    case LB_FINDSTRINGEXACT: return Find(hwnd, s, wParam, lParam, true);
    case LB_SELECTSTRING: {
      if (IsMultiple(hwnd)) return LB_ERR;
      const int i = Find(hwnd, s, wParam, lParam, false);
      if (i >= 0) SelectSingle(hwnd, s, i);
      return i;
    }
    case LB_GETTOPINDEX: return s->top;
    case LB_SETTOPINDEX:
      if (!Valid(s, static_cast<INT_PTR>(wParam)) && wParam != 0) return LB_ERR;
      SetTop(hwnd, s, static_cast<int>(wParam));
      return 0;
    case LB_GETITEMRECT: {
      const INT_PTR i = static_cast<INT_PTR>(wParam);
      if (!lParam || (!Valid(s, i) && !(i == 0 && Count(s) == 0))) return LB_ERR;
      *reinterpret_cast<RECT*>(lParam) = Count(s) ? ItemRect(hwnd, s, static_cast<int>(i)) : RECT{0, 0, 0, s->itemHeight};
      return 1;
    }
    case LB_GETITEMHEIGHT: {
      const INT_PTR i = static_cast<INT_PTR>(wParam);
      if (StyleOf(hwnd) & LBS_OWNERDRAWVARIABLE) return Valid(s, i) ? s->items[static_cast<std::size_t>(i)].height : LB_ERR;
      return s->itemHeight;
    }
    case LB_SETITEMHEIGHT: {
      const int h = LOWORD(lParam);
      if (h <= 0 || h > 255) return LB_ERR;
      const INT_PTR i = static_cast<INT_PTR>(wParam);
      if (StyleOf(hwnd) & LBS_OWNERDRAWVARIABLE) {
        if (!Valid(s, i)) return LB_ERR;
        s->items[static_cast<std::size_t>(i)].height = h;
      } else {
        s->itemHeight = h;
      }
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case LB_ITEMFROMPOINT: {
      bool outside = false;
      const int i = ItemFromPoint(hwnd, s, PointFrom(lParam), &outside);
      return MAKELONG(std::max(i, 0), outside ? 1 : 0);
    }
    case LB_SETCARETINDEX:
      if (!Valid(s, static_cast<INT_PTR>(wParam))) return LB_ERR;
      s->caret = static_cast<int>(wParam);
      ShowItem(hwnd, s, s->caret);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case LB_GETCARETINDEX: return s->caret;
    case LB_SETANCHORINDEX:
      if (!Valid(s, static_cast<INT_PTR>(wParam))) return LB_ERR;
      s->anchor = static_cast<int>(wParam);
      return 0;
    case LB_GETANCHORINDEX: return s->anchor;
    case WM_LBUTTONDOWN: {
      SetFocus(hwnd);
      SetCapture(hwnd);
      s->tracking = true;
      bool outside = false;
      const int i = ItemFromPoint(hwnd, s, PointFrom(lParam), &outside);
      if (!outside) Choose(hwnd, s, i, (wParam & MK_SHIFT) != 0, (wParam & MK_CONTROL) != 0, true);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s->tracking && !IsMultiple(hwnd)) {
        bool outside = false;
        const int i = ItemFromPoint(hwnd, s, PointFrom(lParam), &outside);
        if (!outside && i != CurSel(hwnd, s)) Choose(hwnd, s, i, false, false, false);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s->tracking) {
        s->tracking = false;
        ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED: s->tracking = false; return 0;
    case WM_LBUTTONDBLCLK: {
      bool outside = false;
      ItemFromPoint(hwnd, s, PointFrom(lParam), &outside);
      if (!outside) Notify(hwnd, LBN_DBLCLK);
      return 0;
    }
    case WM_KEYDOWN:
      // Keys the list has no use for go on, so F1 still asks for help.
      if (!UsesKey(wParam)) return DefWindowProcW(hwnd, message, wParam, lParam);
      KeyDownMessage(hwnd, s, wParam);
      return 0;
    case WM_CHAR: {
      // A typed character jumps to the next item starting with it.
      const char16_t c = static_cast<char16_t>(wParam);
      if (c < 0x20 || !KeepsStrings(hwnd) || Count(s) == 0) return 0;
      const char16_t prefix[2] = {c, 0};
      const int i = Find(hwnd, s, static_cast<WPARAM>(s->caret), reinterpret_cast<LPARAM>(prefix), false);
      if (i >= 0) Choose(hwnd, s, i, false, false, false);
      return 0;
    }
    case WM_MOUSEWHEEL:
      SetTop(hwnd, s, s->top - GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3);
      return 0;
    case WM_VSCROLL: {
      const int page = VisibleCount(hwnd, s, s->top);
      int top = s->top;
      switch (LOWORD(wParam)) {
        case SB_LINEUP: --top; break;
        case SB_LINEDOWN: ++top; break;
        case SB_PAGEUP: top -= page; break;
        case SB_PAGEDOWN: top += page; break;
        case SB_TOP: top = 0; break;
        case SB_BOTTOM: top = Count(s); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: top = HIWORD(wParam); break;
        default: break;
      }
      SetTop(hwnd, s, top);
      return 0;
    }
    case WM_HSCROLL: {
      const int page = static_cast<int>(ListClientWidth(hwnd));
      const int step = std::max(1, s->itemHeight / 2);
      int left = s->left;
      switch (LOWORD(wParam)) {
        case SB_LINELEFT: left -= step; break;
        case SB_LINERIGHT: left += step; break;
        case SB_PAGELEFT: left -= page; break;
        case SB_PAGERIGHT: left += page; break;
        case SB_LEFT: left = 0; break;
        case SB_RIGHT: left = s->extent; break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: left = HIWORD(wParam); break;
        default: break;
      }
      SetLeft(hwnd, s, left);
      return 0;
    }
    case LB_SETHORIZONTALEXTENT:
      s->extent = static_cast<int>(std::min<WPARAM>(wParam, 0x7FFF));
      SetLeft(hwnd, s, s->left);
      return 0;
    case LB_GETHORIZONTALEXTENT: return s->extent;
    case WM_SIZE:
      SetTop(hwnd, s, s->top);
      // Only a new width changes the horizontal range: a scroll bar coming
      // or going changes the height alone.
      if (ListClientWidth(hwnd) != s->width) {
        s->width = ListClientWidth(hwnd);
        SetLeft(hwnd, s, s->left);
      }
      return 0;
    case WM_SETFOCUS:
      s->focused = true;
      if (s->caret < 0 && Count(s) > 0 && IsMultiple(hwnd)) s->caret = 0;
      InvalidateRect(hwnd, nullptr, TRUE);
      NotifyParent(hwnd, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      s->focused = false;
      InvalidateRect(hwnd, nullptr, TRUE);
      NotifyParent(hwnd, LBN_KILLFOCUS);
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

void RegisterListBoxClass() { RegisterControlClass(WC_LISTBOX, ListBoxProc, CS_DBLCLKS, IDC_ARROW); }

}  // namespace mv::controls_detail
