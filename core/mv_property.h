// Property cells: the abstract cell CMVProperty with the operation table both
// cell families share, the formula-capable CMVLinkProperty and the
// lightweight CMVRefProperty. Value classes are in property_cells.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/mv_color.h"
#include "core/mv_formula.h"
#include "core/mv_object.h"
#include "core/object_stream.h"
#include "core/shared_formula.h"

class MVValue;

// Type codes of the cell classes.
namespace mv::type {
inline constexpr int kObject = 0;
inline constexpr int kSIOwner = 1;
inline constexpr int kProperty = 3;
inline constexpr int kRefProperty = 4;
inline constexpr int kLinkProperty = 5;
}  // namespace mv::type

class CMVProperty : public CMVObject {
 public:
  CMVProperty() = default;
  CMVProperty(const CMVProperty&) = delete;
  CMVProperty& operator=(const CMVProperty&) = delete;

  bool IsKindOf(int typeCode) const override { return typeCode == mv::type::kProperty || CMVObject::IsKindOf(typeCode); }
  int GetTypeCode() const override { return mv::type::kProperty; }

  // Typed access; every cell converts with its own rules (reals to integers
  // by truncation), which differ from MVValue::ChangeType.
  virtual bool GetBool() const = 0;
  virtual std::uint8_t GetByte() const = 0;
  virtual std::int16_t GetShort() const = 0;
  virtual std::int32_t GetInt() const = 0;
  virtual std::int32_t GetLong() const = 0;
  virtual float GetFloat() const = 0;
  virtual double GetDouble() const = 0;
  virtual std::u16string GetText() const = 0;       // display text
  virtual std::u16string GetExactText() const = 0;  // full precision
  virtual MV_COLOR GetColor() const = 0;
  // "No Formula" without one. The formula prints as it stands: a bound
  // formula loses its references' indices, so owners print their cells
  // through CMVSIOwner::GetCellFormulaText.
  virtual std::u16string GetFormulaText() const = 0;
  virtual void SetBool(bool v) = 0;
  virtual void SetByte(std::uint8_t v) = 0;
  virtual void SetShort(std::int16_t v) = 0;
  virtual void SetInt(std::int32_t v) = 0;
  virtual void SetLong(std::int32_t v) = 0;
  virtual void SetFloat(float v) = 0;
  virtual void SetDouble(double v) = 0;
  virtual void SetText(std::u16string_view v) = 0;
  virtual void SetColor(const MV_COLOR& v) = 0;

  virtual bool IsInEvaluation() const = 0;
  virtual void SetInEvaluation() = 0;
  virtual void ClearInEvaluation() = 0;
  virtual bool HasFormula() const = 0;
  virtual bool IsLocked() const = 0;
  // The cell's own formula; a cell sharing its code (shared_formula.h) is
  // given code of its own first, bound to its object.
  virtual CMVFormula* GetFormula() const = 0;
  // The shared code, in identifier form, of a cell that shares it; null for
  // every other cell. Printing and writing read it without unsharing.
  virtual const CMVFormula* GetSharedCode() const { return nullptr; }
  // For a cell whose shared code takes parameters, a copy of its own bound
  // code with its flags, made without unsharing; null for every other cell.
  virtual std::unique_ptr<CMVFormula> CopySharedBoundCode() const { return nullptr; }
  // The cell's code as far as its opcodes and its size go, without
  // unsharing: its own formula or the shared code; null without a formula.
  virtual const CMVFormula* GetCodeLayout() const { return GetFormula(); }
  // The formula's flags, read and set without unsharing it; 0 and nothing
  // for a cell without a formula.
  virtual std::uint8_t GetFormulaFlags() const { return 0; }
  virtual void SetFormulaFlags(std::uint8_t) {}
  virtual bool IsSource() const = 0;
  virtual void SetSource() = 0;
  virtual void ClearSource() = 0;
  virtual bool IsAuxiliary() const = 0;
  virtual void SetAuxiliary() = 0;
  virtual void ClearAuxiliary() = 0;
  virtual bool FormulaUses(std::int32_t opcode) const = 0;
  virtual void SetValid() = 0;
  virtual void Invalidate() = 0;
  virtual bool IsValid() const = 0;
  virtual bool IsGuarded() const = 0;
  virtual void Evaluate() = 0;
  [[nodiscard]] virtual std::unique_ptr<CMVProperty> Clone() const = 0;
  // Copies a cell of the same class; a source of another class changes nothing.
  virtual void CopyFrom(const CMVProperty& source) = 0;
  // Stores a computed value: converts `value` in place to the cell's tag.
  virtual void AssignValue(MVValue& value) = 0;
};

