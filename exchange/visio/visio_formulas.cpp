// The formulas the Visio writer puts into the "F" attribute of placement
// and text placement cells. The model's compiled formulas are not
// translated in general: only the forms the model itself builds (a member's
// share of its group, a pin as a share of the size, the middle of a line,
// a text block's share of its shape) become the file's formulas, so that
// a reader that recalculates keeps the drawing's proportions.
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "core/mv_formula.h"
#include "core/mv_opcodes.h"
#include "core/mv_property.h"
#include "exchange/visio/visio_writer.h"
#include "model/connectors/mv_group.h"
#include "model/shapes/paint.h"

namespace {

constexpr std::int32_t kFormulaDivide = 17;

// The items of the cell's formula, or null without one.
const MVFormulaItems* CellFormulaItems(const CMVProperty* cell) {
  const CMVFormula* formula = cell ? cell->GetFormula() : nullptr;
  return formula ? &formula->Items() : nullptr;
}

// A constant pushed by item `item` (counted from 1): an operand that is a
// number rather than a reference.
bool IsConstantItem(std::span<const MVFormulaItem> items, std::size_t item) {
  if (item == 0 || item > items.size()) return false;
  const MVFormulaItem& at = items[item - 1];
  if (at.opcode != mv::op::kOperand || !at.operand) return false;
  const std::int16_t tag = at.operand->GetTag();
  return tag >= MVValue::kByte && tag <= MVValue::kDouble;
}

// The constant as a double, whatever number type the compiler gave it.
double ConstantItem(std::span<const MVFormulaItem> items, std::size_t item) {
  MVValue value = *items[item - 1].operand;
  value.ChangeType(MVValue::kDouble);
  return value.GetDouble();
}

std::int32_t OpcodeItem(std::span<const MVFormulaItem> items, std::size_t item) {
  return item >= 1 && item <= items.size() ? items[item - 1].opcode : -1;
}

std::string PrintedFormula(const char* prefix, double value) {
  char text[96];
  std::snprintf(text, sizeof text, "%s%.5f", prefix, value);
  return text;
}

// The Shape ID of the group holding `shape`; 0 when it lies on a page.
std::uint32_t GroupIdOf(CMVPaint& shape) {
  CMVPaintOwner* owner = shape.GetOwner();
  CMVGroup* group = owner ? owner->AsGroup() : nullptr;
  return group ? group->GetObjectIdValue() : 0;
}

// "Sheet.<group>!<size>*c" for a 2-D member whose cell holds its group's
// default formula with the constant c at `item`; 1 - c for a y measured
// down in the model and up in the file.
bool GroupShare(std::string& text, CMVPaint& shape, const CMVProperty* cell, std::size_t item, const char* size,
                bool flipped) {
  if (shape.IsOneDimensional() || !cell || !cell->IsGuarded()) return false;
  const std::uint32_t group = GroupIdOf(shape);
  const MVFormulaItems* items = CellFormulaItems(cell);
  if (group == 0 || !items || !IsConstantItem(*items, item)) return false;
  const double c = ConstantItem(*items, item);
  text = PrintedFormula(("Sheet." + std::to_string(group) + "!" + size + "*").c_str(), flipped ? 1 - c : c);
  return true;
}

// A 1-D pin formula the file can take as it stands: arithmetic over
// constants and the end points only.
bool IsEndPointArithmetic(std::span<const MVFormulaItem> items) {
  if (items.empty()) return false;
  for (const MVFormulaItem& item : items) {
    switch (item.opcode) {
      case mv::op::kParen:
      case mv::op::kAdd:
      case mv::op::kSubtract:
      case mv::op::kMultiply:
      case mv::op::kMultiplyReversed:
      case kFormulaDivide:
        continue;
      case mv::op::kOperand: {
        if (!item.operand) return false;
        const std::int16_t tag = item.operand->GetTag();
        if (tag >= MVValue::kByte && tag <= MVValue::kDouble) continue;
        const bool reference = tag >= MVValue::kCellRef && tag < MVValue::kUnboundObject;
        const std::int32_t number = item.operand->GetAux();
        if (reference && number >= 10 && number <= 13) continue;
        return false;
      }
      default:
        return false;
    }
  }
  return true;
}

// The formula's own text; references are unbound on a copy, which printing
// needs.
std::string OwnFormulaText(CMVPaint& shape, const CMVProperty& cell) {
  CMVFormula copy = *cell.GetFormula();
  if (!copy.HasFlag(CMVFormula::kUnbound) && !shape.UnbindReferences(&copy)) return {};
  const std::u16string text = copy.ToText();
  std::string narrow;
  narrow.reserve(text.size());
  for (const char16_t c : text) {
    if (c > 0x7F) return {};
    narrow.push_back(static_cast<char>(c));
  }
  return narrow;
}

// A line's pin: its own formula when the file can take it, else the
// middle of its ends.
bool LinePin(std::string& text, CMVPaint& shape, const CMVProperty* cell, const char* middle) {
  text = cell && cell->HasFormula() && IsEndPointArithmetic(cell->GetFormula()->Items()) ? OwnFormulaText(shape, *cell)
                                                                                         : "";
  if (text.empty()) text = middle;
  return true;
}

// Pattern of a pin inside the shape: item 2 a constant c and item 3 the
// operation applied to the size; the ratio of the size it gives, in the
// model's axes (y down). False for other forms.
bool PinShare(const CMVProperty* cell, double size, double& ratio, std::int32_t& operation) {
  const MVFormulaItems* items = CellFormulaItems(cell);
  if (!items || items->size() < 3 || !IsConstantItem(*items, 2)) return false;
  const double c = ConstantItem(*items, 2);
  operation = OpcodeItem(*items, 3);
  switch (operation) {
    case mv::op::kAdd:
    case mv::op::kSubtract:
      // Size plus or minus a distance: no share of a size of 0 gives it.
      if (size == 0) return false;
      ratio = operation == mv::op::kAdd ? (size + c) / size : (size - c) / size;
      return true;
    case mv::op::kMultiply:
      ratio = c;
      return true;
    case kFormulaDivide:
      if (c == 0) return false;
      ratio = 1 / c;
      return true;
    default:
      return false;
  }
}

double SizeCell(CMVPaint& shape, int number) {
  CMVProperty* cell = shape.GetCell(number, 0, 0);
  return cell ? cell->GetDouble() : 0.0;
}

}  // namespace

