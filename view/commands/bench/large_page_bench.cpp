// A page of 100,000 boxes with 20,000 connectors (busy_page_view.h, the
// boxes' size kept, the page as large as they need) at 100 % in a window:
// the repaint of what the window shows, with nothing and with everything
// selected, scrolling and zooming by the wheel, selecting all and moving the
// selection one step, and the pointer passing over the page, each through
// the window's messages as the program gets them, to the repainted window.
// The page is made once for all of them.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/user/user.h"
#include "view/commands/editing_command_ids.h"
#include "view/commands/editing_commands.h"
#include "view/core/bench/busy_page_view.h"
#include "view/input/hit_test_cursor.h"
#include "view/input/key_input.h"
#include "view/input/mouse_dispatch.h"
#include "view/tools/scroll_view.h"

namespace {

using mv::bench::BusyPageView;

constexpr mv::bench::PageLayout kLarge{400, 250, 20000};

// Made at the first use and kept to the end of the process: tearing a page
// of this size down would only add to the run.
BusyPageView& LargePage() {
  static BusyPageView* page = [] {
    RegisterEditingCommands();
    RegisterKeyInput();
    RegisterViewScrolling();
    return new BusyPageView(kLarge);
  }();
  return *page;
}

void BM_VisiblePartPaint(benchmark::State& state) {
  BusyPageView& page = LargePage();
  CMavelView& view = page.View();
  for (auto _ : state) {
    view.RedrawAll();
    benchmark::DoNotOptimize(view.SceneBuffer().bits[0]);
  }
  state.counters["shapes"] = static_cast<double>(page.Model().GetPageAt(0)->GetPaintCount());
}
BENCHMARK(BM_VisiblePartPaint)->Unit(benchmark::kMillisecond)->Iterations(10);

// The same repaint with everything selected: the frames of the selected
// shapes in the window are drawn over them.
void BM_VisiblePartPaintAllSelected(benchmark::State& state) {
  BusyPageView& page = LargePage();
  CMavelView& view = page.View();
  ::SendMessageW(view.GetSafeHwnd(), WM_COMMAND, mv::cmd::kSelectAll, 0);
  for (auto _ : state) {
    view.RedrawAll();
    benchmark::DoNotOptimize(view.SceneBuffer().bits[0]);
  }
  state.counters["selected"] = static_cast<double>(view.GetSelection().size());
  view.DeselectAllShapes();
}
BENCHMARK(BM_VisiblePartPaintAllSelected)->Unit(benchmark::kMillisecond)->Iterations(10);

// One notch of the wheel over the middle of the window, from the message to
// the repainted window: down and up by turns, so that the view stays where it
// is; with Ctrl, one zoom step in and out by turns.
void WheelNotches(benchmark::State& state, WPARAM keys) {
  BusyPageView& page = LargePage();
  CMavelView& view = page.View();
  const HWND window = view.GetSafeHwnd();
  const RECT client = view.GetClientArea();
  POINT middle{(client.left + client.right) / 2, (client.top + client.bottom) / 2};
  ::ClientToScreen(window, &middle);
  const double zoom = view.GetZoom();
  const POINT origin = view.GetTool().m_deviceOrigin;
  int notches = 0;
  bool moved = false;
  for (auto _ : state) {
    const short delta = notches++ % 2 == 0 ? -WHEEL_DELTA : WHEEL_DELTA;
    ::SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(delta)), MAKELPARAM(middle.x, middle.y));
    view.FlushInvalidRegions();
    state.PauseTiming();
    if (notches == 1) moved = view.GetZoom() != zoom || view.GetTool().m_deviceOrigin.x != origin.x ||
                              view.GetTool().m_deviceOrigin.y != origin.y;
    state.ResumeTiming();
  }
  if (!moved) state.SkipWithError("the wheel did not move the view");
}

void BM_WheelScroll(benchmark::State& state) { WheelNotches(state, 0); }
BENCHMARK(BM_WheelScroll)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_WheelZoom(benchmark::State& state) { WheelNotches(state, MK_CONTROL); }
BENCHMARK(BM_WheelZoom)->Unit(benchmark::kMillisecond)->Iterations(10);

