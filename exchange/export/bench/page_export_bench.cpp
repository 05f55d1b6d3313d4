// Export of a page of 10,000 shapes (a grid of filled, outlined rectangles,
// one in ten with a label) to SVG, and to PNG at 96 dpi through the page
// renderer; the same page with a shadow under every shape to PDF. Peak
// resident memory of the process is reported with each (run one benchmark
// per process for a figure of its own).
//
// With MV_BENCH_VDX naming a drawing in the 2003 XML format, that drawing's
// first page is read once and exported the same two ways, for a comparison
// with other programs exporting the same file.
//
// The generated box drawings of the Visio reading benchmark (1,000, 10,000
// and 100,000 boxes with text and connectors) are read once and exported to
// PDF alone, the import left out.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "bench/box_drawing.h"
#include "exchange/export/pdf_save.h"
#include "exchange/export/svg_serializer.h"
#include "exchange/visio/visio_import.h"
#include "fileformat/xml/new_xml_arch.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/document/mv_document.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/text/text_object.h"
#ifdef MV_BENCH_PAGE_PICTURES
#include "docwindows/document_host.h"
#include "docwindows/page_render.h"
#endif

namespace {

constexpr int kSide = 100;  // shapes per row and column

// With `shadows` every shape casts the plain grey shadow.
std::unique_ptr<CMVDocument> MakeGridDocument(bool shadows = false) {
  mv::InstallFormulaCompiler();
  mv::InstallFormulaEngine();
  auto doc = std::make_unique<CMVDocument>();
  CMVPage& page = doc->AddPage(u"Grid");
  const int face = doc->GetIndexDecoder().AddFont(u"Liberation Sans");
  doc->BeginChange(false);
  const double step = 2100.0 / kSide, height = 2970.0 / kSide;
  for (int row = 0; row < kSide; ++row) {
    for (int column = 0; column < kSide; ++column) {
      const double x = column * step, y = row * height;
      auto shape = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(doc->NewObjectId()), x, y);
      shape->AddRectangleGeometry(x + 1, y + 1, x + step - 1, y + height - 1);
      shape->SetShadowPattern(nullptr, shadows ? 1 : 0);
      auto& added = static_cast<CMVShape&>(doc->AddObject(std::move(shape), page, -1, nullptr));
      added.SetFillPattern(nullptr, 1);
      added.SetFillRGB(nullptr, RGB((row * 7) % 256, (column * 5) % 256, 160));
      added.SetLineRGB(nullptr, RGB(0, 0, 0));
      if (shadows) added.SetShadowRGB(nullptr, RGB(120, 120, 120));
      if ((row * kSide + column) % 10 == 0) {
        auto text = CMVText::CreateForPaint(added);
        const std::u16string label = u"A" + std::u16string(1, static_cast<char16_t>(u'0' + column % 10));
        text->SetTextString(label.data(), static_cast<std::int32_t>(label.size()));
        text->NormaliseFormatCounts(nullptr);
        text->GetCharacter(0)->SetFont(face);
        text->GetCharacter(0)->SetSize(8);
        added.SetTextBlock(std::move(text));
      }
    }
  }
  (void)doc->EndChange(false);
  return doc;
}

// A drawing in the 2003 XML format, read; null (the state skipped) when it
// cannot be.
std::unique_ptr<CMVDocument> ReadDrawing(benchmark::State& state, const std::string& xml) {
  mv::InstallFormulaCompiler();
  mv::InstallFormulaEngine();
  mv::RegisterGeometryClasses();
  mv::RegisterConnectorClasses();
  mv::RegisterGroupClasses();
  auto doc = std::make_unique<CMVDocument>();
  static_cast<void>(doc->AddPage(u"Page-1"));
  const auto read = mv::ImportVisioMemory(xml.data(), xml.size(), *doc);
  if (!read.ok() || doc->GetPageCount() == 0) {
    state.SkipWithError(read.ok() ? "the drawing has no page" : read.error().message.c_str());
    return nullptr;
  }
  return doc;
}

// The drawing named by MV_BENCH_VDX, read; null without one.
std::unique_ptr<CMVDocument> ReadBenchDrawing(benchmark::State& state) {
  const char* path = std::getenv("MV_BENCH_VDX");
  if (path == nullptr) {
    state.SkipWithError("MV_BENCH_VDX names no drawing");
    return nullptr;
  }
  std::ifstream in(path, std::ios::binary);
  return ReadDrawing(state, std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
}

double PeakResidentMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kB on Linux
}

