// Ten properties set on each of 10,000 shapes inside one undo step: once by a
// script through the object model, once through the model's own operations,
// so that the cost the script path adds shows beside the work itself.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/undo_manager.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/document_drawing.h"
#include "model/document/edit_transaction.h"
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

constexpr int kShapes = 10000;

// A page of 10,000 rectangles in a document of their own.
CMVPage& DrawShapes(OneDocument& app) {
  mv::InstallFormulaCompiler();
  mv::InstallFormulaEngine();
  mv::InstallScriptEngine();
  mv::RegisterGeometryClasses();
  mv::RegisterScriptObjectModel();
  CMVPage& page = app.document->AddPage(u"Page-1");
  mv::DocumentDrawing drawing(page, *app.document);
  for (int i = 0; i < kShapes; ++i) {
    const double x = (i % 100) * 20.0, y = (i / 100) * 20.0;
    drawing.DrawRect({x, y}, {x + 10, y + 10});
  }
  return page;
}

// Each run sets values the shapes do not hold yet: equal values are skipped.
void BM_ScriptSetsTenPropertiesOn10000Shapes(benchmark::State& state) {
  OneDocument app;
  mv::SetScriptApplication(&app);
  CMVPage& page = DrawShapes(app);
  mv::ApplicationScriptLevel level(app);
  level.CreateProgram(nullptr, 16, 32);
  struct Inner : QuietOwner {
    CBProgram* OuterProgram() const override { return outer; }
    CBProgram* outer = nullptr;
  } inner;
  inner.outer = mv::GetBasicProgram(level.GetProgram());
  CBProgram program(&inner, 61, 61);
  program.MainModule().SetText(
      "Dim p As PAGE, s As SHAPE, i As Long, k As Long\n"
      "Set p = thisApp.DOC(1).PAGE(1)\n"
      "k = p.SHAPE(1).PENWEIGHT + 1\n"
      "For i = 1 To p.SHAPESNUM\n"
      "  Set s = p.SHAPE(i)\n"
      "  s.WIDTH = 10 + k\n"
      "  s.HEIGHT = 20 + k\n"
      "  s.GPINX = s.GPINX + 1\n"
      "  s.GPINY = s.GPINY + 1\n"
      "  s.PENWEIGHT = k\n"
      "  s.PENPATTERN = 1 + k Mod 2\n"
      "  s.FILLPATTERN = k Mod 2\n"
      "  s.SHADOWPATTERN = 1 + k Mod 2\n"
      "  s.LOCKASPECT = k Mod 2\n"
      "  s.NONPRINTING = k Mod 2\n"
      "Next\n");
  if (program.Compile(nullptr) != 0) {
    state.SkipWithError("program does not compile");
    return;
  }
  CMVDocument& doc = *app.document;
  for (auto _ : state) {
    CMVEditTransaction step(&doc, true);  // the whole run is one undo step
    program.SetActive(false);
    program.RunMain();
  }
  state.counters["penWeight"] = page.GetPaintAt(kShapes - 1)->GetLineWeight();
  state.counters["undoSteps"] = doc.GetUndoManager().GetGroupCount();
  mv::SetScriptApplication(nullptr);
}
BENCHMARK(BM_ScriptSetsTenPropertiesOn10000Shapes)->Unit(benchmark::kMillisecond);

// The same changes through the model's operations, one edit transaction.
void BM_ModelSetsTenPropertiesOn10000Shapes(benchmark::State& state) {
  OneDocument app;
  mv::SetScriptApplication(&app);
  CMVPage& page = DrawShapes(app);
  CMVDocument& doc = *app.document;
  for (auto _ : state) {
    CMVEditTransaction step(&doc, true);
    CMVUndoManager* undo = doc.GetRecordingUndo();
    const std::int32_t k = page.GetPaintAt(0)->GetLineWeight() + 1;
    for (int i = 0; i < page.GetPaintCount(); ++i) {
      CMVPaint& s = *page.GetPaintAt(i);
      (void)s.SetWidth(undo, 10 + k);
      (void)s.SetHeight(undo, 20 + k);
      (void)s.SetPinX(undo, s.GetPinX() + 1);
      (void)s.SetPinY(undo, s.GetPinY() + 1);
      s.SetLineWeight(undo, k);
      s.SetLinePattern(undo, 1 + k % 2);
      s.SetFillPattern(undo, k % 2);
      s.SetShadowPattern(undo, 1 + k % 2);
      (void)s.SetLockAspect(undo, k % 2 != 0);
      (void)s.SetBool(s.GetCell(71, 0, 0), 71, k % 2 != 0, undo, 262);
    }
  }
  state.counters["penWeight"] = page.GetPaintAt(kShapes - 1)->GetLineWeight();
  state.counters["undoSteps"] = doc.GetUndoManager().GetGroupCount();
  mv::SetScriptApplication(nullptr);
}
BENCHMARK(BM_ModelSetsTenPropertiesOn10000Shapes)->Unit(benchmark::kMillisecond);

}  // namespace
