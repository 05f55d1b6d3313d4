// Start-up registration of the row classes with the core's segment factory,
// which the document readers ask for an empty row of a stored kind, and of
// the shape and plain drawn object classes with the object factory.
#include "core/object_factory.h"
#include "core/segment_factory.h"
#include "core/util/cached_cast.h"
#include "model/geometry/arrow_draw_paint.h"
#include "model/geometry/line_segment.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/geometry/row_kinds_internal.h"
#include "model/geometry/spline_segment.h"

namespace {

std::unique_ptr<CMVObject> MakeRow(int kind) { return mv::MakeRowOfKind(kind); }

// A reader's empty shape in `container` (a page, a group or a master), with
// one empty section until its stored sections replace it.
std::unique_ptr<CMVObject> MakeShape(CMVSIOwner* container) {
  // Kept: the reader makes every object of a page in the same container.
  auto* owner = mv::CachedCast<CMVPaintOwner>(container);
  const std::uint32_t id = owner ? owner->NewObjectId() : 0;
  std::unique_ptr<CMVShape> shape = CMVShape::CreateEmpty(owner, id);
  return std::unique_ptr<CMVObject>(static_cast<CMVPlaceObject*>(shape.release()));
}

// A shape to read its stored form into, which replaces every section:
// made without the empty one.
std::unique_ptr<CMVObject> MakeShapeToRead(CMVSIOwner* container) {
  auto* owner = mv::CachedCast<CMVPaintOwner>(container);
  auto shape = std::make_unique<CMVShape>(owner, owner ? owner->NewObjectId() : 0);
  return std::unique_ptr<CMVObject>(static_cast<CMVPlaceObject*>(shape.release()));
}

// A reader's empty drawn object of class T in `container`.
template <typename T>
std::unique_ptr<CMVObject> MakeDrawn(CMVSIOwner* container) {
  auto* owner = mv::CachedCast<CMVPaintOwner>(container);
  auto made = std::make_unique<T>(owner, owner ? owner->NewObjectId() : 0);
  return std::unique_ptr<CMVObject>(static_cast<CMVPlaceObject*>(made.release()));
}

}  // namespace

std::unique_ptr<CMVSegment> mv::MakeRowOfKind(int kind) {
  switch (kind) {
    case IGeometryRow::kStart:
      return std::make_unique<CMVStartSegment>(kind, nullptr);
    case IGeometryRow::kLine:
      return std::make_unique<CMVLineSegment>(kind, nullptr);
    // Arc rows come with their arc part, control point (0, 0) until read.
    case IGeometryRow::kCircularArc:
    case IGeometryRow::kEllipticArc:
      return std::make_unique<CMVLineSegment>(kind, nullptr, MVDPoint{0, 0});
    case IGeometryRow::kSpline:
      return std::make_unique<CMVSplineSegment>(kind, nullptr);
    case IGeometryRow::kSplineStart:
      return std::make_unique<CMVSplineStart>(kind, nullptr);
    default:
      return nullptr;
  }
}

void mv::RegisterGeometryClasses() {
  for (int kind : {IGeometryRow::kStart, IGeometryRow::kLine, IGeometryRow::kCircularArc, IGeometryRow::kEllipticArc,
                   IGeometryRow::kSpline, IGeometryRow::kSplineStart}) {
    (void)RegisterSegmentCreator(kind, MakeRow);
  }
  (void)RegisterObjectCreator(CMVShape::kTypeCode, MakeShape);
  (void)RegisterObjectToReadCreator(CMVShape::kTypeCode, MakeShapeToRead);
  (void)RegisterObjectCreator(CMVDrawPaint::kTypeCode, MakeDrawn<CMVDrawPaint>);
  (void)RegisterObjectCreator(CMVArrowDrawPaint::kTypeCode, MakeDrawn<CMVArrowDrawPaint>);
}
