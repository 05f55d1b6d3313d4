#include "formula/formula_compiler.h"

#include <algorithm>
#include <iterator>
#include <new>
#include <utility>

#include "core/dependency_graph.h"
#include "core/formula_compiler.h"
#include "core/mv_property.h"
#include "core/mv_value.h"
#include "core/si_owner.h"
#include "core/util/units.h"

CMVTableCompiler::~CMVTableCompiler() { m_scanner.Release(); }

bool CMVTableCompiler::Run(std::u16string_view text, CMVFormula& formula, CMVSIOwner* owner) {
  ClearReferences();
  m_placed.clear();
  m_found = {};
  m_formula = &formula;
  m_owner = owner;
  m_current = owner;
  m_pathTarget = nullptr;
  m_error = 0;
  m_dependencyMode = false;
  // The code is emitted into the compiler's own roomy list and then copied
  // into the formula's in one piece: no list grows item by item, and a
  // formula holds no more room than its code takes.
  MVFormulaItems& items = formula.Items();
  items.clear();
  m_code.clear();
  formula.ClearFlag(CMVFormula::kUnbound);
  formula.ClearFlag(CMVFormula::kLocked);
  formula.ClearFlag(CMVFormula::kSyntaxError);
  int parse = 1;
  try {
    m_scanner.SetText(text);
    parse = mv::ParseFormula(*this);
  } catch (const std::bad_alloc&) {
    // Out of memory while scanning or emitting fails this compilation only.
    parse = 1;
  }
  try {
    items.assign(std::make_move_iterator(m_code.begin()), std::make_move_iterator(m_code.end()));
  } catch (const std::bad_alloc&) {
    items.clear();
    parse = 1;
  }
  m_code.clear();
  if (parse != 0) formula.SetFlag(CMVFormula::kSyntaxError);
  m_dependencyMode = false;
  return parse == 0 && m_error == 0;
}

bool CMVTableCompiler::Compile(std::u16string_view text, CMVLinkProperty* cell, CMVSIOwner* owner, int number,
                               bool registerDependencies) {
  if (!cell) return false;
  return CompileFormula(text, cell, cell->EnsureLinkState(), owner, number, registerDependencies, true);
}

bool CMVTableCompiler::CompileFormula(std::u16string_view text, CMVLinkProperty* cell, CMVFormula& formula,
                                      CMVSIOwner* owner, int number, bool registerDependencies, bool fold) {
  return Finish(Run(text, formula, owner), cell, formula, owner, number, registerDependencies, fold);
}

bool CMVTableCompiler::BindStoredFormula(CMVLinkProperty* cell, CMVFormula& formula, CMVSIOwner* owner, int number,
                                         bool registerDependencies) {
  // Taken here: code that does not bind is compiled from its text, whose
  // outcome decides whether it shares.
  const bool share = !std::exchange(m_keepOwn, false);
  if (!Bind(formula, owner)) return false;
  return Finish(true, cell, formula, owner, number, registerDependencies, true, share);
}

bool CMVTableCompiler::BindCopy(const CMVFormula& code, CMVLinkProperty* cell, CMVSIOwner* owner, int number,
                                bool registerDependencies) {
  if (cell == nullptr) return false;
  // Bound aside first, so that code that does not bind leaves the cell as it was.
  m_copy.Items() = code.Items();
  m_copy.SetFlags(CMVFormula::kUnbound);
  if (!Bind(m_copy, owner)) return false;
  if (CMVDependencyGraph* graph = owner->GetDependencyGraph(); graph != nullptr && cell->HasFormula()) {
    graph->Unlink(cell, true);
  }
  // Into a formula with room for the code in its own block; the copy keeps
  // its own room for the next.
  MVFormulaItems& copied = m_copy.Items();
  CMVFormula& formula = cell->EnsureLinkState(copied.size());
  formula.Items().assign(std::make_move_iterator(copied.begin()), std::make_move_iterator(copied.end()));
  copied.clear();
  formula.ClearFlag(CMVFormula::kUnbound);
  formula.ClearFlag(CMVFormula::kSyntaxError);
  formula.ClearFlag(CMVFormula::kLocked);
  if (code.HasFlag(CMVFormula::kLocked)) formula.SetFlag(CMVFormula::kLocked);
  return Finish(true, cell, formula, owner, number, registerDependencies, true);
}

