#include "exchange/dxf/dxf_export.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "core/dc/render_dc.h"
#include "core/progress_interface.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/document/mv_layer.h"
#include "model/document/mv_page.h"
#include "model/document/mv_style.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/pictures/picture_shapes_group.h"
#include "model/pictures/resource_table.h"
#include "model/pictures/vector_stand_in.h"
#include "model/pictures/vf_picture.h"
#include "model/text/char_format_set.h"
#include "model/text/text_font_cache.h"
#include "model/text/text_fragments.h"
#include "model/text/text_object.h"

namespace mv::dxf {
namespace {

constexpr double kDegreesPerRadian = 180 / 3.14159265358979323846;
constexpr double kPointMillimetres = 25.4 / 72;
// A DXF text's height is that of its capitals: this share of the font size.
constexpr double kCapHeight = 0.7;

// Texts go to the module in the ANSI code page (Latin-1 here); other
// characters become question marks.
std::string Narrow(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) out += c < 256 ? static_cast<char>(c) : '?';
  return out;
}

// A text value: characters past the 8-bit code page as \U+XXXX, which
// readers of this version decode (a bullet would otherwise be lost as '?').
std::string TextValue(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  char escape[8];
  for (char16_t c : text) {
    if (c < 256) {
      out += static_cast<char>(c);
    } else {
      std::snprintf(escape, sizeof escape, "\\U+%04X", static_cast<unsigned>(c));
      out += escape;
    }
  }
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

std::int32_t CMVExportDxf::ColourToRgb(const MV_COLOR& colour) const {
  if (colour.IsNone()) return -1;
  std::uint32_t rgb = colour.GetCode() & 0xFFFFFF;
  if (colour.IsIndex()) {
    rgb = m_document ? m_document->GetIndexDecoder().GetPalette()[PaletteSlot(colour.GetCode())].GetCode() : 0;
    if (rgb & kColorCmyk) rgb = CmykToRgb(rgb);
    rgb &= 0xFFFFFF;
  } else if (colour.IsCMYK()) {
    rgb = CmykToRgb(colour.GetCode()) & 0xFFFFFF;
  }
  // Colour codes hold red in the low byte; DXF's true colours in the high one.
  return static_cast<std::int32_t>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
}

MV_COLOR CMVExportDxf::OverWhite(const MV_COLOR& colour, int transparency) const {
  if (colour.IsNone() || transparency <= 0 || transparency > 100) return colour;
  const std::int32_t rgb = ColourToRgb(colour);
  std::uint32_t code = 0;
  for (int shift : {16, 8, 0}) {
    const double channel = (rgb >> shift) & 0xFF;
    const auto seen = static_cast<std::uint32_t>(std::lround(channel + (255 - channel) * transparency / 100.0));
    code |= seen << (16 - shift);
  }
  return MV_COLOR(kColorRgb | code);
}

std::int32_t CMVExportDxf::ColourToAci(const MV_COLOR& colour) {
  if (colour.IsNone() || m_palette == nullptr) return -1;
  const bool indexed = colour.IsIndex();
  const int slot = PaletteSlot(colour.GetCode());
  if (indexed && m_aciKnown[static_cast<std::size_t>(slot)]) return m_aciValue[static_cast<std::size_t>(slot)];
  const std::int32_t rgb = ColourToRgb(colour);
  const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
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

Status CMVExportDxf::Run(CMVDocument& document, const std::string& path, CMVPage* page,
                         CMVProgressInterface* progress) {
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
  CMVPage* background = page->GetBackgroundPageId() != 0 ? document.FindPageById(page->GetBackgroundPageId()) : nullptr;
  if (background == page) background = nullptr;

  for (int i = 0; i < document.GetStyleCount(); ++i)
    if (CMVStyle* style = document.GetStyleAt(i))
      m_library.addStyleDesc(m_context, i, Narrow(style->GetName()).c_str(), "");
  AnnounceLayers();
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
  // The background page's shapes lie under the page's own.
  std::vector<CMVPaint*> shapes;
  for (CMVPage* source : {background, page})
    for (int i = 0; source && i < source->GetPaintCount(); ++i)
      if (CMVPaint* shape = source->GetPaintAt(i)) shapes.push_back(shape);
  if (progress) progress->BeginRange(static_cast<std::int32_t>(shapes.size()));
  for (CMVPaint* shape : shapes) {
    m_layer = "0";
    WriteShape(*shape);
    if (progress) progress->StepRange();
  }
  if (progress) progress->EndRange();
  m_library.endEntitiesSection(m_context);
  m_library.writeObjectsDump(m_context);
  const bool written = m_library.releaseDC(m_context) != 0;
  m_context = nullptr;
  if (!written) return Error{"The DXF file " + path + " could not be written."};
  return Status::Ok();
}

void CMVExportDxf::AnnounceLayers() {
  m_layerNames.clear();
  for (int i = 0; i < m_document->GetLayerCount(); ++i) {
    const CMVLayer* layer = m_document->GetLayerAt(i);
    if (layer == nullptr) continue;
    std::string name = Narrow(layer->GetName());
    if (name.empty()) name = "Layer " + std::to_string(layer->GetId());
    std::int32_t aci = ColourToAci(layer->GetColor());
    if (aci < 1 || aci > 255) aci = 7;
    const std::int32_t flags = (layer->IsVisible() ? 0 : kDxfLayerHidden) | (layer->IsLocked() ? kDxfLayerLocked : 0) |
                               (layer->IsPrintable() ? 0 : kDxfLayerNoPlot);
    m_library.addLayerDesc(m_context, name.c_str(), aci, flags);
    m_layerNames.emplace_back(layer->GetId(), std::move(name));
  }
}

const char* CMVExportDxf::LayerOf(const CMVPaint& shape) const {
  for (const auto& [id, name] : m_layerNames)
    if (id == shape.GetLayer()) return name.c_str();
  return "0";
}

void CMVExportDxf::WriteShape(CMVPaint& shape) {
  if (shape.Misc().nonPrinting.GetBool()) return;
  const char* enclosing = m_layer;
  if (shape.GetLayer() != 0) m_layer = LayerOf(shape);
  if (CMVGroup* group = shape.AsGroup()) {
    for (int i = 0; i < group->GetPaintCount(); ++i)
      if (CMVPaint* member = group->GetPaintAt(i)) WriteShape(*member);
  } else if (auto* drawn = dynamic_cast<CMVShape*>(&shape)) {
    const auto& sections = drawn->Sections();
    const std::int32_t fill = shape.GetFillPattern();
    const HatchName hatch = ExportHatchFor(fill);
    // A pattern is drawn in the pattern colour over a solid fill of the
    // fill colour, as on the page.
    const bool patterned = fill != 0 && std::string_view(hatch.name) != "SOLID";
    const MV_COLOR* fillColour = shape.GetFillColor();
    const MV_COLOR* patternColour = shape.GetFillPatColor();
    for (int pass = patterned ? 0 : 1; fill != 0 && pass < 2; ++pass) {
      const HatchName kind = pass == 0 ? ExportHatchFor(1) : hatch;
      const bool pattern = pass == 1 && patterned;
      const MV_COLOR* colour = pattern ? patternColour : fillColour;
      if (colour != nullptr && colour->IsNone()) continue;
      // DXF has no see-through fills: a transparent one is written as it looks on the white page.
      const MV_COLOR seen = colour ? OverWhite(*colour, pattern ? shape.GetFillPatAlpha() : shape.GetFillAlpha())
                                   : MV_COLOR();
      const std::int32_t aci = colour ? ColourToAci(seen) : 7;
      const std::int32_t rgb = colour ? ColourToRgb(seen) : -1;
      for (std::size_t s = sections.size(); s-- > 0;) {
        const CMVGeometrySection& section = *sections[s];
        if (!section.IsVisible() || !section.IsFilled()) continue;
        std::vector<MVDPoint> points;
        (void)section.AppendPagePoints(points, *drawn);
        std::vector<double> flat;
        MVDPoint last{0, 0};
        for (const MVDPoint& p : points) {
          if (std::fabs(p.x - last.x) > 0.25 || std::fabs(p.y - last.y) > 0.25) flat.insert(flat.end(), {p.x, p.y});
          last = p;
        }
        const double scale = m_document->GetScaleFactor() > 0 ? m_document->GetScaleFactor() : 1.0;
        DxfHatchRecord record{kind.name, kind.angle, aci, flat.data(), static_cast<std::int32_t>(flat.size() / 2),
                              1 / scale, m_layer, rgb};
        m_library.drawHatch(m_context, &record);
      }
    }
    if (shape.GetLinePattern() != 0) {
      const MV_COLOR* lineColour = shape.GetLineColor();
      const MV_COLOR seen = lineColour ? OverWhite(*lineColour, shape.GetLineAlpha()) : MV_COLOR();
      const std::int32_t aci = lineColour ? ColourToAci(seen) : 7;
      const std::int32_t rgb = lineColour ? ColourToRgb(seen) : -1;
      for (std::size_t s = sections.size(); s-- > 0;) {
        const CMVGeometrySection& section = *sections[s];
        if (!section.IsVisible()) continue;
        // A start row moves the pen; every other row draws on from where it stands.
        std::optional<MVDPoint> pen;
        for (int r = 0; r < section.GetSegmentCount(); ++r) {
          const CMVSegment& row = *section.GetSegment(r);
          std::vector<MVDPoint> points;
          (void)row.AppendTransformedPoints(points, *drawn);
          if (points.empty()) continue;
          const int kind = row.GetRowKind();
          if (kind == mv::IGeometryRow::kStart || kind == mv::IGeometryRow::kSplineStart) {
            pen = points.back();
            continue;
          }
          // A row that draws without a start before it (an ellipse, whole
          // by itself) starts at its own first point.
          std::size_t from = 0;
          if (!pen) pen = points[from++];
          for (std::size_t i = from; i < points.size(); ++i) {
            const MVDPoint& to = points[i];
            DxfLineRecord line{pen->x, pen->y, to.x, to.y, aci, shape.GetLinePattern(),
                               static_cast<std::int16_t>(shape.GetLineWeight()), m_layer, rgb};
            m_library.drawLine(m_context, &line);
            pen = to;
          }
        }
      }
    }
  } else if (CMVConnector* connector = shape.AsConnector()) {
    std::vector<MVDPoint> route;
    connector->GetOutlinePoints(route);
    std::vector<double> flat;
    for (const MVDPoint& p : route) flat.insert(flat.end(), {p.x, p.y});
    const MV_COLOR* lineColour = shape.GetLineColor();
    const std::int32_t aci = lineColour ? ColourToAci(*lineColour) : -1;
    DxfPolylineRecord record{aci >= 0 ? aci : 256, m_layer, lineColour ? ColourToRgb(*lineColour) : -1};
    m_library.drawPolyline(m_context, &record, flat.data(), static_cast<std::int32_t>(route.size()));
  } else if (auto* picture = dynamic_cast<CMVVFPicture*>(&shape)) {
    WritePictureShapes(*picture);
  } else {
    // A metafile or PICT picture, or an embedded object, goes out as the
    // shapes of its vector picture.
    CMVResourceTable table;
    if (const std::unique_ptr<CMVVFPicture> standIn = mv::MakeVectorStandIn(shape, table))
      WritePictureShapes(*standIn);
  }
  if (shape.Misc().showText.GetBool()) WriteText(shape);
  m_layer = enclosing;
}

void CMVExportDxf::WritePictureShapes(CMVVFPicture& picture) {
  CMVPaintOwner* owner = picture.GetOwner();
  std::vector<std::unique_ptr<CMVPaint>> made;
  if (owner && picture.ConvertToShapes(*owner, made, nullptr))
    for (auto& member : made) WriteShape(*member);
  for (auto& member : made) mv::LeaveFormulaGraph(*member);
}

void CMVExportDxf::WriteText(CMVPaint& shape) {
  CMVText* text = shape.GetTextBlockIfAny();
  if (text == nullptr || text->GetLength() == 0) return;
  std::vector<CMVTextFragment> fragments;
  if (text->CollectFragments(fragments) == 0) return;
  const double f = text->GetMeasureScale();

  // A see-through background is written as it looks on the white page, as
  // fills are; a wholly see-through one is not written.
  const int backgroundAlpha = text->TextBlock().backgroundAlpha.GetByte();
  const MV_COLOR background = OverWhite(text->TextBlock().background.GetColor(), backgroundAlpha);
  if (!background.IsNone() && backgroundAlpha < 100 && text->Lines().GetCount() > 0) {
    const MVDRect& b = text->GetTextBounds();
    std::vector<double> flat;
    for (const MVDPoint& corner : {MVDPoint{b.left, b.top}, MVDPoint{b.right, b.top}, MVDPoint{b.right, b.bottom},
                                   MVDPoint{b.left, b.bottom}, MVDPoint{b.left, b.top}}) {
      const MVDPoint p = text->LocalToWorld(corner);
      flat.insert(flat.end(), {p.x, p.y});
    }
    DxfHatchRecord record{"SOLID", 0, ColourToAci(background), flat.data(), 5, 0, m_layer, ColourToRgb(background)};
    m_library.drawHatch(m_context, &record);
  }

  const std::u16string& string = text->GetString();
  const CIndexDecoder* decoder = text->GetDocumentDecoder();
  for (const CMVTextFragment& fragment : fragments) {
    std::u16string characters;
    for (std::int32_t j = fragment.first; j < fragment.end && j < static_cast<std::int32_t>(string.size()); ++j) {
      const char16_t c = string[static_cast<std::size_t>(j)];
      if (c >= 0x20 && c != 0x2028 && c != 0x2029) characters += c;
    }
    // Spaces at a run's end move nothing after them: its successor has its own place.
    characters.erase(characters.find_last_not_of(u' ') + 1);
    if (characters.empty()) continue;
    const CharFormatSet* run = fragment.run;
    const CMVTextFontMetrics* metrics =
        run ? CMVTextFontCache::Instance().Lookup(*run, &CMVRenderDC::Shared(), decoder) : nullptr;
    // The run's baseline lies its ascent below the fragment's top.
    const MVDPoint& c0 = fragment.corners[0];
    const double ax = fragment.corners[1].x - c0.x, ay = fragment.corners[1].y - c0.y;
    const double along = std::hypot(ax, ay);
    const double ux = along > 0 ? ax / along : 1, uy = along > 0 ? ay / along : 0;
    const double ascent = metrics ? metrics->ascent * f : 0;
    // Down the page is (-uy, ux) from the baseline's direction.
    WriteTextRecord(run, characters, {c0.x - uy * ascent, c0.y + ux * ascent}, {ux, uy}, f);
  }
  // Bullets where the page drawing puts them, on their first line's baseline.
  for (const CMVTextBullet& bullet : text->PlaceBullets(decoder)) {
    if (bullet.format.GetColor().IsNone()) continue;
    const MVDPoint at = text->LocalToWorld({bullet.x, bullet.baseline});
    const MVDPoint next = text->LocalToWorld({bullet.x + 1, bullet.baseline});
    const double along = std::hypot(next.x - at.x, next.y - at.y);
    const MVDPoint unit = along > 0 ? MVDPoint{(next.x - at.x) / along, (next.y - at.y) / along} : MVDPoint{1, 0};
    WriteTextRecord(&bullet.format, std::u16string(1, bullet.glyph), at, unit, f);
  }
}

void CMVExportDxf::WriteTextRecord(const CharFormatSet* run, std::u16string_view characters, MVDPoint baseline,
                                   MVDPoint unit, double scale) {
  // The page's y runs down, the drawing's up.
  double angle = std::atan2(-unit.y, unit.x) * kDegreesPerRadian;
  if (angle < 0) angle += 360;
  if (angle >= 359.9995) angle = 0;
  const double size = run ? run->GetSize() : 10;
  const long capitals = std::lround(size * kPointMillimetres * 10 * kCapHeight * scale);
  const auto height = static_cast<std::int32_t>(std::max(1L, capitals));
  const std::int32_t styleBits = run ? (run->GetStyle() & (1 | 2 | 4 | 8)) : 0;
  const std::int32_t aci = run ? ColourToAci(run->GetColor()) : 7;
  const std::int32_t rgb = run ? ColourToRgb(run->GetColor()) : -1;
  const std::string narrow = TextValue(characters);
  DxfTextRecord record{"Standard", narrow.c_str(), baseline.x, baseline.y, angle, styleBits, 0, aci, height,
                       static_cast<std::int32_t>(characters.size()), m_layer, rgb};
  m_library.drawText(m_context, &record);
}

Status ExportDxfFile(CMVDocument& document, const std::string& path, CMVPage* page, CMVProgressInterface* progress) {
  CMVExportDxf exporter;
  return exporter.Run(document, path, page, progress);
}

}  // namespace mv::dxf
