// Graphics and device contexts on the same pixels; regions and fonts
// handed between the two layers.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/emf.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_cairo.h"
#include "platform/gdiplus/gdiplus_gdi.h"
#include "platform/gdiplus/tests/test_support.h"

using namespace Gdiplus;
using namespace mv::test;

namespace {

TEST(GdiBridge, BorrowedContextDrawsIntoTheBitmap) {
  BitmapPtr bitmap = MakeBitmap(20, 10);
  GraphicsPtr g = GraphicsOn(bitmap.get());
  ASSERT_EQ(GdipGraphicsClear(g.get(), 0xFFFFFFFF), Ok);
  HDC dc = nullptr;
  ASSERT_EQ(GdipGetDC(g.get(), &dc), Ok);
  ASSERT_NE(dc, nullptr);
  HDC second = nullptr;
  EXPECT_EQ(GdipGetDC(g.get(), &second), ObjectBusy);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const RECT r{0, 0, 5, 5};
  FillRect(dc, &r, red);
  DeleteObject(red);
  EXPECT_EQ(GdipReleaseDC(g.get(), reinterpret_cast<HDC>(0x1)), InvalidParameter);
  ASSERT_EQ(GdipReleaseDC(g.get(), dc), Ok);
  EXPECT_EQ(Pixel(bitmap.get(), 2, 2) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(Pixel(bitmap.get(), 7, 2), 0xFFFFFFFFu);
  // Drawing through the graphics goes on afterwards.
  GpSolidFill* blue = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0xFF0000FF, &blue), Ok);
  ASSERT_EQ(GdipFillRectangleI(g.get(), reinterpret_cast<GpBrush*>(blue), 10, 0, 5, 5), Ok);
  (void)GdipDeleteBrush(reinterpret_cast<GpBrush*>(blue));
  EXPECT_EQ(Pixel(bitmap.get(), 12, 2), 0xFF0000FFu);
  EXPECT_EQ(Pixel(bitmap.get(), 2, 2) & 0xFFFFFF, 0xFF0000u);
  // A context still lent out when the graphics goes is cleaned up with it.
  ASSERT_EQ(GdipGetDC(g.get(), &dc), Ok);
}

TEST(GdiBridge, GraphicsOnADeviceContext) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
  HDC dc = mv::CreateDCForCairoSurface(surface, 120);
  ASSERT_NE(dc, nullptr);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromHDC(dc, &g), Ok);
  REAL dpi = 0;
  ASSERT_EQ(GdipGetDpiX(g, &dpi), Ok);
  EXPECT_EQ(dpi, 120);
  GpSolidFill* green = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0xFF00FF00, &green), Ok);
  ASSERT_EQ(GdipFillRectangleI(g, reinterpret_cast<GpBrush*>(green), 0, 0, 8, 8), Ok);
  HDC lent = nullptr;
  ASSERT_EQ(GdipGetDC(g, &lent), Ok);
  EXPECT_EQ(lent, dc) << "a graphics made on a context lends that context";
  EXPECT_EQ(GetPixel(dc, 4, 4), RGB(0, 255, 0));
  ASSERT_EQ(GdipReleaseDC(g, lent), Ok);
  (void)GdipDeleteBrush(reinterpret_cast<GpBrush*>(green));
  (void)GdipDeleteGraphics(g);
  DeleteDC(dc);
  cairo_surface_destroy(surface);
  EXPECT_EQ(GdipCreateFromHDC(nullptr, &g), InvalidParameter);
}

// A window's context is a view into its top-level window's pixels, offset
// to the window and clipped to what shows of it: a graphics made on it
// draws there, inside the clip only.
TEST(GdiBridge, GraphicsOnAContextOverBorrowedPixels) {
  constexpr int kSide = 16, kStride = kSide * 4;
  std::vector<std::uint32_t> pixels(kSide * kSide, 0xFFFFFFu);
  auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y * kSide + x)] & 0xFFFFFFu; };
  // The "window" starts at (4, 2) of the surface and shows its left 6 columns.
  auto* top = reinterpret_cast<std::uint8_t*>(pixels.data());
  HDC dc = mv::CreateDCForPixels(top + 2 * kStride + 4 * 4, 10, 12, kStride);
  ASSERT_NE(dc, nullptr);
  HRGN shown = CreateRectRgn(0, 0, 6, 12);
  SelectClipRgn(dc, shown);
  DeleteObject(shown);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromHDC(dc, &g), Ok);
  GpSolidFill* green = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0xFF00FF00, &green), Ok);
  ASSERT_EQ(GdipFillRectangleI(g, reinterpret_cast<GpBrush*>(green), 0, 0, 10, 12), Ok);
  (void)GdipDeleteBrush(reinterpret_cast<GpBrush*>(green));
  (void)GdipDeleteGraphics(g);
  EXPECT_EQ(at(5, 3), 0x00FF00u) << "drawn at the window's place";
  EXPECT_EQ(at(4 + 5, 2 + 11), 0x00FF00u);
  EXPECT_EQ(at(4 + 6, 3), 0xFFFFFFu) << "outside the clip";
  EXPECT_EQ(at(3, 3), 0xFFFFFFu) << "left of the window";
  EXPECT_EQ(at(5, 1), 0xFFFFFFu) << "above the window";
  // The context's own drawing still lands in the same pixels.
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 255, 0));
  DeleteDC(dc);
}

