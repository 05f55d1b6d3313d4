#include "platform/shell/launch.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "platform/shell/tests/shell_test_support.h"

namespace {

TEST(Launch, RunsWithAnArgumentVector) {
  mv::test::ScratchFolder scratch;
  const std::string marker = scratch / "marker";
  EXPECT_EQ(mv::RunAndWait({"/bin/sh", "-c", "exit 3"}), 3);
  EXPECT_EQ(mv::RunAndWait({"no-such-program-here"}), -1);
  EXPECT_EQ(mv::RunAndWait({}), -1);
  // Shell syntax in an argument stays text.
  EXPECT_EQ(mv::RunAndWait({"/bin/echo", "$(touch " + marker + ")"}, true), 0);
  EXPECT_FALSE(std::filesystem::exists(marker));
  EXPECT_FALSE(mv::SpawnDetached({"/bin/true", std::string("a\0b", 3)})) << "a NUL would cut the argument";
}

TEST(Launch, OpensWithTheDesktopOpener) {
  mv::test::ScratchFolder scratch;
  const std::string out = scratch / "opener-args";
  // A stand-in opener that records its argument count and first argument.
  mv::test::WriteAll(scratch / "xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" + out + ".tmp'\nmv '" + out +
                                               ".tmp' '" + out + "'\n");
  ::chmod((scratch / "xdg-open").c_str(), 0700);
  const mv::test::ScopedEnv path("PATH", scratch.Path() + ":/usr/bin:/bin");

  const std::string target = "https://example.org/a b?x=1;y=$(id)";
  ASSERT_TRUE(mv::OpenWithDesktop(target));
  for (int i = 0; i < 1000 && !std::filesystem::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(mv::test::ReadAll(out), "1\n" + target + "\n");

  EXPECT_FALSE(mv::OpenWithDesktop("--version")) << "would be an option of the opener";
  EXPECT_FALSE(mv::OpenWithDesktop(""));
  const mv::test::ScopedEnv noOpener("PATH", scratch / "empty");
  EXPECT_FALSE(mv::OpenWithDesktop("/tmp")) << "no opener installed";
}

}  // namespace
