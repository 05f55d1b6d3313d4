// The document-wide settings of a Visio drawing: snap and glue, the print
// setup, and the page sheet's line jumps, grid and rulers. The model keeps
// one value of each per document, so the last page that gives one wins.
#include <cmath>
#include <cstdint>
#include <optional>

#include "exchange/visio/visio_parse.h"
#include "exchange/visio/visio_serializer.h"
#include "model/document/doc_props.h"
#include "model/document/mv_document.h"

namespace {

// Sizes beyond a kilometre are not drawings.
constexpr double kMaxSettingInches = 40000;

bool IsSettingLength(double inches) { return std::fabs(inches) < kMaxSettingInches; }

}  // namespace

bool CVisioXmlSerializer::EndDocumentSettings() {
  CMVDocument* doc = GetDocument();
  if (!doc) return false;
  const auto snap = static_cast<std::uint32_t>(ParseIntText(CellText("SnapSettings"), 0));
  const auto glue = static_cast<std::uint32_t>(ParseIntText(CellText("GlueSettings"), 0));
  std::uint32_t word = 0;
  if (snap == 0 || (snap & 0x17FFF) != 0) word |= CMVDocument::kSnapOn;
  struct Bit {
    std::uint32_t file, model;
  };
  static constexpr Bit kSnapBits[] = {
      {0x1, CMVDocument::kSnapRulerSubdivisions}, {0x2, CMVDocument::kSnapGrid},
      {0x4, CMVDocument::kSnapGuides},            {0x8, CMVDocument::kSnapHandles},
      {0x10, CMVDocument::kSnapVertices},         {0x20, CMVDocument::kSnapConnectionPoints},
      {0x100, CMVDocument::kSnapGeometry},
  };
  for (const Bit& bit : kSnapBits)
    if (snap & bit.file) word |= bit.model;
  // The file's "snap off" bit.
  if (snap & 0x8000) word &= ~CMVDocument::kSnapOn;
  if (glue & 0x1) word |= CMVDocument::kGlueToGuides;
  if (glue & 0x8000) word &= ~CMVDocument::kGlueToGuides;
  doc->SetSnapFlags(word);
  return true;
}

bool CVisioXmlSerializer::EndPrintSetup() {
  CMVDocument* doc = GetDocument();
  if (!doc) return false;
  struct Paper {
    int code;
    std::int32_t width, height;  // 0.1 mm
  };
  // Code 3 is the size the writer gives that code.
  static constexpr Paper kPapers[] = {{1, 2159, 2794},  {3, 2790, 4310},  {5, 2159, 3556},  {8, 2970, 4200},
                                      {9, 2100, 2970},  {11, 1480, 2100}, {12, 2500, 3540}, {13, 1820, 2570},
                                      {14, 2159, 3302}, {18, 2159, 2794}, {24, 4318, 5588}, {25, 5588, 8636},
                                      {26, 8636, 11176}};
  CMVDocProps& props = doc->GetDocProps();
  const int code = ParseIntText(CellText("PaperSize"), 0);
  for (const Paper& paper : kPapers) {
    if (paper.code != code) continue;
    props.PaperWidth = paper.width;
    props.PaperHeight = paper.height;
  }
  // Rounded, not truncated: the writer's inches, read back, must give the
  // same tenths of a millimetre.
  if (const auto width = mv::visio::ReadDouble(CellText("PaperWidth")); width && *width > 0 && IsSettingLength(*width))
    props.PaperWidth = static_cast<std::int32_t>(std::lround(ConvertLength(*width)));
  if (const auto height = mv::visio::ReadDouble(CellText("PaperHeight"));
      height && *height > 0 && IsSettingLength(*height))
    props.PaperHeight = static_cast<std::int32_t>(std::lround(ConvertLength(*height)));
  if (const auto landscape = mv::visio::ReadInt(CellText("PrintLandscape"))) {
    if (*landscape == 0 || *landscape == 1) {
      m_printLandscape = *landscape;
      props.PaperOrientation = *landscape == 0 ? 1 : 0;
      props.SetOrientation(props.PaperOrientation);
    }
  }
  if (const std::u16string* fit = CellText("PrintFitOnPages")) {
    if (ParseBoolText(fit, false)) {
      const long across = ParseIntText(CellText("PrintPagesAcross"), 1);
      const long down = ParseIntText(CellText("PrintPagesDown"), 1);
      const long sheets = across * down;
      // The program prints on 1, 2, 4, 8 or 16 sheets.
      props.FitToPages = sheets > 8 ? 16 : sheets > 4 ? 8 : sheets > 2 ? 4 : sheets == 2 ? 2 : 1;
      props.Type = 2;
    } else if (const auto scale = mv::visio::ReadDouble(CellText("PrintScale"))) {
      // A scale that prints nothing or overflows the sheet count is no scale.
      if (*scale > 0 && *scale < 1000) {
        props.Zoom = *scale * 100;
        props.Type = 1;
      }
    }
  }
  // Placement on a 3 x 3 grid of the sheet, numbered row by row from the
  // top left: centring moves the outer columns or rows to the middle one.
  int placement = props.Justification >= 0 && props.Justification <= 8 ? props.Justification : 0;
  if (ParseBoolText(CellText("PrintCenteredH"), false) && placement % 3 != 1) placement += placement % 3 == 0 ? 1 : -1;
  if (ParseBoolText(CellText("PrintCenteredV"), false) && placement / 3 != 1) placement += placement / 3 == 0 ? 3 : -3;
  props.Justification = placement;
  return true;
}

