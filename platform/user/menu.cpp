// Menus as data, the system menu, menu resources and the simple modal popup
// of TrackPopupMenu.
#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/base/utf16.h"
#include "platform/user/modal_loop.h"
#include "platform/user/resources.h"
#include "platform/user/user_internal.h"

namespace mv::user_detail {
namespace {

struct MenuItem {
  UINT type = MFT_STRING;  // MFT_* bits
  UINT state = 0;          // MFS_* bits
  UINT id = 0;
  HMENU sub = nullptr;
  std::u16string text;
  ULONG_PTR data = 0;
  HBITMAP bitmap = nullptr;
};

struct Menu {
  std::vector<MenuItem> items;
  bool popup = false;
};

struct MenuState {
  std::unordered_map<std::uintptr_t, std::unique_ptr<Menu>> menus;
  std::uintptr_t nextId = 1;
  std::map<std::pair<HINSTANCE, UINT>, std::vector<mv::MenuTemplateItem>> resources;
  std::map<HWND, HMENU> systemMenus;
  HWND trackingPopup = nullptr;
};

MenuState& M() {
  static MenuState state;
  return state;
}

constexpr std::uintptr_t kMenuBase = 0x20000;

Menu* GetMenuData(HMENU h) {
  const auto v = reinterpret_cast<std::uintptr_t>(h);
  if (v < kMenuBase || (v - kMenuBase) % 4) return nullptr;
  auto it = M().menus.find((v - kMenuBase) / 4);
  return it == M().menus.end() ? nullptr : it->second.get();
}

HMENU NewMenu(bool popup) {
  const std::uintptr_t id = M().nextId++;
  auto m = std::make_unique<Menu>();
  m->popup = popup;
  M().menus.emplace(id, std::move(m));
  return reinterpret_cast<HMENU>(kMenuBase + id * 4);
}

// Finds an item by position, or by command searching submenus too.
MenuItem* FindItem(HMENU menu, UINT item, UINT flags, Menu** owner = nullptr, std::size_t* index = nullptr) {
  Menu* m = GetMenuData(menu);
  if (!m) return nullptr;
  if (flags & MF_BYPOSITION) {
    if (item >= m->items.size()) return nullptr;
    if (owner) *owner = m;
    if (index) *index = item;
    return &m->items[item];
  }
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    MenuItem& it = m->items[i];
    if (!it.sub && it.id == item && !(it.type & MFT_SEPARATOR)) {
      if (owner) *owner = m;
      if (index) *index = i;
      return &it;
    }
  }
  for (MenuItem& it : m->items) {
    if (it.sub)
      if (MenuItem* found = FindItem(it.sub, item, flags, owner, index)) return found;
  }
  // A submenu can be addressed by its handle as a command.
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    if (m->items[i].sub && reinterpret_cast<UINT_PTR>(m->items[i].sub) == item) {
      if (owner) *owner = m;
      if (index) *index = i;
      return &m->items[i];
    }
  }
  return nullptr;
}

MenuItem ItemFromFlags(UINT flags, UINT_PTR idOrSub, LPCWSTR text) {
  MenuItem it;
  it.type = flags & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW | MFT_MENUBREAK | MFT_MENUBARBREAK |
                     MFT_RIGHTJUSTIFY | MFT_RADIOCHECK);
  it.state = flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE | MF_DEFAULT);
  if (flags & MF_POPUP) it.sub = reinterpret_cast<HMENU>(idOrSub);
  else it.id = static_cast<UINT>(idOrSub);
  if (flags & MF_BITMAP) it.bitmap = reinterpret_cast<HBITMAP>(const_cast<LPWSTR>(text));
  else if (!(flags & (MF_SEPARATOR | MF_OWNERDRAW)) && text) it.text = text;
  else if ((flags & MF_OWNERDRAW) && text) it.data = reinterpret_cast<ULONG_PTR>(text);
  return it;
}

void DestroyMenuTree(std::uintptr_t id) {
  auto it = M().menus.find(id);
  if (it == M().menus.end()) return;
  std::unique_ptr<Menu> m = std::move(it->second);
  M().menus.erase(it);
  for (const MenuItem& item : m->items) {
    const auto v = reinterpret_cast<std::uintptr_t>(item.sub);
    if (v >= kMenuBase) DestroyMenuTree((v - kMenuBase) / 4);
  }
}

}  // namespace

