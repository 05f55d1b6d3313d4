// Row-kind tests shared by the geometry files of this library.
#pragma once

#include <memory>

#include "model/geometry/mv_segment.h"

// A row that starts a figure: a start row or a spline's start.
inline bool IsStartKind(const CMVSegment* row) {
  return row != nullptr &&
         (row->GetRowKind() == mv::IGeometryRow::kStart || row->GetRowKind() == mv::IGeometryRow::kSplineStart);
}

namespace mv {

// An empty row of `kind` (1 start, 2 line, 4 and 8 arcs, 16 spline, 32
// spline start), with no owner and no previous row; null for any other kind.
// The segment factory's creators are these; the geometry's own reader takes
// them typed, without a cast from the factory's object.
std::unique_ptr<CMVSegment> MakeRowOfKind(int kind);

}  // namespace mv
