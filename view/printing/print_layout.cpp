#include "view/printing/print_layout.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "model/document/doc_props.h"
#include "model/document/mv_document.h"
#include "view/core/mavel_view.h"
#include "view/printing/printer_handles.h"
#include "view/printing/printing_internal.h"

namespace {

using mv::printing::Truncate;


// Ceiling of a / b for a positive b; a may be negative (then toward zero).
std::int32_t CeilDiv(std::int32_t a, std::int32_t b) { return a > 0 ? (a + b - 1) / b : a / b; }

// A grid that Recalculate did not compute (no printable area) or that has no
// page: neither gives sheets.
bool HasGrid(std::int32_t across, std::int32_t down) { return across != 0 && down != 0 && across != -1 && down != -1; }

}  // namespace

MVPrintLayout::MVPrintLayout(CMVDocument& document, const bool* printerSetupChanged)
    : m_document(document), m_printerSetupChanged(printerSetupChanged), m_settings(&document.GetDocProps()) {
  m_pageCount = static_cast<std::uint32_t>(document.GetPageCount());
  const mv::PrinterHandles current = mv::CurrentPrinterHandles();
  if (current.HasPrinter()) {
    m_devMode = current.devMode;
    m_devNames = current.devNames;
    Recalculate();
  }
}

MVPrintLayout::~MVPrintLayout() = default;

void MVPrintLayout::SetPrinterHandles(HGLOBAL devMode, HGLOBAL devNames, bool recalculate) {
  if (!devMode || !devNames) return;
  m_devMode = devMode;
  m_devNames = devNames;
  if (recalculate) Recalculate();
}

void MVPrintLayout::SetDocProps(CMVDocProps* settings, bool recalculate) {
  if (!settings || settings == m_settings) return;
  m_settings = settings;
  if (!HasPrinter()) return;
  const mv::PrinterHandles current = mv::CurrentPrinterHandles();
  if (current.HasPrinter()) {
    m_devMode = current.devMode;
    m_devNames = current.devNames;
  }
  if (recalculate) Recalculate();
}

bool MVPrintLayout::SetOrientation(std::int32_t orientation, bool recalculate) {
  LockPrinterHandles();
  const bool done = m_lockedDevMode != nullptr;
  if (done) {
    m_orientation = orientation;
    m_lockedDevMode->dmOrientation = orientation == 1 ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
  }
  UnlockPrinterHandles();
  if (done && recalculate) Recalculate();
  return done;
}

void MVPrintLayout::SetPaperKind(short paperCode) {
  LockPrinterHandles();
  if (m_lockedDevMode) m_lockedDevMode->dmPaperSize = paperCode;
  UnlockPrinterHandles();
}

void MVPrintLayout::LockPrinterHandles() {
  m_lockedDevMode = m_devMode ? static_cast<DEVMODEW*>(GlobalLock(m_devMode)) : nullptr;
  m_lockedDevNames = m_devNames ? static_cast<DEVNAMES*>(GlobalLock(m_devNames)) : nullptr;
}

void MVPrintLayout::UnlockPrinterHandles() {
  if (m_lockedDevMode) GlobalUnlock(m_devMode);
  if (m_lockedDevNames) GlobalUnlock(m_devNames);
  m_lockedDevMode = nullptr;
  m_lockedDevNames = nullptr;
}

void MVPrintLayout::Recalculate() {
  m_pageCount = static_cast<std::uint32_t>(m_document.GetPageCount());
  if (!HasPrinter()) return;
  LockPrinterHandles();
  SyncPaperAndOrientation();
  UnlockPrinterHandles();
  ReadPrinterMetrics();
  if (m_paperWidth == 0 || m_paperHeight == 0) return;
  LockPrinterHandles();
  const SIZE paper = GetPaperSize();

  if (paper.cx > 0 && paper.cy > 0) {
    SyncPaperAndOrientation();
    ComputeResolution();
    ComputePageSize();
    ComputeScale();
    ComputeMargins();
    NormalisePlacing();
    ComputeGrid();
    ComputeAlignment();
  }
  UnlockPrinterHandles();
}

