// The raster-image library module and the program's calls into it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/resource.h>
#include <sys/stat.h>

#include <Magick++.h>

#include "core/util/dll_importer.h"
#include "core/util/raster_library.h"
#include "model/pictures/raster_lib_api.h"
#include "model/pictures/raster_lib_calls.h"
#include "model/pictures/tests/raster_test_util.h"
#include "platform/base/shared_library.h"
#include "platform/base/utf16.h"

namespace {

using namespace rastertest;

const mv::SharedLibrary& Library() {
  const mv::SharedLibrary* library = mv::GetRasterLibrary();
  EXPECT_NE(library, nullptr) << "the module is built beside the test program";
  return *library;
}

TEST(RasterLibrary, EntryPointsOfTheProgramBind) {
  RasterLibEntryPoints points;
  points.Bind(&Library());
  ASSERT_NE(points.readRasterImage, nullptr);
  ASSERT_NE(points.testRasterFormat, nullptr);

  const std::string png = EncodedFile("lib_pattern.png", "PNG", 6, 4);
  MVRasterFormatRecord record{};
  points.testRasterFormat(png.c_str(), &record);
  EXPECT_EQ(record.kind, kRasterFormatKindImage);
  EXPECT_EQ(record.recordSize, sizeof record);

  const std::uint32_t size = points.readRasterImage(png.c_str(), nullptr, 0);
  ASSERT_EQ(size, 8u + 6 * 4 * 4);
  std::vector<std::uint8_t> buffer(size);
  ASSERT_EQ(points.readRasterImage(png.c_str(), buffer.data(), size), size);
  std::int32_t header[2];
  std::memcpy(header, buffer.data(), sizeof header);
  EXPECT_EQ(header[0], 6);
  EXPECT_EQ(header[1], 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(PixelAt(buffer.data() + 8, 24, x, y), PatternColour(x, y, 4)) << x << "," << y;
  // A buffer of another size is never written.
  EXPECT_EQ(points.readRasterImage(png.c_str(), buffer.data(), size - 1), 0u);
}

TEST(RasterLibrary, RefusesWhatIsNoRasterImage) {
  RasterLibEntryPoints points;
  points.Bind(&Library());
  struct Case {
    const char* name;
    std::string content;
  };
  // A drawing script that would read another file, and plain text.
  const Case kCases[] = {
      {"script.mvg", "push graphic-context\nviewbox 0 0 10 10\nimage over 0,0 0,0 '/etc/hostname'\npop graphic-context\n"},
      {"svg.svg", "<svg xmlns='http://www.w3.org/2000/svg' width='4' height='4'><rect width='4' height='4'/></svg>"},
      {"text.txt", "hello"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string path = WriteFile(c.name, std::vector<std::uint8_t>(c.content.begin(), c.content.end()));
    MVRasterFormatRecord record{1, 2, 3, 4};
    points.testRasterFormat(path.c_str(), &record);
    EXPECT_EQ(record.kind, 0u);
    EXPECT_EQ(points.readRasterImage(path.c_str(), nullptr, 0), 0u);
  }
  // A file name is a file name, never a command.
  const std::string marker = std::string(MV_TEST_BINARY_DIR) + "/pipe_ran";
  std::remove(marker.c_str());
  EXPECT_EQ(points.readRasterImage(("|touch " + marker).c_str(), nullptr, 0), 0u);
  struct stat st {};
  EXPECT_NE(::stat(marker.c_str(), &st), 0);
}

TEST(RasterLibrary, DisplayDecodingKeepsWithinTheLimit) {
  const std::string png = EncodedFile("lib_large.png", "PNG", 100, 50);
  std::int32_t width = 20, height = 20;
  mv::FormatCode code{};
  std::vector<std::uint8_t> encoded;
  std::unique_ptr<mv::BitmapRecord> display = mv::ReadLQRasterImage(mv::Utf8ToUtf16(png), width, height, code, &encoded);
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->Width(), 20);
  EXPECT_EQ(display->Height(), 10);
  EXPECT_EQ(width, 100);  // the source size comes back
  EXPECT_EQ(height, 50);
  EXPECT_EQ(std::string(code.data(), 3), "PNG");
  struct stat st {};
  ASSERT_EQ(::stat(png.c_str(), &st), 0);
  EXPECT_EQ(encoded.size(), static_cast<std::size_t>(st.st_size));

  width = height = 640;
  std::unique_ptr<mv::BitmapRecord> fromMemory = mv::ReadLQRasterImageFromMemory(encoded, code, width, height);
  ASSERT_NE(fromMemory, nullptr);
  EXPECT_EQ(fromMemory->Width(), 100);
  EXPECT_EQ(fromMemory->Height(), 50);
}

// Peak resident memory of this process so far, in KiB.
long PeakKiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// A small file whose header names a huge image (17000 x 17000 pixels of
// compressed zeros): its size is read before any pixel, so it is refused
// without the memory a decode would take.
TEST(RasterLibrary, OversizedImagesAreRefusedBeforeDecoding) {
  RasterLibEntryPoints points;
  points.Bind(&Library());
  const std::string bomb = std::string(MV_TEST_DATA_DIR) + "/bomb_17000.png";
  const long before = PeakKiB();
  MVRasterFormatRecord record{};
  points.testRasterFormat(bomb.c_str(), &record);
  EXPECT_EQ(record.kind, 0u);
  EXPECT_EQ(points.readRasterImage(bomb.c_str(), nullptr, 0), 0u);
  EXPECT_LT(PeakKiB() - before, 256L * 1024) << "KiB taken while refusing";
}

// A PNG chunk claiming more bytes than the file holds is refused before the
// image library sees it (its reader would allocate the claimed length); the
// same image with its chunks intact still reads.
TEST(RasterLibrary, PngChunksLongerThanTheFileAreRefused) {
  RasterLibEntryPoints points;
  points.Bind(&Library());
  std::vector<std::uint8_t> png;
  ASSERT_GT(RasterLibWriteImageToMemory(*Pattern(4, 4), png, "PNG"), 0u);
  ASSERT_GT(png.size(), 20u);
  const std::vector<std::uint8_t> end(png.end() - 12, png.end());  // IEND
  ASSERT_EQ(std::string(end.begin() + 4, end.begin() + 8), "IEND");
  struct Case {
    const char* name;
    std::vector<std::uint8_t> tail;  // put in place of IEND
    bool readable;
  };
  const Case kCases[] = {
      {"intact.png", end, true},
      // An ancillary chunk after the pixels claiming 1.4 GB, with 8 bytes.
      {"long_chunk.png", {0x53, 0x74, 0x39, 0x65, 'x', 'c', 'e', 'p', 1, 2, 3, 4, 5, 6, 7, 8}, false},
      // Its length with the top bit set.
      {"negative_chunk.png", {0x80, 0, 0, 0, 't', 'E', 'X', 't', 0, 0, 0, 0, 0, 0, 0, 0}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint8_t> bytes(png.begin(), png.end() - 12);
    bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
    const std::string path = WriteFile(c.name, bytes);
    MVRasterFormatRecord record{};
    points.testRasterFormat(path.c_str(), &record);
    EXPECT_EQ(record.kind != 0, c.readable);
    EXPECT_EQ(points.readRasterImage(path.c_str(), nullptr, 0) > 0, c.readable);
  }
}

// Whatever an image claims, the image library works within fixed limits of
// memory and pixels; reads are timed one by one.
TEST(RasterLibrary, ImageLibraryRunsWithinResourceLimits) {
  RasterLibEntryPoints points;
  points.Bind(&Library());
  const std::string png = EncodedFile("lib_limits.png", "PNG", 4, 4);
  ASSERT_GT(points.readRasterImage(png.c_str(), nullptr, 0), 0u);
  using MagickCore::GetMagickResourceLimit;
  EXPECT_LE(GetMagickResourceLimit(MagickCore::MemoryResource), MagickCore::MagickSizeType{1} << 31);
  EXPECT_LE(GetMagickResourceLimit(MagickCore::MapResource), MagickCore::MagickSizeType{1} << 31);
  EXPECT_EQ(GetMagickResourceLimit(MagickCore::DiskResource), 0u) << "no pixel cache on disk";
  EXPECT_LE(GetMagickResourceLimit(MagickCore::AreaResource), MagickCore::MagickSizeType{1} << 28);
  EXPECT_LE(GetMagickResourceLimit(MagickCore::WidthResource), MagickCore::MagickSizeType{1} << 20);
  EXPECT_LE(GetMagickResourceLimit(MagickCore::HeightResource), MagickCore::MagickSizeType{1} << 20);
  EXPECT_LE(GetMagickResourceLimit(MagickCore::ListLengthResource), MagickCore::MagickSizeType{4096}) << "frames";
  // The library's time limit runs from the start of the process and then
  // ends it: a program open for longer would exit on its next picture.
  EXPECT_GT(GetMagickResourceLimit(MagickCore::TimeResource), MagickCore::MagickSizeType{1} << 40) << "no time limit";
}

TEST(RasterLibrary, EncodesDecodesAndResizes) {
  const std::unique_ptr<mv::BitmapRecord> pattern = Pattern(8, 6);
  for (const char* format : {"PNG", "BMP3", "DIB"}) {
    SCOPED_TRACE(format);
    std::vector<std::uint8_t> bytes;
    ASSERT_GT(RasterLibWriteImageToMemory(*pattern, bytes, format), 0u);
    std::unique_ptr<mv::BitmapRecord> back;
    ASSERT_EQ(RasterLibReadImageFromMemory(bytes, back, format), 12u + 8 * 6 * 4);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x)
        EXPECT_EQ(PixelAt(back->Pixels(), back->Stride(), x, y) & 0xFFFFFF, PatternColour(x, y, 6) & 0xFFFFFF);
  }

  std::unique_ptr<mv::BitmapRecord> record = Pattern(8, 6);
  std::unique_ptr<mv::BitmapRecord> old;
  ASSERT_TRUE(RasterLibResizeImage(record, 32, 32, false, &old));
  EXPECT_EQ(record->Width(), 32);
  EXPECT_EQ(record->Height(), 32);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(old->Width(), 8);
  EXPECT_TRUE(Near(PixelAt(record->Pixels(), record->Stride(), 20, 2), kRed, 8));
  EXPECT_TRUE(Near(PixelAt(record->Pixels(), record->Stride(), 20, 29), kBlue, 8));
}

TEST(RasterLibrary, BlurBoxSpreadsOneChannelAndKeepsTheOthers) {
  using BlurFn = void (*)(const std::uint8_t*, std::uint8_t*, int, int, int, int, int);
  mv::Result<BlurFn> blur = Library().Function<BlurFn>("BlurBox");
  ASSERT_TRUE(blur.ok());
  const int w = 21, h = 5;
  std::vector<std::uint8_t> src(w * h * 4), dst(w * h * 4);
  for (int i = 0; i < w * h; ++i) {
    src[i * 4 + 0] = (i % w) >= 10 ? 255 : 0;  // a vertical edge in channel 0
    src[i * 4 + 1] = 77;
    src[i * 4 + 2] = static_cast<std::uint8_t>(i);
    src[i * 4 + 3] = 255;
  }
  blur.value()(src.data(), dst.data(), w, h, 0, 2, 1);
  for (int i = 0; i < w * h; ++i) {
    EXPECT_EQ(dst[i * 4 + 1], 77);
    EXPECT_EQ(dst[i * 4 + 2], src[i * 4 + 2]);
  }
  // Far from the edge nothing changes; across it the values ramp up.
  EXPECT_EQ(dst[(2 * w + 0) * 4], 0);
  EXPECT_EQ(dst[(2 * w + 20) * 4], 255);
  EXPECT_NEAR(dst[(2 * w + 8) * 4], 51, 1);   // one of five taps lit
  EXPECT_NEAR(dst[(2 * w + 11) * 4], 204, 1);  // four of five
}

}  // namespace
