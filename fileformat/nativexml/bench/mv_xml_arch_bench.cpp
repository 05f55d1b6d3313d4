// Writing and reading back a document of many boxes, each with a text and
// a formula, in the native XML format (in memory, and through a file as the
// program saves and opens) and, for comparison, in the native binary format.
// A run with --benchmark_min_time=0.001 times one pass each: the first in
// the process, which pays for memory the process has not touched yet.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/document_file.h"
#include "fileformat/nativexml/mv_xml_arch.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_document.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/text/text_object.h"

namespace {

void Install() {
  static const bool installed = [] {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    mv::RegisterGeometryClasses();
    mv::RegisterConnectorClasses();
    mv::RegisterGroupClasses();
    return true;
  }();
  (void)installed;
}

std::unique_ptr<CMVDocument> Boxes(std::int64_t count) {
  Install();
  auto doc = std::make_unique<CMVDocument>();
  CMVPage& page = doc->AddPage(u"Page-1");
  doc->BeginChange(false);
  for (std::int64_t i = 0; i < count; ++i) {
    const auto id = static_cast<std::uint32_t>(doc->NewObjectId());
    auto shape = CMVShape::CreateInRect(&page, id, static_cast<double>(i % 100) * 30, static_cast<double>(i / 100) * 30, 20, 20);
    auto& added = static_cast<CMVShape&>(doc->AddObject(std::move(shape), page, -1, nullptr));
    auto text = CMVText::CreateForPaint(added);
    text->SetTextString(u"Step", 4);
    text->NormaliseFormatCounts(nullptr);
    added.SetTextBlock(std::move(text));
    (void)added.SetCellFormula(nullptr, added.GetCell(2, 0, 0), 2, u"Width*0.5", true, false);
  }
  (void)doc->EndChange(false);
  return doc;
}

// A field of /proc/self/status in KiB ("VmRSS", "VmHWM"); -1 when unknown.
long StatusKiB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

// Measures how far resident memory rises above where it stands now: the
// kernel's peak mark is reset (Linux 4.0 and later); false where it cannot be.
bool ResetPeakMemory() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

void BM_WriteNativeXml(benchmark::State& state) {
  auto doc = Boxes(state.range(0));
  for (auto _ : state) {
    CMVXmlArch arch;
    std::string xml;
    benchmark::DoNotOptimize(arch.WriteToString(*doc, xml));
    state.SetBytesProcessed(state.bytes_processed() + static_cast<std::int64_t>(xml.size()));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteNativeXml)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ReadNativeXml(benchmark::State& state) {
  auto doc = Boxes(state.range(0));
  CMVXmlArch arch;
  std::string xml;
  (void)arch.WriteToString(*doc, xml);
  const bool peakKnown = ResetPeakMemory();
  const long before = StatusKiB("VmRSS");
  for (auto _ : state) {
    CMVDocument back;
    benchmark::DoNotOptimize(arch.ReadMemory(back, xml.data(), xml.size()));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  // The memory reading takes at its peak, in MiB: the file's tree, if one
  // were built, and the document read.
  if (peakKnown && before >= 0) state.counters["peak_MiB"] = static_cast<double>(StatusKiB("VmHWM") - before) / 1024.0;
}
BENCHMARK(BM_ReadNativeXml)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A file in the temporary folder, removed when the benchmark ends.
struct ScratchFile {
  std::string path;
  ScratchFile() {
    const char* folder = std::getenv("TMPDIR");
    path = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/mv_xml_arch_bench.mvx";
  }
  ~ScratchFile() { std::remove(path.c_str()); }
};

void BM_WriteNativeXmlFile(benchmark::State& state) {
  auto doc = Boxes(state.range(0));
  const ScratchFile file;
  for (auto _ : state) {
    CMVXmlArch arch;
    if (!arch.Write(*doc, file.path)) state.SkipWithError(arch.GetError().c_str());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteNativeXmlFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ReadNativeXmlFile(benchmark::State& state) {
  auto doc = Boxes(state.range(0));
  const ScratchFile file;
  CMVXmlArch arch;
  if (!arch.Write(*doc, file.path)) state.SkipWithError(arch.GetError().c_str());
  for (auto _ : state) {
    CMVDocument back;
    benchmark::DoNotOptimize(arch.Read(back, file.path));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadNativeXmlFile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_WriteNativeBinary(benchmark::State& state) {
  auto doc = Boxes(state.range(0));
  for (auto _ : state) {
    CMVBinArch ar;
    (void)ar.OpenMemory(nullptr, 0, false, doc.get());
    mv::WriteDocumentBody(ar, *doc);
    const std::uint8_t* data = nullptr;
    std::int32_t size = 0;
    benchmark::DoNotOptimize(ar.GetMemoryBlock(data, size));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteNativeBinary)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ReadNativeBinary(benchmark::State& state) {
  auto doc = Boxes(state.range(0));
  CMVBinArch writer;
  (void)writer.OpenMemory(nullptr, 0, false, doc.get());
  mv::WriteDocumentBody(writer, *doc);
  const std::uint8_t* data = nullptr;
  std::int32_t size = 0;
  (void)writer.GetMemoryBlock(data, size);
  const bool peakKnown = ResetPeakMemory();
  const long before = StatusKiB("VmRSS");
  for (auto _ : state) {
    CMVDocument back;
    CMVBinArch ar;
    (void)ar.OpenMemory(data, size, true, &back);
    mv::ReadDocumentBody(ar, back);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  if (peakKnown && before >= 0) state.counters["peak_MiB"] = static_cast<double>(StatusKiB("VmHWM") - before) / 1024.0;
}
BENCHMARK(BM_ReadNativeBinary)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
