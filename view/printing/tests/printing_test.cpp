// Printing a drawing through its window: the sheets of the PDF that reaches
// the printer against the program's own rendering of the pages, the sheet
// range of the print-current-page command, cancelling, the view's state
// after printing, and print preview in the headless window system.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/dc/gdiplus_dc.h"
#include "core/dc/mv_tool.h"
#include "model/document/doc_props.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/shapes/paint.h"
#include "model/text/text_object.h"
#include "platform/afx/afx_doc_manager.h"
#include "platform/base/utf16.h"
#include "platform/gdi/dib32.h"
#include "platform/user/headless.h"
#include "printing_fixture.h"
#include "view/commands/scroll_history.h"
#include "view/commands/scroll_placement.h"
#include "view/printing/print_layout.h"
#include "view/printing/print_drawing_view.h"
#include "view/printing/print_preview_view.h"
#include "view/printing/printing_dialog.h"

namespace printtest {
namespace {

constexpr int kDpi = 100;  // the "Plotter" test printer

struct Pixels {
  int width = 0, height = 0;
  std::vector<COLORREF> rgb;
  COLORREF At(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};

// The page through the program's own drawing context at the printer's
// resolution: what each sheet shows a part of.
Pixels RenderPage(CMVDocument& doc, CMVPage& page, int width, int height) {
  std::uint8_t* bits = nullptr;
  HBITMAP bitmap = mv::CreateTopDownDib32(width, height, &bits);
  HDC device = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(device, bitmap);
  const RECT all{0, 0, width, height};
  ::FillSolidRect(device, &all, RGB(255, 255, 255));
  {
    CMVGdiPlusDC dc(&doc.GetIndexDecoder(), device);
    CMVTool tool(kDpi, kDpi, nullptr);
    tool.SetScale(1, 1);
    tool.AttachDC(&dc);
    tool.SetVisibleRect(all, false);
    page.Draw(tool, false);
  }
  Pixels out{width, height, {}};
  for (int i = 0; i < width * height; ++i) out.rgb.push_back(RGB(bits[4 * i + 2], bits[4 * i + 1], bits[4 * i]));
  SelectObject(device, old);
  DeleteDC(device);
  DeleteObject(bitmap);
  return out;
}

// One page of a PDF as poppler renders it at the printer's resolution.
bool RenderPdfPage(const std::string& pdf, int number, const std::string& stem, Pixels& out) {
  const std::string n = std::to_string(number);
  const std::string cmd = "pdftoppm -r " + std::to_string(kDpi) + " -png -singlefile -f " + n + " -l " + n + " '" +
                          pdf + "' '" + stem + "' 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return false;
  cairo_surface_t* png = cairo_image_surface_create_from_png((stem + ".png").c_str());
  if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(png);
    return false;
  }
  out.width = cairo_image_surface_get_width(png);
  out.height = cairo_image_surface_get_height(png);
  const unsigned char* data = cairo_image_surface_get_data(png);
  const int stride = cairo_image_surface_get_stride(png);
  out.rgb.clear();
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) {
      const unsigned char* p = data + y * stride + x * 4;
      out.rgb.push_back(RGB(p[2], p[1], p[0]));
    }
  cairo_surface_destroy(png);
  return true;
}

int PdfPageCount(const std::string& pdf) {
  const std::string cmd = "pdfinfo '" + pdf + "' 2>/dev/null | sed -n 's/^Pages: *//p'";
  std::FILE* pipe = ::popen(cmd.c_str(), "r");
  if (!pipe) return -1;
  int pages = -1;
  if (std::fscanf(pipe, "%d", &pages) != 1) pages = -1;
  ::pclose(pipe);
  return pages;
}

bool Near(COLORREF a, COLORREF b) {
  return std::abs(int(GetRValue(a)) - GetRValue(b)) <= 48 && std::abs(int(GetGValue(a)) - GetGValue(b)) <= 48 &&
         std::abs(int(GetBValue(a)) - GetBValue(b)) <= 48;
}

class Printing : public PrintingWindows {
 protected:
  void SetUp() override {
    PrintingWindows::SetUp();
    if (std::system("command -v pdftoppm >/dev/null 2>&1 && command -v pdfinfo >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "pdftoppm and pdfinfo (poppler-utils) are not installed";
  }

  // Every sheet of the job against the part of its page the layout puts
  // there; `firstPage` is the page of the job's first sheet.
  void ExpectSheetsShowTheirPages(CMavelDoc& doc, const SubmittedJob& job, unsigned firstSheet, int sheets) {
    MVPrintLayout& layout = mv::GetPrintLayout(doc);
    CMVDocument& model = doc.GetModel();
    ASSERT_EQ(PdfPageCount(job.keptPath), sheets);
    const SIZE pageSize = layout.GetPageSize();
    for (int i = 0; i < sheets; ++i) {
      const unsigned sheet = firstSheet + static_cast<unsigned>(i);
      SCOPED_TRACE("sheet " + std::to_string(sheet + 1));
      Pixels printed;
      ASSERT_TRUE(RenderPdfPage(job.keptPath, i + 1, (m_dir / ("sheet" + std::to_string(sheet))).string(), printed));
      // A4 is 826.8 x 1169.3 dots: poppler rounds up.
      EXPECT_NEAR(printed.width, 827, 1);
      EXPECT_NEAR(printed.height, 1169, 1);
      std::int32_t first = 0, last = 0;
      layout.GetSheetPageRange(sheet, first, last);
      ASSERT_EQ(first, last);
      const Pixels page = RenderPage(model, *model.GetPageAt(first), pageSize.cx, pageSize.cy);
      RECT r{}, p{};
      layout.GetSheetRects(sheet, first, r, p, true);
      int differing = 0, inked = 0;
      for (int y = 0; y < printed.height; ++y)
        for (int x = 0; x < printed.width; ++x) {
          COLORREF want = RGB(255, 255, 255);
          const int px = x - r.left + p.left, py = y - r.top + p.top;
          if (x >= r.left && x < r.right && y >= r.top && y < r.bottom && px < page.width && py < page.height)
            want = page.At(px, py);
          if (want != RGB(255, 255, 255)) ++inked;
          if (!Near(want, printed.At(x, y))) ++differing;
        }
      EXPECT_GT(inked, 10000) << "the sheet should show some of the boxes";
      // Edges of the boxes rasterise a little differently.
      EXPECT_LE(differing, printed.width * printed.height / 200) << differing << " pixels differ";
    }
  }
};

TEST_F(Printing, SheetsOfWidePagesMatchThePagesOnScreen) {
  CMavelDoc& doc = TwoWidePages();
  CPrintingMavelView* view = ViewOf(doc);
  ASSERT_NE(view, nullptr);
  view->SendMessage(WM_COMMAND, MVViewPrinter::kCmdPrintDirect);
  ASSERT_EQ(m_jobs.size(), 1u) << (m_boxes.empty() ? std::u16string() : m_boxes.back()).size();
  EXPECT_EQ(m_jobs[0].printer, u"Plotter");
  MVPrintLayout& layout = mv::GetPrintLayout(doc);
  EXPECT_EQ(layout.GetAcross(), -2);
  EXPECT_EQ(layout.GetDown(), 1);
  ExpectSheetsShowTheirPages(doc, m_jobs[0], 0, 4);
}

TEST_F(Printing, ThePrinterChosenInTheDialogTakesTheJobAtItsResolutionAndMargins) {
  CMavelDoc& doc = TwoWidePages();
  mv::SetPrintDialog([](CPrintInfo& info) {
    info.m_strPrinterName = u"Office";
    return true;
  });
  ViewOf(doc)->SendMessage(WM_COMMAND, MVViewPrinter::kCmdPrint);
  mv::SetPrintDialog(nullptr);
  ASSERT_EQ(m_jobs.size(), 1u);
  EXPECT_EQ(m_jobs[0].printer, u"Office");
  MVPrintLayout& layout = mv::GetPrintLayout(doc);
  double dpiX = 0, dpiY = 0;
  layout.GetResolution(dpiX, dpiY);
  EXPECT_EQ(dpiX, 300);
  EXPECT_EQ(layout.GetPrintableOffset().x, 59) << "5 mm at 300 dpi";
  ASSERT_EQ(PdfPageCount(m_jobs[0].keptPath), 4);
  // The first sheet shows the page from the paper's corner: the red box
  // starts 2 cm from the paper's edges; the unprintable margin stays white.
  Pixels sheet;
  ASSERT_TRUE(RenderPdfPage(m_jobs[0].keptPath, 1, (m_dir / "office").string(), sheet));
  auto at = [&](double xMm, double yMm) { return sheet.At(int(xMm / 25.4 * kDpi), int(yMm / 25.4 * kDpi)); };
  EXPECT_TRUE(Near(at(22, 22), RGB(220, 30, 30)));
  EXPECT_EQ(at(18, 22), RGB(255, 255, 255));
  EXPECT_EQ(at(22, 18), RGB(255, 255, 255));
  EXPECT_TRUE(Near(at(178, 148), RGB(220, 30, 30)));
  EXPECT_EQ(at(182, 148), RGB(255, 255, 255));
}

TEST_F(Printing, PrintToFileKeepsTheSheetsInTheChosenFileAndSendsNothing) {
  CMavelDoc& doc = TwoWidePages();
  mv::SetPrintDialog([](CPrintInfo& info) {
    info.m_bPrintToFile = TRUE;
    info.m_nFromPage = 2;
    info.m_nToPage = 3;
    return true;
  });
  const std::string target = (m_dir / "sheets.pdf").string();
  std::vector<std::u16string> asked;
  mv::SetFilePrompt([&](mv::FilePromptRequest& request) {
    asked.push_back(request.title.GetString());
    request.fileName = mv::Utf8ToUtf16(target).c_str();
    return true;
  });
  ViewOf(doc)->SendMessage(WM_COMMAND, MVViewPrinter::kCmdPrint);
  mv::SetPrintDialog(nullptr);
  mv::SetFilePrompt(nullptr);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_TRUE(m_jobs.empty());
  ASSERT_TRUE(std::filesystem::exists(target));
  ExpectSheetsShowTheirPages(doc, SubmittedJob{u"", u"", 1, target}, 1, 2);

  // Cancelling the file dialog prints nothing.
  std::filesystem::remove(target);
  mv::SetPrintDialog([](CPrintInfo& info) {
    info.m_bPrintToFile = TRUE;
    return true;
  });
  mv::SetFilePrompt([](mv::FilePromptRequest&) { return false; });
  ViewOf(doc)->SendMessage(WM_COMMAND, MVViewPrinter::kCmdPrint);
  mv::SetPrintDialog(nullptr);
  mv::SetFilePrompt(nullptr);
  EXPECT_FALSE(std::filesystem::exists(target));
  EXPECT_TRUE(m_boxes.empty());
}

TEST_F(Printing, PagesPlacedFourToASheetLandInRowOrder) {
  CMavelDoc* doc = NewDocument();
  ASSERT_NE(doc, nullptr);
  CMVDocument& model = doc->GetModel();
  for (int i = 1; i < 5; ++i) (void)model.AddPage(u"Page");
  SetPageSizeMm(model, 100, 140);
  model.GetDocProps().UsePlacing = 1;
  const COLORREF kColours[5] = {RGB(220, 30, 30), RGB(30, 40, 210), RGB(20, 160, 60), RGB(230, 160, 0),
                                RGB(130, 0, 160)};
  for (int i = 0; i < 5; ++i) AddBox(model, *model.GetPageAt(i), 100, 100, 900, 1300, kColours[i]);
  ViewOf(*doc)->SendMessage(WM_COMMAND, MVViewPrinter::kCmdPrintDirect);
  ASSERT_EQ(m_jobs.size(), 1u);
  ASSERT_EQ(PdfPageCount(m_jobs[0].keptPath), 2) << "four pages on the first sheet, the fifth on the second";
  MVPrintLayout& layout = mv::GetPrintLayout(*doc);
  for (int sheet = 0; sheet < 2; ++sheet) {
    Pixels printed;
    ASSERT_TRUE(RenderPdfPage(m_jobs[0].keptPath, sheet + 1, (m_dir / "placed").string(), printed));
    std::int32_t first = 0, last = 0;
    layout.GetSheetPageRange(static_cast<unsigned>(sheet), first, last);
    for (std::int32_t position = first; position <= last; ++position) {
      SCOPED_TRACE("page " + std::to_string(position + 1));
      RECT r{}, p{};
      layout.GetSheetRects(static_cast<unsigned>(sheet), position, r, p, true);
      EXPECT_EQ(r.left, 393 * (position % 4 % 2));
      EXPECT_EQ(r.top, 551 * (position % 4 / 2));
      // The box fills the page but for a 1 cm border.
      const int insetX = (r.right - r.left) / 10, insetY = (r.bottom - r.top) / 14;
      EXPECT_TRUE(Near(printed.At((r.left + r.right) / 2, (r.top + r.bottom) / 2), kColours[position]));
      EXPECT_TRUE(Near(printed.At(r.left + insetX + 3, r.top + insetY + 3), kColours[position]));
      EXPECT_EQ(printed.At(r.left + insetX - 3, r.top + insetY + 3), RGB(255, 255, 255));
    }
  }
}

TEST_F(Printing, PrintCurrentPagePrintsOnlyThatPagesSheets) {
  CMavelDoc& doc = TwoWidePages();
  CPrintingMavelView* view = ViewOf(doc);
  view->ShowPage(*doc.GetModel().GetPageAt(1));
  view->SendMessage(WM_COMMAND, MVViewPrinter::kCmdPrintCurrentPage);
  ASSERT_EQ(m_jobs.size(), 1u);
  ExpectSheetsShowTheirPages(doc, m_jobs[0], 2, 2);
  EXPECT_FALSE(mv::GetPrintLayout(doc).IsSinglePage());
}

TEST_F(Printing, TheViewIsAsBeforeAfterPrinting) {
  CMavelDoc& doc = TwoWidePages();
  CPrintingMavelView* view = ViewOf(doc);
  CMVPage* shown = view->GetViewPage();
  view->SetZoomFactor(1.5);
  view->GetMapper().SetScale(1, 1.5);
  view->GetMapper().SetDeviceOrigin(17, -40);
  const CMVTool before = view->GetMapper();
  view->SendMessage(WM_COMMAND, MVViewPrinter::kCmdPrintDirect);
  ASSERT_EQ(m_jobs.size(), 1u);
  EXPECT_EQ(view->GetZoomFactor(), 1.5);
  EXPECT_EQ(view->GetViewPage(), shown);
  const CMVTool& after = view->GetMapper();
  EXPECT_EQ(after.m_deviceOrigin.x, 17);
  EXPECT_EQ(after.m_deviceOrigin.y, -40);
  EXPECT_EQ(after.m_zoom, before.m_zoom);
  EXPECT_EQ(after.m_pixelsPerUnit.x, before.m_pixelsPerUnit.x);
  EXPECT_EQ(after.GetDC(), nullptr);
}

// Sets the user-abort flag when the job's message pump reaches it, as the
// printing dialog's Cancel does.
LRESULT CancelProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 7) {
    mv::PrintUserAbortFlag() = 1;
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

TEST_F(Printing, CancelStopsTheJobBeforeTheNextSheetAndSendsNothing) {
  CMavelDoc& doc = TwoWidePages();
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = CancelProc;
  wc.lpszClassName = u"PrintCancelTest";
  ASSERT_NE(RegisterClassExW(&wc), 0);
  HWND canceller = CreateWindowExW(0, u"PrintCancelTest", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(canceller, nullptr);
  PostMessageW(canceller, WM_USER + 7, 0, 0);
  EXPECT_FALSE(ViewOf(doc)->GetPrinter().PrintDocument(true));
  EXPECT_TRUE(m_jobs.empty());
  EXPECT_TRUE(m_boxes.empty()) << "a cancel is no failure";
  EXPECT_TRUE(m_frame->IsWindowEnabled());
  DestroyWindow(canceller);
}

TEST_F(Printing, SheetRangeOfTheCurrentPage) {
  struct Case {
    const char* name;
    int pages;
    double width, height;
    int usePlacing;
    int index;
    UINT min, max;
  };
  const Case kCases[] = {
      {"three pages over four sheets each, the second", 3, 300, 400, 0, 1, 5, 8},
      {"three pages on one sheet, the second", 3, 60, 90, 1, 1, 1, 1},
      {"a page a sheet, the third", 3, 100, 100, 0, 2, 3, 3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMavelDoc* doc = NewDocument();
    ASSERT_NE(doc, nullptr);
    CMVDocument& model = doc->GetModel();
    for (int i = 1; i < c.pages; ++i) (void)model.AddPage(u"Page");
    SetPageSizeMm(model, c.width, c.height);
    model.GetDocProps().UsePlacing = static_cast<std::uint8_t>(c.usePlacing);
    MVPrintLayout& layout = mv::GetPrintLayout(*doc);
    layout.SetSinglePage(c.index);
    CPrintInfo info;
    info.m_bDirect = TRUE;
    ASSERT_TRUE(ViewOf(*doc)->OnPreparePrinting(&info));
    EXPECT_EQ(info.GetMinPage(), c.min);
    EXPECT_EQ(info.GetMaxPage(), c.max);
    layout.ClearSinglePage();
    doc->OnCloseDocument();
  }
}

TEST_F(Printing, PreviewOpensAtTheShownPagesNumberAndGivesTheWindowBack) {
  CMavelDoc& doc = TwoWidePages();
  CPrintingMavelView* view = ViewOf(doc);
  view->ShowPage(*doc.GetModel().GetPageAt(1));
  CFrameWnd* frame = view->GetParentFrame();
  frame->SetActiveView(view);
  view->SendMessage(WM_COMMAND, MVViewPrinter::kCmdPrintPreview);
  mv::PumpMessages();
  auto* preview = dynamic_cast<CMVPrintPreviewView*>(m_frame->GetActiveView());
  ASSERT_NE(preview, nullptr) << "the preview takes the main window";
  // Index 1 plus one, not converted to that page's first sheet (3).
  EXPECT_EQ(preview->GetCurrentPage(), 2u);
  EXPECT_EQ(preview->m_pPreviewInfo->GetMaxPage(), 4u);
  EXPECT_TRUE(m_jobs.empty()) << "the preview prints nothing";
  EXPECT_TRUE(mv::IsCommandEnabled(preview, CMavelDoc::kCmdSaveCopy)) << "the drawing's commands reach its document";
  // Sheet 2 is the right half of the first page: its blue box (25.5 cm
  // from the page's left edge) lies 4.5 cm into the sheet; the red box is
  // on sheet 1 only.
  preview->UpdateWindow();
  const CRect sheet = preview->PageRect(0);
  auto screenAt = [&](double xMm, double yMm) {
    POINT at{sheet.left + static_cast<int>(sheet.Width() * xMm / 210), sheet.top + static_cast<int>(sheet.Height() * yMm / 297)};
    ::ClientToScreen(preview->GetSafeHwnd(), &at);
    return mv::ScreenPixel(at.x, at.y);
  };
  EXPECT_TRUE(Near(screenAt(45, 100), RGB(30, 40, 210)));
  EXPECT_EQ(screenAt(120, 100), RGB(255, 255, 255));
  if (HasFailure()) (void)mv::SaveScreenPng((m_dir / "preview.png").string());
  preview->OnPreviewClose();
  mv::PumpMessages();
  EXPECT_EQ(dynamic_cast<CMVPrintPreviewView*>(m_frame->GetActiveView()), nullptr);
  EXPECT_TRUE(::IsWindowVisible(frame->GetSafeHwnd()));
}

// The dark ink of the label of a pale box, where the box lands in a picture
// of its page: `toPicture` maps page millimetres to picture pixels.
struct Ink {
  int inside = 0, outside = 0;
};
template <class PixelAt, class ToPicture>
Ink LabelInk(PixelAt at, ToPicture toPicture, int width, int height) {
  const POINT a = toPicture(40.0, 40.0), b = toPicture(160.0, 110.0);
  Ink ink;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const COLORREF c = at(x, y);
      if (GetRValue(c) > 110 || GetGValue(c) > 110 || GetBValue(c) > 110) continue;
      if (x >= a.x && x < b.x && y >= a.y && y < b.y) ++ink.inside;
      else ++ink.outside;
    }
  return ink;
}

TEST_F(Printing, ShapeTextReachesThePrintedSheetAndThePreview) {
  // A pale, unlined box with a large black label on a page of 200 x 150 mm.
  CMavelDoc* created = NewDocument();
  ASSERT_NE(created, nullptr);
  CMavelDoc& doc = *created;
  CMVDocument& model = doc.GetModel();
  SetPageSizeMm(model, 200, 150);
  AddBox(model, *model.GetPageAt(0), 400, 400, 1600, 1100, RGB(200, 225, 250));
  CMVText::RegisterTextBlockMaker();
  struct Unregister {
    ~Unregister() { mv::RegisterTextBlockMaker(nullptr); }
  } unregister;
  auto* text = static_cast<CMVText*>(model.GetPageAt(0)->GetMembers().back()->EnsureTextBlock());
  ASSERT_NE(text, nullptr);
  text->SetTextString(u"Printed label", -1);
  text->NormaliseFormatCounts(nullptr);
  for (std::int32_t i = 0; i < text->GetCharacterCount(); ++i) text->GetCharacter(i)->SetSize(36);
  CPrintingMavelView* view = ViewOf(doc);
  ASSERT_NE(view, nullptr);
  view->SendMessage(WM_COMMAND, MVViewPrinter::kCmdPrintDirect);
  ASSERT_EQ(m_jobs.size(), 1u);
  Pixels printed;
  ASSERT_TRUE(RenderPdfPage(m_jobs[0].keptPath, 1, (m_dir / "label").string(), printed));
  MVPrintLayout& layout = mv::GetPrintLayout(doc);
  RECT r{}, p{};
  layout.GetSheetRects(0, 0, r, p, true);
  const auto sheetPixel = [&](double xMm, double yMm) {
    return POINT{static_cast<int>(xMm / 25.4 * kDpi) - p.left + r.left,
                 static_cast<int>(yMm / 25.4 * kDpi) - p.top + r.top};
  };
  const Ink onPaper = LabelInk([&](int x, int y) { return printed.At(x, y); }, sheetPixel, printed.width, printed.height);
  // 36 points of "Printed label" cover some thousand dots at 100 dpi.
  EXPECT_GT(onPaper.inside, 1000) << "the label is missing from the sheet";
  EXPECT_EQ(onPaper.outside, 0) << "the label lies within its box";
  EXPECT_TRUE(Near(printed.At(sheetPixel(45, 45).x, sheetPixel(45, 45).y), RGB(200, 225, 250)));

  view->GetParentFrame()->SetActiveView(view);
  view->SendMessage(WM_COMMAND, MVViewPrinter::kCmdPrintPreview);
  mv::PumpMessages();
  auto* preview = dynamic_cast<CMVPrintPreviewView*>(m_frame->GetActiveView());
  ASSERT_NE(preview, nullptr);
  preview->UpdateWindow();
  const CRect sheet = preview->PageRect(0);
  POINT corner{sheet.left, sheet.top};
  ::ClientToScreen(preview->GetSafeHwnd(), &corner);
  const double perMm = sheet.Width() / 210.0;
  const auto screenPixel = [&](double xMm, double yMm) {
    const POINT s = sheetPixel(xMm, yMm);
    return POINT{static_cast<int>(s.x * 25.4 / kDpi * perMm), static_cast<int>(s.y * 25.4 / kDpi * perMm)};
  };
  const mv::ScreenSnapshot screen;
  // The sheet's frame and shadow are dark too: only the paper counts.
  const Ink onScreen = LabelInk(
      [&](int x, int y) {
        const bool paper = x > 2 && y > 2 && x < sheet.Width() - 3 && y < sheet.Height() - 3;
        return paper ? screen.Pixel(corner.x + x, corner.y + y) : RGB(255, 255, 255);
      },
      screenPixel, sheet.Width(), sheet.Height());
  EXPECT_GT(onScreen.inside, 150) << "the label is missing from the preview";
  EXPECT_EQ(onScreen.outside, 0) << "the label lies within its box";
  if (HasFailure()) (void)mv::SaveScreenPng((m_dir / "preview.png").string());
  preview->OnPreviewClose();
  mv::PumpMessages();
}

TEST_F(Printing, EachPreviewGivesTheViewItsScrollPlaceBackThroughTheHistory) {
  CMavelDoc& doc = TwoWidePages();
  CPrintingMavelView* view = ViewOf(doc);
  ASSERT_NE(view, nullptr);
  CFrameWnd* frame = view->GetParentFrame();
  frame->SetActiveView(view);
  auto* placement = view->FindExtension<CScrollPlacement>();
  auto* history = view->FindExtension<CScrollHistory>();
  ASSERT_NE(placement, nullptr);
  ASSERT_NE(history, nullptr);
  ASSERT_TRUE(history->IsEnabled()) << "the view was activated";
  placement->ScrollToPositions(130, 70, false);
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("preview " + std::to_string(round + 1));
    view->SendMessage(WM_COMMAND, MVViewPrinter::kCmdPrintPreview);
    mv::PumpMessages();
    auto* preview = dynamic_cast<CMVPrintPreviewView*>(m_frame->GetActiveView());
    ASSERT_NE(preview, nullptr);
    EXPECT_FALSE(history->IsEnabled()) << "nothing is recorded while the preview shows";
    placement->ScrollToPositions(0, 0, false);  // what a resize under the preview might do
    preview->OnPreviewClose();
    mv::PumpMessages();
    int h = 0, v = 0;
    placement->GetScrollPositions(h, v);
    EXPECT_EQ(h, 130);
    EXPECT_EQ(v, 70);
    EXPECT_TRUE(history->IsEnabled());
    EXPECT_TRUE(history->Stack().IsEmpty()) << "the history does not grow";
  }
}

}  // namespace
}  // namespace printtest
