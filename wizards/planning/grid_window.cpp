#include "wizards/planning/grid_window.h"

#include <algorithm>

#include "platform/afx/afx_exception.h"
#include "platform/user/user.h"

namespace mv::wizards {
namespace {

constexpr const char16_t* kGridClass = u"PPGridCross";

void RegisterGridClass() {
  WNDCLASSEXW known{};
  known.cbSize = sizeof known;
  if (::GetClassInfoExW(nullptr, kGridClass, &known)) return;
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hbrBackground = ::GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = kGridClass;
  if (::RegisterClassExW(&wc) == 0) AfxThrowResourceException();
}

void AddOnce(auto& listeners, auto* listener) {
  if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end()) listeners.push_back(listener);
}

}  // namespace

int GridModifierFlags() {
  int flags = 0;
  if (::GetKeyState(VK_SHIFT) < 0) flags |= kGridShift;
  if (::GetKeyState(VK_CONTROL) < 0) flags |= kGridCtrl;
  if (::GetKeyState(VK_MENU) < 0) flags |= kGridAlt;
  return flags;
}

// Off-screen buffer -----------------------------------------------------------

CMemDC::CMemDC(CDC& target) : m_target(target) {
  if (target.IsPrinting()) {
    m_hDC = target.m_hDC;
    m_hAttribDC = target.m_hAttribDC;
    return;
  }
  ::GetClipBox(target.m_hDC, &m_rect);
  HDC memory = ::CreateCompatibleDC(target.m_hDC);
  m_bitmap = ::CreateCompatibleBitmap(target.m_hDC, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top);
  if (memory == nullptr || m_bitmap == nullptr) {
    // Without a buffer the drawing goes straight to the target.
    if (memory != nullptr) ::DeleteDC(memory);
    if (m_bitmap != nullptr) ::DeleteObject(m_bitmap);
    m_bitmap = nullptr;
    m_hDC = m_hAttribDC = target.m_hDC;
    return;
  }
  m_hDC = m_hAttribDC = memory;
  m_bOwned = TRUE;
  m_buffered = true;
  m_replaced = ::SelectObject(m_hDC, m_bitmap);
  ::SetWindowOrgEx(m_hDC, m_rect.left, m_rect.top, nullptr);
  ::BitBlt(m_hDC, m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, target.m_hDC,
           m_rect.left, m_rect.top, SRCCOPY);
}

CMemDC::~CMemDC() {
  if (m_buffered) {
    ::BitBlt(m_target.m_hDC, m_rect.left, m_rect.top, m_rect.right - m_rect.left, m_rect.bottom - m_rect.top, m_hDC,
             m_rect.left, m_rect.top, SRCCOPY);
    ::SelectObject(m_hDC, m_replaced);
    ::DeleteObject(m_bitmap);
    DeleteDC();
  } else {
    m_hDC = m_hAttribDC = nullptr;
  }
}

// Window ----------------------------------------------------------------------

CPPGridCrossWindow::CPPGridCrossWindow() {
  RegisterGridClass();
  // The grid's text takes the face of the system's message font at a
  // character height of 12 pixels.
  m_font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  LOGFONTW description{};
  if (::GetObjectW(m_font, sizeof description, &description) > 0) m_fontRecord.face = description.lfFaceName;
  m_fontRecord.height = 12;
}

CPPGridCrossWindow::~CPPGridCrossWindow() {
  if (m_hWnd != nullptr) DestroyWindow();
}

bool CPPGridCrossWindow::CreateIn(CWnd& parent, const RECT& rect) {
  if (!CreateEx(WS_EX_CLIENTEDGE, kGridClass, u"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_HSCROLL | WS_VSCROLL, rect,
                &parent, kGridWindowId)) {
    return false;
  }
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
  m_portDC = ::GetDC(m_hWnd);
  port = m_portDC;
  return true;
}

bool CPPGridCrossWindow::GetClientRect(RECT& rect) {
  ::GetClientRect(m_hWnd, &rect);
  return true;
}

COLORREF CPPGridCrossWindow::GetSysColor(int index) { return ::GetSysColor(index); }

void CPPGridCrossWindow::InvalidateRect(const RECT& rect) { ::InvalidateRect(m_hWnd, &rect, TRUE); }

void CPPGridCrossWindow::Invalidate() { ::InvalidateRect(m_hWnd, nullptr, TRUE); }

