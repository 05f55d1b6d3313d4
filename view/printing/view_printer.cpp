#include "view/printing/view_printer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/dc/mv_tool.h"
#include "core/dc/printer_dc.h"
#include "core/dc/quad_region.h"
#include "docwindows/document_host.h"
#include "docwindows/mavel_doc.h"
#include "model/document/mv_document.h"
#include "platform/afx/afx_default_prompts.h"
#include "platform/afx/afx_message_box.h"
#include "platform/afx/afx_win_app.h"
#include "platform/base/utf16.h"
#include "platform/controls/dialog_box.h"
#include "platform/controls/print_provider.h"
#include "platform/gdi/dib32.h"
#include "platform/gdiplus/gdiplus.h"
#include "script/basic_program.h"
#include "view/printing/print_layout.h"
#include "view/printing/print_list.h"
#include "view/printing/print_preview_view.h"
#include "view/printing/print_view.h"
#include "view/printing/printer_handles.h"
#include "view/printing/printing_dialog.h"
#include "view/printing/printing_internal.h"

namespace {

using mv::printing::Truncate;

RECT Scaled(const RECT& r, double h) {
  return RECT{Truncate(r.left * h), Truncate(r.top * h), Truncate(r.right * h), Truncate(r.bottom * h)};
}

}  // namespace

BEGIN_MESSAGE_MAP(MVViewPrinter, CCmdTarget)
  ON_COMMAND(MVViewPrinter::kCmdPrint, OnFilePrintCommand)
  ON_COMMAND(MVViewPrinter::kCmdPrintDirect, OnFilePrintDirectCommand)
  ON_COMMAND(MVViewPrinter::kCmdPrintCurrentPage, OnPrintCurrentPageCommand)
  ON_COMMAND(MVViewPrinter::kCmdPrintPreview, OnPrintPreviewCommand)
  ON_UPDATE_COMMAND_UI(MVViewPrinter::kCmdPrint, OnUpdatePrint)
  ON_UPDATE_COMMAND_UI(MVViewPrinter::kCmdPrintCurrentPage, OnUpdatePrint)
  ON_UPDATE_COMMAND_UI(MVViewPrinter::kCmdPrintPreview, OnUpdatePrintPreview)
END_MESSAGE_MAP()

BOOL MVViewPrinter::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CBProgram::CurrentProgram()) return FALSE;
  return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void MVViewPrinter::OnUpdatePrint(CCmdUI* cmdUI) { cmdUI->Enable(TRUE); }

void MVViewPrinter::OnUpdatePrintPreview(CCmdUI* cmdUI) { cmdUI->Enable(!m_printView.IsEditGroupView()); }

MVPrintLayout* MVViewPrinter::Layout() const {
  CMavelDoc* doc = m_printView.GetPrintDocument();
  return doc ? &mv::GetPrintLayout(*doc) : nullptr;
}

BOOL MVViewPrinter::OnPreparePrinting(CPrintInfo* info) {
  MVPrintLayout* layout = Layout();
  if (!layout) return FALSE;
  layout->Recalculate();
  if (!layout->HasPrinter()) {
    // The preview reports its own failure to start.
    if (!info->m_bPreview) AfxMessageBox(u"No printers are installed.", MB_ICONEXCLAMATION);
    return FALSE;
  }
  const CMVDocument& model = m_printView.GetPrintDocument()->GetModel();
  const std::uint32_t sheets = layout->GetSheetCount();
  const int pages = model.GetPageCount();
  const double sheetsPerPage = pages > 0 ? double(sheets) / pages : 0;
  const std::size_t listed = mv::BuildPrintList(model).size();
  if (layout->IsSinglePage()) {
    const auto first = static_cast<UINT>(Truncate(layout->GetSinglePage() * sheetsPerPage + 1.0));
    info->SetMinPage(first);
    // Pages placed several to a sheet have less than one sheet each: their
    // range is the one sheet they are on, not an empty one.
    info->SetMaxPage(std::max(first, static_cast<UINT>(std::max(0, Truncate(first + sheetsPerPage - 1.0)))));
  } else {
    info->SetMinPage(1);
    info->SetMaxPage(static_cast<UINT>(Truncate(double(listed) * sheetsPerPage)));
  }
  if (!m_view.DoPreparePrinting(info)) return FALSE;
  if (info->m_nNumPreviewPages > sheets) info->m_nNumPreviewPages = sheets;
  MatchJobToLayout(*info, *layout);
  m_view.UpdateWindow();
  return TRUE;
}

