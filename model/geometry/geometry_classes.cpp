// Start-up registration of the row classes with the core's segment factory,
// which the document readers ask for an empty row of a stored kind.
#include "core/segment_factory.h"
#include "model/geometry/line_segment.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/spline_segment.h"

namespace {

std::unique_ptr<CMVObject> MakeStart(int kind) { return std::make_unique<CMVStartSegment>(kind, nullptr); }
std::unique_ptr<CMVObject> MakeLine(int kind) { return std::make_unique<CMVLineSegment>(kind, nullptr); }
// Arc rows come with their arc part, control point (0, 0) until read.
std::unique_ptr<CMVObject> MakeArc(int kind) {
  return std::make_unique<CMVLineSegment>(kind, nullptr, MVDPoint{0, 0});
}
std::unique_ptr<CMVObject> MakeKnot(int kind) { return std::make_unique<CMVSplineSegment>(kind, nullptr); }
std::unique_ptr<CMVObject> MakeSplineStart(int kind) { return std::make_unique<CMVSplineStart>(kind, nullptr); }

}  // namespace

void mv::RegisterGeometryClasses() {
  (void)RegisterSegmentCreator(IGeometryRow::kStart, MakeStart);
  (void)RegisterSegmentCreator(IGeometryRow::kLine, MakeLine);
  (void)RegisterSegmentCreator(IGeometryRow::kCircularArc, MakeArc);
  (void)RegisterSegmentCreator(IGeometryRow::kEllipticArc, MakeArc);
  (void)RegisterSegmentCreator(IGeometryRow::kSpline, MakeKnot);
  (void)RegisterSegmentCreator(IGeometryRow::kSplineStart, MakeSplineStart);
}