void MVPrintLayout::SyncPaperAndOrientation() {
  if (m_printerSetupChanged && *m_printerSetupChanged) {
    // The printer wins: its paper stays, the settings learn its orientation.
    (void)GetPaperSize();
    m_settings->PaperOrientation = IsPortrait() ? 1 : 0;
    return;
  }
  if (!WritePaperSize(m_settings->PaperWidth, m_settings->PaperHeight)) (void)GetPaperSize();
  if (m_lockedDevMode) {
    m_orientation = m_settings->PaperOrientation;
    m_lockedDevMode->dmOrientation = m_settings->PaperOrientation == 1 ? DMORIENT_PORTRAIT : DMORIENT_LANDSCAPE;
  } else {
    m_settings->PaperOrientation = 1;
  }
}

void MVPrintLayout::ReadPrinterMetrics() {
  HDC dc = mv::CreatePrinterDCFor(m_devNames, m_devMode, "print-layout-metrics");
  if (!dc) return;
  // Layout units: dots at the print scale. A scale made to fit a page
  // exactly must give back the page's size, not one dot less.
  auto scaled = [this](int dots) { return Truncate(dots / m_scale * 100 + 1e-7); };
  m_physicalWidth = GetDeviceCaps(dc, PHYSICALWIDTH);
  m_physicalHeight = GetDeviceCaps(dc, PHYSICALHEIGHT);
  m_paperWidth = scaled(m_physicalWidth);
  m_paperHeight = scaled(m_physicalHeight);
  m_printableWidth = scaled(GetDeviceCaps(dc, HORZRES));
  m_printableHeight = scaled(GetDeviceCaps(dc, VERTRES));
  m_offsetX = scaled(GetDeviceCaps(dc, PHYSICALOFFSETX));
  m_offsetY = scaled(GetDeviceCaps(dc, PHYSICALOFFSETY));
  DeleteDC(dc);
}

SIZE MVPrintLayout::GetPaperSize() const {
  const DEVMODEW* dm = m_lockedDevMode;
  if (!dm) return SIZE{0, 0};
  const bool sized = (dm->dmFields & DM_PAPERWIDTH) && (dm->dmFields & DM_PAPERLENGTH);
  if ((dm->dmFields & DM_PAPERSIZE) && m_lockedDevNames) {
    if (dm->dmPaperSize == DMPAPER_USER) return sized ? SIZE{dm->dmPaperWidth, dm->dmPaperLength} : SIZE{2100, 2970};
    return mv::ListedPaperSize(mv::DeviceNameOf(m_devNames), *dm);
  }
  if (sized && m_lockedDevNames) return SIZE{dm->dmPaperWidth, dm->dmPaperLength};
  return SIZE{0, 0};
}

bool MVPrintLayout::WritePaperSize(std::int32_t width, std::int32_t height) {
  DEVMODEW* dm = m_lockedDevMode;
  if (!dm) return false;
  bool written = false;
  if ((dm->dmFields & DM_PAPERSIZE) && m_lockedDevNames && dm->dmPaperSize != DMPAPER_USER) {
    const std::u16string device = mv::DeviceNameOf(m_devNames);
    const int count = DeviceCapabilitiesW(device.c_str(), nullptr, DC_PAPERS, nullptr, dm);
    if (count > 0) {
      std::vector<WORD> codes(static_cast<std::size_t>(count));
      std::vector<POINT> sizes(static_cast<std::size_t>(count));
      if (DeviceCapabilitiesW(device.c_str(), nullptr, DC_PAPERS, reinterpret_cast<LPWSTR>(codes.data()), dm) == count &&
          DeviceCapabilitiesW(device.c_str(), nullptr, DC_PAPERSIZE, reinterpret_cast<LPWSTR>(sizes.data()), dm) == count)
        for (int i = 0; i < count; ++i)
          if (sizes[static_cast<std::size_t>(i)].x == width && sizes[static_cast<std::size_t>(i)].y == height) {
            dm->dmPaperSize = static_cast<short>(codes[static_cast<std::size_t>(i)]);
            written = true;
            break;
          }
    }
  }
  if ((dm->dmFields & DM_PAPERWIDTH) && (dm->dmFields & DM_PAPERLENGTH)) {
    dm->dmPaperWidth = static_cast<short>(width);
    dm->dmPaperLength = static_cast<short>(height);
    written = true;
  }
  return written;
}

