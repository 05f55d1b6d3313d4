#include "uiframework/mvs_customize_lists.h"

#include <algorithm>

#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_dd.h"
#include "platform/controls/controls.h"
#include "platform/user/drag_drop.h"
#include "uiframework/mvs_customize_ids.h"
#include "uiframework/mvs_keyboard_manager.h"
#include "uiframework/mvs_toolbar.h"
#include "uiframework/mvs_toolbar_button.h"
#include "uiframework/mvs_ui_data.h"

namespace {

constexpr int kCheckBoxSize = 13;

RECT RowRect(HWND list, int row) {
  RECT rect{};
  ::SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
  return rect;
}

}  // namespace

// ---------------------------------------------------------------------------
// Command list

BOOL CMVSCommandListBox::SubclassDlgItem(UINT id, CWnd* parent) {
  if (!CWnd::SubclassDlgItem(id, parent)) return FALSE;
  m_rowHeight = CMVSToolBar::GetStandardImages().GetImageSize().cy + 6;
  SendMessage(LB_SETITEMHEIGHT, 0, m_rowHeight);
  return TRUE;
}

void CMVSCommandListBox::MeasureItem(MEASUREITEMSTRUCT* item) const {
  item->itemHeight = std::max(item->itemHeight, static_cast<UINT>(m_rowHeight));
}

void CMVSCommandListBox::DrawItem(const DRAWITEMSTRUCT* item) const {
  if (static_cast<int>(item->itemID) < 0) return;
  auto* button = reinterpret_cast<CMVSToolbarButton*>(item->itemData);
  if (!button) return;
  CDC dc;
  dc.Attach(item->hDC);
  button->DrawListItem(&dc, CRect(item->rcItem), (item->itemState & ODS_SELECTED) ? TRUE : FALSE);
  dc.Detach();
}

LRESULT CMVSCommandListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: {
      const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
      DragSelectedRow(static_cast<UINT>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return result;
    }
    default:
      return CWnd::WindowProc(message, wParam, lParam);
  }
}

void CMVSCommandListBox::DragSelectedRow(UINT flags, POINT point) {
  const int row = static_cast<int>(SendMessage(LB_GETCURSEL));
  if (row < 0) return;
  RECT rect = RowRect(m_hWnd, row);
  if (!PtInRect(&rect, point)) return;
  // The list's own tracking ends before the drag takes the mouse.
  SendMessage(WM_LBUTTONUP, flags, MAKELPARAM(point.x, point.y));
  auto* button = reinterpret_cast<CMVSToolbarButton*>(SendMessage(LB_GETITEMDATA, row));
  if (!button || reinterpret_cast<LRESULT>(button) == LB_ERR) return;
  mv::DragData data;
  button->fromCommandList = TRUE;
  button->PrepareDrag(data);
  button->fromCommandList = FALSE;
  ClientToScreen(&rect);
  DWORD effect = DROPEFFECT_NONE;
  mv::DoDragDrop(data, nullptr, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect, &rect);
}

// ---------------------------------------------------------------------------
// Toolbar check list

BOOL CMVSToolbarCheckList::SubclassDlgItem(UINT id, CWnd* parent) {
  if (!CWnd::SubclassDlgItem(id, parent)) return FALSE;
  const int count = static_cast<int>(SendMessage(LB_GETCOUNT));
  m_rowEnabled.assign(static_cast<std::size_t>(std::max(count, 0)), TRUE);
  m_rowChecked.assign(static_cast<std::size_t>(std::max(count, 0)), FALSE);
  return TRUE;
}

void CMVSToolbarCheckList::SetItemEnabled(int row, BOOL enabled) {
  if (row < 0 || row >= static_cast<int>(m_rowEnabled.size())) return;
  m_rowEnabled[static_cast<std::size_t>(row)] = enabled;
}

BOOL CMVSToolbarCheckList::IsItemEnabled(int row) const {
  return row >= 0 && row < static_cast<int>(m_rowEnabled.size()) ? m_rowEnabled[static_cast<std::size_t>(row)]
                                                                   : FALSE;
}

