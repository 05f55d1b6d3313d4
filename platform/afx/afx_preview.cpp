// Printing and print preview.
#include "platform/afx/afx_preview.h"

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <string>
#include <utility>

#include "platform/afx/afx_default_prompts.h"
#include "platform/afx/afx_frame.h"
#include "platform/afx/afx_message_box.h"
#include "platform/afx/afx_win_app.h"
#include "platform/controls/controls.h"

IMPLEMENT_DYNAMIC(CPreviewDC, CDC)
IMPLEMENT_DYNCREATE(CPreviewView, CScrollView)

namespace mv {
namespace {
std::function<bool(CPrintInfo&)>& PrintDialog() {
  static std::function<bool(CPrintInfo&)> dialog;
  return dialog;
}
}  // namespace
void SetPrintDialog(std::function<bool(CPrintInfo& info)> dialog) { PrintDialog() = std::move(dialog); }
}  // namespace mv

CPrintInfo::~CPrintInfo() {
  if (m_hPrinterDC) ::DeleteDC(m_hPrinterDC);
  if (m_bTempOutput && !m_printer.outputPath.empty()) {
    std::error_code ignored;
    std::filesystem::remove(m_printer.outputPath, ignored);
  }
}

// Printing from a view.

BOOL CView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

BOOL CView::DoPreparePrinting(CPrintInfo* info) {
  if (CWinApp* app = AfxGetApp()) {
    app->GetPrinterDeviceDefaults(&info->m_printer);
    info->m_strPrinterName = app->m_strPrintToPrinter.IsEmpty() ? app->GetPrinterName() : app->m_strPrintToPrinter;
  }
  // Preview and direct printing take the defaults; otherwise the user chooses.
  if (info->m_bPreview || info->m_bDirect) return TRUE;
  auto& dialog = mv::PrintDialog();
  return dialog ? dialog(*info) : mv::RunDefaultPrintDialog(*info);
}

void CView::OnPrint(CDC* dc, CPrintInfo*) { OnDraw(dc); }

BOOL CView::PrintPages(CDC* dc, CPrintInfo* info) {
  CString title = m_pDocument ? m_pDocument->GetTitle() : CString();
  DOCINFOW docInfo{sizeof(DOCINFOW), title, nullptr, nullptr, 0};
  if (::StartDocW(dc->m_hDC, &docInfo) <= 0) return FALSE;
  const UINT last = info->GetToPage();
  for (info->m_nCurPage = info->GetFromPage(); info->m_nCurPage <= last; ++info->m_nCurPage) {
    OnPrepareDC(dc, info);
    if (!info->m_bContinuePrinting) break;
    if (::StartPage(dc->m_hDC) <= 0) {
      ::AbortDoc(dc->m_hDC);
      return FALSE;
    }
    info->m_rectDraw.SetRect(0, 0, dc->GetDeviceCaps(HORZRES), dc->GetDeviceCaps(VERTRES));
    dc->DPtoLP(&info->m_rectDraw);
    OnPrint(dc, info);
    if (::EndPage(dc->m_hDC) <= 0) {
      ::AbortDoc(dc->m_hDC);
      return FALSE;
    }
  }
  return ::EndDoc(dc->m_hDC) > 0;
}

