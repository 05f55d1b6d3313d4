// The change protocol of property owners: typed set operations, formula set
// and removal, and the notices that feed the dependency graph.
#include <iterator>
#include <type_traits>

#include "core/built_formula.h"
#include "core/dependency_graph.h"
#include "core/formula_compiler.h"
#include "core/formula_engine.h"
#include "core/mv_command.h"
#include "core/mv_formula.h"
#include "core/mv_property.h"
#include "core/si_owner.h"
#include "core/undo_manager.h"

namespace {

constexpr int kActionNumber = 102;  // Actions.Action never registers dependencies

CMVLinkProperty* AsLink(CMVProperty* cell) {
  return cell && cell->IsKindOf(mv::type::kLinkProperty) ? static_cast<CMVLinkProperty*>(cell) : nullptr;
}

// The common steps of the ten value setters: refuse locked cells, drop a
// formula, skip equal values, record, announce, store.
template <typename T, typename Read, typename Equal, typename Store>
bool SetValue(CMVSIOwner& owner, CMVProperty* cell, int number, const T& value, CMVUndoManager* undo,
              int commandType, Read read, Equal equal, Store store) {
  if (cell == nullptr || cell->IsLocked()) return false;
  if (cell->HasFormula()) {
    if (number == 0) number = owner.FindNumber(cell);
    (void)owner.RemoveFormula(undo, cell, number);
  }
  if constexpr (!std::is_same_v<Equal, std::nullptr_t>) {
    if (equal(read(*cell), value)) return false;
  }
  if (undo && commandType != 0) {
    undo->Add(std::make_unique<CMVCommand>(commandType, &owner,
                                           std::make_unique<MVValueRecord<decltype(read(*cell))>>(cell, read(*cell))));
  }
  owner.BeforeChange(cell);
  store(*cell, value);
  return true;
}

template <typename T>
bool Same(const T& a, const T& b) {
  return a == b;
}

}  // namespace

CMVDependencyGraph* CMVSIOwner::GetDependencyGraph() {
  CMVSIOwner* document = GetDocument();
  return document && document != this ? document->GetDependencyGraph() : nullptr;
}

IMVFormulaDocument* CMVSIOwner::GetFormulaDocument() {
  CMVSIOwner* document = GetDocument();
  return document && document != this ? document->GetFormulaDocument() : nullptr;
}

void CMVSIOwner::BeforeChange(CMVProperty* cell) {
  CMVDependencyGraph* graph = GetDependencyGraph();
  if (graph && graph->GetDepth() > 0) graph->NoteChange(cell, this);
}

void CMVSIOwner::AfterChange(CMVProperty* cell) {
  CMVDependencyGraph* graph = GetDependencyGraph();
  if (graph && graph->GetDepth() > 0) graph->QueueRecalc(cell, this);
}

void CMVSIOwner::RemoveFromGraph(CMVUndoManager* undo) {
  if (CMVDependencyGraph* graph = GetDependencyGraph()) graph->RemoveOwner(this, true, undo);
}

void CMVSIOwner::RemovePropertyFromGraph(CMVProperty* cell, CMVUndoManager* undo) {
  CMVDependencyGraph* graph = GetDependencyGraph();
  if (graph == nullptr || cell == nullptr) return;
  graph->Unlink(cell, true);
  graph->RemoveSource(cell, undo);
}

bool CMVSIOwner::SetDouble(CMVProperty* cell, int number, double value, CMVUndoManager* undo, int commandType) {
  return SetValue(*this, cell, number, value, undo, commandType, [](const CMVProperty& c) { return c.GetDouble(); },
                  Same<double>, [](CMVProperty& c, double v) { c.SetDouble(v); });
}

bool CMVSIOwner::SetFloat(CMVProperty* cell, int number, float value, CMVUndoManager* undo, int commandType) {
  return SetValue(*this, cell, number, value, undo, commandType, [](const CMVProperty& c) { return c.GetFloat(); },
                  Same<float>, [](CMVProperty& c, float v) { c.SetFloat(v); });
}

bool CMVSIOwner::SetBool(CMVProperty* cell, int number, bool value, CMVUndoManager* undo, int commandType) {
  return SetValue(*this, cell, number, value, undo, commandType, [](const CMVProperty& c) { return c.GetBool(); },
                  Same<bool>, [](CMVProperty& c, bool v) { c.SetBool(v); });
}

bool CMVSIOwner::SetByte(CMVProperty* cell, int number, std::uint8_t value, CMVUndoManager* undo, int commandType) {
  return SetValue(*this, cell, number, value, undo, commandType, [](const CMVProperty& c) { return c.GetByte(); },
                  Same<std::uint8_t>, [](CMVProperty& c, std::uint8_t v) { c.SetByte(v); });
}

