// Culling of page drawing: a repaint of a small area draws only the shapes
// whose painted extent can reach it.
#pragma once

class CMVPaint;
class CMVTool;

namespace mv {

// Whether what `shape` paints can reach the area pending in `tool`, where
// it lies in the visible area (when the tool has one): its
// extent (line weight, arrowheads and shadow included) and the lines of its
// text, grown by a few pixels for antialiased edges. True for groups, and
// when nothing is pending (the caller then draws without a pending area).
bool MayPaintIntoPending(CMVPaint& shape, CMVTool& tool);

}  // namespace mv
