// The local-to-page mapping runs for every point drawn and hit-tested:
// through a chain of rotated owners, and with the unrotated shortcut.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "model/shapes/tests/placement_fixture.h"

namespace {

using mv::testing::Place;

struct Chain {
  explicit Chain(int depth, double angle) {
    CMVPaintOwner* owner = &page;
    for (int i = 0; i < depth - 1; ++i) {
      groups.push_back(std::make_unique<mv::testing::TestGroup>(owner));
      Place(*groups.back(), 100, 50, 200, 100, 100, 50, angle, i % 2 == 1, false);
      owner = groups.back().get();
    }
    leaf = std::make_unique<mv::testing::TestPlaced>(owner);
    Place(*leaf, 10, 20, 40, 30, 20, 15, angle);
  }
  ~Chain() {
    leaf.reset();
    while (!groups.empty()) groups.pop_back();
  }
  mv::testing::TestDocument document;
  mv::testing::TestPage page{&document};
  std::vector<std::unique_ptr<mv::testing::TestGroup>> groups;
  std::unique_ptr<mv::testing::TestPlaced> leaf;
};

void BM_LocalToWorld(benchmark::State& state) {
  Chain chain(static_cast<int>(state.range(0)), state.range(1) ? 0.3 : 0.0);
  constexpr int kPoints = 1000;
  for (auto _ : state) {
    MVDPoint sum{0, 0};
    for (int i = 0; i < kPoints; ++i) {
      MVDPoint p{i * 0.04, i * 0.03};
      chain.leaf->LocalToWorldPt(p);
      sum.x += p.x;
      sum.y += p.y;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
// depth (1 = on the page), rotated
BENCHMARK(BM_LocalToWorld)->Args({1, 0})->Args({1, 1})->Args({4, 1});

void BM_WorldBounds(benchmark::State& state) {
  Chain chain(3, 0.3);
  for (auto _ : state) benchmark::DoNotOptimize(chain.leaf->GetBoundsIn(nullptr));
}
BENCHMARK(BM_WorldBounds);

}  // namespace
