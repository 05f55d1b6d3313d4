// The tree view: a hierarchy of items with text, images, states and a
// parameter each, shown with buttons and lines. Selection changes go
// through TVN_SELCHANGING (the parent may veto) and TVN_SELCHANGED;
// expansion through TVN_ITEMEXPANDING (vetoable) and TVN_ITEMEXPANDED. A
// click reports NM_CLICK before the selection moves, as code written for
// the desktop control expects. TVM_EXPAND notifies only for the first
// expansion of an item (until TVE_COLLAPSERESET), user expansion always.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include "platform/controls/common_controls_internal.h"

struct TREEITEM {
  std::u16string text;
  bool callbackText = false;
  int image = 0;
  int selectedImage = 0;
  int children = 0;  // cChildren: 0 none, 1 some, I_CHILDRENCALLBACK ask
  LPARAM param = 0;
  UINT state = 0;
  TREEITEM* parent = nullptr;
  std::vector<std::unique_ptr<TREEITEM>> kids;
};

namespace mv::controls_detail {
namespace {

constexpr UINT_PTR kTreeEditTimer = 0x5456;

struct TreeState {
  TREEITEM root;  // the invisible pseudo-item holding the top-level items
  std::set<TREEITEM*> live;
  TREEITEM* caret = nullptr;
  TREEITEM* drop = nullptr;
  int top = 0;  // first visible row
  int indent = 19;
  int itemHeight = 0;  // 0: from the font and images
  HIMAGELIST images = nullptr, stateImages = nullptr;
  HFONT font = nullptr;
  bool focused = false;
  // Mouse press.
  TREEITEM* pressItem = nullptr;
  POINT pressPoint{};
  bool pressRight = false;
  bool pressWasCaret = false;
  bool pressOnLabel = false;
  // Label editing.
  HWND editor = nullptr;
  TREEITEM* editItem = nullptr;
  TREEITEM* pendingEdit = nullptr;
  std::u16string search;
  std::uint64_t searchTime = 0;
};

bool Live(const TreeState* s, HTREEITEM item) { return item && s->live.count(item); }
bool Expanded(const TREEITEM* t) { return (t->state & TVIS_EXPANDED) != 0; }

TREEITEM* ParentFor(TreeState* s, HTREEITEM parent) {
  if (!parent || parent == TVI_ROOT) return &s->root;
  return Live(s, parent) ? parent : nullptr;
}

TVITEMW Describe(const TREEITEM* t) {
  TVITEMW item{};
  if (!t) return item;
  item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  item.hItem = const_cast<TREEITEM*>(t);
  item.state = t->state;
  item.stateMask = 0xFFFF;
  item.lParam = t->param;
  item.iImage = t->image;
  item.iSelectedImage = t->selectedImage;
  return item;
}

std::u16string TextOf(HWND hwnd, TREEITEM* t) {
  if (!t->callbackText) return t->text;
  char16_t buffer[kItemTextBuffer] = {};
  NMTVDISPINFOW di{};
  di.item.mask = TVIF_TEXT;
  di.item.hItem = t;
  di.item.state = t->state;
  di.item.lParam = t->param;
  di.item.pszText = buffer;
  di.item.cchTextMax = kItemTextBuffer;
  SendNotify(hwnd, TVN_GETDISPINFOW, &di.hdr);
  std::u16string text = TextFrom(di.item.pszText);
  TreeState* s = StateOf<TreeState>(hwnd);
  if ((di.item.mask & TVIF_DI_SETITEM) && s && Live(s, t)) {
    t->text = text;
    t->callbackText = false;
  }
  return text;
}

// The image (or selected image) of an item, asking the parent for callbacks.
int ImageOf(HWND hwnd, TREEITEM* t, bool selected) {
  const int image = selected ? t->selectedImage : t->image;
  if (image != I_IMAGECALLBACK) return image;
  NMTVDISPINFOW di{};
  di.item.mask = selected ? TVIF_SELECTEDIMAGE : TVIF_IMAGE;
  di.item.hItem = t;
  di.item.state = t->state;
  di.item.lParam = t->param;
  di.item.iImage = di.item.iSelectedImage = -1;
  SendNotify(hwnd, TVN_GETDISPINFOW, &di.hdr);
  return selected ? di.item.iSelectedImage : di.item.iImage;
}

bool HasChildren(HWND hwnd, TREEITEM* t) {
  if (!t->kids.empty()) return true;
  if (t->children != I_CHILDRENCALLBACK) return t->children > 0;
  NMTVDISPINFOW di{};
  di.item.mask = TVIF_CHILDREN;
  di.item.hItem = t;
  di.item.lParam = t->param;
  SendNotify(hwnd, TVN_GETDISPINFOW, &di.hdr);
  return di.item.cChildren != 0;
}

// Visible items in display order.
void Flatten(TREEITEM* node, std::vector<TREEITEM*>* out) {
  for (auto& k : node->kids) {
    out->push_back(k.get());
    if (Expanded(k.get())) Flatten(k.get(), out);
  }
}
std::vector<TREEITEM*> Visible(TreeState* s) {
  std::vector<TREEITEM*> v;
  Flatten(&s->root, &v);
  return v;
}
int RowOf(TreeState* s, TREEITEM* t) {
  const std::vector<TREEITEM*> v = Visible(s);
  const auto it = std::find(v.begin(), v.end(), t);
  return it == v.end() ? -1 : static_cast<int>(it - v.begin());
}
int Level(const TREEITEM* t) {
  int level = 0;
  for (const TREEITEM* p = t->parent; p && p->parent; p = p->parent) ++level;
  return level;
}

int LineHeight(const TreeState* s) {
  MeasureDc m(s->font);
  return m.LineHeight();
}
int ItemHeight(const TreeState* s) {
  if (s->itemHeight > 0) return s->itemHeight;
  int h = LineHeight(s) + 3;
  int cx = 0, cy = 0;
  if (s->images && ImageList_GetIconSize(s->images, &cx, &cy)) h = std::max(h, cy + 1);
  return h;
}
int VisibleRows(HWND hwnd, const TreeState* s) {
  return std::max(1, static_cast<int>(ClientRectOf(hwnd).bottom / ItemHeight(s)));
}

// Parts of a row: [indent and button][state image][image][label].
struct RowParts {
  RECT row, button, stateIcon, icon, label;
};
RowParts PartsOf(HWND hwnd, TreeState* s, TREEITEM* t, int row) {
  RowParts p{};
  const int h = ItemHeight(s);
  const int y = (row - s->top) * h;
  p.row = RECT{0, y, ClientRectOf(hwnd).right, y + h};
  const bool rootLines = (StyleOf(hwnd) & TVS_LINESATROOT) != 0;
  int x = Level(t) * s->indent + (rootLines ? s->indent : 0);
  p.button = RECT{x - s->indent, y, x, y + h};
  if (!rootLines && Level(t) == 0) p.button = RECT{x, y, x, y};
  int cx = 0, cy = 0;
  if (s->stateImages && ImageList_GetIconSize(s->stateImages, &cx, &cy) && (t->state & TVIS_STATEIMAGEMASK)) {
    p.stateIcon = RECT{x, y, x + cx, y + h};
    x += cx;
  } else {
    p.stateIcon = RECT{x, y, x, y + h};
  }
  if (s->images && ImageList_GetIconSize(s->images, &cx, &cy)) {
    p.icon = RECT{x, y, x + cx + 3, y + h};
    x += cx + 3;
  } else {
    p.icon = RECT{x, y, x, y + h};
  }
  const std::u16string text = TextOf(hwnd, t);
  MeasureDc m(s->font);
  p.label = RECT{x, y, x + m.Width(text.c_str(), static_cast<int>(text.size())) + 4, y + h};
  return p;
}

void UpdateScroll(HWND hwnd, TreeState* s) {
  const int count = static_cast<int>(Visible(s).size());
  const int page = VisibleRows(hwnd, s);
  s->top = std::clamp(s->top, 0, std::max(0, count - page));
  SCROLLINFO si{};
  si.cbSize = sizeof si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMax = std::max(0, count - 1);
  si.nPage = static_cast<UINT>(page);
  si.nPos = s->top;
  SetScrollInfo(hwnd, SB_VERT, &si, TRUE);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void EnsureRowVisible(HWND hwnd, TreeState* s, int row) {
  if (row < 0) return;
  const int page = VisibleRows(hwnd, s);
  if (row < s->top) s->top = row;
  else if (row >= s->top + page) s->top = row - page + 1;
  UpdateScroll(hwnd, s);
}

LRESULT NotifyTree(HWND hwnd, UINT code, UINT action, TREEITEM* oldItem, TREEITEM* newItem, POINT pt = {}) {
  NMTREEVIEWW nm{};
  nm.action = action;
  nm.itemOld = Describe(oldItem);
  nm.itemNew = Describe(newItem);
  nm.ptDrag = pt;
  return SendNotify(hwnd, code, &nm.hdr);
}

bool Expand(HWND hwnd, TreeState* s, TREEITEM* t, UINT code, bool byUser);

// Moves the selection: false when vetoed. Ancestors are expanded so the
// new item shows.
bool Select(HWND hwnd, TreeState* s, TREEITEM* t, UINT action) {
  if (t == s->caret) return true;
  TREEITEM* old = s->caret;
  if (NotifyTree(hwnd, TVN_SELCHANGINGW, action, old, t)) return false;
  s = StateOf<TreeState>(hwnd);
  if (!s || (t && !Live(s, t))) return false;
  if (Live(s, old)) old->state &= ~TVIS_SELECTED;
  if (t) {
    t->state |= TVIS_SELECTED;
    for (TREEITEM* p = t->parent; p && p != &s->root; p = p->parent)
      if (!Expanded(p)) Expand(hwnd, s, p, TVE_EXPAND, false);
  }
  s->caret = t;
  if (t) EnsureRowVisible(hwnd, s, RowOf(s, t));
  InvalidateRect(hwnd, nullptr, TRUE);
  NotifyTree(hwnd, TVN_SELCHANGEDW, action, Live(s, old) ? old : nullptr, t);
  return true;
}

bool Contains(const TREEITEM* ancestor, const TREEITEM* t) {
  for (const TREEITEM* p = t; p; p = p->parent)
    if (p == ancestor) return true;
  return false;
}

// Expands or collapses an item; false when nothing changed or the parent
// vetoed.
bool Expand(HWND hwnd, TreeState* s, TREEITEM* t, UINT code, bool byUser) {
  if (!Live(s, t)) return false;
  const UINT op = code & 0x3;
  const bool expand = op == TVE_TOGGLE ? !Expanded(t) : op == TVE_EXPAND;
  if (op == 0) return false;
  if (expand == Expanded(t)) {
    if (!expand && (code & TVE_COLLAPSERESET)) {
      t->state &= ~TVIS_EXPANDEDONCE;
      t->kids.clear();
    }
    return false;
  }
  if (expand && !HasChildren(hwnd, t)) return false;
  const bool notify = byUser || (expand && !(t->state & TVIS_EXPANDEDONCE));
  const UINT action = expand ? TVE_EXPAND : TVE_COLLAPSE;
  if (notify && NotifyTree(hwnd, TVN_ITEMEXPANDINGW, action, nullptr, t)) return false;
  s = StateOf<TreeState>(hwnd);
  if (!s || !Live(s, t)) return false;
  if (expand) {
    t->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  } else {
    t->state &= ~TVIS_EXPANDED;
    if (s->caret && s->caret != t && Contains(t, s->caret)) Select(hwnd, s, t, TVC_UNKNOWN);
    s = StateOf<TreeState>(hwnd);
    if (!s || !Live(s, t)) return false;
    if (code & TVE_COLLAPSERESET) {
      t->state &= ~TVIS_EXPANDEDONCE;
      std::vector<TREEITEM*> gone;
      std::vector<TREEITEM*> stack{t};
      while (!stack.empty()) {
        TREEITEM* n = stack.back();
        stack.pop_back();
        for (auto& k : n->kids) {
          gone.push_back(k.get());
          stack.push_back(k.get());
        }
      }
      for (TREEITEM* g : gone) s->live.erase(g);
      t->kids.clear();
    }
  }
  UpdateScroll(hwnd, s);
  if (notify) NotifyTree(hwnd, TVN_ITEMEXPANDEDW, action, nullptr, t);
  return true;
}

HTREEITEM Insert(HWND hwnd, TreeState* s, const TVINSERTSTRUCTW& in) {
  TREEITEM* parent = ParentFor(s, in.hParent);
  if (!parent) return nullptr;
  auto item = std::make_unique<TREEITEM>();
  const TVITEMW& v = in.item;
  if (v.mask & TVIF_TEXT) {
    item->callbackText = v.pszText == LPSTR_TEXTCALLBACKW;
    item->text = TextFrom(v.pszText);
  }
  if (v.mask & TVIF_IMAGE) item->image = v.iImage;
  if (v.mask & TVIF_SELECTEDIMAGE) item->selectedImage = v.iSelectedImage;
  if (v.mask & TVIF_CHILDREN) item->children = v.cChildren;
  if (v.mask & TVIF_PARAM) item->param = v.lParam;
  if (v.mask & TVIF_STATE) item->state = v.state & v.stateMask & ~TVIS_SELECTED;
  item->parent = parent;
  auto& kids = parent->kids;
  std::size_t at = kids.size();
  if (in.hInsertAfter == TVI_FIRST) {
    at = 0;
  } else if (in.hInsertAfter == TVI_SORT) {
    at = 0;
    while (at < kids.size() && !kids[at]->callbackText && CompareNoCase(kids[at]->text, item->text) <= 0) ++at;
  } else if (in.hInsertAfter && in.hInsertAfter != TVI_LAST) {
    for (std::size_t k = 0; k < kids.size(); ++k)
      if (kids[k].get() == in.hInsertAfter) at = k + 1;
  }
  TREEITEM* raw = item.get();
  kids.insert(kids.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
  s->live.insert(raw);
  UpdateScroll(hwnd, s);
  return raw;
}

void Delete(HWND hwnd, TreeState* s, TREEITEM* t) {
  if (s->editItem && Contains(t, s->editItem) && s->editor) LabelEditor::End(s->editor, false);
  s = StateOf<TreeState>(hwnd);
  if (!s) return;
  // Children first, then the item itself, each reported before it goes.
  while (!t->kids.empty()) Delete(hwnd, s, t->kids.back().get());
  if (t == &s->root) return;
  NotifyTree(hwnd, TVN_DELETEITEMW, 0, t, nullptr);
  s = StateOf<TreeState>(hwnd);
  if (!s || !Live(s, t)) return;
  if (s->caret == t) s->caret = nullptr;
  if (s->drop == t) s->drop = nullptr;
  if (s->pressItem == t) s->pressItem = nullptr;
  if (s->pendingEdit == t) s->pendingEdit = nullptr;
  s->live.erase(t);
  TREEITEM* parent = t->parent;
  auto& kids = parent->kids;
  kids.erase(std::remove_if(kids.begin(), kids.end(), [t](const auto& k) { return k.get() == t; }), kids.end());
}

void SortChildren(TREEITEM* parent, bool recurse, const std::function<bool(const TREEITEM*, const TREEITEM*)>& less) {
  std::stable_sort(parent->kids.begin(), parent->kids.end(),
                   [&](const auto& a, const auto& b) { return less(a.get(), b.get()); });
  if (recurse)
    for (auto& k : parent->kids) SortChildren(k.get(), true, less);
}

HTREEITEM Next(TreeState* s, UINT code, TREEITEM* t) {
  auto siblings = [&](TREEITEM* n, int delta) -> TREEITEM* {
    if (!n || !n->parent) return nullptr;
    auto& kids = n->parent->kids;
    for (std::size_t k = 0; k < kids.size(); ++k)
      if (kids[k].get() == n) {
        const std::ptrdiff_t j = static_cast<std::ptrdiff_t>(k) + delta;
        return j >= 0 && j < static_cast<std::ptrdiff_t>(kids.size()) ? kids[static_cast<std::size_t>(j)].get() : nullptr;
      }
    return nullptr;
  };
  switch (code) {
    case TVGN_ROOT: return s->root.kids.empty() ? nullptr : s->root.kids.front().get();
    case TVGN_CARET: return s->caret;
    case TVGN_DROPHILITE: return s->drop;
    case TVGN_FIRSTVISIBLE: {
      const auto v = Visible(s);
      return s->top < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(s->top)] : nullptr;
    }
    case TVGN_LASTVISIBLE: {
      const auto v = Visible(s);
      return v.empty() ? nullptr : v.back();
    }
    default: break;
  }
  if (code == TVGN_CHILD && !t) return s->root.kids.empty() ? nullptr : s->root.kids.front().get();
  if (!Live(s, t)) return nullptr;
  switch (code) {
    case TVGN_NEXT: return siblings(t, 1);
    case TVGN_PREVIOUS: return siblings(t, -1);
    case TVGN_PARENT: return t->parent == &s->root ? nullptr : t->parent;
    case TVGN_CHILD: return t->kids.empty() ? nullptr : t->kids.front().get();
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
      const auto v = Visible(s);
      const auto it = std::find(v.begin(), v.end(), t);
      if (it == v.end()) return nullptr;
      if (code == TVGN_NEXTVISIBLE) return it + 1 == v.end() ? nullptr : *(it + 1);
      return it == v.begin() ? nullptr : *(it - 1);
    }
    default: return nullptr;
  }
}

UINT HitTest(HWND hwnd, TreeState* s, POINT p, TREEITEM** hit) {
  *hit = nullptr;
  const RECT c = ClientRectOf(hwnd);
  UINT flags = 0;
  if (p.y < 0) flags |= TVHT_ABOVE;
  if (p.y >= c.bottom) flags |= TVHT_BELOW;
  if (p.x < 0) flags |= TVHT_TOLEFT;
  if (p.x >= c.right) flags |= TVHT_TORIGHT;
  if (flags) return flags;
  const auto v = Visible(s);
  const int row = s->top + p.y / ItemHeight(s);
  if (row < 0 || row >= static_cast<int>(v.size())) return TVHT_NOWHERE;
  TREEITEM* t = v[static_cast<std::size_t>(row)];
  const RowParts parts = PartsOf(hwnd, s, t, row);
  *hit = t;
  if (p.x >= parts.label.right) return TVHT_ONITEMRIGHT;
  if (p.x >= parts.label.left) return TVHT_ONITEMLABEL;
  if (p.x >= parts.icon.left && parts.icon.right > parts.icon.left) return TVHT_ONITEMICON;
  if (p.x >= parts.stateIcon.left && parts.stateIcon.right > parts.stateIcon.left) return TVHT_ONITEMSTATEICON;
  if (p.x >= parts.button.left && p.x < parts.button.right && (StyleOf(hwnd) & TVS_HASBUTTONS) && HasChildren(hwnd, t))
    return TVHT_ONITEMBUTTON;
  return TVHT_ONITEMINDENT;
}

// ---- label editing ----
HWND EditLabel(HWND hwnd, TreeState* s, TREEITEM* t) {
  KillTimer(hwnd, kTreeEditTimer);
  s->pendingEdit = nullptr;
  if (s->editor) LabelEditor::End(s->editor, true);
  s = StateOf<TreeState>(hwnd);
  if (!s || !Live(s, t)) return nullptr;
  if (s->caret != t) Select(hwnd, s, t, TVC_UNKNOWN);
  s = StateOf<TreeState>(hwnd);
  if (!s || !Live(s, t)) return nullptr;
  EnsureRowVisible(hwnd, s, RowOf(s, t));
  const std::u16string text = TextOf(hwnd, t);
  std::u16string copy = text;
  NMTVDISPINFOW di{};
  di.item = Describe(t);
  di.item.mask |= TVIF_TEXT;
  di.item.pszText = copy.data();
  di.item.cchTextMax = static_cast<int>(copy.size()) + 1;
  if (SendNotify(hwnd, TVN_BEGINLABELEDITW, &di.hdr)) return nullptr;
  s = StateOf<TreeState>(hwnd);
  if (!s || !Live(s, t)) return nullptr;
  RECT r = PartsOf(hwnd, s, t, RowOf(s, t)).label;
  r.right = std::max<LONG>(r.right + 20, r.left + 60);
  s->editItem = t;
  s->editor = LabelEditor::Start(hwnd, r, text, s->font, [hwnd](const std::u16string* edited) {
    TreeState* st = StateOf<TreeState>(hwnd);
    if (!st) return;
    TREEITEM* item = st->editItem;
    st->editor = nullptr;
    st->editItem = nullptr;
    if (!Live(st, item)) return;
    std::u16string value = edited ? *edited : std::u16string();
    NMTVDISPINFOW end{};
    end.item = Describe(item);
    end.item.mask |= TVIF_TEXT;
    end.item.pszText = edited ? value.data() : nullptr;
    end.item.cchTextMax = static_cast<int>(value.size()) + 1;
    const LRESULT keep = SendNotify(hwnd, TVN_ENDLABELEDITW, &end.hdr);
    st = StateOf<TreeState>(hwnd);
    if (keep && edited && st && Live(st, item) && !item->callbackText) item->text = value;
    if (st) InvalidateRect(hwnd, nullptr, TRUE);
    if (st && GetFocus() == nullptr) SetFocus(hwnd);
  });
  if (!s->editor) s->editItem = nullptr;
  return s->editor;
}

// ---- painting ----
void Paint(HWND hwnd, TreeState* s, HDC dc) {
  const RECT c = ClientRectOf(hwnd);
  FillRect(dc, &c, GetSysColorBrush(COLOR_WINDOW));
  const auto v = Visible(s);
  HGDIOBJ oldFont = SelectObject(dc, EffectiveFont(s->font));
  SetBkMode(dc, TRANSPARENT);
  HPEN linePen = CreatePen(PS_DOT, 1, GetSysColor(COLOR_GRAYTEXT));
  const DWORD style = StyleOf(hwnd);
  const int h = ItemHeight(s);
  for (int row = s->top; row < static_cast<int>(v.size()) && (row - s->top) * h < c.bottom; ++row) {
    TREEITEM* t = v[static_cast<std::size_t>(row)];
    const RowParts p = PartsOf(hwnd, s, t, row);
    const int midY = (p.row.top + p.row.bottom) / 2;
    const int midX = (p.button.left + p.button.right) / 2;
    if ((style & TVS_HASLINES) && p.button.right > p.button.left) {
      HGDIOBJ old = SelectObject(dc, linePen);
      MoveToEx(dc, midX, midY, nullptr);
      LineTo(dc, p.button.right, midY);
      const bool last = t->parent->kids.back().get() == t;
      const bool first = t->parent == &s->root && t->parent->kids.front().get() == t;
      MoveToEx(dc, midX, first ? midY : p.row.top, nullptr);
      LineTo(dc, midX, last ? midY + 1 : p.row.bottom);
      // Lines of the ancestors that have later siblings.
      int x = midX - s->indent;
      for (const TREEITEM* a = t->parent; a && a->parent && x >= 0; a = a->parent, x -= s->indent) {
        if (a->parent->kids.back().get() != a) {
          MoveToEx(dc, x, p.row.top, nullptr);
          LineTo(dc, x, p.row.bottom);
        }
      }
      SelectObject(dc, old);
    }
    if ((style & TVS_HASBUTTONS) && p.button.right > p.button.left && HasChildren(hwnd, t)) {
      RECT box{midX - 4, midY - 4, midX + 5, midY + 5};
      FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
      FrameRect(dc, &box, GetSysColorBrush(COLOR_GRAYTEXT));
      RECT dash{midX - 2, midY, midX + 3, midY + 1};
      FillRect(dc, &dash, GetSysColorBrush(COLOR_WINDOWTEXT));
      if (!Expanded(t)) {
        RECT bar{midX, midY - 2, midX + 1, midY + 3};
        FillRect(dc, &bar, GetSysColorBrush(COLOR_WINDOWTEXT));
      }
    }
    int cx = 0, cy = 0;
    const UINT stateIndex = (t->state & TVIS_STATEIMAGEMASK) >> 12;
    if (s->stateImages && stateIndex > 0 && ImageList_GetIconSize(s->stateImages, &cx, &cy))
      ImageList_Draw(s->stateImages, static_cast<int>(stateIndex), dc, p.stateIcon.left, midY - cy / 2, ILD_TRANSPARENT);
    if (s->images && ImageList_GetIconSize(s->images, &cx, &cy)) {
      const int image = ImageOf(hwnd, t, (t->state & TVIS_SELECTED) != 0);
      if (image >= 0) ImageList_Draw(s->images, image, dc, p.icon.left, midY - cy / 2, ILD_TRANSPARENT);
    }
    const bool selected = (t->state & TVIS_SELECTED) && (s->focused || (style & TVS_SHOWSELALWAYS));
    const bool hilite = t == s->drop || (t->state & TVIS_DROPHILITED) || (selected && s->focused && !s->drop);
    RECT label = p.label;
    if (style & TVS_FULLROWSELECT) label.right = c.right;
    if (hilite) FillRect(dc, &label, GetSysColorBrush(COLOR_HIGHLIGHT));
    else if (selected) FillRect(dc, &label, GetSysColorBrush(COLOR_BTNFACE));
    SetTextColor(dc, GetSysColor(hilite ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    const std::u16string text = TextOf(hwnd, t);
    RECT tr = p.label;
    tr.left += 2;
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    if (t == s->caret && s->focused && !s->editor) DrawFocusRect(dc, &label);
  }
  DeleteObject(linePen);
  SelectObject(dc, oldFont);
}

// ---- input ----
void OnKeyDown(HWND hwnd, TreeState* s, WPARAM vk) {
  NMTVKEYDOWN kd{};
  kd.wVKey = static_cast<WORD>(vk);
  SendNotify(hwnd, TVN_KEYDOWN, &kd.hdr);
  s = StateOf<TreeState>(hwnd);
  if (!s) return;
  const auto v = Visible(s);
  if (v.empty()) return;
  TREEITEM* cur = s->caret;
  int row = Live(s, cur) ? RowOf(s, cur) : -1;
  auto go = [&](int r) {
    r = std::clamp(r, 0, static_cast<int>(v.size()) - 1);
    Select(hwnd, s, v[static_cast<std::size_t>(r)], TVC_BYKEYBOARD);
  };
  const int page = VisibleRows(hwnd, s);
  switch (vk) {
    case VK_UP: go(row < 0 ? 0 : row - 1); break;
    case VK_DOWN: go(row + 1); break;
    case VK_HOME: go(0); break;
    case VK_END: go(static_cast<int>(v.size()) - 1); break;
    case VK_PRIOR: go(row - std::max(1, page - 1)); break;
    case VK_NEXT: go(row + std::max(1, page - 1)); break;
    case VK_LEFT:
      if (!cur) go(0);
      else if (Expanded(cur)) Expand(hwnd, s, cur, TVE_COLLAPSE, true);
      else if (cur->parent != &s->root) Select(hwnd, s, cur->parent, TVC_BYKEYBOARD);
      break;
    case VK_RIGHT:
      if (!cur) go(0);
      else if (!Expanded(cur)) Expand(hwnd, s, cur, TVE_EXPAND, true);
      else if (!cur->kids.empty()) Select(hwnd, s, cur->kids.front().get(), TVC_BYKEYBOARD);
      break;
    case VK_ADD:
      if (cur) Expand(hwnd, s, cur, TVE_EXPAND, true);
      break;
    case VK_SUBTRACT:
      if (cur) Expand(hwnd, s, cur, TVE_COLLAPSE, true);
      break;
    case VK_F2:
      if ((StyleOf(hwnd) & TVS_EDITLABELS) && cur) EditLabel(hwnd, s, cur);
      break;
    case VK_RETURN: SendNotify(hwnd, NM_RETURN); break;
    default: break;
  }
}

void OnChar(HWND hwnd, TreeState* s, char16_t ch) {
  if (ch < 0x20) return;
  const auto v = Visible(s);
  if (v.empty()) return;
  const std::uint64_t now = static_cast<std::uint64_t>(GetMessageTime());
  if (now - s->searchTime > 1000) s->search.clear();
  s->searchTime = now;
  s->search.push_back(ch);
  const int cur = Live(s, s->caret) ? RowOf(s, s->caret) : -1;
  const int from = s->search.size() == 1 ? cur + 1 : std::max(0, cur);
  for (std::size_t k = 0; k < v.size(); ++k) {
    TREEITEM* t = v[(static_cast<std::size_t>(from) + k) % v.size()];
    if (ListTextStartsNoCase(TextOf(hwnd, t), s->search)) {
      Select(hwnd, s, t, TVC_BYKEYBOARD);
      return;
    }
  }
}

void OnButtonDown(HWND hwnd, TreeState* s, LPARAM lParam, bool right) {
  if (s->editor) LabelEditor::End(s->editor, true);
  s = StateOf<TreeState>(hwnd);
  if (!s) return;
  KillTimer(hwnd, kTreeEditTimer);
  s->pendingEdit = nullptr;
  SetFocus(hwnd);
  const POINT p = PointFrom(lParam);
  TREEITEM* t = nullptr;
  const UINT flags = HitTest(hwnd, s, p, &t);
  if (!right && (flags & TVHT_ONITEMBUTTON)) {
    Expand(hwnd, s, t, TVE_TOGGLE, true);
    return;
  }
  const bool onItem = (flags & TVHT_ONITEM) || ((StyleOf(hwnd) & TVS_FULLROWSELECT) && t);
  s->pressItem = onItem ? t : nullptr;
  s->pressPoint = p;
  s->pressRight = right;
  s->pressWasCaret = onItem && t == s->caret;
  s->pressOnLabel = (flags & TVHT_ONITEMLABEL) != 0;
  SetCapture(hwnd);
}

void OnButtonUp(HWND hwnd, TreeState* s) {
  TREEITEM* t = s->pressItem;
  const bool right = s->pressRight, slow = s->pressWasCaret && s->pressOnLabel;
  s->pressItem = nullptr;
  if (GetCapture() == hwnd) ReleaseCapture();
  // The click is reported first; a handled click leaves the selection.
  if (SendNotify(hwnd, right ? NM_RCLICK : NM_CLICK)) return;
  s = StateOf<TreeState>(hwnd);
  if (!s || !Live(s, t)) return;
  if (!right) Select(hwnd, s, t, TVC_BYMOUSE);
  s = StateOf<TreeState>(hwnd);
  if (s && !right && slow && (StyleOf(hwnd) & TVS_EDITLABELS) && Live(s, t)) {
    s->pendingEdit = t;
    SetTimer(hwnd, kTreeEditTimer, GetDoubleClickTime(), nullptr);
  }
}

void FillItem(HWND hwnd, TREEITEM* t, TVITEMW* out) {
  if (out->mask & TVIF_TEXT) CopyText(TextOf(hwnd, t), out->pszText, out->cchTextMax);
  if (out->mask & TVIF_IMAGE) out->iImage = t->image;
  if (out->mask & TVIF_SELECTEDIMAGE) out->iSelectedImage = t->selectedImage;
  if (out->mask & TVIF_CHILDREN) out->cChildren = t->kids.empty() ? t->children : 1;
  if (out->mask & TVIF_PARAM) out->lParam = t->param;
  if (out->mask & TVIF_STATE) out->state = t->state & out->stateMask;
}

BOOL SetItem(HWND hwnd, TreeState* s, const TVITEMW& in) {
  TREEITEM* t = in.hItem;
  if (!Live(s, t)) return FALSE;
  if (in.mask & TVIF_TEXT) {
    t->callbackText = in.pszText == LPSTR_TEXTCALLBACKW;
    t->text = TextFrom(in.pszText);
  }
  if (in.mask & TVIF_IMAGE) t->image = in.iImage;
  if (in.mask & TVIF_SELECTEDIMAGE) t->selectedImage = in.iSelectedImage;
  if (in.mask & TVIF_CHILDREN) t->children = in.cChildren;
  if (in.mask & TVIF_PARAM) t->param = in.lParam;
  if (in.mask & TVIF_STATE) {
    // Selection and expansion have their own paths; the other bits are set directly.
    const UINT mask = in.stateMask & ~(TVIS_SELECTED | TVIS_EXPANDED);
    t->state = (t->state & ~mask) | (in.state & mask);
    if (in.stateMask & TVIS_EXPANDED) {
      if (in.state & TVIS_EXPANDED) t->state |= TVIS_EXPANDED;
      else t->state &= ~TVIS_EXPANDED;
      UpdateScroll(hwnd, s);
    }
  }
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

LRESULT TreeProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  TreeState* s = StateOf<TreeState>(hwnd);
  if (!s && message != WM_NCCREATE) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      AttachState(hwnd, std::make_unique<TreeState>());
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
      if (s->editor) LabelEditor::End(s->editor, false);
      if ((s = StateOf<TreeState>(hwnd))) Delete(hwnd, s, &s->root);
      DetachState<TreeState>(hwnd);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      UpdateScroll(hwnd, s);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SIZE: UpdateScroll(hwnd, s); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      s->focused = message == WM_SETFOCUS;
      InvalidateRect(hwnd, nullptr, TRUE);
      SendNotify(hwnd, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
      return 0;
    case TVM_INSERTITEMW: {
      const auto* in = reinterpret_cast<const TVINSERTSTRUCTW*>(lParam);
      return in ? reinterpret_cast<LRESULT>(Insert(hwnd, s, *in)) : 0;
    }
    case TVM_DELETEITEM: {
      auto* t = reinterpret_cast<HTREEITEM>(lParam);
      if (!t || t == TVI_ROOT) {
        Delete(hwnd, s, &s->root);
      } else {
        if (!Live(s, t)) return FALSE;
        Delete(hwnd, s, t);
      }
      if ((s = StateOf<TreeState>(hwnd))) UpdateScroll(hwnd, s);
      return TRUE;
    }
    case TVM_EXPAND: return Expand(hwnd, s, reinterpret_cast<HTREEITEM>(lParam), static_cast<UINT>(wParam), false);
    case TVM_GETNEXTITEM:
      return reinterpret_cast<LRESULT>(Next(s, static_cast<UINT>(wParam), reinterpret_cast<HTREEITEM>(lParam)));
    case TVM_SELECTITEM: {
      auto* t = reinterpret_cast<HTREEITEM>(lParam);
      if (t && !Live(s, t)) return FALSE;
      switch (wParam) {
        case TVGN_CARET: return Select(hwnd, s, t, TVC_UNKNOWN);
        case TVGN_DROPHILITE:
          s->drop = t;
          InvalidateRect(hwnd, nullptr, TRUE);
          return TRUE;
        case TVGN_FIRSTVISIBLE:
          if (t) {
            s->top = RowOf(s, t);
            UpdateScroll(hwnd, s);
          }
          return TRUE;
        default: return FALSE;
      }
    }
    case TVM_GETITEMW: {
      auto* out = reinterpret_cast<TVITEMW*>(lParam);
      if (!out || !Live(s, out->hItem)) return FALSE;
      FillItem(hwnd, out->hItem, out);
      return TRUE;
    }
    case TVM_SETITEMW: {
      const auto* in = reinterpret_cast<const TVITEMW*>(lParam);
      return in ? SetItem(hwnd, s, *in) : FALSE;
    }
    case TVM_GETITEMSTATE: {
      auto* t = reinterpret_cast<HTREEITEM>(wParam);
      return Live(s, t) ? (t->state & static_cast<UINT>(lParam)) : 0;
    }
    case TVM_GETCOUNT: return static_cast<LRESULT>(s->live.size());
    case TVM_GETINDENT: return s->indent;
    case TVM_SETINDENT:
      s->indent = std::max(static_cast<int>(wParam), 12);
      UpdateScroll(hwnd, s);
      return 0;
    case TVM_GETITEMHEIGHT: return ItemHeight(s);
    case TVM_SETITEMHEIGHT: {
      const int old = ItemHeight(s);
      s->itemHeight = static_cast<int>(static_cast<SHORT>(LOWORD(wParam)));
      if (s->itemHeight < 0) s->itemHeight = 0;
      UpdateScroll(hwnd, s);
      return old;
    }
    case TVM_SETIMAGELIST: {
      HIMAGELIST* slot = wParam == TVSIL_STATE ? &s->stateImages : &s->images;
      HIMAGELIST old = *slot;
      *slot = reinterpret_cast<HIMAGELIST>(lParam);
      UpdateScroll(hwnd, s);
      return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETIMAGELIST: return reinterpret_cast<LRESULT>(wParam == TVSIL_STATE ? s->stateImages : s->images);
    case TVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return FALSE;
      HTREEITEM t = nullptr;
      std::memcpy(&t, r, sizeof t);  // the item comes in where the rectangle goes out
      if (!Live(s, t)) return FALSE;
      const int row = RowOf(s, t);
      if (row < 0) return FALSE;
      const RowParts p = PartsOf(hwnd, s, t, row);
      *r = wParam ? p.label : p.row;
      return TRUE;
    }
    case TVM_HITTEST: {
      auto* info = reinterpret_cast<TVHITTESTINFO*>(lParam);
      if (!info) return 0;
      TREEITEM* t = nullptr;
      info->flags = HitTest(hwnd, s, info->pt, &t);
      info->hItem = t;
      return reinterpret_cast<LRESULT>(t);
    }
    case TVM_ENSUREVISIBLE: {
      auto* t = reinterpret_cast<HTREEITEM>(lParam);
      if (!Live(s, t)) return FALSE;
      for (TREEITEM* p = t->parent; p && p != &s->root; p = p->parent)
        if (!Expanded(p)) Expand(hwnd, s, p, TVE_EXPAND, false);
      EnsureRowVisible(hwnd, s, RowOf(s, t));
      return TRUE;
    }
    case TVM_GETVISIBLECOUNT: return VisibleRows(hwnd, s);
    case TVM_SORTCHILDREN: {
      TREEITEM* parent = ParentFor(s, reinterpret_cast<HTREEITEM>(lParam));
      if (!parent) return FALSE;
      SortChildren(parent, wParam != 0, [&](const TREEITEM* a, const TREEITEM* b) {
        return CompareNoCase(TextOf(hwnd, const_cast<TREEITEM*>(a)), TextOf(hwnd, const_cast<TREEITEM*>(b))) < 0;
      });
      UpdateScroll(hwnd, s);
      return TRUE;
    }
    case TVM_SORTCHILDRENCB: {
      const auto* sort = reinterpret_cast<const TVSORTCB*>(lParam);
      if (!sort || !sort->lpfnCompare) return FALSE;
      TREEITEM* parent = ParentFor(s, sort->hParent);
      if (!parent) return FALSE;
      SortChildren(parent, false, [&](const TREEITEM* a, const TREEITEM* b) {
        return sort->lpfnCompare(a->param, b->param, sort->lParam) < 0;
      });
      UpdateScroll(hwnd, s);
      return TRUE;
    }
    case TVM_EDITLABELW:
      if (!(StyleOf(hwnd) & TVS_EDITLABELS)) return 0;
      return reinterpret_cast<LRESULT>(EditLabel(hwnd, s, reinterpret_cast<HTREEITEM>(lParam)));
    case TVM_GETEDITCONTROL: return reinterpret_cast<LRESULT>(s->editor);
    case TVM_ENDEDITLABELNOW:
      if (!s->editor) return FALSE;
      LabelEditor::End(s->editor, wParam == 0);
      return TRUE;
    case TVM_CREATEDRAGIMAGE: {
      auto* t = reinterpret_cast<HTREEITEM>(lParam);
      if (!Live(s, t) || RowOf(s, t) < 0) return 0;
      const RowParts p = PartsOf(hwnd, s, t, RowOf(s, t));
      const int w = std::max<int>(1, p.label.right - p.icon.left), h = std::max<int>(1, p.row.bottom - p.row.top);
      HDC mem = CreateCompatibleDC(nullptr);
      HBITMAP bmp = CreateColourBitmap(w, h);
      HGDIOBJ old = SelectObject(mem, bmp);
      RECT all{0, 0, w, h};
      FillRect(mem, &all, GetSysColorBrush(COLOR_WINDOW));
      int cx = 0, cy = 0;
      if (s->images && ImageList_GetIconSize(s->images, &cx, &cy)) ImageList_Draw(s->images, t->image, mem, 0, (h - cy) / 2, ILD_NORMAL);
      HGDIOBJ oldFont = SelectObject(mem, EffectiveFont(s->font));
      SetBkMode(mem, TRANSPARENT);
      const std::u16string text = TextOf(hwnd, t);
      RECT tr{p.label.left - p.icon.left + 2, 0, w, h};
      DrawTextW(mem, text.c_str(), static_cast<int>(text.size()), &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      SelectObject(mem, oldFont);
      SelectObject(mem, old);
      DeleteDC(mem);
      HIMAGELIST list = ImageList_Create(w, h, ILC_COLOR32, 1, 0);
      ImageList_Add(list, bmp, nullptr);
      DeleteObject(bmp);
      return reinterpret_cast<LRESULT>(list);
    }
    case WM_LBUTTONDOWN: OnButtonDown(hwnd, s, lParam, false); return 0;
    case WM_RBUTTONDOWN: OnButtonDown(hwnd, s, lParam, true); return 0;
    case WM_MOUSEMOVE:
      if (s->pressItem && GetCapture() == hwnd) {
        const POINT p = PointFrom(lParam);
        if (std::abs(p.x - s->pressPoint.x) > GetSystemMetrics(SM_CXDRAG) ||
            std::abs(p.y - s->pressPoint.y) > GetSystemMetrics(SM_CYDRAG)) {
          TREEITEM* t = s->pressItem;
          const bool right = s->pressRight;
          s->pressItem = nullptr;
          ReleaseCapture();
          if (!(StyleOf(hwnd) & TVS_DISABLEDRAGDROP) && Live(s, t))
            NotifyTree(hwnd, right ? TVN_BEGINRDRAGW : TVN_BEGINDRAGW, 0, nullptr, t, s->pressPoint);
        }
      }
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      if (GetCapture() == hwnd) OnButtonUp(hwnd, s);
      return 0;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != hwnd) s->pressItem = nullptr;
      return 0;
    case WM_LBUTTONDBLCLK: {
      KillTimer(hwnd, kTreeEditTimer);
      s->pendingEdit = nullptr;
      TREEITEM* t = nullptr;
      const UINT flags = HitTest(hwnd, s, PointFrom(lParam), &t);
      if (flags & TVHT_ONITEMBUTTON) {
        Expand(hwnd, s, t, TVE_TOGGLE, true);
        return 0;
      }
      if (SendNotify(hwnd, NM_DBLCLK)) return 0;
      s = StateOf<TreeState>(hwnd);
      if (s && (flags & TVHT_ONITEM) && Live(s, t)) Expand(hwnd, s, t, TVE_TOGGLE, true);
      return 0;
    }
    case WM_RBUTTONDBLCLK: SendNotify(hwnd, NM_RDBLCLK); return 0;
    case WM_TIMER:
      if (wParam == kTreeEditTimer) {
        KillTimer(hwnd, kTreeEditTimer);
        TREEITEM* t = s->pendingEdit;
        s->pendingEdit = nullptr;
        if (Live(s, t) && GetFocus() == hwnd) EditLabel(hwnd, s, t);
        return 0;
      }
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_KEYDOWN: OnKeyDown(hwnd, s, wParam); return 0;
    case WM_CHAR: OnChar(hwnd, s, static_cast<char16_t>(wParam)); return 0;
    case WM_VSCROLL: {
      SCROLLINFO si{};
      si.cbSize = sizeof si;
      si.fMask = SIF_ALL;
      GetScrollInfo(hwnd, SB_VERT, &si);
      switch (LOWORD(wParam)) {
        case SB_LINEUP: s->top -= 1; break;
        case SB_LINEDOWN: s->top += 1; break;
        case SB_PAGEUP: s->top -= static_cast<int>(si.nPage); break;
        case SB_PAGEDOWN: s->top += static_cast<int>(si.nPage); break;
        case SB_THUMBTRACK:
        case SB_THUMBPOSITION: s->top = si.nTrackPos; break;
        case SB_TOP: s->top = 0; break;
        case SB_BOTTOM: s->top = si.nMax; break;
        default: return 0;
      }
      UpdateScroll(hwnd, s);
      return 0;
    }
    case WM_MOUSEWHEEL:
      s->top -= 3 * (GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
      UpdateScroll(hwnd, s);
      return 0;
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

void RegisterTreeViewClass() { RegisterControlClass(WC_TREEVIEW, TreeProc, CS_DBLCLKS, IDC_ARROW); }

}  // namespace mv::controls_detail
