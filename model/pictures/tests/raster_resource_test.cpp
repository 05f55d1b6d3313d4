// Raster resource data: loading through the platform decoder and the
// raster-image library, storage, sharing, and picture files read into images.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "core/object_stream.h"
#include "core/util/raster_library.h"
#include "model/pictures/picture_resource_loader.h"
#include "model/pictures/raster_resource.h"
#include "model/pictures/tests/raster_test_util.h"
#include "platform/base/utf16.h"

namespace {

using namespace rastertest;

std::u16string U(const std::string& s) { return mv::Utf8ToUtf16(s); }

std::vector<std::uint8_t> Store(CMVResourceData& data, std::int32_t version = mv::kFormatVersionCurrent) {
  mv::LeWriter out;
  mv::ObjectStream ar(out, version);
  EXPECT_TRUE(data.Serialize(ar).ok());
  return out.Take();
}

mv::Status Load(const std::vector<std::uint8_t>& bytes, CMVResourceData& data,
                std::int32_t version = mv::kFormatVersionCurrent) {
  mv::LeReader in(bytes);
  mv::ObjectStream ar(in, version);
  return data.Serialize(ar);
}

// Makes the library unloadable for the scope of a test.
class NoLibrary {
 public:
  NoLibrary() { mv::SetRasterLibraryFolder(u"/nonexistent-folder"); }
  ~NoLibrary() { mv::SetRasterLibraryFolder(u""); }
};

void ExpectPattern(const RawImage& image, int width, int height, int tolerance) {
  ASSERT_EQ(image.width, width);
  ASSERT_EQ(image.height, height);
  ASSERT_EQ(image.pixels.size(), std::size_t(image.stride) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      EXPECT_TRUE(Near(PixelAt(image.pixels.data(), image.stride, x, y), PatternColour(x, y, height), tolerance))
          << x << "," << y;
}

TEST(RasterData, PlatformDecoderKeepsTheWholeImageAndTheFileBytes) {
  const std::string png = EncodedFile("data_pattern.png", "PNG", 12, 8);
  CMVResDataRaster data;
  ASSERT_TRUE(data.LoadFromFile(U(png)));
  ASSERT_NE(data.GetDisplay(), nullptr);
  EXPECT_EQ(data.GetDisplay()->Width(), 12);
  EXPECT_EQ(data.GetSourceWidth(), 12);
  EXPECT_EQ(data.GetSourceHeight(), 8);
  EXPECT_EQ(std::string(data.GetFormatCode().data(), 3), "png");
  struct stat st {};
  ASSERT_EQ(::stat(png.c_str(), &st), 0);
  EXPECT_EQ(data.GetEncoded().size(), std::size_t(st.st_size));
  RawImage image;
  ASSERT_TRUE(data.CopyDisplayToImage(image));
  ExpectPattern(image, 12, 8, 0);
}

TEST(RasterData, LibraryReadsWhatThePlatformDecoderCannot) {
  const std::string ppm = PpmFile("data_pattern.ppm", 10, 6);
  CMVResDataRaster data;
  ASSERT_TRUE(data.LoadFromFile(U(ppm)));
  EXPECT_EQ(std::string(data.GetFormatCode().data(), 3), "PPM");
  EXPECT_EQ(data.GetSourceWidth(), 10);
  RawImage image;
  ASSERT_TRUE(data.CopyDisplayToImage(image));
  ExpectPattern(image, 10, 6, 0);

  // Stored with its encoded bytes; reading decodes the display anew.
  const std::vector<std::uint8_t> bytes = Store(data);
  CMVResDataRaster back;
  ASSERT_TRUE(Load(bytes, back).ok());
  EXPECT_EQ(back.GetEncoded(), data.GetEncoded());
  ASSERT_NE(back.GetDisplay(), nullptr);
  EXPECT_EQ(back.GetDisplay()->Width(), 10);

  // Without the library the entry keeps its bytes but shows nothing.
  NoLibrary none;
  CMVResDataRaster blind;
  ASSERT_TRUE(Load(bytes, blind).ok());
  EXPECT_EQ(blind.GetEncoded(), data.GetEncoded());
  EXPECT_EQ(blind.GetDisplay(), nullptr);
  CMVResDataRaster unread;
  EXPECT_FALSE(unread.LoadFromFile(U(ppm)));
}

TEST(RasterData, RawPixelsStoreWithTheirTagAndReadBack) {
  const std::unique_ptr<mv::BitmapRecord> pattern = Pattern(5, 4);
  CMVResDataRaster data;
  ASSERT_TRUE(data.SetPixels({pattern->Pixels(), pattern->PixelBytes()}, 5, 4, 20));
  const std::vector<std::uint8_t> bytes = Store(data);

  CMVResDataRaster back;
  ASSERT_TRUE(Load(bytes, back).ok());
  ASSERT_NE(back.GetDisplay(), nullptr);
  EXPECT_TRUE(std::equal(back.GetDisplay()->Bytes().begin(), back.GetDisplay()->Bytes().end(),
                         data.GetDisplay()->Bytes().begin()));
  EXPECT_TRUE(back.GetEncoded().empty());

  // The content chunk: tag, presence byte, then " RCT" and the raw rows.
  const std::vector<std::uint8_t> rct = {0x20, 0x52, 0x43, 0x54};
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), rct.begin(), rct.end()), bytes.end());

  struct Case {
    const char* name;
    std::int32_t version;
    std::vector<std::uint8_t> prefix;  // what comes before width, height, stride
  };
  const Case kCases[] = {
      {"version 200: no format code", 200, {}},
      {"byte-reversed tag", 1005, {0x54, 0x43, 0x52, 0x20}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMVResDataRaster source;
    ASSERT_TRUE(source.SetPixels({pattern->Pixels(), pattern->PixelBytes()}, 5, 4, 20));
    // Identity and index chunks as the base writes them, then a hand-made
    // content chunk.
    mv::LeWriter out;
    mv::ObjectStream ar(out, c.version);
    CMVResourceData plain;
    ASSERT_TRUE(plain.Serialize(ar).ok());
    std::vector<std::uint8_t> content{1};
    content.insert(content.end(), c.prefix.begin(), c.prefix.end());
    for (std::int32_t v : {5, 4, 20})
      for (int i = 0; i < 4; ++i) content.push_back(std::uint8_t(std::uint32_t(v) >> (8 * i)));
    content.insert(content.end(), pattern->Pixels(), pattern->Pixels() + pattern->PixelBytes());
    std::vector<std::uint8_t> stored = out.Take();
    const std::uint32_t end = static_cast<std::uint32_t>(stored.size() + 5 + content.size());
    stored.push_back(133);
    for (int i = 0; i < 4; ++i) stored.push_back(std::uint8_t(end >> (8 * i)));
    stored.insert(stored.end(), content.begin(), content.end());

    CMVResDataRaster read;
    ASSERT_TRUE(Load(stored, read, c.version).ok());
    ASSERT_NE(read.GetDisplay(), nullptr);
    EXPECT_EQ(read.GetDisplay()->Width(), 5);
    EXPECT_EQ(PixelAt(read.GetDisplay()->Pixels(), 20, 2, 3), kBlue);
  }
}

