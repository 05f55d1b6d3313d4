// The drawing view's back buffer against the page as the PDF export writes
// it: the same page, rasterised back at the view's resolution, must look the
// same up to anti-aliased edges. Needs pdftoppm; skips without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "app/document_services.h"
#include "app/tests/ppm_raster.h"
#include "docwindows/mavel_doc.h"
#include "exchange/export/pdf_save.h"
#include "model/geometry/mv_shape.h"
#include "platform/afx/afx_doc_view.h"
#include "platform/afx/afx_win_app.h"
#include "platform/user/headless.h"
#include "view/core/mavel_view.h"

namespace {

constexpr double kZoom = 0.5;
constexpr int kDpi = 48;  // 96 dpi screen x 50 %: one page pixel is one raster pixel

class ReferenceApp : public CWinApp {
 public:
  ReferenceApp() : CWinApp(u"Reference Test") {}
};

using mv::apptest::Raster;
using mv::apptest::ReadPpm;

CMVShape& Filled(CMVDocument& doc, CMVPage& page, std::unique_ptr<CMVShape> shape, COLORREF fill) {
  shape->SetShadowPattern(nullptr, 0);
  auto& placed = static_cast<CMVShape&>(doc.AddObject(std::move(shape), page, -1, nullptr));
  placed.SetFillPattern(nullptr, 1);
  placed.SetFillRGB(nullptr, fill);
  placed.SetLineRGB(nullptr, RGB(20, 40, 200));
  placed.SetLineWeight(nullptr, 20);
  return placed;
}

TEST(DrawingViewReference, BackBufferMatchesThePdfExportOfThePage) {
  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftoppm not installed";
  mv::InstallDocumentServices();
  ReferenceApp app;
  auto* drawing = new CMavelDoc;
  CWnd host;
  // Windows and the document go whatever the outcome.
  struct Cleanup {
    CWnd& host;
    CMavelDoc* drawing;
    ~Cleanup() {
      if (host.GetSafeHwnd()) host.DestroyWindow();
      delete drawing;
      CWnd::DeleteTempMap();
      mv::ResetWindowSystem();
    }
  } cleanup{host, drawing};
  ASSERT_TRUE(drawing->OnNewDocument());
  CMVDocument& doc = drawing->GetModel();
  CMVPage& page = *doc.GetPageAt(0);
  doc.BeginChange(false);
  auto box = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(doc.NewObjectId()), 200, 200);
  box->AddRectangleGeometry(200, 200, 1000, 800);
  (void)Filled(doc, page, std::move(box), RGB(230, 40, 40));
  auto oval = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(doc.NewObjectId()), 900, 1100);
  oval->AddEllipseGeometry(900, 1100, 1800, 1900);
  (void)Filled(doc, page, std::move(oval), RGB(30, 170, 60));
  auto made = CMVShape::CreateAtPoint(&page, static_cast<std::uint32_t>(doc.NewObjectId()), 200, 2200);
  made->MakeLine({200, 2200}, {1900, 2700});
  auto& line = static_cast<CMVShape&>(doc.AddObject(std::move(made), page, -1, nullptr));
  line.SetLineWeight(nullptr, 30);
  line.SetLineRGB(nullptr, RGB(0, 0, 0));
  (void)doc.EndChange(false);

  ASSERT_TRUE(host.CreateEx(0, nullptr, u"Reference", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 800, nullptr, nullptr));
  CCreateContext context;
  context.m_pCurrentDoc = drawing;
  auto* view = static_cast<CMavelView*>(RUNTIME_CLASS(CMavelView)->CreateObject());
  view->m_bAutoDelete = TRUE;  // goes with its window
  ASSERT_TRUE(view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, RECT{0, 0, 560, 740}, &host, AFX_IDW_PANE_FIRST,
                           &context));
  view->SendMessage(WM_INITIALUPDATE, 0, 0);
  view->DisplayOptions().viewOptionFlags = 0;  // the export has no grid
  ASSERT_TRUE(view->SetZoom(kZoom));
  view->RedrawAll();

  const std::string pdf = std::string(MV_TEST_BINARY_DIR) + "/view_reference.pdf";
  const std::string prefix = std::string(MV_TEST_BINARY_DIR) + "/view_reference";
  std::remove((prefix + ".ppm").c_str());
  CPDFSave save;
  ASSERT_TRUE(save.SavePdf(&doc, pdf, false));
  ASSERT_EQ(std::system(("pdftoppm -r " + std::to_string(kDpi) + " -singlefile '" + pdf + "' '" + prefix + "'").c_str()), 0);
  const Raster reference = ReadPpm(prefix + ".ppm");
  ASSERT_GT(reference.width, 0) << "no raster of the exported page";

  const RECT sheet = view->GetPageClientRect();
  const ViewBuffer& scene = view->SceneBuffer();
  // Both rasters start at the page's top-left corner; the view's page
  // border and the last partial pixels are left out.
  const int width = std::min<int>(reference.width, sheet.right - sheet.left) - 2;
  const int height = std::min<int>(reference.height, sheet.bottom - sheet.top) - 2;
  ASSERT_NEAR(sheet.right - sheet.left, reference.width, 2);
  ASSERT_NEAR(sheet.bottom - sheet.top, reference.height, 2);
  long differing = 0, painted = 0;
  for (int y = 2; y < height; ++y)
    for (int x = 2; x < width; ++x) {
      const COLORREF v = scene.Pixel(sheet.left + x, sheet.top + y);
      const std::uint8_t* r = reference.rgb.data() + (static_cast<std::size_t>(y) * reference.width + x) * 3;
      const int diff = std::max({std::abs(GetRValue(v) - r[0]), std::abs(GetGValue(v) - r[1]), std::abs(GetBValue(v) - r[2])});
      if (diff > 60) ++differing;
      if (v != RGB(255, 255, 255)) ++painted;
    }
  const long total = static_cast<long>(width - 2) * (height - 2);
  RecordProperty("differing_pixels", static_cast<int>(differing));
  RecordProperty("compared_pixels", static_cast<int>(total));
  EXPECT_GT(painted, total / 10) << "the shapes were painted";
  // Only anti-aliased edges may differ: under 2 % of the page.
  EXPECT_LT(differing, total / 50) << differing << " of " << total << " pixels differ";
}

}  // namespace
