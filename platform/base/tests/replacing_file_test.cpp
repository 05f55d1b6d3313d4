#include "platform/base/replacing_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

class ReplacingFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "replacing_file.XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    m_folder = name;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(m_folder, ignored);
  }
  std::size_t Entries() const { return static_cast<std::size_t>(std::distance(fs::directory_iterator(m_folder), {})); }
  static std::string Contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static void Write(int fd, const std::string& text) {
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ASSERT_EQ(::close(fd), 0);
  }

  fs::path m_folder;
};

// An abandoned write, whether discarded or dropped with its owner, leaves
// the target as it was and nothing beside it.
TEST_F(ReplacingFileTest, UncommittedWritesLeaveTheTarget) {
  const fs::path target = m_folder / "a.txt";
  { std::ofstream(target) << "old"; }
  for (const bool discard : {true, false}) {
    mv::ReplacingFile file;
    mv::Result<int> fd = file.Create(target.string());
    ASSERT_TRUE(fd.ok());
    Write(fd.value(), "new and longer");
    EXPECT_EQ(Entries(), 2u);
    if (discard) file.Discard();
  }
  EXPECT_EQ(Contents(target), "old");
  EXPECT_EQ(Entries(), 1u);
}

// A new file gets the permissions the user's umask allows, as open() would
// give it, not mkstemp's 0600.
TEST_F(ReplacingFileTest, NewFileTakesTheUmask) {
  const mode_t old = ::umask(027);
  mv::ReplacingFile file;
  mv::Result<int> fd = file.Create((m_folder / "new.txt").string());
  ::umask(old);
  ASSERT_TRUE(fd.ok());
  Write(fd.value(), "text");
  ASSERT_TRUE(file.Commit().ok());
  EXPECT_EQ(Contents(m_folder / "new.txt"), "text");
  EXPECT_EQ(static_cast<mode_t>(fs::status(m_folder / "new.txt").permissions()), 0640u);
}

// Renaming over a folder would fail only after the whole save; it is refused
// before anything is written.
TEST_F(ReplacingFileTest, FolderAsTargetIsRefused) {
  fs::create_directory(m_folder / "sub");
  mv::ReplacingFile file;
  mv::Result<int> fd = file.Create((m_folder / "sub").string());
  ASSERT_FALSE(fd.ok());
  EXPECT_NE(fd.error().message.find("not a regular file"), std::string::npos);
  EXPECT_EQ(Entries(), 1u);
}

}  // namespace