TEST(RasterData, TruncatedContentFailsCleanly) {
  const std::unique_ptr<mv::BitmapRecord> pattern = Pattern(5, 4);
  CMVResDataRaster data;
  ASSERT_TRUE(data.SetPixels({pattern->Pixels(), pattern->PixelBytes()}, 5, 4, 20));
  std::vector<std::uint8_t> bytes = Store(data);
  ASSERT_GT(bytes.size(), 10u);
  bytes.erase(bytes.end() - 10, bytes.end());
  CMVResDataRaster back;
  EXPECT_FALSE(Load(bytes, back).ok());
}

TEST(RasterData, CopyIsDeepAndPNGIsRecognisedInAnyCase) {
  const std::string png = EncodedFile("data_copy.png", "PNG", 4, 4);
  CMVResourceTable table;
  CMVResIfcRaster first(&table), second(&table);
  ASSERT_TRUE(first.AttachByPath(U(png)));
  ASSERT_TRUE(second.AttachByPath(U(png)));
  ASSERT_EQ(table.GetCount(), 1u);  // the same file is one entry
  EXPECT_EQ(first.GetData()->m_useCount, 2);
  EXPECT_TRUE(first.IsPNG());  // "png" from the file name

  CMVResDataRaster copy;
  copy.CopyFrom(*first.GetRasterData());
  EXPECT_EQ(copy.GetName(), U(png));
  EXPECT_EQ(copy.GetEncoded(), first.GetRasterData()->GetEncoded());
  second.Release();
  first.Release();
  EXPECT_EQ(table.GetCount(), 0u);
  ASSERT_NE(copy.GetDisplay(), nullptr);  // the copy owns its pixels

  CMVResIfcRaster none(&table);
  EXPECT_FALSE(none.IsPNG());
  EXPECT_EQ(none.GetBestBitmap(), nullptr);
  EXPECT_FALSE(none.AttachByPath(u"/nonexistent/picture.png"));
  EXPECT_EQ(table.GetCount(), 0u);
}

