#include "panels/scroller_bar.h"

#include <algorithm>
#include <memory>

#include "core/util/png_resource.h"
#include "docwindows/frames.h"
#include "panels/zoom_pane.h"
#include "platform/controls/controls.h"
#include "platform/gdiplus/gdiplus_classes.h"
#include "view/core/mavel_view.h"

namespace {

LPCWSTR ScrollerClass() {
  static const char16_t kName[] = u"MVScrollerBar";
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (!::GetClassInfoExW(nullptr, kName, &wc)) {
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = kName;
    ::RegisterClassExW(&wc);
  }
  return kName;
}

LPCWSTR ZoomPaneButtonClass() {
  static const char16_t kName[] = u"MVZoomPaneButton";
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (!::GetClassInfoExW(nullptr, kName, &wc)) {
    wc = WNDCLASSEXW{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = ::DefWindowProcW;
    wc.hCursor = ::LoadCursorW(nullptr, MAKEINTRESOURCEW(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = kName;
    ::RegisterClassExW(&wc);
  }
  return kName;
}

// The bar's style bits that say where it sits.
constexpr DWORD kBarStyleMask = 0x40FFFF;

}  // namespace

BOOL CZPButton::Create(CWnd* parent, UINT id) {
  return CreateEx(0, ZoomPaneButtonClass(), nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), parent, id);
}

LRESULT CZPButton::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      // At once, not on the release: the pane opens under the pressed button.
      if (HWND parent = ::GetParent(m_hWnd))
        ::SendMessageW(parent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(m_hWnd), BN_CLICKED),
                       reinterpret_cast<LPARAM>(m_hWnd));
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = ::BeginPaint(m_hWnd, &paint);
      RECT client{};
      ::GetClientRect(m_hWnd, &client);
      // Composed off screen, as the window's own surface may not blend.
      HDC memory = ::CreateCompatibleDC(dc);
      HBITMAP buffer = ::CreateCompatibleBitmap(dc, std::max<LONG>(client.right, 1), std::max<LONG>(client.bottom, 1));
      HGDIOBJ old = ::SelectObject(memory, buffer);
      ::FillRect(memory, &client, ::GetSysColorBrush(COLOR_BTNFACE));
      if (std::unique_ptr<Gdiplus::Image> image = LoadPngResource(kBitmap)) {
        Gdiplus::Graphics graphics(memory);
        graphics.DrawImage(image.get(), Gdiplus::Rect{1, 2, static_cast<INT>(image->GetWidth()),
                                                      static_cast<INT>(image->GetHeight())});
      }
      ::BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
      ::SelectObject(memory, old);
      ::DeleteObject(buffer);
      ::DeleteDC(memory);
      ::EndPaint(m_hWnd, &paint);
      return 0;
    }
    default:
      return CWnd::WindowProc(message, wParam, lParam);
  }
}

IMPLEMENT_DYNAMIC(CScrollerBar, CControlBar)

CScrollerBar::CScrollerBar() { SetBorders(0, 0, 0, 0); }

BOOL CScrollerBar::Create(CWnd* parent, DWORD style, UINT id) {
  m_barStyle = style & kBarStyleMask;
  m_dwStyle = style & CBRS_ALL;
  const DWORD windowStyle = (style & ~CBRS_ALL) | WS_CHILD | WS_CLIPSIBLINGS;
  return CreateEx(0, ScrollerClass(), nullptr, windowStyle, CRect(0, 0, 0, 0), parent, id);
}

bool CScrollerBar::IsVertical() const { return (m_barStyle & (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)) != 0; }

CSize CScrollerBar::CalcFixedLayout(BOOL, BOOL) {
  const int thickness = ::GetSystemMetrics(SM_CYHSCROLL);
  return IsVertical() ? CSize(thickness, 32767) : CSize(32767, thickness + 4);
}

