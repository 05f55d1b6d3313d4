#include "view/commands/paste_special_dialog.h"

#include <utility>

#include "platform/controls/controls.h"

namespace {

DLGTEMPLATEW PasteSpecialTemplate() {
  DLGTEMPLATEW t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER;
  t.cx = 220;
  t.cy = 110;
  t.title = u"Paste Special";
  t.items.push_back({SS_LEFT | WS_VISIBLE, 0, 7, 7, 150, 9, 0xFFFF, u"STATIC", u"&As:"});
  t.items.push_back({LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, 0, 7, 18, 150, 84,
                     static_cast<DWORD>(CMVPSDlg::kFormatList), u"LISTBOX", u""});
  t.items.push_back({BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, 163, 18, 50, 14, IDOK, u"BUTTON", u"OK"});
  t.items.push_back({BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, 0, 163, 36, 50, 14, IDCANCEL, u"BUTTON", u"Cancel"});
  return t;
}

}  // namespace

CMVPSDlg::CMVPSDlg(std::vector<Choice> choices, CWnd* parent) : m_choices(std::move(choices)), m_parent(parent) {}

INT_PTR CMVPSDlg::DoModal() {
  if (!InitModalIndirect(PasteSpecialTemplate(), m_parent)) return -1;
  return CDialog::DoModal();
}

BOOL CMVPSDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  HWND list = ::GetDlgItem(m_hWnd, kFormatList);
  for (const Choice& choice : m_choices)
    ::SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice.name.c_str()));
  ::SendMessageW(list, LB_SETCURSEL, 0, 0);
  ::SetFocus(list);
  return FALSE;  // the focus is set
}

void CMVPSDlg::OnOK() {
  const LRESULT index = ::SendDlgItemMessageW(m_hWnd, kFormatList, LB_GETCURSEL, 0, 0);
  if (index < 0 || static_cast<std::size_t>(index) >= m_choices.size()) return;  // nothing chosen yet
  m_chosen = m_choices[static_cast<std::size_t>(index)].format;
  CDialog::OnOK();
}
