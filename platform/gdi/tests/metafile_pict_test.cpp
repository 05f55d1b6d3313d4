// Windows metafile pictures as bytes: the record round-trips, damaged
// records and files are refused, and a .wmf file gives its picture the size
// its placeable header states.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/gdi/metafile_pict.h"
#include "platform/gdi/tests/scene_util.h"

namespace {

void Put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
  b.push_back(std::uint8_t(v));
  b.push_back(std::uint8_t(v >> 8));
}

// A Windows metafile of one rectangle in a 1000 x 500 window.
std::vector<std::uint8_t> RectangleWmf() {
  std::vector<std::uint8_t> b;
  for (std::uint16_t v : {1, 9, 0x0300, 9 + 5 + 7 + 3, 0, 0, 7, 0, 0}) Put16(b, v);
  for (std::uint16_t v : {5, 0, 0x020C, 500, 1000}) Put16(b, v);           // window extent
  for (std::uint16_t v : {7, 0, 0x041B, 400, 800, 100, 100}) Put16(b, v);  // rectangle
  for (std::uint16_t v : {3, 0, 0}) Put16(b, v);                           // end
  return b;
}

// A placeable file of bounds (0, 0, right, bottom): a rectangle 20 units
// inside the bounds, the metafile setting no window of its own.
std::vector<std::uint8_t> Placeable(std::int16_t right, std::int16_t bottom, std::uint16_t unitsPerInch) {
  std::vector<std::uint8_t> b;
  for (std::uint16_t v : {0xCDD7, 0x9AC6, 0, 0, 0}) Put16(b, v);
  for (int v : {int(right), int(bottom), int(unitsPerInch), 0, 0, 0}) Put16(b, std::uint16_t(v));
  for (std::uint16_t v : {1, 9, 0x0300, 9 + 7 + 3, 0, 0, 7, 0, 0}) Put16(b, v);
  for (int v : {7, 0, 0x041B, bottom - 20, right - 20, 20, 20}) Put16(b, std::uint16_t(v));
  for (std::uint16_t v : {3, 0, 0}) Put16(b, v);
  return b;
}

TEST(MetafilePictBytes, RoundTripAndTheMetafileItCarries) {
  const mv::MetafilePictBits picture{MM_ANISOTROPIC, 2540, 1270, RectangleWmf()};
  const std::vector<std::uint8_t> bytes = mv::WriteMetafilePictBytes(picture);
  ASSERT_EQ(bytes.size(), 12 + picture.bits.size());
  EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 12),
            (std::vector<std::uint8_t>{8, 0, 0, 0, 0xEC, 9, 0, 0, 0xF6, 4, 0, 0}))
      << "little-endian mode and extents first";
  const std::optional<mv::MetafilePictBits> read = mv::ReadMetafilePictBytes(bytes);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->mm, MM_ANISOTROPIC);
  EXPECT_EQ(read->xExt, 2540);
  EXPECT_EQ(read->yExt, 1270);
  EXPECT_EQ(read->bits, picture.bits);

  // The handle converts to an enhanced metafile framed by the extents.
  const METAFILEPICT pict = read->ToHandle();
  ASSERT_NE(pict.hMF, nullptr);
  std::vector<std::uint8_t> bits(GetMetaFileBitsEx(pict.hMF, 0, nullptr));
  ASSERT_EQ(GetMetaFileBitsEx(pict.hMF, UINT(bits.size()), bits.data()), bits.size());
  HENHMETAFILE emf = SetWinMetaFileBits(UINT(bits.size()), bits.data(), nullptr, &pict);
  ASSERT_NE(emf, nullptr);
  ENHMETAHEADER header{};
  ASSERT_NE(GetEnhMetaFileHeader(emf, sizeof header, &header), 0u);
  EXPECT_NEAR(header.rclFrame.right - header.rclFrame.left, 2540, 2);
  EXPECT_NEAR(header.rclFrame.bottom - header.rclFrame.top, 1270, 2);
  DeleteEnhMetaFile(emf);
  DeleteMetaFile(pict.hMF);
}

