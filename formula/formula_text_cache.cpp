#include "formula/formula_text_cache.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <span>
#include <string_view>

#include "core/formula_engine.h"
#include "core/mv_opcodes.h"
#include "core/mv_property.h"
#include "core/mv_value.h"
#include "core/si_owner.h"

namespace {

// Whether an operand prints from its own contents alone: bound references
// and colours print from what they point at, and are not kept. An object
// prints as nothing.
bool PrintsFromItself(const MVValue& value) {
  const std::int16_t tag = value.GetTag();
  return tag != MVValue::kColor && !(tag >= MVValue::kCellRef && tag < MVValue::kUnboundCellRef);
}

// The code's hash, or none when it holds an operand that does not print
// from itself.
std::optional<std::size_t> HashOf(std::span<const MVFormulaItem> code) {
  for (const MVFormulaItem& item : code)
    if (item.operand && !PrintsFromItself(*item.operand)) return std::nullopt;
  return mv::HashCode(code);
}

// A prefix item (ChildN., ServiceIDN., ShapeIDN., ObjIDN.) whose number
// prints as it stands.
bool IsNumberedPrefix(const MVFormulaItem& item) {
  return item.opcode >= 6 && item.opcode <= 9 && item.operand != nullptr && item.operand->GetTag() == MVValue::kInt &&
         item.operand->GetInt() >= 0;
}

// Numbers put in a pattern's prefixes to find where they print: no drawing
// names objects this high.
constexpr std::int32_t kMarkNumber = 1900000000;

void AppendNumber(std::u16string& out, std::int32_t number) {
  char digits[16];
  const char* end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  for (const char* d = digits; d != end; ++d) out.push_back(static_cast<char16_t>(*d));
}

}  // namespace

bool CMVFormulaTextCache::MakePattern(CMVFormula& formula, Pattern& pattern, const std::u16string& text) {
  IMVFormulaEngine* engine = mv::GetFormulaEngine();
  MVFormulaItems& items = formula.Items();
  for (std::size_t k = 0; k < m_prefixes.size(); ++k)
    items[m_prefixes[k]].operand->SetInt(kMarkNumber + static_cast<std::int32_t>(k));
  const std::u16string marked = engine->ToText(formula);
  // Each mark printed once, as a number of its own.
  std::vector<std::pair<std::size_t, std::size_t>> places;  // (where, which prefix)
  std::u16string mark;
  for (std::size_t k = 0; k < m_prefixes.size(); ++k) {
    mark.clear();
    AppendNumber(mark, kMarkNumber + static_cast<std::int32_t>(k));
    const std::size_t at = marked.find(mark);
    if (at == std::u16string::npos || marked.find(mark, at + 1) != std::u16string::npos) return false;
    const auto digit = [&](std::size_t i) { return i < marked.size() && marked[i] >= u'0' && marked[i] <= u'9'; };
    if ((at > 0 && digit(at - 1)) || digit(at + mark.size())) return false;
    places.emplace_back(at, k);
  }
  std::sort(places.begin(), places.end());
  std::size_t from = 0;
  for (const auto& [at, k] : places) {
    pattern.pieces.emplace_back(marked, from, at - from);
    pattern.order.push_back(k);
    from = at + mark.size();
  }
  pattern.pieces.emplace_back(marked, from);
  // The pattern must give the text the formula prints.
  std::u16string made;
  for (std::size_t i = 0; i < pattern.order.size(); ++i) {
    made += pattern.pieces[i];
    AppendNumber(made, m_numbers[pattern.order[i]]);
  }
  made += pattern.pieces.back();
  return made == text;
}