void CView::OnFilePrint() {
  CPrintInfo info;
  const MSG* message = GetCurrentMessage();
  if (message && message->message == WM_COMMAND && LOWORD(message->wParam) == ID_FILE_PRINT_DIRECT)
    info.m_bDirect = TRUE;
  if (!OnPreparePrinting(&info)) return;
  if (info.m_bPrintToFile && !mv::ChoosePrintToFile(info)) return;
  if (!info.m_hPrinterDC && info.m_printer.outputPath.empty()) {
    // The pages go to a file of the job's own, handed to the printer below.
    info.m_printer.outputPath = mv::NewPrintJobPath();
    info.m_bTempOutput = true;
  }
  HDC printer = info.m_hPrinterDC ? std::exchange(info.m_hPrinterDC, nullptr) : mv::CreatePrinterDC(info.m_printer);
  if (!printer) {
    AfxMessageBox(mv::AfxLibraryString(AFX_IDP_FAILED_TO_START_PRINT));
    return;
  }
  CDC dc;
  dc.Attach(printer);
  dc.m_bPrinting = TRUE;
  OnBeginPrinting(&dc, &info);
  const BOOL printed = PrintPages(&dc, &info);
  OnEndPrinting(&dc, &info);
  ::DeleteDC(dc.Detach());  // finishes the file
  if (!printed) {
    AfxMessageBox(mv::AfxLibraryString(AFX_IDP_FAILED_TO_START_PRINT));
    return;
  }
  if (!info.m_bPrintToFile) mv::SubmitPrintJob(info, m_pDocument ? m_pDocument->GetTitle() : CString());
}

void CView::OnFilePrintPreview() { AfxDoPrintPreview(this, RUNTIME_CLASS(CPreviewView)); }

// The preview's screen context.

void CPreviewDC::SetScaleRatio(int num, int den) {
  assert(num > 0 && den > 0 && "a positive scale");
  const int common = std::gcd(num, den);
  m_nScaleNum = num / common;
  m_nScaleDen = den / common;
  MirrorMapping();
}

void CPreviewDC::SetTopLeftOffset(CPoint topLeft) {
  m_ptTopLeft = topLeft;
  MirrorMapping();
}

void CPreviewDC::SetOutputDC(HDC dc) {
  m_hDC = dc;
  MirrorMapping();
}

void CPreviewDC::SetAttribDC(HDC dc) {
  m_hAttribDC = dc;
  MirrorMapping();
}

int CPreviewDC::SetMapMode(int mode) {
  const int previous = m_hAttribDC ? ::SetMapMode(m_hAttribDC, mode) : 0;
  MirrorMapping();
  return previous;
}

CPoint CPreviewDC::SetViewportOrg(int x, int y) {
  POINT previous{};
  if (m_hAttribDC) ::SetViewportOrgEx(m_hAttribDC, x, y, &previous);
  MirrorMapping();
  return previous;
}

CPoint CPreviewDC::OffsetViewportOrg(int dx, int dy) {
  POINT previous{};
  if (m_hAttribDC) ::OffsetViewportOrgEx(m_hAttribDC, dx, dy, &previous);
  MirrorMapping();
  return previous;
}

CSize CPreviewDC::SetViewportExt(int cx, int cy) {
  SIZE previous{};
  if (m_hAttribDC) ::SetViewportExtEx(m_hAttribDC, cx, cy, &previous);
  MirrorMapping();
  return previous;
}

CPoint CPreviewDC::SetWindowOrg(int x, int y) {
  POINT previous{};
  if (m_hAttribDC) ::SetWindowOrgEx(m_hAttribDC, x, y, &previous);
  MirrorMapping();
  return previous;
}

CSize CPreviewDC::SetWindowExt(int cx, int cy) {
  SIZE previous{};
  if (m_hAttribDC) ::SetWindowExtEx(m_hAttribDC, cx, cy, &previous);
  MirrorMapping();
  return previous;
}

CPoint CPreviewDC::PrinterToScreen(POINT printerDevice) const {
  return CPoint(::MulDiv(printerDevice.x, m_nScaleNum, m_nScaleDen) + m_ptTopLeft.x,
                ::MulDiv(printerDevice.y, m_nScaleNum, m_nScaleDen) + m_ptTopLeft.y);
}

