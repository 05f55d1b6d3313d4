// The printer context: its preview mapping, and a page printed to PDF
// against the same page drawn on screen.
#include "core/dc/printer_dc.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/dc/index_decoder.h"
#include "dc_test_util.h"
#include "platform/gdi/gdi_cairo.h"

namespace {

using dctest::BitmapDevice;

// Printer points to screen points at a fixed scale, as a preview shows them.
class ScaledPreview : public mv::PreviewMapping {
 public:
  explicit ScaledPreview(double scale) : m_scale(scale) {}
  POINT PrinterToScreen(POINT p) const override {
    return POINT{static_cast<LONG>(p.x * m_scale), static_cast<LONG>(p.y * m_scale)};
  }

 private:
  double m_scale;
};

TEST(CMVPrinterDC, KindAndRecordingWords) {
  BitmapDevice dev(10, 10);
  CMVPrinterDC dc(nullptr, dev.dc());
  EXPECT_TRUE(dc.IsKind(3));
  EXPECT_FALSE(dc.IsKind(5));
  EXPECT_TRUE(dc.IsPrinter());
  EXPECT_EQ(dc.m_recording[0], -1);
  dc.SetPreview(true);
  EXPECT_TRUE(dc.IsPreview());
  EXPECT_EQ(dc.m_recording[0], 0);
}

TEST(CMVPrinterDC, OutsideThePreviewNothingIsMapped) {
  BitmapDevice dev(10, 10);
  CMVPrinterDC dc(nullptr, dev.dc());
  ScaledPreview preview(0.25);
  dc.SetPreviewMapping(&preview);
  RECT r{100, 100, 500, 300};
  dc.TransformDeviceRect(r, false);
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.bottom, 300);
  EXPECT_DOUBLE_EQ(dc.GetDeviceScale(), 1.0);
}

TEST(CMVPrinterDC, PreviewMapsByThePreviewScaleAndOrigin) {
  BitmapDevice dev(10, 10);
  CMVPrinterDC dc(nullptr, dev.dc());
  ScaledPreview preview(0.25);
  dc.SetPreview(true);
  dc.SetPreviewMapping(&preview);
  EXPECT_DOUBLE_EQ(dc.GetDeviceScale(), 0.25);
  // Logical (0, 0) lands at (20, 10) on the preview device.
  GdipTranslateWorldTransform(dc.Graphics(), 20, 10, Gdiplus::MatrixOrderAppend);
  dc.MeasurePreviewOrigin();
  EXPECT_DOUBLE_EQ(dc.GetPreviewOrigin().x, 20);
  EXPECT_DOUBLE_EQ(dc.GetPreviewOrigin().y, 10);
  RECT r{100, 100, 500, 300};
  dc.TransformDeviceRect(r, false);  // (25, 25, 125, 75) moved by (-5, -2.5 truncated)
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.top, 23);
  EXPECT_EQ(r.right, 120);
  EXPECT_EQ(r.bottom, 73);
}

TEST(CMVPrinterDC, RotatedPreviewTextLeavesTheTransform) {
  BitmapDevice dev(60, 60);
  CMVPrinterDC dc(nullptr, dev.dc());
  dc.SetPreview(true);
  dc.ScaleWorld(2, 2);
  CMVFont font;
  font.m_faceName = u"Liberation Sans";
  font.m_size = 12;
  font.m_angle = 0.5;
  dc.SelectFont(&font);
  const std::u16string text = u"W";
  dc.SetTextRun(text.c_str(), 1);
  EXPECT_EQ(dc.DrawTextChar(10, 10, 0), 1);
  dc.SelectFont(nullptr);
  GpMatrix* m = nullptr;
  GdipCreateMatrix(&m);
  GdipGetWorldTransform(dc.Graphics(), m);
  REAL e[6] = {};
  GdipGetMatrixElements(m, e);
  GdipDeleteMatrix(m);
  EXPECT_FLOAT_EQ(e[0], 2);
  EXPECT_FLOAT_EQ(e[1], 0);
  EXPECT_FLOAT_EQ(e[4], 0);
  int dark = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 60; ++x) dark += GetRValue(dev.Pixel(x, y)) < 128;
  EXPECT_GT(dark, 10) << "the character was drawn";
}

