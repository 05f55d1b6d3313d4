// Culling of page drawing: a repaint of a small area draws only the shapes
// whose painted extent can reach it.
#pragma once

#include "core/geometry.h"

class CMVPaint;
class CMVTool;

namespace mv {

// Where a shape paints, in page coordinates: the bounds of its extent (line
// weight, arrowheads and shadow included, and grown to its hit reach) and of
// the lines of its text.
struct PaintedBounds {
  MVDRect shape;
  MVDRect text;
  bool hasText = false;  // a text block with characters: `text` holds its lines
  bool anywhere = false; // a group, whose members may lie and paint outside its frame
  // Both boxes in one, the text's only when there is text.
  MVDRect Union() const;
};

// Measures `shape` as drawing it would place it, its text laid out with the
// tables of the context `tool` draws into.
PaintedBounds MeasurePaintedBounds(CMVPaint& shape, CMVTool& tool);

// Whether what `bounds` describes can reach the area pending in `tool`,
// where it lies in the visible area (when the tool has one), grown by a few
// pixels for antialiased edges. True when nothing is pending (the caller
// then draws without a pending area).
bool MayPaintIntoPending(const PaintedBounds& bounds, CMVTool& tool);
bool MayPaintIntoPending(CMVPaint& shape, CMVTool& tool);

// Whether the text of what `bounds` describes lies well inside `shown`, the
// tool's ShownBox: its own visibility test would pass. The margin of a few
// pixels leaves room for bounds shifted with a moved shape.
bool TextSurelyShows(const PaintedBounds& bounds, const MVDRect& shown, const CMVTool& tool);

// Whether the shape of what `bounds` describes lies well inside `shown`,
// the tool's ShownBox: MayPaintIntoPending would find that it reaches the
// pending area, without mapping it to the window.
bool ShapeSurelyPaints(const PaintedBounds& bounds, const MVDRect& shown, const CMVTool& tool);

// The pixels an edge may spread past a shape's extent, in document units of
// `tool` (either sign, as the mapping gives it).
MVDPoint EdgeMargin(const CMVTool& tool);

}  // namespace mv