void CPreviewDC::MirrorMapping() {
  if (!m_hDC || !m_hAttribDC) return;
  SIZE windowExt{1, 1}, viewportExt{1, 1};
  POINT windowOrg{}, viewportOrg{};
  ::GetWindowExtEx(m_hAttribDC, &windowExt);
  ::GetViewportExtEx(m_hAttribDC, &viewportExt);
  ::GetWindowOrgEx(m_hAttribDC, &windowOrg);
  ::GetViewportOrgEx(m_hAttribDC, &viewportOrg);
  // The scale goes into the extents as a ratio, so that a small scale
  // never rounds an extent to nothing.
  ::SetMapMode(m_hDC, MM_ANISOTROPIC);
  ::SetWindowExtEx(m_hDC, windowExt.cx * m_nScaleDen, windowExt.cy * m_nScaleDen, nullptr);
  ::SetViewportExtEx(m_hDC, viewportExt.cx * m_nScaleNum, viewportExt.cy * m_nScaleNum, nullptr);
  ::SetWindowOrgEx(m_hDC, windowOrg.x, windowOrg.y, nullptr);
  const CPoint origin = PrinterToScreen(viewportOrg);
  ::SetViewportOrgEx(m_hDC, origin.x, origin.y, nullptr);
}

// The button bar.

namespace {

struct PreviewButton {
  UINT id;
  const char16_t* text;
  int width;
};
constexpr PreviewButton kPreviewButtons[] = {
    {ID_PREVIEW_PRINT, u"&Print...", 64},     {ID_PREVIEW_NEXT, u"&Next Page", 72},
    {ID_PREVIEW_PREV, u"Pre&v Page", 72},     {ID_PREVIEW_NUMPAGE, u"&Two Page", 72},
    {ID_PREVIEW_ZOOMIN, u"Zoom &In", 64},     {ID_PREVIEW_ZOOMOUT, u"Zoom &Out", 64},
    {ID_PREVIEW_CLOSE, u"&Close", 56},
};

// The frame's close during a preview closes the preview only.
void ClosePreviewOf(CFrameWnd* frame) {
  if (auto* preview = DYNAMIC_DOWNCAST(CPreviewView, frame->GetActiveView())) preview->OnPreviewClose();
}

// The frame that hosts a preview of `view`: the main window, else the
// view's top-level frame.
CFrameWnd* PreviewHost(CView* view) {
  if (auto* main = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd()); main && main->GetSafeHwnd()) return main;
  CFrameWnd* frame = view->GetParentFrame();
  while (frame)
    if (CFrameWnd* outer = AfxGetParentFrame(frame)) frame = outer;
    else break;
  return frame;
}

}  // namespace

namespace mv {

BEGIN_MESSAGE_MAP(PreviewButtonBar, CWnd)
  ON_MESSAGE(WM_SIZEPARENT, OnSizeParent)
  ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
END_MESSAGE_MAP()

BOOL PreviewButtonBar::CreateBar(CFrameWnd* frame) {
  InitCommonControls();
  if (!Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, m_nDefaultHeight), frame,
              AFX_IDW_PREVIEW_BAR))
    return FALSE;
  int x = 4;
  for (const PreviewButton& b : kPreviewButtons) {
    ::CreateWindowExW(0, WC_BUTTONW, b.text, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, x, 3, b.width,
                      m_nDefaultHeight - 6, m_hWnd, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(b.id)),
                      nullptr, nullptr);
    x += b.width + 4;
  }
  return TRUE;
}

BOOL PreviewButtonBar::OnCommand(WPARAM wParam, LPARAM) {
  const UINT id = LOWORD(wParam);
  if (!m_preview || !IsCommandEnabled(m_preview, id)) return TRUE;
  return m_preview->OnCmdMsg(id, CN_COMMAND, nullptr, nullptr);
}

LRESULT PreviewButtonBar::OnSizeParent(WPARAM, LPARAM lParam) {
  auto* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
  CRect rect = layout->rect;
  rect.bottom = rect.top + m_nDefaultHeight;
  layout->rect.top += m_nDefaultHeight;
  layout->sizeTotal.cy += m_nDefaultHeight;
  layout->sizeTotal.cx = std::max<LONG>(layout->sizeTotal.cx, rect.Width());
  AfxRepositionWindow(layout, m_hWnd, &rect);
  return 0;
}

