// Print Setup: the dialog's printer, paper and orientation become the
// printer every job starts from, and the active drawing follows them.

#include "view/printing/print_setup.h"

#include <gtest/gtest.h>

#include "model/document/doc_props.h"
#include "model/document/mv_document.h"
#include "platform/afx/afx_preview.h"
#include "platform/user/headless.h"
#include "printing_fixture.h"
#include "view/printing/print_drawing_view.h"
#include "view/printing/view_printer.h"
#include "view/printing/print_layout.h"
#include "view/printing/printer_handles.h"

namespace printtest {
namespace {

void Alt(char letter) {
  mv::input::KeyDown(VK_MENU);
  mv::input::Key(static_cast<UINT>(letter));
  mv::input::KeyUp(VK_MENU);
}

struct ChosenPaper {
  short code = 0;
  bool landscape = false;
};

ChosenPaper CurrentPaper() {
  const mv::PrinterHandles current = mv::CurrentPrinterHandles();
  ChosenPaper out;
  if (const auto* dm = static_cast<const DEVMODEW*>(GlobalLock(current.devMode))) {
    out.code = dm->dmPaperSize;
    out.landscape = dm->dmOrientation == DMORIENT_LANDSCAPE;
    GlobalUnlock(current.devMode);
  }
  return out;
}

class PrintSetup : public PrintingWindows {
 protected:
  // A4 portrait page that follows the printer's paper.
  CMavelDoc& PrinterPaperDocument() {
    CMavelDoc* doc = NewDocument();
    EXPECT_NE(doc, nullptr);
    CMVDocProps& props = doc->GetModel().GetDocProps();
    props.SetPaperKind(CMVDocProps::kPaperPrinter);
    props.PaperWidth = 2100;
    props.PaperHeight = 2970;
    doc->SetModifiedFlag(FALSE);
    return *doc;
  }
};

TEST_F(PrintSetup, APageThatFollowsThePrinterTakesTheChosenPaperAndOrientation) {
  CMavelDoc& doc = PrinterPaperDocument();
  CMVDocument& model = doc.GetModel();
  // Size: A4 -> A3 (the list is A3, A4, A5, Letter), then landscape.
  Alt('Z');
  mv::input::Key(VK_UP);
  Alt('A');
  mv::input::Key(VK_RETURN);
  ASSERT_TRUE(mv::RunPrintSetup(m_frame->GetSafeHwnd(), &doc));

  const ChosenPaper chosen = CurrentPaper();
  EXPECT_EQ(chosen.code, DMPAPER_A3) << "every later job starts from the chosen paper";
  EXPECT_TRUE(chosen.landscape);
  const CMVDocProps& props = model.GetDocProps();
  EXPECT_EQ(props.PaperWidth, 2970);
  EXPECT_EQ(props.PaperHeight, 4200);
  EXPECT_EQ(props.GetOrientation(), 0);
  EXPECT_DOUBLE_EQ(model.GetPageWidth(), 4200);
  EXPECT_DOUBLE_EQ(model.GetPageHeight(), 2970);
  EXPECT_TRUE(doc.IsPrinterSetupChanged());
  EXPECT_TRUE(doc.IsModified());
  // The page is the paper now: one sheet, landscape.
  MVPrintLayout& layout = mv::GetPrintLayout(doc);
  EXPECT_EQ(layout.GetSheetCount(), 1u);
  EXPECT_EQ(layout.GetAcross(), 1);
  EXPECT_GT(layout.GetPaperOrPrintableSize(true).cx, layout.GetPaperOrPrintableSize(true).cy);
}

TEST_F(PrintSetup, APageOfItsOwnSizeStaysButThePrinterPaperWinsFromNowOn) {
  CMavelDoc& doc = *NewDocument();
  CMVDocument& model = doc.GetModel();
  SetPageSizeMm(model, 300, 200);
  model.GetDocProps().PaperOrientation = 1;
  const double width = model.GetPageWidth(), height = model.GetPageHeight();
  Alt('A');
  mv::input::Key(VK_RETURN);
  ASSERT_TRUE(mv::RunPrintSetup(m_frame->GetSafeHwnd(), &doc));
  EXPECT_DOUBLE_EQ(model.GetPageWidth(), width);
  EXPECT_DOUBLE_EQ(model.GetPageHeight(), height);
  EXPECT_TRUE(doc.IsPrinterSetupChanged());
  // The layout keeps the printer's landscape A4 and tells the settings.
  EXPECT_EQ(model.GetDocProps().PaperOrientation, 0);
  const SIZE paper = mv::GetPrintLayout(doc).GetPaperOrPrintableSize(true);
  EXPECT_GT(paper.cx, paper.cy);
  EXPECT_TRUE(CurrentPaper().landscape);
}

TEST_F(PrintSetup, CancelChangesNothing) {
  CMavelDoc& doc = PrinterPaperDocument();
  const mv::PrinterHandles before = mv::CurrentPrinterHandles();
  Alt('Z');
  mv::input::Key(VK_UP);
  mv::input::Key(VK_ESCAPE);
  EXPECT_FALSE(mv::RunPrintSetup(m_frame->GetSafeHwnd(), &doc));
  const mv::PrinterHandles after = mv::CurrentPrinterHandles();
  EXPECT_EQ(after.devMode, before.devMode);
  EXPECT_EQ(CurrentPaper().code, DMPAPER_A4);
  EXPECT_FALSE(doc.IsPrinterSetupChanged());
  EXPECT_FALSE(doc.IsModified());
  EXPECT_DOUBLE_EQ(doc.GetModel().GetPageWidth(), 2100);
}

TEST_F(PrintSetup, WithoutADrawingOnlyThePrinterChanges) {
  Alt('P');
  mv::input::Key(VK_DOWN);  // Plotter -> Office
  mv::input::Key(VK_RETURN);
  ASSERT_TRUE(mv::RunPrintSetup(m_frame->GetSafeHwnd(), nullptr));
  EXPECT_EQ(mv::DeviceNameOf(mv::CurrentPrinterHandles().devNames), u"Office");
}

TEST_F(PrintSetup, TheNextPrintDialogOffersThePrinterChosenInPrintSetup) {
  CMavelDoc& doc = TwoWidePages();
  ASSERT_EQ(mv::DeviceNameOf(mv::GetPrintLayout(doc).GetDevNames()), u"Plotter");
  Alt('P');
  mv::input::Key(VK_DOWN);  // Plotter -> Office
  mv::input::Key(VK_RETURN);
  // The drawing was not active: its layout still holds the earlier printer.
  ASSERT_TRUE(mv::RunPrintSetup(m_frame->GetSafeHwnd(), nullptr));
  const HGLOBAL chosen = mv::CurrentPrinterHandles().devMode;
  std::u16string offered;
  mv::SetPrintDialog([&offered](CPrintInfo& info) {
    offered = info.m_strPrinterName.GetString();
    return true;  // the user takes what the dialog offers
  });
  ViewOf(doc)->SendMessage(WM_COMMAND, MVViewPrinter::kCmdPrint);
  mv::SetPrintDialog(nullptr);
  EXPECT_EQ(offered, u"Office");
  ASSERT_EQ(m_jobs.size(), 1u);
  EXPECT_EQ(m_jobs[0].printer, u"Office");
  EXPECT_EQ(mv::CurrentPrinterHandles().devMode, chosen) << "the setup's settings stay the selection";
  EXPECT_EQ(mv::GetPrintLayout(doc).GetDevMode(), chosen);
}

TEST_F(PrintSetup, ThePaperSizeADevModeNames) {
  struct Case {
    const char* name;
    DWORD fields;
    short code, width, length;
    const char16_t* device;
    SIZE want;
  };
  const Case cases[] = {
      {"a listed code through the device's list", DM_PAPERSIZE, DMPAPER_A5, 0, 0, u"Plotter", {1480, 2100}},
      {"a code the device does not list", DM_PAPERSIZE, DMPAPER_LEGAL, 0, 0, u"Plotter", {0, 0}},
      {"a code without a device", DM_PAPERSIZE, DMPAPER_A5, 0, 0, u"", {0, 0}},
      {"user-defined with both fields", DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH, DMPAPER_USER, 1000, 1500,
       u"Plotter", {1000, 1500}},
      {"user-defined without its fields has no size", DM_PAPERSIZE | DM_PAPERWIDTH, DMPAPER_USER, 1000, 0,
       u"Plotter", {0, 0}},
      {"no code: the two fields", DM_PAPERWIDTH | DM_PAPERLENGTH, 0, 800, 900, u"", {800, 900}},
      {"no code and one field", DM_PAPERWIDTH, 0, 800, 0, u"Plotter", {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DEVMODEW dm{};
    dm.dmFields = c.fields;
    dm.dmPaperSize = c.code;
    dm.dmPaperWidth = c.width;
    dm.dmPaperLength = c.length;
    const SIZE got = mv::ChosenPaperSize(dm, c.device);
    EXPECT_EQ(got.cx, c.want.cx);
    EXPECT_EQ(got.cy, c.want.cy);
  }
}

}  // namespace
}  // namespace printtest
