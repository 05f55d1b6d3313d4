// CDlgFromCmdUI: a command-update object aimed at a docked form. The form
// runs it for each of its control ids against the main window, so the
// update handlers that enable, check and label menu items and toolbar
// buttons also drive the form's controls.
#pragma once

#include "platform/afx/afx_cmd_target.h"

namespace mv {
// What a form offers for SetText: it puts the text into one of its
// controls, or gives the text a meaning of its own (check states).
class IControlTextTarget {
 public:
  virtual ~IControlTextTarget() = default;
  virtual void SetControlText(int controlId, LPCTSTR text) = 0;
};
}  // namespace mv

class CDlgFromCmdUI : public CCmdUI {
 public:
  explicit CDlgFromCmdUI(CWnd* form) { m_pOther = form; }

  // A command matching the form's own id enables or disables the whole
  // form first; then the form's control with the command id follows.
  void Enable(BOOL on = TRUE) override;
  // Forms show check states through SetText.
  void SetCheck(int) override {}
  void SetText(LPCTSTR text) override;

  // Runs the update routing against the thread's main window (or `target`);
  // a control no handler claims is disabled. True when a handler answered.
  BOOL RunUpdate();
  BOOL RunUpdate(CCmdTarget* target);
};
