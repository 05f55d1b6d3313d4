// Built formula code held against compiled code in tests: a formula cell
// as its items, flags and graph entries.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "core/dependency_graph.h"
#include "core/mv_formula.h"
#include "core/mv_value.h"

namespace mv::testing {

// A formula cell as its items, flags and graph entries, for holding built
// code against compiled code: cells read are named by their place in
// `sources`, objects by `objects` (else "?"), and the entries listed are the
// sources whose dependents hold `cell` of `owner`.
inline std::string DescribeFormula(const CMVProperty& cell, const CMVSIOwner* owner, const CMVDependencyGraph& graph,
                                   const std::vector<const CMVProperty*>& sources,
                                   const std::vector<std::pair<const CMVSIOwner*, std::string>>& objects = {}) {
  const CMVFormula* formula = cell.GetFormula();
  if (formula == nullptr) return "none";
  std::string out = "flags " + std::to_string(formula->GetFlags()) + ":";
  for (const MVFormulaItem& item : formula->Items()) {
    out += " " + std::to_string(item.opcode);
    if (!item.operand) continue;
    const MVValue& v = *item.operand;
    out += "/" + std::to_string(v.GetTag()) + "/" + std::to_string(v.GetAux());
    if (v.GetCellRef()) {
      out += "/cell" + std::to_string(std::find(sources.begin(), sources.end(), v.GetCellRef()) - sources.begin());
    } else if (const CMVSIOwner* object = v.GetObject()) {
      const auto named = std::find_if(objects.begin(), objects.end(), [&](const auto& o) { return o.first == object; });
      out += "/" + (named == objects.end() ? std::string("?") : named->second);
    } else {
      char number[40];
      std::snprintf(number, sizeof number, "/%.17g", v.GetDouble());
      out += number;
    }
  }
  out += " reads";
  for (std::size_t i = 0; i < sources.size(); ++i)
    for (const auto& [dependent, dependentOwner] : graph.GetDependents(sources[i]))
      if (dependent == &cell && dependentOwner == owner) out += " " + std::to_string(i);
  return out;
}

}  // namespace mv::testing
