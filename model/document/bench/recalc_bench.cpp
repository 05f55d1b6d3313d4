// Recalculation through the change protocol: one cell that many formulas
// read (fan-out) and the head of a long chain, each changed inside one
// change bracket of the document. Items are dependent cells recalculated.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/mv_opcodes.h"
#include "model/document/mv_document.h"
#include "model/document/tests/test_formula_engine.h"

namespace {

// An owner of many double cells that lives in a document.
class CellBlock final : public CMVSIOwner {
 public:
  CellBlock(CMVDocument& document, std::size_t count)
      : m_document(document), m_cells(std::make_unique<CMVDoubleProp[]>(count)), m_count(count) {}
  mv::Status Serialize(mv::ObjectStream&) override { return mv::Status::Ok(); }
  CMVSIOwner* GetDocument() override { return &m_document; }
  CMVDoubleProp& Cell(std::size_t i) { return m_cells[i]; }
  std::size_t Count() const { return m_count; }

 private:
  CMVDocument& m_document;
  std::unique_ptr<CMVDoubleProp[]> m_cells;  // contiguous: registered in address order
  std::size_t m_count;
};

// cell := source + 1, compiled code bound to `source` and registered.
void AddOne(CMVDependencyGraph& graph, CellBlock& block, CMVDoubleProp& cell, CMVDoubleProp& source) {
  CMVFormula& formula = cell.EnsureLinkState();
  formula.Items().push_back(mv::testing::ReferenceItem(&source, 1));
  formula.Items().emplace_back(mv::op::kOperand, MVValue::Double(1));
  formula.Items().emplace_back(mv::op::kAdd);
  graph.Register(&source, &block, &cell, &block);
}

enum class Shape { kFanOut, kChain };

void RunRecalc(benchmark::State& state, Shape shape) {
  mv::testing::TestFormulaEngine engine;
  CMVDocument document;
  const auto count = static_cast<std::size_t>(state.range(0));
  CellBlock block(document, count + 1);
  CMVDependencyGraph& graph = *document.GetDependencyGraph();
  for (std::size_t i = 1; i <= count; ++i) {
    AddOne(graph, block, block.Cell(i), shape == Shape::kFanOut ? block.Cell(0) : block.Cell(i - 1));
  }
  double value = 0;
  for (auto _ : state) {
    document.BeginChange(false);
    (void)block.SetDouble(&block.Cell(0), 1, ++value, nullptr, 0);
    (void)document.EndChange(false);
    benchmark::DoNotOptimize(block.Cell(count).GetDouble());
  }
  if (graph.GetLastEvaluationCount() != count) state.SkipWithError("not every dependent was recalculated");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RecalcFanOut(benchmark::State& state) { RunRecalc(state, Shape::kFanOut); }
void BM_RecalcChain(benchmark::State& state) { RunRecalc(state, Shape::kChain); }

BENCHMARK(BM_RecalcFanOut)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecalcChain)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
