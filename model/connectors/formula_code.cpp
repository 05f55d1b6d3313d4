#include "model/connectors/formula_code.h"

#include "core/dependency_graph.h"

namespace mv {

bool FormulaCode::InstallShared(CMVSIOwner& owner, CMVProperty* cell, int number, const CMVSharedCode& kept) {
  if (cell == nullptr || !cell->IsKindOf(mv::type::kLinkProperty) || reads.empty() || number == MVPT_ACTION_ACTION)
    return false;
  auto* link = static_cast<CMVLinkProperty*>(cell);
  CMVDependencyGraph* graph = owner.GetDependencyGraph();
  const std::span<const MVFormulaItem> code = kept.Code().Items();
  const std::size_t count = kept.ParameterCount();
  if (graph == nullptr || link->HasFormula() || link->IsInEvaluation() || code.size() != items.size() || count == 0)
    return false;
  // The parameters as sharing reads them from the items: each operand of a
  // slot by its integer or address, an integer kept apart from an address.
  std::uint64_t parameters[CMVSharedCode::kMaxParameters];
  bool isInt[CMVSharedCode::kMaxParameters];
  bool met[CMVSharedCode::kMaxParameters] = {};
  const std::vector<CMVSharedCode::Slot>& slots = kept.Slots();
  std::size_t next = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const MVFormulaItem &a = code[i], &b = items[i];
    if (next == slots.size() || slots[next].at != i) {
      if (!SameCode(code.subspan(i, 1), std::span<const MVFormulaItem>(items).subspan(i, 1))) return false;
      continue;
    }
    const std::size_t k = slots[next++].parameter;
    if (a.opcode != b.opcode || !b.operand || a.operand->GetTag() != b.operand->GetTag() ||
        a.operand->GetAux() != b.operand->GetAux())
      return false;
    const bool integer = b.operand->GetTag() == MVValue::kInt;
    const std::uint64_t value = integer ? static_cast<std::uint32_t>(b.operand->GetInt()) : b.operand->GetRaw();
    if (met[k] && (parameters[k] != value || isInt[k] != integer)) return false;
    met[k] = true;
    parameters[k] = value;
    isInt[k] = integer;
  }
  // Sharing holds each distinct operand once: two alike would be one.
  for (std::size_t k = 0; k < count; ++k) {
    for (std::size_t j = 0; j < k; ++j)
      if (parameters[j] == parameters[k] && isInt[j] == isInt[k]) return false;
  }
  // A formula made on a cell without one holds the cell's own bits alone.
  const auto flags = static_cast<std::uint8_t>((link->IsSource() ? CMVFormula::kSource : 0) |
                                               (link->IsAuxiliary() ? CMVFormula::kAuxiliary : 0));
  link->TakeSharedCode(kept, owner, flags, parameters);
  (void)owner.FormulaCompiled(cell, number);
  graph->Register(std::span<const ReadCell>(reads.begin(), reads.size()), link, &owner);
  return true;
}

}  // namespace mv
