// Writing and reading an archive of many small objects through a memory file.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/afx/afx_archive.h"
#include "platform/afx/afx_mem_file.h"

namespace {

class CBenchItem : public CObject {
  DECLARE_SERIAL(CBenchItem)

 public:
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) ar << id << x << y << name;
    else ar >> id >> x >> y >> name;
  }
  std::int32_t id = 0;
  double x = 0;
  double y = 0;
  CString name;
};
IMPLEMENT_SERIAL(CBenchItem, CObject, 1)

std::vector<std::unique_ptr<CBenchItem>> MakeItems(std::int64_t count) {
  std::vector<std::unique_ptr<CBenchItem>> items;
  for (std::int64_t i = 0; i < count; ++i) {
    auto item = std::make_unique<CBenchItem>();
    item->id = static_cast<std::int32_t>(i);
    item->x = static_cast<double>(i) * 0.5;
    item->y = -static_cast<double>(i);
    item->name.Format(u"Shape.%d", static_cast<int>(i));
    items.push_back(std::move(item));
  }
  return items;
}

void WriteAll(CMemFile& file, const std::vector<std::unique_ptr<CBenchItem>>& items) {
  CArchive ar(&file, CArchive::store);
  ar.WriteCount(items.size());
  for (const auto& item : items) ar << item.get();
  ar.Close();
}

void BM_ArchiveWrite(benchmark::State& state) {
  const auto items = MakeItems(state.range(0));
  std::size_t bytes = 0;
  for (auto _ : state) {
    CMemFile file(1 << 16);
    WriteAll(file, items);
    bytes = file.GetLength();
    benchmark::DoNotOptimize(file.GetData());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ArchiveWrite)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ArchiveRead(benchmark::State& state) {
  const auto items = MakeItems(state.range(0));
  CMemFile source(1 << 16);
  WriteAll(source, items);
  std::vector<BYTE> bytes(source.GetData(), source.GetData() + source.GetLength());
  for (auto _ : state) {
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    const DWORD_PTR count = ar.ReadCount();
    std::vector<std::unique_ptr<CObject>> read;
    read.reserve(count);
    for (DWORD_PTR i = 0; i < count; ++i) read.emplace_back(ar.ReadObject(RUNTIME_CLASS(CBenchItem)));
    benchmark::DoNotOptimize(read.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ArchiveRead)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
