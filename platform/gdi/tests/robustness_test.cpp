// Bad input never crashes: null and stale handles, impossible sizes, huge
// coordinates; and contexts over outside surfaces and pixel buffers.
#include <sys/resource.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "platform/gdi/emf.h"
#include "platform/gdi/tests/scene_util.h"

namespace {

using mv::gdi_test::Canvas;

TEST(Robustness, NullAndStaleHandlesGiveErrorValues) {
  HDC stale = CreateCompatibleDC(nullptr);
  DeleteDC(stale);
  for (HDC dc : {HDC(nullptr), stale}) {
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_PEN)), nullptr);
    EXPECT_FALSE(LineTo(dc, 1, 1));
    EXPECT_FALSE(Rectangle(dc, 0, 0, 5, 5));
    EXPECT_EQ(GetPixel(dc, 0, 0), CLR_INVALID);
    EXPECT_EQ(SetBkColor(dc, 0), CLR_INVALID);
    EXPECT_EQ(SaveDC(dc), 0);
    EXPECT_FALSE(BitBlt(dc, 0, 0, 1, 1, nullptr, 0, 0, SRCCOPY));
    EXPECT_FALSE(TextOutW(dc, 0, 0, u"x", 1));
    EXPECT_EQ(DrawTextW(dc, u"x", 1, nullptr, 0), 0);
    EXPECT_EQ(GetClipBox(dc, nullptr), ERROR);
    EXPECT_FALSE(DeleteDC(dc));
  }
  Canvas c(10, 10);
  EXPECT_EQ(SelectObject(c.dc(), nullptr), nullptr);
  EXPECT_EQ(SelectObject(c.dc(), reinterpret_cast<HGDIOBJ>(0x1234)), nullptr);
  EXPECT_FALSE(FillRect(c.dc(), nullptr, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
  RECT r{0, 0, 5, 5};
  EXPECT_FALSE(FillRect(c.dc(), &r, nullptr));
  EXPECT_EQ(CombineRgn(nullptr, nullptr, nullptr, RGN_OR), ERROR);
  EXPECT_EQ(GetObjectW(nullptr, 0, nullptr), 0);
  EXPECT_FALSE(Polygon(c.dc(), nullptr, 5));
  const POINT one[2] = {{1, 1}, {2, 2}};
  EXPECT_FALSE(Polyline(c.dc(), one, 1));
  EXPECT_FALSE(PolyBezier(c.dc(), one, 2));
  EXPECT_FALSE(BitBlt(c.dc(), 0, 0, 5, 5, nullptr, 0, 0, SRCCOPY));
  EXPECT_TRUE(PatBlt(c.dc(), 0, 0, 5, 5, BLACKNESS));
  EXPECT_FALSE(PatBlt(c.dc(), 0, 0, 5, 5, SRCCOPY)) << "needs a source";
  // A selected object deleted under the context draws as nothing.
  HPEN p = CreatePen(PS_SOLID, 1, 0);
  SelectObject(c.dc(), p);
  EXPECT_TRUE(DeleteObject(p));
  EXPECT_TRUE(LineTo(c.dc(), 9, 9));
}

TEST(Robustness, ImpossibleSizesAreRefused) {
  EXPECT_EQ(CreateCompatibleBitmap(nullptr, -1, 5), nullptr);
  EXPECT_EQ(CreateBitmap(100000, 100000, 1, 32, nullptr), nullptr);
  EXPECT_EQ(CreateBitmap(4, 4, 2, 1, nullptr), nullptr);
  EXPECT_NE(CreateCompatibleBitmap(nullptr, 0, 0), nullptr) << "a 1x1 monochrome bitmap, as GDI gives";
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = 0;
  bi.bmiHeader.biHeight = 10;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* bits = reinterpret_cast<void*>(1);
  EXPECT_EQ(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(bits, nullptr);
  bi.bmiHeader.biWidth = 10;
  bi.bmiHeader.biHeight = INT_MIN;
  EXPECT_EQ(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  bi.bmiHeader.biHeight = 10;
  bi.bmiHeader.biBitCount = 7;
  EXPECT_EQ(CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
  EXPECT_EQ(CreateHatchBrush(42, 0), nullptr);
  EXPECT_EQ(ExtCreatePen(PS_USERSTYLE | PS_GEOMETRIC, 3, nullptr, 0, nullptr), nullptr);
  EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);
  Canvas c(10, 10);
  EXPECT_EQ(StretchDIBits(c.dc(), 0, 0, 5, 5, 0, 0, 5, 5, nullptr, &bi, DIB_RGB_COLORS, SRCCOPY), 0);
}

TEST(Robustness, HugeCoordinatesAndDegenerateFigures) {
  Canvas c(50, 50);
  HBRUSH b = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(c.dc(), b);
  Rectangle(c.dc(), INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  EXPECT_EQ(c.At(25, 25), RGB(255, 0, 0));
  Ellipse(c.dc(), -2000000000, -5, 2000000000, 5);
  MoveToEx(c.dc(), INT_MIN, 0, nullptr);
  LineTo(c.dc(), INT_MAX, 30);
  HPEN wide = CreatePen(PS_SOLID, INT_MAX, 0);
  SelectObject(c.dc(), wide);
  LineTo(c.dc(), 5, 5);
  SelectObject(c.dc(), GetStockObject(BLACK_PEN));
  DeleteObject(wide);
  const POINT far[] = {{INT_MIN, 0}, {INT_MAX, 0}, {INT_MIN, 5}, {INT_MAX, 5}};
  EXPECT_TRUE(PolyBezier(c.dc(), far, 4));
  EXPECT_TRUE(Pie(c.dc(), 2000000000, 2000000000, 2100000000, 2100000000, 0, 0, 5, 5));
  const POINT same[] = {{5, 5}, {5, 5}, {5, 5}};
  EXPECT_TRUE(Polygon(c.dc(), same, 3));
  EXPECT_TRUE(Rectangle(c.dc(), 5, 5, 5, 20));
  EXPECT_TRUE(Arc(c.dc(), 0, 0, 0, 0, 1, 1, 2, 2));
  EXPECT_TRUE(RoundRect(c.dc(), 0, 0, 10, 10, -5, INT_MAX));
  SetMapMode(c.dc(), MM_ANISOTROPIC);
  EXPECT_FALSE(SetWindowExtEx(c.dc(), 0, 5, nullptr));
  SetViewportExtEx(c.dc(), INT_MAX, INT_MAX, nullptr);
  EXPECT_TRUE(Rectangle(c.dc(), 0, 0, 2, 2));
  LOGFONTW lf{};
  lf.lfHeight = INT_MIN;
  HFONT f = CreateFontIndirectW(&lf);
  SelectObject(c.dc(), f);
  SetMapMode(c.dc(), MM_TEXT);
  EXPECT_TRUE(TextOutW(c.dc(), INT_MAX, INT_MIN, u"x", 1));
  SelectObject(c.dc(), GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
  HRGN huge = CreateEllipticRgn(-1000000000, -1000000000, 1000000000, 1000000000);
  EXPECT_NE(huge, nullptr);
  DeleteObject(huge);
  SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
  DeleteObject(b);
}

// Clip regions and images far larger than the device, under a turned
// transform, are scanned within the device only: scanned whole, row by row,
// they took minutes and gigabytes. They still clip and paint like the shapes
// they are.
TEST(Robustness, HugeTurnedClipsAndImagesAreScannedWithinTheDevice) {
  const XFORM turn{0.8f, 0.6f, -0.6f, 0.8f, 30, 0};
  const RECT all{0, 0, 60, 60};
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // Straight from the pixel memory: GetPixel answers nothing outside the clip.
  auto rgb = [](const Canvas& c, int x, int y) {
    const std::uint32_t p = c.Row(y)[x];
    return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
  };
  {
    // A clip path from x = 0 to far right, turned: the device's left-hand
    // corner lies outside it.
    Canvas c(60, 60);
    SetGraphicsMode(c.dc(), GM_ADVANCED);
    SetWorldTransform(c.dc(), &turn);
    BeginPath(c.dc());
    Rectangle(c.dc(), 0, -(1 << 24), 1 << 24, 1 << 24);
    EndPath(c.dc());
    ASSERT_TRUE(SelectClipPath(c.dc(), RGN_COPY));
    ModifyWorldTransform(c.dc(), nullptr, MWT_IDENTITY);
    FillRect(c.dc(), &all, red);
    EXPECT_EQ(rgb(c, 50, 30), RGB(255, 0, 0));
    EXPECT_EQ(rgb(c, 2, 2), RGB(255, 255, 255));
  }
  {
    // Rectangles filled and framed, and a clip rectangle, over x = 0 to far
    // right, turned.
    Canvas c(60, 60);
    SetGraphicsMode(c.dc(), GM_ADVANCED);
    SetWorldTransform(c.dc(), &turn);
    const RECT half{0, -(1 << 24), 1 << 24, 1 << 24};
    EXPECT_NE(IntersectClipRect(c.dc(), half.left, half.top, half.right, half.bottom), ERROR);
    EXPECT_TRUE(FillRect(c.dc(), &half, red));
    EXPECT_TRUE(FrameRect(c.dc(), &half, red));
    EXPECT_EQ(rgb(c, 50, 30), RGB(255, 0, 0));
    EXPECT_EQ(rgb(c, 2, 2), RGB(255, 255, 255));
  }
  {
    // A one-pixel red image stretched over x = 0 to far right, turned.
    Canvas c(60, 60);
    SetGraphicsMode(c.dc(), GM_ADVANCED);
    SetWorldTransform(c.dc(), &turn);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 1;
    bi.bmiHeader.biHeight = 1;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    const std::uint32_t pixel = 0x00FF0000;
    EXPECT_NE(StretchDIBits(c.dc(), 0, -(1 << 24), 1 << 24, 1 << 25, 0, 0, 1, 1, &pixel, &bi, DIB_RGB_COLORS, SRCCOPY),
              0);
    EXPECT_EQ(rgb(c, 50, 30), RGB(255, 0, 0));
    EXPECT_EQ(rgb(c, 2, 2), RGB(255, 255, 255));
  }
  {
    // Two pixels, red then blue, stretched upright over two billion device
    // columns: only the visible columns are mapped into the source.
    Canvas c(60, 60);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 2;
    bi.bmiHeader.biHeight = 1;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    const std::uint32_t pixels[2] = {0x00FF0000, 0x000000FF};
    EXPECT_NE(StretchDIBits(c.dc(), -1000000000, 0, 2000000000, 60, 0, 0, 2, 1, pixels, &bi, DIB_RGB_COLORS,
                            SRCCOPY),
              0);
    EXPECT_EQ(rgb(c, 30, 30), RGB(0, 0, 255));
  }
  {
    // A metafile whose clip region (x from 0 to far right) covers far more
    // than its 20 x 10 pixel frame, played three times enlarged onto a turned
    // context.
    HDC ref = CreateCompatibleDC(nullptr);
    const double unitsPerPx = 100.0 * GetDeviceCaps(ref, HORZSIZE) / GetDeviceCaps(ref, HORZRES);
    const RECT frameUnits{LONG(std::lround(-10 * unitsPerPx)), 0, LONG(std::lround(10 * unitsPerPx)),
                          LONG(std::lround(10 * unitsPerPx))};
    HDC rec = CreateEnhMetaFileW(ref, nullptr, &frameUnits, nullptr);
    HRGN huge = CreateRectRgn(0, -(1 << 23), 1 << 23, 1 << 23);
    ExtSelectClipRgn(rec, huge, RGN_COPY);
    DeleteObject(huge);
    const RECT frame{-10, 0, 10, 10};
    FillRect(rec, &frame, red);
    HENHMETAFILE emf = CloseEnhMetaFile(rec);
    DeleteDC(ref);
    ASSERT_NE(emf, nullptr);
    Canvas c(60, 60);
    SetGraphicsMode(c.dc(), GM_ADVANCED);
    SetWorldTransform(c.dc(), &turn);
    const RECT onto{-30, 0, 30, 30};
    mv::EmfPlayReport report;
    EXPECT_TRUE(mv::PlayEnhMetaFileReport(c.dc(), emf, &onto, &report));
    DeleteEnhMetaFile(emf);
    // Picture pixel (5, 5) lands at (33, 21); (-5, 5), left of the clip, at (9, 3).
    EXPECT_EQ(rgb(c, 33, 21), RGB(255, 0, 0));
    EXPECT_EQ(rgb(c, 9, 3), RGB(255, 255, 255));
  }
  DeleteObject(red);
}

// Text at the largest font size: glyphs are filled from their outlines, so
// a long run of distinct large glyphs neither keeps a bitmap of millions of
// pixels per glyph nor scans one.
TEST(Robustness, HugeGlyphsAreFilledNotKeptAsBitmaps) {
  const auto peakKiB = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return long(usage.ru_maxrss);
  };
  Canvas c(80, 80);
  LOGFONTW lf{};
  lf.lfHeight = -20000;  // far past the largest size a font is made at
  const char16_t face[] = u"DejaVu Sans";
  for (int i = 0; face[i]; ++i) lf.lfFaceName[i] = face[i];
  HFONT font = CreateFontIndirectW(&lf);
  ASSERT_NE(font, nullptr);
  HGDIOBJ old = SelectObject(c.dc(), font);
  SetTextColor(c.dc(), RGB(0, 0, 255));
  SetBkMode(c.dc(), TRANSPARENT);
  std::u16string text = u"\u2588";  // a full block first
  for (char16_t ch = u'A'; ch <= u'Z'; ++ch) text += ch;
  for (char16_t ch = u'a'; ch <= u'z'; ++ch) text += ch;
  const long before = peakKiB();
  TextOutW(c.dc(), -100, -1500, text.c_str(), int(text.size()));
  EXPECT_LT(peakKiB() - before, 200L * 1024) << "KiB taken by the glyphs";
  // The block covers the canvas.
  int blue = 0;
  for (int y = 0; y < 80; ++y)
    for (int x = 0; x < 80; ++x) blue += c.At(x, y) == RGB(0, 0, 255);
  EXPECT_GT(blue, 0);
  SelectObject(c.dc(), old);
  DeleteObject(font);
}

TEST(Robustness, ContextsOverCairoSurfacesAndPixelBuffers) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 20, 10);
  HDC dc = mv::CreateDCForCairoSurface(s);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(mv::GetDCSurface(dc), s);
  PatBlt(dc, 0, 0, 20, 10, WHITENESS);
  SetPixel(dc, 3, 4, RGB(255, 0, 0));
  cairo_surface_mark_dirty(s);
  const auto* px = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(s) +
                                                           4 * cairo_image_surface_get_stride(s));
  EXPECT_EQ(px[3], 0xFFFF0000u) << "opaque red in Cairo's pixel layout";
  DeleteDC(dc);
  cairo_surface_destroy(s);  // the context kept its own reference until deleted

  std::vector<std::uint32_t> buf(6 * 4, 0xFFFFFFFFu);
  // Bottom-up rows: the first row on screen is the last in memory.
  HDC pdc = mv::CreateDCForPixels(reinterpret_cast<std::uint8_t*>(buf.data() + 3 * 6), 6, 4, -24);
  ASSERT_NE(pdc, nullptr);
  SetPixel(pdc, 0, 0, RGB(0, 0, 255));
  EXPECT_EQ(buf[3 * 6] & 0xFFFFFF, 0x0000FFu);
  DeleteDC(pdc);
  EXPECT_EQ(mv::CreateDCForPixels(nullptr, 6, 4, 24), nullptr);
  EXPECT_EQ(mv::CreateDCForPixels(reinterpret_cast<std::uint8_t*>(buf.data()), 6, 4, 8), nullptr);
  EXPECT_EQ(mv::CreateDCForCairoSurface(nullptr), nullptr);
}

TEST(Robustness, VectorSurfacesKeepHatchGaps) {
  cairo_rectangle_t extent{0, 0, 16, 16};
  cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extent);
  HDC dc = mv::CreateDCForCairoSurface(recording);
  ASSERT_NE(dc, nullptr);
  HBRUSH hatch = CreateHatchBrush(HS_HORIZONTAL, RGB(0, 0, 255));
  SetBkMode(dc, TRANSPARENT);
  RECT r{0, 0, 16, 16};
  FillRect(dc, &r, hatch);
  DeleteObject(hatch);
  DeleteDC(dc);
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 16, 16);
  cairo_t* cr = cairo_create(img);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_set_source_surface(cr, recording, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(img);
  const auto row = [&](int y) {
    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(img) + y * cairo_image_surface_get_stride(img));
  };
  EXPECT_EQ(row(3)[5] & 0xFFFFFF, 0x0000FFu) << "hatch line";
  EXPECT_EQ(row(5)[5] & 0xFFFFFF, 0xFFFFFFu) << "transparent gap";
  cairo_surface_destroy(img);
  cairo_surface_destroy(recording);
}

}  // namespace
