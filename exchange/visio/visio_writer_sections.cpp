// The Visio writer's shape sheets: placement, layer, behaviour, protection,
// connection points, line, fill and connector layout; the geometry rows and
// connector routes; the text sections.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/mv_property.h"
#include "core/si_owner.h"
#include "core/text_attribute_groups.h"
#include "exchange/visio/visio_tables.h"
#include "exchange/visio/visio_writer.h"
#include "exchange/visio/xml_tag_saver.h"
#include "fileformat/xml/new_xml_arch.h"
#include "model/connectors/connector.h"
#include "model/connectors/connector_settings.h"
#include "model/connectors/mv_group.h"
#include "model/connectors/smart_connector.h"
#include "model/document/mv_document.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/text/text_object.h"

namespace {

constexpr double kInch = CVisioXmlWriter::kUnitsPerInch;
constexpr double kTwoPi = 6.283185307;
constexpr double kPi = 3.1415926535;

// Model arrowhead number (0-60) to the file's arrow number.
constexpr int kArrowOut[61] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  1,  1,  10, 20, 11, 21, 12, 13, 14, 15, 16,
                               17, 18, 19, 22, 22, 22, 22, 12, 13, 27, 23, 9,  24, 25, 26, 27, 28, 39, 40, 43, 44,
                               45, 1,  1,  1,  1,  29, 29, 30, 30, 34, 34, 31, 35, 32, 36, 33, 37, 34, 38};
// Model fill pattern number (0-73) to the file's pattern.
constexpr int kFillOut[74] = {0,  1,  6,  7,  5,  2,  3,  4,  18, 10, 10, 8,  12, 4,  18, 22, 12, 12, 7,
                              8,  7,  17, 13, 14, 15, 16, 12, 17, 3,  8,  19, 20, 21, 22, 14, 13, 4,  3,
                              12, 0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  0,  25, 27, 28, 30, 26, 29, 31,
                              32, 33, 34, 35, 36, 37, 38, 39, 40, 40, 40, 40, 40, 36, 37, 36, 37};

double Number(CMVSIOwner& shape, int number, int row = 0) {
  const CMVProperty* cell = shape.ReadCell(number, row, 0);
  return cell ? cell->GetDouble() : 0.0;
}

int Int(CMVSIOwner& shape, int number, int row = 0) {
  const CMVProperty* cell = shape.ReadCell(number, row, 0);
  return cell ? cell->GetInt() : 0;
}

bool Guarded(const CMVProperty* cell) { return cell && cell->IsGuarded(); }

std::string Fraction(const char* prefix, double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%s%f", prefix, value);
  return text;
}

int FillPatternOut(int pattern) { return pattern >= 0 && pattern < 74 ? kFillOut[pattern] : 0; }

// The angle of `p` about `o` in [0, 2 pi).
double AngleAbout(MVDPoint o, MVDPoint p) {
  double a = std::atan2(p.y - o.y, p.x - o.x);
  if (a < 0) a += kTwoPi;
  return a;
}

double CounterClockwise(MVDPoint o, MVDPoint u, MVDPoint v) {
  const double a = AngleAbout(o, u), b = AngleAbout(o, v);
  if (a < b) return b - a;
  if (a > b) return b + kTwoPi - a;
  return 0;
}

MVDPoint RotateAbout(MVDPoint o, MVDPoint p, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {o.x + (p.x - o.x) * c - (p.y - o.y) * s, o.y + (p.x - o.x) * s + (p.y - o.y) * c};
}

}  // namespace

// ---------------------------------------------------------------------------
// Conversions

std::string CVisioXmlWriter::ColorToVisioText(const MV_COLOR& color, int offset) const {
  if (color.IsNone() || color.IsTexture()) return {};
  COLORREF rgb = 0;
  if (color.IsIndex()) {
    const int index = color.GetIndex();
    if (index + offset < 23) return std::to_string(index + offset);
    rgb = color.GetRGB(m_document.GetIndexDecoder().GetPalette());
  } else {
    rgb = color.GetRGB(nullptr);
  }
  char text[16];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
  return text;
}

double CVisioXmlWriter::ToVisioY(double y, const CMVPaint& shape) const {
  return ToVisioY(y, shape.GetOwner() ? shape.GetOwner()->AsGroup() : nullptr);
}