LRESULT PreviewButtonBar::OnIdleUpdate(WPARAM, LPARAM) {
  if (m_preview) UpdateDialogControls(m_preview, TRUE);
  return 0;
}

}  // namespace mv

// The preview view.

BEGIN_MESSAGE_MAP(CPreviewView, CScrollView)
  ON_WM_SIZE()
  ON_MESSAGE(WM_LBUTTONDOWN, OnLButtonDownMessage)
  ON_COMMAND(ID_PREVIEW_CLOSE, OnPreviewClose)
  ON_COMMAND(ID_PREVIEW_NEXT, OnNextPage)
  ON_COMMAND(ID_PREVIEW_PREV, OnPrevPage)
  ON_COMMAND(ID_PREVIEW_PRINT, OnPreviewPrint)
  ON_COMMAND(ID_PREVIEW_NUMPAGE, OnNumPageChange)
  ON_COMMAND(ID_PREVIEW_ZOOMIN, OnZoomIn)
  ON_COMMAND(ID_PREVIEW_ZOOMOUT, OnZoomOut)
  ON_UPDATE_COMMAND_UI(ID_PREVIEW_NEXT, OnUpdateNextPage)
  ON_UPDATE_COMMAND_UI(ID_PREVIEW_PREV, OnUpdatePrevPage)
  ON_UPDATE_COMMAND_UI(ID_PREVIEW_NUMPAGE, OnUpdateNumPageChange)
  ON_UPDATE_COMMAND_UI(ID_PREVIEW_ZOOMIN, OnUpdateZoomIn)
  ON_UPDATE_COMMAND_UI(ID_PREVIEW_ZOOMOUT, OnUpdateZoomOut)
END_MESSAGE_MAP()

CPreviewView::CPreviewView() { m_bCenter = FALSE; }

CPreviewView::~CPreviewView() {
  m_pPreviewDC.reset();
  if (HDC printer = m_dcPrint.Detach()) ::DeleteDC(printer);
  delete m_pPreviewState;
}

BOOL CPreviewView::SetPrintView(CView* printView) {
  m_pPrintView = printView;
  m_pPreviewInfo = std::make_unique<CPrintInfo>();
  m_pPreviewInfo->m_bPreview = TRUE;
  m_pPreviewInfo->m_strPageDesc = mv::AfxLibraryString(AFX_IDS_PREVIEWPAGEDESC);
  if (!printView->OnPreparePrinting(m_pPreviewInfo.get())) return FALSE;
  mv::PrinterSettings settings = m_pPreviewInfo->m_printer;
  // The preview measures on the printer but never starts a job on it, so
  // nothing is written to this name.
  if (settings.outputPath.empty()) settings.outputPath = "print-preview";
  HDC printer = mv::CreatePrinterDC(settings);
  if (!printer) return FALSE;
  m_dcPrint.Attach(printer);
  m_dcPrint.m_bPrinting = TRUE;
  m_pPreviewDC = std::make_unique<CPreviewDC>();
  m_pPreviewDC->SetAttribDC(printer);
  m_pPreviewDC->m_bPrinting = TRUE;
  printView->OnBeginPrinting(m_pPreviewDC.get(), m_pPreviewInfo.get());

  m_nZoomOutPages = std::clamp<UINT>(m_pPreviewInfo->m_nNumPreviewPages, 1, 2);
  if (m_pPreviewInfo->GetMaxPage() == m_pPreviewInfo->GetMinPage()) {
    m_nMaxPages = 1;
    m_nZoomOutPages = 1;
  }
  m_nPages = m_nZoomOutPages;
  m_nCurrentPage = std::max(m_pPreviewInfo->m_nCurPage, m_pPreviewInfo->GetMinPage());
  return TRUE;
}

