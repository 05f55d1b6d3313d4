#include "dialogs/doc_props_sheet.h"

#include "dialogs/doc_props_pages.h"
#include "model/document/mv_document.h"
#include "platform/afx/afx_win_app.h"

CDocPropDlg& CDocPropPage::Sheet() const { return *static_cast<CDocPropDlg*>(GetSheet()); }
CMVDocument& CDocPropPage::Document() const { return Sheet().GetDocument(); }
CMVDocProps& CDocPropPage::Props() const { return Sheet().GetProps(); }

void CDocPropPage::CreatePaperPreview(int areaId) {
  HWND area = ::GetDlgItem(m_hWnd, areaId);
  if (area == nullptr) return;
  RECT rect{};
  ::GetWindowRect(area, &rect);
  ScreenToClient(&rect);
  ::ShowWindow(area, SW_HIDE);
  m_paperPreview = std::make_unique<CMVPreviewControl>();
  if (!m_paperPreview->CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, rect.left, rect.top, rect.right - rect.left,
                                rect.bottom - rect.top, m_hWnd, nullptr)) {
    m_paperPreview.reset();
    return;
  }
  m_paperPreview->SetDocument(&Document());
  m_paperPreview->SetFrame(true);
  m_paperPreview->GetMapper().SetScale(1, 1);
  RedrawPaperPreview();
}

void CDocPropPage::RedrawPaperPreview() {
  CDocPropDlg& sheet = Sheet();
  for (CDocPropPage* page : {static_cast<CDocPropPage*>(&sheet.GetPrintPage()),
                             static_cast<CDocPropPage*>(&sheet.GetPageSizePage())})
    page->MarkPaperPreviewStale();
  if (!m_paperPreview) return;
  const auto& layoutOf = sheet.GetHooks().previewLayout;
  mv::DrawPagePaperPreview(*m_paperPreview, layoutOf ? layoutOf(Props()) : PaperPreviewLayout{});
  m_previewStale = false;
}

void CDocPropPage::RefreshPaperPreview() {
  if (m_previewStale) RedrawPaperPreview();
}

BEGIN_MESSAGE_MAP(CDocPropDlg, CMVPropertySheet)
  ON_BN_CLICKED(ID_APPLY_NOW, OnApplyNow)
END_MESSAGE_MAP()

CDocPropDlg::CDocPropDlg(CMVDocument& document, UINT startPage, CWnd* parent, DocPropsHooks hooks)
    : CMVPropertySheet(kDocPropsCaptionId, parent, startPage),
      m_document(document),
      m_hooks(std::move(hooks)),
      m_print(std::make_unique<CPrintPage>()),
      m_pageSize(std::make_unique<CDrawPage>()),
      m_general(std::make_unique<CGeneralPage>()),
      m_settings(std::make_unique<CSettingPage>()),
      m_advanced(std::make_unique<CDocAdvancedPage>()) {
  for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{m_print.get(), m_pageSize.get(), m_general.get(),
                                                                   m_settings.get(), m_advanced.get()}) {
    page->m_psp.dwFlags &= ~PSP_HASHELP;
    AddPage(page);
  }
  m_props = document.GetDocProps();
  // The working copy never owns a picture: the General page keeps its own.
  (void)m_props.DetachPreviewPicture();
}

CDocPropDlg::~CDocPropDlg() = default;

int CDocPropDlg::GetHelpId() {
  switch (GetActiveIndex()) {
    case kTabPrint: return 112;
    case kTabPageSize: return 110;
    case kTabGeneral: return 114;
    case kTabSettings: return 115;
    case kTabAdvanced: return 18903;
    default: return m_helpId;
  }
}

bool CDocPropDlg::CheckAndCommit() {
  if (m_pageSize->IsInitialised() && !m_pageSize->Validate()) return false;
  if (CPropertyPage* active = GetActivePage(); active != nullptr && active->m_hWnd && !active->OnKillActive())
    return false;
  Commit();
  return true;
}

void CDocPropDlg::Commit() {
  m_document.BeginChange(true);
  if (m_general->IsInitialised()) m_general->Commit();
  if (m_pageSize->IsInitialised()) m_pageSize->Commit();
  if (m_settings->IsInitialised()) m_settings->Commit();
  m_print->Commit();
  if (m_advanced->IsInitialised()) m_advanced->Commit();
  (void)m_document.EndChange(false);
  (void)m_document.RefreshViews();
}

void CDocPropDlg::OnOK() {
  if (!CheckAndCommit()) return;
  EndDialog(IDOK);
}

void CDocPropDlg::OnApplyNow() { (void)CheckAndCommit(); }

namespace mv {

std::optional<PrinterInfo> CurrentPrinter() {
  std::vector<PrinterInfo> printers = ThePrintProvider().Printers();
  if (printers.empty()) return std::nullopt;
  if (CWinApp* app = AfxGetApp(); app != nullptr && !app->GetPrinterName().IsEmpty()) {
    const auto named = FindPrinter(printers, app->GetPrinterName().GetString());
    if (named != printers.end()) return *named;
  }
  for (PrinterInfo& printer : printers)
    if (printer.isDefault) return std::move(printer);
  return std::move(printers.front());
}

bool RunDocumentProperties(CMVDocument& document, int startPage, CWnd* parent, DocPropsHooks hooks) {
  CDocPropDlg sheet(document, static_cast<UINT>(startPage), parent, std::move(hooks));
  sheet.m_title = document.GetTitle();
  sheet.m_subject = document.GetSubject();
  sheet.m_author = document.GetAuthor();
  sheet.m_company = document.GetCompany();
  sheet.m_description = document.GetDescription();
  return sheet.DoModal() == IDOK;
}

}  // namespace mv
