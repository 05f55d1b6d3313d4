#include "uiframework/mvs_image_grid.h"

#include <algorithm>

#include "platform/afx/afx_dc.h"
#include "platform/controls/controls.h"
#include "uiframework/mvs_image_strip.h"
#include "uiframework/mvs_toolbar_button.h"

namespace {

constexpr int kGridScrollBarId = 1;

}  // namespace

void CMVSImageGrid::SetImages(CMVSImageStrip* images) {
  m_images = images;
  const SIZE image = images ? images->GetImageSize() : SIZE{16, 15};
  m_itemSize = {image.cx + 6, image.cy + 7};
  RemoveAll();
}

void CMVSImageGrid::AddButton(CMVSToolbarButton* button) {
  m_buttons.push_back(button);
  button->AttachToParent(this);
  m_laidOut = FALSE;
  Layout();
  if (HWND control = button->GetControlWindow()) ::EnableWindow(control, FALSE);
}

void CMVSImageGrid::RemoveAll() {
  SelectButton(nullptr);
  for (CMVSToolbarButton* button : m_buttons) button->AttachToParent(nullptr);
  m_buttons.clear();
  m_scrollPos = m_scrollMax = m_visibleRows = 0;
  if (m_scrollBar) ::SetScrollRange(m_scrollBar, SB_CTL, 0, 0, TRUE);
  m_laidOut = FALSE;
}

void CMVSImageGrid::Layout() {
  if (!m_hWnd || m_itemSize.cy == 0) return;
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  RECT area = client;
  area.right -= GetSystemMetrics(SM_CXVSCROLL) + 1;
  InflateRect(&area, -4, -5);
  int x = area.left, y = area.top - m_scrollPos;
  CClientDC dc(this);
  for (CMVSToolbarButton* button : m_buttons) {
    SIZE size = button->ComputeSize(&dc, m_itemSize, TRUE);
    if (x + size.cx > area.right) {
      if (x == area.left) {
        size.cx = area.right - area.left;
      } else {
        y += size.cy + 5;
        x = area.left;
      }
    }
    const CRect rect(x, y, x + size.cx, y + m_itemSize.cy);
    if (rect != button->rect) {
      button->rect = rect;
      button->OnRectChanged();
    }
    x = rect.right + 4;
  }
  m_visibleRows = (area.bottom - area.top) / RowStep();
  const int lastBottom = m_buttons.empty() ? 0 : m_buttons.back()->rect.bottom + m_scrollPos;
  const int hiddenRows = lastBottom / RowStep() - m_visibleRows;
  if (hiddenRows > 0) {
    if (!m_scrollBar) {
      const int width = GetSystemMetrics(SM_CXVSCROLL);
      m_scrollBar = CreateWindowExW(0, u"SCROLLBAR", u"", WS_CHILD | WS_VISIBLE | SBS_VERT, client.right - width, 0,
                                    width, client.bottom, m_hWnd,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(kGridScrollBarId)), nullptr, nullptr);
    }
    m_scrollMax = hiddenRows * RowStep();
    if (m_scrollBar) ::SetScrollRange(m_scrollBar, SB_CTL, 0, m_scrollMax, TRUE);
  }
  m_laidOut = TRUE;
}

void CMVSImageGrid::Paint(HDC hdc) {
  if (!m_laidOut) Layout();
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  FillRect(hdc, &client, GetSysColorBrush(COLOR_BTNFACE));
  CDC dc;
  dc.Attach(hdc);
  const BOOL enabled = ::IsWindowEnabled(m_hWnd);
  MVSImageDrawState state;
  const BOOL prepared = m_images && m_images->PrepareDraw(state);
  for (CMVSToolbarButton* button : m_buttons) {
    RECT visible{}, rect = button->rect;
    if (!IntersectRect(&visible, &rect, &client)) continue;
    const UINT style = button->style;
    if (!enabled) button->style |= TBBS_DISABLED;
    button->DrawButton(&dc, button->rect, m_images, TRUE, FALSE, FALSE, TRUE, TRUE);
    button->style = style;
    if (enabled && button == m_selected) {
      RECT focus = button->rect;
      if (button->GetControlWindow()) InflateRect(&focus, 0, 2);
      DrawFocusRect(hdc, &focus);
      InflateRect(&focus, -1, -1);
      DrawFocusRect(hdc, &focus);
    }
  }
  if (prepared) m_images->EndDraw(state);
  DrawEdge(hdc, &client, BDR_SUNKENOUTER, BF_RECT);
  dc.Detach();
}

