// The menu bar of a top-level window: drawn in its frame, opened by a click
// or by the keyboard, and followed from one item to the next while it tracks.
#include <vector>

#include "platform/base/utf16.h"
#include "platform/user/user_internal.h"

namespace mv::user_detail {
namespace {

constexpr int kBarItemPadding = 7;

std::u16string BarItemText(HMENU bar, int index) {
  char16_t text[256];
  const int n = GetMenuStringW(bar, static_cast<UINT>(index), text, 256, MF_BYPOSITION);
  return std::u16string(text, static_cast<std::size_t>(std::max(n, 0)));
}

// Item rectangles in window coordinates, laid out left to right in the bar;
// items past its right end are left out.
std::vector<RECT> BarItemRects(const Window* w, HDC dc) {
  std::vector<RECT> rects;
  const RECT band = MenuBarRect(w);
  const int count = GetMenuItemCount(w->menu);
  if (count <= 0 || band.right <= band.left) return rects;
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  int left = band.left;
  for (int i = 0; i < count && left < band.right; ++i) {
    const std::u16string text = BarItemText(w->menu, i);
    RECT extent{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent, DT_SINGLELINE | DT_CALCRECT);
    const int right = std::min<int>(band.right, left + extent.right + 2 * kBarItemPadding);
    rects.push_back(RECT{left, band.top, right, band.bottom});
    left = right;
  }
  SelectObject(dc, oldFont);
  return rects;
}

// The same rectangles for code without a device context at hand.
std::vector<RECT> MeasureBarItems(const Window* w) {
  HDC dc = CreateCompatibleDC(nullptr);
  std::vector<RECT> rects = BarItemRects(w, dc);
  DeleteDC(dc);
  return rects;
}

int HotBarItem(const Window* w) {
  const MenuBarHandover* h = CurrentMenuBarHandover();
  return h && h->bar == w->hwnd ? h->current : -1;
}

void RepaintMenuBar(HWND hwnd) {
  Window* w = GetLive(hwnd);
  if (!w) return;
  if (HDC dc = GetWindowDC(hwnd)) {
    PaintMenuBar(w, dc);
    ReleaseDC(hwnd, dc);
  }
}

bool ItemEnabled(HMENU bar, int index) {
  return !(GetMenuState(bar, static_cast<UINT>(index), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED));
}

}  // namespace

MenuBarHandover*& CurrentMenuBarHandover() {
  static MenuBarHandover* current = nullptr;
  return current;
}

int MenuBarHandover::ItemAt(POINT screen) const {
  Window* w = GetLive(bar);
  if (!w) return -1;
  RECT wr;
  GetWindowRect(bar, &wr);
  const POINT local{screen.x - wr.left, screen.y - wr.top};
  const std::vector<RECT> rects = MeasureBarItems(w);
  for (std::size_t i = 0; i < rects.size(); ++i)
    if (PtInRect(&rects[i], local)) return static_cast<int>(i);
  return -1;
}

void PaintMenuBar(Window* w, HDC dc) {
  const RECT band = MenuBarRect(w);
  if (band.right <= band.left || !IsMenu(w->menu)) return;
  FillRect(dc, &band, GetSysColorBrush(COLOR_MENU));
  const std::vector<RECT> rects = BarItemRects(w, dc);
  const int hot = HotBarItem(w);
  HGDIOBJ oldFont = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = GetTextColor(dc);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const int index = static_cast<int>(i);
    RECT r = rects[i];
    if (index == hot) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(!ItemEnabled(w->menu, index) ? COLOR_GRAYTEXT
                                 : index == hot                ? COLOR_HIGHLIGHTTEXT
                                                               : COLOR_MENUTEXT));
    const std::u16string text = BarItemText(w->menu, index);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  }
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
}

void TrackMenuBar(HWND hwnd, int item, POINT screen) {
  Window* w = GetLive(hwnd);
  if (!w || !IsMenu(w->menu) || CurrentMenuBarHandover()) return;
  const HMENU bar = w->menu;
  MenuBarHandover handover{hwnd, -1, GetMenuItemCount(bar)};
  if (item < 0) item = handover.ItemAt(screen);
  if (item < 0 || item >= handover.count) return;
  SendMessageW(hwnd, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
  CurrentMenuBarHandover() = &handover;
  while (item >= 0 && IsWindow(hwnd) && GetMenu(hwnd) == bar && IsMenu(bar)) {
    handover.current = item;
    handover.next = -1;
    RepaintMenuBar(hwnd);
    if (!ItemEnabled(bar, item)) break;
    if (HMENU sub = GetSubMenu(bar, item)) {
      RECT r;
      if (!GetMenuItemRect(hwnd, bar, static_cast<UINT>(item), &r)) break;
      TrackPopupMenuEx(sub, TPM_LEFTALIGN | TPM_TOPALIGN, r.left, r.bottom, hwnd, nullptr);
    } else {
      // A command standing in the bar itself runs at once.
      PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(GetMenuItemID(bar, item), 0), 0);
      break;
    }
    item = handover.next;
  }
  CurrentMenuBarHandover() = nullptr;
  RepaintMenuBar(hwnd);
}

void TrackMenuBarKey(HWND hwnd, char16_t key) {
  Window* w = GetLive(hwnd);
  if (!w || !IsMenu(w->menu)) return;
  if (key == 0) {
    TrackMenuBar(hwnd, 0, POINT{});
    return;
  }
  const int count = GetMenuItemCount(w->menu);
  for (int i = 0; i < count; ++i) {
    const std::u16string text = BarItemText(w->menu, i);
    const auto amp = text.find(u'&');
    if (amp != std::u16string::npos && amp + 1 < text.size() && mv::ToUpper(text[amp + 1]) == mv::ToUpper(key)) {
      TrackMenuBar(hwnd, i, POINT{});
      return;
    }
  }
}

}  // namespace mv::user_detail

using namespace mv::user_detail;

BOOL GetMenuItemRect(HWND hwnd, HMENU menu, UINT item, RECT* rect) {
  Window* w = GetLive(hwnd);
  if (!w || !rect || w->menu != menu || !menu) return FALSE;
  const std::vector<RECT> rects = MeasureBarItems(w);
  if (item >= rects.size()) return FALSE;
  RECT wr;
  GetWindowRect(hwnd, &wr);
  *rect = rects[item];
  OffsetRect(rect, wr.left, wr.top);
  return TRUE;
}
