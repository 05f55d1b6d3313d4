// Reading and writing throughput of the XML archive.
#include <benchmark/benchmark.h>

#include <string>

#include "fileformat/xml/new_xml_arch.h"
#include "fileformat/xml/tag_table.h"

namespace {

class BenchTags : public CTagTable {
 public:
  bool RegisterTags() override {
    const CTagDelegate d([this](const char*) { ++starts; }, nullptr);
    bool ok = RegisterTag("Doc", "NULL", &d, 0);
    ok = RegisterTag("Shape", "Doc", &d, CTagItem::kKeepAttributes) && ok;
    ok = RegisterTag("PinX", "Shape", &d, CTagItem::kKeepAttributes | CTagItem::kKeepText) && ok;
    return ok;
  }
  int GetDialect() const override { return 9100; }
  long starts = 0;
};

std::string MakeDocument(int shapes) {
  CNewXmlArch arch;
  arch.OpenMemoryOutput();
  arch.WriteStartTag("Doc");
  arch.CloseStartTag();
  arch.EndLine();
  for (int i = 0; i < shapes; ++i) {
    arch.WriteStartTag("Shape");
    arch.WriteAttrInt("ID", i);
    arch.WriteAttrText("Name", u"Shape \u00E9 & 'co'");
    arch.CloseStartTag();
    arch.EndLine();
    arch.WriteStartTag("PinX");
    arch.WriteAttrText("F", u"Width*0.5");
    arch.CloseStartTag();
    arch.WriteTextDouble(i * 0.25);
    arch.WriteEndTag("PinX");
    arch.WriteEndTag("Shape");
  }
  arch.WriteEndTag("Doc");
  arch.Close();
  return arch.GetMemoryOutput();
}

void BM_ParseDocument(benchmark::State& state) {
  const std::string xml = MakeDocument(static_cast<int>(state.range(0)));
  BenchTags tags;
  tags.RegisterTags();
  for (auto _ : state) {
    CNewXmlArch arch;
    arch.OpenMemory(xml.data(), xml.size());
    benchmark::DoNotOptimize(arch.Parse(tags));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_ParseDocument)->Range(64, 16 << 10);

void BM_WriteDocument(benchmark::State& state) {
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string xml = MakeDocument(static_cast<int>(state.range(0)));
    bytes = xml.size();
    benchmark::DoNotOptimize(xml.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_WriteDocument)->Range(64, 16 << 10);

}  // namespace
