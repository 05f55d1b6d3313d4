// Corner rounding runs on every cache rebuild of a shape with a corner
// radius, and on every route rebuild of a smart connector.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "model/geometry/corner_rounding.h"

namespace {

// A closed n-gon as section polylines: the start point, then one point per row.
std::vector<std::vector<MVDPoint>> Polygon(int n) {
  std::vector<std::vector<MVDPoint>> entries;
  for (int k = 0; k <= n; ++k) {
    const double a = 6.283185307 * k / n;
    entries.push_back({{1000 * std::cos(a), 1000 * std::sin(a)}});
  }
  return entries;
}

void BM_RoundSectionCorners(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<std::vector<MVDPoint>> original = Polygon(n);
  for (auto _ : state) {
    std::vector<std::vector<MVDPoint>> entries = original;
    mv::SectionPolylines list;
    for (auto& e : entries) list.push_back(&e);
    mv::RoundSectionCorners(list, true, 20);
    benchmark::DoNotOptimize(entries.back().data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RoundSectionCorners)->Range(4, 256);

void BM_RoundPolylineCorners(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<MVDPoint> route;
  for (int k = 0; k < n; ++k) route.push_back({100.0 * k, (k % 2) * 100.0});
  for (auto _ : state) {
    std::vector<MVDPoint> points = route;
    mv::RoundPolylineCorners(points, 20);
    benchmark::DoNotOptimize(points.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RoundPolylineCorners)->Range(4, 256);

}  // namespace
