// The print and page-setup dialogs over the printers of the print provider.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <mutex>

#include "platform/base/utf16.h"
#include "platform/controls/common_dialogs.h"
#include "platform/controls/common_dialogs_internal.h"

namespace mv::controls_detail {
namespace {

// An internal PAGESETUPDLGW flag: the page-setup dialog runs as print setup.
constexpr DWORD kPrintSetupFlag = 0x80000000;

std::mutex& OutputMutex() {
  static std::mutex m;
  return m;
}
std::string& OutputPath() {
  static std::string path;
  return path;
}

std::string NewOutputPath() {
  static std::atomic<int> counter{0};
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
  if (ec) folder = "/tmp";
  const std::string path = (folder / ("mvprint-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".pdf")).string();
  std::lock_guard lock(OutputMutex());
  OutputPath() = path;
  return path;
}

// The printer the settings name, else the default one, else the first.
std::size_t ChoosePrinter(const std::vector<PrinterInfo>& printers, HGLOBAL devNames) {
  if (devNames) {
    auto it = FindPrinter(printers, DeviceNameOf(devNames));
    if (it != printers.end()) return static_cast<std::size_t>(it - printers.begin());
  }
  for (std::size_t i = 0; i < printers.size(); ++i)
    if (printers[i].isDefault) return i;
  return 0;
}

// Replaces the caller's blocks when they do not describe `printer`.
void StorePrinter(HGLOBAL* devMode, HGLOBAL* devNames, const PrinterInfo& printer) {
  const bool same = *devNames && *devMode && DeviceNameOf(*devNames) == printer.name;
  if (same) return;
  if (*devMode) GlobalFree(*devMode);
  if (*devNames) GlobalFree(*devNames);
  *devMode = MakeDevModeBlock(printer);
  *devNames = MakeDevNamesBlock(printer);
}

void FillPrinterCombo(HWND dialog, int id, const std::vector<PrinterInfo>& printers, std::size_t current) {
  HWND combo = GetDlgItem(dialog, id);
  for (const PrinterInfo& p : printers) SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.name.c_str()));
  SendMessageW(combo, CB_SETCURSEL, current, 0);
}

void Warn(HWND dialog, const std::u16string& text) {
  std::u16string caption(static_cast<std::size_t>(GetWindowTextLengthW(dialog)) + 1, u'\0');
  caption.resize(static_cast<std::size_t>(GetWindowTextW(dialog, caption.data(), static_cast<int>(caption.size()))));
  MessageBoxW(dialog, text.c_str(), caption.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

// ---- print ----

class PrintDialog final : public CommonDialog {
 public:
  PrintDialog(PRINTDLGW* pd, std::vector<PrinterInfo> printers, std::size_t current)
      : m_pd(pd), m_printers(std::move(printers)), m_current(current) {}

  std::size_t Chosen() const { return m_current; }

  INT_PTR Handle(HWND dialog, UINT message, WPARAM wParam, LPARAM) override {
    if (message == WM_INITDIALOG) {
      m_dialog = dialog;
      Init();
      return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    if (id == IDOK) {
      if (Accept()) EndDialog(dialog, IDOK);
      return TRUE;
    }
    if (id == IDCANCEL) {
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    }
    if (id == kPrintPrinter && code == CBN_SELCHANGE) {
      const LRESULT sel = SendDlgItemMessageW(dialog, kPrintPrinter, CB_GETCURSEL, 0, 0);
      if (sel >= 0) m_current = static_cast<std::size_t>(sel);
      ShowPrinter();
      return TRUE;
    }
    if ((id == kPrintFrom || id == kPrintTo) && code == EN_CHANGE && GetFocus() == GetDlgItem(dialog, id)) {
      CheckRadioButton(dialog, kPrintAll, kPrintPages, kPrintPages);
      return TRUE;
    }
    return FALSE;
  }

 private:
  void Init() {
    FillPrinterCombo(m_dialog, kPrintPrinter, m_printers, m_current);
    ShowPrinter();
    const DWORD f = m_pd->Flags;
    HWND toFile = GetDlgItem(m_dialog, kPrintToFile);
    if (f & PD_HIDEPRINTTOFILE) ShowWindow(toFile, SW_HIDE);
    if (f & PD_DISABLEPRINTTOFILE) EnableWindow(toFile, FALSE);
    if (f & PD_PRINTTOFILE) CheckDlgButton(m_dialog, kPrintToFile, BST_CHECKED);
    if (f & PD_NOSELECTION) EnableWindow(GetDlgItem(m_dialog, kPrintSelection), FALSE);
    if (f & PD_NOPAGENUMS)
      for (int id : {kPrintPages, kPrintFrom, kPrintTo}) EnableWindow(GetDlgItem(m_dialog, id), FALSE);
    const int range = (f & PD_PAGENUMS) && !(f & PD_NOPAGENUMS) ? kPrintPages
                      : (f & PD_SELECTION) && !(f & PD_NOSELECTION) ? kPrintSelection : kPrintAll;
    CheckRadioButton(m_dialog, kPrintAll, kPrintPages, range);
    if (m_pd->nFromPage) SetDlgItemInt(m_dialog, kPrintFrom, m_pd->nFromPage, FALSE);
    if (m_pd->nToPage) SetDlgItemInt(m_dialog, kPrintTo, m_pd->nToPage, FALSE);
    int copies = m_pd->nCopies;
    if ((f & PD_USEDEVMODECOPIES) && m_pd->hDevMode)
      if (auto* dm = static_cast<const DEVMODEW*>(GlobalLock(m_pd->hDevMode))) {
        copies = dm->dmCopies;
        GlobalUnlock(m_pd->hDevMode);
      }
    SetDlgItemInt(m_dialog, kPrintCopies, static_cast<UINT>(std::max(1, copies)), FALSE);
    if (f & PD_COLLATE) CheckDlgButton(m_dialog, kPrintCollate, BST_CHECKED);
  }

  void ShowPrinter() {
    const PrinterInfo& p = m_printers[m_current];
    SetDlgItemTextW(m_dialog, kPrintWhere, p.location.c_str());
    SetDlgItemTextW(m_dialog, kPrintComment, p.comment.c_str());
  }

  bool Accept() {
    int copies = 0;
    if (!ItemNumber(m_dialog, kPrintCopies, &copies) || copies < 1 || copies > 9999) {
      Warn(m_dialog, u"The number of copies must be between 1 and 9999.");
      SetFocus(GetDlgItem(m_dialog, kPrintCopies));
      return false;
    }
    int from = 0, to = 0;
    const bool pages = IsDlgButtonChecked(m_dialog, kPrintPages) == BST_CHECKED;
    if (pages) {
      const int low = m_pd->nMinPage, high = std::max<int>(m_pd->nMaxPage, m_pd->nMinPage);
      const bool hasFrom = ItemNumber(m_dialog, kPrintFrom, &from);
      if (!ItemNumber(m_dialog, kPrintTo, &to)) to = from;
      if (!hasFrom || from < low || to > high || from > to) {
        Warn(m_dialog, u"This value is not within the page range.\nEnter a number between " + FormatInt(low) + u" and " +
                           FormatInt(high) + u".");
        SetFocus(GetDlgItem(m_dialog, kPrintFrom));
        return false;
      }
    }
    DWORD f = m_pd->Flags & ~(PD_PAGENUMS | PD_SELECTION | PD_PRINTTOFILE | PD_COLLATE);
    if (pages) f |= PD_PAGENUMS;
    if (IsDlgButtonChecked(m_dialog, kPrintSelection) == BST_CHECKED) f |= PD_SELECTION;
    if (IsDlgButtonChecked(m_dialog, kPrintToFile) == BST_CHECKED) f |= PD_PRINTTOFILE;
    const bool collate = IsDlgButtonChecked(m_dialog, kPrintCollate) == BST_CHECKED;
    if (collate) f |= PD_COLLATE;
    m_pd->Flags = f;
    if (pages) {
      m_pd->nFromPage = static_cast<WORD>(from);
      m_pd->nToPage = static_cast<WORD>(to);
    }
    m_copies = copies;
    m_collate = collate;
    return true;
  }

 public:
  int m_copies = 1;
  bool m_collate = false;

 private:
  PRINTDLGW* m_pd;
  std::vector<PrinterInfo> m_printers;
  std::size_t m_current;
  HWND m_dialog = nullptr;
};

DLGTEMPLATEW PrintTemplate() {
  TemplateBuilder b(u"Print", 260, 150);
  b.Add(WC_BUTTON, u"Printer", -1, BS_GROUPBOX, 7, 4, 246, 52)
      .Add(WC_STATIC, u"&Name:", -1, SS_LEFT, 14, 18, 32, 8)
      .Add(WC_COMBOBOX, u"", kPrintPrinter, WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST, 48, 16, 150, 80)
      .Add(WC_STATIC, u"Where:", -1, SS_LEFT, 14, 31, 32, 8)
      .Add(WC_STATIC, u"", kPrintWhere, SS_LEFTNOWORDWRAP | SS_NOPREFIX, 48, 31, 150, 8)
      .Add(WC_STATIC, u"Comment:", -1, SS_LEFT, 14, 42, 32, 8)
      .Add(WC_STATIC, u"", kPrintComment, SS_LEFTNOWORDWRAP | SS_NOPREFIX, 48, 42, 140, 8)
      .Add(WC_BUTTON, u"Print to fi&le", kPrintToFile, WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 192, 41, 58, 10)
      .Add(WC_BUTTON, u"Print range", -1, BS_GROUPBOX, 7, 60, 120, 64)
      .Add(WC_BUTTON, u"&All", kPrintAll, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 14, 72, 60, 10)
      .Add(WC_BUTTON, u"&Selection", kPrintSelection, BS_AUTORADIOBUTTON, 14, 108, 60, 10)
      .Add(WC_BUTTON, u"Pa&ges", kPrintPages, BS_AUTORADIOBUTTON, 14, 90, 34, 10)
      .Add(WC_STATIC, u"&from:", -1, SS_LEFT, 50, 91, 18, 8)
      .Add(WC_EDIT, u"", kPrintFrom, WS_TABSTOP | WS_GROUP | WS_BORDER | ES_NUMBER, 68, 89, 22, 12)
      .Add(WC_STATIC, u"&to:", -1, SS_LEFT, 94, 91, 10, 8)
      .Add(WC_EDIT, u"", kPrintTo, WS_TABSTOP | WS_GROUP | WS_BORDER | ES_NUMBER, 104, 89, 20, 12)
      .Add(WC_BUTTON, u"Copies", -1, BS_GROUPBOX, 133, 60, 120, 64)
      .Add(WC_STATIC, u"Number of &copies:", -1, SS_LEFT, 140, 74, 70, 8)
      .Add(WC_EDIT, u"", kPrintCopies, WS_TABSTOP | WS_GROUP | WS_BORDER | ES_NUMBER, 212, 72, 30, 12)
      .Add(WC_BUTTON, u"C&ollate", kPrintCollate, WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 140, 92, 60, 10)
      .Add(WC_BUTTON, u"OK", IDOK, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 147, 130, 50, 14)
      .Add(WC_BUTTON, u"Cancel", IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 203, 130, 50, 14);
  return b.Template();
}

void StoreCopies(PRINTDLGW* pd, int copies, bool collate) {
  if (auto* dm = static_cast<DEVMODEW*>(GlobalLock(pd->hDevMode))) {
    const bool inDevMode = (pd->Flags & PD_USEDEVMODECOPIES) != 0;
    dm->dmCopies = static_cast<short>(inDevMode ? copies : 1);
    dm->dmCollate = collate ? 1 : 0;
    dm->dmFields |= DM_COPIES | DM_COLLATE;
    GlobalUnlock(pd->hDevMode);
    pd->nCopies = static_cast<WORD>(inDevMode ? 1 : copies);
  } else {
    pd->nCopies = static_cast<WORD>(copies);
  }
}

// ---- page setup ----

bool InMillimetres(DWORD flags) { return (flags & PSD_INHUNDREDTHSOFMILLIMETERS) != 0; }
// Tenths of a millimetre to the caller's units and back.
int ToUnits(int tenthsMm, DWORD flags) {
  return InMillimetres(flags) ? tenthsMm * 10 : static_cast<int>(std::lround(tenthsMm * 1000.0 / 254.0));
}

std::u16string FormatUnits(int units, DWORD flags) {
  // Millimetres with one decimal, or inches with two.
  const double value = InMillimetres(flags) ? units / 100.0 : units / 1000.0;
  std::u16string text = FormatDouble(std::round(value * (InMillimetres(flags) ? 10 : 100)) / (InMillimetres(flags) ? 10 : 100));
  return text;
}

bool ParseUnits(const std::u16string& text, DWORD flags, int* out) {
  std::u16string t = text;
  std::replace(t.begin(), t.end(), u',', u'.');
  const auto v = ParseDouble(t);
  if (!v || *v < 0 || *v > 10000) return false;
  *out = static_cast<int>(std::lround(*v * (InMillimetres(flags) ? 100.0 : 1000.0)));
  return true;
}

class PageSetupDialog final : public CommonDialog {
 private:
  PAGESETUPDLGW* m_psd;
  std::vector<PrinterInfo> m_printers;
  HWND m_dialog = nullptr;

 public:
  // The choice, read after OK.
  std::size_t m_current;
  short m_paper;
  bool m_landscape;
  RECT m_margins{};

  PageSetupDialog(PAGESETUPDLGW* psd, std::vector<PrinterInfo> printers, std::size_t current, short paper, bool landscape)
      : m_psd(psd), m_printers(std::move(printers)), m_current(current), m_paper(paper), m_landscape(landscape) {}

  INT_PTR Handle(HWND dialog, UINT message, WPARAM wParam, LPARAM) override {
    if (message == WM_INITDIALOG) {
      m_dialog = dialog;
      FillPrinterCombo(dialog, kSetupPrinter, m_printers, m_current);
      FillPapers();
      CheckRadioButton(dialog, kSetupPortrait, kSetupLandscape, m_landscape ? kSetupLandscape : kSetupPortrait);
      const RECT& m = m_psd->rtMargin;
      const std::pair<int, LONG> fields[] = {{kSetupLeft, m.left}, {kSetupTop, m.top}, {kSetupRight, m.right}, {kSetupBottom, m.bottom}};
      for (const auto& [id, value] : fields) SetDlgItemTextW(dialog, id, FormatUnits(value, m_psd->Flags).c_str());
      const DWORD f = m_psd->Flags;
      if (f & PSD_DISABLEMARGINS)
        for (int id : {kSetupLeft, kSetupTop, kSetupRight, kSetupBottom}) EnableWindow(GetDlgItem(dialog, id), FALSE);
      if (f & PSD_DISABLEORIENTATION)
        for (int id : {kSetupPortrait, kSetupLandscape}) EnableWindow(GetDlgItem(dialog, id), FALSE);
      if (f & PSD_DISABLEPAPER) EnableWindow(GetDlgItem(dialog, kSetupPaper), FALSE);
      if (f & PSD_DISABLEPRINTER) EnableWindow(GetDlgItem(dialog, kSetupPrinter), FALSE);
      return TRUE;
    }
    if (message != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    if (id == IDOK) {
      if (Accept()) EndDialog(dialog, IDOK);
      return TRUE;
    }
    if (id == IDCANCEL) {
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    }
    if (id == kSetupPrinter && HIWORD(wParam) == CBN_SELCHANGE) {
      const LRESULT sel = SendDlgItemMessageW(dialog, kSetupPrinter, CB_GETCURSEL, 0, 0);
      if (sel >= 0) m_current = static_cast<std::size_t>(sel);
      FillPapers();
      return TRUE;
    }
    return FALSE;
  }


 private:
  void FillPapers() {
    HWND combo = GetDlgItem(m_dialog, kSetupPaper);
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    const PrinterInfo& p = m_printers[m_current];
    int select = -1;
    for (std::size_t i = 0; i < p.papers.size(); ++i) {
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.papers[i].name.c_str()));
      if (p.papers[i].code == m_paper) select = static_cast<int>(i);
    }
    if (select < 0)
      for (std::size_t i = 0; i < p.papers.size(); ++i)
        if (p.papers[i].code == p.defaultPaper) select = static_cast<int>(i);
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(std::max(0, select)), 0);
  }

  bool Accept() {
    const PrinterInfo& p = m_printers[m_current];
    const LRESULT sel = SendDlgItemMessageW(m_dialog, kSetupPaper, CB_GETCURSEL, 0, 0);
    if (sel < 0 || static_cast<std::size_t>(sel) >= p.papers.size()) return false;
    const PaperInfo& paper = p.papers[static_cast<std::size_t>(sel)];
    const bool landscape = IsDlgButtonChecked(m_dialog, kSetupLandscape) == BST_CHECKED;
    const DWORD f = m_psd->Flags;
    int values[4] = {};
    const int ids[4] = {kSetupLeft, kSetupTop, kSetupRight, kSetupBottom};
    for (int i = 0; i < 4; ++i)
      if (!ParseUnits(ItemText(m_dialog, ids[i]), f, &values[i])) {
        Warn(m_dialog, u"Enter a number for each margin.");
        SetFocus(GetDlgItem(m_dialog, ids[i]));
        return false;
      }
    const RECT m{values[0], values[1], values[2], values[3]};
    int width = ToUnits(paper.widthTenthsMm, f), height = ToUnits(paper.lengthTenthsMm, f);
    if (landscape) std::swap(width, height);
    if (m.left + m.right >= width || m.top + m.bottom >= height) {
      Warn(m_dialog, u"The margins overlap or fall off the paper.\nEnter smaller margins.");
      return false;
    }
    m_paper = paper.code;
    m_landscape = landscape;
    m_margins = m;
    return true;
  }
};

// Print setup (PrintDlg with PD_PRINTSETUP) is the same dialog without
// margins.
DLGTEMPLATEW PageSetupTemplate(bool printSetup) {
  TemplateBuilder b(printSetup ? u"Print Setup" : u"Page Setup", 240, 136);
  b.Add(WC_BUTTON, u"Paper", -1, BS_GROUPBOX, 7, 4, 226, 44)
      .Add(WC_STATIC, u"Si&ze:", -1, SS_LEFT, 14, 18, 34, 8)
      .Add(WC_COMBOBOX, u"", kSetupPaper, WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST, 50, 16, 176, 80)
      .Add(WC_STATIC, u"&Printer:", -1, SS_LEFT, 14, 32, 34, 8)
      .Add(WC_COMBOBOX, u"", kSetupPrinter, WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST, 50, 30, 176, 80)
      .Add(WC_BUTTON, u"Orientation", -1, BS_GROUPBOX, 7, 52, 80, 56)
      .Add(WC_BUTTON, u"P&ortrait", kSetupPortrait, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 14, 66, 66, 10)
      .Add(WC_BUTTON, u"L&andscape", kSetupLandscape, BS_AUTORADIOBUTTON, 14, 84, 66, 10)
      .Add(WC_BUTTON, u"Margins", -1, BS_GROUPBOX, 93, 52, 140, 56)
      .Add(WC_STATIC, u"&Left:", -1, SS_LEFT, 100, 66, 22, 8)
      .Add(WC_EDIT, u"", kSetupLeft, WS_TABSTOP | WS_GROUP | WS_BORDER | ES_AUTOHSCROLL, 124, 64, 36, 12)
      .Add(WC_STATIC, u"&Right:", -1, SS_LEFT, 166, 66, 24, 8)
      .Add(WC_EDIT, u"", kSetupRight, WS_TABSTOP | WS_GROUP | WS_BORDER | ES_AUTOHSCROLL, 190, 64, 36, 12)
      .Add(WC_STATIC, u"&Top:", -1, SS_LEFT, 100, 86, 22, 8)
      .Add(WC_EDIT, u"", kSetupTop, WS_TABSTOP | WS_GROUP | WS_BORDER | ES_AUTOHSCROLL, 124, 84, 36, 12)
      .Add(WC_STATIC, u"&Bottom:", -1, SS_LEFT, 166, 86, 24, 8)
      .Add(WC_EDIT, u"", kSetupBottom, WS_TABSTOP | WS_GROUP | WS_BORDER | ES_AUTOHSCROLL, 190, 84, 36, 12)
      .Add(WC_BUTTON, u"OK", IDOK, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 127, 116, 50, 14)
      .Add(WC_BUTTON, u"Cancel", IDCANCEL, WS_TABSTOP | BS_PUSHBUTTON, 183, 116, 50, 14);
  DLGTEMPLATEW t = b.Template();
  if (printSetup) {
    // Margins: the group box, four labels and four fields.
    for (DLGITEMTEMPLATEW& item : t.items)
      if (item.x >= 93 && item.y >= 52 && item.y < 108) item.style &= ~(WS_VISIBLE | WS_TABSTOP);
  }
  return t;
}

// Writes paper and orientation into the DEVMODE and the sizes into psd.
void StorePageSetup(PAGESETUPDLGW* psd, const PrinterInfo& printer, short paperCode, bool landscape) {
  StorePrinter(&psd->hDevMode, &psd->hDevNames, printer);
  const PaperInfo* paper = &printer.papers.front();
  for (const PaperInfo& p : printer.papers)
    if (p.code == paperCode) paper = &p;
  if (auto* dm = static_cast<DEVMODEW*>(GlobalLock(psd->hDevMode))) {
    dm->dmPaperSize = paper->code;
    dm->dmPaperWidth = static_cast<short>(paper->widthTenthsMm);
    dm->dmPaperLength = static_cast<short>(paper->lengthTenthsMm);
    dm->dmOrientation = landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    dm->dmFields |= DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH | DM_ORIENTATION;
    GlobalUnlock(psd->hDevMode);
  }
  const DWORD f = psd->Flags;
  int width = ToUnits(paper->widthTenthsMm, f), height = ToUnits(paper->lengthTenthsMm, f);
  RECT minimum{ToUnits(paper->left, f), ToUnits(paper->top, f), ToUnits(paper->right, f), ToUnits(paper->bottom, f)};
  if (landscape) {
    std::swap(width, height);
    minimum = RECT{minimum.top, minimum.right, minimum.bottom, minimum.left};
  }
  psd->ptPaperSize = POINT{width, height};
  if (!(f & PSD_MINMARGINS)) psd->rtMinMargin = minimum;
}

}  // namespace
}  // namespace mv::controls_detail

using namespace mv::controls_detail;

BOOL PrintDlgW(PRINTDLGW* pd) {
  SetCommonDialogError(0);
  if (!pd || pd->lStructSize != sizeof(PRINTDLGW)) {
    SetCommonDialogError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  std::vector<mv::PrinterInfo> printers = mv::ThePrintProvider().Printers();
  if (printers.empty()) {
    SetCommonDialogError(PDERR_NODEVICES);
    return FALSE;
  }
  std::size_t current = ChoosePrinter(printers, pd->hDevNames);
  int copies = std::max<int>(1, pd->nCopies);
  bool collate = (pd->Flags & PD_COLLATE) != 0;
  if (pd->Flags & PD_RETURNDEFAULT) {
    if (pd->hDevMode || pd->hDevNames) {
      SetCommonDialogError(PDERR_RETDEFFAILURE);
      return FALSE;
    }
  } else if (pd->Flags & PD_PRINTSETUP) {
    PAGESETUPDLGW psd{};
    psd.lStructSize = sizeof psd;
    psd.hwndOwner = pd->hwndOwner;
    psd.hDevMode = pd->hDevMode;
    psd.hDevNames = pd->hDevNames;
    psd.Flags = PSD_DISABLEMARGINS | kPrintSetupFlag;
    const BOOL ok = PageSetupDlgW(&psd);
    pd->hDevMode = psd.hDevMode;
    pd->hDevNames = psd.hDevNames;
    return ok;
  } else {
    PrintDialog dialog(pd, printers, current);
    const INT_PTR r = RunCommonDialog(PrintTemplate(), pd->hwndOwner, dialog);
    if (r == -1) {
      SetCommonDialogError(CDERR_DIALOGFAILURE);
      return FALSE;
    }
    if (r != IDOK) return FALSE;
    current = dialog.Chosen();
    copies = dialog.m_copies;
    collate = dialog.m_collate;
  }
  StorePrinter(&pd->hDevMode, &pd->hDevNames, printers[current]);
  StoreCopies(pd, copies, collate);
  if (pd->Flags & (PD_RETURNDC | PD_RETURNIC)) pd->hDC = mv::CreatePrinterDCFor(pd->hDevNames, pd->hDevMode, NewOutputPath());
  return TRUE;
}

BOOL PageSetupDlgW(PAGESETUPDLGW* psd) {
  SetCommonDialogError(0);
  if (!psd || psd->lStructSize != sizeof(PAGESETUPDLGW)) {
    SetCommonDialogError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  std::vector<mv::PrinterInfo> printers = mv::ThePrintProvider().Printers();
  if (printers.empty()) {
    SetCommonDialogError(PDERR_NODEVICES);
    return FALSE;
  }
  std::size_t current = ChoosePrinter(printers, psd->hDevNames);
  short paper = printers[current].defaultPaper;
  bool landscape = false;
  if (psd->hDevNames && psd->hDevMode && mv::DeviceNameOf(psd->hDevNames) == printers[current].name)
    if (auto* dm = static_cast<const DEVMODEW*>(GlobalLock(psd->hDevMode))) {
      if (dm->dmFields & DM_PAPERSIZE) paper = dm->dmPaperSize;
      landscape = (dm->dmFields & DM_ORIENTATION) && dm->dmOrientation == DMORIENT_LANDSCAPE;
      GlobalUnlock(psd->hDevMode);
    }
  if (!(psd->Flags & PSD_MARGINS)) {
    const int inch = InMillimetres(psd->Flags) ? 2540 : 1000;
    psd->rtMargin = RECT{inch, inch, inch, inch};
  }
  if (psd->Flags & PSD_RETURNDEFAULT) {
    if (psd->hDevMode || psd->hDevNames) {
      SetCommonDialogError(PDERR_RETDEFFAILURE);
      return FALSE;
    }
    StorePageSetup(psd, printers[current], paper, landscape);
    return TRUE;
  }
  PageSetupDialog dialog(psd, printers, current, paper, landscape);
  const INT_PTR r = RunCommonDialog(PageSetupTemplate((psd->Flags & kPrintSetupFlag) != 0), psd->hwndOwner, dialog);
  if (r == -1) {
    SetCommonDialogError(CDERR_DIALOGFAILURE);
    return FALSE;
  }
  if (r != IDOK) return FALSE;
  psd->rtMargin = dialog.m_margins;
  StorePageSetup(psd, printers[dialog.m_current], dialog.m_paper, dialog.m_landscape);
  return TRUE;
}

namespace mv {
std::string LastPrintOutputPath() {
  std::lock_guard lock(OutputMutex());
  return OutputPath();
}
}  // namespace mv
