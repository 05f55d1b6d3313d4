#include <filesystem>

#include "platform/controls/common_dialogs.h"
#include "platform/controls/tests/controls_test_support.h"

namespace mv::testing {
namespace {

struct Submitted {
  std::u16string printer;
  std::string path;
  int copies;
};

class FakePrinters final : public PrintProvider {
 public:
  FakePrinters(std::vector<PrinterInfo> printers, std::vector<Submitted>* log) : m_printers(std::move(printers)), m_log(log) {}
  std::vector<PrinterInfo> Printers() override { return m_printers; }
  Status Submit(const std::u16string& name, const std::string& path, const std::u16string&, int copies) override {
    m_log->push_back({name, path, copies});
    return Status::Ok();
  }

 private:
  std::vector<PrinterInfo> m_printers;
  std::vector<Submitted>* m_log;
};

PrinterInfo Printer(const char16_t* name, bool isDefault, short defaultPaper) {
  PrinterInfo p;
  p.name = name;
  p.location = std::u16string(u"Room of ") + name;
  p.comment = u"Laser";
  p.isDefault = isDefault;
  p.dpi = 300;
  p.papers = {PaperInfo{DMPAPER_A4, u"A4", 2100, 2970, 42, 42, 42, 42}, PaperInfo{DMPAPER_LETTER, u"Letter", 2159, 2794},
              PaperInfo{DMPAPER_A5, u"A5", 1480, 2100, 50, 40, 30, 20}};
  p.defaultPaper = defaultPaper;
  return p;
}

class PrintDialogTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    SetPrintProvider(std::make_unique<FakePrinters>(
        std::vector<PrinterInfo>{Printer(u"Lab", false, DMPAPER_A4), Printer(u"Office", true, DMPAPER_LETTER)}, &m_submitted));
    m_pd = PRINTDLGW{};
    m_pd.lStructSize = sizeof m_pd;
    m_pd.hwndOwner = m_parent;
    m_pd.nMinPage = 1;
    m_pd.nMaxPage = 9;
    m_pd.nCopies = 1;
  }
  void TearDown() override {
    for (HGLOBAL h : {m_pd.hDevMode, m_pd.hDevNames})
      if (h) GlobalFree(h);
    SetMessageBoxAnswerer(nullptr);
    SetPrintProvider(nullptr);
    ControlTest::TearDown();
  }
  static void Alt(UINT vk) {
    input::KeyDown(VK_MENU);
    input::Key(vk);
    input::KeyUp(VK_MENU);
  }
  DEVMODEW DevMode() const {
    const auto* dm = static_cast<const DEVMODEW*>(GlobalLock(m_pd.hDevMode));
    DEVMODEW copy = *dm;
    GlobalUnlock(m_pd.hDevMode);
    return copy;
  }

  std::vector<Submitted> m_submitted;
  PRINTDLGW m_pd{};
};

TEST_F(PrintDialogTest, DefaultPrinterWithoutADialog) {
  m_pd.Flags = PD_RETURNDEFAULT;
  ASSERT_TRUE(PrintDlgW(&m_pd));
  EXPECT_EQ(DeviceNameOf(m_pd.hDevNames), u"Office");
  const DEVMODEW dm = DevMode();
  EXPECT_EQ(dm.dmPaperSize, DMPAPER_LETTER);
  EXPECT_EQ(dm.dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(std::u16string(dm.dmDeviceName), u"Office");
  // Asking again with blocks in hand is the caller's mistake.
  EXPECT_FALSE(PrintDlgW(&m_pd));
  EXPECT_EQ(CommDlgExtendedError(), PDERR_RETDEFFAILURE);

  // The papers of a printer, as DeviceCapabilities reports them.
  ASSERT_EQ(DeviceCapabilitiesW(u"Lab", nullptr, DC_PAPERS, nullptr, nullptr), 3);
  WORD codes[3] = {};
  POINT sizes[3] = {};
  DeviceCapabilitiesW(u"Lab", nullptr, DC_PAPERS, reinterpret_cast<LPWSTR>(codes), nullptr);
  DeviceCapabilitiesW(u"Lab", nullptr, DC_PAPERSIZE, reinterpret_cast<LPWSTR>(sizes), nullptr);
  EXPECT_EQ(codes[2], DMPAPER_A5);
  EXPECT_EQ(sizes[2].x, 1480);
  EXPECT_EQ(sizes[2].y, 2100);
  EXPECT_EQ(DeviceCapabilitiesW(u"Nowhere", nullptr, DC_PAPERS, nullptr, nullptr), -1);
}

TEST_F(PrintDialogTest, KeyboardChoosesPrinterRangeAndCopies) {
  // The printer list has the focus: Up picks "Lab".
  input::Key(VK_UP);
  Alt('F');
  input::Text(u"2");
  Alt('T');
  input::Text(u"3");
  Alt('C');
  input::Text(u"2");
  Alt('O');
  input::Key(VK_RETURN);
  ASSERT_TRUE(PrintDlgW(&m_pd));
  EXPECT_EQ(DeviceNameOf(m_pd.hDevNames), u"Lab");
  EXPECT_EQ(m_pd.Flags & (PD_PAGENUMS | PD_SELECTION | PD_COLLATE | PD_PRINTTOFILE), PD_PAGENUMS | PD_COLLATE);
  EXPECT_EQ(m_pd.nFromPage, 2);
  EXPECT_EQ(m_pd.nToPage, 3);
  EXPECT_EQ(m_pd.nCopies, 2);
  EXPECT_EQ(DevMode().dmPaperSize, DMPAPER_A4);

  // A page outside the range is refused with a message; the dialog stays.
  std::vector<std::u16string> messages;
  SetMessageBoxAnswerer([&](const MessageBoxRequest& r) {
    messages.push_back(r.text);
    return IDOK;
  });
  Alt('T');
  input::Text(u"12");
  input::Key(VK_RETURN);
  input::Key(VK_ESCAPE);
  EXPECT_FALSE(PrintDlgW(&m_pd));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], u"This value is not within the page range.\nEnter a number between 1 and 9.");
  EXPECT_EQ(m_pd.nToPage, 3);  // unchanged by the cancelled dialog
}

