// Drawing throughput on a full-HD bitmap: many small filled polygons and
// stroked polylines, as a page of simple shapes draws them.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "platform/gdiplus/gdiplus.h"

using namespace Gdiplus;

namespace {

constexpr int kShapes = 10000;

struct Canvas {
  Canvas() {
    GdipCreateBitmapFromScan0(1920, 1080, 0, PixelFormat32bppARGB, nullptr, &bitmap);
    GdipGetImageGraphicsContext(reinterpret_cast<GpImage*>(bitmap), &graphics);
  }
  ~Canvas() {
    GdipDeleteGraphics(graphics);
    GdipDisposeImage(reinterpret_cast<GpImage*>(bitmap));
  }
  GpBitmap* bitmap = nullptr;
  GpGraphics* graphics = nullptr;
};

// Shapes of five points, 8 to 30 pixels across, spread over the page.
std::vector<std::vector<PointF>> Shapes() {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> x(0, 1900), y(0, 1060), size(4, 15), angle(0, 6.28f);
  std::vector<std::vector<PointF>> shapes(kShapes);
  for (auto& s : shapes) {
    const float cx = x(rng), cy = y(rng), r = size(rng), a = angle(rng);
    for (int i = 0; i < 5; ++i)
      s.push_back({cx + r * std::cos(a + i * 1.2566f), cy + r * std::sin(a + i * 1.2566f)});
  }
  return shapes;
}

void BM_FillPolygons(benchmark::State& state) {
  Canvas canvas;
  GdipSetSmoothingMode(canvas.graphics, state.range(0) ? SmoothingModeAntiAlias : SmoothingModeNone);
  const auto shapes = Shapes();
  GpSolidFill* brush = nullptr;
  GdipCreateSolidFill(0xFF3060A0, &brush);
  for (auto _ : state) {
    for (const auto& s : shapes)
      GdipFillPolygon(canvas.graphics, reinterpret_cast<GpBrush*>(brush), s.data(), INT(s.size()), FillModeAlternate);
    GdipFlush(canvas.graphics, 0);
  }
  state.SetItemsProcessed(state.iterations() * kShapes);
  GdipDeleteBrush(reinterpret_cast<GpBrush*>(brush));
}
BENCHMARK(BM_FillPolygons)->Arg(0)->Arg(1)->ArgName("antialias")->Unit(benchmark::kMillisecond);

void BM_StrokePolylines(benchmark::State& state) {
  Canvas canvas;
  GdipSetSmoothingMode(canvas.graphics, SmoothingModeAntiAlias);
  const auto shapes = Shapes();
  GpPen* pen = nullptr;
  GdipCreatePen1(0xFF202020, 1.5f, UnitWorld, &pen);
  if (state.range(0)) {
    const REAL dashes[] = {3, 1};
    GdipSetPenDashArray(pen, dashes, 2);
    GdipSetPenLineCap197819(pen, LineCapRound, LineCapRound, DashCapFlat);
  }
  for (auto _ : state) {
    for (const auto& s : shapes) GdipDrawLines(canvas.graphics, pen, s.data(), INT(s.size()));
    GdipFlush(canvas.graphics, 0);
  }
  state.SetItemsProcessed(state.iterations() * kShapes);
  GdipDeletePen(pen);
}
BENCHMARK(BM_StrokePolylines)->Arg(0)->Arg(1)->ArgName("dashed")->Unit(benchmark::kMillisecond);

// A page of simple shapes as drawings show them: each shape filled, then
// outlined, anti-aliased.
void BM_PageOfShapes(benchmark::State& state) {
  Canvas canvas;
  GdipSetSmoothingMode(canvas.graphics, SmoothingModeAntiAlias);
  const auto shapes = Shapes();
  GpSolidFill* brush = nullptr;
  GdipCreateSolidFill(0xFF3060A0, &brush);
  GpPen* pen = nullptr;
  GdipCreatePen1(0xFF202020, 1.5f, UnitWorld, &pen);
  for (auto _ : state) {
    for (const auto& s : shapes) {
      GdipFillPolygon(canvas.graphics, reinterpret_cast<GpBrush*>(brush), s.data(), INT(s.size()), FillModeAlternate);
      GdipDrawPolygon(canvas.graphics, pen, s.data(), INT(s.size()));
    }
    GdipFlush(canvas.graphics, 0);
  }
  state.SetItemsProcessed(state.iterations() * kShapes);
  GdipDeletePen(pen);
  GdipDeleteBrush(reinterpret_cast<GpBrush*>(brush));
}
BENCHMARK(BM_PageOfShapes)->Unit(benchmark::kMillisecond);

}  // namespace
