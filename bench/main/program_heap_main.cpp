// The main of benchmarks whose figures must be the program's: they run on
// the heap the program gives itself (huge pages, see app/program/main.cpp);
// with GLIBC_TUNABLES set (even empty) on the heap that setting gives.
// Added to a benchmark with target_sources.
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