TEST(GdiBridge, RegionHandlesInDeviceCoordinates) {
  BitmapPtr bitmap = MakeBitmap(4, 4);
  GraphicsPtr g = GraphicsOn(bitmap.get());
  ASSERT_EQ(GdipTranslateWorldTransform(g.get(), 100, 0, MatrixOrderPrepend), Ok);
  const RectF a{0, 0, 20, 20}, b{10, 10, 20, 20};
  GpRegion* region = nullptr;
  ASSERT_EQ(GdipCreateRegionRect(&a, &region), Ok);
  ASSERT_EQ(GdipCombineRegionRect(region, &b, CombineModeXor), Ok);
  HRGN h = nullptr;
  ASSERT_EQ(GdipGetRegionHRgn(region, g.get(), &h), Ok);
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(PtInRegion(h, 105, 5));
  EXPECT_FALSE(PtInRegion(h, 115, 15));
  EXPECT_TRUE(PtInRegion(h, 125, 25));
  EXPECT_FALSE(PtInRegion(h, 5, 5));
  DeleteObject(h);
  ASSERT_EQ(GdipSetInfinite(region), Ok);
  ASSERT_EQ(GdipGetRegionHRgn(region, g.get(), &h), Ok);
  EXPECT_EQ(h, nullptr) << "infinite regions have no handle";
  ASSERT_EQ(GdipSetEmpty(region), Ok);
  ASSERT_EQ(GdipGetRegionHRgn(region, g.get(), &h), Ok);
  RECT box{1, 1, 1, 1};
  EXPECT_EQ(GetRgnBox(h, &box), NULLREGION);
  DeleteObject(h);
  (void)GdipDeleteRegion(region);
}

TEST(GdiBridge, FontsFromLogfonts) {
  LOGFONTW lf{};
  lf.lfHeight = -24;
  lf.lfWeight = FW_BOLD;
  lf.lfItalic = 1;
  const char16_t face[] = u"Arial";
  std::memcpy(lf.lfFaceName, face, sizeof face);
  GpFont* font = nullptr;
  ASSERT_EQ(GdipCreateFontFromLogfontW(nullptr, &lf, &font), Ok);
  REAL size = 0;
  INT style = 0;
  ASSERT_EQ(GdipGetFontSize(font, &size), Ok);
  ASSERT_EQ(GdipGetFontStyle(font, &style), Ok);
  EXPECT_EQ(size, 24);
  EXPECT_EQ(style, FontStyleBold | FontStyleItalic);
  (void)GdipDeleteFont(font);
  lf.lfHeight = 24;  // a cell height: the em is smaller
  ASSERT_EQ(GdipCreateFontFromLogfontW(nullptr, &lf, &font), Ok);
  ASSERT_EQ(GdipGetFontSize(font, &size), Ok);
  EXPECT_LT(size, 24);
  EXPECT_GT(size, 18);
  (void)GdipDeleteFont(font);
}

TEST(GdiBridge, BitmapFromDibSection) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 3;
  info.bmiHeader.biHeight = -2;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  static_cast<std::uint32_t*>(bits)[4] = 0x00123456;  // (1, 1)
  GpBitmap* b = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromHBITMAP(section, nullptr, &b), Ok);
  BitmapPtr holder(b);
  EXPECT_EQ(Pixel(b, 1, 1), 0xFF123456u);
  DeleteObject(section);
}

}  // namespace

