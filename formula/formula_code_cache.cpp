#include "formula/formula_code_cache.h"

#include <algorithm>
#include <cstring>

#include "core/dependency_graph.h"
#include "core/mv_formula.h"
#include "core/mv_opcodes.h"
#include "core/mv_value.h"
#include "core/mv_property.h"
#include "core/property_numbers.h"
#include "core/shared_formula.h"
#include "core/si_owner.h"
#include "formula/formula_compiler.h"

namespace {

CMVLinkProperty* AsLink(CMVProperty* cell) {
  return cell != nullptr && cell->IsKindOf(mv::type::kLinkProperty) ? static_cast<CMVLinkProperty*>(cell) : nullptr;
}

}  // namespace

CMVFormulaCodeCache::CMVFormulaCodeCache(CMVTableCompiler& compiler) : m_compiler(compiler) {}
CMVFormulaCodeCache::CMVFormulaCodeCache() : CMVFormulaCodeCache(mv::GetTableCompiler()) {}
CMVFormulaCodeCache::~CMVFormulaCodeCache() {
  for (const auto& [key, entry] : m_entries) {
    CMVSharedCode::DropUse(entry.shared);
    CMVSharedCode::DropUse(entry.like);
  }
  for (const auto& [key, pattern] : m_patterns) CMVSharedCode::DropUse(pattern.entry.like);
}

bool CMVFormulaCodeCache::Set(std::string_view key, CMVSIOwner& owner, CMVProperty* cell, int number,
                              bool registerDependencies) {
  CMVLinkProperty* link = AsLink(cell);
  if (link == nullptr) return false;
  // An action's formula never enters the graph, as SetFormula has it.
  const bool graph = registerDependencies && number != MVPT_ACTION_ACTION;
  // A text kept as it stands is no pattern's (Compiled keeps it so only
  // when it reads as none): most texts are found without reading them.
  const auto it = m_entries.find(key);
  if (it == m_entries.end() && ReadPattern(key)) {
    const auto pattern = m_patterns.find(m_pattern);
    if (pattern == m_patterns.end() || pattern->second.entry.code == nullptr) return false;
    // The kept code takes each text's numbers in turn: every slot is set.
    CMVFormula& code = *pattern->second.entry.code;
    for (const Slot& slot : pattern->second.slots) {
      MVValue& operand = *code.Items()[slot.at].operand;
      const std::int32_t value = m_numbers[static_cast<std::size_t>(slot.number)];
      if (slot.kind == Slot::Kind::kInt) {
        operand.SetInt(value);
      } else {
        operand.SetUnboundRef(operand.GetFirstId(), value, MVValue::kUnboundObject, operand.GetAux());
      }
    }
    return PutOwner(pattern->second.entry, owner) && BindLike(pattern->second.entry, code, *link, owner, number, graph);
  }
  if (it == m_entries.end() || it->second.code == nullptr) return false;
  Entry& entry = it->second;
  if (entry.shared != nullptr && SetShared(*entry.shared, owner, *link, number, graph)) return true;
  if (!PutOwner(entry, owner)) return false;
  if (!BindLike(entry, *entry.code, *link, owner, number, graph)) {
    if (!entry.sharedTried && ++entry.unbound >= kMaxUnbound) {
      entry.code.reset();
      entry.refused = true;
    }
    return false;
  }
  if (!entry.sharedTried) {
    entry.sharedTried = true;
    // Most kept codes read only their object's placement cells and end up
    // shared: the first binding shows whether the cells it noted are those
    // SetShared looks up, and later cells take the shared code straight.
    const CMVSharedCode* shared = link->GetSharedRecord();
    if (shared != nullptr && shared->ParameterCount() == 0 && shared->ReadsOn(owner, m_reads) && m_reads == m_compiler.GetLastReferences()) {
      CMVSharedCode::AddUse(*shared);
      entry.shared = shared;
    }
  }
  return true;
}

bool CMVFormulaCodeCache::BindLike(Entry& entry, const CMVFormula& code, CMVLinkProperty& cell, CMVSIOwner& owner,
                                   int number, bool graph) {
  m_compiler.ShareNextLike(entry.like);
  const bool bound = m_compiler.BindCopy(code, &cell, &owner, number, graph);
  m_compiler.ShareNextLike(nullptr);  // code that did not bind left it unused
  if (!bound) return false;
  const CMVSharedCode* shared = cell.GetSharedRecord();
  if (shared != nullptr && shared != entry.like && shared->ParameterCount() > 0) {
    CMVSharedCode::AddUse(*shared);
    CMVSharedCode::DropUse(entry.like);
    entry.like = shared;
  }
  return true;
}

