// Text conversions and name matching run over every path, registry name and
// document string; keep them cheap.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/base/file_match.h"
#include "platform/base/utf16.h"

namespace {

std::string MixedText(std::size_t length) {
  const std::string unit = "Blank Drawing \xC3\xA9t\xC3\xA9 \xE2\x82\xAC ";
  std::string text;
  while (text.size() < length) text += unit;
  text.resize(length);
  return text;
}

void BM_Utf8ToUtf16(benchmark::State& state) {
  const std::string text = MixedText(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(mv::Utf8ToUtf16(text));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Utf8ToUtf16)->Range(64, 64 << 10);

void BM_Utf16ToUtf8(benchmark::State& state) {
  const std::u16string text = mv::Utf8ToUtf16(MixedText(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(mv::Utf16ToUtf8(text));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Utf16ToUtf8)->Range(64, 64 << 10);

void BM_CompareNoCase(benchmark::State& state) {
  const std::u16string a = mv::Utf8ToUtf16(MixedText(static_cast<std::size_t>(state.range(0))));
  const std::u16string b = mv::ToUpper(a);
  for (auto _ : state) benchmark::DoNotOptimize(mv::CompareNoCase(a, b));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(a.size()));
}
BENCHMARK(BM_CompareNoCase)->Range(16, 4 << 10);

void BM_MatchesWildcard(benchmark::State& state) {
  const std::u16string name = u"Network Diagram - Building 3 (final).MVD";
  const std::u16string pattern = u"*d*b*3*.mvd";
  for (auto _ : state) benchmark::DoNotOptimize(mv::MatchesWildcard(name, pattern));
}
BENCHMARK(BM_MatchesWildcard);

}  // namespace
