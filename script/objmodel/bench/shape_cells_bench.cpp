// A script loop that sets one cell on each of 10,000 shapes of a page, each
// call one edit transaction that recalculates what depends on the cell.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/document_drawing.h"
#include "model/document/mv_document.h"
#include "model/geometry/mv_segment.h"
#include "model/shapes/paint.h"
#include "script/basic_program.h"
#include "script/objmodel/bench/one_document_app.h"
#include "script/objmodel/script_object_model.h"
#include "script/script_engine_adapter.h"

namespace {

using objmodel_bench::OneDocument;
using objmodel_bench::QuietOwner;

void BM_SetOneCellOnEachOf10000Shapes(benchmark::State& state) {
  mv::InstallFormulaCompiler();
  mv::InstallFormulaEngine();
  mv::InstallScriptEngine();
  mv::RegisterGeometryClasses();
  mv::RegisterScriptObjectModel();
  OneDocument app;
  mv::SetScriptApplication(&app);
  CMVPage& page = app.document->AddPage(u"Page-1");
  {
    mv::DocumentDrawing drawing(page, *app.document);
    for (int i = 0; i < 10000; ++i) {
      const double x = (i % 100) * 20.0, y = (i / 100) * 20.0;
      drawing.DrawRect({x, y}, {x + 10, y + 10});
    }
  }
  mv::ApplicationScriptLevel level(app);
  level.CreateProgram(nullptr, 16, 32);
  struct Inner : QuietOwner {
    CBProgram* OuterProgram() const override { return outer; }
    CBProgram* outer = nullptr;
  } inner;
  inner.outer = mv::GetBasicProgram(level.GetProgram());
  CBProgram program(&inner, 61, 61);
  program.MainModule().SetText(
      "Dim p As PAGE, i As Long, w As Double\n"
      "Set p = thisApp.DOC(1).PAGE(1)\n"
      // A new width every run: equal values would be skipped.
      "w = p.SHAPE(1).WIDTH + 1\n"
      "For i = 1 To p.SHAPESNUM\n"
      "  p.SHAPE(i).SETDOUBLEPROPERTY(w, MVPT_WIDTH)\n"
      "Next\n");
  if (program.Compile(nullptr) != 0) {
    state.SkipWithError("program does not compile");
    return;
  }
  for (auto _ : state) {
    program.SetActive(false);
    program.RunMain();
  }
  state.counters["width"] = page.GetPaintAt(9999)->GetDoubleByNumber(1);
  mv::SetScriptApplication(nullptr);
}
BENCHMARK(BM_SetOneCellOnEachOf10000Shapes)->Unit(benchmark::kMillisecond);

}  // namespace
