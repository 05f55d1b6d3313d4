#include "panels/table_apply.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/mv_formula.h"
#include "core/mv_property.h"
#include "core/util/units.h"
#include "formula/formula_compiler.h"
#include "model/document/mv_document.h"
#include "model/shapes/paint.h"

namespace mv {

namespace {

constexpr int kDegreesUnit = 15;  // 1-based number of "deg" in the unit table
constexpr double kDegreesPerRadian = 57.29578;
constexpr int kOleObjectType = 62;
constexpr int kAngleNumber = 3;
constexpr int kLockRotateNumber = 61;
constexpr int kActionNumber = 102;
constexpr int kWidthNumber = 1;
constexpr int kHeightNumber = 2;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

std::u16string Trimmed(std::u16string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  return std::u16string(text.substr(begin, end - begin));
}

std::u16string Printed(const char* format, double number, const char16_t* unit = nullptr) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, number);
  std::u16string out(buffer, buffer + std::strlen(buffer));
  if (unit != nullptr) out += std::u16string(u" ") + unit;
  return out;
}

// The number at the start of `text` and the length it took; nothing read
// gives a length of 0.
double LeadingNumber(const std::u16string& text, std::size_t& used) {
  std::string ascii;
  for (char16_t c : text) ascii += c < 0x80 ? static_cast<char>(c) : '?';
  const char* start = ascii.c_str();
  char* end = nullptr;
  const double value = std::strtod(start, &end);
  used = static_cast<std::size_t>(end - start);
  return value;
}

const char16_t* UnitName(int index) {
  const UnitInfo* unit = GetUnitInfo(index);
  return unit ? unit->abbreviation : u"";
}

// Proportional formulas (Width*k, Height*k) in the places a resize scales
// by itself are not entered into the dependency graph.
bool IsProportionalPlace(const CMVFormula& formula, std::uint32_t kind, int row, int column) {
  if (formula.Size() != 3) return false;
  if (kind == table_kind::kGeometry && row > 1 && column >= 1 && column <= 4)
    return formula.IsScaledCell(0, column % 2 == 1 ? kWidthNumber : kHeightNumber);
  if (kind == table_kind::kTransform && column == 3 && (row == 3 || row == 4))
    return formula.IsScaledCell(0, row == 3 ? kWidthNumber : kHeightNumber);
  return false;
}

}  // namespace

std::optional<std::u16string> NormaliseCellEntry(std::u16string_view typed, int kind, bool formulasMode,
                                                 int lengthUnit, int angleUnit, bool keepNumbers) {
  std::u16string text = Trimmed(typed);
  if (text.empty()) return std::nullopt;
  if (keepNumbers) return text;
  std::size_t used = 0;
  double number = LeadingNumber(text, used);
  if (used == 0) return text;
  std::u16string rest = text.substr(used);
  const int unit = UnitNumberFromAbbrev(rest);
  if (unit < 0) return text;
  if (std::isnan(number)) return std::nullopt;
  if (!CMVTablePropertyCell::KindCarriesUnits(kind)) return Printed("%f", number);
  const bool angle = kind == CMVTablePropertyCell::kAngle;
  const bool length = kind == CMVTablePropertyCell::kLength;
  if (unit > 0) {
    if (!angle || (unit != kDegreesUnit && formulasMode)) {
      if (!length) return Printed("%f", number);
      if (unit == lengthUnit + 1) {
        const UnitInfo* info = GetUnitInfo(lengthUnit);
        return Printed("%f", number * (info ? info->factor : 1.0));
      }
      return text;
    }
    if (unit == kDegreesUnit) number /= kDegreesPerRadian;
    return Printed("%f", number);
  }
  if (formulasMode) return Printed("%f", number);
  return Printed("%f", number, UnitName(angle ? angleUnit : lengthUnit));
}

bool ApplyTableCellText(CMVDocument& doc, CMVPaint& object, const TableSections& sections, int section, int row,
                        int column, std::u16string_view typed, bool formulasMode) {
  CMVTablePropertyCell* cell = TablePropertyCell(sections, section, row, column);
  if (cell == nullptr || cell->GetCell() == nullptr) return false;
  const int number = cell->GetPropertyNumber();
  const bool keepNumbers =
      object.GetTypeCode() == kOleObjectType && (number == kAngleNumber || number == kLockRotateNumber);
  const int angleUnit = doc.GetDocProps().GetAngleUnit();
  const std::optional<std::u16string> text =
      NormaliseCellEntry(typed, cell->GetKind(), formulasMode, doc.GetMeasurementUnit(), angleUnit, keepNumbers);
  if (!text) return false;

  // Compiled once on the side first: a text that does not compile leaves
  // the cell and the undo history untouched.
  CMVFormula scratch;
  CMVTableCompiler compiler;
  if (!compiler.CompileInto(*text, scratch, &object)) return false;
  const std::uint32_t kind = sections[section]->GetKind();
  const bool registerDependencies = !IsProportionalPlace(scratch, kind, row, column);

  doc.BeginChange(true);
  doc.ObjectChanged(object);
  CMVUndoManager* undo = doc.GetRecordingUndo();
  bool applied = object.SetFormula(undo, cell->GetCell(), number, *text, registerDependencies, false);
  if (applied && number != kActionNumber) object.AfterChange(cell->GetCell());
  if (applied && number == kActionNumber)
    // The action's menu text follows the action formula.
    if (CMVTablePropertyCell* menu = TablePropertyCell(sections, section, row, 1); menu && menu != cell)
      applied = object.SetFormula(undo, menu->GetCell(), menu->GetPropertyNumber(), *text, true, false);
  (void)doc.EndChange(true);
  return applied;
}

}  // namespace mv
