// Glue of a one-dimensional object's ends: the record the view's glue search
// fills, and the formula writers that glue an end to a connection point or to
// a shape as a whole and release it again. The glue lives in the end cells
// (formulas naming the target) and the connection cells; the document's
// connection table hears of every change through the placed object's route
// setters, so undo of those puts the table back too.
#pragma once

#include <cstdint>
#include <string>

class CMVPlaceObject;
class CMVUndoManager;

// What lies under the cursor for gluing.
struct CMVGlueTarget {
  static constexpr std::int32_t kConnectionPoint = 16;
  static constexpr std::int32_t kShapeSide = 4096;
  static constexpr std::int32_t kShapeCentre = 8192;

  std::int32_t kind = 0;    // one of the kinds above; anything else glues nothing
  std::int32_t index = 0;   // connection point (from 0), or the route type 1-5 for the shape kinds
  CMVPlaceObject* target = nullptr;  // not owned; null: nothing under the cursor
};

namespace mv {

// "Parent.LocalX(ShapeID<id>.WorldX(...);ShapeID<id>.WorldY(...));
// ShapeID<id>.EventMove;ConnectTypeBegin" and its siblings: the end follows
// connection point `row` (from 1) of object `id`, mapped into the owner.
std::u16string PointGlueFormula(std::int32_t id, int row, bool wantX, bool atBegin);
// "ConnectBeginX(ConnectObjBegin,ConnectObjEnd,ConnectTypeBegin)" and its
// siblings; `semicolons` separates the arguments by ';' (the form the end
// drop writes), else by ','.
std::u16string ShapeGlueFormula(bool wantX, bool atBegin, bool semicolons);
// "<id>;ShapeID<id>.EventMove": the glued id, recalculated when it moves.
std::u16string GluedIdFormula(std::int32_t id);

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
