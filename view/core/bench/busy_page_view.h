// A busy page shown in a drawing view for the benchmarks: by default 10,000
// boxes each with a line of text and 2,000 connectors between them on one
// sheet, at 100 % in a window of its own. A larger layout keeps the boxes'
// size and makes the page as large as they need.
#pragma once

#include <string>
#include <vector>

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

namespace mv::bench {

constexpr int kColumns = 100;
constexpr int kRows = 100;
constexpr int kConnectors = 2000;
constexpr int kClientWidth = 820;
constexpr int kClientHeight = 1150;

class BenchApp : public CWinApp {
 public:
  BenchApp() : CWinApp(u"View Bench") {}
};

// How many boxes and connectors a busy page holds.
struct PageLayout {
  int columns = kColumns;
  int rows = kRows;
  int connectors = kConnectors;
};

inline void FillPage(CMVDocument& doc, CMVPage& page, const PageLayout& layout = {}) {
  const int font = doc.GetIndexDecoder().AddFont(u"DejaVu Sans");
  const double cellX = 2100.0 / kColumns, cellY = 2970.0 / kRows;
  std::vector<CMVShape*> boxes;
  boxes.reserve(static_cast<std::size_t>(layout.columns) * static_cast<std::size_t>(layout.rows));
  doc.BeginChange(false);
  if (layout.columns > kColumns || layout.rows > kRows) {
    const auto millimetres = [](double tenths) { return mv::Utf8ToUtf16(std::to_string(tenths / 10) + " mm"); };
    (void)doc.SetCustomPageSize(millimetres(cellX * layout.columns), millimetres(cellY * layout.rows), nullptr);
  }
  for (int r = 0; r < layout.rows; ++r)
    for (int c = 0; c < layout.columns; ++c) {
      const double x0 = c * cellX + 3, y0 = r * cellY + 4;
      auto shape = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(doc.NewObjectId()), x0, y0);
      shape->AddRectangleGeometry(x0, y0, x0 + cellX - 6, y0 + cellY - 8);
      shape->SetShadowPattern(nullptr, 0);
      auto& box = static_cast<CMVShape&>(doc.AddObject(std::move(shape), page, -1, nullptr));
      box.SetFillPattern(nullptr, 1);
      box.SetFillRGB(nullptr, RGB(200 + (c % 5) * 10, 220, 250 - (r % 5) * 10));
      box.SetLineRGB(nullptr, RGB(20, 40, 200));
      const std::u16string label = mv::Utf8ToUtf16(std::to_string(r * layout.columns + c));
      auto text = CMVText::CreateForPaint(box);
      text->SetTextString(label.data(), static_cast<std::int32_t>(label.size()));
      text->NormaliseFormatCounts(nullptr);
      CharFormatSet* run = text->GetCharacter(0);
      run->SetFont(font);
      run->SetSize(6);
      box.SetTextBlock(std::move(text));
      boxes.push_back(&box);
    }
  for (int i = 0; i < layout.connectors && i * 5 + 1 < static_cast<int>(boxes.size()); ++i) {
    CMVShape* from = boxes[static_cast<std::size_t>(i * 5)];
    CMVShape* to = boxes[static_cast<std::size_t>(i * 5 + 1)];
    auto made = CMVConnector::CreateBetween(&page, static_cast<std::uint32_t>(doc.NewObjectId()), from, to);
    if (made) (void)doc.AddObject(std::move(made), page, -1, nullptr);
  }
  (void)doc.EndChange(false);
}

// The busy page shown in a view at 100 %, with its document; torn down
// with the window.
class BusyPageView {
 public:
  explicit BusyPageView(const PageLayout& layout = {}) {
    mv::InstallFormulaCompiler();
    mv::InstallFormulaEngine();
    mv::RegisterGeometryClasses();
    mv::RegisterConnectorClasses();
    mv::RegisterGroupClasses();
    m_doc = new CMavelDoc;
    (void)m_doc->OnNewDocument();
    FillPage(Model(), *Model().GetPageAt(0), layout);
    (void)m_host.CreateEx(0, nullptr, u"Bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, kClientWidth + 40,
                          kClientHeight + 60, nullptr, nullptr);
    CCreateContext context;
    context.m_pCurrentDoc = m_doc;
    m_view = static_cast<CMavelView*>(RUNTIME_CLASS(CMavelView)->CreateObject());
    m_view->m_bAutoDelete = TRUE;  // goes with its window
    (void)m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, kClientWidth, kClientHeight}, &m_host,
                         AFX_IDW_PANE_FIRST, &context);
    m_view->SendMessage(WM_INITIALUPDATE, 0, 0);
    (void)m_view->SetZoom(1.0);
  }
  ~BusyPageView() {
    m_host.DestroyWindow();
    delete m_doc;
  }
  CMVDocument& Model() { return m_doc->GetModel(); }
  CMavelView& View() { return *m_view; }

 private:
  BenchApp m_app;
  CMavelDoc* m_doc = nullptr;
  CWnd m_host;
  CMavelView* m_view = nullptr;
};

}  // namespace mv::bench