void MVViewPrinter::MatchJobToLayout(CPrintInfo& info, MVPrintLayout& layout) {
  const std::u16string chosen(info.m_strPrinterName.GetString());
  if (!chosen.empty() && chosen != mv::DeviceNameOf(layout.GetDevNames())) {
    // The selection of that printer keeps the paper Print Setup chose.
    const bool selected = mv::DeviceNameOf(mv::CurrentPrinterHandles().devNames) == chosen || mv::SelectCurrentPrinter(chosen);
    if (selected) {
      const mv::PrinterHandles current = mv::CurrentPrinterHandles();
      layout.SetPrinterHandles(current.devMode, current.devNames, true);
    }
  }
  mv::PrinterSettings settings;
  if (!mv::PrinterSettingsFor(layout.GetDevNames(), layout.GetDevMode(), settings)) return;
  settings.outputPath = info.m_printer.outputPath;
  settings.format = info.m_printer.format;
  info.m_printer = settings;
  // A context the print dialog made measures its own paper: the job
  // prints on the layout's.
  if (info.m_hPrinterDC) {
    ::DeleteDC(info.m_hPrinterDC);
    info.m_hPrinterDC = mv::CreatePrinterDC(info.m_printer);
  }
}

void MVViewPrinter::OnBeginPrinting(CDC*, CPrintInfo*) {
  if (MVPrintLayout* layout = Layout()) layout->Recalculate();
}

void MVViewPrinter::OnPrepareDC(CDC* dc, CPrintInfo*) { dc->SetMapMode(MM_TEXT); }

void MVViewPrinter::OnPrint(CDC* dc, CPrintInfo* info) {
  MVPrintLayout* layout = Layout();
  if (!layout || !dc || !dc->m_hDC || !info) return;
  double dpiX = 0, dpiY = 0;
  layout->GetResolution(dpiX, dpiY);
  if (dpiX <= 0 || dpiY <= 0) return;
  // A sheet number beyond the count prints an empty sheet.
  if (info->m_nCurPage - 1 >= layout->GetSheetCount()) return;
  layout->Recalculate();
  if (auto* preview = info->m_bPreview ? dynamic_cast<CPreviewDC*>(dc) : nullptr) {
    PreviewSheet(*preview, info->m_nCurPage);
    return;
  }
  CMVPrinterDC printer(&m_printView.GetPrintDocument()->GetModel().GetIndexDecoder(), dc->m_hDC);
  // One unit is one printer dot.
  printer.SetPageUnit(Gdiplus::UnitMillimeter);
  printer.ScaleWorld(25.4 / dpiX, 25.4 / dpiY);
  PrintSheet(printer, info->m_nCurPage);
}

