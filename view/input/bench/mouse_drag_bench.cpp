// One frame of a drag: 200 selected boxes moved by one pointer step on a
// page of 2,000 boxes, from the mouse message to the repainted window (the
// step of every dragged shape, the recalculation and the incremental
// repaint of what changed). The frame has 16 ms to stay smooth. And a
// whole drag, press to release, of every other column of such a page whose
// rows are chained by smart connectors with line jumps: each connector that
// follows looks for the connectors it crosses, at every step and at the
// release's recalculation.
#include <benchmark/benchmark.h>

#include "core/dc/mv_tool.h"
#include "docwindows/mavel_doc.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/connectors/route_point.h"
#include "model/connectors/smart_connector.h"
#include "model/document/mv_page.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "platform/afx/afx_doc_view.h"
#include "platform/afx/afx_win_app.h"
#include "platform/user/headless.h"
#include "view/core/mavel_view.h"
#include "view/input/mouse_dispatch.h"
#include "view/tools/view_snap_adapter.h"

namespace {

constexpr int kColumns = 40;
constexpr int kRows = 50;
constexpr int kSelected = 200;
constexpr int kClientWidth = 820;
constexpr int kClientHeight = 1150;

class DragBenchApp : public CWinApp {
 public:
  DragBenchApp() : CWinApp(u"Drag Bench") {}
};

void FillBoxes(CMVDocument& doc, CMVPage& page) {
  const double cellX = 2100.0 / kColumns, cellY = 2970.0 / kRows;
  doc.BeginChange(false);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const double x0 = c * cellX + 5, y0 = r * cellY + 5;
      auto shape = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(doc.NewObjectId()), x0, y0);
      shape->AddRectangleGeometry(x0, y0, x0 + cellX - 10, y0 + cellY - 10);
      auto& box = static_cast<CMVShape&>(doc.AddObject(std::move(shape), page, -1, nullptr));
      box.SetFillPattern(nullptr, 1);
      box.SetFillRGB(nullptr, RGB(200 + (c % 5) * 10, 220, 250 - (r % 5) * 10));
    }
  (void)doc.EndChange(false);
}

LPARAM ClientPoint(POINT p) { return MAKELPARAM(p.x, p.y); }

class DragBenchWindow {
 public:
  // `fill` makes the page's drawing before the view first paints it.
  template <typename Fill>
  explicit DragBenchWindow(Fill fill) {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    mv::RegisterGeometryClasses();
    mv::RegisterConnectorClasses();
    mv::RegisterGroupClasses();
    RegisterViewSnapping();
    RegisterMouseInput();
    m_doc = new CMavelDoc;
    (void)m_doc->OnNewDocument();
    CMVDocument& model = m_doc->GetModel();
    model.SetSnapFlags(0);
    fill(model, *model.GetPageAt(0));
    (void)m_host.CreateEx(0, nullptr, u"Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, kClientWidth + 40,
                          kClientHeight + 60, nullptr, nullptr);
    CCreateContext context;
    context.m_pCurrentDoc = m_doc;
    m_view = static_cast<CMavelView*>(RUNTIME_CLASS(CMavelView)->CreateObject());
    m_view->m_bAutoDelete = TRUE;
    (void)m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, kClientWidth, kClientHeight}, &m_host,
                         AFX_IDW_PANE_FIRST, &context);
    m_view->SendMessage(WM_INITIALUPDATE, 0, 0);
    (void)m_view->SetZoom(1.0);
    m_view->RedrawAll();
  }
  ~DragBenchWindow() {
    m_host.DestroyWindow();
    delete m_doc;
    mv::ResetWindowSystem();
  }
  DragBenchWindow(const DragBenchWindow&) = delete;
  DragBenchWindow& operator=(const DragBenchWindow&) = delete;

  CMavelView& View() { return *m_view; }
  CMVPage& Page() { return *m_doc->GetModel().GetPageAt(0); }

 private:
  DragBenchApp m_app;
  CMavelDoc* m_doc = nullptr;
  CWnd m_host;
  CMavelView* m_view = nullptr;
};

