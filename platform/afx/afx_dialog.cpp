// Dialogs: creation from templates, the modal loop, keys through the
// dialog manager, data exchange and help.
#include "platform/afx/afx_dialog.h"

#include "platform/afx/afx_dd.h"
#include "platform/afx/afx_exception.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_resource.h"
#include "platform/afx/afx_win_app.h"
#include "platform/user/modal_loop.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_MESSAGE(WM_INITDIALOG, HandleInitDialog)
  ON_COMMAND(IDOK, OnOKCommand)
  ON_COMMAND(IDCANCEL, OnCancelCommand)
  ON_WM_HELPINFO()
END_MESSAGE_MAP()

namespace {

// Attaches the next window made on this thread (the dialog itself: its
// controls come after it) to the object waiting for it.
struct DialogCreationHook {
  CWnd* pending = nullptr;
  HHOOK hook = nullptr;
  int depth = 0;  // nested creations (a page made while its sheet starts) share one hook
};
thread_local DialogCreationHook t_hook;

LRESULT DialogCbtProc(int code, WPARAM wParam, LPARAM lParam) {
  const HHOOK hook = t_hook.hook;
  if (code == HCBT_CREATEWND && t_hook.pending) {
    CWnd* wnd = t_hook.pending;
    t_hook.pending = nullptr;
    wnd->SubclassWindow(reinterpret_cast<HWND>(wParam));
  }
  return CallNextHookEx(hook, code, wParam, lParam);
}

}  // namespace

DLGTEMPLATEW mv::ToDialogTemplate(const DialogTemplate& source) {
  DLGTEMPLATEW t;
  t.style = source.style;
  t.dwExtendedStyle = source.exStyle;
  t.x = source.x;
  t.y = source.y;
  t.cx = source.cx;
  t.cy = source.cy;
  t.title = source.caption;
  t.typeface = source.fontName;
  t.pointSize = source.pointSize;
  for (const DialogItemTemplate& item : source.items) {
    DLGITEMTEMPLATEW out;
    out.style = item.style;
    out.dwExtendedStyle = item.exStyle;
    out.x = item.x;
    out.y = item.y;
    out.cx = item.cx;
    out.cy = item.cy;
    out.id = item.id;
    out.windowClass = item.className;
    out.title = item.text;
    t.items.push_back(std::move(out));
  }
  return t;
}

CDialog::CDialog(UINT idTemplate, CWnd* parent) : m_pParentWnd(parent), m_nIDTemplate(idTemplate) {
  m_nIDHelp = idTemplate;
}

