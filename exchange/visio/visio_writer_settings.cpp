// The settings the Visio writer gives the document and each page sheet: the
// print setup, the page's size and scale, its line jumps, grid and rulers.
// The model has one of each per document, so every page gets the same.
#include <cmath>
#include <cstdint>

#include "core/util/units.h"
#include "exchange/visio/visio_writer.h"
#include "exchange/visio/xml_tag_saver.h"
#include "fileformat/xml/new_xml_arch.h"
#include "model/document/doc_props.h"
#include "model/document/mv_document.h"

namespace {

// The paper codes of the file for the printer papers that have one.
struct VisioPaper {
  std::int32_t width, height;  // 0.1 mm
  int code;
};
constexpr VisioPaper kVisioPapers[] = {
    {2159, 2794, 1},  {2790, 4310, 3},  {2159, 3556, 5},  {2970, 4200, 8},   {2100, 2970, 9},   {1480, 2100, 11},
    {2500, 3540, 12}, {1820, 2570, 13}, {2159, 3302, 14}, {4318, 5588, 24}, {5588, 8636, 25}, {8636, 11176, 26},
};

// The file's grid density for a grid kind of the model: 0 normal, 1 fine,
// 2 coarse, 3 fixed (the file's 0, which takes the spacing as it is).
int GridDensityCode(std::int32_t kind) {
  switch (kind) {
    case 0: return 4;
    case 1: return 8;
    case 2: return 2;
    default: return 0;
  }
}

}  // namespace

void CVisioXmlWriter::WritePrintSetup() {
  const CMVDocProps& props = m_document.GetDocProps();
  CXMLTagSaver saver(m_archive);
  saver.OpenBlock("PrintSetup");
  int code = 256;
  for (const VisioPaper& paper : kVisioPapers)
    if (paper.width == props.PaperWidth && paper.height == props.PaperHeight) code = paper.code;
  ValueInt("PaperSize", code);
  if (code == 256) {
    Value("PaperWidth", props.PaperWidth / kUnitsPerInch);
    Value("PaperHeight", props.PaperHeight / kUnitsPerInch);
  }
  // Placement on a 3 x 3 grid of the sheet, row by row from the top left:
  // the middle column is centred across, the middle row up and down.
  const std::int32_t placement = props.Justification;
  ValueInt("PrintCenteredH", placement >= 0 && placement <= 8 && placement % 3 == 1 ? 1 : 0);
  ValueInt("PrintCenteredV", placement >= 3 && placement <= 5 ? 1 : 0);
  const bool fit = props.Type == 2;
  ValueInt("PrintFitOnPages", fit ? 1 : 0);
  ValueInt("PrintLandscape", props.PaperOrientation == 0 ? 1 : 0);
  if (fit) {
    // Sheets across and down whose product is the sheet count.
    struct Sheets {
      std::int32_t count;
      int across, down;
    };
    static constexpr Sheets kSheets[] = {{2, 2, 1}, {4, 2, 2}, {8, 4, 2}, {16, 4, 4}};
    for (const Sheets& sheets : kSheets) {
      if (sheets.count != props.FitToPages) continue;
      ValueInt("PrintPagesAcross", sheets.across);
      ValueInt("PrintPagesDown", sheets.down);
    }
  }
  Value("PrintScale", props.Zoom * 0.01);
}