bool CMVTableCompiler::Finish(bool result, CMVLinkProperty* cell, CMVFormula& formula, CMVSIOwner* owner, int number,
                              bool registerDependencies, bool fold, bool share) {
  if (!formula.HasFlag(CMVFormula::kGuarded) && owner && cell) owner->FormulaCompiled(cell, number);
  if (result && registerDependencies && !formula.HasFlag(CMVFormula::kNoDependencies) && owner && cell) {
    if (CMVDependencyGraph* graph = owner->GetDependencyGraph()) graph->Register(m_references, cell, owner);
  }
  m_formula = nullptr;  // the formula is the caller's, and folding or fitting may free it
  const CMVSharedCode* like = std::exchange(m_shareLike, nullptr);
  if (fold && cell && m_references.empty()) cell->FoldConstantFormula();
  if (fold && cell) cell->FitFormula();
  if (fold && share && cell && owner) cell->ShareFormula(*owner, like);
  m_lastReferences.swap(m_references);
  ClearReferences();
  return result;
}

bool CMVTableCompiler::CompileInto(std::u16string_view text, CMVFormula& formula, CMVSIOwner* owner) {
  const bool result = Run(text, formula, owner);
  m_formula = nullptr;
  m_lastReferences.swap(m_references);
  ClearReferences();
  return result;
}

void CMVTableCompiler::SetError(int code) {
  m_error = code;
  if (m_formula) m_formula->SetFlag(CMVFormula::kSyntaxError);
}

void CMVTableCompiler::FailStep(int code) { SetError(code); }

void CMVTableCompiler::ClearIdMap() { std::vector<std::pair<std::int32_t, std::int32_t>>().swap(m_idMap); }

void CMVTableCompiler::AddPastedId(std::int32_t oldId, std::int32_t newId) { m_idMap.emplace_back(oldId, newId); }

std::int32_t CMVTableCompiler::MapPastedId(std::int32_t id) const {
  for (const auto& [from, to] : m_idMap)
    if (from == id) return to;
  return id;
}

void CMVTableCompiler::EmitOp(std::int32_t opcode) { m_code.emplace_back(opcode); }

void CMVTableCompiler::EmitConstant(const MVValue& value) { EmitOperand(1) = value; }

void CMVTableCompiler::EmitConstant(MVValue&& value) { EmitOperand(1) = std::move(value); }

MVValue& CMVTableCompiler::EmitOperand(std::int32_t opcode) {
  return m_code.emplace_back(opcode).operand.emplace();
}

void CMVTableCompiler::EmitCellRef(CMVProperty* cell, int kind, int number) {
  if (!cell) {
    FailStep(kErrorNoCell);
    return;
  }
  EmitOperand(m_dependencyMode ? 10 : 1).SetCellRef(cell, static_cast<std::int16_t>(kind > 9 ? kind : kind + 10), number);
  NoteReference(cell);
}

void CMVTableCompiler::NoteReference(CMVProperty* cell) {
  if (!cell) {
    FailStep(kErrorNoCell);
    return;
  }
  AddReference(cell, m_current);
  m_current = m_owner;
}

void CMVTableCompiler::AddReference(CMVProperty* cell, CMVSIOwner* owner) {
  if (!cell) return;
  // A formula names the same cells again and again (a glue formula reads
  // each connection point twice): the graph takes each link once. Long
  // formulas leave the rest to the graph rather than search a long list.
  const std::uint64_t bit = std::uint64_t{1} << ((reinterpret_cast<std::uintptr_t>(cell) >> 3) & 63);
  if (m_references.size() <= kSearchedReferences && (m_referenceBits & bit) != 0) {
    for (const Reference& r : m_references)
      if (r.first == cell) return;
  }
  m_referenceBits |= bit;
  m_references.emplace_back(cell, owner);
}

CMVSIOwner* CMVTableCompiler::Find(std::int32_t step, std::int32_t id) {
  if (m_found.object && m_found.step == step && m_found.id == id) return m_found.object;
  CMVSIOwner* found = step == 9   ? m_owner->FindObjectById(id)
                      : step == 7 ? m_owner->FindServiceObjectById(id)
                                  : m_owner->FindShapeById(id);
  m_found = {step, id, found};
  return found;
}

bool CMVTableCompiler::FirstPlacementOf(CMVSIOwner* object) {
  if (std::find(m_placed.begin(), m_placed.end(), object) != m_placed.end()) return false;
  m_placed.push_back(object);
  return true;
}

void CMVTableCompiler::StepParent() {
  if (!m_current) return;
  CMVSIOwner* container = m_current->GetContainer();
  EmitOp(11);
  m_current = container;
  m_pathTarget = container;
  if (!container) FailStep(kErrorNoParent);
}

void CMVTableCompiler::StepChild(std::int32_t n) {
  if (!m_current) return;
  CMVSIOwner* child = m_current->GetChild(n);
  EmitOperand(6).SetInt(n);
  m_current = child;
  m_pathTarget = child;
  if (!child) FailStep(kErrorNoChild);
}

