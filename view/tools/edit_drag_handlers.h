// The drag steps that edit the selection: moving it, moving a shape's text
// block (text-box tool), dragging line ends, the pin and control points,
// connector segments and route segments of smart connectors, resizing by
// a sizing handle and rotating by the rotation handle (taking another
// shape's angle when snapping to objects is on);
// and the selections a click and a rubber band make at the release.
#pragma once

#include "core/geometry.h"

class CMavelView;
class CMVCommonObj;
class CMVPlaceObject;
struct SelectionEntry;
namespace mv {
struct HandleHit;
}

namespace mv::edit_drags {

// Runs the editing handler of the view's mouse operation for one step;
// false when the operation is not an editing drag.
bool RunEditDragStep(CMavelView& view, int modifiers, const MVDPoint& delta);

// The object whose drag runs for a selection entry: its shape, else the
// shape's text block (the text-box tool's drags); null when neither drags.
CMVPlaceObject* DraggedObjectOf(const SelectionEntry& entry);

// Ends the control-point drags of the selection, gluing the points to the
// drop target when one is given (a connection point or a guide).
void EndControlPointDrags(CMavelView& view, CMVCommonObj* dropTarget, const mv::HandleHit& dropHit);
// Ends the move of the pressed shape's text block (or of the shape).
void EndTextBlockDrag(CMavelView& view);
// Ends the connection-point drags of the selection.
void EndConnectionPointDrags(CMavelView& view);

// The rotation of one step for an object turning about `centre` (page
// points): the angles of the current and previous pointer from the press,
// each rounded to the snap step that the arm's on-screen length gives; on
// the first step the previous angle is the object's own angle's distance to
// the nearest step, so that it lands on a multiple of the step.
double RotationIncrement(CMavelView& view, const MVDPoint& centre, double objectAngle, bool firstStep);
// The snap step in degrees for an arm of `pixels` on the screen.
double RotationSnapStep(double pixels);

// Selects the top shape under the point, replacing the selection unless
// `add`; clears the selection when there is none (a click on nothing).
bool SelectAtPoint(CMavelView& view, const MVDPoint& point, bool add);
// Selects every shape of the page inside the band from the press to the
// current point, keeping the previous selection with `add`; a band that
// never opened selects as a click does.
void SelectInBand(CMavelView& view, bool add);
// Ends the moves of the selected guides.
void EndGuideDrags(CMavelView& view);
// A move of guides alone whose pointer lies on a ruler (above the view's
// window or left of it): the guides of that ruler's kind that no formula
// reads are deleted within the move's editing operation. True when the
// pointer was there, deleted or not.
bool RemoveGuidesOnRuler(CMavelView& view);

}  // namespace mv::edit_drags
