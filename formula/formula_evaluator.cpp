#include "formula/formula_evaluator.h"

#include "core/formula_engine.h"
#include "core/mv_formula.h"
#include "core/mv_property.h"
#include "core/mv_value.h"
#include "core/mv_color.h"
#include "formula/formula_compiler.h"
#include "formula/opcode_table.h"

namespace mv {
namespace {

void ReadCell(const MVValue& ref, MVValue& result) {
  CMVProperty* cell = ref.GetCellRef();
  if (!cell) {
    result.Clear();
    return;
  }
  if (!cell->IsValid()) {
    // The cell's own evaluation starts from a clean error code; an error
    // already pending in this evaluation must survive it.
    const std::int32_t pending = GetValueError();
    cell->Evaluate();
    if (pending != 0 && GetValueError() == 0) SetValueError(pending);
  }
  switch (ref.GetTag() - MVValue::kCellRef) {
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

void OpValue(const CMVFormula& f, std::uint32_t& pos, MVValue& result) {
  const MVFormulaItem& item = f.Items()[pos];
  if (!item.operand) {
    result.Clear();
    return;
  }
  const MVValue& v = *item.operand;
  if (v.GetTag() <= MVValue::kObject) {
    result = v;
    return;
  }
  if (v.GetTag() < MVValue::kUnboundCellRef) return ReadCell(v, result);
  result.Clear();
}

std::int32_t IndexOperand(const MVFormulaItem& item) { return item.operand ? item.operand->GetInt() : -1; }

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
  EvaluateAt(f, jump ? IndexOperand(item) : static_cast<std::int32_t>(self + 1), result);
}

void OpJump(const CMVFormula& f, std::uint32_t& pos, MVValue& result) {
  const std::int32_t target = IndexOperand(f.Items()[pos]);
  pos = static_cast<std::uint32_t>(target);
  EvaluateItem(f, pos, result);
}

void OpPrevious(const CMVFormula& f, std::uint32_t& pos, MVValue& result) { EvaluateOperand(f, pos, result); }

void OpCopyOperand(const CMVFormula& f, std::uint32_t& pos, MVValue& result) {
  const MVFormulaItem& item = f.Items()[pos];
  if (item.operand) result = *item.operand;
  else result.Clear();
}

OperationHandler* BuildTable() {
  static OperationHandler table[kOpcodeCount];
  for (auto& h : table) h = OpEmpty;
  table[1] = OpValue;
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

OperationHandler* Table() {
  static OperationHandler* table = BuildTable();
  return table;
}

class FormulaEngine final : public IMVFormulaEngine {
 public:
  void Evaluate(CMVFormula& formula, CMVProperty&, MVValue& result) override { EvaluateFormula(formula, result); }
  void EvaluateItem(const CMVFormula& formula, std::uint32_t& position, MVValue& result) override {
    mv::EvaluateItem(formula, position, result);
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
  EvaluateItem(formula, pos, result);
}

void EvaluateItem(const CMVFormula& formula, std::uint32_t& position, MVValue& result) {
  const auto& items = formula.Items();
  while (position < items.size() && items[position].opcode >= 5 && items[position].opcode <= 13) --position;
  if (position >= items.size()) {
    result.Clear();
    return;
  }
  const std::int32_t opcode = items[position].opcode;
  if (opcode < 0 || opcode >= kOpcodeCount) {
    result.Clear();
    return;
  }
  Table()[opcode](formula, position, result);
}

void EvaluateOperand(const CMVFormula& formula, std::uint32_t& position, MVValue& result) {
  --position;
  EvaluateItem(formula, position, result);
}

void InstallFormulaEngine() {
  static FormulaEngine engine;
  Table();
  SetFormulaEngine(&engine);
  InstallFormulaCompiler();
}

}  // namespace mv
