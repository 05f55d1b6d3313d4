// Formula code built item by item where the writer knows what its text
// compiles to: the items and the cells they read, installed in a cell as
// compiling the text would (mv::SetBuiltFormula). Connectors build
// the formulas every new or glued connector takes this way; tests hold each
// built code against the compiled text.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "core/built_formula.h"
#include "core/mv_formula.h"
#include "core/mv_property.h"
#include "core/mv_value.h"
#include "core/property_numbers.h"
#include "core/shared_formula.h"
#include "core/si_owner.h"
#include "core/util/small_vector.h"

namespace mv {

struct FormulaCode {
  using ReadCell = std::pair<CMVProperty*, CMVSIOwner*>;
  std::vector<MVFormulaItem> items;
  // Each cell once, in the order the compiler first notes it: the graph
  // keeps a link once, so a repeat would only cost a lookup. In place, as
  // the list lives only until the code is installed.
  mv::SmallVector<ReadCell, 12> reads;

  // Room for the whole code up front: the formula keeps the block, so it
  // holds no more than its code, and no list grows item by item.
  FormulaCode(std::size_t itemCount, std::size_t readCount) {
    items.reserve(itemCount);
    reads.reserve(readCount);
  }

  // Notes that the code reads `cell` of `owner`, unless it already does.
  void NoteRead(CMVProperty* cell, CMVSIOwner* owner) {
    if (std::none_of(reads.begin(), reads.end(), [cell](const ReadCell& r) { return r.first == cell; }))
      reads.emplace_back(cell, owner);
  }

  void Op(std::int32_t opcode) { items.emplace_back(opcode); }
  void Int(std::int32_t opcode, std::int32_t value) { items.emplace_back(opcode, MVValue::Int(value)); }
  void Double(double value) { items.emplace_back(1, MVValue::Double(value)); }
  // A cell word (opcode 1) or a dependency item (10) reading `cell`, cell
  // `number` of `owner`.
  void Cell(std::int32_t opcode, CMVProperty* cell, int number, CMVSIOwner* owner) {
    const std::int16_t tag = GetPropertyInfo(number).valueTag;
    MVValue reference;
    reference.SetCellRef(cell, static_cast<std::int16_t>(tag > 9 ? tag : tag + MVValue::kCellRef), number);
    items.emplace_back(opcode, reference);
    NoteRead(cell, owner);
  }
  // Gives `cell` of `owner` this code; false where the cell takes none.
  bool Install(CMVSIOwner& owner, CMVUndoManager* undo, CMVProperty* cell, int number) {
    return SetBuiltFormula(owner, undo, cell, number, std::move(items),
                           std::span<const ReadCell>(reads.begin(), reads.size()));
  }
  // Gives `cell` of `owner`, a cell without formula in a graph, the code
  // `kept` shares with parameters, this code's operands as its parameters:
  // what Install leaves where sharing finds `kept` for this code, without a
  // formula of the cell's own to make, fit and look up. False, nothing
  // changed, where this code is not `kept` with operands of its own (an
  // item differs, two operands that `kept` holds apart are alike, two it
  // holds as one differ) or the cell is not such a cell.
  bool InstallShared(CMVSIOwner& owner, CMVProperty* cell, int number, const CMVSharedCode& kept);
};

}  // namespace mv
