#include "exchange/dxf/dxf_export.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/document/mv_style.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/vf_picture.h"
#include "model/text/char_format_set.h"
#include "model/text/text_object.h"

namespace mv::dxf {
namespace {

// Texts go to the module in the ANSI code page (Latin-1 here); other
// characters become question marks.
std::string Narrow(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) out += c < 256 ? static_cast<char>(c) : '?';
  return out;
}

}  // namespace

HatchName ExportHatchFor(std::int32_t fill) {
  static const HatchName kRows[46] = {
      {"NONE", 0},           {"SOLID", 0},          {"LINE", 0},           {"LINE", 90},
      {"ANSI31", 90},        {"ANSI31", 0},         {"NET", 0},            {"ANSI37", 0},
      {"AR-SAND", 0},        {"AR-SAND", 0},        {"SWAMP", 0},          {"AR-SAND", 0},
      {"SQUARE", 0},         {"BRICK", 0},          {"AR-HBONE", 0},       {"HOUND", 0},
      {"HOUND", 0},          {"GRAVEL", 0},         {"HONEY", 0},          {"HONEY", 0},
      {"HONEY", 0},          {"GRAVEL", 0},         {"PLAST", 0},          {"PLAST", 90},
      {"ANSI34", 90},        {"ANSI34", 0},         {"SQUARE", 0},         {"BOX", 0},
      {"NET", 0},            {"NET3", 0},           {"ACAD_ISO07W100", 0}, {"ACAD_ISO07W100", 0},
      {"ANSI32", 0},         {"ANSI32", 0},         {"ZIGZAG", 90},        {"ZIGZAG", 0},
      {"ACAD_ISO07W100", 0}, {"ACAD_ISO07W100", 0}, {"DOTS", 0},           {"ACAD_ISO07W100", 0},
      {"ACAD_ISO07W100", 0}, {"ACAD_ISO07W100", 0}, {"ACAD_ISO07W100", 0}, {"ACAD_ISO07W100", 0},
      {"ACAD_ISO07W100", 0}, {"ACAD_ISO07W100", 0}};
  // 46 has no row of its own: like every number past the table it is solid.
  if (fill < 0 || fill >= 46) return kRows[1];
  return kRows[fill];
}

CMVExportDxf::~CMVExportDxf() {
  if (m_context && m_library.releaseDC) (void)m_library.releaseDC(m_context);
}

std::int32_t CMVExportDxf::ColourToAci(const MV_COLOR& colour) {
  if (colour.IsNone() || m_palette == nullptr) return -1;
  const bool indexed = colour.IsIndex();
  const int slot = PaletteSlot(colour.GetCode());
  if (indexed && m_aciKnown[static_cast<std::size_t>(slot)]) return m_aciValue[static_cast<std::size_t>(slot)];
  std::uint32_t rgb = colour.GetCode() & 0xFFFFFF;
  if (indexed) {
    rgb = m_document ? m_document->GetIndexDecoder().GetPalette()[slot].GetCode() : 0;
    if (rgb & kColorCmyk) rgb = CmykToRgb(rgb);
    rgb &= 0xFFFFFF;
  } else if (colour.IsCMYK()) {
    rgb = CmykToRgb(colour.GetCode()) & 0xFFFFFF;
  }
  const int r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = (rgb >> 16) & 0xFF;
  const double mean = (r + g + b) / 3.0;
  std::int32_t best = -1;
  double bestDistance = 555;
  for (int i = 0; i < 256; ++i) {
    const int pr = m_palette[3 * i], pg = m_palette[3 * i + 1], pb = m_palette[3 * i + 2];
    const double pm = (pr + pg + pb) / 3.0;
    const double distance = std::abs(pr - r) + std::abs(pg - g) + std::abs(pb - b);
    if (std::fabs(pm - mean) < 0.1 && distance < 0.1) {
      best = i;
      break;
    }
    if (std::fabs(pm - mean) < 31 && distance < bestDistance) best = i, bestDistance = distance;
  }
  if (best == 0) best = 250;
  if (best == 7) best = 255;
  if (indexed) {
    m_aciKnown[static_cast<std::size_t>(slot)] = true;
    m_aciValue[static_cast<std::size_t>(slot)] = best;
  }
  return best;
}