class CMVLinkProperty : public CMVProperty {
 public:
  CMVLinkProperty() = default;
  ~CMVLinkProperty() override { ReleaseLink(); }

  void Release(int) override { ReleaseLink(); }
  bool IsKindOf(int typeCode) const override {
    return typeCode == mv::type::kLinkProperty || CMVProperty::IsKindOf(typeCode);
  }
  int GetTypeCode() const override { return mv::type::kLinkProperty; }
  // Stores `value` in the cell's own type and nothing else: no undo, no
  // notice to the owner or the graph, the formula and valid flag as they
  // were. For callers that do those themselves afterwards.
  CMVLinkProperty& AssignDouble(const double& value) {
    SetDouble(value);
    return *this;
  }
  // The link step of the stored form: a presence byte and the formula.
  // Inline for a cell without a formula, nearly every cell of a drawing,
  // whose step is the byte alone, written or read; forced, as the value
  // cells' Serialize, which begins with it, was otherwise left a call.
  [[gnu::always_inline]] mv::Status Serialize(mv::ObjectStream& ar) override {
    if (!ar.IsLoading()) {
      if (HasFormula()) return WriteStoredFormula(ar);
      ar.Out().U8(0);
      return mv::Status::Ok();
    }
    const std::uint8_t present = ar.In().U8();
    if (!ar.In().Ok()) return ar.Check();
    if (present == 0) return mv::Status::Ok();
    return ReadStoredFormula(ar);
  }

  MV_COLOR GetColor() const override;
  std::u16string GetFormulaText() const override;
  void SetColor(const MV_COLOR& v) override;

  bool IsInEvaluation() const override { return (m_link & kInEvaluation) != 0; }
  void SetInEvaluation() override { m_link |= kInEvaluation; }
  void ClearInEvaluation() override { m_link &= ~kInEvaluation; }
  bool HasFormula() const final { return (m_link & ~kTagBits) != 0; }
  bool IsLocked() const override { return HasFormulaFlag(CMVFormula::kLocked); }
  CMVFormula* GetFormula() const override;
  const CMVFormula* GetSharedCode() const override {
    const CMVSharedCode* code = SharedCode();
    return code && code->ParameterCount() == 0 ? &code->Code() : nullptr;
  }
  std::unique_ptr<CMVFormula> CopySharedBoundCode() const override {
    const CMVSharedCode* code = SharedCode();
    return code && code->ParameterCount() > 0 ? code->BoundCode(SharedValues(), SharedFlags()) : nullptr;
  }
  const CMVFormula* GetCodeLayout() const override {
    const CMVSharedCode* code = SharedCode();
    return code ? &code->Code() : Formula();
  }
  std::uint8_t GetFormulaFlags() const override { return FormulaFlags(); }
  void SetFormulaFlags(std::uint8_t flags) override {
    if (CMVFormula* formula = Formula()) formula->SetFlags(flags);
    else if (IsShared()) SetSharedFlags(flags);
  }
  bool IsSource() const override { return TestFlag(CMVFormula::kSource, kLinkSource); }
  void SetSource() override { ChangeFlag(CMVFormula::kSource, kLinkSource, true); }
  void ClearSource() override { ChangeFlag(CMVFormula::kSource, kLinkSource, false); }
  // Final: reading a stored formula calls them straight, for every cell read.
  bool IsAuxiliary() const final { return TestFlag(CMVFormula::kAuxiliary, kLinkAuxiliary); }
  void SetAuxiliary() final { ChangeFlag(CMVFormula::kAuxiliary, kLinkAuxiliary, true); }
  void ClearAuxiliary() override { ChangeFlag(CMVFormula::kAuxiliary, kLinkAuxiliary, false); }
  bool FormulaUses(std::int32_t opcode) const override {
    const CMVFormula* formula = GetCodeLayout();
    return formula && formula->FindOpcode(opcode) >= 0;
  }
  void SetValid() override {
    if (HasFormula()) SetFormulaFlags(static_cast<std::uint8_t>(FormulaFlags() | CMVFormula::kValid));
  }
  void Invalidate() override {
    if (HasFormula()) SetFormulaFlags(static_cast<std::uint8_t>(FormulaFlags() & ~CMVFormula::kValid));
  }
  // The recalculation asks this of every cell it meets: one load of the
  // link word for a cell without formula or with shared code.
  bool IsValid() const override {
    const std::uintptr_t link = m_link;
    if ((link & ~kTagBits) == 0) return true;
    const std::uint8_t flags = (link & kSharedLink) ? static_cast<std::uint8_t>(link >> kFlagShift)
                                                    : reinterpret_cast<const CMVFormula*>(link & ~kTagBits)->GetFlags();
    return (flags & CMVFormula::kValid) != 0;
  }
  bool IsGuarded() const override { return HasFormulaFlag(CMVFormula::kGuarded); }
  void Evaluate() override;

