// Hot paths of page rendering: many small fills, many polylines, glyphs and
// full-screen blits on a 1920x1080 32-bit surface.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/gdi/dib32.h"
#include "platform/gdi/gdi.h"

namespace {

class Surface {
 public:
  Surface(int w = 1920, int h = 1080) {
    dc = CreateCompatibleDC(nullptr);
    bmp = mv::CreateTopDownDib32(w, h, &bits);
    old = SelectObject(dc, bmp);
    PatBlt(dc, 0, 0, w, h, WHITENESS);
  }
  ~Surface() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
  HDC dc;
  HBITMAP bmp;
  HGDIOBJ old;
  void* bits = nullptr;
};

std::vector<POINT> RandomShapes(int shapes, int points, int size) {
  std::mt19937 rng(42);
  std::uniform_int_distribution<int> px(0, 1900), py(0, 1060), d(0, size);
  std::vector<POINT> out;
  for (int i = 0; i < shapes; ++i) {
    const int x = px(rng), y = py(rng);
    for (int k = 0; k < points; ++k) out.push_back(POINT{x + d(rng), y + d(rng)});
  }
  return out;
}

void BM_FillSmallPolygons(benchmark::State& state) {
  Surface s;
  const int n = int(state.range(0));
  const auto pts = RandomShapes(n, 5, 20);
  HBRUSH brush = CreateSolidBrush(RGB(200, 80, 40));
  SelectObject(s.dc, brush);
  SelectObject(s.dc, GetStockObject(BLACK_PEN));
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) Polygon(s.dc, &pts[size_t(i) * 5], 5);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
  SelectObject(s.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
}
BENCHMARK(BM_FillSmallPolygons)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_StrokePolylines(benchmark::State& state) {
  Surface s;
  const int n = int(state.range(0));
  const int width = int(state.range(1));
  const auto pts = RandomShapes(n, 6, 40);
  HPEN pen = CreatePen(PS_SOLID, width, RGB(20, 20, 160));
  SelectObject(s.dc, pen);
  for (auto _ : state) {
    for (int i = 0; i < n; ++i) Polyline(s.dc, &pts[size_t(i) * 6], 6);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
  SelectObject(s.dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}
BENCHMARK(BM_StrokePolylines)->Args({10000, 1})->Args({10000, 3})->Unit(benchmark::kMillisecond);

void BM_DrawGlyphs(benchmark::State& state) {
  Surface s;
  LOGFONTW lf{};
  lf.lfHeight = -13;
  const char16_t face[] = u"Arial";
  for (int i = 0; face[i]; ++i) lf.lfFaceName[i] = face[i];
  HFONT font = CreateFontIndirectW(&lf);
  SelectObject(s.dc, font);
  SetBkMode(s.dc, TRANSPARENT);
  const char16_t line[] = u"The quick brown fox jumps over the lazy dog 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmn";
  const int perLine = 100;
  for (auto _ : state) {
    for (int i = 0; i < 100; ++i) TextOutW(s.dc, 10 + (i % 2) * 900, 10 * (i / 2), line, perLine);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 100 * perLine);
  SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}
BENCHMARK(BM_DrawGlyphs)->Unit(benchmark::kMillisecond);

void BM_BlitFullHd(benchmark::State& state) {
  Surface src, dst;
  PatBlt(src.dc, 0, 0, 1920, 1080, BLACKNESS);
  const DWORD rop = DWORD(state.range(0));
  SelectObject(dst.dc, GetStockObject(GRAY_BRUSH));
  for (auto _ : state) {
    BitBlt(dst.dc, 0, 0, 1920, 1080, src.dc, 0, 0, rop);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * 1920LL * 1080 * 4);
}
BENCHMARK(BM_BlitFullHd)->Arg(SRCCOPY)->Arg(SRCAND)->Arg(PATINVERT)->Arg(0x00B8074A)->Unit(benchmark::kMillisecond);

}  // namespace
