#include "dialogs/newer_version_dialog.h"

#include "platform/base/utf16.h"
#include "platform/shell/launch.h"
#include "platform/user/user.h"

BEGIN_MESSAGE_MAP(MVOpenFutureVersionDialog, CMVDialog)
  ON_BN_CLICKED(kNewerVersionOpenId, OnOpen)
  ON_BN_CLICKED(kNewerVersionCancelId, OnCancel)
  ON_CONTROL(STN_CLICKED, kNewerVersionLinkId, OnLinkClicked)
  ON_MESSAGE(WM_CTLCOLORSTATIC, OnCtlColorStatic)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

MVOpenFutureVersionDialog::MVOpenFutureVersionDialog(std::u16string updateAddress, CWnd* parent)
    : CMVDialog(kNewerVersionTemplateId, parent), m_address(std::move(updateAddress)) {}

MVOpenFutureVersionDialog::~MVOpenFutureVersionDialog() {
  if (m_linkFont != nullptr) ::DeleteObject(m_linkFont);
}

BOOL MVOpenFutureVersionDialog::OnInitDialog() {
  (void)CMVDialog::OnInitDialog();
  HWND link = ::GetDlgItem(m_hWnd, kNewerVersionLinkId);
  if (auto font = reinterpret_cast<HFONT>(::SendMessageW(link, WM_GETFONT, 0, 0)); font != nullptr) {
    LOGFONTW description{};
    if (::GetObjectW(font, sizeof description, &description) != 0) {
      description.lfUnderline = TRUE;
      m_linkFont = ::CreateFontIndirectW(&description);
    }
  }
  ::SendMessageW(link, WM_SETFONT, reinterpret_cast<WPARAM>(m_linkFont), TRUE);
  // No revision notes are kept with the files: the button that would show
  // them stays hidden.
  ::ShowWindow(::GetDlgItem(m_hWnd, kNewerVersionRevisionsId), SW_HIDE);
  // Cancel first: a stray Enter does not open the file. FALSE keeps that focus.
  ::SetFocus(::GetDlgItem(m_hWnd, kNewerVersionCancelId));
  return FALSE;
}

void MVOpenFutureVersionDialog::OnOpen() { EndDialog(kOpen); }

void MVOpenFutureVersionDialog::OnCancel() { EndDialog(kCancel); }

void MVOpenFutureVersionDialog::OnLinkClicked() {
  const std::u16string& a = m_address;
  const bool web = a.rfind(u"https://", 0) == 0 || a.rfind(u"http://", 0) == 0;
  if (web) (void)mv::OpenWithDesktop(mv::Utf16ToUtf8(a));
}

LRESULT MVOpenFutureVersionDialog::OnCtlColorStatic(WPARAM wParam, LPARAM lParam) {
  const LRESULT brush = CMVDialog::DefWindowProc(WM_CTLCOLORSTATIC, wParam, lParam);
  if (::GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == kNewerVersionLinkId)
    ::SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 255));
  return brush;
}

void MVOpenFutureVersionDialog::OnDestroy() {
  ::SendDlgItemMessageW(m_hWnd, kNewerVersionLinkId, WM_SETFONT, 0, FALSE);
  CMVDialog::OnDestroy();
}
