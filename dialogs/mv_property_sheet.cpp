#include "dialogs/mv_property_sheet.h"

#include "platform/controls/controls.h"

IMPLEMENT_DYNAMIC(CMVPropertySheet, CPropertySheet)

BEGIN_MESSAGE_MAP(CMVPropertySheet, CPropertySheet)
  ON_WM_HELPINFO()
  ON_BN_CLICKED(kHelpButtonId, OnHelpButton)
END_MESSAGE_MAP()

CMVPropertySheet::CMVPropertySheet(UINT idCaption, CWnd* parent, UINT selectPage)
    : CPropertySheet(idCaption, parent, selectPage), CMVHelpShow(-1) {
  m_psh.dwFlags &= ~PSH_HASHELP;
}

CMVPropertySheet::CMVPropertySheet(LPCTSTR caption, CWnd* parent, UINT selectPage)
    : CPropertySheet(caption, parent, selectPage), CMVHelpShow(-1) {
  m_psh.dwFlags &= ~PSH_HASHELP;
}

CMVPropertySheet::~CMVPropertySheet() = default;

void CMVPropertySheet::DropStandardHelp() {
  m_psh.dwFlags &= ~PSH_HASHELP;
  for (int i = 0; i < GetPageCount(); ++i) GetPage(i)->m_psp.dwFlags &= ~PSP_HASHELP;
}

INT_PTR CMVPropertySheet::DoModal() {
  DropStandardHelp();
  return CPropertySheet::DoModal();
}

BOOL CMVPropertySheet::OnInitDialog() {
  DropStandardHelp();
  const BOOL result = CPropertySheet::OnInitDialog();
  // A page added after DoModal began may still have asked for one.
  if (HWND standard = ::GetDlgItem(m_hWnd, IDHELP)) ::DestroyWindow(standard);

  RECT ok{};
  if (HWND okButton = ::GetDlgItem(m_hWnd, IDOK)) {
    ::GetWindowRect(okButton, &ok);
    ScreenToClient(&ok);
  }
  const int side = ok.bottom - ok.top;
  const RECT rect{6, ok.top, 6 + side, ok.bottom};
  auto button = std::make_unique<mv::HelpButton>();
  if (button->CreateEx(0, WC_BUTTON, u"?", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, rect.left, rect.top,
                       rect.right - rect.left, rect.bottom - rect.top, m_hWnd,
                       reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kHelpButtonId)))) {
    button->SendMessage(WM_SETFONT, static_cast<WPARAM>(SendMessage(WM_GETFONT)), TRUE);
    m_helpButton = std::move(button);
  }
  return result;
}

BOOL CMVPropertySheet::DestroyWindow() {
  if (m_helpButton) {
    m_helpButton->DestroyWindow();
    m_helpButton.reset();
  }
  return CPropertySheet::DestroyWindow();
}

BOOL CMVPropertySheet::OnHelpInfo(HELPINFO*) {
  ShowContextHelp();
  return TRUE;
}
