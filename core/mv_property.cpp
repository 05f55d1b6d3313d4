#include "core/mv_property.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <memory>
#include <vector>

#include "core/formula_engine.h"
#include "core/mv_opcodes.h"
#include "core/mv_value.h"
#include "core/object_stream.h"
#include "core/si_owner.h"
#include "core/stored_forms.h"

namespace {
IMVFormulaEngine* g_engine = nullptr;

constexpr char16_t kNoFormula[] = u"No Formula";
}  // namespace

void IMVFormulaEngine::EvaluateWithParameters(const CMVSharedCode& code, const std::uint64_t* parameters,
                                              std::uint8_t flags, CMVProperty& cell, MVValue& result) {
  const std::unique_ptr<CMVFormula> bound = code.Bind(parameters);
  bound->SetFlags(flags);
  Evaluate(*bound, cell, result);
}

IMVFormulaEngine* mv::GetFormulaEngine() { return g_engine; }
void mv::SetFormulaEngine(IMVFormulaEngine* engine) { g_engine = engine; }

// ---------------------------------------------------------------------------
// CMVLinkProperty

MV_COLOR CMVLinkProperty::GetColor() const { return MV_COLOR(ColorCodeFromInteger(GetLong())); }

void CMVLinkProperty::SetColor(const MV_COLOR& v) { SetLong(v.GetNumber()); }

std::u16string CMVLinkProperty::GetFormulaText() const {
  const CMVFormula* formula = Formula();
  if (!formula) formula = GetSharedCode();
  const std::unique_ptr<CMVFormula> bound = formula ? nullptr : CopySharedBoundCode();
  if (bound) formula = bound.get();
  if (!formula) return kNoFormula;
  IMVFormulaEngine* engine = mv::GetFormulaEngine();
  return engine ? engine->ToText(*formula) : std::u16string();
}

CMVFormula* CMVLinkProperty::GetFormula() const {
  Unshare();
  return Formula();
}

void CMVLinkProperty::ChangeFlag(std::uint8_t formulaBit, std::uintptr_t linkBit, bool on) {
  if (HasFormula()) {
    SetFormulaFlags(static_cast<std::uint8_t>(on ? FormulaFlags() | formulaBit : FormulaFlags() & ~formulaBit));
  } else {
    m_link = on ? (m_link | linkBit) : (m_link & ~linkBit);
  }
}

void CMVLinkProperty::ReplaceFormula(CMVFormula* formula, std::uintptr_t linkFlags) {
  SetLink(reinterpret_cast<std::uintptr_t>(formula), formula ? 0 : linkFlags);
}

void CMVLinkProperty::SetLink(std::uintptr_t target, std::uintptr_t linkFlags) {
  const std::uintptr_t old = m_link;
  m_link = target | (m_link & kInEvaluation) | linkFlags;
  // A cell without a formula, as each cell read is until it reads its own,
  // owns nothing to free.
  if ((old & ~kTagBits) != 0) FreeLink(old);
}

void CMVLinkProperty::FreeLink(std::uintptr_t link) {
  if ((link & kSharedLink) == 0) {
    delete reinterpret_cast<CMVFormula*>(link & ~kTagBits);
  } else if (const std::uintptr_t index = link & kIndexBits) {
    CMVSharedCode::DropUse(&CMVSharedCode::AtLinkIndex(static_cast<std::uint16_t>(index >> kIndexShift)));
    if (link & kParametersLink) CMVSharedParameters::DropUse(Block(link));
  } else {
    CMVSharedFormula::Free(reinterpret_cast<CMVSharedFormula*>(link & kAddressBits));
  }
}

