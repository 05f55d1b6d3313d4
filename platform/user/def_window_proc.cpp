// The default handling of every message a window procedure passes on.
#include <algorithm>
#include <utility>

#include "platform/user/user_internal.h"

namespace mv::user_detail {
LRESULT DefaultTextMessage(Window* w, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefaultNcCalcSize(Window* w, WPARAM calcValid, LPARAM lParam);
void DefaultPaint(HWND hwnd);
}  // namespace mv::user_detail

using namespace mv::user_detail;

namespace {

HCURSOR CursorForHit(LRESULT hit) {
  std::uintptr_t id = IDC_ARROW;
  switch (hit) {
    case HTLEFT:
    case HTRIGHT: id = IDC_SIZEWE; break;
    case HTTOP:
    case HTBOTTOM: id = IDC_SIZENS; break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT: id = IDC_SIZENWSE; break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
    case HTGROWBOX: id = IDC_SIZENESW; break;
    default: break;
  }
  return LoadCursorW(nullptr, MAKEINTRESOURCEW(id));
}

}  // namespace

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = Get(hwnd);
  if (!w) return 0;
  switch (message) {
    case WM_NCCREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE: return DefaultNcCalcSize(w, wParam, lParam);
    case WM_SETICON: {
      HICON& slot = wParam == ICON_BIG ? w->iconBig : w->iconSmall;
      HICON old = slot;
      slot = reinterpret_cast<HICON>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_GETICON:
      // ICON_SMALL2: the small icon, or the big one to be drawn smaller.
      if (wParam == ICON_BIG) return reinterpret_cast<LRESULT>(w->iconBig);
      if (wParam == ICON_SMALL2 && !w->iconSmall) return reinterpret_cast<LRESULT>(w->iconBig);
      return reinterpret_cast<LRESULT>(w->iconSmall);
    case WM_NCHITTEST:
      return DefaultNcHitTest(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      return DefaultTextMessage(w, message, wParam, lParam);
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_WINDOWPOSCHANGING: {
      // Resizable top-level windows keep to their tracking sizes.
      auto* pos = reinterpret_cast<WINDOWPOS*>(lParam);
      if ((pos->flags & SWP_NOSIZE) || w->parent || !(w->style & WS_THICKFRAME) || w->maximized ||
          w->minimized)
        return 0;
      MINMAXINFO mm{};
      mm.ptMaxSize = POINT{GetSystemMetrics(SM_CXMAXIMIZED), GetSystemMetrics(SM_CYMAXIMIZED)};
      mm.ptMinTrackSize = POINT{GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
      mm.ptMaxTrackSize = POINT{GetSystemMetrics(SM_CXMAXTRACK), GetSystemMetrics(SM_CYMAXTRACK)};
      SendMessageW(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mm));
      pos->cx = std::clamp<int>(pos->cx, mm.ptMinTrackSize.x, std::max(mm.ptMinTrackSize.x, mm.ptMaxTrackSize.x));
      pos->cy = std::clamp<int>(pos->cy, mm.ptMinTrackSize.y, std::max(mm.ptMinTrackSize.y, mm.ptMaxTrackSize.y));
      return 0;
    }
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!(pos->flags & SWP_NOMOVE))
        Deliver(hwnd, WM_MOVE, 0, MAKELPARAM(w->rect.left + w->client.left, w->rect.top + w->client.top));
      if (!(pos->flags & SWP_NOSIZE) && (w = GetLive(hwnd))) {
        const RECT cr = ClientRectLocal(w);
        Deliver(hwnd, WM_SIZE, w->maximized ? SIZE_MAXIMIZED : w->minimized ? SIZE_MINIMIZED : SIZE_RESTORED,
                MAKELPARAM(cr.right, cr.bottom));
      }
      return 0;
    }
    case WM_PAINT:
      DefaultPaint(hwnd);
      return 0;
    case WM_ERASEBKGND:
      if (!w->cls->background) return 0;
      DefaultErase(w, reinterpret_cast<HDC>(wParam));
      return 1;
    case WM_NCPAINT:
      DefaultNcPaint(w);
      return 0;
    case WM_NCACTIVATE:
      w->captionActive = wParam != FALSE;
      w->framePending = true;
      return TRUE;
    case WM_ACTIVATE:
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(hwnd);
      return 0;
    case WM_MOUSEACTIVATE:
      if ((w->style & WS_CHILD) && w->parent) {
        const LRESULT r = SendMessageW(w->parent->hwnd, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    case WM_SETCURSOR: {
      if ((w->style & WS_CHILD) && w->parent &&
          SendMessageW(w->parent->hwnd, WM_SETCURSOR, wParam, lParam))
        return TRUE;
      if (!(w = GetLive(hwnd))) return FALSE;
      const auto hit = static_cast<SHORT>(LOWORD(static_cast<std::uintptr_t>(lParam)));
      if (hit == HTERROR) {
        const UINT mouse = HIWORD(static_cast<std::uintptr_t>(lParam));
        if (mouse == WM_LBUTTONDOWN || mouse == WM_RBUTTONDOWN || mouse == WM_MBUTTONDOWN) MessageBeep(0);
        return FALSE;
      }
      if (hit == HTCLIENT) {
        if (!w->cls->cursor) return FALSE;
        SetCursor(w->cls->cursor);
        return TRUE;
      }
      SetCursor(CursorForHit(hit));
      return TRUE;
    }
    case WM_RBUTTONUP: {
      // The context menu comes with the release of the right button.
      POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      ClientToScreen(hwnd, &p);
      SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(p.x, p.y));
      return 0;
    }
    case WM_NCRBUTTONUP:
      if (wParam != HTCAPTION && wParam != HTSYSMENU)
        SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), lParam);
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_F1 && GetKeyState(VK_SHIFT) >= 0 && GetKeyState(VK_CONTROL) >= 0) {
        HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, static_cast<int>(w->ctrlId), hwnd, 0, {}};
        GetCursorPos(&info.MousePos);
        SendMessageW(hwnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
      }
      return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      // The menu key asks for a context menu at the keyboard's place; F10
      // pressed alone opens the menu bar. Shift+F10 acted at its press: the
      // hand often lets go of Shift before F10.
      if (wParam == VK_APPS) {
        SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
      } else if (wParam == VK_F10) {
        const bool asContextMenu = std::exchange(S().f10ContextMenu, false);
        if (!asContextMenu && GetKeyState(VK_SHIFT) >= 0)
          SendMessageW(TopLevelOf(w)->hwnd, WM_SYSCOMMAND, SC_KEYMENU, 0);
      }
      return 0;
    case WM_SYSCHAR:
      // Alt and a letter: the top-level window's menu bar looks for the mnemonic.
      if (wParam != u' ') SendMessageW(TopLevelOf(w)->hwnd, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
      return 0;
    case WM_HELP:
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
      if ((w->style & WS_CHILD) && w->parent) return SendMessageW(w->parent->hwnd, message, wParam, lParam);
      return 0;
    case WM_CANCELMODE:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_NCLBUTTONDOWN:
      switch (wParam) {
        case HTVSCROLL:
        case HTHSCROLL:
          TrackScrollBar(hwnd, static_cast<LRESULT>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
          return 0;
        case HTCAPTION: return SendMessageW(hwnd, WM_SYSCOMMAND, SC_MOVE | HTCAPTION, lParam);
        case HTLEFT:
        case HTRIGHT:
        case HTTOP:
        case HTTOPLEFT:
        case HTTOPRIGHT:
        case HTBOTTOM:
        case HTBOTTOMLEFT:
        case HTBOTTOMRIGHT:
          // The edge codes follow the hit-test codes in the same order.
          return SendMessageW(hwnd, WM_SYSCOMMAND, SC_SIZE | static_cast<WPARAM>(wParam - HTLEFT + WMSZ_LEFT), lParam);
        case HTMENU:
          TrackMenuBar(hwnd, -1, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
          return 0;
        case HTCLOSE: return SendMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, lParam);
        case HTMINBUTTON: return SendMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, lParam);
        case HTMAXBUTTON:
          return SendMessageW(hwnd, WM_SYSCOMMAND, w->maximized ? SC_RESTORE : SC_MAXIMIZE, lParam);
        default: return 0;
      }
    case WM_NCLBUTTONDBLCLK:
      if (wParam == HTCAPTION && (w->style & WS_MAXIMIZEBOX))
        return SendMessageW(hwnd, WM_SYSCOMMAND, w->maximized ? SC_RESTORE : SC_MAXIMIZE, lParam);
      return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: return SendMessageW(hwnd, WM_CLOSE, 0, 0);
        case SC_MOVE:
        case SC_SIZE:
          MoveOrSizeLoop(hwnd, wParam, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
          return 0;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); return 0;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); return 0;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); return 0;
        case SC_KEYMENU: TrackMenuBarKey(hwnd, static_cast<char16_t>(lParam)); return 0;
        default: return 0;
      }
    case WM_SYSKEYDOWN:
      if (wParam == VK_F4 && (lParam & (1 << 29))) {
        Window* top = TopLevelOf(w);
        return SendMessageW(top->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      if (wParam == VK_F10 && !(lParam & (1 << 30)) && GetKeyState(VK_SHIFT) < 0) {  // not a repeat
        S().f10ContextMenu = true;
        SendMessageW(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), -1);
      }
      return 0;
    case WM_SETREDRAW:
      w->redrawOff = !wParam;
      return 0;
    case WM_IME_COMPOSITION:
      if (lParam & GCS_RESULTSTR) {
        const std::u16string result = w->resultString;
        for (char16_t c : result) SendMessageW(hwnd, WM_IME_CHAR, c, 1);
      }
      return 0;
    case WM_IME_CHAR:
      PostMessageW(hwnd, WM_CHAR, wParam, lParam);
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    default:
      return 0;
  }
}
