#include "app/splash_wnd.h"

#include "platform/afx/afx_dc.h"
#include "platform/gdi/gdi.h"
#include "uiframework/mvs_image_strip.h"

namespace {
bool g_enabled = false;
CSplashWnd* g_current = nullptr;
}  // namespace

void CSplashWnd::EnableSplashScreen(BOOL enable) { g_enabled = enable != FALSE; }

CSplashWnd* CSplashWnd::Current() { return g_current; }

void CSplashWnd::ShowSplashScreen(CWnd* parent) {
  if (!g_enabled || g_current) return;
  auto* splash = new CSplashWnd;
  g_current = splash;
  if (splash->CreateSplash(parent)) {
    splash->UpdateWindow();
  } else if (splash->m_hWnd) {
    splash->DestroyWindow();  // deletes the object
  } else {
    delete splash;
  }
}

CSplashWnd::~CSplashWnd() {
  if (m_picture) ::DeleteObject(m_picture);
  if (g_current == this) g_current = nullptr;
}

BOOL CSplashWnd::CreateSplash(CWnd* parent) {
  m_picture = mv::LoadBitmapResource(kPictureId);
  if (!m_picture) return FALSE;
  BITMAP info{};
  if (!::GetObjectW(m_picture, sizeof info, &info)) return FALSE;
  m_size = SIZE{info.bmWidth, info.bmHeight};

  static const char16_t kClass[] = u"MvSplash";
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (!::GetClassInfoExW(nullptr, kClass, &wc)) {
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW));
    wc.lpszClassName = kClass;
    if (!::RegisterClassExW(&wc)) return FALSE;
  }
  // Centred over the owner, or over the screen without one.
  RECT area{0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN)};
  if (parent && parent->m_hWnd) ::GetWindowRect(parent->m_hWnd, &area);
  const int x = area.left + (area.right - area.left - m_size.cx) / 2;
  const int y = area.top + (area.bottom - area.top - m_size.cy) / 2;
  if (!CreateEx(0, kClass, u"", WS_POPUP | WS_VISIBLE, x, y, m_size.cx, m_size.cy,
                parent ? parent->m_hWnd : nullptr, nullptr))
    return FALSE;
  m_timer = SetTimer(1, kTimerMs);
  return TRUE;
}

LRESULT CSplashWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      HideSplashScreen();
      return 0;
    case WM_PAINT:
      Paint();
      return 0;
    default:
      return CWnd::WindowProc(message, wParam, lParam);
  }
}

void CSplashWnd::Paint() {
  CPaintDC paint(this);
  HDC memory = ::CreateCompatibleDC(paint.GetSafeHdc());
  if (!memory) return;
  HGDIOBJ old = ::SelectObject(memory, m_picture);
  ::BitBlt(paint.GetSafeHdc(), 0, 0, m_size.cx, m_size.cy, memory, 0, 0, SRCCOPY);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
}

void CSplashWnd::HideSplashScreen() {
  if (m_timer) {
    KillTimer(m_timer);
    m_timer = 0;
  }
  HWND owner = m_hWnd ? ::GetWindow(m_hWnd, GW_OWNER) : nullptr;
  DestroyWindow();  // the object is gone after this
  if (owner && ::IsWindow(owner)) ::UpdateWindow(owner);
}

BOOL CSplashWnd::PreTranslateAppMessage(const MSG* msg) {
  if (!g_current || !msg) return FALSE;
  switch (msg->message) {
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      g_current->HideSplashScreen();
      return TRUE;
    default:
      return FALSE;
  }
}
