// Throughput of the hot shared helpers: symbol lookups in the hash table
// (script compilation, XML tag dispatch), Base64 decoding of embedded
// pictures and MD5.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "core/util/hash_table.h"
#include "core/util/md5.h"
#include "core/util/mime_code.h"

namespace {

// Lookups of present keys in a table holding state.range(0) keys per bucket.
void BM_HashTableFind(benchmark::State& state) {
  constexpr std::uint16_t kBuckets = 257;
  CHashTable table(kBuckets);
  std::vector<std::string> keys;
  for (int i = 0; i < kBuckets * state.range(0); ++i) {
    keys.push_back("Symbol_" + std::to_string(i));
    table.AddKey(keys.back());
  }
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(table.Find(keys[i]));
    i = (i + 1) % keys.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HashTableFind)->Arg(1)->Arg(4)->Arg(16);

std::vector<std::uint8_t> RandomBytes(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  std::mt19937 random(42);
  for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
  return bytes;
}

void BM_Base64Decode(benchmark::State& state) {
  const std::string text = mv::Base64Encode(RandomBytes(static_cast<std::size_t>(state.range(0))));
  for (auto _ : state) benchmark::DoNotOptimize(mv::Base64Decode(text));
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_Base64Decode)->Range(64, 1 << 20);

void BM_Base64Encode(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = RandomBytes(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(mv::Base64Encode(bytes));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Base64Encode)->Range(64, 1 << 20);

void BM_Md5(benchmark::State& state) {
  const std::vector<std::uint8_t> bytes = RandomBytes(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(mv::Md5(bytes));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Md5)->Range(64, 1 << 20);

}  // namespace
