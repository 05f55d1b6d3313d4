// Handlers of the functions that need the formula's object or other objects
// of the drawing: coordinate mapping, centres, text sizes, circle
// constructions.
#include <cmath>

#include "core/geometry.h"
#include "core/geometry_row.h"
#include "core/mv_formula.h"
#include "core/mv_property.h"
#include "core/mv_value.h"
#include "core/si_owner.h"
#include "core/text_block_measure.h"
#include "formula/formula_evaluator.h"
#include "formula/formula_internal.h"

namespace mv {
namespace {

using Pos = std::uint32_t;

void BringUpToDate(CMVSIOwner* object, int number) { BringCellUpToDate(object->GetCell(number, 0, 0)); }

double CellDouble(const CMVProperty* cell) { return cell ? cell->GetDouble() : 0; }

double CellDouble(CMVSIOwner* object, int number) { return CellDouble(object->GetCell(number, 0, 0)); }

// The cells that place an object in its container, looked up once for both
// bringing them up to date and reading them.
struct PlacementCells {
  PlacementCells() = default;
  explicit PlacementCells(CMVSIOwner* object)
      : angle(object->GetCell(3, 0, 0)),
        pinX(object->GetCell(4, 0, 0)),
        pinY(object->GetCell(5, 0, 0)),
        flipX(object->GetCell(6, 0, 0)),
        flipY(object->GetCell(7, 0, 0)),
        locPinX(object->GetCell(8, 0, 0)),
        locPinY(object->GetCell(9, 0, 0)) {}
  CMVProperty* angle = nullptr;
  CMVProperty* pinX = nullptr;
  CMVProperty* pinY = nullptr;
  CMVProperty* flipX = nullptr;
  CMVProperty* flipY = nullptr;
  CMVProperty* locPinX = nullptr;
  CMVProperty* locPinY = nullptr;
};

// The placement cells last looked up, with the evaluation that looked them
// up. An object's placement cells are its own for its whole life, and the
// objects an evaluation reads outlive it; so a second mapping through the
// same object in one formula (the WorldX and WorldY of a glue point) skips
// the lookups by number. Bringing the cells up to date is never skipped.
struct PlacementMemo {
  std::uint64_t evaluation = 0;
  CMVSIOwner* object = nullptr;
  PlacementCells cells;
};
thread_local PlacementMemo t_placementMemo;

PlacementCells PlacementCellsOf(CMVSIOwner* object) {
  const std::uint64_t evaluation = CurrentEvaluation();
  PlacementMemo& memo = t_placementMemo;
  if (evaluation == 0 || memo.evaluation != evaluation || memo.object != object)
    memo = PlacementMemo{evaluation, object, PlacementCells(object)};
  return memo.cells;
}

// Brings the placement cells of the object and of the painted objects
// around it up to date, outermost first; the object's own cells.
PlacementCells UpdateTransformCells(CMVSIOwner* object) {
  CMVSIOwner* container = object->GetContainer();
  if (IsPaintedObject(container)) (void)UpdateTransformCells(container);
  const PlacementCells cells = PlacementCellsOf(object);
  for (CMVProperty* cell : {cells.pinX, cells.pinY, cells.angle, cells.locPinX, cells.locPinY, cells.flipX, cells.flipY})
    BringCellUpToDate(cell);
  return cells;
}

void UpdateSizeCells(CMVSIOwner* object) {
  BringUpToDate(object, 1);
  BringUpToDate(object, 2);
}

bool CellBool(const CMVProperty* cell) { return cell && cell->GetBool(); }

// The placement of a placed object: its local pin lands on its pin in the
// container, flipped about the local pin and turned by its angle.
MVDPoint LocalToContainer(const PlacementCells& c, MVDPoint p) {
  double dx = p.x - CellDouble(c.locPinX), dy = p.y - CellDouble(c.locPinY);
  if (CellBool(c.flipX)) dx = -dx;
  if (CellBool(c.flipY)) dy = -dy;
  const MVDPoint r = RotatePoint(MVDPoint{dx, dy}, CellDouble(c.angle));
  return MVDPoint{r.x + CellDouble(c.pinX), r.y + CellDouble(c.pinY)};
}

MVDPoint ContainerToLocal(const PlacementCells& c, MVDPoint p) {
  const MVDPoint r = RotatePoint(MVDPoint{p.x - CellDouble(c.pinX), p.y - CellDouble(c.pinY)}, -CellDouble(c.angle));
  double dx = r.x, dy = r.y;
  if (CellBool(c.flipX)) dx = -dx;
  if (CellBool(c.flipY)) dy = -dy;
  return MVDPoint{dx + CellDouble(c.locPinX), dy + CellDouble(c.locPinY)};
}

// From a placed object's coordinates (its placement cells given) to the page's.
MVDPoint LocalToPage(CMVSIOwner* object, const PlacementCells& cells, MVDPoint p) {
  p = LocalToContainer(cells, p);
  for (CMVSIOwner* o = object->GetContainer(); IsPlacedObject(o); o = o->GetContainer())
    p = LocalToContainer(PlacementCells(o), p);
  return p;
}

MVDPoint PageToLocal(CMVSIOwner* object, MVDPoint p) {
  if (!IsPlacedObject(object)) return p;
  return ContainerToLocal(PlacementCells(object), PageToLocal(object->GetContainer(), p));
}

MVDPoint PageToLocal(CMVSIOwner* object, const PlacementCells& cells, MVDPoint p) {
  return ContainerToLocal(cells, PageToLocal(object->GetContainer(), p));
}

// x; y; object. A page's coordinates are page coordinates, so points map
// through it unchanged (connection-point glue formulas of a connector on a
// page read Parent.LocalX); a document has no coordinates and fails with
// error 1.
template <bool ToPage, bool WantX>
void MapPoint(const CMVFormula& f, Pos& pos, MVValue& result) {
  MVValue object, y;
  EvaluateOperand(f, pos, object);
  EvaluateOperand(f, pos, y);
  EvaluateOperand(f, pos, result);
  CMVSIOwner* owner = object.GetObject();
  result.ChangeType(MVValue::kDouble);
  if (!IsPlacedObject(owner)) {
    if (owner && owner->IsKindOf(kPageType)) {
      if (!WantX) result = y, result.ChangeType(MVValue::kDouble);
      return;
    }
    SetValueError(1);
    return;
  }
  const PlacementCells cells = UpdateTransformCells(owner);
  y.ChangeType(MVValue::kDouble);
  const MVDPoint p{result.GetDouble(), y.GetDouble()};
  const MVDPoint m = ToPage ? LocalToPage(owner, cells, p) : PageToLocal(owner, cells, p);
  result.SetDouble(WantX ? m.x : m.y);
}

template <bool WantX>
void Center(const CMVFormula& f, Pos& pos, MVValue& result) {
  EvaluateOperand(f, pos, result);
  CMVSIOwner* owner = result.GetObject();
  if (!owner) {
    SetValueError(1);
    result.Clear();
    return;
  }
  UpdateSizeCells(owner);
  result.SetDouble(IsPlacedObject(owner) ? CellDouble(owner, WantX ? 1 : 2) * 0.5
                                         : (WantX ? owner->GetDefaultLocPin().x : owner->GetDefaultLocPin().y));
}

// The text block a formula measures with: a text object's own block, else a
// painted object's; objects without one measure every text as 0.
ITextBlockMeasure* TextBlockOf(CMVSIOwner* object) {
  if (object == nullptr) return nullptr;
  if (object->IsKindOf(kTextObjectType) || IsPaintedObject(object)) return object->GetTextBlock();
  return nullptr;
}

// text; object: the natural width of the text in the block's format.
void TextWidth(const CMVFormula& f, Pos& pos, MVValue& result) {
  MVValue object;
  EvaluateOperand(f, pos, object);
  EvaluateOperand(f, pos, result);
  ITextBlockMeasure* block = TextBlockOf(object.GetObject());
  if (block == nullptr) {
    result.SetDouble(0.0);
    return;
  }
  result.ChangeType(MVValue::kText);
  const std::u16string* text = result.GetTextPtr();
  result.SetDouble(block->GetTextWidth(text ? std::u16string_view(*text) : std::u16string_view()));
}

// text; width; object: the height of the text wrapped at the width, margins
// included.
void TextHeight(const CMVFormula& f, Pos& pos, MVValue& result) {
  MVValue object, width;
  EvaluateOperand(f, pos, object);
  EvaluateOperand(f, pos, width);
  EvaluateOperand(f, pos, result);
  width.ChangeType(MVValue::kDouble);
  ITextBlockMeasure* block = TextBlockOf(object.GetObject());
  if (block == nullptr) {
    result.SetDouble(0.0);
    return;
  }
  result.ChangeType(MVValue::kText);
  const std::u16string* text = result.GetTextPtr();
  const double height =
      block->GetTextHeight(text ? std::u16string_view(*text) : std::u16string_view(), width.GetDouble());
  result.SetDouble(height > 0.0 ? height : 0.0);
}

void Doubles(const CMVFormula& f, Pos& pos, double* out, int count, MVValue& scratch) {
  for (int i = count - 1; i >= 0; --i) {
    EvaluateOperand(f, pos, scratch);
    scratch.ChangeType(MVValue::kDouble);
    out[i] = scratch.GetDouble();
  }
}

template <bool WantX>
void CircleCenter(const CMVFormula& f, Pos& pos, MVValue& result) {
  double v[6];
  Doubles(f, pos, v, 6, result);
  MVDPoint c{};
  CircleThroughPoints(c, MVDPoint{v[0], v[1]}, MVDPoint{v[2], v[3]}, MVDPoint{v[4], v[5]});
  result.SetDouble(WantX ? c.x : c.y);
}

template <bool WantX>
void ThirdPoint(const CMVFormula& f, Pos& pos, MVValue& result) {
  double v[5];
  Doubles(f, pos, v, 5, result);
  MVDPoint p{};
  PerpendicularOffsetPoint(p, v[0], v[1], v[2], v[3], v[4]);
  result.SetDouble(WantX ? p.x : p.y);
}

void BringRowCellUpToDate(CMVSIOwner* object, int number, int row, int section) {
  BringCellUpToDate(object->GetCell(number, row, section));
}

// The row's own control and end cells and the end of the row before it: what
// the ellipse of an elliptic row is computed from.
void UpdateArcCells(CMVSIOwner* shape, int section, int row) {
  UpdateSizeCells(shape);
  for (int n : {16, 17, 14, 15}) BringRowCellUpToDate(shape, n, row, section);
  BringRowCellUpToDate(shape, 14, row - 1, section);
  BringRowCellUpToDate(shape, 15, row - 1, section);
}

// The operand as an integer; a byte, as a route type is, is read without
// the conversion, which gives it unchanged (`v` is then left a byte).
std::int32_t ToInt(MVValue& v) {
  if (v.GetTag() == MVValue::kByte) return v.GetByte();
  v.ChangeType(MVValue::kInt);
  return v.GetInt();
}

// x; y; section; row; object: the aspect (85) or the axis angle (86) of an
// elliptic row's ellipse about the centre given as fractions (x, y) of the
// shape's size. Sections and rows are 1-based; rows 0 to 2 all name the row
// after the start row.
template <bool WantAspect>
void EllipseFunction(const CMVFormula& f, Pos& pos, MVValue& result) {
  MVValue object, row, section, y;
  EvaluateOperand(f, pos, object);
  EvaluateOperand(f, pos, row);
  EvaluateOperand(f, pos, section);
  EvaluateOperand(f, pos, y);
  EvaluateOperand(f, pos, result);
  result.ChangeType(MVValue::kDouble);
  CMVSIOwner* shape = object.GetObject();
  const std::int32_t s = ToInt(section), r = ToInt(row);
  const int sectionIndex = s <= 1 ? 0 : s - 1;
  const int rowIndex = r <= 2 ? 1 : r - 1;
  IGeometryRow* geometryRow =
      shape != nullptr && shape->IsKindOf(kShapeType) ? shape->GetGeometryRow(sectionIndex, rowIndex) : nullptr;
  if (geometryRow == nullptr) {
    SetValueError(1);
    return;
  }
  UpdateArcCells(shape, sectionIndex, rowIndex);
  y.ChangeType(MVValue::kDouble);
  double aspect = 0, angle = 0;
  if (geometryRow->GetRowKind() != IGeometryRow::kEllipticArc ||
      !shape->GetRowEllipse(sectionIndex, rowIndex, result.GetDouble(), y.GetDouble(), aspect, angle)) {
    SetValueError(1);
    result.SetDouble(0.0);
    return;
  }
  result.SetDouble(WantAspect ? aspect : angle);
}

// The glued object of an identifier operand: its value's first 32 bits,
// unconverted.
CMVSIOwner* GluedShape(CMVSIOwner* object, const MVValue& id) {
  return object->FindShapeById(static_cast<std::int32_t>(id.GetRaw() & 0xFFFFFFFFu));
}

constexpr std::int32_t kConnectBeginX = 119;
constexpr int kBeginXNumber = 10;

// begin; end; type; object: a coordinate of a glued end (0 begin x, 1 begin
// y, 2 end x, 3 end y). Never an error: objects that are not placed give 0.
// The object brings the glued objects' placement up to date itself: it
// reaches their cells directly, where a lookup by number costs a virtual
// walk per cell. The out-of-date cell of the end's other coordinate that
// holds this call for that coordinate is handed to it as the twin: its
// evaluation would ask for the same glue point.
template <int Which>
void ConnectionCoordinate(const CMVFormula& f, Pos& pos, MVValue& result) {
  const bool atRoot = pos + 1 == f.Size();
  const std::uint64_t sideEffects = FormulaSideEffects();
  MVValue object, type, end;
  EvaluateOperand(f, pos, object);
  EvaluateOperand(f, pos, type);
  EvaluateOperand(f, pos, end);
  EvaluateOperand(f, pos, result);
  CMVSIOwner* self = object.GetObject();
  double value = 0;
  if (self != nullptr) {
    CMVSIOwner* beginShape = GluedShape(self, result);
    CMVSIOwner* endShape = GluedShape(self, end);
    // The twin would read its operands again: they must still be what this
    // call read.
    CMVProperty* twin =
        atRoot && FormulaSideEffects() == sideEffects ? self->GetCell(kBeginXNumber + (Which ^ 1), 0, 0) : nullptr;
    if (twin != nullptr && (twin->IsValid() || !HoldsEvaluatedCodeBut(*twin, kConnectBeginX + (Which ^ 1))))
      twin = nullptr;
    self->GetConnectionCoordinate(Which, beginShape, endShape, ToInt(type), twin, value);
  }
  result.SetDouble(value);
}

// service; n; object: the glue position against a guide or other service
// object.
void GlueToService(const CMVFormula& f, Pos& pos, MVValue& result) {
  MVValue object, n;
  EvaluateOperand(f, pos, object);
  EvaluateOperand(f, pos, n);
  EvaluateOperand(f, pos, result);
  CMVSIOwner* self = object.GetObject();
  double value = 0;
  if (self != nullptr) {
    CMVSIOwner* service = self->FindServiceObjectById(static_cast<std::int32_t>(result.GetRaw() & 0xFFFFFFFFu));
    self->GetGlueToService(service, ToInt(n), value);
  }
  result.SetDouble(value);
}

}  // namespace

void RegisterReferenceOperations(OperationHandler* table) {
  table[79] = MapPoint<true, true>;
  table[80] = MapPoint<true, false>;
  table[81] = MapPoint<false, true>;
  table[82] = MapPoint<false, false>;
  table[87] = TextWidth;
  table[88] = TextHeight;
  table[90] = Center<true>;
  table[91] = Center<false>;
  table[105] = CircleCenter<true>;
  table[106] = CircleCenter<false>;
  table[111] = ThirdPoint<true>;
  table[112] = ThirdPoint<false>;
  table[85] = EllipseFunction<true>;
  table[86] = EllipseFunction<false>;
  table[kConnectBeginX] = ConnectionCoordinate<0>;
  table[kConnectBeginX + 1] = ConnectionCoordinate<1>;
  table[kConnectBeginX + 2] = ConnectionCoordinate<2>;
  table[kConnectBeginX + 3] = ConnectionCoordinate<3>;
  table[123] = GlueToService;
}

}  // namespace mv