void CMVSImageGrid::SelectButton(CMVSToolbarButton* button) {
  if (button == m_selected) return;
  RECT client{};
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  for (CMVSToolbarButton* repaint : {m_selected, button}) {
    if (!repaint || !m_hWnd) continue;
    RECT rect = repaint->rect, clipped{};
    InflateRect(&rect, 2, 2);
    if (IntersectRect(&clipped, &rect, &client)) ::InvalidateRect(m_hWnd, &clipped, TRUE);
  }
  m_selected = button;
  if (!m_hWnd) return;
  if (button && (button->rect.bottom <= 0 || button->rect.top >= client.bottom)) {
    ScrollTo(button->rect.bottom + m_scrollPos - client.bottom);
  }
  ::UpdateWindow(m_hWnd);
  if (HWND parent = ::GetParent(m_hWnd)) {
    ::SendMessageW(parent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(m_hWnd), BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
  }
}

BOOL CMVSImageGrid::SelectByImage(int image) {
  if (image < 0) {
    SelectButton(nullptr);
    return TRUE;
  }
  for (CMVSToolbarButton* button : m_buttons) {
    if (button->EffectiveImage() != image) continue;
    SelectButton(button);
    return TRUE;
  }
  return FALSE;
}

void CMVSImageGrid::ScrollTo(int position) {
  position = std::clamp(position, 0, m_scrollMax);
  if (position == m_scrollPos) return;
  m_scrollPos = position;
  if (m_scrollBar) ::SetScrollPos(m_scrollBar, SB_CTL, position, TRUE);
  m_laidOut = FALSE;
  Layout();
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  client.right -= GetSystemMetrics(SM_CXVSCROLL);
  ::InvalidateRect(m_hWnd, &client, TRUE);
}

void CMVSImageGrid::OnVScroll(int code, int thumb) {
  const int step = RowStep();
  switch (code) {
    case SB_LINEUP: ScrollTo(m_scrollPos - step); break;
    case SB_LINEDOWN: ScrollTo(m_scrollPos + step); break;
    case SB_PAGEUP: ScrollTo(m_scrollPos - step * m_visibleRows); break;
    case SB_PAGEDOWN: ScrollTo(m_scrollPos + step * m_visibleRows); break;
    case SB_THUMBPOSITION: ScrollTo((thumb + step / 2) / step * step); break;
    case SB_TOP: ScrollTo(0); break;
    case SB_BOTTOM: ScrollTo(m_scrollMax); break;
    default: break;
  }
}

LRESULT CMVSImageGrid::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(m_hWnd, &ps);
      Paint(dc);
      ::EndPaint(m_hWnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE:
      m_laidOut = FALSE;
      Layout();
      return 0;
    case WM_LBUTTONDOWN: {
      if (!::IsWindowEnabled(m_hWnd)) return 0;
      const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      for (CMVSToolbarButton* button : m_buttons) {
        if (button->rect.PtInRect(point)) {
          SelectButton(button);
          break;
        }
      }
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_KEYDOWN:
      return 0;  // the button underneath must not click
    case WM_VSCROLL:
      OnVScroll(LOWORD(wParam), static_cast<short>(HIWORD(wParam)));
      return 0;
    case WM_ENABLE:
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return 0;
    case WM_SYSCOLORCHANGE:
      if (m_images) m_images->OnSysColorChange();
      ::InvalidateRect(m_hWnd, nullptr, TRUE);
      return 0;
    default:
      return CWnd::WindowProc(message, wParam, lParam);
  }
}
