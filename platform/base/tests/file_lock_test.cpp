#include "platform/base/file_lock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

class FileLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() / ("mvlock-" + std::to_string(::getpid()));
    fs::create_directories(m_dir);
    m_path = (m_dir / "index.lock").string();
  }
  void TearDown() override { fs::remove_all(m_dir); }
  fs::path m_dir;
  std::string m_path;
};

TEST_F(FileLockTest, OneHolderAtATimeAndFreedWithTheHolder) {
  auto first = mv::FileLock::TryAcquire(m_path);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(fs::exists(m_path));
  EXPECT_EQ(mv::FileLock::TryAcquire(m_path), nullptr) << "a second open of the same process is refused";
  first.reset();
  EXPECT_TRUE(fs::exists(m_path)) << "releasing leaves the file";
  auto again = mv::FileLock::TryAcquire(m_path);
  ASSERT_NE(again, nullptr);
  again->Remove();
  EXPECT_FALSE(fs::exists(m_path));
  EXPECT_EQ(mv::FileLock::TryAcquire((m_dir / "no/such/folder.lock").string()), nullptr);
}

// A process killed while holding the lock frees it; while it lives, the
// lock is refused to others.
TEST_F(FileLockTest, AKilledHolderFreesTheLock) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    auto lock = mv::FileLock::TryAcquire(m_path);
    const char answer = lock ? 'y' : 'n';
    (void)::write(ready[1], &answer, 1);
    ::pause();
    ::_exit(0);
  }
  char answer = 0;
  ASSERT_EQ(::read(ready[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'y');
  EXPECT_EQ(mv::FileLock::TryAcquire(m_path), nullptr);
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_NE(mv::FileLock::TryAcquire(m_path), nullptr);
  ::close(ready[0]);
  ::close(ready[1]);
}

}  // namespace
