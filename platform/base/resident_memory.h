// The process's resident memory: its size, and the heap's free pages
// handed back to the system.
#pragma once

#include <cstdint>

namespace mv {

// The process's resident size in bytes; 0 where the system does not tell.
std::uint64_t ResidentBytes();

// Gives the system back the whole pages inside the heap's free blocks. The
// C library returns only the free room at the top of its heap, so the
// scratch a large read frees between the blocks it keeps (tens of
// megabytes after a drawing of 100,000 shapes) stays resident until later
// allocations reuse it. A walk of the free lists: well under a millisecond
// for such a heap. Does nothing on a heap other than the C library's.
void ReturnFreeHeapPages();

}  // namespace mv
