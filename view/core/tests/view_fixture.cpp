#include "view_fixture.h"

#include <algorithm>

#include "formula/formula_compiler.h"
#include "formula/formula_evaluator.h"
#include "model/connectors/connector.h"
#include "model/connectors/mv_group.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/text/text_object.h"
#include "platform/afx/afx_doc_view.h"
#include "platform/gdi/dib32.h"
#include "platform/gdi/gdi.h"
#include "platform/user/headless.h"
#include "platform/user/user.h"

namespace viewtests {

void ViewFixture::SetUpTestSuite() {
  mv::InstallFormulaCompiler();
  mv::InstallFormulaEngine();
  mv::RegisterGeometryClasses();
  mv::RegisterConnectorClasses();
  mv::RegisterGroupClasses();
}

void ViewFixture::SetUp() {
  mv::SetViewColors(mv::ViewColors{});
  m_doc = new CMavelDoc;
  ASSERT_TRUE(m_doc->OnNewDocument());
  Model().SetMeasurementUnit(8);
  ASSERT_TRUE(m_host.CreateEx(0, nullptr, u"View", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, kClientWidth + 40,
                              kClientHeight + 60, nullptr, nullptr));
  CCreateContext context;
  context.m_pNewViewClass = RUNTIME_CLASS(CMavelView);
  context.m_pCurrentDoc = m_doc;
  m_view = static_cast<CMavelView*>(RUNTIME_CLASS(CMavelView)->CreateObject());
  m_view->m_bAutoDelete = TRUE;  // goes with its window
  ASSERT_TRUE(m_view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, kClientWidth, kClientHeight}, &m_host,
                             AFX_IDW_PANE_FIRST, &context));
  m_view->SendMessage(WM_INITIALUPDATE, 0, 0);
  // A4 at 25 % fits the client with room around it.
  ASSERT_TRUE(m_view->SetZoom(0.25));
}

void ViewFixture::TearDown() {
  if (m_host.GetSafeHwnd()) m_host.DestroyWindow();
  delete m_doc;
  CWnd::DeleteTempMap();
  mv::ResetWindowSystem();
}

CMVShape& ViewFixture::Box(double x0, double y0, double x1, double y1, COLORREF fill, std::u16string_view label) {
  CMVDocument& doc = Model();
  auto shape = CMVShape::CreateAtPoint(&Page(), static_cast<std::uint32_t>(doc.NewObjectId()), x0, y0);
  shape->AddRectangleGeometry(x0, y0, x1, y1);
  shape->SetShadowPattern(nullptr, 0);
  auto& box = static_cast<CMVShape&>(doc.AddObject(std::move(shape), Page(), -1, nullptr));
  box.SetFillPattern(nullptr, 1);
  box.SetFillRGB(nullptr, fill);
  box.SetLineRGB(nullptr, RGB(20, 40, 200));
  box.SetLineWeight(nullptr, 12);
  if (!label.empty()) {
    auto text = CMVText::CreateForPaint(box);
    text->SetTextString(label.data(), static_cast<std::int32_t>(label.size()));
    text->NormaliseFormatCounts(nullptr);
    CharFormatSet* run = text->GetCharacter(0);
    run->SetFont(doc.GetIndexDecoder().AddFont(u"DejaVu Sans"));
    run->SetSize(36);
    run->SetColor(MV_COLOR(kColorRgb));
    box.SetTextBlock(std::move(text));
  }
  return box;
}

CMVShape& ViewFixture::Line(MVDPoint from, MVDPoint to) {
  CMVDocument& doc = Model();
  auto made = CMVShape::CreateAtPoint(&Page(), static_cast<std::uint32_t>(doc.NewObjectId()), from.x, from.y);
  made->MakeLine(from, to);
  made->SetShadowPattern(nullptr, 0);
  auto& line = static_cast<CMVShape&>(doc.AddObject(std::move(made), Page(), -1, nullptr));
  line.SetLineWeight(nullptr, 20);
  line.SetLineRGB(nullptr, RGB(0, 0, 0));
  return line;
}

std::vector<std::uint8_t> ViewFixture::SceneSnapshot() const {
  const ViewBuffer& scene = m_view->SceneBuffer();
  return std::vector<std::uint8_t>(scene.bits, scene.bits + static_cast<std::size_t>(4) * scene.size.cx * scene.size.cy);
}

std::vector<std::uint8_t> ViewFixture::WindowSnapshot() const {
  const RECT client = m_view->GetClientArea();
  const int width = client.right, height = client.bottom;
  std::uint8_t* bits = nullptr;
  HBITMAP bitmap = mv::CreateTopDownDib32(width, height, &bits);
  HDC memory = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(memory, bitmap);
  HDC window = ::GetDC(m_view->GetSafeHwnd());
  ::BitBlt(memory, 0, 0, width, height, window, 0, 0, SRCCOPY);
  ::ReleaseDC(m_view->GetSafeHwnd(), window);
  std::vector<std::uint8_t> pixels(bits, bits + static_cast<std::size_t>(4) * width * height);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
  ::DeleteObject(bitmap);
  return pixels;
}

int CountDifferingOutside(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, int width,
                          const RECT& except) {
  int differing = 0;
  for (std::size_t i = 0; i + 3 < std::min(a.size(), b.size()); i += 4) {
    const POINT p{static_cast<int>((i / 4) % width), static_cast<int>((i / 4) / width)};
    if (::PtInRect(&except, p)) continue;
    if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++differing;
  }
  return differing;
}

}  // namespace viewtests
