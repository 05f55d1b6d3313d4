#include <gtest/gtest.h>
#include <zlib.h>

#include <numeric>
#include <vector>

#include "exchange/powerpoint/memory_stream.h"
#include "exchange/powerpoint/storage_stream.h"
#include "exchange/powerpoint/zcodec.h"
#include "platform/com/com_stream.h"

namespace {

TEST(MemoryStream, OwningStreamGrowsGeometricallyAndKeepsEveryByte) {
  SvMemoryStream stream(512, 64);
  for (int i = 0; i < 600; ++i) stream.WriteByte(static_cast<std::uint8_t>(i));
  EXPECT_EQ(stream.Seek(CGStream::kEnd), 600u);  // also with the last bytes still buffered
  EXPECT_EQ(stream.Tell(), 600u);
  stream.Flush();
  EXPECT_EQ(stream.GetEndOfData(), 600u);
  EXPECT_EQ(stream.GetCapacity(), 1024u);
  for (int i = 0; i < 600; ++i) ASSERT_EQ(stream.GetData()[i], static_cast<std::uint8_t>(i)) << i;
  EXPECT_EQ(stream.GetError(), 0u);
}

TEST(MemoryStream, SmallGrowthStepIsRaisedAndTypedWritesAreLittleEndian) {
  SvMemoryStream stream(0, 5);
  stream.WriteUInt16(0x1234);
  stream.WriteUInt32(1);
  stream.Flush();
  EXPECT_EQ(stream.GetCapacity(), 16u);
  const std::vector<std::uint8_t> bytes(stream.GetData(), stream.GetData() + stream.GetEndOfData());
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x34, 0x12, 1, 0, 0, 0}));
}

