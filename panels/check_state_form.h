// CCheckStateForm: a form of check boxes and radio buttons numbered from
// `first` to `last` (the protection and behaviour forms). Each shows the
// check state the view answers for its number; a click sends the view a
// command with the state after the click in the high word.
#pragma once

#include "panels/dlg_form.h"

class CCheckStateForm : public CDlgForm {
 public:
  CCheckStateForm(UINT formId, CWnd* parent, UINT first, UINT last)
      : CDlgForm(formId, parent), m_first(first), m_last(last) {}

  void SetControlValue(int controlId, const void* value) override;
  void UpdateControls() override;

 protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Sets the button's check state from the 32-bit 0 or 1 `value` points to.
  void ShowCheckState(int controlId, const void* value);

  UINT m_first, m_last;
};