// A page of fills, a gradient, strokes and text.
void DrawPage(CMVGdiPlusDC& dc) {
  CMVPen none(0, 1, 0, 0);
  dc.SelectPen(&none);
  CMVBrush blue(1, RGB(0, 0, 0), RGB(30, 60, 200));
  dc.SelectBrush(&blue);
  const POINT a[4] = {{20, 20}, {140, 20}, {140, 100}, {20, 100}};
  dc.FillPolygon(a, 4);
  CMVBrush gradient(50 + 0, RGB(255, 0, 0), RGB(255, 255, 0));
  dc.SelectBrush(&gradient);
  const POINT b[4] = {{160, 20}, {300, 20}, {300, 100}, {160, 100}};
  dc.FillPolygon(b, 4);
  dc.SelectBrush(nullptr);
  CMVPen pen(1, 10, RGB(0, 120, 0), 0);
  dc.SelectPen(&pen);
  const POINT zig[3] = {{20, 150}, {160, 120}, {300, 170}};
  dc.StyledPolyline(zig, 3);
  dc.SelectPen(nullptr);
  CMVFont font;
  font.m_faceName = u"Liberation Sans";
  font.m_size = 28;
  dc.SelectFont(&font);
  dc.DrawString(30, 180, u"Page");
  dc.SelectFont(nullptr);
}

cairo_surface_t* RenderPdfPage(const std::string& pdf, const std::string& stem) {
  const std::string cmd = "pdftoppm -r 96 -png -singlefile '" + pdf + "' '" + stem + "' 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return nullptr;
  return cairo_image_surface_create_from_png((stem + ".png").c_str());
}

TEST(CMVPrinterDC, PrintedPageMatchesTheScreen) {
  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0) GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
  const int w = 320, h = 240;
  const std::string dir = MV_TEST_BINARY_DIR;
  const std::string pdf = dir + "/printed_page.pdf";
  std::filesystem::remove(pdf);
  mv::PrinterSettings settings;
  settings.outputPath = pdf;
  settings.dpi = 96;  // printer dots as screen pixels: the same device coordinates
  settings.pageWidthMm = w * 25.4 / 96;
  settings.pageHeightMm = h * 25.4 / 96;
  HDC job = mv::CreatePrinterDC(settings);
  ASSERT_NE(job, nullptr);
  DOCINFOW info{};
  info.cbSize = sizeof info;
  ASSERT_GT(StartDoc(job, &info), 0);
  ASSERT_GT(StartPage(job), 0);
  {
    CIndexDecoder tables;
    CMVPrinterDC dc(&tables, job);
    // The page is drawn in printer dots (a printer's display unit is 1/100 inch).
    dc.SetPageUnit(Gdiplus::UnitPixel);
    DrawPage(dc);
  }
  EndPage(job);
  EndDoc(job);
  DeleteDC(job);

  CIndexDecoder tables;
  CMVBmpDC screen(&tables, RECT{0, 0, w, h});
  screen.FillSolidRect(0, 0, w, h, RGB(255, 255, 255));
  DrawPage(screen);

  cairo_surface_t* page = RenderPdfPage(pdf, dir + "/printed_page");
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(cairo_surface_status(page), CAIRO_STATUS_SUCCESS);
  ASSERT_EQ(cairo_image_surface_get_width(page), w);
  ASSERT_EQ(cairo_image_surface_get_height(page), h);
  const unsigned char* data = cairo_image_surface_get_data(page);
  const int stride = cairo_image_surface_get_stride(page);
  int differing = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const COLORREF s = [&] {
        mv::DibPixels px;
        mv::GetDibSectionPixels(screen.GetBitmap(), &px);
        const std::uint8_t* p = px.topRow + static_cast<std::ptrdiff_t>(y) * px.rowStride + x * 4;
        return RGB(p[2], p[1], p[0]);
      }();
      const unsigned char* q = data + y * stride + x * 4;
      if (std::abs(int(GetRValue(s)) - q[2]) > 48 || std::abs(int(GetGValue(s)) - q[1]) > 48 ||
          std::abs(int(GetBValue(s)) - q[0]) > 48)
        ++differing;
    }
  cairo_surface_destroy(page);
  // Text and anti-aliased edges rasterise a little differently from PDF.
  EXPECT_LE(differing, w * h / 40) << differing << " pixels differ; see " << dir << "/printed_page.png";
  if (HasFailure()) dctest::WritePng(screen.GetBitmap(), dir + "/printed_page_screen.png");
}

}  // namespace
