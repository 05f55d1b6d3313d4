// Installing formula code that was built rather than compiled: writers that
// know exactly what a text compiles to (glue formulas, a connector's size
// and pin, a member's owner formulas) hand over the items and the cells they
// read, and the cell ends as compiling the text would leave it.
#pragma once

#include <span>
#include <utility>
#include <vector>

#include "core/mv_formula.h"

class CMVProperty;
class CMVSIOwner;
class CMVUndoManager;

namespace mv {

// Gives formula cell `cell` (property `number`) of `owner` the code `items`,
// reading `reads` (cell, owner): the old formula unlinked, the compile hook
// told, the reads registered unless the formula keeps none, a code that
// reads nothing folded into the value; the old state recorded in `undo`
// when given; the formula ends in one block with its items, so the caller
// looks it up again. False, the cell untouched, for a cell without link.
bool SetBuiltFormula(CMVSIOwner& owner, CMVUndoManager* undo, CMVProperty* cell, int number,
                     std::vector<MVFormulaItem> items, std::span<const std::pair<CMVProperty*, CMVSIOwner*>> reads);

}  // namespace mv