bool CMVFormulaTextCache::PatternText(CMVFormula& formula, std::uint8_t flags, std::u16string& text) {
  MVFormulaItems& items = formula.Items();
  m_prefixes.clear();
  m_numbers.clear();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!IsNumberedPrefix(items[i])) continue;
    m_prefixes.push_back(i);
    m_numbers.push_back(items[i].operand->GetInt());
  }
  if (m_prefixes.empty()) return false;
  // A leading whole number that is one of the prefixes' numbers names that
  // shape too (a connector end's glue: "4;ShapeID4.EventMove").
  if (items[0].opcode == mv::op::kOperand && items[0].operand != nullptr && items[0].operand->GetTag() == MVValue::kInt &&
      std::find(m_numbers.begin(), m_numbers.end(), items[0].operand->GetInt()) != m_numbers.end()) {
    m_prefixes.insert(m_prefixes.begin(), 0);
    m_numbers.insert(m_numbers.begin(), items[0].operand->GetInt());
  }
  // The code is looked up with its numbers 0 and given them back after.
  const auto number = [&](std::size_t k, std::int32_t value) { items[m_prefixes[k]].operand->SetInt(value); };
  const auto restore = [&] {
    for (std::size_t k = 0; k < m_prefixes.size(); ++k) number(k, m_numbers[k]);
  };
  for (std::size_t k = 0; k < m_prefixes.size(); ++k) number(k, 0);
  const std::optional<std::size_t> hash = HashOf(items);
  if (!hash) {
    restore();
    return false;
  }
  const std::size_t key = *hash ^ flags;
  const Pattern* found = nullptr;
  auto it = m_patterns.find(key);
  if (it != m_patterns.end()) {
    for (const Pattern& pattern : it->second) {
      if (pattern.flags == flags && pattern.slots == m_prefixes && mv::SameCode(pattern.code, items)) {
        found = &pattern;
        break;
      }
    }
  }
  // A pattern is made the second time its code is met, as texts are kept.
  if (found == nullptr) {
    const bool again = it != m_patterns.end() || (m_patternsSeen.size() < 4 * kMaxCodes && !m_patternsSeen.insert(key).second);
    if (!again || m_patternCount >= kMaxCodes) {
      restore();
      return false;
    }
    Pattern pattern{{items.begin(), items.end()}, flags, false, m_prefixes, {}, {}};
    restore();
    text = mv::GetFormulaEngine()->ToText(formula);
    pattern.refused = !MakePattern(formula, pattern, text);
    restore();
    m_patterns[key].push_back(std::move(pattern));
    ++m_patternCount;
    return true;
  }
  restore();
  if (found->refused) return false;
  text.clear();
  for (std::size_t i = 0; i < found->order.size(); ++i) {
    text += found->pieces[i];
    AppendNumber(text, m_numbers[found->order[i]]);
  }
  text += found->pieces.back();
  return true;
}

const std::u16string& CMVFormulaTextCache::TextOf(CMVSIOwner& owner, const CMVProperty& cell) {
  IMVFormulaEngine* engine = mv::GetFormulaEngine();
  // Shared code is in identifier form, and printed once per batch.
  if (const CMVFormula* shared = cell.GetSharedCode(); shared != nullptr && engine != nullptr) {
    auto [it, made] = m_shared.try_emplace(shared);
    if (made) it->second = engine->ToText(*shared);
    return it->second;
  }
  // Code shared with parameters is printed from a bound copy, left shared.
  const std::unique_ptr<CMVFormula> copy = cell.CopySharedBoundCode();
  CMVFormula* formula = copy ? copy.get() : cell.GetFormula();
  if (formula == nullptr || engine == nullptr) return m_text = owner.GetCellFormulaText(cell);
  // As GetCellFormulaText does: printed in identifier form, bound again after.
  const bool wasUnbound = formula->HasFlag(CMVFormula::kUnbound);
  if (!owner.UnbindReferences(formula)) return m_text = owner.GetCellFormulaText(cell);
  std::u16string& text = m_text;
  // An object operand (a function's object, bound or by identifier) prints
  // as nothing: the code is looked up and kept without it, so that objects
  // alike share its text, and given it back after.
  MVFormulaItems& items = formula->Items();
  m_objects.clear();
  for (std::size_t i = 0; i < items.size(); ++i) {
    MVValue* operand = items[i].operand.get();
    if (operand == nullptr || operand->GetAux() != 0) continue;
    if (operand->GetTag() == MVValue::kObject) {
      m_objects.push_back({i, operand->GetObject(), 0, 0});
      operand->SetObject(nullptr);
    } else if (operand->GetTag() == MVValue::kUnboundObject) {
      m_objects.push_back({i, nullptr, operand->GetFirstId(), operand->GetSecondId()});
      operand->SetUnboundRef(0, 0, MVValue::kUnboundObject, 0);
    }
  }
  const auto bindAgain = [&] {
    // A bound copy goes once printed: it is given nothing back.
    if (copy) return;
    for (const HeldObject& held : m_objects) {
      MVValue& operand = *items[held.at].operand;
      if (operand.GetTag() == MVValue::kObject) {
        operand.SetObject(held.object);
      } else {
        operand.SetUnboundRef(held.firstId, held.secondId, MVValue::kUnboundObject, 0);
      }
    }
    if (!wasUnbound) owner.BindReferences(formula);
  };
  // The flags go with the code: the printer reads one of them.
  const std::uint8_t flags = formula->GetFlags();
  if (PatternText(*formula, flags, text)) {
    bindAgain();
    return text;
  }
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
  if (found == nullptr) {
    text = engine->ToText(*formula);
    if (list != nullptr && m_count < kMaxCodes) {
      list->push_back({{formula->Items().begin(), formula->Items().end()}, flags, text});
      ++m_count;
    }
  }
  bindAgain();
  return found != nullptr ? found->text : text;
}