double CVisioXmlWriter::ToVisioY(double y, CMVGroup* group) const {
  double height = 0;
  if (group) {
    height = group->GetHeight();
  } else {
    // The page height in drawing units, as the page sheet gives it.
    const double scale = m_document.GetScaleFactor() > 0 ? m_document.GetScaleFactor() : 1.0;
    height = m_document.GetPageHeight() / scale;
  }
  return (height - y) / kInch;
}

double CVisioXmlWriter::ArcBow(MVDPoint s, MVDPoint p, MVDPoint e) {
  // The centre of the circle through the three points; for points nearly on
  // one line the middle of their bounding box.
  MVDPoint o;
  const double d = 2 * (s.x * (p.y - e.y) + p.x * (e.y - s.y) + e.x * (s.y - p.y));
  if (std::fabs(d) <= 0.00001) {
    o = {(std::min({s.x, p.x, e.x}) + std::max({s.x, p.x, e.x})) / 2,
         (std::min({s.y, p.y, e.y}) + std::max({s.y, p.y, e.y})) / 2};
  } else {
    const double s2 = s.x * s.x + s.y * s.y, p2 = p.x * p.x + p.y * p.y, e2 = e.x * e.x + e.y * e.y;
    o = {(s2 * (p.y - e.y) + p2 * (e.y - s.y) + e2 * (s.y - p.y)) / d,
         (s2 * (e.x - p.x) + p2 * (s.x - e.x) + e2 * (p.x - s.x)) / d};
  }
  double first = 0, second = 0, sign = 1;
  if (CounterClockwise(o, s, p) + CounterClockwise(o, p, e) + CounterClockwise(o, e, s) < 6.28318530718) {
    first = CounterClockwise(o, s, p);
    second = CounterClockwise(o, p, e);
  } else {
    first = CounterClockwise(o, p, s);
    second = CounterClockwise(o, e, p);
    sign = -1;
  }
  const auto near = [](double a, double b) { return std::fabs(a - b) <= 0.00009; };
  if ((near(first, 0) && near(second, kPi)) || (near(first, kPi) && near(second, 0))) return 0;
  const double t = kTwoPi - (first + second);
  const MVDPoint m = RotateAbout(o, RotateAbout(o, s, sign > 0 ? -t / 2 : t / 2), kPi);
  const MVDPoint chord{(s.x + e.x) / 2, (s.y + e.y) / 2};
  return sign * std::hypot(m.x - chord.x, m.y - chord.y);
}

// ---------------------------------------------------------------------------
// Placement and behaviour

void CVisioXmlWriter::WriteXForm(CMVPaint& shape) {
  CXMLTagSaver saver(m_archive);
  saver.OpenBlock("XForm");
  const double h = Number(shape, 2);
  const auto cell = [&shape](int number) { return shape.GetCell(number, 0, 0); };
  FormulaCell("PinX", shape, cell(4), 4, Number(shape, 4) / kInch);
  FormulaCell("PinY", shape, cell(5), 5, ToVisioY(Number(shape, 5), shape));
  FormulaCell("Width", shape, cell(1), 1, Number(shape, 1) / kInch);
  FormulaCell("Height", shape, cell(2), 2, h / kInch);
  FormulaCell("LocPinX", shape, cell(8), 8, Number(shape, 8) / kInch);
  FormulaCell("LocPinY", shape, cell(9), 9, (h - Number(shape, 9)) / kInch);
  {
    CXMLTagSaver angle(m_archive);
    angle.Open("Angle");
    m_archive.WriteAttrConst("Unit", "RAD");
    m_archive.CloseStartTag();
    m_archive.WriteTextDouble(-Number(shape, 3));
  }
  ValueInt("FlipX", Int(shape, 6) != 0 ? 1 : 0);
  ValueInt("FlipY", Int(shape, 7) != 0 ? 1 : 0);
  const int resize = Int(shape, 72);
  if (resize >= 0 && resize <= 2) ValueInt("ResizeMode", 2 - resize);
  else ValueNarrow("ResizeMode", "");
}