bool MVPrintLayout::IsPortrait() const { return !m_lockedDevMode || m_lockedDevMode->dmOrientation == 1; }

void MVPrintLayout::ComputeResolution() {
  const DEVMODEW* dm = m_lockedDevMode;
  if (dm && (dm->dmFields & DM_PRINTQUALITY) && dm->dmPrintQuality > 0) {
    m_dpiX = dm->dmPrintQuality;
    m_dpiY = (dm->dmFields & DM_YRESOLUTION) ? dm->dmYResolution : dm->dmPrintQuality;
    return;
  }
  // An information context of the printer tells its resolution.
  if (HDC info = mv::CreatePrinterDCFor(m_devNames, m_devMode, "print-layout-metrics")) {
    m_dpiX = GetDeviceCaps(info, LOGPIXELSX);
    m_dpiY = GetDeviceCaps(info, LOGPIXELSY);
    DeleteDC(info);
  }
}

void MVPrintLayout::ComputePageSize() {
  std::vector<CMVPage*> pages;
  for (int i = 0; i < m_document.GetPageCount(); ++i) pages.push_back(m_document.GetPageAt(i));
  double width = 0, height = 0;
  m_settings->GetPageSize(width, height, true, &pages);
  m_pageWidth = Truncate(width * m_dpiX * (1.0 / 254));
  m_pageHeight = Truncate(height * m_dpiY * (1.0 / 254));
  // A page within a printer's rounding of the paper is the paper: it must
  // not spill onto a second sheet.
  if (std::abs(m_physicalWidth - m_pageWidth) <= Truncate(std::fabs(m_dpiX * (1.0 / 300)))) m_pageWidth = m_physicalWidth;
  if (std::abs(m_physicalHeight - m_pageHeight) <= Truncate(std::fabs(m_dpiY * (1.0 / 300))))
    m_pageHeight = m_physicalHeight;
}

void MVPrintLayout::ComputeScale() {
  // A scale of zero or less would divide every metric by nothing: it keeps
  // the previous scale.
  auto use = [this](double scale) {
    if (std::isfinite(scale) && scale > 0) m_scale = scale;
    ReadPrinterMetrics();
  };
  switch (m_settings->Type) {
    case 0: use(100); break;
    case 1: use(m_settings->Zoom); break;
    case 2: {
      use(100);
      if (m_pageWidth <= 0 || m_pageHeight <= 0) break;
      const bool portrait = m_printableWidth < m_printableHeight;
      int columns = 1, rows = 1;
      switch (m_settings->FitToPages) {
        case 2: (portrait ? columns : rows) = 2; break;
        case 4: columns = rows = 2; break;
        case 8:
          columns = portrait ? 4 : 2;
          rows = portrait ? 2 : 4;
          break;
        case 16: columns = rows = 4; break;
        default: break;
      }
      use(std::min(double(m_printableWidth) * columns / m_pageWidth, double(m_printableHeight) * rows / m_pageHeight) *
          100);
      break;
    }
    default: break;
  }
}

void MVPrintLayout::ComputeMargins() {
  m_rightMargin = m_paperWidth - m_offsetX - m_printableWidth;
  m_bottomMargin = m_paperHeight - m_offsetY - m_printableHeight;
  m_paperRect = {double(-m_offsetX), double(-m_offsetY), double(m_paperWidth - m_offsetX),
                 double(m_paperHeight - m_offsetY)};
  m_printableRect = {0, 0, double(m_printableWidth), double(m_printableHeight)};
}

