// List view hit testing and painting against the number of items: both
// must cost what the visible rows cost, not what the whole list holds.
#include <benchmark/benchmark.h>

#include "platform/controls/common_controls.h"
#include "platform/user/headless.h"

namespace {

struct Fixture {
  explicit Fixture(int count, DWORD view) {
    mv::ResetWindowSystem();
    mv::SetScreenSize(800, 600);
    InitCommonControls();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"BenchParent";
    RegisterClassExW(&wc);
    parent = CreateWindowExW(0, u"BenchParent", u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                             nullptr, nullptr);
    list = CreateWindowExW(0, WC_LISTVIEW, u"", WS_CHILD | WS_VISIBLE | view, 0, 0, 400, 300, parent, nullptr,
                           nullptr, nullptr);
    LVCOLUMNW col{};
    col.mask = LVCF_WIDTH;
    col.cx = 200;
    SendMessageW(list, LVM_INSERTCOLUMNW, 0, reinterpret_cast<LPARAM>(&col));
    for (int i = 0; i < count; ++i) {
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      item.iItem = i;
      item.pszText = const_cast<LPWSTR>(u"an item of the list");
      SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    }
    SendMessageW(list, LVM_ENSUREVISIBLE, static_cast<WPARAM>(count / 2), FALSE);
    mv::PumpMessages();
  }
  ~Fixture() { mv::ResetWindowSystem(); }
  HWND parent = nullptr;
  HWND list = nullptr;
};

void BM_ListViewHitTest(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)), static_cast<DWORD>(state.range(1)));
  LVHITTESTINFO info{};
  int y = 0;
  for (auto _ : state) {
    info.pt = POINT{40, 5 + (y++ % 250)};
    benchmark::DoNotOptimize(SendMessageW(f.list, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&info)));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ListViewHitTest)->ArgsProduct({{100, 10000}, {LVS_REPORT, LVS_ICON}});

void BM_ListViewPaint(benchmark::State& state) {
  Fixture f(static_cast<int>(state.range(0)), LVS_REPORT);
  for (auto _ : state) {
    InvalidateRect(f.list, nullptr, TRUE);
    UpdateWindow(f.list);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ListViewPaint)->Arg(100)->Arg(10000);

}  // namespace
