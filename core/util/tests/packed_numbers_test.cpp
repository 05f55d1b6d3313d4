#include "core/util/packed_numbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

namespace {

constexpr std::uint64_t kTop = std::numeric_limits<std::uint64_t>::max();

// Sequences read back as written, whatever the steps between numbers:
// none, small either way, across the top of the range, and the widest.
TEST(PackedNumbers, ReadBackAsWritten) {
  const std::vector<std::vector<std::uint64_t>> sequences = {
      {0},
      {0, 0, 0},
      {0x7F, 0x80, 0x3FFF, 0x4000, 1},
      {0x7F1000, 0x7F1008, 0x7F1000, 0x7F0FF8, 0x7F1230},
      {kTop, 0, kTop, 1, kTop - 1},
      {std::uint64_t{1} << 63, 0, (std::uint64_t{1} << 63) - 1, kTop},
      {0x5555555555555555, 0xAAAAAAAAAAAAAAAA, 0x5555555555555555},
  };
  for (const auto& numbers : sequences) {
    // Pushed one by one, and assigned at once over an earlier sequence.
    mv::PackedNumbers pushed, assigned;
    for (const std::uint64_t n : numbers) pushed.push_back(n);
    assigned.push_back(kTop / 3);
    assigned.Assign(numbers, [](std::uint64_t n) { return n; });
    for (const mv::PackedNumbers* packed : {&pushed, &assigned}) {
      ASSERT_EQ(packed->size(), numbers.size());
      EXPECT_EQ(packed->GetBytes(), pushed.GetBytes());
      mv::PackedNumbers::Reader reader(*packed);
      for (std::size_t i = 0; i < numbers.size(); ++i) EXPECT_EQ(reader.Next(), numbers[i]) << i;
    }
    // A number pushed after an assignment follows on from its last.
    assigned.push_back(7);
    mv::PackedNumbers::Reader reader(assigned);
    for (std::size_t i = 0; i < numbers.size(); ++i) reader.Next();
    EXPECT_EQ(reader.Next(), 7u);
  }
}

// Close numbers take a byte or two; emptied, the sequence starts afresh.
TEST(PackedNumbers, CloseNumbersTakeFewBytes) {
  mv::PackedNumbers packed;
  for (std::uint64_t address = 0x7F0000001000; address < 0x7F0000001000 + 8 * 1000; address += 8)
    packed.push_back(address);
  EXPECT_LE(packed.GetBytes(), 8u + 999u);
  packed.clear();
  EXPECT_TRUE(packed.empty());
  EXPECT_EQ(packed.GetBytes(), 0u);
  packed.push_back(5);
  EXPECT_EQ(mv::PackedNumbers::Reader(packed).Next(), 5u);
}

}  // namespace