CSize CPreviewView::PrinterPageSize() const {
  if (!m_dcPrint.m_hDC) return CSize(1, 1);
  int w = m_dcPrint.GetDeviceCaps(PHYSICALWIDTH), h = m_dcPrint.GetDeviceCaps(PHYSICALHEIGHT);
  if (w <= 0 || h <= 0) {
    w = m_dcPrint.GetDeviceCaps(HORZRES);
    h = m_dcPrint.GetDeviceCaps(VERTRES);
  }
  return CSize(std::max(1, w), std::max(1, h));
}

CSize CPreviewView::ScaleRatio() const {
  const CSize page = PrinterPageSize();
  const int printerDpi = std::max(1, m_dcPrint.m_hDC ? m_dcPrint.GetDeviceCaps(LOGPIXELSX) : 96);
  // One printer inch to one screen inch.
  CSize full(96, printerDpi);
  // Every page shown fits the window.
  CRect client;
  if (m_hWnd) GetClientRect(&client);
  const int pages = static_cast<int>(m_nZoomOutPages);
  const int availW = std::max(1, (client.Width() - (pages + 1) * kMargin - pages * kShadow) / pages);
  const int availH = std::max(1, client.Height() - 2 * kMargin - kShadow);
  CSize fit = (std::int64_t{availW} * page.cy <= std::int64_t{availH} * page.cx) ? CSize(availW, page.cx)
                                                                                : CSize(availH, page.cy);
  auto reduce = [](CSize r) {
    const int common = std::gcd(r.cx, r.cy);
    return common > 1 ? CSize(r.cx / common, r.cy / common) : r;
  };
  fit = reduce(fit);
  full = reduce(full);
  switch (m_nZoomState) {
    case ZOOM_IN: return full;
    case ZOOM_MIDDLE: {
      // Half way between fitting and full size; kept in 32 bits.
      const double ratio = (double(fit.cx) / fit.cy + double(full.cx) / full.cy) / 2;
      return reduce(CSize(static_cast<int>(ratio * 10000 + 0.5), 10000));
    }
    default: return fit;
  }
}

CRect CPreviewView::PageRect(UINT index) const {
  const CSize ratio = ScaleRatio();
  const CSize page = PrinterPageSize();
  const int w = ::MulDiv(page.cx, ratio.cx, ratio.cy), h = ::MulDiv(page.cy, ratio.cx, ratio.cy);
  if (m_nZoomState != ZOOM_OUT) return CRect(kMargin, kMargin, kMargin + w, kMargin + h);
  CRect client;
  if (m_hWnd) GetClientRect(&client);
  const int pages = static_cast<int>(m_nPages);
  const int groupW = pages * w + (pages - 1) * (kMargin + kShadow);
  const int left = std::max(kMargin, (client.Width() - groupW) / 2);
  const int x = left + static_cast<int>(index) * (w + kShadow + kMargin);
  return CRect(x, kMargin, x + w, kMargin + h);
}

void CPreviewView::UpdateScrollArea() {
  if (!m_hWnd) return;
  if (m_nZoomState == ZOOM_OUT) {
    SetScrollSizes(MM_TEXT, CSize(0, 0));
  } else {
    const CRect page = PageRect(0);
    SetScrollSizes(MM_TEXT, CSize(page.right + kShadow + kMargin, page.bottom + kShadow + kMargin));
  }
}

void CPreviewView::SetCurrentPage(UINT page, BOOL) {
  const UINT first = m_pPreviewInfo ? m_pPreviewInfo->GetMinPage() : 1;
  const UINT last = m_pPreviewInfo ? m_pPreviewInfo->GetMaxPage() : 1;
  m_nCurrentPage = std::clamp(page, first, std::max(first, last));
  UpdateScrollArea();
  OnDisplayPageNumber(m_nCurrentPage, m_nPages);
  if (m_hWnd) Invalidate(TRUE);
}