  // A formula without the guarded bit.
  bool HasActiveFormula() const { return HasFormula() && !HasFormulaFlag(CMVFormula::kGuarded); }
  // The formula to fill (created empty when missing; the guarded bit cleared).
  CMVFormula& EnsureLinkState();
  // The same for a caller about to set code of `room` items: a formula with
  // less room in its own block is made anew with its flags and no items, so
  // that the code lands in one block with it (see FitFormula).
  CMVFormula& EnsureLinkState(std::size_t room);
  // A fresh empty formula unless the current one is guarded (kept as it is).
  CMVFormula& NewFormulaState();
  // Turns a lone constant into a plain value; true when it did.
  bool FoldConstantFormula();
  void SetLongFromValue(const MVValue& value);
  // Moves a formula whose items sit in a block apart into one block with
  // them, once its code is complete: a drawing's cells hold formulas by the
  // hundred thousand. Not while the cell is being evaluated, which holds it.
  void FitFormula();
  // Gives up the cell's own code for the shared one when the code reads
  // only lifelong cells of `owner`, the object it was compiled on
  // (CMVSharedCode::Share), or names other objects, whose operands the cell
  // then keeps as parameters (ShareWithParameters); once the code is
  // complete, registered and fitted. `like`, code with parameters the
  // caller holds a use of (what a cell of the same kind took before), is
  // tried before the table of interned codes (CMVSharedCode::ShareLike).
  void ShareFormula(CMVSIOwner& owner, const CMVSharedCode* like = nullptr);
  // ShareFormula for a cell whose code may read end points, which then
  // become parameters too (CMVSharedCode::ShareWithParameters).
  void ShareEndsFormula(CMVSIOwner& owner);
  // The shared code of a cell that shares it, else null.
  const CMVSharedCode* GetSharedRecord() const { return SharedCode(); }
  // Shares `code` (taking a use of it) on `owner`, the object its references
  // resolve on, with the formula flags `flags`, in place of the cell's
  // formula: what ShareFormula leaves after code compiled and bound there.
  // `parameters` holds code.ParameterCount() values; null for code without.
  // With `alike`, a cell whose shared code takes the same parameter values
  // (a glue's x cell for its y), the cell holds them in that cell's block.
  void TakeSharedCode(const CMVSharedCode& code, CMVSIOwner& owner, std::uint8_t flags,
                      const std::uint64_t* parameters = nullptr, const CMVLinkProperty* alike = nullptr);
  // The parameters of the shared code the cell holds (as many as its
  // ParameterCount()), else null (also for code without parameters).
  const std::uint64_t* GetSharedParameters() const {
    const CMVSharedCode* code = SharedCode();
    return code && code->ParameterCount() > 0 ? SharedValues() : nullptr;
  }
  // Whether the cell holds code taken as read on `owner` (Serialize), not
  // bound yet.
  bool HoldsCodeAsRead(const CMVSIOwner& owner) const {
    return IsShared() && (SharedFlags() & CMVFormula::kUnbound) != 0 && SharedOwner() == &owner;
  }
  // Code taken as read on `owner` becomes the cell's bound shared code, its
  // flags otherwise kept; false, nothing changed, for any other formula.
  bool SettleCodeAsRead(const CMVSIOwner& owner);
  // Deletes the formula; the cell keeps its value and its two small flags.
  void ReleaseLink();
  // The small flags of a cell without a formula (bit 0 source, bit 1 auxiliary).
  std::uint8_t GetLinkFlags() const {
    return HasFormula() ? 0 : static_cast<std::uint8_t>(m_link & (kLinkSource | kLinkAuxiliary));
  }