// Edit > Select All as its command reaches the view, to the repainted window.
void BM_SelectAll(benchmark::State& state) {
  BusyPageView& page = LargePage();
  CMavelView& view = page.View();
  const HWND window = view.GetSafeHwnd();
  for (auto _ : state) {
    ::SendMessageW(window, WM_COMMAND, mv::cmd::kSelectAll, 0);
    state.PauseTiming();
    const std::size_t selected = view.GetSelection().size();
    view.DeselectAllShapes();
    state.ResumeTiming();
    if (selected != static_cast<std::size_t>(page.Model().GetPageAt(0)->GetPaintCount())) {
      state.SkipWithError("not everything was selected");
      return;
    }
  }
}
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond)->Iterations(3);

// One press and release of an arrow key with everything selected: every
// shape moves a step, the connectors follow, the window is repainted.
// Right and left by turns, so that the page stays where it is drawn.
void BM_MoveAllOneStep(benchmark::State& state) {
  BusyPageView& page = LargePage();
  CMavelView& view = page.View();
  const HWND window = view.GetSafeHwnd();
  ::SendMessageW(window, WM_COMMAND, mv::cmd::kSelectAll, 0);
  CMVPaint* first = page.Model().GetPageAt(0)->GetMembers().front();
  const double startX = first->GetBoundsIn(nullptr).left;
  int presses = 0;
  bool moved = false;
  for (auto _ : state) {
    const UINT key = presses++ % 2 == 0 ? VK_RIGHT : VK_LEFT;
    ::SendMessageW(window, WM_KEYDOWN, key, 1);
    ::SendMessageW(window, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001u));
    view.FlushInvalidRegions();
    state.PauseTiming();
    if (presses == 1) moved = first->GetBoundsIn(nullptr).left != startX;
    state.ResumeTiming();
  }
  if (!moved) state.SkipWithError("the arrow key did not move the selection");
  state.counters["selected"] = static_cast<double>(view.GetSelection().size());
  view.DeselectAllShapes();
}
BENCHMARK(BM_MoveAllOneStep)->Unit(benchmark::kMillisecond)->Iterations(4);

// The same page with the mouse's handling in its window, made at the first
// use apart from the one above, which the benchmarks above keep using as it
// was.
BusyPageView& LargePageWithMouse() {
  static BusyPageView* page = [] {
    RegisterMouseInput();
    auto* made = new BusyPageView(kLarge);
    made->View().RedrawAll();  // on screen the page is painted before the pointer meets it
    return made;
  }();
  return *page;
}

// One move of the pointer over the page with nothing selected, from the
// message to the cursor it picks and what the window repaints, with the
// pointer, text and connector tools. The moves step across the window
// diagonally, over boxes, their texts, connectors and the gaps between them
// (which the hit tolerance covers at 100 %).
void PointerMoves(benchmark::State& state, int tool, int overShapeCursor) {
  BusyPageView& page = LargePageWithMouse();
  CMavelView& view = page.View();
  const HWND window = view.GetSafeHwnd();
  const RECT client = view.GetClientArea();
  const int width = client.right - client.left - 20, height = client.bottom - client.top - 20;
  view.SetToolMode(tool);
  int moves = 0;
  bool overShape = false;
  for (auto _ : state) {
    const int x = client.left + 10 + (moves * 7) % width, y = client.top + 10 + (moves * 5) % height;
    ++moves;
    ::SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    view.FlushInvalidRegions();
    state.PauseTiming();
    overShape = overShape || view.m_currentCursor == overShapeCursor;
    state.ResumeTiming();
  }
  view.SetToolMode(kToolSelect);
  if (!overShape) state.SkipWithError("the pointer met no shape");
}

void BM_PointerMove(benchmark::State& state) { PointerMoves(state, kToolSelect, mv::cursors::kMove); }
BENCHMARK(BM_PointerMove)->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_PointerMoveTextTool(benchmark::State& state) {
  PointerMoves(state, kToolText, mv::hit_test::IBeamCursorForAngle(0));
}
BENCHMARK(BM_PointerMoveTextTool)->Unit(benchmark::kMillisecond)->Iterations(40);

// The connector tool looks for a glue target (a connection point, else a
// frame) under the pointer.
void BM_PointerMoveConnectorTool(benchmark::State& state) {
  PointerMoves(state, kToolSmartConnector, mv::cursors::kSmartConnectorGlue);
}
BENCHMARK(BM_PointerMoveConnectorTool)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
