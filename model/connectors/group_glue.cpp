// The glue tests of a group: its own connection points and frame answer
// before those of its members.
#include "model/connectors/mv_group.h"

CMVPlaceObject* CMVGroup::HitConnectionPoint(const MVDPoint& tolerance, const MVDPoint& point, CMVGlueTarget& hit) {
  if (CMVPlaceObject* own = CMVPaint::HitConnectionPoint(tolerance, point, hit)) return own;
  for (CMVPaint* member : GetMembers())
    if (CMVPlaceObject* found = member->HitConnectionPoint(tolerance, point, hit)) return found;
  return nullptr;
}

CMVPlaceObject* CMVGroup::HitGlueFrame(const MVDPoint& tolerance, const MVDPoint& point, CMVGlueTarget& hit) {
  if (CMVPlaceObject* own = CMVPaint::HitGlueFrame(tolerance, point, hit)) return own;
  for (CMVPaint* member : GetMembers())
    if (CMVPlaceObject* found = member->HitGlueFrame(tolerance, point, hit)) return found;
  return nullptr;
}
