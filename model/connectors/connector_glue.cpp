#include "model/connectors/connector_glue.h"

#include <utility>

#include "model/shapes/place_object.h"

namespace {

constexpr int kBeginX = 10;
constexpr int kBeginY = 11;
constexpr int kEndX = 12;
constexpr int kEndY = 13;
constexpr int kConnectObjBegin = 129;
constexpr int kConnectObjEnd = 130;
constexpr int kGlueAutomaticRoute = 5;
constexpr int kNoRoute = 255;

// The end cells of one end: x, y and their property numbers.
struct EndCells {
  CMVDoubleProp& x;
  CMVDoubleProp& y;
  int xNumber;
  int yNumber;
};

EndCells EndsOf(CMVEndPointCells& e, bool atBegin) {
  if (atBegin) return {e.beginX, e.beginY, kBeginX, kBeginY};
  return {e.endX, e.endY, kEndX, kEndY};
}

void SetRoute(CMVPlaceObject& line, bool atBegin, std::int32_t id, int routeType, CMVUndoManager* undo) {
  if (atBegin) {
    line.SetBeginRoute(id, routeType, undo);
  } else {
    line.SetEndRoute(id, routeType, undo);
  }
}

}  // namespace

bool mv::GlueEndTo(CMVPlaceObject& line, bool atBegin, const CMVGlueTarget& record, bool semicolons,
                   CMVUndoManager* undo) {
  const bool point = record.kind == CMVGlueTarget::kConnectionPoint;
  const bool shape = record.kind == CMVGlueTarget::kShapeSide || record.kind == CMVGlueTarget::kShapeCentre;
  CMVEndPointCells* ends = line.GetEndPointCells();
  if (record.target == nullptr || (!point && !shape) || ends == nullptr || !line.IsOneDimensional()) return false;
  const auto id = static_cast<std::int32_t>(record.target->GetObjectIdValue());
  const EndCells cells = EndsOf(*ends, atBegin);
  CMVConnectCells& connect = line.GetConnectCells();
  CMVLongProp& glued = atBegin ? connect.objBegin : connect.objEnd;
  const int gluedNumber = atBegin ? kConnectObjBegin : kConnectObjEnd;
  if (point) {
    (void)line.SetCellFormula(undo, &cells.x, cells.xNumber, PointGlueFormula(id, record.index + 1, true, atBegin),
                              true, false);
    (void)line.SetCellFormula(undo, &cells.y, cells.yNumber, PointGlueFormula(id, record.index + 1, false, atBegin),
                              true, false);
    // A point glue names its target in the coordinate formulas; a glued-id
    // formula left from an earlier shape glue would bring the old id back.
    (void)line.DropFormula(undo, &glued, gluedNumber);
    const CMVByteProp& type = atBegin ? connect.typeBegin : connect.typeEnd;
    SetRoute(line, atBegin, id, type.GetByte(), undo);
  } else {
    (void)line.SetCellFormula(undo, &cells.x, cells.xNumber, ShapeGlueFormula(true, atBegin, semicolons), true, false);
    (void)line.SetCellFormula(undo, &cells.y, cells.yNumber, ShapeGlueFormula(false, atBegin, semicolons), true, false);
    SetRoute(line, atBegin, id, record.index & 0xFF, undo);
    (void)line.SetCellFormula(undo, &glued, gluedNumber, GluedIdFormula(id), true, false);
  }
  line.PropagateCellChange(&cells.x);
  line.PropagateCellChange(&cells.y);
  return true;
}

bool mv::GlueEndToShape(CMVPlaceObject& line, bool atBegin, CMVPlaceObject& shape, CMVUndoManager* undo) {
  const CMVGlueTarget record{CMVGlueTarget::kShapeSide, kGlueAutomaticRoute, &shape};
  return GlueEndTo(line, atBegin, record, false, undo);
}

bool mv::UnglueLineEnd(CMVPlaceObject& line, bool atBegin, CMVUndoManager* undo, bool force) {
  CMVEndPointCells* ends = line.GetEndPointCells();
  CMVConnectCells* connect = line.GetConnectCellsIfAny();
  if (ends == nullptr || connect == nullptr || !line.IsOneDimensional()) return false;
  const EndCells cells = EndsOf(*ends, atBegin);
  CMVLongProp& glued = atBegin ? connect->objBegin : connect->objEnd;
  CMVByteProp& type = atBegin ? connect->typeBegin : connect->typeEnd;
  if (!force) {
    const bool locked = line.IsLocked(atBegin ? CMVPlaceObject::kLockBegin : CMVPlaceObject::kLockEnd);
    if (locked || (cells.x.IsLocked() && cells.y.IsLocked()) || glued.IsLocked()) return false;
  }
  for (auto [cell, number] : {std::pair<CMVDoubleProp*, int>{&cells.x, cells.xNumber}, {&cells.y, cells.yNumber}}) {
    if (cell->HasFormula() && (force || !cell->IsLocked())) (void)line.DropFormula(undo, cell, number);
  }
  if (force) {
    // A locked glue formula would make the route setter keep the old id.
    (void)line.DropFormula(undo, &glued, atBegin ? kConnectObjBegin : kConnectObjEnd);
    (void)line.DropFormula(undo, &type, atBegin ? 131 : 132);
  }
  SetRoute(line, atBegin, -1, kNoRoute, undo);
  return true;
}
