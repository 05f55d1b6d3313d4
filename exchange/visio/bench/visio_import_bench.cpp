// Reading speed of Visio drawings of 1,000, 10,000 and 100,000 boxes with
// text and connectors (bench/box_drawing.h): the import alone, from memory
// and from a file as the program opens it, the import of the drawing whose
// connectors come with their stored routes, the import of the drawing
// whose shapes follow style sheets, the import beside an open drawing
// whose connectors cross (line jumps held), the import and a PDF export of
// the result, a native save and reopen of it, and the whole-document
// recalculation that ends the import. Items are boxes; the time per item
// must not grow with the drawing.
//
// With MV_BENCH_DRAWINGS set to a folder, each generated drawing is also
// written there (boxes_<n>.vdx, routed_boxes_<n>.vdx, styled_boxes_<n>.vdx)
// for comparing with other programs, and the PDF export benchmark leaves
// its last PDF there (boxes_<n>.pdf), so that the pages one build makes can
// be compared with another's.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "bench/box_drawing.h"
#include "bench/document_heap.h"
#include "bench/scratch_file.h"
#include "exchange/export/pdf_save.h"
#include "exchange/visio/visio_import.h"
#include "fileformat/binary/document_file.h"
#include "model/connectors/smart_connector.h"
#include "model/document/mv_document.h"
#include "platform/base/resident_memory.h"