bool MVPrintLayout::CanPlaceAcross() const {
  if (m_pageWidth == 0) return false;
  return (m_paperWidth / m_pageWidth > 1 && m_pageCount > 1) || m_paperWidth < m_pageWidth;
}

bool MVPrintLayout::CanPlaceDown() const {
  if (m_pageHeight == 0) return false;
  return (m_paperHeight / m_pageHeight > 1 && m_pageCount > 1) || m_paperHeight < m_pageHeight;
}

bool MVPrintLayout::NeedsTiling() const { return m_pageWidth > m_paperWidth || m_pageHeight > m_paperHeight; }

void MVPrintLayout::NormalisePlacing() {
  if (NeedsTiling()) m_settings->UsePlacing = 1;
  if (!CanPlaceAcross() && !CanPlaceDown()) m_settings->UsePlacing = 0;
  if (CanPlaceAcrossOnly()) m_settings->PlacementMethod = 0;
  else if (CanPlaceDownOnly()) m_settings->PlacementMethod = 1;
}

void MVPrintLayout::ComputeGrid() {
  const auto pages = static_cast<std::int32_t>(m_pageCount);
  const std::int32_t method = m_settings->PlacementMethod;
  if (m_printableWidth == 0 || m_printableHeight == 0) {
    m_across = m_down = -1;
  } else if (m_pageWidth == 0 || m_pageHeight == 0) {
    m_across = m_down = 0;
  } else {
    // One direction: how many pages fit side by side, or over how many
    // sheets one page runs; `cut` limits it to the pages there are.
    auto count = [&](std::int32_t paper, std::int32_t page, std::int32_t margin, std::int32_t offset,
                     std::int32_t printable, std::int32_t plainMethod, std::int32_t otherPaper,
                     std::int32_t otherPage) {
      if (paper < page) return -CeilDiv(page - margin - offset, printable);
      std::int32_t n = 1;
      if (m_settings->UsePlacing)
        n = method == plainMethod
                ? paper / page
                : std::min(paper / page, CeilDiv(pages, otherPaper > otherPage ? otherPaper / otherPage : 1));
      return std::min(n, pages);
    };
    m_across = count(m_paperWidth, m_pageWidth, m_rightMargin, m_offsetX, m_printableWidth, 0, m_paperHeight,
                     m_pageHeight);
    m_down = count(m_paperHeight, m_pageHeight, m_bottomMargin, m_offsetY, m_printableHeight, 1, m_paperWidth,
                   m_pageWidth);
  }

  m_sheetCount = 0;
  if (HasGrid(m_across, m_down)) {
    std::uint32_t sheets = m_pageCount;
    sheets = m_across > 0 ? (sheets + std::uint32_t(m_across) - 1) / std::uint32_t(m_across)
                          : sheets * std::uint32_t(-m_across);
    sheets = m_down > 0 ? (sheets + std::uint32_t(m_down) - 1) / std::uint32_t(m_down) : sheets * std::uint32_t(-m_down);
    m_sheetCount = sheets;
  }

  auto room = [](std::int32_t paper, std::int32_t page, std::int32_t grid, std::int32_t offset, std::int32_t margin,
                 std::int32_t& content, std::int32_t& used) {
    if (paper < page) {
      const std::int32_t n = -grid;
      content = n * paper - (n - 1) * (offset + margin);
      used = page;
    } else {
      content = paper;
      used = page * grid;
    }
  };
  room(m_paperWidth, m_pageWidth, m_across, m_offsetX, m_rightMargin, m_contentWidth, m_usedWidth);
  room(m_paperHeight, m_pageHeight, m_down, m_offsetY, m_bottomMargin, m_contentHeight, m_usedHeight);
  m_slackWidth = m_contentWidth - m_usedWidth;
  m_slackHeight = m_contentHeight - m_usedHeight;
}