void CPPGridCrossWindow::SetCursorKind(int kind) {
  if (kind < 1 || kind > 3) return;
  const auto cursor = kind == 1 ? IDC_ARROW : kind == 2 ? IDC_SIZEWE : IDC_SIZENS;
  ::SetCursor(::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(cursor)));
}

void CPPGridCrossWindow::SetFocus() { ::SetFocus(m_hWnd); }

void CPPGridCrossWindow::InvertBar(const RECT& rect) {
  HDC dc = ::GetDC(m_hWnd);
  ::InvertRect(dc, &rect);
  ::ReleaseDC(m_hWnd, dc);
}

int CPPGridCrossWindow::GetVertPos() { return ::GetScrollPos(m_hWnd, SB_VERT); }
int CPPGridCrossWindow::GetHorzPos() { return ::GetScrollPos(m_hWnd, SB_HORZ); }
void CPPGridCrossWindow::SetHorzPos(int position) { ::SetScrollPos(m_hWnd, SB_HORZ, position, TRUE); }
void CPPGridCrossWindow::SetVertPos(int position) { ::SetScrollPos(m_hWnd, SB_VERT, position, TRUE); }

void CPPGridCrossWindow::SetHorzPage(int page) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_PAGE;
  info.nPage = static_cast<UINT>(std::max(page, 0));
  ::SetScrollInfo(m_hWnd, SB_HORZ, &info, TRUE);
}

void CPPGridCrossWindow::SetVertPage(int page) {
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  info.fMask = SIF_PAGE;
  info.nPage = static_cast<UINT>(std::max(page, 0));
  ::SetScrollInfo(m_hWnd, SB_VERT, &info, TRUE);
}

void CPPGridCrossWindow::SetRange(int bar, int minimum, int maximum) {
  ::SetScrollRange(m_hWnd, bar, minimum, maximum, TRUE);
}

void CPPGridCrossWindow::SetHorzMin(int minimum) {
  int low = 0, high = 0;
  ::GetScrollRange(m_hWnd, SB_HORZ, &low, &high);
  SetRange(SB_HORZ, minimum, high);
}

void CPPGridCrossWindow::SetVertMin(int minimum) {
  int low = 0, high = 0;
  ::GetScrollRange(m_hWnd, SB_VERT, &low, &high);
  SetRange(SB_VERT, minimum, high);
}

void CPPGridCrossWindow::SetHorzMax(int maximum) {
  int low = 0, high = 0;
  ::GetScrollRange(m_hWnd, SB_HORZ, &low, &high);
  SetRange(SB_HORZ, low, maximum);
}

void CPPGridCrossWindow::SetVertMax(int maximum) {
  int low = 0, high = 0;
  ::GetScrollRange(m_hWnd, SB_VERT, &low, &high);
  SetRange(SB_VERT, low, maximum);
}

void CPPGridCrossWindow::ScrollWindow(int dx, int dy, const RECT& rect) {
  ::ScrollWindow(m_hWnd, dx, dy, &rect, nullptr);
}

void CPPGridCrossWindow::AddScrollListener(IScrollListener* listener) { AddOnce(m_scrollListeners, listener); }
void CPPGridCrossWindow::AddMouseListener(IMouseListener* listener) { AddOnce(m_mouseListeners, listener); }
void CPPGridCrossWindow::AddKeyListener(IKeyListener* listener) { AddOnce(m_keyListeners, listener); }

void CPPGridCrossWindow::ScrollRequest(int request, int argument) {
  using Operation = int (IScrollListener::*)(int);
  static constexpr Operation kOperations[10] = {
      &IScrollListener::LineLeft, &IScrollListener::LineRight, &IScrollListener::PageLeft,
      &IScrollListener::PageRight, &IScrollListener::ThumbHorz, &IScrollListener::LineUp,
      &IScrollListener::LineDown, &IScrollListener::PageUp,     &IScrollListener::PageDown,
      &IScrollListener::ThumbVert};
  if (request < 0 || request > 9) return;
  for (IScrollListener* listener : m_scrollListeners) (listener->*kOperations[request])(argument);
}

int CPPGridCrossWindow::MouseRequest(int request, int flags, int x, int y) {
  using Operation = int (IMouseListener::*)(int, int, int);
  static constexpr Operation kOperations[4] = {&IMouseListener::OnLButtonUp, &IMouseListener::OnLButtonDown,
                                               &IMouseListener::OnMouseMove, &IMouseListener::OnLButtonDblClk};
  int result = 0;
  if (request < 0 || request > 3) return result;
  for (IMouseListener* listener : m_mouseListeners) result = (listener->*kOperations[request])(flags, x, y);
  return result;
}

