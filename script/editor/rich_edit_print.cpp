// Printing the editor's text: the lines in the editor font inside the
// view's margins, a line too long for the page broken where it reaches the
// right margin, as many lines on a page as its height takes.
#include <algorithm>

#include "platform/afx/afx_preview.h"
#include "platform/controls/common_dialogs.h"
#include "platform/gdi/gdi.h"
#include "script/editor/rich_edit_view.h"

namespace {

constexpr int kTwipsPerInch = 1440;
constexpr int kTabColumns = 4;

// The text's lines, tabs set out as spaces to the next tab column.
std::vector<std::u16string> TextLines(const std::u16string& text) {
  std::vector<std::u16string> lines(1);
  for (char16_t c : text) {
    if (c == u'\r') continue;
    if (c == u'\n') {
      lines.emplace_back();
    } else if (c == u'\t') {
      lines.back().append(kTabColumns - lines.back().size() % kTabColumns, u' ');
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

int Width(HDC dc, const std::u16string& text, std::size_t count) {
  SIZE size{};
  ::GetTextExtentPoint32W(dc, reinterpret_cast<LPCWSTR>(text.c_str()), static_cast<int>(count), &size);
  return size.cx;
}

// Selects the printing font into the printer context for its lifetime.
class PrintFont {
 public:
  // The height in the printer's dots, `dotsPerInch` of them to the inch.
  PrintFont(HDC dc, int dotsPerInch, const std::u16string& face, int points) : m_dc(dc) {
    LOGFONTW font{};
    font.lfHeight = -(points * dotsPerInch / 72);
    std::copy_n(face.c_str(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1), font.lfFaceName);
    m_font = ::CreateFontIndirectW(&font);
    m_previous = m_font ? ::SelectObject(dc, m_font) : nullptr;
  }
  ~PrintFont() {
    if (m_previous) ::SelectObject(m_dc, m_previous);
    if (m_font) ::DeleteObject(m_font);
  }
  PrintFont(const PrintFont&) = delete;
  PrintFont& operator=(const PrintFont&) = delete;

 private:
  HDC m_dc;
  HFONT m_font = nullptr;
  HGDIOBJ m_previous = nullptr;
};

// The margins in printer dots.
RECT MarginsInDots(HDC dc, const RECT& twips) {
  const int x = ::GetDeviceCaps(dc, LOGPIXELSX), y = ::GetDeviceCaps(dc, LOGPIXELSY);
  return RECT{twips.left * x / kTwipsPerInch, twips.top * y / kTwipsPerInch, twips.right * x / kTwipsPerInch,
              twips.bottom * y / kTwipsPerInch};
}

// Hundredths of a millimetre rounded to a multiple of 10, half away from 0.
LONG RoundToTen(LONG value) { return (value >= 0 ? value + 5 : value - 5) / 10 * 10; }

}  // namespace

BOOL CMVRichEditView::OnPreparePrinting(CPrintInfo* info) { return DoPreparePrinting(info); }

void CMVRichEditView::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
  const HDC printer = dc->m_hAttribDC ? dc->m_hAttribDC : dc->m_hDC;
  const PrintFont font(printer, ::GetDeviceCaps(printer, LOGPIXELSY), PrintFontFace(), PrintFontPoints());
  const RECT margins = MarginsInDots(printer, m_margins);
  const int width = std::max(1, ::GetDeviceCaps(printer, HORZRES) - margins.left - margins.right);
  const int height = std::max(1, ::GetDeviceCaps(printer, VERTRES) - margins.top - margins.bottom);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(printer, &metrics);
  const int lineHeight = std::max<int>(1, metrics.tmHeight + metrics.tmExternalLeading);
  m_linesPerPage = std::max(1, height / lineHeight);
  m_printLines.clear();
  for (std::u16string& line : TextLines(GetText())) {
    // Break where the next character would pass the right margin; at
    // least one character goes on each printed line.
    while (line.size() > 1 && Width(printer, line, line.size()) > width) {
      std::size_t fits = 1;
      while (fits < line.size() && Width(printer, line, fits + 1) <= width) ++fits;
      m_printLines.push_back(line.substr(0, fits));
      line.erase(0, fits);
    }
    m_printLines.push_back(std::move(line));
  }
  info->SetMaxPage(PrintedPageCount());
}

UINT CMVRichEditView::PrintedPageCount() const {
  const std::size_t perPage = static_cast<std::size_t>(m_linesPerPage);
  return static_cast<UINT>(std::max<std::size_t>(1, (m_printLines.size() + perPage - 1) / perPage));
}

std::vector<std::u16string> CMVRichEditView::PrintedPage(UINT page) const {
  const std::size_t first = static_cast<std::size_t>(page - 1) * static_cast<std::size_t>(m_linesPerPage);
  if (page == 0 || first >= m_printLines.size()) return {};
  const std::size_t last = std::min(m_printLines.size(), first + static_cast<std::size_t>(m_linesPerPage));
  return std::vector<std::u16string>(m_printLines.begin() + static_cast<std::ptrdiff_t>(first),
                                     m_printLines.begin() + static_cast<std::ptrdiff_t>(last));
}

void CMVRichEditView::OnPrint(CDC* dc, CPrintInfo* info) {
  const HDC printer = dc->m_hAttribDC ? dc->m_hAttribDC : dc->m_hDC;
  const PrintFont font(dc->m_hDC, ::GetDeviceCaps(printer, LOGPIXELSY), PrintFontFace(), PrintFontPoints());
  const RECT margins = MarginsInDots(printer, m_margins);
  // The line height of the page count: the same font measured on the printer.
  const PrintFont measured(printer, ::GetDeviceCaps(printer, LOGPIXELSY), PrintFontFace(), PrintFontPoints());
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(printer, &metrics);
  const int lineHeight = std::max<int>(1, metrics.tmHeight + metrics.tmExternalLeading);
  int y = margins.top;
  for (const std::u16string& line : PrintedPage(info->m_nCurPage)) {
    ::TextOutW(dc->m_hDC, margins.left, y, reinterpret_cast<LPCWSTR>(line.c_str()), static_cast<int>(line.size()));
    y += lineHeight;
  }
}

CMVRichEditView::PageSetupResult CMVRichEditView::RunPageSetup(HGLOBAL& devMode, HGLOBAL& devNames) {
  PAGESETUPDLGW request{};
  request.lStructSize = sizeof(request);
  request.hwndOwner = GetSafeHwnd();
  request.Flags = PSD_INHUNDREDTHSOFMILLIMETERS | PSD_MARGINS;
  request.hDevMode = devMode;
  request.hDevNames = devNames;
  const auto toHundredths = [](LONG twips) { return RoundToTen(twips * 2540 / kTwipsPerInch); };
  request.rtMargin = RECT{toHundredths(m_margins.left), toHundredths(m_margins.top), toHundredths(m_margins.right),
                          toHundredths(m_margins.bottom)};
  const BOOL chosen = ::PageSetupDlgW(&request);
  devMode = request.hDevMode;
  devNames = request.hDevNames;
  if (!chosen) return ::CommDlgExtendedError() != 0 ? PageSetupResult::kFailed : PageSetupResult::kCancelled;
  const auto toTwips = [](LONG hundredths) { return RoundToTen(hundredths) * kTwipsPerInch / 2540; };
  m_margins = RECT{toTwips(request.rtMargin.left), toTwips(request.rtMargin.top), toTwips(request.rtMargin.right),
                   toTwips(request.rtMargin.bottom)};
  return PageSetupResult::kChosen;
}
