#include "dialogs/win_color_button.h"

#include <algorithm>

#include "dialogs/mv_color_dlg.h"
#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_dd.h"
#include "platform/controls/common_dialogs.h"

namespace {

constexpr std::array<PopupColour, 70> kTable{{
    {RGB(255, 153, 153), u""}, {RGB(255, 198, 153), u""}, {RGB(255, 222, 153), u""}, {RGB(255, 246, 153), u""},
    {RGB(242, 255, 151), u""}, {RGB(192, 250, 108), u""}, {RGB(158, 241, 131), u""}, {RGB(140, 232, 158), u""},
    {RGB(152, 255, 230), u""}, {RGB(205, 255, 255), u""},
    {RGB(255, 0, 0), u""},     {RGB(255, 115, 0), u""},   {RGB(255, 175, 0), u""},   {RGB(255, 236, 0), u""},
    {RGB(213, 243, 11), u""},  {RGB(82, 215, 38), u""},   {RGB(27, 170, 47), u""},   {RGB(45, 203, 117), u""},
    {RGB(38, 215, 174), u""},  {RGB(124, 221, 221), u""},
    {RGB(157, 10, 15), u""},   {RGB(160, 65, 13), u""},   {RGB(163, 98, 9), u""},    {RGB(171, 160, 0), u""},
    {RGB(122, 138, 0), u""},   {RGB(27, 112, 0), u""},    {RGB(0, 83, 11), u""},     {RGB(0, 140, 77), u""},
    {RGB(0, 129, 13), u""},    {RGB(0, 165, 165), u""},
    {RGB(165, 223, 239), u""}, {RGB(201, 235, 255), u""}, {RGB(144, 208, 255), u""}, {RGB(158, 184, 237), u""},
    {RGB(131, 153, 235), u""}, {RGB(183, 174, 255), u""}, {RGB(223, 169, 250), u""}, {RGB(255, 156, 255), u""},
    {RGB(255, 153, 206), u""}, {RGB(248, 214, 201), u""},
    {RGB(95, 183, 212), u""},  {RGB(151, 217, 255), u""}, {RGB(0, 126, 214), u""},   {RGB(27, 90, 221), u""},
    {RGB(49, 54, 187), u""},   {RGB(142, 108, 239), u""}, {RGB(156, 70, 208), u""},  {RGB(199, 88, 208), u""},
    {RGB(224, 30, 132), u""},  {RGB(195, 125, 93), u""},
    {RGB(0, 104, 142), u""},   {RGB(20, 160, 241), u""},  {RGB(0, 70, 160), u""},    {RGB(0, 32, 124), u""},
    {RGB(45, 0, 135), u""},    {RGB(86, 36, 169), u""},   {RGB(77, 22, 124), u""},   {RGB(95, 22, 113), u""},
    {RGB(153, 5, 109), u""},   {RGB(87, 51, 15), u""},
    {RGB(255, 255, 255), u""}, {RGB(243, 243, 243), u""}, {RGB(225, 225, 225), u""}, {RGB(204, 204, 204), u""},
    {RGB(180, 180, 180), u""}, {RGB(152, 152, 152), u""}, {RGB(122, 122, 122), u""}, {RGB(85, 85, 85), u""},
    {RGB(37, 37, 37), u""},    {RGB(0, 0, 0), u""},
}};

mv::ColourDialogRunner& Runner() {
  static mv::ColourDialogRunner runner;
  return runner;
}

// The program's colour dialog on the colour as RGB with the alpha.
// Cancel leaves both as they were.
bool RunColourDialog(COLORREF& color, BYTE& alpha, HWND owner) {
  if (Runner()) return Runner()(color, alpha, owner);
  CMVColorDlg dialog(MV_COLOR_WA(kColorRgb | (color & 0xFFFFFF), alpha), 0, CWnd::FromHandle(owner));
  if (dialog.DoModal() != IDOK) return false;
  color = dialog.GetColorRef();
  alpha = dialog.GetColor().GetTransparency();
  return true;
}

void Outline(HDC dc, const RECT& r, COLORREF color) {
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, r.left, r.top, r.right, r.bottom);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

void Fill(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

}  // namespace

const std::array<PopupColour, 70>& PopupColorTable() { return kTable; }

namespace mv {
void SetColourDialogRunner(ColourDialogRunner runner) { Runner() = std::move(runner); }
}  // namespace mv

// ---- popup -----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWinColourPopup, CWnd)
  ON_WM_PAINT()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_KEYDOWN()
  ON_WM_KILLFOCUS()
  ON_MESSAGE(WM_ACTIVATEAPP, OnActivateApp)
END_MESSAGE_MAP()

CWinColourPopup::CWinColourPopup(POINT at, COLORREF color, CWinColorButton* button, const std::u16string& defaultText,
                                 const std::u16string& customText, BYTE alpha)
    : m_defaultText(defaultText), m_customText(customText), m_initial(color), m_current(color), m_button(button),
      m_alpha(alpha) {
  m_rows = (m_count + m_columns - 1) / m_columns;
  m_margin = GetSystemMetrics(SM_CXEDGE);
  m_boxSize = std::max(18, 2 * m_margin + 7);
  m_font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  const HWND owner = button ? button->GetSafeHwnd() : nullptr;
  if (!CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE, at.x, at.y, 100, 100, owner, nullptr)) return;
  SetWindowSize(at);
  m_chosen = FindColorIndex(color);
  ::SetCapture(m_hWnd);
}

