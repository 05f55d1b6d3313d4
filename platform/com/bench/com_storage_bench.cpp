// Compound files: writing a presentation-sized file and reading every
// stream of it back.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/com/com_storage.h"

namespace {

std::string BenchPath() {
  return (std::filesystem::temp_directory_path() / ("mv-com-bench-" + std::to_string(::getpid()) + ".cfb")).string();
}

// Streams of `size` bytes each, written in 512-byte record-sized pieces.
void WriteFile(const std::string& path, int streams, std::size_t size) {
  mv::ComPtr<IStorage> root;
  if (FAILED(mv::CreateStorageFile(path, STGM_CREATE | STGM_READWRITE, root.Put()))) return;
  const std::vector<std::uint8_t> record(512, 0x5A);
  for (int i = 0; i < streams; ++i) {
    mv::ComPtr<IStream> stream;
    const std::u16string name = u"Stream " + std::u16string(1, static_cast<char16_t>(u'A' + i % 26)) +
                                std::u16string(1, static_cast<char16_t>(u'a' + i / 26));
    if (FAILED(root->CreateStream(name.c_str(), STGM_CREATE | STGM_WRITE, 0, 0, stream.Put()))) return;
    for (std::size_t done = 0; done < size; done += record.size())
      stream->Write(record.data(), static_cast<ULONG>(record.size()), nullptr);
  }
}

void BM_WriteCompoundFile(benchmark::State& state) {
  const std::string path = BenchPath();
  const auto size = static_cast<std::size_t>(state.range(0));
  for (auto _ : state) WriteFile(path, 8, size);
  std::filesystem::remove(path);
  state.SetBytesProcessed(state.iterations() * 8 * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_WriteCompoundFile)->Arg(4 << 10)->Arg(256 << 10)->Arg(4 << 20);

void BM_ReadCompoundFile(benchmark::State& state) {
  const std::string path = BenchPath();
  const auto size = static_cast<std::size_t>(state.range(0));
  WriteFile(path, 8, size);
  std::vector<std::uint8_t> buffer(64 << 10);
  for (auto _ : state) {
    mv::ComPtr<IStorage> root;
    if (FAILED(mv::OpenStorageFile(path, STGM_READ, root.Put()))) break;
    mv::ComPtr<IEnumSTATSTG> list;
    root->EnumElements(0, nullptr, 0, list.Put());
    STATSTG entry;
    while (list->Next(1, &entry, nullptr) == NOERROR) {
      mv::ComPtr<IStream> stream;
      root->OpenStream(entry.pwcsName.c_str(), nullptr, STGM_READ, 0, stream.Put());
      ULONG got = 0;
      while (SUCCEEDED(stream->Read(buffer.data(), static_cast<ULONG>(buffer.size()), &got)) && got > 0)
        benchmark::DoNotOptimize(buffer.data());
    }
  }
  std::filesystem::remove(path);
  state.SetBytesProcessed(state.iterations() * 8 * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_ReadCompoundFile)->Arg(4 << 10)->Arg(256 << 10)->Arg(4 << 20);

}  // namespace