bool CScrollerBar::CreateChildren() {
  InitCommonControls();
  const bool vertical = IsVertical();
  const DWORD style = WS_CHILD | WS_VISIBLE | (vertical ? SBS_VERT | SBS_RIGHTALIGN : SBS_HORZ | SBS_BOTTOMALIGN);
  m_scrollBar = ::CreateWindowExW(0, WC_SCROLLBAR, nullptr, style, 0, 0, 0, 0, m_hWnd,
                                  reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kScrollBarId)), nullptr, nullptr);
  if (m_scrollBar == nullptr) return false;
  return !vertical || m_zoomPaneButton.Create(this, kZoomPaneButtonId);
}

void CScrollerBar::Layout() {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  if (::EqualRect(&client, &m_laidOut)) return;
  m_laidOut = client;
  const int width = client.right - client.left, height = client.bottom - client.top;
  if (IsVertical()) {
    const int barHeight = std::max(0, height - ::GetSystemMetrics(SM_CXVSCROLL) - 4);
    ::MoveWindow(m_scrollBar, 0, 0, width, barHeight, TRUE);
    if (HWND button = m_zoomPaneButton.GetSafeHwnd()) ::MoveWindow(button, 0, barHeight + 2, width, width, TRUE);
  } else {
    ::MoveWindow(m_scrollBar, 0, 2, width, std::max(0, height - 4), TRUE);
  }
}

void CScrollerBar::OpenZoomPane() {
  HWND button = m_zoomPaneButton.GetSafeHwnd();
  CFrameWnd* frame = AfxGetParentFrame(this);
  if (button == nullptr || frame == nullptr) return;
  RECT rect{};
  ::GetWindowRect(button, &rect);
  CView* active = frame->GetActiveView();
  CWnd* pane = active != nullptr ? active : CWnd::FromHandlePermanent(::GetDlgItem(frame->GetSafeHwnd(), AFX_IDW_PANE_FIRST));
  // Without a drawing view there is nothing to show.
  if (auto* view = dynamic_cast<CMavelView*>(pane)) (void)CZoomPanePanel::Open(*view, POINT{rect.right, rect.bottom});
}

LRESULT CScrollerBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      const LRESULT result = CControlBar::WindowProc(message, wParam, lParam);
      if (result == -1 || !CreateChildren()) return -1;
      return result;
    }
    case WM_SIZE: {
      const LRESULT result = CControlBar::WindowProc(message, wParam, lParam);
      Layout();
      return result;
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      // Unchanged to the frame, which hands them to its view.
      if (reinterpret_cast<HWND>(lParam) == m_scrollBar && m_scrollBar != nullptr)
        return ::SendMessageW(::GetParent(m_hWnd), message, wParam, lParam);
      break;
    case WM_COMMAND:
      if (LOWORD(wParam) == kZoomPaneButtonId) {
        OpenZoomPane();
        return 0;
      }
      break;
    default:
      break;
  }
  return CControlBar::WindowProc(message, wParam, lParam);
}

void CreatePageScrollers(CPageFrame& frame) {
  // Only drawing views scroll through them.
  if (dynamic_cast<CMavelView*>(CWnd::FromHandlePermanent(::GetDlgItem(frame.GetSafeHwnd(), AFX_IDW_PANE_FIRST))) ==
      nullptr)
    return;
  struct Placement {
    bool horizontal;
    DWORD style;
    UINT id;
  };
  for (const Placement& p : {Placement{false, CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT, CScrollerBar::kVerticalBarId},
                             Placement{true, CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP, CScrollerBar::kHorizontalBarId}}) {
    auto bar = std::make_unique<CScrollerBar>();
    if (!bar->Create(&frame, WS_CHILD | WS_VISIBLE | p.style, p.id)) return;
    // A child window of the frame from now on: its object goes with it.
    bar->m_bAutoDelete = TRUE;
    const HWND control = bar->GetScrollBar();
    frame.AddScroller(bar.release(), control, p.horizontal);
  }
}

void RegisterScrollerBars() { CPageFrame::SetScrollerMaker(CreatePageScrollers); }
