// Reading a DXF drawing of 100,000 entities (lines, circles, polylines and
// arcs in a grid): time, and the peak memory of a process that does only
// the import, as a counter. Beside it the same file opened by the Debian
// diagram editor `dia` (when installed), which has to write it out again
// in its own format to finish; the small drawing shows its start-up cost.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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

// The drawing of `count` entities, written once per count for the run.
const std::string& DrawingFile(int count) {
  static std::string paths[2];
  std::string& path = paths[count == 100000 ? 1 : 0];
  if (path.empty()) {
    path = "/tmp/mv_dxf_bench_" + std::to_string(::getpid()) + "_" + std::to_string(count) + ".dxf";
    const std::string text = MakeDrawing(count);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return path = std::string();
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
    std::atexit([] {
      for (const std::string& p : paths)
        if (!p.empty()) std::remove(p.c_str());
    });
  }
  return path;
}

// Runs `child` in a process of its own; answers its peak resident memory
// in megabytes, or a negative value when it failed.
template <typename Child>
double PeakOfChild(Child child) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) ::_exit(child() ? 0 : 1);
  int status = 0;
  rusage usage{};
  if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void BM_ImportDxf100k(benchmark::State& state) {
  const std::string& path = DrawingFile(100000);
  if (path.empty()) return state.SkipWithError("cannot write the drawing");
  // Measured first, while this process still holds little of its own.
  const double peak = PeakOfChild([&] {
    CMVDocument document;
    return mv::ImportDxfFile(path, document).ok();
  });
  for (auto _ : state) {
    CMVDocument document;
    const mv::Status status = mv::ImportDxfFile(path, document);
    if (!status.ok()) return state.SkipWithError(status.error().message.c_str());
    benchmark::DoNotOptimize(document.GetPageCount());
  }
  state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_ImportDxf100k)->Unit(benchmark::kMillisecond)->Iterations(3);

bool HaveDia() {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin";
  for (std::size_t at = 0; at <= folders.size();) {
    const std::size_t end = std::min(folders.find(':', at), folders.size());
    if (::access((folders.substr(at, end - at) + "/dia").c_str(), X_OK) == 0) return true;
    at = end + 1;
  }
  return false;
}

// `dia` opens the drawing and writes it as a diagram of its own; the time
// is that of the whole run, its peak memory that of its process.
void BM_DiaImport(benchmark::State& state) {
  if (!HaveDia()) return state.SkipWithError("dia is not installed");
  const std::string& path = DrawingFile(static_cast<int>(state.range(0)));
  if (path.empty()) return state.SkipWithError("cannot write the drawing");
  const std::string out = path + ".dia";
  double peak = 0;
  for (auto _ : state) {
    const double mb = PeakOfChild([&] {
      const int quiet = ::open("/dev/null", O_WRONLY);
      if (quiet >= 0) ::dup2(quiet, 1), ::dup2(quiet, 2);
      ::execlp("dia", "dia", "-n", "-l", "--nonew", "-t", "dia", "-e", out.c_str(), path.c_str(),
               static_cast<char*>(nullptr));
      return false;
    });
    if (mb < 0) return state.SkipWithError("dia failed");
    peak = std::max(peak, mb);
  }
  std::remove(out.c_str());
  state.counters["peak_MB"] = peak;
}
BENCHMARK(BM_DiaImport)->Arg(100)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