namespace {

// A print job through a graphics on the printer context: vector output in
// printer dots, checked by rendering the PDF back when pdftoppm exists.
TEST(GdiBridge, GraphicsOnAPrinterContext) {
  mv::PrinterSettings settings;
  settings.outputPath = TempPath("gdiplus-print.pdf");
  settings.dpi = 600;
  settings.pageWidthMm = 50.8;  // 2 x 2 inches
  settings.pageHeightMm = 50.8;
  HDC printer = mv::CreatePrinterDC(settings);
  ASSERT_NE(printer, nullptr);
  GpGraphics* g = nullptr;
  EXPECT_EQ(GdipCreateFromHDC(printer, &g), OutOfMemory) << "no page surface before the document starts";
  DOCINFOW doc{};
  doc.cbSize = sizeof doc;
  ASSERT_GT(StartDocW(printer, &doc), 0);
  ASSERT_GT(StartPage(printer), 0);
  ASSERT_EQ(GdipCreateFromHDC(printer, &g), Ok);
  GpSolidFill* red = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0xFFFF0000, &red), Ok);
  // Printers count the display unit in hundredths of an inch.
  ASSERT_EQ(GdipFillRectangle(g, reinterpret_cast<GpBrush*>(red), 100, 0, 100, 100), Ok);  // right top inch
  ASSERT_EQ(GdipSetPageUnit(g, UnitMillimeter), Ok);
  ASSERT_EQ(GdipSetSolidFillColor(red, 0xFF0000FF), Ok);
  ASSERT_EQ(GdipFillRectangle(g, reinterpret_cast<GpBrush*>(red), 0, 25.4f, 25.4f, 25.4f), Ok);  // left bottom inch
  (void)GdipDeleteBrush(reinterpret_cast<GpBrush*>(red));
  (void)GdipDeleteGraphics(g);
  ASSERT_GT(EndPage(printer), 0);
  ASSERT_GT(EndDoc(printer), 0);
  DeleteDC(printer);

  if (std::system("command -v pdftoppm > /dev/null 2>&1") != 0) GTEST_SKIP() << "pdftoppm is not installed";
  const std::string prefix = TempPath("gdiplus-print");
  ASSERT_EQ(std::system(("pdftoppm -r 36 -png -singlefile '" + settings.outputPath + "' '" + prefix + "'").c_str()), 0);
  GpBitmap* raw = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromFile(Wide(prefix + ".png").c_str(), &raw), Ok);
  BitmapPtr page(raw);
  EXPECT_EQ(Pixel(page.get(), 54, 18) & 0xFFFFFF, 0xFF0000u);  // 36 pixels an inch
  EXPECT_EQ(Pixel(page.get(), 18, 54) & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(Pixel(page.get(), 18, 18) & 0xFFFFFF, 0xFFFFFFu);
}

}  // namespace

