#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/undo_manager.h"
#include "model/shapes/paint.h"
#include "model/shapes/tests/paint_fixture.h"
#include "model/text/text_object.h"

namespace {

// A keystroke and its Backspace in the middle of a text of `runs` runs of
// eight characters, each in its own undo group as the editor records them.
void BM_TypeAndDelete(benchmark::State& state) {
  mv::testing::InstallFormulas();
  mv::testing::PaintDocument document;
  mv::testing::PaintPage page(&document);
  CMVPaint paint(&page, 1);
  auto text = CMVText::CreateForPaint(paint);
  const auto runs = static_cast<std::int32_t>(state.range(0));
  text->SetTextString(std::u16string(static_cast<std::size_t>(runs) * 8, u'x').c_str(), runs * 8);
  for (std::int32_t i = 1; i < runs; ++i) text->InsertCharacter(i, std::make_unique<CharFormatSet>(), nullptr);
  for (std::int32_t i = 0; i < runs; ++i) text->GetCharacter(i)->SetCount(8);
  const std::int32_t middle = runs * 4 + 1;
  CMVUndoManager undo;
  for (auto _ : state) {
    undo.Begin();
    CMVTextEdit typed(middle, middle, u"a", 1, &undo, 0, nullptr, true, false);
    benchmark::DoNotOptimize(text->ReplaceRange(typed, false));
    (void)undo.End();
    undo.Begin();
    CMVTextEdit removed(middle, middle + 1, nullptr, 0, &undo, 193, nullptr, true, false);
    benchmark::DoNotOptimize(text->ReplaceRange(removed, false));
    (void)undo.End();
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_TypeAndDelete)->Range(1, 1024);

}  // namespace
