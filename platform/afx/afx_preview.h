// Printing and print preview. CPrintInfo carries one print job (printer,
// page range, the page being printed); CPreviewDC draws what a view prints
// onto the screen: attributes are asked of the printer context while output
// goes to the screen, every mapping scaled by the preview's ratio and moved
// to the page's place. CPreviewView shows one or two pages with three zoom
// levels, the page number on the status line and a button bar.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/afx/afx_dc.h"
#include "platform/afx/afx_scroll_view.h"
#include "platform/gdi/gdi_cairo.h"

class CPreviewView;
namespace mv {
class PreviewButtonBar;
}

class CPrintInfo {
 public:
  CPrintInfo() = default;
  ~CPrintInfo();
  CPrintInfo(const CPrintInfo&) = delete;
  CPrintInfo& operator=(const CPrintInfo&) = delete;

  void SetMinPage(UINT page) { m_nMinPage = page; }
  void SetMaxPage(UINT page) { m_nMaxPage = page; }
  UINT GetMinPage() const { return m_nMinPage; }
  UINT GetMaxPage() const { return m_nMaxPage; }
  UINT GetFromPage() const { return m_nFromPage ? m_nFromPage : m_nMinPage; }
  UINT GetToPage() const { return m_nToPage ? m_nToPage : m_nMaxPage; }

  BOOL m_bDirect = FALSE;            // no print dialog
  BOOL m_bPreview = FALSE;           // for print preview
  BOOL m_bContinuePrinting = TRUE;   // the view wants more pages
  UINT m_nCurPage = 1;               // the page being printed or previewed
  UINT m_nNumPreviewPages = 1;       // 1 or 2 pages side by side
  CString m_strPageDesc;             // "Page %u\nPages %u-%u\n"
  void* m_lpUserData = nullptr;
  CRect m_rectDraw;                  // the printable page, logical units
  mv::PrinterSettings m_printer;     // where and on what page the job prints
  CString m_strPrinterName;
  UINT m_nFromPage = 0;              // 0: from the first page
  UINT m_nToPage = 0;                // 0: to the last page
  int m_nCopies = 1;                 // copies the printer makes of the job
  HDC m_hPrinterDC = nullptr;        // made by the print dialog; the job takes it over
  bool m_bTempOutput = false;        // m_printer.outputPath is the job's own file, removed with it
  BOOL m_bPrintToFile = FALSE;       // the job's file is kept (m_printer.outputPath), not sent to a printer

 private:
  UINT m_nMinPage = 1;
  UINT m_nMaxPage = 0xFFFF;  // unknown: pages print while the view continues
};

namespace mv {
// The print dialog: true when the user chose a printer (filled into the
// job). Without one the common print dialog is shown. Print writes the
// pages to a file (the app's output path, else a temporary one) and hands it
// to the job's printer through ThePrintProvider(); a refused job is reported.
void SetPrintDialog(std::function<bool(CPrintInfo& info)> dialog);
}  // namespace mv

// Screen output for a printer page. m_hAttribDC is the printer context
// (not owned), m_hDC the screen context the preview draws into.
class CPreviewDC : public CDC {
  DECLARE_DYNAMIC(CPreviewDC)

 public:
  CPreviewDC() = default;

  // Screen pixels per printer dot as num/den, and the screen point of the
  // page's top-left corner.
  void SetScaleRatio(int num, int den);
  void SetTopLeftOffset(CPoint topLeft);
  void SetOutputDC(HDC dc);
  void SetAttribDC(HDC dc);

  int SetMapMode(int mode) override;
  CPoint SetViewportOrg(int x, int y) override;
  CPoint OffsetViewportOrg(int dx, int dy) override;
  CSize SetViewportExt(int cx, int cy) override;
  CPoint SetWindowOrg(int x, int y) override;
  CSize SetWindowExt(int cx, int cy) override;

  // Printer point (device units of the attribute context) to screen.
  CPoint PrinterToScreen(POINT printerDevice) const;

  int m_nScaleNum = 1;
  int m_nScaleDen = 1;
  CPoint m_ptTopLeft;

 private:
  // Gives the output context the attribute context's mapping, scaled.
  void MirrorMapping();
};

// The state a frame returns to when the preview ends.
struct CPrintPreviewState {
  HWND hwndFocus = nullptr;
  CView* pViewActiveOld = nullptr;
  HWND hwndMainPane = nullptr;          // the pane hidden behind the preview
  std::vector<HWND> hiddenWindows;      // the frame's other children, hidden meanwhile
  HMENU hMenu = nullptr;                // the frame's menu, taken off meanwhile
};

