// Speed of the movie's hot paths: reducing outlines to quadratics, and
// defining, placing and serialising a page of objects.
#include <benchmark/benchmark.h>

#include <cmath>

#include "exchange/swf/flash_movie.h"

namespace {

void BM_ReduceOutline(benchmark::State& state) {
  const auto arcs = static_cast<int>(state.range(0));
  for (auto _ : state) {
    CFlashPath path;
    path.Add(std::make_unique<CFlashPoint>(0, 0));
    for (int i = 0; i < arcs; ++i) {
      path.Add(std::make_unique<CFlashArc>(300, 200, 0, 3.0, DoublePoint{300, 0}, DoublePoint{0, 0}, 0.3));
      path.Add(std::make_unique<CFlashCubic>(DoublePoint{0, 0}, DoublePoint{0, 400}, DoublePoint{400, 400},
                                             DoublePoint{400, 0}));
    }
    path.ArcsToQuadratics();
    path.CubicsToQuadratics();
    path.Chain();
    benchmark::DoNotOptimize(path.Count());
  }
  state.SetItemsProcessed(state.iterations() * arcs * 2);
}
BENCHMARK(BM_ReduceOutline)->Range(8, 512);

void BM_WritePage(benchmark::State& state) {
  const auto objects = static_cast<int>(state.range(0));
  std::size_t bytes = 0;
  for (auto _ : state) {
    CFlashMovie movie(2100, 2970, 0, 20, 1.0, 1.0, 1.0);
    auto owned = std::make_unique<CFlashFrame>();
    CFlashFrame* frame = owned.get();
    movie.AddFrame(std::move(owned), 0);
    frame->SetRoot(std::make_unique<CFlashGroup>());
    for (int i = 0; i < objects; ++i) {
      auto object = std::make_unique<CFlashObject>();
      CFlashObject& o = *object;
      frame->AddClip(std::move(object), frame->GetRoot());
      const double x = (i % 20) * 100.0, y = (i / 20) * 100.0;
      auto item = std::make_unique<CFlashPathItem>();
      item->GetPath().Add(std::make_unique<CFlashPoint>(x, y));
      for (int k = 1; k <= 8; ++k)
        item->GetPath().Add(std::make_unique<CFlashLine>(
            DoublePoint{x + 40 * std::cos((k - 1) * 0.785), y + 40 * std::sin((k - 1) * 0.785)},
            DoublePoint{x + 40 * std::cos(k * 0.785), y + 40 * std::sin(k * 0.785)}));
      o.AddPathItem(std::move(item));
      o.SetBounds(x - 40, y - 40, x + 40, y + 40);
    }
    bytes = movie.Serialize().size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * objects);
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WritePage)->Range(16, 1024);

}  // namespace