TEST_F(PrintDialogTest, ReturnedContextPrintsToAFileForTheProvider) {
  m_pd.Flags = PD_RETURNDC | PD_USEDEVMODECOPIES;
  m_pd.nCopies = 3;
  input::Key(VK_RETURN);
  ASSERT_TRUE(PrintDlgW(&m_pd));
  ASSERT_NE(m_pd.hDC, nullptr);
  // With no settings yet the dialog starts from nCopies; the count goes
  // into the DEVMODE.
  EXPECT_EQ(DevMode().dmCopies, 3);
  EXPECT_EQ(m_pd.nCopies, 1);
  EXPECT_EQ(GetDeviceCaps(m_pd.hDC, LOGPIXELSX), 300);
  // Letter at 300 dpi.
  EXPECT_NEAR(GetDeviceCaps(m_pd.hDC, PHYSICALWIDTH), 2550, 2);
  DOCINFOW doc{sizeof(DOCINFOW), u"test", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(m_pd.hDC, &doc), 0);
  StartPage(m_pd.hDC);
  TextOutW(m_pd.hDC, 300, 300, u"Printed", 7);
  EndPage(m_pd.hDC);
  EndDoc(m_pd.hDC);
  DeleteDC(m_pd.hDC);
  const std::string path = LastPrintOutputPath();
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_TRUE(ThePrintProvider().Submit(DeviceNameOf(m_pd.hDevNames), path, u"test", DevMode().dmCopies).ok());
  ASSERT_EQ(m_submitted.size(), 1u);
  EXPECT_EQ(m_submitted[0].printer, u"Office");
  EXPECT_EQ(m_submitted[0].copies, 3);
  std::filesystem::remove(path);
}

TEST_F(PrintDialogTest, PageSetupChoosesPaperOrientationAndMargins) {
  PAGESETUPDLGW psd{};
  psd.lStructSize = sizeof psd;
  psd.hwndOwner = m_parent;
  psd.Flags = PSD_INHUNDREDTHSOFMILLIMETERS | PSD_MARGINS;
  psd.rtMargin = RECT{2000, 2000, 2000, 2000};
  // Paper list first: Down from Letter (Office's default) is A5.
  input::Key(VK_DOWN);
  Alt('A');
  Alt('L');
  input::Text(u"12.5");
  input::Key(VK_RETURN);
  ASSERT_TRUE(PageSetupDlgW(&psd));
  EXPECT_EQ(psd.ptPaperSize.x, 21000);
  EXPECT_EQ(psd.ptPaperSize.y, 14800);
  EXPECT_EQ(psd.rtMargin.left, 1250);
  EXPECT_EQ(psd.rtMargin.top, 2000);
  EXPECT_EQ(psd.rtMinMargin.left, 400);  // the portrait top edge becomes the left one
  auto* dm = static_cast<const DEVMODEW*>(GlobalLock(psd.hDevMode));
  EXPECT_EQ(dm->dmPaperSize, DMPAPER_A5);
  EXPECT_EQ(dm->dmOrientation, DMORIENT_LANDSCAPE);
  GlobalUnlock(psd.hDevMode);
  EXPECT_EQ(DeviceNameOf(psd.hDevNames), u"Office");

  // Margins wider than the paper are refused.
  std::vector<std::u16string> messages;
  SetMessageBoxAnswerer([&](const MessageBoxRequest& r) {
    messages.push_back(r.text);
    return IDOK;
  });
  Alt('L');
  input::Text(u"300");
  input::Key(VK_RETURN);
  input::Key(VK_ESCAPE);
  EXPECT_FALSE(PageSetupDlgW(&psd));
  EXPECT_EQ(messages.size(), 1u);
  GlobalFree(psd.hDevMode);
  GlobalFree(psd.hDevNames);
}

TEST_F(PrintDialogTest, PrintSetupChoosesPrinterAndPaper) {
  m_pd.Flags = PD_PRINTSETUP;
  bool marginsShown = true;
  OnParent() = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_APP) return std::nullopt;
    HWND dialog = FindWindowW(WC_DIALOG, nullptr);
    marginsShown = IsWindowVisible(GetDlgItem(dialog, kSetupLeft));
    return 0;
  };
  PostMessageW(m_parent, WM_APP, 0, 0);
  Alt('P');
  input::Key(VK_UP);  // Office -> Lab
  Alt('A');
  input::Key(VK_RETURN);
  ASSERT_TRUE(PrintDlgW(&m_pd));
  EXPECT_FALSE(marginsShown);
  EXPECT_EQ(DeviceNameOf(m_pd.hDevNames), u"Lab");
  EXPECT_EQ(DevMode().dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(DevMode().dmPaperSize, DMPAPER_LETTER);  // the paper chosen before, which Lab has too
}

TEST_F(PrintDialogTest, NoPrintersIsAnError) {
  SetPrintProvider(std::make_unique<FakePrinters>(std::vector<PrinterInfo>{}, &m_submitted));
  EXPECT_FALSE(PrintDlgW(&m_pd));
  EXPECT_EQ(CommDlgExtendedError(), PDERR_NODEVICES);
  m_pd.lStructSize = 4;
  EXPECT_FALSE(PrintDlgW(&m_pd));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
}

}  // namespace
}  // namespace mv::testing
