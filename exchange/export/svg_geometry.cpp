// SVG placement, path data and strokes: the transform of every object
// group, the paths of a shape's geometry sections, the route of connectors
// and the stroke attributes with their dash arrays.
#include <cmath>
#include <cstdio>

#include "core/geometry.h"
#include "core/mv_color.h"
#include "exchange/export/svg_internal.h"
#include "exchange/export/svg_serializer.h"
#include "model/connectors/connector.h"
#include "model/geometry/arrow_draw_paint.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"

namespace {

using mv::svg::kDegreesPerRadian;

// Relative dash and gap lengths of line patterns 1 to 15.
const std::vector<int> kSvgDashes[15] = {
    {100, 0}, {40, 20}, {20, 15, 10, 15}, {20, 8, 8, 8, 8, 8}, {6, 6}, {20, 8, 20, 8, 8, 8}, {25, 25}, {2, 12},
    {50, 12, 12, 12, 12, 12}, {3, 3}, {17, 12}, {30, 12, 3, 12}, {30, 8, 2, 8, 2, 8}, {60, 10}, {100, 0},
};

double Cross(MVDPoint a, MVDPoint b) { return a.x * b.y - a.y * b.x; }
MVDPoint Minus(MVDPoint a, MVDPoint b) { return {a.x - b.x, a.y - b.y}; }

MVDPoint CellPoint(const CMVSegment& segment) {
  auto& row = const_cast<CMVSegment&>(segment);
  if (row.GetACell() == nullptr || row.GetBCell() == nullptr) return segment.GetEndPoint();
  return {row.GetACell()->GetDouble(), row.GetBCell()->GetDouble()};
}

MVDPoint PreviousEnd(const CMVSegment& segment) {
  const auto* previous = dynamic_cast<const CMVSegment*>(segment.GetPreviousRow());
  return previous != nullptr ? previous->GetEndPoint() : segment.GetEndPoint();
}

}  // namespace

std::string CSvgXmlSerializer::DashArrayText(std::int32_t pattern, std::int32_t weight) {
  std::string text;
  if (pattern < 1 || pattern > 15) return text;
  for (int length : kSvgDashes[pattern - 1]) {
    if (!text.empty()) text += ',';
    text += std::to_string(static_cast<int>(static_cast<double>(weight * length) * 0.6666666666666666));
  }
  return text;
}

void CSvgXmlSerializer::TransformAttribute(const CMVPlaceObject& object, bool extraFlipX, bool extraFlipY,
                                           ItemList* list) {
  const int sx = 1 - 2 * ((object.GetFlipX() != extraFlipX) ? 1 : 0);
  const int sy = 1 - 2 * ((object.GetFlipY() != extraFlipY) ? 1 : 0);
  // "translate(x,y) scale(sx,sy) rotate(a,cx,cy) ", numbers with two decimals.
  using mv::svg::AppendFixed2;
  std::string text = "translate(";
  AppendFixed2(text, object.GetPinX() - sx * object.GetLocPinX());
  text += ',';
  AppendFixed2(text, object.GetPinY() - sy * object.GetLocPinY());
  text += ") scale(" + std::to_string(sx) + ',' + std::to_string(sy) + ") rotate(";
  AppendFixed2(text, sx * sy * object.GetAngle() * kDegreesPerRadian);
  text += ',';
  AppendFixed2(text, object.GetLocPinX());
  text += ',';
  AppendFixed2(text, object.GetLocPinY());
  text += ") ";
  AddTextAttr(list != nullptr ? *list : m_bodyItems, "transform", text);
}

void CSvgXmlSerializer::ExportShapePaths(CMVShape& shape) {
  AddStartTag(m_bodyItems, "path");
  AddTextAttr(m_bodyItems, "fill-rule", "evenodd");
  AddTextAttr(m_bodyItems, "marker-start", "none");
  AddTextAttr(m_bodyItems, "marker-end", "none");
  if (!m_dashText.empty()) AddTextAttr(m_bodyItems, "stroke-dasharray", m_dashText);
  std::string shared;
  std::vector<std::string> own;
  const double rounding = shape.GetCornersRounding();
  m_splineOpen = false;
  for (int i = 0; i < shape.GetSectionCount(); ++i) {
    const CMVGeometrySection& section = *shape.GetSection(i);
    if (m_shadowPass && !section.IsFilled()) continue;
    std::string unused;
    if (!section.IsFilled()) {
      own.emplace_back();
      AppendSectionPath(section, shared, own.back(), rounding);
    } else {
      AppendSectionPath(section, shared, unused, rounding);
    }
  }
  AddTextAttr(m_bodyItems, "d", shared);
  AddCloseStartTag(m_bodyItems);
  AddEndElement(m_bodyItems);
  for (auto text = own.rbegin(); text != own.rend(); ++text) {
    AddStartTag(m_bodyItems, "path");
    AddTextAttr(m_bodyItems, "fill", "none");
    AddTextAttr(m_bodyItems, "d", *text);
    if (!m_dashText.empty()) AddTextAttr(m_bodyItems, "stroke-dasharray", m_dashText);
    AddCloseStartTag(m_bodyItems);
    AddEndElement(m_bodyItems);
  }
}

void CSvgXmlSerializer::AppendSectionPath(const CMVGeometrySection& section, std::string& shared, std::string& own,
                                          double rounding) {
  if (!section.IsVisible()) return;
  std::string& text = section.IsFilled() ? shared : own;
  for (int i = 0; i < section.GetSegmentCount(); ++i) AppendSegmentPath(*section.GetSegment(i), text, rounding);
  if (section.IsClosed(false)) text += " Z";
}

