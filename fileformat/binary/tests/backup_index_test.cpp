#include "fileformat/binary/backup_index.h"

#include <gtest/gtest.h>

#include "archive_fixture.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using mv::test::ScratchFolder;

TEST(BackupIndexTest, RoundTripAndLayout) {
  ScratchFolder folder;
  const std::string path = folder.File("bk_guard.mvg");
  const std::vector<mv::BackupIndexEntry> entries = {{u"/b/1.mvd", u"/home/plan.mvd"}, {u"/b/2.mvd", u"Drawing1"}};
  ASSERT_TRUE(mv::WriteBackupIndex(path, entries).ok());
  auto back = mv::ReadBackupIndex(path);
  ASSERT_TRUE(back.ok());
  ASSERT_EQ(back->size(), 2u);
  EXPECT_EQ((*back)[1].documentName, u"Drawing1");

  ASSERT_TRUE(mv::WriteBackupIndex(path, {{u"a", u""}}).ok());
  EXPECT_EQ(mv::test::ReadAll(path), (Bytes{1, 0, 0, 0, 2, 0, 0, 0, 'a', 0, 0, 0, 0, 0}));
}

TEST(BackupIndexTest, DamagedIndexes) {
  ScratchFolder folder;
  const std::string path = folder.File("bk_guard.mvg");
  const Bytes kCases[] = {
      {},                                    // empty
      {0xFF, 0xFF, 0xFF, 0xFF},              // negative count
      {0x00, 0x00, 0x00, 0x10},              // count past the data
      {1, 0, 0, 0, 4, 0, 0, 0, 'a', 0},      // string cut short
      {1, 0, 0, 0, 0, 0, 0, 0},              // second string missing
  };
  for (const Bytes& bytes : kCases) {
    SCOPED_TRACE(bytes.size());
    mv::test::WriteAll(path, bytes);
    EXPECT_FALSE(mv::ReadBackupIndex(path).ok());
  }
  EXPECT_FALSE(mv::ReadBackupIndex(folder.File("missing.mvg")).ok());
  EXPECT_FALSE(mv::WriteBackupIndex(folder.File("no/such/bk_guard.mvg"), {}).ok());
}

}  // namespace
