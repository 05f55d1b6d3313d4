#include "exchange/dxf/dxflib/dxf_writer.h"

#include <algorithm>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <numbers>
#include <span>

#include "exchange/dxf/dxflib/dxf_patterns.h"

namespace dxflib {
namespace {

constexpr std::uint32_t kModelSpaceRecord = 0x1F;
constexpr std::uint32_t kPaperSpaceRecord = 0x1E;
constexpr std::uint32_t kRootDictionary = 0xC;

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::string DxfWriter::Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof(text), "%X", value);
  return text;
}

void DxfWriter::Group(int code, const std::string& value) {
  m_out << code << '\n';
  // A line end inside a value would break the pairs of lines.
  for (char c : value) m_out << ((c == '\n' || c == '\r') ? ' ' : c);
  m_out << '\n';
}
void DxfWriter::Group(int code, double value) {
  char text[40];
  std::snprintf(text, sizeof(text), "%.10g", std::isfinite(value) ? value : 0.0);
  m_out << code << '\n' << text << '\n';
}
void DxfWriter::Group(int code, std::int32_t value) { m_out << code << '\n' << value << '\n'; }

void DxfWriter::AddStyle(std::int32_t, const char* name, const char* face) {
  Style style{name ? name : "", face ? face : ""};
  if (style.name.empty() || style.name == "Standard") return;
  for (const Style& s : m_styles)
    if (s.name == style.name) return;
  m_styles.push_back(style);
}

std::string DxfWriter::LayerName(const char* name) {
  std::string out = name ? name : "";
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 32 || std::strchr("<>/\\\":;?*|=`", c) != nullptr) c = '_';
  // Names are kept within what every reader takes.
  if (out.size() > 255) out.resize(255);
  return out;
}

std::string DxfWriter::EntityLayer(const char* name) const {
  if (name == nullptr) return "0";
  const std::string wanted = LayerName(name);
  for (const Layer& layer : m_layers)
    if (SameName(layer.name, wanted)) return layer.name;
  return "0";
}

void DxfWriter::AddLayer(const char* name, std::int32_t colour, std::int32_t flags) {
  Layer layer{LayerName(name), colour >= 1 && colour <= 255 ? colour : 7, flags};
  // Layer names compare without case; "0" is always there.
  if (layer.name.empty() || SameName(layer.name, "0")) return;
  for (const Layer& l : m_layers)
    if (SameName(l.name, layer.name)) return;
  m_layers.push_back(layer);
}

void DxfWriter::Header(const DxfExportHeader& header) {
  (void)header;
  Group(0, std::string("SECTION"));
  Group(2, std::string("HEADER"));
  Group(9, std::string("$ACADVER"));
  Group(1, std::string("AC1015"));
  Group(9, std::string("$HANDSEED"));
  Group(5, std::string("FFFFF"));
  Group(9, std::string("$INSUNITS"));
  Group(70, std::int32_t{4});
  Group(9, std::string("$MEASUREMENT"));
  Group(70, std::int32_t{1});
}

void DxfWriter::SetSize(double width, double height) {
  m_widthMm = width;
  m_heightMm = height;
  Group(9, std::string("$EXTMIN"));
  Group(10, 0.0);
  Group(20, 0.0);
  Group(30, 0.0);
  Group(9, std::string("$EXTMAX"));
  Group(10, width);
  Group(20, height);
  Group(30, 0.0);
  Group(9, std::string("$LIMMIN"));
  Group(10, 0.0);
  Group(20, 0.0);
  Group(9, std::string("$LIMMAX"));
  Group(10, width);
  Group(20, height);
  Group(0, std::string("ENDSEC"));
}

void DxfWriter::TableHead(const char* name, std::uint32_t handle, int count) {
  Group(0, std::string("TABLE"));
  Group(2, std::string(name));
  Group(5, Hex(handle));
  Group(330, std::string("0"));
  Group(100, std::string("AcDbSymbolTable"));
  Group(70, std::int32_t{count});
}

