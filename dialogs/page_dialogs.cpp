#include "dialogs/page_dialogs.h"

#include "dialogs/app_message_box.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"

BEGIN_MESSAGE_MAP(CDlgPageOther, CMVDialog)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CDlgPageOther::CDlgPageOther(CMVDocument& document, int captionText, CWnd* parent)
    : CMVDialog(kPageOtherTemplateId, parent), m_document(document), m_captionText(captionText) {}

CDlgPageOther::~CDlgPageOther() = default;

BOOL CDlgPageOther::OnInitDialog() {
  const BOOL result = CMVDialog::OnInitDialog();
  SetWindowText(mv::LoadAppText(m_captionText).c_str());
  m_list = std::make_unique<CMVComboBoxControl>(this, kPageListId);
  for (int i = 0; i < m_document.GetPageCount(); ++i) {
    const CMVPage* page = m_document.GetPageAt(i);
    m_list->AddString(page ? page->GetName().c_str() : u"");
  }
  m_list->SetCurSel(m_selected);
  return result;
}

void CDlgPageOther::OnOK() {
  m_selected = m_list ? m_list->GetCurSel() : -1;
  EndDialog(IDOK);
}

void CDlgPageOther::OnDestroy() {
  m_list.reset();
  CMVDialog::OnDestroy();
}
