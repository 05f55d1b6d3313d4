// Reading and playing vector pictures of growing record counts.
#include <benchmark/benchmark.h>

#include "core/dc/index_decoder.h"
#include "core/dc/mv_tool.h"
#include "core/dc/port_dc.h"
#include "core/object_stream.h"
#include "model/pictures/vf_draw.h"
#include "platform/gdi/gdi.h"

namespace {

// `figures` filled and outlined triangles, one shape each (pen colour changes).
std::unique_ptr<CMVResDataVF> Triangles(int figures) {
  auto data = std::make_unique<CMVResDataVF>();
  CMVVectorFormat& vf = data->EnsureVectorFormat();
  vf.SetSize(400, 400);
  vf.BeginBuild();
  vf.SetBrushBackColor(MV_COLOR(kColorRgb | 0x00C0FF));
  for (int i = 0; i < figures; ++i) {
    const double x = (i * 7) % 380, y = (i * 13) % 380;
    vf.SetPenColor(MV_COLOR(kColorRgb | static_cast<std::uint32_t>(i & 0xFF)));
    vf.MoveTo(x, y);
    vf.LineTo(x + 20, y);
    vf.LineTo(x + 10, y + 15);
    vf.EndGeometry(true, true);
  }
  vf.EndBuild();
  return data;
}

void BM_ReadVectorPicture(benchmark::State& state) {
  auto data = Triangles(static_cast<int>(state.range(0)));
  mv::LeWriter out;
  mv::ObjectStream w(out, mv::kFormatVersionCurrent);
  (void)data->GetVectorFormat()->Serialize(w);
  const std::vector<std::uint8_t> bytes = out.Take();
  for (auto _ : state) {
    mv::LeReader in(bytes);
    mv::ObjectStream r(in, mv::kFormatVersionCurrent);
    CMVVectorFormat vf;
    benchmark::DoNotOptimize(vf.Serialize(r).ok());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_ReadVectorPicture)->Range(16, 4096);

void BM_PlayVectorPicture(benchmark::State& state) {
  CMVResourceTable table;
  CMVVFDraw player(&table);
  table.AddAndAttach(Triangles(static_cast<int>(state.range(0))), *player.GetVFInterface());
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(mem, 400, 400);
  HGDIOBJ old = SelectObject(mem, bitmap);
  CIndexDecoder tables;
  CMVPortDC dc(&tables, mem);
  CMVTool tool(254, 254, nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(player.Draw(tool, dc));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  SelectObject(mem, old);
  DeleteObject(bitmap);
  DeleteDC(mem);
}
BENCHMARK(BM_PlayVectorPicture)->Range(16, 1024);

}  // namespace
