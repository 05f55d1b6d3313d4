#include "formula/formula_code_cache.h"

#include "core/mv_formula.h"
#include "core/mv_property.h"
#include "core/property_numbers.h"
#include "core/si_owner.h"
#include "formula/formula_compiler.h"

namespace {

CMVLinkProperty* AsLink(CMVProperty* cell) {
  return cell != nullptr && cell->IsKindOf(mv::type::kLinkProperty) ? static_cast<CMVLinkProperty*>(cell) : nullptr;
}

}  // namespace

CMVFormulaCodeCache::CMVFormulaCodeCache(CMVTableCompiler& compiler) : m_compiler(compiler) {}
CMVFormulaCodeCache::CMVFormulaCodeCache() : CMVFormulaCodeCache(mv::GetTableCompiler()) {}
CMVFormulaCodeCache::~CMVFormulaCodeCache() = default;

bool CMVFormulaCodeCache::Set(std::string_view key, CMVSIOwner& owner, CMVProperty* cell, int number) {
  const auto it = m_entries.find(key);
  CMVLinkProperty* link = AsLink(cell);
  if (it == m_entries.end() || it->second.code == nullptr || link == nullptr) return false;
  // An action's formula never enters the graph, as SetFormula has it.
  return m_compiler.BindCopy(*it->second.code, link, &owner, number, number != MVPT_ACTION_ACTION);
}

void CMVFormulaCodeCache::Compiled(std::string_view key, CMVSIOwner& owner, const CMVProperty& cell) {
  auto it = m_entries.find(key);
  if (it == m_entries.end()) {
    if (m_entries.size() >= kMaxTexts) return;
    it = m_entries.emplace(key, Entry{}).first;
  }
  Entry& entry = it->second;
  if (entry.refused || entry.code != nullptr || ++entry.compiled < 2) return;
  // A text folded into a value, or that compiled with an error, has no code
  // worth keeping.
  // Shared code is in identifier form already; the cell keeps sharing it.
  const CMVFormula* shared = cell.GetSharedCode();
  const CMVFormula* formula = shared != nullptr ? shared : cell.GetFormula();
  if (formula == nullptr || formula->Size() == 0 || formula->HasFlag(CMVFormula::kSyntaxError) ||
      (shared == nullptr && formula->HasFlag(CMVFormula::kUnbound))) {
    entry.refused = true;
    return;
  }
  auto code = std::make_unique<CMVFormula>();
  code->Items() = formula->Items();
  if (!owner.UnbindReferences(code.get())) {
    entry.refused = true;
    return;
  }
  if (formula->HasFlag(CMVFormula::kLocked)) code->SetFlag(CMVFormula::kLocked);
  entry.code = std::move(code);
}
