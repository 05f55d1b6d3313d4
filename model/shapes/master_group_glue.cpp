// What a page or group offers the drawing view around glue and handles:
// the handle hit test by handle set, the search for a glue target under a
// dragged end, and the connection-point glyphs of members and selections.
#include <algorithm>

#include "model/shapes/master_group.h"
#include "model/shapes/paint.h"
#include "model/shapes/paint_document.h"

CMVPlaceObject* CMVMasterGroup::HitTestKind(const MVDPoint& point, const MVDPoint& tolerance, int handleSet,
                                            mv::HandleHit& hit, bool deep) {
  for (auto it = m_paints.rbegin(); it != m_paints.rend(); ++it) {
    CMVPaint& child = **it;
    if (CMVPlaceObject* found = child.HitTestHandles(tolerance, point, handleSet, hit)) return found;
    CMVMasterGroup* inner = deep ? child.AsMasterGroup() : nullptr;
    if (inner == nullptr || (handleSet == 13 && inner->SelectsGroupOnly())) continue;
    if (CMVPlaceObject* found = inner->HitTestKind(point, tolerance, handleSet, hit, deep)) return found;
  }
  return nullptr;
}

CMVPlaceObject* CMVMasterGroup::FindGlueTarget(const MVDPoint& tolerance, const MVDPoint& point, CMVGlueTarget& hit,
                                               bool forward) {
  if (m_paints.empty()) return nullptr;
  const auto* document = dynamic_cast<mv::IPaintDocument*>(GetDocument());
  const bool groupPoints = document != nullptr && document->OffersGroupConnectionPoints();
  std::vector<CMVPaint*> order = GetMembers();
  if (!forward) std::reverse(order.begin(), order.end());

  for (CMVPaint* child : order) {
    CMVGlueTarget found;
    CMVPlaceObject* target = child->HitConnectionPoint(tolerance, point, found);
    if (target == nullptr) continue;
    // Inside a group only the group's own points count, unless the
    // document offers the members' points too.
    const bool group = child->AsMasterGroup() != nullptr;
    if (!group || (groupPoints ? found.kind == CMVGlueTarget::kConnectionPoint
                               : target == static_cast<CMVPlaceObject*>(child))) {
      hit = found;
      return target;
    }
  }
  bool linePassed = false;
  for (CMVPaint* child : order) {
    if (child->IsOneDimensional()) {
      linePassed = true;
      continue;
    }
    if (CMVPlaceObject* target = child->HitGlueFrame(tolerance, point, hit)) return target;
  }
  if (!linePassed) return nullptr;
  for (CMVPaint* child : order) {
    if (!child->IsOneDimensional()) continue;
    if (CMVPlaceObject* target = child->HitGlueFrame(tolerance, point, hit)) return target;
  }
  return nullptr;
}

void CMVMasterGroup::DrawConnectionPoints(CMVTool& tool, const std::vector<const CMVPaint*>& exceptions, bool deep) {
  const std::vector<mv::PartSelection> none;
  for (CMVPaint* child : GetMembers()) {
    if (std::find(exceptions.begin(), exceptions.end(), child) != exceptions.end()) continue;
    child->DrawConnectionPoints(tool, none, false);
    if (CMVMasterGroup* inner = deep ? child->AsMasterGroup() : nullptr) inner->DrawConnectionPoints(tool, exceptions, deep);
  }
}

void CMVMasterGroup::DrawSelectedConnectionPoints(CMVTool& tool, const std::vector<CMVPaint*>& selection,
                                                  const std::vector<mv::PartSelection>& parts) {
  const std::vector<mv::PartSelection> none;
  for (auto i = selection.size(); i-- > 0;) {
    if (selection[i] == nullptr) continue;
    selection[i]->DrawConnectionPoints(tool, i == 0 ? parts : none, i == 0);
  }
}
