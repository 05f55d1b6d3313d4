#include "panels/scroller_bar.h"

#include <algorithm>
#include <memory>

#include "core/util/png_resource.h"
#include "docwindows/frames.h"
#include "docwindows/mavel_doc.h"
#include "model/document/mv_page.h"
#include "panels/zoom_pane.h"
#include "platform/controls/common_controls.h"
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
// The page combo box's size when made; its list drops this far.
constexpr int kPageComboDropHeight = 500;
constexpr int kPageComboMadeWidth = 100;

// The view of the bar's page window: the active one, or before the frame
// was first activated its pane.
CView* PageWindowView(CWnd& bar) {
  CFrameWnd* frame = AfxGetParentFrame(&bar);
  if (frame == nullptr) return nullptr;
  if (CView* active = frame->GetActiveView()) return active;
  return dynamic_cast<CView*>(CWnd::FromHandlePermanent(::GetDlgItem(frame->GetSafeHwnd(), AFX_IDW_PANE_FIRST)));
}

void FillPageCombo(CControlBar& bottomScroller, CView& view) {
  if (auto* bar = dynamic_cast<CScrollerBar*>(&bottomScroller)) bar->RefreshPageSelector(view);
}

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
  if (vertical) return m_zoomPaneButton.Create(this, kZoomPaneButtonId);
  return !m_wantsPageSelector || CreatePageSelector();
}

bool CScrollerBar::CreatePageSelector() {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  m_pageSpin = ::CreateWindowExW(0, UPDOWN_CLASS, nullptr, WS_CHILD | WS_VISIBLE | UDS_HORZ, 0, 0, kSpinWidth,
                                 client.bottom, m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kPageSpinId)),
                                 nullptr, nullptr);
  if (m_pageSpin == nullptr) return false;
  ::SendMessageW(m_pageSpin, UDM_SETRANGE32, 0, 0);
  ::SendMessageW(m_pageSpin, UDM_SETPOS32, 0, 0);
  return m_pageCombo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST,
                            RECT{kSpinWidth, 0, kSpinWidth + kPageComboMadeWidth, kPageComboDropHeight}, this,
                            kPageComboId) != FALSE;
}

void CScrollerBar::RefreshPageSelector(CView& view) {
  auto* document = DYNAMIC_DOWNCAST(CMavelDoc, view.GetDocument());
  if (document == nullptr || !HasPageSelector()) return;
  m_pageCombo.Fill(*document);
  const int count = m_pageCombo.GetCount();
  ::SendMessageW(m_pageSpin, UDM_SETRANGE32, 0, static_cast<LPARAM>(std::max(count - 1, 0)));
  // One page leaves nothing to choose.
  ::EnableWindow(m_pageSpin, count > 1);
  m_pageCombo.EnableWindow(count > 1);
  // The window's own page, which with several windows on the document need
  // not be the document's current one.
  const CMVPage* shown = document->GetViewPage(DYNAMIC_DOWNCAST(CBaseView, &view));
  const int at = shown != nullptr ? m_pageCombo.FindPage(shown->GetId()) : -1;
  m_pageCombo.SetCurSel(at);
  ::SendMessageW(m_pageSpin, UDM_SETPOS32, 0, static_cast<LPARAM>(std::max(at, 0)));
  Invalidate();
}

void CScrollerBar::SelectPage(int index) {
  if (!HasPageSelector() || index < 0 || index >= m_pageCombo.GetCount()) return;
  ::SendMessageW(m_pageSpin, UDM_SETPOS32, 0, static_cast<LPARAM>(index));
  m_pageCombo.SetCurSel(index);
  CMavelDoc* document = m_pageCombo.GetDocument();
  auto* view = DYNAMIC_DOWNCAST(CBaseView, PageWindowView(*this));
  CMVPage* page = document != nullptr ? document->GetModel().FindPageById(m_pageCombo.GetPageIdAt(index)) : nullptr;
  if (page == nullptr || view == nullptr || !document->IsDocumentView(view)) return;
  CMVDocument& model = document->GetModel();
  model.BeginChange(true);
  document->ShowPageInView(*view, *page);
  (void)model.EndChange(true);
  // The spin arrows look different at the ends of the range.
  Invalidate();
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
  } else if (HasPageSelector()) {
    const int selectorHeight = std::max(0, height - 4);
    ::MoveWindow(m_pageSpin, kSelectorLeft, 2, kSpinWidth, selectorHeight, TRUE);
    // The combo box keeps its field's height; the rest is its list's.
    m_pageCombo.MoveWindow(kSelectorLeft + kSpinWidth, 2, kSelectorWidth - kSpinWidth, kPageComboDropHeight);
    const int scrollLeft = kSelectorLeft + kSelectorWidth;
    ::MoveWindow(m_scrollBar, scrollLeft, 2, std::max(0, width - scrollLeft), selectorHeight, TRUE);
  } else {
    ::MoveWindow(m_scrollBar, 0, 2, width, std::max(0, height - 4), TRUE);
  }
}

void CScrollerBar::OpenZoomPane() {
  HWND button = m_zoomPaneButton.GetSafeHwnd();
  if (button == nullptr) return;
  RECT rect{};
  ::GetWindowRect(button, &rect);
  // Without a drawing view there is nothing to show.
  if (auto* view = dynamic_cast<CMavelView*>(PageWindowView(*this)))
    (void)CZoomPanePanel::Open(*view, POINT{rect.right, rect.bottom});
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
      if (LOWORD(wParam) == kPageComboId && HIWORD(wParam) == CBN_SELENDOK && HasPageSelector() &&
          reinterpret_cast<HWND>(lParam) == m_pageCombo.GetSafeHwnd()) {
        SelectPage(m_pageCombo.GetCurSel());
        return 0;
      }
      break;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (m_pageSpin != nullptr && header != nullptr && header->hwndFrom == m_pageSpin &&
          header->code == UDN_DELTAPOS) {
        const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
        SelectPage(change->iPos + change->iDelta);
        // The spin control's position follows the page shown, not the click.
        return 1;
      }
      break;
    }
    case WM_MEASUREITEM:
      if (wParam == kPageComboId && HasPageSelector()) {
        m_pageCombo.MeasureItem(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
        return TRUE;
      }
      break;
    case WM_DRAWITEM:
      if (wParam == kPageComboId && HasPageSelector()) {
        m_pageCombo.DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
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
    bar->SetPageSelector(p.horizontal && frame.HasPageCombo());
    if (!bar->Create(&frame, WS_CHILD | WS_VISIBLE | p.style, p.id)) return;
    // A child window of the frame from now on: its object goes with it.
    bar->m_bAutoDelete = TRUE;
    const HWND control = bar->GetScrollBar();
    frame.AddScroller(bar.release(), control, p.horizontal);
  }
}

void RegisterScrollerBars() {
  CPageFrame::SetScrollerMaker(CreatePageScrollers);
  CPageFrame::SetPageComboFiller(FillPageCombo);
}
