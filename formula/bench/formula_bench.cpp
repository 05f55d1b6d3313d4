// Compiling formulas, recalculating a chain of dependent cells, and
// evaluating long stored formulas.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "core/mv_formula.h"
#include "core/mv_opcodes.h"
#include "core/mv_value.h"
#include "core/property_cells.h"
#include "core/si_owner.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"

namespace {

// An owner with one long Variables section: row i holds a chain link.
class ChainOwner : public CMVSIOwner {
 public:
  explicit ChainOwner(int rows) {
    for (int i = 0; i < rows; ++i) m_rows.push_back(std::make_unique<CMVDoubleProp>());
  }
  mv::Status Serialize(mv::ObjectStream&) override { return mv::Status::Ok(); }
  CMVDoubleProp& Row(int i) { return *m_rows[static_cast<std::size_t>(i)]; }
  CMVProperty* GetSingleCell(int n) override { return n == 1 ? &m_width : nullptr; }
  CMVProperty* GetRowCell(int n, int row) override {
    return n == 74 && row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[static_cast<std::size_t>(row)].get()
                                                                          : nullptr;
  }
  int GetRowCount(int n) const override { return n == 74 ? static_cast<int>(m_rows.size()) : 0; }

 private:
  CMVDoubleProp m_width;
  std::vector<std::unique_ptr<CMVDoubleProp>> m_rows;
};

// Each link reads the one before it: Variables.X(i) = Variables.X(i-1)*1.0001+1.
std::unique_ptr<ChainOwner> MakeChain(int length) {
  auto owner = std::make_unique<ChainOwner>(length);
  CMVTableCompiler compiler;
  owner->Row(0).SetDouble(1);
  for (int i = 1; i < length; ++i) {
    const std::string text = "Variables.X" + std::to_string(i) + "*1.0001+1";
    compiler.Compile(std::u16string(text.begin(), text.end()), &owner->Row(i), owner.get(), 74, false);
  }
  return owner;
}

void BM_Compile(benchmark::State& state) {
  const std::u16string corpus[] = {
      u"Width*2",
      u"_IF(Width>Variables.X2;_SQRT(Width*Width+Variables.Y1^2);0)",
      u"(Width+1 in)*0.5-_MAX(Variables.X1;3 mm)",
      u"_ROUND(_ATAN2(Variables.Y1;Width)*180/_PI();2)&\" deg\"",
      u"1+2*3-4/5",
  };
  ChainOwner owner(4);
  CMVTableCompiler compiler;
  CMVFormula formula;
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < count; ++i) benchmark::DoNotOptimize(compiler.CompileInto(corpus[i % 5], formula, &owner));
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_Compile)->Arg(100000)->Unit(benchmark::kMillisecond);

// Recalculation order: every link finds the one before it up to date.
void BM_RecalcChain(benchmark::State& state) {
  mv::InstallFormulaEngine();
  const int length = static_cast<int>(state.range(0));
  auto owner = MakeChain(length);
  for (auto _ : state) {
    for (int i = 1; i < length; ++i) owner->Row(i).Invalidate();
    for (int i = 1; i < length; ++i) owner->Row(i).Evaluate();
    benchmark::DoNotOptimize(owner->Row(length - 1).GetDouble());
  }
  state.SetItemsProcessed(state.iterations() * length);
}
BENCHMARK(BM_RecalcChain)->Arg(100000)->Unit(benchmark::kMillisecond);

// Reading the last link evaluates the whole chain on demand, recursively.
void BM_OnDemandChain(benchmark::State& state) {
  mv::InstallFormulaEngine();
  const int length = static_cast<int>(state.range(0));
  auto owner = MakeChain(length);
  for (auto _ : state) {
    for (int i = 1; i < length; ++i) owner->Row(i).Invalidate();
    owner->Row(length - 1).Evaluate();
    benchmark::DoNotOptimize(owner->Row(length - 1).GetDouble());
  }
  state.SetItemsProcessed(state.iterations() * length);
}
BENCHMARK(BM_OnDemandChain)->Arg(1000);

}  // namespace

// One formula of `terms` additions, 1+1+...+1, as a file may store it: short
// ones by plain recursion, long ones front to back.
void BM_LongFormula(benchmark::State& state) {
  mv::InstallFormulaEngine();
  const auto terms = static_cast<int>(state.range(0));
  CMVFormula formula;
  formula.Items().emplace_back(mv::op::kOperand, MVValue::Int(1));
  for (int i = 1; i < terms; ++i) {
    formula.Items().emplace_back(mv::op::kOperand, MVValue::Int(1));
    formula.Items().emplace_back(mv::op::kAdd);
  }
  MVValue result;
  for (auto _ : state) {
    mv::EvaluateFormula(formula, result);
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(formula.Size()));
}
BENCHMARK(BM_LongFormula)->Arg(16)->Arg(32)->Arg(1 << 10)->Arg(1 << 16);
