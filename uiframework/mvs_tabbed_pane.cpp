// Tabbed panes: layout of the strip, its arrows and the view scroll bar,
// raised and flat painting, switching pages by mouse and keyboard, the
// splitter, the tooltips of shortened raised tabs.
#include "uiframework/mvs_tabbed_pane.h"

#include <algorithm>

#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_doc_view.h"
#include "platform/afx/afx_frame.h"
#include "platform/controls/common_controls_ext.h"
#include "platform/controls/controls.h"
#include "uiframework/mvs_ui_data.h"

IMPLEMENT_DYNAMIC(MVSTabbedPane, CWnd)

BEGIN_MESSAGE_MAP(MVSTabbedPane, CWnd)
  ON_MESSAGE(WM_CREATE, OnCreateMessage)
  ON_MESSAGE(WM_DESTROY, OnDestroyMessage)
  ON_MESSAGE(WM_SIZE, OnSizeMessage)
  ON_MESSAGE(WM_PAINT, OnPaintMessage)
  ON_MESSAGE(WM_ERASEBKGND, OnEraseBkgndMessage)
  ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDownMessage)
  ON_MESSAGE(WM_LBUTTONDBLCLK, OnLButtonDblClkMessage)
  ON_MESSAGE(WM_LBUTTONUP, OnLButtonUpMessage)
  ON_MESSAGE(WM_MOUSEMOVE, OnMouseMoveMessage)
  ON_MESSAGE(WM_CANCELMODE, OnCancelModeMessage)
  ON_MESSAGE(WM_HSCROLL, OnHScrollMessage)
  ON_MESSAGE(WM_SETCURSOR, OnSetCursorMessage)
  ON_MESSAGE(WM_SYSCOLORCHANGE, OnSysColorChangeMessage)
  ON_MESSAGE(WM_SETTINGCHANGE, OnSettingChangeMessage)
  ON_MESSAGE(WM_NOTIFY, OnNotifyMessage)
END_MESSAGE_MAP()

namespace {

// One forwarding of the view scroll bar at a time, process-wide: the page
// may answer by scrolling, which must not come back here.
bool g_forwardingViewScroll = false;

int TabTextWidth(HDC dc, const CString& text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text, text.GetLength(), &size);
  return size.cx;
}

int TabArrowWidth() { return GetSystemMetrics(SM_CXHSCROLL); }

CPoint TabPointOf(LPARAM lParam) {
  return CPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
}

}  // namespace

void FitTextToWidth(CDC* dc, CString& text, int width) {
  if (text.IsEmpty()) return;
  HDC hdc = dc->GetSafeHdc();
  if (TabTextWidth(hdc, text.Left(1)) > width) {
    text.Empty();
    return;
  }
  CString candidate = text;
  while (text.GetLength() > 1 && TabTextWidth(hdc, candidate) > width) {
    text = text.Left(text.GetLength() - 1);
    candidate = text + u"...";
  }
  if (text.GetLength() == 1) {
    while (!candidate.IsEmpty() && TabTextWidth(hdc, candidate) > width) candidate = candidate.Left(candidate.GetLength() - 1);
  }
  text = candidate;
}

UINT MVSTabbedPane::ActiveTabChangedMessage() {
  static const UINT message = RegisterWindowMessageW(u"MVSM_ONCHANGE_ACTIVE_TAB");
  return message;
}

UINT MVSTabbedPane::HScrollMessage() {
  static const UINT message = RegisterWindowMessageW(u"MVSM_ON_HSCROLL");
  return message;
}

MVSTabbedPane::~MVSTabbedPane() {
  if (m_hWnd) DestroyWindow();
}

BOOL MVSTabbedPane::CreatePane(int kind, const RECT& rect, CWnd* parent, UINT id, BOOL tabsOnTop) {
  if (kind != kRaised && kind != kFlat && kind != kFlatWithViewScrollBar) return FALSE;
  m_flat = kind != kRaised ? TRUE : FALSE;
  m_viewScrollBar = kind == kFlatWithViewScrollBar ? TRUE : FALSE;
  m_tabsOnTop = kind == kRaised ? tabsOnTop : FALSE;
  ActiveTabChangedMessage();
  HScrollMessage();
  InitCommonControls();  // the arrows, the view scroll bar and the tooltips
  return CWnd::Create(nullptr, u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, rect, parent, id);
}

void MVSTabbedPane::SetImageList(HIMAGELIST images) {
  m_images = images;
  m_imageWidth = m_imageHeight = 0;
  if (images) ImageList_GetIconSize(images, &m_imageWidth, &m_imageHeight);
  if (!m_hWnd) return;
  ChooseTabFonts();
  LayoutPane();
}