void MVPrintLayout::ComputeAlignment() {
  const std::int32_t j = m_settings->Justification;
  if (j < 0 || j > 8) return;
  auto part = [](std::int32_t slot, std::int32_t slack) { return slot == 0 ? 0 : slot == 1 ? slack / 2 : slack; };
  m_alignX = part(j % 3, m_slackWidth);
  m_alignY = part(j / 3, m_slackHeight);
}

void MVPrintLayout::GetTileCounts(std::int32_t& across, std::int32_t& down) const {
  across = std::max(1, -m_across);
  down = std::max(1, -m_down);
}

SIZE MVPrintLayout::GetPaperOrPrintableSize(bool paper) const {
  return paper ? SIZE{m_paperWidth, m_paperHeight} : SIZE{m_printableWidth, m_printableHeight};
}

void MVPrintLayout::GetSheetPageRange(std::uint32_t sheet, std::int32_t& first, std::int32_t& last) const {
  if (!HasGrid(m_across, m_down)) {
    first = 0;
    last = -1;
    return;
  }
  // Unsigned as the sheet numbers are; a page count of 0 leaves last uncut.
  const std::uint32_t lastPage = m_pageCount - 1;
  const auto a = std::uint32_t(std::abs(m_across)), d = std::uint32_t(std::abs(m_down));
  std::uint32_t f = 0, l = 0;
  if (m_across > 0 && m_down > 0) {
    f = sheet * a * d;
    l = std::min(f + a * d - 1, lastPage);
  } else if (m_across > 0) {
    f = (sheet / d) * a;
    l = std::min(f + a - 1, lastPage);
  } else if (m_down > 0) {
    f = (sheet / a) * d;
    l = std::min(f + d - 1, lastPage);
  } else {
    f = sheet / a / d;
    l = f;
  }
  first = static_cast<std::int32_t>(f);
  last = static_cast<std::int32_t>(l);
}

