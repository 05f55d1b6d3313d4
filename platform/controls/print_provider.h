// Printers and their papers, as the print and page-setup dialogs, the
// printer settings (DEVMODE / DEVNAMES) and DeviceCapabilities see them.
// They come from a provider: by default the system's print service through
// libcups; tests install their own.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/result.h"
#include "platform/controls/global_memory.h"
#include "platform/gdi/gdi.h"

// ---- printer settings ----
constexpr DWORD DM_ORIENTATION = 0x1, DM_PAPERSIZE = 0x2, DM_PAPERLENGTH = 0x4, DM_PAPERWIDTH = 0x8,
                DM_SCALE = 0x10, DM_COPIES = 0x100, DM_DEFAULTSOURCE = 0x200,
                DM_PRINTQUALITY = 0x400, DM_COLOR = 0x800, DM_DUPLEX = 0x1000,
                DM_YRESOLUTION = 0x2000, DM_COLLATE = 0x8000, DM_FORMNAME = 0x10000;
constexpr short DMORIENT_PORTRAIT = 1, DMORIENT_LANDSCAPE = 2;
constexpr short DMPAPER_LETTER = 1, DMPAPER_TABLOID = 3, DMPAPER_LEDGER = 4, DMPAPER_LEGAL = 5,
                DMPAPER_EXECUTIVE = 7, DMPAPER_A3 = 8, DMPAPER_A4 = 9, DMPAPER_A5 = 11,
                DMPAPER_B4 = 12, DMPAPER_B5 = 13, DMPAPER_ENV_10 = 20, DMPAPER_ENV_DL = 27,
                DMPAPER_ENV_C5 = 28, DMPAPER_A6 = 70, DMPAPER_USER = 256;
constexpr short DMCOLOR_MONOCHROME = 1, DMCOLOR_COLOR = 2;
constexpr int CCHDEVICENAME = 32, CCHFORMNAME = 32;

// The printer part of the settings record, in its usual field order.
// Sizes are tenths of a millimetre.
struct DEVMODEW {
  WCHAR dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;         // sizeof(DEVMODEW)
  WORD dmDriverExtra;  // 0 here
  DWORD dmFields;      // DM_* fields that hold a value
  short dmOrientation;
  short dmPaperSize;    // DMPAPER_*, or a code from DeviceCapabilities(DC_PAPERS)
  short dmPaperLength;
  short dmPaperWidth;
  short dmScale;
  short dmCopies;
  short dmDefaultSource;
  short dmPrintQuality;  // dots per inch when positive
  short dmColor;
  short dmDuplex;
  short dmYResolution;
  short dmTTOption;
  short dmCollate;
  WCHAR dmFormName[CCHFORMNAME];
  WORD dmLogPixels;
};
typedef DEVMODEW DEVMODE;

// Offsets (in characters from the start of the record) of the driver,
// device and port names that follow the record in the same block.
struct DEVNAMES {
  WORD wDriverOffset;
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;  // DN_DEFAULTPRN when the names are the default printer's
};
constexpr WORD DN_DEFAULTPRN = 0x1;

// DeviceCapabilitiesW queries.
constexpr WORD DC_PAPERS = 2, DC_PAPERSIZE = 3, DC_PAPERNAMES = 16, DC_COPIES = 18,
               DC_ORIENTATION = 17, DC_COLORDEVICE = 32;
// The answer to `capability` of printer `device` (port ignored), written to
// `output` when it is not null: DC_PAPERS a WORD per paper, DC_PAPERSIZE a
// POINT (tenths of a millimetre) per paper, DC_PAPERNAMES 64 characters per
// paper. Returns the count, or -1 for an unknown printer or query.
int DeviceCapabilitiesW(LPCWSTR device, LPCWSTR port, WORD capability, LPWSTR output,
                        const DEVMODEW* devMode);
#define DeviceCapabilities DeviceCapabilitiesW

namespace mv {

struct PrinterSettings;

struct PaperInfo {
  short code = 0;           // DMPAPER_*, or DMPAPER_USER + n for sizes without one
  std::u16string name;      // "A4", "Letter", ...
  int widthTenthsMm = 0;    // portrait
  int lengthTenthsMm = 0;
  // Unprintable margins (tenths of a millimetre).
  int left = 0, top = 0, right = 0, bottom = 0;
};

struct PrinterInfo {
  std::u16string name;       // the queue name
  std::u16string location;
  std::u16string comment;    // the printer's description
  bool isDefault = false;
  bool color = true;
  int dpi = 600;
  std::vector<PaperInfo> papers;
  short defaultPaper = DMPAPER_A4;
};

// The printer the CUPS provider lists when the system has no print queue:
// its jobs are PDF files the user names (see mv::SubmitPrintJob).
inline constexpr std::u16string_view kFilePrinterName = u"Print to File (PDF)";

class PrintProvider {
 public:
  virtual ~PrintProvider() = default;
  virtual std::vector<PrinterInfo> Printers() = 0;
  // Hands a finished PDF or PostScript file to printer `name`.
  [[nodiscard]] virtual Status Submit(const std::u16string& name, const std::string& path,
                                      const std::u16string& title, int copies) = 0;
};

// The provider in use (the CUPS one unless one was installed).
PrintProvider& ThePrintProvider();
// Installs a provider (tests); null goes back to CUPS.
void SetPrintProvider(std::unique_ptr<PrintProvider> provider);
// The system's print service through libcups.
std::unique_ptr<PrintProvider> MakeCupsPrintProvider();

// The DMPAPER code and name of a size (tenths of a millimetre, portrait),
// within 1 mm; code 0 when it has no code of its own.
PaperInfo PaperForSize(int widthTenthsMm, int lengthTenthsMm);

std::vector<PrinterInfo>::const_iterator FindPrinter(const std::vector<PrinterInfo>& printers,
                                                     std::u16string_view name);

// Settings blocks for `printer` with its default paper (DEVMODE) and
// names (DEVNAMES: driver "mvprint", device = name, port "cups").
HGLOBAL MakeDevModeBlock(const PrinterInfo& printer);
HGLOBAL MakeDevNamesBlock(const PrinterInfo& printer);
// The device name a DEVNAMES block holds; empty for a bad block.
std::u16string DeviceNameOf(HGLOBAL devNames);

// The paper a DEVMODE names with its orientation applied, in tenths of a
// millimetre; (0, 0) when it cannot be told.
SIZE PaperSizeOf(const DEVMODEW& devMode, const PrinterInfo& printer);

// What a printer context for the settings blocks draws on: the named
// printer's resolution (the DEVMODE's print quality when it names one), the
// DEVMODE's paper with its orientation (A4 when it names none) and the
// widest unprintable margin of that paper. False without a known printer.
bool PrinterSettingsFor(HGLOBAL devNames, HGLOBAL devMode, PrinterSettings& settings);
// A printer context for the settings, drawing into `outputPath` (PDF);
// the caller submits the file afterwards. Null without a known printer.
HDC CreatePrinterDCFor(HGLOBAL devNames, HGLOBAL devMode, const std::string& outputPath);

}  // namespace mv