bool CMVFormulaCodeCache::SetShared(const CMVSharedCode& shared, CMVSIOwner& owner, CMVLinkProperty& cell, int number,
                                    bool graph) {
  if (cell.IsInEvaluation() || !shared.ReadsOn(owner, m_reads)) return false;
  CMVDependencyGraph* dependencies = owner.GetDependencyGraph();
  // A default that a file's formula of the same text replaces reads the
  // same cells: its links stay (the graph checks that they are the same).
  const std::uint8_t replaced = cell.HasFormula() ? cell.GetFormulaFlags() : 0;
  const bool registers = (replaced & CMVFormula::kNoDependencies) == 0 || (replaced & CMVFormula::kGuarded) != 0;
  const bool relinked =
      graph && registers && dependencies != nullptr && cell.HasFormula() && dependencies->Relink(m_reads, &cell, &owner);
  if (!relinked && dependencies != nullptr && cell.HasFormula()) dependencies->Unlink(&cell, true);
  // The flags BindCopy gives the cell's formula: those of the formula it
  // replaces (a default's guard and graph exemption dropped) or the cell's
  // own two, and the code's lock.
  auto flags = static_cast<std::uint8_t>(cell.HasFormula() ? cell.GetFormulaFlags()
                                                           : (cell.IsSource() ? CMVFormula::kSource : 0) |
                                                                 (cell.IsAuxiliary() ? CMVFormula::kAuxiliary : 0));
  if ((flags & CMVFormula::kGuarded) != 0) flags &= static_cast<std::uint8_t>(~(CMVFormula::kGuarded | CMVFormula::kNoDependencies));
  flags &= static_cast<std::uint8_t>(~(CMVFormula::kUnbound | CMVFormula::kSyntaxError | CMVFormula::kLocked));
  flags |= static_cast<std::uint8_t>(shared.Code().GetFlags() & CMVFormula::kLocked);
  cell.TakeSharedCode(shared, owner, flags);
  (void)owner.FormulaCompiled(&cell, number);
  if (!relinked && graph && dependencies != nullptr && (flags & CMVFormula::kNoDependencies) == 0) {
    dependencies->Register(m_reads, &cell, &owner);
  }
  return true;
}

void CMVFormulaCodeCache::Compiled(std::string_view key, CMVSIOwner& owner, const CMVProperty& cell) {
  if (ReadPattern(key)) {
    auto it = m_patterns.find(m_pattern);
    if (it == m_patterns.end()) {
      if (m_patterns.size() >= kMaxTexts) return;
      it = m_patterns.emplace(m_pattern, Pattern{}).first;
    }
    Keep(it->second.entry, owner, cell, &it->second.slots);
    return;
  }
  auto it = m_entries.find(key);
  if (it == m_entries.end()) {
    if (m_entries.size() >= kMaxTexts) return;
    it = m_entries.emplace(std::string(key), Entry{}).first;
  }
  Keep(it->second, owner, cell, nullptr);
}

void CMVFormulaCodeCache::Keep(Entry& entry, CMVSIOwner& owner, const CMVProperty& cell, std::vector<Slot>* slots) {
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
  if (!owner.UnbindReferences(code.get()) || (slots != nullptr && !FindSlots(*code, *slots))) {
    entry.refused = true;
    return;
  }
  // Pages are marked in their items (and are no cell owners the cache
  // sees); an item a slot takes names the text's shape, not the owner.
  std::int32_t id = 0;
  if (owner.GetObjectId(id)) {
    const MVFormulaItems& items = code->Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
      const MVValue* operand = items[i].operand.get();
      if (operand == nullptr || operand->GetTag() != MVValue::kUnboundObject || operand->GetFirstId() != 0 ||
          operand->GetSecondId() != id) {
        continue;
      }
      if (slots == nullptr || std::none_of(slots->begin(), slots->end(), [i](const Slot& s) { return s.at == i; }))
        entry.own.push_back(i);
    }
  }
  if (formula->HasFlag(CMVFormula::kLocked)) code->SetFlag(CMVFormula::kLocked);
  entry.code = std::move(code);
}

bool CMVFormulaCodeCache::PutOwner(Entry& entry, const CMVSIOwner& owner) {
  if (entry.own.empty()) return true;
  std::int32_t id = 0;
  if (!owner.GetObjectId(id)) return false;
  for (const std::size_t at : entry.own) {
    MVValue& operand = *entry.code->Items()[at].operand;
    operand.SetUnboundRef(operand.GetFirstId(), id, MVValue::kUnboundObject, operand.GetAux());
  }
  return true;
}

