// Window positions: SetWindowPos and its messages, show states, deferred
// positioning, rectangles and coordinate mapping, the non-client frame
// layout and hit testing.
#include <algorithm>

#include "platform/user/headless.h"
#include "platform/user/modal_loop.h"
#include "platform/user/user_internal.h"

namespace mv::user_detail {

namespace {

int FrameWidth(DWORD style, DWORD exStyle) {
  if (style & WS_THICKFRAME) return GetSystemMetrics(SM_CXFRAME);
  if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) return GetSystemMetrics(SM_CXDLGFRAME);
  if (style & WS_BORDER) return GetSystemMetrics(SM_CXBORDER);
  return 0;
}

int EdgeWidth(DWORD exStyle) {
  int e = 0;
  if (exStyle & WS_EX_CLIENTEDGE) e += GetSystemMetrics(SM_CXEDGE);
  if (exStyle & WS_EX_STATICEDGE) e += GetSystemMetrics(SM_CXBORDER);
  return e;
}

int CaptionHeight(DWORD style, DWORD exStyle) {
  if ((style & WS_CAPTION) != WS_CAPTION) return 0;
  return GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
}

// Client rectangle for a window rectangle, both in the same coordinates.
RECT ClientFor(const RECT& r, DWORD style, DWORD exStyle, bool hasMenu) {
  RECT c = r;
  const int f = FrameWidth(style, exStyle) + EdgeWidth(exStyle);
  InflateRect(&c, -f, -f);
  c.top += CaptionHeight(style, exStyle);
  if (hasMenu) c.top += GetSystemMetrics(SM_CYMENU);
  if (style & WS_VSCROLL) c.right -= GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) c.bottom -= GetSystemMetrics(SM_CYHSCROLL);
  c.right = std::max(c.right, c.left);
  c.bottom = std::max(c.bottom, c.top);
  return c;
}

void RaiseOwned(Window* owner) {
  // Owned windows stay above their owner.
  State& s = S();
  std::vector<Window*> ownedBy;
  for (Window* t : s.topLevels)
    if (t->owner == owner) ownedBy.push_back(t);
  if (ownedBy.empty()) return;
  for (Window* o : ownedBy) s.topLevels.erase(std::find(s.topLevels.begin(), s.topLevels.end(), o));
  auto at = std::find(s.topLevels.begin(), s.topLevels.end(), owner);
  s.topLevels.insert(at, ownedBy.begin(), ownedBy.end());
  for (Window* o : ownedBy) RaiseOwned(o);
}

void ApplyZOrder(Window* w, HWND after) {
  State& s = S();
  std::vector<Window*>& list = w->parent ? w->parent->children : s.topLevels;
  list.erase(std::find(list.begin(), list.end(), w));
  auto firstNonTopmost = [&] {
    auto it = list.begin();
    while (it != list.end() && ((*it)->exStyle & WS_EX_TOPMOST)) ++it;
    return it;
  };
  if (!w->parent && after == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
  if (!w->parent && after == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
  auto pos = list.begin();
  if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
    pos = (!w->parent && !(w->exStyle & WS_EX_TOPMOST)) ? firstNonTopmost() : list.begin();
  } else if (after == HWND_BOTTOM) {
    pos = list.end();
  } else {
    Window* a = GetLive(after);
    auto it = a ? std::find(list.begin(), list.end(), a) : list.end();
    pos = it == list.end() ? list.begin() : it + 1;
    if (!w->parent && !(w->exStyle & WS_EX_TOPMOST)) pos = std::max(pos, firstNonTopmost());
  }
  list.insert(pos, w);
  if (!w->parent) RaiseOwned(w);
}

RECT ScreenRectOf(const Window* w) {
  const POINT o = WindowOrigin(w);
  return RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
}

// Moves focus and activation away from a window that is being hidden.
void LeaveHiddenWindow(HWND hwnd) {
  Window* w = GetLive(hwnd);
  if (!w) return;
  const HWND focus = GetFocus();
  if (focus && (focus == hwnd || IsChild(hwnd, focus))) {
    if (w->parent) {
      SetFocus(w->parent->hwnd);
    } else {
      S().focus = nullptr;
      Deliver(focus, WM_KILLFOCUS, 0, 0);
    }
  }
  if (!(w = GetLive(hwnd))) return;
  if (GetCapture() && (GetCapture() == hwnd || IsChild(hwnd, GetCapture()))) ReleaseCapture();
  if (!w->parent && S().active == hwnd) {
    // Another visible top-level window takes over: the owner first.
    Window* next = nullptr;
    if (w->owner && ReallyVisible(w->owner) && !(w->owner->style & WS_DISABLED)) next = w->owner;
    for (Window* t : S().topLevels) {
      if (next) break;
      if (t != w && ReallyVisible(t) && !(t->style & WS_DISABLED) &&
          !(t->exStyle & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW)))
        next = t;
    }
    ActivateWindow(next ? next->hwnd : nullptr, WA_ACTIVE);
  }
}

}  // namespace

