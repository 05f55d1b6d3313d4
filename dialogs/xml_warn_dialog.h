// CMVXmlWarnDlg: the warning and error lines an XML reader or writer
// collected, read-only, with a check box by which the user stops these
// reports. Close ends it with Cancel; the caller reads m_showAgain then.
#pragma once

#include <memory>
#include <string>

#include "dialogs/mv_control.h"
#include "dialogs/mv_dialog.h"

inline constexpr UINT kXmlWarnTemplateId = 554;
inline constexpr int kXmlWarnTextId = 1011;
inline constexpr int kXmlWarnShowAgainId = 1012;

class CMVXmlWarnDlg : public CMVDialog {
 public:
  CMVXmlWarnDlg();
  ~CMVXmlWarnDlg() override;

  // Shown as it stands; replaces the shown text at once when open.
  void SetMessage(const std::u16string& text);
  const std::u16string& GetMessage() const { return m_message; }

  BOOL OnInitDialog() override;

  bool m_showAgain = true;  // the check box: show this dialog next time

 protected:
  void OnShowAgain();
  void OnDestroy();

  std::unique_ptr<CMVEditControl> m_messageBox;
  std::unique_ptr<CMVButtonControl> m_showAgainBox;
  std::u16string m_message;

  DECLARE_MESSAGE_MAP()
};

namespace mv {
// The caller's side: shows `warnings` (lines ended by '\n') when there are
// any and `report` is set, then stores the check box into `report`.
void ShowXmlWarnings(const std::u16string& warnings, bool& report);
}  // namespace mv
