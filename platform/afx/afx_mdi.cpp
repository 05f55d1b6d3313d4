// The MDI client and the MDI frames.
#include "platform/afx/afx_mdi.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/afx/afx_default_prompts.h"
#include "platform/afx/afx_doc_template.h"
#include "platform/afx/afx_resource.h"
#include "platform/afx/afx_win_app.h"

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

namespace {

// What a client knows about its children. Kept beside the window (keyed by
// its handle) from WM_CREATE to WM_NCDESTROY.
struct ClientState {
  HMENU windowMenu = nullptr;
  UINT idFirstChild = AFX_IDM_FIRST_MDICHILD;
  HWND active = nullptr;
  std::vector<HWND> children;  // creation order: the window menu's order
  std::vector<HWND> recent;    // most recently active first: who follows a closed child
  std::vector<HWND> listed;    // the children the window menu shows, by item
  bool separatorAdded = false; // the list's separator is ours to remove
  bool destroying = false;     // the client is going: no more activation
  bool arranging = false;      // icons are being placed
  int cascadeNext = 0;         // the next default place of a new child
};

std::unordered_map<HWND, ClientState>& Clients() {
  static std::unordered_map<HWND, ClientState> clients;
  return clients;
}

ClientState* StateOf(HWND client) {
  auto& clients = Clients();
  const auto it = clients.find(client);
  return it == clients.end() ? nullptr : &it->second;
}

std::function<HWND(HWND, const std::vector<HWND>&)>& MoreWindowsChooser() {
  static std::function<HWND(HWND, const std::vector<HWND>&)> chooser;
  return chooser;
}

void Erase(std::vector<HWND>& list, HWND hwnd) { list.erase(std::remove(list.begin(), list.end(), hwnd), list.end()); }

// A maximised child's window rectangle: its frame and caption hang off the
// client's edges.
RECT MaximizedRect(HWND client, HWND child) {
  RECT r{};
  ::GetClientRect(client, &r);
  ::AdjustWindowRectEx(&r, static_cast<DWORD>(::GetWindowLongPtrW(child, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLongPtrW(child, GWL_EXSTYLE)));
  return r;
}

void RemoveWindowList(ClientState& s) {
  HMENU menu = s.windowMenu;
  s.listed.clear();
  if (!menu || !::IsMenu(menu)) {
    s.separatorAdded = false;
    return;
  }
  int firstRemoved = -1;
  for (int i = ::GetMenuItemCount(menu) - 1; i >= 0; --i) {
    const UINT id = ::GetMenuItemID(menu, i);
    if (id >= s.idFirstChild && id <= s.idFirstChild + 9) {
      ::DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
      firstRemoved = i;
    }
  }
  if (s.separatorAdded && firstRemoved > 0 &&
      (::GetMenuState(menu, static_cast<UINT>(firstRemoved - 1), MF_BYPOSITION) & MF_SEPARATOR))
    ::DeleteMenu(menu, static_cast<UINT>(firstRemoved - 1), MF_BYPOSITION);
  s.separatorAdded = false;
}

void RefreshWindowList(ClientState& s) {
  RemoveWindowList(s);
  if (s.destroying || !s.windowMenu || !::IsMenu(s.windowMenu)) return;
  std::vector<HWND> shown;
  for (HWND child : s.children)
    if (::IsWindowVisible(child)) shown.push_back(child);
  if (shown.empty()) return;
  s.listed.assign(shown.begin(), shown.begin() + std::min<std::size_t>(shown.size(), 9));
  // The active child always has its line: ninth when it lies further down.
  if (s.active && std::find(s.listed.begin(), s.listed.end(), s.active) == s.listed.end() &&
      std::find(shown.begin(), shown.end(), s.active) != shown.end())
    s.listed.back() = s.active;
  ::AppendMenuW(s.windowMenu, MF_SEPARATOR, 0, nullptr);
  s.separatorAdded = true;
  for (std::size_t i = 0; i < s.listed.size(); ++i) {
    const int length = ::GetWindowTextLengthW(s.listed[i]);
    std::u16string title(static_cast<std::size_t>(length) + 1, u'\0');
    title.resize(static_cast<std::size_t>(::GetWindowTextW(s.listed[i], title.data(), length + 1)));
    const std::u16string text = u"&" + std::u16string(1, static_cast<char16_t>(u'1' + i)) + u" " + title;
    ::AppendMenuW(s.windowMenu, MF_STRING | (s.listed[i] == s.active ? MF_CHECKED : MF_UNCHECKED),
                  s.idFirstChild + static_cast<UINT>(i), text.c_str());
  }
  if (shown.size() > 9) ::AppendMenuW(s.windowMenu, MF_STRING, s.idFirstChild + 9, u"&More Windows...");
}

// The frame's menu bar shows the maximised child's state: give it a
// position change to react to.
void NotifyFrame(HWND client) {
  if (HWND frame = ::GetParent(client))
    ::SetWindowPos(frame, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void Activate(HWND client, HWND child) {
  ClientState* s = StateOf(client);
  if (!s || s->destroying || child == s->active) return;
  if (child && std::find(s->children.begin(), s->children.end(), child) == s->children.end()) return;
  HWND old = s->active;
  const bool wasMaximized = old && ::IsZoomed(old);
  if (old) {
    ::SendMessageW(old, WM_NCACTIVATE, FALSE, 0);
    ::SendMessageW(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
  }
  if (!(s = StateOf(client))) return;
  s->active = child;
  if (child) {
    Erase(s->recent, child);
    s->recent.insert(s->recent.begin(), child);
    // Only the active child can be maximised: the state moves along.
    if (wasMaximized && old != child) {
      if (!::IsZoomed(child)) ::ShowWindow(child, SW_SHOWMAXIMIZED);
      if (::IsWindow(old)) ::ShowWindow(old, SW_RESTORE);
    }
    ::SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::SendMessageW(child, WM_NCACTIVATE, TRUE, 0);
    ::SendMessageW(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(child));
    // The keyboard follows when the frame is the active window.
    if (::GetActiveWindow() == ::GetAncestor(client, GA_ROOT) && ::IsWindow(child)) ::SetFocus(child);
  }
  if ((s = StateOf(client))) RefreshWindowList(*s);
  if (wasMaximized) NotifyFrame(client);
}

void ArrangeIcons(HWND client) {
  ClientState* s = StateOf(client);
  if (!s || s->arranging || s->destroying) return;
  s->arranging = true;
  RECT area{};
  ::GetClientRect(client, &area);
  const int w = ::GetSystemMetrics(SM_CXMIN), h = ::GetSystemMetrics(SM_CYMIN);
  int x = area.left, y = area.bottom - h;
  const std::vector<HWND> children = s->children;
  for (HWND child : children) {
    if (!::IsWindow(child) || !::IsIconic(child) || !::IsWindowVisible(child)) continue;
    if (x + w > area.right && x > area.left) {
      x = area.left;
      y -= h;
    }
    ::SetWindowPos(child, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    x += w;
  }
  if ((s = StateOf(client))) s->arranging = false;
}

bool AnyIconic(const ClientState& s) {
  return std::any_of(s.children.begin(), s.children.end(),
                     [](HWND c) { return ::IsIconic(c) && ::IsWindowVisible(c); });
}

// Normal, visible children for tiling and cascading; the maximised one is
// restored first.
std::vector<HWND> ArrangeableChildren(HWND client, ClientState& s, bool skipDisabled) {
  if (s.active && ::IsZoomed(s.active)) {
    ::ShowWindow(s.active, SW_RESTORE);
    NotifyFrame(client);
  }
  std::vector<HWND> out;
  for (HWND child : s.children)
    if (::IsWindowVisible(child) && !::IsIconic(child) && (!skipDisabled || ::IsWindowEnabled(child)))
      out.push_back(child);
  return out;
}

RECT ArrangeArea(HWND client, const ClientState& s) {
  RECT area{};
  ::GetClientRect(client, &area);
  if (AnyIconic(s)) area.bottom -= ::GetSystemMetrics(SM_CYMIN);
  return area;
}

void Tile(HWND client, UINT how) {
  ClientState* s = StateOf(client);
  if (!s) return;
  const std::vector<HWND> wins = ArrangeableChildren(client, *s, (how & MDITILE_SKIPDISABLED) != 0);
  if (wins.empty()) return;
  const RECT area = ArrangeArea(client, *s);
  const int width = area.right - area.left, height = area.bottom - area.top;
  const int total = static_cast<int>(wins.size());
  const bool horizontal = (how & MDITILE_HORIZONTAL) != 0;
  // Lines of windows: columns side by side (vertical tiling) or rows one
  // under another (horizontal); the last line takes what is left over.
  const int perLine = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(total))));
  const int lines = total / perLine;
  int index = 0;
  for (int line = 0; line < lines; ++line) {
    const int count = line == lines - 1 ? total - index : perLine;
    for (int k = 0; k < count; ++k, ++index) {
      RECT r{};
      if (horizontal) {
        r.top = area.top + height * line / lines;
        r.bottom = area.top + height * (line + 1) / lines;
        r.left = area.left + width * k / count;
        r.right = area.left + width * (k + 1) / count;
      } else {
        r.left = area.left + width * line / lines;
        r.right = area.left + width * (line + 1) / lines;
        r.top = area.top + height * k / count;
        r.bottom = area.top + height * (k + 1) / count;
      }
      ::SetWindowPos(wins[static_cast<std::size_t>(index)], nullptr, r.left, r.top, r.right - r.left,
                     r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
}

int CascadeStep() { return ::GetSystemMetrics(SM_CYCAPTION) + ::GetSystemMetrics(SM_CYFRAME); }

void Cascade(HWND client, UINT how) {
  ClientState* s = StateOf(client);
  if (!s) return;
  std::vector<HWND> wins = ArrangeableChildren(client, *s, (how & MDITILE_SKIPDISABLED) != 0);
  if (wins.empty()) return;
  // The least recently active first, so that the active child ends on top.
  std::stable_sort(wins.begin(), wins.end(), [&](HWND a, HWND b) {
    const auto ra = std::find(s->recent.begin(), s->recent.end(), a) - s->recent.begin();
    const auto rb = std::find(s->recent.begin(), s->recent.end(), b) - s->recent.begin();
    return ra > rb;
  });
  const RECT area = ArrangeArea(client, *s);
  const int width = area.right - area.left, height = area.bottom - area.top;
  const int step = CascadeStep();
  const int n = static_cast<int>(wins.size());
  const int cx = std::max(width / 2, width - step * (n - 1));
  const int cy = std::max(height / 2, height - step * (n - 1));
  int offset = 0;
  for (HWND child : wins) {
    if (offset + cx > width || offset + cy > height) offset = 0;
    ::SetWindowPos(child, HWND_TOP, area.left + offset, area.top + offset, cx, cy, SWP_NOACTIVATE);
    offset += step;
  }
  s->cascadeNext = 0;
}

// Where a child asking for the default place and size goes: the next
// cascade step, three quarters of the client.
void PlaceNewChild(HWND client, MDICREATESTRUCT& mcs) {
  ClientState* s = StateOf(client);
  RECT area{};
  ::GetClientRect(client, &area);
  const int width = std::max(1, static_cast<int>(area.right - area.left));
  const int height = std::max(1, static_cast<int>(area.bottom - area.top));
  if (mcs.x == CW_USEDEFAULT) {
    const int step = CascadeStep();
    int place = s ? s->cascadeNext : 0;
    if (place * step + width / 4 > width || place * step + height / 4 > height) place = 0;
    mcs.x = mcs.y = place * step;
    if (s) s->cascadeNext = place + 1;
  }
  if (mcs.cx == CW_USEDEFAULT || mcs.cx <= 0) mcs.cx = width * 3 / 4;
  if (mcs.cy == CW_USEDEFAULT || mcs.cy <= 0) mcs.cy = height * 3 / 4;
}

// Shows a new child as asked (maximised when asked or when the active one
// is) and activates it.
void FinishChildCreation(HWND client, HWND child, DWORD style) {
  ClientState* s = StateOf(client);
  if (!s || !::IsWindow(child)) return;
  const bool maximize = (style & WS_MAXIMIZE) || (s->active && ::IsZoomed(s->active));
  if (style & WS_VISIBLE) {
    ::ShowWindow(child, maximize ? SW_SHOWMAXIMIZED : (style & WS_MINIMIZE) ? SW_SHOWMINNOACTIVE : SW_SHOW);
    Activate(client, child);
  }
  if ((s = StateOf(client))) RefreshWindowList(*s);
}

void Forget(HWND client, HWND child) {
  ClientState* s = StateOf(client);
  if (!s) return;
  const bool wasActive = s->active == child;
  const bool wasMaximized = wasActive && ::IsZoomed(child);
  Erase(s->children, child);
  Erase(s->recent, child);
  if (s->destroying) {
    if (wasActive) s->active = nullptr;
    return;
  }
  if (wasActive) {
    HWND next = nullptr;
    for (HWND candidate : s->recent)
      if (::IsWindowVisible(candidate)) {
        next = candidate;
        break;
      }
    // The closing child hears that it lost the activation, and to whom; it
    // is no longer the active one then, so that the frame's title and menu
    // it updates are those of what comes next.
    s->active = nullptr;
    ::SendMessageW(child, WM_NCACTIVATE, FALSE, 0);
    ::SendMessageW(child, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child), reinterpret_cast<LPARAM>(next));
    if (!(s = StateOf(client))) return;
    s->active = nullptr;
    if (next) {
      if (wasMaximized) ::ShowWindow(next, SW_SHOWMAXIMIZED);
      Activate(client, next);
    }
    if (wasMaximized) NotifyFrame(client);
  }
  if ((s = StateOf(client))) RefreshWindowList(*s);
}

void Next(HWND client, HWND from, bool previous) {
  ClientState* s = StateOf(client);
  if (!s) return;
  std::vector<HWND> shown;
  for (HWND child : s->children)
    if (::IsWindowVisible(child) && ::IsWindowEnabled(child)) shown.push_back(child);
  if (shown.size() < 2) return;
  if (!from) from = s->active;
  const auto it = std::find(shown.begin(), shown.end(), from);
  const std::size_t at = it == shown.end() ? 0 : static_cast<std::size_t>(it - shown.begin());
  const std::size_t n = shown.size();
  Activate(client, shown[previous ? (at + n - 1) % n : (at + 1) % n]);
}

void Maximize(HWND client, HWND child) {
  ClientState* s = StateOf(client);
  if (!s || !::IsWindow(child)) return;
  if (s->active && s->active != child && ::IsZoomed(s->active)) ::ShowWindow(s->active, SW_RESTORE);
  ::ShowWindow(child, SW_SHOWMAXIMIZED);
  Activate(client, child);
  NotifyFrame(client);
}

void Restore(HWND client, HWND child) {
  if (!::IsWindow(child)) return;
  const bool wasIconic = ::IsIconic(child);
  ::ShowWindow(child, SW_RESTORE);
  Activate(client, child);
  if (wasIconic) ArrangeIcons(client);
  NotifyFrame(client);
}

void Minimize(HWND client, HWND child) {
  if (!::IsWindow(child)) return;
  const bool wasMaximized = ::IsZoomed(child);
  ::ShowWindow(child, SW_MINIMIZE);
  ArrangeIcons(client);
  if (wasMaximized) NotifyFrame(client);
}

// After the client changed size: the maximised child fills it again and
// the icons move to its new bottom edge.
void Relayout(HWND client) {
  ClientState* s = StateOf(client);
  if (!s) return;
  if (s->active && ::IsZoomed(s->active)) {
    const RECT r = MaximizedRect(client, s->active);
    ::SetWindowPos(s->active, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ArrangeIcons(client);
}

bool ChooseWindow(HWND client, UINT id) {
  ClientState* s = StateOf(client);
  if (!s || id < s->idFirstChild || id > s->idFirstChild + 9) return false;
  HWND target = nullptr;
  if (id == s->idFirstChild + 9) {
    auto& chooser = MoreWindowsChooser();
    std::vector<HWND> shown;
    for (HWND child : s->children)
      if (::IsWindowVisible(child)) shown.push_back(child);
    target = chooser ? chooser(client, shown) : mv::RunDefaultMoreWindowsChooser(client, shown);
    if (!(s = StateOf(client))) return true;
  } else {
    const std::size_t index = id - s->idFirstChild;
    if (index < s->listed.size()) target = s->listed[index];
  }
  if (!target || std::find(s->children.begin(), s->children.end(), target) == s->children.end()) return true;
  if (::IsIconic(target)) Restore(client, target);
  else Activate(client, target);
  return true;
}

LRESULT MdiClientProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
      ClientState& s = Clients()[hwnd];
      s = ClientState{};
      if (auto* ccs = static_cast<CLIENTCREATESTRUCT*>(cs->lpCreateParams)) {
        s.windowMenu = ccs->hWindowMenu;
        s.idFirstChild = ccs->idFirstChild;
      }
      return 0;
    }
    case WM_DESTROY:
      if (ClientState* s = StateOf(hwnd)) {
        RemoveWindowList(*s);
        s->destroying = true;
      }
      break;
    case WM_NCDESTROY:
      Clients().erase(hwnd);
      break;
    case WM_SIZE:
      Relayout(hwnd);
      break;
    case WM_PARENTNOTIFY:
      // A press anywhere in a child (its view included) activates it; the
      // window system tells mouse activation only to inactive top-level
      // windows, so this is where a click in the active frame shows.
      if (const UINT event = LOWORD(wParam);
          event == WM_LBUTTONDOWN || event == WM_RBUTTONDOWN || event == WM_MBUTTONDOWN) {
        const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        HWND child = ::ChildWindowFromPoint(hwnd, point);
        if (child && child != hwnd) Activate(hwnd, child);
      }
      return 0;
    case WM_MDICREATE: {
      auto* mcs = reinterpret_cast<MDICREATESTRUCT*>(lParam);
      ClientState* s = StateOf(hwnd);
      if (!mcs || !s) return 0;
      PlaceNewChild(hwnd, *mcs);
      const auto id = static_cast<std::uintptr_t>(s->idFirstChild + s->children.size());
      HWND child = ::CreateWindowExW(WS_EX_MDICHILD, mcs->szClass, mcs->szTitle,
                                     (mcs->style | WS_CHILD | WS_CLIPSIBLINGS) & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE),
                                     mcs->x, mcs->y, mcs->cx, mcs->cy, hwnd, reinterpret_cast<HMENU>(id), mcs->hOwner, mcs);
      FinishChildCreation(hwnd, child, mcs->style | WS_VISIBLE);
      return reinterpret_cast<LRESULT>(child);
    }
    case WM_MDIDESTROY:
      if (::IsWindow(reinterpret_cast<HWND>(wParam))) ::DestroyWindow(reinterpret_cast<HWND>(wParam));
      return 0;
    case WM_MDIACTIVATE:
      Activate(hwnd, reinterpret_cast<HWND>(wParam));
      return 0;
    case WM_MDIGETACTIVE: {
      ClientState* s = StateOf(hwnd);
      HWND active = s ? s->active : nullptr;
      if (lParam) *reinterpret_cast<BOOL*>(lParam) = active && ::IsZoomed(active);
      return reinterpret_cast<LRESULT>(active);
    }
    case WM_MDIMAXIMIZE:
      Maximize(hwnd, reinterpret_cast<HWND>(wParam));
      return 0;
    case WM_MDIRESTORE:
      Restore(hwnd, reinterpret_cast<HWND>(wParam));
      return 0;
    case WM_MDINEXT:
      Next(hwnd, reinterpret_cast<HWND>(wParam), lParam != 0);
      return 0;
    case WM_MDITILE:
      Tile(hwnd, static_cast<UINT>(wParam));
      return TRUE;
    case WM_MDICASCADE:
      Cascade(hwnd, static_cast<UINT>(wParam));
      return TRUE;
    case WM_MDIICONARRANGE:
      ArrangeIcons(hwnd);
      return 0;
    case WM_MDISETMENU: {
      ClientState* s = StateOf(hwnd);
      HWND frame = ::GetParent(hwnd);
      HMENU old = ::GetMenu(frame);
      if (!s) return 0;
      auto* frameMenu = reinterpret_cast<HMENU>(wParam);
      auto* windowMenu = reinterpret_cast<HMENU>(lParam);
      if (windowMenu && windowMenu != s->windowMenu) {
        RemoveWindowList(*s);
        s->windowMenu = windowMenu;
      }
      if (frameMenu && frameMenu != old) {
        ::SetMenu(frame, frameMenu);
        ::DrawMenuBar(frame);
      }
      RefreshWindowList(*s);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_MDIREFRESHMENU:
      if (ClientState* s = StateOf(hwnd)) RefreshWindowList(*s);
      return reinterpret_cast<LRESULT>(::GetMenu(::GetParent(hwnd)));
    default:
      break;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND ClientOfChild(HWND child) {
  HWND parent = ::GetParent(child);
  return parent && StateOf(parent) ? parent : nullptr;
}

HWND ActiveChildOf(HWND client) {
  ClientState* s = StateOf(client);
  return s ? s->active : nullptr;
}

}  // namespace

LPCTSTR AfxMdiClientClass() {
  static const char16_t kName[] = u"MDICLIENT";
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (!GetClassInfoExW(nullptr, kName, &wc)) {
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = MdiClientProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_APPWORKSPACE + 1));
    wc.lpszClassName = kName;
    RegisterClassExW(&wc);
  }
  return kName;
}

namespace mv {
void SetMoreWindowsChooser(std::function<HWND(HWND client, const std::vector<HWND>& children)> chooser) {
  MoreWindowsChooser() = std::move(chooser);
}

std::vector<HWND> MdiChildren(HWND client) {
  ClientState* s = StateOf(client);
  return s ? s->children : std::vector<HWND>{};
}
}  // namespace mv

LRESULT DefFrameProcW(HWND frame, HWND client, UINT message, WPARAM wParam, LPARAM lParam) {
  if (client && StateOf(client)) {
    switch (message) {
      case WM_COMMAND: {
        const UINT id = LOWORD(wParam);
        if (ChooseWindow(client, id)) return 0;
        // The active child's system menu commands, when the frame shows them.
        if (id >= 0xF000)
          if (HWND active = ActiveChildOf(client)) return ::SendMessageW(active, WM_SYSCOMMAND, id, lParam);
        break;
      }
      case WM_SETFOCUS:
        if (HWND active = ActiveChildOf(client); active && !::IsIconic(active)) ::SetFocus(active);
        else ::SetFocus(client);
        return 0;
      default:
        break;
    }
  }
  return ::DefWindowProcW(frame, message, wParam, lParam);
}

LRESULT DefMDIChildProcW(HWND child, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND client = ClientOfChild(child);
  if (client) {
    ClientState* s = StateOf(client);
    switch (message) {
      case WM_CREATE:
        if (std::find(s->children.begin(), s->children.end(), child) == s->children.end()) {
          s->children.push_back(child);
          s->recent.push_back(child);
        }
        break;
      case WM_SYSCOMMAND:
        switch (wParam & 0xFFF0) {
          case SC_MAXIMIZE: Maximize(client, child); return 0;
          case SC_RESTORE: Restore(client, child); return 0;
          case SC_MINIMIZE: Minimize(client, child); return 0;
          case SC_NEXTWINDOW: Next(client, child, false); return 0;
          case SC_PREVWINDOW: Next(client, child, true); return 0;
          default: break;
        }
        break;
      case WM_MOUSEACTIVATE:
        if (s->active != child) Activate(client, child);
        return MA_ACTIVATE;
      case WM_CHILDACTIVATE:
      case WM_SETFOCUS:
        if (s->active != child && !s->destroying) Activate(client, child);
        break;
      case WM_SIZE:
        if (wParam == SIZE_MINIMIZED) ArrangeIcons(client);
        break;
      case WM_SETTEXT: {
        const LRESULT result = ::DefWindowProcW(child, message, wParam, lParam);
        if ((s = StateOf(client))) RefreshWindowList(*s);
        return result;
      }
      case WM_DESTROY:
        Forget(client, child);
        break;
      default:
        break;
    }
  }
  return ::DefWindowProcW(child, message, wParam, lParam);
}

BOOL TranslateMDISysAccel(HWND client, MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  HWND active = ActiveChildOf(client);
  if (!active || ::GetKeyState(VK_CONTROL) >= 0) return FALSE;
  switch (msg->wParam) {
    case VK_F4:
      ::SendMessageW(active, WM_SYSCOMMAND, SC_CLOSE, 0);
      return TRUE;
    case VK_F6:
    case VK_TAB:
      Next(client, active, ::GetKeyState(VK_SHIFT) < 0);
      return TRUE;
    default:
      return FALSE;
  }
}

// CMDIFrameWnd.

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
  ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
  ON_COMMAND_EX(ID_WINDOW_ARRANGE, OnMDIWindowCmd)
  ON_COMMAND_EX(ID_WINDOW_CASCADE, OnMDIWindowCmd)
  ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, OnMDIWindowCmd)
  ON_COMMAND_EX(ID_WINDOW_TILE_VERT, OnMDIWindowCmd)
  ON_COMMAND_EX_RANGE(AFX_IDM_FIRST_MDICHILD, AFX_IDM_MORE_WINDOWS, OnMDIWindowCmd)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, OnUpdateMDIWindowCmd)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, OnUpdateMDIWindowCmd)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, OnUpdateMDIWindowCmd)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, OnUpdateMDIWindowCmd)
  ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
  ON_UPDATE_COMMAND_UI_RANGE(AFX_IDM_FIRST_MDICHILD, AFX_IDM_MORE_WINDOWS, OnUpdateWindowListCmd)
