// A drawing opened as the program opens a file shows its page in the
// drawing window: the window's pixels on the screen, once it has painted,
// against the page as the PDF export writes it, rasterised at the window's
// scale. The open benchmark (app/bench) stops at the same point. Needs
// pdftoppm; skips without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/tests/opened_drawing.h"
#include "app/tests/ppm_raster.h"
#include "app/tests/program_window.h"
#include "bench/box_drawing.h"
#include "exchange/export/pdf_save.h"
#include "fileformat/binary/document_file.h"

namespace {

using mv::apptest::Raster;
using mv::apptest::ReadPpm;

class OpenedPage : public mv::apptest::ProgramWindow {};

TEST_F(OpenedPage, TheWindowShowsThePageAsItsPdfRendersIt) {
  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftoppm not installed";
  // Two rows of the benchmarks' boxes with their texts and connectors.
  const std::string path = (m_dir / "boxes.mvd").string();
  ASSERT_TRUE(mv::SaveDocumentFile(*mv::bench::MakeBoxDocument(200), path).ok());
  StartProgram({path});
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(m_app->Documents().size(), 1u);
  CMavelView* view = mv::apptest::WaitForPaintedPage(*m_app, *m_app->Documents()[0], std::chrono::seconds(20));
  ASSERT_NE(view, nullptr) << "the drawing window painted";
  CMVDocument& model = m_app->Documents()[0]->GetModel();

  // The page's pixels in the window's client area, and the window's scale.
  const RECT sheet = view->GetPageClientRect();
  const RECT client = view->GetClientArea();
  RECT shown{};
  ASSERT_TRUE(::IntersectRect(&shown, &sheet, &client)) << "the page is in the window";
  const double pixelsPerInch = (sheet.right - sheet.left) / (model.GetPageWidth() / 254.0);
  ASSERT_GT(pixelsPerInch, 0.0);

  // The same part of the page from the PDF export: the page's border and
  // the last partial pixels are left out on both sides.
  const std::string pdf = (m_dir / "boxes.pdf").string();
  const std::string prefix = (m_dir / "boxes").string();
  CPDFSave save;
  ASSERT_TRUE(save.SavePdf(&model, pdf, false));
  const int left = shown.left - sheet.left + 2, top = shown.top - sheet.top + 2;
  const int width = shown.right - shown.left - 4, height = shown.bottom - shown.top - 4;
  ASSERT_GT(width, 100);
  ASSERT_GT(height, 100);
  char crop[160];
  std::snprintf(crop, sizeof crop, " -r %.4f -x %d -y %d -W %d -H %d", pixelsPerInch, left, top, width, height);
  ASSERT_EQ(std::system(("pdftoppm -singlefile" + std::string(crop) + " '" + pdf + "' '" + prefix + "'").c_str()), 0);
  const Raster reference = ReadPpm(prefix + ".ppm");
  ASSERT_EQ(reference.width, width);
  ASSERT_EQ(reference.height, height);

  const mv::ScreenSnapshot screen;
  POINT origin{shown.left + 2, shown.top + 2};
  ::ClientToScreen(view->GetSafeHwnd(), &origin);
  long differing = 0, painted = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const COLORREF v = screen.Pixel(origin.x + x, origin.y + y);
      const std::uint8_t* r = reference.rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
      const int diff = std::max({std::abs(GetRValue(v) - r[0]), std::abs(GetGValue(v) - r[1]), std::abs(GetBValue(v) - r[2])});
      if (diff > 60) ++differing;
      if (v != RGB(255, 255, 255)) ++painted;
    }
  const long total = static_cast<long>(width) * height;
  RecordProperty("differing_pixels", static_cast<int>(differing));
  RecordProperty("compared_pixels", static_cast<int>(total));
  EXPECT_GT(painted, total / 20) << "the boxes were painted";
  // Only anti-aliased edges and the window's grid may differ.
  EXPECT_LT(differing, total / 50) << differing << " of " << total << " pixels differ";
}

}  // namespace