void CMVTableCompiler::StepObjectId(std::int32_t id) {
  if (!m_current) return;
  id = MapPastedId(id);
  CMVSIOwner* found = Find(9, id);
  EmitOperand(9).SetInt(id);
  m_current = found;
  m_pathTarget = found;
  if (!found) FailStep(kErrorNoObject);
}

void CMVTableCompiler::StepServiceId(std::int32_t id) {
  if (!m_current) return;
  CMVSIOwner* found = Find(7, id);
  EmitOperand(7).SetInt(id);
  m_current = found;
  m_pathTarget = found;
  if (!found) FailStep(kErrorNoService);
}

void CMVTableCompiler::StepShapeId(std::int32_t id) {
  if (!m_current) return;
  id = MapPastedId(id);
  CMVSIOwner* found = Find(8, id);
  EmitOperand(8).SetInt(id);
  m_current = found;
  m_pathTarget = found;
  if (!found) FailStep(kErrorNoShape);
}

void CMVTableCompiler::StepQualifier() {
  EmitOp(13);
  m_current = m_owner;
}

void CMVTableCompiler::ApplyUnit(int row) {
  auto& items = m_code;
  if (items.empty() || items.back().opcode != 1 || !items.back().operand ||
      items.back().operand->GetTag() > MVValue::kObject) {
    FailStep(kErrorGeneral);
    return;
  }
  MVValue& value = *items.back().operand;
  value.ChangeType(MVValue::kDouble);
  value.SetDouble(UnitsToDoc(value.GetDouble(), row));
  EmitOperand(5).SetShort(static_cast<std::int16_t>(row));
}

void CMVTableCompiler::BeginIfBranches() {
  EmitOp(3);
  EmitOp(4);
}

namespace {

// The nearest item with `opcode` and no operand before the last item.
MVFormulaItem* FindOpenItem(std::vector<MVFormulaItem>& items, int opcode) {
  for (std::size_t i = items.size() >= 1 ? items.size() - 1 : 0; i-- > 0;)
    if (items[i].opcode == opcode && !items[i].operand) return &items[i];
  return nullptr;
}

}  // namespace

void CMVTableCompiler::CloseIfValue() {
  auto& items = m_code;
  MVFormulaItem* open = FindOpenItem(items, 4);
  if (!open) {
    FailStep(kErrorGeneral);
    return;
  }
  open->operand.emplace().SetInt(static_cast<std::int32_t>(items.size() - 1));
}

void CMVTableCompiler::CloseIf() {
  auto& items = m_code;
  MVFormulaItem* open = FindOpenItem(items, 3);
  if (!open) {
    FailStep(kErrorGeneral);
    return;
  }
  const auto branchIndex = static_cast<std::int32_t>(open - items.data());
  open->operand.emplace().SetInt(static_cast<std::int32_t>(items.size() - 1));
  EmitOperand(4).SetInt(branchIndex);
}

CMVTableCompiler& mv::GetTableCompiler() {
  static CMVTableCompiler compiler;
  return compiler;
}

namespace {

// The shared compiler as the property core reaches it. A formula that is a
// single constant is folded into the cell's value, so callers look the
// formula up again after compiling.
class CompilerService final : public IMVFormulaCompiler {
 public:
  bool Compile(std::u16string_view text, CMVLinkProperty& cell, CMVFormula& formula, CMVSIOwner& owner,
               std::int32_t number, bool registerDependencies) override {
    return m_compiler.CompileFormula(text, &cell, formula, &owner, number, registerDependencies, true);
  }
  std::int32_t GetError() const override { return m_compiler.GetError(); }
  void SetError(std::int32_t code) override { m_compiler.SetError(code); }
  void ClearIdMap() override { m_compiler.ClearIdMap(); }
  bool BindStored(CMVLinkProperty& cell, CMVFormula& formula, CMVSIOwner& owner, std::int32_t number,
                  bool registerDependencies) override {
    return m_compiler.BindStoredFormula(&cell, formula, &owner, number, registerDependencies);
  }
  const std::vector<std::pair<CMVProperty*, CMVSIOwner*>>* GetLastBoundReferences() const override {
    return &m_compiler.GetLastReferences();
  }
  void ShareNextLike(const CMVSharedCode* code) override { m_compiler.ShareNextLike(code); }
  void KeepNextCodeOwn(bool own) override { m_compiler.KeepNextCodeOwn(own); }
  bool OpcodesBindAlike(std::int32_t a, std::int32_t b) const override { return CMVTableCompiler::OpcodesBindAlike(a, b); }

 private:
  // Found once: a file's cells reach the compiler through the service a few
  // times each, and each asking passed the shared compiler's guard.
  CMVTableCompiler& m_compiler = mv::GetTableCompiler();
};

}  // namespace

void mv::InstallFormulaCompiler() {
  static CompilerService service;
  SetFormulaCompiler(&service);
}
