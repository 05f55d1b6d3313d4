// The side choice runs inside the recalculation for every automatically
// glued end whose side is not yet decided, and scans the connectors leaving
// the begin shape: a hub with many children is its worst case.
#include <benchmark/benchmark.h>

#include "model/connectors/tests/connector_fixture.h"

namespace {

void BM_ChooseSidesOfAHub(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  mv::testing::ConnectorScene scene;
  CMVConnectionTable& table = scene.document.table;
  scene.AddBox(1, 0, 0, 40, 20);
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t child = 2 + i, connector = 100000 + i;
    scene.AddBox(child, 60.0 * i - 30.0 * n, 200, 40, 20);
    table.SetBeginTarget(connector, 1);
    table.SetEndTarget(connector, child);
  }
  for (auto _ : state) {
    for (std::int32_t i = 0; i < n; ++i) {
      table.SetBeginSide(100000 + i, CMVConnectionTable::kSideNone);
      benchmark::DoNotOptimize(table.ChooseBeginSide(100000 + i));
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ChooseSidesOfAHub)->Range(4, 512);

// A long chain: each shape has two connections whatever the table's size, so
// the time per side must stay flat as the chain grows.
void BM_ChooseSidesOfAChain(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  mv::testing::ConnectorScene scene;
  CMVConnectionTable& table = scene.document.table;
  for (std::int32_t i = 0; i < n; ++i) {
    scene.AddBox(1 + i, 60.0 * (i % 100), 60.0 * (i / 100), 40, 20);
    if (i == 0) continue;
    table.SetBeginTarget(100000 + i, i);
    table.SetEndTarget(100000 + i, 1 + i);
  }
  for (auto _ : state) {
    for (std::int32_t i = 1; i < n; ++i) {
      table.SetBeginSide(100000 + i, CMVConnectionTable::kSideNone);
      benchmark::DoNotOptimize(table.ChooseBeginSide(100000 + i));
    }
  }
  state.SetItemsProcessed(state.iterations() * (n - 1));
}
BENCHMARK(BM_ChooseSidesOfAChain)->Range(64, 16 << 10);

void BM_GlueRecordLookups(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  CMVConnectionTable table;
  for (std::int32_t i = 0; i < n; ++i) {
    table.SetBeginTarget(2 * i, i);
    table.SetEndTarget(2 * i, i + 1);
  }
  for (auto _ : state) {
    std::int32_t sum = 0;
    for (std::int32_t i = 0; i < n; ++i) sum += table.GetEndTarget(2 * i);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_GlueRecordLookups)->Range(64, 64 << 10);

}  // namespace
