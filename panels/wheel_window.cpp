#include "panels/wheel_window.h"

#include <cstdlib>
#include <memory>

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "view/core/mavel_view.h"
#include "view/tools/scroll_view.h"

namespace {

CWheelWnd* g_current = nullptr;

LPCWSTR WheelClass() {
  static const char16_t kName[] = u"MVWheelWnd";
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (!::GetClassInfoExW(nullptr, kName, &wc)) {
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof wc;
    wc.style = CS_SAVEBITS;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.lpszClassName = kName;
    ::RegisterClassExW(&wc);
  }
  return kName;
}

int CursorFor(int sx, int sy, bool verticalOnly, bool horizontalOnly) {
  if (sx == 0 && sy == 0)
    return horizontalOnly ? CWheelWnd::kCursorStillHorizontal
           : verticalOnly ? CWheelWnd::kCursorStillVertical
                          : CWheelWnd::kCursorStill;
  if (sy == 0) return sx > 0 ? CWheelWnd::kCursorRight : CWheelWnd::kCursorLeft;
  if (sx == 0) return sy > 0 ? CWheelWnd::kCursorDown : CWheelWnd::kCursorUp;
  if (sy < 0) return sx < 0 ? CWheelWnd::kCursorUpLeft : CWheelWnd::kCursorUpRight;
  return sx < 0 ? CWheelWnd::kCursorDownLeft : CWheelWnd::kCursorDownRight;
}

int WheelCursorFor(int id) {
  switch (id) {
    case CWheelWnd::kCursorLeft:
    case CWheelWnd::kCursorRight:
    case CWheelWnd::kCursorStillHorizontal: return IDC_SIZEWE;
    case CWheelWnd::kCursorUp:
    case CWheelWnd::kCursorDown:
    case CWheelWnd::kCursorStillVertical: return IDC_SIZENS;
    case CWheelWnd::kCursorUpLeft:
    case CWheelWnd::kCursorDownRight: return IDC_SIZENWSE;
    case CWheelWnd::kCursorUpRight:
    case CWheelWnd::kCursorDownLeft: return IDC_SIZENESW;
    default: return IDC_SIZEALL;
  }
}

std::unique_ptr<CMVViewExtension> MakeWheelLink(CMavelView& view) { return std::make_unique<CWheelLink>(view); }

}  // namespace

CWheelWnd::CWheelWnd(CMavMsgView& view) : m_view(view) {}

CWheelWnd::~CWheelWnd() {
  if (g_current == this) g_current = nullptr;
}

CWheelWnd* CWheelWnd::Current() { return g_current; }

bool CWheelWnd::Start(bool vertical, bool horizontal) {
  m_verticalLocked = !vertical;
  m_horizontalLocked = !horizontal;
  if (m_verticalLocked && m_horizontalLocked) {
    delete this;
    return false;
  }
  // A window that fails to come up has deleted itself (PostNcDestroy).
  if (!CreateEx(WS_EX_TOOLWINDOW, WheelClass(), u"", WS_POPUP | WS_CLIPSIBLINGS, 0, 0, 1, 1, nullptr, nullptr))
    return false;
  if (g_current != nullptr && g_current != this) g_current->DestroyWindow();
  g_current = this;
  POINT cursor{};
  ::GetCursorPos(&cursor);
  cursor.x -= kCursorShift;
  cursor.y -= kCursorShift;
  ::SetCursorPos(cursor.x, cursor.y);
  m_anchor = cursor;
  ::ScreenToClient(m_view.GetSafeHwnd(), &m_anchor);
  ::SetWindowPos(GetSafeHwnd(), HWND_TOPMOST, cursor.x, cursor.y, kSize, kSize, SWP_NOACTIVATE);
  ::ShowWindow(GetSafeHwnd(), SW_SHOWNOACTIVATE);
  ::SetCapture(GetSafeHwnd());
  ::SetTimer(GetSafeHwnd(), kTimerId, kPeriodMs, nullptr);
  m_cursorId = CursorFor(0, 0, m_horizontalLocked, m_verticalLocked);
  return true;
}

