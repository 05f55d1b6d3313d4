#include "panels/dock_behavior_dlg.h"

CDlgForm* CDockBehaviorDlg::CloneInto(CWnd* parent) {
  auto* form = new CDockBehaviorDlg(m_formId, parent);
  if (!form->CreateForm(parent, m_formId)) {
    delete form;
    return nullptr;
  }
  return form;
}
