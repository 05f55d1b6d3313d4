#include "core/shared_formula.h"

#include <mutex>
#include <unordered_map>

#include "core/mv_opcodes.h"
#include "core/mv_value.h"
#include "core/si_owner.h"

namespace {

// Whether `cell`, read under `number`, is a placement cell (width, height,
// angle, pin, flips, local pin) that `owner` answers for its whole life:
// its own members, or for a text block its shape's, which holds the block.
// A text block answers the text frame names (TextWidth ...) with its own
// members. A reference to any other cell (a geometry row, an end point, a
// cell made on first write, a text block's cell answered by its shape)
// keeps bound code of its own, which finds the very cell it was compiled
// against.
bool IsLifelongPlacementCell(CMVSIOwner& owner, std::int32_t number, const CMVProperty* cell) {
  if (cell == nullptr || owner.GetCell(number, 0, 0) != cell) return false;
  if (number >= 1 && number <= 9) return true;
  const bool textFrame = number >= 26 && number <= 32;
  return textFrame && owner.AnswersWithOwnCell(number) && !owner.AnswersWithOwnCell(1);
}

// Flags that belong to the code rather than to the cell.
constexpr std::uint8_t kCodeFlags = CMVFormula::kUnbound | CMVFormula::kLocked;

// Interned codes by hash. The library index builder reads libraries on a
// thread of its own, so the table takes a lock.
struct Table {
  std::mutex lock;
  std::unordered_multimap<std::size_t, CMVSharedCode*> codes;
};

Table& Codes() {
  static Table* table = new Table();  // never destroyed: cells may outlive static destruction
  return *table;
}

}  // namespace

const CMVSharedCode* CMVSharedCode::Intern(const CMVFormula& code) {
  const std::uint8_t flags = code.GetFlags() & kCodeFlags;
  const std::size_t hash = mv::HashCode(code.Items()) ^ flags;
  Table& table = Codes();
  std::lock_guard<std::mutex> hold(table.lock);
  const auto [first, last] = table.codes.equal_range(hash);
  for (auto it = first; it != last; ++it) {
    CMVSharedCode* kept = it->second;
    if (kept->Code().GetFlags() == flags && mv::SameCode(kept->Code().Items(), code.Items())) {
      ++kept->m_uses;
      return kept;
    }
  }
  std::unique_ptr<CMVFormula> copy = CMVFormula::MakeCopy(code);
  copy->SetFlags(flags);
  auto* made = new CMVSharedCode(std::move(copy), hash);
  table.codes.emplace(hash, made);
  return made;
}

void CMVSharedCode::AddUse(const CMVSharedCode& code) {
  std::lock_guard<std::mutex> hold(Codes().lock);
  ++const_cast<CMVSharedCode&>(code).m_uses;
}

void CMVSharedCode::DropUse(const CMVSharedCode* code) {
  if (code == nullptr) return;
  Table& table = Codes();
  std::lock_guard<std::mutex> hold(table.lock);
  auto* shared = const_cast<CMVSharedCode*>(code);
  if (--shared->m_uses > 0) return;
  const auto [first, last] = table.codes.equal_range(shared->m_hash);
  for (auto it = first; it != last; ++it) {
    if (it->second == shared) {
      table.codes.erase(it);
      break;
    }
  }
  delete shared;
}

std::size_t CMVSharedCode::InternedCount() {
  Table& table = Codes();
  std::lock_guard<std::mutex> hold(table.lock);
  return table.codes.size();
}

std::unique_ptr<CMVFormula> mv::ShareableCode(const CMVFormula& formula, CMVSIOwner& owner) {
  if (formula.Size() == 0 || (formula.GetFlags() & (CMVFormula::kUnbound | CMVFormula::kSyntaxError)) != 0) {
    return nullptr;
  }
  bool reads = false;
  for (const MVFormulaItem& item : formula.Items()) {
    if (item.opcode == op::kDependency || (item.opcode >= op::kChild && item.opcode <= op::kObjId) ||
        item.opcode == op::kParent || item.opcode == op::kQualifier) {
      return nullptr;
    }
    if (item.opcode != op::kOperand || !item.operand) continue;
    const MVValue& value = *item.operand;
    if (value.GetTag() == MVValue::kObject || value.GetTag() >= MVValue::kUnboundCellRef) return nullptr;
    if (value.GetTag() < MVValue::kCellRef) continue;
    const std::int32_t number = value.GetAux();
    if (!IsLifelongPlacementCell(owner, number, value.GetCellRef())) return nullptr;
    reads = true;
  }
  if (!reads) return nullptr;
  // Every reference names a single cell of the owner by number, which is
  // all the identifier form holds for it (as UnbindReferences writes it);
  // the owner need not be searched again.
  std::unique_ptr<CMVFormula> code = CMVFormula::MakeCopy(formula);
  for (MVFormulaItem& item : code->Items()) {
    if (item.opcode != op::kOperand || !item.operand) continue;
    MVValue& value = *item.operand;
    if (value.GetTag() >= MVValue::kCellRef && value.GetTag() < MVValue::kUnboundCellRef)
      value.SetUnboundRef(0, 0, static_cast<std::int16_t>(value.GetTag() + 9), value.GetAux());
  }
  code->SetFlag(CMVFormula::kUnbound);
  return code;
}
