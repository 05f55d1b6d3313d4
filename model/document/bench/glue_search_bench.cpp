// The glue-target search runs on every pointer move while a line's end is
// dragged: a page of boxes with four connection points each, searched at a
// connection point of the bottom box (every box above is asked first) and
// where nothing lies (all three passes over every box). Items are boxes
// asked.
#include <benchmark/benchmark.h>

#include <memory>

#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/mv_document.h"
#include "model/shapes/draw_paint.h"

namespace {

struct GluePage {
  explicit GluePage(int boxes) {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    page = &doc.AddPage(u"Page-1");
    doc.BeginChange(false);
    for (int i = 0; i < boxes; ++i) {
      const double x = 100 + (i % 64) * 120, y = 100 + (i / 64) * 80;
      auto box = std::make_unique<CMVDrawPaint>(page, static_cast<std::uint32_t>(doc.NewObjectId()), MVDPoint{x, y},
                                                80, 40);
      box->Init();
      auto& placed = static_cast<CMVDrawPaint&>(doc.AddObject(std::move(box), *page, -1, nullptr));
      for (const MVDPoint p : {MVDPoint{x - 40, y}, MVDPoint{x + 40, y}, MVDPoint{x, y - 20}, MVDPoint{x, y + 20}})
        (void)placed.AddConnectionPointAt(nullptr, p, -1);
    }
    (void)doc.EndChange(false);
  }
  CMVDocument doc;
  CMVPage* page = nullptr;
};

void BM_FindGlueTarget(benchmark::State& state) {
  const int boxes = static_cast<int>(state.range(0));
  GluePage scene(boxes);
  const MVDPoint at = state.range(1) ? MVDPoint{140, 100} : MVDPoint{-500, -500};
  for (auto _ : state) {
    CMVGlueTarget hit;
    benchmark::DoNotOptimize(scene.page->FindGlueTarget({3, 3}, at, hit, false));
  }
  state.SetItemsProcessed(state.iterations() * boxes);
}
// box count, 1: on the bottom box's connection point, 0: on nothing
BENCHMARK(BM_FindGlueTarget)->ArgsProduct({{16, 256, 4096}, {0, 1}});

}  // namespace
