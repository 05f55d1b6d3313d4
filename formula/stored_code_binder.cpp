// Binding code read in identifier form without printing and parsing it.
// The walk makes the same lookups the compiler's steps make for the text
// the code prints as, and notes the same references; whatever it does not
// recognise as the compiler's own layout it declines, leaving the verdict
// to the text.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/mv_formula.h"
#include "core/mv_opcodes.h"
#include "core/mv_value.h"
#include "core/property_numbers.h"
#include "core/si_owner.h"
#include "formula/formula_compiler.h"
#include "formula/formula_functions.h"
#include "formula/formula_internal.h"
#include "formula/opcode_table.h"

namespace {

constexpr int kPageTypeCode = 44;

// How the function word behind an opcode is compiled; kPlain for opcodes
// no word compiles to. Opcodes two words of different kinds share are
// marked: the binder declines them.
struct OpcodeWords {
  std::array<mv::FunctionKind, mv::kOpcodeCount> kind{};
  std::array<bool, mv::kOpcodeCount> ambiguous{};
  // Of a style function: the style cell it reads and that cell's value tag.
  std::array<std::int16_t, mv::kOpcodeCount> styleCell{};
  std::array<std::int8_t, mv::kOpcodeCount> styleKind{};
};

const OpcodeWords& Words() {
  static const OpcodeWords words = [] {
    OpcodeWords w;
    std::array<bool, mv::kOpcodeCount> seen{};
    int count = 0;
    const mv::FunctionDef* table = mv::GetFunctionTable(count);
    for (int i = 0; i < count; ++i) {
      const int opcode = table[i].opcode;
      if (opcode <= 0 || opcode >= mv::kOpcodeCount) continue;
      const auto at = static_cast<std::size_t>(opcode);
      if (seen[at] && (w.kind[at] != table[i].kind ||
                       (table[i].kind == mv::FunctionKind::kStyled &&
                        (w.styleCell[at] != table[i].cell || w.styleKind[at] != table[i].cellKind)))) {
        w.ambiguous[at] = true;
      }
      seen[at] = true;
      w.kind[at] = table[i].kind;
      if (table[i].kind == mv::FunctionKind::kStyled) {
        w.styleCell[at] = table[i].cell;
        w.styleKind[at] = table[i].cellKind;
      }
    }
    return w;
  }();
  return words;
}

bool IsObjectFunction(mv::FunctionKind kind) {
  return kind == mv::FunctionKind::kObject || kind == mv::FunctionKind::kEllipse;
}

// Whether `object` is the one an unbound object item names: its identifier,
// and the page mark UnbindReferences gives pages.
bool IsNamedObject(CMVSIOwner* object, const MVValue& item) {
  std::int32_t id = 0;
  if (object == nullptr || !object->GetObjectId(id) || id != item.GetSecondId()) return false;
  return (item.GetFirstId() == kPageTypeCode) == object->IsKindOf(kPageTypeCode);
}

}  // namespace

bool CMVTableCompiler::OpcodesBindAlike(std::int32_t a, std::int32_t b) {
  if (a == b) return true;
  // Opcodes of no path, dependency or style step, taking no operand, which
  // the walk treats as one: the same kind of function word, and for an
  // object function the same cells noted.
  const auto plain = [](std::int32_t opcode) {
    return opcode > mv::op::kQualifier && opcode < mv::kOpcodeCount && !mv::op::HasOperand(opcode) &&
           (opcode < mv::op::kFirstStyled || opcode > mv::op::kLastStyled);
  };
  if (!plain(a) || !plain(b)) return false;
  const OpcodeWords& words = Words();
  const auto x = static_cast<std::size_t>(a), y = static_cast<std::size_t>(b);
  if (words.ambiguous[x] || words.ambiguous[y] || words.kind[x] != words.kind[y]) return false;
  switch (words.kind[x]) {
    case mv::FunctionKind::kStyled:
    case mv::FunctionKind::kDateTime: return false;
    case mv::FunctionKind::kObject:
    case mv::FunctionKind::kEllipse: return mv::ObjectFunctionReadsOf(a) == mv::ObjectFunctionReadsOf(b);
    default: return true;
  }
}