END_MESSAGE_MAP()

BOOL CMDIFrameWnd::OnCreateClient(CREATESTRUCT* cs, CCreateContext*) {
  return CreateClient(cs, GetWindowMenuPopup(::GetMenu(m_hWnd)));
}

BOOL CMDIFrameWnd::CreateClient(CREATESTRUCT*, HMENU windowMenu) {
  CLIENTCREATESTRUCT ccs{windowMenu, AFX_IDM_FIRST_MDICHILD};
  RECT r{};
  GetClientRect(&r);
  m_hWndMDIClient = ::CreateWindowExW(0, AfxMdiClientClass(), nullptr,
                                      WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, 0, 0,
                                      r.right, r.bottom, m_hWnd,
                                      reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(AFX_IDW_MDICLIENT)),
                                      nullptr, &ccs);
  return m_hWndMDIClient != nullptr;
}

HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU menuBar) {
  if (!menuBar || !::IsMenu(menuBar)) return nullptr;
  const int count = ::GetMenuItemCount(menuBar);
  for (int i = count - 1; i >= 0; --i) {
    HMENU popup = ::GetSubMenu(menuBar, i);
    if (!popup) continue;
    for (int k = 0; k < ::GetMenuItemCount(popup); ++k) {
      const UINT id = ::GetMenuItemID(popup, k);
      if (id >= ID_WINDOW_NEW && id <= ID_WINDOW_SPLIT) return popup;
    }
  }
  // No window commands: the classic place, before Help.
  return count >= 2 ? ::GetSubMenu(menuBar, count - 2) : nullptr;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* maximized) const {
  if (maximized) *maximized = FALSE;
  if (!m_hWndMDIClient) return nullptr;
  BOOL zoomed = FALSE;
  auto* active = reinterpret_cast<HWND>(::SendMessageW(m_hWndMDIClient, WM_MDIGETACTIVE, 0,
                                                       reinterpret_cast<LPARAM>(&zoomed)));
  auto* child = DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandlePermanent(active));
  if (child && maximized) *maximized = zoomed;
  return child;
}