void ResetMenus() {
  // Handles keep growing across resets, so old ones stay invalid.
  const std::uintptr_t next = M().nextId;
  M() = MenuState();
  M().nextId = next;
}

}  // namespace mv::user_detail

using namespace mv::user_detail;

HMENU CreateMenu() { return NewMenu(false); }

HMENU CreatePopupMenu() { return NewMenu(true); }

BOOL DestroyMenu(HMENU menu) {
  if (!GetMenuData(menu)) return FALSE;  // stale or unknown: tolerated
  DestroyMenuTree((reinterpret_cast<std::uintptr_t>(menu) - 0x20000) / 4);
  for (auto it = M().systemMenus.begin(); it != M().systemMenus.end();)
    it = it->second == menu ? M().systemMenus.erase(it) : std::next(it);
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return GetMenuData(menu) != nullptr; }

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR idOrSubmenu, LPCWSTR text) {
  Menu* m = GetMenuData(menu);
  if (!m) return FALSE;
  if ((flags & MF_POPUP) && !GetMenuData(reinterpret_cast<HMENU>(idOrSubmenu))) return FALSE;
  m->items.push_back(ItemFromFlags(flags, idOrSubmenu, text));
  return TRUE;
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubmenu, LPCWSTR text) {
  Menu* m = GetMenuData(menu);
  if (!m) return FALSE;
  if ((flags & MF_POPUP) && !GetMenuData(reinterpret_cast<HMENU>(idOrSubmenu))) return FALSE;
  Menu* owner = m;
  std::size_t index = m->items.size();
  if (flags & MF_BYPOSITION) {
    index = std::min<std::size_t>(position, m->items.size());  // past the end: append
  } else if (!FindItem(menu, position, MF_BYCOMMAND, &owner, &index)) {
    return FALSE;
  }
  owner->items.insert(owner->items.begin() + static_cast<std::ptrdiff_t>(index),
                      ItemFromFlags(flags, idOrSubmenu, text));
  return TRUE;
}

BOOL ModifyMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR idOrSubmenu, LPCWSTR text) {
  MenuItem* it = FindItem(menu, position, flags);
  if (!it) return FALSE;
  if ((flags & MF_POPUP) && !GetMenuData(reinterpret_cast<HMENU>(idOrSubmenu))) return FALSE;
  *it = ItemFromFlags(flags, idOrSubmenu, text);
  return TRUE;
}

namespace {
BOOL RemoveItem(HMENU menu, UINT position, UINT flags, bool destroySub) {
  Menu* owner = nullptr;
  std::size_t index = 0;
  MenuItem* it = FindItem(menu, position, flags, &owner, &index);
  if (!it) return FALSE;
  const HMENU sub = it->sub;
  owner->items.erase(owner->items.begin() + static_cast<std::ptrdiff_t>(index));
  if (destroySub && sub) DestroyMenu(sub);
  return TRUE;
}
}  // namespace

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) { return RemoveItem(menu, position, flags, true); }
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) { return RemoveItem(menu, position, flags, false); }

int GetMenuItemCount(HMENU menu) {
  Menu* m = GetMenuData(menu);
  return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  Menu* m = GetMenuData(menu);
  if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size()) return 0xFFFFFFFF;
  const MenuItem& it = m->items[static_cast<std::size_t>(position)];
  return it.sub ? 0xFFFFFFFF : it.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  Menu* m = GetMenuData(menu);
  if (!m || position < 0 || static_cast<std::size_t>(position) >= m->items.size()) return nullptr;
  const HMENU sub = m->items[static_cast<std::size_t>(position)].sub;
  return GetMenuData(sub) ? sub : nullptr;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  MenuItem* it = FindItem(menu, item, flags);
  if (!it) return 0xFFFFFFFF;
  const UINT bits = it->type | it->state;
  if (it->sub) {
    Menu* sub = GetMenuData(it->sub);
    const UINT count = sub ? static_cast<UINT>(sub->items.size()) : 0;
    return (count << 8) | (bits & 0xFF) | MF_POPUP;
  }
  return bits;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
  MenuItem* it = FindItem(menu, item, flags);
  if (!it) return 0xFFFFFFFF;
  const DWORD previous = it->state & MF_CHECKED;
  it->state = (it->state & ~MF_CHECKED) | (flags & MF_CHECKED);
  return previous;
}

BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags) {
  MenuItem* it = FindItem(menu, item, flags);
  if (!it) return -1;
  const UINT previous = it->state & (MF_GRAYED | MF_DISABLED);
  it->state = (it->state & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return static_cast<BOOL>(previous);
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int capacity, UINT flags) {
  MenuItem* it = FindItem(menu, item, flags);
  if (!it) return 0;
  const int n = static_cast<int>(it->text.size());
  if (!buffer || capacity <= 0) return n;
  const int copied = std::min(n, capacity - 1);
  std::copy_n(it->text.data(), copied, buffer);
  buffer[copied] = 0;
  return copied;
}

namespace {
void ApplyInfo(MenuItem& it, const MENUITEMINFOW& info) {
  if (info.fMask & (MIIM_TYPE | MIIM_FTYPE)) it.type = info.fType & ~MF_POPUP;
  if ((info.fMask & (MIIM_TYPE | MIIM_STRING)) && !(it.type & (MFT_SEPARATOR | MFT_BITMAP)))
    it.text = info.dwTypeData ? std::u16string(info.dwTypeData) : std::u16string();
  if (info.fMask & MIIM_STATE) it.state = info.fState;
  if (info.fMask & MIIM_ID) it.id = info.wID;
  if (info.fMask & MIIM_SUBMENU) it.sub = GetMenuData(info.hSubMenu) ? info.hSubMenu : nullptr;
  if (info.fMask & MIIM_DATA) it.data = info.dwItemData;
  if (info.fMask & MIIM_BITMAP) it.bitmap = info.hbmpItem;
}
}  // namespace

BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOW* info) {
  MenuItem* it = FindItem(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  if (!it || !info) return FALSE;
  if (info->fMask & (MIIM_TYPE | MIIM_FTYPE)) info->fType = it->type;
  if (info->fMask & MIIM_STATE) info->fState = it->state;
  if (info->fMask & MIIM_ID) info->wID = it->id;
  if (info->fMask & MIIM_SUBMENU) info->hSubMenu = it->sub;
  if (info->fMask & MIIM_DATA) info->dwItemData = it->data;
  if (info->fMask & MIIM_BITMAP) info->hbmpItem = it->bitmap;
  if (info->fMask & (MIIM_TYPE | MIIM_STRING)) {
    if (info->dwTypeData && info->cch > 0) {
      const UINT n = std::min<UINT>(static_cast<UINT>(it->text.size()), info->cch - 1);
      std::copy_n(it->text.data(), n, info->dwTypeData);
      info->dwTypeData[n] = 0;
      info->cch = n;
    } else {
      info->cch = static_cast<UINT>(it->text.size());
    }
  }
  return TRUE;
}

BOOL SetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info) {
  MenuItem* it = FindItem(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  if (!it || !info) return FALSE;
  ApplyInfo(*it, *info);
  return TRUE;
}

BOOL InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info) {
  Menu* m = GetMenuData(menu);
  if (!m || !info) return FALSE;
  Menu* owner = m;
  std::size_t index = m->items.size();
  if (byPosition) index = std::min<std::size_t>(item, m->items.size());
  else if (!FindItem(menu, item, MF_BYCOMMAND, &owner, &index)) return FALSE;
  MenuItem it;
  ApplyInfo(it, *info);
  owner->items.insert(owner->items.begin() + static_cast<std::ptrdiff_t>(index), it);
  return TRUE;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
  Menu* m = GetMenuData(menu);
  if (!m) return FALSE;
  for (MenuItem& it : m->items) it.state &= ~MFS_DEFAULT;
  if (item == 0xFFFFFFFF) return TRUE;  // no default
  MenuItem* it = FindItem(menu, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  if (!it) return FALSE;
  it->state |= MFS_DEFAULT;
  return TRUE;
}

UINT GetMenuDefaultItem(HMENU menu, UINT byPosition, UINT) {
  Menu* m = GetMenuData(menu);
  if (!m) return 0xFFFFFFFF;
  for (std::size_t i = 0; i < m->items.size(); ++i)
    if (m->items[i].state & MFS_DEFAULT) return byPosition ? static_cast<UINT>(i) : m->items[i].id;
  return 0xFFFFFFFF;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
  if (!IsWindow(hwnd)) return nullptr;
  auto& menus = M().systemMenus;
  auto it = menus.find(hwnd);
  if (revert) {
    if (it != menus.end()) {
      DestroyMenu(it->second);
      menus.erase(hwnd);
    }
    return nullptr;
  }
  if (it != menus.end() && IsMenu(it->second)) return it->second;
  HMENU m = CreatePopupMenu();
  AppendMenuW(m, MF_STRING, SC_RESTORE, u"&Restore");
  AppendMenuW(m, MF_STRING, SC_MOVE, u"&Move");
  AppendMenuW(m, MF_STRING, SC_SIZE, u"&Size");
  AppendMenuW(m, MF_STRING, SC_MINIMIZE, u"Mi&nimize");
  AppendMenuW(m, MF_STRING, SC_MAXIMIZE, u"Ma&ximize");
  AppendMenuW(m, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(m, MF_STRING | MF_DEFAULT, SC_CLOSE, u"&Close\tAlt+F4");
  menus[hwnd] = m;
  return m;
}

namespace mv {

HMENU BuildMenu(const std::vector<MenuTemplateItem>& items, bool popup) {
  HMENU menu = popup ? CreatePopupMenu() : CreateMenu();
  for (const MenuTemplateItem& item : items) {
    if (!item.children.empty()) {
      HMENU sub = BuildMenu(item.children, true);
      AppendMenuW(menu, (item.flags & ~MF_SEPARATOR) | MF_POPUP, reinterpret_cast<UINT_PTR>(sub),
                  item.text.c_str());
    } else {
      AppendMenuW(menu, item.flags, item.id, item.text.c_str());
    }
  }
  return menu;
}

void RegisterMenuResource(HINSTANCE module, UINT id, std::vector<MenuTemplateItem> items) {
  M().resources[{module, id}] = std::move(items);
}

}  // namespace mv

HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name) {
  if (!name || !IS_INTRESOURCE(name)) return nullptr;
  const UINT id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name));
  auto it = M().resources.find({instance, id});
  if (it == M().resources.end()) return nullptr;
  return mv::BuildMenu(it->second, false);
}

