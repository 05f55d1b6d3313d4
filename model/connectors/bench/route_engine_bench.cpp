// Routing one connector between two shapes across a grid of n x n shapes
// that all take part as obstacles: line generation, node building and the
// wave search together.
#include <benchmark/benchmark.h>

#include "model/connectors/route_engine.h"

namespace {

mv::RouteObstacle Obstacle(std::int32_t id, double x, double y, double w, double h, double clearance) {
  mv::RouteObstacle o;
  o.id = id;
  o.plain = {x, y, x + w, y + h};
  o.rect = {x - clearance, y - clearance, x + w + clearance, y + h + clearance};
  return o;
}

void BM_RouteAcrossGrid(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  constexpr double kPitch = 300, kSize = 120, kClearance = 40;
  std::size_t points = 0;
  for (auto _ : state) {
    mv::RouteEngine engine;
    // The end shape sits past the grid's far corner, the begin shape before its first.
    engine.obstacles.push_back(Obstacle(2, n * kPitch, n * kPitch, kSize, kSize, kClearance));
    engine.obstacles.push_back(Obstacle(1, -kPitch, -kPitch, kSize, kSize, kClearance));
    engine.endIndex = 0;
    engine.beginIndex = 1;
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < n; ++j) {
        engine.obstacles.push_back(Obstacle(10 + i * n + j, i * kPitch, j * kPitch, kSize, kSize, kClearance));
      }
    }
    engine.beginPoint = {-kPitch + kSize, -kPitch + kSize / 2};
    engine.endPoint = {n * kPitch, n * kPitch + kSize / 2};
    engine.area = mv::RouteRect::Spanning(engine.beginPoint, engine.endPoint);
    for (const mv::RouteObstacle& o : engine.obstacles) engine.area.Add(o.rect);
    engine.AddEdgeLines();
    engine.AddEndChannels(false);
    engine.AddNeighbourChannels();
    engine.AddEscape(true, 3, true);
    engine.AddEscape(false, 1, true);
    const std::vector<MVDPoint> path = engine.Solve();
    points = path.size();
    benchmark::DoNotOptimize(points);
  }
  state.counters["obstacles"] = static_cast<double>(n * n + 2);
  state.counters["route_points"] = static_cast<double>(points);
}
BENCHMARK(BM_RouteAcrossGrid)->Arg(2)->Arg(4)->Arg(8)->Arg(12)->Unit(benchmark::kMicrosecond);

}  // namespace