namespace {

// A metafile recorded by the device-context layer, played as an image onto
// a parallelogram and into a rectangle.
TEST(GdiBridge, MetafileImages) {
  const RECT frame{0, 0, 1000, 500};  // 10 x 5 mm
  HDC recorder = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
  ASSERT_NE(recorder, nullptr);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const RECT all{0, 0, 38, 19};  // the frame at 96 dpi
  FillRect(recorder, &all, red);
  DeleteObject(red);
  HENHMETAFILE emf = CloseEnhMetaFile(recorder);
  ASSERT_NE(emf, nullptr);
  GpMetafile* metafile = nullptr;
  ASSERT_EQ(GdipCreateMetafileFromEmf(emf, TRUE, &metafile), Ok);
  GpImage* image = reinterpret_cast<GpImage*>(metafile);
  UINT w = 0;
  ASSERT_EQ(GdipGetImageWidth(image, &w), Ok);
  EXPECT_GT(w, 0u);

  BitmapPtr bitmap = MakeBitmap(80, 80);
  GraphicsPtr g = GraphicsOn(bitmap.get());
  ASSERT_EQ(GdipGraphicsClear(g.get(), 0xFFFFFFFF), Ok);
  ASSERT_EQ(GdipDrawImageRectI(g.get(), image, 10, 10, 40, 20), Ok);
  EXPECT_EQ(Pixel(bitmap.get(), 30, 20), 0xFFFF0000u);
  EXPECT_EQ(Pixel(bitmap.get(), 55, 20), 0xFFFFFFFFu);
  // Turned by 90 degrees about (40, 40): the picture now runs downwards.
  ASSERT_EQ(GdipGraphicsClear(g.get(), 0xFFFFFFFF), Ok);
  ASSERT_EQ(GdipTranslateWorldTransform(g.get(), 40, 40, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipRotateWorldTransform(g.get(), 90, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipDrawImageRectI(g.get(), image, 0, -10, 30, 20), Ok);
  EXPECT_EQ(Pixel(bitmap.get(), 40, 60), 0xFFFF0000u);
  EXPECT_EQ(Pixel(bitmap.get(), 60, 40), 0xFFFFFFFFu);

  HENHMETAFILE back = nullptr;
  ASSERT_EQ(GdipGetHemfFromMetafile(metafile, &back), Ok);
  EXPECT_EQ(back, emf);
  EXPECT_EQ(GdipDrawImageRectI(g.get(), image, 0, 0, 10, 10), InvalidParameter) << "handed back";
  (void)GdipDisposeImage(image);
  DeleteEnhMetaFile(back);
}

}  // namespace

namespace {

// Drawing recorded into a metafile plays back where it was drawn.
TEST(GdiBridge, RecordingIntoAMetafile) {
  HDC screen = CreateCompatibleDC(nullptr);
  ASSERT_NE(screen, nullptr);
  const Rect frame{0, 0, 120, 80};
  GpMetafile* metafile = nullptr;
  ASSERT_EQ(GdipRecordMetafileI(screen, EmfTypeEmfPlusDual, &frame, MetafileFrameUnitPixel, nullptr, &metafile), Ok);
  GpImage* image = reinterpret_cast<GpImage*>(metafile);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(image, &g), Ok);
  GpGraphics* second = nullptr;
  EXPECT_EQ(GdipGetImageGraphicsContext(image, &second), WrongState) << "one recording graphics";
  HENHMETAFILE early = nullptr;
  EXPECT_EQ(GdipGetHemfFromMetafile(metafile, &early), WrongState) << "still recording";

  GpSolidFill* red = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0xFFFF0000, &red), Ok);
  ASSERT_EQ(GdipFillRectangle(g, reinterpret_cast<GpBrush*>(red), 10, 10, 40, 20), Ok);
  const PointF a{60, 0}, b{110, 0};
  GpLineGradient* ramp = nullptr;
  ASSERT_EQ(GdipCreateLineBrush(&a, &b, 0xFF00FF00, 0xFF0000FF, WrapModeTile, &ramp), Ok);
  ASSERT_EQ(GdipFillEllipse(g, reinterpret_cast<GpBrush*>(ramp), 60, 10, 50, 30), Ok);
  GpPen* pen = nullptr;
  ASSERT_EQ(GdipCreatePen1(0xFF000080, 4, UnitWorld, &pen), Ok);
  const REAL dashes[] = {2, 2};
  ASSERT_EQ(GdipSetPenDashArray(pen, dashes, 2), Ok);
  ASSERT_EQ(GdipDrawLine(g, pen, 10, 60, 110, 60), Ok);
  GpFontFamily* family = nullptr;
  ASSERT_EQ(GdipCreateFontFamilyFromName(u"Arial", nullptr, &family), Ok);
  GpFont* font = nullptr;
  ASSERT_EQ(GdipCreateFont(family, 14, FontStyleBold, UnitPixel, &font), Ok);
  GpStringFormat* typographic = nullptr;
  ASSERT_EQ(GdipStringFormatGetGenericTypographic(&typographic), Ok);
  const RectF at{60, 62, 0, 0};
  ASSERT_EQ(GdipSetSolidFillColor(red, 0xFF008000), Ok);
  ASSERT_EQ(GdipDrawString(g, u"WWW", -1, font, &at, typographic, reinterpret_cast<GpBrush*>(red)), Ok);
  (void)GdipDeleteFont(font);
  (void)GdipDeleteFontFamily(family);
  HDC lent = nullptr;
  ASSERT_EQ(GdipGetDC(g, &lent), Ok);  // GDI calls land in the metafile too
  HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
  const RECT box{10, 70, 20, 78};
  FillRect(lent, &box, yellow);
  DeleteObject(yellow);
  ASSERT_EQ(GdipReleaseDC(g, lent), Ok);
  ASSERT_EQ(GdipDeleteGraphics(g), Ok);  // ends the recording

