// A text description of a member's owner formula, for comparing a built
// formula with what compiling its text leaves: flags, every item (opcode,
// tag, aux, which owner cell a reference names, the exact constant) and the
// graph entries that make the cell a dependent of the owner's cells under
// the expected dependent owner.
#pragma once

#include <cstdio>
#include <string>

#include "core/dependency_graph.h"
#include "core/mv_formula.h"
#include "core/mv_value.h"
#include "model/shapes/paint.h"

namespace mv::testing {

inline std::string DescribeOwnerFormula(CMVProperty& cell, CMVPaint& owner, const CMVSIOwner* dependentOwner,
                                        const CMVDependencyGraph& graph) {
  const CMVFormula* formula = cell.GetFormula();
  if (formula == nullptr) return "none";
  std::string out = "flags " + std::to_string(formula->GetFlags()) + ":";
  for (const MVFormulaItem& item : formula->Items()) {
    out += " " + std::to_string(item.opcode);
    if (!item.operand) continue;
    out += "/" + std::to_string(item.operand->GetTag()) + "/" + std::to_string(item.operand->GetAux());
    if (CMVProperty* ref = item.operand->GetCellRef()) {
      out += ref == &owner.WidthCell() ? "/W" : ref == &owner.HeightCell() ? "/H" : ref == &owner.EventMoveCell() ? "/E" : "/?";
    } else if (item.operand->GetTag() == MVValue::kDouble) {
      char number[40];
      std::snprintf(number, sizeof number, "/%.17g", item.operand->GetDouble());
      out += number;
    }
  }
  for (CMVProperty* source : {static_cast<CMVProperty*>(&owner.WidthCell()), static_cast<CMVProperty*>(&owner.HeightCell()),
                              static_cast<CMVProperty*>(&owner.EventMoveCell())}) {
    for (const auto& [dependent, registeredOwner] : graph.GetDependents(source)) {
      out += dependent == &cell && registeredOwner == dependentOwner ? " <-" : "";
    }
  }
  return out;
}

}  // namespace mv::testing