bool CMVFormulaCodeCache::ReadPattern(std::string_view text) {
  m_pattern.clear();
  m_numbers.clear();
  m_order.clear();
  m_leading = false;
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  // Most texts have no number a pattern takes: they are told at a glance.
  constexpr std::string_view kStep = "ShapeID";
  if (text.empty() || (!isDigit(text[0]) && text.find(kStep) == std::string_view::npos)) return false;
  // Numbers in quoted text are no path steps, and the pattern's own marks
  // must not stand in the text.
  for (const char mark : {'"', '\'', '#'}) {
    if (std::memchr(text.data(), mark, text.size()) != nullptr) return false;
  }
  const auto isLetter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
  // The digits from `at`, nine at most (they always scan as one integer);
  // 0 when there are none or more.
  const auto digitsAt = [&](std::size_t at) {
    std::size_t n = 0;
    while (at + n < text.size() && isDigit(text[at + n])) ++n;
    return n <= 9 ? n : 0;
  };
  std::size_t copied = 0;  // text before this is in the pattern
  const auto take = [&](std::size_t at, std::size_t length) {
    std::int32_t value = 0;
    for (std::size_t i = at; i < at + length; ++i) value = value * 10 + (text[i] - '0');
    const auto found = std::find(m_numbers.begin(), m_numbers.end(), value);
    const auto index = static_cast<int>(found - m_numbers.begin());
    if (found == m_numbers.end()) m_numbers.push_back(value);
    m_order.push_back(index);
    m_pattern.append(text.substr(copied, at - copied));
    // Few texts name more than a handful of shapes: one mark each.
    m_pattern += '#';
    m_pattern += static_cast<char>('A' + std::min(index, 57));
    if (index >= 57) m_pattern += std::to_string(index);
    copied = at + length;
  };
  // A leading constant before the dependency list ("12;ShapeID12.EventMove").
  if (const std::size_t n = digitsAt(0); n > 0 && n < text.size() && (text[n] == ';' || text[n] == ',')) {
    take(0, n);
    m_leading = true;
  }
  // Path steps to a shape by identifier ("ShapeID12.Width").
  for (std::size_t at = text.find(kStep); at != std::string_view::npos; at = text.find(kStep, at + 1)) {
    if (at > 0 && (isLetter(text[at - 1]) || isDigit(text[at - 1]))) continue;
    const std::size_t digits = at + kStep.size();
    const std::size_t n = digitsAt(digits);
    const std::size_t dot = digits + n;
    if (n == 0 || dot + 1 >= text.size() || text[dot] != '.' || !isLetter(text[dot + 1])) continue;
    take(digits, n);
  }
  if (m_order.empty()) return false;
  m_pattern.append(text.substr(copied));
  return true;
}

bool CMVFormulaCodeCache::FindSlots(const CMVFormula& code, std::vector<Slot>& slots) const {
  slots.clear();
  const MVFormulaItems& items = code.Items();
  // The constant and the steps stand in the code in the text's order, the
  // constant first.
  std::size_t next = 0;  // the text's next number
  const auto takes = [&](std::size_t at) {
    const MVValue* operand = items[at].operand.get();
    const int number = next < m_order.size() ? m_order[next] : -1;
    if (operand == nullptr || number < 0 || operand->GetTag() != MVValue::kInt ||
        operand->GetInt() != m_numbers[static_cast<std::size_t>(number)]) {
      return false;
    }
    slots.push_back({at, number, Slot::Kind::kInt});
    ++next;
    return true;
  };
  std::size_t i = 0;
  if (m_leading && (items.empty() || items[0].opcode != mv::op::kOperand || !takes(i++))) return false;
  for (; i < items.size(); ++i) {
    if (items[i].opcode == mv::op::kShapeId) {
      if (!takes(i)) return false;
      continue;
    }
    const MVValue* operand = items[i].operand.get();
    if (operand == nullptr || operand->GetTag() != MVValue::kUnboundObject || operand->GetFirstId() != 0) continue;
    // An object function's object names its shape by identifier too; the
    // binding checks that it names the object the path reaches.
    const auto found = std::find(m_numbers.begin(), m_numbers.end(), operand->GetSecondId());
    if (found != m_numbers.end()) slots.push_back({i, static_cast<int>(found - m_numbers.begin()), Slot::Kind::kObject});
  }
  return next == m_order.size();
}
