#include "fileformat/binary/buf_stream.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "archive_fixture.h"

namespace {

using mv::test::ScratchFolder;

std::int64_t FileSize(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_size : -1;
}

TEST(BufStreamTest, ParseOpenMode) {
  struct Case {
    const char* mode;
    std::int32_t bits;
  };
  const Case kCases[] = {{"rb", 0x09}, {"wb", 0x1A}, {"a", 0x04}, {"r+", 0x03}, {"w+b", 0x1B}, {"xyz", 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(ParseOpenMode(c.mode), c.bits);
  }
}

TEST(BufStreamTest, FileWritesGoOutOneBufferAtATime) {
  ScratchFolder folder;
  const std::string path = folder.File("out.bin");
  BufStream* s = BufStreamOpenFile(path, "wb", kBufStreamSmallBuffer);
  ASSERT_NE(s, nullptr);
  const std::vector<std::uint8_t> bytes(8193, 0x5A);
  EXPECT_EQ(BufStreamWrite(s, bytes.data(), 10), 10);
  EXPECT_EQ(BufStreamTell(s), 10);
  EXPECT_EQ(FileSize(path), 0);  // still buffered
  EXPECT_EQ(BufStreamFlush(s), 0);
  EXPECT_EQ(BufStreamTell(s), 10);
  EXPECT_EQ(BufStreamSeek(s, 0, SEEK_SET), 0);
  EXPECT_EQ(BufStreamWrite(s, bytes.data(), 8193), 8193);
  EXPECT_EQ(FileSize(path), 8192);  // one full buffer went out
  EXPECT_EQ(BufStreamGetLength(s), 8193);
  EXPECT_EQ(BufStreamTell(s), 8193);
  EXPECT_EQ(BufStreamClose(s), 0);
  EXPECT_EQ(mv::test::ReadAll(path), bytes);
}

TEST(BufStreamTest, ReadingStopsAtTheEndAndKeepsTheRestOfTheDestination) {
  const std::uint8_t data[] = {1, 2, 3};
  mv::BufStreamPtr s(BufStreamOpenReadOnlyMemory(data, 3));
  std::uint8_t out[5] = {9, 9, 9, 9, 9};
  EXPECT_EQ(BufStreamRead(s.get(), out, 5), 3);
  EXPECT_EQ(BufStreamGetError(s.get()), kBufStreamEnd);
  EXPECT_EQ(std::vector<std::uint8_t>(out, out + 5), (std::vector<std::uint8_t>{1, 2, 3, 9, 9}));
  EXPECT_EQ(BufStreamRead(s.get(), out, 1), 0);
  EXPECT_EQ(BufStreamSeek(s.get(), 1, SEEK_SET), 1);  // clears the end bit
  EXPECT_EQ(BufStreamGetError(s.get()), 0);
  EXPECT_EQ(BufStreamRead(s.get(), out, 0), 0);
  EXPECT_EQ(BufStreamRead(s.get(), out, 1), 1);
  EXPECT_EQ(out[0], 2);
  // A read-only stream refuses writes.
  EXPECT_EQ(BufStreamWrite(s.get(), data, 1), 0);
}

TEST(BufStreamTest, PositionLimitStopsTransfers) {
  const std::uint8_t data[] = {1, 2, 3, 4, 5, 6};
  mv::BufStreamPtr s(BufStreamOpenReadOnlyMemory(data, 6));
  BufStreamSetLimit(s.get(), 4);
  std::uint8_t out[6] = {};
  EXPECT_EQ(BufStreamRead(s.get(), out, 6), 4);
  EXPECT_EQ(BufStreamGetError(s.get()), kBufStreamLimitReached);
  EXPECT_EQ(BufStreamRead(s.get(), out, 1), 0);
  BufStreamSetLimit(s.get(), -1);
  EXPECT_EQ(BufStreamRead(s.get(), out, 6), 2);
  EXPECT_EQ(out[1], 6);

  mv::BufStreamPtr w(BufStreamOpenMemory(nullptr, 0));
  BufStreamSetLimit(w.get(), 2);
  EXPECT_EQ(BufStreamWrite(w.get(), data, 3), 2);
  EXPECT_EQ(BufStreamGetError(w.get()), kBufStreamLimitReached);
  EXPECT_EQ(BufStreamWrite(w.get(), data, 1), 0);  // any flag stops writing
}

TEST(BufStreamTest, MemoryStreams) {
  // Growable: the data size follows the writes.
  mv::BufStreamPtr grow(BufStreamOpenMemory(nullptr, 0));
  const std::vector<std::uint8_t> bytes(3000, 7);
  EXPECT_EQ(BufStreamWrite(grow.get(), bytes.data(), 3000), 3000);
  EXPECT_EQ(BufStreamGetLength(grow.get()), 3000);
  EXPECT_EQ(BufStreamFlush(grow.get()), 0);
  EXPECT_EQ(BufStreamGetMemory(grow.get())[2999], 7);

  // Seeking past the data and writing zero-fills the gap.
  EXPECT_EQ(BufStreamSeek(grow.get(), 3004, SEEK_SET), 3004);
  const std::uint8_t x = 0xEE;
  EXPECT_EQ(BufStreamWrite(grow.get(), &x, 1), 1);
  EXPECT_EQ(BufStreamGetLength(grow.get()), 3005);
  const std::uint8_t* block = BufStreamGetMemory(grow.get());
  EXPECT_EQ(std::vector<std::uint8_t>(block + 2999, block + 3005),
            (std::vector<std::uint8_t>{7, 0, 0, 0, 0, 0xEE}));

  // Fixed: a flush that does not fit keeps the first bytes and fails.
  std::vector<std::uint8_t> fixedBlock(100, 0);
  mv::BufStreamPtr fixed(BufStreamOpenMemory(fixedBlock.data(), 100));
  const std::vector<std::uint8_t> big(200, 1);
  EXPECT_EQ(BufStreamWrite(fixed.get(), big.data(), 200), 200);
  EXPECT_EQ(BufStreamFlush(fixed.get()), -1);
  EXPECT_EQ(BufStreamGetError(fixed.get()) & kBufStreamFailed, kBufStreamFailed);
  EXPECT_EQ(fixedBlock, std::vector<std::uint8_t>(100, 1));

  // A lent block that has to grow is copied, not reallocated.
  std::uint8_t lent[4] = {};
  mv::BufStreamPtr borrowing(BufStreamOpenMemory(lent, 0));
  EXPECT_EQ(BufStreamWrite(borrowing.get(), bytes.data(), 2000), 2000);
  EXPECT_EQ(BufStreamFlush(borrowing.get()), 0);
  EXPECT_NE(BufStreamGetMemory(borrowing.get()), lent);
  EXPECT_EQ(BufStreamGetLength(borrowing.get()), 2000);

  // Detached blocks belong to the caller.
  std::uint8_t* detached = BufStreamDetachMemory(grow.get());
  grow.reset();
  EXPECT_EQ(detached[3004], 0xEE);
  std::free(detached);
}

TEST(BufStreamTest, SwitchingBetweenReadingAndWritingKeepsThePosition) {
  ScratchFolder folder;
  const std::string path = folder.File("rw.bin");
  mv::test::WriteAll(path, {'a', 'b', 'c', 'd', 'e'});
  mv::BufStreamPtr s(BufStreamOpenFile(path, "r+b"));
  ASSERT_TRUE(s);
  std::uint8_t two[2];
  EXPECT_EQ(BufStreamRead(s.get(), two, 2), 2);  // the buffer now holds read-ahead
  EXPECT_EQ(BufStreamWrite(s.get(), "X", 1), 1);
  EXPECT_EQ(BufStreamTell(s.get()), 3);
  std::uint8_t next = 0;
  EXPECT_EQ(BufStreamRead(s.get(), &next, 1), 1);  // pending output goes out first
  EXPECT_EQ(next, 'd');
  s.reset();
  EXPECT_EQ(mv::test::ReadAll(path), (std::vector<std::uint8_t>{'a', 'b', 'X', 'd', 'e'}));
}

// Stepping back or forth inside the read-ahead moves no back-end position;
// a seek outside it does. The stream's descriptor is duplicated to watch
// the shared file offset.
TEST(BufStreamTest, SeeksInsideTheReadAheadStayInTheBuffer) {
  ScratchFolder folder;
  const std::string path = folder.File("seek.bin");
  std::vector<std::uint8_t> bytes(3 * kBufStreamSmallBuffer);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  mv::test::WriteAll(path, bytes);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const int watch = ::dup(fd);
  mv::BufStreamPtr s(BufStreamOpenDescriptor(fd, "rb", kBufStreamSmallBuffer));
  ASSERT_TRUE(s);
  std::uint8_t b = 0;
  const auto byteAt = [&](std::int64_t at) {
    EXPECT_EQ(BufStreamTell(s.get()), at);
    EXPECT_EQ(BufStreamRead(s.get(), &b, 1), 1);
    return b == bytes[static_cast<std::size_t>(at)];
  };
  std::vector<std::uint8_t> head(100);
  ASSERT_EQ(BufStreamRead(s.get(), head.data(), 100), 100);
  const off_t afterFill = ::lseek(watch, 0, SEEK_CUR);
  EXPECT_EQ(afterFill, kBufStreamSmallBuffer);

  struct Step {
    const char* name;
    std::int64_t offset;
    int whence;
    std::int64_t at;
  };
  const Step kInside[] = {{"back to the start", 0, SEEK_SET, 0},
                          {"forward", 5000, SEEK_SET, 5000},
                          {"back from here", -3000, SEEK_CUR, 2001},
                          {"the last buffered byte", kBufStreamSmallBuffer - 1, SEEK_SET, kBufStreamSmallBuffer - 1}};
  for (const Step& step : kInside) {
    SCOPED_TRACE(step.name);
    EXPECT_EQ(BufStreamSeek(s.get(), step.offset, step.whence), step.at);
    EXPECT_TRUE(byteAt(step.at));
    EXPECT_EQ(::lseek(watch, 0, SEEK_CUR), afterFill);
  }
  // Past the read-ahead the back end moves and refills.
  EXPECT_EQ(BufStreamSeek(s.get(), 2 * kBufStreamSmallBuffer + 10, SEEK_SET), 2 * kBufStreamSmallBuffer + 10);
  EXPECT_TRUE(byteAt(2 * kBufStreamSmallBuffer + 10));
  EXPECT_EQ(BufStreamSeek(s.get(), 3, SEEK_SET), 3);  // before the new read-ahead
  EXPECT_TRUE(byteAt(3));
  // A write after an in-buffer seek lands where the reader stands.
  s.reset();
  ::close(watch);
  mv::BufStreamPtr rw(BufStreamOpenFile(path, "r+b", kBufStreamSmallBuffer));
  ASSERT_EQ(BufStreamRead(rw.get(), head.data(), 100), 100);
  EXPECT_EQ(BufStreamSeek(rw.get(), 40, SEEK_SET), 40);
  EXPECT_EQ(BufStreamWrite(rw.get(), "Z", 1), 1);
  rw.reset();
  bytes[40] = 'Z';
  EXPECT_EQ(mv::test::ReadAll(path), bytes);
}

TEST(BufStreamTest, PeekAnswersOnlyBytesAReadWouldTakeFromTheReadAhead) {
  std::vector<std::uint8_t> data(3 * kBufStreamSmallBuffer);
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 13 + i / 241);
  const auto bytes = [&](std::int64_t from, std::int32_t count) {
    return std::vector<std::uint8_t>(data.begin() + from, data.begin() + from + count);
  };
  struct Case {
    const char* name;
    std::function<void(BufStream*)> before;  // brings the stream to where it peeks
    std::int64_t at;                          // where it then stands
    std::int32_t count;
    bool answered;
  };
  std::uint8_t sink[16] = {};
  const Case kCases[] = {
      {"nothing read yet: no read-ahead", [](BufStream*) {}, 0, 4, false},
      {"inside the read-ahead", [&](BufStream* s) { BufStreamRead(s, sink, 10); }, 10, 100, true},
      {"the whole rest of the read-ahead", [&](BufStream* s) { BufStreamRead(s, sink, 10); }, 10,
       kBufStreamSmallBuffer - 10, true},
      {"one byte past the read-ahead", [&](BufStream* s) { BufStreamRead(s, sink, 10); }, 10,
       kBufStreamSmallBuffer - 9, false},
      {"after a seek back inside it",
       [&](BufStream* s) {
         BufStreamRead(s, sink, 10);
         BufStreamSeek(s, 3, SEEK_SET);
       },
       3, 50, true},
      {"up to the limit", [&](BufStream* s) { BufStreamRead(s, sink, 10); BufStreamSetLimit(s, 30); }, 10, 20, true},
      {"past the limit", [&](BufStream* s) { BufStreamRead(s, sink, 10); BufStreamSetLimit(s, 30); }, 10, 21, false},
      {"no bytes", [&](BufStream* s) { BufStreamRead(s, sink, 10); }, 10, 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    mv::BufStreamPtr s(BufStreamOpenReadOnlyMemory(data.data(), static_cast<std::int32_t>(data.size())));
    c.before(s.get());
    const std::uint8_t* peeked = BufStreamPeek(s.get(), c.count);
    ASSERT_EQ(peeked != nullptr, c.answered);
    EXPECT_EQ(BufStreamTell(s.get()), c.at);  // nothing consumed
    if (!c.answered) continue;
    EXPECT_EQ(std::vector<std::uint8_t>(peeked, peeked + c.count), bytes(c.at, c.count));
    std::vector<std::uint8_t> read(static_cast<std::size_t>(c.count));
    EXPECT_EQ(BufStreamRead(s.get(), read.data(), c.count), c.count);
    EXPECT_EQ(read, bytes(c.at, c.count));
  }
  // A stream that writes has nothing to peek at.
  mv::BufStreamPtr w(BufStreamOpenMemory(nullptr, 0));
  ASSERT_EQ(BufStreamWrite(w.get(), data.data(), 8), 8);
  EXPECT_EQ(BufStreamPeek(w.get(), 1), nullptr);
}

TEST(BufStreamTest, PatchingPendingOutput) {
  ScratchFolder folder;
  const std::string path = folder.File("patch.bin");
  mv::BufStreamPtr s(BufStreamOpenFile(path, "wb", kBufStreamSmallBuffer));
  ASSERT_TRUE(s);
  const std::uint8_t zeros[8] = {};
  EXPECT_FALSE(BufStreamPatchPending(s.get(), 0, "ab", 2));  // nothing written yet
  EXPECT_EQ(BufStreamWrite(s.get(), zeros, 8), 8);
  EXPECT_TRUE(BufStreamPatchPending(s.get(), 2, "ab", 2));
  EXPECT_FALSE(BufStreamPatchPending(s.get(), 7, "ab", 2));  // runs past the written bytes
  EXPECT_EQ(BufStreamFlush(s.get()), 0);
  EXPECT_FALSE(BufStreamPatchPending(s.get(), 0, "c", 1));  // gone out
  EXPECT_EQ(BufStreamWrite(s.get(), zeros, 4), 4);
  EXPECT_FALSE(BufStreamPatchPending(s.get(), 7, "de", 2));  // straddles the flushed part
  EXPECT_TRUE(BufStreamPatchPending(s.get(), 11, "e", 1));
  EXPECT_EQ(BufStreamTell(s.get()), 12);
  s.reset();
  EXPECT_EQ(mv::test::ReadAll(path), (std::vector<std::uint8_t>{0, 0, 'a', 'b', 0, 0, 0, 0, 0, 0, 0, 'e'}));
}

TEST(BufStreamTest, OpenFailures) {
  ScratchFolder folder;
  EXPECT_EQ(BufStreamOpenFile(folder.File("missing/x.bin"), "wb"), nullptr);
  EXPECT_EQ(BufStreamOpenFile(folder.File("absent.bin"), "rb"), nullptr);
  EXPECT_EQ(BufStreamOpenFile(std::u16string(u"/nonexistent-folder/x"), "rb"), nullptr);
}

}  // namespace