Status CMVExportDxf::Run(CMVDocument& document, const std::string& path, CMVPage* page) {
  if (m_context && m_library.releaseDC) (void)m_library.releaseDC(m_context);
  m_context = nullptr;
  m_aciKnown.fill(false);
  m_document = &document;
  m_library.SetQuiet(true);
  if (!m_library.IsLoaded() && !m_library.Load(DxfLibraryPath()))
    return Error{m_library.IsLoaded() ? "DXF library is invalid." : "Unable to load DXF library."};
  m_palette = m_library.getPalette();
  m_context = m_library.createDC(path.c_str(), 0);
  if (!m_library.isValid(m_context)) return Error{"The DXF file " + path + " cannot be written."};
  if (page == nullptr) page = document.GetPageAt(0);
  if (page == nullptr) return Error{"The document has no page to write."};

  for (int i = 0; i < document.GetStyleCount(); ++i)
    if (CMVStyle* style = document.GetStyleAt(i))
      m_library.addStyleDesc(m_context, i, Narrow(style->GetName()).c_str(), "");
  const double scale = document.GetScaleFactor() > 0 ? document.GetScaleFactor() : 1.0;
  // Shapes lie in drawing units: the page times the drawing-scale factor.
  DxfExportHeader header{0, 0, document.GetPageWidth() * scale, document.GetPageHeight() * scale, scale,
                         document.GetPageWidth(), document.GetPageHeight()};
  m_library.writeHeader(m_context, &header);
  m_library.writeClassesDump(m_context);
  m_library.setWH(m_context, document.GetPageWidth() * scale * 0.1, document.GetPageHeight() * scale * 0.1);
  m_library.writeTablesDump(m_context);
  m_library.writeBlocksDump(m_context);
  m_library.beginEntitiesSection(m_context);
  for (int i = 0; i < page->GetPaintCount(); ++i)
    if (CMVPaint* shape = page->GetPaintAt(i)) WriteShape(*shape);
  m_library.endEntitiesSection(m_context);
  m_library.writeObjectsDump(m_context);
  const bool written = m_library.releaseDC(m_context) != 0;
  m_context = nullptr;
  if (!written) return Error{"The DXF file " + path + " could not be written."};
  return Status::Ok();
}

