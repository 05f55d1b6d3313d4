// Snapping runs at every pointer move over every shape of the page: one
// point snapped with every shape target on, and one alignment pass of a
// dragged shape. Items are shapes examined.
#include <benchmark/benchmark.h>

#include <memory>

#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "view/tools/tests/fixture_view.h"
#include "view/tools/view_snapping.h"

namespace {

// A page with a grid of `count` boxes, 150 units apart.
struct SnapPage {
  explicit SnapPage(int count) {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    page = &doc.AddPage(u"Page-1");
    doc.SetSnapSensitivity(5);
    doc.SetSnapFlags(CMVDocument::kSnapOn | CMVDocument::kSnapGrid | CMVDocument::kSnapGeometry |
                     CMVDocument::kSnapHandles | CMVDocument::kSnapVertices | CMVDocument::kSnapConnectionPoints |
                     CMVDocument::kSnapObjects);
    for (int i = 0; i < count; ++i)
      (void)mv::testing::AddBox(doc, *page, 100 + (i % 12) * 150, 100 + (i / 12) * 150, 100, 80);
    view = std::make_unique<mv::testing::FixtureView>(doc, *page);
    snapping = std::make_unique<CViewSnapping>(*view);
  }

  CMVDocument doc;
  CMVPage* page = nullptr;
  std::unique_ptr<mv::testing::FixtureView> view;
  std::unique_ptr<CViewSnapping> snapping;
};

void BM_SnapPoint(benchmark::State& state) {
  SnapPage f(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    MVDPoint p{1003, 1007};
    benchmark::DoNotOptimize(f.snapping->SnapPoint(p));
    benchmark::DoNotOptimize(p);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SnapPoint)->Range(16, 1024);

void BM_AlignSelection(benchmark::State& state) {
  SnapPage f(static_cast<int>(state.range(0)));
  f.view->selection = {f.page->GetPaintAt(0)};
  for (auto _ : state) {
    f.snapping->AlignSelectionToObjects(148, 3);
    benchmark::DoNotOptimize(f.snapping->GetAlignmentCorrection());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AlignSelection)->Range(16, 1024);

}  // namespace