void MVViewPrinter::PreviewSheet(CPreviewDC& preview, UINT sheet) {
  MVPrintLayout* layout = Layout();
  if (!preview.m_hAttribDC) return;
  // The sheet is drawn in printer dots into a picture of the paper at the
  // preview's ratio, then laid over the white paper the preview drew: the
  // screen's window context gives the anti-aliased layer nothing to draw on.
  const double ratio = double(preview.m_nScaleNum) / preview.m_nScaleDen;
  const int width = Truncate(GetDeviceCaps(preview.m_hAttribDC, PHYSICALWIDTH) * ratio) + 1;
  const int height = Truncate(GetDeviceCaps(preview.m_hAttribDC, PHYSICALHEIGHT) * ratio) + 1;
  if (width <= 1 || height <= 1) return;
  HBITMAP picture = mv::CreateTopDownDib32(width, height, static_cast<void**>(nullptr));
  if (!picture) return;
  HDC memory = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(memory, picture);
  const RECT all{0, 0, width, height};
  ::FillSolidRect(memory, &all, RGB(255, 255, 255));
  // Printer dots, from the printable area's corner, to the picture's pixels,
  // for the context's own drawing and for the anti-aliased layer alike.
  const double h = layout->GetScale() * 0.01;
  const POINT offset = layout->GetPrintableOffset();
  const int originX = Truncate(offset.x * h * ratio), originY = Truncate(offset.y * h * ratio);
  ::SetMapMode(memory, MM_ANISOTROPIC);
  ::SetWindowExtEx(memory, preview.m_nScaleDen, preview.m_nScaleDen, nullptr);
  ::SetViewportExtEx(memory, preview.m_nScaleNum, preview.m_nScaleNum, nullptr);
  ::SetViewportOrgEx(memory, originX, originY, nullptr);
  {
    CMVPrinterDC printer(&m_printView.GetPrintDocument()->GetModel().GetIndexDecoder(), memory);
    printer.SetPageUnit(Gdiplus::UnitPixel);
    printer.ScaleWorld(ratio, ratio);
    GdipTranslateWorldTransform(printer.Graphics(), Gdiplus::REAL(originX), Gdiplus::REAL(originY),
                                Gdiplus::MatrixOrderAppend);
    m_preview = true;
    PrintSheet(printer, sheet);
    m_preview = false;
  }
  ::SetMapMode(memory, MM_TEXT);
  ::SetViewportOrgEx(memory, 0, 0, nullptr);
  HDC screen = preview.m_hDC;
  const int saved = ::SaveDC(screen);
  ::SetMapMode(screen, MM_TEXT);
  ::SetViewportOrgEx(screen, 0, 0, nullptr);
  ::SetWindowOrgEx(screen, 0, 0, nullptr);
  ::BitBlt(screen, preview.m_ptTopLeft.x, preview.m_ptTopLeft.y, width, height, memory, 0, 0, SRCAND);
  ::RestoreDC(screen, saved);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  ::DeleteObject(picture);
}

void MVViewPrinter::PrintSheet(CMVPrinterDC& dc, UINT sheet) {
  MVPrintLayout* layout = Layout();
  if (!layout || sheet == 0) return;
  CMVDocument& model = m_printView.GetPrintDocument()->GetModel();
  std::int32_t first = 0, last = -1;
  layout->GetSheetPageRange(sheet - 1, first, last);
  const std::vector<std::int32_t> list = mv::BuildPrintList(model);
  CMVPage* shown = m_printView.GetViewPage();
  for (std::int32_t position = first; position <= last; ++position) {
    if (position < 0 || static_cast<std::size_t>(position) >= list.size()) break;
    RECT sheetRect{}, pageRect{};
    layout->GetSheetRects(sheet - 1, position, sheetRect, pageRect, true);
    m_printView.SetViewPage(model.GetPageAt(list[static_cast<std::size_t>(position)]));
    RenderSheetPart(dc, sheetRect, pageRect);
  }
  m_printView.SetViewPage(shown);
}

