// Geometry rows on the GDI+ context: arcs and curves go into the path as
// curves rather than as flattened points.
#include <cmath>

#include "core/dc/dc_internal.h"
#include "core/dc/gdiplus_dc.h"
#include "core/geometry_row.h"

void CMVGdiPlusDC::DrawGeometryRow(mv::IGeometryRow& row, const CMVTool* tool, const mv::PointTransformer* tr,
                                   double offsetDistance) {
  if (!m_pathOpen) return;
  if (offsetDistance != 0) {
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
  switch (row.GetRowKind()) {
    case mv::IGeometryRow::kLine:
      CMVMetaDC::DrawGeometryRow(row, tool, tr, offsetDistance);
      return;
    case mv::IGeometryRow::kCircularArc: {
      MVDPoint centre;
      double radius = 0, start = 0, sweep = 0;
      row.GetCircularArc(&centre, &radius, &start, &sweep);
      if (std::fabs(radius) <= kMVEqualTolerance)
        lineToEnd();
      else
        DocCircleArc(centre.x, centre.y, radius, start, sweep, tool, tr);
      return;
    }
    case mv::IGeometryRow::kEllipticArc: {
      MVDPoint centre;
      double rx = 0, ry = 0, start = 0, sweep = 0, rotation = 0;
      if (row.GetEllipticArc(&centre, &rx, &ry, &start, &sweep, &rotation))
        ArcTo(centre.x, centre.y, rx, ry, start, sweep, rotation, tool, tr);
      else
        lineToEnd();
      return;
    }
    case mv::IGeometryRow::kSpline: {
      mv::IGeometryRow* previous = row.GetPreviousRow();
      MVDPoint control[4];
      if (previous == nullptr || !mv::dc_detail::RowEndPoint(*previous, control[0]) ||
          !mv::dc_detail::RowEndPoint(row, control[3])) {
        CMVMetaDC::DrawGeometryRow(row, tool, tr, offsetDistance);
        return;
      }
      // A row without control cells pulls at its own end point.
      if (!mv::dc_detail::RowControlPoint(*previous, control[1])) control[1] = control[0];
      else if (previous->GetRowKind() == mv::IGeometryRow::kSpline)
        control[1] = {2 * control[0].x - control[1].x, 2 * control[0].y - control[1].y};
      if (!mv::dc_detail::RowControlPoint(row, control[2])) control[2] = control[3];
      BezierTo(control, tool, tr);
      return;
    }
    default:
      return;
  }
}
