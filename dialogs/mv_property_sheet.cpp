#include "dialogs/mv_property_sheet.h"

#include "model/document/look_defaults.h"
#include "model/document/mv_document.h"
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

namespace {

// Copies every part of a document look, its set flags included.
void CopyLook(mv::LookDefaults& to, const mv::LookDefaults& from) {
  to.character.CopyFrom(from.character);
  to.paragraph.CopyFrom(from.paragraph);
  to.block.CopyFrom(from.block);
  to.line.CopyFrom(from.line);
  to.fill.CopyFrom(from.fill);
  to.shadow.CopyFrom(from.shadow);
  to.lineBegin = from.lineBegin;
  to.lineEnd = from.lineEnd;
  to.lineSet = from.lineSet;
  to.fillSet = from.fillSet;
  to.shadowSet = from.shadowSet;
  to.characterSet = from.characterSet;
  to.paragraphSet = from.paragraphSet;
  to.blockSet = from.blockSet;
}

}  // namespace

DocumentAttributesGuard::DocumentAttributesGuard(CMVDocument& document)
    : m_document(document), m_saved(std::make_unique<mv::LookDefaults>()) {
  CopyLook(*m_saved, document.LookDefaults());
  // A fresh look is what a new document starts with.
  const mv::LookDefaults fresh;
  CopyLook(document.LookDefaults(), fresh);
}

DocumentAttributesGuard::~DocumentAttributesGuard() = default;

void DocumentAttributesGuard::End() {
  if (!m_saved) return;
  CopyLook(m_document.LookDefaults(), *m_saved);
  m_saved.reset();
}