class CPreviewView : public CScrollView {
  DECLARE_DYNCREATE(CPreviewView)

 public:
  enum ZoomState : UINT { ZOOM_OUT = 0, ZOOM_MIDDLE = 1, ZOOM_IN = 2 };
  static constexpr int kMargin = 8;   // pixels around and between pages
  static constexpr int kShadow = 3;   // the page's shadow

  CPreviewView();
  ~CPreviewView() override;

  // Starts the job on the printer: the print view's OnPreparePrinting (as
  // a preview) and OnBeginPrinting. FALSE when no printer context can be had.
  BOOL SetPrintView(CView* printView);
  void SetZoomState(UINT newState, UINT page, CPoint point);
  UINT GetZoomState() const { return m_nZoomState; }
  // Shows `page` first (kept within the page range).
  void SetCurrentPage(UINT page, BOOL clearRatios);
  UINT GetCurrentPage() const { return m_nCurrentPage; }
  UINT GetPagesShown() const { return m_nPages; }
  // The page number on the status line: the first part of the page
  // description for one page, the second for two.
  virtual void OnDisplayPageNumber(UINT page, UINT pagesDisplayed);
  // Where page `index` (0 or 1) of the display lies in the view.
  CRect PageRect(UINT index) const;
  // The scale (screen pixels per printer dot) as num/den for the zoom state.
  CSize ScaleRatio() const;

  void OnDraw(CDC* dc) override;

  // Commands of the button bar.
  void OnPreviewClose();
  void OnNextPage();
  void OnPrevPage();
  void OnPreviewPrint();
  void OnNumPageChange();
  void OnZoomIn();
  void OnZoomOut();
  void OnUpdateNextPage(CCmdUI* cmdUI);
  void OnUpdatePrevPage(CCmdUI* cmdUI);
  void OnUpdateNumPageChange(CCmdUI* cmdUI);
  void OnUpdateZoomIn(CCmdUI* cmdUI);
  void OnUpdateZoomOut(CCmdUI* cmdUI);

  CView* m_pOrigView = nullptr;   // the view that asked for the preview
  CView* m_pPrintView = nullptr;  // the view that prints
  std::unique_ptr<CPreviewDC> m_pPreviewDC;
  CDC m_dcPrint;                  // the printer context (owned)
  std::unique_ptr<CPrintInfo> m_pPreviewInfo;
  CPrintPreviewState* m_pPreviewState = nullptr;  // owned
  mv::PreviewButtonBar* m_pToolBar = nullptr;  // the button bar (deletes itself with its window)
  UINT m_nZoomOutPages = 1;       // pages shown when zoomed out
  UINT m_nMaxPages = 2;           // 1 when the document allows only one page at a time

 protected:
  void OnSize(UINT type, int cx, int cy);
  LRESULT OnLButtonDownMessage(WPARAM wParam, LPARAM lParam);
  // The page size in printer dots.
  CSize PrinterPageSize() const;
  // Sets the scroll area for the zoom state.
  void UpdateScrollArea();

  UINT m_nZoomState = ZOOM_OUT;
  UINT m_nPages = 1;
  UINT m_nCurrentPage = 1;

  friend class CView;

  DECLARE_MESSAGE_MAP()
};

namespace mv {
// The preview's button bar: a strip at the top of the frame (laid out
// through WM_SIZEPARENT) with push buttons for the preview commands, whose
// clicks and updates go to the preview view. A view that puts a toolbar of
// its own on it sets m_nDefaultHeight to that toolbar's height.
class PreviewButtonBar : public CWnd {
 public:
  explicit PreviewButtonBar(CPreviewView* preview) : m_preview(preview) {}

  BOOL CreateBar(CFrameWnd* frame);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  int m_nDefaultHeight = 28;
  CPreviewView* m_preview;

 protected:
  LRESULT OnSizeParent(WPARAM wParam, LPARAM lParam);
  LRESULT OnIdleUpdate(WPARAM wParam, LPARAM lParam);
  void PostNcDestroy() override { delete this; }

  DECLARE_MESSAGE_MAP()
};
}  // namespace mv

// The ids of the preview's parts in the frame.
constexpr UINT AFX_IDW_PREVIEW_BAR = 0xE805, AFX_IDW_PANE_SAVE = 0xEA21;

// Runs print preview for `view`: the frame's pane and bars give way to a
// preview view of `previewClass` (CPreviewView or a subclass) and its
// button bar until the preview closes. FALSE when the printer could not be
// opened.
BOOL AfxDoPrintPreview(CView* view, const CRuntimeClass* previewClass = nullptr);
