// Collaboration data from task-planning and mind-mapping programs (the
// clipboard format "CBF_MVS_PL4WBS_N_IX") pasted or dropped on the drawing
// view: a task plan becomes a work-breakdown chart laid out as a tree, a
// mind map a flowchart laid out left to right; a progress window shows the
// steps and the reader's errors are shown once at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/geometry.h"
#include "fileformat/nativexml/collaboration_clipboard.h"

class CMavelView;

namespace mv::collaboration {

// Which reader takes the data, as its check tables say.
enum class Kind { kNone, kTasks, kMindMap };
Kind Classify(std::span<const std::uint8_t> data);

// The planning tasks into the shown page, laid out from the page origin;
// the document's line jumps are switched off. The caller brackets the
// change with an undo group.
void PasteWbsData(CMavelView& view, const std::uint8_t* data, std::size_t length);
// The mind map into the shown page, laid out from `position` (document
// units) with `usePosition`, else where the layout puts it.
void PasteFlowChartData(CMavelView& view, const std::uint8_t* data, std::size_t length, const MVDPoint& position,
                        bool usePosition);
// The same from the clipboard's collaboration block (nothing for an empty
// one); the mind map is not placed at the position.
void PasteWbsFromClipboard(CMavelView& view, const MVDPoint& position);
void PasteFlowChartFromClipboard(CMavelView& view, const MVDPoint& position);

// A drop of collaboration data at `point`: one undo group, the selection of
// every view cleared, the kind chosen by the check tables. False when
// neither reader takes the data; nothing is then recorded.
bool DropCollaborationData(CMavelView& view, std::span<const std::uint8_t> data, const MVDPoint& point);
// The paste command's way: the clipboard's block, kind and undo group as
// for a drop, the mind map laid out where the layout puts it. False when
// there is no block or no reader takes it.
bool PasteCollaborationFromClipboard(CMavelView& view);

}  // namespace mv::collaboration
