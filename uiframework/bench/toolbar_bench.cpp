// Toolbar layout and hit testing over bars of growing size.
#include <benchmark/benchmark.h>

#include "platform/afx/afx_frame.h"
#include "platform/user/headless.h"
#include "uiframework/mvs_toolbar.h"

namespace {

struct BarFixture {
  explicit BarFixture(int buttons) {
    mv::ResetWindowSystem();
    frame.CreateEx(0, nullptr, u"Frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 300, nullptr, nullptr);
    bar.Create(&frame);
    for (int i = 0; i < buttons; ++i) {
      if (i % 5 == 4) {
        bar.InsertSeparator();
      } else {
        bar.InsertButton(std::make_unique<CMVSToolbarButton>(static_cast<UINT>(5000 + i), i, nullptr, FALSE, TRUE));
      }
    }
    frame.RecalcLayout();
  }
  ~BarFixture() {
    frame.DestroyWindow();
    mv::ResetWindowSystem();
  }
  CFrameWnd frame;
  CMVSToolBar bar;
};

void BM_WrapAndMeasure(benchmark::State& state) {
  BarFixture fixture(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    fixture.bar.SizeToolBar(300, FALSE);
    benchmark::DoNotOptimize(fixture.bar.CalcSize(FALSE));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_WrapAndMeasure)->Range(8, 256);

void BM_HitTest(benchmark::State& state) {
  BarFixture fixture(static_cast<int>(state.range(0)));
  int x = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fixture.bar.HitTest(CPoint(x, 10)));
    x = (x + 7) % 800;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HitTest)->Range(8, 256);

}  // namespace
