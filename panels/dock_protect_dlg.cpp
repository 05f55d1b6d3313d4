#include "panels/dock_protect_dlg.h"

CDlgForm* CDockProtectDlg::CloneInto(CWnd* parent) {
  auto* form = new CDockProtectDlg(m_formId, parent);
  if (!form->CreateForm(parent, m_formId)) {
    delete form;
    return nullptr;
  }
  return form;
}