bool CVisioXmlWriter::BuildCellFormula(std::string& text, CMVPaint& shape, CMVProperty* cell, int number) {
  text.clear();
  switch (number) {
    case 1: return WidthFormula(text, shape, cell);
    case 2: return HeightFormula(text, shape, cell);
    case 4: return PinXFormula(text, shape, cell);
    case 5: return PinYFormula(text, shape, cell);
    case 8: return LocPinXFormula(text, shape, cell);
    case 9: return LocPinYFormula(text, shape, cell);
    case 10:
    case 11:
    case 12:
    case 13: return EndPointFormula(text, shape, cell);
    case 26: return TxtWidthFormula(text, cell);
    case 27: return TxtHeightFormula(text, cell);
    case 29: return TxtLocPinXFormula(text, cell);
    case 30: return TxtLocPinYFormula(text, cell);
    case 31: return TxtPinXFormula(text, cell);
    case 32: return TxtPinYFormula(text, cell);
    default: return false;
  }
}

bool CVisioXmlWriter::WidthFormula(std::string& text, CMVPaint& shape, CMVProperty* cell) {
  if (shape.IsOneDimensional()) {
    text = "SQRT((EndX-BeginX)^2+(ENDY-BeginY)^2)";
    return true;
  }
  // A member's width: _HYP(Parent.Width*a;Parent.Height*b), a at item 3.
  return GroupShare(text, shape, cell, 3, "Width", false);
}

bool CVisioXmlWriter::HeightFormula(std::string& text, CMVPaint& shape, CMVProperty* cell) {
  // b at item 7.
  return GroupShare(text, shape, cell, 7, "Height", false);
}

bool CVisioXmlWriter::PinXFormula(std::string& text, CMVPaint& shape, CMVProperty* cell) {
  if (shape.IsOneDimensional()) return LinePin(text, shape, cell, "(BeginX+EndX)/2");
  // Parent.Width*k: the constant is item 3.
  return GroupShare(text, shape, cell, 3, "Width", false);
}