void CWinColourPopup::SetWindowSize(POINT at) {
  int textWidth = 0, textHeight = 0;
  if (!m_defaultText.empty() || !m_customText.empty()) {
    HDC dc = ::GetDC(m_hWnd);
    HGDIOBJ old = SelectObject(dc, m_font);
    for (const std::u16string* text : {&m_defaultText, &m_customText}) {
      SIZE size{};
      GetTextExtentPoint32W(dc, text->c_str(), static_cast<int>(text->size()), &size);
      textWidth = std::max<int>(textWidth, size.cx);
      textHeight = std::max<int>(textHeight, size.cy);
    }
    SelectObject(dc, old);
    ::ReleaseDC(m_hWnd, dc);
    textWidth += 2 * m_margin;
    textHeight += 4 * m_margin + 2;
  }
  int width = 2 * m_margin + m_columns * m_boxSize;
  int height = m_rows * m_boxSize + 2 * m_margin;
  if (!m_defaultText.empty()) {
    width = std::max(width, textWidth);
    m_defaultBox = RECT{m_margin, m_margin, width - m_margin, 2 * m_margin + textHeight};
    height += 3 * m_margin + textHeight;
  }
  if (!m_customText.empty()) {
    width = std::max(width, textWidth);
    m_customBox = RECT{m_margin, height, width - m_margin, height + m_margin + textHeight};
    height += 3 * m_margin + textHeight;
  }
  // Boxes are as wide as the window even when it grew for the other text.
  if (!m_defaultText.empty()) m_defaultBox.right = width - m_margin;
  if (!m_customText.empty()) m_customBox.right = width - m_margin;

  m_window = RECT{at.x, at.y, at.x + width, at.y + height};
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromRect(&m_window, MONITOR_DEFAULTTONEAREST), &info);
  if (m_window.right > info.rcMonitor.right) OffsetRect(&m_window, info.rcMonitor.right - m_window.right, 0);
  if (m_window.left < 0) OffsetRect(&m_window, -m_window.left, 0);
  if (m_window.bottom > info.rcMonitor.bottom) {
    RECT button{};
    if (m_button && m_button->GetSafeHwnd()) m_button->GetWindowRect(&button);
    OffsetRect(&m_window, 0, -(height + (button.bottom - button.top)));
  }
  SetWindowPos(nullptr, m_window.left, m_window.top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CWinColourPopup::GetCellRect(int index, RECT& rect) const {
  if (index == kDefaultBox && !m_defaultText.empty()) {
    rect = m_defaultBox;
    return true;
  }
  if (index == kCustomBox && !m_customText.empty()) {
    rect = m_customBox;
    return true;
  }
  if (index < 0 || index >= m_count) return false;
  const int column = index % m_columns, row = index / m_columns;
  rect.left = column * m_boxSize + m_margin;
  rect.top = row * m_boxSize + m_margin;
  if (!m_defaultText.empty()) rect.top += (m_defaultBox.bottom - m_defaultBox.top) + m_margin;
  rect.right = rect.left + m_boxSize;
  rect.bottom = rect.top + m_boxSize;
  return true;
}

int CWinColourPopup::IndexFromRowCol(int row, int column) const {
  if ((row == kCustomBox || column == kCustomBox) && !m_customText.empty()) return kCustomBox;
  if ((row == kDefaultBox || column == kDefaultBox) && !m_defaultText.empty()) return kDefaultBox;
  if (row < 0 || column < 0 || column >= m_columns || row >= m_rows) return kNone;
  const int index = row * m_columns + column;
  return index < m_count ? index : kNone;
}

int CWinColourPopup::FindColorIndex(COLORREF color) const {
  if (color == kAutomaticColour && !m_defaultText.empty()) return kDefaultBox;
  for (int i = 0; i < m_count; ++i)
    if (kTable[static_cast<std::size_t>(i)].color == color) return i;
  return m_customText.empty() ? kNone : kCustomBox;
}

void CWinColourPopup::RowColOf(int index, int& row, int& column) const {
  if (index < 0) {
    row = column = index;  // text boxes: -2 or -3 both; nothing: -1
    return;
  }
  row = index / m_columns;
  column = index % m_columns;
}

int CWinColourPopup::MoveFrom(UINT key) const {
  const bool hasDefault = !m_defaultText.empty(), hasCustom = !m_customText.empty();
  const int last = m_count - 1;
  // Fallbacks in the orders the keys use.
  const int defaultCustomLast = hasDefault ? kDefaultBox : hasCustom ? kCustomBox : last;
  const int customLast = hasCustom ? kCustomBox : last;
  const int customDefaultFirst = hasCustom ? kCustomBox : hasDefault ? kDefaultBox : 0;
  const int defaultFirst = hasDefault ? kDefaultBox : 0;
  int row = 0, column = 0;
  RowColOf(m_hot, row, column);
  switch (key) {
    case VK_LEFT:
      if (m_hot == kDefaultBox) return customLast;
      if (m_hot == kCustomBox) return last;
      return m_hot > 0 ? m_hot - 1 : defaultCustomLast;
    case VK_UP:
      if (m_hot == kDefaultBox) return customLast;
      if (m_hot == kCustomBox) return last;
      return m_hot >= m_columns ? m_hot - m_columns : defaultCustomLast;
    case VK_RIGHT: {
      if (m_hot == kDefaultBox) return 0;
      if (m_hot == kCustomBox) return defaultFirst;
      ++column;
      if (column >= m_columns) {
        column = 0;
        ++row;
      }
      const int next = IndexFromRowCol(row, column);
      return next >= 0 ? next : customDefaultFirst;
    }
    case VK_DOWN: {
      if (m_hot == kDefaultBox) return 0;
      if (m_hot == kCustomBox) return defaultFirst;
      const int next = IndexFromRowCol(row + 1, column);
      return next >= 0 ? next : customDefaultFirst;
    }
    default: return m_hot;
  }
}

void CWinColourPopup::ChangeHot(int index) {
  RECT r{};
  if (GetCellRect(m_hot, r)) ::InvalidateRect(m_hWnd, &r, FALSE);
  m_hot = index;
  if (GetCellRect(m_hot, r)) ::InvalidateRect(m_hWnd, &r, FALSE);
  if (!m_button) return;
  if (index == kCustomBox) {
    m_button->SendMessage(kColourSelChange, m_initial, 0);
  } else if (index == kDefaultBox) {
    m_current = kAutomaticColour;
    m_button->SendMessage(kColourSelChange, kAutomaticColour, 256);
  } else if (index >= 0) {
    m_current = kTable[static_cast<std::size_t>(index)].color;
    m_button->SendMessage(kColourSelChange, m_current, 0);
  }
}

void CWinColourPopup::EndSelection(UINT message) {
  ::ReleaseCapture();
  if (message == kColourSelEndCancel) {
    m_current = m_initial;
  } else if (m_hot == kCustomBox) {
    m_dialogOpen = true;
    ShowWindow(SW_HIDE);
    COLORREF color = m_initial == kAutomaticColour ? RGB(0, 0, 0) : m_initial;
    BYTE alpha = m_alpha;
    const bool ok = RunColourDialog(color, alpha, m_button ? m_button->GetSafeHwnd() : nullptr);
    m_current = color;
    if (ok) m_alpha = alpha;
    else message = kColourSelEndCancel;
    m_dialogOpen = false;
  } else if (m_hot == kDefaultBox && message == kColourSelEndOk) {
    message = kColourSelDefault;
  }
  if (m_button) m_button->SendMessage(message, m_current, m_alpha);
  if (!m_dialogOpen) DestroyWindow();
}

void CWinColourPopup::DrawCell(HDC dc, int index) {
  RECT cell{};
  if (!GetCellRect(index, cell)) return;
  const COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW);
  const bool hot = index == m_hot, chosen = index == m_chosen;
  if (index >= 0) {
    Fill(dc, cell, chosen && !hot ? GetSysColor(COLOR_HIGHLIGHT) : face);
  } else {
    RECT area = cell;
    if (index == kCustomBox) {
      HPEN dark = CreatePen(PS_SOLID, 1, shadow), light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
      HGDIOBJ old = SelectObject(dc, dark);
      MoveToEx(dc, cell.left + 2 * m_margin, cell.top, nullptr);
      LineTo(dc, cell.right - 2 * m_margin, cell.top);
      SelectObject(dc, light);
      MoveToEx(dc, cell.left + 2 * m_margin, cell.top + 1, nullptr);
      LineTo(dc, cell.right - 2 * m_margin, cell.top + 1);
      SelectObject(dc, old);
      DeleteObject(dark);
      DeleteObject(light);
      area.top += 2 * m_margin;
      cell = area;
    }
    Fill(dc, area, face);
    RECT inner = area;
    InflateRect(&inner, -1, -1);
    Fill(dc, inner, chosen && !hot ? GetSysColor(COLOR_3DLIGHT) : face);
    if (index == kDefaultBox) {
      RECT outline = area;
      InflateRect(&outline, -2 * m_margin, -2 * m_margin);
      Outline(dc, outline, shadow);
    }
  }
  RECT edge = cell;
  if (hot) DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);
  else if (chosen) DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
  if (index >= 0) {
    RECT swatch = cell;
    InflateRect(&swatch, -(m_margin + 1), -(m_margin + 1));
    HBRUSH brush = CreateSolidBrush(kTable[static_cast<std::size_t>(index)].color);
    HPEN pen = CreatePen(PS_SOLID, 1, shadow);
    HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
    Rectangle(dc, swatch.left, swatch.top, swatch.right, swatch.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
    return;
  }
  const std::u16string& text = index == kDefaultBox ? m_defaultText : m_customText;
  HGDIOBJ oldFont = SelectObject(dc, m_font);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
}