 protected:
  // The base step of CopyFrom: formula (deep copy) or small flags.
  void CopyLinkFrom(const CMVLinkProperty& source);

 private:
  // The low bits of m_link: the two small flags of a cell without a formula
  // and the evaluation mark; then the owned formula's address. With an
  // address, bit 0 marks shared code: the formula flags are then in the top
  // byte, and the bits between hold the code's link index with the owner's
  // address, or with bit 1 set a CMVSharedParameters block's, or 0 with a
  // CMVSharedFormula's. Most shared code takes no parameters, and a record
  // of its own would double a cell's size; cells taking the same parameters
  // share a block.
  static constexpr std::uintptr_t kLinkSource = 0x01;
  static constexpr std::uintptr_t kLinkAuxiliary = 0x02;
  static constexpr std::uintptr_t kInEvaluation = 0x04;
  static constexpr std::uintptr_t kTagBits = 0x07;
  static constexpr std::uintptr_t kSharedLink = 0x01;
  static constexpr std::uintptr_t kParametersLink = 0x02;  // with kSharedLink and a link index
  // User addresses are below 2^47.
  static constexpr std::uintptr_t kAddressBits = ((std::uintptr_t{1} << 47) - 1) & ~kTagBits;
  static constexpr int kIndexShift = 47;
  static constexpr std::uintptr_t kIndexBits = std::uintptr_t{0x1FF} << kIndexShift;
  static constexpr int kFlagShift = 56;
  static_assert(sizeof(std::uintptr_t) == 8 && CMVSharedCode::kLinkIndices == (kIndexBits >> kIndexShift) + 1,
                "the link word holds an address, a link index and the flags");
  static_assert(alignof(CMVFormula) > kTagBits && alignof(CMVSharedFormula) > kTagBits &&
                    alignof(CMVSharedParameters) > kTagBits,
                "formula addresses must leave the tag bits free");

