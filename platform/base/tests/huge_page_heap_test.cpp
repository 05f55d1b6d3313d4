#include "platform/base/huge_page_heap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The restarted process sees the setting it was given and removes it, so
// that the programs it starts get the default heap; any other setting is
// the caller's and stays as it is, without a restart.
TEST(HugePageHeapTest, RestartedProcessDropsItsSettingAndLeavesOthersAlone) {
  const char* before = std::getenv("GLIBC_TUNABLES");
  const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
  char name[] = "test";
  char* argv[] = {name, nullptr};

  ASSERT_EQ(::setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 1), 0);
  EXPECT_TRUE(mv::StartWithHugePageHeap(argv));
  EXPECT_EQ(std::getenv("GLIBC_TUNABLES"), nullptr);

  for (const char* own : {"", "glibc.malloc.hugetlb=0", "glibc.malloc.hugetlb=1:glibc.malloc.check=3"}) {
    SCOPED_TRACE(own);
    ASSERT_EQ(::setenv("GLIBC_TUNABLES", own, 1), 0);
    EXPECT_FALSE(mv::StartWithHugePageHeap(argv));
    ASSERT_NE(std::getenv("GLIBC_TUNABLES"), nullptr);
    EXPECT_EQ(std::string(std::getenv("GLIBC_TUNABLES")), own);
  }
  if (saved) ::setenv("GLIBC_TUNABLES", saved->c_str(), 1);
  else ::unsetenv("GLIBC_TUNABLES");
}

}  // namespace