bool CVisioXmlSerializer::IsPageSheetSetting() const {
  return GetDocument() && CurrentPage() && !GetShape() && !m_styleRecord && m_masterId < 0;
}

void CVisioXmlSerializer::ApplyPageLayout() {
  if (!IsPageSheetSetting()) return;
  CMVDocument& doc = *GetDocument();
  if (const auto code = mv::visio::ReadInt(CellText("LineJumpCode"))) {
    static constexpr int kDirections[] = {0, 2, 1};
    if (*code >= 0 && *code <= 2 && doc.GetLineJumpDirection() != kDirections[*code])
      doc.SetLineJumpDirection(kDirections[*code], nullptr);
  }
  if (const auto style = mv::visio::ReadInt(CellText("LineJumpStyle"))) {
    static constexpr int kStyles[] = {2, 5, 1, 3, 4, 2, 2, 2, 2};
    if (*style >= 1 && *style <= 9 && doc.GetLineJumpStyle() != kStyles[*style - 1])
      doc.SetLineJumpStyle(kStyles[*style - 1], nullptr);
  }
}

void CVisioXmlSerializer::ApplyRulerGrid() {
  if (!IsPageSheetSetting()) return;
  CMVDocument& doc = *GetDocument();
  // A length cell in tenths of a millimetre, when it reads as one.
  const auto length = [this](const char* name) -> std::optional<double> {
    const auto value = mv::visio::ReadDouble(CellText(name));
    if (!value || !IsSettingLength(*value)) return std::nullopt;
    return *value * GetUnitsPerInch();
  };
  CMVDocument::GridSettings grid = doc.GetGridSettings();
  if (const auto x = length("XGridOrigin")) grid.origin.x = *x;
  if (const auto y = length("YGridOrigin")) grid.origin.y = *y;
  // A spacing of zero (the file's "follow the density") would make the
  // grid lines collapse: only a positive one is taken.
  if (const auto x = length("XGridSpacing"); x && *x > 0) grid.fixedSpacing.x = *x;
  if (const auto y = length("YGridSpacing"); y && *y > 0) grid.fixedSpacing.y = *y;
  // Densities: 0 fixed, 2 coarse, 8 fine, anything else normal.
  const auto density = [this](const char* name, std::int32_t& kind) {
    const std::u16string* text = CellText(name);
    if (!text) return;
    const auto value = mv::visio::ReadInt(text);
    kind = !value ? 0 : *value == 0 ? 3 : *value == 2 ? 2 : *value == 8 ? 1 : 0;
  };
  density("XGridDensity", grid.kindX);
  density("YGridDensity", grid.kindY);
  doc.SetGridSettings(grid);
  MVDPoint ruler = doc.GetRulerOrigin();
  if (const auto x = length("XRulerOrigin")) ruler.x = *x;
  if (const auto y = length("YRulerOrigin")) ruler.y = *y;
  doc.SetRulerOrigin(ruler, nullptr);
}