TEST(RasterData, FullBitmapIsDecodedOnlyWhenTheDisplayIsSmaller) {
  const std::string png = EncodedFile("data_big.png", "PNG", 64, 32);
  mv::Result<std::vector<std::uint8_t>> file = mv::ReadFileBytes(png);
  ASSERT_TRUE(file.ok());
  CMVResourceTable table;
  CMVResIfcRaster ifc(&table);
  ASSERT_TRUE(ifc.AttachFromEncoded(file.value(), mv::FormatCode{'P', 'N', 'G', 0}));
  EXPECT_TRUE(ifc.IsPNG());
  double w = 0, h = 0;
  ifc.GetSourceSize(w, h);
  EXPECT_EQ(w, 64);
  ifc.LoadFullBitmap();
  EXPECT_EQ(ifc.GetRasterData()->GetFull(), nullptr);  // the display is the whole image
  EXPECT_EQ(ifc.GetBestBitmap(), ifc.GetRasterData()->GetDisplay());
  table.FreeFullBitmaps();
}

TEST(LoadPictureResourceData, ReadsPngAndJpegFiles) {
  struct Case {
    const char* name;
    const char* format;
    int tolerance;
  };
  const Case kCases[] = {{"load.png", "PNG", 0}, {"load.jpg", "JPEG", 40}, {"load.ppm", "PPM", 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = EncodedFile(c.name, c.format, 16, 16);
    RawImage image;
    ASSERT_TRUE(LoadPictureResourceData(U(path), CMVResourceTable::kFileKindRaster, image));
    // JPEG blurs the one-pixel column: look at the halves only.
    EXPECT_TRUE(Near(PixelAt(image.pixels.data(), image.stride, 8, 2), kRed, c.tolerance));
    EXPECT_TRUE(Near(PixelAt(image.pixels.data(), image.stride, 8, 13), kBlue, c.tolerance));
    if (c.tolerance == 0) ExpectPattern(image, 16, 16, 0);
  }
}

TEST(LoadPictureResourceData, LeavesTheImageWithoutPixelsOnFailure) {
  const std::string png = EncodedFile("fail.png", "PNG", 4, 4);
  const std::string ppm = PpmFile("fail.ppm", 4, 4);
  RawImage image;
  image.width = 9;
  EXPECT_FALSE(LoadPictureResourceData(U(png), 77, image));  // not a picture kind
  EXPECT_FALSE(image.HasPixels());
  EXPECT_EQ(image.width, 0);
  EXPECT_FALSE(LoadPictureResourceData(u"/nonexistent/x.png", CMVResourceTable::kFileKindRaster, image));
  EXPECT_FALSE(image.HasPixels());

  // Without the library only what the platform decoder reads still loads.
  NoLibrary none;
  EXPECT_FALSE(LoadPictureResourceData(U(ppm), CMVResourceTable::kFileKindRaster, image));
  EXPECT_FALSE(image.HasPixels());
  EXPECT_TRUE(LoadPictureResourceData(U(png), CMVResourceTable::kFileKindRaster, image));
}

}  // namespace