std::string OutputPath(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

void BM_ExportPageToSvg(benchmark::State& state) {
  const auto doc = MakeGridDocument();
  const std::string path = OutputPath("mv_bench_page.svg");
  for (auto _ : state) {
    CNewXmlArch archive;
    if (!archive.OpenFile(path)) {
      state.SkipWithError("cannot write the SVG file");
      break;
    }
    CSvgXmlSerializer writer;
    benchmark::DoNotOptimize(writer.SvgExport(archive, *doc, doc->GetPageAt(0)));
    benchmark::DoNotOptimize(archive.Close());
  }
  state.counters["shapes"] = kSide * kSide;
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  state.counters["peak_MiB"] = PeakResidentMiB();
  std::filesystem::remove(path);
}
BENCHMARK(BM_ExportPageToSvg)->Unit(benchmark::kMillisecond);

// Times PDF exports of the document to `path`; the file's size as a counter.
void TimePdfExports(benchmark::State& state, CMVDocument& doc, const std::string& path) {
  for (auto _ : state) {
    CPDFSave save;
    if (!save.SavePdf(&doc, path, false)) {
      state.SkipWithError("cannot write the PDF file");
      break;
    }
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  std::filesystem::remove(path);
}

void BM_ExportShadowedPageToPdf(benchmark::State& state) {
  const auto doc = MakeGridDocument(true);
  TimePdfExports(state, *doc, OutputPath("mv_bench_shadows.pdf"));
  state.counters["shapes"] = kSide * kSide;
  state.counters["peak_MiB"] = PeakResidentMiB();
}
BENCHMARK(BM_ExportShadowedPageToPdf)->Unit(benchmark::kMillisecond);

void BM_ExportBoxDrawingToPdf(benchmark::State& state) {
  const auto doc = ReadDrawing(state, mv::bench::MakeBoxDrawing(static_cast<int>(state.range(0))));
  if (!doc) return;
  TimePdfExports(state, *doc, OutputPath("mv_bench_boxes.pdf"));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ExportBoxDrawingToPdf)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(0.5);

void BM_ExportDrawingToSvg(benchmark::State& state) {
  const auto doc = ReadBenchDrawing(state);
  if (!doc) return;
  const std::string path = OutputPath("mv_bench_drawing.svg");
  for (auto _ : state) {
    CNewXmlArch archive;
    if (!archive.OpenFile(path)) {
      state.SkipWithError("cannot write the SVG file");
      break;
    }
    CSvgXmlSerializer writer;
    benchmark::DoNotOptimize(writer.SvgExport(archive, *doc, doc->GetPageAt(0)));
    benchmark::DoNotOptimize(archive.Close());
  }
  state.counters["shapes"] = doc->GetPageAt(0)->GetPaintCount();
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  state.counters["peak_MiB"] = PeakResidentMiB();
  std::filesystem::remove(path);
}
BENCHMARK(BM_ExportDrawingToSvg)->Unit(benchmark::kMillisecond);

#ifdef MV_BENCH_PAGE_PICTURES
void BM_ExportDrawingToPng(benchmark::State& state) {
  const auto doc = ReadBenchDrawing(state);
  if (!doc) return;
  const std::string path = OutputPath("mv_bench_drawing.png");
  for (auto _ : state) {
    mv::MVExportOptions options;
    options.page = doc->GetPageAt(0);
    options.contentKind = 0;
    options.scalingMode = 0;
    if (!mv::ExportRaster(*doc, options, path, 100, u"png").ok()) {
      state.SkipWithError("cannot write the PNG file");
      break;
    }
  }
  state.counters["shapes"] = doc->GetPageAt(0)->GetPaintCount();
  state.counters["peak_MiB"] = PeakResidentMiB();
  std::filesystem::remove(path);
}
BENCHMARK(BM_ExportDrawingToPng)->Unit(benchmark::kMillisecond);

void BM_ExportPageToPng(benchmark::State& state) {
  const auto doc = MakeGridDocument();
  const std::string path = OutputPath("mv_bench_page.png");
  for (auto _ : state) {
    mv::MVExportOptions options;
    options.page = doc->GetPageAt(0);
    options.contentKind = 0;
    options.scalingMode = 0;  // 100 %: the screen's 96 dpi
    if (!mv::ExportRaster(*doc, options, path, 100, u"png").ok()) {
      state.SkipWithError("cannot write the PNG file");
      break;
    }
  }
  state.counters["shapes"] = kSide * kSide;
  state.counters["peak_MiB"] = PeakResidentMiB();
  std::filesystem::remove(path);
}
BENCHMARK(BM_ExportPageToPng)->Unit(benchmark::kMillisecond);

// The drawing alone, without the PNG encoding and the file.
void BM_RenderPageBitmap(benchmark::State& state) {
  const auto doc = MakeGridDocument();
  for (auto _ : state) {
    mv::MVExportOptions options;
    options.page = doc->GetPageAt(0);
    options.contentKind = 0;
    options.scalingMode = 0;
    benchmark::DoNotOptimize(mv::RenderBitmap(*doc, options, nullptr, nullptr, nullptr, false));
  }
  state.counters["shapes"] = kSide * kSide;
}
BENCHMARK(BM_RenderPageBitmap)->Unit(benchmark::kMillisecond);
#endif

}  // namespace
