#include "core/mv_property.h"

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
  if (!m_formula) return kNoFormula;
  IMVFormulaEngine* engine = mv::GetFormulaEngine();
  return engine ? engine->ToText(*m_formula) : std::u16string();
}

void CMVLinkProperty::ChangeFlag(std::uint8_t formulaBit, std::uint8_t linkBit, bool on) {
  if (m_formula) {
    if (on) m_formula->SetFlag(formulaBit); else m_formula->ClearFlag(formulaBit);
  } else {
    m_linkFlags = on ? (m_linkFlags | linkBit) : (m_linkFlags & static_cast<std::uint8_t>(~linkBit));
  }
}

void CMVLinkProperty::Evaluate() {
  SetInEvaluation();
  if (m_formula && !m_formula->HasFlag(CMVFormula::kValid) && !m_formula->Items().empty()) {
    CMVFormula* formula = m_formula.get();
    IMVFormulaEngine* engine = mv::GetFormulaEngine();
    mv::SetValueError(0);
    MVValue result;
    if (engine) engine->Evaluate(*formula, *this, result);
    // The evaluation may have replaced the cell's formula (a formula setting
    // its own cell); only the formula that was evaluated is marked.
    if (m_formula.get() == formula) formula->SetFlag(CMVFormula::kValid);
    if (engine && mv::GetValueError() == 0) AssignValue(result);
  }
  ClearInEvaluation();
}

CMVFormula& CMVLinkProperty::EnsureLinkState() {
  if (m_formula) {
    m_formula->ClearFlag(CMVFormula::kGuarded);
    return *m_formula;
  }
  const bool source = IsSource(), auxiliary = IsAuxiliary();
  m_formula = std::make_unique<CMVFormula>();
  m_linkFlags = 0;
  if (source) m_formula->SetFlag(CMVFormula::kSource);
  if (auxiliary) m_formula->SetFlag(CMVFormula::kAuxiliary);
  return *m_formula;
}

CMVFormula& CMVLinkProperty::NewFormulaState() {
  const bool source = IsSource(), auxiliary = IsAuxiliary();
  if (m_formula && m_formula->HasFlag(CMVFormula::kGuarded)) return *m_formula;
  m_formula = std::make_unique<CMVFormula>();
  m_linkFlags = 0;
  if (source) m_formula->SetFlag(CMVFormula::kSource);
  if (auxiliary) m_formula->SetFlag(CMVFormula::kAuxiliary);
  return *m_formula;
}

void CMVLinkProperty::ReleaseLink() {
  if (!m_formula) return;
  const std::uint8_t flags = m_formula->GetFlags();
  m_formula.reset();
  m_linkFlags = 0;
  if (flags & CMVFormula::kSource) m_linkFlags |= kLinkSource;
  if (flags & CMVFormula::kAuxiliary) m_linkFlags |= kLinkAuxiliary;
}

bool CMVLinkProperty::FoldConstantFormula() {
  if (!m_formula || IsLocked() || m_formula->Size() != 1 || m_formula->HasFlag(CMVFormula::kNoDependencies)) {
    return false;
  }
  const MVFormulaItem& item = m_formula->Items()[0];
  if (item.opcode != mv::op::kOperand || !item.operand || item.operand->GetTag() >= MVValue::kObject) return false;
  MVValue constant = *item.operand;
  AssignValue(constant);
  ReleaseLink();
  return true;
}

void CMVLinkProperty::SetLongFromValue(const MVValue& value) { SetLong(value.GetInt()); }

void CMVLinkProperty::CopyLinkFrom(const CMVLinkProperty& source) {
  if (this == &source) return;
  ReleaseLink();
  if (source.m_formula) {
    m_formula = std::make_unique<CMVFormula>(*source.m_formula);
    m_linkFlags = 0;
  } else {
    m_linkFlags = source.m_linkFlags;
  }
}

mv::Status CMVLinkProperty::Serialize(mv::ObjectStream& ar) {
  if (!ar.IsLoading()) {
    const bool withCode = m_formula && !ar.IsEarlierGeneration();
    ar.Out().U8(withCode ? 1 : 0);
    if (withCode) mv::WriteFormula(ar, *m_formula);
    return mv::Status::Ok();
  }
  const std::uint8_t present = ar.In().U8();
  if (!ar.In().Ok()) return ar.Check();
  if (present == 0) return mv::Status::Ok();
  if (ar.IsEarlierGeneration()) return ar.In().Fail("formula code in a cell of the earlier file generation");
  const bool auxiliary = IsAuxiliary();
  CMVFormula& formula = EnsureLinkState();
  mv::Status status = mv::ReadFormula(ar, formula);
  if (auxiliary) SetAuxiliary();
  return status;
}

// ---------------------------------------------------------------------------
// CMVRefProperty

MV_COLOR CMVRefProperty::GetColor() const { return MV_COLOR(ColorCodeFromInteger(GetLong())); }

std::u16string CMVRefProperty::GetFormulaText() const { return kNoFormula; }