  BitmapPtr bitmap = MakeBitmap(120, 80);
  GraphicsPtr target = GraphicsOn(bitmap.get());
  ASSERT_EQ(GdipGraphicsClear(target.get(), 0xFFFFFFFF), Ok);
  ASSERT_EQ(GdipDrawImageRectI(target.get(), image, 0, 0, 120, 80), Ok);
  EXPECT_EQ(Pixel(bitmap.get(), 30, 20), 0xFFFF0000u);
  EXPECT_EQ(Pixel(bitmap.get(), 5, 5), 0xFFFFFFFFu);
  const ARGB left = Pixel(bitmap.get(), 66, 25), right = Pixel(bitmap.get(), 104, 25);
  EXPECT_GT((left >> 8) & 0xFF, left & 0xFF) << "green end of the gradient";
  EXPECT_GT(right & 0xFF, (right >> 8) & 0xFF) << "blue end of the gradient";
  EXPECT_EQ(Pixel(bitmap.get(), 55, 25), 0xFFFFFFFFu) << "the gradient stays inside its ellipse";
  EXPECT_EQ(Pixel(bitmap.get(), 13, 60), 0xFF000080u) << "first dash";
  EXPECT_EQ(Pixel(bitmap.get(), 15, 74), 0xFFFFFF00u) << "recorded through the lent context";
  int green = 0;
  for (int y = 62; y < 80; ++y)
    for (int x = 60; x < 110; ++x) green += (Pixel(bitmap.get(), x, y) & 0xFFFFFF) == 0x008000u;
  EXPECT_GT(green, 30) << "the string's text record";

  HENHMETAFILE emf = nullptr;
  ASSERT_EQ(GdipGetHemfFromMetafile(metafile, &emf), Ok);
  ENHMETAHEADER header{};
  ASSERT_GT(GetEnhMetaFileHeader(emf, sizeof header, &header), 0u);
  EXPECT_NEAR(header.rclFrame.right - header.rclFrame.left, 120 * 2540 / 96, 30) << "frame in 0.01 mm";
  DeleteEnhMetaFile(emf);
  (void)GdipDeleteBrush(reinterpret_cast<GpBrush*>(red));
  (void)GdipDeleteBrush(reinterpret_cast<GpBrush*>(ramp));
  (void)GdipDeletePen(pen);
  (void)GdipDisposeImage(image);
  DeleteDC(screen);
}

}  // namespace

namespace {

TEST(GdiBridge, GraphicsOnAMetafileContextRecords) {
  const RECT frame{0, 0, 2117, 1058};  // 80 x 40 pixels at 96 dpi, in 0.01 mm
  HDC recorder = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
  ASSERT_NE(recorder, nullptr);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromHDC(recorder, &g), Ok);
  GpSolidFill* blue = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0xFF0000FF, &blue), Ok);
  ASSERT_EQ(GdipFillRectangle(g, reinterpret_cast<GpBrush*>(blue), 40, 0, 40, 40), Ok);
  (void)GdipDeleteBrush(reinterpret_cast<GpBrush*>(blue));
  ASSERT_EQ(GdipDeleteGraphics(g), Ok);
  HENHMETAFILE emf = CloseEnhMetaFile(recorder);
  ASSERT_NE(emf, nullptr);

  BitmapPtr bitmap = MakeBitmap(80, 40);
  GraphicsPtr target = GraphicsOn(bitmap.get());
  ASSERT_EQ(GdipGraphicsClear(target.get(), 0xFFFFFFFF), Ok);
  HDC dc = nullptr;
  ASSERT_EQ(GdipGetDC(target.get(), &dc), Ok);
  const RECT all{0, 0, 80, 40};
  EXPECT_TRUE(PlayEnhMetaFile(dc, emf, &all));
  ASSERT_EQ(GdipReleaseDC(target.get(), dc), Ok);
  EXPECT_EQ(Pixel(bitmap.get(), 60, 20), 0xFF0000FFu);
  EXPECT_EQ(Pixel(bitmap.get(), 20, 20), 0xFFFFFFFFu);
  DeleteEnhMetaFile(emf);
}

}  // namespace

namespace {

// Off-screen rendering: a graphics on a memory context with a DIB section
// selected draws straight into the section's pixels.
TEST(GdiBridge, GraphicsOnAMemoryContextWithADibSection) {
  HDC memory = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = 32;
  info.bmiHeader.biHeight = -32;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(section, nullptr);
  HGDIOBJ old = SelectObject(memory, section);
  GpGraphics* g = nullptr;
  ASSERT_EQ(GdipCreateFromHDC(memory, &g), Ok);
  GpSolidFill* brush = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0xFF102030, &brush), Ok);
  ASSERT_EQ(GdipFillRectangleI(g, reinterpret_cast<GpBrush*>(brush), 0, 16, 32, 16), Ok);
  (void)GdipDeleteBrush(reinterpret_cast<GpBrush*>(brush));
  (void)GdipDeleteGraphics(g);
  const auto* px = static_cast<const std::uint32_t*>(bits);
  EXPECT_EQ(px[20 * 32 + 5] & 0xFFFFFF, 0x102030u);
  EXPECT_NE(px[5 * 32 + 5] & 0xFFFFFF, 0x102030u);
  SelectObject(memory, old);
  DeleteObject(section);
  DeleteDC(memory);
}

}  // namespace
