// The layer list's drop target: shapes dragged out of a drawing view are
// offered to the list, which moves them to the layer of the row they are
// dropped on. Kept apart from the shape headers, which name their own
// drag data.
#pragma once

#include <memory>

#include "platform/user/user.h"

class CLayerListCtrl;
namespace mv {
class DropTarget;

// Deletes a target where its type is known.
struct LayerDropTargetDelete {
  void operator()(DropTarget* target) const;
};
using LayerDropTargetPtr = std::unique_ptr<DropTarget, LayerDropTargetDelete>;

// Registers a target for the list's window; null when that failed.
LayerDropTargetPtr RegisterLayerDropTarget(CLayerListCtrl& list);
void RevokeLayerDropTarget(HWND list, LayerDropTargetPtr target);
}  // namespace mv