TEST(MemoryStream, FixedBlockStoresWhatFitsThenRefuses) {
  std::uint8_t block[10] = {};
  const std::uint8_t twelve[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  SvMemoryStream stream(block, 10, 3);
  EXPECT_EQ(stream.Write(twelve, 12), 10u);
  EXPECT_EQ(stream.GetError(), CGStream::kErrNoRoom);
  EXPECT_EQ(stream.Write(twelve, 1), 0u);
  EXPECT_EQ(block[9], 10);
  std::uint8_t back[4] = {};
  stream.ResetError();
  stream.Seek(2);
  EXPECT_EQ(stream.Read(back, 4), 4u);
  EXPECT_EQ(back[0], 3);
  EXPECT_EQ(stream.Read(back, 10), 4u);  // a short read at the end is no error
  EXPECT_TRUE(stream.AtEndOfData());
  EXPECT_EQ(stream.GetError(), 0u);
}

TEST(MemoryStream, ReadOnlyBlockRefusesWrites) {
  std::uint8_t block[4] = {};
  SvMemoryStream stream(block, 4, 1);
  EXPECT_EQ(stream.Write(block, 1), 0u);
  EXPECT_EQ(stream.GetError(), CGStream::kErrRefused);
}

TEST(StorageStreamAccessor, SeeksSizesAndNestedPositions) {
  auto stream = mv::CreateMemoryStream({1, 0, 2, 0, 0, 0, 3, 4, 5, 6});
  StorageStreamAccessor a(stream.Get());
  std::uint16_t w = 0;
  std::uint32_t d = 0;
  a.ReadUInt16(w).ReadUInt32(d);
  EXPECT_EQ(w, 1);
  EXPECT_EQ(d, 2u);
  EXPECT_EQ(a.GetSize(), 10u);
  EXPECT_EQ(a.Tell(), 6u);  // GetSize leaves the position
  EXPECT_EQ(a.PushPosition(), 1u);
  a.SeekTo(2);
  EXPECT_EQ(a.PushPosition(), 2u);
  a.SeekTo(0xFFFFFFFF);
  EXPECT_EQ(a.Tell(), 10u);
  EXPECT_EQ(a.PopPosition(), 1u);
  EXPECT_EQ(a.Tell(), 2u);
  EXPECT_EQ(a.PopPosition(), 0u);
  EXPECT_EQ(a.Tell(), 6u);
  EXPECT_EQ(a.PopPosition(), 0u);  // empty: nothing moves
  EXPECT_EQ(a.Tell(), 6u);
  a.SeekBy(-2);
  EXPECT_EQ(a.Tell(), 4u);
}

TEST(StorageStreamAccessor, ShortReadIsAFailureThatLeavesTheDestination) {
  auto stream = mv::CreateMemoryStream({7, 8, 9});
  StorageStreamAccessor a(stream.Get());
  std::uint32_t d = 0xAAAA;
  a.ReadUInt32(d);
  EXPECT_FALSE(a.Good());
  EXPECT_EQ(d, 0xAAAAu);
  a.ClearResult();
  a.SeekTo(1);
  std::uint16_t w = 0;
  EXPECT_TRUE(a.ReadUInt16(w).Good());
  EXPECT_EQ(w, 0x0908);
}

std::vector<std::uint8_t> Deflate(const std::vector<std::uint8_t>& data) {
  SvMemoryStream out(512, 64);
  ZCodec codec(32768, 32768, 8);
  codec.BeginCompression(6);
  EXPECT_EQ(codec.Compress(out, data.data(), static_cast<std::uint32_t>(data.size())),
            static_cast<long>(data.size()));
  EXPECT_EQ(codec.EndCompression(), static_cast<long>(data.size()));
  const std::uint32_t size = out.Seek(CGStream::kEnd);
  out.Flush();
  return {out.GetData(), out.GetData() + size};
}

TEST(ZCodec, RoundTripAndShortData) {
  std::vector<std::uint8_t> data(100000);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>((i * 7) ^ (i >> 5));
  std::vector<std::uint8_t> packed = Deflate(data);
  ASSERT_LT(packed.size(), data.size());

  // A destination larger than the data gets the real count; a second call
  // after the end gives 0.
  std::vector<std::uint8_t> back(data.size() + 500, 0);
  SvMemoryStream in(packed.data(), static_cast<std::uint32_t>(packed.size()), 3);
  ZCodec codec(32768, 32768, 8);
  codec.BeginCompression(6);
  EXPECT_EQ(codec.Decompress(in, back.data(), static_cast<std::uint32_t>(back.size())), static_cast<long>(data.size()));
  EXPECT_EQ(codec.Decompress(in, back.data(), 10), 0);
  EXPECT_EQ(codec.EndCompression(), static_cast<long>(data.size()));
  back.resize(data.size());
  EXPECT_EQ(back, data);

  // Truncated input is no failure: what could be inflated comes back.
  SvMemoryStream half(packed.data(), static_cast<std::uint32_t>(packed.size() / 2), 3);
  codec.BeginCompression(6);
  const long produced = codec.Decompress(half, back.data(), static_cast<std::uint32_t>(back.size()));
  EXPECT_GT(produced, 0);
  EXPECT_LT(produced, static_cast<long>(data.size()));
  (void)codec.EndCompression();

  // Garbage fails.
  std::vector<std::uint8_t> junk(64, 0xFF);
  SvMemoryStream bad(junk.data(), 64, 3);
  codec.BeginCompression(6);
  EXPECT_EQ(codec.Decompress(bad, back.data(), 100), -1);
  EXPECT_EQ(codec.EndCompression(), -1);
}

TEST(ZCodec, EmptyInputMakesAValidStreamAndNothingStartedEndsWithZero) {
  const std::vector<std::uint8_t> packed = Deflate({});
  EXPECT_FALSE(packed.empty());
  std::uint8_t out[4] = {};
  std::vector<std::uint8_t> copy = packed;
  SvMemoryStream in(copy.data(), static_cast<std::uint32_t>(copy.size()), 3);
  ZCodec codec(32768, 32768, 8);
  codec.BeginCompression(6);
  EXPECT_EQ(codec.Decompress(in, out, 4), 0);
  (void)codec.EndCompression();
  ZCodec idle(32768, 32768, 8);
  idle.BeginCompression(6);
  EXPECT_EQ(idle.EndCompression(), 0);
}

TEST(ZCodec, GzipMemberHeaderIsCheckedAndSkipped) {
  const std::vector<std::uint8_t> data = {'h', 'e', 'l', 'l', 'o'};
  std::vector<std::uint8_t> raw(64);
  z_stream z{};
  ASSERT_EQ(deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
  z.next_in = const_cast<Bytef*>(data.data());
  z.avail_in = 5;
  z.next_out = raw.data();
  z.avail_out = 64;
  ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
  raw.resize(z.total_out);
  deflateEnd(&z);
  // Header with a name ("n") and a comment ("c").
  std::vector<std::uint8_t> member = {0x1F, 0x8B, 8, 0x18, 0, 0, 0, 0, 0, 3, 'n', 0, 'c', 0};
  member.insert(member.end(), raw.begin(), raw.end());
  SvMemoryStream in(member.data(), static_cast<std::uint32_t>(member.size()), 3);
  ZCodec codec(32768, 32768, 8);
  codec.BeginCompression(6 | ZCodec::kOptionGzipHeader);
  std::uint8_t out[8] = {};
  EXPECT_EQ(codec.Decompress(in, out, 8), 5);
  EXPECT_EQ(std::string(out, out + 5), "hello");
  (void)codec.EndCompression();
}

TEST(Crc32, AgreesWithZlib) {
  std::vector<std::uint8_t> data(1000);
  std::iota(data.begin(), data.end(), 0);
  for (std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{999}}) {
    const auto expected = static_cast<std::uint32_t>(crc32(0x1234, data.data(), static_cast<uInt>(n)));
    EXPECT_EQ(UpdateCrc32(0x1234, data.data(), n), expected) << n;
  }
  EXPECT_EQ(UpdateCrc32(0xDEADBEEF, nullptr, 5), 0xDEADBEEFu);
}

}  // namespace
