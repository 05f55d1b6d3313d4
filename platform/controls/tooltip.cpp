// Tooltips: a small top-most popup that shows a tool's text once the
// pointer has rested on the tool for the initial delay, and hides it after
// the auto-pop delay, on a click or when the pointer leaves. Mouse
// messages reach it through TTM_RELAYEVENT (or, for TTF_SUBCLASS tools,
// from the tool window itself). The tool's window hears TTN_GETDISPINFO for
// callback texts, TTN_SHOW before the tip appears (a non-zero answer means
// it placed the tip itself) and TTN_POP when it goes. Delays run on the
// window system's timers, so on the current clock.
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/controls/common_controls_internal.h"

namespace mv::controls_detail {
namespace {

constexpr UINT_PTR kShowTimer = 1, kPopTimer = 2, kReshowTimer = 3;
constexpr int kTipMargin = 3;
constexpr const char16_t* kRelayProp = u"mv.tooltip.relay";

struct Tool {
  UINT flags = 0;
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  RECT rect{};
  std::u16string text;
  bool callback = false;
  LPARAM lParam = 0;
};

struct TipState {
  std::vector<Tool> tools;
  bool active = true;
  int current = -1;     // the tool under the pointer
  bool shown = false;
  bool suppressed = false;  // a click hid the tip; it stays hidden until another tool
  std::uint64_t lastHide = 0;
  UINT initial = 0, autopop = 0, reshow = 0;  // 0: follow the double-click time
  int maxWidth = -1;
  COLORREF bk = CLR_DEFAULT, fg = CLR_DEFAULT;
  HFONT font = nullptr;
  std::u16string shownText;
  POINT trackPos{};
};

UINT Initial(const TipState* s) { return s->initial ? s->initial : GetDoubleClickTime(); }
UINT AutoPop(const TipState* s) { return s->autopop ? s->autopop : 10 * GetDoubleClickTime(); }
UINT Reshow(const TipState* s) { return s->reshow ? s->reshow : std::max(1u, GetDoubleClickTime() / 5); }

bool Same(const Tool& t, HWND hwnd, UINT_PTR id) { return t.hwnd == hwnd && t.id == id; }
int Find(const TipState* s, HWND hwnd, UINT_PTR id) {
  for (std::size_t i = 0; i < s->tools.size(); ++i)
    if (Same(s->tools[i], hwnd, id)) return static_cast<int>(i);
  return -1;
}

RECT ToolRect(const Tool& t) {
  if (t.flags & TTF_IDISHWND) {
    RECT r{};
    GetClientRect(reinterpret_cast<HWND>(t.id), &r);
    return r;
  }
  return t.rect;
}
// The window whose client coordinates the tool's area is in.
HWND ToolWindow(const Tool& t) { return (t.flags & TTF_IDISHWND) ? reinterpret_cast<HWND>(t.id) : t.hwnd; }

// The tool under a screen point, or -1.
int ToolAt(const TipState* s, POINT screen) {
  for (std::size_t i = 0; i < s->tools.size(); ++i) {
    const Tool& t = s->tools[i];
    if (t.flags & TTF_TRACK) continue;
    HWND w = ToolWindow(t);
    if (!IsWindow(w) || !IsWindowVisible(w)) continue;
    POINT p = screen;
    ScreenToClient(w, &p);
    const RECT r = ToolRect(t);
    if (!PtInRect(&r, p)) continue;
    // A tool's area counts only where its window is the one under the pointer.
    HWND under = WindowFromPoint(screen);
    if (under && under != w && !IsChild(w, under)) continue;
    return static_cast<int>(i);
  }
  return -1;
}

LRESULT NotifyTool(HWND tip, const Tool& t, UINT code, NMHDR* hdr) {
  hdr->hwndFrom = tip;
  hdr->idFrom = t.id;
  hdr->code = code;
  if (!IsWindow(t.hwnd)) return 0;
  return SendMessageW(t.hwnd, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(hdr));
}

std::u16string TextFor(HWND tip, TipState* s, int index) {
  Tool& t = s->tools[static_cast<std::size_t>(index)];
  if (!t.callback) return t.text;
  NMTTDISPINFOW di{};
  di.uFlags = t.flags & TTF_IDISHWND;
  di.lParam = t.lParam;
  const Tool copy = t;
  NotifyTool(tip, copy, TTN_GETDISPINFOW, &di.hdr);
  std::u16string text;
  if (di.lpszText && di.lpszText != LPSTR_TEXTCALLBACKW && !IS_INTRESOURCE(di.lpszText)) text = di.lpszText;
  else text = std::u16string(di.szText, std::find(di.szText, di.szText + 80, u'\0'));
  s = StateOf<TipState>(tip);
  if (s && (di.uFlags & TTF_DI_SETITEM)) {
    const int again = Find(s, copy.hwnd, copy.id);
    if (again >= 0) {
      s->tools[static_cast<std::size_t>(again)].text = text;
      s->tools[static_cast<std::size_t>(again)].callback = false;
    }
  }
  return text;
}

UINT TextFormat(HWND tip, const TipState* s) {
  UINT fmt = DT_LEFT | DT_NOCLIP | DT_EXPANDTABS;
  if (StyleOf(tip) & TTS_NOPREFIX) fmt |= DT_NOPREFIX;
  fmt |= s->maxWidth > 0 ? DT_WORDBREAK : DT_SINGLELINE;
  return fmt;
}

SIZE TipSize(HWND tip, const TipState* s, const std::u16string& text) {
  MeasureDc m(s->font);
  RECT r{0, 0, s->maxWidth > 0 ? s->maxWidth : 10000, 0};
  DrawTextW(m.dc(), text.c_str(), static_cast<int>(text.size()), &r, TextFormat(tip, s) | DT_CALCRECT);
  return SIZE{r.right + 2 * kTipMargin + 2, r.bottom + 2 * kTipMargin + 2};
}

void Hide(HWND tip, TipState* s) {
  KillTimer(tip, kPopTimer);
  if (!s->shown) return;
  s->shown = false;
  s->lastHide = static_cast<std::uint64_t>(GetMessageTime());
  SetWindowPos(tip, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (s->current >= 0 && s->current < static_cast<int>(s->tools.size())) {
    NMHDR hdr{};
    NotifyTool(tip, s->tools[static_cast<std::size_t>(s->current)], TTN_POP, &hdr);
  }
}

bool OwnerActive(HWND tip, const Tool& t) {
  if (StyleOf(tip) & TTS_ALWAYSTIP) return true;
  HWND root = GetAncestor(t.hwnd, GA_ROOT);
  HWND active = GetActiveWindow();
  return active && (active == root || GetAncestor(active, GA_ROOTOWNER) == GetAncestor(root, GA_ROOTOWNER));
}

void Show(HWND tip, TipState* s, int index, const POINT* at) {
  if (index < 0 || index >= static_cast<int>(s->tools.size()) || !s->active) return;
  const Tool tool = s->tools[static_cast<std::size_t>(index)];
  if (!OwnerActive(tip, tool)) return;
  const std::u16string text = TextFor(tip, s, index);
  s = StateOf<TipState>(tip);
  if (!s || text.empty()) return;
  s->shownText = text;
  const SIZE size = TipSize(tip, s, text);
  POINT pos{};
  if (at) {
    pos = *at;
  } else if (tool.flags & TTF_CENTERTIP) {
    RECT r = ToolRect(tool);
    POINT c{(r.left + r.right) / 2, r.bottom};
    ClientToScreen(ToolWindow(tool), &c);
    pos = POINT{c.x - size.cx / 2, c.y + 2};
  } else {
    GetCursorPos(&pos);
    pos.y += 20;  // below the arrow cursor
  }
  SetWindowPos(tip, HWND_TOPMOST, pos.x, pos.y, size.cx, size.cy, SWP_NOACTIVATE);
  // A non-zero answer means the owner moved the tip itself: it stays there.
  NMHDR hdr{};
  NotifyTool(tip, tool, TTN_SHOW, &hdr);
  s = StateOf<TipState>(tip);
  if (!s) return;
  s->shown = true;
  s->suppressed = false;
  SetWindowPos(tip, HWND_TOPMOST, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  InvalidateRect(tip, nullptr, TRUE);
  if (!(tool.flags & TTF_TRACK)) SetTimer(tip, kPopTimer, AutoPop(s), nullptr);
}

void OnRelay(HWND tip, TipState* s, const MSG& msg) {
  if (!s->active) return;
  switch (msg.message) {
    case WM_MOUSEMOVE: {
      POINT screen{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
      ClientToScreen(msg.hwnd, &screen);
      const int tool = ToolAt(s, screen);
      if (tool == s->current) return;
      const bool wasShown = s->shown;
      Hide(tip, s);
      KillTimer(tip, kShowTimer);
      KillTimer(tip, kReshowTimer);
      s->current = tool;
      s->suppressed = false;
      if (tool < 0) return;
      // Moving straight from one tip to the next tool shows it after the
      // short reshow delay.
      const std::uint64_t now = static_cast<std::uint64_t>(GetMessageTime());
      const bool quick = wasShown || (now - s->lastHide) < Reshow(s);
      SetTimer(tip, quick ? kReshowTimer : kShowTimer, quick ? Reshow(s) : Initial(s), nullptr);
      return;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MOUSEWHEEL:
      KillTimer(tip, kShowTimer);
      KillTimer(tip, kReshowTimer);
      Hide(tip, s);
      s->suppressed = s->current >= 0;
      return;
    default: return;
  }
}

void Paint(HWND tip, TipState* s, HDC dc) {
  RECT r;
  GetClientRect(tip, &r);
  FillSolidRect(dc, &r, s->bk == CLR_DEFAULT ? GetSysColor(COLOR_INFOBK) : s->bk);
  FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
  HGDIOBJ old = SelectObject(dc, EffectiveFont(s->font));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, s->fg == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : s->fg);
  InflateRect(&r, -(kTipMargin + 1), -(kTipMargin + 1));
  DrawTextW(dc, s->shownText.c_str(), static_cast<int>(s->shownText.size()), &r, TextFormat(tip, s));
  SelectObject(dc, old);
}

// ---- TTF_SUBCLASS: the tool window relays its own mouse messages ----
struct Relay {
  WNDPROC old = nullptr;
  std::vector<HWND> tips;
};

LRESULT RelayProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* r = reinterpret_cast<Relay*>(GetPropW(hwnd, kRelayProp));
  if (!r) return DefWindowProcW(hwnd, message, wParam, lParam);
  const WNDPROC old = r->old;
  if ((message >= WM_MOUSEFIRST && message <= WM_MOUSELAST)) {
    MSG msg{hwnd, message, wParam, lParam, static_cast<DWORD>(GetMessageTime()), {}};
    const std::vector<HWND> tips = r->tips;
    for (HWND tip : tips)
      if (IsWindow(tip)) SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
  }
  if (message == WM_NCDESTROY) {
    std::unique_ptr<Relay> owned(r);
    RemovePropW(hwnd, kRelayProp);
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
  }
  return CallWindowProcW(old, hwnd, message, wParam, lParam);
}

void Subclass(HWND window, HWND tip) {
  if (!IsWindow(window)) return;
  auto* r = reinterpret_cast<Relay*>(GetPropW(window, kRelayProp));
  if (!r) {
    auto owned = std::make_unique<Relay>();
    owned->old = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
    r = owned.release();
    SetPropW(window, kRelayProp, reinterpret_cast<HANDLE>(r));
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RelayProc));
  }
  if (std::find(r->tips.begin(), r->tips.end(), tip) == r->tips.end()) r->tips.push_back(tip);
}

Tool ToolFrom(const TOOLINFOW& ti) {
  Tool t;
  t.flags = ti.uFlags;
  t.hwnd = ti.hwnd;
  t.id = ti.uId;
  t.rect = ti.rect;
  t.callback = ti.lpszText == LPSTR_TEXTCALLBACKW;
  if (!t.callback && ti.lpszText && !IS_INTRESOURCE(ti.lpszText)) t.text = ti.lpszText;
  t.lParam = ti.lParam;
  return t;
}

void FillInfo(const Tool& t, TOOLINFOW* out) {
  out->uFlags = t.flags;
  out->hwnd = t.hwnd;
  out->uId = t.id;
  out->rect = t.rect;
  out->lParam = t.lParam;
  if (t.callback) out->lpszText = LPSTR_TEXTCALLBACKW;
  else if (out->lpszText && out->lpszText != LPSTR_TEXTCALLBACKW) CopyText(t.text, out->lpszText, 80);
}

LRESULT TooltipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  TipState* s = StateOf<TipState>(hwnd);
  if (!s && message != WM_NCCREATE) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      AttachState(hwnd, std::make_unique<TipState>());
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_NCDESTROY:
      DetachState<TipState>(hwnd);
      return DefWindowProcW(hwnd, message, wParam, lParam);
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s->font);
    case TTM_ADDTOOLW: {
      const auto* ti = reinterpret_cast<const TOOLINFOW*>(lParam);
      if (!ti) return FALSE;
      Tool t = ToolFrom(*ti);
      const int existing = Find(s, t.hwnd, t.id);
      if (existing >= 0) s->tools[static_cast<std::size_t>(existing)] = t;
      else s->tools.push_back(t);
      if (t.flags & TTF_SUBCLASS) Subclass(ToolWindow(t), hwnd);
      return TRUE;
    }
    case TTM_DELTOOLW: {
      const auto* ti = reinterpret_cast<const TOOLINFOW*>(lParam);
      if (!ti) return 0;
      const int i = Find(s, ti->hwnd, ti->uId);
      if (i < 0) return 0;
      if (i == s->current) {
        Hide(hwnd, s);
        KillTimer(hwnd, kShowTimer);
        KillTimer(hwnd, kReshowTimer);
        s->current = -1;
      } else if (i < s->current) {
        --s->current;
      }
      s->tools.erase(s->tools.begin() + i);
      return 0;
    }
    case TTM_NEWTOOLRECTW:
    case TTM_SETTOOLINFOW:
    case TTM_UPDATETIPTEXTW: {
      const auto* ti = reinterpret_cast<const TOOLINFOW*>(lParam);
      if (!ti) return 0;
      const int i = Find(s, ti->hwnd, ti->uId);
      if (i < 0) return 0;
      Tool& t = s->tools[static_cast<std::size_t>(i)];
      if (message == TTM_NEWTOOLRECTW) {
        t.rect = ti->rect;
      } else if (message == TTM_SETTOOLINFOW) {
        t = ToolFrom(*ti);
      } else {
        t.callback = ti->lpszText == LPSTR_TEXTCALLBACKW;
        t.text = t.callback || !ti->lpszText || IS_INTRESOURCE(ti->lpszText) ? std::u16string() : std::u16string(ti->lpszText);
        if (s->shown && i == s->current) {
          s->shownText = TextFor(hwnd, s, i);
          InvalidateRect(hwnd, nullptr, TRUE);
        }
      }
      return 0;
    }
    case TTM_GETTOOLINFOW: {
      auto* ti = reinterpret_cast<TOOLINFOW*>(lParam);
      if (!ti) return FALSE;
      const int i = Find(s, ti->hwnd, ti->uId);
      if (i < 0) return FALSE;
      FillInfo(s->tools[static_cast<std::size_t>(i)], ti);
      return TRUE;
    }
    case TTM_GETTEXTW: {
      auto* ti = reinterpret_cast<TOOLINFOW*>(lParam);
      if (!ti || !ti->lpszText) return 0;
      const int i = Find(s, ti->hwnd, ti->uId);
      const int capacity = wParam ? static_cast<int>(wParam) : 80;
      if (i < 0) {
        ti->lpszText[0] = u'\0';
        return 0;
      }
      CopyText(TextFor(hwnd, s, i), ti->lpszText, capacity);
      return 0;
    }
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(s->tools.size());
    case TTM_ENUMTOOLSW: {
      auto* ti = reinterpret_cast<TOOLINFOW*>(lParam);
      if (!ti || wParam >= s->tools.size()) return FALSE;
      FillInfo(s->tools[wParam], ti);
      return TRUE;
    }
    case TTM_GETCURRENTTOOLW: {
      const bool has = s->current >= 0 && s->current < static_cast<int>(s->tools.size());
      auto* ti = reinterpret_cast<TOOLINFOW*>(lParam);
      if (has && ti) FillInfo(s->tools[static_cast<std::size_t>(s->current)], ti);
      return has ? TRUE : FALSE;
    }
    case TTM_HITTESTW: {
      auto* info = reinterpret_cast<TTHITTESTINFOW*>(lParam);
      if (!info) return FALSE;
      POINT screen = info->pt;
      ClientToScreen(info->hwnd, &screen);
      const int i = ToolAt(s, screen);
      if (i < 0 || s->tools[static_cast<std::size_t>(i)].hwnd != info->hwnd) return FALSE;
      FillInfo(s->tools[static_cast<std::size_t>(i)], &info->ti);
      return TRUE;
    }
    case TTM_RELAYEVENT: {
      const auto* msg = reinterpret_cast<const MSG*>(lParam);
      if (msg) OnRelay(hwnd, s, *msg);
      return 0;
    }
    case TTM_ACTIVATE:
      s->active = wParam != 0;
      if (!s->active) {
        KillTimer(hwnd, kShowTimer);
        KillTimer(hwnd, kReshowTimer);
        Hide(hwnd, s);
        s->current = -1;
      }
      return 0;
    case TTM_SETDELAYTIME: {
      const int ms = static_cast<int>(static_cast<SHORT>(LOWORD(lParam)));
      const UINT v = ms < 0 ? 0 : static_cast<UINT>(ms);
      switch (wParam) {
        case TTDT_AUTOMATIC:
          s->initial = v;
          s->autopop = v * 10;
          s->reshow = v ? std::max(1u, v / 5) : 0;
          break;
        case TTDT_INITIAL: s->initial = v; break;
        case TTDT_AUTOPOP: s->autopop = v; break;
        case TTDT_RESHOW: s->reshow = v; break;
        default: break;
      }
      return 0;
    }
    case TTM_GETDELAYTIME:
      switch (wParam) {
        case TTDT_INITIAL: return Initial(s);
        case TTDT_AUTOPOP: return AutoPop(s);
        case TTDT_RESHOW: return Reshow(s);
        default: return 0;
      }
    case TTM_POP:
      KillTimer(hwnd, kShowTimer);
      KillTimer(hwnd, kReshowTimer);
      Hide(hwnd, s);
      return 0;
    case TTM_UPDATE:
      if (s->shown) {
        s->shownText = TextFor(hwnd, s, s->current);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case TTM_SETMAXTIPWIDTH: {
      const int old = s->maxWidth;
      s->maxWidth = static_cast<int>(lParam);
      return old;
    }
    case TTM_GETMAXTIPWIDTH: return s->maxWidth;
    case TTM_SETTIPBKCOLOR: s->bk = static_cast<COLORREF>(wParam); return 0;
    case TTM_SETTIPTEXTCOLOR: s->fg = static_cast<COLORREF>(wParam); return 0;
    case TTM_GETTIPBKCOLOR: return s->bk == CLR_DEFAULT ? GetSysColor(COLOR_INFOBK) : s->bk;
    case TTM_GETTIPTEXTCOLOR: return s->fg == CLR_DEFAULT ? GetSysColor(COLOR_INFOTEXT) : s->fg;
    case TTM_TRACKPOSITION:
      s->trackPos = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      if (s->shown) SetWindowPos(hwnd, HWND_TOPMOST, s->trackPos.x, s->trackPos.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
      return 0;
    case TTM_TRACKACTIVATE: {
      const auto* ti = reinterpret_cast<const TOOLINFOW*>(lParam);
      if (!ti) return 0;
      const int i = Find(s, ti->hwnd, ti->uId);
      if (i < 0) return 0;
      if (wParam) {
        Hide(hwnd, s);
        s->current = i;
        Show(hwnd, s, i, &s->trackPos);
      } else if (s->current == i) {
        Hide(hwnd, s);
        s->current = -1;
      }
      return 0;
    }
    case WM_TIMER:
      if (wParam == kShowTimer || wParam == kReshowTimer) {
        KillTimer(hwnd, wParam);
        if (!s->suppressed) Show(hwnd, s, s->current, nullptr);
      } else if (wParam == kPopTimer) {
        Hide(hwnd, s);
        s->suppressed = true;  // stays down until the pointer moves to another tool
      }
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

void RegisterTooltipClass() { RegisterControlClass(TOOLTIPS_CLASS, TooltipProc, CS_SAVEBITS, IDC_ARROW); }

}  // namespace mv::controls_detail
