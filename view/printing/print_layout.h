// MVPrintLayout: how the pages of a document fall onto printer sheets. It
// joins the printer (its DEVMODE and DEVNAMES and the metrics of a context
// made from them), the page size and the document's print settings, and
// gives the print scale, the grid of pages on a sheet (or of sheets under a
// tiled page), the sheet count and, per sheet, the rectangle on the paper
// and the part of the page that prints there.
//
// Units: "layout units" are printer dots at the print scale (dots x 100 /
// scale); the paper metrics are held in them. The page size is held in dots
// at 1:1, which are layout units too: the scale applies to the paper.
#pragma once

#include <cstdint>

#include "docwindows/mavel_doc.h"
#include "platform/controls/print_provider.h"

class CMVDocument;
class CMVDocProps;

struct MVPrintRect {
  double left = 0, top = 0, right = 0, bottom = 0;
};

class MVPrintLayout : public mv::DocumentPrintSetup {
 public:
  // Over a document's model; `printerSetupChanged` (may be null) is the
  // document's flag that lets the printer's paper win. Takes the current
  // printer selection and computes when there is one.
  MVPrintLayout(CMVDocument& document, const bool* printerSetupChanged);
  ~MVPrintLayout() override;
  MVPrintLayout(const MVPrintLayout&) = delete;
  MVPrintLayout& operator=(const MVPrintLayout&) = delete;

  // ---- inputs ----
  // Ignored when either handle is null. The handles stay the caller's.
  void SetPrinterHandles(HGLOBAL devMode, HGLOBAL devNames, bool recalculate);
  // Attaches other settings (the properties dialog's working copy; null is
  // ignored); a layout with a printer takes the current selection again.
  void SetDocProps(CMVDocProps* settings, bool recalculate);
  // 1 portrait, anything else landscape; false without a DEVMODE.
  bool SetOrientation(std::int32_t orientation, bool recalculate);
  void SetPaperKind(short paperCode);
  void LockPrinterHandles();
  void UnlockPrinterHandles();
  void Recalculate();

  // ---- queries ----
  std::uint32_t GetSheetCount() const { return m_sheetCount; }
  double GetScale() const { return m_scale; }
  void GetResolution(double& dpiX, double& dpiY) const {
    dpiX = m_dpiX;
    dpiY = m_dpiY;
  }
  std::int32_t GetAcross() const { return m_across; }
  std::int32_t GetDown() const { return m_down; }
  // How many sheets one page takes across and down.
  void GetTileCounts(std::int32_t& across, std::int32_t& down) const;
  // Page positions (0-based, in print-list order) on sheet `sheet`; last
  // below first when there are none.
  void GetSheetPageRange(std::uint32_t sheet, std::int32_t& first, std::int32_t& last) const;
  // The rectangle on the paper (layout units, paper's top-left origin) and
  // the part of the page (dots at 1:1) it shows, for one page position.
  void GetSheetRects(std::uint32_t sheet, std::int32_t position, RECT& sheetRect, RECT& pageRect,
                     bool columnFirstTiles) const;
  // The next outline of a sheet over page `pageIndex` in document units,
  // relative to the page's top-left corner: paper left, top, right, bottom,
  // then the printable area's. False when there is none left (all -1 when
  // there is no grid). `restart` begins a new enumeration.
  bool NextSheetOutline(std::int32_t pageIndex, bool restart, double outline[8]);
  MVPrintRect GetPaperRect() const { return m_paperRect; }
  MVPrintRect GetPrintableRect() const { return m_printableRect; }
  SIZE GetContentExtent() const { return SIZE{m_contentWidth, m_contentHeight}; }
  SIZE GetUsedExtent() const { return SIZE{m_usedWidth, m_usedHeight}; }
  SIZE GetPaperOrPrintableSize(bool paper) const;
  SIZE GetPageSize() const { return SIZE{m_pageWidth, m_pageHeight}; }
  POINT GetAlignmentOffset() const { return POINT{m_alignX, m_alignY}; }
  POINT GetPrintableOffset() const { return POINT{m_offsetX, m_offsetY}; }
  // The paper the locked DEVMODE names, 0.1 mm; (0, 0) when it cannot be
  // told. The caller holds the lock.
  SIZE GetPaperSize() const;
  bool IsPortrait() const;
  bool HasPrinter() const { return m_devMode != nullptr && m_devNames != nullptr; }
  HGLOBAL GetDevMode() const { return m_devMode; }
  HGLOBAL GetDevNames() const { return m_devNames; }
  std::int32_t GetOrientation() const { return m_orientation; }
  std::uint32_t GetPageCount() const { return m_pageCount; }
  bool CanPlaceAcross() const;
  bool CanPlaceDown() const;
  bool NeedsTiling() const;
  bool CanPlaceAcrossOnly() const { return CanPlaceAcross() && !CanPlaceDown(); }
  bool CanPlaceDownOnly() const { return CanPlaceDown() && !CanPlaceAcross(); }

