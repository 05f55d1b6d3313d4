// Helpers the snapping sources share.
#pragma once

#include "model/shapes/common_obj.h"
#include "model/shapes/guide.h"
#include "model/shapes/paint.h"

namespace mv::snapping {

// Connectors are neither snapped, aligned nor used as alignment targets.
inline bool IsConnector(CMVCommonObj& object) {
  const int kind = object.GetObjectKind();
  return kind == CMVCommonObj::kKindConnector || kind == CMVCommonObj::kKindSmartConnector;
}

// Objects without a layer of their own count as visible.
inline bool IsOnVisibleLayer(CMVCommonObj& object) {
  if (CMVPaint* paint = object.AsPaint()) return paint->IsOnVisibleLayer();
  if (CMVServiceObj* service = object.AsServiceObj()) return service->IsOnVisibleLayer();
  return true;
}

// A guide lying level: its position is its y.
inline bool IsHorizontalGuide(const CMVServiceObj& guide) { return guide.GetAngle() == 0; }

}  // namespace mv::snapping