void MVViewPrinter::RenderSheetPart(CMVPrinterDC& dc, const RECT& sheetRect, const RECT& pageRect) {
  MVPrintLayout* layout = Layout();
  if (!layout) return;
  const CMVDocument& model = m_printView.GetPrintDocument()->GetModel();
  const double h = layout->GetScale() * 0.01;
  const MVPrintRect printable = layout->GetPrintableRect();
  const POINT offset = layout->GetPrintableOffset();
  const RECT r = Scaled(sheetRect, h);
  const RECT p = Scaled(pageRect, h);
  // Device origin of the page: the sheet rectangle's corner shows the page
  // rectangle's, on a device whose origin is the printable area's corner.
  const int x = Truncate((r.left - p.left) + (-offset.x * h));
  const int y = Truncate((r.top - p.top) + (-offset.y * h));
  // The preview has clipped the screen to its page already; the clip of the
  // printable area is in printer dots, which the screen does not use.
  if (!m_preview) {
    MVQuadRegion clip;
    clip.AddQuad(MVQuad(MVDPoint{0, 0}, MVDPoint{printable.right * h, printable.bottom * h}));
    dc.ClipToQuadRegion(&clip, RGN_COPY);
  }
  const double zoom = m_printView.GetZoomFactor();
  m_printView.SetZoomFactor(1.0);
  CMVTool& mapper = m_printView.GetMapper();
  const CMVTool saved = mapper;
  double dpiX = 0, dpiY = 0;
  layout->GetResolution(dpiX, dpiY);
  mapper = CMVTool(dpiX, dpiY, nullptr);
  mapper.m_pageOffset = MVDPoint{0, 0};
  mapper.SetScale(model.GetScaleFactor(), h);
  mapper.SetDeviceOrigin(x, y);
  m_printView.RenderToDevice(dc, r);
  mapper = saved;
  m_printView.SetZoomFactor(zoom);
  if (!m_preview) dc.ClipToQuadRegion(nullptr, RGN_COPY);
}

bool MVViewPrinter::PrintDocument(bool direct) {
  CMavelDoc* doc = m_printView.GetPrintDocument();
  MVPrintLayout* layout = Layout();
  if (!doc || !layout) return false;
  CPrintInfo info;
  if (layout->IsSinglePage()) {
    info.m_bDirect = TRUE;
    info.m_nCopies = 1;
    info.SetMinPage(static_cast<UINT>(layout->GetSinglePage()));
    info.SetMaxPage(static_cast<UINT>(layout->GetSinglePage()));
  }
  if (direct) info.m_bDirect = TRUE;
  if (!m_view.OnPreparePrinting(&info)) return false;
  if (info.m_bPrintToFile && !mv::ChoosePrintToFile(info)) return false;
  if (info.GetMaxPage() < info.GetMinPage()) {
    // A page of no size, or no printable area: no sheet to print.
    AfxMessageBox(mv::AfxLibraryString(AFX_IDP_FAILED_TO_START_PRINT));
    return false;
  }
  if (!info.m_hPrinterDC && info.m_printer.outputPath.empty()) {
    info.m_printer.outputPath = mv::NewPrintJobPath();
    info.m_bTempOutput = true;
  }
  const CString title = doc->GetTitle();
  const std::u16string documentName = std::u16string(title.GetString()).substr(0, 31);
  const std::u16string port = info.m_bPrintToFile ? u"to " + mv::Utf8ToUtf16(info.m_printer.outputPath) : u"";
  HDC printer = info.m_hPrinterDC ? std::exchange(info.m_hPrinterDC, nullptr) : mv::CreatePrinterDC(info.m_printer);
  if (!printer) {
    AfxMessageBox(mv::AfxLibraryString(AFX_IDP_FAILED_TO_START_PRINT));
    return false;
  }
  CDC dc;
  dc.Attach(printer);
  dc.m_bPrinting = TRUE;
  m_view.OnBeginPrinting(&dc, &info);

  CWnd* main = AfxGetMainWnd();
  if (main && main->GetSafeHwnd()) main->EnableWindow(FALSE);
  auto dialog = std::make_unique<CMVPrintingDialog>(main);
  std::u16string printerName(info.m_strPrinterName.GetString());
  if (printerName.empty()) printerName = mv::DeviceNameOf(layout->GetDevNames());
  if (dialog->GetSafeHwnd()) {
    ::SetDlgItemTextW(dialog->m_hWnd, CMVPrintingDialog::kDocumentText, documentName.c_str());
    ::SetDlgItemTextW(dialog->m_hWnd, CMVPrintingDialog::kPrinterText, printerName.c_str());
    ::SetDlgItemTextW(dialog->m_hWnd, CMVPrintingDialog::kPortText,
                      (port.empty() ? u"on " + printerName : port).c_str());
    dialog->UpdateWindow();
  }
  auto finish = [&] {
    if (main && main->GetSafeHwnd()) main->EnableWindow(TRUE);
    m_view.OnEndPrinting(&dc, &info);
    if (dialog->GetSafeHwnd()) dialog->DestroyWindow();
    ::DeleteDC(dc.Detach());  // finishes the file
  };

  DOCINFOW docInfo{sizeof(DOCINFOW), documentName.c_str(), nullptr, nullptr, 0};
  if (::StartDocW(printer, &docInfo) <= 0) {
    finish();
    AfxMessageBox(mv::AfxLibraryString(AFX_IDP_FAILED_TO_START_PRINT));
    return false;
  }
  const UINT minPage = info.GetMinPage(), maxPage = info.GetMaxPage();
  UINT end = std::min(std::max(info.GetToPage(), minPage), maxPage);
  const UINT start = std::min(std::max(info.GetFromPage(), minPage), maxPage);
  const int step = end >= start ? 1 : -1;
  if (end != 65535) end += step;
  bool failed = false, cancelled = false;
  // The printer makes the copies (the job goes to it with their number).
  for (UINT sheet = start; sheet != end && !failed && !cancelled; sheet += step) {
    info.m_nCurPage = sheet;
    m_view.OnPrepareDC(&dc, &info);
    if (dialog->GetSafeHwnd())
      ::SetDlgItemTextW(dialog->m_hWnd, CMVPrintingDialog::kPageText,
                        (u"Page " + mv::Utf8ToUtf16(std::to_string(sheet))).c_str());
    info.m_rectDraw.SetRect(0, 0, dc.GetDeviceCaps(HORZRES), dc.GetDeviceCaps(VERTRES));
    dc.DPtoLP(&info.m_rectDraw);
    if (::StartPage(printer) < 0) {
      failed = true;
      break;
    }
    m_view.OnPrepareDC(&dc, &info);
    m_view.OnPrint(&dc, &info);
    if (::EndPage(printer) < 0) failed = true;
    if (!PrintAbortProc(printer, 0)) cancelled = true;
  }
  if (failed || cancelled) ::AbortDoc(printer);
  else if (::EndDoc(printer) <= 0) failed = true;
  finish();
  // A cancelled job needs no word; a device that failed does.
  if (failed) AfxMessageBox(u"The document could not be printed.", MB_ICONEXCLAMATION);
  if (failed || cancelled) return false;
  return info.m_bPrintToFile || mv::SubmitPrintJob(info, title);
}

