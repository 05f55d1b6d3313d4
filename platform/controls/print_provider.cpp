// The print provider: CUPS destinations and media, the paper table, and
// the DEVMODE / DEVNAMES blocks built from a printer.
#include "platform/controls/print_provider.h"

#include <cups/cups.h>

#include <langinfo.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include "platform/base/utf16.h"
#include "platform/gdi/gdi_cairo.h"

namespace mv {
namespace {

struct KnownPaper {
  short code;
  const char16_t* name;
  int width, length;  // tenths of a millimetre
};
constexpr KnownPaper kPapers[] = {
    {DMPAPER_A4, u"A4", 2100, 2970},          {DMPAPER_LETTER, u"Letter", 2159, 2794},
    {DMPAPER_LEGAL, u"Legal", 2159, 3556},    {DMPAPER_A3, u"A3", 2970, 4200},
    {DMPAPER_A5, u"A5", 1480, 2100},          {DMPAPER_A6, u"A6", 1050, 1480},
    {DMPAPER_B4, u"B4 (JIS)", 2570, 3640},    {DMPAPER_B5, u"B5 (JIS)", 1820, 2570},
    {DMPAPER_EXECUTIVE, u"Executive", 1842, 2667}, {DMPAPER_TABLOID, u"Tabloid", 2794, 4318},
    {DMPAPER_ENV_10, u"Envelope #10", 1048, 2413}, {DMPAPER_ENV_DL, u"Envelope DL", 1100, 2200},
    {DMPAPER_ENV_C5, u"Envelope C5", 1620, 2290},
};

std::mutex& ProviderMutex() {
  static std::mutex m;
  return m;
}
std::unique_ptr<PrintProvider>& Installed() {
  static std::unique_ptr<PrintProvider> provider;
  return provider;
}

std::u16string OptionOf(const cups_dest_t& d, const char* name) {
  const char* v = cupsGetOption(name, d.num_options, d.options);
  return v ? Utf8ToUtf16(v) : std::u16string();
}

// The paper of the user's locale (LC_PAPER), A4 where it has none we know.
short LocalePaper() {
  const auto width = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_WIDTH)));
  const auto height = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_HEIGHT)));
  const short code = width > 0 && height > 0 ? PaperForSize(width * 10, height * 10).code : 0;
  return code ? code : DMPAPER_A4;
}

// Without any print queue the pages can still go to a PDF file: the print
// dialog, Print Setup and the preview then work on the locale's paper.
PrinterInfo FilePrinter() {
  PrinterInfo p;
  p.name = std::u16string(kFilePrinterName);
  p.comment = u"Writes the pages to a PDF file";
  p.isDefault = true;
  for (const KnownPaper& k : kPapers) p.papers.push_back(PaperInfo{k.code, k.name, k.width, k.length});
  p.defaultPaper = LocalePaper();
  return p;
}

class CupsProvider final : public PrintProvider {
 public:
  std::vector<PrinterInfo> Printers() override {
    std::vector<PrinterInfo> out;
    cups_dest_t* dests = nullptr;
    const int n = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < n; ++i) {
      cups_dest_t& d = dests[i];
      if (d.instance) continue;
      PrinterInfo p;
      p.name = Utf8ToUtf16(d.name);
      p.isDefault = d.is_default != 0;
      p.location = OptionOf(d, "printer-location");
      p.comment = OptionOf(d, "printer-info");
      if (cups_dinfo_t* info = cupsCopyDestInfo(CUPS_HTTP_DEFAULT, &d)) {
        const int count = cupsGetDestMediaCount(CUPS_HTTP_DEFAULT, &d, info, CUPS_MEDIA_FLAGS_DEFAULT);
        short nextUser = DMPAPER_USER + 1;
        for (int k = 0; k < count; ++k) {
          cups_size_t size{};
          if (!cupsGetDestMediaByIndex(CUPS_HTTP_DEFAULT, &d, info, k, CUPS_MEDIA_FLAGS_DEFAULT, &size)) continue;
          // CUPS sizes are hundredths of a millimetre.
          PaperInfo paper = PaperForSize(size.width / 10, size.length / 10);
          if (paper.code == 0) {
            paper.code = nextUser++;
            paper.name = Utf8ToUtf16(size.media);
          }
          paper.left = size.left / 10;
          paper.top = size.top / 10;
          paper.right = size.right / 10;
          paper.bottom = size.bottom / 10;
          const bool seen = std::any_of(p.papers.begin(), p.papers.end(), [&](const PaperInfo& q) { return q.code == paper.code; });
          if (!seen) p.papers.push_back(paper);
        }
        cups_size_t def{};
        if (cupsGetDestMediaDefault(CUPS_HTTP_DEFAULT, &d, info, CUPS_MEDIA_FLAGS_DEFAULT, &def)) {
          const PaperInfo paper = PaperForSize(def.width / 10, def.length / 10);
          if (paper.code) p.defaultPaper = paper.code;
        }
        cupsFreeDestInfo(info);
      }
      if (p.papers.empty())
        for (const KnownPaper& k : kPapers) p.papers.push_back(PaperInfo{k.code, k.name, k.width, k.length});
      if (std::none_of(p.papers.begin(), p.papers.end(), [&](const PaperInfo& q) { return q.code == p.defaultPaper; }))
        p.defaultPaper = p.papers.front().code;
      out.push_back(std::move(p));
    }
    cupsFreeDests(n, dests);
    if (out.empty()) out.push_back(FilePrinter());
    return out;
  }

  Status Submit(const std::u16string& name, const std::string& path, const std::u16string& title, int copies) override {
    if (name == kFilePrinterName) return Error{"the file printer takes no jobs: its file is chosen when printing"};
    cups_option_t* options = nullptr;
    int count = 0;
    const std::string copiesText = std::to_string(std::max(1, copies));
    count = cupsAddOption("copies", copiesText.c_str(), count, &options);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, Utf16ToUtf8(name).c_str(), path.c_str(),
                                   Utf16ToUtf8(title).c_str(), count, options);
    cupsFreeOptions(count, options);
    if (job == 0) return Error{std::string("printing failed: ") + cupsLastErrorString()};
    return Status::Ok();
  }
};

