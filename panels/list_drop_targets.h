// The drop targets of the panels' lists, for shapes dragged out of a
// drawing view (or a library): the layer list moves them to the layer of
// the row they are dropped on, the page list copies or moves them to the
// page of the row. Kept apart from the shape headers, which name their own
// drag data.
#pragma once

#include <memory>

#include "platform/user/user.h"

class CLayerListCtrl;
class CPageNavListCtrl;
namespace mv {
class DropTarget;

// Deletes a target where its type is known.
struct ListDropTargetDelete {
  void operator()(DropTarget* target) const;
};
using ListDropTargetPtr = std::unique_ptr<DropTarget, ListDropTargetDelete>;

// Register a target for the list's window; null when that failed.
ListDropTargetPtr RegisterLayerDropTarget(CLayerListCtrl& list);
ListDropTargetPtr RegisterPageNavDropTarget(CPageNavListCtrl& list);
void RevokeListDropTarget(HWND list, ListDropTargetPtr target);
}  // namespace mv
