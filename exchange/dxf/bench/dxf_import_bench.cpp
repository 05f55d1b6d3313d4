// Reading a DXF drawing of 100,000 entities (lines, circles, polylines and
// arcs in a grid): time, and the process's peak memory as a counter.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "exchange/dxf/dxf_import.h"
#include "model/document/mv_document.h"

namespace {

std::string MakeDrawing(int count) {
  std::string text = "0\nSECTION\n2\nENTITIES\n";
  char buffer[256];
  for (int i = 0; i < count; ++i) {
    const double x = (i % 300) * 10.0, y = (i / 300) * 10.0;
    switch (i % 4) {
      case 0:
        std::snprintf(buffer, sizeof(buffer), "0\nLINE\n8\n0\n62\n%d\n10\n%g\n20\n%g\n11\n%g\n21\n%g\n", i % 255 + 1, x,
                      y, x + 8, y + 8);
        break;
      case 1:
        std::snprintf(buffer, sizeof(buffer), "0\nCIRCLE\n8\n0\n10\n%g\n20\n%g\n40\n3\n", x + 4, y + 4);
        break;
      case 2:
        std::snprintf(buffer, sizeof(buffer), "0\nLWPOLYLINE\n8\n0\n90\n3\n70\n0\n10\n%g\n20\n%g\n10\n%g\n20\n%g\n10\n%g\n20\n%g\n",
                      x, y, x + 8, y, x + 8, y + 8);
        break;
      default:
        std::snprintf(buffer, sizeof(buffer), "0\nARC\n8\n0\n10\n%g\n20\n%g\n40\n4\n50\n0\n51\n90\n", x + 4, y + 4);
        break;
    }
    text += buffer;
  }
  return text + "0\nENDSEC\n0\nEOF\n";
}

void BM_ImportDxf100k(benchmark::State& state) {
  const std::string path = "/tmp/mv_dxf_bench_" + std::to_string(::getpid()) + ".dxf";
  {
    const std::string text = MakeDrawing(100000);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return state.SkipWithError("cannot write the drawing");
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
  }
  for (auto _ : state) {
    CMVDocument document;
    const mv::Status status = mv::ImportDxfFile(path, document);
    if (!status.ok()) return state.SkipWithError(status.error().message.c_str());
    benchmark::DoNotOptimize(document.GetPageCount());
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  std::remove(path.c_str());
}
BENCHMARK(BM_ImportDxf100k)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
