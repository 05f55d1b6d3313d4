// Row-kind tests shared by the geometry files of this library.
#pragma once

#include "model/geometry/mv_segment.h"

// A row that starts a figure: a start row or a spline's start.
inline bool IsStartKind(const CMVSegment* row) {
  return row != nullptr &&
         (row->GetRowKind() == mv::IGeometryRow::kStart || row->GetRowKind() == mv::IGeometryRow::kSplineStart);
}
