// Formula code built item by item where the writer knows what its text
// compiles to: the items and the cells they read, installed in a cell as
// compiling the text would (mv::SetBuiltFormula). Connectors build
// the formulas every new or glued connector takes this way; tests hold each
// built code against the compiled text.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "core/built_formula.h"
#include "core/mv_formula.h"
#include "core/mv_opcodes.h"
#include "core/mv_property.h"
#include "core/mv_value.h"
#include "core/property_numbers.h"
#include "core/shared_formula.h"
#include "core/si_owner.h"
#include "core/util/small_vector.h"

namespace mv {

// What sharing would hold of code as parameters, noted by code built only
// to take the place of a kept code of its form (FormulaCode::InstallShared)
// in place of its items: each distinct operand it takes as a parameter
// once, in item order (an integer kept apart from an address), and for
// every such operand which of them it is.
struct NotedParameters {
  mv::SmallVector<std::uint64_t, CMVSharedCode::kMaxParameters> values;
  mv::SmallVector<bool, CMVSharedCode::kMaxParameters> isInt;
  mv::SmallVector<std::uint8_t, 24> slots;
  bool unsure = false;  // an operand sharing does not take as a parameter, or too many
};

struct FormulaCode {
  using ReadCell = std::pair<CMVProperty*, CMVSIOwner*>;
  std::vector<MVFormulaItem> items;
  // Each cell once, in the order the compiler first notes it: the graph
  // keeps a link once, so a repeat would only cost a lookup. In place, as
  // the list lives only until the code is installed.
  mv::SmallVector<ReadCell, 12> reads;

  // Noted instead of the items by code built only to take the place of a
  // kept code of its form (InstallShared).
  std::optional<NotedParameters> noted;

  // Room for the whole code up front: the formula keeps the block, so it
  // holds no more than its code, and no list grows item by item. With
  // `parametersOnly`, no items (see NotedParameters), and the reads in place
  // until they outgrow it: such code is made for every glued end.
  FormulaCode(std::size_t itemCount, std::size_t readCount, bool parametersOnly = false) {
    if (parametersOnly) {
      noted.emplace();
      return;
    }
    items.reserve(itemCount);
    reads.reserve(readCount);
  }

  // Notes that the code reads `cell` of `owner`, unless it already does.
  void NoteRead(CMVProperty* cell, CMVSIOwner* owner) {
    if (std::none_of(reads.begin(), reads.end(), [cell](const ReadCell& r) { return r.first == cell; }))
      reads.emplace_back(cell, owner);
  }

  void Op(std::int32_t opcode) {
    if (!noted) items.emplace_back(opcode);
  }
  void Int(std::int32_t opcode, std::int32_t value) {
    if (noted) return NoteParameter(static_cast<std::uint32_t>(value), true);
    items.emplace_back(opcode, MVValue::Int(value));
  }
  void Double(double value) {
    if (noted) {
      noted->unsure = true;
      return;
    }
    items.emplace_back(1, MVValue::Double(value));
  }
  // An object operand.
  void Object(CMVSIOwner* object) {
    if (noted) return NoteParameter(reinterpret_cast<std::uintptr_t>(object), false);
    MVValue value;
    value.SetObject(object);
    items.emplace_back(mv::op::kOperand, value);
  }
  // A cell word (opcode 1) or a dependency item (10) reading `cell`, cell
  // `number` of `owner`.
  void Cell(std::int32_t opcode, CMVProperty* cell, int number, CMVSIOwner* owner) {
    NoteRead(cell, owner);
    if (noted) return NoteParameter(reinterpret_cast<std::uintptr_t>(cell), false);
    const std::int16_t tag = GetPropertyInfo(number).valueTag;
    MVValue reference;
    reference.SetCellRef(cell, static_cast<std::int16_t>(tag > 9 ? tag : tag + MVValue::kCellRef), number);
    items.emplace_back(opcode, reference);
  }
  // Gives `cell` of `owner` this code; false where the cell takes none.
  bool Install(CMVSIOwner& owner, CMVUndoManager* undo, CMVProperty* cell, int number) {
    return SetBuiltFormula(owner, undo, cell, number, std::move(items),
                           std::span<const ReadCell>(reads.begin(), reads.size()));
  }
  // Gives `cell` of `owner`, a cell without formula in a graph, the code
  // `kept` shares with parameters, this code's noted operands as its
  // parameters: what Install leaves where sharing finds `kept` for the
  // code, without a formula of the cell's own to make, fit and look up.
  // The items left out must be those `kept` was shared from but for the
  // operands it takes as parameters; false, nothing changed, where those do
  // not match (two operands that `kept` holds apart are alike, two it holds
  // as one differ, one it holds as a constant is not) or the cell is not
  // such a cell. With `alike`, a cell of `owner` sharing code whose
  // parameters may be these (the x cell of a glue whose y this is), the
  // cell holds them in that cell's block when they are.
  bool InstallShared(CMVSIOwner& owner, CMVProperty* cell, int number, const CMVSharedCode& kept,
                     const CMVProperty* alike = nullptr) const;

 private:
  void NoteParameter(std::uint64_t value, bool isInt);
};

}  // namespace mv
