// Saving and opening the benchmarks' box drawing (bench/box_drawing.h) as a
// native binary file, as the program saves and opens it. Items are boxes;
// the time per item must not grow with the drawing.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench/box_drawing.h"
#include "bench/document_heap.h"
#include "bench/scratch_file.h"
#include "fileformat/binary/document_file.h"
#include "model/document/mv_document.h"

namespace {

using mv::bench::ScratchFile;

void BM_SaveDocument(benchmark::State& state) {
  const auto doc = mv::bench::MakeBoxDocument(static_cast<int>(state.range(0)));
  const ScratchFile file("mv_document_file_bench_save.mvd");
  for (auto _ : state) {
    const mv::Status saved = mv::SaveDocumentFile(*doc, file.path);
    if (!saved.ok()) state.SkipWithError(saved.error().message.c_str());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The document's destruction is left out; the heap it holds is reported
// per object.
void BM_OpenDocument(benchmark::State& state) {
  const ScratchFile file("mv_document_file_bench_open.mvd");
  if (!mv::SaveDocumentFile(*mv::bench::MakeBoxDocument(static_cast<int>(state.range(0))), file.path).ok()) {
    state.SkipWithError("the document was not saved");
    return;
  }
  for (auto _ : state) {
    const double heapBefore = mv::bench::HeapInUse();
    auto doc = std::make_unique<CMVDocument>();
    const mv::Status loaded = mv::LoadDocumentFile(*doc, file.path);
    if (!loaded.ok()) state.SkipWithError(loaded.error().message.c_str());
    state.PauseTiming();
    state.counters["heap_B_per_object"] = mv::bench::HeapPerObject(*doc, heapBefore);
    doc.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

#define MV_BOX_SIZES                                                                                  \
  ->Arg(mv::bench::kBoxCounts[0])->Arg(mv::bench::kBoxCounts[1])->Arg(mv::bench::kBoxCounts[2])      \
      ->Unit(benchmark::kMillisecond)
BENCHMARK(BM_SaveDocument) MV_BOX_SIZES;
BENCHMARK(BM_OpenDocument) MV_BOX_SIZES;

}  // namespace
