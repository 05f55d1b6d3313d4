// Keystroke costs of the in-place editor on texts of growing length: a typed
// and erased character (edit, undo record, quick redraw from the page
// buffer) and a Shift+Right step (the inverted span only).
#include <benchmark/benchmark.h>

#include <string>

#include "view/input/tests/text_edit_host.h"

namespace {

std::u16string Lines(std::int64_t count) {
  std::u16string s;
  for (std::int64_t i = 0; i < count; ++i) s += u"The quick brown fox jumps\n";
  return s;
}

// The host's shape made large enough for every line of the text.
void Prepare(mv::testing::TextEditHost& host, std::int64_t lines) {
  host.document.BeginChange(false);
  (void)host.shape->ResizeTo(MVDPoint{440, 300}, 0, 0, nullptr);
  (void)host.document.EndChange(false);
  host.SetText(Lines(lines));
  (void)host.BeginTextEdit(host.text, false, true, false);
}

void BM_TypeAndEraseCharacter(benchmark::State& state) {
  mv::testing::TextEditHost host;
  Prepare(host, state.range(0));
  host.tracker.SetSelection(3, 3, true);
  for (auto _ : state) {
    (void)host.tracker.TypeChar(u'x');
    host.tracker.DeleteBackward();
  }
  benchmark::DoNotOptimize(host.text->GetLength());
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_TypeAndEraseCharacter)->Arg(1)->Arg(10)->Arg(40);

void BM_ExtendSelectionByOneCharacter(benchmark::State& state) {
  mv::testing::TextEditHost host;
  Prepare(host, state.range(0));
  const std::int32_t length = host.text->GetLength();
  host.tracker.SetSelection(0, 0, true);
  for (auto _ : state) {
    if (host.tracker.GetSelectionEnd().position >= length) host.tracker.SetSelection(0, 0, true);
    host.tracker.MoveRight(true);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ExtendSelectionByOneCharacter)->Arg(1)->Arg(40);

}  // namespace
