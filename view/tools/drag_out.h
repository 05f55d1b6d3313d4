// Dragging the selection out of the drawing view: a move whose pointer
// leaves the view's window becomes a drag of the platform's drag and drop.
// The move is taken back first, so that the shapes stand where it started;
// the document's server item then offers them (with a DragInfoRecord) to
// whatever lies under the pointer. A drop into another document or program
// instance asks the source to delete them (the move effect plus the
// program's own 8); a move within the same document is the target's work.
#pragma once

#include <vector>

#include "platform/user/user_types.h"
#include "view/tools/drag_info_record.h"

class CMavelView;
class CMVPaint;

namespace mv::drag_out {

// The effect a target answers for shapes moved into another document.
inline constexpr DWORD kMoveElsewhere = 10;
// The Delete command the source runs after such a move.
inline constexpr UINT kDeleteCommand = 32775;

// Ends the view's move at `pointer` (client pixels): the shapes' drags end,
// the move's undo group closes and is taken back, and a copying move drags
// the shapes it copied. Fills the record, the shapes to drag and their
// bounds in client pixels (at the pointer). False when nothing can be
// dragged.
bool PrepareDragOut(CMavelView& view, POINT pointer, DWORD keyState, DragInfoRecord& record,
                    std::vector<CMVPaint*>& shapes, RECT& deviceRect);
// Prepares and runs the drag; false when there was nothing to drag.
bool DragSelectionOut(CMavelView& view, POINT pointer, DWORD keyState);
// The move step's check: with the pointer outside the view's window and a
// shape in the selection, the move turns into a drag. True when it did.
bool DragOutWhenOutside(CMavelView& view, int modifiers);

}  // namespace mv::drag_out
