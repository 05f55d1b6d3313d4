#include "dialogs/page_dialogs.h"

#include <algorithm>

#include "dialogs/app_message_box.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"

BEGIN_MESSAGE_MAP(CDlgPageOther, CMVDialog)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgPageOther::CDlgPageOther(CMVDocument& document, int captionText, CWnd* parent)
    : CMVDialog(kPageOtherTemplateId, parent), m_document(document), m_captionText(captionText) {}

CDlgPageOther::~CDlgPageOther() = default;

BOOL CDlgPageOther::OnInitDialog() {
  const BOOL result = CMVDialog::OnInitDialog();
  SetWindowText(mv::LoadAppText(m_captionText).c_str());
  m_list = std::make_unique<CMVComboBoxControl>(this, kPageListId);
  for (int i = 0; i < m_document.GetPageCount(); ++i) {
    const CMVPage* page = m_document.GetPageAt(i);
    m_list->AddString(page ? page->GetName().c_str() : u"");
  }
  m_list->SetCurSel(m_selected);
  return result;
}

void CDlgPageOther::OnOK() {
  m_selected = m_list ? m_list->GetCurSel() : -1;
  EndDialog(IDOK);
}

void CDlgPageOther::OnDestroy() {
  m_list.reset();
  CMVDialog::OnDestroy();
}

// ---- page properties ----

namespace {

std::u16string PageDialogString(int id) {
  CString text;
  text.LoadString(static_cast<UINT>(id));
  return text.GetString();
}

}  // namespace

bool IsBackgroundPage(const CMVDocument& document, std::int32_t pageId) {
  for (int i = 0; i < document.GetPageCount(); ++i) {
    const CMVPage* page = document.GetPageAt(i);
    if (page && page->GetId() != pageId && page->GetBackgroundPageId() == pageId) return true;
  }
  return false;
}

BEGIN_MESSAGE_MAP(CDlgPageProps, CMVDialog)
  ON_WM_DESTROY()
  ON_BN_CLICKED(kPageIsBackgroundId, OnBackgroundClicked)
END_MESSAGE_MAP()

CDlgPageProps::CDlgPageProps(CMVDocument& document, int captionText, CWnd* parent)
    : CMVDialog(kPagePropsTemplateId, parent), m_document(document), m_captionText(captionText) {}

CDlgPageProps::~CDlgPageProps() = default;

BOOL CDlgPageProps::OnInitDialog() {
  const BOOL result = CMVDialog::OnInitDialog();
  SetWindowText(mv::LoadAppText(m_captionText).c_str());
  m_nameEdit = std::make_unique<CMVEditControl>(this, kPageNameId);
  m_backgroundCheck = std::make_unique<CMVButtonControl>(this, kPageIsBackgroundId);
  m_backgroundList = std::make_unique<CMVComboBoxControl>(this, kPageBackgroundListId);
  m_nameEdit->SetText(m_name.c_str());
  m_backgroundCheck->SetCheck(m_isBackground ? BST_CHECKED : BST_UNCHECKED);
  FillBackgroundList();
  return result;
}

// None first; a background page has no background of its own, so its list
// stays disabled at None. Otherwise the document's background pages other
// than this one are offered, the current choice selected.
void CDlgPageProps::FillBackgroundList() {
  m_backgroundList->ResetContent();
  m_backgroundList->AddString(PageDialogString(kNoBackgroundString).c_str());
  m_backgroundList->SetItemData(0, 0);
  m_backgroundList->SetCurSel(0);
  if (m_isBackground) {
    m_backgroundList->Disable();
    return;
  }
  m_backgroundList->Enable();
  const CMVPage* edited = m_pageIndex >= 0 ? m_document.GetPageAt(m_pageIndex) : nullptr;
  for (int i = 0; i < m_document.GetPageCount(); ++i) {
    const CMVPage* page = m_document.GetPageAt(i);
    if (!page || page == edited || !IsBackgroundPage(m_document, page->GetId())) continue;
    const int row = m_backgroundList->AddString(page->GetName().c_str());
    m_backgroundList->SetItemData(row, static_cast<DWORD_PTR>(page->GetId()));
    if (page->GetId() == m_backgroundId) m_backgroundList->SetCurSel(row);
  }
}

void CDlgPageProps::OnBackgroundClicked() {
  m_isBackground = m_isBackground ? 0 : 1;
  FillBackgroundList();
}

