#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "model/shapes/paint.h"
#include "model/shapes/tests/paint_fixture.h"
#include "model/text/text_object.h"

namespace {

// Words of five letters, a line feed after every tenth word.
std::u16string Words(std::int32_t words) {
  std::u16string s;
  for (std::int32_t i = 0; i < words; ++i) s += (i % 10 == 9) ? u"words\n" : u"words ";
  return s;
}

// Re-wrapping the lines of a measured text, as a resize of its frame does.
void BM_WrapLines(benchmark::State& state) {
  mv::testing::InstallFormulas();
  mv::testing::PaintDocument document;
  mv::testing::PaintPage page(&document);
  CMVPaint paint(&page, 1);
  auto text = CMVText::CreateForPaint(paint);
  const std::u16string s = Words(static_cast<std::int32_t>(state.range(0)));
  text->SetTextString(s.c_str(), static_cast<std::int32_t>(s.size()));
  double width = 0;
  (void)text->GetTextWidth(s);
  for (auto _ : state) {
    width = width == 300 ? 301 : 300;
    benchmark::DoNotOptimize(text->GetTextHeight(s, width));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(s.size()));
}
BENCHMARK(BM_WrapLines)->Range(10, 10 << 10);

// Measuring every character of a new string.
void BM_MeasureCharacters(benchmark::State& state) {
  mv::testing::InstallFormulas();
  mv::testing::PaintDocument document;
  mv::testing::PaintPage page(&document);
  CMVPaint paint(&page, 1);
  auto text = CMVText::CreateForPaint(paint);
  std::u16string s = Words(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) {
    s[0] = s[0] == u'w' ? u'W' : u'w';  // another string: measured again
    benchmark::DoNotOptimize(text->GetTextWidth(s));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(s.size()));
}
BENCHMARK(BM_MeasureCharacters)->Range(10, 1 << 10);

}  // namespace
