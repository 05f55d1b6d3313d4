#include "dialogs/dialog_form_cmd_ui.h"

#include "platform/afx/afx_win_app.h"
#include "platform/afx/afx_wnd.h"

void CDlgFromCmdUI::Enable(BOOL on) {
  const HWND form = m_pOther ? m_pOther->GetSafeHwnd() : nullptr;
  if (!form) return;
  const bool enable = on != FALSE;
  if (static_cast<UINT>(GetDlgCtrlID(form)) == m_nID && (IsWindowEnabled(form) != FALSE) != enable) {
    for (HWND child = GetWindow(form, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) EnableWindow(child, on);
    EnableWindow(form, on);
  }
  if (HWND control = GetDlgItem(form, static_cast<int>(m_nID))) EnableWindow(control, on);
  m_bEnableChanged = TRUE;
}

void CDlgFromCmdUI::SetText(LPCTSTR text) {
  if (!m_pOther || !m_pOther->GetSafeHwnd() || !m_pOther->IsWindowVisible()) return;
  if (auto* target = dynamic_cast<mv::IControlTextTarget*>(m_pOther)) target->SetControlText(static_cast<int>(m_nID), text);
}

BOOL CDlgFromCmdUI::RunUpdate() { return RunUpdate(AfxGetMainWnd()); }

BOOL CDlgFromCmdUI::RunUpdate(CCmdTarget* target) { return target ? DoUpdate(target, TRUE) : FALSE; }