void CVisioXmlWriter::WritePageProps() {
  const CMVDocProps& props = m_document.GetDocProps();
  CXMLTagSaver saver(m_archive);
  saver.OpenBlock("PageProps");
  static constexpr int kSizeTypes[] = {2, 0, 1, 3};  // by paper kind
  const std::int32_t paperKind = props.GetPaperKind();
  if (paperKind >= 0 && paperKind <= 3)
    ValueInt("DrawingSizeType", kSizeTypes[paperKind]);
  else
    ValueNarrow("DrawingSizeType", "");
  const double factor = m_document.GetScaleFactor() > 0 ? m_document.GetScaleFactor() : 1.0;
  Value("PageWidth", m_document.GetPageWidth() / factor / kUnitsPerInch);
  Value("PageHeight", m_document.GetPageHeight() / factor / kUnitsPerInch);
  static constexpr int kFamilyTypes[] = {4, 2, 5, 1};  // predefined scales by family
  const std::int32_t kind = props.GetScaleKind(), family = props.GetScaleFamily();
  if (kind == CMVDocProps::kScaleNone)
    ValueInt("DrawingScaleType", 0);
  else if (kind == CMVDocProps::kScalePredefined && family >= 0 && family <= 3)
    ValueInt("DrawingScaleType", kFamilyTypes[family]);
  else if (kind == CMVDocProps::kScaleCustom)
    ValueInt("DrawingScaleType", 3);
  else
    ValueNarrow("DrawingScaleType", "");
  // The reader takes page scale / drawing scale as the document's scale:
  // the two texts are written when they give it, else a pair that does.
  const int unit = props.GetScaleTextUnit();
  double page = ParseMeasure(props.GetPageScaleText(), unit);
  double drawing = ParseMeasure(props.GetDrawingScaleText(), unit);
  if (!(page > 0 && drawing > 0 && std::fabs(page / drawing - factor) <= 1e-9 * factor)) {
    page = factor * kUnitsPerInch;
    drawing = kUnitsPerInch;
  }
  Value("PageScale", page / kUnitsPerInch);
  Value("DrawingScale", drawing / kUnitsPerInch);
}

void CVisioXmlWriter::WritePageLayout() {
  // Line jumps: the inverse of the reader's tables; a style the file has no
  // code for is left out.
  static constexpr int kJumpCodes[] = {0, 2, 1};              // by direction 0..2
  static constexpr int kJumpStyles[] = {-1, 3, 1, 4, 5, 2};   // by style 0..5
  const std::int32_t direction = m_document.GetLineJumpDirection();
  const std::int32_t style = m_document.GetLineJumpStyle();
  const bool hasDirection = direction >= 0 && direction <= 2;
  const bool hasStyle = style >= 0 && style <= 5 && kJumpStyles[style] > 0;
  if (!hasDirection && !hasStyle) return;
  CXMLTagSaver saver(m_archive);
  saver.OpenBlock("PageLayout");
  if (hasDirection) ValueInt("LineJumpCode", kJumpCodes[direction]);
  if (hasStyle) ValueInt("LineJumpStyle", kJumpStyles[style]);
}

void CVisioXmlWriter::WriteRulerGrid() {
  const CMVDocument::GridSettings& grid = m_document.GetGridSettings();
  CXMLTagSaver saver(m_archive);
  saver.OpenBlock("RulerGrid");
  // The unit names millimetres; the values are inches, as the file keeps
  // every length. The ruler origins go too, so that a reading keeps them.
  const auto cell = [this](const char* name, double value, bool integer) {
    CXMLTagSaver element(m_archive);
    element.Open(name);
    m_archive.WriteAttrConst("Unit", "MM");
    m_archive.CloseStartTag();
    if (integer)
      m_archive.WriteTextLong(static_cast<long>(value));
    else
      m_archive.WriteTextDouble(value);
  };
  cell("XGridOrigin", grid.origin.x / kUnitsPerInch, false);
  cell("YGridOrigin", grid.origin.y / kUnitsPerInch, false);
  cell("XGridDensity", GridDensityCode(grid.kindX), true);
  cell("YGridDensity", GridDensityCode(grid.kindY), true);
  cell("XGridSpacing", grid.fixedSpacing.x / kUnitsPerInch, false);
  cell("YGridSpacing", grid.fixedSpacing.y / kUnitsPerInch, false);
  const MVDPoint ruler = m_document.GetRulerOrigin();
  cell("XRulerOrigin", ruler.x / kUnitsPerInch, false);
  cell("YRulerOrigin", ruler.y / kUnitsPerInch, false);
}