std::uintptr_t CMVLinkProperty::SharedLink(const CMVSharedCode& code, CMVSIOwner& owner, std::uint8_t flags,
                                           const std::uint64_t* parameters, const CMVLinkProperty* alike) {
  const auto address = reinterpret_cast<std::uintptr_t>(&owner);
  const std::uintptr_t tail = kSharedLink | std::uintptr_t{flags} << kFlagShift;
  const std::size_t count = code.ParameterCount();
  if (count == 0 && (address & ~kAddressBits) == 0) {
    if (const std::uint16_t index = CMVSharedCode::LinkIndex(code); index != 0)
      return address | std::uintptr_t{index} << kIndexShift | tail;
  } else if (count > 0) {
    if (const std::uint16_t index = CMVSharedCode::LinkIndex(code); index != 0) {
      CMVSharedParameters* block = nullptr;
      if (alike != nullptr && (alike->m_link & kParametersLink) && alike->IsShared() &&
          Block(alike->m_link)->Holds(parameters, count)) {
        block = Block(alike->m_link);
        CMVSharedParameters::AddUse(*block);
      } else {
        block = CMVSharedParameters::Make(parameters, count);
      }
      const auto address = reinterpret_cast<std::uintptr_t>(block);
      assert((address & ~kAddressBits) == 0 && "heap addresses fit the link word");
      return address | std::uintptr_t{index} << kIndexShift | kParametersLink | tail;
    }
  }
  const auto record = reinterpret_cast<std::uintptr_t>(CMVSharedFormula::Make(code, owner, parameters));
  assert((record & ~kAddressBits) == 0 && "heap addresses fit the link word");
  return record | tail;
}

CMVSIOwner* CMVLinkProperty::RecordOwner() const {
  const CMVSharedFormula* record = SharedRecord();
  return record->code->ParameterCount() == 0 ? record->Owner() : nullptr;
}

void CMVLinkProperty::ShareFormula(CMVSIOwner& owner, const CMVSharedCode* like) {
  const CMVFormula* formula = Formula();
  if (formula == nullptr || IsInEvaluation()) return;
  std::uint64_t parameters[CMVSharedCode::kMaxParameters];
  const CMVSharedCode* code = CMVSharedCode::Share(*formula, owner);
  if (code == nullptr && like != nullptr) code = CMVSharedCode::ShareLike(*like, *formula, parameters);
  if (code == nullptr) code = CMVSharedCode::ShareWithParameters(*formula, parameters);
  if (code == nullptr) return;
  SetLink(SharedLink(*code, owner, formula->GetFlags(), parameters), 0);
}

void CMVLinkProperty::ShareEndsFormula(CMVSIOwner& owner) {
  const CMVFormula* formula = Formula();
  if (formula == nullptr || IsInEvaluation()) return;
  std::uint64_t parameters[CMVSharedCode::kMaxParameters];
  if (const CMVSharedCode* code = CMVSharedCode::ShareWithParameters(*formula, parameters, true))
    SetLink(SharedLink(*code, owner, formula->GetFlags(), parameters), 0);
}

void CMVLinkProperty::TakeSharedCode(const CMVSharedCode& code, CMVSIOwner& owner, std::uint8_t flags,
                                     const std::uint64_t* parameters, const CMVLinkProperty* alike) {
  assert((parameters != nullptr || code.ParameterCount() == 0) && "code with parameters needs their values");
  CMVSharedCode::AddUse(code);
  SetLink(SharedLink(code, owner, static_cast<std::uint8_t>(flags & ~CMVFormula::kUnbound), parameters, alike), 0);
}

bool CMVLinkProperty::SettleCodeAsRead(const CMVSIOwner& owner) {
  if (!HoldsCodeAsRead(owner)) return false;
  SetSharedFlags(static_cast<std::uint8_t>(SharedFlags() & ~CMVFormula::kUnbound));
  return true;
}