RECT MenuBarRect(const Window* w) {
  if (!w->menu || w->parent) return RECT{};
  const int f = FrameWidth(w->style, w->exStyle);
  const int top = f + CaptionHeight(w->style, w->exStyle);
  return RECT{f, top, w->rect.right - w->rect.left - f, top + GetSystemMetrics(SM_CYMENU)};
}

LRESULT DefaultNcHitTest(Window* w, POINT screen) {
  const RECT wr = ScreenRectOf(w);
  if (!PtInRect(&wr, screen)) return HTNOWHERE;
  const POINT co = ClientOrigin(w);
  const RECT cr = ClientRectLocal(w);
  const POINT local{screen.x - co.x, screen.y - co.y};
  if (PtInRect(&cr, local)) return HTCLIENT;
  const int x = screen.x - wr.left, y = screen.y - wr.top;
  const int width = wr.right - wr.left, height = wr.bottom - wr.top;
  if (w->style & WS_THICKFRAME) {
    const int f = GetSystemMetrics(SM_CXFRAME);
    const int corner = GetSystemMetrics(SM_CYCAPTION) + f;
    const bool left = x < f, right = x >= width - f, top = y < f, bottom = y >= height - f;
    if (top) return x < corner ? HTTOPLEFT : x >= width - corner ? HTTOPRIGHT : HTTOP;
    if (bottom) return x < corner ? HTBOTTOMLEFT : x >= width - corner ? HTBOTTOMRIGHT : HTBOTTOM;
    if (left) return y < corner ? HTTOPLEFT : y >= height - corner ? HTBOTTOMLEFT : HTLEFT;
    if (right) return y < corner ? HTTOPRIGHT : y >= height - corner ? HTBOTTOMRIGHT : HTRIGHT;
  }
  const int f = FrameWidth(w->style, w->exStyle);
  const int caption = CaptionHeight(w->style, w->exStyle);
  if (caption && y >= f && y < f + caption) {
    const int button = GetSystemMetrics((w->exStyle & WS_EX_TOOLWINDOW) ? SM_CXSMSIZE : SM_CXSIZE);
    int rightEdge = width - f;
    if (w->style & WS_SYSMENU) {
      if (x >= rightEdge - button) return HTCLOSE;
      rightEdge -= button;
      if (!(w->exStyle & WS_EX_TOOLWINDOW)) {
        if ((w->style & WS_MAXIMIZEBOX) && x >= rightEdge - button) return HTMAXBUTTON;
        if (w->style & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) rightEdge -= button;
        if ((w->style & WS_MINIMIZEBOX) && x >= rightEdge - button) return HTMINBUTTON;
        if (x < f + GetSystemMetrics(SM_CXSMICON) + 2) return HTSYSMENU;
      }
    }
    return HTCAPTION;
  }
  const RECT bar = MenuBarRect(w);
  if (PtInRect(&bar, POINT{x, y})) return HTMENU;
  const POINT cs{local.x, local.y};
  const bool inVScroll = (w->style & WS_VSCROLL) && cs.x >= cr.right &&
                         cs.x < cr.right + GetSystemMetrics(SM_CXVSCROLL);
  const bool inHScroll = (w->style & WS_HSCROLL) && cs.y >= cr.bottom &&
                         cs.y < cr.bottom + GetSystemMetrics(SM_CYHSCROLL);
  if (inVScroll && inHScroll) return HTGROWBOX;
  if (inVScroll && cs.y >= cr.top && cs.y < cr.bottom) return HTVSCROLL;
  if (inHScroll && cs.x >= cr.left && cs.x < cr.right) return HTHSCROLL;
  return HTBORDER;
}

