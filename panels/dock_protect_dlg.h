// CDockProtectDlg: the protection form. Its check boxes show the locks of
// the first selected object; a click sends the new state to the active view
// as a command, which locks or unlocks every selected object.
#pragma once

#include "panels/check_state_form.h"

class CDockProtectDlg : public CCheckStateForm {
 public:
  // Lock width, height, aspect ratio, x, y, rotation, begin, end, deletion.
  static constexpr UINT kFirstLock = 2564, kLastLock = 2572;

  CDockProtectDlg(UINT formId, CWnd* parent) : CCheckStateForm(formId, parent, kFirstLock, kLastLock) {}

  CDlgForm* CloneInto(CWnd* parent) override;
};
