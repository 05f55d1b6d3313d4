// Compiled formula code: CMVFormula, a sequence of MVFormulaItem in postfix
// order and a flag byte. It sits here beside the cells rather than in the
// formula library because every cell owns, copies and frees its formula;
// compiling, evaluating and printing live in formula/ and reach cells through
// the engine interface of formula_engine.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/mv_opcodes.h"
#include "core/mv_value.h"
#include "core/util/tail_vector.h"

class CMVFormula;
class CMVProperty;

// The operand of a formula item, held in the item itself: a compiled
// formula is one block however many operands it has. Reads like the owning
// pointer it replaces (null when absent); moving from it leaves it absent.
// Its flag sits in the value's tail padding.
class MVFormulaOperand {
 public:
  MVFormulaOperand() = default;
  MVFormulaOperand(const MVFormulaOperand&) = default;
  MVFormulaOperand& operator=(const MVFormulaOperand&) = default;
  MVFormulaOperand(MVFormulaOperand&& other) noexcept : m_value(std::move(other.m_value)), m_present(other.m_present) {
    other.reset();
  }
  MVFormulaOperand& operator=(MVFormulaOperand&& other) noexcept {
    if (this != &other) {
      m_value = std::move(other.m_value);
      m_present = other.m_present;
      other.reset();
    }
    return *this;
  }

  explicit operator bool() const { return m_present; }
  bool operator==(std::nullptr_t) const { return !m_present; }
  MVValue& operator*() { return m_value; }
  const MVValue& operator*() const { return m_value; }
  MVValue* operator->() { return &m_value; }
  const MVValue* operator->() const { return &m_value; }
  MVValue* get() { return m_present ? &m_value : nullptr; }
  const MVValue* get() const { return m_present ? &m_value : nullptr; }

  MVValue& emplace(const MVValue& value) {
    m_value = value;
    m_present = true;
    return m_value;
  }
  MVValue& emplace(MVValue&& value) {
    m_value = std::move(value);
    m_present = true;
    return m_value;
  }
  // An empty value, present, for the caller to set in place.
  MVValue& emplace() {
    m_value.Clear();
    m_present = true;
    return m_value;
  }
  void reset() {
    m_value.Clear();
    m_present = false;
  }

 private:
  [[no_unique_address]] MVValue m_value;
  bool m_present = false;
};

struct MVFormulaItem {
  MVFormulaItem() = default;
  explicit MVFormulaItem(std::int32_t op) : opcode(static_cast<std::uint8_t>(op)) {}
  MVFormulaItem(std::int32_t op, const MVValue& value);
  // In line: formulas read as a form met before copy their items one by one.
  // The operand copy-constructed: made empty and then assigned, it cost a
  // second look at both values' tags.
  MVFormulaItem(const MVFormulaItem& other)
      : operand(other.opcode <= mv::op::kDependency && other.operand ? other.operand : MVFormulaOperand()),
        opcode(other.opcode) {}
  MVFormulaItem(MVFormulaItem&&) noexcept = default;
  // Frees the own operand first, then copies the opcode and, for opcodes up
  // to 10 with an operand, a new copy of it.
  MVFormulaItem& operator=(const MVFormulaItem& other) {
    if (this == &other) return *this;
    FreeOperand(false);
    opcode = other.opcode;
    if (opcode <= mv::op::kDependency && other.operand) operand.emplace(*other.operand);
    return *this;
  }
  MVFormulaItem& operator=(MVFormulaItem&&) noexcept = default;

  // Frees the operand; with `reset` the item also becomes opcode 0.
  void FreeOperand(bool reset);
  // Evaluates this item, the one at `position` of `formula`, into `result`
  // through the installed engine (empty without one); afterwards `position`
  // is the first item of this item's run.
  void Evaluate(MVValue& result, const CMVFormula& formula, std::uint32_t& position) const;

  // The operand first: the opcode fits in the operand's tail padding, which
  // makes an item 16 bytes, the size of its value. Opcodes end at
  // mv::op::kLast; a byte holds them all.
  [[no_unique_address]] MVFormulaOperand operand;  // present only for opcodes 1-10
  std::uint8_t opcode = 0;
};
static_assert(sizeof(MVFormulaItem) <= 16, "formula items are the bulk of compiled code");

