// One frame of a drag: 200 selected boxes moved by one pointer step on a
// page of 2,000 boxes, from the mouse message to the repainted window (the
// step of every dragged shape, the recalculation and the incremental
// repaint of what changed). The frame has 16 ms to stay smooth.
#include <benchmark/benchmark.h>

#include "core/dc/mv_tool.h"
#include "docwindows/mavel_doc.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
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

void BM_DragFrameOf200Of2000(benchmark::State& state) {
  mv::InstallFormulaCompiler();
  mv::InstallFormulaEngine();
  mv::RegisterGeometryClasses();
  mv::RegisterConnectorClasses();
  mv::RegisterGroupClasses();
  RegisterViewSnapping();
  RegisterMouseInput();
  DragBenchApp app;
  auto* doc = new CMavelDoc;
  (void)doc->OnNewDocument();
  CMVDocument& model = doc->GetModel();
  model.SetSnapFlags(0);
  CMVPage& page = *model.GetPageAt(0);
  FillBoxes(model, page);
  CWnd host;
  (void)host.CreateEx(0, nullptr, u"Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, kClientWidth + 40,
                      kClientHeight + 60, nullptr, nullptr);
  CCreateContext context;
  context.m_pCurrentDoc = doc;
  auto* view = static_cast<CMavelView*>(RUNTIME_CLASS(CMavelView)->CreateObject());
  view->m_bAutoDelete = TRUE;
  (void)view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, kClientWidth, kClientHeight}, &host,
                     AFX_IDW_PANE_FIRST, &context);
  view->SendMessage(WM_INITIALUPDATE, 0, 0);
  (void)view->SetZoom(1.0);
  view->RedrawAll();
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
  host.DestroyWindow();
  delete doc;
  mv::ResetWindowSystem();
}
BENCHMARK(BM_DragFrameOf200Of2000)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