void CVisioXmlWriter::WriteConnectorXForm(CMVPaint& shape) {
  CXMLTagSaver saver(m_archive);
  saver.OpenBlock("XForm");
  const double bx = Number(shape, 10), by = Number(shape, 11), ex = Number(shape, 12), ey = Number(shape, 13);
  Cell("Width", "GUARD(EndX-BeginX)", (ex - bx) / kInch);
  Cell("Height", "GUARD(EndY-BeginY)", (by - ey) / kInch);
  {
    CXMLTagSaver angle(m_archive);
    angle.Open("Angle");
    m_archive.WriteAttrConst("F", "Inh");
    m_archive.CloseStartTag();
    m_archive.WriteTextInt(0);
  }
  Cell("PinX", "Inh", Number(shape, 4) / kInch);
  Cell("PinY", "Inh", ToVisioY(Number(shape, 5), shape));
  Cell("LocPinX", "Inh", Number(shape, 8) / kInch);
  Cell("LocPinY", "Inh", (Number(shape, 2) - Number(shape, 9)) / kInch);
  for (const auto& [name, number] : {std::pair{"FlipX", 6}, std::pair{"FlipY", 7}}) {
    CXMLTagSaver flip(m_archive);
    flip.Open(name);
    m_archive.WriteAttrConst("F", "Inh");
    m_archive.CloseStartTag();
    m_archive.WriteTextInt(Int(shape, number) != 0 ? 1 : 0);
  }
  const int resize = Int(shape, 72);
  if (resize >= 0 && resize <= 2) ValueInt("ResizeMode", 2 - resize);
  else ValueNarrow("ResizeMode", "");
}

void CVisioXmlWriter::WriteXForm1D(CMVPaint& shape) {
  CXMLTagSaver saver(m_archive);
  saver.OpenBlock("XForm1D");
  Value("BeginX", Number(shape, 10) / kInch);
  Value("BeginY", ToVisioY(Number(shape, 11), shape));
  Value("EndX", Number(shape, 12) / kInch);
  Value("EndY", ToVisioY(Number(shape, 13), shape));
}

void CVisioXmlWriter::WriteLayerMem(CMVPaint& shape) {
  CXMLTagSaver saver(m_archive);
  saver.OpenBlock("LayerMem");
  const int count = m_document.GetLayerCount();
  const int layer = std::min(Int(shape, 142), count);
  ValueInt("LayerMember", count == 0 ? -1 : layer - 1);
}

void CVisioXmlWriter::WriteMisc(CMVPaint& shape, bool connector) {
  CXMLTagSaver saver(m_archive);
  saver.OpenBlock("Misc");
  ValueInt("NoObjHandles", Int(shape, 68) == 1 ? 0 : 1);
  ValueInt("NoAlignBox", Int(shape, 70) == 1 ? 0 : 1);
  ValueInt("NonPrinting", Int(shape, 71) != 0 ? 1 : 0);
  ValueInt("NoCtlHandles", Int(shape, 69) == 0 ? 1 : 0);
  ValueInt("HideText", Int(shape, 73) == 0 ? 1 : 0);
  if (connector) ValueNarrow("ObjType", "2");
}

void CVisioXmlWriter::WriteProtection(CMVPaint& shape) {
  CXMLTagSaver saver(m_archive);
  saver.OpenBlock("Protection");
  const std::pair<const char*, int> kLocks[] = {{"LockWidth", 55},  {"LockHeight", 56}, {"LockAspect", 59},
                                                {"LockMoveX", 57},  {"LockMoveY", 58},  {"LockRotate", 61},
                                                {"LockBegin", 63},  {"LockEnd", 64},    {"LockVtxEdit", 65},
                                                {"LockCalcWH", 60}, {"LockDelete", 62}};
  for (const auto& [name, number] : kLocks) ValueInt(name, Int(shape, number) == 1 ? 1 : 0);
}

void CVisioXmlWriter::WriteConnectionPoints(CMVPaint& shape) {
  const double w = Number(shape, 1), h = Number(shape, 2);
  for (int i = 0; i < shape.GetConnectionPointCount(); ++i) {
    CXMLTagSaver saver(m_archive);
    saver.Open("Connection");
    m_archive.WriteAttrInt("IX", i);
    m_archive.CloseStartTag();
    m_archive.EndLine();
    const double x = Number(shape, 83, i) / kInch, y = (h - Number(shape, 84, i)) / kInch;
    Cell("X", Guarded(shape.GetCell(83, i, 0)) ? Fraction("Width*", w != 0 ? kInch * x / w : 0) : "", x);
    Cell("Y", Guarded(shape.GetCell(84, i, 0)) ? Fraction("Height*", h != 0 ? kInch * y / h : 0) : "", y);
  }
}