void CMVLinkProperty::Unshare() const {
  if (!IsShared()) return;
  const std::uint8_t flags = SharedFlags();
  std::unique_ptr<CMVFormula> own = CopySharedBoundCode();
  if (own == nullptr && (flags & CMVFormula::kUnbound) != 0) {
    // Code taken as read, not bound yet: the formula the cell's stored
    // items read into.
    own = CMVFormula::MakeCopy(SharedCode()->Code());
    own->SetFlags(flags);
  } else if (own == nullptr) {
    own = CMVFormula::MakeCopy(SharedCode()->Code());
    own->SetFlags(flags | CMVFormula::kUnbound);
    SharedOwner()->BindReferences(own.get());
  }
  const_cast<CMVLinkProperty*>(this)->ReplaceFormula(own.release(), 0);
}

CMVFormula& CMVLinkProperty::StartFormula(std::size_t room) {
  const bool source = IsSource(), auxiliary = IsAuxiliary();
  CMVFormula* formula = room > 0 ? CMVFormula::Make(room).release() : new CMVFormula();
  if (source) formula->SetFlag(CMVFormula::kSource);
  if (auxiliary) formula->SetFlag(CMVFormula::kAuxiliary);
  ReplaceFormula(formula, 0);
  return *formula;
}

void CMVLinkProperty::FitFormula() {
  CMVFormula* formula = Formula();
  if (formula == nullptr || formula->Items().IsLent() || formula->Size() == 0 || IsInEvaluation()) return;
  std::unique_ptr<CMVFormula> fitted = CMVFormula::Make(formula->Size());
  MVFormulaItems& items = formula->Items();
  fitted->Items().assign(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
  fitted->SetFlags(formula->GetFlags());
  ReplaceFormula(fitted.release(), 0);
}

void CMVLinkProperty::Evaluate() {
  SetInEvaluation();
  if (IsShared()) {
    EvaluateShared();
    ClearInEvaluation();
    return;
  }
  CMVFormula* formula = Formula();
  if (formula && !formula->HasFlag(CMVFormula::kValid) && !formula->Items().empty()) {
    IMVFormulaEngine* engine = mv::GetFormulaEngine();
    mv::SetValueError(0);
    MVValue result;
    if (engine) engine->Evaluate(*formula, *this, result);
    // The evaluation may have replaced the cell's formula (a formula setting
    // its own cell); only the formula that was evaluated is marked.
    if (Formula() == formula) formula->SetFlag(CMVFormula::kValid);
    if (engine && mv::GetValueError() == 0) AssignValue(result);
  }
  ClearInEvaluation();
}

// Without semantic interposition g++ inlines SharedCode()'s null branch into
// AddUse and warns of a write through it; a shared cell never takes it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
void CMVLinkProperty::EvaluateShared() {
  if (SharedFlags() & CMVFormula::kValid) return;
  IMVFormulaEngine* engine = mv::GetFormulaEngine();
  mv::SetValueError(0);
  MVValue result;
  // Valid from the start, as an own formula is: a cycle back into the
  // cell reads its value instead of evaluating it again. The evaluation may
  // replace the cell's formula: the code stays until it ends.
  const auto flags = static_cast<std::uint8_t>(SharedFlags() | CMVFormula::kValid);
  SetSharedFlags(flags);
  const CMVSharedCode* code = SharedCode();
  CMVSharedCode::AddUse(*code);
  if (const std::size_t count = code->ParameterCount(); count > 0) {
    // Evaluated in place, with the parameters copied: the cell's use of
    // its block goes with its formula.
    std::uint64_t parameters[CMVSharedCode::kMaxParameters];
    const std::uint64_t* held = SharedValues();
    std::copy(held, held + count, parameters);
    if (engine) engine->EvaluateWithParameters(*code, parameters, flags, *this, result);
  } else if (engine) {
    engine->EvaluateShared(code->Code(), *SharedOwner(), result);
  }
  CMVSharedCode::DropUse(code);
  if (engine && mv::GetValueError() == 0) AssignValue(result);
}
#pragma GCC diagnostic pop

CMVFormula& CMVLinkProperty::EnsureLinkState() {
  Unshare();
  if (CMVFormula* formula = Formula()) {
    // The formula coming is the caller's: a generated one's flags go,
    // keeping it out of the graph among them.
    if (formula->HasFlag(CMVFormula::kGuarded)) {
      formula->ClearFlag(CMVFormula::kGuarded);
      formula->ClearFlag(CMVFormula::kNoDependencies);
    }
    return *formula;
  }
  return StartFormula();
}

CMVFormula& CMVLinkProperty::EnsureLinkState(std::size_t room) {
  if (!HasFormula()) return StartFormula(room);
  if (IsShared()) {
    // The caller sets the items: shared code is not made the cell's own
    // only to be written over. An evaluation of it holds the code, not
    // the cell's record.
    std::unique_ptr<CMVFormula> made = CMVFormula::Make(room);
    made->SetFlags(SharedFlags());
    ReplaceFormula(made.release(), 0);
  }
  CMVFormula& formula = EnsureLinkState();
  const MVFormulaItems& items = formula.Items();
  if ((items.IsLent() && items.capacity() >= room) || IsInEvaluation()) return formula;
  std::unique_ptr<CMVFormula> made = CMVFormula::Make(room);
  made->SetFlags(formula.GetFlags());
  ReplaceFormula(made.release(), 0);
  return *Formula();
}

CMVFormula& CMVLinkProperty::NewFormulaState() {
  if (HasFormulaFlag(CMVFormula::kGuarded)) return *GetFormula();
  return StartFormula();
}

void CMVLinkProperty::ReleaseLink() {
  if (!HasFormula()) return;
  const std::uint8_t flags = FormulaFlags();
  std::uintptr_t linkFlags = 0;
  if (flags & CMVFormula::kSource) linkFlags |= kLinkSource;
  if (flags & CMVFormula::kAuxiliary) linkFlags |= kLinkAuxiliary;
  ReplaceFormula(nullptr, linkFlags);
}

bool CMVLinkProperty::FoldConstantFormula() {
  const CMVFormula* formula = Formula();
  if (!formula || IsLocked() || formula->Size() != 1 || formula->HasFlag(CMVFormula::kNoDependencies)) {
    return false;
  }
  const MVFormulaItem& item = formula->Items()[0];
  if (item.opcode != mv::op::kOperand || !item.operand || item.operand->GetTag() >= MVValue::kObject) return false;
  MVValue constant = *item.operand;
  AssignValue(constant);
  ReleaseLink();
  return true;
}

void CMVLinkProperty::SetLongFromValue(const MVValue& value) { SetLong(value.GetInt()); }

void CMVLinkProperty::CopyLinkFrom(const CMVLinkProperty& source) {
  if (this == &source) return;
  if (const CMVFormula* formula = source.Formula()) {
    ReplaceFormula(CMVFormula::MakeCopy(*formula).release(), 0);
  } else if (source.IsShared()) {
    // The copy reads the source object's cells, as a copy of bound code does.
    const std::uintptr_t link = source.m_link & ~kInEvaluation;
    if (link & kIndexBits) {
      CMVSharedCode::AddUse(*source.SharedCode());
      if (link & kParametersLink) CMVSharedParameters::AddUse(*Block(link));
      SetLink(link, 0);
    } else {
      SetLink(reinterpret_cast<std::uintptr_t>(CMVSharedFormula::MakeCopy(*source.SharedRecord())) |
                  (link & ~kAddressBits),
              0);
    }
  } else {
    ReplaceFormula(nullptr, source.GetLinkFlags());
  }
}

mv::Status CMVLinkProperty::WriteStoredFormula(mv::ObjectStream& ar) {
  const bool withCode = HasFormula() && !ar.IsEarlierGeneration();
  ar.Out().U8(withCode ? 1 : 0);
  if (!withCode) return mv::Status::Ok();
  // A writer that unbinds formulas on the object being written gets them
  // in identifier form, put together from the bound code as it stands.
  CMVSIOwner* owner = ar.WatchedOwner();
  if (owner != nullptr && !ar.WritesUnboundFor(*owner)) owner = nullptr;
  if (owner != nullptr && IsShared()) {
    const std::uint8_t cellFlags = SharedFlags();
    const auto flags = static_cast<std::uint8_t>(cellFlags | CMVFormula::kUnbound);
    const CMVSharedCode& code = *SharedCode();
    if (code.ParameterCount() == 0 && SharedOwner() == owner) {
      mv::WriteSharedCode(ar, code, flags);
      return mv::Status::Ok();
    }
    // Code with parameters is written as the cell's own would be, from its
    // bound code, whatever object it was shared on: the watch keeps each
    // code's bound items, for a cell to put only its parameters into (a
    // connector's four ends take turns).
    CMVFormula* bound = code.ParameterCount() > 0 ? ar.KeptBoundCode(code) : nullptr;
    if (bound != nullptr) {
      if (bound->Size() == 0) {
        code.BindInto(*bound, SharedValues(), cellFlags);
      } else {
        code.RebindInto(*bound, SharedValues(), cellFlags);
      }
      if (mv::WriteUnboundFormula(ar, *owner, *bound, flags)) return mv::Status::Ok();
    }
  }
  const CMVFormula* formula = GetFormula();
  const auto unbound = static_cast<std::uint8_t>(formula->GetFlags() | CMVFormula::kUnbound);
  if (owner == nullptr || formula->HasFlag(CMVFormula::kUnbound) ||
      !mv::WriteUnboundFormula(ar, *owner, *formula, unbound)) {
    mv::WriteFormula(ar, *formula);
  }
  return mv::Status::Ok();
}

mv::Status CMVLinkProperty::ReadStoredFormula(mv::ObjectStream& ar) {
  if (ar.IsEarlierGeneration()) return ar.In().Fail("formula code in a cell of the earlier file generation");
  const bool auxiliary = IsAuxiliary();
  // Room for the stored items in the formula's own block: reading them into
  // a block apart and fitting them after binding cost two more allocations
  // and a copy per formula, at a large drawing's hundreds of thousands.
  mv::StoredFormulaHead head;
  if (mv::Status s = mv::ReadFormulaHead(ar, head); !s.ok()) return s;
  // Bytes of code read before whose identifier form is interned: the cell
  // holds that code as read, unbound (kUnbound kept), where a formula of its
  // own would be made only to be given up when binding shares it.
  // The auxiliary mark goes into the flags taken as SetAuxiliary would put
  // it there, without its call through the cell's table.
  CMVSIOwner* owner = ar.WatchedOwner();
  if (const CMVSharedCode* code = owner != nullptr ? ar.RepeatedCode(head.flags, head.count) : nullptr) {
    const auto flags = static_cast<std::uint8_t>(auxiliary ? head.flags | CMVFormula::kAuxiliary : head.flags);
    SetLink(SharedLink(*code, *owner, flags, nullptr), 0);
    ar.NoteFormula(*this);
    return ar.Check();
  }
  const std::size_t from = ar.In().Offset();
  CMVFormula& formula = EnsureLinkState(static_cast<std::size_t>(head.count));
  if (ar.RepeatedItems(head.flags, head.count, formula)) {
    if (auxiliary) formula.SetFlag(CMVFormula::kAuxiliary);
    ar.NoteFormula(*this);
    return ar.Check();
  }
  mv::Status status = mv::ReadFormulaItems(ar, head, formula);
  if (auxiliary) SetAuxiliary();
  if (status.ok()) {
    ar.NoteFormula(*this);
    ar.CodeRead(from, head.flags, formula);
  }
  return status;
}

// ---------------------------------------------------------------------------
// CMVRefProperty

MV_COLOR CMVRefProperty::GetColor() const { return MV_COLOR(ColorCodeFromInteger(GetLong())); }

std::u16string CMVRefProperty::GetFormulaText() const { return kNoFormula; }
