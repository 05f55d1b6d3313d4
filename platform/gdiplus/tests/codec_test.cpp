// Image encoders and decoders: the codec list, round trips through files
// and memory, and damaged or hostile input.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/gdiplus/tests/test_support.h"

using namespace Gdiplus;
using namespace mv::test;

namespace {

TEST(Codecs, EncoderListIsFoundByMimeType) {
  UINT count = 0, size = 0;
  ASSERT_EQ(GdipGetImageEncodersSize(&count, &size), Ok);
  ASSERT_EQ(count, 5u);
  std::vector<BYTE> buffer(size);
  auto* list = reinterpret_cast<ImageCodecInfo*>(buffer.data());
  EXPECT_EQ(GdipGetImageEncoders(count, size - 1, list), InsufficientBuffer);
  ASSERT_EQ(GdipGetImageEncoders(count, size, list), Ok);
  std::vector<std::u16string> mimes;
  for (UINT i = 0; i < count; ++i) {
    mimes.emplace_back(list[i].MimeType);
    // Strings live inside the caller's block.
    const auto* s = reinterpret_cast<const BYTE*>(list[i].MimeType);
    EXPECT_TRUE(s > buffer.data() && s < buffer.data() + size);
    CLSID viaLookup{};
    ASSERT_TRUE(mv::EncoderForMimeType(list[i].MimeType, &viaLookup));
    EXPECT_EQ(viaLookup, list[i].Clsid);
  }
  EXPECT_EQ(mimes, (std::vector<std::u16string>{u"image/bmp", u"image/jpeg", u"image/gif", u"image/tiff",
                                                 u"image/png"}));
  CLSID none{};
  EXPECT_FALSE(mv::EncoderForMimeType(u"image/PNG", &none)) << "MIME types match exactly";
}

// A small image with translucent, transparent and opaque pixels.
BitmapPtr Sample() {
  BitmapPtr b = MakeBitmap(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) {
      const ARGB opaque = 0xFF000000u | ARGB(x * 36) << 16 | ARGB(y * 60) << 8 | 0x40;
      EXPECT_EQ(GdipBitmapSetPixel(b.get(), x, y, opaque), Ok);
    }
  EXPECT_EQ(GdipBitmapSetPixel(b.get(), 0, 0, 0x00000000), Ok);
  EXPECT_EQ(GdipBitmapSetPixel(b.get(), 1, 0, 0x80FF0000), Ok);
  return b;
}

std::vector<std::uint8_t> Encode(GpBitmap* b, const char16_t* mime) {
  std::vector<std::uint8_t> out;
  EXPECT_EQ(mv::EncodeImage(Img(b), Encoder(mime), mv::kDefaultJpegQuality, out), Ok) << std::string(mime, mime + 10);
  return out;
}

TEST(Codecs, RoundTripsThroughFiles) {
  struct Case {
    const char16_t* mime;
    const char* file;
    GUID format;
    int tolerance;      // per channel, opaque pixels
    bool keepsPartialAlpha;
    bool keepsAlpha;
  };
  const Case cases[] = {
      {u"image/png", "rt.png", ImageFormatPNG, 0, true, true},
      {u"image/bmp", "rt.bmp", ImageFormatBMP, 0, false, false},
      {u"image/tiff", "rt.tif", ImageFormatTIFF, 0, true, true},
      {u"image/gif", "rt.gif", ImageFormatGIF, 0, false, true},
      {u"image/jpeg", "rt.jpg", ImageFormatJPEG, 64, false, false},  // lossy, 4:2:0
  };
  BitmapPtr original = Sample();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string path = TempPath(c.file);
    const CLSID clsid = Encoder(c.mime);
    ASSERT_EQ(GdipSaveImageToFile(Img(original.get()), Wide(path).c_str(), &clsid, nullptr), Ok);
    GpBitmap* raw = nullptr;
    ASSERT_EQ(GdipCreateBitmapFromFile(Wide(path).c_str(), &raw), Ok);
    BitmapPtr back(raw);
    GUID format{};
    ASSERT_EQ(GdipGetImageRawFormat(Img(back.get()), &format), Ok);
    EXPECT_EQ(format, c.format);
    UINT w = 0, h = 0;
    (void)GdipGetImageWidth(Img(back.get()), &w);
    (void)GdipGetImageHeight(Img(back.get()), &h);
    ASSERT_EQ(w, 7u);
    ASSERT_EQ(h, 5u);
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 7; ++x) {
        const ARGB want = Pixel(original.get(), x, y), got = Pixel(back.get(), x, y);
        if ((want >> 24) != 0xFF) continue;
        for (int shift = 0; shift < 24; shift += 8)
          EXPECT_NEAR(int((got >> shift) & 0xFF), int((want >> shift) & 0xFF), c.tolerance) << x << "," << y;
      }
    if (c.keepsAlpha) {
      EXPECT_EQ(Pixel(back.get(), 0, 0) >> 24, 0u);
    }
    if (c.keepsPartialAlpha) {
      EXPECT_NEAR(double(Pixel(back.get(), 1, 0) >> 24), 0x80, 1);
    }
  }
}