void CWinColourPopup::OnPaint() {
  CPaintDC paint(this);
  const HDC dc = paint.GetSafeHdc();
  DrawCell(dc, kDefaultBox);
  for (int i = 0; i < m_count; ++i) DrawCell(dc, i);
  DrawCell(dc, kCustomBox);
  RECT client{};
  GetClientRect(&client);
  DrawEdge(dc, &client, EDGE_RAISED, BF_RECT);
}

void CWinColourPopup::OnMouseMove(UINT, CPoint point) {
  for (int index : {kCustomBox, kDefaultBox}) {
    RECT r{};
    if (GetCellRect(index, r) && PtInRect(&r, point)) {
      if (index != m_hot) ChangeHot(index);
      return;
    }
  }
  for (int i = 0; i < m_count; ++i) {
    RECT r{};
    if (GetCellRect(i, r) && PtInRect(&r, point)) {
      if (i != m_hot) ChangeHot(i);
      return;
    }
  }
}

void CWinColourPopup::OnLButtonUp(UINT, CPoint point) {
  POINT screen = point;
  ClientToScreen(&screen);
  RECT window{};
  GetWindowRect(&window);
  EndSelection(PtInRect(&window, screen) ? kColourSelEndOk : kColourSelEndCancel);
}

void CWinColourPopup::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  switch (key) {
    case VK_RETURN:
    case VK_SPACE: EndSelection(kColourSelEndOk); return;
    case VK_ESCAPE:
      m_current = m_initial;
      EndSelection(kColourSelEndCancel);
      return;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: ChangeHot(MoveFrom(key)); return;
    default: CWnd::OnKeyDown(key, repeat, flags);
  }
}

