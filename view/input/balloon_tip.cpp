#include "view/input/balloon_tip.h"

#include "platform/afx/afx_dc.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

constexpr char16_t kTipClass[] = u"MavelTipWnd";

bool RegisterTipClass() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (::GetClassInfoExW(nullptr, kTipClass, &wc)) return true;
  wc = WNDCLASSEXW{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = ::DefWindowProcW;
  wc.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW));
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
  wc.lpszClassName = kTipClass;
  return ::RegisterClassExW(&wc) != 0;
}

}  // namespace

CBaloonTipWnd::CBaloonTipWnd() : m_background(::GetSysColor(COLOR_INFOBK)) {
  (void)RegisterTipClass();
  // 8 points on the screen.
  HDC screen = ::GetDC(nullptr);
  const int height = -::MulDiv(8, ::GetDeviceCaps(screen, LOGPIXELSY), 72);
  ::ReleaseDC(nullptr, screen);
  m_font = ::CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0,
                         0, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, u"MS Sans Serif");
}

CBaloonTipWnd::~CBaloonTipWnd() {
  if (GetSafeHwnd() != nullptr) DestroyWindow();
  if (m_font != nullptr) ::DeleteObject(m_font);
}

BOOL CBaloonTipWnd::CreateTipWindow(CWnd* owner) {
  m_owner = owner;
  return CreateEx(0, kTipClass, u"", WS_POPUP, 0, 0, 10, 10, owner ? owner->GetSafeHwnd() : nullptr, nullptr);
}

void CBaloonTipWnd::ShowTip(std::u16string_view text, int x, int y) {
  if (text == m_text && x == m_anchor.x && y == m_anchor.y) return;  // the running wait goes on
  HideTip();
  m_text = text;
  SIZE extent{0, 0};
  HDC screen = ::GetDC(nullptr);
  HGDIOBJ old = ::SelectObject(screen, m_font);
  ::GetTextExtentPoint32W(screen, m_text.c_str(), static_cast<int>(m_text.size()), &extent);
  ::SelectObject(screen, old);
  ::ReleaseDC(nullptr, screen);
  const int lines = extent.cx <= kMaxLineWidth ? 1 : (extent.cx + kMaxLineWidth - 1) / kMaxLineWidth;
  const int width = lines == 1 ? extent.cx + 4 : kMaxLineWidth + 4;
  const int height = lines * extent.cy + 4;
  m_window = RECT{0, 0, width, height};
  m_textRect = RECT{2, 2, width, height};
  m_anchor = POINT{x, y};
  if (GetSafeHwnd() == nullptr) return;
  m_timer = static_cast<int>(::SetTimer(GetSafeHwnd(), kTimerId, kDelayMs, nullptr));
}

void CBaloonTipWnd::HideTip() {
  if (GetSafeHwnd() != nullptr) {
    if (m_timer != -1) ::KillTimer(GetSafeHwnd(), kTimerId);
    if (::IsWindowVisible(GetSafeHwnd())) ::ShowWindow(GetSafeHwnd(), SW_HIDE);
  }
  m_timer = -1;
  m_text.clear();
}

void CBaloonTipWnd::OnTimer() {
  POINT pointer{};
  ::GetCursorPos(&pointer);
  const int dx = m_anchor.x - pointer.x, dy = m_anchor.y - pointer.y;
  if (dx * dx + dy * dy > 16) return;  // moved away: the tip stays as it is
  ::SetWindowPos(GetSafeHwnd(), HWND_TOP, m_anchor.x + kOffset, m_anchor.y + kOffset, m_window.right,
                 m_window.bottom, SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

void CBaloonTipWnd::Paint() {
  CPaintDC paint(this);
  HDC dc = paint.GetSafeHdc();
  RECT client{};
  ::GetClientRect(GetSafeHwnd(), &client);
  HBRUSH brush = ::CreateSolidBrush(m_background);
  HGDIOBJ oldBrush = ::SelectObject(dc, brush);
  ::Rectangle(dc, client.left, client.top, client.right, client.bottom);
  HGDIOBJ oldFont = ::SelectObject(dc, m_font);
  const int oldMode = ::SetBkMode(dc, TRANSPARENT);
  RECT text = m_textRect;
  ::DrawTextW(dc, m_text.c_str(), static_cast<int>(m_text.size()), &text, DT_WORDBREAK);
  ::SetBkMode(dc, oldMode);
  ::SelectObject(dc, oldFont);
  ::SelectObject(dc, oldBrush);
  ::DeleteObject(brush);
}

LRESULT CBaloonTipWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam != kTimerId) break;
      OnTimer();
      return 0;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_DESTROY:
      if (m_timer != -1) ::KillTimer(GetSafeHwnd(), kTimerId);
      m_timer = -1;
      break;
    default:
      break;
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
