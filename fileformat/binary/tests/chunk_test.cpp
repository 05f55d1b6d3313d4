#include <gtest/gtest.h>

#include "archive_fixture.h"
#include "fileformat/binary/bin_arch.h"
#include "platform/base/byte_stream.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using mv::test::OpenForReading;
using mv::test::Written;

std::int32_t Int32At(const Bytes& bytes, std::size_t offset) {
  mv::LeReader in(bytes);
  in.Seek(offset);
  return in.I32();
}

TEST(ChunkTest, HeadersWithAndWithoutLinks) {
  EXPECT_EQ(Written([](CMVBinArch& a) {
              a.OpenChunk(7);
              a.WriteByte(0xAA);
              a.CloseChunk();
            }),
            (Bytes{7, 14, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xAA}));
  EXPECT_EQ(Written([](CMVBinArch& a) {
              a.OpenChunk(107);
              a.WriteByte(0xAA);
              a.CloseChunk();
            }),
            (Bytes{107, 6, 0, 0, 0, 0xAA}));
}

// Offsets in the layout below.
//   0  chunk 1 { 13 chunk 10 { 26 chunk 200 {} } 31 chunk 150 {} 36 chunk 11 { 49 chunk 12 {} } }
//   62 chunk 3 { int32 }
const Bytes& Layout() {
  static const Bytes bytes = Written([](CMVBinArch& a) {
    a.OpenChunk(1);
    a.OpenChunk(10);
    a.OpenChunk(200);
    a.CloseChunk();
    a.CloseChunk();
    a.OpenChunk(150);
    a.CloseChunk();
    a.OpenChunk(11);
    a.OpenChunk(12);
    a.CloseChunk();
    a.CloseChunk();
    a.CloseChunk();
    a.OpenChunk(3);
    a.WriteInt32(33);
    a.CloseChunk();
  });
  return bytes;
}

TEST(ChunkTest, LinkFieldsJoinSiblingsAndFirstChildren) {
  const Bytes& b = Layout();
  ASSERT_EQ(b.size(), 79u);
  struct Case {
    const char* name;
    std::size_t offset;
    std::int32_t want;
  };
  const Case kCases[] = {
      {"1 ends after 12", 1, 62},    {"1 first child is 10", 5, 13},  {"1 next sibling is 3", 9, 62},
      {"10 has no linked child", 18, -1}, {"10 next sibling skips 150", 22, 36}, {"200 ends", 27, 31},
      {"11 first child is 12", 41, 49}, {"11 is the last sibling", 45, -1}, {"12 ends", 50, 62},
      {"3 ends", 63, 79},           {"3 has no sibling", 71, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Int32At(b, c.offset), c.want);
  }
}

// Header fields are set in the write buffer while their bytes are still
// there and at the close otherwise; both must give the same file.
TEST(ChunkTest, HeaderFieldsOfChunksLongerThanTheBuffer) {
  const Bytes filler(20000, 0x11);  // over two buffers of the memory archive
  const Bytes b = Written([&](CMVBinArch& a) {
    a.OpenChunk(1);                   // at 0, its header written out long before it closes
    a.OpenChunk(2);                   // at 13, closed while buffered
    a.CloseChunk();
    for (std::uint8_t byte : filler) a.WriteByte(byte);
    a.OpenChunk(3);                   // at 20026: links 2 to 3 after 2's bytes went out
    a.CloseChunk();
    a.CloseChunk();
  });
  ASSERT_EQ(b.size(), 20039u);
  EXPECT_EQ(Int32At(b, 1), 20039);   // 1 ends
  EXPECT_EQ(Int32At(b, 5), 13);      // 1's first child
  EXPECT_EQ(Int32At(b, 14), 26);     // 2 ends
  EXPECT_EQ(Int32At(b, 22), 20026);  // 2's next sibling
  EXPECT_EQ(Int32At(b, 20027), 20039);
  EXPECT_EQ(Int32At(b, 20035), -1);
  EXPECT_EQ(Bytes(b.begin() + 26, b.begin() + 20026), filler);
}