CDialog::~CDialog() {
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

BOOL CDialog::InitModalIndirect(const DLGTEMPLATEW& dlgTemplate, CWnd* parent) {
  m_template = dlgTemplate;
  m_bHasTemplate = TRUE;
  if (parent) m_pParentWnd = parent;
  return TRUE;
}

BOOL CDialog::LoadTemplate() {
  if (m_bHasTemplate) return TRUE;
  const mv::DialogTemplate* resource = mv::FindDialogTemplate(m_nIDTemplate);
  if (!resource) return FALSE;
  m_template = mv::ToDialogTemplate(*resource);
  m_bHasTemplate = TRUE;
  return TRUE;
}

BOOL CDialog::CreateDlgIndirect(const DLGTEMPLATEW& dlgTemplate, HWND parent) {
  CWnd* const saved = t_hook.pending;
  t_hook.pending = this;
  if (t_hook.depth++ == 0) t_hook.hook = SetWindowsHookExW(WH_CBT, DialogCbtProc, nullptr, GetCurrentThreadId());
  const HWND hwnd = CreateDialogIndirectParamW(nullptr, &dlgTemplate, parent, nullptr, 0);
  if (--t_hook.depth == 0) {
    UnhookWindowsHookEx(t_hook.hook);
    t_hook.hook = nullptr;
  }
  t_hook.pending = saved;
  if (!hwnd) {
    // A dialog that failed after attaching has already let go of its window.
    if (m_hWnd && !::IsWindow(m_hWnd)) Detach();
    return FALSE;
  }
  return m_hWnd == hwnd;
}

BOOL CDialog::Create(UINT idTemplate, CWnd* parent) {
  m_nIDTemplate = idTemplate;
  if (!m_nIDHelp) m_nIDHelp = idTemplate;
  if (parent) m_pParentWnd = parent;
  if (!LoadTemplate()) return FALSE;
  return CreateIndirect(m_template, m_pParentWnd);
}

BOOL CDialog::CreateIndirect(const DLGTEMPLATEW& dlgTemplate, CWnd* parent) {
  if (parent) m_pParentWnd = parent;
  m_bModal = FALSE;
  HWND parentWnd = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
  if (!parentWnd && !(dlgTemplate.style & WS_CHILD))
    if (CWnd* main = AfxGetMainWnd()) parentWnd = main->m_hWnd;
  return CreateDlgIndirect(dlgTemplate, parentWnd);
}

HWND CDialog::ModalOwner() const {
  HWND parent = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
  if (!parent)
    if (CWnd* main = AfxGetMainWnd()) parent = main->m_hWnd;
  if (!parent) parent = ::GetActiveWindow();
  return parent ? ::GetAncestor(parent, GA_ROOT) : nullptr;
}

INT_PTR CDialog::DoModal() {
  if (!LoadTemplate()) return -1;
  DLGTEMPLATEW t = m_template;
  t.style &= ~(WS_CHILD | WS_VISIBLE);  // shown once it is ready
  const HWND owner = ModalOwner();
  const bool disableOwner = owner && ::IsWindowEnabled(owner);
  if (disableOwner) ::EnableWindow(owner, FALSE);

  m_bModal = TRUE;
  m_bContinueModal = TRUE;  // EndDialog in OnInitDialog already ends it
  m_nModalResult = -1;
  if (CreateDlgIndirect(t, owner)) {
    if (m_bContinueModal) {
      ShowWindow(SW_SHOWNORMAL);
      UpdateWindow();
      RunModalLoop();
    }
    if (m_hWnd) SetWindowPos(nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
  }
  // The owner is enabled before the dialog goes, so that it, not some
  // other window, becomes active.
  if (disableOwner && ::IsWindow(owner)) ::EnableWindow(owner, TRUE);
  if (owner && ::IsWindow(owner) && ::GetActiveWindow() != owner) ::SetActiveWindow(owner);
  if (m_hWnd) DestroyWindow();
  m_bModal = FALSE;
  m_bContinueModal = FALSE;
  return m_nModalResult;
}

int CDialog::RunModalLoop() {
  mv::ModalLoop loop(m_hWnd, false, MSGF_DIALOGBOX);
  MSG msg{};
  while (m_bContinueModal && loop.Next(&msg)) {
    // The message goes up through the windows' PreTranslateMessage, as far
    // as this dialog; the dialog manager takes its keys there.
    bool taken = false;
    for (HWND h = msg.hwnd; h && !taken; h = ::GetParent(h)) {
      if (CWnd* wnd = FromHandlePermanent(h)) taken = wnd->PreTranslateMessage(&msg) != FALSE;
      if (h == m_hWnd) break;
    }
    if (!taken) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
  // Gone without EndDialog (destroyed, or the program quits).
  if (m_bContinueModal) {
    m_bContinueModal = FALSE;
    if (m_nModalResult == -1) m_nModalResult = IDCANCEL;
  }
  return m_nModalResult;
}

void CDialog::EndDialog(int result) {
  m_nModalResult = result;
  if (m_bModal) {
    if (m_bContinueModal) {
      m_bContinueModal = FALSE;
      if (m_hWnd) PostMessage(WM_NULL);  // wakes the loop when called from outside it
    }
  } else if (m_hWnd) {
    ShowWindow(SW_HIDE);
  }
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return OnInitDialog(); }

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;  // the user was told; the dialog stays
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
  if (!m_hWnd) return FALSE;
  CDataExchange dx(this, saveAndValidate);
  // Controls changed by the exchange must not look like the user's edits.
  const BOOL lockout = m_bLockoutNotify;
  m_bLockoutNotify = TRUE;
  BOOL ok = FALSE;
  try {
    DoDataExchange(&dx);
    ok = TRUE;
  } catch (const CUserException&) {
    // The user has been told; nothing more to do.
  } catch (const CException&) {
    // A control the exchange names is missing: the exchange is abandoned.
  }
  m_bLockoutNotify = lockout;
  return ok;
}

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (m_bLockoutNotify && lParam) return TRUE;  // a control notification during UpdateData
  return CWnd::OnCommand(wParam, lParam);
}

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  if (CWnd::PreTranslateMessage(msg)) return TRUE;
  if (!m_hWnd) return FALSE;
  const bool key = msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST;
  const bool mouse = msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST;
  if (!key && !mouse) return FALSE;
  if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return FALSE;
  if (msg->message == WM_KEYDOWN && msg->wParam == VK_F1 && GetKeyState(VK_SHIFT) >= 0 &&
      GetKeyState(VK_CONTROL) >= 0 && GetKeyState(VK_MENU) >= 0) {
    // F1 asks for help whatever control has the focus: controls that take
    // every key would otherwise swallow it.
    HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, ::GetDlgCtrlID(msg->hwnd), msg->hwnd, 0, {}};
    ::GetCursorPos(&info.MousePos);
    SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
    return TRUE;
  }
  return IsDialogMessageW(m_hWnd, msg);
}

