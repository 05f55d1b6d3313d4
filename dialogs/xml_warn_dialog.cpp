#include "dialogs/xml_warn_dialog.h"

namespace {

// The edit control breaks lines at CR LF; the collected lines end in LF.
std::u16string WithEditLineBreaks(const std::u16string& text) {
  std::u16string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) out += u'\r';
    out += text[i];
  }
  return out;
}

}  // namespace

BEGIN_MESSAGE_MAP(CMVXmlWarnDlg, CMVDialog)
  ON_BN_CLICKED(kXmlWarnShowAgainId, OnShowAgain)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CMVXmlWarnDlg::CMVXmlWarnDlg() : CMVDialog(kXmlWarnTemplateId, nullptr) {}

CMVXmlWarnDlg::~CMVXmlWarnDlg() = default;

void CMVXmlWarnDlg::SetMessage(const std::u16string& text) {
  m_message = text;
  if (m_messageBox) m_messageBox->SetText(WithEditLineBreaks(m_message).c_str());
}

BOOL CMVXmlWarnDlg::OnInitDialog() {
  const BOOL result = CMVDialog::OnInitDialog();
  m_messageBox = std::make_unique<CMVEditControl>(this, kXmlWarnTextId);
  m_messageBox->SetText(WithEditLineBreaks(m_message).c_str());
  m_showAgainBox = std::make_unique<CMVButtonControl>(this, kXmlWarnShowAgainId);
  m_showAgainBox->SetCheck(m_showAgain ? BST_CHECKED : BST_UNCHECKED);
  return result;
}

void CMVXmlWarnDlg::OnShowAgain() {
  if (m_showAgainBox) m_showAgain = m_showAgainBox->GetCheck() == BST_CHECKED;
}

void CMVXmlWarnDlg::OnDestroy() {
  m_messageBox.reset();
  m_showAgainBox.reset();
  CMVDialog::OnDestroy();
}

namespace mv {

void ShowXmlWarnings(const std::u16string& warnings, bool& report) {
  if (warnings.empty() || !report) return;
  CMVXmlWarnDlg dialog;
  dialog.SetMessage(warnings);
  (void)dialog.DoModal();
  report = dialog.m_showAgain;
}

}  // namespace mv