void CSvgXmlSerializer::AppendSegmentPath(const CMVSegment& segment, std::string& text, double rounding) {
  const int kind = segment.GetRowKind();
  const MVDPoint end = segment.GetEndPoint();
  if (rounding != 0 && rounding != -2.0) {
    const char letter = kind == mv::IGeometryRow::kStart ? 'M' : 'L';
    for (const MVDPoint& p : segment.GetPoints()) {
      text += letter;
      mv::svg::AppendPair(text, " ", p.x, p.y);
    }
    return;
  }
  switch (kind) {
    case mv::IGeometryRow::kStart:
      mv::svg::AppendPair(text, "M ", end.x, end.y);
      break;
    case mv::IGeometryRow::kLine:
      mv::svg::AppendPair(text, "L ", end.x, end.y);
      break;
    case mv::IGeometryRow::kCircularArc: {
      const MVDPoint start = PreviousEnd(segment), control = CellPoint(segment);
      MVDPoint centre;
      CircleThroughPoints(centre, start, end, control);
      const double r = PointDistance(centre, end);
      const int sweep = Cross(Minus(end, start), Minus(control, start)) < 0 ? 1 : 0;
      const int large = (Cross(Minus(end, start), Minus(centre, start)) < 0) == (sweep == 1) ? 1 : 0;
      char piece[160];
      std::snprintf(piece, sizeof piece, "A %0.2lf %0.2lf %d %d %d %0.2lf %0.2lf ", r, r, 0, large, sweep, end.x,
                    end.y);
      text += piece;
      break;
    }
    case mv::IGeometryRow::kEllipticArc: {
      MVDPoint centre;
      double rx = 0, ry = 0, a = 0, w = 0, rotation = 0;
      if (!segment.GetEllipticArc(&centre, &rx, &ry, &a, &w, &rotation)) {
        mv::svg::AppendPair(text, "L ", end.x, end.y);
        break;
      }
      const MVDPoint start = PreviousEnd(segment);
      const MVDPoint unrotated{start.x - rx * std::cos(a) + rx * std::cos(a + w),
                               start.y - ry * std::sin(a) + ry * std::sin(a + w)};
      const double turn =
          AngleBetweenRays(start.x, start.y, end.x, end.y, unrotated.x, unrotated.y) * kDegreesPerRadian;
      char piece[192];
      std::snprintf(piece, sizeof piece, "A %0.2lf %0.2lf %0.2lf %d %d %0.2lf %0.2lf ", rx, ry, turn,
                    std::fabs(w) > 3.14159265 ? 1 : 0, w > 0 ? 1 : 0, end.x, end.y);
      text += piece;
      break;
    }
    case mv::IGeometryRow::kSplineStart: {
      const MVDPoint control = CellPoint(segment);
      mv::svg::AppendPair(text, "C ", control.x, control.y);
      m_splineOpen = true;
      break;
    }
    case mv::IGeometryRow::kSpline: {
      const MVDPoint control = CellPoint(segment);
      char piece[192];
      std::snprintf(piece, sizeof piece, "%c %0.2lf %0.2lf %0.2lf %0.2lf ", m_splineOpen ? ' ' : 'S', control.x,
                    control.y, end.x, end.y);
      text += piece;
      m_splineOpen = false;
      break;
    }
    default:
      break;
  }
}

void CSvgXmlSerializer::ExportConnectorPath(CMVPaint& connector) {
  if (m_shadowPass && connector.GetShadowPattern() == 0) return;
  AddStartTag(m_bodyItems, "g");
  TransformAttribute(connector, false, false);
  AddCloseStartTag(m_bodyItems);
  AddStartTag(m_bodyItems, "path");
  StrokeAttributes(connector);
  if (!m_dashText.empty()) AddTextAttr(m_bodyItems, "stroke-dasharray", m_dashText);
  std::vector<MVDPoint> route;
  if (auto* ends = dynamic_cast<CMVArrowDrawPaint*>(&connector)) ends->AppendRoutePoints(route);
  std::string d;
  for (std::size_t i = 0; i < route.size(); ++i) {
    const MVDPoint local = connector.WorldToLocal(route[i]);
    d += i == 0 ? 'M' : 'L';
    mv::svg::AppendPair(d, " ", local.x, local.y);
  }
  AddTextAttr(m_bodyItems, "d", d);
  AddTextAttr(m_bodyItems, "fill", "none");
  AddCloseStartTag(m_bodyItems);
  AddEndElement(m_bodyItems);
  ExportTextBlock(connector);
  AddEndElement(m_bodyItems);
}

void CSvgXmlSerializer::StrokeAttributes(CMVPaint& object) {
  m_dashText.clear();
  const MV_COLOR* colour = m_shadowPass ? object.GetShadowColor() : object.GetLineColor();
  const std::string text = FormatRgb(colour != nullptr ? Rgb(*colour) : 0);
  const std::int32_t pattern = object.GetLinePattern();
  AddTextAttr(m_bodyItems, "stroke", pattern != 0 ? text : std::string("none"));
  AddIntAttr(m_bodyItems, "stroke-width", object.GetLineWeight() + 1);
  AddTextAttr(m_bodyItems, "stroke-linecap", "round");
  const int transparency = object.GetLineAlpha() <= 100 ? object.GetLineAlpha() : 0;
  AddDoubleAttr(m_bodyItems, "stroke-opacity", (100 - transparency) * 0.01);
  if (pattern >= 2 && pattern <= 15) m_dashText = DashArrayText(pattern, object.GetLineWeight());
  if (dynamic_cast<CMVArrowDrawPaint*>(&object) != nullptr) ArrowMarkers(object);
}