void MVPrintLayout::GetSheetRects(std::uint32_t sheet, std::int32_t position, RECT& r, RECT& p,
                                  bool columnFirstTiles) const {
  r = RECT{0, 0, 0, 0};
  p = RECT{0, 0, 0, 0};
  if (!HasGrid(m_across, m_down)) return;
  std::int32_t first = 0, last = 0;
  GetSheetPageRange(sheet, first, last);
  const std::int32_t q = position - first;
  const std::int32_t columns = std::max(m_across, 1), rows = std::max(m_down, 1);
  const std::int32_t method = m_settings->PlacementMethod;
  std::int32_t column = 0, row = 0;
  if (method == 1 || method == 3) {
    row = q % rows;
    column = q / rows;
  } else {
    column = q % columns;
    row = q / columns;
  }
  if (method == 2 || method == 3) column = columns - column - 1;

  if (m_across > 0 && m_down > 0) {
    r = RECT{m_pageWidth * column, m_pageHeight * row, m_pageWidth * (column + 1), m_pageHeight * (row + 1)};
    OffsetRect(&r, m_alignX, m_alignY);
    p = RECT{0, 0, m_pageWidth, m_pageHeight};
    return;
  }
  // One axis of a tiled page: tile t of n along it.
  struct Span {
    LONG sheetLow, sheetHigh, pageLow, pageHigh;
  };
  auto tiled = [](std::int32_t t, std::int32_t n, std::int32_t align, std::int32_t offset, std::int32_t printable,
                  std::int32_t paper, std::int32_t margin, std::int32_t slack, std::int32_t page) {
    Span s{};
    if (t == 0) {
      s.sheetLow = align;
      s.pageLow = 0;
    } else {
      s.sheetLow = offset;
      s.pageLow = printable * t - align + offset;
    }
    if (t == n - 1) {
      s.sheetHigh = paper - slack + align;
      s.pageHigh = page;
    } else {
      s.sheetHigh = paper - margin;
      s.pageHigh = s.pageLow + printable;
    }
    return s;
  };
  if (m_across > 0) {
    const std::int32_t m = -m_down;
    const Span s = tiled(std::int32_t(sheet % std::uint32_t(m)), m, m_alignY, m_offsetY, m_printableHeight,
                         m_paperHeight, m_bottomMargin, m_slackHeight, m_pageHeight);
    r = RECT{m_pageWidth * column + m_alignX, s.sheetLow, m_pageWidth * (column + 1) + m_alignX, s.sheetHigh};
    p = RECT{0, s.pageLow, m_pageWidth, s.pageHigh};
    return;
  }
  if (m_down > 0) {
    const std::int32_t n = -m_across;
    const Span s = tiled(std::int32_t(sheet % std::uint32_t(n)), n, m_alignX, m_offsetX, m_printableWidth, m_paperWidth,
                         m_rightMargin, m_slackWidth, m_pageWidth);
    r = RECT{s.sheetLow, m_pageHeight * row + m_alignY, s.sheetHigh, m_pageHeight * (row + 1) + m_alignY};
    p = RECT{s.pageLow, 0, s.pageHigh, m_pageHeight};
    return;
  }
  // One page tiled both ways.
  const std::int32_t n = -m_across, m = -m_down;
  const std::int32_t i = std::int32_t(sheet % std::uint32_t(n * m));
  std::int32_t x = i % n, y = i / n;
  if (method != 0 && columnFirstTiles) {
    x = i / m;
    y = i % m;
  }
  auto both = [](std::int32_t t, std::int32_t count, std::int32_t align, std::int32_t printable, std::int32_t paper,
                 std::int32_t slack) {
    Span s{};
    if (t == 0) {
      s.sheetLow = align;
      s.sheetHigh = paper - 1;
      s.pageLow = 0;
      s.pageHigh = printable - align - 1;
    } else {
      s.sheetLow = 0;
      s.pageLow = t * printable - align - 1;
      if (t == count - 1) {
        s.sheetHigh = paper - slack + align - 1;
        s.pageHigh = s.pageLow + printable - slack + align - 1;
      } else {
        s.sheetHigh = paper - 1;
        s.pageHigh = s.pageLow + printable;
      }
    }
    return s;
  };
  const Span h = both(x, n, m_alignX, m_printableWidth, m_paperWidth, m_slackWidth);
  const Span v = both(y, m, m_alignY, m_printableHeight, m_paperHeight, m_slackHeight);
  r = RECT{h.sheetLow, v.sheetLow, h.sheetHigh, v.sheetHigh};
  p = RECT{h.pageLow, v.pageLow, h.pageHigh, v.pageHigh};
}

