#include "model/connectors/connector_glue.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/mv_opcodes.h"
#include "formula/formula_internal.h"
#include "model/connectors/formula_code.h"
#include "model/shapes/kept_shared_codes.h"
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

// Glue formulas are built item by item, exactly as their texts compile:
// readers glue every connector of a drawing, and compiling the long
// connection-point text was the largest part of an import. Where a step of
// the compiler would fail (no parent, a missing cell, an identifier that
// names another shape) the text is compiled instead, and fails the same way.
struct GlueCode : mv::FormulaCode {
  using FormulaCode::FormulaCode;
  void Placement(CMVSIOwner* object) {
    // An object is placed twice in a row for its world x and y: its cells
    // are noted already.
    if (object == m_placed) return;
    m_placed = object;
    // A drawn object answers these numbers with its own placement cells (a
    // text block with its shape's): the lookup through each class's cells
    // is spared for the box and the connector every glue formula reads.
    CMVPlaceObject* placed = object->AsPlaceObject();
    const bool own = placed != nullptr && placed->AsText() == nullptr;
    for (int n : {4, 5, 3, 8, 9, 6, 7}) {
      if (CMVProperty* cell = own ? placed->PlacementCell(n) : object->GetCell(n, 0, 0)) NoteRead(cell, object);
    }
  }
  // An object function over `object` and what it reads besides its
  // arguments: world and local mappings the placement of the object and of
  // its container, the connect functions that of the container.
  void ObjectFunction(std::int32_t opcode, CMVSIOwner* object, bool connect) {
    Object(object);
    Op(opcode);
    CMVSIOwner* container = object->GetContainer();
    const bool placed = mv::IsPlacedObject(object);
    const bool containerPlaced = mv::IsPlacedObject(container);
    if (placed && !connect) Placement(object);
    if (placed && containerPlaced) Placement(container);
  }

 private:
  CMVSIOwner* m_placed = nullptr;  // the object of the last placement noted
};

constexpr std::int32_t kWorldX = 79, kWorldY = 80, kLocalX = 81, kLocalY = 82;
constexpr std::int32_t kConnectBeginX = 119;
constexpr int kConnectX = 83, kConnectY = 84, kEventMove = 126, kConnectTypeBegin = 131, kConnectTypeEnd = 132;

// "ShapeID<id>." as a path step: the shape the identifier names, checked to
// be `target` as the compiler's lookup would find it.
bool NamesTarget(CMVPlaceObject& line, CMVPlaceObject& target, std::int32_t id) {
  return line.FindShapeById(id) == &target;
}

// The code of PointGlueFormula(id, row, wantX, atBegin); the x and y
// formulas differ only in the local mapping's function. With
// `parametersOnly`, without items (NotedParameters).
std::optional<GlueCode> PointGlueCode(CMVPlaceObject& line, CMVPlaceObject& target, std::int32_t id, int row,
                                      bool atBegin, bool wantX, bool parametersOnly) {
  CMVSIOwner* parent = line.GetContainer();
  CMVProperty* x = row >= 1 ? target.GetCell(kConnectX, row - 1, 0) : nullptr;
  CMVProperty* y = row >= 1 ? target.GetCell(kConnectY, row - 1, 0) : nullptr;
  CMVProperty* event = target.GetCell(kEventMove, 0, 0);
  const int typeNumber = atBegin ? kConnectTypeBegin : kConnectTypeEnd;
  CMVProperty* type = line.GetCell(typeNumber, 0, 0);
  if (!parent || !x || !y || !event || !type || !NamesTarget(line, target, id)) return std::nullopt;
  // 23 items; the two coordinates, up to three placed objects of 7 cells,
  // the move event and the route type.
  GlueCode code(23, 25, parametersOnly);
  code.Op(mv::op::kParent);
  for (const std::int32_t world : {kWorldX, kWorldY}) {
    if (world == kWorldX) code.Op(mv::op::kQualifier);
    code.Int(mv::op::kShapeId, id);
    code.Op(mv::op::kQualifier);
    code.Int(mv::op::kShapeId, id);
    code.Cell(mv::op::kOperand, x, kConnectX, &target);
    code.Int(mv::op::kShapeId, id);
    code.Cell(mv::op::kOperand, y, kConnectY, &target);
    code.ObjectFunction(world, &target, false);
  }
  code.ObjectFunction(wantX ? kLocalX : kLocalY, parent, false);
  code.Int(mv::op::kShapeId, id);
  code.Cell(mv::op::kDependency, event, kEventMove, &target);
  code.Cell(mv::op::kDependency, type, typeNumber, &line);
  return code;
}

// The code of ShapeGlueFormula(wantX, atBegin, true).
std::optional<GlueCode> ShapeGlueCode(CMVPlaceObject& line, bool wantX, bool atBegin, bool parametersOnly) {
  const std::pair<int, CMVProperty*> cells[] = {{kConnectObjBegin, line.GetCell(kConnectObjBegin, 0, 0)},
                                               {kConnectObjEnd, line.GetCell(kConnectObjEnd, 0, 0)},
                                               {atBegin ? kConnectTypeBegin : kConnectTypeEnd,
                                                line.GetCell(atBegin ? kConnectTypeBegin : kConnectTypeEnd, 0, 0)}};
  GlueCode code(6, 10, parametersOnly);
  code.Op(mv::op::kQualifier);
  for (const auto& [number, cell] : cells) {
    if (!cell) return std::nullopt;
    code.Cell(mv::op::kOperand, cell, number, &line);
  }
  code.ObjectFunction(kConnectBeginX + (atBegin ? 0 : 2) + (wantX ? 0 : 1), &line, true);
  return code;
}