bool CVisioXmlWriter::PinYFormula(std::string& text, CMVPaint& shape, CMVProperty* cell) {
  if (shape.IsOneDimensional()) return LinePin(text, shape, cell, "(BeginY+EndY)/2");
  // The model measures y down from the group's top, the file up from its
  // bottom.
  return GroupShare(text, shape, cell, 3, "Height", true);
}

bool CVisioXmlWriter::LocPinXFormula(std::string& text, CMVPaint& shape, CMVProperty* cell) {
  double ratio = 0;
  std::int32_t operation = 0;
  if (!PinShare(cell, SizeCell(shape, 1), ratio, operation)) return false;
  // Width/c stays a division, as the model wrote it.
  text = operation == kFormulaDivide ? PrintedFormula("Width/", 1 / ratio) : PrintedFormula("Width*", ratio);
  return true;
}

bool CVisioXmlWriter::LocPinYFormula(std::string& text, CMVPaint& shape, CMVProperty* cell) {
  double ratio = 0;
  std::int32_t operation = 0;
  if (!PinShare(cell, SizeCell(shape, 2), ratio, operation)) return false;
  // A share of the height measured from the bottom: a division by c would
  // be wrong once flipped, so every form becomes Height*(1 - share).
  text = PrintedFormula("Height*", 1 - ratio);
  return true;
}

bool CVisioXmlWriter::EndPointFormula(std::string& text, CMVPaint&, CMVProperty*) {
  // The end points are the line's own values.
  text.clear();
  return false;
}

namespace {

// A text block's size: _HYP(Width*a;Height*b) as the model builds it, a at
// item 2, b at item 5, the function at item 7; `item` names the one wanted.
bool TextSizeShare(std::string& text, const CMVProperty* cell, std::size_t item, const char* prefix) {
  const MVFormulaItems* items = CellFormulaItems(cell);
  if (!items || items->size() < 7 || !IsConstantItem(*items, item) || OpcodeItem(*items, 7) != mv::op::kHyp)
    return false;
  text = PrintedFormula(prefix, ConstantItem(*items, item));
  return true;
}

// size*c, the text pins' default form: c at item 2 and the multiplication
// at item 3; 1 - c for a y measured down in the model and up in the file.
bool ScaledShare(std::string& text, const CMVProperty* cell, const char* prefix, bool flipped) {
  const MVFormulaItems* items = CellFormulaItems(cell);
  if (!items || items->size() < 3 || !IsConstantItem(*items, 2) || OpcodeItem(*items, 3) != mv::op::kMultiply)
    return false;
  const double c = ConstantItem(*items, 2);
  text = PrintedFormula(prefix, flipped ? 1 - c : c);
  return true;
}

}  // namespace

bool CVisioXmlWriter::TxtWidthFormula(std::string& text, CMVProperty* cell) {
  return TextSizeShare(text, cell, 2, "Width*");
}

bool CVisioXmlWriter::TxtHeightFormula(std::string& text, CMVProperty* cell) {
  // A size, not a position: the share of the height as it stands.
  return TextSizeShare(text, cell, 5, "Height*");
}

bool CVisioXmlWriter::TxtLocPinXFormula(std::string& text, CMVProperty* cell) {
  return ScaledShare(text, cell, "TxtWidth*", false);
}

bool CVisioXmlWriter::TxtLocPinYFormula(std::string& text, CMVProperty* cell) {
  return ScaledShare(text, cell, "TxtHeight*", true);
}

bool CVisioXmlWriter::TxtPinXFormula(std::string& text, CMVProperty* cell) {
  return ScaledShare(text, cell, "Width*", false);
}

bool CVisioXmlWriter::TxtPinYFormula(std::string& text, CMVProperty* cell) {
  return ScaledShare(text, cell, "Height*", true);
}

void CVisioXmlWriter::FormulaCell(const char* name, CMVPaint& shape, CMVProperty* cell, int number, double value) {
  std::string formula;
  static_cast<void>(BuildCellFormula(formula, shape, cell, number));
  Cell(name, formula, value);
}
