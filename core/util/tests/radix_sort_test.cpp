#include "core/util/radix_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace {

// Distinct keys drawn by `draw`, shuffled.
template <class Draw>
std::vector<std::uint64_t> DistinctKeys(std::size_t count, Draw draw) {
  std::mt19937_64 random(count);
  std::vector<std::uint64_t> keys;
  while (keys.size() < count) {
    for (std::size_t i = keys.size(); i < count; ++i) keys.push_back(draw(random));
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  }
  std::shuffle(keys.begin(), keys.end(), random);
  return keys;
}

// The same order as a comparison sort, whatever the spread of the keys:
// every length about the short ranges' limit and the digits' steps, keys
// over all 64 bits, heap-like addresses (8-byte steps in a few regions far
// apart, where one bucket takes nearly all), and a dense run.
TEST(SortByBits, OrdersAsComparisonSort) {
  const auto wide = [](std::mt19937_64& r) { return r(); };
  const auto heap = [](std::mt19937_64& r) {
    const std::uint64_t region = r() % 16 == 0 ? 0x7F0000000000 : 0x550000000000;
    return region + (r() % (1 << 24)) * 8;
  };
  const auto dense = [](std::mt19937_64& r) { return 1000 + r() % 5000; };
  for (const std::size_t count : {0, 1, 2, 15, 16, 17, 33, 100, 1000, 4096, 70000}) {
    for (const auto& draw : {+wide, +heap}) {
      std::vector<std::uint64_t> keys = DistinctKeys(count, draw);
      std::vector<std::uint64_t> expected = keys;
      std::sort(expected.begin(), expected.end());
      mv::SortByBits(keys, [](std::uint64_t k) { return k; });
      EXPECT_EQ(keys, expected) << count;
    }
  }
  std::vector<std::uint64_t> run = DistinctKeys(4000, dense);
  mv::SortByBits(run, [](std::uint64_t k) { return k; });
  EXPECT_TRUE(std::is_sorted(run.begin(), run.end()));
  EXPECT_EQ(run.size(), 4000u);
}

// Bits below `from` play no part: keys numbered in their low bits come out
// in the order of their high bits, the numbers going with their keys, and
// entries other than numbers move whole.
TEST(SortByBits, SortsByBitsAtAndAboveFrom) {
  constexpr int kNumberBits = 20;
  std::vector<std::uint64_t> highs = DistinctKeys(30000, [](std::mt19937_64& r) { return r() >> 30; });
  std::vector<std::uint64_t> keys;
  std::vector<std::pair<std::uint64_t, int>> pairs;
  for (std::size_t i = 0; i < highs.size(); ++i) {
    // Numbers that run against the order of the high bits.
    keys.push_back(highs[i] << kNumberBits | (highs.size() - i));
    pairs.emplace_back(highs[i], static_cast<int>(i));
  }
  mv::SortByBits(keys, [](std::uint64_t k) { return k; }, kNumberBits);
  mv::SortByBits(pairs, [](const auto& p) { return p.first; });
  std::vector<std::uint64_t> sortedHighs = highs;
  std::sort(sortedHighs.begin(), sortedHighs.end());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    ASSERT_EQ(keys[i] >> kNumberBits, sortedHighs[i]) << i;
    const std::size_t original = highs.size() - (keys[i] & ((1u << kNumberBits) - 1));
    EXPECT_EQ(highs[original], sortedHighs[i]) << i;
    ASSERT_EQ(pairs[i].first, sortedHighs[i]) << i;
    EXPECT_EQ(highs[static_cast<std::size_t>(pairs[i].second)], pairs[i].first) << i;
  }
}

}  // namespace
