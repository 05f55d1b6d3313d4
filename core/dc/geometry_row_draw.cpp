// Geometry rows drawn by the base (walking the row's computed points) and by
// the GDI context (arcs as device arcs while a path is recorded).
#include <cmath>

#include "core/dc/dc_internal.h"
#include "core/dc/meta_dc.h"
#include "core/dc/mv_tool.h"
#include "core/dc/port_dc.h"
#include "core/geometry_row.h"
#include "core/property_cells.h"

POINT mv::dc_detail::MapRowPoint(MVDPoint p, const CMVTool* tool, const mv::PointTransformer* tr) {
  if (tr != nullptr) p = tr->LocalToWorld(p);
  if (tool != nullptr) return tool->DocToDevice(p, true);
  return POINT{TruncInt(p.x), TruncInt(p.y)};
}

bool mv::dc_detail::RowEndPoint(mv::IGeometryRow& row, MVDPoint& out) {
  const CMVDoubleProp* x = row.GetXCell();
  const CMVDoubleProp* y = row.GetYCell();
  if (x != nullptr && y != nullptr) {
    out = {x->GetDouble(), y->GetDouble()};
    return true;
  }
  const std::span<const MVDPoint> points = row.GetPoints();
  if (points.empty()) return false;
  out = points.back();
  return true;
}

bool mv::dc_detail::RowControlPoint(mv::IGeometryRow& row, MVDPoint& out) {
  const CMVDoubleProp* a = row.GetACell();
  const CMVDoubleProp* b = row.GetBCell();
  if (a == nullptr || b == nullptr) return false;
  out = {a->GetDouble(), b->GetDouble()};
  return true;
}

void CMVMetaDC::DrawGeometryRow(mv::IGeometryRow& row, const CMVTool* tool, const mv::PointTransformer* tr,
                                double) {
  const std::span<const MVDPoint> points = row.GetPoints();
  const int n = static_cast<int>(points.size());
  if (n == 0) return;
  const double step = std::max(1.0, static_cast<double>(row.GetDrawStride(tool)));
  int last = -1;
  for (double i = 0; static_cast<int>(i) < n; i += step) {
    last = static_cast<int>(i);
    const POINT p = mv::dc_detail::MapRowPoint(points[static_cast<std::size_t>(last)], tool, tr);
    PathLineTo(p.x, p.y);
  }
  // A coarse stride must still end where the row ends.
  if (step > 1 && last != n - 1) {
    const POINT p = mv::dc_detail::MapRowPoint(points.back(), tool, tr);
    PathLineTo(p.x, p.y);
  }
}

void CMVPortDC::DrawGeometryRow(mv::IGeometryRow& row, const CMVTool* tool, const mv::PointTransformer* tr,
                                double offsetDistance) {
  const int kind = row.GetRowKind();
  if (!m_pathOpen || offsetDistance != 0 ||
      (kind != mv::IGeometryRow::kCircularArc && kind != mv::IGeometryRow::kEllipticArc)) {
    CMVMetaDC::DrawGeometryRow(row, tool, tr, offsetDistance);
    return;
  }
  if (row.GetPoints().empty()) return;
  auto lineToEnd = [&] {
    MVDPoint end;
    if (!mv::dc_detail::RowEndPoint(row, end)) return;
    const POINT p = mv::dc_detail::MapRowPoint(end, tool, tr);
    PathLineTo(p.x, p.y);
  };
  if (kind == mv::IGeometryRow::kCircularArc) {
    MVDPoint centre;
    double radius = 0, start = 0, sweep = 0;
    row.GetCircularArc(&centre, &radius, &start, &sweep);
    if (std::fabs(radius) <= kMVEqualTolerance) {
      lineToEnd();
      return;
    }
    ArcTo(centre.x, centre.y, radius, radius, start, sweep, 0, tool, tr);
    return;
  }
  MVDPoint centre;
  double rx = 0, ry = 0, start = 0, sweep = 0, rotation = 0;
  if (!row.GetEllipticArc(&centre, &rx, &ry, &start, &sweep, &rotation)) {
    lineToEnd();
    return;
  }
  // The device's arcs have axis-parallel ellipses only.
  const double quarters = (rotation + (tr ? tr->AngleToWorld(0) : 0)) * 180 / kMVPi / 90;
  if (std::fabs(quarters - RoundHalfAway(quarters)) >= 0.01) {
    CMVMetaDC::DrawGeometryRow(row, tool, tr, offsetDistance);
    return;
  }
  ArcTo(centre.x, centre.y, rx, ry, start, sweep, rotation, tool, tr);
}