void DxfWriter::Tables() {
  Group(0, std::string("SECTION"));
  Group(2, std::string("TABLES"));
  TableHead("LTYPE", 5, 1);
  Group(0, std::string("LTYPE"));
  Group(5, Handle());
  Group(330, Hex(5));
  Group(100, std::string("AcDbSymbolTableRecord"));
  Group(100, std::string("AcDbLinetypeTableRecord"));
  Group(2, std::string("CONTINUOUS"));
  Group(70, std::int32_t{0});
  Group(3, std::string("Solid line"));
  Group(72, std::int32_t{65});
  Group(73, std::int32_t{0});
  Group(40, 0.0);
  Group(0, std::string("ENDTAB"));

  TableHead("LAYER", 2, static_cast<int>(m_layers.size()) + 1);
  auto layer = [this](const Layer& l) {
    Group(0, std::string("LAYER"));
    Group(5, Handle());
    Group(330, Hex(2));
    Group(100, std::string("AcDbSymbolTableRecord"));
    Group(100, std::string("AcDbLayerTableRecord"));
    Group(2, l.name);
    Group(70, std::int32_t{(l.flags & kDxfLayerLocked) ? 4 : 0});
    // A layer that is off has its colour negated.
    Group(62, (l.flags & kDxfLayerHidden) ? -l.colour : l.colour);
    Group(6, std::string("CONTINUOUS"));
    if (l.flags & kDxfLayerNoPlot) Group(290, std::int32_t{0});
  };
  layer(Layer{"0", 7, 0});
  for (const Layer& l : m_layers) layer(l);
  Group(0, std::string("ENDTAB"));

  TableHead("STYLE", 3, static_cast<int>(m_styles.size()) + 1);
  auto style = [this](const std::string& name, const std::string& face) {
    Group(0, std::string("STYLE"));
    Group(5, Handle());
    Group(330, Hex(3));
    Group(100, std::string("AcDbSymbolTableRecord"));
    Group(100, std::string("AcDbTextStyleTableRecord"));
    Group(2, name);
    Group(70, std::int32_t{0});
    Group(40, 0.0);
    Group(41, 1.0);
    Group(50, 0.0);
    Group(71, std::int32_t{0});
    Group(42, 2.5);
    Group(3, face.empty() ? std::string("arial.ttf") : face);
    Group(4, std::string(""));
  };
  style("Standard", "arial.ttf");
  for (const Style& s : m_styles) style(s.name, s.face);
  Group(0, std::string("ENDTAB"));

  TableHead("BLOCK_RECORD", 1, 2);
  for (const auto& [name, handle] : {std::pair<const char*, std::uint32_t>{"*Model_Space", kModelSpaceRecord},
                                     {"*Paper_Space", kPaperSpaceRecord}}) {
    Group(0, std::string("BLOCK_RECORD"));
    Group(5, Hex(handle));
    Group(330, Hex(1));
    Group(100, std::string("AcDbSymbolTableRecord"));
    Group(100, std::string("AcDbBlockTableRecord"));
    Group(2, std::string(name));
  }
  Group(0, std::string("ENDTAB"));
  Group(0, std::string("ENDSEC"));
}

void DxfWriter::Blocks() {
  Group(0, std::string("SECTION"));
  Group(2, std::string("BLOCKS"));
  for (const auto& [name, owner] : {std::pair<const char*, std::uint32_t>{"*Model_Space", kModelSpaceRecord},
                                    {"*Paper_Space", kPaperSpaceRecord}}) {
    Group(0, std::string("BLOCK"));
    Group(5, Handle());
    Group(330, Hex(owner));
    Group(100, std::string("AcDbEntity"));
    Group(8, std::string("0"));
    Group(100, std::string("AcDbBlockBegin"));
    Group(2, std::string(name));
    Group(70, std::int32_t{0});
    Group(10, 0.0);
    Group(20, 0.0);
    Group(30, 0.0);
    Group(3, std::string(name));
    Group(1, std::string(""));
    Group(0, std::string("ENDBLK"));
    Group(5, Handle());
    Group(330, Hex(owner));
    Group(100, std::string("AcDbEntity"));
    Group(8, std::string("0"));
    Group(100, std::string("AcDbBlockEnd"));
  }
  Group(0, std::string("ENDSEC"));
}

void DxfWriter::BeginEntities() {
  Group(0, std::string("SECTION"));
  Group(2, std::string("ENTITIES"));
  m_entitiesOpen = true;
}

void DxfWriter::EndEntities() {
  if (!m_entitiesOpen) return;
  m_entitiesOpen = false;
  Group(0, std::string("ENDSEC"));
}

void DxfWriter::Objects() {
  Group(0, std::string("SECTION"));
  Group(2, std::string("OBJECTS"));
  Group(0, std::string("DICTIONARY"));
  Group(5, Hex(kRootDictionary));
  Group(330, std::string("0"));
  Group(100, std::string("AcDbDictionary"));
  Group(281, std::int32_t{1});
  Group(0, std::string("ENDSEC"));
}

void DxfWriter::EntityStart(const char* type, const char* subclass, std::int32_t colour, const char* layer,
                            std::int32_t rgb) {
  Group(0, std::string(type));
  Group(5, Handle());
  Group(330, Hex(kModelSpaceRecord));
  Group(100, std::string("AcDbEntity"));
  Group(8, EntityLayer(layer));
  if (colour >= 0 && colour <= 256) Group(62, colour);
  // Readers that know true colours take this one; the others the ACI.
  if (rgb >= 0 && rgb <= 0xFFFFFF) Group(420, rgb);
  Group(100, std::string(subclass));
}

