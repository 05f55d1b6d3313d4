// Deleting cells from the dependency graph: N owners of four cells each,
// two reading the owner's own width and one reading a cell of the page that
// every owner reads (the fan-out a page size or a style gives). Every cell
// is queued in an open transaction, as cells of shapes deleted by an edit
// are. Items are owners removed; the time per item must not grow with N.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/dependency_graph.h"
#include "core/mv_property.h"
#include "core/property_cells.h"
#include "core/si_owner.h"

namespace {

class CellOwner final : public CMVSIOwner {
 public:
  mv::Status Serialize(mv::ObjectStream&) override { return mv::Status::Ok(); }
  CMVDoubleProp cells[4];
};

struct Drawing {
  CMVSIOwner* page = nullptr;
  CMVDoubleProp pageWidth;
  std::unique_ptr<CellOwner> pageOwner = std::make_unique<CellOwner>();
  std::vector<std::unique_ptr<CellOwner>> owners;
};

std::unique_ptr<Drawing> Build(CMVDependencyGraph& graph, std::size_t count) {
  auto drawing = std::make_unique<Drawing>();
  drawing->owners.reserve(count);
  graph.Begin();
  for (std::size_t i = 0; i < count; ++i) {
    auto owner = std::make_unique<CellOwner>();
    CMVDoubleProp* c = owner->cells;
    for (int k = 1; k < 4; ++k) c[k].EnsureLinkState();
    graph.Register(&c[0], owner.get(), &c[1], owner.get());
    graph.Register(&c[0], owner.get(), &c[2], owner.get());
    graph.Register(&drawing->pageWidth, drawing->pageOwner.get(), &c[3], owner.get());
    for (int k = 1; k < 4; ++k) graph.QueueRecalc(&c[k], owner.get());
    drawing->owners.push_back(std::move(owner));
  }
  return drawing;
}

// Each owner's formula cells unlinked one by one, then the owner removed.
void BM_DeleteOwners(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    CMVDependencyGraph graph;
    auto drawing = Build(graph, count);
    state.ResumeTiming();
    for (auto& owner : drawing->owners) {
      for (int k = 1; k < 4; ++k) graph.Unlink(&owner->cells[k], true);
      graph.RemoveOwner(owner.get(), false, nullptr);
    }
    state.PauseTiming();
    if (graph.GetSourceCount() != 0 || !graph.GetQueue().empty()) state.SkipWithError("cells left in the graph");
    drawing.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DeleteOwners)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Owners removed whole, their formulas going with them.
void BM_RemoveOwners(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    CMVDependencyGraph graph;
    auto drawing = Build(graph, count);
    state.ResumeTiming();
    for (auto& owner : drawing->owners) graph.RemoveOwner(owner.get(), true, nullptr);
    state.PauseTiming();
    if (graph.GetSourceCount() != 0 || !graph.GetQueue().empty()) state.SkipWithError("cells left in the graph");
    drawing.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RemoveOwners)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
