// Glue permission: whether the end of a line being dragged may glue to
// what lies under the pointer. Guarded connection cells pin a line's ends
// to a route side or forbid glue altogether.
#include "model/shapes/place_object.h"
#include "view/tools/view_snapping.h"

namespace {

constexpr std::int32_t kDragBegin = 2;
constexpr std::int32_t kDragEnd = 3;

// A guarded connection type decides which targets the dragged end takes:
// 1-5 only the side (or whole-shape target) of that index, 6-254 any side,
// none (0, 255) nothing; and any guarded type but 255 refuses connection
// points.
bool ConnectTypeAllows(const CMVProperty& type, const CMVGlueTarget& hit) {
  if (!type.IsLocked()) return true;
  const int v = type.GetByte();
  if (hit.target != nullptr && (hit.kind == CMVGlueTarget::kShapeSide || hit.kind == CMVGlueTarget::kShapeCentre)) {
    if (v >= 1 && v <= 5) return hit.index == v;
    return v >= 6 && v <= 254;
  }
  return !(hit.kind == CMVGlueTarget::kConnectionPoint && v != 255);
}

}  // namespace

bool CViewSnapping::CanGlueAtTarget() {
  CMVPlaceObject* grabbed = m_view.GetGrabbedObject();
  if (grabbed == nullptr) return true;
  if (grabbed->IsOneDimensional()) {
    const CMVConnectCells* cells = grabbed->GetConnectCellsIfAny();
    if (cells != nullptr && (cells->objBegin.IsLocked() || cells->objEnd.IsLocked())) return false;
  }
  return CheckGlueRules();
}

bool CViewSnapping::CheckGlueRules() {
  CMVPlaceObject* grabbed = m_view.GetGrabbedObject();
  if (grabbed == nullptr || !grabbed->IsOneDimensional()) return true;
  const CMVGlueTarget hit = m_view.GetHitTarget();
  if (const CMVConnectCells* cells = grabbed->GetConnectCellsIfAny()) {
    const std::int32_t dragged = grabbed->GetDragKind();
    if (dragged == kDragBegin && !ConnectTypeAllows(cells->typeBegin, hit)) return false;
    if (dragged == kDragEnd && !ConnectTypeAllows(cells->typeEnd, hit)) return false;
  }
  if (hit.target == nullptr) return true;
  // A line lying wholly inside a shape would glue to it as a whole from
  // within: refused.
  if (hit.kind != CMVGlueTarget::kConnectionPoint && hit.kind != CMVGlueTarget::kShapeSide) {
    MVQuad frame =
        hit.target->RectToWorldQuad(MVDRect(0, 0, hit.target->GetWidth(), hit.target->GetHeight()));
    if (frame.ContainsPoint(grabbed->GetBeginPoint()) && frame.ContainsPoint(grabbed->GetEndPoint())) return false;
  }
  return true;
}
