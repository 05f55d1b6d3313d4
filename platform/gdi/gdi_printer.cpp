// Printer contexts: device units are printer dots on a Cairo PDF or
// PostScript surface. The document is written to a temporary file beside the
// output and renamed over it at EndDoc, so an interrupted job never replaces
// a good file with a half-written one.
#include <cairo-pdf.h>
#include <cairo-ps.h>

#include <cmath>
#include <cstdio>
#include <unistd.h>

#include "platform/gdi/gdi_internal.h"

using namespace mv::gdi;

namespace {

double MmToPt(double mm) { return mm / 25.4 * 72.0; }

DC* PrinterDC(HDC h) {
  DC* dc = GetDC(h);
  return dc && dc->type == DCType::kPrinter ? dc : nullptr;
}

std::string TempPath(const std::string& out) {
  return out + ".part-" + std::to_string(::getpid());
}

void CloseSurface(DC& dc) {
  dc.device.reset();
  if (dc.surface) {
    cairo_surface_finish(dc.surface);
    cairo_surface_destroy(dc.surface);
    dc.surface = nullptr;
  }
}

}  // namespace

namespace mv {

HDC CreatePrinterDC(const PrinterSettings& s) {
  if (s.outputPath.empty() || s.dpi < 36 || s.dpi > 4800) return nullptr;
  if (!(s.pageWidthMm >= 10 && s.pageWidthMm <= 5000 && s.pageHeightMm >= 10 && s.pageHeightMm <= 5000)) return nullptr;
  if (!(s.marginMm >= 0 && 2 * s.marginMm < std::min(s.pageWidthMm, s.pageHeightMm))) return nullptr;
  HDC h = CreateCompatibleDC(nullptr);
  DC* dc = GetDC(h);
  if (BitmapObj* b = GetBitmap(dc->st.bitmap); b && b->selectedInto == h) b->selectedInto = nullptr;
  dc->st.bitmap = nullptr;
  dc->device.reset();
  dc->type = DCType::kPrinter;
  dc->dpi = s.dpi;
  dc->printer = s;
  return h;
}

}  // namespace mv

int StartDocW(HDC h, const DOCINFOW*) {
  DC* dc = PrinterDC(h);
  if (!dc || dc->docStarted) return SP_ERROR;
  const mv::PrinterSettings& s = dc->printer;
  const std::string tmp = TempPath(s.outputPath);
  const double wpt = MmToPt(s.pageWidthMm), hpt = MmToPt(s.pageHeightMm);
  cairo_surface_t* surf = s.format == mv::PrinterFormat::kPdf ? cairo_pdf_surface_create(tmp.c_str(), wpt, hpt)
                                                              : cairo_ps_surface_create(tmp.c_str(), wpt, hpt);
  if (cairo_surface_status(surf) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surf);
    std::remove(tmp.c_str());
    return SP_ERROR;
  }
  const int w = int(std::lround((s.pageWidthMm - 2 * s.marginMm) / 25.4 * s.dpi));
  const int hh = int(std::lround((s.pageHeightMm - 2 * s.marginMm) / 25.4 * s.dpi));
  dc->device = MakeVectorDevice(surf, w, hh, s.dpi);
  if (!dc->device) {
    cairo_surface_destroy(surf);
    std::remove(tmp.c_str());
    return SP_ERROR;
  }
  cairo_t* cr = dc->device->Vector();
  cairo_translate(cr, MmToPt(s.marginMm), MmToPt(s.marginMm));
  cairo_scale(cr, 72.0 / s.dpi, 72.0 / s.dpi);
  dc->surface = surf;
  dc->docStarted = true;
  return 1;
}

int StartPage(HDC h) {
  DC* dc = PrinterDC(h);
  if (!dc || !dc->docStarted || dc->pageStarted) return SP_ERROR;
  dc->pageStarted = true;
  dc->pageHasContent = false;
  return 1;
}

int EndPage(HDC h) {
  DC* dc = PrinterDC(h);
  if (!dc || !dc->pageStarted) return SP_ERROR;
  cairo_show_page(dc->device->Vector());
  dc->pageStarted = false;
  return 1;
}

int EndDoc(HDC h) {
  DC* dc = PrinterDC(h);
  if (!dc || !dc->docStarted) return SP_ERROR;
  if (dc->pageStarted) EndPage(h);
  const cairo_status_t status = dc->surface ? cairo_surface_status(dc->surface) : CAIRO_STATUS_NULL_POINTER;
  CloseSurface(*dc);
  dc->docStarted = false;
  const std::string tmp = TempPath(dc->printer.outputPath);
  if (status != CAIRO_STATUS_SUCCESS || std::rename(tmp.c_str(), dc->printer.outputPath.c_str()) != 0) {
    std::remove(tmp.c_str());
    return SP_ERROR;
  }
  return 1;
}

int AbortDoc(HDC h) {
  DC* dc = PrinterDC(h);
  if (!dc || !dc->docStarted) return SP_ERROR;
  CloseSurface(*dc);
  dc->docStarted = false;
  dc->pageStarted = false;
  std::remove(TempPath(dc->printer.outputPath).c_str());
  return 1;
}
