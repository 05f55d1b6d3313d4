#include "view/printing/printing_dialog.h"

#include <memory>

#include "platform/afx/afx_win_app.h"
#include "platform/user/user.h"

namespace {

// One record per user-interface thread, made on first use.
struct PrintThreadState {
  virtual ~PrintThreadState() = default;
  std::int32_t userAbort = 0;
};

DLGTEMPLATEW PrintingTemplate() {
  DLGTEMPLATEW t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE;
  t.cx = 150;
  t.cy = 86;
  t.title = u"Printing";
  t.items.push_back({SS_CENTER | WS_VISIBLE, 0, 4, 6, 142, 9, CMVPrintingDialog::kDocumentText, u"STATIC", u""});
  t.items.push_back({SS_CENTER | WS_VISIBLE, 0, 4, 18, 142, 9, CMVPrintingDialog::kPrinterText, u"STATIC", u""});
  t.items.push_back({SS_CENTER | WS_VISIBLE, 0, 4, 30, 142, 9, CMVPrintingDialog::kPortText, u"STATIC", u""});
  t.items.push_back({SS_CENTER | WS_VISIBLE, 0, 4, 42, 142, 9, CMVPrintingDialog::kPageText, u"STATIC", u""});
  t.items.push_back({BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, 50, 62, 50, 14, IDCANCEL, u"BUTTON", u"Cancel"});
  return t;
}

}  // namespace

namespace mv {
std::int32_t& PrintUserAbortFlag() {
  thread_local std::unique_ptr<PrintThreadState> state;
  if (!state) state = std::make_unique<PrintThreadState>();
  return state->userAbort;
}
}  // namespace mv

CMVPrintingDialog::CMVPrintingDialog(CWnd* owner) {
  CreateIndirect(PrintingTemplate(), owner);
  mv::PrintUserAbortFlag() = 0;
}

BOOL CMVPrintingDialog::OnInitDialog() {
  if (CWinApp* app = AfxGetApp()) SetWindowText(app->m_pszAppName);
  // Centred on its owner.
  HWND owner = ::GetWindow(m_hWnd, GW_OWNER);
  RECT outer{}, self{};
  if (owner && ::GetWindowRect(owner, &outer) && ::GetWindowRect(m_hWnd, &self)) {
    const int w = self.right - self.left, h = self.bottom - self.top;
    ::SetWindowPos(m_hWnd, nullptr, (outer.left + outer.right - w) / 2, (outer.top + outer.bottom - h) / 2, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return CDialog::OnInitDialog();
}

void CMVPrintingDialog::OnCancel() {
  mv::PrintUserAbortFlag() = 1;
  CDialog::OnCancel();
}

BOOL PrintAbortProc(HDC, int) {
  CWinApp* app = AfxGetApp();
  MSG msg{};
  while (mv::PrintUserAbortFlag() == 0 && ::PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
    if (!app || !app->PumpMessage()) return FALSE;
  }
  return mv::PrintUserAbortFlag() == 0;
}