void CVisioXmlWriter::WriteLine(CMVPaint& shape) {
  CXMLTagSaver saver(m_archive);
  saver.OpenBlock("Line");
  Value("LineColorTrans", Number(shape, 159) * 0.01);
  Value("LineWeight", Int(shape, 44) / kInch);
  CMVProperty* color = shape.GetCell(45, 0, 0);
  ValueNarrow("LineColor", color ? ColorToVisioText(color->GetColor(), 0) : "");
  const int pattern = Int(shape, 43);
  const auto* found = std::find(std::begin(mv::visio::kLinePatterns), std::end(mv::visio::kLinePatterns), pattern);
  ValueInt("LinePattern", found == std::end(mv::visio::kLinePatterns) ? 0 : found - std::begin(mv::visio::kLinePatterns));
  Value("Rounding", Number(shape, 148) / kInch);
  const int size = Int(shape, 48);
  const int arrowSize = size >= 0 && size <= 4 ? size : -1;
  const auto arrow = [](int n) { return n >= 0 && n <= 60 ? kArrowOut[n] : 0; };
  ValueInt("EndArrowSize", arrowSize);
  ValueInt("BeginArrow", arrow(Int(shape, 46)));
  ValueInt("EndArrow", arrow(Int(shape, 47)));
  ValueInt("BeginArrowSize", arrowSize);
}

void CVisioXmlWriter::WriteFill(CMVPaint& shape) {
  CXMLTagSaver saver(m_archive);
  saver.OpenBlock("Fill");
  const auto colorText = [&](int number) {
    CMVProperty* cell = shape.GetCell(number, 0, 0);
    return cell ? ColorToVisioText(cell->GetColor(), 0) : std::string();
  };
  const bool solid = Int(shape, 49) == 1;
  ValueNarrow("FillBkgnd", colorText(solid ? 50 : 51));
  Value("FillBkgndTrans", Number(shape, solid ? 160 : 161) * 0.01);
  const std::string foreground = colorText(solid ? 51 : 50);
  ValueNarrow("FillForegnd", foreground.empty() ? "#FFFFFF" : foreground);
  Value("FillForegndTrans", Number(shape, solid ? 161 : 160) * 0.01);
  ValueInt("FillPattern", FillPatternOut(Int(shape, 49)));
  const bool shadowSolid = Int(shape, 52) == 1;
  ValueNarrow("ShdwBkgnd", colorText(shadowSolid ? 53 : 54));
  Value("ShdwBkgndTrans", Number(shape, shadowSolid ? 162 : 163) * 0.01);
  ValueNarrow("ShdwForegnd", colorText(shadowSolid ? 54 : 53));
  Value("ShdwForegndTrans", Number(shape, shadowSolid ? 163 : 162) * 0.01);
  ValueInt("ShdwPattern", FillPatternOut(Int(shape, 52)));
}

void CVisioXmlWriter::WriteLayout(CMVConnector& connector) {
  CXMLTagSaver saver(m_archive);
  saver.OpenBlock("Layout");
  CMVSmartConnector* smart = connector.AsSmartConnector();
  const int mode = m_document.GetLineJumpDirection();
  ValueInt("ConFixedCode", smart && smart->IsNoAutoRoute() ? 2 : 0);
  ValueInt("ConLineJumpCode", smart ? (mode != 0 ? 2 : 1) : 1);
  ValueInt("ConLineJumpDirX", mode == 2 ? 1 : 0);
  ValueInt("ConLineJumpDirY", mode == 1 ? 1 : 0);
  constexpr int kStyles[] = {3, 1, 4, 5, 2};
  const int style = m_document.GetLineJumpStyle();
  if (style >= 1 && style <= 5) ValueInt("ConLineJumpStyle", kStyles[style - 1]);
  else ValueNarrow("ConLineJumpStyle", "");
}

// ---------------------------------------------------------------------------
// Geometry