LRESULT MVSTabbedPane::OnCreateMessage(WPARAM wParam, LPARAM lParam) {
  if (DefWindowProc(WM_CREATE, wParam, lParam) == -1) return -1;
  if (m_flat) {
    m_tabScroll = CreateWindowExW(0, WC_SCROLLBAR, u"", WS_CHILD | WS_VISIBLE | SBS_HORZ, 0, 0, 0, 0, m_hWnd,
                                  nullptr, nullptr, nullptr);
    m_activeBrush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  } else {
    // Shown for inactive windows too, over everything.
    m_tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASS, u"", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, m_hWnd,
                                nullptr, nullptr, nullptr);
    if (m_tooltip) {
      ::SendMessageW(m_tooltip, TTM_ACTIVATE, TRUE, 0);
      ::SetWindowPos(m_tooltip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }
  if (m_viewScrollBar) {
    m_viewScroll = CreateWindowExW(0, WC_SCROLLBAR, u"", WS_CHILD | WS_VISIBLE | SBS_HORZ, 0, 0, 0, 0, m_hWnd,
                                   nullptr, nullptr, nullptr);
  }
  ChooseTabFonts();
  return 0;
}

LRESULT MVSTabbedPane::OnDestroyMessage(WPARAM wParam, LPARAM lParam) {
  for (const auto& item : m_items) {
    if (item->window && item->window->GetSafeHwnd()) item->window->DestroyWindow();
  }
  m_items.clear();
  m_active = -1;
  for (HGDIOBJ* object : {reinterpret_cast<HGDIOBJ*>(&m_activeBrush), reinterpret_cast<HGDIOBJ*>(&m_font),
                          reinterpret_cast<HGDIOBJ*>(&m_boldFont)}) {
    if (*object) DeleteObject(*object);
    *object = nullptr;
  }
  return DefWindowProc(WM_DESTROY, wParam, lParam);
}

void MVSTabbedPane::ChooseTabFonts() {
  if (!m_flat) {
    m_tabHeight = std::max(m_imageHeight + 8, MVSUiData::Instance().textHeight + 2);
    return;
  }
  m_tabHeight = GetSystemMetrics(SM_CYHSCROLL) + 2;
  LOGFONTW font{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  std::u16string face = u"Arial";
  std::copy(face.begin(), face.end(), font.lfFaceName);
  font.lfFaceName[face.size()] = 0;
  HDC screen = ::GetDC(nullptr);
  for (;;) {
    if (m_font) DeleteObject(m_font);
    m_font = CreateFontIndirectW(&font);
    HGDIOBJ old = SelectObject(screen, m_font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(screen, &metrics);
    SelectObject(screen, old);
    if (metrics.tmHeight + 2 <= m_tabHeight || font.lfHeight == 0) break;
    font.lfHeight += font.lfHeight < 0 ? 1 : -1;
  }
  ::ReleaseDC(nullptr, screen);
  font.lfWeight = 700;
  if (m_boldFont) DeleteObject(m_boldFont);
  m_boldFont = CreateFontIndirectW(&font);
}

void MVSTabbedPane::InsertPage(CWnd* window, const char16_t* label, int index, int image) {
  if (index < 0 || index > GetPageCount()) index = GetPageCount();
  auto item = std::make_unique<MVSTabbedPaneItem>();
  item->label = label ? label : u"";
  item->image = m_flat ? -1 : image;
  item->window = window;
  if (m_tooltip) {
    // Its rectangle stays empty until the label has to be shortened.
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = m_hWnd;
    tool.uId = static_cast<UINT_PTR>(GetPageCount() + 1);
    tool.lpszText = const_cast<LPWSTR>(item->label.GetString());
    ::SendMessageW(m_tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  m_items.insert(m_items.begin() + index, std::move(item));
  const int oldActive = m_active;
  if (m_active >= index) ++m_active;  // the active page moved along
  LayoutPane();
  if (GetPageCount() == 1) {
    ActivatePage(0);
  } else if (index == oldActive) {
    if (CWnd* old = m_items[static_cast<std::size_t>(m_active)]->window; old && old->GetSafeHwnd()) {
      old->ShowWindow(SW_HIDE);
    }
    m_active = index;
    if (window && window->GetSafeHwnd()) window->ShowWindow(SW_SHOW);
  } else if (window && window->GetSafeHwnd()) {
    window->ShowWindow(SW_HIDE);
  }
}

BOOL MVSTabbedPane::ActivatePage(int index) {
  if (index < 0 || index >= GetPageCount()) return FALSE;
  if (index == m_active) return TRUE;
  const int before = m_active;
  if (CWnd* old = GetActivePageWindow(); old && old->GetSafeHwnd()) old->ShowWindow(SW_HIDE);
  m_active = index;
  HideViewScrollBar();
  CWnd* window = GetActivePageWindow();
  if (window && window->GetSafeHwnd()) {
    window->ShowWindow(SW_SHOW);
    // Always a size change, so the page lays itself out for the pane.
    window->SetWindowPos(nullptr, 0, 0, m_pageArea.Width(), m_pageArea.Height(), SWP_NOMOVE | SWP_NOZORDER);
    window->SetWindowPos(nullptr, 0, 0, m_pageArea.Width() - 1, m_pageArea.Height(), SWP_NOMOVE | SWP_NOZORDER);
  }
  ScrollActiveTabIntoView(index);
  SyncViewScrollBar(nullptr);
  if (m_hWnd) {
    Invalidate();
    UpdateWindow();
  }
  if (before != -1 && window && window->GetSafeHwnd()) {
    CFrameWnd* frame = AfxGetParentFrame(window);
    if (auto* view = DYNAMIC_DOWNCAST(CView, window); view && frame) {
      frame->SetActiveView(view);
    } else {
      window->SetFocus();
    }
  }
  return TRUE;
}

CWnd* MVSTabbedPane::GetActivePageWindow() const {
  if (m_active < 0 || m_active >= GetPageCount()) return nullptr;
  return m_items[static_cast<std::size_t>(m_active)]->window;
}

// ---------------------------------------------------------------------------
// Layout

void MVSTabbedPane::LayoutPane() {
  if (!m_hWnd) return;
  CRect client;
  GetClientRect(&client);
  m_tabArea = client;
  m_tabArea.DeflateRect(kBorder, 0);
  if (!m_flat) {
    LayoutRaisedPane(client);
    return;
  }
  m_tabArea.bottom -= kBorder - 1;
  m_tabArea.top = m_tabArea.bottom - m_tabHeight;
  const int arrows = 2 * TabArrowWidth();
  m_tabArea.left = client.left + kBorder + arrows + 1;
  m_tabArea.right = client.right - 2 * kBorder;
  int arrowWidth = arrows, arrowHeight = m_tabHeight - 3;
  if (m_tabArea.Width() <= 0) {
    arrowWidth = 0;
    m_tabArea.left = client.left + kBorder + 1;
    m_tabArea.right = client.right - kBorder - 1;
  }
  if (client.Height() < m_tabHeight + kBorder) {
    m_tabArea.right = m_tabArea.left;
    arrowHeight = 0;
  }
  if (m_tabScroll) {
    ::SetWindowPos(m_tabScroll, nullptr, client.left + kBorder + 1, m_tabArea.top + 1, arrowWidth, arrowHeight,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
  }
  m_viewScrollRight = m_tabArea.right - GetSystemMetrics(SM_CXVSCROLL);
  m_pageArea = client;
  m_pageArea.DeflateRect(kBorder + 1, kBorder + 1);
  m_pageArea.bottom = m_tabArea.top;
  PlacePagesAndTabs();
}

void MVSTabbedPane::LayoutRaisedPane(const CRect& client) {
  if (m_tabsOnTop) {
    m_tabArea.top = client.top;
    m_tabArea.bottom = client.top + m_tabHeight;
  } else {
    m_tabArea.bottom = client.bottom;
    m_tabArea.top = client.bottom - m_tabHeight;
  }
  m_tabArea.right -= 2 * kBorder;
  m_viewScrollRight = m_tabArea.right - GetSystemMetrics(SM_CXVSCROLL);
  m_pageArea = client;
  m_pageArea.DeflateRect(kBorder + 1, kBorder + 1);
  if (m_tabsOnTop)
    m_pageArea.top = m_tabArea.bottom + 2 * kBorder - 1;
  else
    m_pageArea.bottom = m_tabArea.top - 2 * kBorder + 1;
  PlacePagesAndTabs();
}

void MVSTabbedPane::PlacePagesAndTabs() {
  for (const auto& item : m_items) {
    if (item->window && item->window->GetSafeHwnd()) {
      item->window->SetWindowPos(nullptr, m_pageArea.left, m_pageArea.top, m_pageArea.Width() - 1,
                                 m_pageArea.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  PlaceViewScrollBar();
  LayoutTabs();
  UpdateTabScroll();
  Invalidate();
  UpdateWindow();
}

void MVSTabbedPane::PlaceViewScrollBar() {
  if (!m_viewScrollBar || !m_viewScroll) return;
  if (m_viewScrollWidth < 2 * TabArrowWidth()) {
    m_splitter.SetRectEmpty();
    ::ShowWindow(m_viewScroll, SW_HIDE);
    return;
  }
  const int right = m_viewScrollRight, width = m_viewScrollWidth;
  ::SetWindowPos(m_viewScroll, nullptr, right - width, m_tabArea.top, width, m_tabArea.Height() - 2,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  m_splitter = CRect(right - width - kSplitterWidth, m_tabArea.top + 1, right - width, m_tabArea.bottom - 2);
  m_tabArea.right = right - width - kSplitterWidth;
}

void MVSTabbedPane::LayoutTabs() {
  if (!m_hWnd) return;
  CClientDC dc(this);
  HGDIOBJ old = SelectObject(dc.GetSafeHdc(), m_flat ? m_boldFont : MVSUiData::Instance().menuFont);
  int x = m_tabArea.left - m_scrollOffset;
  const int drop = (!m_flat && m_tabsOnTop) ? 2 : 0;
  m_totalWidth = 0;
  for (const auto& item : m_items) {
    item->fullWidth = m_imageWidth + TabTextWidth(dc.GetSafeHdc(), item->label) + 12;
    item->rect = CRect(x, m_tabArea.top + drop, x + item->fullWidth, m_tabArea.bottom - 2 + drop);
    x += item->fullWidth + 1;
    m_totalWidth += item->fullWidth + 1;
    // Neighbouring trapezoids overlap by their slanted sides.
    if (m_flat) item->rect.right += m_tabHeight / 2;
    item->displayText = item->label;
    item->tipRect.SetRectEmpty();
  }
  if (m_flat || x < m_tabArea.right)
    m_totalWidth += m_tabHeight / 2;
  else
    ShareTabWidths(&dc);
  SelectObject(dc.GetSafeHdc(), old);
  UpdateToolRects();
}

void MVSTabbedPane::ShareTabWidths(CDC* dc) {
  const int count = GetPageCount();
  if (count == 0) return;
  int share = m_tabArea.Width() / count;
  int leftover = 0, wider = 0;
  for (const auto& item : m_items) {
    if (item->fullWidth < share)
      leftover += share - item->fullWidth;
    else
      ++wider;
  }
  if (wider > 0) share += leftover / wider;
  const int drop = m_tabsOnTop ? 2 : 0;
  int x = m_tabArea.left;
  for (const auto& item : m_items) {
    int width = item->fullWidth;
    bool shortened = false;
    if (item->fullWidth > share) {
      shortened = true;
      width = share;
      item->displayText = item->label;
      FitTextToWidth(dc, item->displayText, share - m_imageWidth - 8);
      if (share < m_imageWidth + 4) {
        width = (m_tabArea.Width() + 2 * kBorder) / count;
        item->displayText.Empty();
      }
    }
    if (item->displayText.IsEmpty()) width = m_imageWidth + 8;
    item->rect = CRect(x, m_tabArea.top + drop, x + width, m_tabArea.bottom - 2 + drop);
    item->tipRect = shortened ? item->rect : CRect();
    x += width + 1;
  }
}

void MVSTabbedPane::UpdateToolRects() {
  if (!m_tooltip) return;
  for (int i = 0; i < GetPageCount(); ++i) {
    MVSTabbedPaneItem& item = *m_items[static_cast<std::size_t>(i)];
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = m_hWnd;
    tool.uId = static_cast<UINT_PTR>(i + 1);
    tool.rect = item.tipRect;
    ::SendMessageW(m_tooltip, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
    tool.lpszText = const_cast<LPWSTR>(item.label.GetString());
    ::SendMessageW(m_tooltip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

void MVSTabbedPane::UpdateArrows() {
  if (!m_tabScroll) return;
  EnableScrollBar(m_tabScroll, SB_CTL, ESB_ENABLE_BOTH);
  UINT disabled = 0;
  if (m_scrollOffset == 0) disabled |= ESB_DISABLE_LEFT;
  if (m_scrollOffset == m_maxScrollOffset) disabled |= ESB_DISABLE_RIGHT;
  if (disabled) EnableScrollBar(m_tabScroll, SB_CTL, disabled);
}

void MVSTabbedPane::UpdateTabScroll() {
  if (!m_flat) {
    m_scrollOffset = 0;
    return;
  }
  if (m_items.empty()) {
    if (m_tabScroll) EnableScrollBar(m_tabScroll, SB_CTL, ESB_DISABLE_BOTH);
    m_maxScrollOffset = 0;
    m_scrollOffset = 0;
    return;
  }
  m_maxScrollOffset = std::max(0, m_tabArea.left + m_totalWidth - m_tabArea.right);
  const int clamped = std::clamp(m_scrollOffset, 0, m_maxScrollOffset);
  const bool changed = clamped != m_scrollOffset;
  m_scrollOffset = clamped;
  UpdateArrows();
  if (changed) {
    LayoutTabs();
    ::InvalidateRect(m_hWnd, &m_tabArea, TRUE);
  }
}

BOOL MVSTabbedPane::ScrollActiveTabIntoView(int index) {
  if (index < 0 || index >= GetPageCount()) return FALSE;
  if (!m_flat || m_tabArea.IsRectEmpty()) return TRUE;
  const CRect& tab = m_items[static_cast<std::size_t>(index)]->rect;
  if (tab.left < m_tabArea.left) {
    m_scrollOffset -= m_tabArea.left - tab.left;
  } else if (tab.right > m_tabArea.right) {
    m_scrollOffset += tab.right - m_tabArea.right;
  }
  LayoutTabs();
  UpdateTabScroll();
  return TRUE;
}

void MVSTabbedPane::HideViewScrollBar() {
  CWnd* window = GetActivePageWindow();
  if (!m_viewScrollBar || !window || !window->GetSafeHwnd()) return;
  HWND page = window->GetSafeHwnd();
  ShowScrollBar(page, SB_HORZ, FALSE);
  const LONG_PTR style = GetWindowLongPtrW(page, GWL_STYLE);
  if (style & WS_HSCROLL) {
    SetWindowLongPtrW(page, GWL_STYLE, style & ~static_cast<LONG_PTR>(WS_HSCROLL));
    ::SetWindowPos(page, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  }
}

BOOL MVSTabbedPane::SyncViewScrollBar(const SCROLLINFO* given) {
  if (!m_viewScroll) return FALSE;
  SCROLLINFO info{};
  info.cbSize = sizeof info;
  bool have = false;
  if (given) {
    info = *given;
    have = true;
  } else if (CWnd* window = GetActivePageWindow(); window && window->GetSafeHwnd()) {
    info.fMask = SIF_ALL;
    have = GetScrollInfo(window->GetSafeHwnd(), SB_HORZ, &info) != FALSE;
  }
  if (!have || info.nMin + static_cast<int>(info.nPage) >= info.nMax) {
    ::EnableWindow(m_viewScroll, FALSE);
    return TRUE;
  }
  ::EnableWindow(m_viewScroll, TRUE);
  SetScrollInfo(m_viewScroll, SB_CTL, &info, TRUE);
  HideViewScrollBar();
  return TRUE;
}

// ---------------------------------------------------------------------------
// Messages

LRESULT MVSTabbedPane::OnSizeMessage(WPARAM wParam, LPARAM lParam) {
  DefWindowProc(WM_SIZE, wParam, lParam);
  if (m_viewScrollBar) {
    const int w = LOWORD(lParam) - (2 * kBorder + 4 * GetSystemMetrics(SM_CXVSCROLL));
    if (w / 2 > 2 * TabArrowWidth()) {
      m_viewScrollWidth = w / 2;
    } else if (w > 2 * TabArrowWidth()) {
      m_viewScrollWidth = w;
    } else {
      m_viewScrollWidth = 0;
    }
  }
  LayoutPane();
  SyncViewScrollBar(nullptr);
  return 0;
}

LRESULT MVSTabbedPane::OnSettingChangeMessage(WPARAM wParam, LPARAM lParam) {
  DefWindowProc(WM_SETTINGCHANGE, wParam, lParam);
  LayoutPane();
  return 0;
}

LRESULT MVSTabbedPane::OnSysColorChangeMessage(WPARAM wParam, LPARAM lParam) {
  DefWindowProc(WM_SYSCOLORCHANGE, wParam, lParam);
  if (m_flat) {
    if (m_activeBrush) DeleteObject(m_activeBrush);
    m_activeBrush = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  }
  Invalidate();
  return 0;
}

LRESULT MVSTabbedPane::OnNotifyMessage(WPARAM wParam, LPARAM lParam) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  // Each tip shows over everything, the pane's own top-level window too.
  if (header && m_tooltip && header->hwndFrom == m_tooltip && header->code == TTN_SHOW)
    ::SetWindowPos(m_tooltip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return DefWindowProc(WM_NOTIFY, wParam, lParam);
}

LRESULT MVSTabbedPane::OnEraseBkgndMessage(WPARAM dc, LPARAM) {
  if (!m_items.empty()) return TRUE;
  CRect client;
  GetClientRect(&client);
  FillRect(reinterpret_cast<HDC>(dc), &client, MVSUiData::Instance().buttonFaceBrush);
  return TRUE;
}

void MVSTabbedPane::PaintRaisedTab(CDC* dc, MVSTabbedPaneItem* item, BOOL active) {
  HDC hdc = dc->GetSafeHdc();
  const MVSUiData& ui = MVSUiData::Instance();
  CRect r = item->rect;
  // An inactive tab stands back from the pages by two pixels.
  if (!active) {
    if (m_tabsOnTop)
      r.top += 2;
    else
      r.bottom -= 2;
  }
  auto line = [hdc](COLORREF colour, int x0, int y0, int x1, int y1) {
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ old = SelectObject(hdc, pen);
    MoveToEx(hdc, x0, y0, nullptr);
    LineTo(hdc, x1, y1);
    SelectObject(hdc, old);
    DeleteObject(pen);
  };
  FillRect(hdc, &r, ui.buttonFaceBrush);
  // Bevelled corners of two pixels: light on the left and top, black and
  // shadow on the right (and along the bottom of tabs below the pages).
  line(ui.buttonHighlightColor, r.left, r.bottom - (m_tabsOnTop ? 1 : 3), r.left, r.top + 2);
  line(ui.buttonHighlightColor, r.left, r.top + 2, r.left + 2, r.top);
  line(ui.buttonHighlightColor, r.left + 2, r.top, r.right - 3, r.top);
  line(RGB(0, 0, 0), r.right - 3, r.top, r.right - 1, r.top + 2);
  line(RGB(0, 0, 0), r.right - 1, r.top + 2, r.right - 1, r.bottom - (m_tabsOnTop ? 0 : 2));
  line(ui.buttonShadowColor, r.right - 2, r.top + 2, r.right - 2, r.bottom - (m_tabsOnTop ? 0 : 2));
  if (!m_tabsOnTop) {
    line(RGB(0, 0, 0), r.right - 1, r.bottom - 3, r.right - 3, r.bottom - 1);
    line(RGB(0, 0, 0), r.right - 3, r.bottom - 1, r.left + 2, r.bottom - 1);
    line(ui.buttonShadowColor, r.right - 3, r.bottom - 2, r.left + 2, r.bottom - 2);
    line(ui.buttonHighlightColor, r.left, r.bottom - 3, r.left + 2, r.bottom - 1);
  }
  if (active) {
    // Joined to the pages: their frame line does not cross the tab.
    CRect join = m_tabsOnTop ? CRect(r.left + 1, r.bottom - 1, r.right - 2, r.bottom + 2)
                             : CRect(r.left + 1, r.top - 2, r.right - 2, r.top + 1);
    FillRect(hdc, &join, ui.buttonFaceBrush);
  }
  if (r.Width() < m_imageWidth + 4) return;
  HIMAGELIST images = m_images;
  if (images && item->image >= 0)
    ImageList_Draw(images, item->image, hdc, r.left + 4, r.top + (r.Height() - m_imageHeight) / 2, ILD_TRANSPARENT);
  CRect text(r.left + m_imageWidth + 8, r.top, r.right, r.bottom);
  DrawTextW(hdc, item->displayText, item->displayText.GetLength(), &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
}

void MVSTabbedPane::PaintFlatTab(CDC* dc, MVSTabbedPaneItem* item, BOOL) {
  HDC hdc = dc->GetSafeHdc();
  const CRect& r = item->rect;
  const int half = m_tabHeight / 2;
  const POINT shape[4] = {{r.left, r.top}, {r.left + half, r.bottom - 1}, {r.right - half, r.bottom - 1},
                          {r.right, r.top}};
  Polygon(hdc, shape, 4);
  CRect text(r.left, r.top, r.right, r.bottom - 1);
  DrawTextW(hdc, item->displayText, item->displayText.GetLength(), &text, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
}

LRESULT MVSTabbedPane::OnPaintMessage(WPARAM, LPARAM) {
  CPaintDC paint(this);
  HDC dc = paint.GetSafeHdc();
  const MVSUiData& ui = MVSUiData::Instance();
  CRect client;
  GetClientRect(&client);

  const bool raisedOnTop = !m_flat && m_tabsOnTop;
  CRect band(client.left, m_tabArea.top - kBorder, client.right, client.bottom);
  if (raisedOnTop) band = CRect(client.left, client.top, client.right, m_tabArea.bottom + kBorder);
  FillRect(dc, &band, ui.buttonFaceBrush);
  HPEN darkPen = CreatePen(PS_SOLID, 1, ui.darkShadowColor);
  HGDIOBJ oldPen = SelectObject(dc, darkPen);
  CRect frame = client;
  if (m_flat) {
    MoveToEx(dc, client.left, m_tabArea.top, nullptr);
    LineTo(dc, client.right, m_tabArea.top);
    frame.bottom = m_tabArea.top;
  } else if (raisedOnTop) {
    frame.top = m_tabArea.bottom;
  } else {
    frame.bottom = m_tabArea.top;
  }
  Draw3dRect(dc, &frame, ui.buttonHighlightColor, ui.darkShadowColor);
  frame.DeflateRect(1, 1);
  Draw3dRect(dc, &frame, ui.lightColor, ui.buttonShadowColor);
  frame.DeflateRect(1, 1);
  for (int i = 0; i < kBorder - 2; ++i) {
    Draw3dRect(dc, &frame, ui.buttonFaceColor, ui.buttonFaceColor);
    frame.DeflateRect(1, 1);
  }
  Draw3dRect(dc, &frame, ui.darkShadowColor, ui.buttonHighlightColor);

  if (!m_flat && m_tabArea.Width() > 2 * kBorder + 1 && m_tabArea.Height() > 2 * kBorder + 1) {
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldFont = SelectObject(dc, ui.menuFont);
    SetTextColor(dc, ui.buttonTextColor);
    for (int i = 0; i < GetPageCount(); ++i) PaintRaisedTab(&paint, m_items[static_cast<std::size_t>(i)].get(), i == m_active);
    SelectObject(dc, oldFont);
  } else if (m_tabArea.Width() > 2 * kBorder + 1 && m_tabArea.Height() > 2 * kBorder + 1) {
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, m_tabArea.left, m_tabArea.top, m_tabArea.right, m_tabArea.bottom);
    SetBkMode(dc, TRANSPARENT);
    HGDIOBJ oldBrush = SelectObject(dc, ui.buttonFaceBrush);
    HGDIOBJ oldFont = SelectObject(dc, m_font);
    SetTextColor(dc, ui.buttonTextColor);
    for (int i = 0; i < GetPageCount(); ++i) {
      if (i != m_active) PaintFlatTab(&paint, m_items[static_cast<std::size_t>(i)].get(), FALSE);
    }
    if (m_active >= 0) {
      MVSTabbedPaneItem* active = m_items[static_cast<std::size_t>(m_active)].get();
      SelectObject(dc, m_activeBrush);
      SelectObject(dc, m_boldFont);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      PaintFlatTab(&paint, active, TRUE);
      // Joins the active tab to the page above it.
      HPEN windowPen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOW));
      HGDIOBJ previous = SelectObject(dc, windowPen);
      MoveToEx(dc, active->rect.left + 1, active->rect.top, nullptr);
      LineTo(dc, active->rect.right, active->rect.top);
      SelectObject(dc, previous);
      DeleteObject(windowPen);
    }
    SelectObject(dc, oldFont);
    SelectObject(dc, oldBrush);
    RestoreDC(dc, saved);
  }
  SelectObject(dc, oldPen);
  DeleteObject(darkPen);

  if (!m_splitter.IsRectEmpty()) {
    FillRect(dc, &m_splitter, ui.buttonFaceBrush);
    CRect edge = m_splitter;
    Draw3dRect(dc, &edge, ui.buttonShadowColor, ui.darkShadowColor);
    edge.DeflateRect(1, 1);
    Draw3dRect(dc, &edge, ui.buttonHighlightColor, ui.buttonShadowColor);
  }
  return 0;
}

int MVSTabbedPane::TabAt(CPoint point) const {
  // The active tab lies over its neighbours.
  if (m_active >= 0 && m_items[static_cast<std::size_t>(m_active)]->rect.PtInRect(point)) return m_active;
  for (int i = 0; i < GetPageCount(); ++i) {
    if (m_items[static_cast<std::size_t>(i)]->rect.PtInRect(point)) return i;
  }
  return -1;
}

CWnd* MVSTabbedPane::FindClickTarget(CPoint point) const {
  if (point.y < m_tabHeight || TabAt(point) != -1) return nullptr;
  return GetParent();
}

void MVSTabbedPane::SetActiveAndNotify(int index) {
  if (!ActivatePage(index)) return;
  if (CWnd* parent = GetParent()) parent->SendMessage(ActiveTabChangedMessage(), static_cast<WPARAM>(index), 0);
}

LRESULT MVSTabbedPane::OnLButtonDownMessage(WPARAM wParam, LPARAM lParam) {
  const CPoint point = TabPointOf(lParam);
  if (!m_splitter.IsRectEmpty() && m_splitter.PtInRect(point)) {
    m_trackingSplitter = TRUE;
    ::SetCapture(m_hWnd);
    return 0;
  }
  const int tab = TabAt(point);
  if (tab != -1) {
    const CRect& rect = m_items[static_cast<std::size_t>(tab)]->rect;
    CRect meet;
    if (tab != m_active && meet.IntersectRect(rect, m_tabArea) && m_tabArea.PtInRect(point)) SetActiveAndNotify(tab);
    return 0;
  }
  if (CWnd* target = FindClickTarget(point)) {
    CPoint mapped = point;
    ClientToScreen(&mapped);
    target->ScreenToClient(&mapped);
    target->SendMessage(WM_LBUTTONDOWN, wParam, MAKELPARAM(mapped.x, mapped.y));
  }
  return 0;
}

LRESULT MVSTabbedPane::OnLButtonDblClkMessage(WPARAM wParam, LPARAM lParam) {
  const CPoint point = TabPointOf(lParam);
  if (CWnd* target = FindClickTarget(point)) {
    CPoint mapped = point;
    ClientToScreen(&mapped);
    target->ScreenToClient(&mapped);
    target->SendMessage(WM_LBUTTONDBLCLK, wParam, MAKELPARAM(mapped.x, mapped.y));
  }
  return 0;
}

LRESULT MVSTabbedPane::OnLButtonUpMessage(WPARAM, LPARAM) {
  if (m_trackingSplitter) {
    m_trackingSplitter = FALSE;
    if (::GetCapture() == m_hWnd) ReleaseCapture();
  }
  return 0;
}

LRESULT MVSTabbedPane::OnCancelModeMessage(WPARAM wParam, LPARAM lParam) {
  if (m_trackingSplitter) {
    m_trackingSplitter = FALSE;
    if (::GetCapture() == m_hWnd) ReleaseCapture();
  }
  return DefWindowProc(WM_CANCELMODE, wParam, lParam);
}

LRESULT MVSTabbedPane::OnMouseMoveMessage(WPARAM, LPARAM lParam) {
  if (!m_trackingSplitter) return 0;
  const int x = TabPointOf(lParam).x;
  const int right = m_viewScrollRight;
  CRect before = m_splitter;
  int width = std::min(right - x, right - m_tabArea.left - kSplitterWidth);
  m_viewScrollWidth = std::max(width, 2 * TabArrowWidth());
  PlaceViewScrollBar();
  for (CRect area : {before, m_splitter}) {
    area.left -= 20;
    area.top -= kBorder;
    area.bottom += kBorder;
    ::InvalidateRect(m_hWnd, &area, TRUE);
  }
  LayoutTabs();
  UpdateTabScroll();
  return 0;
}

LRESULT MVSTabbedPane::OnSetCursorMessage(WPARAM wParam, LPARAM lParam) {
  CPoint point;
  GetCursorPos(&point);
  ScreenToClient(&point);
  if (!m_splitter.IsRectEmpty() && m_splitter.PtInRect(point)) {
    MVSUiData& ui = MVSUiData::Instance();
    if (!ui.horzResizeCursor) ui.horzResizeCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_SIZEWE));
    ::SetCursor(ui.horzResizeCursor);
    return TRUE;
  }
  return DefWindowProc(WM_SETCURSOR, wParam, lParam);
}

LRESULT MVSTabbedPane::OnHScrollMessage(WPARAM wParam, LPARAM lParam) {
  const HWND from = reinterpret_cast<HWND>(lParam);
  const int code = LOWORD(wParam);
  if (from && from == m_tabScroll) {
    const int before = m_scrollOffset;
    if (code == SB_LINELEFT) {
      m_scrollOffset -= kArrowStep;
    } else if (code == SB_LINERIGHT) {
      m_scrollOffset += kArrowStep;
    } else {
      UpdateTabScroll();
      return 0;
    }
    m_scrollOffset = std::clamp(m_scrollOffset, 0, m_maxScrollOffset);
    if (m_scrollOffset != before) {
      LayoutTabs();
      ::InvalidateRect(m_hWnd, &m_tabArea, TRUE);
    }
    UpdateArrows();
    return 0;
  }
  if (from && from == m_viewScroll) {
    CWnd* window = GetActivePageWindow();
    if (!window || !window->GetSafeHwnd() || g_forwardingViewScroll) return 0;
    g_forwardingViewScroll = true;
    window->SendMessage(WM_HSCROLL, wParam, 0);
    g_forwardingViewScroll = false;
    SetScrollPos(m_viewScroll, SB_CTL, GetScrollPos(window->GetSafeHwnd(), SB_HORZ), TRUE);
    HideViewScrollBar();
    if (CWnd* parent = GetParent()) parent->SendMessage(HScrollMessage(), wParam, 0);
  }
  return 0;
}

BOOL MVSTabbedPane::PreTranslateMessage(MSG* msg) {
  const bool mouse = (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST) ||
                     (msg->message >= WM_NCMOUSEMOVE && msg->message <= WM_NCMBUTTONDBLCLK);
  if (m_tooltip && mouse) ::SendMessageW(m_tooltip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg));
  if (msg->message == WM_KEYDOWN && m_active >= 0 && (GetKeyState(VK_CONTROL) & 0x8000) &&
      (msg->wParam == VK_PRIOR || msg->wParam == VK_NEXT)) {
    const int count = GetPageCount();
    const int next = msg->wParam == VK_PRIOR ? (m_active + count - 1) % count : (m_active + 1) % count;
    SetActiveAndNotify(next);
    if (CWnd* window = GetActivePageWindow(); window && window->GetSafeHwnd()) window->SetFocus();
  }
  return CWnd::PreTranslateMessage(msg);
}
