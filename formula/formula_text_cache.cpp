#include "formula/formula_text_cache.h"

#include <functional>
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
// from itself. A payload is compared whole: its unused bytes may make equal
// values look different (a text printed again), never the reverse.
std::optional<std::size_t> HashOf(std::span<const MVFormulaItem> code) {
  std::size_t hash = code.size();
  const auto mix = [&hash](std::size_t v) { hash ^= v + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2); };
  for (const MVFormulaItem& item : code) {
    mix(static_cast<std::size_t>(item.opcode));
    const MVValue* value = item.operand.get();
    if (value == nullptr) {
      mix(0x5A5A);
      continue;
    }
    if (!PrintsFromItself(*value)) return std::nullopt;
    mix(static_cast<std::size_t>(value->GetTag()) << 32 | static_cast<std::uint32_t>(value->GetAux()));
    const std::u16string* text = value->GetTextPtr();
    mix(value->GetTag() == MVValue::kText ? (text ? std::hash<std::u16string>{}(*text) : 1) : value->GetRaw());
  }
  return hash;
}

bool SameOperand(const MVValue* a, const MVValue* b) {
  if (a == nullptr || b == nullptr) return a == b;
  if (a->GetTag() != b->GetTag() || a->GetAux() != b->GetAux()) return false;
  if (a->GetTag() != MVValue::kText) return a->GetRaw() == b->GetRaw();
  const std::u16string *x = a->GetTextPtr(), *y = b->GetTextPtr();
  return x == nullptr || y == nullptr ? x == y : *x == *y;
}

bool SameCode(std::span<const MVFormulaItem> a, std::span<const MVFormulaItem> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].opcode != b[i].opcode || !SameOperand(a[i].operand.get(), b[i].operand.get())) return false;
  }
  return true;
}

}  // namespace

std::u16string CMVFormulaTextCache::TextOf(CMVSIOwner& owner, const CMVProperty& cell) {
  CMVFormula* formula = cell.GetFormula();
  IMVFormulaEngine* engine = mv::GetFormulaEngine();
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
      if (kept.flags == flags && SameCode(kept.code, formula->Items())) {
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