void CVisioXmlWriter::WriteRowPoint(const MVDPoint& point, CMVPaint& shape) {
  const double w = Number(shape, 1), h = Number(shape, 2);
  const double x = point.x / kInch, y = (h - point.y) / kInch;
  const bool line = shape.IsOneDimensional();
  Cell("X", line && w == 0 ? "" : Fraction("Width*", w != 0 ? kInch * x / w : 0), x);
  Cell("Y", line && h == 0 ? "" : Fraction("Height*", h != 0 ? kInch * y / h : 0), y);
}

void CVisioXmlWriter::WriteRowHead(CXMLTagSaver& saver, const char* element, int index, const MVDPoint& point,
                                   CMVShape& shape) {
  saver.Open(element);
  if (index >= 0) m_archive.WriteAttrInt("IX", index);
  m_archive.CloseStartTag();
  m_archive.EndLine();
  WriteRowPoint(point, shape);
}

void CVisioXmlWriter::WriteMoveTo(int index, CMVSegment& segment, CMVShape& shape) {
  CXMLTagSaver saver(m_archive);
  WriteRowHead(saver, "MoveTo", index, segment.GetEndPoint(), shape);
}

void CVisioXmlWriter::WriteLineTo(int index, CMVSegment& segment, CMVShape& shape) {
  CXMLTagSaver saver(m_archive);
  WriteRowHead(saver, "LineTo", index, segment.GetEndPoint(), shape);
}

void CVisioXmlWriter::WriteArcTo(int index, CMVSegment& segment, CMVShape& shape) {
  CXMLTagSaver saver(m_archive);
  const MVDPoint end = segment.GetEndPoint();
  WriteRowHead(saver, "ArcTo", index, end, shape);
  if (!segment.GetACell() || !segment.GetBCell()) return;
  const double h = shape.GetHeight();
  const auto file = [h](MVDPoint p) { return MVDPoint{p.x / kInch, (h - p.y) / kInch}; };
  const MVDPoint control{segment.GetACell()->GetDouble(), segment.GetBCell()->GetDouble()};
  Value("A", ArcBow(file(segment.GetBeginPoint()), file(control), file(end)));
}

void CVisioXmlWriter::WriteEllipticalArcTo(int index, CMVSegment& segment, CMVShape& shape) {
  CXMLTagSaver saver(m_archive);
  WriteRowHead(saver, "EllipticalArcTo", index, segment.GetEndPoint(), shape);
  if (!segment.GetACell() || !segment.GetBCell() || !segment.GetCCell() || !segment.GetDCell()) return;
  const double w = shape.GetWidth(), h = shape.GetHeight();
  const double cx = segment.GetACell()->GetDouble(), cy = segment.GetBCell()->GetDouble();
  Cell("A", Guarded(segment.GetACell()) ? Fraction("Width*", w != 0 ? cx / w : 0) : "", cx / kInch);
  Cell("B", Guarded(segment.GetBCell()) ? Fraction("Height*", h != 0 ? (h - cy) / h : 0) : "", (h - cy) / kInch);
  // The model keeps the ratio in C and the angle, with the model's sign, in D.
  Value("C", -segment.GetDCell()->GetDouble());
  Value("D", segment.GetCCell()->GetDouble());
}

void CVisioXmlWriter::CollectSplinePoints(CMVSegment& segment) {
  // Splines go out as the polyline the model draws.
  const std::span<const MVDPoint> points = segment.GetPoints();
  if (points.empty()) m_pending.push_back(segment.GetEndPoint());
  else m_pending.insert(m_pending.end(), points.begin(), points.end());
}

void CVisioXmlWriter::FlushPendingPoints(int base, int& m, CMVShape& shape) {
  for (const MVDPoint& point : m_pending) {
    CXMLTagSaver saver(m_archive);
    WriteRowHead(saver, "LineTo", m + base, point, shape);
    ++m;
  }
  m_pending.clear();
}