  // Serialize for a cell with a formula: writing it, and reading it once
  // the presence byte said there is one.
  mv::Status WriteStoredFormula(mv::ObjectStream& ar);
  mv::Status ReadStoredFormula(mv::ObjectStream& ar);
  // The cell's own formula (null for none or a shared one).
  CMVFormula* Formula() const {
    return (m_link & kSharedLink) ? nullptr : reinterpret_cast<CMVFormula*>(m_link & ~kTagBits);
  }
  bool IsShared() const { return (m_link & kSharedLink) && (m_link & kAddressBits); }
  // For a sharing cell (IsShared): its flags, its code, the object the
  // code resolves on (null for code with parameters), its record (null
  // for code named in place) and, for code with parameters, their values.
  std::uint8_t SharedFlags() const { return static_cast<std::uint8_t>(m_link >> kFlagShift); }
  void SetSharedFlags(std::uint8_t flags) {
    m_link = (m_link & ~(std::uintptr_t{0xFF} << kFlagShift)) | std::uintptr_t{flags} << kFlagShift;
  }
  CMVSharedFormula* SharedRecord() const {
    return (m_link & kIndexBits) ? nullptr : reinterpret_cast<CMVSharedFormula*>(m_link & kAddressBits);
  }
  const CMVSharedCode* SharedCode() const {
    if (!IsShared()) return nullptr;
    if (const std::uintptr_t index = m_link & kIndexBits)
      return &CMVSharedCode::AtLinkIndex(static_cast<std::uint16_t>(index >> kIndexShift));
    return SharedRecord()->code;
  }
  // In line: a reader asks it of every cell it binds (HoldsCodeAsRead).
  CMVSIOwner* SharedOwner() const {
    if ((m_link & kIndexBits) == 0) return RecordOwner();
    return (m_link & kParametersLink) ? nullptr : reinterpret_cast<CMVSIOwner*>(m_link & kAddressBits);
  }
  CMVSIOwner* RecordOwner() const;  // SharedOwner of a cell holding a record
  const std::uint64_t* SharedValues() const {
    return (m_link & kIndexBits) ? Block(m_link)->Values() : SharedRecord()->Parameters();
  }
  // The parameters block a link word of that form names.
  static CMVSharedParameters* Block(std::uintptr_t link) {
    return reinterpret_cast<CMVSharedParameters*>(link & kAddressBits);
  }
  std::uint8_t FormulaFlags() const {
    if (const CMVFormula* formula = Formula()) return formula->GetFlags();
    return IsShared() ? SharedFlags() : 0;
  }
  // The link word of shared `code` (whose use it holds) on `owner` with
  // `flags` and, for code that takes them, `parameters`: in the block of
  // `alike` when that holds the same values.
  static std::uintptr_t SharedLink(const CMVSharedCode& code, CMVSIOwner& owner, std::uint8_t flags,
                                   const std::uint64_t* parameters, const CMVLinkProperty* alike = nullptr);
  // Frees what `link`, a former link word, owns.
  static void FreeLink(std::uintptr_t link);
  bool HasFormulaFlag(std::uint8_t bit) const { return (FormulaFlags() & bit) != 0; }
  // Gives a sharing cell code of its own again, bound on its object.
  void Unshare() const;
  // Makes `formula` (owned from now on, may be null) the cell's formula,
  // deleting the previous one; the small flags become `linkFlags`.
  void ReplaceFormula(CMVFormula* formula, std::uintptr_t linkFlags);
  // Makes `target` (an own formula's address, or a shared one's with
  // kSharedLink) the cell's link, freeing the previous one.
  void SetLink(std::uintptr_t target, std::uintptr_t linkFlags);
  void EvaluateShared();
  // A new empty formula with room for `room` items carrying the cell's
  // source and auxiliary flags.
  CMVFormula& StartFormula(std::size_t room = 0);
  bool TestFlag(std::uint8_t formulaBit, std::uintptr_t linkBit) const {
    return HasFormula() ? HasFormulaFlag(formulaBit) : (m_link & linkBit) != 0;
  }
  void ChangeFlag(std::uint8_t formulaBit, std::uintptr_t linkBit, bool on);

  // The formula and the small flags in one word: cells are the bulk of a
  // shape's memory, and a separate flag byte would pad every cell by 8 bytes.
  // Mutable: GetFormula of a sharing cell makes its code its own.
  mutable std::uintptr_t m_link = 0;
};

class CMVRefProperty : public CMVProperty {
 public:
  bool IsKindOf(int typeCode) const override {
    return typeCode == mv::type::kRefProperty || CMVProperty::IsKindOf(typeCode);
  }
  int GetTypeCode() const override { return mv::type::kRefProperty; }

  MV_COLOR GetColor() const override;
  std::u16string GetFormulaText() const override;
  void SetColor(const MV_COLOR& v) override { SetLong(v.GetNumber()); }

  bool IsInEvaluation() const override { return false; }
  void SetInEvaluation() override {}
  void ClearInEvaluation() override {}
  bool HasFormula() const override { return false; }
  bool IsLocked() const override { return false; }
  CMVFormula* GetFormula() const override { return nullptr; }
  bool IsSource() const override { return (m_flags & 1u) != 0; }
  void SetSource() override { m_flags |= 1u; }
  void ClearSource() override { m_flags &= ~1u; }
  bool IsAuxiliary() const override { return false; }
  void SetAuxiliary() override {}
  void ClearAuxiliary() override {}
  bool FormulaUses(std::int32_t) const override { return false; }
  void SetValid() override {}
  void Invalidate() override {}
  bool IsValid() const override { return true; }
  bool IsGuarded() const override { return false; }
  void Evaluate() override {}
  void CopyFrom(const CMVProperty&) override {}
  // A computed value is never stored in a reference cell.
  void AssignValue(MVValue&) override {}
  // Copies the value (not the flags) of a cell of the same class.
  virtual void CopyValueFrom(const CMVProperty& source) = 0;

 private:
  std::uint32_t m_flags = 0;  // bit 0: source
};
