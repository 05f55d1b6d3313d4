// A new drawing adapted to the measurement system the user works in: the
// standard paper of the other system swapped for its counterpart, the
// units of lengths and angles, and the printer paper that matches the page.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/util/units.h"
#include "docwindows/frames.h"
#include "docwindows/mavel_doc.h"
#include "model/document/doc_props.h"
#include "platform/controls/print_provider.h"

namespace {

enum class StandardPaper { kA4, kA3, kLetter, kLegal, kOther };

// Standard paper rows of the paper table.
constexpr std::int32_t kLetterRow = 0;
constexpr std::int32_t kLegalRow = 2;
constexpr std::int32_t kA4Row = 5;
constexpr std::int32_t kA3Row = 6;

struct TenthsSize {
  std::int64_t width = 0;
  std::int64_t height = 0;
};

TenthsSize PageTenths(const CMVDocProps& props) {
  double width = 0, height = 0;
  props.GetPageSize(width, height, false, nullptr);
  return {std::llround(width), std::llround(height)};
}

StandardPaper ClassifyPaper(TenthsSize size) {
  const std::int64_t a = std::min(size.width, size.height), b = std::max(size.width, size.height);
  if (a == 2100 && b == 2970) return StandardPaper::kA4;
  if (a == 2970 && b == 4200) return StandardPaper::kA3;
  if (a == 2159 && b == 2794) return StandardPaper::kLetter;
  if (a == 2159 && b == 3556) return StandardPaper::kLegal;
  return StandardPaper::kOther;
}

// Lengths in inch-based units for metric ones (system 1), and back.
std::int32_t InchUnitFor(std::int32_t unit) {
  switch (unit) {
    case 6: return 2;          // metres: feet and decimal inches
    case 7: case 8: return 4;  // centimetres, millimetres: decimal inches
    case 9: return 10;         // kilometres: miles
    default: return unit;
  }
}

std::int32_t MetricUnitFor(std::int32_t unit) {
  switch (unit) {
    case 0: return 6;                   // yards: metres
    case 1: case 2: case 3: return 7;   // feet: centimetres
    case 4: case 5: return 8;           // inches: millimetres
    case 10: return 9;                  // miles: kilometres
    default: return unit;
  }
}

// The default printer's papers; none without a default printer.
std::vector<mv::PaperInfo> DefaultPrinterPapers() {
  for (const mv::PrinterInfo& printer : mv::ThePrintProvider().Printers())
    if (printer.isDefault) return printer.papers;
  return {};
}

}  // namespace

void CMavelDoc::AdaptToUnitSystem(std::int32_t system) {
  CMVDocument& model = GetModel();
  CMVDocProps& props = model.GetDocProps();
  const StandardPaper paper = ClassifyPaper(PageTenths(props));
  if (system == 1) {
    if (paper == StandardPaper::kA4) (void)model.SetStandardPageSize(kLetterRow, nullptr);
    if (paper == StandardPaper::kA3) (void)model.SetStandardPageSize(kLegalRow, nullptr);
    (void)model.SetMeasureUnit(InchUnitFor(props.GetMeasureUnit()), nullptr);
    (void)model.SetAngleUnit(CMVDocProps::kUnitRadians, nullptr);
  } else if (system == 2) {
    if (paper == StandardPaper::kLetter) (void)model.SetStandardPageSize(kA4Row, nullptr);
    if (paper == StandardPaper::kLegal) (void)model.SetStandardPageSize(kA3Row, nullptr);
    (void)model.SetMeasureUnit(MetricUnitFor(props.GetMeasureUnit()), nullptr);
    (void)model.SetAngleUnit(CMVDocProps::kUnitDegrees, nullptr);
  }

  // The printer paper: the default printer's paper of the page's size,
  // upright or turned; else the locale's everyday paper.
  const TenthsSize page = PageTenths(props);
  bool matched = false;
  for (const mv::PaperInfo& candidate : DefaultPrinterPapers()) {
    const bool upright = candidate.widthTenthsMm == page.width && candidate.lengthTenthsMm == page.height;
    const bool turned = candidate.widthTenthsMm == page.height && candidate.lengthTenthsMm == page.width;
    if (!upright && !turned) continue;
    props.PaperWidth = candidate.widthTenthsMm;
    props.PaperHeight = candidate.lengthTenthsMm;
    props.PaperOrientation =
        props.GetPaperKind() == CMVDocProps::kPaperCustom ? (upright ? 1 : 0) : props.GetOrientation();
    props.SetPaperKind(CMVDocProps::kPaperPrinter);
    matched = true;
    break;
  }
  if (!matched) {
    const int row = GetLocaleUnitSystem() == 2 ? kA4Row : kLetterRow;
    props.PaperWidth = static_cast<std::int32_t>(std::llround(ParseMeasure(GetPaperWidthText(row), -1)));
    props.PaperHeight = static_cast<std::int32_t>(std::llround(ParseMeasure(GetPaperHeightText(row), -1)));
    props.PaperOrientation = props.GetOrientation();
  }
  if (props.GetPaperKind() == CMVDocProps::kPaperPrinter) (void)model.UsePrinterPaperSize(nullptr);
  if (CBaseView* view = GetActiveView(); view != nullptr && view->GetSafeHwnd() != nullptr)
    view->Invalidate(TRUE);
}
