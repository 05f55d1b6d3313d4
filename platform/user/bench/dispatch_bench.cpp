// The message dispatch path and repainting a full-HD window.
#include <benchmark/benchmark.h>

#include "platform/user/headless.h"
#include "platform/user/user.h"

namespace {

volatile LRESULT g_sink = 0;

LRESULT CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER) return static_cast<LRESULT>(wParam + 1);
  if (message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    FillRect(dc, &ps.rcPaint, GetSysColorBrush(COLOR_WINDOW));
    EndPaint(hwnd, &ps);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

HWND MakeWindow(int width, int height) {
  mv::ResetWindowSystem();
  mv::SetScreenSize(1920, 1200);
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = CountingProc;
  wc.lpszClassName = u"Bench";
  RegisterClassExW(&wc);
  HWND h = CreateWindowExW(0, u"Bench", u"", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr,
                           nullptr, nullptr, nullptr);
  mv::PumpMessages();
  return h;
}

void BM_SendMessage(benchmark::State& state) {
  HWND h = MakeWindow(100, 100);
  const auto count = state.range(0);
  for (auto _ : state) {
    for (std::int64_t i = 0; i < count; ++i) g_sink = SendMessageW(h, WM_USER, static_cast<WPARAM>(i), 0);
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_SendMessage)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A million posted messages, dispatched in batches of range(0): a queue
// never holds more than a batch, as in a running program.
void BM_PostAndDispatch(benchmark::State& state) {
  HWND h = MakeWindow(100, 100);
  const std::int64_t batch = state.range(0);
  constexpr std::int64_t kTotal = 1000000;
  for (auto _ : state) {
    for (std::int64_t done = 0; done < kTotal; done += batch) {
      for (std::int64_t i = 0; i < batch; ++i) PostMessageW(h, WM_USER, static_cast<WPARAM>(i), 0);
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) g_sink = DispatchMessageW(&msg);
    }
  }
  state.SetItemsProcessed(state.iterations() * kTotal);
}
BENCHMARK(BM_PostAndDispatch)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_RepaintFullHd(benchmark::State& state) {
  HWND h = MakeWindow(1920, 1080);
  const auto count = state.range(0);
  for (auto _ : state) {
    for (std::int64_t i = 0; i < count; ++i) {
      InvalidateRect(h, nullptr, FALSE);
      UpdateWindow(h);
    }
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RepaintFullHd)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