void DxfWriter::Line(const DxfLineRecord& r) {
  if (!m_entitiesOpen) return;
  EntityStart("LINE", "AcDbLine", r.colour, r.layer, r.rgb);
  Group(10, X(r.x1));
  Group(20, Y(r.y1));
  Group(30, 0.0);
  Group(11, X(r.x2));
  Group(21, Y(r.y2));
  Group(31, 0.0);
}

void DxfWriter::Text(const DxfTextRecord& r) {
  if (!m_entitiesOpen || r.text == nullptr) return;
  EntityStart("TEXT", "AcDbText", r.colour, r.layer, r.rgb);
  Group(10, X(r.x));
  Group(20, Y(r.y));
  Group(30, 0.0);
  Group(40, std::max(r.height * m_factor, 0.01));
  Group(1, std::string(r.text));
  if (r.angle != 0) Group(50, r.angle);
  Group(7, std::string(r.styleName ? r.styleName : "Standard"));
  Group(100, std::string("AcDbText"));
}

void DxfWriter::Hatch(const DxfHatchRecord& r) {
  if (!m_entitiesOpen || r.points == nullptr || r.count < 2) return;
  const std::string name = r.patternName ? r.patternName : "SOLID";
  const bool solid = name == "SOLID";
  EntityStart("HATCH", "AcDbHatch", r.colour, r.layer, r.rgb);
  Group(10, 0.0);
  Group(20, 0.0);
  Group(30, 0.0);
  Group(210, 0.0);
  Group(220, 0.0);
  Group(230, 1.0);
  Group(2, name);
  Group(70, std::int32_t{solid ? 1 : 0});
  Group(71, std::int32_t{0});
  Group(91, std::int32_t{1});
  Group(92, std::int32_t{2 | 1});
  Group(72, std::int32_t{0});
  Group(73, std::int32_t{1});
  Group(93, r.count);
  for (std::int32_t i = 0; i < r.count; ++i) {
    Group(10, X(r.points[2 * i]));
    Group(20, Y(r.points[2 * i + 1]));
  }
  Group(97, std::int32_t{0});
  Group(75, std::int32_t{1});
  Group(76, std::int32_t{1});
  if (!solid) PatternDefinition(name, r.angle, r.scale > 0 ? r.scale : 1.0);
  Group(98, std::int32_t{0});
}

void DxfWriter::PatternDefinition(const std::string& name, double angle, double scale) {
  Group(52, angle);
  Group(41, scale);
  Group(77, std::int32_t{0});
  // Readers draw a pattern from these lines, not from its name: each is
  // written turned by the hatch's angle and sized by its scale.
  const std::span<const HatchPatternLine> lines = PredefinedPattern(name.c_str());
  Group(78, static_cast<std::int32_t>(lines.size()));
  const double radians = angle * std::numbers::pi / 180;
  const double c = std::cos(radians), s = std::sin(radians);
  for (const HatchPatternLine& line : lines) {
    double lineAngle = std::fmod(line.angle + angle, 360.0);
    if (lineAngle < 0) lineAngle += 360;
    Group(53, lineAngle);
    Group(43, (c * line.baseX - s * line.baseY) * scale);
    Group(44, (s * line.baseX + c * line.baseY) * scale);
    Group(45, (c * line.offsetX - s * line.offsetY) * scale);
    Group(46, (s * line.offsetX + c * line.offsetY) * scale);
    Group(79, line.dashCount);
    for (std::int32_t i = 0; i < line.dashCount; ++i) Group(49, line.dashes[i] * scale);
  }
}

void DxfWriter::Polyline(const DxfPolylineRecord& r, const double* points, std::int32_t count) {
  if (!m_entitiesOpen || points == nullptr || count < 2) return;
  EntityStart("LWPOLYLINE", "AcDbPolyline", r.colour, r.layer, r.rgb);
  Group(90, count);
  Group(70, std::int32_t{0});
  for (std::int32_t i = 0; i < count; ++i) {
    Group(10, X(points[2 * i]));
    Group(20, Y(points[2 * i + 1]));
  }
}

bool DxfWriter::Finish() {
  EndEntities();
  Group(0, std::string("EOF"));
  const std::string temp = m_path + ".part";
  {
    std::ofstream file(temp, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    const std::string text = m_out.str();
    file.write(text.data(), static_cast<std::streamsize>(text.size()));
    file.close();
    if (!file) {
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), m_path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace dxflib
