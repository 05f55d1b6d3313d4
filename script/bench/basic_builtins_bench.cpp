// Speed of the text kernels that scripts call in loops: Like matching with
// backtracking stars and digit-pattern number formatting.
#include <benchmark/benchmark.h>

#include <string>

#include "script/basic_format.h"
#include "script/basic_like.h"

namespace {

void BM_LikeStars(benchmark::State& state) {
  const std::u16string text(static_cast<std::size_t>(state.range(0)), u'a');
  const std::u16string pattern = u"*a*a*b";  // never matches: every star retries
  for (auto _ : state) benchmark::DoNotOptimize(MatchLike(text, pattern));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LikeStars)->Range(16, 4096);

void BM_FormatNumber(benchmark::State& state) {
  const std::u16string format = u"Total: 000.0# EUR";
  double value = 0.125;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatNumber(value, &format));
    value += 1.375;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FormatNumber);

}  // namespace