bool CMVTableCompiler::BindStoredCode(CMVFormula& formula, CMVSIOwner* owner) {
  const bool bound = Bind(formula, owner);
  if (bound) m_lastReferences = m_references;
  ClearReferences();
  return bound;
}

bool CMVTableCompiler::Bind(CMVFormula& formula, CMVSIOwner* owner) {
  ClearReferences();
  m_placed.clear();  // placement cells are noted once per formula, as a compile does
  m_found = {};
  // Pasted identifiers would be mapped by the text path; that is paste's
  // business, not a file's.
  if (owner == nullptr || !formula.HasFlag(CMVFormula::kUnbound) || formula.HasFlag(CMVFormula::kSyntaxError) ||
      formula.Size() == 0 || !m_idMap.empty()) {
    return false;
  }
  const OpcodeWords& words = Words();
  MVFormulaItems& items = formula.Items();
  std::vector<StoredBinding>& bindings = m_bindings;
  std::vector<CMVSIOwner*>& qualified = m_qualified;  // the objects of the object functions open
  bindings.clear();
  qualified.clear();
  m_owner = owner;
  m_current = owner;
  const auto decline = [this] {
    ClearReferences();
    m_current = m_owner = nullptr;
    return false;
  };
  for (std::size_t i = 0; i < items.size(); ++i) {
    const MVFormulaItem& item = items[i];
    const std::int32_t opcode = item.opcode;
    if (opcode <= mv::op::kNone || opcode >= mv::kOpcodeCount) return decline();
    const std::int32_t arg = item.operand && item.operand->GetTag() == MVValue::kInt ? item.operand->GetInt() : 0;
    switch (opcode) {
      case mv::op::kParent: m_current = m_current->GetContainer(); break;
      case mv::op::kChild: m_current = m_current->GetChild(arg); break;
      case mv::op::kServiceId: m_current = m_owner->FindServiceObjectById(arg); break;
      case mv::op::kShapeId: m_current = m_owner->FindShapeById(arg); break;
      case mv::op::kObjId: m_current = m_owner->FindObjectById(arg); break;
      case mv::op::kQualifier:
        qualified.push_back(m_current);
        m_current = m_owner;
        continue;
      default: break;
    }
    if (m_current == nullptr) return decline();
    if (opcode >= mv::op::kChild && opcode <= mv::op::kObjId) continue;
    if (opcode == mv::op::kParent) continue;
    const std::int16_t tag = mv::op::HasOperand(opcode) && item.operand ? item.operand->GetTag() : MVValue::kEmpty;
    if (tag == MVValue::kObject || (tag >= MVValue::kCellRef && tag < MVValue::kUnboundCellRef)) return decline();
    if (opcode == mv::op::kOperand && tag == MVValue::kEmpty) return decline();
    if (tag >= MVValue::kUnboundCellRef && tag < MVValue::kUnboundObject) {
      const int number = item.operand->GetAux();
      if (opcode != mv::op::kOperand && opcode != mv::op::kDependency) return decline();
      // A style reference is bound with its function, which names the style.
      if (number <= 0 || number >= mv::kNumberLimit || mv::IsStyleNumber(number)) return decline();
      const mv::PropertyInfo& info = mv::GetPropertyInfo(number);
      const int kind = info.valueTag;
      const auto boundTag = static_cast<std::int16_t>(kind > 9 ? kind : kind + 10);
      if (tag - 9 != boundTag) return decline();
      // Stored section and row are counted from 1, as the printed text
      // counts them.
      const std::int32_t section = item.operand->GetFirstId(), row = item.operand->GetSecondId();
      if (section < 0 || row < 0) return decline();
      CMVProperty* cell = LookUpCell(number, info, section, row);
      if (cell == nullptr) return decline();
      bindings.push_back({i, cell, nullptr, boundTag});
      AddReference(cell, m_current);
      m_current = m_owner;
      continue;
    }
    if (tag == MVValue::kUnboundObject) {
      // An object function's object, right before its opcode: the qualified
      // object (the path's or the formula's own), or for the ellipse
      // functions the current one.
      const std::int32_t function = i + 1 < items.size() ? items[i + 1].opcode : -1;
      if (opcode != mv::op::kOperand || function <= 0 || function >= mv::kOpcodeCount) return decline();
      const auto at = static_cast<std::size_t>(function);
      if (words.ambiguous[at] || !IsObjectFunction(words.kind[at])) return decline();
      CMVSIOwner* object = m_current;
      if (words.kind[at] == mv::FunctionKind::kObject) {
        if (qualified.empty()) return decline();
        object = qualified.back();
        qualified.pop_back();
      }
      if (!IsNamedObject(object, *item.operand)) return decline();
      bindings.push_back({i, nullptr, object, MVValue::kObject});
      if (!NoteObjectFunctionReferences(function, object, items, i + 1)) return decline();
      ++i;
      continue;
    }
    if (tag != MVValue::kEmpty || mv::op::HasOperand(opcode) || opcode <= mv::op::kQualifier) continue;
    const auto at = static_cast<std::size_t>(opcode);
    if (words.kind[at] == mv::FunctionKind::kStyled && !words.ambiguous[at]) {
      // The compiler's layout: the style's name, the function, and its
      // reference to the style's cell, found from the document as the
      // compiler finds it (EmitStyled).
      const MVFormulaItem* name = i > 0 ? &items[i - 1] : nullptr;
      const MVFormulaItem* reference = i + 1 < items.size() ? &items[i + 1] : nullptr;
      const int number = words.styleCell[at];
      const std::int8_t kind = words.styleKind[at];
      const auto boundTag = static_cast<std::int16_t>(kind > 9 ? kind : kind + 10);
      if (name == nullptr || name->opcode != mv::op::kOperand || !name->operand ||
          name->operand->GetTag() != MVValue::kText || name->operand->GetTextPtr() == nullptr) {
        return decline();
      }
      if (reference == nullptr || (reference->opcode != mv::op::kOperand && reference->opcode != mv::op::kDependency) ||
          !reference->operand || reference->operand->GetTag() != boundTag + 9 || reference->operand->GetAux() != number) {
        return decline();
      }
      if (CMVSIOwner* document = m_current->GetDocument()) m_current = document;
      const std::optional<std::u16string> previous = mv::GetCurrentStyleName();
      mv::SetCurrentStyleName(*name->operand->GetTextPtr());
      CMVProperty* cell = m_current->GetCell(number, 0, 0);
      mv::SetCurrentStyleName(previous);
      if (cell == nullptr) return decline();
      bindings.push_back({i + 1, cell, nullptr, boundTag});
      AddReference(cell, m_current);
      m_current = m_owner;
      ++i;
      continue;
    }
    if (words.ambiguous[at] || IsObjectFunction(words.kind[at]) || words.kind[at] == mv::FunctionKind::kStyled) {
      return decline();
    }
    if (words.kind[at] == mv::FunctionKind::kDateTime) NoteDateTimeReferences();
  }
  if (!qualified.empty()) return decline();
  for (const StoredBinding& b : bindings) {
    MVValue& operand = *items[b.at].operand;
    if (b.cell != nullptr) {
      operand.SetCellRef(b.cell, b.tag, operand.GetAux());
    } else {
      const std::int32_t aux = operand.GetAux();
      operand.SetObject(b.object);
      operand.SetAux(aux);
    }
  }
  formula.ClearFlag(CMVFormula::kUnbound);
  m_current = m_owner = nullptr;
  m_error = 0;
  return true;
}
