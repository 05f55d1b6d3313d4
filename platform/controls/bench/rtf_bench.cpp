// RTF reading and writing of a script-sized text with a few formats.
#include <benchmark/benchmark.h>

#include "platform/controls/rich_text.h"

namespace {

mv::RichText MakeText(int lines) {
  mv::RichText t;
  mv::RichCharFormat plain, bold = plain;
  bold.bold = true;
  bold.autoColor = false;
  bold.color = RGB(0, 0, 128);
  for (int i = 0; i < lines; ++i) {
    const std::u16string keyword = u"Dim";
    const std::u16string rest = u" value" + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                                u" As Integer ' caf\u00e9 {note}\r";
    t.text += keyword + rest;
    t.runs.push_back({static_cast<int>(keyword.size()), bold});
    t.runs.push_back({static_cast<int>(rest.size()), plain});
  }
  return t;
}

void BM_WriteRtf(benchmark::State& state) {
  const mv::RichText text = MakeText(static_cast<int>(state.range(0)));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string rtf = mv::WriteRtf(text);
    bytes += rtf.size();
    benchmark::DoNotOptimize(rtf.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_WriteRtf)->Range(64, 8 << 10);

void BM_ReadRtf(benchmark::State& state) {
  const std::string rtf = mv::WriteRtf(MakeText(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    const mv::RichText back = mv::ReadRtf(rtf, mv::RichCharFormat{});
    benchmark::DoNotOptimize(back.text.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(rtf.size()));
}
BENCHMARK(BM_ReadRtf)->Range(64, 8 << 10);

}  // namespace
