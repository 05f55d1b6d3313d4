// Typing into a shape's text on a page of 10,000 shapes with 2,000
// connectors (busy_page_view.h): the time from a key message to the window
// showing the edited text, a character typed or erased per iteration. One
// frame (16 ms) is the budget. The whole page's paint runs beside it for
// scale.
#include <benchmark/benchmark.h>

#include "view/core/bench/busy_page_view.h"
#include "view/input/key_input.h"
#include "view/input/text_editor_view.h"

namespace {

using mv::bench::BusyPageView;

void BM_WholePagePaint(benchmark::State& state) {
  BusyPageView page;
  CMavelView& view = page.View();
  for (auto _ : state) {
    view.RedrawAll();
    benchmark::DoNotOptimize(view.SceneBuffer().bits[0]);
  }
  state.counters["shapes"] = static_cast<double>(page.Model().GetPageAt(0)->GetPaintCount());
}
BENCHMARK(BM_WholePagePaint)->Unit(benchmark::kMillisecond)->Iterations(10);

// A key as the window gets it: down, its character, up.
void SendKey(HWND window, UINT vk, char16_t character) {
  ::SendMessageW(window, WM_KEYDOWN, vk, 1);
  ::SendMessageW(window, WM_CHAR, character, 1);
  ::SendMessageW(window, WM_KEYUP, vk, static_cast<LPARAM>(0xC0000001u));
}

// Argument 0: keys one after another, as in steady typing. Argument 1: the
// window is painted between the keys (untimed), as when something passed
// over it or the page scrolled; the editor then takes the page around the
// text afresh at the next key.
void BM_KeyToRepaintedText(benchmark::State& state) {
  const bool paintBetween = state.range(0) != 0;
  RegisterTextEditorView();
  RegisterKeyInput();
  BusyPageView page;
  CMavelView& view = page.View();
  view.RedrawAll();
  // A box in the middle of the page, its text edited with the caret at its end.
  auto* box = dynamic_cast<CMVShape*>(page.Model().GetPageAt(0)->GetMembers().at(50 * 100 + 50));
  CTextEditorView* editor = view.FindExtension<CTextEditorView>();
  if (box == nullptr || editor == nullptr || !editor->BeginTextEdit(box->GetTextBlockIfAny(), false, true, false)) {
    state.SkipWithError("the box's text could not be edited");
    return;
  }
  CMVText& text = *box->GetTextBlockIfAny();
  const std::int32_t length = text.GetLength();
  editor->GetTextEditTracker().SetSelection(length, length, true);
  const HWND window = view.GetSafeHwnd();
  ::UpdateWindow(window);
  // The keys must reach the text, or the figures would time nothing.
  SendKey(window, 'X', u'x');
  const bool reached = text.GetLength() == length + 1;
  SendKey(window, VK_BACK, u'\b');
  if (!reached || text.GetLength() != length) {
    state.SkipWithError("the keys did not reach the edited text");
    return;
  }
  bool typed = false;
  int missed = 0;
  for (auto _ : state) {
    if (paintBetween) {
      state.PauseTiming();
      ::InvalidateRect(window, nullptr, FALSE);
      ::UpdateWindow(window);
      state.ResumeTiming();
    }
    // A character, then its erasure, so that the text stays one line long.
    if (!typed) SendKey(window, 'X', u'x');
    else SendKey(window, VK_BACK, u'\b');
    typed = !typed;
    ::UpdateWindow(window);  // any paint the key left pending
    benchmark::DoNotOptimize(view.SceneBuffer().bits[0]);
    if (text.GetLength() != length + (typed ? 1 : 0)) ++missed;
  }
  state.counters["missed_keys"] = missed;
  state.counters["shapes"] = static_cast<double>(page.Model().GetPageAt(0)->GetPaintCount());
  editor->EndTextEdit(false, false);
}
BENCHMARK(BM_KeyToRepaintedText)->ArgName("painted_between")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