  // The page of the print-current-page command.
  void SetSinglePage(std::int32_t index) { m_singleFirst = m_singleLast = index; }
  void ClearSinglePage() { m_singleFirst = m_singleLast = -1; }
  bool IsSinglePage() const { return m_singleFirst == m_singleLast && m_singleFirst != -1; }
  std::int32_t GetSinglePage() const { return m_singleFirst; }

 private:
  void SyncPaperAndOrientation();
  void ReadPrinterMetrics();
  // Writes a paper size (0.1 mm) into the locked DEVMODE.
  bool WritePaperSize(std::int32_t width, std::int32_t height);
  void ComputeResolution();
  void ComputePageSize();
  void ComputeScale();
  void ComputeMargins();
  void NormalisePlacing();
  void ComputeGrid();
  void ComputeAlignment();

  CMVDocument& m_document;
  const bool* m_printerSetupChanged;  // the document's; null: the settings always win
  HGLOBAL m_devMode = nullptr;        // not owned
  HGLOBAL m_devNames = nullptr;       // not owned
  DEVMODEW* m_lockedDevMode = nullptr;   // only between Lock and Unlock
  DEVNAMES* m_lockedDevNames = nullptr;
  CMVDocProps* m_settings;            // not owned
  std::uint32_t m_pageCount = 0;      // background pages included
  std::uint32_t m_sheetCount = 0;
  std::int32_t m_across = -1;         // >0 pages side by side, -n one page over n sheets, 0 no size, -1 not computed
  std::int32_t m_down = -1;
  std::int32_t m_pageWidth = 0;       // dots at 1:1
  std::int32_t m_pageHeight = 0;
  std::int32_t m_contentWidth = 0;    // layout units: what the sheet (or a tiled page's sheets) offers
  std::int32_t m_contentHeight = 0;
  std::int32_t m_usedWidth = 0;       // layout units: what the placed pages take
  std::int32_t m_usedHeight = 0;
  std::int32_t m_slackWidth = 0;
  std::int32_t m_slackHeight = 0;
  std::int32_t m_singleFirst = -1;
  std::int32_t m_singleLast = -1;
  std::int32_t m_alignX = 0;          // layout units: where the used room starts in the content room
  std::int32_t m_alignY = 0;
  double m_dpiX = 0;
  double m_dpiY = 0;
  MVPrintRect m_paperRect;            // the paper relative to the printable area's origin
  MVPrintRect m_printableRect;
  std::int32_t m_paperWidth = 0;      // layout units
  std::int32_t m_paperHeight = 0;
  std::int32_t m_printableWidth = 0;
  std::int32_t m_printableHeight = 0;
  std::int32_t m_physicalWidth = 0;   // dots, unscaled
  std::int32_t m_physicalHeight = 0;
  std::int32_t m_offsetX = 0;         // layout units: unprintable margin left and top
  std::int32_t m_offsetY = 0;
  std::int32_t m_rightMargin = 0;
  std::int32_t m_bottomMargin = 0;
  double m_scale = 100;               // percent
  std::int32_t m_orientation = 1;     // as last written into the DEVMODE
  std::int32_t m_outlineColumn = 0;   // the sheet-outline cursor
  std::int32_t m_outlineRow = 0;
};

namespace mv {
// The drawing document's layout, made on first use.
MVPrintLayout& GetPrintLayout(CMavelDoc& doc);
// Lets the drawing views mark the sheets of this layout on their pages.
void ProvidePageBreakSheets();
}  // namespace mv
