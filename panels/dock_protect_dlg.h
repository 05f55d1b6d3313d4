// CDockProtectDlg: the protection form. Its check boxes show the locks of
// the first selected object; a click sends the new state to the active view
// as a command, which locks or unlocks every selected object.
#pragma once

#include "panels/dlg_form.h"

class CDockProtectDlg : public CDlgForm {
 public:
  // Lock width, height, aspect ratio, x, y, rotation, begin, end, deletion.
  static constexpr UINT kFirstLock = 2564, kLastLock = 2572;

  CDockProtectDlg(UINT formId, CWnd* parent) : CDlgForm(formId, parent) {}

  CDlgForm* CloneInto(CWnd* parent) override;
  void SetControlValue(int controlId, const void* value) override;
  void UpdateControls() override;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
