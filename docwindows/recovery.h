// The offer of backup copies left by an earlier run. CMVRestoreDlg lists
// the copies, each row ticked; Restore marks the ticked ones to restore (2),
// Delete marks the ticked ones to delete (1) and takes their rows away,
// Close ends the offer. Entries left unmarked are kept (0) and offered again
// at the next start. The dialog only marks; the auto-save manager acts on
// the marks after it closes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dialogs/mv_dialog.h"
#include "docwindows/auto_save.h"

class CMVListControl;

inline constexpr UINT kRestoreTemplateId = 255;
inline constexpr int kRestoreDeleteId = 1477;
inline constexpr int kRestoreListId = 1479;

class CMVRestoreDlg : public CMVDialog {
 public:
  // The entries stay the caller's; none is added or removed while open.
  explicit CMVRestoreDlg(std::vector<BackupEntry*>& entries, CWnd* parent = nullptr);
  ~CMVRestoreDlg() override;

  BOOL OnInitDialog() override;
  // Restore (the default button, also Enter).
  void OnOK() override;

 protected:
  void FillList();
  void OnDelete();
  void OnDestroy();

 private:
  bool IsTicked(int row) const;

  std::vector<BackupEntry*>& m_entries;
  std::unique_ptr<CMVListControl> m_list;

  DECLARE_MESSAGE_MAP()
};

namespace mv {

// The text a copy is listed by: its document name after the last folder
// separator, cut to 19 characters and "..." when longer than 20.
std::u16string RecoveryRowText(const std::u16string& documentName);

// Runs the recovery dialog over the entries; each one's state is set to
// restore (2), delete (1) or left to keep (0).
void ChooseBackupsToRecover(std::vector<BackupEntry*>& entries);

}  // namespace mv
