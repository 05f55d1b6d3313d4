// The document's connector settings: how far connectors keep from shapes,
// how many legs they route with, whether new ones route around shapes, and
// how they jump where they cross. Changing a jump setting makes every smart
// connector of every page compute its jumps again.
#include <cmath>

#include "core/mv_command.h"
#include "core/undo_manager.h"
#include "model/connectors/nearby_connectors.h"
#include "model/connectors/smart_connector.h"
#include "model/document/mv_document.h"

namespace {

void RefreshJumpsIn(CMVPaintOwner& owner) {
  for (CMVPaint* member : mv::MembersOf(owner)) {
    if (auto* smart = dynamic_cast<CMVSmartConnector*>(member)) {
      smart->ClearLineJumps();
      smart->UpdateLineJumps();
      smart->RecalcBounds();
    } else if (auto* group = dynamic_cast<CMVMasterGroup*>(member)) {
      RefreshJumpsIn(*group);
    }
  }
}

void RerouteIn(CMVPaintOwner& owner) {
  for (CMVPaint* member : mv::MembersOf(owner)) {
    if (auto* smart = dynamic_cast<CMVSmartConnector*>(member)) {
      smart->RouteAgain();
    } else if (auto* group = dynamic_cast<CMVMasterGroup*>(member)) {
      RerouteIn(*group);
    }
  }
}

}  // namespace

// Each connector looks for those it crosses as it settles: the page's index
// keeps that search near it, where a walk of the page for every one grew
// with the square of their number.
void CMVDocument::RerouteConnectors() {
  for (int i = 0; i < GetPageCount(); ++i) {
    const mv::NearbyConnectorScope nearby(GetPageAt(i));
    RerouteIn(*GetPageAt(i));
  }
}

void CMVDocument::SetPassThroughGroups(bool on, CMVUndoManager* undo) {
  if (SetBool(&m_avoidGroups, 0, !on, undo, kCmdAvoidGroups)) RerouteConnectors();
}

void CMVDocument::RefreshLineJumps() {
  for (int i = 0; i < GetPageCount(); ++i) {
    const mv::NearbyConnectorScope nearby(GetPageAt(i));
    RefreshJumpsIn(*GetPageAt(i));
  }
}

void CMVDocument::SetLineJumpDirection(std::int32_t value, CMVUndoManager* undo) {
  (void)SetInt(&m_lineJumpDirection, 0, value, undo, kCmdLineJumpDirection);
  RefreshLineJumps();
}

void CMVDocument::SetLineJumpStyle(std::int32_t value, CMVUndoManager* undo) {
  (void)SetInt(&m_lineJumpStyle, 0, value, undo, kCmdLineJumpStyle);
  RefreshLineJumps();
}

void CMVDocument::SetLineJumpSize(double value, CMVUndoManager* undo) {
  if (SetDouble(&m_lineJumpSize, 0, value, undo, kCmdLineJumpSize)) RefreshLineJumps();
}

void CMVDocument::SetMinDistToShapes(double value, CMVUndoManager* undo) {
  (void)SetDouble(&m_minDistToShapes, 0, value, undo, kCmdMinDistance);
}

void CMVDocument::SetMaxNumOfLegs(std::int32_t value, CMVUndoManager* undo) {
  (void)SetInt(&m_maxLegs, 0, value, undo, kCmdMaxLegs);
}

void CMVDocument::SetRouteAroundDefault(bool on, CMVUndoManager* undo) {
  (void)SetBool(&m_routeAroundDefault, 0, on, undo, kCmdRouteAroundDefault);
}

CMVDocument::StoredRouting CMVDocument::GetStoredRouting() const {
  return StoredRouting{GetMinDistToShapes(), GetMaxNumOfLegs(),   GetRouteAroundDefault(), GetPassThroughGroups(),
                       GetLineJumpSize(),    GetLineJumpStyle(), GetLineJumpDirection()};
}

void CMVDocument::SetStoredRouting(const StoredRouting& routing) {
  const auto length = [](double v) { return std::isfinite(v) && v >= 0; };
  if (length(routing.minDistToShapes)) m_minDistToShapes.SetDouble(routing.minDistToShapes);
  if (routing.maxLegs >= 0) m_maxLegs.SetInt(routing.maxLegs);
  m_routeAroundDefault.SetBool(routing.routeAroundDefault);
  m_avoidGroups.SetBool(!routing.passThroughGroups);
  if (length(routing.lineJumpSize)) m_lineJumpSize.SetDouble(routing.lineJumpSize);
  m_lineJumpStyle.SetInt(routing.lineJumpStyle);
  m_lineJumpDirection.SetInt(routing.lineJumpDirection);
}

bool CMVDocument::ApplyConnectorSettingCommand(CMVCommand& command, CMVUndoManager* undo) {
  if (command.GetTarget() != static_cast<CMVObject*>(static_cast<CMVSIOwner*>(this))) return false;
  switch (command.GetType()) {
    case kCmdLineJumpDirection:
    case kCmdLineJumpStyle: {
      const auto* record = dynamic_cast<const MVValueRecord<std::int32_t>*>(command.GetSaved());
      if (record == nullptr) return false;
      if (command.GetType() == kCmdLineJumpStyle) SetLineJumpStyle(record->old, undo);
      else SetLineJumpDirection(record->old, undo);
      return true;
    }
    case kCmdMaxLegs: {
      const auto* record = dynamic_cast<const MVValueRecord<std::int32_t>*>(command.GetSaved());
      if (record == nullptr) return false;
      SetMaxNumOfLegs(record->old, undo);
      return true;
    }
    case kCmdMinDistance:
    case kCmdLineJumpSize: {
      const auto* record = dynamic_cast<const MVValueRecord<double>*>(command.GetSaved());
      if (record == nullptr) return false;
      if (command.GetType() == kCmdLineJumpSize) SetLineJumpSize(record->old, undo);
      else SetMinDistToShapes(record->old, undo);
      return true;
    }
    case kCmdRouteAroundDefault: {
      const auto* record = dynamic_cast<const MVValueRecord<bool>*>(command.GetSaved());
      if (record == nullptr) return false;
      SetRouteAroundDefault(record->old, undo);
      return true;
    }
    case kCmdAvoidGroups: {
      const auto* record = dynamic_cast<const MVValueRecord<bool>*>(command.GetSaved());
      if (record == nullptr) return false;
      SetPassThroughGroups(!record->old, undo);
      return true;
    }
    default:
      return false;
  }
}
