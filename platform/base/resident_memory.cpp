#include "platform/base/resident_memory.h"

#include <unistd.h>

#include <cstdio>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace mv {

std::uint64_t ResidentBytes() {
  unsigned long long pages = 0, resident = 0;
  FILE* statm = std::fopen("/proc/self/statm", "r");
  if (statm == nullptr) return 0;
  const bool read = std::fscanf(statm, "%llu %llu", &pages, &resident) == 2;
  std::fclose(statm);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  return read && pageSize > 0 ? resident * static_cast<std::uint64_t>(pageSize) : 0;
}

void ReturnFreeHeapPages() {
#if defined(__GLIBC__)
  // The pad of 0 keeps no free room at the top either.
  static_cast<void>(::malloc_trim(0));
#endif
}

}  // namespace mv
