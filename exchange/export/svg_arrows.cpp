// SVG arrowheads: each arrowhead's polygons are written once as a group in
// `defs`, and every combination of head, line colour, size and end gets a
// marker that shows the group with a `use`, turned half round at the end.
#include <cmath>
#include <cstdio>

#include "core/dc/arrowhead.h"
#include "core/dc/index_decoder.h"
#include "core/mv_color.h"
#include "exchange/export/svg_serializer.h"
#include "model/document/mv_document.h"
#include "model/geometry/arrow_draw_paint.h"

namespace {

constexpr double kRadiansPerDegree = 0.0174532925;

// A GDI-style arc as its own subpath; true when it makes a full turn.
bool AppendGdiArcPath(const ArrowPathSegmentArc& arc, std::string& text) {
  const MVIRect& box = arc.GetBox();
  const int rx = (box.right - box.left) / 2, ry = (box.bottom - box.top) / 2;
  const double cx = box.left + rx, cy = box.top + ry;
  const int sweep = arc.GetSweep() == 360 ? 361 : arc.GetSweep();
  const double a0 = arc.GetStart() * kRadiansPerDegree, a1 = (arc.GetStart() + sweep) * kRadiansPerDegree;
  const double p0x = cx + rx * std::cos(a0), p0y = cy + ry * std::sin(a0);
  const double p1x = cx + rx * std::cos(a1), p1y = cy + ry * std::sin(a1);
  const double cross = (p1x - p0x) * (cy - p0y) - (p1y - p0y) * (cx - p0x);
  char piece[224];
  std::snprintf(piece, sizeof piece, "M %0.2lf %0.2lf A %0.2lf %0.2lf 0 %d %d %0.2lf %0.2lf ", p0x, p0y,
                static_cast<double>(rx), static_cast<double>(ry), sweep > 180 ? 1 : 0, cross < 0 ? 1 : 0, p1x, p1y);
  text += piece;
  return sweep > 360;
}

}  // namespace

void CSvgXmlSerializer::ArrowMarkers(CMVPaint& object) {
  const std::int32_t begin = object.GetLineBegin(), end = object.GetLineEnd();
  for (const bool atEnd : {false, true}) {
    const std::int32_t number = atEnd ? end : begin;
    if (number <= 0) continue;
    const std::string arrowId = "MVArrow" + std::to_string(number);
    if (m_writtenArrows.insert(number).second) ArrowShapeGroup(number, arrowId);
    const std::string marker = ArrowMarker(object, number, arrowId, atEnd);
    AddTextAttr(m_bodyItems, atEnd ? "marker-end" : "marker-start", "url(#" + marker + ")");
  }
}

void CSvgXmlSerializer::ArrowShapeGroup(int number, const std::string& id) {
  const CMVArrow& arrow = m_document->GetIndexDecoder().GetArrow(number - 1);
  AddStartTag(m_defItems, "g");
  AddTextAttr(m_defItems, "id", id);
  AddCloseStartTag(m_defItems);
  for (const ArrowPoly& poly : arrow.Polys()) {
    const MVDPoint start = poly.GetStart();
    char piece[96];
    std::snprintf(piece, sizeof piece, "M %ld %ld", static_cast<long>(start.x), static_cast<long>(start.y));
    std::string d = piece;
    bool closed = false;
    const auto& segments = poly.Segments();
    for (std::size_t i = 0; i < segments.size(); ++i) {
      if (const auto* arc = dynamic_cast<const ArrowPathSegmentArc*>(segments[i].get())) {
        if (AppendGdiArcPath(*arc, d)) closed = true;
      } else if (const auto* line = dynamic_cast<const ArrowPathSegmentLine*>(segments[i].get())) {
        std::snprintf(piece, sizeof piece, "L %ld %ld", static_cast<long>(line->GetX()),
                      static_cast<long>(line->GetY()));
        d += piece;
        if (i + 1 == segments.size() && line->GetX() == start.x && line->GetY() == start.y) closed = true;
      }
    }
    AddStartTag(m_defItems, "path");
    AddTextAttr(m_defItems, "d", d);
    if (!poly.IsFilled()) AddTextAttr(m_defItems, "fill", closed ? "white" : "none");
    AddCloseStartTag(m_defItems);
    AddEndElement(m_defItems);
  }
  AddEndElement(m_defItems);
}

std::string CSvgXmlSerializer::ArrowMarker(CMVPaint& object, int number, const std::string& arrowId, bool atEnd) {
  const CMVArrow arrow = m_document->GetIndexDecoder().GetArrow(number - 1);
  const int size = object.GetLineEndsSize();
  const std::string colour = FormatRgb(object.GetLineColor() != nullptr ? Rgb(*object.GetLineColor()) : 0);
  const MVDRect scaled = arrow.GetScaledBounds(size);
  const MVIRect& box = arrow.GetBounds();
  const double scaledWidth = scaled.right - scaled.left;
  const double h = scaledWidth != 0 ? object.GetLineWeight() * (box.right - box.left) / scaledWidth : 0;
  char text[256];
  std::snprintf(text, sizeof text, "%s_%s_size_%d%s", arrowId.c_str(), colour.c_str(), size, atEnd ? "_end" : "");
  const std::string markerId = SanitizeId(text);
  if (!RegisterName(markerId)) {
    std::snprintf(text, sizeof text, "%d %d %d %d", static_cast<int>(box.left - h),
                  static_cast<int>((atEnd ? -box.bottom : box.top) - h), static_cast<int>((box.right - box.left) + 2 * h),
                  static_cast<int>((box.bottom - box.top) + 2 * h));
    const std::string viewBox = text;
    MVDPoint attach = arrow.GetScaledAttachPoint(size);
    const double factor = ArrowSizeFactor(size);
    attach = {attach.x / factor, attach.y / factor};
    const auto refX = static_cast<std::int32_t>(box.left + attach.x);
    AddStartTag(m_markerItems, "marker");
    AddTextAttr(m_markerItems, "id", markerId);
    AddTextAttr(m_markerItems, "markerUnits", "userSpaceOnUse");
    AddIntAttr(m_markerItems, "markerHeight", static_cast<std::int32_t>(scaled.bottom - scaled.top));
    AddIntAttr(m_markerItems, "markerWidth", static_cast<std::int32_t>(scaledWidth));
    AddIntAttr(m_markerItems, "refX", atEnd ? refX : 0);
    AddIntAttr(m_markerItems, "refY", 0);
    AddTextAttr(m_markerItems, "orient", "auto");
    AddTextAttr(m_markerItems, "viewBox", viewBox);
    AddCloseStartTag(m_markerItems);
    AddStartTag(m_markerItems, "use");
    AddTextAttr(m_markerItems, "xlink:href", "#" + arrowId);
    AddTextAttr(m_markerItems, "fill", colour);
    AddTextAttr(m_markerItems, "stroke", colour);
    AddDoubleAttr(m_markerItems, "stroke-width", h);
    AddIntAttr(m_markerItems, "x", 0);
    AddIntAttr(m_markerItems, "y", 0);
    if (atEnd) {
      std::snprintf(text, sizeof text, "translate(%d,%d) rotate(180)", refX, 0);
      AddTextAttr(m_markerItems, "transform", text);
    }
    AddCloseStartTag(m_markerItems);
    AddEndElement(m_markerItems);
    AddEndElement(m_markerItems);
  }
  return markerId;
}
