// The document login: CMVLoginDlg asks for a user name and password while a
// protected document loads, and stays open until its validation callback
// accepts the pair or the user cancels. ShowAccessError shows the messages
// of the access list's result codes.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "dialogs/mv_control.h"
#include "dialogs/mv_dialog.h"

class CMVAccessList;

inline constexpr UINT kLoginTemplateId = 555;
inline constexpr int kLoginUserId = 1011;
inline constexpr int kLoginPasswordId = 1013;

class CMVLoginDlg : public CMVDialog {
 public:
  // Decides whether Login closes the dialog (user, password, flag 0).
  using Validation = std::function<bool(const std::u16string& user, const std::u16string& password, int flag)>;

  explicit CMVLoginDlg(CWnd* parent = nullptr);
  ~CMVLoginDlg() override;

  void SetCallback(Validation callback) { m_validate = std::move(callback); }

  BOOL OnInitDialog() override;
  void OnOK() override;

  std::u16string m_user;      // in: shown at start; out: typed
  std::u16string m_password;  // in: shown at start; out: typed

 protected:
  void OnDestroy();

  std::unique_ptr<CMVEditControl> m_userEdit;
  std::unique_ptr<CMVEditControl> m_passwordEdit;
  Validation m_validate;

  DECLARE_MESSAGE_MAP()
};

// Codes 1..9 of the access list's operations: shows the code's message in
// an error box and answers true; other codes show nothing and answer false.
bool ShowAccessError(int code);

namespace mv {
// The login step of loading a protected document, with CMVLoginDlg over
// `parent`: true when the list is not protected or an accepted pair was
// typed; false when asking is not allowed or the user cancelled.
bool RunLoginForDocument(CMVAccessList& list, bool mayAskUser, CWnd* parent);
}  // namespace mv
