#include "docwindows/recovery.h"

#include "dialogs/mv_control.h"
#include "platform/controls/common_controls_ext.h"

BEGIN_MESSAGE_MAP(CMVRestoreDlg, CMVDialog)
  ON_BN_CLICKED(kRestoreDeleteId, OnDelete)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

constexpr UINT kTicked = INDEXTOSTATEIMAGEMASK(2);

}  // namespace

CMVRestoreDlg::CMVRestoreDlg(std::vector<BackupEntry*>& entries, CWnd* parent)
    : CMVDialog(kRestoreTemplateId, parent), m_entries(entries) {}

CMVRestoreDlg::~CMVRestoreDlg() = default;

BOOL CMVRestoreDlg::OnInitDialog() {
  (void)CMVDialog::OnInitDialog();
  m_list = std::make_unique<CMVListControl>(this, kRestoreListId);
  FillList();
  return TRUE;
}

void CMVRestoreDlg::FillList() {
  HWND list = m_list->GetListCtrl();
  // Check boxes and no other extended style.
  ::SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_CHECKBOXES);
  for (std::size_t i = 0; i < m_entries.size(); ++i) {
    const std::u16string text = mv::RecoveryRowText(m_entries[i]->documentName);
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = static_cast<int>(i);
    item.pszText = const_cast<LPWSTR>(text.c_str());
    // The entry's position: rows go, entries stay where they are.
    item.lParam = static_cast<LPARAM>(i);
    const int row = m_list->InsertItem(item);
    LVITEMW tick{};
    tick.mask = LVIF_STATE;
    tick.iItem = row;
    tick.stateMask = LVIS_STATEIMAGEMASK;
    tick.state = kTicked;
    (void)m_list->SetItem(tick);
  }
}

bool CMVRestoreDlg::IsTicked(int row) const { return m_list->GetItemState(row, LVIS_STATEIMAGEMASK) == kTicked; }

void CMVRestoreDlg::OnOK() {
  for (int row = 0; row < m_list->GetItemCount(); ++row) {
    const auto at = static_cast<std::size_t>(m_list->GetItemData(row));
    if (IsTicked(row) && at < m_entries.size()) m_entries[at]->state = 2;
  }
  CMVDialog::OnOK();
}

void CMVRestoreDlg::OnDelete() {
  std::vector<int> deleted;
  for (int row = 0; row < m_list->GetItemCount(); ++row) {
    if (!IsTicked(row)) continue;
    const auto at = static_cast<std::size_t>(m_list->GetItemData(row));
    if (at < m_entries.size()) m_entries[at]->state = 1;
    deleted.push_back(row);
  }
  // The last first, so that the rows still to go keep their positions.
  for (auto it = deleted.rbegin(); it != deleted.rend(); ++it) (void)m_list->DeleteItem(*it);
  // Nothing left to choose: the offer ends (no row is ticked for Restore).
  if (m_list->GetItemCount() == 0) OnOK();
}

void CMVRestoreDlg::OnDestroy() {
  m_list.reset();
  CMVDialog::OnDestroy();
}

namespace mv {

std::u16string RecoveryRowText(const std::u16string& documentName) {
  const std::size_t slash = documentName.find_last_of(u"/\\");
  std::u16string text = slash == std::u16string::npos ? documentName : documentName.substr(slash + 1);
  if (text.size() > 20) text = text.substr(0, 19) + u"...";
  return text;
}

void ChooseBackupsToRecover(std::vector<BackupEntry*>& entries) {
  if (entries.empty()) return;
  CMVRestoreDlg dialog(entries);
  (void)dialog.DoModal();
}

}  // namespace mv