void CMVSToolbarCheckList::SetCheck(int row, BOOL checked) {
  if (row < 0 || row >= static_cast<int>(m_rowChecked.size())) return;
  m_rowChecked[static_cast<std::size_t>(row)] = checked ? TRUE : FALSE;
  RECT box = CheckBoxRect(row);
  if (m_hWnd) ::InvalidateRect(m_hWnd, &box, TRUE);
}

BOOL CMVSToolbarCheckList::GetCheck(int row) const {
  return row >= 0 && row < static_cast<int>(m_rowChecked.size()) ? m_rowChecked[static_cast<std::size_t>(row)]
                                                                   : FALSE;
}

RECT CMVSToolbarCheckList::CheckBoxRect(int row) const {
  const RECT rect = RowRect(m_hWnd, row);
  const int top = rect.top + (rect.bottom - rect.top - kCheckBoxSize) / 2;
  return RECT{rect.left + 2, top, rect.left + 2 + kCheckBoxSize, top + kCheckBoxSize};
}

int CMVSToolbarCheckList::RowAt(POINT point) const {
  const LRESULT hit = SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
  if (HIWORD(hit) != 0) return -1;
  return static_cast<int>(LOWORD(hit));
}

void CMVSToolbarCheckList::MeasureItem(MEASUREITEMSTRUCT* item) const {
  item->itemHeight = std::max(item->itemHeight, static_cast<UINT>(kCheckBoxSize + 4));
}

void CMVSToolbarCheckList::DrawItem(const DRAWITEMSTRUCT* item) const {
  const int row = static_cast<int>(item->itemID);
  if (row < 0) return;
  HDC dc = item->hDC;
  const BOOL selected = (item->itemState & ODS_SELECTED) ? TRUE : FALSE;
  RECT text = item->rcItem;
  text.left += kCheckBoxSize + 6;
  FillRect(dc, &item->rcItem, GetSysColorBrush(COLOR_WINDOW));
  FillRect(dc, &text, GetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
  const RECT box = CheckBoxRect(row);
  FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
  FrameRect(dc, &box, GetSysColorBrush(COLOR_WINDOWTEXT));
  if (GetCheck(row)) {
    HGDIOBJ old = SelectObject(dc, GetStockObject(BLACK_PEN));
    for (int i = 0; i < 2; ++i) {
      MoveToEx(dc, box.left + 3, box.top + 5 + i, nullptr);
      LineTo(dc, box.left + 5, box.top + 7 + i);
      LineTo(dc, box.left + 10, box.top + 2 + i);
    }
    SelectObject(dc, old);
  }
  char16_t buffer[256] = {};
  SendMessage(LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(buffer));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
  text.left += 2;
  DrawTextW(dc, buffer, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
}

void CMVSToolbarCheckList::NotifyCheckChanged() {
  if (HWND parent = ::GetParent(m_hWnd)) {
    ::SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), kCheckChanged), reinterpret_cast<LPARAM>(m_hWnd));
  }
}

void CMVSToolbarCheckList::Toggle(int row) {
  SetCheck(row, GetCheck(row) ? FALSE : TRUE);
  NotifyCheckChanged();
}

