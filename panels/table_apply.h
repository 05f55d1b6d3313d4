// Typed text into one cell of the shape table: a bare number is completed
// with the document's unit (or turned into document units), then the text
// is compiled into the cell as its formula inside one undoable change.
#pragma once

#include <string>
#include <string_view>

#include "panels/table_cells.h"

class CMVDocument;
class CMVPaint;

namespace mv {

// What typed text becomes before it is compiled into a cell.
struct CellEntry {
  enum Outcome {
    kText,        // compile `text`
    kUnreadable,  // empty, or a number that is not one (NaN)
    kOutOfRange,  // a number no cell can hold (beyond the double range)
  };
  Outcome outcome = kText;
  std::u16string text;
  bool operator==(const CellEntry&) const = default;
};

// The text to compile for `typed` in a cell of display kind `kind`
// (CMVTablePropertyCell kinds). A number is written back so that it reads
// as the same double: with six decimals where they are exact, else in its
// shortest exact form. With `keepNumbers` the text is only trimmed.
CellEntry NormaliseCellEntry(std::u16string_view typed, int kind, bool formulasMode, int lengthUnit, int angleUnit,
                             bool keepNumbers = false);

enum class CellApply { kApplied, kNotCompiled, kOutOfRange };

// Compiles `typed` into the cell at (section, row, column) of `object`'s
// table `sections` as one undo step of `doc`. Anything but kApplied leaves
// the document and the cell unchanged: an empty or unreadable text, a text
// that does not compile, or no property cell there (kNotCompiled), or a
// number beyond what a cell holds (kOutOfRange).
CellApply ApplyTableCellText(CMVDocument& doc, CMVPaint& object, const TableSections& sections, int section, int row,
                             int column, std::u16string_view typed, bool formulasMode);

}  // namespace mv
