// Flattening cost per row kind: the point caches are rebuilt after every
// geometry edit and on each recalculation of a shape.
#include <benchmark/benchmark.h>

#include <cmath>

#include "model/geometry/line_segment.h"
#include "model/geometry/spline_segment.h"

namespace {

void BM_FlattenArc(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  CMVStartSegment start(1, nullptr, {100, 0});
  CMVLineSegment row(kind, &start, {-100, 0});
  row.GetACell()->SetDouble(0);
  row.GetBCell()->SetDouble(kind == 8 ? 50 : 100);
  row.GetCCell()->SetDouble(2);
  row.GetDCell()->SetDouble(0.3);
  for (auto _ : state) {
    row.Flatten();
    benchmark::DoNotOptimize(row.GetPoints().data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FlattenArc)->Arg(4)->Arg(8);

void BM_FlattenSplinePiece(benchmark::State& state) {
  CMVSplineStart start(32, nullptr, {0, 0});
  start.GetACell()->SetDouble(10);
  CMVSplineSegment knot(16, &start, {100, 20});
  knot.GetACell()->SetDouble(80);
  for (auto _ : state) {
    knot.Flatten();
    benchmark::DoNotOptimize(knot.GetPoints().data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FlattenSplinePiece);

}  // namespace