void CVisioXmlWriter::WriteGeometry(CMVShape& shape) {
  for (int i = 0; i < shape.GetSectionCount(); ++i) {
    CMVGeometrySection* section = shape.GetSection(i);
    if (!section) continue;
    CXMLTagSaver saver(m_archive);
    saver.Open("Geom");
    m_archive.WriteAttrInt("IX", i);
    m_archive.CloseStartTag();
    m_archive.EndLine();
    ValueInt("NoFill", section->IsFilled() ? 0 : 1);
    ValueInt("NoShow", section->IsVisible() ? 0 : 1);
    int m = 1, splines = 0;
    const int count = section->GetSegmentCount();
    for (int l = 0; l < count; ++l) {
      CMVSegment* segment = section->GetSegment(l);
      if (!segment) continue;
      switch (segment->GetRowKind()) {
        case mv::IGeometryRow::kStart:
          // Readers key rows by IX: a start row without one is dropped and
          // the section is drawn from the origin.
          WriteMoveTo(l + m, *segment, shape);
          break;
        case mv::IGeometryRow::kLine:
          FlushPendingPoints(l - splines, m, shape);
          WriteLineTo(l + m, *segment, shape);
          break;
        case mv::IGeometryRow::kCircularArc:
          FlushPendingPoints(l - splines, m, shape);
          WriteArcTo(l + m, *segment, shape);
          break;
        case mv::IGeometryRow::kEllipticArc:
          FlushPendingPoints(l - splines, m, shape);
          WriteEllipticalArcTo(l + m, *segment, shape);
          break;
        case mv::IGeometryRow::kSpline:
        case mv::IGeometryRow::kSplineStart:
          CollectSplinePoints(*segment);
          ++splines;
          break;
        default:
          break;
      }
    }
    FlushPendingPoints(count - splines, m, shape);
  }
}

// The route is kept in the connector's parent frame, as its begin point is,
// also inside groups: the point is only made relative to the begin.
void CVisioXmlWriter::WriteRoutePoint(const MVDPoint& point, CMVConnector& connector) {
  const MVDPoint relative{point.x - Number(connector, 10), point.y - Number(connector, 11)};
  Value("X", relative.x / kInch);
  Value("Y", -relative.y / kInch);
}

void CVisioXmlWriter::WriteRouteMoveTo(const MVDPoint& point, CMVConnector& connector, int index) {
  WriteRouteRow("MoveTo", point, connector, index);
}

void CVisioXmlWriter::WriteRouteLineTo(const MVDPoint& point, CMVConnector& connector, int index) {
  WriteRouteRow("LineTo", point, connector, index);
}

void CVisioXmlWriter::WriteRouteRow(const char* element, const MVDPoint& point, CMVConnector& connector, int index) {
  CXMLTagSaver row(m_archive);
  row.Open(element);
  m_archive.WriteAttrInt("IX", index);
  m_archive.CloseStartTag();
  m_archive.EndLine();
  WriteRoutePoint(point, connector);
}

void CVisioXmlWriter::WriteConnectorGeometry(CMVConnector& connector) {
  std::vector<MVDPoint> route;
  if (CMVSmartConnector* smart = connector.AsSmartConnector()) {
    // The route runs from the end to the begin: written from the begin.
    for (auto it = smart->GetRoute().rbegin(); it != smart->GetRoute().rend(); ++it) route.push_back({it->x, it->y});
  }
  if (route.empty())
    route = {{Number(connector, 10), Number(connector, 11)}, {Number(connector, 12), Number(connector, 13)}};
  CXMLTagSaver saver(m_archive);
  saver.Open("Geom");
  m_archive.WriteAttrInt("IX", 0);
  m_archive.CloseStartTag();
  m_archive.EndLine();
  ValueInt("NoFill", 1);
  ValueInt("NoShow", 0);
  for (std::size_t i = 0; i < route.size(); ++i) {
    if (i == 0) WriteRouteMoveTo(route[i], connector, 1);
    else WriteRouteLineTo(route[i], connector, static_cast<int>(i) + 1);
  }
}

// ---------------------------------------------------------------------------
// Text

void CVisioXmlWriter::WriteTextSections(CMVPaint& shape) {
  CMVText* text = shape.GetTextBlockIfAny();
  if (!text) return;
  WriteTextBlock(*text);
  WriteTextXForm(*text, shape);
  WriteChars(*text);
  WriteParas(*text);
  WriteTabs(*text);
  WriteText(*text);
}