void CMDIFrameWnd::MDIActivate(CWnd* child) {
  ::SendMessageW(m_hWndMDIClient, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(child->GetSafeHwnd()), 0);
}
void CMDIFrameWnd::MDIMaximize(CWnd* child) {
  ::SendMessageW(m_hWndMDIClient, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(child->GetSafeHwnd()), 0);
}
void CMDIFrameWnd::MDIRestore(CWnd* child) {
  ::SendMessageW(m_hWndMDIClient, WM_MDIRESTORE, reinterpret_cast<WPARAM>(child->GetSafeHwnd()), 0);
}
void CMDIFrameWnd::MDINext() { ::SendMessageW(m_hWndMDIClient, WM_MDINEXT, 0, 0); }
void CMDIFrameWnd::MDIPrev() { ::SendMessageW(m_hWndMDIClient, WM_MDINEXT, 0, 1); }
void CMDIFrameWnd::MDITile() { ::SendMessageW(m_hWndMDIClient, WM_MDITILE, MDITILE_VERTICAL, 0); }
void CMDIFrameWnd::MDITile(int how) { ::SendMessageW(m_hWndMDIClient, WM_MDITILE, static_cast<WPARAM>(how), 0); }
void CMDIFrameWnd::MDICascade() { ::SendMessageW(m_hWndMDIClient, WM_MDICASCADE, 0, 0); }
void CMDIFrameWnd::MDICascade(int how) {
  ::SendMessageW(m_hWndMDIClient, WM_MDICASCADE, static_cast<WPARAM>(how), 0);
}
void CMDIFrameWnd::MDIIconArrange() { ::SendMessageW(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0); }

