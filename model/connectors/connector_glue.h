// Glue of a one-dimensional object's ends as connectors make it: the formula
// writers that glue an end to a connection point or to a shape as a whole
// and release it again (the glue record and the formula texts are the placed
// object's, model/shapes/place_object.h). The glue lives in the end cells
// (formulas naming the target) and the connection cells; the document's
// connection table hears of every change through the placed object's route
// setters, so undo of those puts the table back too.
#pragma once

#include "model/shapes/place_object.h"

class CMVUndoManager;

namespace mv {

// Glues one end of a one-dimensional object to the target: a connection
// point keeps the end's route type, a shape stores the record's route type.
// Writes are recorded in `undo` when given; the end cells are announced so
// that the next recalculation moves the end. False (nothing changed) for a
// record without target, a kind that glues nothing, or an object that is not
// one-dimensional.
bool GlueEndTo(CMVPlaceObject& line, bool atBegin, const CMVGlueTarget& target, bool semicolons,
               CMVUndoManager* undo);
// Glues the end to `shape` as a whole with route type 5 (automatic).
bool GlueEndToShape(CMVPlaceObject& line, bool atBegin, CMVPlaceObject& shape, CMVUndoManager* undo);

// Releases a glued end: its coordinate formulas give way to their values,
// ConnectObj becomes -1 and ConnectType 255, the table forgets the target.
// Refused (false) when LockBegin / LockEnd protects the end, both coordinate
// formulas are locked, or the connection cell's formula is locked, unless
// `force` (the target is going away, so the glue cannot stay).
bool UnglueLineEnd(CMVPlaceObject& line, bool atBegin, CMVUndoManager* undo, bool force);

}  // namespace mv