int CPPGridCrossWindow::KeyRequest(int key, int flags) {
  int result = 0;
  for (IKeyListener* listener : m_keyListeners) result = listener->OnKey(key, flags) ? 1 : 0;
  return result;
}

void CPPGridCrossWindow::Paint() {
  PAINTSTRUCT paint{};
  ::BeginPaint(m_hWnd, &paint);
  {
    CDC window;
    HDC dc = ::GetDC(m_hWnd);
    window.Attach(dc);
    {
      CMemDC buffer(window);
      port = buffer.m_hDC;
      if (drawListener != nullptr) drawListener->Draw();
    }
    port = m_portDC;
    window.Detach();
    ::ReleaseDC(m_hWnd, dc);
  }
  ::EndPaint(m_hWnd, &paint);
}

LRESULT CPPGridCrossWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
  switch (message) {
    case WM_PAINT:
      Paint();
      return 0;
    case WM_ERASEBKGND:
      return TRUE;  // every pixel is painted
    case WM_DESTROY:
      // The window's context goes with it (also when the dialog takes the
      // window down first).
      if (m_portDC != nullptr) ::ReleaseDC(m_hWnd, m_portDC);
      m_portDC = nullptr;
      port = nullptr;
      return CWnd::WindowProc(message, wParam, lParam);
    case WM_HSCROLL:
    case WM_VSCROLL: {
      const int base = message == WM_HSCROLL ? 0 : 5;
      switch (LOWORD(wParam)) {
        case SB_LINELEFT: ScrollRequest(base + 0, 0); break;
        case SB_LINERIGHT: ScrollRequest(base + 1, 0); break;
        case SB_PAGELEFT: ScrollRequest(base + 2, 0); break;
        case SB_PAGERIGHT: ScrollRequest(base + 3, 0); break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: ScrollRequest(base + 4, HIWORD(wParam)); break;
        default: break;
      }
      return 0;
    }
    case WM_LBUTTONUP: return MouseRequest(0, GridModifierFlags(), x, y);
    case WM_LBUTTONDOWN: return MouseRequest(1, GridModifierFlags(), x, y);
    case WM_MOUSEMOVE: return MouseRequest(2, GridModifierFlags(), x, y);
    case WM_LBUTTONDBLCLK: return MouseRequest(3, GridModifierFlags(), x, y);
    default: return CWnd::WindowProc(message, wParam, lParam);
  }
}

BOOL CPPGridCrossWindow::PreTranslateMessage(MSG* msg) {
  if (msg->hwnd != m_hWnd) return FALSE;
  if (msg->message == WM_KEYDOWN) {
    const auto key = static_cast<int>(msg->wParam);
    // Letters and digits go on to become characters.
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || (key >= 96 && key <= 105)) {
      return FALSE;
    }
    return KeyRequest(key, GridModifierFlags()) > 0;
  }
  if (msg->message == WM_CHAR) return KeyRequest(static_cast<int>(msg->wParam), GridModifierFlags()) > 0;
  return FALSE;
}

// Builder ---------------------------------------------------------------------

CPPGridCrossBuilder::~CPPGridCrossBuilder() {
  // The window goes first so that no message reaches a model half gone.
  if (m_window && m_window->GetSafeHwnd() != nullptr) m_window->DestroyWindow();
  m_grid.reset();
  m_window.reset();
}

bool CPPGridCrossBuilder::Create(const RECT& rect, CWnd& dialog) {
  if (m_grid) return true;
  if (!m_window) m_window = std::make_unique<CPPGridCrossWindow>();
  if (!m_window->CreateIn(dialog, rect)) return false;
  m_grid = std::make_unique<CPPGridCross>(m_window.get(), m_window.get(), m_window.get(), m_window.get());
  return true;
}

bool CPPGridCrossBuilder::CreateAtControl(int id, CWnd& dialog) {
  HWND placeholder = ::GetDlgItem(dialog.GetSafeHwnd(), id);
  if (placeholder == nullptr) return false;
  RECT rect{};
  ::GetWindowRect(placeholder, &rect);
  POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  ::ScreenToClient(dialog.GetSafeHwnd(), &corners[0]);
  ::ScreenToClient(dialog.GetSafeHwnd(), &corners[1]);
  return Create({corners[0].x, corners[0].y, corners[1].x, corners[1].y}, dialog);
}

}  // namespace mv::wizards