void CVisioXmlWriter::WriteTextBlock(CMVText& text) {
  CXMLTagSaver saver(m_archive);
  saver.OpenBlock("TextBlock");
  Value("LeftMargin", Number(text, 36) / kInch);
  Value("RightMargin", Number(text, 37) / kInch);
  Value("TopMargin", Number(text, 34) / kInch);
  Value("BottomMargin", Number(text, 35) / kInch);
  Value("DefaultTabStop", Number(text, 39) / kInch);
  ValueInt("VerticalAlign", Int(text, 33));
  CMVProperty* background = text.GetCell(38, 0, 0);
  const bool none = !background || background->GetColor().IsNone();
  ValueNarrow("TextBkgnd", none ? "0" : ColorToVisioText(background->GetColor(), 1));
  Value("TextBkgndTrans", Number(text, 164) * 0.01);
}

void CVisioXmlWriter::WriteTextXForm(CMVText& text, CMVPaint& shape) {
  CXMLTagSaver saver(m_archive);
  saver.OpenBlock("TextXForm");
  // The text block's own cells: its size, angle, the pin inside the block
  // and the pin in the shape.
  const double h = Number(shape, 2), textHeight = Number(text, 27);
  const auto cell = [&text](int number) { return text.GetCell(number, 0, 0); };
  FormulaCell("TxtPinX", shape, cell(31), 31, Number(text, 31) / kInch);
  FormulaCell("TxtPinY", shape, cell(32), 32, (h - Number(text, 32)) / kInch);
  FormulaCell("TxtWidth", shape, cell(26), 26, (Number(text, 26) + 0.001) / kInch);
  FormulaCell("TxtHeight", shape, cell(27), 27, textHeight / kInch);
  FormulaCell("TxtLocPinX", shape, cell(29), 29, Number(text, 29) / kInch);
  FormulaCell("TxtLocPinY", shape, cell(30), 30, (textHeight - Number(text, 30)) / kInch);
  Value("TxtAngle", -Number(text, 28));
}

void CVisioXmlWriter::WriteChars(CMVText& text) {
  for (int i = 0; i < text.GetCharacterCount(); ++i) {
    CXMLTagSaver saver(m_archive);
    saver.Open("Char");
    m_archive.WriteAttrInt("IX", i);
    m_archive.CloseStartTag();
    m_archive.EndLine();
    const int style = Int(text, 88, i), pos = Int(text, 90, i);
    ValueInt("Font", Int(text, 85, i));
    CMVProperty* color = text.GetCell(87, i, 0);
    ValueNarrow("Color", color ? ColorToVisioText(color->GetColor(), 0) : "");
    ValueInt("Style", style & 7);
    ValueInt("Pos", pos == 1 || pos == 2 ? pos : 0);
    Value("Size", Int(text, 86, i) / 72.0);
    ValueInt("Strikethru", (style >> 3) & 1);
    const double spacing = Number(text, 92, i);
    Value("Letterspace", spacing == 0 ? 0.0 : spacing / 72.0);
    Value("ColorTrans", Number(text, 165, i) * 0.01);
  }
}

void CVisioXmlWriter::WriteParas(CMVText& text) {
  for (int j = 0; j < text.GetParagraphCount(); ++j) {
    if (Int(text, 98, j) == 0) continue;
    CXMLTagSaver saver(m_archive);
    saver.Open("Para");
    m_archive.WriteAttrInt("IX", j);
    m_archive.CloseStartTag();
    m_archive.EndLine();
    Value("IndFirst", Number(text, 94, j) / kInch);
    Value("IndLeft", Number(text, 95, j) / kInch);
    Value("IndRight", Number(text, 96, j) / kInch);
    const double s = Number(text, 101, j);
    Value("SpLine", s > 0 ? s / kInch : (s > -0.01 ? -1.0 : s * 0.01));
    // Spaces are lengths like the indents: in points they came back 254/72 times as large.
    Value("SpBefore", Number(text, 99, j) / kInch);
    Value("SpAfter", Number(text, 100, j) / kInch);
    ValueInt("HorzAlign", Int(text, 97, j));
    // The bullet as the reader takes it back: kind 1, its character, font 0
    // for the text's own, size -1 for the text's.
    const CMVParaProps& para = *text.GetParagraph(j);
    ValueInt("Bullet", para.HasBullet() ? 1 : 0);
    ValueText("BulletStr", para.HasBullet() ? std::u16string(1, static_cast<char16_t>(para.bulletChar.GetInt()))
                                            : std::u16string());
    ValueInt("BulletFont", para.bulletFont.GetInt() > 0 ? para.bulletFont.GetInt() : 0);
    const int size = para.bulletSize.GetShort();
    Value("BulletFontSize", size > 0 && size != 100 ? size * 0.01 : -1.0);
  }
}