void MVViewPrinter::PrintCurrentPage() {
  CMavelDoc* doc = m_printView.GetPrintDocument();
  CMVPage* page = m_printView.GetViewPage();
  if (!doc || !page) return;
  const int index = doc->GetModel().GetPageIndex(page);
  if (index < 0) return;
  MVPrintLayout& layout = mv::GetPrintLayout(*doc);
  layout.SetSinglePage(index);
  PrintDocument(true);
  layout.ClearSinglePage();
}

bool MVViewPrinter::StartPreview() {
  if (m_printView.IsEditGroupView()) return false;
  m_printView.SaveScrollForPreview();
  mv::DocumentHost* host = mv::GetDocumentHost();
  if (host != nullptr) host->ShowBarsAroundPreview(false);
  if (!AfxDoPrintPreview(&m_view, RUNTIME_CLASS(CMVPrintPreviewView))) {
    if (host != nullptr) host->ShowBarsAroundPreview(true);
    m_printView.RestoreScrollAfterPreview();
    return false;
  }
  return true;
}

void MVViewPrinter::OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* preview) {
  m_view.CView::OnEndPrintPreview(dc, info, point, preview);
  if (mv::DocumentHost* host = mv::GetDocumentHost()) host->ShowBarsAroundPreview(true);
  m_printView.RestoreScrollAfterPreview();
}
