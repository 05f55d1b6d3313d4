// The print layout against the test printers: grids, sheet counts and
// scales for placed and tiled pages, the rectangles of tiles, the sheet
// outlines of the page-break display, and the cases without a grid.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "model/document/doc_props.h"
#include "model/document/mv_document.h"
#include "printing_fixture.h"
#include "view/printing/paper_preview_layout.h"
#include "view/printing/print_layout.h"
#include "view/printing/printer_handles.h"

namespace printtest {
namespace {

class PrintLayoutTest : public PrinterTest {
 protected:
  // `pages` pages of width x height millimetres.
  void MakePages(int pages, double width, double height) {
    for (int i = 0; i < pages; ++i) (void)doc.AddPage(u"Page");
    SetPageSizeMm(doc, width, height);
  }
  MVPrintLayout& Layout() {
    layout = std::make_unique<MVPrintLayout>(doc, nullptr);
    return *layout;
  }

  CMVDocument doc;
  std::unique_ptr<MVPrintLayout> layout;
};

// "Plotter" prints A4 at 100 dpi without margins: 827 x 1169 dots.
TEST_F(PrintLayoutTest, GridSheetsAndScaleByPageAndSettings) {
  struct Case {
    const char* name;
    int pages;
    double width, height;  // the page, mm
    int usePlacing, method, orientation, type;
    double zoom;
    int fit;
    int across, down;
    unsigned sheets;
    double scale;
  };
  const Case kCases[] = {
      {"smaller page, no placing: a sheet a page", 3, 148, 210, 0, 0, 1, 0, 100, 1, 1, 1, 3, 100},
      {"larger both ways: tiled 3 x 2", 2, 500, 400, 0, 0, 1, 0, 100, 1, -3, -2, 12, 100},
      {"A5 rows first on landscape A4", 5, 148, 210, 1, 0, 0, 0, 100, 1, 2, 1, 3, 100},
      {"two pages rows first on a sheet for 2 x 2", 2, 100, 140, 1, 0, 1, 0, 100, 1, 2, 1, 1, 100},
      {"two pages right to left: both directions cut", 2, 100, 140, 1, 2, 1, 0, 100, 1, 1, 1, 2, 100},
      {"zoom 50 halves the tiles", 1, 500, 400, 0, 0, 1, 1, 50, 1, -2, 1, 2, 50},
      {"zoom 50: four A4 pages on one A4 sheet", 4, 210, 297, 1, 0, 1, 1, 50, 1, 2, 2, 1, 50},
      {"fit to 2 on portrait: 2 columns", 1, 500, 400, 0, 0, 1, 2, 100, 2, -2, 1, 2, 100.0 * 1169 / 1574},
      {"fit to 1: one sheet", 1, 500, 400, 0, 0, 1, 2, 100, 1, 1, 1, 1, 100.0 * 827 / 1968},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMVDocument fresh;
    for (int i = 0; i < c.pages; ++i) (void)fresh.AddPage(u"Page");
    SetPageSizeMm(fresh, c.width, c.height);
    CMVDocProps& props = fresh.GetDocProps();
    props.UsePlacing = static_cast<std::uint8_t>(c.usePlacing);
    props.PlacementMethod = c.method;
    props.PaperOrientation = c.orientation;
    props.Type = c.type;
    props.Zoom = c.zoom;
    props.FitToPages = c.fit;
    MVPrintLayout l(fresh, nullptr);
    EXPECT_EQ(l.GetAcross(), c.across);
    EXPECT_EQ(l.GetDown(), c.down);
    EXPECT_EQ(l.GetSheetCount(), c.sheets);
    EXPECT_NEAR(l.GetScale(), c.scale, 1e-9);
  }
}

TEST_F(PrintLayoutTest, APageWithinThePrintersRoundingOfThePaperDoesNotTile) {
  // At 600 dpi A4 paper is 4961 x 7016 dots; a page of 210.1 x 297 mm is
  // 4962 x 7015, within one 300th of an inch.
  const mv::PrinterHandles printer = mv::CurrentPrinterHandles();
  auto* dm = static_cast<DEVMODEW*>(GlobalLock(printer.devMode));
  ASSERT_NE(dm, nullptr);
  dm->dmPrintQuality = dm->dmYResolution = 600;
  GlobalUnlock(printer.devMode);
  MakePages(1, 210.1, 297);
  MVPrintLayout& l = Layout();
  EXPECT_EQ(l.GetPageSize().cx, 4961);
  EXPECT_EQ(l.GetPageSize().cy, 7016);
  EXPECT_EQ(l.GetAcross(), 1);
  EXPECT_EQ(l.GetDown(), 1);
  EXPECT_EQ(l.GetSheetCount(), 1u);
}

TEST_F(PrintLayoutTest, TilesOfAPageTiledBothWays) {
  // 500 x 400 mm is 1968 x 1574 dots over 3 x 2 A4 sheets: slack 513 x 764.
  MakePages(2, 500, 400);
  struct Case {
    const char* name;
    int justification;
    unsigned sheet;
    RECT sheetRect, pageRect;
  };
  const Case kCases[] = {
      {"first tile", 0, 0, {0, 0, 826, 1168}, {0, 0, 826, 1168}},
      {"middle tile", 0, 1, {0, 0, 826, 1168}, {826, 0, 1653, 1168}},
      {"last of the row ends at the paper less the slack", 0, 2, {0, 0, 313, 1168}, {1653, 0, 1966, 1168}},
      {"second row", 0, 3, {0, 0, 826, 404}, {0, 1168, 826, 1572}},
      {"second page starts again", 0, 6, {0, 0, 826, 1168}, {0, 0, 826, 1168}},
      {"centred: the first tile starts at half the slack", 4, 0, {256, 382, 826, 1168}, {0, 0, 570, 786}},
      {"centred: the last of the row ends at the paper less half the slack", 4, 2, {0, 382, 569, 1168},
       {1397, 0, 1966, 786}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    doc.GetDocProps().Justification = c.justification;
    MVPrintLayout& l = Layout();
    std::int32_t first = 0, last = 0;
    l.GetSheetPageRange(c.sheet, first, last);
    RECT r{}, p{};
    l.GetSheetRects(c.sheet, first, r, p, true);
    EXPECT_EQ(r.left, c.sheetRect.left);
    EXPECT_EQ(r.top, c.sheetRect.top);
    EXPECT_EQ(r.right, c.sheetRect.right);
    EXPECT_EQ(r.bottom, c.sheetRect.bottom);
    EXPECT_EQ(p.left, c.pageRect.left);
    EXPECT_EQ(p.top, c.pageRect.top);
    EXPECT_EQ(p.right, c.pageRect.right);
    EXPECT_EQ(p.bottom, c.pageRect.bottom);
  }
}

TEST_F(PrintLayoutTest, PagePositionsOfSheets) {
  struct Case {
    const char* name;
    int pages;
    double width, height;
    int usePlacing, method;
    unsigned sheet;
    int first, last;
  };
  const Case kCases[] = {
      {"three pages over four sheets each: sheet 5 is the second page's", 3, 300, 400, 0, 0, 4, 1, 1},
      {"... and so is sheet 8", 3, 300, 400, 0, 0, 7, 1, 1},
      {"... sheet 9 the third's", 3, 300, 400, 0, 0, 8, 2, 2},
      {"four pages on a sheet, second sheet", 6, 100, 140, 1, 0, 1, 4, 5},
      {"pages side by side, each tiled down: last tile of the first pair", 4, 100, 600, 1, 0, 2, 0, 1},
      {"... first tile of the second pair", 4, 100, 600, 1, 0, 3, 2, 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMVDocument fresh;
    for (int i = 0; i < c.pages; ++i) (void)fresh.AddPage(u"Page");
    SetPageSizeMm(fresh, c.width, c.height);
    fresh.GetDocProps().UsePlacing = static_cast<std::uint8_t>(c.usePlacing);
    fresh.GetDocProps().PlacementMethod = c.method;
    MVPrintLayout l(fresh, nullptr);
    std::int32_t first = -5, last = -5;
    l.GetSheetPageRange(c.sheet, first, last);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
  }
}

TEST_F(PrintLayoutTest, SheetOutlinesOfATiledPageInRowOrder) {
  // 300 x 400 mm over 2 x 2 sheets of 827 x 1169 dots: 210 x 296 whole
  // millimetres a sheet; breaks without margins show as 0.6 mm bands.
  MakePages(1, 300, 400);
  MVPrintLayout& l = Layout();
  const double kWant[4][8] = {
      {0, 0, 2100, 2960, 0, 0, 2100, 2960},
      {2097, 0, 4200, 2960, 2103, 0, 4200, 2960},
      {0, 2957, 2100, 5930, 0, 2963, 2100, 5930},
      {2097, 2957, 4200, 5930, 2103, 2963, 4200, 5930},
  };
  double outline[8] = {};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(l.NextSheetOutline(0, i == 0, outline));
    for (int k = 0; k < 8; ++k) EXPECT_DOUBLE_EQ(outline[k], kWant[i][k]) << k;
  }
  EXPECT_FALSE(l.NextSheetOutline(0, false, outline));
  // A restart begins again.
  ASSERT_TRUE(l.NextSheetOutline(0, true, outline));
  EXPECT_DOUBLE_EQ(outline[2], 2100);
}

TEST_F(PrintLayoutTest, PlacedPagesHaveOneOutlineWhereTheirSheetLies) {
  // A5 pages two to a landscape A4 sheet: the second page's sheet starts one
  // page width to its left.
  MakePages(2, 148, 210);
  doc.GetDocProps().UsePlacing = 1;
  doc.GetDocProps().PaperOrientation = 0;
  MVPrintLayout& l = Layout();
  double outline[8] = {};
  ASSERT_TRUE(l.NextSheetOutline(1, true, outline));
  // -582 and 587 dots; the sheet's edge shows as a band as there is no margin.
  EXPECT_DOUBLE_EQ(outline[0], -1473);
  EXPECT_DOUBLE_EQ(outline[4], -1467);
  EXPECT_DOUBLE_EQ(outline[2], 1490);
  EXPECT_FALSE(l.NextSheetOutline(1, false, outline));
}

TEST_F(PrintLayoutTest, NoPrinterOrNoPageGivesNoSheets) {
  MakePages(1, 500, 400);
  {
    SCOPED_TRACE("a page of no size: the drawing's extent without shapes");
    doc.GetDocProps().SetPaperKind(CMVDocProps::kPaperDrawing);
    MVPrintLayout& l = Layout();
    EXPECT_EQ(l.GetAcross(), 0);
    EXPECT_EQ(l.GetSheetCount(), 0u);
    std::int32_t first = 0, last = 0;
    l.GetSheetPageRange(0, first, last);
    EXPECT_LT(last, first);
    double outline[8] = {};
    EXPECT_FALSE(l.NextSheetOutline(0, true, outline));
    EXPECT_DOUBLE_EQ(outline[0], -1.0);
  }
  {
    SCOPED_TRACE("no printer installed");
    struct NoPrinters : mv::PrintProvider {
      std::vector<mv::PrinterInfo> Printers() override { return {}; }
      mv::Status Submit(const std::u16string&, const std::string&, const std::u16string&, int) override {
        return mv::Error{"no printer"};
      }
    };
    mv::SetPrintProvider(std::make_unique<NoPrinters>());
    mv::ResetCurrentPrinterHandles();
    MVPrintLayout& l = Layout();
    EXPECT_FALSE(l.HasPrinter());
    EXPECT_EQ(l.GetAcross(), -1);
    EXPECT_EQ(l.GetSheetCount(), 0u);
    RECT r{1, 1, 1, 1}, p{1, 1, 1, 1};
    l.GetSheetRects(0, 0, r, p, true);
    EXPECT_EQ(r.right, 0);
    EXPECT_EQ(p.right, 0);
  }
}

TEST_F(PrintLayoutTest, AZoomOfNothingKeepsTheScale) {
  MakePages(1, 500, 400);
  doc.GetDocProps().Type = 1;
  doc.GetDocProps().Zoom = 0;
  MVPrintLayout& l = Layout();
  EXPECT_DOUBLE_EQ(l.GetScale(), 100);
  EXPECT_EQ(l.GetSheetCount(), 6u);
}

TEST_F(PrintLayoutTest, TheSettingsPaperAndOrientationGoToThePrinterUnlessItsSetupChanged) {
  MakePages(1, 100, 100);
  doc.GetDocProps().PaperWidth = 2970;
  doc.GetDocProps().PaperHeight = 4200;
  doc.GetDocProps().PaperOrientation = 0;
  bool setupChanged = false;
  {
    MVPrintLayout l(doc, &setupChanged);
    EXPECT_EQ(l.GetPaperOrPrintableSize(true).cx, 1654) << "A3 landscape";
    EXPECT_EQ(l.GetPaperOrPrintableSize(true).cy, 1169);
    EXPECT_EQ(l.GetOrientation(), 0);
  }
  // Print Setup chose A4 portrait: the printer wins and the settings learn
  // its orientation.
  const mv::PrinterHandles printer = mv::CurrentPrinterHandles();
  auto* dm = static_cast<DEVMODEW*>(GlobalLock(printer.devMode));
  dm->dmPaperSize = DMPAPER_A4;
  dm->dmOrientation = DMORIENT_PORTRAIT;
  GlobalUnlock(printer.devMode);
  setupChanged = true;
  MVPrintLayout l(doc, &setupChanged);
  EXPECT_EQ(l.GetPaperOrPrintableSize(true).cx, 827);
  EXPECT_EQ(doc.GetDocProps().PaperOrientation, 1);

  // The properties dialog's working copy: its paper goes to the printer,
  // the document's own settings stay as they are.
  setupChanged = false;
  CMVDocProps working = doc.GetDocProps();
  working.PaperWidth = 1480;
  working.PaperHeight = 2100;
  working.PaperOrientation = 1;
  l.SetDocProps(&working, true);
  EXPECT_EQ(l.GetPaperOrPrintableSize(true).cx, 583) << "A5 portrait";
  EXPECT_EQ(doc.GetDocProps().PaperWidth, 2970);
}

}  // namespace
}  // namespace printtest

namespace printtest {
namespace {

// The page setup preview's numbers come from the layout of the sheet's
// working settings, not of the document's own: a 500 x 400 mm page over
// 3 x 2 A4 sheets, over 2 x 2 landscape sheets once the working copy turns
// the paper, placed at the centred layout's offset; nothing without a printer.
TEST_F(PrintLayoutTest, PaperPreviewFollowsTheWorkingSettings) {
  MakePages(1, 500, 400);
  CMVDocProps working = doc.GetDocProps();
  PaperPreviewLayout picture = mv::PaperPreviewOf(doc, working);
  ASSERT_TRUE(picture.hasPaper);
  EXPECT_EQ(picture.pageWidth, 1968);
  EXPECT_EQ(picture.pageHeight, 1574);
  EXPECT_EQ(picture.paperWidth, 827);
  EXPECT_EQ(picture.paperHeight, 1169);
  EXPECT_EQ(picture.across, 3);
  EXPECT_EQ(picture.down, 2);
  EXPECT_EQ(picture.pageLeft, 0);

  working.PaperOrientation = 0;
  working.Justification = 4;
  picture = mv::PaperPreviewOf(doc, working);
  EXPECT_EQ(picture.paperWidth, 1169);
  EXPECT_EQ(picture.paperHeight, 827);
  EXPECT_EQ(picture.across, 2);
  EXPECT_EQ(picture.down, 2);
  EXPECT_GT(picture.pageLeft, 0) << "centred in the slack";
  EXPECT_EQ(doc.GetDocProps().PaperOrientation, 1) << "the document keeps its own";

  struct NoPrinters : mv::PrintProvider {
    std::vector<mv::PrinterInfo> Printers() override { return {}; }
    mv::Status Submit(const std::u16string&, const std::string&, const std::u16string&, int) override {
      return mv::Error{"no printer"};
    }
  };
  mv::SetPrintProvider(std::make_unique<NoPrinters>());
  mv::ResetCurrentPrinterHandles();
  EXPECT_FALSE(mv::PaperPreviewOf(doc, working).hasPaper);
}

}  // namespace
}  // namespace printtest