void CWinColourPopup::OnKillFocus(CWnd*) { ::ReleaseCapture(); }

LRESULT CWinColourPopup::OnActivateApp(WPARAM active, LPARAM) {
  if (!active) EndSelection(kColourSelEndCancel);
  return 0;
}

// ---- button ----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWinColorButton, CWnd)
  ON_MESSAGE(kColourSelChange, OnSelChange)
  ON_MESSAGE(kColourSelEndOk, OnSelEndOk)
  ON_MESSAGE(kColourSelEndCancel, OnSelEndCancel)
  ON_MESSAGE(kColourSelDefault, OnSelDefault)
END_MESSAGE_MAP()

CWinColorButton::CWinColorButton() : m_automatic(GetSysColor(COLOR_APPWORKSPACE)) {}

BOOL CWinColorButton::SubclassDlgItem(UINT id, CWnd* dialog) {
  if (!CWnd::SubclassDlgItem(id, dialog)) return FALSE;
  const DWORD style = GetStyle();
  ::SetWindowLongPtrW(m_hWnd, GWL_STYLE, static_cast<LONG_PTR>((style & ~BS_TYPEMASK) | BS_OWNERDRAW));
  return TRUE;
}

void CWinColorButton::SetColor(COLORREF color) {
  m_color = color;
  if (!GetSafeHwnd()) return;
  Invalidate(TRUE);
  UpdateWindow();
}

