// CPrintingPageView: the page view of a drawing window with printing and
// print preview: Print (57607), print directly (57608), Print Current Page
// (37533) and Print Preview (57609). It stands in for the drawing view,
// which takes over these operations through IMVPrintView.
#pragma once

#include "core/dc/mv_tool.h"
#include "docwindows/frames.h"
#include "view/printing/print_view.h"
#include "view/printing/view_printer.h"

class CPrintingPageView : public CPageView, public IMVPrintView {
  DECLARE_DYNCREATE(CPrintingPageView)

 public:
  CPrintingPageView();

  // ---- IMVPrintView ----
  CMavelDoc* GetPrintDocument() const override { return GetDrawing(); }
  CMVTool& GetMapper() override { return m_mapper; }
  double GetZoomFactor() const override { return m_zoom; }
  void SetZoomFactor(double zoom) override { m_zoom = zoom; }
  CMVPage* GetViewPage() const override;
  void SetViewPage(CMVPage* page) override;
  void RenderToDevice(CMVPortDC& dc, const RECT& device) override;
  // A page fitted to the window has no scroll position to keep.
  void SaveScrollForPreview() override {}
  void RestoreScrollAfterPreview() override {}

  // ---- printing of the class library's views ----
  BOOL OnPreparePrinting(CPrintInfo* info) override { return m_printer.OnPreparePrinting(info); }
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override { m_printer.OnBeginPrinting(dc, info); }
  void OnPrint(CDC* dc, CPrintInfo* info) override { m_printer.OnPrint(dc, info); }
  void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override;
  void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* preview) override {
    m_printer.OnEndPrintPreview(dc, info, point, preview);
  }

  MVViewPrinter& GetPrinter() { return m_printer; }

 protected:
  void OnFilePrintCommand() { m_printer.PrintDocument(false); }
  void OnFilePrintDirectCommand() { m_printer.PrintDocument(true); }
  void OnPrintCurrentPageCommand() { m_printer.PrintCurrentPage(); }
  void OnPrintPreviewCommand() { m_printer.StartPreview(); }
  void OnUpdatePrint(CCmdUI* cmdUI);
  void OnUpdatePrintPreview(CCmdUI* cmdUI);

 private:
  MVViewPrinter m_printer;
  CMVTool m_mapper;                   // printing sets it up for each page part
  double m_zoom = 1.0;
  CMVPage* m_printedPage = nullptr;   // while printing: the page being printed

  DECLARE_MESSAGE_MAP()
};