bool CMVSIOwner::SetShort(CMVProperty* cell, int number, std::int16_t value, CMVUndoManager* undo, int commandType) {
  return SetValue(*this, cell, number, value, undo, commandType, [](const CMVProperty& c) { return c.GetShort(); },
                  Same<std::int16_t>, [](CMVProperty& c, std::int16_t v) { c.SetShort(v); });
}

bool CMVSIOwner::SetInt(CMVProperty* cell, int number, std::int32_t value, CMVUndoManager* undo, int commandType) {
  return SetValue(*this, cell, number, value, undo, commandType, [](const CMVProperty& c) { return c.GetInt(); },
                  Same<std::int32_t>, [](CMVProperty& c, std::int32_t v) { c.SetInt(v); });
}

bool CMVSIOwner::SetLong(CMVProperty* cell, int number, std::int32_t value, CMVUndoManager* undo, int commandType) {
  return SetValue(*this, cell, number, value, undo, commandType, [](const CMVProperty& c) { return c.GetLong(); },
                  Same<std::int32_t>, [](CMVProperty& c, std::int32_t v) { c.SetLong(v); });
}

bool CMVSIOwner::SetString(CMVProperty* cell, int number, std::u16string_view value, CMVUndoManager* undo,
                           int commandType) {
  return SetValue(*this, cell, number, value, undo, commandType, [](const CMVProperty& c) { return c.GetText(); },
                  nullptr, [](CMVProperty& c, std::u16string_view v) { c.SetText(v); });
}

bool CMVSIOwner::SetText(CMVProperty* cell, int number, std::u16string_view value, CMVUndoManager* undo,
                         int commandType) {
  return SetString(cell, number, value, undo, commandType);
}

bool CMVSIOwner::SetColor(CMVProperty* cell, int number, const MV_COLOR& value, CMVUndoManager* undo,
                          int commandType) {
  return SetValue(
      *this, cell, number, value, undo, commandType, [](const CMVProperty& c) { return c.GetColor(); },
      [](const MV_COLOR& a, const MV_COLOR& b) { return a.GetCode() == b.GetCode(); },
      [](CMVProperty& c, const MV_COLOR& v) { c.SetColor(v); });
}

std::unique_ptr<CMVCommand> CMVSIOwner::NewFormulaCommand(CMVProperty* cell, int number) {
  if (AsLink(cell) == nullptr) return nullptr;
  return std::make_unique<CMVCommand>(CMVCommand::kFormula, this,
                                      std::make_unique<MVFormulaRecord>(cell, number, cell->Clone()));
}

bool CMVSIOwner::SetFormula(CMVUndoManager* undo, CMVProperty* cell, int number, std::u16string_view text,
                            bool registerDependencies, bool checkDefault) {
  CMVLinkProperty* link = AsLink(cell);
  if (link == nullptr) return false;
  // The cell as it was, for putting it back on failure and for the undo
  // step; the step itself is made only when there is an undo to take it.
  std::unique_ptr<CMVProperty> saved = cell->Clone();
  CMVDependencyGraph* graph = GetDependencyGraph();
  if (link->HasFormula() && graph) graph->Unlink(link, true);
  CMVFormula& formula = link->EnsureLinkState();
  IMVFormulaCompiler* compiler = mv::GetFormulaCompiler();
  const bool compiled =
      compiler && compiler->Compile(text, *link, formula, *this, number, registerDependencies && number != kActionNumber);
  if (compiled) {
    // The compiler may have folded a constant into the cell's value and freed
    // the formula, so look it up again rather than using `formula`.
    CMVFormula* kept = checkDefault && link->HasFormula() ? link->GetFormula() : nullptr;
    if (kept && IsDefaultFormula(*kept, number)) kept->SetFlag(CMVFormula::kGuarded);
    if (kept) link->ShareFormula(*this);
    if (undo)
      undo->Add(std::make_unique<CMVCommand>(CMVCommand::kFormula, this,
                                             std::make_unique<MVFormulaRecord>(cell, number, std::move(saved))));
    return true;
  }
  // Put the cell back exactly as it was: the old formula with its own flags
  // and the old value, compiled and registered again.
  const std::int32_t error = compiler ? compiler->GetError() : 0;
  const CMVFormula* oldFormula = saved->GetFormula();
  const bool wasSource = link->IsSource();
  link->CopyFrom(*saved);
  if (graph) graph->Unlink(link, false);
  (void)RecompileFromText(link, number, nullptr);
  if (oldFormula && link->GetFormula()) {
    link->GetFormula()->SetFlags(oldFormula->GetFlags());
    if (wasSource) link->SetSource(); else link->ClearSource();
  } else if (oldFormula == nullptr && link->HasFormula()) {
    link->ReleaseLink();
  }
  if (compiler) compiler->SetError(error);
  // The restored formula carries the failure too, as the compiler flags
  // only the formula it is compiling.
  if (CMVFormula* restored = link->GetFormula()) restored->SetFlag(CMVFormula::kSyntaxError);
  return false;
}

