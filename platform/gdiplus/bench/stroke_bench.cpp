// The anti-aliased fills and strokes a drawing context issues for a page of
// rectangles and connector lines: integer points, a 3-pixel pen with round
// caps and joins, an opaque fill, on a full-HD bitmap. Each part on its own,
// so that the rasteriser's share of the drawing context's time can be seen.
#include <benchmark/benchmark.h>

#include "platform/gdiplus/gdiplus.h"

using namespace Gdiplus;

namespace {

enum Part { kFill, kOutline, kLine };

void BM_RoundPenShapes(benchmark::State& state) {
  GpBitmap* bitmap = nullptr;
  GpGraphics* graphics = nullptr;
  GdipCreateBitmapFromScan0(1920, 1080, 0, PixelFormat32bppARGB, nullptr, &bitmap);
  GdipGetImageGraphicsContext(reinterpret_cast<GpImage*>(bitmap), &graphics);
  GdipSetSmoothingMode(graphics, SmoothingModeAntiAlias);
  GpPen* pen = nullptr;
  GdipCreatePen1(state.range(1) ? 0x80102030u : 0xFF000000u, 3, UnitWorld, &pen);
  GdipSetPenStartCap(pen, LineCapRound);
  GdipSetPenEndCap(pen, LineCapRound);
  GdipSetPenLineJoin(pen, LineJoinRound);
  GpSolidFill* brush = nullptr;
  GdipCreateSolidFill(state.range(1) ? 0x902878C8u : 0xFF2878C8u, &brush);
  const auto part = static_cast<Part>(state.range(0));
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      if (part == kLine) {
        const int x = (i * 41) % 1900, y = (i * 29) % 1060;
        const GpPoint l[2] = {{x, y}, {(x + 200) % 1920, (y + 90) % 1080}};
        GdipDrawLinesI(graphics, pen, l, 2);
        continue;
      }
      const int x = (i * 37) % 1880, y = (i * 53) % 1040;
      const GpPoint r[5] = {{x, y}, {x + 30, y}, {x + 30, y + 20}, {x, y + 20}, {x, y}};
      if (part == kFill)
        GdipFillPolygonI(graphics, reinterpret_cast<GpBrush*>(brush), r, 5, FillModeAlternate);
      else
        GdipDrawLinesI(graphics, pen, r, 5);
    }
    GdipFlush(graphics, 0);
  }
  state.SetItemsProcessed(state.iterations() * 10000);
  GdipDeleteBrush(reinterpret_cast<GpBrush*>(brush));
  GdipDeletePen(pen);
  GdipDeleteGraphics(graphics);
  GdipDisposeImage(reinterpret_cast<GpImage*>(bitmap));
}
BENCHMARK(BM_RoundPenShapes)
    ->ArgNames({"part", "translucent"})
    ->Args({kFill, 0})
    ->Args({kOutline, 0})
    ->Args({kLine, 0})
    ->Args({kLine, 1})
    ->Unit(benchmark::kMillisecond);

}  // namespace
