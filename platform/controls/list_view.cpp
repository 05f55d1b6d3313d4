// The list view: items with sub-item texts, images and states, shown as
// large icons, small icons, a list or a report with a header of columns
// (optionally owner-drawn rows). Every state change goes through
// LVN_ITEMCHANGING (the parent may veto) and LVN_ITEMCHANGED; text and
// images may be supplied on demand (LVN_GETDISPINFO); labels are edited in
// place (LVN_BEGINLABELEDIT / LVN_ENDLABELEDIT); pressing an item and
// moving the pointer past the drag distance reports LVN_BEGINDRAG.
#include <algorithm>
#include <vector>

#include "platform/controls/common_controls_internal.h"

namespace mv::controls_detail {
namespace {

constexpr UINT_PTR kListEditTimer = 0x4C56;  // starts the label edit after a slow second click
constexpr int kLabelPad = 2;

struct SubItem {
  std::u16string text;
  bool callback = false;
};

struct ViewItem {
  std::vector<SubItem> texts;  // [0] is the item's own label
  int image = 0;
  LPARAM param = 0;
  UINT state = 0;
  int indent = 0;
};

struct Column {
  int fmt = LVCFMT_LEFT;
  int width = 0;
  std::u16string text;
  int subItem = 0;
};

struct ListViewState {
  std::vector<ViewItem> items;
  std::vector<Column> columns;
  HWND header = nullptr;
  HIMAGELIST normal = nullptr, small = nullptr, stateImages = nullptr;
  DWORD exStyle = 0;
  HFONT font = nullptr;
  COLORREF bk = CLR_DEFAULT, text = CLR_DEFAULT, textBk = CLR_DEFAULT;
  int focus = -1;
  int mark = -1;       // selection mark: where a Shift range starts
  int top = 0;         // first visible row (report, list)
  int scrollY = 0;     // icon and small-icon views: pixels scrolled
  int scrollX = 0;     // report: pixels scrolled
  int ownerRowHeight = 0;
  bool focused = false;
  // Mouse press.
  int pressItem = -1;
  POINT pressPoint{};
  bool pressRight = false;
  bool pressDeferSelect = false;  // a plain click on a selected item narrows the selection on release
  bool pressWasFocusedSelected = false;
  bool pressOnLabel = false;
  // Label editing.
  HWND editor = nullptr;
  int editItem = -1;
  int pendingEdit = -1;
  // Measured once per font or content change: painting and hit testing
  // ask for them per item.
  int lineHeight = 0;
  int listTextWidth = -1;  // widest label (list view); -1 until measured
  // Type-ahead search.
  std::u16string search;
  std::uint64_t searchTime = 0;
};

DWORD View(HWND hwnd) { return StyleOf(hwnd) & LVS_TYPEMASK; }
bool Report(HWND hwnd) { return View(hwnd) == LVS_REPORT; }
int Count(const ListViewState* s) { return static_cast<int>(s->items.size()); }
bool Valid(const ListViewState* s, INT_PTR i) { return i >= 0 && i < Count(s); }
bool SingleSel(HWND hwnd) { return (StyleOf(hwnd) & LVS_SINGLESEL) != 0; }
bool ViewOwnerDraw(HWND hwnd) { return Report(hwnd) && (StyleOf(hwnd) & LVS_OWNERDRAWFIXED); }

LRESULT NotifyItem(HWND hwnd, UINT code, int item, int sub, UINT newState, UINT oldState, UINT changed,
                   LPARAM param, POINT pt = {}) {
  NMLISTVIEW nm{};
  nm.iItem = item;
  nm.iSubItem = sub;
  nm.uNewState = newState;
  nm.uOldState = oldState;
  nm.uChanged = changed;
  nm.lParam = param;
  nm.ptAction = pt;
  return SendNotify(hwnd, code, &nm.hdr);
}

void NotifyActivate(HWND hwnd, UINT code, int item, int sub, POINT pt) {
  NMITEMACTIVATE nm{};
  nm.iItem = item;
  nm.iSubItem = sub;
  nm.ptAction = pt;
  if (KeyDown(VK_SHIFT)) nm.uKeyFlags |= 0x4;    // LVKF_SHIFT
  if (KeyDown(VK_CONTROL)) nm.uKeyFlags |= 0x2;  // LVKF_CONTROL
  if (KeyDown(VK_MENU)) nm.uKeyFlags |= 0x1;     // LVKF_ALT
  SendNotify(hwnd, code, &nm.hdr);
}

// The text of an item's sub-item, asking the parent when it is a callback.
std::u16string TextOf(HWND hwnd, ListViewState* s, int i, int sub) {
  if (!Valid(s, i)) return {};
  ViewItem& item = s->items[static_cast<std::size_t>(i)];
  if (sub < 0 || sub >= static_cast<int>(item.texts.size())) return {};
  if (!item.texts[static_cast<std::size_t>(sub)].callback) return item.texts[static_cast<std::size_t>(sub)].text;
  char16_t buffer[kItemTextBuffer] = {};
  NMLVDISPINFOW di{};
  di.item.mask = LVIF_TEXT;
  di.item.iItem = i;
  di.item.iSubItem = sub;
  di.item.pszText = buffer;
  di.item.cchTextMax = kItemTextBuffer;
  di.item.lParam = item.param;
  SendNotify(hwnd, LVN_GETDISPINFOW, &di.hdr);
  std::u16string text = TextFrom(di.item.pszText);
  if ((di.item.mask & LVIF_DI_SETITEM) && Valid(s, i)) {
    ViewItem& again = s->items[static_cast<std::size_t>(i)];
    if (sub < static_cast<int>(again.texts.size())) again.texts[static_cast<std::size_t>(sub)] = SubItem{text, false};
  }
  return text;
}

int ImageOf(HWND hwnd, ListViewState* s, int i) {
  ViewItem& item = s->items[static_cast<std::size_t>(i)];
  if (item.image != I_IMAGECALLBACK) return item.image;
  NMLVDISPINFOW di{};
  di.item.mask = LVIF_IMAGE;
  di.item.iItem = i;
  di.item.lParam = item.param;
  di.item.iImage = I_IMAGENONE;
  SendNotify(hwnd, LVN_GETDISPINFOW, &di.hdr);
  if ((di.item.mask & LVIF_DI_SETITEM) && Valid(s, i)) s->items[static_cast<std::size_t>(i)].image = di.item.iImage;
  return di.item.iImage;
}

// ---- geometry ----
int LineHeight(ListViewState* s) {
  if (s->lineHeight <= 0) {
    MeasureDc m(s->font);
    s->lineHeight = m.LineHeight();
  }
  return s->lineHeight;
}
SIZE ImageSize(HIMAGELIST list) {
  int cx = 0, cy = 0;
  if (list) ImageList_GetIconSize(list, &cx, &cy);
  return SIZE{cx, cy};
}
bool HasStateIcon(const ListViewState* s) { return s->stateImages || (s->exStyle & LVS_EX_CHECKBOXES); }
int StateIconWidth(const ListViewState* s) {
  if (s->stateImages) return ImageSize(s->stateImages).cx;
  return (s->exStyle & LVS_EX_CHECKBOXES) ? 16 : 0;
}

int RowHeight(HWND hwnd, ListViewState* s) {
  if (ViewOwnerDraw(hwnd) && s->ownerRowHeight > 0) return s->ownerRowHeight;
  int h = LineHeight(s) + 2;
  h = std::max<int>(h, ImageSize(s->small).cy + 1);
  if (HasStateIcon(s)) h = std::max(h, 17);
  return h;
}

int HeaderHeight(HWND, const ListViewState* s) {
  if (!s->header || !IsWindowVisible(s->header)) return 0;
  RECT r;
  GetWindowRect(s->header, &r);
  return r.bottom - r.top;
}


// Large-icon cells.
SIZE IconCell(ListViewState* s) {
  const SIZE img = ImageSize(s->normal);
  const int w = std::max<int>(img.cx, 32) + 43;
  const int h = std::max<int>(img.cy, 32) + 6 + 2 * LineHeight(s) + 6;
  return SIZE{w, h};
}
// Small-icon and list cells.
SIZE SmallCell(HWND hwnd, ListViewState* s) {
  const SIZE img = ImageSize(s->small);
  int widest = 80;
  if (View(hwnd) == LVS_LIST) {
    if (s->listTextWidth < 0) {
      MeasureDc m(s->font);
      s->listTextWidth = 0;
      for (int i = 0; i < Count(s); ++i) {
        const std::u16string t = TextOf(hwnd, s, i, 0);
        s->listTextWidth = std::max(s->listTextWidth, m.Width(t.c_str(), static_cast<int>(t.size())));
      }
    }
    widest = s->listTextWidth;
  }
  return SIZE{StateIconWidth(s) + img.cx + widest + 4 * kLabelPad + 8, RowHeight(hwnd, s)};
}

int TotalColumnWidth(const ListViewState* s) {
  int w = 0;
  for (const Column& c : s->columns) w += c.width;
  return w;
}

int ColumnLeft(const ListViewState* s, int column) {
  int x = 0;
  for (int c = 0; c < column; ++c) x += s->columns[static_cast<std::size_t>(c)].width;
  return x;
}

// Items per column (list) or per row (icons).
int PerLine(HWND hwnd, ListViewState* s) {
  const RECT c = ClientRectOf(hwnd);
  switch (View(hwnd)) {
    case LVS_ICON: return std::max(1, static_cast<int>(c.right / IconCell(s).cx));
    case LVS_SMALLICON: return std::max(1, static_cast<int>(c.right / SmallCell(hwnd, s).cx));
    case LVS_LIST: return std::max(1, static_cast<int>(c.bottom / RowHeight(hwnd, s)));
    default: return 1;
  }
}

// The whole item cell in client coordinates.
RECT Bounds(HWND hwnd, ListViewState* s, int i) {
  switch (View(hwnd)) {
    case LVS_REPORT: {
      const int h = RowHeight(hwnd, s);
      const int y = HeaderHeight(hwnd, s) + (i - s->top) * h;
      return RECT{-s->scrollX, y, -s->scrollX + TotalColumnWidth(s), y + h};
    }
    case LVS_LIST: {
      const SIZE cell = SmallCell(hwnd, s);
      const int per = PerLine(hwnd, s);
      const int x = (i / per - s->top) * cell.cx, y = (i % per) * cell.cy;
      return RECT{x, y, x + cell.cx, y + cell.cy};
    }
    case LVS_SMALLICON: {
      const SIZE cell = SmallCell(hwnd, s);
      const int per = PerLine(hwnd, s);
      const int x = (i % per) * cell.cx, y = (i / per) * cell.cy - s->scrollY;
      return RECT{x, y, x + cell.cx, y + cell.cy};
    }
    default: {
      const SIZE cell = IconCell(s);
      const int per = PerLine(hwnd, s);
      const int x = (i % per) * cell.cx, y = (i / per) * cell.cy - s->scrollY;
      return RECT{x, y, x + cell.cx, y + cell.cy};
    }
  }
}

RECT StateIconRect(HWND hwnd, ListViewState* s, int i) {
  RECT b = Bounds(hwnd, s, i);
  if (View(hwnd) == LVS_ICON || !HasStateIcon(s)) return RECT{b.left, b.top, b.left, b.top};
  return RECT{b.left, b.top, b.left + StateIconWidth(s), b.bottom};
}

RECT IconRect(HWND hwnd, ListViewState* s, int i) {
  RECT b = Bounds(hwnd, s, i);
  if (View(hwnd) == LVS_ICON) {
    const SIZE img = ImageSize(s->normal);
    const int w = std::max<int>(img.cx, 32), h = std::max<int>(img.cy, 32);
    const int x = (b.left + b.right - w) / 2;
    return RECT{x, b.top + 2, x + w, b.top + 2 + h};
  }
  const int left = StateIconRect(hwnd, s, i).right +
                   (Report(hwnd) ? s->items[static_cast<std::size_t>(i)].indent * ImageSize(s->small).cx : 0);
  return RECT{left, b.top, left + ImageSize(s->small).cx, b.bottom};
}

RECT LabelRect(HWND hwnd, ListViewState* s, int i) {
  RECT b = Bounds(hwnd, s, i);
  const RECT icon = IconRect(hwnd, s, i);
  if (View(hwnd) == LVS_ICON) {
    const std::u16string t = TextOf(hwnd, s, i, 0);
    MeasureDc m(s->font);
    const int w = std::min<int>(b.right - b.left - 2, m.Width(t.c_str(), static_cast<int>(t.size())) + 2 * kLabelPad);
    const int x = (b.left + b.right - w) / 2;
    const int lines = w >= b.right - b.left - 2 ? 2 : 1;
    return RECT{x, icon.bottom + 2, x + w, icon.bottom + 2 + lines * m.LineHeight() + 2};
  }
  if (Report(hwnd)) {
    const int right = s->columns.empty() ? b.right : -s->scrollX + s->columns[0].width;
    return RECT{icon.right, b.top, std::max<int>(icon.right, right), b.bottom};
  }
  const std::u16string t = TextOf(hwnd, s, i, 0);
  MeasureDc m(s->font);
  const int w = m.Width(t.c_str(), static_cast<int>(t.size())) + 2 * kLabelPad;
  return RECT{icon.right, b.top, std::min<int>(b.right, icon.right + w), b.bottom};
}

RECT SubItemRect(HWND hwnd, ListViewState* s, int i, int column) {
  RECT b = Bounds(hwnd, s, i);
  if (column == 0) return LabelRect(hwnd, s, i);
  const int x = -s->scrollX + ColumnLeft(s, column);
  return RECT{x, b.top, x + s->columns[static_cast<std::size_t>(column)].width, b.bottom};
}

int VisibleRows(HWND hwnd, ListViewState* s) {
  const RECT c = ClientRectOf(hwnd);
  return std::max(1, static_cast<int>((c.bottom - HeaderHeight(hwnd, s)) / RowHeight(hwnd, s)));
}

int ContentHeight(HWND hwnd, ListViewState* s) {
  if (Count(s) == 0) return 0;
  const int per = PerLine(hwnd, s);
  const int rows = (Count(s) + per - 1) / per;
  return rows * (View(hwnd) == LVS_ICON ? IconCell(s).cy : SmallCell(hwnd, s).cy);
}

void UpdateScrollBars(HWND hwnd, ListViewState* s) {
  if (StyleOf(hwnd) & LVS_NOSCROLL) return;
  const RECT c = ClientRectOf(hwnd);
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  switch (View(hwnd)) {
    case LVS_REPORT: {
      const int page = VisibleRows(hwnd, s);
      s->top = std::clamp(s->top, 0, std::max(0, Count(s) - page));
      si.nMax = std::max(0, Count(s) - 1);
      si.nPage = static_cast<UINT>(page);
      si.nPos = s->top;
      SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
      const int total = TotalColumnWidth(s);
      s->scrollX = std::clamp(s->scrollX, 0, std::max(0, total - static_cast<int>(c.right)));
      si.nMax = std::max(0, total - 1);
      si.nPage = static_cast<UINT>(std::max<LONG>(1, c.right));
      si.nPos = s->scrollX;
      SetScrollInfo(hwnd, SB_HORZ, &si, TRUE);
      break;
    }
    case LVS_LIST: {
      const int per = PerLine(hwnd, s);
      const int columns = (Count(s) + per - 1) / per;
      const int page = std::max(1, static_cast<int>(c.right / SmallCell(hwnd, s).cx));
      s->top = std::clamp(s->top, 0, std::max(0, columns - page));
      si.nMax = std::max(0, columns - 1);
      si.nPage = static_cast<UINT>(page);
      si.nPos = s->top;
      SetScrollInfo(hwnd, SB_HORZ, &si, TRUE);
      break;
    }
    default: {
      const int content = ContentHeight(hwnd, s);
      s->scrollY = std::clamp(s->scrollY, 0, std::max(0, content - static_cast<int>(c.bottom)));
      si.nMax = std::max(0, content - 1);
      si.nPage = static_cast<UINT>(std::max<LONG>(1, c.bottom));
      si.nPos = s->scrollY;
      SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
      break;
    }
  }
}

void LayoutHeader(HWND hwnd, ListViewState* s) {
  if (!s->header) return;
  const bool show = Report(hwnd) && !(StyleOf(hwnd) & LVS_NOCOLUMNHEADER);
  RECT c = ClientRectOf(hwnd);
  c.left -= s->scrollX;
  c.right = std::max(c.right, c.left + TotalColumnWidth(s));
  WINDOWPOS pos{};
  HDLAYOUT layout{&c, &pos};
  SendMessageW(s->header, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout));
  SetWindowPos(s->header, nullptr, pos.x, pos.y, pos.cx, pos.cy,
               SWP_NOZORDER | SWP_NOACTIVATE | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void EnsureHeader(HWND hwnd, ListViewState* s) {
  if (!s->header && Report(hwnd)) {
    s->header = CreateWindowExW(0, WC_HEADER, u"", WS_CHILD | HDS_BUTTONS | HDS_HORZ, 0, 0, 0, 0, hwnd, nullptr,
                                nullptr, nullptr);
    if (s->font) SendMessageW(s->header, WM_SETFONT, reinterpret_cast<WPARAM>(s->font), FALSE);
    for (std::size_t c = 0; c < s->columns.size(); ++c) {
      HDITEMW hd{};
      hd.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
      hd.cxy = s->columns[c].width;
      hd.pszText = s->columns[c].text.data();
      hd.fmt = HDF_STRING | (s->columns[c].fmt & LVCFMT_JUSTIFYMASK);
      SendMessageW(s->header, HDM_INSERTITEMW, c, reinterpret_cast<LPARAM>(&hd));
    }
  }
  LayoutHeader(hwnd, s);
}

void Relayout(HWND hwnd, ListViewState* s) {
  s->listTextWidth = -1;
  EnsureHeader(hwnd, s);
  UpdateScrollBars(hwnd, s);
  LayoutHeader(hwnd, s);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void MeasureRows(HWND hwnd, ListViewState* s) {
  s->lineHeight = 0;
  if (!(StyleOf(hwnd) & LVS_OWNERDRAWFIXED)) return;
  MEASUREITEMSTRUCT mis{};
  mis.CtlType = ODT_LISTVIEW;
  mis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
  mis.itemHeight = static_cast<UINT>(LineHeight(s) + 2);
  mis.itemWidth = static_cast<UINT>(ClientRectOf(hwnd).right);
  if (HWND parent = NotifyTarget(hwnd)) SendMessageW(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
  s->ownerRowHeight = std::max(1, static_cast<int>(mis.itemHeight));
}

void InvalidateItem(HWND hwnd, ListViewState* s, int i) {
  if (!Valid(s, i)) return;
  RECT r = Bounds(hwnd, s, i);
  if (Report(hwnd)) {
    r.left = 0;
    r.right = std::max<LONG>(r.right, ClientRectOf(hwnd).right);
  }
  InvalidateRect(hwnd, &r, TRUE);
}

// ---- states ----

// Changes an item's state bits through LVN_ITEMCHANGING / LVN_ITEMCHANGED;
// false when nothing changed or the parent vetoed.
bool ChangeState(HWND hwnd, ListViewState* s, int i, UINT state, UINT mask) {
  if (!Valid(s, i)) return false;
  const UINT old = s->items[static_cast<std::size_t>(i)].state;
  const UINT now = (old & ~mask) | (state & mask);
  if (now == old) return false;
  const LPARAM param = s->items[static_cast<std::size_t>(i)].param;
  if (NotifyItem(hwnd, LVN_ITEMCHANGING, i, 0, now, old, LVIF_STATE, param)) return false;
  if (!Valid(s, i)) return false;
  s->items[static_cast<std::size_t>(i)].state = now;
  if ((now & LVIS_FOCUSED) && !(old & LVIS_FOCUSED)) s->focus = i;
  if (!(now & LVIS_FOCUSED) && (old & LVIS_FOCUSED) && s->focus == i) s->focus = -1;
  InvalidateItem(hwnd, s, i);
  NotifyItem(hwnd, LVN_ITEMCHANGED, i, 0, now, old, LVIF_STATE, param);
  return true;
}

// The one-focus and single-selection rules around a state change of item i.
void SetState(HWND hwnd, ListViewState* s, int i, UINT state, UINT mask) {
  if (i == -1) {
    for (int k = 0; k < Count(s); ++k) SetState(hwnd, s, k, state, mask & ~LVIS_FOCUSED);
    return;
  }
  if (!Valid(s, i)) return;
  if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED) && s->focus != i && Valid(s, s->focus))
    ChangeState(hwnd, s, s->focus, 0, LVIS_FOCUSED);
  if ((mask & LVIS_SELECTED) && (state & LVIS_SELECTED) && SingleSel(hwnd))
    for (int k = 0; k < Count(s); ++k)
      if (k != i && (s->items[static_cast<std::size_t>(k)].state & LVIS_SELECTED)) ChangeState(hwnd, s, k, 0, LVIS_SELECTED);
  ChangeState(hwnd, s, i, state, mask);
}

// Makes i the focused item and the whole selection (or extends it from
// the mark with `range`); other items lose their selection first.
void SelectOnly(HWND hwnd, ListViewState* s, int i, bool range = false) {
  if (!Valid(s, i)) return;
  int from = i, to = i;
  if (range && !SingleSel(hwnd) && Valid(s, s->mark)) {
    from = std::min(s->mark, i);
    to = std::max(s->mark, i);
  }
  for (int k = 0; k < Count(s); ++k) {
    if (k >= from && k <= to) continue;
    UINT mask = 0;
    if (s->items[static_cast<std::size_t>(k)].state & LVIS_SELECTED) mask |= LVIS_SELECTED;
    if (k == s->focus && k != i) mask |= LVIS_FOCUSED;
    if (mask) ChangeState(hwnd, s, k, 0, mask);
  }
  for (int k = from; k <= to; ++k)
    if (k != i) ChangeState(hwnd, s, k, LVIS_SELECTED, LVIS_SELECTED);
  SetState(hwnd, s, i, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  if (!range) s->mark = i;
}

void DeselectAll(HWND hwnd, ListViewState* s) {
  for (int k = 0; k < Count(s); ++k)
    if (s->items[static_cast<std::size_t>(k)].state & LVIS_SELECTED) ChangeState(hwnd, s, k, 0, LVIS_SELECTED);
}

void EnsureVisible(HWND hwnd, ListViewState* s, int i) {
  if (!Valid(s, i)) return;
  switch (View(hwnd)) {
    case LVS_REPORT: {
      const int page = VisibleRows(hwnd, s);
      if (i < s->top) s->top = i;
      else if (i >= s->top + page) s->top = i - page + 1;
      break;
    }
    case LVS_LIST: {
      const int per = PerLine(hwnd, s);
      const int page = std::max(1, static_cast<int>(ClientRectOf(hwnd).right / SmallCell(hwnd, s).cx));
      const int column = i / per;
      if (column < s->top) s->top = column;
      else if (column >= s->top + page) s->top = column - page + 1;
      break;
    }
    default: {
      RECT b = Bounds(hwnd, s, i);
      const RECT c = ClientRectOf(hwnd);
      if (b.top < 0) s->scrollY += b.top;
      else if (b.bottom > c.bottom) s->scrollY += std::min<LONG>(b.bottom - c.bottom, b.top);
      break;
    }
  }
  UpdateScrollBars(hwnd, s);
  LayoutHeader(hwnd, s);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// ---- hit testing ----

// The item whose cell holds a client point, found from the layout rather
// than by asking every item; -1 for none.
int CellAt(HWND hwnd, ListViewState* s, POINT p) {
  int i = -1;
  switch (View(hwnd)) {
    case LVS_REPORT: {
      const int y = p.y - HeaderHeight(hwnd, s);
      if (y < 0) return -1;
      i = s->top + y / RowHeight(hwnd, s);
      break;
    }
    case LVS_LIST: {
      const SIZE cell = SmallCell(hwnd, s);
      const int per = PerLine(hwnd, s);
      if (p.y / cell.cy >= per) return -1;
      i = (s->top + p.x / cell.cx) * per + p.y / cell.cy;
      break;
    }
    default: {
      const SIZE cell = View(hwnd) == LVS_ICON ? IconCell(s) : SmallCell(hwnd, s);
      const int per = PerLine(hwnd, s);
      const int column = p.x / cell.cx;
      if (column >= per) return -1;
      i = ((p.y + s->scrollY) / cell.cy) * per + column;
      break;
    }
  }
  if (!Valid(s, i)) return -1;
  const RECT b = Bounds(hwnd, s, i);
  return PtInRect(&b, p) ? i : -1;
}

int HitTest(HWND hwnd, ListViewState* s, LVHITTESTINFO* info, bool subItems) {
  const RECT c = ClientRectOf(hwnd);
  const POINT p = info->pt;
  info->flags = 0;
  info->iItem = -1;
  info->iSubItem = 0;
  if (p.y < (Report(hwnd) ? HeaderHeight(hwnd, s) : 0)) info->flags |= LVHT_ABOVE;
  if (p.y >= c.bottom) info->flags |= LVHT_BELOW;
  if (p.x < 0) info->flags |= LVHT_TOLEFT;
  if (p.x >= c.right) info->flags |= LVHT_TORIGHT;
  if (info->flags) return -1;
  const int i = CellAt(hwnd, s, p);
  if (i >= 0) {
    const RECT st = StateIconRect(hwnd, s, i), icon = IconRect(hwnd, s, i), label = LabelRect(hwnd, s, i);
    UINT flags = 0;
    if (PtInRect(&st, p)) flags = LVHT_ONITEMSTATEICON;
    else if (PtInRect(&icon, p)) flags = LVHT_ONITEMICON;
    else if (PtInRect(&label, p)) flags = LVHT_ONITEMLABEL;
    else if (Report(hwnd) && (s->exStyle & LVS_EX_FULLROWSELECT)) flags = LVHT_ONITEMLABEL;
    if (subItems && Report(hwnd)) {
      for (int col = 0; col < static_cast<int>(s->columns.size()); ++col) {
        const int x = -s->scrollX + ColumnLeft(s, col);
        if (p.x >= x && p.x < x + s->columns[static_cast<std::size_t>(col)].width) info->iSubItem = col;
      }
      if (!flags && info->iSubItem > 0) flags = LVHT_ONITEMLABEL;
    }
    if (flags) {
      info->flags = flags;
      info->iItem = i;
      return i;
    }
  }
  info->flags = LVHT_NOWHERE;
  return -1;
}

int ItemAt(HWND hwnd, ListViewState* s, POINT p, UINT* flags = nullptr) {
  LVHITTESTINFO info{};
  info.pt = p;
  const int i = HitTest(hwnd, s, &info, false);
  if (flags) *flags = info.flags;
  return i;
}

// ---- label editing ----
void EndEdit(ListViewState* s, bool commit) {
  if (s->editor) LabelEditor::End(s->editor, commit);
}

HWND EditLabel(HWND hwnd, ListViewState* s, int i) {
  KillTimer(hwnd, kListEditTimer);
  s->pendingEdit = -1;
  EndEdit(s, true);
  if (!Valid(s, i)) return nullptr;
  EnsureVisible(hwnd, s, i);
  UpdateWindow(hwnd);
  const std::u16string text = TextOf(hwnd, s, i, 0);
  std::u16string copy = text;
  NMLVDISPINFOW di{};
  di.item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
  di.item.iItem = i;
  di.item.pszText = copy.data();
  di.item.cchTextMax = static_cast<int>(copy.size()) + 1;
  di.item.lParam = s->items[static_cast<std::size_t>(i)].param;
  di.item.state = s->items[static_cast<std::size_t>(i)].state;
  if (SendNotify(hwnd, LVN_BEGINLABELEDITW, &di.hdr)) return nullptr;
  if (!Valid(s, i)) return nullptr;
  RECT r = LabelRect(hwnd, s, i);
  if (View(hwnd) == LVS_ICON) {
    const RECT b = Bounds(hwnd, s, i);
    r.left = b.left;
    r.right = b.right;
  } else {
    r.right = std::max<LONG>(r.right, r.left + 40);
  }
  r.bottom = std::max<LONG>(r.bottom, r.top + LineHeight(s) + 4);
  s->editItem = i;
  s->editor = LabelEditor::Start(hwnd, r, text, s->font, [hwnd](const std::u16string* edited) {
    ListViewState* st = StateOf<ListViewState>(hwnd);
    if (!st) return;
    const int item = st->editItem;
    st->editor = nullptr;
    st->editItem = -1;
    if (!Valid(st, item)) return;
    std::u16string value = edited ? *edited : std::u16string();
    NMLVDISPINFOW end{};
    end.item.mask = LVIF_TEXT | LVIF_PARAM;
    end.item.iItem = item;
    end.item.pszText = edited ? value.data() : nullptr;
    end.item.cchTextMax = static_cast<int>(value.size()) + 1;
    end.item.lParam = st->items[static_cast<std::size_t>(item)].param;
    const LRESULT keep = SendNotify(hwnd, LVN_ENDLABELEDITW, &end.hdr);
    st = StateOf<ListViewState>(hwnd);
    if (keep && edited && st && Valid(st, item) && !st->items[static_cast<std::size_t>(item)].texts[0].callback) {
      st->items[static_cast<std::size_t>(item)].texts[0].text = value;
      InvalidateItem(hwnd, st, item);
    }
    if (st && GetFocus() == nullptr) SetFocus(hwnd);
  });
  if (!s->editor) s->editItem = -1;
  return s->editor;
}

// ---- items ----
void FillItem(HWND hwnd, ListViewState* s, LVITEMW* out) {
  const int i = out->iItem;
  ViewItem& item = s->items[static_cast<std::size_t>(i)];
  if (out->mask & LVIF_TEXT) {
    const int sub = out->iSubItem;
    const std::u16string t = TextOf(hwnd, s, i, sub);
    CopyText(t, out->pszText, out->cchTextMax);
  }
  if (!Valid(s, i)) return;
  if (out->mask & LVIF_IMAGE) out->iImage = out->iSubItem == 0 ? ImageOf(hwnd, s, i) : -1;
  if (out->mask & LVIF_PARAM) out->lParam = item.param;
  if (out->mask & LVIF_STATE) out->state = s->items[static_cast<std::size_t>(i)].state & out->stateMask;
  if (out->mask & LVIF_INDENT) out->iIndent = item.indent;
}

void SetText(ListViewState* s, int i, int sub, LPCWSTR text) {
  ViewItem& item = s->items[static_cast<std::size_t>(i)];
  if (sub >= static_cast<int>(item.texts.size())) item.texts.resize(static_cast<std::size_t>(sub) + 1);
  item.texts[static_cast<std::size_t>(sub)] = SubItem{TextFrom(text), text == LPSTR_TEXTCALLBACKW};
}

BOOL SetItem(HWND hwnd, ListViewState* s, const LVITEMW& in) {
  if (!Valid(s, in.iItem) || in.iSubItem < 0) return FALSE;
  if (in.iSubItem > 0 && (in.mask & ~LVIF_TEXT)) return FALSE;
  ViewItem& item = s->items[static_cast<std::size_t>(in.iItem)];
  if (in.mask & LVIF_TEXT) SetText(s, in.iItem, in.iSubItem, in.pszText);
  if (in.mask & LVIF_IMAGE) item.image = in.iImage;
  if (in.mask & LVIF_PARAM) item.param = in.lParam;
  if (in.mask & LVIF_INDENT) item.indent = in.iIndent;
  InvalidateItem(hwnd, s, in.iItem);
  if (in.mask & LVIF_STATE) SetState(hwnd, s, in.iItem, in.state, in.stateMask);
  return TRUE;
}

int InsertItem(HWND hwnd, ListViewState* s, const LVITEMW& in) {
  if (in.iSubItem != 0) return -1;
  ViewItem item;
  item.texts.resize(1);
  if (in.mask & LVIF_TEXT) item.texts[0] = SubItem{TextFrom(in.pszText), in.pszText == LPSTR_TEXTCALLBACKW};
  item.image = (in.mask & LVIF_IMAGE) ? in.iImage : 0;
  item.param = (in.mask & LVIF_PARAM) ? in.lParam : 0;
  item.indent = (in.mask & LVIF_INDENT) ? in.iIndent : 0;
  item.state = (in.mask & LVIF_STATE) ? (in.state & in.stateMask) : 0;
  int index = std::clamp(in.iItem, 0, Count(s));
  const DWORD style = StyleOf(hwnd);
  if ((style & (LVS_SORTASCENDING | LVS_SORTDESCENDING)) && !item.texts[0].callback) {
    const bool down = (style & LVS_SORTDESCENDING) != 0;
    index = 0;
    while (index < Count(s)) {
      const int cmp = CompareNoCase(s->items[static_cast<std::size_t>(index)].texts[0].text, item.texts[0].text);
      if (down ? cmp < 0 : cmp > 0) break;
      ++index;
    }
  }
  if (item.state & LVIS_FOCUSED) {
    if (Valid(s, s->focus)) s->items[static_cast<std::size_t>(s->focus)].state &= ~LVIS_FOCUSED;
  }
  s->items.insert(s->items.begin() + index, std::move(item));
  if (s->focus >= index) ++s->focus;
  if (s->mark >= index) ++s->mark;
  if (s->items[static_cast<std::size_t>(index)].state & LVIS_FOCUSED) s->focus = index;
  if (s->editItem >= index) ++s->editItem;
  Relayout(hwnd, s);
  NotifyItem(hwnd, LVN_INSERTITEM, index, 0, 0, 0, 0, 0);
  return index;
}

BOOL DeleteItem(HWND hwnd, ListViewState* s, int i) {
  if (!Valid(s, i)) return FALSE;
  if (s->editItem == i) EndEdit(s, false);
  NotifyItem(hwnd, LVN_DELETEITEM, i, 0, 0, 0, 0, s->items[static_cast<std::size_t>(i)].param);
  if (!Valid(s, i)) return FALSE;
  s->items.erase(s->items.begin() + i);
  auto shift = [i](int& v) {
    if (v == i) v = -1;
    else if (v > i) --v;
  };
  shift(s->focus);
  shift(s->mark);
  shift(s->editItem);
  Relayout(hwnd, s);
  return TRUE;
}

BOOL DeleteAll(HWND hwnd, ListViewState* s) {
  EndEdit(s, false);
  const bool quiet = NotifyItem(hwnd, LVN_DELETEALLITEMS, -1, 0, 0, 0, 0, 0) != 0;
  if (!quiet)
    for (int i = 0; i < Count(s); ++i) NotifyItem(hwnd, LVN_DELETEITEM, i, 0, 0, 0, 0, s->items[static_cast<std::size_t>(i)].param);
  s->items.clear();
  s->focus = s->mark = -1;
  s->top = s->scrollY = 0;
  Relayout(hwnd, s);
  return TRUE;
}

int NextItem(HWND hwnd, ListViewState* s, int start, UINT flags) {
  const UINT want = (flags & LVNI_SELECTED ? LVIS_SELECTED : 0) | (flags & LVNI_FOCUSED ? LVIS_FOCUSED : 0) |
                    (flags & LVNI_CUT ? LVIS_CUT : 0) | (flags & LVNI_DROPHILITED ? LVIS_DROPHILITED : 0);
  int step = 1;
  if (flags & (LVNI_ABOVE | LVNI_BELOW | LVNI_TOLEFT | LVNI_TORIGHT)) {
    const int per = PerLine(hwnd, s);
    const bool rows = View(hwnd) == LVS_ICON || View(hwnd) == LVS_SMALLICON;
    if (flags & LVNI_ABOVE) step = rows ? -per : -1;
    if (flags & LVNI_BELOW) step = rows ? per : 1;
    if (flags & LVNI_TOLEFT) step = rows ? -1 : -per;
    if (flags & LVNI_TORIGHT) step = rows ? 1 : per;
    if (!Valid(s, start)) return -1;
  }
  for (int i = start + step; Valid(s, i); i += step)
    if ((s->items[static_cast<std::size_t>(i)].state & want) == want) return i;
  return -1;
}

int FindItem(HWND hwnd, ListViewState* s, int start, const LVFINDINFOW* f) {
  if (!f || Count(s) == 0) return -1;
  const int n = Count(s);
  const int first = start + 1;
  for (int k = 0; k < n; ++k) {
    const int i = first + k;
    if (i >= n && !(f->flags & LVFI_WRAP)) break;
    const int idx = i % n;
    if (f->flags & LVFI_PARAM) {
      if (s->items[static_cast<std::size_t>(idx)].param == f->lParam) return idx;
      continue;
    }
    if (!f->psz) return -1;
    const std::u16string t = TextOf(hwnd, s, idx, 0);
    const std::u16string_view want(f->psz);
    if ((f->flags & LVFI_PARTIAL) ? ListTextStartsNoCase(t, want) : ListTextEqualsNoCase(t, want)) return idx;
  }
  return -1;
}

void SortItems(HWND hwnd, ListViewState* s, LPARAM sortParam, PFNLVCOMPARE compare) {
  if (!compare) return;
  std::stable_sort(s->items.begin(), s->items.end(),
                   [&](const ViewItem& a, const ViewItem& b) { return compare(a.param, b.param, sortParam) < 0; });
  s->focus = -1;
  for (int i = 0; i < Count(s); ++i)
    if (s->items[static_cast<std::size_t>(i)].state & LVIS_FOCUSED) s->focus = i;
  InvalidateRect(hwnd, nullptr, TRUE);
}

// LVM_SORTITEMSEX: the comparison gets item indices. They are the
// positions before sorting, and the list keeps its order until the sort
// is done, so a comparison may read the items it is given.
void SortItemsByIndex(HWND hwnd, ListViewState* s, LPARAM sortParam, PFNLVCOMPARE compare) {
  if (!compare) return;
  std::vector<int> order(static_cast<std::size_t>(Count(s)));
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare(a, b, sortParam) < 0; });
  s = StateOf<ListViewState>(hwnd);
  if (!s || order.size() != s->items.size()) return;
  std::vector<ViewItem> sorted;
  sorted.reserve(order.size());
  for (int i : order) sorted.push_back(std::move(s->items[static_cast<std::size_t>(i)]));
  s->items = std::move(sorted);
  s->focus = -1;
  for (int i = 0; i < Count(s); ++i)
    if (s->items[static_cast<std::size_t>(i)].state & LVIS_FOCUSED) s->focus = i;
  InvalidateRect(hwnd, nullptr, TRUE);
}

int AutoWidth(HWND hwnd, ListViewState* s, int column, bool header) {
  MeasureDc m(s->font);
  int w = 0;
  const int sub = s->columns[static_cast<std::size_t>(column)].subItem;
  for (int i = 0; i < Count(s); ++i) {
    const std::u16string t = TextOf(hwnd, s, i, sub);
    w = std::max(w, m.Width(t.c_str(), static_cast<int>(t.size())));
  }
  if (column == 0) w += StateIconWidth(s) + ImageSize(s->small).cx;
  w += 4 * kLabelPad + 4;
  if (header) {
    const std::u16string& t = s->columns[static_cast<std::size_t>(column)].text;
    w = std::max(w, m.Width(t.c_str(), static_cast<int>(t.size())) + 14);
    if (column + 1 == static_cast<int>(s->columns.size()))
      w = std::max(w, static_cast<int>(ClientRectOf(hwnd).right) + s->scrollX - ColumnLeft(s, column));
  }
  return w;
}

// With a header the width changes through it, so the parent may veto the
// change (HDN_ITEMCHANGING) and the column follows HDN_ITEMCHANGED.
void SetColumnWidth(HWND hwnd, ListViewState* s, int column, int width) {
  width = std::max(0, width);
  if (s->header) {
    HDITEMW hd{};
    hd.mask = HDI_WIDTH;
    hd.cxy = width;
    SendMessageW(s->header, HDM_SETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&hd));
    s = StateOf<ListViewState>(hwnd);
    if (!s) return;
  } else {
    s->columns[static_cast<std::size_t>(column)].width = width;
  }
  Relayout(hwnd, s);
}

// ---- drag images ----
HIMAGELIST CreateDragImage(HWND hwnd, ListViewState* s, int i, POINT* upperLeft) {
  if (!Valid(s, i)) return nullptr;
  const RECT icon = IconRect(hwnd, s, i), label = LabelRect(hwnd, s, i);
  RECT whole;
  UnionRect(&whole, &icon, &label);
  if (Report(hwnd)) {
    RECT b = Bounds(hwnd, s, i);
    whole.left = icon.left;
    whole.right = (s->exStyle & LVS_EX_FULLROWSELECT) ? b.right : label.right;
  }
  const int w = std::max<int>(1, whole.right - whole.left), h = std::max<int>(1, whole.bottom - whole.top);
  const COLORREF key = RGB(1, 2, 3);
  HDC screen = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateColourBitmap(w, h);
  HGDIOBJ old = SelectObject(screen, bmp);
  RECT all{0, 0, w, h};
  HBRUSH keyBrush = CreateSolidBrush(key);
  FillRect(screen, &all, keyBrush);
  DeleteObject(keyBrush);
  HIMAGELIST images = View(hwnd) == LVS_ICON ? s->normal : s->small;
  const int image = ImageOf(hwnd, s, i);
  if (images && image >= 0) {
    const SIZE sz = ImageSize(images);
    ImageList_Draw(images, image, screen, icon.left - whole.left + (icon.right - icon.left - sz.cx) / 2,
                   icon.top - whole.top + (icon.bottom - icon.top - sz.cy) / 2, ILD_TRANSPARENT);
  }
  RECT text = label;
  OffsetRect(&text, -whole.left, -whole.top);
  FillRect(screen, &text, GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ oldFont = SelectObject(screen, EffectiveFont(s->font));
  SetBkMode(screen, TRANSPARENT);
  SetTextColor(screen, GetSysColor(COLOR_WINDOWTEXT));
  const std::u16string t = TextOf(hwnd, s, i, 0);
  InflateRect(&text, -kLabelPad, 0);
  DrawTextW(screen, t.c_str(), static_cast<int>(t.size()), &text,
            (View(hwnd) == LVS_ICON ? DT_CENTER | DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER) | DT_NOPREFIX |
                DT_END_ELLIPSIS);
  SelectObject(screen, oldFont);
  SelectObject(screen, old);
  DeleteDC(screen);
  HIMAGELIST drag = ImageList_Create(w, h, ILC_COLOR32 | ILC_MASK, 1, 0);
  ImageList_AddMasked(drag, bmp, key);
  DeleteObject(bmp);
  if (upperLeft) {
    // View coordinates: the client position plus the scrolled distance.
    upperLeft->x = whole.left + (Report(hwnd) ? s->scrollX : 0);
    upperLeft->y = whole.top + (View(hwnd) == LVS_ICON || View(hwnd) == LVS_SMALLICON ? s->scrollY : 0);
  }
  return drag;
}

// ---- painting ----
COLORREF Resolve(COLORREF c, int sys) { return c == CLR_DEFAULT || c == CLR_NONE ? GetSysColor(sys) : c; }

void DrawStateIcon(HDC dc, ListViewState* s, const ViewItem& item, RECT r) {
  const UINT index = (item.state & LVIS_STATEIMAGEMASK) >> 12;
  if (s->stateImages) {
    if (index > 0) {
      const SIZE sz = ImageSize(s->stateImages);
      ImageList_Draw(s->stateImages, static_cast<int>(index) - 1, dc, r.left, (r.top + r.bottom - sz.cy) / 2,
                     ILD_TRANSPARENT);
    }
    return;
  }
  if (!(s->exStyle & LVS_EX_CHECKBOXES)) return;
  RECT box{r.left + 2, (r.top + r.bottom) / 2 - 6, r.left + 15, (r.top + r.bottom) / 2 + 7};
  DrawFrameControl(dc, &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_FLAT | (index == 2 ? DFCS_CHECKED : 0));
}

void PaintItem(HWND hwnd, ListViewState* s, HDC dc, int i) {
  const ViewItem& item = s->items[static_cast<std::size_t>(i)];
  const bool selected = (item.state & LVIS_SELECTED) && (s->focused || (StyleOf(hwnd) & LVS_SHOWSELALWAYS));
  const bool hilite = (item.state & LVIS_DROPHILITED) || (selected && s->focused);
  const bool dimSelect = selected && !s->focused && !(item.state & LVIS_DROPHILITED);
  const RECT b = Bounds(hwnd, s, i);
  if (ViewOwnerDraw(hwnd)) {
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTVIEW;
    dis.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    dis.itemID = static_cast<UINT>(i);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = ((item.state & LVIS_SELECTED) ? ODS_SELECTED : 0) |
                    ((s->focused && i == s->focus) ? ODS_FOCUS : 0) | (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
    dis.hwndItem = hwnd;
    dis.hDC = dc;
    dis.rcItem = b;
    dis.rcItem.right = std::max<LONG>(dis.rcItem.right, ClientRectOf(hwnd).right);
    dis.itemData = static_cast<ULONG_PTR>(item.param);
    if (HWND parent = NotifyTarget(hwnd)) SendMessageW(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    return;
  }
  HGDIOBJ oldFont = SelectObject(dc, EffectiveFont(s->font));
  SetBkMode(dc, TRANSPARENT);
  DrawStateIcon(dc, s, item, StateIconRect(hwnd, s, i));
  const RECT icon = IconRect(hwnd, s, i);
  HIMAGELIST images = View(hwnd) == LVS_ICON ? s->normal : s->small;
  const int image = ImageOf(hwnd, s, i);
  if (images && image >= 0) {
    const SIZE sz = ImageSize(images);
    ImageList_Draw(images, image, dc, (icon.left + icon.right - sz.cx) / 2, (icon.top + icon.bottom - sz.cy) / 2,
                   ILD_TRANSPARENT | (hilite ? ILD_SELECTED : 0));
  }
  RECT label = LabelRect(hwnd, s, i);
  const bool fullRow = Report(hwnd) && (s->exStyle & LVS_EX_FULLROWSELECT);
  RECT fill = label;
  if (fullRow) fill.right = b.right;
  const COLORREF textColour = Resolve(s->text, COLOR_WINDOWTEXT);
  if (hilite || dimSelect) {
    FillRect(dc, &fill, GetSysColorBrush(hilite ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
    SetTextColor(dc, hilite ? GetSysColor(COLOR_HIGHLIGHTTEXT) : textColour);
  } else {
    if (s->textBk != CLR_DEFAULT && s->textBk != CLR_NONE) FillSolidRect(dc, &label, s->textBk);
    SetTextColor(dc, textColour);
  }
  const std::u16string t = TextOf(hwnd, s, i, 0);
  RECT text = label;
  InflateRect(&text, -kLabelPad, 0);
  if (View(hwnd) == LVS_ICON) {
    UINT fmt = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS;
    if (StyleOf(hwnd) & LVS_NOLABELWRAP) fmt = DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;
    DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &text, fmt);
  } else {
    UINT align = DT_LEFT;
    if (Report(hwnd) && !s->columns.empty()) {
      if ((s->columns[0].fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT) align = DT_RIGHT;
      if ((s->columns[0].fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER) align = DT_CENTER;
    }
    DrawTextW(dc, t.c_str(), static_cast<int>(t.size()), &text,
              align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  }
  if (Report(hwnd)) {
    if (!fullRow || !(hilite || dimSelect)) SetTextColor(dc, textColour);
    for (int col = 1; col < static_cast<int>(s->columns.size()); ++col) {
      RECT cell = SubItemRect(hwnd, s, i, col);
      InflateRect(&cell, -2 * kLabelPad, 0);
      const std::u16string sub = TextOf(hwnd, s, i, s->columns[static_cast<std::size_t>(col)].subItem);
      UINT align = DT_LEFT;
      if ((s->columns[static_cast<std::size_t>(col)].fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT) align = DT_RIGHT;
      if ((s->columns[static_cast<std::size_t>(col)].fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_CENTER) align = DT_CENTER;
      DrawTextW(dc, sub.c_str(), static_cast<int>(sub.size()), &cell,
                align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
  }
  if (s->focused && i == s->focus && !s->editor) DrawFocusRect(dc, &fill);
  SelectObject(dc, oldFont);
}

void Paint(HWND hwnd, ListViewState* s, HDC dc, const RECT& update) {
  const RECT c = ClientRectOf(hwnd);
  HBRUSH bk = s->bk == CLR_DEFAULT ? GetSysColorBrush(COLOR_WINDOW) : nullptr;
  if (bk) FillRect(dc, &c, bk);
  else if (s->bk != CLR_NONE) FillSolidRect(dc, &c, s->bk);
  const int saved = SaveDC(dc);
  if (Report(hwnd)) IntersectClipRect(dc, 0, HeaderHeight(hwnd, s), c.right, c.bottom);
  int first = 0, last = Count(s);
  if (Report(hwnd)) {
    first = s->top;
    last = std::min(Count(s), s->top + VisibleRows(hwnd, s) + 1);
  }
  for (int i = first; i < last; ++i) {
    RECT b = Bounds(hwnd, s, i);
    if (Report(hwnd)) b.right = std::max(b.right, c.right);
    RECT hit;
    if (!IntersectRect(&hit, &b, &update)) continue;
    PaintItem(hwnd, s, dc, i);
  }
  if (Report(hwnd) && (s->exStyle & LVS_EX_GRIDLINES)) {
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE));
    HGDIOBJ old = SelectObject(dc, pen);
    const int h = RowHeight(hwnd, s);
    for (int y = HeaderHeight(hwnd, s) + h - 1; y < c.bottom; y += h) {
      MoveToEx(dc, 0, y, nullptr);
      LineTo(dc, c.right, y);
    }
    int x = -s->scrollX;
    for (const Column& col : s->columns) {
      x += col.width;
      MoveToEx(dc, x - 1, HeaderHeight(hwnd, s), nullptr);
      LineTo(dc, x - 1, c.bottom);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  RestoreDC(dc, saved);
}

// ---- input ----
void ToggleCheck(HWND hwnd, ListViewState* s, int i) {
  const UINT index = (s->items[static_cast<std::size_t>(i)].state & LVIS_STATEIMAGEMASK) >> 12;
  ChangeState(hwnd, s, i, INDEXTOSTATEIMAGEMASK(index == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
}

void MoveFocusTo(HWND hwnd, ListViewState* s, int i) {
  i = std::clamp(i, 0, Count(s) - 1);
  const bool shift = KeyDown(VK_SHIFT), ctrl = KeyDown(VK_CONTROL);
  if (ctrl && !SingleSel(hwnd)) SetState(hwnd, s, i, LVIS_FOCUSED, LVIS_FOCUSED);
  else SelectOnly(hwnd, s, i, shift);
  EnsureVisible(hwnd, s, i);
}

void OnKeyDown(HWND hwnd, ListViewState* s, WPARAM vk) {
  NMLVKEYDOWN kd{};
  kd.wVKey = static_cast<WORD>(vk);
  SendNotify(hwnd, LVN_KEYDOWN, &kd.hdr);
  s = StateOf<ListViewState>(hwnd);
  if (!s || Count(s) == 0) return;
  const int cur = Valid(s, s->focus) ? s->focus : -1;
  const DWORD view = View(hwnd);
  const int per = PerLine(hwnd, s);
  const bool rowsOfItems = view == LVS_ICON || view == LVS_SMALLICON;
  int page = 1;
  if (view == LVS_REPORT) page = VisibleRows(hwnd, s);
  else if (view == LVS_LIST) page = per;
  else page = std::max(1, static_cast<int>(ClientRectOf(hwnd).bottom / (view == LVS_ICON ? IconCell(s).cy : SmallCell(hwnd, s).cy))) * per;
  switch (vk) {
    case VK_UP: MoveFocusTo(hwnd, s, cur < 0 ? 0 : cur - (rowsOfItems ? per : 1)); break;
    case VK_DOWN: MoveFocusTo(hwnd, s, cur < 0 ? 0 : cur + (rowsOfItems ? per : 1)); break;
    case VK_LEFT:
      if (view != LVS_REPORT) MoveFocusTo(hwnd, s, cur < 0 ? 0 : cur - (rowsOfItems ? 1 : per));
      break;
    case VK_RIGHT:
      if (view != LVS_REPORT) MoveFocusTo(hwnd, s, cur < 0 ? 0 : cur + (rowsOfItems ? 1 : per));
      break;
    case VK_HOME: MoveFocusTo(hwnd, s, 0); break;
    case VK_END: MoveFocusTo(hwnd, s, Count(s) - 1); break;
    case VK_PRIOR: MoveFocusTo(hwnd, s, cur < 0 ? 0 : cur - std::max(1, page - 1)); break;
    case VK_NEXT: MoveFocusTo(hwnd, s, cur < 0 ? 0 : cur + std::max(1, page - 1)); break;
    case VK_SPACE:
      if (cur < 0) break;
      if (s->exStyle & LVS_EX_CHECKBOXES) ToggleCheck(hwnd, s, cur);
      else if (KeyDown(VK_CONTROL) && !SingleSel(hwnd))
        SetState(hwnd, s, cur, (s->items[static_cast<std::size_t>(cur)].state & LVIS_SELECTED) ? 0 : LVIS_SELECTED, LVIS_SELECTED);
      else SelectOnly(hwnd, s, cur);
      break;
    case VK_F2:
      if ((StyleOf(hwnd) & LVS_EDITLABELS) && cur >= 0) EditLabel(hwnd, s, cur);
      break;
    case VK_RETURN: SendNotify(hwnd, NM_RETURN); break;
    default: break;
  }
}

void OnChar(HWND hwnd, ListViewState* s, char16_t c) {
  if (c < 0x20 || Count(s) == 0) return;
  const std::uint64_t now = static_cast<std::uint64_t>(GetMessageTime());
  if (now - s->searchTime > 1000) s->search.clear();
  s->searchTime = now;
  s->search.push_back(c);
  const int start = Valid(s, s->focus) ? s->focus : -1;
  // A first character searches from the next item; a longer prefix from the current one.
  const int from = s->search.size() == 1 ? start + 1 : std::max(0, start);
  for (int k = 0; k < Count(s); ++k) {
    const int i = (from + k) % Count(s);
    if (ListTextStartsNoCase(TextOf(hwnd, s, i, 0), s->search)) {
      SelectOnly(hwnd, s, i);
      EnsureVisible(hwnd, s, i);
      return;
    }
  }
}

void OnButtonDown(HWND hwnd, ListViewState* s, LPARAM lParam, bool right) {
  if (s->editor) EndEdit(s, true);
  s = StateOf<ListViewState>(hwnd);
  if (!s) return;
  KillTimer(hwnd, kListEditTimer);
  s->pendingEdit = -1;
  SetFocus(hwnd);
  const POINT p = PointFrom(lParam);
  UINT flags = 0;
  const int i = ItemAt(hwnd, s, p, &flags);
  const bool ctrl = KeyDown(VK_CONTROL), shift = KeyDown(VK_SHIFT);
  s->pressItem = i;
  s->pressPoint = p;
  s->pressRight = right;
  s->pressDeferSelect = false;
  s->pressOnLabel = (flags & LVHT_ONITEMLABEL) != 0;
  s->pressWasFocusedSelected =
      Valid(s, i) && i == s->focus && (s->items[static_cast<std::size_t>(i)].state & LVIS_SELECTED);
  if (i < 0) {
    if (!ctrl) DeselectAll(hwnd, s);
  } else if (!right && (flags & LVHT_ONITEMSTATEICON) && (s->exStyle & LVS_EX_CHECKBOXES)) {
    ToggleCheck(hwnd, s, i);
    SetState(hwnd, s, i, LVIS_FOCUSED, LVIS_FOCUSED);
  } else if (ctrl && !SingleSel(hwnd) && !right) {
    SetState(hwnd, s, i, ((s->items[static_cast<std::size_t>(i)].state & LVIS_SELECTED) ? 0 : LVIS_SELECTED) | LVIS_FOCUSED,
             LVIS_SELECTED | LVIS_FOCUSED);
    s->mark = i;
  } else if (shift && !SingleSel(hwnd) && !right) {
    SelectOnly(hwnd, s, i, true);
  } else if (s->items[static_cast<std::size_t>(i)].state & LVIS_SELECTED) {
    // Keep a multiple selection for a drag; narrow it on release.
    SetState(hwnd, s, i, LVIS_FOCUSED, LVIS_FOCUSED);
    s->pressDeferSelect = true;
  } else {
    SelectOnly(hwnd, s, i);
  }
  s = StateOf<ListViewState>(hwnd);
  if (s) SetCapture(hwnd);
}

void OnButtonUp(HWND hwnd, ListViewState* s, LPARAM lParam) {
  const bool right = s->pressRight;
  const int i = s->pressItem;
  const bool defer = s->pressDeferSelect, slowClick = s->pressWasFocusedSelected && s->pressOnLabel;
  s->pressItem = -1;
  s->pressDeferSelect = false;
  if (GetCapture() == hwnd) ReleaseCapture();
  s = StateOf<ListViewState>(hwnd);
  if (!s) return;
  if (defer && Valid(s, i)) SelectOnly(hwnd, s, i);
  s = StateOf<ListViewState>(hwnd);
  if (!s) return;
  const POINT p = PointFrom(lParam);
  LVHITTESTINFO info{};
  info.pt = p;
  HitTest(hwnd, s, &info, true);
  NotifyActivate(hwnd, right ? NM_RCLICK : NM_CLICK, info.iItem, info.iSubItem, p);
  s = StateOf<ListViewState>(hwnd);
  if (!s) return;
  if (!right && slowClick && Valid(s, i) && info.iItem == i && (StyleOf(hwnd) & LVS_EDITLABELS)) {
    s->pendingEdit = i;
    SetTimer(hwnd, kListEditTimer, GetDoubleClickTime(), nullptr);
  }
}

LRESULT ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  ListViewState* s = StateOf<ListViewState>(hwnd);
  if (!s && message != WM_NCCREATE) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      AttachState(hwnd, std::make_unique<ListViewState>());
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_CREATE:
      MeasureRows(hwnd, s);
      Relayout(hwnd, s);
      return 0;
    case WM_NCDESTROY: {
      // Items are gone with the window; the parent hears of each as usual.
      if (s->editor) EndEdit(s, false);
      if (!NotifyItem(hwnd, LVN_DELETEALLITEMS, -1, 0, 0, 0, 0, 0))
        for (int i = 0; i < Count(s); ++i) NotifyItem(hwnd, LVN_DELETEITEM, i, 0, 0, 0, 0, s->items[static_cast<std::size_t>(i)].param);
      if (!(StyleOf(hwnd) & LVS_SHAREIMAGELISTS)) {
        for (HIMAGELIST l : {s->normal, s->small, s->stateImages})
          if (l) ImageList_Destroy(l);
      }
      DetachState<ListViewState>(hwnd);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    case WM_STYLECHANGED:
      if (wParam == static_cast<WPARAM>(GWL_STYLE)) {
        if ((StyleOf(hwnd) & LVS_OWNERDRAWFIXED) && s->ownerRowHeight == 0) MeasureRows(hwnd, s);
        Relayout(hwnd, s);
      }
      return 0;
    case WM_SIZE: Relayout(hwnd, s); return 0;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      s->lineHeight = 0;
      if (s->header) SendMessageW(s->header, WM_SETFONT, wParam, lParam);
      MeasureRows(hwnd, s);
      Relayout(hwnd, s);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s->focused = message == WM_SETFOCUS;
      InvalidateRect(hwnd, nullptr, TRUE);
      SendNotify(hwnd, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
      return 0;
    case WM_NOTIFY: {
      auto* hdr = reinterpret_cast<NMHDR*>(lParam);
      if (!hdr || hdr->hwndFrom != s->header) return 0;
      auto* nm = reinterpret_cast<NMHEADERW*>(lParam);
      if (hdr->code == HDN_ITEMCHANGEDW && nm->pitem && (nm->pitem->mask & HDI_WIDTH) &&
          nm->iItem >= 0 && nm->iItem < static_cast<int>(s->columns.size())) {
        s->columns[static_cast<std::size_t>(nm->iItem)].width = nm->pitem->cxy;
        UpdateScrollBars(hwnd, s);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      if (hdr->code == HDN_ITEMCLICKW && !(StyleOf(hwnd) & LVS_NOSORTHEADER))
        NotifyItem(hwnd, LVN_COLUMNCLICK, -1, nm->iItem, 0, 0, 0, 0);
      // The parent hears the header's notifications too, and may veto.
      HWND target = NotifyTarget(hwnd);
      return target ? SendMessageW(target, WM_NOTIFY, wParam, lParam) : 0;
    }
    case LVM_GETITEMCOUNT: return Count(s);
    case LVM_SETITEMCOUNT:
      s->items.reserve(static_cast<std::size_t>(wParam));
      return TRUE;
    case LVM_INSERTITEMW: {
      const auto* in = reinterpret_cast<const LVITEMW*>(lParam);
      return in ? InsertItem(hwnd, s, *in) : -1;
    }
    case LVM_DELETEITEM: return DeleteItem(hwnd, s, static_cast<int>(wParam));
    case LVM_DELETEALLITEMS: return DeleteAll(hwnd, s);
    case LVM_GETITEMW: {
      auto* out = reinterpret_cast<LVITEMW*>(lParam);
      if (!out || !Valid(s, out->iItem)) return FALSE;
      FillItem(hwnd, s, out);
      return TRUE;
    }
    case LVM_SETITEMW: {
      const auto* in = reinterpret_cast<const LVITEMW*>(lParam);
      return in ? SetItem(hwnd, s, *in) : FALSE;
    }
    case LVM_GETITEMTEXTW: {
      auto* out = reinterpret_cast<LVITEMW*>(lParam);
      if (!out || !Valid(s, static_cast<INT_PTR>(wParam))) return 0;
      return CopyText(TextOf(hwnd, s, static_cast<int>(wParam), out->iSubItem), out->pszText, out->cchTextMax);
    }
    case LVM_SETITEMTEXTW: {
      const auto* in = reinterpret_cast<const LVITEMW*>(lParam);
      if (!in || !Valid(s, static_cast<INT_PTR>(wParam)) || in->iSubItem < 0) return FALSE;
      SetText(s, static_cast<int>(wParam), in->iSubItem, in->pszText);
      InvalidateItem(hwnd, s, static_cast<int>(wParam));
      return TRUE;
    }
    case LVM_SETITEMSTATE: {
      const auto* in = reinterpret_cast<const LVITEMW*>(lParam);
      const int i = static_cast<int>(static_cast<INT_PTR>(wParam));
      if (!in || (i != -1 && !Valid(s, i))) return FALSE;
      SetState(hwnd, s, i, in->state, in->stateMask);
      return TRUE;
    }
    case LVM_GETITEMSTATE:
      if (!Valid(s, static_cast<INT_PTR>(wParam))) return 0;
      return s->items[wParam].state & static_cast<UINT>(lParam);
    case LVM_GETNEXTITEM: return NextItem(hwnd, s, static_cast<int>(static_cast<INT_PTR>(wParam)), static_cast<UINT>(lParam));
    case LVM_GETSELECTEDCOUNT:
      return std::count_if(s->items.begin(), s->items.end(), [](const ViewItem& it) { return (it.state & LVIS_SELECTED) != 0; });
    case LVM_GETSELECTIONMARK: return s->mark;
    case LVM_SETSELECTIONMARK: {
      const int old = s->mark;
      s->mark = static_cast<int>(lParam);
      return old;
    }
    case LVM_FINDITEMW:
      return FindItem(hwnd, s, static_cast<int>(static_cast<INT_PTR>(wParam)), reinterpret_cast<const LVFINDINFOW*>(lParam));
    case LVM_SORTITEMS:
      SortItems(hwnd, s, static_cast<LPARAM>(wParam), reinterpret_cast<PFNLVCOMPARE>(lParam));
      return TRUE;
    case LVM_SORTITEMSEX:
      SortItemsByIndex(hwnd, s, static_cast<LPARAM>(wParam), reinterpret_cast<PFNLVCOMPARE>(lParam));
      return TRUE;
    case LVM_INSERTCOLUMNW: {
      const auto* in = reinterpret_cast<const LVCOLUMNW*>(lParam);
      if (!in) return -1;
      const int index = std::clamp(static_cast<int>(wParam), 0, static_cast<int>(s->columns.size()));
      Column col;
      if (in->mask & LVCF_FMT) col.fmt = in->fmt;
      if (in->mask & LVCF_WIDTH) col.width = std::max(0, in->cx);
      if (in->mask & LVCF_TEXT) col.text = TextFrom(in->pszText);
      col.subItem = (in->mask & LVCF_SUBITEM) ? in->iSubItem : index;
      s->columns.insert(s->columns.begin() + index, col);
      if (s->header) {
        HDITEMW hd{};
        hd.mask = HDI_WIDTH | HDI_TEXT | HDI_FORMAT;
        hd.cxy = col.width;
        hd.pszText = col.text.data();
        hd.fmt = HDF_STRING | (col.fmt & LVCFMT_JUSTIFYMASK);
        SendMessageW(s->header, HDM_INSERTITEMW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&hd));
      }
      Relayout(hwnd, s);
      return index;
    }
    case LVM_DELETECOLUMN: {
      const int c = static_cast<int>(wParam);
      if (c < 0 || c >= static_cast<int>(s->columns.size())) return FALSE;
      s->columns.erase(s->columns.begin() + c);
      if (s->header) SendMessageW(s->header, HDM_DELETEITEM, wParam, 0);
      Relayout(hwnd, s);
      return TRUE;
    }
    case LVM_GETCOLUMNW: {
      auto* out = reinterpret_cast<LVCOLUMNW*>(lParam);
      const int c = static_cast<int>(wParam);
      if (!out || c < 0 || c >= static_cast<int>(s->columns.size())) return FALSE;
      const Column& col = s->columns[static_cast<std::size_t>(c)];
      if (out->mask & LVCF_FMT) out->fmt = col.fmt;
      if (out->mask & LVCF_WIDTH) out->cx = col.width;
      if (out->mask & LVCF_TEXT) CopyText(col.text, out->pszText, out->cchTextMax);
      if (out->mask & LVCF_SUBITEM) out->iSubItem = col.subItem;
      if (out->mask & LVCF_ORDER) out->iOrder = c;
      return TRUE;
    }
    case LVM_SETCOLUMNW: {
      const auto* in = reinterpret_cast<const LVCOLUMNW*>(lParam);
      const int c = static_cast<int>(wParam);
      if (!in || c < 0 || c >= static_cast<int>(s->columns.size())) return FALSE;
      Column& col = s->columns[static_cast<std::size_t>(c)];
      if (in->mask & LVCF_FMT) col.fmt = in->fmt;
      if (in->mask & LVCF_TEXT) col.text = TextFrom(in->pszText);
      if (in->mask & LVCF_SUBITEM) col.subItem = in->iSubItem;
      if (s->header) {
        HDITEMW hd{};
        hd.mask = HDI_TEXT | HDI_FORMAT;
        hd.pszText = col.text.data();
        hd.fmt = HDF_STRING | (col.fmt & LVCFMT_JUSTIFYMASK);
        SendMessageW(s->header, HDM_SETITEMW, wParam, reinterpret_cast<LPARAM>(&hd));
      }
      if (in->mask & LVCF_WIDTH) SetColumnWidth(hwnd, s, c, in->cx);
      else Relayout(hwnd, s);
      return TRUE;
    }
    case LVM_GETCOLUMNWIDTH: {
      const int c = static_cast<int>(wParam);
      if (Report(hwnd)) return c >= 0 && c < static_cast<int>(s->columns.size()) ? s->columns[static_cast<std::size_t>(c)].width : 0;
      return View(hwnd) == LVS_LIST ? SmallCell(hwnd, s).cx : 0;
    }
    case LVM_SETCOLUMNWIDTH: {
      const int c = static_cast<int>(wParam);
      if (c < 0 || c >= static_cast<int>(s->columns.size())) return FALSE;
      int w = static_cast<int>(static_cast<SHORT>(LOWORD(lParam)));
      if (w == LVSCW_AUTOSIZE || w == LVSCW_AUTOSIZE_USEHEADER) w = AutoWidth(hwnd, s, c, w == LVSCW_AUTOSIZE_USEHEADER);
      SetColumnWidth(hwnd, s, c, w);
      return TRUE;
    }
    case LVM_GETHEADER: return reinterpret_cast<LRESULT>(s->header);
    case LVM_SETIMAGELIST: {
      HIMAGELIST* slot = wParam == LVSIL_NORMAL ? &s->normal : wParam == LVSIL_SMALL ? &s->small : &s->stateImages;
      HIMAGELIST old = *slot;
      *slot = reinterpret_cast<HIMAGELIST>(lParam);
      Relayout(hwnd, s);
      return reinterpret_cast<LRESULT>(old);
    }
    case LVM_GETIMAGELIST:
      return reinterpret_cast<LRESULT>(wParam == LVSIL_NORMAL ? s->normal : wParam == LVSIL_SMALL ? s->small : s->stateImages);
    case LVM_SETEXTENDEDLISTVIEWSTYLE: {
      const DWORD old = s->exStyle;
      const DWORD mask = wParam ? static_cast<DWORD>(wParam) : 0xFFFFFFFFu;
      s->exStyle = (old & ~mask) | (static_cast<DWORD>(lParam) & mask);
      if ((s->exStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
        for (ViewItem& it : s->items)
          if (!(it.state & LVIS_STATEIMAGEMASK)) it.state |= INDEXTOSTATEIMAGEMASK(1);
      Relayout(hwnd, s);
      return old;
    }
    case LVM_GETEXTENDEDLISTVIEWSTYLE: return s->exStyle;
    case LVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      const int i = static_cast<int>(wParam);
      if (!r || !Valid(s, i)) return FALSE;
      switch (r->left) {
        case LVIR_ICON: *r = IconRect(hwnd, s, i); break;
        case LVIR_LABEL: *r = LabelRect(hwnd, s, i); break;
        case LVIR_SELECTBOUNDS: {
          const RECT icon = IconRect(hwnd, s, i), label = LabelRect(hwnd, s, i);
          UnionRect(r, &icon, &label);
          if (Report(hwnd) && (s->exStyle & LVS_EX_FULLROWSELECT)) r->right = Bounds(hwnd, s, i).right;
          break;
        }
        default: {
          RECT b = Bounds(hwnd, s, i);
          if (View(hwnd) != LVS_REPORT) {
            const RECT icon = IconRect(hwnd, s, i), label = LabelRect(hwnd, s, i);
            UnionRect(&b, &icon, &label);
            const RECT st = StateIconRect(hwnd, s, i);
            if (st.right > st.left) b.left = std::min(b.left, st.left);
          }
          *r = b;
          break;
        }
      }
      return TRUE;
    }
    case LVM_GETSUBITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      const int i = static_cast<int>(wParam);
      if (!r || !Valid(s, i) || !Report(hwnd) || r->top < 0 || r->top >= static_cast<int>(s->columns.size())) return FALSE;
      const int col = r->top;
      const int code = r->left;
      if (col == 0 && code == LVIR_BOUNDS) {
        *r = Bounds(hwnd, s, i);
        r->right = r->left + s->columns[0].width;
      } else if (col == 0 && code == LVIR_ICON) {
        *r = IconRect(hwnd, s, i);
      } else {
        *r = SubItemRect(hwnd, s, i, col);
      }
      return TRUE;
    }
    case LVM_GETITEMPOSITION: {
      auto* p = reinterpret_cast<POINT*>(lParam);
      if (!p || !Valid(s, static_cast<INT_PTR>(wParam))) return FALSE;
      const RECT b = Bounds(hwnd, s, static_cast<int>(wParam));
      *p = POINT{b.left, b.top};
      return TRUE;
    }
    case LVM_HITTEST: {
      auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
      return info ? HitTest(hwnd, s, info, false) : -1;
    }
    case LVM_SUBITEMHITTEST: {
      auto* info = reinterpret_cast<LVHITTESTINFO*>(lParam);
      return info ? HitTest(hwnd, s, info, true) : -1;
    }
    case LVM_ENSUREVISIBLE:
      if (!Valid(s, static_cast<INT_PTR>(wParam))) return FALSE;
      EnsureVisible(hwnd, s, static_cast<int>(wParam));
      return TRUE;
    case LVM_GETTOPINDEX:
      if (Report(hwnd)) return s->top;
      if (View(hwnd) == LVS_LIST) return s->top * PerLine(hwnd, s);
      return 0;
    case LVM_GETCOUNTPERPAGE:
      if (Report(hwnd)) return VisibleRows(hwnd, s);
      if (View(hwnd) == LVS_LIST)
        return PerLine(hwnd, s) * std::max(1, static_cast<int>(ClientRectOf(hwnd).right / SmallCell(hwnd, s).cx));
      return Count(s);
    case LVM_GETORIGIN: {
      auto* p = reinterpret_cast<POINT*>(lParam);
      if (!p) return FALSE;
      *p = POINT{0, 0};
      if (Report(hwnd) || View(hwnd) == LVS_LIST) return FALSE;
      p->y = s->scrollY;
      return TRUE;
    }
    case LVM_GETVIEWRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r || Report(hwnd)) return FALSE;
      *r = RECT{0, -s->scrollY, ClientRectOf(hwnd).right, ContentHeight(hwnd, s) - s->scrollY};
      return TRUE;
    }
    case LVM_SCROLL: {
      const int dx = static_cast<int>(wParam), dy = static_cast<int>(lParam);
      if (Report(hwnd)) {
        const int h = RowHeight(hwnd, s);
        s->top += dy >= 0 ? (dy + h - 1) / h : -((-dy + h - 1) / h);
        s->scrollX += dx;
      } else if (View(hwnd) == LVS_LIST) {
        s->top += dx >= 0 ? (dx + SmallCell(hwnd, s).cx - 1) / SmallCell(hwnd, s).cx : dx / SmallCell(hwnd, s).cx;
      } else {
        s->scrollY += dy;
      }
      Relayout(hwnd, s);
      return TRUE;
    }
    case LVM_ARRANGE: Relayout(hwnd, s); return TRUE;
    case LVM_REDRAWITEMS:
      for (int i = static_cast<int>(wParam); i <= static_cast<int>(lParam); ++i) InvalidateItem(hwnd, s, i);
      return TRUE;
    case LVM_UPDATE: InvalidateItem(hwnd, s, static_cast<int>(wParam)); return TRUE;
    case LVM_EDITLABELW:
      // Only a list with editable labels edits them, even when asked.
      if (!(StyleOf(hwnd) & LVS_EDITLABELS)) return 0;
      return reinterpret_cast<LRESULT>(EditLabel(hwnd, s, static_cast<int>(static_cast<INT_PTR>(wParam))));
    case LVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(s->editor);
    case LVM_CREATEDRAGIMAGE:
      return reinterpret_cast<LRESULT>(CreateDragImage(hwnd, s, static_cast<int>(wParam), reinterpret_cast<POINT*>(lParam)));
    case LVM_GETSTRINGWIDTHW: {
      const auto* text = reinterpret_cast<LPCWSTR>(lParam);
      if (!text) return 0;
      MeasureDc m(s->font);
      return m.Width(text, static_cast<int>(std::u16string_view(text).size()));
    }
    case LVM_GETBKCOLOR: return s->bk == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : s->bk;
    case LVM_SETBKCOLOR: s->bk = static_cast<COLORREF>(lParam); InvalidateRect(hwnd, nullptr, TRUE); return TRUE;
    case LVM_GETTEXTCOLOR: return Resolve(s->text, COLOR_WINDOWTEXT);
    case LVM_SETTEXTCOLOR: s->text = static_cast<COLORREF>(lParam); InvalidateRect(hwnd, nullptr, TRUE); return TRUE;
    case LVM_GETTEXTBKCOLOR: return s->textBk;
    case LVM_SETTEXTBKCOLOR: s->textBk = static_cast<COLORREF>(lParam); InvalidateRect(hwnd, nullptr, TRUE); return TRUE;
    case WM_LBUTTONDOWN: OnButtonDown(hwnd, s, lParam, false); return 0;
    case WM_RBUTTONDOWN: OnButtonDown(hwnd, s, lParam, true); return 0;
    case WM_MOUSEMOVE:
      if (s->pressItem >= 0 && GetCapture() == hwnd) {
        const POINT p = PointFrom(lParam);
        if (std::abs(p.x - s->pressPoint.x) > GetSystemMetrics(SM_CXDRAG) ||
            std::abs(p.y - s->pressPoint.y) > GetSystemMetrics(SM_CYDRAG)) {
          const int i = s->pressItem;
          const bool right = s->pressRight;
          s->pressItem = -1;
          s->pressDeferSelect = false;
          ReleaseCapture();
          if (Valid(s, i))
            NotifyItem(hwnd, right ? LVN_BEGINRDRAG : LVN_BEGINDRAG, i, 0, 0, 0, 0,
                       s->items[static_cast<std::size_t>(i)].param, s->pressPoint);
        }
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (s->pressItem >= 0 || GetCapture() == hwnd) OnButtonUp(hwnd, s, lParam);
      return 0;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != hwnd) s->pressItem = -1;
      return 0;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK: {
      KillTimer(hwnd, kListEditTimer);
      s->pendingEdit = -1;
      const POINT p = PointFrom(lParam);
      LVHITTESTINFO info{};
      info.pt = p;
      HitTest(hwnd, s, &info, true);
      if (message == WM_LBUTTONDBLCLK && info.iItem >= 0 && (info.flags & LVHT_ONITEMSTATEICON) &&
          (s->exStyle & LVS_EX_CHECKBOXES))
        ToggleCheck(hwnd, s, info.iItem);
      NotifyActivate(hwnd, message == WM_LBUTTONDBLCLK ? NM_DBLCLK : NM_RDBLCLK, info.iItem, info.iSubItem, p);
      return 0;
    }
    case WM_TIMER:
      if (wParam == kListEditTimer) {
        KillTimer(hwnd, kListEditTimer);
        const int i = s->pendingEdit;
        s->pendingEdit = -1;
        if (Valid(s, i) && GetFocus() == hwnd) EditLabel(hwnd, s, i);
        return 0;
      }
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_KEYDOWN: OnKeyDown(hwnd, s, wParam); return 0;
    case WM_CHAR: OnChar(hwnd, s, static_cast<char16_t>(wParam)); return 0;
    case WM_VSCROLL:
    case WM_HSCROLL: {
      const bool vert = message == WM_VSCROLL;
      SCROLLINFO si{};
      si.cbSize = sizeof si;
      si.fMask = SIF_ALL;
      GetScrollInfo(hwnd, vert ? SB_VERT : SB_HORZ, &si);
      int pos = si.nPos;
      const int line = (Report(hwnd) && vert) || View(hwnd) == LVS_LIST ? 1 : 16;
      switch (LOWORD(wParam)) {
        case SB_LINEUP: pos -= line; break;
        case SB_LINEDOWN: pos += line; break;
        case SB_PAGEUP: pos -= static_cast<int>(si.nPage); break;
        case SB_PAGEDOWN: pos += static_cast<int>(si.nPage); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: pos = si.nTrackPos; break;
        case SB_TOP: pos = si.nMin; break;
        case SB_BOTTOM: pos = si.nMax; break;
        default: return 0;
      }
      if (Report(hwnd)) (vert ? s->top : s->scrollX) = pos;
      else if (View(hwnd) == LVS_LIST) s->top = pos;
      else s->scrollY = pos;
      Relayout(hwnd, s);
      return 0;
    }
    case WM_MOUSEWHEEL: {
      const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
      if (Report(hwnd)) s->top -= notches * 3;
      else if (View(hwnd) == LVS_LIST) s->top -= notches;
      else s->scrollY -= notches * 3 * LineHeight(s);
      Relayout(hwnd, s);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Paint(hwnd, s, dc, ps.rcPaint);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default: return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

}  // namespace

void RegisterListViewClass() { RegisterControlClass(WC_LISTVIEW, ListViewProc, CS_DBLCLKS, IDC_ARROW); }

}  // namespace mv::controls_detail