TEST(ChunkTest, OpeningAndClosingWhileReading) {
  CMVBinArch ar;
  OpenForReading(ar, Layout());
  EXPECT_FALSE(ar.OpenChunk(3));  // chunk 1 comes first
  EXPECT_EQ(ar.GetPosition(), 0);
  ASSERT_TRUE(ar.OpenChunk(1));
  ASSERT_TRUE(ar.OpenChunk(10));
  ar.CloseChunk();  // passes over chunk 200
  EXPECT_EQ(ar.GetPosition(), 31);
  ar.CloseChunk();
  ASSERT_TRUE(ar.OpenChunk(3));
  ar.CheckChunkRoom(4);
  EXPECT_THROW(ar.CheckChunkRoom(5), mv::ArchiveError);
  EXPECT_EQ(ar.ReadInt32(), 33);
  EXPECT_FALSE(ar.OpenChunk(150));  // nothing left in chunk 3
  ar.CloseChunk();
  EXPECT_FALSE(ar.OpenChunk(1));  // at the end of the data
}

TEST(ChunkTest, LocateChunk) {
  struct Case {
    const char* name;
    std::initializer_list<std::uint8_t> chain;
    bool descend;
    std::int64_t want;
  };
  const Case kCases[] = {
      {"sibling", {3}, false, 62},
      {"nested, not searched", {12}, false, -1},
      {"nested, searched", {12}, true, 49},
      {"unlinked chunks have no links to follow", {200}, true, -1},
      {"chain", {1, 11}, false, 36},
      {"chain of three", {1, 11, 12}, false, 49},
      {"absent", {99}, true, -1},
      {"chain with absent link", {3, 12}, true, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMVBinArch ar;
    OpenForReading(ar, Layout());
    EXPECT_EQ(ar.LocateChunk(c.chain, c.descend), c.want);
    EXPECT_EQ(ar.GetPosition(), c.want >= 0 ? c.want : 0);
  }
  // From inside an open chunk the search stays inside it.
  CMVBinArch ar;
  OpenForReading(ar, Layout());
  ASSERT_TRUE(ar.OpenChunk(1));
  EXPECT_EQ(ar.LocateChunk(3, true), -1);
  EXPECT_EQ(ar.LocateChunk(11, false), 36);
  ASSERT_TRUE(ar.OpenChunk(11));
  EXPECT_EQ(ar.GetPosition(), 49);
  EXPECT_EQ(ar.LocateChunk(12, false), 49);
}

TEST(ChunkTest, HostileLinksEndTheSearch) {
  struct Case {
    const char* name;
    std::size_t field;  // offset of the int32 to spoil in the layout
    std::int32_t value;
  };
  const Case kCases[] = {
      {"sibling pointing back", 22, 0},
      {"sibling pointing at itself", 22, 13},
      {"sibling past the end", 22, 5000},
      {"child outside its parent", 41, 70},
      {"child inside the header", 5, 3},
      {"end before the header's end", 37, 38},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = Layout();
    const auto v = static_cast<std::uint32_t>(c.value);
    for (int i = 0; i < 4; ++i) bytes[c.field + i] = static_cast<std::uint8_t>(v >> (8 * i));
    CMVBinArch ar;
    OpenForReading(ar, bytes);
    EXPECT_EQ(ar.LocateChunk(12, true), -1);
    EXPECT_EQ(ar.GetPosition(), 0);
  }
}

TEST(ChunkTest, EndChunkChainStopsTheLinks) {
  const Bytes bytes = Written([](CMVBinArch& a) {
    a.OpenChunk(1);
    a.CloseChunk();
    a.EndChunkChain();
    a.WriteInt32(0);  // plain data between the chunks
    a.OpenChunk(34);
    a.CloseChunk();
  });
  EXPECT_EQ(Int32At(bytes, 9), -1);
  CMVBinArch ar;
  OpenForReading(ar, bytes);
  EXPECT_EQ(ar.LocateChunk(34, false), -1);
}

TEST(ChunkTest, NestingDepthIsLimited) {
  Bytes bytes;
  const std::size_t depth = mv::kMaxChunkDepth + 1;
  for (std::size_t i = 0; i < depth; ++i) {
    const std::uint32_t end = static_cast<std::uint32_t>(depth * 5);
    bytes.insert(bytes.end(), {150, static_cast<std::uint8_t>(end), static_cast<std::uint8_t>(end >> 8), 0, 0});
  }
  CMVBinArch ar;
  OpenForReading(ar, bytes);
  EXPECT_THROW(
      {
        while (ar.OpenChunk(150)) {
        }
      },
      mv::ArchiveError);
  EXPECT_EQ(ar.GetChunkDepth(), mv::kMaxChunkDepth);
}

}  // namespace
