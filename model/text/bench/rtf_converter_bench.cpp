#include <benchmark/benchmark.h>

#include <string>

#include "model/text/rtf_converter.h"

namespace {

// A clipboard-sized document: `paragraphs` paragraphs of mixed formatting,
// accented Latin text and Shift-JIS text.
std::string MakeDocument(int paragraphs) {
  CRtfConverter c;
  for (int i = 0; i < paragraphs; ++i) {
    const std::u16string plain = u"The quick brown fox jumps over the lazy dog, caf\u00e9 ";
    const std::u16string bold = u"bold words\t";
    const std::u16string japanese = u"\u65e5\u672c\u8a9e\u306e\u6587\u7ae0\n";
    c.Text() += plain + bold + japanese;
    c.AddRun(static_cast<int>(plain.size()), 10, 0, "Arial", 0, 2, 0);
    c.AddRun(static_cast<int>(bold.size()), 12, RTF_BOLD, "Arial", 0, 2, 0x0000FF);
    c.AddRun(static_cast<int>(japanese.size()), 10, 0, "MS Mincho", 128, 0, 0);
  }
  mv::RtfMemoryOutput out;
  c.Write(out);
  return out.Bytes();
}

void BM_RtfRead(benchmark::State& state) {
  const std::string rtf = MakeDocument(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CRtfConverter c;
    mv::RtfMemoryInput in(rtf);
    benchmark::DoNotOptimize(c.Read(in));
    benchmark::DoNotOptimize(c.Text().data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(rtf.size()));
}
BENCHMARK(BM_RtfRead)->Range(8, 2048);

void BM_RtfWrite(benchmark::State& state) {
  const std::string rtf = MakeDocument(static_cast<int>(state.range(0)));
  CRtfConverter c;
  mv::RtfMemoryInput in(rtf);
  c.Read(in);
  for (auto _ : state) {
    mv::RtfMemoryOutput out;
    benchmark::DoNotOptimize(c.Write(out));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(rtf.size()));
}
BENCHMARK(BM_RtfWrite)->Range(8, 2048);

}  // namespace
