#include "dialogs/common_list_tree.h"

#include <array>

CPreviewItemData::~CPreviewItemData() {
  if (m_ownsPicture && m_picture) DeleteObject(m_picture);
}

CCommonListView::CCommonListView(CWnd* dialog, int id) : CMVControl(dialog, id) {
  if (m_control) m_list.Attach(m_control);
}

CCommonListView::~CCommonListView() {
  if (m_list.GetSafeHwnd()) m_list.Detach();
}

int CCommonListView::InsertItem(int index, LPCTSTR text, int image) {
  if (!m_control) return -1;
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = index;
  item.pszText = const_cast<LPWSTR>(text ? text : u"");
  if (image >= 0) {
    item.mask |= LVIF_IMAGE;
    item.iImage = image;
  }
  return static_cast<int>(Send(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

BOOL CCommonListView::SetItemData(int index, CPreviewItemData* data) {
  if (!m_control) return FALSE;
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  item.lParam = reinterpret_cast<LPARAM>(data);
  return static_cast<BOOL>(Send(LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
}

CPreviewItemData* CCommonListView::GetItemData(int index) const {
  if (!m_control) return nullptr;
  LVITEMW item{};
  item.mask = LVIF_PARAM;
  item.iItem = index;
  if (!Send(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item))) return nullptr;
  return reinterpret_cast<CPreviewItemData*>(item.lParam);
}

int CCommonListView::GetItemCount() const { return static_cast<int>(Send(LVM_GETITEMCOUNT)); }

int CCommonListView::GetFirstSelected() const {
  return m_control ? static_cast<int>(Send(LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED)) : -1;
}

void CCommonListView::DeleteAllItems() {
  if (!m_control) return;
  Send(LVM_DELETEALLITEMS);
  if (auto images = reinterpret_cast<HIMAGELIST>(Send(LVM_GETIMAGELIST, LVSIL_NORMAL))) ImageList_SetImageCount(images, 0);
}

CCommonTreeControl::CCommonTreeControl(CWnd* dialog, int id) : CMVControl(dialog, id) {
  if (m_control) m_tree.Attach(m_control);
}

CCommonTreeControl::~CCommonTreeControl() {
  if (m_tree.GetSafeHwnd()) m_tree.Detach();
}

LRESULT CCommonTreeControl::SendTree(UINT message, WPARAM wParam, LPARAM lParam) const {
  return Send(message, wParam, lParam);
}

HTREEITEM CCommonTreeControl::InsertItem(LPCTSTR text, HTREEITEM parent, HTREEITEM after) {
  TVINSERTSTRUCTW insert{};
  insert.hParent = parent;
  insert.hInsertAfter = after;
  insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  insert.item.pszText = const_cast<LPWSTR>(text ? text : u"");
  return reinterpret_cast<HTREEITEM>(SendTree(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

bool CCommonTreeControl::SetItemData(HTREEITEM item, DWORD_PTR data) {
  if (!item) return false;
  TVITEMW tv{};
  tv.mask = TVIF_HANDLE | TVIF_PARAM;
  tv.hItem = item;
  tv.lParam = static_cast<LPARAM>(data);
  return SendTree(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv)) != 0;
}

DWORD_PTR CCommonTreeControl::GetItemData(HTREEITEM item) const {
  if (!item) return 0;
  TVITEMW tv{};
  tv.mask = TVIF_HANDLE | TVIF_PARAM;
  tv.hItem = item;
  return SendTree(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv)) ? static_cast<DWORD_PTR>(tv.lParam) : 0;
}

std::u16string CCommonTreeControl::GetItemText(HTREEITEM item) const {
  if (!item) return {};
  std::array<char16_t, 1024> buffer{};
  TVITEMW tv{};
  tv.mask = TVIF_HANDLE | TVIF_TEXT;
  tv.hItem = item;
  tv.pszText = buffer.data();
  tv.cchTextMax = static_cast<int>(buffer.size());
  if (!SendTree(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv))) return {};
  return buffer.data();
}

bool CCommonTreeControl::DeleteItem(HTREEITEM item) {
  SendTree(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
  return false;
}

bool CCommonTreeControl::DeleteAllItems() {
  SendTree(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  return false;
}

LRESULT CCommonTreeControl::SelectTopLevelItemByText(LPCTSTR text) {
  const std::u16string_view wanted = text ? text : u"";
  auto item = reinterpret_cast<HTREEITEM>(SendTree(TVM_GETNEXTITEM, TVGN_ROOT, 0));
  while (item) {
    std::array<char16_t, 1024> buffer{};
    TVITEMW tv{};
    tv.mask = TVIF_HANDLE | TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = buffer.data();
    tv.cchTextMax = static_cast<int>(buffer.size());
    if (SendTree(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv)) && wanted == std::u16string_view(buffer.data()))
      return SelectItem(item);
    item = reinterpret_cast<HTREEITEM>(SendTree(TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
  }
  return 0;
}

LRESULT CCommonTreeControl::SelectItem(HTREEITEM item) {
  return SendTree(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

HTREEITEM CCommonTreeControl::GetSelectedItem() const {
  return reinterpret_cast<HTREEITEM>(SendTree(TVM_GETNEXTITEM, TVGN_CARET, 0));
}

HTREEITEM CCommonTreeControl::GetTopLevelAncestor(HTREEITEM item) const {
  if (!item) return nullptr;
  for (;;) {
    auto parent = reinterpret_cast<HTREEITEM>(SendTree(TVM_GETNEXTITEM, TVGN_PARENT, reinterpret_cast<LPARAM>(item)));
    if (!parent) return item;
    item = parent;
  }
}
