// Typed text into one cell of the shape table: a bare number is completed
// with the document's unit (or turned into document units), then the text
// is compiled into the cell as its formula inside one undoable change.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "panels/table_cells.h"

class CMVDocument;
class CMVPaint;

namespace mv {

// The text to compile for `typed` in a cell of display kind `kind`
// (CMVTablePropertyCell kinds); nullopt for an empty text or a number that
// is not one (NaN). With `keepNumbers` the text is only trimmed.
std::optional<std::u16string> NormaliseCellEntry(std::u16string_view typed, int kind, bool formulasMode,
                                                 int lengthUnit, int angleUnit, bool keepNumbers = false);

// Compiles `typed` into the cell at (section, row, column) of `object`'s
// table `sections` as one undo step of `doc`. False, with the document and
// the cell unchanged, for an empty or unreadable text, a text that does not
// compile, or no property cell there.
bool ApplyTableCellText(CMVDocument& doc, CMVPaint& object, const TableSections& sections, int section, int row,
                        int column, std::u16string_view typed, bool formulasMode);

}  // namespace mv