BOOL CDialog::OnHelpInfo(HELPINFO*) { return ShowHelpTopic(m_nIDHelp); }

BOOL CDialog::ShowHelpTopic(UINT helpId) {
  if (!helpId) return FALSE;
  CWnd* main = AfxGetMainWnd();
  if (!main || !main->m_hWnd || main == this) return FALSE;
  main->SendMessage(WM_COMMANDHELP, 0, static_cast<LPARAM>(HID_BASE_RESOURCE + helpId));
  return TRUE;
}

void CDialog::NextDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
void CDialog::PrevDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
void CDialog::GotoDlgCtrl(CWnd* control) { GotoDlgCtrl(control ? control->m_hWnd : nullptr); }
void CDialog::GotoDlgCtrl(HWND control) {
  if (control) ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), 1);
}
DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessageW(m_hWnd, DM_GETDEFID, 0, 0)); }
void CDialog::SetDefID(UINT id) { ::SendMessageW(m_hWnd, DM_SETDEFID, id, 0); }
void CDialog::MapDialogRect(RECT* rect) const { *rect = mv::DialogUnitsToPixels(*rect); }

void CDialog::SetDlgItemText(int id, LPCTSTR text) { ::SetDlgItemTextW(m_hWnd, id, text); }
CString CDialog::GetDlgItemText(int id) const {
  HWND item = ::GetDlgItem(m_hWnd, id);
  return item ? FromHandle(item)->GetWindowText() : CString();
}
void CDialog::SetDlgItemInt(int id, UINT value, BOOL isSigned) { ::SetDlgItemInt(m_hWnd, id, value, isSigned); }
UINT CDialog::GetDlgItemInt(int id, BOOL* translated, BOOL isSigned) const {
  return ::GetDlgItemInt(m_hWnd, id, translated, isSigned);
}
void CDialog::CheckDlgButton(int id, UINT check) { ::CheckDlgButton(m_hWnd, id, check); }
UINT CDialog::IsDlgButtonChecked(int id) const { return ::IsDlgButtonChecked(m_hWnd, id); }
void CDialog::CheckRadioButton(int firstId, int lastId, int checkId) {
  ::CheckRadioButton(m_hWnd, firstId, lastId, checkId);
}
LRESULT CDialog::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendDlgItemMessageW(m_hWnd, id, message, wParam, lParam);
}