TEST(Codecs, IndexedAndManyColourImagesEncode) {
  // More than 256 colours go through the GIF quantiser.
  BitmapPtr rich = MakeBitmap(40, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      ASSERT_EQ(GdipBitmapSetPixel(rich.get(), x, y, 0xFF000000u | ARGB(x * 6) << 16 | ARGB(y * 6) << 8), Ok);
  std::vector<std::uint8_t> gif = Encode(rich.get(), u"image/gif");
  GpBitmap* raw = nullptr;
  ASSERT_EQ(mv::DecodeImage(gif, &raw), Ok);
  BitmapPtr back(raw);
  EXPECT_NEAR(double((Pixel(back.get(), 39, 0) >> 16) & 0xFF), 234, 24);

  // A page of many colours keeps its uniform white and black exact, not
  // rounded down by the quantiser.
  BitmapPtr page = MakeBitmap(60, 40);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) {
      ARGB c = 0xFFFFFFFFu;
      if (x < 40) c = 0xFF000000u | ARGB(x * 6) << 16 | ARGB(y * 6) << 8 | 0x30;
      if (x >= 50 && y >= 30) c = 0xFF000000u;
      ASSERT_EQ(GdipBitmapSetPixel(page.get(), x, y, c), Ok);
    }
  std::vector<std::uint8_t> pageGif = Encode(page.get(), u"image/gif");
  GpBitmap* pageRaw = nullptr;
  ASSERT_EQ(mv::DecodeImage(pageGif, &pageRaw), Ok);
  BitmapPtr pageBack(pageRaw);
  EXPECT_EQ(Pixel(pageBack.get(), 45, 5), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(pageBack.get(), 59, 0), 0xFFFFFFFFu);
  EXPECT_EQ(Pixel(pageBack.get(), 55, 35), 0xFF000000u);
  EXPECT_NEAR(double((Pixel(pageBack.get(), 39, 0) >> 16) & 0xFF), 234, 24);

  GpBitmap* mono = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(9, 3, 0, PixelFormat1bppIndexed, nullptr, &mono), Ok);
  BitmapPtr monoHolder(mono);
  for (const char16_t* mime : {u"image/png", u"image/bmp", u"image/gif", u"image/tiff", u"image/jpeg"})
    EXPECT_FALSE(Encode(mono, mime).empty());
}

TEST(Codecs, DamagedAndForeignInputFailsCleanly) {
  BitmapPtr original = Sample();
  for (const char16_t* mime : {u"image/png", u"image/bmp", u"image/gif", u"image/tiff", u"image/jpeg"}) {
    const std::vector<std::uint8_t> good = Encode(original.get(), mime);
    SCOPED_TRACE(std::string(mime, mime + 10));
    // Every truncation, and single-byte damage at every position of the
    // first 128 bytes: never a crash; a success is a sane image.
    auto check = [](const std::vector<std::uint8_t>& bytes) {
      GpBitmap* raw = nullptr;
      if (mv::DecodeImage(bytes, &raw) == Ok) {
        BitmapPtr b(raw);
        UINT w = 0;
        EXPECT_EQ(GdipGetImageWidth(Img(b.get()), &w), Ok);
        EXPECT_GT(w, 0u);
      }
    };
    for (size_t n = 0; n < good.size(); n += 1 + n / 8) check({good.begin(), good.begin() + long(n)});
    for (size_t i = 0; i < std::min<size_t>(good.size(), 128); ++i) {
      std::vector<std::uint8_t> bad = good;
      bad[i] ^= 0xFF;
      check(bad);
    }
  }
  GpBitmap* raw = nullptr;
  const std::vector<std::uint8_t> text = {'h', 'e', 'l', 'l', 'o'};
  EXPECT_EQ(mv::DecodeImage(text, &raw), UnknownImageFormat);
  EXPECT_EQ(mv::DecodeImage({}, &raw), UnknownImageFormat);
  // A BMP header claiming a huge image with no pixels behind it.
  std::vector<std::uint8_t> bmp = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
                                   0xFF, 0x7F, 0, 0, 0xFF, 0x7F, 0, 0, 1, 0, 32, 0};
  bmp.resize(54, 0);
  EXPECT_NE(mv::DecodeImage(bmp, &raw), Ok);
  // A GIF whose screen and image claim 65535 x 65535 pixels.
  const std::vector<std::uint8_t> gif = {'G', 'I', 'F', '8', '9', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0,
                                         ',', 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 2, 2, 0x4C, 0x01, 0, ';'};
  EXPECT_EQ(mv::DecodeImage(gif, &raw), InvalidParameter);
  EXPECT_EQ(GdipCreateBitmapFromFile(Wide(TempPath("no-such-file.png")).c_str(), &raw), FileNotFound);
}

