// Bitmaps: formats, locked pixels, device-independent bitmaps, palettes.
#include <cstring>
#include <vector>

#include "platform/gdiplus/tests/test_support.h"

using namespace Gdiplus;
using namespace mv::test;

namespace {

TEST(Bitmap, BadSizesAndFormats) {
  struct Case {
    const char* name;
    INT w, h;
    PixelFormat format;
    GpStatus want;
  };
  const Case cases[] = {
      {"zero width", 0, 10, PixelFormat32bppARGB, InvalidParameter},
      {"negative height", 10, -1, PixelFormat32bppARGB, InvalidParameter},
      {"too wide", 1 << 20, 1, PixelFormat32bppARGB, OutOfMemory},
      {"unknown format", 4, 4, 0x12345, InvalidParameter},
      {"one bit", 9, 3, PixelFormat1bppIndexed, Ok},
      {"24 bit", 9, 3, PixelFormat24bppRGB, Ok},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GpBitmap* b = nullptr;
    EXPECT_EQ(GdipCreateBitmapFromScan0(c.w, c.h, 0, c.format, nullptr, &b), c.want);
    if (b) (void)GdipDisposeImage(Img(b));
  }
  EXPECT_EQ(GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr, nullptr), InvalidParameter);
  EXPECT_EQ(GdipDisposeImage(nullptr), InvalidParameter);
}

TEST(Bitmap, LockBitsKeepsStraightAlpha) {
  BitmapPtr b = MakeBitmap(3, 2);
  BitmapData data{};
  ASSERT_EQ(GdipBitmapLockBits(b.get(), nullptr, ImageLockModeWrite, PixelFormat32bppARGB, &data), Ok);
  EXPECT_EQ(data.Width, 3u);
  EXPECT_EQ(data.Stride, 12);
  auto* row = static_cast<std::uint32_t*>(data.Scan0);
  row[0] = 0x80FF0000;  // half-transparent red
  row[1] = 0xFF00FF00;
  row[2] = 0x00000000;
  BitmapData second{};
  EXPECT_EQ(GdipBitmapLockBits(b.get(), nullptr, ImageLockModeRead, PixelFormat32bppARGB, &second), WrongState);
  ASSERT_EQ(GdipBitmapUnlockBits(b.get(), &data), Ok);
  EXPECT_EQ(GdipBitmapUnlockBits(b.get(), &data), WrongState);

  EXPECT_EQ(Pixel(b.get(), 0, 0), 0x80FF0000u);
  EXPECT_EQ(Pixel(b.get(), 1, 0), 0xFF00FF00u);
  // Premultiplied reads halve the colour of the translucent pixel.
  ASSERT_EQ(GdipBitmapLockBits(b.get(), nullptr, ImageLockModeRead, PixelFormat32bppPARGB, &data), Ok);
  EXPECT_EQ(static_cast<std::uint32_t*>(data.Scan0)[0], 0x80800000u);
  ASSERT_EQ(GdipBitmapUnlockBits(b.get(), &data), Ok);

  // A part of the bitmap, in 24-bit rows.
  const Rect part{1, 0, 2, 2};
  ASSERT_EQ(GdipBitmapLockBits(b.get(), &part, ImageLockModeRead | ImageLockModeWrite, PixelFormat24bppRGB, &data),
            Ok);
  auto* bytes = static_cast<BYTE*>(data.Scan0);
  EXPECT_EQ(bytes[1], 0xFF);  // green of (1,0)
  bytes[3] = 0x11;            // blue of (2,0)
  ASSERT_EQ(GdipBitmapUnlockBits(b.get(), &data), Ok);
  EXPECT_EQ(Pixel(b.get(), 2, 0), 0xFF000011u);
  EXPECT_EQ(Pixel(b.get(), 0, 0), 0x80FF0000u) << "outside the locked part";

  const Rect outside{2, 1, 2, 2};
  EXPECT_EQ(GdipBitmapLockBits(b.get(), &outside, ImageLockModeRead, PixelFormat32bppARGB, &data), InvalidParameter);
  EXPECT_EQ(GdipBitmapLockBits(b.get(), nullptr, 0, PixelFormat32bppARGB, &data), InvalidParameter);
}

TEST(Bitmap, FromScan0CopiesRowsWithStride) {
  std::vector<std::uint32_t> pixels = {0xFF010203, 0xDEADBEEF, 0x7F102030, 0xDEADBEEF};  // 2x2, stride 8 bytes
  std::vector<std::uint32_t> padded = {pixels[0], 0, pixels[2], 0};
  GpBitmap* raw = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(1, 2, 8, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(padded.data()), &raw),
            Ok);
  BitmapPtr b(raw);
  EXPECT_EQ(Pixel(b.get(), 0, 0), 0xFF010203u);
  EXPECT_NEAR(double(Pixel(b.get(), 0, 1) & 0xFF), 0x30, 1);
  EXPECT_EQ(GdipCreateBitmapFromScan0(4, 1, 2, PixelFormat32bppARGB, reinterpret_cast<BYTE*>(padded.data()), &raw),
            InvalidParameter)
      << "stride shorter than a row";
}

