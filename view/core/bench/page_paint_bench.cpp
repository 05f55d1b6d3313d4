// A full paint of a busy page into the view's back buffer (see
// busy_page_view.h), with the bytes the view holds for that page.
#include <benchmark/benchmark.h>

#include "view/core/bench/busy_page_view.h"

namespace {

using mv::bench::BusyPageView;
using mv::bench::kClientHeight;
using mv::bench::kClientWidth;

void BM_FullPagePaint(benchmark::State& state) {
  BusyPageView page;
  CMavelView* view = &page.View();
  for (auto _ : state) {
    view->RedrawAll();
    benchmark::DoNotOptimize(view->SceneBuffer().bits[0]);
  }
  const ViewBuffer& scene = view->SceneBuffer();
  // Three client-sized buffers of 4-byte pixels, the selection and the mapper.
  state.counters["view_bytes"] = static_cast<double>(3 * 4 * scene.size.cx * scene.size.cy + sizeof(CMavelView));
  state.counters["shapes"] = static_cast<double>(page.Model().GetPageAt(0)->GetPaintCount());
}
BENCHMARK(BM_FullPagePaint)->Unit(benchmark::kMillisecond)->Iterations(10);

// The repaint after a small edit: a 40 x 40 pixel area in the middle of the
// same page (a box or two), as after a shape's text or colour changed.
void BM_SmallAreaPaint(benchmark::State& state) {
  BusyPageView page;
  CMavelView& view = page.View();
  view.RedrawAll();
  const RECT area{kClientWidth / 2 - 20, kClientHeight / 2 - 20, kClientWidth / 2 + 20, kClientHeight / 2 + 20};
  for (auto _ : state) {
    view.GetTool().InvalidateDeviceRect(area, true);
    view.FlushInvalidRegions();
    benchmark::DoNotOptimize(view.SceneBuffer().bits[0]);
  }
  state.counters["shapes"] = static_cast<double>(page.Model().GetPageAt(0)->GetPaintCount());
}
BENCHMARK(BM_SmallAreaPaint)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
