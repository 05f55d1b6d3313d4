#include "fileformat/binary/stored_shared_codes.h"

#include <span>

#include "core/dependency_graph.h"
#include "core/formula_compiler.h"
#include "core/mv_opcodes.h"
#include "core/mv_property.h"
#include "core/mv_value.h"
#include "core/property_numbers.h"
#include "core/shared_formula.h"
#include "core/si_owner.h"

namespace mv {
namespace {

// Whether stored `items` may be code that shares without parameters: cell
// references by number alone (no section or row), no object, path or
// dependency items. Only such code is tried; anything else binds as ever.
bool MayShareOwnCode(std::span<const MVFormulaItem> items) {
  bool reads = false;
  for (const MVFormulaItem& item : items) {
    if (item.opcode == op::kDependency || (item.opcode >= op::kChild && item.opcode <= op::kObjId) ||
        item.opcode == op::kParent || item.opcode == op::kQualifier) {
      return false;
    }
    if (!item.operand) continue;
    const MVValue& value = *item.operand;
    if (value.GetTag() == MVValue::kObject || value.GetTag() >= MVValue::kUnboundObject) return false;
    if (value.GetTag() >= MVValue::kUnboundCellRef) {
      if (value.GetFirstId() != 0 || value.GetSecondId() != 0) return false;
      reads = true;
    }
  }
  return reads;
}

}  // namespace

StoredSharedCodes::~StoredSharedCodes() {
  for (const auto& [key, entry] : m_entries) CMVSharedCode::DropUse(entry.code);
}

std::size_t StoredSharedCodes::KeyOf(std::size_t codeHash, std::uint8_t flags) {
  return codeHash ^ (static_cast<std::size_t>(flags) * 0x9E3779B97F4A7C15ull);
}

void StoredSharedCodes::Bind(CMVSIOwner& owner, CMVProperty* cell, int number) {
  auto* link = cell != nullptr && cell->IsKindOf(type::kLinkProperty) ? static_cast<CMVLinkProperty*>(cell) : nullptr;
  const CMVFormula* formula = link != nullptr && link->HasFormula() ? link->GetFormula() : nullptr;
  IMVFormulaCompiler* compiler = GetFormulaCompiler();
  // Actions register no graph links; their cells bind as ever.
  if (formula == nullptr || compiler == nullptr || number == MVPT_ACTION_ACTION || link->IsInEvaluation() ||
      !formula->HasFlag(CMVFormula::kUnbound) || !MayShareOwnCode(formula->Items())) {
    (void)owner.BindStoredFormula(cell, number);
    return;
  }
  const std::uint8_t flags = formula->GetFlags();
  const std::size_t key = KeyOf(HashCode(formula->Items()), flags);
  const auto [first, last] = m_entries.equal_range(key);
  for (auto it = first; it != last; ++it) {
    const Entry& entry = it->second;
    if (entry.flags != flags || !SameCode(entry.code->Code().Items(), formula->Items())) continue;
    if (!entry.code->ReadsOn(owner, m_reads)) break;
    // What binding the code on `owner` does: the code is complete (no
    // constant to fold: it reads cells), the owner told unless the formula
    // is guarded, the cells it reads registered unless it is exempt, and
    // the bound code given up for the shared one with the cell's flags.
    link->TakeSharedCode(*entry.code, owner, flags);
    if ((flags & CMVFormula::kGuarded) == 0) (void)owner.FormulaCompiled(cell, number);
    CMVDependencyGraph* graph = owner.GetDependencyGraph();
    if (graph != nullptr && (flags & CMVFormula::kNoDependencies) == 0) graph->Register(m_reads, cell, &owner);
    ++m_taken;
    return;
  }
  const bool tried = first != last || m_refused.contains(key);
  if (!tried) m_stored.Items() = formula->Items();
  if (!owner.BindStoredFormula(cell, number) || tried) return;
  // The first binding of the code: kept when it shared the very code stored
  // and noted as read exactly the cells the shared code reads on the owner,
  // which is what the shortcut registers.
  const CMVSharedCode* shared = link->GetSharedRecord();
  const auto* bound = compiler->GetLastBoundReferences();
  if (shared != nullptr && shared->ParameterCount() == 0 && SameCode(shared->Code().Items(), m_stored.Items()) &&
      bound != nullptr && shared->ReadsOn(owner, m_reads) && m_reads == *bound) {
    CMVSharedCode::AddUse(*shared);
    m_entries.emplace(key, Entry{flags, shared});
  } else {
    m_refused.insert(key);
  }
}

}  // namespace mv
