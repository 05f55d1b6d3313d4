// MVViewPrinter: the printing and print preview operations of a drawing
// view over its document's print layout. The view forwards its class-library
// printing overrides and its print commands here:
//   57607 print (the dialog), 57608 print directly (command line, shell),
//   37533 print the current page, 57609 print preview.
// A sheet is printed by rendering, for every page part the layout puts on
// it, the view's page through a mapper at the printer's resolution.
#pragma once

#include "platform/afx/afx_cmd_target.h"
#include "platform/afx/afx_preview.h"

class CMVPrinterDC;
class IMVPrintView;
class MVPrintLayout;

class MVViewPrinter : public CCmdTarget {
 public:
  static constexpr UINT kCmdPrint = 57607, kCmdPrintDirect = 57608, kCmdPrintCurrentPage = 37533,
                        kCmdPrintPreview = 57609;

  MVViewPrinter(CView& view, IMVPrintView& printView) : m_view(view), m_printView(printView) {}

  // The print commands and their menu states; nothing while a Basic
  // program runs, like every other command of the view.
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  // ---- the view's overrides ----
  // Sheet range and printer for the job; the dialog unless direct.
  BOOL OnPreparePrinting(CPrintInfo* info);
  void OnBeginPrinting(CDC* dc, CPrintInfo* info);
  // One sheet (info->m_nCurPage, 1-based); beyond the last an empty one.
  void OnPrint(CDC* dc, CPrintInfo* info);
  void OnPrepareDC(CDC* dc, CPrintInfo* info);
  void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* preview);

  // ---- operations ----
  // Every page part of sheet `sheet` (1-based).
  void PrintSheet(CMVPrinterDC& dc, UINT sheet);
  // The part `pageRect` of the view's page into `sheetRect` of the sheet
  // (both from the layout). The view's mapper and zoom are the same after.
  void RenderSheetPart(CMVPrinterDC& dc, const RECT& sheetRect, const RECT& pageRect);

  // ---- commands ----
  // The print job: the dialog unless `direct`; false when nothing printed
  // (cancelled, failed, nothing to print).
  bool PrintDocument(bool direct);
  void PrintCurrentPage();
  // False when the preview could not start (the user was told).
  bool StartPreview();

 private:
  void OnFilePrintCommand() { PrintDocument(false); }
  void OnFilePrintDirectCommand() { PrintDocument(true); }
  void OnPrintCurrentPageCommand() { PrintCurrentPage(); }
  void OnPrintPreviewCommand() { StartPreview(); }
  void OnUpdatePrint(CCmdUI* cmdUI);
  void OnUpdatePrintPreview(CCmdUI* cmdUI);

  MVPrintLayout* Layout() const;
  // One sheet onto the preview's screen at its ratio and place.
  void PreviewSheet(CPreviewDC& preview, UINT sheet);
  // The layout follows the printer the job chose; the job prints on the
  // paper the layout computed for.
  void MatchJobToLayout(CPrintInfo& info, MVPrintLayout& layout);

  CView& m_view;
  IMVPrintView& m_printView;
  bool m_preview = false;  // while a sheet is drawn for the preview

  DECLARE_MESSAGE_MAP()
};
