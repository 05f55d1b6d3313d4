#include "platform/base/huge_page_heap.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace mv {
namespace {

constexpr char kTunables[] = "GLIBC_TUNABLES";
constexpr char kHugePageHeap[] = "glibc.malloc.hugetlb=1";

}  // namespace

bool StartWithHugePageHeap(char** argv) {
  const char* tunables = std::getenv(kTunables);
  if (tunables == nullptr) {
    if (::setenv(kTunables, kHugePageHeap, 1) == 0) ::execv("/proc/self/exe", argv);
    ::unsetenv(kTunables);  // the process goes on as it was started
    return false;
  }
  if (std::strcmp(tunables, kHugePageHeap) != 0) return false;
  ::unsetenv(kTunables);
  return true;
}

}  // namespace mv
