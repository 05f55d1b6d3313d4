#include "panels/page_combo.h"

#include <cstdint>
#include <utility>

#include "core/dc/mv_tool.h"
#include "docwindows/mavel_doc.h"
#include "model/document/mv_page.h"
#include "platform/afx/afx_win_app.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"

namespace {

// Shared by the page combo boxes that exist: made with the first, deleted
// with the last, so that no handle outlives the window system.
HFONT g_pageComboFont = nullptr;
int g_pageComboFontUsers = 0;

HFONT AcquirePageComboFont() {
  if (g_pageComboFontUsers++ == 0) {
    const int dpi = GetScreenLogPixelsX();  // a screen context would compose the whole screen
    // Smaller points on denser screens keep the box within its bar.
    const int points = dpi <= 96 ? 8 : 6;
    g_pageComboFont = ::CreateFontW(-::MulDiv(points, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0,
                                    0, 0, u"MS Shell Dlg");
  }
  return g_pageComboFont;
}

void ReleasePageComboFont() {
  if (g_pageComboFontUsers == 0 || --g_pageComboFontUsers > 0) return;
  if (g_pageComboFont) ::DeleteObject(g_pageComboFont);
  g_pageComboFont = nullptr;
}

CPageCombo::MenuTracker& PageMenuTracker() {
  static CPageCombo::MenuTracker tracker;
  return tracker;
}

}  // namespace

IMPLEMENT_DYNAMIC(CPageCombo, CWnd)

void CPageCombo::SetMenuTracker(MenuTracker tracker) { PageMenuTracker() = std::move(tracker); }

CPageCombo::~CPageCombo() {
  if (m_holdsFont) ReleasePageComboFont();
}

BOOL CPageCombo::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  InitCommonControls();
  style |= CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL;
  if (!CreateEx(0, WC_COMBOBOX, nullptr, style, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                parent ? parent->GetSafeHwnd() : nullptr, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id))))
    return FALSE;
  if (!m_holdsFont) {
    m_holdsFont = true;
    SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(AcquirePageComboFont()), FALSE);
  }
  return TRUE;
}

int CPageCombo::GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }

int CPageCombo::GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }

void CPageCombo::SetCurSel(int index) { SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index)); }

std::int32_t CPageCombo::GetPageIdAt(int index) const {
  return static_cast<std::int32_t>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
}

std::u16string CPageCombo::GetEntryText(int index) const {
  const LRESULT length = SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
  if (length <= 0) return {};
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

int CPageCombo::FindPage(std::int32_t pageId) const {
  const int count = GetCount();
  for (int i = 0; i < count; ++i)
    if (GetPageIdAt(i) == pageId) return i;
  return -1;
}

void CPageCombo::InsertEntry(int index, const std::u16string& name, std::int32_t pageId) {
  const auto at = static_cast<int>(
      SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(name.c_str())));
  if (at >= 0) SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(pageId));
}

void CPageCombo::Fill(CMavelDoc& document) {
  m_document = &document;
  // A merge by page id: entries of pages that kept their place stay, so
  // that refreshing after every page change does not rebuild the list.
  const CMVDocument& model = document.GetModel();
  int entry = 0;
  for (int i = 0; i < model.GetPageCount(); ++i, ++entry) {
    const CMVPage* page = model.GetPageAt(i);
    const std::int32_t id = page->GetId();
    const std::u16string name = page->GetName();
    while (entry < GetCount() && GetPageIdAt(entry) < id) SendMessage(CB_DELETESTRING, static_cast<WPARAM>(entry));
    if (entry < GetCount() && GetPageIdAt(entry) == id) {
      if (GetEntryText(entry) != name) {
        const bool selected = GetCurSel() == entry;
        SendMessage(CB_DELETESTRING, static_cast<WPARAM>(entry));
        InsertEntry(entry, name, id);
        if (selected) SetCurSel(entry);
      }
    } else {
      InsertEntry(entry < GetCount() ? entry : -1, name, id);
    }
  }
  while (GetCount() > entry) SendMessage(CB_DELETESTRING, static_cast<WPARAM>(GetCount() - 1));
  SendMessage(CB_SHOWDROPDOWN, FALSE);
}

void CPageCombo::MeasureItem(MEASUREITEMSTRUCT& item) const {
  item.itemWidth = kItemWidth;
  item.itemHeight = kItemHeight;
}

void CPageCombo::DrawItem(const DRAWITEMSTRUCT& item) const {
  if ((item.itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) == 0) return;
  const int index = static_cast<int>(item.itemID);
  if (index < 0 || index >= GetCount()) return;
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  RECT cell = item.rcItem;
  ::FillRect(item.hDC, &cell, ::GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const std::u16string text = GetEntryText(index);
  const int oldMode = ::SetBkMode(item.hDC, TRANSPARENT);
  const COLORREF oldColour = ::SetTextColor(item.hDC, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  HGDIOBJ oldFont = g_pageComboFont ? ::SelectObject(item.hDC, g_pageComboFont) : nullptr;
  cell.left += 2;
  ::DrawTextW(item.hDC, text.c_str(), static_cast<int>(text.size()), &cell, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  if (oldFont) ::SelectObject(item.hDC, oldFont);
  ::SetTextColor(item.hDC, oldColour);
  ::SetBkMode(item.hDC, oldMode);
}

void CPageCombo::ReportChoice() {
  if (HWND parent = ::GetParent(m_hWnd))
    ::SendMessageW(parent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(m_hWnd), CBN_SELENDOK),
                   reinterpret_cast<LPARAM>(m_hWnd));
}

void CPageCombo::ShowPageMenu(POINT client) {
  HMENU menu = ::LoadMenuW(nullptr, MAKEINTRESOURCEW(kPageMenu));
  if (menu == nullptr) return;
  POINT screen = client;
  ::ClientToScreen(m_hWnd, &screen);
  // The main window routes the commands to the active document.
  CWnd* main = AfxGetMainWnd();
  HWND owner = main != nullptr ? main->GetSafeHwnd() : ::GetAncestor(m_hWnd, GA_ROOT);
  if (HMENU commands = ::GetSubMenu(menu, 0)) {
    if (PageMenuTracker())
      PageMenuTracker()(commands, screen, owner);
    else
      ::TrackPopupMenu(commands, TPM_RIGHTBUTTON, screen.x, screen.y, 0, owner, nullptr);
  }
  ::DestroyMenu(menu);
}

LRESULT CPageCombo::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_RBUTTONUP) {
    ShowPageMenu(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    return 0;
  }
  if (message == WM_KEYDOWN) {
    const bool dropped = SendMessage(CB_GETDROPPEDSTATE) != 0;
    switch (wParam) {
      case VK_RETURN: {
        // Closing keeps the entry the drop-down has highlighted.
        const int chosen = GetCurSel();
        SendMessage(CB_SHOWDROPDOWN, FALSE);
        SetCurSel(chosen);
        ReportChoice();
        return 0;
      }
      case VK_ESCAPE:
        SendMessage(CB_SHOWDROPDOWN, FALSE);
        return 0;
      case VK_UP:
      case VK_DOWN:
        // Closed, the arrows open the list rather than switch pages at once.
        if (!dropped && ::GetKeyState(VK_MENU) >= 0 && ::GetKeyState(VK_CONTROL) >= 0) {
          SendMessage(CB_SHOWDROPDOWN, TRUE);
          return 0;
        }
        break;
      default:
        break;
    }
  }
  return CWnd::WindowProc(message, wParam, lParam);
}
