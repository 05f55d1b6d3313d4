// Writing and reading back the benchmarks' box drawing (bench/box_drawing.h)
// in the native XML format (in memory, and through a file as the
// program saves and opens) and, for comparison, in the native binary format.
// A run with --benchmark_min_time=0.001 times one pass each: the first in
// the process, which pays for memory the process has not touched yet; the
// BM_FirstRead benchmarks time that first pass in a new process every time.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bench/box_drawing.h"
#include "bench/document_heap.h"
#include "bench/scratch_file.h"
#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/document_file.h"
#include "fileformat/nativexml/mv_xml_arch.h"
#include "model/document/mv_document.h"

namespace {

using mv::bench::kBoxCounts;

// With MV_BENCH_DRAWINGS set to a folder, each drawing is also written
// there (boxes_<n>.mvx) for looking at or timing other programs on.
std::unique_ptr<CMVDocument> Boxes(std::int64_t count) {
  auto doc = mv::bench::MakeBoxDocument(static_cast<int>(count));
  if (const char* folder = std::getenv("MV_BENCH_DRAWINGS")) {
    CMVXmlArch arch;
    (void)arch.Write(*doc, std::string(folder) + "/boxes_" + std::to_string(count) + ".mvx");
  }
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

using mv::bench::HeapInUse;

double Seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; }

// A read's processor time split between the program (user_ms) and the
// kernel (sys_ms), with the page faults taken. The kernel's share is almost
// all first touches of new heap, which on a virtual machine cost more per
// page the more memory the process takes: a read whose user_ms grows in
// step with the drawing and whose sys_ms does not is as linear as its code.
class CpuSplit {
 public:
  void Start() { getrusage(RUSAGE_SELF, &m_start); }
  void Stop() {
    rusage end{};
    getrusage(RUSAGE_SELF, &end);
    m_user += Seconds(end.ru_utime) - Seconds(m_start.ru_utime);
    m_system += Seconds(end.ru_stime) - Seconds(m_start.ru_stime);
    m_faults += static_cast<double>((end.ru_minflt - m_start.ru_minflt) + (end.ru_majflt - m_start.ru_majflt));
  }
  void Report(benchmark::State& state) const {
    state.counters["user_ms"] = benchmark::Counter(m_user * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["sys_ms"] = benchmark::Counter(m_system * 1000.0, benchmark::Counter::kAvgIterations);
    state.counters["faults"] = benchmark::Counter(m_faults, benchmark::Counter::kAvgIterations);
  }

 private:
  rusage m_start{};
  double m_user = 0, m_system = 0, m_faults = 0;
};

// The write's processor time is split as the read's is (CpuSplit). Its
// output is handed over in blocks, as the program's save hands them to its
// file, and dropped: the figures are the writer's own, in the bounded memory
// it writes in (BM_WriteNativeXmlFile adds the file system's share).
void BM_WriteNativeXml(benchmark::State& state) {
  auto doc = Boxes(state.range(0));
  (void)malloc_trim(0);
  const bool peakKnown = ResetPeakMemory();
  const long before = StatusKiB("VmRSS");
  CpuSplit cpu;
  for (auto _ : state) {
    CMVXmlArch arch;
    std::size_t bytes = 0;
    cpu.Start();
    benchmark::DoNotOptimize(arch.WriteToSink(*doc, [&bytes](std::string_view block) {
      benchmark::DoNotOptimize(block.data());
      bytes += block.size();
      return true;
    }));
    cpu.Stop();
    state.SetBytesProcessed(state.bytes_processed() + static_cast<std::int64_t>(bytes));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  cpu.Report(state);
  // The memory writing takes at its peak, in MiB.
  if (peakKnown && before >= 0) state.counters["peak_MiB"] = static_cast<double>(StatusKiB("VmHWM") - before) / 1024.0;
}
BENCHMARK(BM_WriteNativeXml)->Arg(kBoxCounts[0])->Arg(kBoxCounts[1])->Arg(kBoxCounts[2])->Unit(benchmark::kMillisecond);

// What the document read holds on the heap once read.
void CountDocumentHeap(benchmark::State& state, const CMVDocument& doc, double heapBefore) {
  if (const double perObject = mv::bench::HeapPerObject(doc, heapBefore); perObject > 0)
    state.counters["heap_B_per_object"] = perObject;
}

void BM_ReadNativeXml(benchmark::State& state) {
  CMVXmlArch arch;
  std::string xml;
  // The drawing written goes before reading starts: the program holds no
  // second copy of a drawing it opens, and at 100,000 boxes the memory of
  // that copy alone made reading grow faster than the drawing.
  (void)arch.WriteToString(*Boxes(state.range(0)), xml);
  (void)malloc_trim(0);
  const bool peakKnown = ResetPeakMemory();
  const long before = StatusKiB("VmRSS");
  CpuSplit cpu;
  for (auto _ : state) {
    const double heapBefore = HeapInUse();
    cpu.Start();
    auto back = std::make_unique<CMVDocument>();
    benchmark::DoNotOptimize(arch.ReadMemory(*back, xml.data(), xml.size()));
    cpu.Stop();
    // Closing the document is not reading it.
    state.PauseTiming();
    CountDocumentHeap(state, *back, heapBefore);
    back.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  cpu.Report(state);
  // The memory reading takes at its peak, in MiB: the file's tree, if one
  // were built, and the document read.
  if (peakKnown && before >= 0) state.counters["peak_MiB"] = static_cast<double>(StatusKiB("VmHWM") - before) / 1024.0;
}
BENCHMARK(BM_ReadNativeXml)->Arg(kBoxCounts[0])->Arg(kBoxCounts[1])->Arg(kBoxCounts[2])->Unit(benchmark::kMillisecond);

using mv::bench::ScratchFile;

// The program's save: the writer's work and the kernel's taking the bytes
// into its file cache, and the wait for them to reach the disk.
void BM_WriteNativeXmlFile(benchmark::State& state) {
  auto doc = Boxes(state.range(0));
  const ScratchFile file("mv_xml_arch_bench.mvx");
  CpuSplit cpu;
  for (auto _ : state) {
    CMVXmlArch arch;
    cpu.Start();
    if (!arch.Write(*doc, file.path)) state.SkipWithError(arch.GetError().c_str());
    cpu.Stop();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  cpu.Report(state);
}
BENCHMARK(BM_WriteNativeXmlFile)->Arg(kBoxCounts[0])->Arg(kBoxCounts[1])->Arg(kBoxCounts[2])->Unit(benchmark::kMillisecond);

void BM_ReadNativeXmlFile(benchmark::State& state) {
  const ScratchFile file("mv_xml_arch_bench.mvx");
  CMVXmlArch arch;
  if (!arch.Write(*Boxes(state.range(0)), file.path)) state.SkipWithError(arch.GetError().c_str());
  (void)malloc_trim(0);
  for (auto _ : state) {
    auto back = std::make_unique<CMVDocument>();
    benchmark::DoNotOptimize(arch.Read(*back, file.path));
    state.PauseTiming();
    back.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadNativeXmlFile)->Arg(kBoxCounts[0])->Arg(kBoxCounts[1])->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_WriteNativeBinary)->Arg(kBoxCounts[0])->Arg(kBoxCounts[1])->Arg(kBoxCounts[2])->Unit(benchmark::kMillisecond);

// The document's body in the native binary format.
std::vector<std::uint8_t> BinaryBody(CMVDocument& doc) {
  CMVBinArch writer;
  (void)writer.OpenMemory(nullptr, 0, false, &doc);
  mv::WriteDocumentBody(writer, doc);
  const std::uint8_t* data = nullptr;
  std::int32_t size = 0;
  (void)writer.GetMemoryBlock(data, size);
  return {data, data + size};
}

void BM_ReadNativeBinary(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = BinaryBody(*Boxes(state.range(0)));
  (void)malloc_trim(0);
  const auto* data = bytes.data();
  const auto size = static_cast<std::int32_t>(bytes.size());
  const bool peakKnown = ResetPeakMemory();
  const long before = StatusKiB("VmRSS");
  CpuSplit cpu;
  for (auto _ : state) {
    const double heapBefore = HeapInUse();
    cpu.Start();
    auto back = std::make_unique<CMVDocument>();
    CMVBinArch ar;
    (void)ar.OpenMemory(data, size, true, back.get());
    mv::ReadDocumentBody(ar, *back);
    cpu.Stop();
    state.PauseTiming();
    CountDocumentHeap(state, *back, heapBefore);
    back.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  cpu.Report(state);
  if (peakKnown && before >= 0) state.counters["peak_MiB"] = static_cast<double>(StatusKiB("VmHWM") - before) / 1024.0;
}
BENCHMARK(BM_ReadNativeBinary)->Arg(kBoxCounts[0])->Arg(kBoxCounts[1])->Arg(kBoxCounts[2])->Unit(benchmark::kMillisecond);

// What a read in a new process costs: its time (wall and processor), the
// page faults it takes and how far resident memory rises while it runs.
struct FirstReadFigures {
  double seconds = 0;
  double cpuSeconds = 0;
  long faults = 0;
  long peakKiB = 0;
  bool ok = false;
};

double CpuSeconds(const rusage& usage) { return Seconds(usage.ru_utime) + Seconds(usage.ru_stime); }

// Times `read` once in a child forked for the purpose, so that every pass is
// the first read of a process: its memory is memory the process has not used
// yet. The parent's free memory is handed back to the system before the
// fork, so the child starts from pages it must fault in, as a new program does.
template <typename Read>
void TimeFirstReads(benchmark::State& state, Read read) {
  double faults = 0, peakKiB = 0, cpuSeconds = 0;
  for (auto _ : state) {
    (void)malloc_trim(0);
    int channel[2];
    if (pipe(channel) != 0) {
      state.SkipWithError("no pipe");
      return;
    }
    const pid_t child = fork();
    if (child == 0) {
      close(channel[0]);
      FirstReadFigures figures;
      const bool peakKnown = ResetPeakMemory();
      const long before = StatusKiB("VmRSS");
      rusage start{};
      getrusage(RUSAGE_SELF, &start);
      const auto began = std::chrono::steady_clock::now();
      figures.ok = read();
      figures.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
      rusage end{};
      getrusage(RUSAGE_SELF, &end);
      figures.cpuSeconds = CpuSeconds(end) - CpuSeconds(start);
      figures.faults = (end.ru_minflt - start.ru_minflt) + (end.ru_majflt - start.ru_majflt);
      figures.peakKiB = peakKnown && before >= 0 ? StatusKiB("VmHWM") - before : -1;
      const bool sent = write(channel[1], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
      _exit(sent ? 0 : 1);
    }
    close(channel[1]);
    FirstReadFigures figures;
    const bool received = child > 0 && ::read(channel[0], &figures, sizeof figures) == static_cast<ssize_t>(sizeof figures);
    close(channel[0]);
    if (child > 0) (void)waitpid(child, nullptr, 0);
    if (!received || !figures.ok) {
      state.SkipWithError("the read in the child failed");
      return;
    }
    state.SetIterationTime(figures.seconds);
    faults += static_cast<double>(figures.faults);
    cpuSeconds += figures.cpuSeconds;
    peakKiB += static_cast<double>(figures.peakKiB);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
  state.counters["peak_MiB"] = benchmark::Counter(peakKiB / 1024.0, benchmark::Counter::kAvgIterations);
  state.counters["cpu_ms"] = benchmark::Counter(cpuSeconds * 1000.0, benchmark::Counter::kAvgIterations);
}

void BM_FirstReadNativeXmlFile(benchmark::State& state) {
  const ScratchFile file("mv_xml_arch_bench.mvx");
  {
    auto doc = Boxes(state.range(0));
    CMVXmlArch arch;
    if (!arch.Write(*doc, file.path)) {
      state.SkipWithError(arch.GetError().c_str());
      return;
    }
  }
  // The child ends without closing the document: closing is not reading.
  std::unique_ptr<CMVDocument> back;
  TimeFirstReads(state, [&] {
    back = std::make_unique<CMVDocument>();
    CMVXmlArch arch;
    return arch.Read(*back, file.path);
  });
}
BENCHMARK(BM_FirstReadNativeXmlFile)->Arg(kBoxCounts[0])->Arg(kBoxCounts[1])->Arg(kBoxCounts[2])->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FirstReadNativeBinary(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = BinaryBody(*Boxes(state.range(0)));
  std::unique_ptr<CMVDocument> back;
  TimeFirstReads(state, [&] {
    back = std::make_unique<CMVDocument>();
    CMVBinArch ar;
    if (!ar.OpenMemory(bytes.data(), static_cast<std::int32_t>(bytes.size()), true, back.get())) return false;
    mv::ReadDocumentBody(ar, *back);
    return !ar.HasError();
  });
}
BENCHMARK(BM_FirstReadNativeBinary)->Arg(kBoxCounts[0])->Arg(kBoxCounts[1])->Arg(kBoxCounts[2])->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
