// A full paint of a busy page into the view's back buffer: 10,000 boxes
// each with a line of text and 2,000 connectors between them, with the
// bytes the view holds for that page.
#include <benchmark/benchmark.h>

#include <string>

#include "docwindows/mavel_doc.h"
#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/text/text_object.h"
#include "platform/afx/afx_doc_view.h"
#include "platform/afx/afx_win_app.h"
#include "platform/base/utf16.h"
#include "view/core/mavel_view.h"

namespace {

constexpr int kColumns = 100;
constexpr int kRows = 100;
constexpr int kConnectors = 2000;
constexpr int kClientWidth = 820;
constexpr int kClientHeight = 1150;

class BenchApp : public CWinApp {
 public:
  BenchApp() : CWinApp(u"View Bench") {}
};

void FillPage(CMVDocument& doc, CMVPage& page) {
  const int font = doc.GetIndexDecoder().AddFont(u"DejaVu Sans");
  const double cellX = 2100.0 / kColumns, cellY = 2970.0 / kRows;
  std::vector<CMVShape*> boxes;
  doc.BeginChange(false);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      const double x0 = c * cellX + 3, y0 = r * cellY + 4;
      auto shape = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(doc.NewObjectId()), x0, y0);
      shape->AddRectangleGeometry(x0, y0, x0 + cellX - 6, y0 + cellY - 8);
      shape->SetShadowPattern(nullptr, 0);
      auto& box = static_cast<CMVShape&>(doc.AddObject(std::move(shape), page, -1, nullptr));
      box.SetFillPattern(nullptr, 1);
      box.SetFillRGB(nullptr, RGB(200 + (c % 5) * 10, 220, 250 - (r % 5) * 10));
      box.SetLineRGB(nullptr, RGB(20, 40, 200));
      const std::u16string label = mv::Utf8ToUtf16(std::to_string(r * kColumns + c));
      auto text = CMVText::CreateForPaint(box);
      text->SetTextString(label.data(), static_cast<std::int32_t>(label.size()));
      text->NormaliseFormatCounts(nullptr);
      CharFormatSet* run = text->GetCharacter(0);
      run->SetFont(font);
      run->SetSize(6);
      box.SetTextBlock(std::move(text));
      boxes.push_back(&box);
    }
  for (int i = 0; i < kConnectors; ++i) {
    CMVShape* from = boxes[static_cast<std::size_t>(i * 5)];
    CMVShape* to = boxes[static_cast<std::size_t>(i * 5 + 1)];
    auto made = CMVConnector::CreateBetween(&page, static_cast<std::uint32_t>(doc.NewObjectId()), from, to);
    if (made) (void)doc.AddObject(std::move(made), page, -1, nullptr);
  }
  (void)doc.EndChange(false);
}

void BM_FullPagePaint(benchmark::State& state) {
  mv::InstallFormulaCompiler();
  mv::InstallFormulaEngine();
  mv::RegisterGeometryClasses();
  mv::RegisterConnectorClasses();
  mv::RegisterGroupClasses();
  BenchApp app;
  auto* doc = new CMavelDoc;
  (void)doc->OnNewDocument();
  CMVDocument& model = doc->GetModel();
  FillPage(model, *model.GetPageAt(0));
  CWnd host;
  (void)host.CreateEx(0, nullptr, u"Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, kClientWidth + 40, kClientHeight + 60,
                      nullptr, nullptr);
  CCreateContext context;
  context.m_pCurrentDoc = doc;
  auto* view = static_cast<CMavelView*>(RUNTIME_CLASS(CMavelView)->CreateObject());
  view->m_bAutoDelete = TRUE;  // goes with its window
  (void)view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, kClientWidth, kClientHeight}, &host,
                     AFX_IDW_PANE_FIRST, &context);
  view->SendMessage(WM_INITIALUPDATE, 0, 0);
  (void)view->SetZoom(1.0);
  for (auto _ : state) {
    view->RedrawAll();
    benchmark::DoNotOptimize(view->SceneBuffer().bits[0]);
  }
  const ViewBuffer& scene = view->SceneBuffer();
  // Three client-sized buffers of 4-byte pixels, the selection and the mapper.
  state.counters["view_bytes"] = static_cast<double>(3 * 4 * scene.size.cx * scene.size.cy + sizeof(CMavelView));
  state.counters["shapes"] = static_cast<double>(model.GetPageAt(0)->GetPaintCount());
  host.DestroyWindow();
  delete doc;
}
BENCHMARK(BM_FullPagePaint)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
