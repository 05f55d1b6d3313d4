#include "platform/base/byte_stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <vector>

namespace mv {
namespace {

TEST(LeReader, ReadsLittleEndianScalars) {
  LeWriter out;
  out.U8(0xAB);
  out.U16(0x1234);
  out.I32(-2);
  out.U64(0x0102030405060708ull);
  out.F64(-0.5);
  out.F32(1.25f);
  out.Utf16(u"h\u00e9");
  const std::vector<std::uint8_t> bytes = out.Take();
  ASSERT_EQ(bytes.size(), 1u + 2 + 4 + 8 + 8 + 4 + 4);
  EXPECT_EQ(bytes[1], 0x34);  // low byte first
  EXPECT_EQ(bytes[2], 0x12);

  LeReader in(bytes);
  EXPECT_EQ(in.U8(), 0xAB);
  EXPECT_EQ(in.U16(), 0x1234);
  EXPECT_EQ(in.I32(), -2);
  EXPECT_EQ(in.U64(), 0x0102030405060708ull);
  EXPECT_EQ(in.F64(), -0.5);
  EXPECT_EQ(in.F32(), 1.25f);
  EXPECT_EQ(in.Utf16(2), u"h\u00e9");
  EXPECT_TRUE(in.Ok());
  EXPECT_TRUE(in.AtEnd());
}

TEST(LeReader, TruncationSticksAndReadsZero) {
  const std::uint8_t bytes[] = {1, 2, 3};
  LeReader in(bytes);
  EXPECT_EQ(in.U16(), 0x0201);
  EXPECT_EQ(in.U32(), 0u);  // one byte left
  EXPECT_FALSE(in.Ok());
  EXPECT_EQ(in.GetError().message, "truncated at offset 2: need 4 bytes, have 1");
  EXPECT_EQ(in.U8(), 0);  // the failure sticks even though a byte remains
  EXPECT_EQ(in.Offset(), 2u);
}

TEST(LeReader, RejectsOversizedRunsWithoutReading) {
  const std::uint8_t bytes[] = {1, 2, 3, 4};
  struct Case {
    const char* name;
    void (*read)(LeReader&);
  };
  const Case kCases[] = {
      {"bytes", [](LeReader& in) { EXPECT_TRUE(in.Bytes(5).empty()); }},
      {"utf16 odd", [](LeReader& in) { EXPECT_TRUE(in.Utf16(3).empty()); }},
      {"utf16 huge", [](LeReader& in) { EXPECT_TRUE(in.Utf16(SIZE_MAX / 2 + 2).empty()); }},
      {"seek", [](LeReader& in) { in.Seek(5); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    LeReader in(bytes);
    c.read(in);
    EXPECT_FALSE(in.Ok());
  }
  LeReader in(bytes);
  EXPECT_FALSE(in.Has(std::uint64_t{0xFFFFFFFF} * 16));
  EXPECT_TRUE(in.Has(4));
  in.Fail("first");
  in.Fail("second");
  EXPECT_EQ(in.GetError().message, "first");
}

// A record handed to its reader piece by piece: Pull copies from `record`
// into the reader's block, at most `step` bytes past what was asked (or
// all of it), and never past `cut` (bytes that cannot be had).
class PiecesSource final : public LeReader::Source {
 public:
  PiecesSource(const std::vector<std::uint8_t>& record, std::size_t step, std::size_t cut)
      : m_record(record), m_block(record.size(), 0xEE), m_step(step), m_cut(cut) {}

  std::size_t Pull(std::size_t need) override {
    ++pulls;
    const std::size_t end = std::min({m_record.size(), need + m_step, m_cut});
    std::copy(m_record.begin() + static_cast<std::ptrdiff_t>(m_valid), m_record.begin() + static_cast<std::ptrdiff_t>(end),
              m_block.begin() + static_cast<std::ptrdiff_t>(m_valid));
    m_valid = std::max(m_valid, end);
    return m_valid;
  }
  std::span<const std::uint8_t> Block() const { return m_block; }

  int pulls = 0;

 private:
  const std::vector<std::uint8_t>& m_record;
  std::vector<std::uint8_t> m_block;  // the reader's: bytes past m_valid are not the record's yet
  std::size_t m_step;
  std::size_t m_cut;
  std::size_t m_valid = 0;
};

TEST(LeReader, PulledRecordReadsAsTheWholeOne) {
  LeWriter out;
  for (std::uint32_t i = 0; i < 64; ++i) out.U32(i * 0x01010101u);
  out.Utf16(u"tail");
  const std::vector<std::uint8_t> record = out.Take();
  for (std::size_t step : {std::size_t{0}, std::size_t{3}, std::size_t{1000}}) {
    SCOPED_TRACE(step);
    PiecesSource source(record, step, record.size());
    LeReader in(source.Block(), 0, source);
    EXPECT_EQ(in.Size(), record.size());
    EXPECT_TRUE(in.Has(record.size()));  // the whole record counts, pulled or not
    EXPECT_EQ(source.pulls, 0);
    EXPECT_EQ(in.U32(), 0u);
    const std::span<const std::uint8_t> early = in.Bytes(8);
    // A seek ahead pulls what it passes over: reads take only valid bytes.
    in.Seek(40 * 4);
    EXPECT_EQ(in.U32(), 40 * 0x01010101u);
    in.Seek(4 * 4);
    EXPECT_EQ(in.U32(), 4 * 0x01010101u);
    in.Seek(64 * 4);
    EXPECT_EQ(in.Utf16(4), u"tail");
    EXPECT_TRUE(in.AtEnd());
    EXPECT_TRUE(in.Ok());
    // The block never moves: a run taken before later pulls still reads.
    ASSERT_EQ(early.size(), 8u);
    EXPECT_EQ(early[0], 1);
    EXPECT_EQ(early[4], 2);
    EXPECT_EQ(in.U8(), 0);  // past the record: a truncation, as without a source
    EXPECT_EQ(in.GetError().message, "truncated at offset 264: need 1 bytes, have 0");
  }
}

TEST(LeReader, PulledRecordThatCannotBeHadFails) {
  std::vector<std::uint8_t> record(100);
  for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<std::uint8_t>(i);
  struct Case {
    const char* name;
    void (*read)(LeReader&);
  };
  const Case kCases[] = {
      {"scalar across the cut", [](LeReader& in) { EXPECT_EQ(in.U32(), 0u); }},
      {"run across the cut", [](LeReader& in) { EXPECT_TRUE(in.Bytes(20).empty()); }},
      {"seek past the cut", [](LeReader& in) { in.Seek(70); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PiecesSource source(record, 4, 62);
    LeReader in(source.Block(), 0, source);
    in.Seek(60);
    ASSERT_TRUE(in.Ok());
    c.read(in);
    EXPECT_FALSE(in.Ok());
    EXPECT_EQ(in.Offset(), 60u);
    EXPECT_EQ(in.U8(), 0);  // the failure sticks, though byte 60 was had
  }
}

TEST(LeWriter, PatchesEarlierSize) {
  LeWriter out;
  out.U32(0);
  out.U16(7);
  out.PatchU32(0, static_cast<std::uint32_t>(out.Size()));
  LeReader in(out.Data());
  EXPECT_EQ(in.U32(), 6u);
}

TEST(LeWriter, WritesIntoAnEarlierBlockFromItsStart) {
  std::vector<std::uint8_t> earlier{9, 9, 9, 9, 9, 9, 9, 9};
  earlier.reserve(64);
  const std::uint8_t* room = earlier.data();
  LeWriter out(std::move(earlier));
  EXPECT_EQ(out.Size(), 0u);
  out.U16(0x0201);
  EXPECT_EQ(out.Data(), (std::vector<std::uint8_t>{1, 2}));
  EXPECT_EQ(out.Data().data(), room) << "the block's room was not kept";
}

class FileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/mvbaseXXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    m_dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(m_dir); }
  std::string m_dir;
};

TEST_F(FileTest, AtomicWriteReplacesAndKeepsMode) {
  const std::string path = m_dir + "/store.bin";
  const std::vector<std::uint8_t> first{1, 2, 3};
  ASSERT_TRUE(WriteFileAtomic(path, first));
  ::chmod(path.c_str(), 0600);
  const std::vector<std::uint8_t> second{9};
  ASSERT_TRUE(WriteFileAtomic(path, second));
  auto read = ReadFileBytes(path);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(*read, second);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // No temporary file is left beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir), {}), 1);
}

TEST_F(FileTest, ErrorsNameThePath) {
  auto missing = ReadFileBytes(m_dir + "/absent");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().message.find("absent"), std::string::npos);
  const std::vector<std::uint8_t> bytes{1};
  Status status = WriteFileAtomic(m_dir + "/no/such/dir/file", bytes);
  EXPECT_FALSE(status.ok());
}

}  // namespace
}  // namespace mv
