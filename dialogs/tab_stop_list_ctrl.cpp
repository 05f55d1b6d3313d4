#include "dialogs/tab_stop_list_ctrl.h"

#include <vector>

#include "platform/controls/common_controls_ext.h"
#include "platform/user/user.h"

namespace {

void SetTabRowState(HWND list, int index, UINT state) {
  LVITEMW item{};
  item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  item.state = state;
  ::SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

}  // namespace

void CTabStopListCtrl::SetupColumns() {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  const int width = client.right - client.left;
  LVCOLUMNW column{};
  column.mask = LVCF_FMT | LVCF_WIDTH;
  column.fmt = LVCFMT_LEFT;
  column.cx = static_cast<int>(width * 0.6);
  ::SendMessageW(m_hWnd, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  column.cx = static_cast<int>(width * 0.4);
  ::SendMessageW(m_hWnd, LVM_INSERTCOLUMNW, 1, reinterpret_cast<LPARAM>(&column));
}

int CTabStopListCtrl::InsertRow(int index, const std::u16string& position, const std::u16string& kind) {
  std::u16string text = position;
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = index;
  item.pszText = text.data();
  const int inserted = static_cast<int>(::SendMessageW(m_hWnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  if (inserted >= 0) SetKindText(inserted, kind);
  return inserted;
}

void CTabStopListCtrl::SetKindText(int index, const std::u16string& kind) {
  std::u16string text = kind;
  LVITEMW item{};
  item.iSubItem = 1;
  item.pszText = text.data();
  ::SendMessageW(m_hWnd, LVM_SETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
}

void CTabStopListCtrl::DeleteRow(int index) { ::SendMessageW(m_hWnd, LVM_DELETEITEM, static_cast<WPARAM>(index), 0); }

void CTabStopListCtrl::DeleteAllRows() { ::SendMessageW(m_hWnd, LVM_DELETEALLITEMS, 0, 0); }

int CTabStopListCtrl::GetRowCount() const {
  return static_cast<int>(::SendMessageW(m_hWnd, LVM_GETITEMCOUNT, 0, 0));
}

std::u16string CTabStopListCtrl::GetRowText(int index, int column) const {
  std::vector<char16_t> buffer(128);
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = buffer.data();
  item.cchTextMax = static_cast<int>(buffer.size());
  ::SendMessageW(m_hWnd, LVM_GETITEMTEXTW, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  return buffer.data();
}

int CTabStopListCtrl::GetSelectedRow() const {
  return static_cast<int>(::SendMessageW(m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
}

int CTabStopListCtrl::ClearSelection() {
  int last = -1;
  for (int row = GetSelectedRow(); row >= 0;
       row = static_cast<int>(::SendMessageW(m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(row), LVNI_SELECTED))) {
    SetTabRowState(m_hWnd, row, 0);
    last = row;
  }
  return last;
}

void CTabStopListCtrl::SelectRow(int index) {
  (void)ClearSelection();
  SetTabRowState(m_hWnd, index, LVIS_SELECTED | LVIS_FOCUSED);
}
