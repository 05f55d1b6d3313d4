// A geometry row as one row of the shape's geometry table.
#include <string>

#include "core/geometry_row.h"
#include "model/geometry/mv_segment.h"
#include "model/shapes/property_table_builder.h"

namespace {

struct RowLayout {
  const char16_t* name;
  std::size_t cellCount;  // X, Y, then A, B, C, D as far as the kind has them
};

RowLayout LayoutOf(int kind) {
  switch (kind) {
    case mv::IGeometryRow::kStart: return {u"Start", 2};
    case mv::IGeometryRow::kLine: return {u"LineTo", 2};
    case mv::IGeometryRow::kCircularArc: return {u"ArcTo", 4};
    case mv::IGeometryRow::kEllipticArc: return {u"EllipseTo", 6};
    case mv::IGeometryRow::kSpline: return {u"SplineKnot", 4};
    case mv::IGeometryRow::kSplineStart: return {u"SplineStart", 4};
    default: return {u"", 2};
  }
}

}  // namespace

void CMVSegment::FillTableRow(mv::PropertyTableBuilder& table, int rowNumber) {
  const RowLayout layout = LayoutOf(GetRowKind());
  table.Caption(mv::DecimalText(rowNumber) + u"." + layout.name);
  std::size_t shown = 0;
  for (auto& [cell, number] : Cells()) {
    if (shown++ == layout.cellCount) break;
    const int kind = number == mv::prop::kGeometryC   ? mv::PropertyTableBuilder::kPlain
                     : number == mv::prop::kGeometryD ? mv::PropertyTableBuilder::kAngle
                                                      : mv::PropertyTableBuilder::kLength;
    table.Cell(*cell, number, kind);
  }
}
