// The import benchmarks run on the heap the program gives itself, so their
// figures are the program's; with GLIBC_TUNABLES set (even empty) they run
// on the heap that setting gives.
#include <benchmark/benchmark.h>

#include "platform/base/huge_page_heap.h"

int main(int argc, char** argv) {
  const bool hugePages = mv::StartWithHugePageHeap(argv);
  benchmark::AddCustomContext("heap", hugePages ? "huge pages, as the program runs" : "as GLIBC_TUNABLES sets it");
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
