#include "dialogs/login_dialog.h"

#include "dialogs/app_message_box.h"
#include "model/document/access_list.h"
#include "platform/controls/message_box.h"

namespace {
constexpr int kUserFieldLimit = 31;  // the fields of an access-list user record
}

BEGIN_MESSAGE_MAP(CMVLoginDlg, CMVDialog)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CMVLoginDlg::CMVLoginDlg(CWnd* parent) : CMVDialog(kLoginTemplateId, parent) {}

CMVLoginDlg::~CMVLoginDlg() = default;

BOOL CMVLoginDlg::OnInitDialog() {
  const BOOL result = CMVDialog::OnInitDialog();
  m_userEdit = std::make_unique<CMVEditControl>(this, kLoginUserId);
  m_passwordEdit = std::make_unique<CMVEditControl>(this, kLoginPasswordId);
  if (!m_userEdit->Exists() || !m_passwordEdit->Exists()) {
    EndDialog(IDCANCEL);
    return FALSE;
  }
  m_userEdit->LimitText(kUserFieldLimit);
  m_passwordEdit->LimitText(kUserFieldLimit);
  m_userEdit->SetText(m_user.c_str());
  m_passwordEdit->SetText(m_password.c_str());
  return result;
}

void CMVLoginDlg::OnOK() {
  CString text;
  m_passwordEdit->GetText(text);
  m_password = text.GetString();
  text = u"";
  m_userEdit->GetText(text);
  m_user = text.GetString();
  if (m_validate && !m_validate(std::u16string(m_user), std::u16string(m_password), 0)) return;
  EndDialog(IDOK);
}

void CMVLoginDlg::OnDestroy() {
  m_userEdit.reset();
  m_passwordEdit.reset();
  CMVDialog::OnDestroy();
}

bool ShowAccessError(int code) {
  if (code < 1 || code > 9) return false;
  AppMessageBox(AccessResultMessage(code), MB_ICONERROR);
  return true;
}

namespace mv {

bool RunLoginForDocument(CMVAccessList& list, bool mayAskUser, CWnd* parent) {
  const auto warn = [](std::u16string_view message) {
    std::u16string text = LoadAppText(897);
    AppMessageBox(text.empty() ? message : std::u16string_view(text), MB_ICONWARNING);
  };
  const auto runDialog = [parent](DocumentLoginValidator& validator) {
    CMVLoginDlg dialog(parent);
    dialog.SetCallback([&validator](const std::u16string& user, const std::u16string& password, int flag) {
      return validator(user, password, flag, nullptr);
    });
    return dialog.DoModal() == IDOK;
  };
  return RunDocumentLogin(list, mayAskUser, runDialog, warn);
}

}  // namespace mv