void CDlgPageProps::OnOK() {
  CString name;
  m_nameEdit->GetText(name);
  if (name.IsEmpty()) {
    ::AppMessageBox(PageDialogString(kEmptyPageNameString), MB_OK | MB_ICONWARNING);
    m_nameEdit->SetFocus();
    return;
  }
  m_name = name.GetString();
  m_backgroundId = 0;
  if (m_backgroundCheck->GetCheck() != BST_CHECKED) {
    const int row = m_backgroundList->GetCurSel();
    if (row >= 0) m_backgroundId = static_cast<std::int32_t>(m_backgroundList->GetItemData(row));
  }
  EndDialog(IDOK);
}

void CDlgPageProps::OnDestroy() {
  m_nameEdit.reset();
  m_backgroundCheck.reset();
  m_backgroundList.reset();
  CMVDialog::OnDestroy();
}

// ---- reorder pages ----

namespace {

constexpr int kReorderColumnWidth = 200;
constexpr int kReorderTextLimit = 256;

}  // namespace

BEGIN_MESSAGE_MAP(CPageListCtrl, CWnd)
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CPageListCtrl::~CPageListCtrl() { EndDragImage(); }

int CPageListCtrl::RowAt(POINT point, UINT* flags) const {
  LVHITTESTINFO hit{};
  hit.pt = point;
  const int row = static_cast<int>(::SendMessageW(m_hWnd, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  if (flags) *flags = hit.flags;
  return row;
}

void CPageListCtrl::BeginDrag(int row, POINT point) {
  m_dragged = row;
  m_hover = -1;
  POINT origin{};
  m_dragImages = reinterpret_cast<HIMAGELIST>(
      ::SendMessageW(m_hWnd, LVM_CREATEDRAGIMAGE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&origin)));
  if (m_dragImages) {
    RECT item{};
    item.left = LVIR_BOUNDS;
    ::SendMessageW(m_hWnd, LVM_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    ImageList_BeginDrag(m_dragImages, 0, point.x - item.left, point.y - item.top);
    ImageList_DragEnter(m_hWnd, point.x, point.y);
  }
  ::SetCapture(m_hWnd);
}

void CPageListCtrl::EndDragImage() {
  if (!m_dragImages) return;
  ImageList_DragLeave(m_hWnd);
  ImageList_EndDrag();
  ImageList_Destroy(m_dragImages);
  m_dragImages = nullptr;
}

void CPageListCtrl::OnMouseMove(UINT flags, CPoint point) {
  if (m_dragged >= 0) {
    m_hover = RowAt(point);
    if (m_dragImages) ImageList_DragMove(point.x, point.y);
    return;
  }
  CWnd::OnMouseMove(flags, point);
}

void CPageListCtrl::OnLButtonUp(UINT flags, CPoint point) {
  if (m_dragged < 0) {
    CWnd::OnLButtonUp(flags, point);
    return;
  }
  EndDragImage();
  UINT where = 0;
  const int row = RowAt(point, &where);
  if (row >= 0) {
    LVITEMW state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED | LVIS_DROPHILITED;
    ::SendMessageW(m_hWnd, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&state));
    if ((where & LVHT_ONITEMLABEL) != 0) m_owner.MoveSelection(row - m_dragged);
  }
  m_dragged = -1;
  m_hover = -1;
  ::ReleaseCapture();
}

BEGIN_MESSAGE_MAP(CDlgPageReorder, CMVDialog)
  ON_WM_DESTROY()
  ON_NOTIFY(UDN_DELTAPOS, kPageOrderSpinId, OnSpinDelta)
  ON_NOTIFY(LVN_ITEMCHANGED, kPageOrderListId, OnItemChanged)
  ON_NOTIFY(LVN_BEGINDRAG, kPageOrderListId, OnBeginDrag)
END_MESSAGE_MAP()

CDlgPageReorder::CDlgPageReorder(CMVDocument& document, CWnd* parent)
    : CMVDialog(kPageReorderTemplateId, parent), m_document(document) {}

CDlgPageReorder::~CDlgPageReorder() = default;

LRESULT CDlgPageReorder::SendList(UINT message, WPARAM wParam, LPARAM lParam) const {
  return m_list.GetSafeHwnd() ? ::SendMessageW(m_list.GetSafeHwnd(), message, wParam, lParam) : 0;
}

BOOL CDlgPageReorder::OnInitDialog() {
  const BOOL result = CMVDialog::OnInitDialog();
  m_list.SubclassDlgItem(kPageOrderListId, this);
  m_spin = std::make_unique<CMVSpinButtonControl>(this, kPageOrderSpinId);
  const int count = m_document.GetPageCount();
  // Reversed range: the up arrow steps toward the first page.
  m_spin->SetRange(count - 1, 0);
  m_spin->SetPos(m_currentPage);
  LVCOLUMNW column{};
  column.mask = LVCF_FMT | LVCF_WIDTH;
  column.fmt = LVCFMT_LEFT;
  column.cx = kReorderColumnWidth;
  SendList(LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&column));
  for (int i = 0; i < count; ++i) {
    const CMVPage* page = m_document.GetPageAt(i);
    std::u16string name = page ? page->GetName() : u"";
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = i;
    item.pszText = name.data();
    item.lParam = page ? page->GetId() : 0;
    SendList(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  if (count > 0) {
    const int current = m_currentPage >= 0 && m_currentPage < count ? m_currentPage : 0;
    LVITEMW state{};
    state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendList(LVM_SETITEMSTATE, static_cast<WPARAM>(current), reinterpret_cast<LPARAM>(&state));
  }
  return result;
}

void CDlgPageReorder::MoveSelection(int distance) {
  const int count = static_cast<int>(SendList(LVM_GETITEMCOUNT));
  if (distance == 0 || count == 0) return;
  SendList(WM_SETREDRAW, FALSE);
  const int edge = distance < 0 ? 0 : count - 1;
  const int step = distance < 0 ? 1 : -1;
  for (int row = edge; row >= 0 && row < count; row += step) {
    if ((SendList(LVM_GETITEMSTATE, static_cast<WPARAM>(row), LVIS_SELECTED) & LVIS_SELECTED) == 0) continue;
    if (row == edge) break;
    char16_t text[kReorderTextLimit + 1] = {};
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    item.iItem = row;
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    item.pszText = reinterpret_cast<LPWSTR>(text);
    item.cchTextMax = kReorderTextLimit;
    SendList(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    SendList(LVM_DELETEITEM, static_cast<WPARAM>(row));
    // A far drag may carry a row past either end: it lands there.
    item.iItem = std::clamp(row + distance, 0, count - 1);
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_STATE;
    item.pszText = reinterpret_cast<LPWSTR>(text);
    SendList(LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  SendList(WM_SETREDRAW, TRUE);
  ::InvalidateRect(m_list.GetSafeHwnd(), nullptr, TRUE);
}

void CDlgPageReorder::OnSpinDelta(NMHDR* header, LRESULT* result) {
  const auto* change = reinterpret_cast<const NMUPDOWN*>(header);
  const int count = static_cast<int>(SendList(LVM_GETITEMCOUNT));
  const int position = change->iPos;
  int moved = 0;
  if (change->iDelta == -1 && position > 0) moved = -1;
  if (change->iDelta == 1 && position < count - 1) moved = 1;
  if (moved != 0) {
    MoveSelection(moved);
    m_spin->SetPos(position + moved);
  }
  *result = 1;  // the spin keeps the position set here
}

void CDlgPageReorder::OnItemChanged(NMHDR* header, LRESULT* result) {
  const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
  const UINT both = LVIS_SELECTED | LVIS_FOCUSED;
  if (m_spin && change->iItem >= 0 && (change->uNewState & both) == both && (change->uOldState & both) != both)
    m_spin->SetPos(change->iItem);
  *result = 0;
}

void CDlgPageReorder::OnBeginDrag(NMHDR* header, LRESULT* result) {
  const auto* drag = reinterpret_cast<const NMLISTVIEW*>(header);
  m_list.BeginDrag(drag->iItem, drag->ptAction);
  *result = 0;
}

std::vector<std::int32_t> CDlgPageReorder::ListedPageIds() const {
  std::vector<std::int32_t> ids;
  const int count = static_cast<int>(SendList(LVM_GETITEMCOUNT));
  for (int row = 0; row < count; ++row) {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = row;
    SendList(LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    ids.push_back(static_cast<std::int32_t>(item.lParam));
  }
  return ids;
}

void CDlgPageReorder::OnOK() {
  const std::vector<std::int32_t> ids = ListedPageIds();
  bool changing = false;
  for (int i = 0; i < static_cast<int>(ids.size()); ++i) {
    const CMVPage* at = m_document.GetPageAt(i);
    if (at && at->GetId() == ids[i]) continue;
    const int from = m_document.GetPageIndex(m_document.FindPageById(ids[i]));
    if (from < 0) continue;
    if (!changing) m_document.BeginChange(true);
    changing = true;
    (void)m_document.MovePage(from, i, m_document.GetRecordingUndo());
  }
  if (changing) (void)m_document.EndChange(true);
  EndDialog(IDOK);
}

void CDlgPageReorder::OnDestroy() {
  m_spin.reset();
  m_list.UnsubclassWindow();
  CMVDialog::OnDestroy();
}