void CWinColorButton::NotifyParent(UINT message, COLORREF color) {
  if (CWnd* parent = GetParent()) parent->SendMessage(message, color, static_cast<LPARAM>(GetDlgCtrlID()));
}

void CWinColorButton::OnClicked() {
  m_popupOpen = true;
  RECT r{};
  GetWindowRect(&r);
  m_popup = new CWinColourPopup(POINT{r.left, r.bottom}, m_color, this, m_defaultText, m_customText,
                                static_cast<BYTE>(m_alpha));
  if (!m_popup->GetSafeHwnd()) {  // never made: nothing will delete it
    delete m_popup;
    m_popup = nullptr;
  }
  NotifyParent(kColourDropDown, m_color);
}

LRESULT CWinColorButton::OnSelChange(WPARAM color, LPARAM) {
  NotifyParent(kColourSelChange, static_cast<COLORREF>(color));
  return 0;
}

LRESULT CWinColorButton::OnSelEndOk(WPARAM color, LPARAM alpha) {
  const COLORREF before = m_color;
  m_popupOpen = false;
  m_alpha = static_cast<int>(alpha & 0xFF);
  SetColor(static_cast<COLORREF>(color));
  NotifyParent(kColourCloseUp, m_color);
  NotifyParent(kColourSelEndOk, m_color);
  if (m_color != before) NotifyParent(kColourSelChange, m_color);
  return 0;
}

LRESULT CWinColorButton::OnSelDefault(WPARAM color, LPARAM) {
  const COLORREF before = m_color;
  m_popupOpen = false;
  SetColor(static_cast<COLORREF>(color));
  NotifyParent(kColourCloseUp, m_color);
  NotifyParent(kColourSelDefault, m_color);
  if (m_color != before) NotifyParent(kColourSelChange, m_color);
  return 0;
}

LRESULT CWinColorButton::OnSelEndCancel(WPARAM color, LPARAM) {
  m_popupOpen = false;
  SetColor(static_cast<COLORREF>(color));
  NotifyParent(kColourCloseUp, m_color);
  NotifyParent(kColourSelEndCancel, m_color);
  return 0;
}

void CWinColorButton::DrawItem(const DRAWITEMSTRUCT& item) {
  const HDC dc = item.hDC;
  UINT state = item.itemState;
  if (m_popupOpen) state |= ODS_SELECTED | ODS_FOCUS;
  const bool selected = state & ODS_SELECTED, disabled = state & ODS_DISABLED;
  RECT r = item.rcItem;
  DrawFrameControl(dc, &r, DFC_BUTTON,
                   DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (selected ? DFCS_PUSHED : 0) | (disabled ? DFCS_INACTIVE : 0));
  if (selected) OffsetRect(&r, 1, 1);
  if (state & ODS_FOCUS) {
    RECT focus{r.left, r.top, r.right - 1, r.bottom};
    DrawFocusRect(dc, &focus);
  }
  const int edgeX = GetSystemMetrics(SM_CXEDGE), edgeY = GetSystemMetrics(SM_CYEDGE);
  InflateRect(&r, -edgeX, -edgeY);
  // The drop-down arrow.
  const int right = r.right - edgeX / 2, mid = (r.top + r.bottom) / 2;
  const POINT arrow[3] = {{right - 4, mid - 1}, {right, mid - 1}, {right - 2, mid + 1}};
  const COLORREF arrowColor = disabled ? GetSysColor(COLOR_GRAYTEXT) : RGB(0, 0, 0);
  HPEN pen = CreatePen(PS_SOLID, 1, arrowColor);
  HBRUSH brush = CreateSolidBrush(arrowColor);
  HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
  const int oldFill = SetPolyFillMode(dc, WINDING);
  Polygon(dc, arrow, 3);
  SetPolyFillMode(dc, oldFill);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
  // The separator before the arrow.
  RECT separator = r;
  separator.right = right - 4 - edgeX / 2;
  DrawEdge(dc, &separator, EDGE_ETCHED, BF_RIGHT);
  r.right = separator.right - (2 * edgeX + 1);
  if (disabled) return;
  Fill(dc, r, m_color == kAutomaticColour ? m_automatic : m_color);
  FrameRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

BOOL CWinColorButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message == WM_DRAWITEM) {
    DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    if (result) *result = TRUE;
    return TRUE;
  }
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    OnClicked();
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

void DDX_WinColorButton(CDataExchange* dx, int id, COLORREF& value) {
  HWND control = dx->PrepareCtrl(id);
  auto* button = dynamic_cast<CWinColorButton*>(CWnd::FromHandlePermanent(control));
  if (!button) return;
  if (dx->m_bSaveAndValidate) value = button->GetColor();
  else button->SetColor(value);
}
