// Reading and writing a memory archive of many small chunks, as a document
// body is made of: each chunk holds an int32, a double and a short string.
#include <benchmark/benchmark.h>

#include <vector>

#include "fileformat/binary/bin_arch.h"

namespace {

void WriteRecords(CMVBinArch& ar, std::int64_t count) {
  for (std::int64_t i = 0; i < count; ++i) {
    ar.OpenChunk(i % 2 ? 13 : 150);
    ar.WriteInt32(static_cast<std::int32_t>(i));
    ar.WriteDouble(0.5 * static_cast<double>(i));
    ar.WriteString(u"Process step");
    ar.CloseChunk();
  }
}

void BM_WriteChunks(benchmark::State& state) {
  for (auto _ : state) {
    CMVBinArch ar;
    (void)ar.OpenMemory(nullptr, 0, false);
    WriteRecords(ar, state.range(0));
    const std::uint8_t* data = nullptr;
    std::int32_t size = 0;
    benchmark::DoNotOptimize(ar.GetMemoryBlock(data, size));
    state.SetBytesProcessed(state.bytes_processed() + size);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WriteChunks)->Range(64, 64 << 10);

void BM_ReadChunks(benchmark::State& state) {
  CMVBinArch writer;
  (void)writer.OpenMemory(nullptr, 0, false);
  WriteRecords(writer, state.range(0));
  const std::uint8_t* data = nullptr;
  std::int32_t size = 0;
  (void)writer.GetMemoryBlock(data, size);
  const std::vector<std::uint8_t> bytes(data, data + size);
  for (auto _ : state) {
    CMVBinArch ar;
    (void)ar.OpenMemory(bytes.data(), size, true);
    std::int64_t sum = 0;
    for (std::int64_t i = 0; i < state.range(0); ++i) {
      if (!ar.OpenChunk(i % 2 ? 13 : 150)) break;
      sum += ar.ReadInt32();
      sum += static_cast<std::int64_t>(ar.ReadDouble());
      sum += static_cast<std::int64_t>(ar.ReadString().size());
      ar.CloseChunk();
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * size);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadChunks)->Range(64, 64 << 10);

}  // namespace
