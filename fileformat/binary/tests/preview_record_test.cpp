#include "fileformat/binary/preview_record.h"

#include <gtest/gtest.h>

#include "archive_fixture.h"
#include "fileformat/binary/bin_arch.h"
#include "platform/base/byte_stream.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using mv::test::OpenForReading;
using mv::test::Written;

mv::PreviewPicture Picture(std::int32_t width, std::int32_t height) {
  mv::PreviewPicture picture{width, height, {}};
  for (std::int32_t i = 0; i < width * height * 4; ++i) picture.pixels.push_back(static_cast<std::uint8_t>(i));
  return picture;
}

TEST(PreviewRecordTest, RoundTrip) {
  mv::PreviewRecord record;
  record.mode = 2;
  record.picture = Picture(3, 2);
  const Bytes bytes = Written([&](CMVBinArch& a) {
    WritePreviewRecord(a, record);
    a.OpenChunk(3);
    a.CloseChunk();
  });
  EXPECT_EQ(bytes.size(), 13u + 4 + 1 + 12 + 24 + 13);
  CMVBinArch ar;
  OpenForReading(ar, bytes);
  mv::PreviewRecord back;
  back.mode = 9;
  ASSERT_TRUE(ReadPreviewRecord(ar, back));
  EXPECT_EQ(back.mode, 2);
  ASSERT_TRUE(back.picture);
  EXPECT_EQ(back.picture->width, 3);
  EXPECT_EQ(back.picture->height, 2);
  EXPECT_EQ(back.picture->pixels, record.picture->pixels);
  EXPECT_TRUE(ar.OpenChunk(3));  // the next chunk follows

  // Mode 0 stores no picture even when the record holds one.
  record.mode = 0;
  const Bytes none = Written([&](CMVBinArch& a) { WritePreviewRecord(a, record); });
  EXPECT_EQ(none.size(), 13u + 4);
}

// A chunk 1 holding `body`.
Bytes Chunk1(const Bytes& body) {
  return Written([&](CMVBinArch& a) {
    a.OpenChunk(1);
    a.WriteBlock(body);
    a.CloseChunk();
  });
}

Bytes Le(std::initializer_list<std::int32_t> values, std::initializer_list<std::uint8_t> tail = {}) {
  mv::LeWriter out;
  for (std::int32_t v : values) out.I32(v);
  Bytes bytes = out.Take();
  bytes.insert(bytes.end(), tail);
  return bytes;
}

TEST(PreviewRecordTest, RecordsBreakingTheLimitsGiveNoPicture) {
  auto present = [](std::int32_t mode, std::int32_t width, std::int32_t height, std::int32_t size, std::size_t rows) {
    mv::LeWriter out;
    out.I32(mode);
    out.U8(1);
    out.I32(width);
    out.I32(height);
    out.I32(size);
    for (std::size_t i = 0; i < rows; ++i) out.U8(0xCC);
    return out.Take();
  };
  struct Case {
    const char* name;
    Bytes body;
    bool picture;
  };
  const Case kCases[] = {
      {"whole", present(1, 2, 2, 16, 16), true},
      {"mode 0 with bytes after it", Le({0, 1, 1, 1, 4}), false},
      {"mode above 2", present(3, 1, 1, 4, 4), false},
      {"present byte 0", Le({1}, {0}), false},
      {"height 0", present(1, 2, 0, 8, 8), false},
      {"negative width", present(1, -2, 2, 16, 16), false},
      {"size not whole rows", present(1, 2, 3, 20, 20), false},
      {"rows longer than the width", present(1, 1, 2, 16, 16), false},
      {"too many pixels", present(1, 1 << 16, 1 << 16, 4, 4), false},
      {"short rows", present(1, 2, 2, 8, 8), true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const Bytes bytes = Chunk1(c.body);
    CMVBinArch ar;
    OpenForReading(ar, bytes);
    mv::PreviewRecord record;
    ASSERT_TRUE(ReadPreviewRecord(ar, record));
    EXPECT_EQ(record.picture.has_value(), c.picture);
    EXPECT_EQ(ar.GetPosition(), static_cast<std::int64_t>(bytes.size()));  // the rest is skipped
  }
  // Short rows fill the start of each row.
  const Bytes shortRows = Chunk1(present(1, 2, 2, 8, 8));
  CMVBinArch ar;
  OpenForReading(ar, shortRows);
  mv::PreviewRecord record;
  ASSERT_TRUE(ReadPreviewRecord(ar, record));
  EXPECT_EQ(record.picture->pixels, (Bytes{0xCC, 0xCC, 0xCC, 0xCC, 0, 0, 0, 0, 0xCC, 0xCC, 0xCC, 0xCC, 0, 0, 0, 0}));
}

TEST(PreviewRecordTest, MissingOrTruncatedRecords) {
  const Bytes other = Written([](CMVBinArch& a) {
    a.OpenChunk(3);
    a.CloseChunk();
  });
  CMVBinArch ar;
  OpenForReading(ar, other);
  mv::PreviewRecord record;
  EXPECT_FALSE(ReadPreviewRecord(ar, record));
  EXPECT_EQ(ar.GetPosition(), 0);

  // Pixels promised past the chunk's end.
  const Bytes truncated = Chunk1(Le({1}, {1, 2, 0, 0, 0, 2, 0, 0, 0, 16, 0, 0, 0, 1, 2, 3}));
  CMVBinArch bad;
  OpenForReading(bad, truncated);
  EXPECT_THROW(ReadPreviewRecord(bad, record), mv::ArchiveError);
}

}  // namespace
