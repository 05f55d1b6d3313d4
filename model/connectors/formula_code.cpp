#include "model/connectors/formula_code.h"

#include "core/dependency_graph.h"

namespace mv {

void FormulaCode::NoteParameter(std::uint64_t value, bool isInt) {
  NotedParameters& p = *noted;
  std::size_t k = 0;
  while (k < p.values.size() && (p.values[k] != value || p.isInt[k] != isInt)) ++k;
  if (k == p.values.size()) {
    if (k == CMVSharedCode::kMaxParameters) {
      p.unsure = true;
      return;
    }
    p.values.push_back(value);
    p.isInt.push_back(isInt);
  }
  p.slots.push_back(static_cast<std::uint8_t>(k));
}

bool FormulaCode::InstallShared(CMVSIOwner& owner, CMVProperty* cell, int number, const CMVSharedCode& kept,
                                const CMVProperty* alike) const {
  if (!noted || noted->unsure || cell == nullptr || !cell->IsKindOf(mv::type::kLinkProperty) || reads.empty() ||
      number == MVPT_ACTION_ACTION)
    return false;
  auto* link = static_cast<CMVLinkProperty*>(cell);
  CMVDependencyGraph* graph = owner.GetDependencyGraph();
  if (graph == nullptr || link->HasFormula() || link->IsInEvaluation()) return false;
  // The same parameters in the same slots: the operands alike where the
  // kept code's are.
  const std::vector<CMVSharedCode::Slot>& slots = kept.Slots();
  if (noted->values.size() != kept.ParameterCount() || noted->slots.size() != slots.size()) return false;
  for (std::size_t i = 0; i < slots.size(); ++i)
    if (noted->slots[i] != slots[i].parameter) return false;
  // A formula made on a cell without one holds the cell's own bits alone.
  const auto flags = static_cast<std::uint8_t>((link->IsSource() ? CMVFormula::kSource : 0) |
                                               (link->IsAuxiliary() ? CMVFormula::kAuxiliary : 0));
  const auto* alikeLink =
      alike != nullptr && alike->IsKindOf(mv::type::kLinkProperty) ? static_cast<const CMVLinkProperty*>(alike) : nullptr;
  link->TakeSharedCode(kept, owner, flags, noted->values.begin(), alikeLink);
  (void)owner.FormulaCompiled(cell, number);
  graph->Register(std::span<const ReadCell>(reads.begin(), reads.size()), link, &owner);
  return true;
}

}  // namespace mv