TEST(MetafilePictBytes, DamagedRecordsAreRefused) {
  const std::vector<std::uint8_t> good = mv::WriteMetafilePictBytes({MM_ANISOTROPIC, 100, 100, RectangleWmf()});
  std::vector<std::uint8_t> noMode = good;
  noMode[0] = 0;
  std::vector<std::uint8_t> modeNine = good;
  modeNine[0] = 9;
  std::vector<std::uint8_t> notWmf = good;
  notWmf[12] = 7;
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const Case kCases[] = {
      {"empty", {}},
      {"extents only", std::vector<std::uint8_t>(good.begin(), good.begin() + 12)},
      {"metafile header cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 12 + 17)},
      {"mapping mode 0", noMode},
      {"mapping mode 9", modeNine},
      {"bits of no metafile", notWmf},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(mv::ReadMetafilePictBytes(c.bytes).has_value());
  }
}

TEST(MetafilePictBytes, WmfFilesTakeTheirSizeFromThePlaceableHeader) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> file;
    bool reads;
    LONG xExt, yExt;
  };
  const std::vector<std::uint8_t> inch = Placeable(1440, 720, 1440);
  const Case kCases[] = {
      {"placeable, an inch by half an inch", inch, true, 2540, 1270},
      {"plain", RectangleWmf(), true, 1000, 1000},
      {"placeable of no units", Placeable(1440, 720, 0), false, 0, 0},
      {"placeable of no width", Placeable(0, 720, 1440), false, 0, 0},
      {"placeable header alone", std::vector<std::uint8_t>(inch.begin(), inch.begin() + 22), false, 0, 0},
      {"no metafile", std::vector<std::uint8_t>(40, 0x41), false, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::optional<mv::MetafilePictBits> read = mv::MetafilePictFromWmfFile(c.file);
    ASSERT_EQ(read.has_value(), c.reads);
    if (!read) continue;
    EXPECT_EQ(read->mm, MM_ANISOTROPIC);
    EXPECT_EQ(read->xExt, c.xExt);
    EXPECT_EQ(read->yExt, c.yExt);
  }
  EXPECT_EQ(mv::MetafilePictFromWmfFile(RectangleWmf())->bits, RectangleWmf()) << "a plain file as it is";
}

TEST(MetafilePictBytes, APlaceableFileDrawsItsBoundsIntoTheFrame) {
  const std::optional<mv::MetafilePictBits> read = mv::MetafilePictFromWmfFile(Placeable(1440, 720, 1440));
  ASSERT_TRUE(read.has_value());
  const METAFILEPICT pict = read->ToHandle();
  ASSERT_NE(pict.hMF, nullptr);
  HENHMETAFILE emf = SetWinMetaFileBits(UINT(read->bits.size()), read->bits.data(), nullptr, &pict);
  DeleteMetaFile(pict.hMF);
  ASSERT_NE(emf, nullptr);
  // 1440 units across 144 pixels: the rectangle 2 pixels inside the edges.
  mv::gdi_test::Canvas canvas(144, 72);
  const RECT frame{0, 0, 144, 72};
  EXPECT_TRUE(PlayEnhMetaFile(canvas.dc(), emf, &frame));
  DeleteEnhMetaFile(emf);
  const auto blackNear = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (canvas.At(x + dx, y + dy) == RGB(0, 0, 0)) return true;
    return false;
  };
  EXPECT_TRUE(blackNear(2, 36)) << "left edge";
  EXPECT_TRUE(blackNear(141, 36)) << "right edge";
  EXPECT_TRUE(blackNear(72, 2)) << "top edge";
  EXPECT_TRUE(blackNear(72, 69)) << "bottom edge";
  EXPECT_EQ(canvas.At(72, 36), RGB(255, 255, 255)) << "white inside";
}

}  // namespace