// BITMAPINFOHEADER fields written by hand, as the DIB callers lay them out.
std::vector<BYTE> DibHeader(std::int32_t w, std::int32_t h, std::uint16_t bits, std::vector<std::uint32_t> colors) {
  std::vector<BYTE> out(40 + 4 * colors.size(), 0);
  auto put32 = [&](size_t at, std::uint32_t v) { std::memcpy(out.data() + at, &v, 4); };
  put32(0, 40);
  put32(4, std::uint32_t(w));
  put32(8, std::uint32_t(h));
  out[12] = 1;
  std::memcpy(out.data() + 14, &bits, 2);
  put32(24, 3780);  // 96 dpi in pixels per metre
  put32(28, 3780);
  put32(32, std::uint32_t(colors.size()));
  for (size_t i = 0; i < colors.size(); ++i) put32(40 + 4 * i, colors[i]);
  return out;
}

TEST(Bitmap, FromDibBottomUpAndOneBit) {
  // 2x2, 32-bit, bottom-up: the first row in memory is the bottom row.
  std::vector<std::uint32_t> rows = {0x00000001, 0x00000002, 0x00000003, 0x00000004};
  std::vector<BYTE> header = DibHeader(2, 2, 32, {});
  GpBitmap* raw = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromGdiDib(reinterpret_cast<const BITMAPINFO*>(header.data()), rows.data(), &raw), Ok);
  BitmapPtr b(raw);
  EXPECT_EQ(Pixel(b.get(), 0, 0), 0xFF000003u) << "32-bit DIB pixels are opaque";
  EXPECT_EQ(Pixel(b.get(), 1, 1), 0xFF000002u);
  REAL dpi = 0;
  ASSERT_EQ(GdipGetImageHorizontalResolution(Img(b.get()), &dpi), Ok);
  EXPECT_NEAR(dpi, 96, 0.1);

  // 1-bit, top-down, palette red/blue; rows padded to 4 bytes.
  std::vector<BYTE> bits = {0b10100000, 0, 0, 0, 0b01000000, 0, 0, 0};
  header = DibHeader(3, -2, 1, {0x00FF0000, 0x000000FF});
  ASSERT_EQ(GdipCreateBitmapFromGdiDib(reinterpret_cast<const BITMAPINFO*>(header.data()), bits.data(), &raw), Ok);
  BitmapPtr mono(raw);
  PixelFormat format = 0;
  ASSERT_EQ(GdipGetImagePixelFormat(Img(mono.get()), &format), Ok);
  EXPECT_EQ(format, PixelFormat1bppIndexed);
  EXPECT_EQ(Pixel(mono.get(), 0, 0), 0xFF0000FFu);
  EXPECT_EQ(Pixel(mono.get(), 1, 0), 0xFFFF0000u);
  EXPECT_EQ(Pixel(mono.get(), 1, 1), 0xFF0000FFu);

  header = DibHeader(2, 2, 16, {});
  EXPECT_EQ(GdipCreateBitmapFromGdiDib(reinterpret_cast<const BITMAPINFO*>(header.data()), rows.data(), &raw),
            InvalidParameter);
  EXPECT_EQ(GdipCreateBitmapFromGdiDib(nullptr, rows.data(), &raw), InvalidParameter);
}

// The 8x8 one-bit pattern with a two-entry ARGB palette, used as a texture.
TEST(Bitmap, OneBitPaletteWithAlphaAsTexture) {
  std::vector<BYTE> rows(8 * 4, 0);
  for (int y = 0; y < 8; ++y) rows[size_t(y) * 4] = (y % 2) ? 0xAA : 0x55;
  GpBitmap* raw = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(8, 8, 4, PixelFormat1bppIndexed, rows.data(), &raw), Ok);
  BitmapPtr pattern(raw);
  std::vector<BYTE> block(offsetof(ColorPalette, Entries) + 2 * sizeof(ARGB));
  auto* palette = reinterpret_cast<ColorPalette*>(block.data());
  palette->Flags = PaletteFlagsHasAlpha;
  palette->Count = 2;
  const ARGB entries[2] = {0x00000000, 0xFF00FF00};
  std::memcpy(block.data() + offsetof(ColorPalette, Entries), entries, sizeof entries);
  ASSERT_EQ(GdipSetImagePalette(Img(pattern.get()), palette), Ok);
  GpGraphics* none = nullptr;
  EXPECT_EQ(GdipGetImageGraphicsContext(Img(pattern.get()), &none), OutOfMemory) << "no drawing into indexed bitmaps";

  BitmapPtr target = MakeBitmap(16, 16);
  GraphicsPtr g = GraphicsOn(target.get());
  ASSERT_EQ(GdipGraphicsClear(g.get(), 0xFFFFFFFF), Ok);
  GpTexture* texture = nullptr;
  ASSERT_EQ(GdipCreateTexture(Img(pattern.get()), WrapModeTile, &texture), Ok);
  ASSERT_EQ(GdipSetPixelOffsetMode(g.get(), PixelOffsetModeHalf), Ok);
  ASSERT_EQ(GdipSetInterpolationMode(g.get(), InterpolationModeNearestNeighbor), Ok);
  ASSERT_EQ(GdipFillRectangle(g.get(), reinterpret_cast<GpBrush*>(texture), 0, 0, 16, 16), Ok);
  (void)GdipDeleteBrush(reinterpret_cast<GpBrush*>(texture));
  // Row 0 is 0x55: bit 7 (x 0) clear -> transparent, x 1 set -> green.
  EXPECT_EQ(Pixel(target.get(), 0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(target.get(), 1, 0), 0xFF00FF00u);
  EXPECT_EQ(Pixel(target.get(), 9, 8), 0xFF00FF00u) << "tiled";
  EXPECT_EQ(Pixel(target.get(), 0, 1), 0xFF00FF00u);
}

}  // namespace