// ---- the simple popup ----

namespace {

constexpr int kItemHeight = 19;
constexpr int kSeparatorHeight = 8;
constexpr int kMinPopupWidth = 160;
constexpr int kLabelLeft = 18;     // room for a check mark
constexpr int kShortcutGap = 24;   // between the longest label and the shortcuts
constexpr int kArrowRoom = 16;     // for a submenu's arrow at the right

// One open popup: the main one (level 0) or its submenu (level 1).
struct Level {
  HMENU menu = nullptr;
  HWND window = nullptr;
  int hot = -1;
};

struct Tracking {
  explicit Tracking(HMENU m) { levels[0].menu = m; }
  Level levels[2];
  bool subOpen = false;
  UINT chosen = 0;
  Level& Deepest() { return levels[subOpen ? 1 : 0]; }
};

Tracking*& CurrentTracking() {
  static Tracking* t = nullptr;
  return t;
}

int ItemAt(Menu* m, int y) {
  int top = 0;
  for (std::size_t i = 0; i < m->items.size(); ++i) {
    const int h = (m->items[i].type & MFT_SEPARATOR) ? kSeparatorHeight : kItemHeight;
    if (y >= top && y < top + h) return static_cast<int>(i);
    top += h;
  }
  return -1;
}

// An item's text is its label, then after a tab the shortcut shown at the right.
std::pair<std::u16string_view, std::u16string_view> SplitItemText(const std::u16string& text) {
  const std::u16string_view all(text);
  const auto tab = all.find(u'\t');
  if (tab == std::u16string_view::npos) return {all, {}};
  return {all.substr(0, tab), all.substr(tab + 1)};
}

// Wide enough for the longest label and the longest shortcut side by side.
int PopupWidth(const Menu* m) {
  HDC dc = CreateCompatibleDC(nullptr);
  int label = 0, shortcut = 0;
  for (const MenuItem& it : m->items) {
    if (it.type & MFT_SEPARATOR) continue;
    const auto [l, k] = SplitItemText(it.text);
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, l.data(), static_cast<int>(l.size()), &r, DT_SINGLELINE | DT_CALCRECT);
    label = std::max<int>(label, r.right);
    r = RECT{0, 0, 0, 0};
    DrawTextW(dc, k.data(), static_cast<int>(k.size()), &r, DT_SINGLELINE | DT_CALCRECT | DT_NOPREFIX);
    shortcut = std::max<int>(shortcut, r.right);
  }
  DeleteDC(dc);
  return std::max(kMinPopupWidth, kLabelLeft + label + (shortcut ? kShortcutGap + shortcut : 0) + kArrowRoom + 2);
}