void CopyName(WCHAR* out, std::size_t capacity, std::u16string_view name) {
  std::fill(out, out + capacity, u'\0');
  std::copy_n(name.data(), std::min(name.size(), capacity - 1), out);
}

}  // namespace

PrintProvider& ThePrintProvider() {
  std::lock_guard lock(ProviderMutex());
  if (!Installed()) Installed() = MakeCupsPrintProvider();
  return *Installed();
}

void SetPrintProvider(std::unique_ptr<PrintProvider> provider) {
  std::lock_guard lock(ProviderMutex());
  Installed() = std::move(provider);
}

std::unique_ptr<PrintProvider> MakeCupsPrintProvider() { return std::make_unique<CupsProvider>(); }

PaperInfo PaperForSize(int width, int length) {
  if (width > length) std::swap(width, length);
  for (const KnownPaper& k : kPapers)
    if (std::abs(k.width - width) <= 10 && std::abs(k.length - length) <= 10)
      return PaperInfo{k.code, k.name, k.width, k.length};
  PaperInfo custom;
  custom.widthTenthsMm = width;
  custom.lengthTenthsMm = length;
  return custom;
}

std::vector<PrinterInfo>::const_iterator FindPrinter(const std::vector<PrinterInfo>& printers, std::u16string_view name) {
  return std::find_if(printers.begin(), printers.end(), [&](const PrinterInfo& p) { return p.name == name; });
}

HGLOBAL MakeDevModeBlock(const PrinterInfo& printer) {
  HGLOBAL block = GlobalAlloc(GHND, sizeof(DEVMODEW));
  auto* dm = static_cast<DEVMODEW*>(GlobalLock(block));
  if (!dm) return nullptr;
  CopyName(dm->dmDeviceName, CCHDEVICENAME, printer.name);
  dm->dmSpecVersion = 0x0401;
  dm->dmSize = sizeof(DEVMODEW);
  dm->dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES | DM_PRINTQUALITY |
                 DM_YRESOLUTION | DM_COLOR | DM_COLLATE | DM_SCALE;
  dm->dmOrientation = DMORIENT_PORTRAIT;
  dm->dmPaperSize = printer.defaultPaper;
  for (const PaperInfo& p : printer.papers)
    if (p.code == printer.defaultPaper) {
      dm->dmPaperWidth = static_cast<short>(p.widthTenthsMm);
      dm->dmPaperLength = static_cast<short>(p.lengthTenthsMm);
      CopyName(dm->dmFormName, CCHFORMNAME, p.name);
    }
  dm->dmScale = 100;
  dm->dmCopies = 1;
  dm->dmPrintQuality = static_cast<short>(printer.dpi);
  dm->dmYResolution = static_cast<short>(printer.dpi);
  dm->dmColor = printer.color ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
  GlobalUnlock(block);
  return block;
}

HGLOBAL MakeDevNamesBlock(const PrinterInfo& printer) {
  const std::u16string driver = u"mvprint", port = u"cups";
  const std::size_t header = sizeof(DEVNAMES) / sizeof(char16_t);
  const std::size_t chars = header + driver.size() + 1 + printer.name.size() + 1 + port.size() + 1;
  HGLOBAL block = GlobalAlloc(GHND, chars * sizeof(char16_t));
  auto* dn = static_cast<DEVNAMES*>(GlobalLock(block));
  if (!dn) return nullptr;
  auto* text = reinterpret_cast<char16_t*>(dn);
  std::size_t at = header;
  auto put = [&](const std::u16string& s) {
    const auto offset = static_cast<WORD>(at);
    std::copy(s.begin(), s.end(), text + at);
    at += s.size() + 1;
    return offset;
  };
  dn->wDriverOffset = put(driver);
  dn->wDeviceOffset = put(printer.name);
  dn->wOutputOffset = put(port);
  dn->wDefault = printer.isDefault ? DN_DEFAULTPRN : 0;
  GlobalUnlock(block);
  return block;
}