HMENU CMDIFrameWnd::MDISetMenu(HMENU frameMenu, HMENU windowMenu) {
  return reinterpret_cast<HMENU>(::SendMessageW(m_hWndMDIClient, WM_MDISETMENU,
                                                reinterpret_cast<WPARAM>(frameMenu),
                                                reinterpret_cast<LPARAM>(windowMenu)));
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* active = MDIGetActive();
  return active ? static_cast<CFrameWnd*>(active) : this;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // Context help is the frame's own: its help mode spans every window of
  // the frame, its bars included, not only the active document's.
  CMDIChildWnd* active = nID != ID_CONTEXT_HELP ? MDIGetActive() : nullptr;
  if (active && active->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* msg) {
  if (CFrameWnd::PreTranslateMessage(msg)) return TRUE;
  if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST && m_hWndMDIClient)
    return TranslateMDISysAccel(m_hWndMDIClient, msg);
  return FALSE;
}

HACCEL CMDIFrameWnd::GetDefaultAccelerator() {
  // The active document's table replaces the frame's own.
  if (CMDIChildWnd* active = MDIGetActive(); active && active->m_hAccelTable) return active->m_hAccelTable;
  return m_hAccelTable;
}

void CMDIFrameWnd::OnUpdateFrameMenu(HMENU alternate) {
  if (CMDIChildWnd* active = MDIGetActive()) {
    active->OnUpdateFrameMenu(TRUE, active, alternate);
    return;
  }
  HMENU menu = alternate ? alternate : m_hMenuDefault;
  MDISetMenu(menu, GetWindowMenuPopup(menu));
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  BOOL maximized = FALSE;
  CMDIChildWnd* active = MDIGetActive(&maximized);
  if (active && maximized) {
    // The maximised child has no caption of its own to show.
    const CString text = m_strTitle + u" - [" + active->GetWindowText() + u"]";
    if (GetWindowText() != text) SetWindowText(text);
    return;
  }
  CDocument* doc = active ? active->GetActiveDocument() : nullptr;
  if (addToTitle && doc) UpdateFrameTitleForDocument(doc->GetTitle());
  else UpdateFrameTitleForDocument(active ? static_cast<LPCTSTR>(active->GetTitle()) : nullptr);
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A window of a class of its own keeps that class's handling.
  if (m_pfnSuper && m_pfnSuper != &::DefWindowProcW) return CFrameWnd::DefWindowProc(message, wParam, lParam);
  return ::DefFrameProcW(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

void CMDIFrameWnd::OnWindowNew() {
  CMDIChildWnd* active = MDIGetActive();
  CDocument* doc = active ? active->GetActiveDocument() : nullptr;
  CDocTemplate* docTemplate = doc ? doc->GetDocTemplate() : nullptr;
  if (!docTemplate) return;
  if (CFrameWnd* frame = docTemplate->CreateNewFrame(doc, active)) docTemplate->InitialUpdateFrame(frame, doc);
}

BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT id) {
  switch (id) {
    case ID_WINDOW_ARRANGE: MDIIconArrange(); return TRUE;
    case ID_WINDOW_CASCADE: MDICascade(); return TRUE;
    case ID_WINDOW_TILE_HORZ: MDITile(MDITILE_HORIZONTAL); return TRUE;
    case ID_WINDOW_TILE_VERT: MDITile(MDITILE_VERTICAL); return TRUE;
    default: return m_hWndMDIClient && ChooseWindow(m_hWndMDIClient, id);
  }
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* cmdUI) { cmdUI->Enable(MDIGetActive() != nullptr); }

void CMDIFrameWnd::OnUpdateWindowListCmd(CCmdUI* cmdUI) {
  ClientState* s = m_hWndMDIClient ? StateOf(m_hWndMDIClient) : nullptr;
  if (!s) return;
  const UINT index = cmdUI->m_nID - s->idFirstChild;
  cmdUI->Enable(TRUE);
  if (index < s->listed.size()) cmdUI->SetCheck(s->listed[index] == s->active ? 1 : 0);
}

// CMDIChildWnd.

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
  ON_WM_CREATE()
  ON_WM_SIZE()
  ON_MESSAGE(WM_MDIACTIVATE, OnMDIActivateMessage)
END_MESSAGE_MAP()

BOOL CMDIChildWnd::Create(LPCTSTR className, LPCTSTR title, DWORD style, const RECT& rect, CMDIFrameWnd* parent,
                          CCreateContext* context) {
  if (!parent) parent = DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
  if (!parent || !parent->m_hWndMDIClient) {
    PostNcDestroy();
    return FALSE;
  }
  HWND client = parent->m_hWndMDIClient;
  MDICREATESTRUCT mcs{className, title, nullptr, rect.left, rect.top, CW_USEDEFAULT, CW_USEDEFAULT, style,
                      reinterpret_cast<LPARAM>(context)};
  if (rect.left != CW_USEDEFAULT) {
    mcs.cx = rect.right - rect.left;
    mcs.cy = rect.bottom - rect.top;
  }
  PlaceNewChild(client, mcs);
  ClientState* s = StateOf(client);
  const auto id = static_cast<std::uintptr_t>(s->idFirstChild + s->children.size());
  if (!CreateEx(WS_EX_MDICHILD, className, title,
                (style | WS_CHILD | WS_CLIPSIBLINGS) & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE), mcs.x, mcs.y,
                mcs.cx, mcs.cy, client, reinterpret_cast<HMENU>(id), &mcs))
    return FALSE;
  FinishChildCreation(client, m_hWnd, style);
  return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT resourceId, DWORD style, CWnd* parent, CCreateContext* context) {
  m_nIDHelp = resourceId;
  if (const std::u16string* text = mv::FindStringResource(resourceId)) m_strTitle = text->substr(0, text->find(u'\n'));
  // The template's menu and accelerators serve all its frames.
  if (context)
    if (auto* multi = DYNAMIC_DOWNCAST(CMultiDocTemplate, context->m_pNewDocTemplate)) {
      m_hMenuShared = multi->m_hMenuShared;
      m_hAccelTable = multi->m_hAccelTable;
    }
  auto* frame = DYNAMIC_DOWNCAST(CMDIFrameWnd, parent);
  if (!Create(nullptr, m_strTitle, style | WS_CHILD, RECT{CW_USEDEFAULT, CW_USEDEFAULT, 0, 0}, frame, context))
    return FALSE;
  if (!context) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
  return TRUE;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
  HWND client = m_hWnd ? ::GetParent(m_hWnd) : nullptr;
  HWND frame = client ? ::GetParent(client) : nullptr;
  return DYNAMIC_DOWNCAST(CMDIFrameWnd, CWnd::FromHandlePermanent(frame));
}