TEST(Codecs, SavingFailuresLeaveTheOldFile) {
  BitmapPtr original = Sample();
  const std::string path = TempPath("keep.png");
  {
    std::ofstream(path, std::ios::binary) << "old contents";
  }
  const CLSID unknown{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
  EXPECT_NE(GdipSaveImageToFile(Img(original.get()), Wide(path).c_str(), &unknown, nullptr), Ok);
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old contents");
  const CLSID png = Encoder(u"image/png");
  EXPECT_NE(GdipSaveImageToFile(Img(original.get()), Wide(TempPath("no/such/dir.png")).c_str(), &png, nullptr), Ok);
  EXPECT_EQ(GdipSaveImageToFile(nullptr, Wide(path).c_str(), &png, nullptr), InvalidParameter);
}

TEST(Codecs, JpegQualityParameter) {
  BitmapPtr original = Sample();
  const CLSID jpeg = Encoder(u"image/jpeg");
  std::uint32_t quality = 5;
  EncoderParameters params{};
  params.Count = 1;
  params.Parameter[0] = {EncoderQuality, 1, EncoderParameterValueTypeLong, &quality};
  const std::string low = TempPath("low.jpg"), high = TempPath("high.jpg");
  ASSERT_EQ(GdipSaveImageToFile(Img(original.get()), Wide(low).c_str(), &jpeg, &params), Ok);
  quality = 100;
  ASSERT_EQ(GdipSaveImageToFile(Img(original.get()), Wide(high).c_str(), &jpeg, &params), Ok);
  std::ifstream a(low, std::ios::binary | std::ios::ate), b(high, std::ios::binary | std::ios::ate);
  EXPECT_LT(a.tellg(), b.tellg());
  quality = 101;
  EXPECT_EQ(GdipSaveImageToFile(Img(original.get()), Wide(low).c_str(), &jpeg, &params), InvalidParameter);
}

}  // namespace

namespace {

// A bottom-up RLE BMP of 4 x 3 pixels with a 3-colour palette.
std::vector<std::uint8_t> RleBmp(std::uint32_t compression, std::uint16_t bits, const std::vector<std::uint8_t>& data) {
  std::vector<std::uint8_t> b = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54 + 12, 0, 0, 0, 40, 0, 0, 0,
                                 4, 0, 0, 0, 3, 0, 0, 0, 1, 0, std::uint8_t(bits), 0,
                                 std::uint8_t(compression), 0, 0, 0};
  b.resize(54, 0);
  b[46] = 3;  // colours used
  for (std::uint8_t c : {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00}) b.push_back(c);
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

}  // namespace

TEST(Codecs, RunLengthBmpsDecode) {
  // Bottom row: red x3 then blue; middle row: a delta skips it; top row:
  // absolute pixels blue, red, blue, red.
  const std::vector<std::uint8_t> rle8 = {3, 1, 1, 2, 0, 0, 0, 2, 0, 1, 0, 4, 2, 1, 2, 1, 0, 1};
  const std::vector<std::uint8_t> rle4 = {3, 0x11, 1, 0x22, 0, 0, 0, 2, 0, 1, 0, 4, 0x21, 0x21, 0, 1};
  for (const auto& [name, bytes] : {std::pair{"RLE8", RleBmp(1, 8, rle8)}, std::pair{"RLE4", RleBmp(2, 4, rle4)}}) {
    GpBitmap* raw = nullptr;
    ASSERT_EQ(mv::DecodeImage(bytes, &raw), Ok) << name;
    BitmapPtr b(raw);
    const ARGB red = 0xFFFF0000, blue = 0xFF0000FF, black = 0xFF000000;
    const ARGB expected[3][4] = {{blue, red, blue, red}, {black, black, black, black}, {red, red, red, blue}};
    for (int y = 0; y < 3; ++y) {
      for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel(b.get(), x, y), expected[y][x]) << name << " " << x << "," << y;
    }
  }
  // Damaged streams: truncated absolute runs, runs past the edge, a top-down
  // header; none reads out of bounds.
  GpBitmap* raw = nullptr;
  EXPECT_NE(mv::DecodeImage(RleBmp(1, 8, {0, 40, 1}), &raw), Ok);
  std::vector<std::uint8_t> topDown = RleBmp(1, 8, rle8);
  topDown[25] = 0xFF;
  topDown[22] = 0xFD;  // height -3
  topDown[23] = topDown[24] = 0xFF;
  EXPECT_EQ(mv::DecodeImage(topDown, &raw), InvalidParameter);
  ASSERT_EQ(mv::DecodeImage(RleBmp(1, 8, {255, 1, 0, 0, 255, 2, 0, 1}), &raw), Ok);
  BitmapPtr wide(raw);
  EXPECT_EQ(Pixel(wide.get(), 3, 2), ARGB(0xFFFF0000));
  EXPECT_EQ(Pixel(wide.get(), 3, 1), ARGB(0xFF0000FF));
}
