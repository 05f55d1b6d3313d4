#include "platform/base/resident_memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kOwnHeap = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kOwnHeap = false;
#else
constexpr bool kOwnHeap = true;
#endif
#else
constexpr bool kOwnHeap = true;
#endif

// Small blocks freed below one that stays form free room in the middle of
// the heap, which freeing alone leaves resident: returning the free pages
// gives back most of it, and the blocks kept keep their bytes.
TEST(ResidentMemoryTest, ReturnsFreeRoomBetweenKeptBlocks) {
  if (!kOwnHeap) GTEST_SKIP() << "the sanitizer's heap is not the C library's";
  constexpr std::size_t kBlock = 1024, kBlocks = 64 * 1024;  // 64 MiB
  std::vector<char*> blocks(kBlocks);
  for (char*& block : blocks) {
    block = static_cast<char*>(std::malloc(kBlock));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5a, kBlock);
  }
  // Every 4,096th block stays, the last among them: the free room lies
  // between kept blocks, not at the top.
  for (std::size_t i = 0; i < kBlocks; ++i)
    if (i % 4096 != 4095) std::free(blocks[i]);
  const std::uint64_t freed = mv::ResidentBytes();
  ASSERT_GT(freed, std::uint64_t{64} << 20) << "the blocks were touched";
  mv::ReturnFreeHeapPages();
  const std::uint64_t returned = mv::ResidentBytes();
  ASSERT_LT(returned, freed);
  EXPECT_GT(freed - returned, std::uint64_t{32} << 20) << "resident " << freed << " before, " << returned << " after";
  for (std::size_t i = 4095; i < kBlocks; i += 4096) {
    for (std::size_t at = 0; at < kBlock; ++at) ASSERT_EQ(blocks[i][at], 0x5a) << "block " << i << " byte " << at;
    std::free(blocks[i]);
  }
}

}  // namespace
