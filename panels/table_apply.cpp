#include "panels/table_apply.h"

#include <cassert>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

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

// The number as text that the formula language reads back to the same
// double: six decimals where they are exact (as the table has always
// written numbers), else the shortest exact fixed-point form.
std::u16string ExactNumber(double number, const char16_t* unit = nullptr) {
  // The longest fixed forms: 309 integer digits and six decimals, or the
  // 324 decimals of the smallest denormal, with sign and point.
  char buffer[400];
  auto written = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed, 6);
  double back = 0;
  if (written.ec != std::errc() || std::from_chars(buffer, written.ptr, back).ec != std::errc() || back != number)
    written = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed);
  assert(written.ec == std::errc() && "the buffer holds every finite double");
  std::u16string out(buffer, written.ptr);
  if (unit != nullptr) out += std::u16string(u" ") + unit;
  return out;
}

// The number at the start of `text` and the length it took; nothing read
// gives a length of 0. `outOfRange` tells a number beyond the double range
// (overflowing, or so small that nothing of it is left).
double LeadingNumber(const std::u16string& text, std::size_t& used, bool& outOfRange) {
  std::string ascii;
  for (char16_t c : text) ascii += c < 0x80 ? static_cast<char>(c) : '?';
  const char* start = ascii.c_str();
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(start, &end);
  used = static_cast<std::size_t>(end - start);
  // Words such as "inf" read as numbers too; only digits out of range set ERANGE.
  outOfRange = used > 0 && errno == ERANGE && (std::isinf(value) || value == 0);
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

CellEntry NormaliseCellEntry(std::u16string_view typed, int kind, bool formulasMode, int lengthUnit, int angleUnit,
                             bool keepNumbers) {
  std::u16string text = Trimmed(typed);
  if (text.empty()) return {CellEntry::kUnreadable, {}};
  if (keepNumbers) return {CellEntry::kText, text};
  std::size_t used = 0;
  bool outOfRange = false;
  double number = LeadingNumber(text, used, outOfRange);
  if (used == 0) return {CellEntry::kText, text};
  // Refused whether or not it would be rewritten: compiled as typed it
  // would become infinity or zero all the same.
  if (outOfRange) return {CellEntry::kOutOfRange, {}};
  std::u16string rest = text.substr(used);
  const int unit = UnitNumberFromAbbrev(rest);
  if (unit < 0) return {CellEntry::kText, text};
  if (std::isnan(number)) return {CellEntry::kUnreadable, {}};
  const auto entry = [](double value, const char16_t* unitName = nullptr) {
    // A unit factor can carry a number past the range too.
    if (!std::isfinite(value)) return CellEntry{CellEntry::kOutOfRange, {}};
    return CellEntry{CellEntry::kText, ExactNumber(value, unitName)};
  };
  if (!CMVTablePropertyCell::KindCarriesUnits(kind)) return entry(number);
  const bool angle = kind == CMVTablePropertyCell::kAngle;
  const bool length = kind == CMVTablePropertyCell::kLength;
  if (unit > 0) {
    if (!angle || (unit != kDegreesUnit && formulasMode)) {
      if (!length) return entry(number);
      if (unit == lengthUnit + 1) {
        const UnitInfo* info = GetUnitInfo(lengthUnit);
        return entry(number * (info ? info->factor : 1.0));
      }
      return {CellEntry::kText, text};
    }
    if (unit == kDegreesUnit) number /= kDegreesPerRadian;
    return entry(number);
  }
  if (formulasMode) return entry(number);
  return entry(number, UnitName(angle ? angleUnit : lengthUnit));
}

CellApply ApplyTableCellText(CMVDocument& doc, CMVPaint& object, const TableSections& sections, int section, int row,
                             int column, std::u16string_view typed, bool formulasMode) {
  CMVTablePropertyCell* cell = TablePropertyCell(sections, section, row, column);
  if (cell == nullptr || cell->GetCell() == nullptr) return CellApply::kNotCompiled;
  const int number = cell->GetPropertyNumber();
  const bool keepNumbers =
      object.GetTypeCode() == kOleObjectType && (number == kAngleNumber || number == kLockRotateNumber);
  const int angleUnit = doc.GetDocProps().GetAngleUnit();
  const CellEntry entry =
      NormaliseCellEntry(typed, cell->GetKind(), formulasMode, doc.GetMeasurementUnit(), angleUnit, keepNumbers);
  if (entry.outcome == CellEntry::kOutOfRange) return CellApply::kOutOfRange;
  if (entry.outcome != CellEntry::kText) return CellApply::kNotCompiled;
  const std::u16string& text = entry.text;

  // Compiled once on the side first: a text that does not compile leaves
  // the cell and the undo history untouched.
  CMVFormula scratch;
  CMVTableCompiler compiler;
  if (!compiler.CompileInto(text, scratch, &object)) return CellApply::kNotCompiled;
  const std::uint32_t kind = sections[section]->GetKind();
  const bool registerDependencies = !IsProportionalPlace(scratch, kind, row, column);

  doc.BeginChange(true);
  doc.ObjectChanged(object);
  CMVUndoManager* undo = doc.GetRecordingUndo();
  // The table shows the shared defaults of cells the object has not made
  // yet; the object makes its own to take the formula.
  CMVProperty* target =
      object.UnmadeCell(number) == cell->GetCell() ? object.GetCell(number, 0, 0) : cell->GetCell();
  bool applied = object.SetFormula(undo, target, number, text, registerDependencies, false);
  if (applied && number != kActionNumber) object.AfterChange(target);
  if (applied && number == kActionNumber)
    // The action's menu text follows the action formula.
    if (CMVTablePropertyCell* menu = TablePropertyCell(sections, section, row, 1); menu && menu != cell)
      applied = object.SetFormula(undo, menu->GetCell(), menu->GetPropertyNumber(), text, true, false);
  (void)doc.EndChange(true);
  return applied ? CellApply::kApplied : CellApply::kNotCompiled;
}

}  // namespace mv
