#include "core/mv_property.h"

#include <iterator>
#include <memory>

#include "core/formula_engine.h"
#include "core/mv_opcodes.h"
#include "core/mv_value.h"
#include "core/object_stream.h"
#include "core/stored_forms.h"

namespace {
IMVFormulaEngine* g_engine = nullptr;
constexpr char16_t kNoFormula[] = u"No Formula";
}  // namespace

IMVFormulaEngine* mv::GetFormulaEngine() { return g_engine; }
void mv::SetFormulaEngine(IMVFormulaEngine* engine) { g_engine = engine; }

// ---------------------------------------------------------------------------
// CMVLinkProperty

MV_COLOR CMVLinkProperty::GetColor() const { return MV_COLOR(ColorCodeFromInteger(GetLong())); }

void CMVLinkProperty::SetColor(const MV_COLOR& v) { SetLong(v.GetNumber()); }

std::u16string CMVLinkProperty::GetFormulaText() const {
  const CMVFormula* formula = Formula();
  if (!formula) return kNoFormula;
  IMVFormulaEngine* engine = mv::GetFormulaEngine();
  return engine ? engine->ToText(*formula) : std::u16string();
}

void CMVLinkProperty::ChangeFlag(std::uint8_t formulaBit, std::uintptr_t linkBit, bool on) {
  if (CMVFormula* formula = Formula()) {
    if (on) formula->SetFlag(formulaBit); else formula->ClearFlag(formulaBit);
  } else {
    m_link = on ? (m_link | linkBit) : (m_link & ~linkBit);
  }
}

void CMVLinkProperty::ReplaceFormula(CMVFormula* formula, std::uintptr_t linkFlags) {
  CMVFormula* old = Formula();
  m_link = reinterpret_cast<std::uintptr_t>(formula) | (m_link & kInEvaluation) | (formula ? 0 : linkFlags);
  delete old;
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

CMVFormula& CMVLinkProperty::EnsureLinkState() {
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
  if (Formula() == nullptr) return StartFormula(room);
  CMVFormula& formula = EnsureLinkState();
  const MVFormulaItems& items = formula.Items();
  if ((items.IsLent() && items.capacity() >= room) || IsInEvaluation()) return formula;
  std::unique_ptr<CMVFormula> made = CMVFormula::Make(room);
  made->SetFlags(formula.GetFlags());
  ReplaceFormula(made.release(), 0);
  return *Formula();
}

CMVFormula& CMVLinkProperty::NewFormulaState() {
  CMVFormula* formula = Formula();
  if (formula && formula->HasFlag(CMVFormula::kGuarded)) return *formula;
  return StartFormula();
}

void CMVLinkProperty::ReleaseLink() {
  const CMVFormula* formula = Formula();
  if (!formula) return;
  const std::uint8_t flags = formula->GetFlags();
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
  } else {
    ReplaceFormula(nullptr, source.GetLinkFlags());
  }
}

mv::Status CMVLinkProperty::Serialize(mv::ObjectStream& ar) {
  if (!ar.IsLoading()) {
    const CMVFormula* formula = Formula();
    const bool withCode = formula && !ar.IsEarlierGeneration();
    ar.Out().U8(withCode ? 1 : 0);
    if (withCode) {
      ar.NoteFormula(*this);
      mv::WriteFormula(ar, *formula);
    }
    return mv::Status::Ok();
  }
  const std::uint8_t present = ar.In().U8();
  if (!ar.In().Ok()) return ar.Check();
  if (present == 0) return mv::Status::Ok();
  if (ar.IsEarlierGeneration()) return ar.In().Fail("formula code in a cell of the earlier file generation");
  const bool auxiliary = IsAuxiliary();
  // Room for the stored items in the formula's own block: reading them into
  // a block apart and fitting them after binding cost two more allocations
  // and a copy per formula, at a large drawing's hundreds of thousands.
  CMVFormula& formula = EnsureLinkState(mv::StoredFormulaSize(ar));
  mv::Status status = mv::ReadFormula(ar, formula);
  if (auxiliary) SetAuxiliary();
  if (status.ok()) ar.NoteFormula(*this);
  return status;
}

// ---------------------------------------------------------------------------
// CMVRefProperty

MV_COLOR CMVRefProperty::GetColor() const { return MV_COLOR(ColorCodeFromInteger(GetLong())); }

std::u16string CMVRefProperty::GetFormulaText() const { return kNoFormula; }