void CVisioXmlWriter::WriteTabs(CMVText& text) {
  CXMLTagSaver saver(m_archive);
  saver.Open("Tabs");
  m_archive.WriteAttrInt("IX", 0);
  m_archive.CloseStartTag();
  m_archive.EndLine();
  for (int i = 0; i < text.GetTabStopCount(); ++i) {
    const CMVTabStop& tab = text.TextBlock().GetTabStop(i);
    CXMLTagSaver row(m_archive);
    row.Open("Tab");
    m_archive.WriteAttrInt("IX", i);
    m_archive.CloseStartTag();
    m_archive.EndLine();
    // The model's codes 1 and 2 (right, centre) are the file's 2 and 1.
    static constexpr int kTabAlignOut[] = {0, 2, 1, 3};
    const int align = tab.alignment.GetByte();
    ValueInt("Alignment", align < 4 ? kTabAlignOut[align] : align);
    Value("Position", tab.position.GetDouble() / kInch);
  }
}

std::vector<VisioTextPiece> BuildTextPieces(const CMVText& text) {
  struct Marker {
    std::int32_t position;
    int index;
    int kind;  // 0 run, 1 paragraph, 2 tab list
  };
  std::vector<Marker> markers;
  auto& owner = const_cast<CMVText&>(text);
  const auto counts = [&owner](int kind, int number) {
    std::int32_t sum = 0;
    std::vector<Marker> out;
    const int n = kind == 0 ? owner.GetCharacterCount() : owner.GetParagraphCount();
    if (n > 0) out.push_back({0, 0, kind});
    for (int i = 0; i < n; ++i) {
      CMVProperty* cell = owner.GetCell(number, i, 0);
      sum += cell ? cell->GetInt() : 0;
      out.push_back({sum, i + 1, kind});
    }
    return out;
  };
  for (const Marker& m : counts(0, 89)) markers.push_back(m);
  for (const Marker& m : counts(1, 98)) markers.push_back(m);
  if (owner.GetTabStopCount() > 0) markers.push_back({0, 0, 2});
  std::stable_sort(markers.begin(), markers.end(),
                   [](const Marker& a, const Marker& b) { return a.position < b.position; });
  std::vector<VisioTextPiece> pieces;
  for (std::size_t i = 0; i < markers.size();) {
    VisioTextPiece piece;
    piece.start = markers[i].position;
    std::size_t j = i;
    for (; j < markers.size() && markers[j].position == piece.start; ++j) {
      int& slot = markers[j].kind == 0 ? piece.run : markers[j].kind == 1 ? piece.paragraph : piece.tabs;
      slot = markers[j].index;
    }
    piece.end = j < markers.size() ? markers[j].position : piece.start;
    pieces.push_back(piece);
    i = j;
  }
  return pieces;
}

void CVisioXmlWriter::WriteText(CMVText& text) {
  CXMLTagSaver saver(m_archive);
  saver.OpenValue("Text");
  std::vector<VisioTextPiece> pieces = BuildTextPieces(text);
  if (!pieces.empty()) pieces.pop_back();
  const std::u16string& string = text.GetString();
  const auto mark = [this](const char* name, int index) {
    if (index == -1) return;
    m_archive.WriteRaw("<");
    m_archive.WriteRaw(name);
    m_archive.WriteRaw(" IX='" + std::to_string(index) + "'/>");
  };
  const auto length = static_cast<std::int32_t>(string.size());
  std::int32_t written = 0;
  for (const VisioTextPiece& piece : pieces) {
    mark("cp", piece.run);
    mark("pp", piece.paragraph);
    mark("tp", piece.tabs);
    const std::int32_t start = std::clamp(piece.start, 0, length), end = std::clamp(piece.end, start, length);
    m_archive.WriteCharacters(string.data() + start, static_cast<std::size_t>(end - start));
    written = end;
  }
  // A reader takes a final line break for the last paragraph's own mark; a
  // text that ends in a line break, which shows an empty last line, gets
  // that mark written after it so that the empty line comes back.
  if (written == length && length > 0 && string.back() == u'\n') m_archive.WriteCharacters(u"\n", 1);
}