bool MVPrintLayout::NextSheetOutline(std::int32_t pageIndex, bool restart, double outline[8]) {
  if (!HasGrid(m_across, m_down)) {
    std::fill(outline, outline + 8, -1.0);
    return false;
  }
  if (restart) m_outlineColumn = m_outlineRow = 0;
  if (m_outlineRow >= std::abs(m_down)) return false;
  const std::int32_t method = m_settings->PlacementMethod;
  const std::int32_t index = std::max(pageIndex, 0);

  // One axis: paper low/high and printable low/high in layout units.
  struct Axis {
    double paperLow, paperHigh, printLow, printHigh;
  };
  auto placed = [](std::int32_t position, std::int32_t page, std::int32_t align, std::int32_t content,
                   std::int32_t offset, std::int32_t margin) {
    Axis a{};
    a.paperLow = -(double(page) * position + align);
    a.paperHigh = a.paperLow + content;
    a.printLow = a.paperLow + offset;
    a.printHigh = a.paperHigh - margin;
    return a;
  };
  auto tiled = [](std::int32_t k, std::int32_t tiles, std::int32_t align, std::int32_t printable, std::int32_t offset,
                  std::int32_t margin) {
    Axis a{};
    a.paperLow = double(printable) * k - align + (k > 0 ? offset : 0);
    a.printLow = a.paperLow + (k == 0 ? offset : 0);
    a.printHigh = a.printLow + printable;
    a.paperHigh = a.printHigh + (k == tiles - 1 ? margin : 0);
    return a;
  };

  Axis across{}, down{};
  if (m_across > 0) {
    const std::int32_t byColumns = (index / std::max(m_down, 1)) % m_across;
    std::int32_t c = index % m_across;
    if (method == 1) c = byColumns;
    else if (method == 2) c = m_across - index % m_across - 1;
    else if (method == 3) c = m_across - byColumns - 1;
    across = placed(c, m_pageWidth, m_alignX, m_contentWidth, m_offsetX, m_rightMargin);
    m_outlineColumn = m_across;  // the row advances next
  } else {
    across = tiled(m_outlineColumn, -m_across, m_alignX, m_printableWidth, m_offsetX, m_rightMargin);
  }
  if (m_down > 0) {
    const std::int32_t r = (method == 1 || method == 3) ? index % m_down : (index / std::max(m_across, 1)) % m_down;
    down = placed(r, m_pageHeight, m_alignY, m_contentHeight, m_offsetY, m_bottomMargin);
    m_outlineRow = m_down - 1;
  } else {
    down = tiled(m_outlineRow, -m_down, m_alignY, m_printableHeight, m_offsetY, m_bottomMargin);
  }

  // Whole millimetres in document units; the factor is the double above
  // 25.4 so that exact millimetres do not truncate to the one below.
  const double toMm = 25.400000000000002;
  auto docX = [&](double v) { return std::trunc(v / m_dpiX * toMm) * 10; };
  auto docY = [&](double v) { return std::trunc(v / m_dpiY * toMm) * 10; };
  outline[0] = docX(across.paperLow);
  outline[1] = docY(down.paperLow);
  outline[2] = docX(across.paperHigh);
  outline[3] = docY(down.paperHigh);
  outline[4] = docX(across.printLow);
  outline[5] = docY(down.printLow);
  outline[6] = docX(across.printHigh);
  outline[7] = docY(down.printHigh);
  // A break without an unprintable margin shows as a band.
  if (m_outlineColumn > 0 && outline[0] == outline[4]) {
    outline[0] -= 3.0;
    outline[4] += 3.0;
  }
  if (m_outlineRow > 0 && outline[1] == outline[5]) {
    outline[1] -= 3.0;
    outline[5] += 3.0;
  }
  if (m_outlineColumn < std::abs(m_across) - 1) {
    ++m_outlineColumn;
  } else {
    ++m_outlineRow;
    m_outlineColumn = 0;
  }
  return true;
}

namespace mv {

MVPrintLayout& GetPrintLayout(CMavelDoc& doc) {
  if (!doc.GetPrintSetup())
    doc.SetPrintSetup(std::make_unique<MVPrintLayout>(doc.GetModel(), doc.PrinterSetupChangedFlag()));
  auto* layout = dynamic_cast<MVPrintLayout*>(doc.GetPrintSetup());
  assert(layout && "only the printing library makes a document's print setup");
  return *layout;
}

namespace {

bool NextSheetOutlineOf(CMavelDoc& doc, int pageIndex, bool restart, double outline[8]) {
  MVPrintLayout& layout = GetPrintLayout(doc);
  if (!layout.HasPrinter()) return false;
  // The page or the paper may have changed since the layout was last
  // computed: each walk over the sheets starts from the current settings.
  if (restart) layout.Recalculate();
  return layout.NextSheetOutline(pageIndex, restart, outline);
}

}  // namespace

void ProvidePageBreakSheets() { CMavelView::SetSheetOutlineSource(NextSheetOutlineOf); }

}  // namespace mv
