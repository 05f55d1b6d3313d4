#include "view/printing/print_page_view.h"

#include "core/dc/port_dc.h"
#include "docwindows/mavel_doc.h"
#include "model/document/mv_page.h"

IMPLEMENT_DYNCREATE(CPrintingPageView, CPageView)

BEGIN_MESSAGE_MAP(CPrintingPageView, CPageView)
  ON_COMMAND(MVViewPrinter::kCmdPrint, OnFilePrintCommand)
  ON_COMMAND(MVViewPrinter::kCmdPrintDirect, OnFilePrintDirectCommand)
  ON_COMMAND(MVViewPrinter::kCmdPrintCurrentPage, OnPrintCurrentPageCommand)
  ON_COMMAND(MVViewPrinter::kCmdPrintPreview, OnPrintPreviewCommand)
  ON_UPDATE_COMMAND_UI(MVViewPrinter::kCmdPrint, OnUpdatePrint)
  ON_UPDATE_COMMAND_UI(MVViewPrinter::kCmdPrintCurrentPage, OnUpdatePrint)
  ON_UPDATE_COMMAND_UI(MVViewPrinter::kCmdPrintPreview, OnUpdatePrintPreview)
END_MESSAGE_MAP()

CPrintingPageView::CPrintingPageView() : m_printer(*this, *this) {}

CMVPage* CPrintingPageView::GetViewPage() const { return m_printedPage ? m_printedPage : GetPage(); }

void CPrintingPageView::SetViewPage(CMVPage* page) {
  // Back on the window's own page, the view follows it again.
  m_printedPage = page == GetPage() ? nullptr : page;
}

void CPrintingPageView::RenderToDevice(CMVPortDC& dc, const RECT& device) {
  CMVPage* page = GetViewPage();
  if (!page) return;
  m_mapper.AttachDC(&dc);
  m_mapper.SetVisibleRect(device, false);
  page->Draw(m_mapper, false);
  m_mapper.AttachDC(nullptr);
}

void CPrintingPageView::OnPrepareDC(CDC* dc, CPrintInfo* info) {
  if (info) m_printer.OnPrepareDC(dc, info);
  else CPageView::OnPrepareDC(dc, info);
}

void CPrintingPageView::OnUpdatePrint(CCmdUI* cmdUI) { cmdUI->Enable(TRUE); }

void CPrintingPageView::OnUpdatePrintPreview(CCmdUI* cmdUI) { cmdUI->Enable(!IsEditGroupView()); }
