// Value conversion, arithmetic and comparison: the innermost loop of
// recalculation. Each case works through one million values.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/mv_value.h"
#include "core/property_cells.h"

namespace {

constexpr int kCount = 1000000;

std::vector<double> Inputs() {
  std::vector<double> v(kCount);
  for (int i = 0; i < kCount; ++i) v[i] = (i % 2001 - 1000) * 0.37;
  return v;
}

void BM_ConvertDoubleToInt(benchmark::State& state) {
  const std::vector<double> in = Inputs();
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (double d : in) {
      MVValue v = MVValue::Double(d);
      v.ChangeType(MVValue::kInt);
      sum += v.GetInt();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ConvertDoubleToInt)->Unit(benchmark::kMillisecond);

void BM_ConvertToText(benchmark::State& state) {
  const std::vector<double> in = Inputs();
  for (auto _ : state) {
    std::size_t length = 0;
    for (double d : in) {
      MVValue v = MVValue::Double(d);
      v.ChangeType(MVValue::kText);
      length += v.GetTextPtr()->size();
    }
    benchmark::DoNotOptimize(length);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_ConvertToText)->Unit(benchmark::kMillisecond);

void BM_AddMixed(benchmark::State& state) {
  const std::vector<double> in = Inputs();
  for (auto _ : state) {
    double sum = 0;
    for (int i = 0; i < kCount; ++i) {
      MVValue a = MVValue::Int(i);
      MVValue b = MVValue::Double(in[i]);
      a.Add(b);
      sum += a.GetDouble();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_AddMixed)->Unit(benchmark::kMillisecond);

void BM_AddInt(benchmark::State& state) {
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (int i = 0; i < kCount; ++i) {
      MVValue a = MVValue::Int(i);
      MVValue b = MVValue::Int(3);
      a.Add(b);
      sum += a.GetInt();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_AddInt)->Unit(benchmark::kMillisecond);

void BM_CompareDoubles(benchmark::State& state) {
  const std::vector<double> in = Inputs();
  for (auto _ : state) {
    int less = 0;
    for (int i = 0; i + 1 < kCount; ++i) {
      MVValue a = MVValue::Double(in[i]);
      MVValue b = MVValue::Double(in[i + 1]);
      a.Less(b);
      less += a.GetBool();
    }
    benchmark::DoNotOptimize(less);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_CompareDoubles)->Unit(benchmark::kMillisecond);

void BM_CellGetSet(benchmark::State& state) {
  const std::vector<double> in = Inputs();
  CMVIntProp cell;
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (double d : in) {
      MVValue v = MVValue::Double(d);
      cell.AssignValue(v);
      sum += cell.GetInt();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_CellGetSet)->Unit(benchmark::kMillisecond);

}  // namespace