void BM_DragFrameOf200Of2000(benchmark::State& state) {
  DragBenchWindow bench(FillBoxes);
  CMavelView* view = &bench.View();
  CMVPage& page = bench.Page();
  // Every tenth box of the page is selected; the press is on the first.
  const auto members = page.GetMembers();
  for (int i = 0; i < kSelected; ++i) (void)view->SelectObject(members[static_cast<std::size_t>(i * 10)]);
  const MVDRect first = members[0]->GetBoundsIn(nullptr);
  const POINT press = view->GetTool().DocToDevice(first.GetCenter(), true);
  const HWND window = view->GetSafeHwnd();
  ::SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(press));
  int step = 0;
  for (auto _ : state) {
    // Back and forth, so that the boxes stay where they are drawn.
    ++step;
    const POINT at{press.x + (step % 2 ? 3 : 0), press.y + (step % 2 ? 2 : 0)};
    ::SendMessage(window, WM_MOUSEMOVE, MK_LBUTTON, ClientPoint(at));
    view->FlushInvalidRegions();
    benchmark::DoNotOptimize(view->SceneBuffer().bits[0]);
  }
  ::SendMessage(window, WM_LBUTTONUP, 0, ClientPoint(press));
  state.counters["selected"] = static_cast<double>(view->GetSelection().size());
  state.counters["shapes"] = static_cast<double>(page.GetPaintCount());
}
BENCHMARK(BM_DragFrameOf200Of2000)->Unit(benchmark::kMillisecond)->Iterations(40);

// Each box joined to its right neighbour by a smart connector.
void FillChainedBoxes(CMVDocument& doc, CMVPage& page) {
  FillBoxes(doc, page);
  const auto boxes = page.GetMembers();
  doc.BeginChange(false);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c + 1 < kColumns; ++c) {
      const auto at = static_cast<std::size_t>(r * kColumns + c);
      auto link = CMVSmartConnector::CreateBetween(&page, static_cast<std::uint32_t>(doc.NewObjectId()), boxes[at],
                                                   boxes[at + 1]);
      (void)doc.AddObject(std::move(link), page, -1, nullptr);
    }
  (void)doc.EndChange(false);
  doc.RecalculateAll();
  doc.SetLineJumpDirection(mvVertJumps, nullptr);
}

void BM_DragOfChainedColumns(benchmark::State& state) {
  DragBenchWindow bench(FillChainedBoxes);
  CMavelView& view = bench.View();
  const auto members = bench.Page().GetMembers();
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; c += 2) (void)view.SelectObject(members[static_cast<std::size_t>(r * kColumns + c)]);
  const POINT press = view.GetTool().DocToDevice(members[0]->GetBoundsIn(nullptr).GetCenter(), true);
  const HWND window = view.GetSafeHwnd();
  int step = 0;
  for (auto _ : state) {
    // Back and forth: the drag of one step and its release.
    const POINT from{press.x + (step % 2 ? 6 : 0), press.y + (step % 2 ? 4 : 0)};
    ++step;
    const POINT to{press.x + (step % 2 ? 6 : 0), press.y + (step % 2 ? 4 : 0)};
    ::SendMessage(window, WM_LBUTTONDOWN, MK_LBUTTON, ClientPoint(from));
    ::SendMessage(window, WM_MOUSEMOVE, MK_LBUTTON, ClientPoint(to));
    ::SendMessage(window, WM_LBUTTONUP, 0, ClientPoint(to));
    view.FlushInvalidRegions();
    benchmark::DoNotOptimize(view.SceneBuffer().bits[0]);
  }
  state.counters["selected"] = static_cast<double>(view.GetSelection().size());
  state.counters["shapes"] = static_cast<double>(bench.Page().GetPaintCount());
}
BENCHMARK(BM_DragOfChainedColumns)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
