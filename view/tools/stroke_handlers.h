// The drag steps that draw new objects with the drawing tools: rectangles,
// ellipses, text blocks, lines, arcs, curves and connectors, each made at
// the first step that moves and then dragged until the release; and what
// every drag step shares: the step delta, the 45-degree constraint of Shift
// and the automatic connector to the previously selected shape.
#pragma once

#include <vector>

#include "core/geometry.h"
#include "model/geometry/mv_segment.h"
#include "view/core/view_types.h"

class CMavelView;
class CMVCommonObj;
class CMVPaint;
class CMVPlaceObject;

namespace mv::strokes {

// Shift and Ctrl in the view's modifier word.
inline bool IsShift(int modifiers) { return (modifiers & 3) != 0; }
inline bool IsCtrl(int modifiers) { return (modifiers & 4) != 0; }
inline bool IsAlt(int modifiers) { return (modifiers & 8) != 0; }

// The step of the current operation since the previous step (the first
// from the press), kept in the view's step remainders; a resize answers the
// total movement from the grabbed handle.
MVDPoint ComputeStepDelta(CMavelView& view, int modifiers);
// The vector that brings `moving` onto the nearest 45-degree ray from
// `anchor` towards `pointer` (horizontal, vertical or diagonal).
MVDPoint LockTo45Degrees(const MVDPoint& anchor, const MVDPoint& moving, const MVDPoint& pointer);

// Runs the drawing handler of the view's mouse operation for one step;
// false when the operation is not a drawing stroke.
bool RunStrokeStep(CMavelView& view, int modifiers, const MVDPoint& delta);

// A connector from `previous` to `created` when the view's connection mode
// asks for one (1 direct, 2 smart); null when none was made.
CMVPaint* ConnectToPrevious(CMavelView& view, CMVPlaceObject* previous, CMVPlaceObject* created);

// Whether a Ctrl stroke may add a section to `object` (a drawn shape).
bool CanTakeStrokeSection(CMVCommonObj* object);
// The geometry handles among a selection entry's handle items, as the
// shape's geometry drags take them.
std::vector<MVGeometryHandle> GeometryHandlesOf(const std::vector<SubItemRecord>& items);

// Recalculates the document's pending formulas and draws the changed
// objects over the unchanged page (the incremental repaint of drags).
void RecalcAndRefresh(CMavelView& view);

}  // namespace mv::strokes