bool mv::SetBuiltFormula(CMVSIOwner& owner, CMVUndoManager* undo, CMVProperty* cell, int number,
                         std::vector<MVFormulaItem> items, std::span<const std::pair<CMVProperty*, CMVSIOwner*>> reads) {
  CMVLinkProperty* link = AsLink(cell);
  if (link == nullptr) return false;
  if (undo) {
    if (auto command = owner.NewFormulaCommand(cell, number)) undo->Add(std::move(command));
  }
  CMVDependencyGraph* graph = owner.GetDependencyGraph();
  if (link->HasFormula() && graph) graph->Unlink(link, true);
  CMVFormula& formula = link->EnsureLinkState(items.size());
  formula.Items().assign(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
  for (const std::uint8_t bit : {CMVFormula::kUnbound, CMVFormula::kLocked, CMVFormula::kSyntaxError}) formula.ClearFlag(bit);
  if (!formula.HasFlag(CMVFormula::kGuarded)) (void)owner.FormulaCompiled(cell, number);
  if (graph && !formula.HasFlag(CMVFormula::kNoDependencies) && number != kActionNumber) graph->Register(reads, link, &owner);
  if (reads.empty()) link->FoldConstantFormula();
  link->FitFormula();
  link->ShareFormula(owner);
  return true;
}

bool CMVSIOwner::RemoveFormula(CMVProperty* cell, int number, int, CMVUndoManager* undo) {
  return RemoveFormula(undo, cell, number);
}

bool CMVSIOwner::RemoveFormula(CMVUndoManager* undo, CMVProperty* cell, int number) {
  CMVLinkProperty* link = AsLink(cell);
  if (link == nullptr || !link->HasFormula()) return false;
  if (undo && number != 0) {
    if (auto command = NewFormulaCommand(cell, number)) undo->Add(std::move(command));
  }
  if (CMVDependencyGraph* graph = GetDependencyGraph()) {
    graph->Unlink(link, true);
    if (graph->GetDepth() > 0) graph->AddPending(this);
  }
  link->ReleaseLink();
  return true;
}

bool CMVSIOwner::RemoveFormulaUnlessGuarded(CMVUndoManager* undo, CMVProperty* cell, int number) {
  if (cell == nullptr || !cell->HasFormula() || cell->IsGuarded()) return false;
  return RemoveFormula(undo, cell, number);
}

bool CMVSIOwner::RecompileFromText(CMVProperty* cell, int number, CMVUndoManager* undo) {
  CMVLinkProperty* link = AsLink(cell);
  if (link == nullptr || !link->HasFormula()) return false;
  std::unique_ptr<CMVCommand> command = undo ? NewFormulaCommand(cell, number) : nullptr;
  CMVFormula* formula = link->GetFormula();
  const bool hasItems = formula->Size() > 0;
  const bool unbound = UnbindReferences(formula);
  IMVFormulaEngine* engine = mv::GetFormulaEngine();
  IMVFormulaCompiler* compiler = mv::GetFormulaCompiler();
  if (unbound && hasItems && engine && compiler) {
    const std::u16string text = engine->ToText(*formula);
    CMVFormula& target = link->EnsureLinkState();
    if (compiler->Compile(text, *link, target, *this, number, number != kActionNumber)) {
      return FormulaCompiled(cell, number);
    }
    if (undo && command) undo->Add(std::move(command));
  } else if (undo && command && hasItems) {
    undo->Add(std::move(command));
  }
  return RemoveFormula(cell, number, 0, nullptr);
}

bool CMVSIOwner::BindStoredFormula(CMVProperty* cell, int number) {
  CMVLinkProperty* link = AsLink(cell);
  if (link == nullptr || !link->HasFormula()) return false;
  IMVFormulaCompiler* compiler = mv::GetFormulaCompiler();
  if (compiler != nullptr &&
      compiler->BindStored(*link, *link->GetFormula(), *this, number, number != kActionNumber)) {
    return true;
  }
  (void)RecompileFromText(cell, number, nullptr);
  return false;
}