void CMVExportDxf::WriteShape(CMVPaint& shape) {
  if (shape.Misc().nonPrinting.GetBool()) return;
  if (CMVGroup* group = shape.AsGroup()) {
    for (int i = 0; i < group->GetPaintCount(); ++i)
      if (CMVPaint* member = group->GetPaintAt(i)) WriteShape(*member);
  } else if (auto* drawn = dynamic_cast<CMVShape*>(&shape)) {
    const auto& sections = drawn->Sections();
    const std::int32_t fill = shape.GetFillPattern();
    if (fill != 0) {
      const HatchName hatch = ExportHatchFor(fill);
      const MV_COLOR* fillColour = shape.GetFillColor();
      const std::int32_t aci = fillColour ? ColourToAci(*fillColour) : 7;
      for (std::size_t s = sections.size(); s-- > 0;) {
        const CMVGeometrySection& section = *sections[s];
        if (!section.IsVisible() || !section.IsClosed(false)) continue;
        std::vector<MVDPoint> points;
        (void)section.AppendPagePoints(points, *drawn);
        std::vector<double> flat;
        MVDPoint last{0, 0};
        for (const MVDPoint& p : points) {
          if (std::fabs(p.x - last.x) > 0.25 || std::fabs(p.y - last.y) > 0.25) flat.insert(flat.end(), {p.x, p.y});
          last = p;
        }
        const double scale = m_document->GetScaleFactor() > 0 ? m_document->GetScaleFactor() : 1.0;
        DxfHatchRecord record{hatch.name, hatch.angle, aci, flat.data(), static_cast<std::int32_t>(flat.size() / 2),
                              1 / scale};
        m_library.drawHatch(m_context, &record);
      }
    }
    if (shape.GetLinePattern() != 0) {
      const MV_COLOR* lineColour = shape.GetLineColor();
      const std::int32_t aci = lineColour ? ColourToAci(*lineColour) : 7;
      for (std::size_t s = sections.size(); s-- > 0;) {
        const CMVGeometrySection& section = *sections[s];
        if (!section.IsVisible()) continue;
        std::vector<MVDPoint> points;
        (void)section.AppendPagePoints(points, *drawn);
        for (std::size_t k = 1; k < points.size(); ++k) {
          DxfLineRecord line{points[k - 1].x, points[k - 1].y, points[k].x,    points[k].y,
                             aci,             shape.GetLinePattern(),          static_cast<std::int16_t>(shape.GetLineWeight())};
          m_library.drawLine(m_context, &line);
        }
      }
    }
  } else if (CMVConnector* connector = shape.AsConnector()) {
    std::vector<MVDPoint> route;
    connector->GetOutlinePoints(route);
    std::vector<double> flat;
    for (const MVDPoint& p : route) flat.insert(flat.end(), {p.x, p.y});
    DxfPolylineRecord record{};
    m_library.drawPolyline(m_context, &record, flat.data(), static_cast<std::int32_t>(route.size()));
  } else if (auto* picture = dynamic_cast<CMVVFPicture*>(&shape)) {
    CMVPaintOwner* owner = picture->GetOwner();
    std::vector<std::unique_ptr<CMVPaint>> made;
    if (owner && picture->ConvertToShapes(*owner, made, nullptr))
      for (auto& member : made) WriteShape(*member);
  }
  if (shape.Misc().showText.GetBool()) WriteText(shape);
}

void CMVExportDxf::WriteText(CMVPaint& shape) {
  CMVText* text = shape.GetTextBlockIfAny();
  if (text == nullptr || text->GetLength() == 0) return;
  const CharFormatSet* format = text->GetCharacter(0);
  const double size = format ? format->GetSize() : 10;
  const std::int32_t aci = format ? ColourToAci(format->GetColor()) : 7;
  const double scale = m_document->GetScaleFactor() > 0 ? m_document->GetScaleFactor() : 1.0;
  // The character height in drawing units: millimetres on the page times
  // the drawing-scale factor.
  const double height = std::trunc(size * 0.35277777777777775) * 10 * scale;
  const std::int32_t styleBits = format ? (format->GetStyle() & (1 | 2 | 4 | 8)) : 0;
  // Lines of the text, from the top of the shape's box down.
  std::vector<std::u16string> lines(1);
  for (char16_t c : text->GetString()) {
    if (c == u'\r' || c == u'\n' || c == 0x2029 || c == 0x2028) lines.emplace_back();
    else lines.back() += c;
  }
  const double lineHeight = height * 1.2;
  const double top = shape.GetHeight() / 2 - lineHeight * static_cast<double>(lines.size()) / 2;
  const double angle = std::fabs(shape.GetAngle() * 180 / 3.1415926535);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].empty()) continue;
    const std::string narrow = Narrow(lines[i]);
    const double width = 0.6 * height * static_cast<double>(lines[i].size());
    const MVDPoint at = shape.LocalToWorld(
        MVDPoint{(shape.GetWidth() - width) / 2, top + lineHeight * static_cast<double>(i + 1)});
    DxfTextRecord record{"Standard", narrow.c_str(), at.x, at.y, angle, styleBits, 0, aci,
                         static_cast<std::int32_t>(height), static_cast<std::int32_t>(lines[i].size())};
    m_library.drawText(m_context, &record);
  }
}

Status ExportDxfFile(CMVDocument& document, const std::string& path, CMVPage* page) {
  CMVExportDxf exporter;
  return exporter.Run(document, path, page);
}

}  // namespace mv::dxf
