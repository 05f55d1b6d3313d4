// The draw manager's effects over areas of growing size: the banded gradient
// behind every toolbar, the shading of a rectangle and the soft shadow.
#include <benchmark/benchmark.h>

#include "platform/gdi/dib32.h"
#include "uiframework/mvs_draw_manager.h"

namespace {

// A memory device context holding a side x side 32-bit section.
class BenchCanvas {
 public:
  explicit BenchCanvas(int side) {
    m_dc = CreateCompatibleDC(nullptr);
    m_bitmap = mv::CreateTopDownDib32(side, side);
    m_old = SelectObject(m_dc, m_bitmap);
  }
  ~BenchCanvas() {
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
  }
  HDC dc() const { return m_dc; }

 private:
  HDC m_dc;
  HBITMAP m_bitmap;
  HGDIOBJ m_old;
};

void BM_FillBandedGradient(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  BenchCanvas canvas(side);
  for (auto _ : state) {
    MVSDrawManager(canvas.dc()).FillBandedGradient(RECT{0, 0, side, side}, RGB(224, 224, 224), RGB(255, 255, 255), TRUE);
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_FillBandedGradient)->Arg(32)->Arg(256)->Arg(1024);

void BM_ShadeRect(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  BenchCanvas canvas(side);
  for (auto _ : state) benchmark::DoNotOptimize(MVSDrawManager(canvas.dc()).ShadeRect(RECT{0, 0, side, side}, 94));
  state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_ShadeRect)->Arg(32)->Arg(256)->Arg(1024);

void BM_CastShadow(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  BenchCanvas canvas(side + 4);
  for (auto _ : state) {
    benchmark::DoNotOptimize(MVSDrawManager(canvas.dc()).CastShadow(RECT{0, 0, side, side}, 4, 100, 75));
  }
  state.SetItemsProcessed(state.iterations() * side * side);
}
BENCHMARK(BM_CastShadow)->Arg(32)->Arg(256)->Arg(1024);

}  // namespace
