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
  // The members are walked in place, not listed first: the hover asks on
  // every pointer move, and no hit test changes the list.
  const auto firstHit = [this, forward](auto&& test) -> CMVPlaceObject* {
    if (forward) {
      for (const auto& child : m_paints)
        if (CMVPlaceObject* target = test(*child)) return target;
    } else {
      for (auto it = m_paints.rbegin(); it != m_paints.rend(); ++it)
        if (CMVPlaceObject* target = test(**it)) return target;
    }
    return nullptr;
  };

  if (CMVPlaceObject* target = firstHit([&](CMVPaint& child) -> CMVPlaceObject* {
        CMVGlueTarget found;
        CMVPlaceObject* onPoint = child.HitConnectionPoint(tolerance, point, found);
        if (onPoint == nullptr) return nullptr;
        // Inside a group only the group's own points count, unless the
        // document offers the members' points too.
        const bool group = child.AsMasterGroup() != nullptr;
        if (group && !(groupPoints ? found.kind == CMVGlueTarget::kConnectionPoint
                                   : onPoint == static_cast<CMVPlaceObject*>(&child)))
          return nullptr;
        hit = found;
        return onPoint;
      }))
    return target;
  bool linePassed = false;
  if (CMVPlaceObject* target = firstHit([&](CMVPaint& child) -> CMVPlaceObject* {
        if (child.IsOneDimensional()) {
          linePassed = true;
          return nullptr;
        }
        return child.HitGlueFrame(tolerance, point, hit);
      }))
    return target;
  if (!linePassed) return nullptr;
  return firstHit([&](CMVPaint& child) -> CMVPlaceObject* {
    return child.IsOneDimensional() ? child.HitGlueFrame(tolerance, point, hit) : nullptr;
  });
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