void CPreviewView::SetZoomState(UINT newState, UINT page, CPoint point) {
  if (newState > ZOOM_IN || newState == m_nZoomState) return;
  m_nZoomState = newState;
  m_nPages = newState == ZOOM_OUT ? m_nZoomOutPages : 1;
  SetCurrentPage(page, TRUE);
  if (newState != ZOOM_OUT) CenterOnPoint(point);
}

void CPreviewView::OnDisplayPageNumber(UINT page, UINT pagesDisplayed) {
  if (!m_pPreviewInfo) return;
  const CString& desc = m_pPreviewInfo->m_strPageDesc;
  const int newline = desc.Find(u'\n');
  CString format = pagesDisplayed == 1 ? desc.Left(newline < 0 ? desc.GetLength() : newline)
                                       : (newline < 0 ? CString() : desc.Mid(newline + 1));
  if (const int end = format.Find(u'\n'); end >= 0) format = format.Left(end);
  if (format.IsEmpty()) return;
  CString text;
  if (pagesDisplayed == 1) text.Format(format, page);
  else text.Format(format, page, page + pagesDisplayed - 1);
  if (CFrameWnd* frame = GetParentFrame()) frame->SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(text.GetString()));
}

void CPreviewView::OnDraw(CDC* dc) {
  if (!m_pPrintView || !m_pPreviewDC || !m_pPreviewInfo) return;
  const CSize ratio = ScaleRatio();
  for (UINT i = 0; i < m_nPages; ++i) {
    const UINT page = m_nCurrentPage + i;
    if (page > m_pPreviewInfo->GetMaxPage()) break;
    const CRect rect = PageRect(i);
    CRect shadow = rect;
    shadow.OffsetRect(kShadow, kShadow);
    ::FillRect(dc->m_hDC, &shadow, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    ::FillRect(dc->m_hDC, &rect, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
    ::FrameRect(dc->m_hDC, &rect, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));

    POINT topLeft = rect.TopLeft();
    dc->LPtoDP(&topLeft);
    const int savedScreen = ::SaveDC(dc->m_hDC);
    const int savedPrinter = ::SaveDC(m_dcPrint.m_hDC);
    ::IntersectClipRect(dc->m_hDC, rect.left, rect.top, rect.right, rect.bottom);
    m_pPreviewDC->SetOutputDC(dc->m_hDC);
    m_pPreviewDC->SetScaleRatio(ratio.cx, ratio.cy);
    m_pPreviewDC->SetTopLeftOffset(topLeft);
    m_pPreviewInfo->m_nCurPage = page;
    m_pPreviewInfo->m_bContinuePrinting = TRUE;
    m_pPrintView->OnPrepareDC(m_pPreviewDC.get(), m_pPreviewInfo.get());
    const bool printable = m_pPreviewInfo->m_bContinuePrinting;
    if (printable) {
      CRect draw(0, 0, m_dcPrint.GetDeviceCaps(HORZRES), m_dcPrint.GetDeviceCaps(VERTRES));
      ::DPtoLP(m_dcPrint.m_hDC, reinterpret_cast<POINT*>(&draw), 2);
      m_pPreviewInfo->m_rectDraw = draw;
      m_pPrintView->OnPrint(m_pPreviewDC.get(), m_pPreviewInfo.get());
    }
    ::RestoreDC(m_dcPrint.m_hDC, savedPrinter);
    ::RestoreDC(dc->m_hDC, savedScreen);
    m_pPreviewDC->SetOutputDC(nullptr);
    if (!printable) {
      // The view has no such page: the document ends before it.
      m_pPreviewInfo->SetMaxPage(std::max(m_pPreviewInfo->GetMinPage(), page - 1));
      break;
    }
  }
}

void CPreviewView::OnSize(UINT type, int cx, int cy) {
  CScrollView::OnSize(type, cx, cy);
  UpdateScrollArea();
}

LRESULT CPreviewView::OnLButtonDownMessage(WPARAM, LPARAM lParam) {
  // A click zooms in on the point, and from the closest view back out.
  const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  CPoint logical = point + CSize(GetDeviceScrollPosition().x, GetDeviceScrollPosition().y);
  if (m_nZoomState == ZOOM_IN) SetZoomState(ZOOM_OUT, m_nCurrentPage, logical);
  else SetZoomState(m_nZoomState + 1, m_nCurrentPage, logical);
  return 0;
}

void CPreviewView::OnPreviewClose() {
  if (m_pToolBar) {
    m_pToolBar->DestroyWindow();
    m_pToolBar = nullptr;
  }
  if (m_pPreviewInfo) m_pPreviewInfo->m_nCurPage = m_nCurrentPage;
  if (m_pOrigView) m_pOrigView->OnEndPrintPreview(m_pPreviewDC.get(), m_pPreviewInfo.get(), CPoint(0, 0), this);
}

void CPreviewView::OnNextPage() { SetCurrentPage(m_nCurrentPage + 1, TRUE); }
void CPreviewView::OnPrevPage() {
  if (m_nCurrentPage > 1) SetCurrentPage(m_nCurrentPage - 1, TRUE);
}

void CPreviewView::OnPreviewPrint() {
  CView* orig = m_pOrigView;
  OnPreviewClose();  // deletes this view
  if (orig && orig->GetSafeHwnd()) orig->SendMessage(WM_COMMAND, ID_FILE_PRINT);
}

void CPreviewView::OnNumPageChange() {
  if (m_nZoomState != ZOOM_OUT || m_nMaxPages == 1) return;
  m_nZoomOutPages = m_nPages = m_nPages == 1 ? 2 : 1;
  SetCurrentPage(m_nCurrentPage, TRUE);
}

void CPreviewView::OnZoomIn() {
  if (m_nZoomState < ZOOM_IN) SetZoomState(m_nZoomState + 1, m_nCurrentPage, PageRect(0).CenterPoint());
}

void CPreviewView::OnZoomOut() {
  if (m_nZoomState > ZOOM_OUT) SetZoomState(m_nZoomState - 1, m_nCurrentPage, PageRect(0).CenterPoint());
}

void CPreviewView::OnUpdateNextPage(CCmdUI* cmdUI) {
  const UINT lastShown = m_nCurrentPage + (m_nZoomState == ZOOM_OUT ? m_nPages : 1) - 1;
  cmdUI->Enable(m_pPreviewInfo && lastShown < m_pPreviewInfo->GetMaxPage());
}

void CPreviewView::OnUpdatePrevPage(CCmdUI* cmdUI) {
  cmdUI->Enable(m_pPreviewInfo && m_nCurrentPage > m_pPreviewInfo->GetMinPage());
}

void CPreviewView::OnUpdateNumPageChange(CCmdUI* cmdUI) {
  // The button offers the other display.
  cmdUI->SetText(m_nZoomOutPages == 1 ? u"&Two Page" : u"&One Page");
  const bool morePages = m_pPreviewInfo && m_pPreviewInfo->GetMaxPage() > m_pPreviewInfo->GetMinPage();
  cmdUI->Enable(m_nZoomState == ZOOM_OUT && m_nMaxPages != 1 && (morePages || m_nPages > 1));
}

void CPreviewView::OnUpdateZoomIn(CCmdUI* cmdUI) { cmdUI->Enable(m_nZoomState != ZOOM_IN); }
void CPreviewView::OnUpdateZoomOut(CCmdUI* cmdUI) { cmdUI->Enable(m_nZoomState != ZOOM_OUT); }

// Starting and ending the preview.

BOOL AfxDoPrintPreview(CView* view, const CRuntimeClass* previewClass) {
  CFrameWnd* frame = PreviewHost(view);
  if (!frame || frame->m_lpfnCloseProc) return FALSE;  // no frame, or a preview runs already
  if (!previewClass) previewClass = RUNTIME_CLASS(CPreviewView);
  CObject* object = previewClass->CreateObject();
  auto* preview = DYNAMIC_DOWNCAST(CPreviewView, object);
  if (!preview) {
    delete object;
    return FALSE;
  }
  preview->m_pOrigView = view;
  if (!preview->SetPrintView(view)) {
    delete preview;
    AfxMessageBox(mv::AfxLibraryString(AFX_IDP_FAILED_TO_START_PRINT));
    return FALSE;
  }
  auto* state = new CPrintPreviewState;
  preview->m_pPreviewState = state;
  state->pViewActiveOld = frame->GetActiveView();
  state->hwndFocus = ::GetFocus();
  // The frame's pane and bars make room for the preview; the status bar
  // stays, since the preview shows its page numbers there.
  for (HWND child = ::GetWindow(frame->m_hWnd, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
    const int id = ::GetDlgCtrlID(child);
    if (id == static_cast<int>(AFX_IDW_PANE_FIRST)) {
      state->hwndMainPane = child;
      ::SetWindowLongPtrW(child, GWLP_ID, AFX_IDW_PANE_SAVE);
    }
    if (id != static_cast<int>(AFX_IDW_STATUS_BAR) && ::IsWindowVisible(child)) state->hiddenWindows.push_back(child);
  }
  for (HWND child : state->hiddenWindows) ::ShowWindow(child, SW_HIDE);
  state->hMenu = ::GetMenu(frame->m_hWnd);
  if (state->hMenu) ::SetMenu(frame->m_hWnd, nullptr);

  auto* bar = new mv::PreviewButtonBar(preview);
  if (!bar->CreateBar(frame)) bar = nullptr;  // deleted with its failed window
  preview->m_pToolBar = bar;
  preview->m_bAutoDelete = TRUE;
  if (!preview->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), frame, AFX_IDW_PANE_FIRST)) {
    // The view deleted itself; put the frame back by hand.
    if (bar) bar->DestroyWindow();
    if (state->hwndMainPane) ::SetWindowLongPtrW(state->hwndMainPane, GWLP_ID, AFX_IDW_PANE_FIRST);
    for (HWND child : state->hiddenWindows) ::ShowWindow(child, SW_SHOWNA);
    if (state->hMenu) ::SetMenu(frame->m_hWnd, state->hMenu);
    return FALSE;
  }
  frame->m_lpfnCloseProc = &ClosePreviewOf;
  frame->SetActiveView(preview);
  frame->RecalcLayout();
  preview->SetCurrentPage(preview->GetCurrentPage(), TRUE);
  return TRUE;
}

void CView::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT, CPreviewView* preview) {
  if (preview->m_pPrintView) preview->m_pPrintView->OnEndPrinting(dc, info);
  CFrameWnd* frame = preview->GetParentFrame();
  // The state is the preview's: copy it before the preview goes.
  const CPrintPreviewState state = *preview->m_pPreviewState;
  if (frame) {
    frame->m_lpfnCloseProc = nullptr;
    frame->SetActiveView(nullptr, FALSE);
  }
  preview->DestroyWindow();  // deletes the preview
  if (state.hwndMainPane && ::IsWindow(state.hwndMainPane))
    ::SetWindowLongPtrW(state.hwndMainPane, GWLP_ID, AFX_IDW_PANE_FIRST);
  for (HWND child : state.hiddenWindows)
    if (::IsWindow(child)) ::ShowWindow(child, SW_SHOWNA);
  if (!frame) return;
  if (state.hMenu) ::SetMenu(frame->m_hWnd, state.hMenu);
  frame->SetActiveView(state.pViewActiveOld);
  frame->RecalcLayout();
  if (state.hwndFocus && ::IsWindow(state.hwndFocus)) ::SetFocus(state.hwndFocus);
}