LRESULT CMVSToolbarCheckList::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
      const LRESULT index = CWnd::WindowProc(message, wParam, lParam);
      if (index >= 0) {
        const std::size_t at = std::min(static_cast<std::size_t>(index), m_rowEnabled.size());
        m_rowEnabled.insert(m_rowEnabled.begin() + static_cast<std::ptrdiff_t>(at), TRUE);
        m_rowChecked.insert(m_rowChecked.begin() + static_cast<std::ptrdiff_t>(at), FALSE);
      }
      return index;
    }
    case LB_DELETESTRING: {
      const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
      if (result != LB_ERR && wParam < m_rowEnabled.size()) {
        m_rowEnabled.erase(m_rowEnabled.begin() + static_cast<std::ptrdiff_t>(wParam));
        m_rowChecked.erase(m_rowChecked.begin() + static_cast<std::ptrdiff_t>(wParam));
      }
      return result;
    }
    case LB_RESETCONTENT:
      m_rowEnabled.clear();
      m_rowChecked.clear();
      return CWnd::WindowProc(message, wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      ::SetFocus(m_hWnd);
      const POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      const int row = RowAt(point);
      const RECT box = row >= 0 ? CheckBoxRect(row) : RECT{};
      const bool inBox = row >= 0 && PtInRect(&box, point);
      if (inBox && !IsItemEnabled(row)) {
        MessageBeep(static_cast<UINT>(-1));
        return 0;
      }
      const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
      if (inBox) Toggle(row);
      return result;
    }
    case WM_KEYDOWN:
      if (wParam == VK_SPACE) {
        const int row = static_cast<int>(SendMessage(LB_GETCARETINDEX));
        if (row < 0) return 0;
        if (!IsItemEnabled(row)) {
          MessageBeep(static_cast<UINT>(-1));
          return 0;
        }
        Toggle(row);
        return 0;
      }
      return CWnd::WindowProc(message, wParam, lParam);
    default:
      return CWnd::WindowProc(message, wParam, lParam);
  }
}

// ---------------------------------------------------------------------------
// Key capture field

CMVSKeyCaptureEdit::CMVSKeyCaptureEdit() = default;

BOOL CMVSKeyCaptureEdit::SubclassDlgItem(UINT id, CWnd* parent) { return CWnd::SubclassDlgItem(id, parent); }

void CMVSKeyCaptureEdit::ResetKey() {
  entry = ACCEL{};
  keyEntered = FALSE;
  if (m_hWnd) SetWindowText(u"");
}

void CMVSKeyCaptureEdit::ShowEntry() {
  CString text;
  MVSAccelKeyName(&entry).Format(text);
  SetWindowText(text.GetString());
}

BOOL CMVSKeyCaptureEdit::PreTranslateMessage(MSG* msg) {
  switch (msg->message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      ::SetFocus(m_hWnd);
      return TRUE;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
      break;
    case WM_CHAR:
    case WM_SYSCHAR:
      return TRUE;  // the combination is shown, never typed
    default:
      return CWnd::PreTranslateMessage(msg);
  }
  const bool down = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
  if (down && !(msg->lParam & (1 << 30)) && keyEntered) ResetKey();
  const UINT key = static_cast<UINT>(msg->wParam);
  const auto modifier = [&](BYTE flag) {
    if (keyEntered) return;
    entry.fVirt = static_cast<BYTE>(down ? (entry.fVirt | flag) : (entry.fVirt & ~flag));
  };
  switch (key) {
    case VK_SHIFT:
      modifier(FSHIFT);
      break;
    case VK_CONTROL:
      modifier(FCONTROL);
      break;
    case VK_MENU:
      modifier(FALT);
      break;
    default:
      if (!keyEntered) {
        entry.key = static_cast<WORD>(key);
        if (down) {
          keyEntered = TRUE;
          entry.fVirt |= FVIRTKEY;
        }
      }
      break;
  }
  if ((entry.fVirt & FVIRTKEY) && !(entry.fVirt & (FSHIFT | FCONTROL | FALT))) {
    if (key == VK_TAB) {
      ResetKey();
      return CWnd::PreTranslateMessage(msg);
    }
    if (key == VK_ESCAPE) {
      ResetKey();
      return TRUE;
    }
  }
  ShowEntry();
  return TRUE;
}

// ---------------------------------------------------------------------------
// Toolbar name dialog

CMVSToolbarNameDialog::CMVSToolbarNameDialog(CWnd* parent) : CDialog(mv::customize::kToolbarNameDialog, parent) {}

BOOL CMVSToolbarNameDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  EnableOk();
  return TRUE;
}

void CMVSToolbarNameDialog::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Text(dx, mv::customize::kToolbarNameEdit, name);
}

BOOL CMVSToolbarNameDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == mv::customize::kToolbarNameEdit && HIWORD(wParam) == EN_UPDATE) {
    UpdateData(TRUE);
    EnableOk();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CMVSToolbarNameDialog::EnableOk() {
  ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), name.IsEmpty() ? FALSE : TRUE);
}
