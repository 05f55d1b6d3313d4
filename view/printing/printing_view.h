// MVPrintingView: a drawing window's view with printing and print preview:
// the class library's printing overrides and the print commands go to its
// MVViewPrinter, and each printed page part is drawn through a mapper of its
// own, so the screen's mapping is never disturbed. The page view (imported
// drawings) and the drawing view (native drawings) both derive from it.
#pragma once

#include "core/dc/mv_tool.h"
#include "core/dc/port_dc.h"
#include "model/document/mv_page.h"
#include "view/printing/print_view.h"
#include "view/printing/view_printer.h"

template <class ViewBase>
class MVPrintingView : public ViewBase, public IMVPrintView {
 public:
  MVPrintingView() : m_printer(*this, *this) {}

  // ---- IMVPrintView ----
  CMavelDoc* GetPrintDocument() const override { return this->GetDrawing(); }
  CMVTool& GetMapper() override { return m_mapper; }
  double GetZoomFactor() const override { return m_zoom; }
  void SetZoomFactor(double zoom) override { m_zoom = zoom; }
  CMVPage* GetViewPage() const override { return m_printedPage ? m_printedPage : ScreenPage(); }
  void SetViewPage(CMVPage* page) override {
    // Back on the window's own page, the view follows it again.
    m_printedPage = page == ScreenPage() ? nullptr : page;
  }
  void RenderToDevice(CMVPortDC& dc, const RECT& device) override {
    CMVPage* page = GetViewPage();
    if (!page) return;
    m_mapper.AttachDC(&dc);
    m_mapper.SetVisibleRect(device, false);
    // The whole part is to be painted: texts cull themselves against the
    // area to repaint, which a mapper made for printing starts without.
    m_mapper.m_invalid.RemoveAll();
    m_mapper.InvalidateVisibleArea();
    page->Draw(m_mapper, false);
    m_mapper.AttachDC(nullptr);
  }
  bool IsEditGroupView() const override { return ViewBase::IsEditGroupView(); }

  // ---- printing of the class library's views ----
  BOOL OnPreparePrinting(CPrintInfo* info) override { return m_printer.OnPreparePrinting(info); }
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override { m_printer.OnBeginPrinting(dc, info); }
  void OnPrint(CDC* dc, CPrintInfo* info) override { m_printer.OnPrint(dc, info); }
  void OnPrepareDC(CDC* dc, CPrintInfo* info = nullptr) override {
    if (info) m_printer.OnPrepareDC(dc, info);
    else ViewBase::OnPrepareDC(dc, info);
  }
  void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* preview) override {
    m_printer.OnEndPrintPreview(dc, info, point, preview);
  }
  // The print commands before the view's maps: the class library's view
  // maps them to its own printing.
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override {
    return m_printer.OnCmdMsg(id, code, extra, handlerInfo) || ViewBase::OnCmdMsg(id, code, extra, handlerInfo);
  }

  MVViewPrinter& GetPrinter() { return m_printer; }

 protected:
  // The page the window shows on screen.
  virtual CMVPage* ScreenPage() const = 0;

 private:
  MVViewPrinter m_printer;
  CMVTool m_mapper;                   // printing sets it up for each page part
  double m_zoom = 1.0;
  CMVPage* m_printedPage = nullptr;   // while printing: the page being printed
};
