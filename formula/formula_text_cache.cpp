#include "formula/formula_text_cache.h"

#include <optional>
#include <span>
#include <string_view>

#include "core/formula_engine.h"
#include "core/mv_property.h"
#include "core/mv_value.h"
#include "core/si_owner.h"

namespace {

// Whether an operand prints from its own contents alone: bound references,
// objects and colours print from what they point at, and are not kept.
bool PrintsFromItself(const MVValue& value) {
  const std::int16_t tag = value.GetTag();
  return tag != MVValue::kColor && tag != MVValue::kObject && !(tag >= MVValue::kCellRef && tag < MVValue::kUnboundCellRef);
}

// The code's hash, or none when it holds an operand that does not print
// from itself.
std::optional<std::size_t> HashOf(std::span<const MVFormulaItem> code) {
  for (const MVFormulaItem& item : code)
    if (item.operand && !PrintsFromItself(*item.operand)) return std::nullopt;
  return mv::HashCode(code);
}

}  // namespace

std::u16string CMVFormulaTextCache::TextOf(CMVSIOwner& owner, const CMVProperty& cell) {
  IMVFormulaEngine* engine = mv::GetFormulaEngine();
  // Shared code is in identifier form, and printed once per batch.
  if (const CMVFormula* shared = cell.GetSharedCode(); shared != nullptr && engine != nullptr) {
    auto [it, made] = m_shared.try_emplace(shared);
    if (made) it->second = engine->ToText(*shared);
    return it->second;
  }
  CMVFormula* formula = cell.GetFormula();
  if (formula == nullptr || engine == nullptr) return owner.GetCellFormulaText(cell);
  // As GetCellFormulaText does: printed in identifier form, bound again after.
  const bool wasUnbound = formula->HasFlag(CMVFormula::kUnbound);
  if (!owner.UnbindReferences(formula)) return owner.GetCellFormulaText(cell);
  std::u16string text;
  // The flags go with the code: the printer reads one of them.
  const std::uint8_t flags = formula->GetFlags();
  const std::optional<std::size_t> hash = HashOf(formula->Items());
  std::vector<Kept>* list = nullptr;
  const Kept* found = nullptr;
  // A code is kept from its second time on: codes that name objects by
  // identifier are met once each and cost only their hash.
  if (hash) {
    if (const auto it = m_kept.find(*hash ^ flags); it != m_kept.end()) {
      list = &it->second;
    } else if (m_count < kMaxCodes && m_seen.size() < 4 * kMaxCodes && !m_seen.insert(*hash ^ flags).second) {
      list = &m_kept[*hash ^ flags];
    }
  }
  if (list != nullptr) {
    for (const Kept& kept : *list) {
      if (kept.flags == flags && mv::SameCode(kept.code, formula->Items())) {
        found = &kept;
        break;
      }
    }
  }
  if (found != nullptr) {
    text = found->text;
  } else {
    text = engine->ToText(*formula);
    if (list != nullptr && m_count < kMaxCodes) {
      list->push_back({{formula->Items().begin(), formula->Items().end()}, flags, text});
      ++m_count;
    }
  }
  if (!wasUnbound) owner.BindReferences(formula);
  return text;
}