LRESULT DefaultNcCalcSize(Window* w, WPARAM calcValid, LPARAM lParam) {
  const bool hasMenu = w->menu && !w->parent;
  if (calcValid) {
    auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
    p->rgrc[0] = ClientFor(p->rgrc[0], w->style, w->exStyle, hasMenu);
  } else {
    auto* r = reinterpret_cast<RECT*>(lParam);
    *r = ClientFor(*r, w->style, w->exStyle, hasMenu);
  }
  return 0;
}

// Moving a window by its caption or sizing it by an edge: the window follows
// the pointer until the button is released; Escape puts it back.
void MoveOrSizeLoop(HWND hwnd, WPARAM command, POINT start) {
  Window* w = GetLive(hwnd);
  if (!w || w->maximized || w->minimized) return;
  const bool sizing = (command & 0xFFF0) == SC_SIZE;
  const WPARAM edge = command & 0x000F;
  if (sizing && (!(w->style & WS_THICKFRAME) || edge < WMSZ_LEFT || edge > WMSZ_BOTTOMRIGHT)) return;
  RECT original;
  GetWindowRect(hwnd, &original);
  POINT parentOrigin{0, 0};
  if (w->parent) parentOrigin = ClientOrigin(w->parent);
  SetCapture(hwnd);
  Deliver(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  auto place = [&](const RECT& screenRect) {
    SetWindowPos(hwnd, nullptr, screenRect.left - parentOrigin.x, screenRect.top - parentOrigin.y,
                 screenRect.right - screenRect.left, screenRect.bottom - screenRect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  };
  {
    mv::ModalLoop loop(hwnd);
    MSG msg;
    while (loop.Next(&msg)) {
      if (msg.hwnd == hwnd && msg.message == WM_MOUSEMOVE) {
        const int dx = msg.pt.x - start.x, dy = msg.pt.y - start.y;
        RECT r = original;
        if (!sizing) {
          OffsetRect(&r, dx, dy);
          Deliver(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
        } else {
          if (edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT) r.left += dx;
          if (edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT) r.right += dx;
          if (edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT) r.top += dy;
          if (edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT) r.bottom += dy;
          Deliver(hwnd, WM_SIZING, edge, reinterpret_cast<LPARAM>(&r));
        }
        if (!GetLive(hwnd)) break;
        place(r);
        continue;
      }
      if (msg.hwnd == hwnd && msg.message == WM_LBUTTONUP) {
        loop.End();
        continue;
      }
      if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
        place(original);
        loop.End();
        continue;
      }
      if (msg.message == WM_KEYUP) continue;
      DispatchMessageW(&msg);
    }
  }
  if (GetCapture() == hwnd) ReleaseCapture();
  if (GetLive(hwnd)) Deliver(hwnd, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace mv::user_detail

using namespace mv::user_detail;

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = GetLive(hwnd);
  if (!w) return FALSE;
  const bool wasVisible = (w->style & WS_VISIBLE) != 0;
  if (wasVisible && (flags & SWP_SHOWWINDOW)) flags &= ~SWP_SHOWWINDOW;
  if (!wasVisible && (flags & SWP_HIDEWINDOW)) flags &= ~SWP_HIDEWINDOW;
  WINDOWPOS pos{hwnd, insertAfter, x, y, cx, cy, flags};
  if (flags & SWP_NOMOVE) {
    pos.x = w->rect.left;
    pos.y = w->rect.top;
  }
  if (flags & SWP_NOSIZE) {
    pos.cx = w->rect.right - w->rect.left;
    pos.cy = w->rect.bottom - w->rect.top;
  }
  if (!(flags & SWP_NOSENDCHANGING)) {
    Deliver(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (!(w = GetLive(hwnd))) return FALSE;
  }
  flags = pos.flags;
  pos.cx = std::max(0, pos.cx);
  pos.cy = std::max(0, pos.cy);
  const RECT oldRect = w->rect;
  const RECT oldScreen = ScreenRectOf(w);
  const RECT oldClient = w->client;
  const RECT newRect{pos.x, pos.y, pos.x + pos.cx, pos.y + pos.cy};
  const bool moved = !(flags & SWP_NOMOVE) && (newRect.left != oldRect.left || newRect.top != oldRect.top);
  const bool sized = !(flags & SWP_NOSIZE) && (pos.cx != oldRect.right - oldRect.left ||
                                                 pos.cy != oldRect.bottom - oldRect.top);
  if (!(flags & SWP_NOZORDER)) ApplyZOrder(w, pos.hwndInsertAfter);
  w->rect = RECT{flags & SWP_NOMOVE ? oldRect.left : newRect.left,
                 flags & SWP_NOMOVE ? oldRect.top : newRect.top,
                 (flags & SWP_NOMOVE ? oldRect.left : newRect.left) +
                     (flags & SWP_NOSIZE ? oldRect.right - oldRect.left : pos.cx),
                 (flags & SWP_NOMOVE ? oldRect.top : newRect.top) +
                     (flags & SWP_NOSIZE ? oldRect.bottom - oldRect.top : pos.cy)};
  if (sized || (flags & SWP_FRAMECHANGED)) {
    NCCALCSIZE_PARAMS params{};
    params.rgrc[0] = w->rect;
    params.rgrc[1] = oldRect;
    params.rgrc[2] = oldClient;
    OffsetRect(&params.rgrc[2], oldRect.left, oldRect.top);
    params.lppos = &pos;
    Deliver(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
    if (!(w = GetLive(hwnd))) return FALSE;
    RECT c = params.rgrc[0];
    OffsetRect(&c, -w->rect.left, -w->rect.top);
    w->client = c;
  }
  if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  const bool shownOrHidden = (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW)) != 0;
  if (!(flags & SWP_NOREDRAW) && (moved || sized || shownOrHidden || !(flags & SWP_NOZORDER) ||
                                  (flags & SWP_FRAMECHANGED)))
    WindowMoved(w, oldScreen, sized || (flags & (SWP_FRAMECHANGED | SWP_SHOWWINDOW)) || !w->surface);
  if (flags & SWP_HIDEWINDOW) LeaveHiddenWindow(hwnd);
  if (!(w = GetLive(hwnd))) return TRUE;
  pos.flags = flags;
  if (!moved) pos.flags |= SWP_NOMOVE;
  if (!sized) pos.flags |= SWP_NOSIZE;
  pos.x = w->rect.left;
  pos.y = w->rect.top;
  pos.cx = w->rect.right - w->rect.left;
  pos.cy = w->rect.bottom - w->rect.top;
  Deliver(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  if (!(w = GetLive(hwnd))) return TRUE;
  if (!w->parent && !(flags & SWP_NOACTIVATE) && !(w->style & WS_CHILD) &&
      ((flags & SWP_SHOWWINDOW) || !(flags & SWP_NOZORDER)) && (w->style & WS_VISIBLE) &&
      !(w->exStyle & WS_EX_NOACTIVATE))
    ActivateWindow(hwnd, WA_ACTIVE);
  return TRUE;
}

BOOL ShowWindow(HWND hwnd, int command) {
  Window* w = GetLive(hwnd);
  if (!w) return FALSE;
  const BOOL wasVisible = (w->style & WS_VISIBLE) ? TRUE : FALSE;
  UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
  const bool child = (w->style & WS_CHILD) != 0;
  if (command == SW_HIDE) {
    if (!wasVisible) return FALSE;
    Deliver(hwnd, WM_SHOWWINDOW, FALSE, 0);
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, flags | SWP_HIDEWINDOW | SWP_NOACTIVATE);
    return wasVisible;
  }
  bool activate = !child;
  RECT target = w->rect;
  switch (command) {
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
      activate = false;
      break;
    case SW_SHOWMINNOACTIVE:
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
      if (command != SW_SHOWMINIMIZED) activate = false;
      if (!w->minimized) {
        if (!w->maximized) w->normalRect = w->rect;
        w->minimized = true;
        w->maximized = false;
        w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
        const int mw = GetSystemMetrics(SM_CXMIN), mh = GetSystemMetrics(SM_CYMIN);
        const RECT work = [] { RECT r{}; SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0); return r; }();
        target = RECT{work.left, work.bottom - mh, work.left + mw, work.bottom};
        flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
      }
      break;
    case SW_SHOWMAXIMIZED:
      if (!w->maximized) {
        if (!w->minimized) w->normalRect = w->rect;
        w->maximized = true;
        w->minimized = false;
        w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
        RECT area{};
        if (w->parent) {
          area = ClientRectLocal(w->parent);
        } else {
          SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        }
        target = area;
        if (w->exStyle & WS_EX_MDICHILD) {
          // A maximised document window hides its whole frame, caption
          // included: the frame's menu carries its buttons.
          AdjustWindowRectEx(&target, w->style, FALSE, w->exStyle);
        } else {
          // The outer frame hangs off the edges; the caption stays in view.
          const int f = FrameWidth(w->style, w->exStyle);
          InflateRect(&target, f, f);
        }
        flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
      }
      break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT:
      if (w->minimized || w->maximized) {
        w->minimized = w->maximized = false;
        w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
        target = w->normalRect;
        flags &= ~(SWP_NOMOVE | SWP_NOSIZE);
      }
      break;
    default:
      break;
  }
  if (!wasVisible) {
    Deliver(hwnd, WM_SHOWWINDOW, TRUE, 0);
    if (!(w = GetLive(hwnd))) return wasVisible;
  }
  if (activate) flags &= ~SWP_NOZORDER;
  else flags |= SWP_NOACTIVATE;
  SetWindowPos(hwnd, HWND_TOP, target.left, target.top, target.right - target.left,
               target.bottom - target.top, flags | SWP_SHOWWINDOW);
  if (!(w = GetLive(hwnd))) return wasVisible;
  if (w->created && (command == SW_SHOWMAXIMIZED || command == SW_SHOWMINIMIZED ||
                     command == SW_MINIMIZE || command == SW_SHOWMINNOACTIVE)) {
    const RECT cr = ClientRectLocal(w);
    Deliver(hwnd, WM_SIZE, w->minimized ? SIZE_MINIMIZED : SIZE_MAXIMIZED,
            MAKELPARAM(cr.right, cr.bottom));
  }
  return wasVisible;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) {
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

struct HDWP__ {
  std::vector<WINDOWPOS> items;
};

HDWP BeginDeferWindowPos(int count) {
  if (count < 0) return nullptr;
  auto* info = new HDWP__;  // owned by the caller until EndDeferWindowPos
  info->items.reserve(static_cast<std::size_t>(count));
  return info;
}

HDWP DeferWindowPos(HDWP info, HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy,
                    UINT flags) {
  if (!info) return nullptr;
  if (!GetLive(hwnd)) {
    delete info;
    return nullptr;
  }
  for (WINDOWPOS& p : info->items)
    if (p.hwnd == hwnd) {
      p = WINDOWPOS{hwnd, insertAfter, x, y, cx, cy, flags};
      return info;
    }
  info->items.push_back(WINDOWPOS{hwnd, insertAfter, x, y, cx, cy, flags});
  return info;
}

BOOL EndDeferWindowPos(HDWP info) {
  if (!info) return FALSE;
  std::unique_ptr<HDWP__> owned(info);
  BOOL ok = TRUE;
  for (const WINDOWPOS& p : owned->items)
    if (GetLive(p.hwnd) &&
        !SetWindowPos(p.hwnd, p.hwndInsertAfter, p.x, p.y, p.cx, p.cy, p.flags))
      ok = FALSE;
  return ok;
}

namespace {
// The desktop has no entry in the window table; its rectangle is the screen.
bool DesktopRect(HWND hwnd, RECT* out) {
  if (hwnd != GetDesktopWindow() || !out) return false;
  const SIZE s = mv::GetScreenSize();
  *out = RECT{0, 0, s.cx, s.cy};
  return true;
}
}  // namespace

BOOL GetWindowRect(HWND hwnd, RECT* out) {
  if (DesktopRect(hwnd, out)) return TRUE;
  Window* w = GetLive(hwnd);
  if (!w || !out) return FALSE;
  *out = ScreenRectOf(w);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* out) {
  if (DesktopRect(hwnd, out)) return TRUE;
  Window* w = GetLive(hwnd);
  if (!w || !out) return FALSE;
  *out = ClientRectLocal(w);
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
  Window* w = GetLive(hwnd);
  if (!w || !point) return FALSE;
  const POINT o = ClientOrigin(w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
  Window* w = GetLive(hwnd);
  if (!w || !point) return FALSE;
  const POINT o = ClientOrigin(w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  POINT a{0, 0}, b{0, 0};
  if (from && from != GetDesktopWindow()) {
    Window* w = GetLive(from);
    if (!w) return 0;
    a = ClientOrigin(w);
  }
  if (to && to != GetDesktopWindow()) {
    Window* w = GetLive(to);
    if (!w) return 0;
    b = ClientOrigin(w);
  }
  const int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* out) {
  Window* w = GetLive(hwnd);
  if (!w || !out) return FALSE;
  out->flags = 0;
  out->showCmd = w->minimized ? SW_SHOWMINIMIZED : w->maximized ? SW_SHOWMAXIMIZED
                 : (w->style & WS_VISIBLE) ? SW_SHOWNORMAL : SW_HIDE;
  out->ptMinPosition = POINT{-1, -1};
  out->ptMaxPosition = POINT{-1, -1};
  RECT normal = (w->minimized || w->maximized) ? w->normalRect : w->rect;
  if (!w->parent) {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    OffsetRect(&normal, -work.left, -work.top);
  }
  out->rcNormalPosition = normal;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* placement) {
  Window* w = GetLive(hwnd);
  if (!w || !placement) return FALSE;
  RECT normal = placement->rcNormalPosition;
  if (!w->parent) {
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    OffsetRect(&normal, work.left, work.top);
  }
  if (w->minimized || w->maximized) {
    w->normalRect = normal;
  } else {
    SetWindowPos(hwnd, nullptr, normal.left, normal.top, normal.right - normal.left,
                 normal.bottom - normal.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowWindow(hwnd, static_cast<int>(placement->showCmd));
  return TRUE;
}

namespace {
// The deepest visible window under a screen point, asking each candidate's
// WM_NCHITTEST so that HTTRANSPARENT windows let the point through.
HWND HitTestIn(const std::vector<Window*>& list, POINT screen, bool askHitTest, LRESULT* hit) {
  std::vector<HWND> handles;
  for (Window* c : list) handles.push_back(c->hwnd);
  for (HWND h : handles) {
    Window* c = GetLive(h);
    if (!c || !(c->style & WS_VISIBLE)) continue;
    const RECT r = ScreenRectOf(c);
    if (!PtInRect(&r, screen)) continue;
    if (c->style & WS_DISABLED) {
      // A disabled child lets its parent take the input; a disabled
      // top-level window takes none.
      if (c->parent) return nullptr;
      *hit = HTERROR;
      return h;
    }
    const POINT co = ClientOrigin(c);
    const RECT cr = ClientRectLocal(c);
    const POINT local{screen.x - co.x, screen.y - co.y};
    if (PtInRect(&cr, local)) {
      LRESULT inner = HTCLIENT;
      if (HWND deeper = HitTestIn(c->children, screen, askHitTest, &inner)) {
        *hit = inner;
        return deeper;
      }
      if (!(c = GetLive(h))) continue;
    }
    LRESULT code = askHitTest ? SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y))
                              : DefaultNcHitTest(c, screen);
    if (code == HTTRANSPARENT) continue;
    *hit = code;
    return h;
  }
  return nullptr;
}
}  // namespace

namespace mv::user_detail {
HWND HitTestScreen(POINT screen, LRESULT* hit) {
  LRESULT code = HTNOWHERE;
  HWND h = HitTestIn(S().topLevels, screen, true, &code);
  if (hit) *hit = code;
  return h;
}
}  // namespace mv::user_detail

HWND WindowFromPoint(POINT screenPoint) {
  LRESULT hit = HTNOWHERE;
  return HitTestIn(S().topLevels, screenPoint, true, &hit);
}

HWND ChildWindowFromPoint(HWND parent, POINT clientPoint) {
  Window* p = GetLive(parent);
  if (!p) return nullptr;
  const RECT cr = ClientRectLocal(p);
  if (!PtInRect(&cr, clientPoint)) return nullptr;
  for (Window* c : p->children) {
    if (PtInRect(&c->rect, clientPoint)) return c->hwnd;
  }
  return parent;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL hasMenu, DWORD exStyle) {
  if (!rect) return FALSE;
  // Inverse of the client computation: grow by what the frame takes.
  RECT probe{0, 0, 1000, 1000};
  const RECT c = ClientFor(probe, style, exStyle, hasMenu);
  rect->left -= c.left;
  rect->top -= c.top;
  rect->right += probe.right - c.right;
  rect->bottom += probe.bottom - c.bottom;
  return TRUE;
}

HMENU GetMenu(HWND hwnd) {
  Window* w = GetLive(hwnd);
  return w && !(w->style & WS_CHILD) ? w->menu : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
  Window* w = GetLive(hwnd);
  if (!w || (w->style & WS_CHILD)) return FALSE;
  w->menu = menu;
  SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  return TRUE;
}

BOOL DrawMenuBar(HWND hwnd) {
  Window* w = GetLive(hwnd);
  if (!w) return FALSE;
  w->framePending = true;
  return TRUE;
}