// A checked item's mark in the room left of its label, in the text colour:
// a tick, or a dot for an item of a radio group.
void DrawCheckMark(HDC dc, const MenuItem& it, const RECT& row, COLORREF color) {
  if (!(it.state & MF_CHECKED)) return;
  const int cx = row.left + kLabelLeft / 2;
  const int cy = (row.top + row.bottom) / 2;
  if (it.type & MFT_RADIOCHECK) {
    HBRUSH brush = CreateSolidBrush(color);
    HPEN pen = CreatePen(PS_SOLID, 1, color);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Ellipse(dc, cx - 3, cy - 3, cx + 4, cy + 4);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
    return;
  }
  HPEN pen = CreatePen(PS_SOLID, 2, color);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  const POINT tick[3] = {{cx - 4, cy}, {cx - 1, cy + 3}, {cx + 4, cy - 3}};
  Polyline(dc, tick, 3);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

bool Selectable(const MenuItem& it) {
  return !(it.type & MFT_SEPARATOR) && !(it.state & (MF_GRAYED | MF_DISABLED)) && !it.sub;
}

LRESULT PopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      Tracking* t = CurrentTracking();
      const Level* level = t ? &t->levels[GetWindowLongPtrW(hwnd, GWLP_USERDATA) ? 1 : 0] : nullptr;
      Menu* m = level ? GetMenuData(level->menu) : nullptr;
      if (dc && m) {
        RECT cr;
        GetClientRect(hwnd, &cr);
        FillRect(dc, &cr, GetSysColorBrush(COLOR_MENU));
        int top = 0;
        SetBkMode(dc, TRANSPARENT);
        for (std::size_t i = 0; i < m->items.size(); ++i) {
          const MenuItem& it = m->items[i];
          if (it.type & MFT_SEPARATOR) {
            RECT line{2, top + 3, cr.right - 2, top + 4};
            FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
            OffsetRect(&line, 0, 1);
            FillRect(dc, &line, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
            top += kSeparatorHeight;
            continue;
          }
          RECT row{0, top, cr.right, top + kItemHeight};
          const bool hot = static_cast<int>(i) == level->hot;
          if (hot) FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
          const COLORREF color = GetSysColor((it.state & MF_GRAYED) ? COLOR_GRAYTEXT
                                             : hot                  ? COLOR_HIGHLIGHTTEXT
                                                                    : COLOR_MENUTEXT);
          SetTextColor(dc, color);
          DrawCheckMark(dc, it, row, color);
          RECT text{row.left + kLabelLeft, row.top, row.right - kArrowRoom, row.bottom};
          const auto [label, shortcut] = SplitItemText(it.text);
          DrawTextW(dc, label.data(), static_cast<int>(label.size()), &text, DT_SINGLELINE | DT_VCENTER);
          DrawTextW(dc, shortcut.data(), static_cast<int>(shortcut.size()), &text,
                    DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
          text.right = row.right - 4;
          if (it.sub) DrawTextW(dc, u">", 1, &text, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
          top += kItemHeight;
        }
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, message, wParam, lParam);
  }
}

void EnsurePopupClass() {
  WNDCLASSEXW wc{};
  if (GetClassInfoExW(nullptr, u"#32768", &wc)) return;
  wc.cbSize = sizeof wc;
  wc.style = CS_SAVEBITS | CS_DBLCLKS;
  wc.lpfnWndProc = PopupProc;
  wc.lpszClassName = u"#32768";
  RegisterClassExW(&wc);
}

int PopupHeight(const Menu* m) {
  int height = 2;
  for (const MenuItem& it : m->items) height += (it.type & MFT_SEPARATOR) ? kSeparatorHeight : kItemHeight;
  return height;
}

int ItemTop(const Menu* m, int index) {
  int top = 0;
  for (int i = 0; i < index; ++i)
    top += (m->items[static_cast<std::size_t>(i)].type & MFT_SEPARATOR) ? kSeparatorHeight : kItemHeight;
  return top;
}

HWND CreatePopupWindow(HWND owner, int left, int top, const Menu* m, int level) {
  // Kept on the screen, shifted back from its right and bottom edges.
  const int width = PopupWidth(m), height = PopupHeight(m);
  left = std::max(0, std::min(left, GetSystemMetrics(SM_CXSCREEN) - width));
  top = std::max(0, std::min(top, GetSystemMetrics(SM_CYSCREEN) - height));
  HWND popup = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, u"#32768", u"", WS_POPUP | WS_BORDER, left, top,
                               width, height, owner, nullptr, nullptr, nullptr);
  if (popup) {
    SetWindowLongPtrW(popup, GWLP_USERDATA, level);
    ShowWindow(popup, SW_SHOWNA);
  }
  return popup;
}

void CloseSubmenu(Tracking& t) {
  if (!t.subOpen) return;
  t.subOpen = false;
  if (IsWindow(t.levels[1].window)) DestroyWindow(t.levels[1].window);
  t.levels[1] = Level{};
}

// Opens the submenu of the main popup's item `index` beside it; `selectFirst`
// (keyboard) makes its first choosable item the hot one.
void OpenSubmenu(Tracking& t, HWND owner, UINT flags, int index, bool selectFirst) {
  Menu* main = GetMenuData(t.levels[0].menu);
  if (!main || index < 0 || index >= static_cast<int>(main->items.size())) return;
  const MenuItem& item = main->items[static_cast<std::size_t>(index)];
  if (!item.sub || (item.state & (MF_GRAYED | MF_DISABLED))) return;
  if (t.subOpen && t.levels[1].menu == item.sub) return;
  CloseSubmenu(t);
  const HMENU sub = item.sub;
  if (!(flags & TPM_NONOTIFY))
    SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(index, FALSE));
  Menu* data = GetMenuData(sub);
  if (!data || !IsWindow(t.levels[0].window)) return;
  RECT mainRect;
  GetWindowRect(t.levels[0].window, &mainRect);
  t.levels[1].menu = sub;
  t.levels[1].hot = -1;
  if (selectFirst)
    for (std::size_t i = 0; i < data->items.size() && t.levels[1].hot < 0; ++i)
      if (!(data->items[i].type & MFT_SEPARATOR)) t.levels[1].hot = static_cast<int>(i);
  t.subOpen = true;  // before the window exists: its first paint reads the level
  t.levels[1].window = CreatePopupWindow(owner, mainRect.right - 3, mainRect.top + ItemTop(main, index), data, 1);
  if (!t.levels[1].window) t.subOpen = false;
}

}  // namespace

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS*) {
  if (!GetMenuData(menu) || !IsWindow(owner) || CurrentTracking()) return FALSE;
  if (!(flags & TPM_NONOTIFY)) {
    SendMessageW(owner, WM_ENTERMENULOOP, TRUE, 0);
    SendMessageW(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, FALSE));
  }
  Menu* m = GetMenuData(menu);
  if (!m || !IsWindow(owner)) return FALSE;
  const int height = PopupHeight(m);
  int left = x, top = y;
  if (flags & TPM_RIGHTALIGN) left -= PopupWidth(m);
  else if (flags & TPM_CENTERALIGN) left -= PopupWidth(m) / 2;
  if (flags & TPM_BOTTOMALIGN) top -= height;
  else if (flags & TPM_VCENTERALIGN) top -= height / 2;
  EnsurePopupClass();
  Tracking tracking{menu};
  CurrentTracking() = &tracking;
  HWND popup = CreatePopupWindow(owner, left, top, m, 0);
  tracking.levels[0].window = popup;
  bool chosen = false;
  if (popup) {
    SetCapture(popup);
    mv::ModalLoop loop(popup, true, MSGF_MENU);
    const UINT upMessage = (flags & TPM_RIGHTBUTTON) ? WM_RBUTTONUP : WM_LBUTTONUP;
    auto choose = [&](const MenuItem& it) {
      tracking.chosen = it.id;
      chosen = true;
      loop.End();
    };
    MSG msg;
    while (loop.Next(&msg)) {
      if (!GetMenuData(menu) || (tracking.subOpen && !GetMenuData(tracking.levels[1].menu))) break;  // destroyed under us
      const bool mouse = msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST;
      if (mouse && (msg.hwnd == popup || (tracking.subOpen && msg.hwnd == tracking.levels[1].window))) {
        POINT screen{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
        ClientToScreen(msg.hwnd, &screen);
        // The submenu lies over the main popup's edge: it is looked at first.
        int levelIndex = -1, item = -1;
        for (int l = tracking.subOpen ? 1 : 0; l >= 0 && levelIndex < 0; --l) {
          Level& level = tracking.levels[l];
          POINT p = screen;
          ScreenToClient(level.window, &p);
          RECT cr;
          GetClientRect(level.window, &cr);
          if (PtInRect(&cr, p)) {
            levelIndex = l;
            item = ItemAt(GetMenuData(level.menu), p.y);
          }
        }
        MenuBarHandover* bar = CurrentMenuBarHandover();
        const int barItem = bar && levelIndex < 0 ? bar->ItemAt(screen) : -1;
        if (barItem >= 0 && barItem != bar->current &&
            (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONDOWN)) {
          bar->next = barItem;  // the menu bar opens that item's menu instead
          loop.End();
          continue;
        }
        if (msg.message == WM_MOUSEMOVE) {
          if (levelIndex < 0) continue;
          Level& level = tracking.levels[levelIndex];
          if (item != level.hot) {
            level.hot = item;
            InvalidateRect(level.window, nullptr, TRUE);
          }
          if (levelIndex == 0) {
            const Menu* data = GetMenuData(menu);
            if (item >= 0 && data->items[static_cast<std::size_t>(item)].sub) OpenSubmenu(tracking, owner, flags, item, false);
            else if (item >= 0) CloseSubmenu(tracking);
          }
        } else if (levelIndex < 0 && (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN ||
                                      msg.message == WM_MBUTTONDOWN)) {
          loop.End();
        } else if (levelIndex >= 0 && item >= 0 && (msg.message == upMessage || msg.message == WM_LBUTTONUP)) {
          const MenuItem& it = GetMenuData(tracking.levels[levelIndex].menu)->items[static_cast<std::size_t>(item)];
          if (Selectable(it)) choose(it);
          else if (levelIndex == 0 && it.sub) OpenSubmenu(tracking, owner, flags, item, false);
        }
        continue;
      }
      Level& level = tracking.Deepest();
      Menu* data = GetMenuData(level.menu);
      if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        const int n = static_cast<int>(data->items.size());
        auto step = [&](int dir) {
          for (int k = 1; k <= n; ++k) {
            const int i = ((level.hot < 0 ? (dir > 0 ? -1 : n) : level.hot) + dir * k + n * 2) % n;
            if (!(data->items[static_cast<std::size_t>(i)].type & MFT_SEPARATOR)) {
              level.hot = i;
              break;
            }
          }
          InvalidateRect(level.window, nullptr, TRUE);
        };
        const MenuItem* hotItem = level.hot >= 0 ? &data->items[static_cast<std::size_t>(level.hot)] : nullptr;
        MenuBarHandover* bar = CurrentMenuBarHandover();
        const bool opensSub = msg.wParam == VK_RIGHT && hotItem && hotItem->sub && !tracking.subOpen;
        if (bar && bar->count > 0 && !opensSub &&
            ((msg.wParam == VK_LEFT && !tracking.subOpen) || msg.wParam == VK_RIGHT)) {
          // Left and Right walk along the menu bar.
          bar->next = (bar->current + (msg.wParam == VK_RIGHT ? 1 : bar->count - 1)) % bar->count;
          loop.End();
        } else if (msg.wParam == VK_ESCAPE || (msg.wParam == VK_LEFT && tracking.subOpen)) {
          if (tracking.subOpen) CloseSubmenu(tracking);  // back to the main popup
          else loop.End();
        } else if (msg.wParam == VK_DOWN && n) {
          step(1);
        } else if (msg.wParam == VK_UP && n) {
          step(-1);
        } else if ((msg.wParam == VK_RIGHT || msg.wParam == VK_RETURN) && hotItem && hotItem->sub &&
                   !tracking.subOpen) {
          OpenSubmenu(tracking, owner, flags, level.hot, true);
        } else if (msg.wParam == VK_RETURN && hotItem && Selectable(*hotItem)) {
          choose(*hotItem);
        } else {
          TranslateMessage(&msg);
        }
        continue;
      }
      if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
        // A mnemonic picks its item, or opens its submenu.
        const char16_t key = mv::ToUpper(static_cast<char16_t>(msg.wParam));
        bool matched = false;
        for (std::size_t i = 0; i < data->items.size(); ++i) {
          const MenuItem& it = data->items[i];
          const auto amp = it.text.find(u'&');
          if (amp == std::u16string::npos || amp + 1 >= it.text.size() || mv::ToUpper(it.text[amp + 1]) != key)
            continue;
          if (Selectable(it)) {
            matched = true;
            choose(it);
            break;
          }
          if (it.sub && !tracking.subOpen && !(it.state & (MF_GRAYED | MF_DISABLED))) {
            matched = true;
            level.hot = static_cast<int>(i);
            OpenSubmenu(tracking, owner, flags, static_cast<int>(i), true);
            break;
          }
        }
        if (!matched) {
          // The owner may know the character (owner-drawn items).
          const HMENU asked = level.menu;
          const LRESULT r = SendMessageW(owner, WM_MENUCHAR, MAKEWPARAM(msg.wParam, MF_POPUP),
                                         reinterpret_cast<LPARAM>(asked));
          const int index = LOWORD(static_cast<std::uintptr_t>(r));
          data = GetMenuData(asked);
          if (!data || !GetMenuData(menu)) break;
          Level& now = tracking.Deepest();  // the handler may have closed the submenu
          const bool valid = now.menu == asked && index < static_cast<int>(data->items.size());
          switch (HIWORD(static_cast<std::uintptr_t>(r))) {
            case MNC_CLOSE: loop.End(); break;
            case MNC_SELECT:
              if (valid) now.hot = index;
              InvalidateRect(now.window, nullptr, TRUE);
              break;
            case MNC_EXECUTE:
              if (valid && Selectable(data->items[static_cast<std::size_t>(index)]))
                choose(data->items[static_cast<std::size_t>(index)]);
              break;
            default: break;
          }
        }
        continue;
      }
      if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) continue;
      DispatchMessageW(&msg);
    }
    CloseSubmenu(tracking);
    if (GetCapture() == popup) ReleaseCapture();
    DestroyWindow(popup);
  }
  CurrentTracking() = nullptr;
  if (!(flags & TPM_NONOTIFY) && IsWindow(owner)) SendMessageW(owner, WM_EXITMENULOOP, TRUE, 0);
  if (!chosen) return 0;
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(tracking.chosen);
  // The command runs after the popup is gone, from the owner's own loop.
  PostMessageW(owner, WM_COMMAND, MAKEWPARAM(tracking.chosen, 0), 0);
  return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}

BOOL EndMenu() {
  for (Window* t : S().topLevels) {
    if (t->cls->name == u"#32768") {
      SendMessageW(t->hwnd, WM_CANCELMODE, 0, 0);
      return TRUE;
    }
  }
  return FALSE;
}