using MVFormulaItems = mv::TailVector<MVFormulaItem>;

class CMVFormula {
 public:
  // Flag bits; the whole byte is stored with the formula.
  static constexpr std::uint8_t kSource = 0x01;          // source in the dependency graph
  static constexpr std::uint8_t kValid = 0x02;           // value is current
  static constexpr std::uint8_t kLocked = 0x04;          // written with a leading "="
  static constexpr std::uint8_t kGuarded = 0x08;         // the cell's default formula
  static constexpr std::uint8_t kNoDependencies = 0x10;  // not entered into the graph
  static constexpr std::uint8_t kAuxiliary = 0x20;
  static constexpr std::uint8_t kUnbound = 0x40;         // references hold identifiers
  static constexpr std::uint8_t kSyntaxError = 0x80;     // last compilation failed

  // A formula with room for `room` items in its own heap block, so that the
  // formula and its items take one allocation: the cells' formulas are made
  // so. Longer code moves its items to a block of their own.
  static std::unique_ptr<CMVFormula> Make(std::size_t room);
  // A copy of `formula` made to hold its items in its own block.
  static std::unique_ptr<CMVFormula> MakeCopy(const CMVFormula& formula);
  // Formulas made by Make end in their items' room: freed as the block they
  // were allocated as.
  static void* operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void* block) { ::operator delete(block); }

  MVFormulaItems& Items() { return m_items; }
  const MVFormulaItems& Items() const { return m_items; }
  std::size_t Size() const { return m_items.size(); }

  std::uint8_t GetFlags() const { return m_flags; }
  void SetFlags(std::uint8_t flags) { m_flags = flags; }
  bool HasFlag(std::uint8_t bit) const { return (m_flags & bit) != 0; }
  void SetFlag(std::uint8_t bit) { m_flags |= bit; }
  void ClearFlag(std::uint8_t bit) { m_flags &= static_cast<std::uint8_t>(~bit); }

  // Index of the first item with the opcode, -1 when there is none.
  std::int32_t FindOpcode(std::int32_t opcode) const;
  // Sets the valid flag and evaluates the last item into `result` through
  // the installed engine; empty for no items or without an engine.
  void Evaluate(MVValue& result);
  // The formula as text through the installed engine (references must be
  // unbound); empty without an engine or when it cannot be printed.
  std::u16string ToText() const;
  // Items i, i+1, i+2 are: a reference to number n, a constant, a
  // multiplication in either operand order. Callers check the item count.
  bool IsScaledCell(std::size_t i, std::int32_t n) const;
  bool IsScaledSizeCell(std::size_t i) const;
  // Recognises Width*k for TextGPinX (31) and Height*k for TextGPinY (32);
  // a match sets the guarded flag.
  bool IsScaledDefault(std::int32_t number);
  // Makes the code reference*ratio (the cell's default), or only replaces the
  // constant when the formula is already guarded.
  void SetScaledDefault(CMVProperty* reference, double ratio, std::int32_t number);

 private:
  MVFormulaItems m_items;
  std::uint8_t m_flags = 0;
};
static_assert(sizeof(CMVFormula) <= 24 && sizeof(CMVFormula) % alignof(MVFormulaItem) == 0,
              "a formula's items follow it in its block; 24 bytes take the smallest heap block");

namespace mv {

// A hash of code by its contents: opcodes, and operands by tag, aux and
// payload, texts by their characters. Equal code hashes alike.
std::size_t HashCode(std::span<const MVFormulaItem> code);
// Whether two codes hold the same items (SameCode implies equal hashes).
bool SameCode(std::span<const MVFormulaItem> a, std::span<const MVFormulaItem> b);

}  // namespace mv

// True for exactly three items whose middle opcode is a _STYLED_ function
// from 127 to 159 (the alpha functions 160-165 do not count).
bool IsStyledFormula(const CMVFormula* formula);