// The code of GluedIdFormula(id).
std::optional<GlueCode> GluedIdCode(CMVPlaceObject& line, CMVPlaceObject& target, std::int32_t id,
                                    bool parametersOnly) {
  CMVProperty* event = target.GetCell(kEventMove, 0, 0);
  if (!event || !NamesTarget(line, target, id)) return std::nullopt;
  GlueCode code(3, 1, parametersOnly);
  code.Int(mv::op::kOperand, id);
  code.Int(mv::op::kShapeId, id);
  code.Cell(mv::op::kDependency, event, kEventMove, &target);
  return code;
}

// The glue formulas by what they give.
enum GlueRole : std::size_t { kPointX, kPointY, kShapeX, kShapeY, kGluedId, kGlueRoles };

// The codes the glue formulas of `role` shared last, by end.
KeptSharedCodes& KeptGlueCodes(GlueRole role) {
  thread_local std::array<KeptSharedCodes, kGlueRoles> kept;
  return kept[role];
}

// Gives `cell` the code `build()` builds, or compiles the text `makeText`
// gives where there is none. Connectors glued alike share each glue
// formula's code, the targets as parameters: a cell without formula takes
// the code the last formula of its role shared, with the parameters the
// code `note()` points to notes (null where none is made), as installing
// the built code would find it. The y cell of a glue takes the parameters
// of its x cell, `alike`, in one block with it.
template <typename Note, typename Build, typename MakeText>
void WriteGlue(CMVPlaceObject& line, CMVUndoManager* undo, CMVProperty& cell, int number, GlueRole role,
               bool atBegin, Note note, Build build, MakeText makeText, const CMVProperty* alike = nullptr) {
  KeptSharedCodes& kept = KeptGlueCodes(role);
  KeptSharedCodes::Form form;
  form.Add(static_cast<std::uint64_t>(atBegin));
  const bool fresh = undo == nullptr && !cell.HasFormula();
  std::uint8_t flags = 0;
  if (const CMVSharedCode* shared = fresh ? kept.Find(form, flags) : nullptr) {
    const GlueCode* noted = note();
    if (noted && noted->InstallShared(line, &cell, number, *shared, alike)) return;
  }
  if (std::optional<GlueCode> code = build(); code && code->Install(line, undo, &cell, number)) {
    const CMVSharedCode* made = static_cast<CMVLinkProperty&>(cell).GetSharedRecord();
    if (fresh && made != nullptr && made->ParameterCount() > 0) kept.Keep(form, *made, cell.GetFormulaFlags());
    return;
  }
  (void)line.SetCellFormula(undo, &cell, number, makeText(), true, false);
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
  CMVPlaceObject& target = *record.target;
  // The x and y formulas of a glue read the same cells and take the same
  // parameters: those are noted once, by `code(true, true)`, and the x and
  // y cells read them in place.
  std::optional<GlueCode> noted;
  bool notedMade = false;
  const auto noteOnce = [&](auto code) {
    return [&, code]() -> const GlueCode* {
      if (!notedMade) noted = code(true, true);
      notedMade = true;
      return noted ? &*noted : nullptr;
    };
  };
  if (point) {
    const int row = record.index + 1;
    const auto pointCode = [&](bool wantX, bool parametersOnly) {
      return PointGlueCode(line, target, id, row, atBegin, wantX, parametersOnly);
    };
    WriteGlue(line, undo, cells.x, cells.xNumber, kPointX, atBegin, noteOnce(pointCode),
              [&] { return pointCode(true, false); }, [&] { return PointGlueFormula(id, row, true, atBegin); });
    WriteGlue(line, undo, cells.y, cells.yNumber, kPointY, atBegin, noteOnce(pointCode),
              [&] { return pointCode(false, false); }, [&] { return PointGlueFormula(id, row, false, atBegin); },
              &cells.x);
    // A point glue names its target in the coordinate formulas; a glued-id
    // formula left from an earlier shape glue would bring the old id back.
    (void)line.DropFormula(undo, &glued, gluedNumber);
    const CMVByteProp& type = atBegin ? connect.typeBegin : connect.typeEnd;
    SetRoute(line, atBegin, id, type.GetByte(), undo);
  } else {
    const auto shapeCode = [&](bool wantX, bool parametersOnly) {
      return semicolons ? ShapeGlueCode(line, wantX, atBegin, parametersOnly) : std::nullopt;
    };
    for (const bool wantX : {true, false}) {
      WriteGlue(line, undo, wantX ? cells.x : cells.y, wantX ? cells.xNumber : cells.yNumber,
                wantX ? kShapeX : kShapeY, atBegin, noteOnce(shapeCode), [&] { return shapeCode(wantX, false); },
                [&] { return ShapeGlueFormula(wantX, atBegin, semicolons); }, wantX ? nullptr : &cells.x);
    }
    SetRoute(line, atBegin, id, record.index & 0xFF, undo);
    std::optional<GlueCode> gluedNoted;
    WriteGlue(
        line, undo, glued, gluedNumber, kGluedId, atBegin,
        [&]() -> const GlueCode* {
          gluedNoted = GluedIdCode(line, target, id, true);
          return gluedNoted ? &*gluedNoted : nullptr;
        },
        [&] { return GluedIdCode(line, target, id, false); }, [&] { return GluedIdFormula(id); });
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
