// Deleting cells from the dependency graph: N owners of four cells each,
// two reading the owner's own width and one reading a cell of the page that
// every owner reads (the fan-out a page size or a style gives). Every cell
// is queued in an open transaction, as cells of shapes deleted by an edit
// are. Items are owners removed; the time per item must not grow with N.
//
// Registering and changing a drawing's reads: N owners laid out as a
// file's boxes read, most formulas reading cells of their own object (the
// placement cells) and one reading the object before it, as a connector's
// end reads the shape it is glued to. Items are owners.
#include <benchmark/benchmark.h>

#include <memory>
#include <span>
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

// An object of placement cells and the formula cells that read them: eleven
// nodes and eleven links an object, all but one of the links reads of the
// object's own cells (a box drawing's graph after a file's open has about
// 13 nodes and 18 links an object, three in five of the links such reads).
class BoxOwner final : public CMVSIOwner {
 public:
  mv::Status Serialize(mv::ObjectStream&) override { return mv::Status::Ok(); }
  static constexpr int kPlacement = 4;  // width, height, pin x, pin y
  static constexpr int kFormulas = 8;
  CMVDoubleProp placement[kPlacement];
  CMVDoubleProp formulas[kFormulas];
};

std::vector<std::unique_ptr<BoxOwner>> MakeBoxOwners(std::size_t count) {
  std::vector<std::unique_ptr<BoxOwner>> owners;
  owners.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    owners.push_back(std::make_unique<BoxOwner>());
    for (CMVDoubleProp& cell : owners.back()->formulas) cell.EnsureLinkState();
  }
  return owners;
}

// Each owner's formulas: the first six read one or two of its size cells
// (local pin, geometry rows, text frame), the seventh its pin and a size
// cell, the last the pin of the owner before it.
void RegisterBoxReads(CMVDependencyGraph& graph, std::vector<std::unique_ptr<BoxOwner>>& owners) {
  BoxOwner* before = nullptr;
  for (auto& owner : owners) {
    BoxOwner& o = *owner;
    for (int k = 0; k < 6; ++k) {
      const CMVDependencyGraph::Entry size[] = {{&o.placement[k % 2], &o}, {&o.placement[(k + 1) % 2], &o}};
      graph.Register(std::span<const CMVDependencyGraph::Entry>(size, k < 4 ? 1 : 2), &o.formulas[k], &o);
    }
    const CMVDependencyGraph::Entry pin[] = {{&o.placement[2], &o}, {&o.placement[0], &o}};
    graph.Register(pin, &o.formulas[6], &o);
    if (before != nullptr) graph.Register(&before->placement[2], before, &o.formulas[7], &o);
    before = &o;
  }
}

void BM_RegisterBoxReads(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto owners = MakeBoxOwners(count);
    auto graph = std::make_unique<CMVDependencyGraph>();
    state.ResumeTiming();
    RegisterBoxReads(*graph, owners);
    state.PauseTiming();
    if (graph->GetSourceCount() != 3 * count) state.SkipWithError("sources missing");
    graph.reset();
    owners.clear();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RegisterBoxReads)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Every owner's width and pin changed in one transaction (a selection
// resized and moved): the walks find each change's readers, own and other.
void BM_ChangeBoxCells(benchmark::State& state) {
  const auto count = static_cast<std::size_t>(state.range(0));
  auto owners = MakeBoxOwners(count);
  CMVDependencyGraph graph;
  RegisterBoxReads(graph, owners);
  for (auto _ : state) {
    graph.Begin();
    for (auto& owner : owners) {
      graph.NoteChange(&owner->placement[0], owner.get());
      graph.NoteChange(&owner->placement[2], owner.get());
    }
    if (graph.GetPending().size() != count) state.SkipWithError("owners not noted");
    (void)graph.End();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ChangeBoxCells)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