std::u16string DeviceNameOf(HGLOBAL devNames) {
  const SIZE_T bytes = GlobalSize(devNames);
  auto* dn = static_cast<const DEVNAMES*>(GlobalLock(devNames));
  if (!dn) return {};
  const auto* text = reinterpret_cast<const char16_t*>(dn);
  const std::size_t chars = bytes / sizeof(char16_t);
  std::u16string name;
  for (std::size_t i = dn->wDeviceOffset; i < chars && text[i]; ++i) name.push_back(text[i]);
  GlobalUnlock(devNames);
  return name;
}

SIZE PaperSizeOf(const DEVMODEW& dm, const PrinterInfo& printer) {
  SIZE size{0, 0};
  if ((dm.dmFields & DM_PAPERSIZE) && dm.dmPaperSize != DMPAPER_USER) {
    for (const PaperInfo& p : printer.papers)
      if (p.code == dm.dmPaperSize) size = SIZE{p.widthTenthsMm, p.lengthTenthsMm};
  }
  if (size.cx == 0 && (dm.dmFields & DM_PAPERWIDTH) && (dm.dmFields & DM_PAPERLENGTH))
    size = SIZE{dm.dmPaperWidth, dm.dmPaperLength};
  if ((dm.dmFields & DM_ORIENTATION) && dm.dmOrientation == DMORIENT_LANDSCAPE) std::swap(size.cx, size.cy);
  return size;
}

bool PrinterSettingsFor(HGLOBAL devNames, HGLOBAL devMode, PrinterSettings& settings) {
  const std::vector<PrinterInfo> printers = ThePrintProvider().Printers();
  auto it = FindPrinter(printers, DeviceNameOf(devNames));
  if (it == printers.end()) return false;
  settings.dpi = it->dpi;
  SIZE size{0, 0};
  short paperCode = 0;
  if (auto* dm = static_cast<const DEVMODEW*>(GlobalLock(devMode))) {
    size = PaperSizeOf(*dm, *it);
    if (dm->dmFields & DM_PAPERSIZE) paperCode = dm->dmPaperSize;
    if ((dm->dmFields & DM_PRINTQUALITY) && dm->dmPrintQuality > 0) settings.dpi = dm->dmPrintQuality;
    GlobalUnlock(devMode);
  }
  if (size.cx <= 0 || size.cy <= 0) {
    const PaperInfo def = PaperForSize(2100, 2970);
    size = SIZE{def.widthTenthsMm, def.lengthTenthsMm};
  }
  settings.pageWidthMm = size.cx / 10.0;
  settings.pageHeightMm = size.cy / 10.0;
  // The context knows one margin for every edge: the widest keeps the
  // drawing off every unprintable edge.
  settings.marginMm = 0;
  for (const PaperInfo& p : it->papers)
    if (p.code == paperCode) settings.marginMm = std::max({p.left, p.top, p.right, p.bottom}) / 10.0;
  return true;
}

HDC CreatePrinterDCFor(HGLOBAL devNames, HGLOBAL devMode, const std::string& outputPath) {
  PrinterSettings settings;
  if (!PrinterSettingsFor(devNames, devMode, settings)) return nullptr;
  settings.outputPath = outputPath;
  return CreatePrinterDC(settings);
}

}  // namespace mv

int DeviceCapabilitiesW(LPCWSTR device, LPCWSTR, WORD capability, LPWSTR output, const DEVMODEW*) {
  if (!device) return -1;
  const std::vector<mv::PrinterInfo> printers = mv::ThePrintProvider().Printers();
  auto it = mv::FindPrinter(printers, device);
  if (it == printers.end()) return -1;
  const auto& papers = it->papers;
  const int n = static_cast<int>(papers.size());
  switch (capability) {
    case DC_PAPERS:
      if (output)
        for (int i = 0; i < n; ++i) reinterpret_cast<WORD*>(output)[i] = static_cast<WORD>(papers[static_cast<std::size_t>(i)].code);
      return n;
    case DC_PAPERSIZE:
      if (output)
        for (int i = 0; i < n; ++i)
          reinterpret_cast<POINT*>(output)[i] = POINT{papers[static_cast<std::size_t>(i)].widthTenthsMm,
                                                      papers[static_cast<std::size_t>(i)].lengthTenthsMm};
      return n;
    case DC_PAPERNAMES:
      if (output)
        for (int i = 0; i < n; ++i) {
          char16_t* slot = output + 64 * i;
          std::fill(slot, slot + 64, u'\0');
          const std::u16string& name = papers[static_cast<std::size_t>(i)].name;
          std::copy_n(name.data(), std::min<std::size_t>(name.size(), 63), slot);
        }
      return n;
    case DC_COPIES: return 999;
    case DC_ORIENTATION: return 90;
    case DC_COLORDEVICE: return it->color ? 1 : 0;
    default: return -1;
  }
}
