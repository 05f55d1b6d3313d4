#include "formula/formula_evaluator.h"

#include <algorithm>
#include <bit>
#include <span>
#include <vector>

#include "core/formula_engine.h"
#include "core/mv_formula.h"
#include "core/mv_property.h"
#include "core/mv_value.h"
#include "core/mv_color.h"
#include "core/mv_opcodes.h"
#include "core/shared_formula.h"
#include "core/si_owner.h"
#include "formula/formula_compiler.h"
#include "formula/formula_internal.h"
#include "formula/opcode_table.h"

namespace mv {
namespace {

[[gnu::always_inline]] inline const MVValue* OperandAt(const CMVFormula& f, std::uint32_t pos, MVValue& put);

// Reads `cell` as a reference of bound tag `tag` reads it. In line, with
// the valid test before the call that would make it: nearly every cell an
// evaluation reads is up to date.
[[gnu::always_inline]] inline void ReadCell(CMVProperty* cell, std::int16_t tag, MVValue& result) {
  if (!cell) {
    result.Clear();
    return;
  }
  if (!cell->IsValid()) BringCellUpToDate(cell);
  switch (tag - MVValue::kCellRef) {
    case MVValue::kByte: result.SetByte(cell->GetByte()); break;
    case MVValue::kBool: result.SetBool(cell->GetBool()); break;
    case MVValue::kShort: result.SetShort(cell->GetShort()); break;
    case MVValue::kInt: result.SetInt(cell->GetLong()); break;
    case MVValue::kFloat: result.SetFloat(cell->GetFloat()); break;
    case MVValue::kDouble: result.SetDouble(cell->GetDouble()); break;
    case MVValue::kText: result.SetText(cell->GetText()); break;
    case MVValue::kColor: result.SetColor(cell->GetColor()); break;
    default: result.Clear(); break;
  }
}

void OpEmpty(const CMVFormula&, std::uint32_t&, MVValue& result) { result.Clear(); }

// The value of an operand item's operand `v` as the cell's bound code holds
// it; `owner` is the object shared code is evaluated for.
[[gnu::always_inline]] inline void OperandValue(const MVValue& v, CMVSIOwner* owner, MVValue& result) {
  if (v.GetTag() <= MVValue::kObject) {
    result = v;
    return;
  }
  if (v.GetTag() < MVValue::kUnboundCellRef) return ReadCell(v.GetCellRef(), v.GetTag(), result);
  // Shared code reads the cells of the object it is evaluated for.
  if (owner != nullptr && v.GetTag() < MVValue::kUnboundObject) {
    return ReadCell(owner->GetCell(v.GetAux(), 0, 0), static_cast<std::int16_t>(v.GetTag() - 9), result);
  }
  result.Clear();
}

// A parameter's slot: the shared code's operand `operand` with `parameter`
// put in. A cell's address, the common parameter, and an object are read
// without the copy (ParameterValue).
[[gnu::noinline]] void PutParameterValue(const MVValue& operand, std::uint64_t parameter, CMVSIOwner* owner,
                                         MVValue& result) {
  MVValue put = operand;
  CMVSharedCode::PutParameter(put, parameter);
  OperandValue(put, owner, result);
}

[[gnu::always_inline]] inline void ParameterValue(const MVValue& operand, std::uint64_t parameter,
                                                  CMVSIOwner* owner, MVValue& result) {
  const std::int16_t tag = operand.GetTag();
  if (tag >= MVValue::kCellRef && tag < MVValue::kUnboundCellRef)
    return ReadCell(reinterpret_cast<CMVProperty*>(static_cast<std::uintptr_t>(parameter)), tag, result);
  // An object (a glue formula's own, read by each of its calls) is the
  // parameter itself, its whole payload.
  if (tag == MVValue::kObject) {
    result.SetObject(reinterpret_cast<CMVSIOwner*>(static_cast<std::uintptr_t>(parameter)));
    result.SetAux(operand.GetAux());
    return;
  }
  PutParameterValue(operand, parameter, owner, result);
}

std::int32_t IndexOperand(const CMVFormula& f, std::uint32_t pos) {
  MVValue put;
  const MVValue* operand = OperandAt(f, pos, put);
  return operand ? operand->GetInt() : -1;
}

void EvaluateAt(const CMVFormula& f, std::int32_t index, MVValue& result) {
  std::uint32_t at = static_cast<std::uint32_t>(index);
  EvaluateItem(f, at, result);
}

void OpBranch(const CMVFormula& f, std::uint32_t& pos, MVValue& result) {
  const MVFormulaItem& item = f.Items()[pos];
  const std::uint32_t self = pos;
  EvaluateOperand(f, pos, result);
  result.ChangeType(MVValue::kBool);
  const bool condition = result.GetBool();
  const bool jump = item.opcode == 2 ? condition : !condition;
  EvaluateAt(f, jump ? IndexOperand(f, self) : static_cast<std::int32_t>(self + 1), result);
}

void OpJump(const CMVFormula& f, std::uint32_t& pos, MVValue& result) {
  const std::int32_t target = IndexOperand(f, pos);
  pos = static_cast<std::uint32_t>(target);
  EvaluateItem(f, pos, result);
}

void OpPrevious(const CMVFormula& f, std::uint32_t& pos, MVValue& result) { EvaluateOperand(f, pos, result); }

void OpCopyOperand(const CMVFormula& f, std::uint32_t& pos, MVValue& result) {
  MVValue put;
  if (const MVValue* operand = OperandAt(f, pos, put)) result = *operand;
  else result.Clear();
}

OperationHandler* BuildTable() {
  static OperationHandler table[kOpcodeCount];
  for (auto& h : table) h = OpEmpty;
  // Operands (1) are read by Step itself.
  table[2] = OpBranch;
  table[3] = OpBranch;
  table[4] = OpJump;
  table[5] = OpPrevious;
  for (int op : {6, 7, 8, 9, 10, 11, 13}) table[op] = OpCopyOperand;
  table[12] = OpPrevious;
  for (int op = 127; op <= 165; ++op) table[op] = OpPrevious;
  RegisterMathOperations(table);
  RegisterTextOperations(table);
  RegisterReferenceOperations(table);
  RegisterDocumentOperations(table);
  return table;
}

[[gnu::always_inline]] inline OperationHandler* Table() {
  static OperationHandler* table = BuildTable();
  return table;
}

// --- One evaluation -----------------------------------------------------------
//
// Handlers reach their operands by evaluating the items before them, so plain
// evaluation nests once per operand level: a long chain such as 1+1+...+1
// nests once per item. Formulas longer than kDirectItems therefore first
// evaluate their items front to back (Plan), keeping each value with the
// start of its run; a handler then finds its operands done and nesting stays
// a few levels deep whatever the length. Branch and jump items stay for the
// root of their conditional, which finds both its condition and the chosen
// value done; the value not chosen is stepped over, so it is never evaluated.

// Formulas up to this many items evaluate by plain recursion.
constexpr std::size_t kDirectItems = 64;
// Plain recursion never nests deeper than the items it visits, each once; a
// deeper nesting means code that leads back into itself. Evaluations of a part
// of a long formula (the printer's) nest no deeper than this either.
constexpr std::uint32_t kMaxEvalNesting = 2048;
// The value error code for code that cannot produce its value.
constexpr std::int32_t kBadCode = 1;

struct DoneItem {
  MVValue value;
  std::uint32_t start = 0;  // first item of the run
  bool done = false;
};

// The evaluation of one formula running on this thread. A cell read during
// it evaluates its own formula as an evaluation of its own.
// The parameters of a cell whose shared code is evaluated in place: per
// item the parameter its operand takes (CMVSharedCode::ParameterAt).
struct Parameters {
  const std::uint8_t* at = nullptr;
  const std::uint64_t* values = nullptr;
  std::uint64_t code = 0;  // the shared code's Serial()
};

struct Evaluation {
  const CMVFormula* formula = nullptr;
  CMVSIOwner* owner = nullptr;              // shared code's object, else null
  Parameters parameters;                    // shared code's parameters, else none
  const OperationHandler* table = nullptr;  // fetched once, not per item
  std::uint64_t serial = 0;                 // CurrentEvaluation()
  std::vector<DoneItem>* done = nullptr;  // null: plain recursion
  std::uint32_t depth = 0;
  std::uint32_t limit = 0;
  bool broken = false;  // nesting passed the limit: the code loops
  Evaluation* outer = nullptr;
};

// Initial-exec: the static libraries are built position-independent for the
// wizards library, and the default model then calls the runtime, spilling
// the caller's registers, on every operand an evaluation reads.
thread_local Evaluation* t_evaluation [[gnu::tls_model("initial-exec")]] = nullptr;
thread_local std::uint64_t t_lastSerial [[gnu::tls_model("initial-exec")]] = 0;

// The operand of item `pos` of `f`, the formula a handler runs for, as the
// cell's bound code holds it: for a parameter's slot, the shared code's
// operand with the parameter put into `put`.
inline const MVValue* OperandAt(const CMVFormula& f, std::uint32_t pos, MVValue& put) {
  const MVValue* operand = f.Items()[pos].operand ? &*f.Items()[pos].operand : nullptr;
  const Parameters& parameters = t_evaluation->parameters;
  if (operand == nullptr || parameters.at == nullptr || parameters.at[pos] == CMVSharedCode::kNoParameter)
    return operand;
  put = *operand;
  CMVSharedCode::PutParameter(put, parameters.values[parameters.at[pos]]);
  return &put;
}

bool IsSteppedOver(std::int32_t opcode) { return opcode >= op::kUnit && opcode <= op::kQualifier; }

// The item an evaluation at `position` starts with: prefixes, units and
// parentheses are stepped over. Past the start for none.
std::uint32_t FirstEvaluated(std::span<const MVFormulaItem> items, std::uint32_t position) {
  while (position < items.size() && IsSteppedOver(items[position].opcode)) --position;
  return position;
}

// Reads the operand item at `position`. In line: most items evaluated are
// operands, and most of those plain constants or references read without a
// parameter.
[[gnu::always_inline]] inline void ReadOperand(const Evaluation& e, std::uint32_t position, MVValue& result) {
  const MVFormulaItem& item = e.formula->Items()[position];
  if (!item.operand) {
    result.Clear();
    return;
  }
  const Parameters& parameters = e.parameters;
  if (parameters.at != nullptr && parameters.at[position] != CMVSharedCode::kNoParameter)
    return ParameterValue(*item.operand, parameters.values[parameters.at[position]], e.owner, result);
  OperandValue(*item.operand, e.owner, result);
}

void Step(Evaluation& e, std::uint32_t& position, MVValue& result) {
  const auto& items = e.formula->Items();
  position = FirstEvaluated(items, position);
  if (position >= items.size()) {
    result.Clear();
    return;
  }
  if (e.done != nullptr && (*e.done)[position].done) {
    const DoneItem& item = (*e.done)[position];
    result = item.value;
    position = item.start;
    return;
  }
  const std::int32_t opcode = items[position].opcode;
  if (e.broken || opcode < 0 || opcode >= kOpcodeCount) {
    result.Clear();
    return;
  }
  if (e.depth >= e.limit) {
    e.broken = true;
    result.Clear();
    return;
  }
  // An operand is a leaf: a cell it brings up to date evaluates under an
  // evaluation of its own, so this one nests no deeper for it.
  if (opcode == op::kOperand) return ReadOperand(e, position, result);
  ++e.depth;
  e.table[opcode](*e.formula, position, result);
  --e.depth;
}

// Front-to-back evaluation of the items up to the root at `position`, for
// code laid out as the compiler lays it out. False when it is laid out
// otherwise; the plain recursion that follows then finds the values done
// here, so nothing is evaluated twice.
bool Plan(Evaluation& e, std::uint32_t& position, MVValue& result) {
  const std::uint32_t root = position;
  const auto& items = e.formula->Items();
  std::vector<DoneItem>& done = *e.done;
  // resume[i] > 0: item i starts a value the condition did not choose; go on there.
  std::vector<std::uint32_t> resume(items.size(), 0);
  for (std::uint32_t p = 0; p <= root && !e.broken;) {
    if (resume[p] != 0) {
      p = resume[p];
      continue;
    }
    const MVFormulaItem& item = items[p];
    if (IsSteppedOver(item.opcode) || (item.opcode == op::kIf && IndexOperand(*e.formula, p) > static_cast<std::int32_t>(p))) {
      ++p;  // evaluated by the item that uses it
      continue;
    }
    if (item.opcode == op::kBranchTrue || item.opcode == op::kBranchFalse) {
      // _IF(c; x; y): c, this branch (to the root of y), a jump to the root of
      // x, the run of x, the run of y, the root jump back to this branch.
      const std::uint32_t condition = p > 0 ? FirstEvaluated(items, p - 1) : static_cast<std::uint32_t>(items.size());
      const std::int32_t y = IndexOperand(*e.formula, p);
      const std::int32_t x = p + 1 < items.size() && items[p + 1].opcode == op::kIf ? IndexOperand(*e.formula, p + 1) : -1;
      if (condition >= items.size() || !done[condition].done || x <= static_cast<std::int32_t>(p + 1) || y <= x ||
          y >= static_cast<std::int32_t>(root)) {
        return false;
      }
      MVValue test = done[condition].value;
      test.ChangeType(MVValue::kBool);
      const bool toTarget = item.opcode == op::kBranchTrue ? test.GetBool() : !test.GetBool();
      if (toTarget)
        resume[p + 1] = static_cast<std::uint32_t>(x) + 1;  // skip the jump and x
      else
        resume[static_cast<std::uint32_t>(x) + 1] = static_cast<std::uint32_t>(y) + 1;  // skip y
      ++p;
      continue;
    }
    std::uint32_t start = p;
    MVValue value;
    Step(e, start, value);
    done[p] = DoneItem{std::move(value), start, true};
    ++p;
  }
  Step(e, position, result);
  return true;
}

// The first item of the run an evaluation at `position` covers, when that
// run is the whole code (started at the last item, as the entries start, it
// is); past the end otherwise.
std::uint32_t WholeRunStart(std::span<const MVFormulaItem> items, std::uint32_t position) {
  const std::uint32_t first = FirstEvaluated(items, position);
  if (first < items.size() && (std::size_t{position} + 1 == items.size() ||
                               FirstEvaluated(items, static_cast<std::uint32_t>(items.size() - 1)) == first))
    return first;
  return static_cast<std::uint32_t>(items.size());
}

// Evaluates the item at `position` as an evaluation of its own; `owner`
// for shared code, `parameters` for shared code with parameters.
void EvaluateFresh(const CMVFormula& formula, std::uint32_t& position, MVValue& result, CMVSIOwner* owner = nullptr,
                   Parameters parameters = {}) {
  Evaluation e;
  e.formula = &formula;
  e.owner = owner;
  e.parameters = parameters;
  e.table = Table();
  e.serial = ++t_lastSerial;
  e.outer = t_evaluation;
  const auto& items = formula.Items();
  // Only long code is planned, and only whole.
  const std::uint32_t whole = items.size() > kDirectItems ? WholeRunStart(items, position)
                                                          : static_cast<std::uint32_t>(items.size());
  struct Restore {
    Evaluation& e;
    ~Restore() { t_evaluation = e.outer; }
  } restore{e};
  t_evaluation = &e;
  if (whole < items.size()) {
    std::vector<DoneItem> done(items.size());
    e.done = &done;
    e.limit = kMaxEvalNesting;
    position = whole;
    if (!Plan(e, position, result) && !e.broken) Step(e, position, result);
    e.done = nullptr;
  } else {
    e.limit = static_cast<std::uint32_t>(std::min<std::size_t>(items.size(), kMaxEvalNesting));
    Step(e, position, result);
  }
  if (e.broken) {
    result.Clear();
    SetValueError(kBadCode);
  }
}

class FormulaEngine final : public IMVFormulaEngine {
 public:
  void Evaluate(CMVFormula& formula, CMVProperty&, MVValue& result) override { EvaluateFormula(formula, result); }
  void EvaluateShared(const CMVFormula& code, CMVSIOwner& owner, MVValue& result) override {
    if (code.Items().empty()) {
      result.Clear();
      return;
    }
    std::uint32_t pos = static_cast<std::uint32_t>(code.Items().size() - 1);
    EvaluateFresh(code, pos, result, &owner);
  }
  void EvaluateWithParameters(const CMVSharedCode& code, const std::uint64_t* parameters, std::uint8_t,
                              CMVProperty&, MVValue& result) override {
    const CMVFormula& items = code.Code();
    if (items.Items().empty()) {
      result.Clear();
      return;
    }
    std::uint32_t pos = static_cast<std::uint32_t>(items.Items().size() - 1);
    EvaluateFresh(items, pos, result, nullptr, Parameters{code.ParameterAt(), parameters, code.Serial()});
  }
  void EvaluateItem(const CMVFormula& formula, std::uint32_t& position, MVValue& result) override {
    EvaluateFresh(formula, position, result);
  }
  std::u16string ToText(const CMVFormula& formula) override { return FormulaToText(formula); }
};

}  // namespace

void EvaluateFormula(CMVFormula& formula, MVValue& result) {
  formula.SetFlag(CMVFormula::kValid);
  if (formula.Items().empty()) {
    result.Clear();
    return;
  }
  std::uint32_t pos = static_cast<std::uint32_t>(formula.Items().size() - 1);
  EvaluateFresh(formula, pos, result);
}

namespace {
// In line in both entries: handlers reach every operand through them.
[[gnu::always_inline]] inline void ContinueOrStart(const CMVFormula& formula, std::uint32_t& position,
                                                   MVValue& result) {
  Evaluation* e = t_evaluation;
  if (e == nullptr || e->formula != &formula) return EvaluateFresh(formula, position, result);
  // An operand where Step would find nothing to skip, no value done and
  // room to nest: what Step does for it, without its set-up.
  const auto& items = formula.Items();
  if (position < items.size() && items[position].opcode == op::kOperand && e->done == nullptr && !e->broken &&
      e->depth < e->limit) {
    ReadOperand(*e, position, result);
    return;
  }
  Step(*e, position, result);
}
}  // namespace

void EvaluateItem(const CMVFormula& formula, std::uint32_t& position, MVValue& result) {
  ContinueOrStart(formula, position, result);
}

void EvaluateOperand(const CMVFormula& formula, std::uint32_t& position, MVValue& result) {
  --position;
  ContinueOrStart(formula, position, result);
}

std::uint64_t CurrentEvaluation() { return t_evaluation != nullptr ? t_evaluation->serial : 0; }

void BringCellUpToDate(CMVProperty* cell) {
  if (cell == nullptr || cell->IsValid()) return;
  const std::int32_t pending = GetValueError();
  cell->Evaluate();
  if (pending != 0 && GetValueError() == 0) SetValueError(pending);
}

namespace {
thread_local std::uint64_t t_sideEffects [[gnu::tls_model("initial-exec")]] = 0;
}  // namespace

std::uint64_t FormulaSideEffects() { return t_sideEffects; }
void NoteFormulaSideEffect() { ++t_sideEffects; }

namespace {
// Shared codes last found alike but for their roots, with the same parameter
// slots, by serial, one pair per root opcode's low bits: the x and y cells of
// every glued begin hold the same two codes, those of every glued end two
// others, and shared code is immutable while it lives. Only the values of
// the parameters the items before the root read are then left to compare.
struct AlikeCodes {
  std::uint64_t ours = 0;
  std::uint64_t theirs = 0;
  std::uint32_t read = 0;  // bit per parameter index
};
static_assert(CMVSharedCode::kMaxParameters <= 32, "a parameter index is a bit of AlikeCodes::read");
thread_local AlikeCodes t_alikeCodes[4];
}  // namespace

bool HoldsEvaluatedCodeBut(const CMVProperty& cell, std::int32_t rootOpcode) {
  const Evaluation* e = t_evaluation;
  // Identifier-form code reads the cells of the object it is evaluated for,
  // which is not compared here.
  if (e == nullptr || e->owner != nullptr) return false;
  const auto& ours = e->formula->Items();
  const CMVLinkProperty* link =
      cell.IsKindOf(type::kLinkProperty) ? static_cast<const CMVLinkProperty*>(&cell) : nullptr;
  const CMVFormula* code = link != nullptr ? link->GetCodeLayout() : cell.GetCodeLayout();
  if (code == nullptr || code == e->formula || ours.empty() || code->Size() != ours.size() ||
      code->Items().back().opcode != rootOpcode)
    return false;
  const std::size_t before = ours.size() - 1;
  const CMVSharedCode* shared = link != nullptr ? link->GetSharedRecord() : nullptr;
  const Parameters& mine = e->parameters;
  AlikeCodes& alike = t_alikeCodes[rootOpcode & 3];
  std::uint32_t read = 0;
  if (shared != nullptr && mine.code != 0 && alike.ours == mine.code && alike.theirs == shared->Serial()) {
    read = alike.read;
  } else {
    // Only constants and references: evaluating them again reads the same.
    for (std::size_t i = 0; i < before; ++i)
      if (ours[i].opcode != op::kOperand && !IsSteppedOver(ours[i].opcode)) return false;
    if (!SameCode(std::span(code->Items().data(), before), std::span(ours.data(), before))) return false;
    if (mine.at == nullptr) return shared == nullptr;
    if (shared == nullptr || shared->ParameterAt() == nullptr) return false;
    const std::uint8_t* at = shared->ParameterAt();
    for (std::size_t i = 0; i < before; ++i) {
      if (at[i] != mine.at[i]) return false;
      if (at[i] != CMVSharedCode::kNoParameter) read |= std::uint32_t{1} << at[i];
    }
    if (mine.code != 0) alike = AlikeCodes{mine.code, shared->Serial(), read};
  }
  const std::uint64_t* values = link->GetSharedParameters();
  for (; read != 0; read &= read - 1) {
    const int k = std::countr_zero(read);
    if (values[k] != mine.values[k]) return false;
  }
  return true;
}

void InstallFormulaEngine() {
  static FormulaEngine engine;
  Table();
  SetFormulaEngine(&engine);
  InstallFormulaCompiler();
}

}  // namespace mv
