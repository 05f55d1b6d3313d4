// CDialog: a dialog box built from a template in dialog units, modal
// (DoModal runs its own loop with the owner disabled) or modeless (Create).
// Keys reach the dialog manager through PreTranslateMessage: Tab and the
// arrows move the focus, Enter presses the default button (OnOK for IDOK),
// Escape chooses IDCANCEL (OnCancel) and F1 asks for help (WM_HELP). Data
// exchange (DoDataExchange with the DDX_/DDV_ functions of afx_dd.h) moves
// values between members and controls in UpdateData.
#pragma once

#include "platform/afx/afx_wnd.h"
#include "platform/controls/dialog_box.h"

class CDataExchange;

namespace mv {
struct DialogTemplate;
// A resource dialog template as the dialog manager takes it.
DLGTEMPLATEW ToDialogTemplate(const DialogTemplate& source);
}  // namespace mv

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  CDialog() = default;
  // The template is looked up when the dialog is made.
  explicit CDialog(UINT idTemplate, CWnd* parent = nullptr);
  ~CDialog() override;

  // Sets the template a later DoModal uses.
  BOOL InitModalIndirect(const DLGTEMPLATEW& dlgTemplate, CWnd* parent = nullptr);
  // Runs the dialog; returns the EndDialog result, IDCANCEL when it was
  // closed by other means, -1 when it could not be made.
  virtual INT_PTR DoModal();
  // Modeless dialogs. False when there is no template or creation failed.
  virtual BOOL Create(UINT idTemplate, CWnd* parent = nullptr);
  virtual BOOL CreateIndirect(const DLGTEMPLATEW& dlgTemplate, CWnd* parent = nullptr);
  // Ends a modal dialog with `result` once the current message is handled;
  // hides a modeless one.
  void EndDialog(int result);

  // Loads the controls from the members (UpdateData(FALSE)); true lets the
  // dialog manager give the focus to the first control.
  virtual BOOL OnInitDialog();
  // Saves and checks the controls' data and ends with IDOK; stays open
  // when a check fails.
  virtual void OnOK();
  virtual void OnCancel();
  // Moves data between the controls and the members (save: from the
  // controls, with validation). False when a check failed: the user has
  // been told and the focus is on the offending control.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchange* dx);

  BOOL PreTranslateMessage(MSG* msg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  // Focus and default button.
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* control);
  void GotoDlgCtrl(HWND control);
  DWORD GetDefID() const;  // MAKELONG(id, DC_HASDEFID), 0 without one
  void SetDefID(UINT id);
  void MapDialogRect(RECT* rect) const;

  // Items.
  void SetDlgItemText(int id, LPCTSTR text);
  CString GetDlgItemText(int id) const;
  void SetDlgItemInt(int id, UINT value, BOOL isSigned = TRUE);
  UINT GetDlgItemInt(int id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  void CheckRadioButton(int firstId, int lastId, int checkId);
  LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

  UINT m_nIDHelp = 0;          // help context: HID_BASE_RESOURCE + this
  CWnd* m_pParentWnd = nullptr;
  int m_nModalResult = -1;
  BOOL m_bLockoutNotify = FALSE;  // control notifications ignored (during UpdateData)

 protected:
  // Makes the dialog window from the template and attaches this object
  // before its first message.
  BOOL CreateDlgIndirect(const DLGTEMPLATEW& dlgTemplate, HWND parent);
  // Finds the template (the one set, else the resource); false when none.
  BOOL LoadTemplate();
  // The window a modal dialog is owned by and disables.
  HWND ModalOwner() const;
  int RunModalLoop();
  BOOL IsModal() const { return m_bModal; }

  LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
  BOOL OnHelpInfo(HELPINFO* info);
  // Shows help topic HID_BASE_RESOURCE + helpId through the main window;
  // false when there is no topic or no main window to show it.
  BOOL ShowHelpTopic(UINT helpId);
  void OnOKCommand() { OnOK(); }
  void OnCancelCommand() { OnCancel(); }

  UINT m_nIDTemplate = 0;
  DLGTEMPLATEW m_template;
  BOOL m_bHasTemplate = FALSE;
  BOOL m_bModal = FALSE;
  BOOL m_bContinueModal = FALSE;

  DECLARE_MESSAGE_MAP()
};