namespace {

namespace fs = std::filesystem;

void Install() { mv::bench::InstallDocumentClasses(); }

const std::string& Drawing(int boxes, mv::bench::BoxRoutes routes = mv::bench::BoxRoutes::kNone) {
  static std::map<std::pair<int, mv::bench::BoxRoutes>, std::string> drawings;
  auto [it, made] = drawings.try_emplace({boxes, routes});
  if (made) {
    it->second = mv::bench::MakeBoxDrawing(boxes, routes);
    const std::string name = routes == mv::bench::BoxRoutes::kStored ? "routed_boxes_" : "boxes_";
    if (const char* folder = std::getenv("MV_BENCH_DRAWINGS"))
      std::ofstream(fs::path(folder) / (name + std::to_string(boxes) + ".vdx"), std::ios::binary) << it->second;
  }
  return it->second;
}

// The box drawing as drawing programs write it: style sheets first, and
// every shape and connector naming the one that gives its line, fill and
// text, whose cells the shapes' own sections then override (most cells of
// a real file's shapes follow a style sheet).
const std::string& StyledDrawing(int boxes) {
  static std::map<int, std::string> drawings;
  auto [it, made] = drawings.try_emplace(boxes);
  if (!made) return it->second;
  const std::string& plain = Drawing(boxes);
  constexpr std::string_view kStyles =
      "<StyleSheets><StyleSheet ID='0' NameU='No Style'><Line><LineWeight>0.01</LineWeight><LineColor>0</LineColor>"
      "<LinePattern>1</LinePattern><BeginArrow>0</BeginArrow><EndArrow>0</EndArrow></Line><Fill><FillForegnd>1"
      "</FillForegnd><FillBkgnd>0</FillBkgnd><FillPattern>1</FillPattern></Fill><Char IX='0'><Font>0</Font><Color>0"
      "</Color><Size>0.1666</Size></Char><Para IX='0'><HorzAlign>1</HorzAlign></Para></StyleSheet>"
      "<StyleSheet ID='3' NameU='Normal' LineStyle='0' FillStyle='0' TextStyle='0'/></StyleSheets>";
  constexpr std::string_view kPages = "<Pages>", kShape = "Type='Shape'";
  constexpr std::string_view kNamed = "Type='Shape' LineStyle='3' FillStyle='3' TextStyle='3'";
  std::string& xml = it->second;
  xml.reserve(plain.size() + plain.size() / 16 + kStyles.size());
  const std::size_t pages = plain.find(kPages);
  xml.append(plain, 0, pages).append(kStyles);
  for (std::size_t at = pages, next; at < plain.size(); at = next + kShape.size()) {
    next = plain.find(kShape, at);
    if (next == std::string::npos) {
      xml.append(plain, at);
      break;
    }
    xml.append(plain, at, next - at).append(kNamed);
  }
  if (const char* folder = std::getenv("MV_BENCH_DRAWINGS"))
    std::ofstream(fs::path(folder) / ("styled_boxes_" + std::to_string(boxes) + ".vdx"), std::ios::binary) << xml;
  return xml;
}

// A new document with what `read` (ImportVisioMemory or ImportVisioFile
// bound to its input) read into it.
template <class Read>
std::unique_ptr<CMVDocument> ImportWith(benchmark::State& state, Read read) {
  auto doc = std::make_unique<CMVDocument>();
  static_cast<void>(doc->AddPage(u"Page-1"));
  const auto result = read(*doc);
  if (!result.ok()) state.SkipWithError(result.error().message.c_str());
  return doc;
}

std::unique_ptr<CMVDocument> Import(benchmark::State& state, const std::string& xml) {
  return ImportWith(state, [&xml](CMVDocument& doc) { return mv::ImportVisioMemory(xml.data(), xml.size(), doc); });
}

using mv::bench::ScratchPath;

// Where the PDF of the drawing of `boxes` goes: the drawings' folder when
// one is set (the file stays), else a scratch file.
std::string PdfPath(int boxes, bool& keep) {
  const char* folder = std::getenv("MV_BENCH_DRAWINGS");
  keep = folder != nullptr;
  if (!keep) return ScratchPath("mv_visio_bench.pdf");
  return (fs::path(folder) / ("boxes_" + std::to_string(boxes) + ".pdf")).string();
}

// The process's peak resident size so far, in megabytes: the import's
// peak when one size is run alone (--benchmark_filter=BM_Import/100000/),
// the drawing's text included.
double PeakResidentMB() {
  struct rusage usage {};
  if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Times `import` (a new document read from the drawing of the state's
// size), the document's destruction left out; reports the heap the
// imported document holds, the peak resident size and the resident size
// the import leaves.
template <class ImportDrawing>
void TimeImportsWith(benchmark::State& state, ImportDrawing import) {
  for (auto _ : state) {
    const double heapBefore = mv::bench::HeapInUse();
    auto doc = import();
    benchmark::DoNotOptimize(doc->GetPageAt(0)->GetPaintCount());
    state.PauseTiming();
    state.counters["heap_B_per_object"] = mv::bench::HeapPerObject(*doc, heapBefore);
    state.counters["peak_resident_MB"] = PeakResidentMB();
    state.counters["resident_MB"] = static_cast<double>(mv::ResidentBytes()) / (1024.0 * 1024.0);
    doc.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void TimeImports(benchmark::State& state, mv::bench::BoxRoutes routes = mv::bench::BoxRoutes::kNone) {
  const std::string& xml = Drawing(static_cast<int>(state.range(0)), routes);
  TimeImportsWith(state, [&] { return Import(state, xml); });
}

void BM_Import(benchmark::State& state) {
  Install();
  TimeImports(state);
}

// The import as the program opens a drawing: from the file, read in
// chunks. The drawing's text is written out and dropped first, so that the
// peak resident size is the program's (one size run alone), without the
// text the other benchmarks keep in memory.
void BM_ImportFile(benchmark::State& state) {
  Install();
  const std::string path = ScratchPath("mv_visio_bench_import.vdx");
  std::ofstream(path, std::ios::binary) << mv::bench::MakeBoxDrawing(static_cast<int>(state.range(0)));
  TimeImportsWith(state, [&] {
    return ImportWith(state, [&path](CMVDocument& doc) { return mv::ImportVisioFile(path, doc); });
  });
  fs::remove(path);
}

// The drawing whose connectors within the rows come with their stored
// routes: those are shown again, and their line jumps found again, once
// the glue has put the ends where the file has them.
void BM_ImportStoredRoutes(benchmark::State& state) {
  Install();
  TimeImports(state, mv::bench::BoxRoutes::kStored);
}

// The drawing whose shapes follow style sheets.
void BM_ImportStyled(benchmark::State& state) {
  Install();
  const std::string& xml = StyledDrawing(static_cast<int>(state.range(0)));
  TimeImportsWith(state, [&] { return Import(state, xml); });
}

// The whole-document recalculation that ends an import, alone: every
// formula cell queued and evaluated, every connector routed again.
void BM_RecalculateAll(benchmark::State& state) {
  Install();
  auto doc = Import(state, Drawing(static_cast<int>(state.range(0))));
  for (auto _ : state) doc->RecalculateAll();
  state.counters["evaluations"] = static_cast<double>(doc->GetDependencyGraph()->GetLastEvaluationCount());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Two connectors crossing at (3, 2): the horizontal one holds a line jump
// once their crossings are recorded.
constexpr char kCrossingDrawing[] =
    "<?xml version='1.0' encoding='utf-8'?>\n<VisioDocument><Pages><Page ID='0' NameU='Cross'><PageSheet><PageProps>"
    "<PageWidth>6</PageWidth><PageHeight>5</PageHeight></PageProps></PageSheet><Shapes>"
    "<Shape ID='1' Type='Shape'><XForm><PinX>1</PinX><PinY>2</PinY><Width>1</Width><Height>0.6</Height></XForm></Shape>"
    "<Shape ID='2' Type='Shape'><XForm><PinX>5</PinX><PinY>2</PinY><Width>1</Width><Height>0.6</Height></XForm></Shape>"
    "<Shape ID='3' Type='Shape'><XForm><PinX>3</PinX><PinY>4</PinY><Width>1</Width><Height>0.6</Height></XForm></Shape>"
    "<Shape ID='4' Type='Shape'><XForm><PinX>3</PinX><PinY>0.5</PinY><Width>1</Width><Height>0.6</Height></XForm></Shape>"
    "<Shape ID='5' Type='Shape' NameU='Dynamic connector'><XForm1D><BeginX>0</BeginX><BeginY>0</BeginY><EndX>1</EndX>"
    "<EndY>1</EndY></XForm1D></Shape>"
    "<Shape ID='6' Type='Shape' NameU='Dynamic connector'><XForm1D><BeginX>0</BeginX><BeginY>0</BeginY><EndX>1</EndX>"
    "<EndY>1</EndY></XForm1D></Shape></Shapes><Connects>"
    "<Connect FromSheet='5' FromCell='BeginX' ToSheet='1' ToCell='PinX'/><Connect FromSheet='5' FromCell='EndX' ToSheet='2' ToCell='PinX'/>"
    "<Connect FromSheet='6' FromCell='BeginX' ToSheet='3' ToCell='PinX'/><Connect FromSheet='6' FromCell='EndX' ToSheet='4' ToCell='PinX'/>"
    "</Connects></Page></Pages></VisioDocument>\n";

// Records the crossings of the drawing's connectors; whether any was.
bool RecordLineJumps(CMVDocument& doc) {
  bool any = false;
  mv::ForEachSmartConnector(*doc.GetPageAt(0), [&](CMVSmartConnector& c) {
    c.UpdateLineJumps();
    any = any || c.HasCrossings();
  });
  return any;
}

void BM_ImportBesideJumps(benchmark::State& state) {
  Install();
  const std::string crossing = kCrossingDrawing;
  const auto open = Import(state, crossing);
  if (!RecordLineJumps(*open)) state.SkipWithError("the open drawing holds no line jump");
  TimeImports(state);
}

void BM_ImportAndPdf(benchmark::State& state) {
  Install();
  const std::string& xml = Drawing(static_cast<int>(state.range(0)));
  bool keep = false;
  const std::string path = PdfPath(static_cast<int>(state.range(0)), keep);
  for (auto _ : state) {
    auto doc = Import(state, xml);
    CPDFSave pdf;
    if (!pdf.SavePdf(doc.get(), path, false)) state.SkipWithError("the PDF was not written");
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  if (!keep) fs::remove(path);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_SaveNative(benchmark::State& state) {
  Install();
  auto doc = Import(state, Drawing(static_cast<int>(state.range(0))));
  const std::string path = ScratchPath("mv_visio_bench.mvd");
  for (auto _ : state) {
    const mv::Status saved = mv::SaveDocumentFile(*doc, path);
    if (!saved.ok()) state.SkipWithError(saved.error().message.c_str());
  }
  fs::remove(path);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ReopenNative(benchmark::State& state) {
  Install();
  const std::string path = ScratchPath("mv_visio_bench_reopen.mvd");
  {
    auto doc = Import(state, Drawing(static_cast<int>(state.range(0))));
    if (!mv::SaveDocumentFile(*doc, path).ok()) state.SkipWithError("the document was not saved");
  }
  for (auto _ : state) {
    auto doc = std::make_unique<CMVDocument>();
    const mv::Status loaded = mv::LoadDocumentFile(*doc, path);
    if (!loaded.ok()) state.SkipWithError(loaded.error().message.c_str());
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  fs::remove(path);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

#define MV_BOX_SIZES ->Arg(mv::bench::kBoxCounts[0])->Arg(mv::bench::kBoxCounts[1])->Arg(mv::bench::kBoxCounts[2])->Unit(benchmark::kMillisecond)->MinTime(0.5)
BENCHMARK(BM_Import) MV_BOX_SIZES;
BENCHMARK(BM_ImportFile) MV_BOX_SIZES;
BENCHMARK(BM_ImportStoredRoutes) MV_BOX_SIZES;
BENCHMARK(BM_ImportStyled) MV_BOX_SIZES;
BENCHMARK(BM_RecalculateAll) MV_BOX_SIZES;
BENCHMARK(BM_ImportBesideJumps) MV_BOX_SIZES;
BENCHMARK(BM_ImportAndPdf) MV_BOX_SIZES;
BENCHMARK(BM_SaveNative) MV_BOX_SIZES;
BENCHMARK(BM_ReopenNative) MV_BOX_SIZES;

}  // namespace
