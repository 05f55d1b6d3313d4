#include "view/printing/print_preview_view.h"

#include "docwindows/mavel_doc.h"
#include "model/document/mv_document.h"
#include "view/printing/print_view.h"

IMPLEMENT_DYNCREATE(CMVPrintPreviewView, CMVSPrintPreviewView)

BOOL CMVPrintPreviewView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CMVSPrintPreviewView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  CDocument* doc = m_pOrigView ? m_pOrigView->GetDocument() : nullptr;
  return doc ? doc->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) : FALSE;
}

void CMVPrintPreviewView::OnActivateView(BOOL activate, CView* activateView, CView* deactiveView) {
  // The sheet numbered like the shown page's index plus one: tiled or
  // placed pages are not converted to their first sheet.
  auto* drawing = dynamic_cast<IMVPrintView*>(m_pOrigView);
  if (activate && drawing) {
    CMavelDoc* doc = drawing->GetPrintDocument();
    CMVPage* page = drawing->GetViewPage();
    const int index = doc && page ? doc->GetModel().GetPageIndex(page) : -1;
    if (index >= 0) SetCurrentPage(static_cast<UINT>(index) + 1, TRUE);
  }
  CMVSPrintPreviewView::OnActivateView(activate, activateView, deactiveView);
}