void CWheelWnd::Tick() {
  POINT cursor{};
  ::GetCursorPos(&cursor);
  ::ScreenToClient(m_view.GetSafeHwnd(), &cursor);
  int dx = cursor.x - m_anchor.x, dy = cursor.y - m_anchor.y;
  if (std::abs(dx) < kDeadZone || m_horizontalLocked) dx = 0;
  if (std::abs(dy) < kDeadZone || m_verticalLocked) dy = 0;
  const int sx = dx / kSpeedDivisor, sy = dy / kSpeedDivisor;
  m_lastStep = SIZE{sx, sy};
  if (sx != 0 || sy != 0) {
    // The drawing view keeps its scroll bars in step; a bare view base
    // moves by its own scroll-by.
    auto* drawing = dynamic_cast<CMavelView*>(&m_view);
    if (auto* scroller = drawing ? drawing->FindExtension<CViewScroller>() : nullptr)
      scroller->ScrollBy(sx, sy);
    else
      (void)m_view.ScrollBy(sx, sy);
  }
  m_cursorId = CursorFor(sx, sy, m_horizontalLocked, m_verticalLocked);
  ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(WheelCursorFor(m_cursorId))));
}

void CWheelWnd::Paint() {
  PAINTSTRUCT paint{};
  HDC dc = ::BeginPaint(GetSafeHwnd(), &paint);
  RECT client{};
  ::GetClientRect(GetSafeHwnd(), &client);
  if (dc != nullptr && client.right > 25 && client.bottom > 25) {
    // The mark: a ring with an arrow head for each way it may scroll.
    ::FillSolidRect(dc, &client, RGB(255, 255, 255));
    HPEN ring = ::CreatePen(PS_SOLID, 1, RGB(80, 80, 80));
    HGDIOBJ oldPen = ::SelectObject(dc, ring);
    HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
    ::Ellipse(dc, 2, 2, 29, 29);
    ::SelectObject(dc, ::GetStockObject(BLACK_BRUSH));
    const int c = kSize / 2;
    if (!m_verticalLocked) {
      const POINT up[] = {{c, 5}, {c - 4, 10}, {c + 4, 10}};
      const POINT down[] = {{c, 25}, {c - 4, 20}, {c + 4, 20}};
      ::Polygon(dc, up, 3);
      ::Polygon(dc, down, 3);
    }
    if (!m_horizontalLocked) {
      const POINT left[] = {{5, c}, {10, c - 4}, {10, c + 4}};
      const POINT right[] = {{25, c}, {20, c - 4}, {20, c + 4}};
      ::Polygon(dc, left, 3);
      ::Polygon(dc, right, 3);
    }
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(ring);
  }
  ::EndPaint(GetSafeHwnd(), &paint);
}

void CWheelWnd::Finish() {
  ::KillTimer(GetSafeHwnd(), kTimerId);
  if (::GetCapture() == GetSafeHwnd()) ::ReleaseCapture();
  POINT cursor{};
  ::GetCursorPos(&cursor);
  ::SetCursorPos(cursor.x + kCursorShift, cursor.y + kCursorShift);
  if (g_current == this) g_current = nullptr;
  if (m_view.GetSafeHwnd()) ::InvalidateRect(m_view.GetSafeHwnd(), nullptr, TRUE);
}

LRESULT CWheelWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kTimerId) {
        Tick();
        return 0;
      }
      break;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETCURSOR:
      ::SetCursor(::LoadCursorW(nullptr, MAKEINTRESOURCEW(WheelCursorFor(m_cursorId))));
      return TRUE;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_KILLFOCUS:
      DestroyWindow();
      return 0;
    case WM_DESTROY:
      Finish();
      break;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

bool StartWheelAutoScroll(CMavMsgView& view, bool vertical, bool horizontal) {
  // The window owns itself: it is gone again when it could not start.
  return (new CWheelWnd(view))->Start(vertical, horizontal);
}

bool CWheelLink::OnViewMessage(UINT message, WPARAM wParam, LPARAM, LRESULT* result) {
  switch (message) {
    case WM_MBUTTONDOWN:
      // Only the middle button down, and without Ctrl.
      if ((wParam & (MK_CONTROL | MK_LBUTTON | MK_RBUTTON)) != 0) return false;
      *result = 0;
      return StartWheelAutoScroll(m_view, true, true);
    case WM_KEYDOWN:
    case WM_KILLFOCUS:
      // The view keeps the focus while the mark shows: its keys end it.
      if (CWheelWnd* wheel = CWheelWnd::Current()) {
        wheel->DestroyWindow();
        *result = 0;
        return message == WM_KEYDOWN;
      }
      return false;
    default:
      return false;
  }
}

void RegisterWheelAutoScroll() { RegisterViewExtension(MakeWheelLink); }