void CMDIChildWnd::MDIActivate() {
  if (HWND client = ::GetParent(m_hWnd))
    ::SendMessageW(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIMaximize() {
  if (HWND client = ::GetParent(m_hWnd))
    ::SendMessageW(client, WM_MDIMAXIMIZE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::MDIRestore() {
  if (HWND client = ::GetParent(m_hWnd))
    ::SendMessageW(client, WM_MDIRESTORE, reinterpret_cast<WPARAM>(m_hWnd), 0);
}

void CMDIChildWnd::ActivateFrame(int cmdShow) {
  CMDIFrameWnd* frame = GetMDIFrame();
  BOOL maximized = FALSE;
  if (frame) frame->MDIGetActive(&maximized);
  if (cmdShow == -1) {
    if (maximized) cmdShow = SW_SHOWMAXIMIZED;
    else if (!IsWindowVisible()) cmdShow = SW_SHOWNORMAL;
    else if (::IsIconic(m_hWnd)) cmdShow = SW_RESTORE;
  }
  if (cmdShow != -1) ShowWindow(cmdShow);
  MDIActivate();
  if (HWND client = ::GetParent(m_hWnd)) ::SendMessageW(client, WM_MDIREFRESHMENU, 0, 0);
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL addToTitle) {
  if (GetStyle() & FWS_ADDTOTITLE) {
    CDocument* doc = GetActiveDocument();
    CString text = addToTitle && doc ? doc->GetTitle() : m_strTitle;
    if (m_nWindow > 0) text.AppendFormat(u":%d", m_nWindow);
    if (GetWindowText() != text) SetWindowText(text);
  }
  // The main frame shows the active child's title when it is maximised.
  if (CMDIFrameWnd* frame = GetMDIFrame()) frame->OnUpdateFrameTitle(addToTitle);
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG*) { return FALSE; }

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (m_pfnSuper && m_pfnSuper != &::DefWindowProcW) return CFrameWnd::DefWindowProc(message, wParam, lParam);
  return ::DefMDIChildProcW(m_hWnd, message, wParam, lParam);
}

void CMDIChildWnd::OnUpdateFrameMenu(BOOL activate, CWnd* activateWnd, HMENU menuAlt) {
  CMDIFrameWnd* frame = GetMDIFrame();
  if (!frame) return;
  if (!menuAlt) menuAlt = m_hMenuShared;
  if (menuAlt && activate) {
    frame->MDISetMenu(menuAlt, frame->GetWindowMenuPopup(menuAlt));
  } else if (!activate && !activateWnd) {
    // The last child is going: the frame's own menu comes back.
    frame->MDISetMenu(frame->m_hMenuDefault, frame->GetWindowMenuPopup(frame->m_hMenuDefault));
  } else {
    ::SendMessageW(frame->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
  }
}

int CMDIChildWnd::OnCreate(CREATESTRUCT* cs) {
  auto* mcs = static_cast<MDICREATESTRUCT*>(cs->lpCreateParams);
  return OnCreateHelper(cs, mcs ? reinterpret_cast<CCreateContext*>(mcs->lParam) : nullptr);
}

LRESULT CMDIChildWnd::OnMDIActivateMessage(WPARAM, LPARAM lParam) {
  const bool activate = reinterpret_cast<HWND>(lParam) == m_hWnd;
  CWnd* activateWnd = CWnd::FromHandle(reinterpret_cast<HWND>(lParam));
  Default();
  if (CView* view = GetActiveView()) view->OnActivateView(activate, view, view);
  OnUpdateFrameMenu(activate, activateWnd, nullptr);
  if (CMDIFrameWnd* frame = GetMDIFrame()) frame->OnUpdateFrameTitle(TRUE);
  return 0;
}

void CMDIChildWnd::OnSize(UINT type, int cx, int cy) {
  CFrameWnd::OnSize(type, cx, cy);
  // Maximising or restoring changes what the main frame's title shows.
  if (CMDIFrameWnd* frame = GetMDIFrame()) frame->OnUpdateFrameTitle(TRUE);
}
