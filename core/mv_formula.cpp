#include "core/mv_formula.h"

#include <functional>
#include <new>

#include "core/formula_engine.h"
#include "core/mv_opcodes.h"

MVFormulaItem::MVFormulaItem(std::int32_t op, const MVValue& value) : opcode(static_cast<std::uint8_t>(op)) {
  if (mv::op::HasOperand(op)) operand.emplace(value);
}

void MVFormulaItem::FreeOperand(bool reset) {
  if (opcode <= mv::op::kDependency) operand.reset();
  if (reset) {
    operand.reset();
    opcode = mv::op::kNone;
  }
}

void MVFormulaItem::Evaluate(MVValue& result, const CMVFormula& formula, std::uint32_t& position) const {
  IMVFormulaEngine* engine = mv::GetFormulaEngine();
  if (engine == nullptr) {
    result.Clear();
    return;
  }
  engine->EvaluateItem(formula, position, result);
}

std::unique_ptr<CMVFormula> CMVFormula::Make(std::size_t room) {
  if (room > 0x7FFFFFFF) throw std::bad_alloc();
  void* block = ::operator new(sizeof(CMVFormula) + room * sizeof(MVFormulaItem));
  std::unique_ptr<CMVFormula> formula(::new (block) CMVFormula());
  formula->m_items.Lend(reinterpret_cast<MVFormulaItem*>(formula.get() + 1), static_cast<std::uint32_t>(room));
  return formula;
}

std::unique_ptr<CMVFormula> CMVFormula::MakeCopy(const CMVFormula& formula) {
  std::unique_ptr<CMVFormula> copy = Make(formula.Size());
  copy->m_items.assign(formula.m_items.begin(), formula.m_items.end());
  copy->m_flags = formula.m_flags;
  return copy;
}

void CMVFormula::Evaluate(MVValue& result) {
  SetFlag(kValid);
  if (m_items.empty()) {
    result.Clear();
    return;
  }
  std::uint32_t position = static_cast<std::uint32_t>(m_items.size() - 1);
  m_items[position].Evaluate(result, *this, position);
}

std::u16string CMVFormula::ToText() const {
  IMVFormulaEngine* engine = mv::GetFormulaEngine();
  return engine ? engine->ToText(*this) : std::u16string();
}

std::int32_t CMVFormula::FindOpcode(std::int32_t opcode) const {
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    if (m_items[i].opcode == opcode) return static_cast<std::int32_t>(i);
  }
  return -1;
}

bool CMVFormula::IsScaledCell(std::size_t i, std::int32_t n) const {
  if (i + 2 >= m_items.size()) return false;
  const MVFormulaItem& ref = m_items[i];
  const MVFormulaItem& constant = m_items[i + 1];
  const std::int32_t op = m_items[i + 2].opcode;
  return (op == mv::op::kMultiply || op == mv::op::kMultiplyReversed) && ref.opcode == mv::op::kOperand &&
         constant.opcode == mv::op::kOperand && ref.operand && constant.operand && ref.operand->GetAux() == n &&
         constant.operand->GetTag() <= MVValue::kObject;
}

bool CMVFormula::IsScaledSizeCell(std::size_t i) const { return IsScaledCell(i, 1) || IsScaledCell(i, 2); }

bool CMVFormula::IsScaledDefault(std::int32_t number) {
  if (HasFlag(kGuarded)) return true;
  std::int32_t size = 0;
  if (number == 31) size = 1;
  if (number == 32) size = 2;
  if (size == 0 || m_items.size() != 3 || !IsScaledCell(0, size)) return false;
  SetFlag(kGuarded);
  return true;
}

void CMVFormula::SetScaledDefault(CMVProperty* reference, double ratio, std::int32_t number) {
  if (HasFlag(kGuarded) && m_items.size() >= 2 && m_items[1].operand) {
    m_items[1].operand->SetDouble(ratio);
    return;
  }
  ClearFlag(kLocked);
  SetFlag(kGuarded);
  MVValue ref;
  ref.SetCellRef(reference, MVValue::kCellRef + MVValue::kDouble, number);
  // Every placed object carries several of these: one block of exactly
  // three items, not the vector's growth steps.
  m_items.reserve(m_items.size() + 3);
  m_items.emplace_back(mv::op::kOperand, ref);
  m_items.emplace_back(mv::op::kOperand, MVValue::Double(ratio));
  m_items.emplace_back(mv::op::kMultiply);
}

bool IsStyledFormula(const CMVFormula* formula) {
  if (formula == nullptr || formula->Size() != 3) return false;
  const std::int32_t op = formula->Items()[1].opcode;
  return op >= mv::op::kFirstStyled && op <= mv::op::kLastStyledWithoutAlpha;
}

std::size_t mv::HashCode(std::span<const MVFormulaItem> code) {
  std::size_t hash = code.size();
  const auto mix = [&hash](std::size_t v) { hash ^= v + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2); };
  for (const MVFormulaItem& item : code) {
    mix(static_cast<std::size_t>(item.opcode));
    const MVValue* value = item.operand.get();
    if (value == nullptr) {
      mix(0x5A5A);
      continue;
    }
    mix(static_cast<std::size_t>(value->GetTag()) << 32 | static_cast<std::uint32_t>(value->GetAux()));
    const std::u16string* text = value->GetTextPtr();
    mix(value->GetTag() == MVValue::kText ? (text ? std::hash<std::u16string>{}(*text) : 1) : value->GetRaw());
  }
  return hash;
}

namespace {

// A payload is compared whole: its unused bytes may make equal values look
// different (held twice), never the reverse.
bool SameOperand(const MVValue* a, const MVValue* b) {
  if (a == nullptr || b == nullptr) return a == b;
  if (a->GetTag() != b->GetTag() || a->GetAux() != b->GetAux()) return false;
  if (a->GetTag() != MVValue::kText) return a->GetRaw() == b->GetRaw();
  const std::u16string *x = a->GetTextPtr(), *y = b->GetTextPtr();
  return x == nullptr || y == nullptr ? x == y : *x == *y;
}

}  // namespace

bool mv::SameCode(std::span<const MVFormulaItem> a, std::span<const MVFormulaItem> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].opcode != b[i].opcode || !SameOperand(a[i].operand.get(), b[i].operand.get())) return false;
  }
  return true;
}
