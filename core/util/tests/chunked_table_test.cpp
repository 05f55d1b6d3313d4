#include "core/util/chunked_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct TableRecord {
  std::uint32_t key;
  std::uint32_t value;
};

// The dependency graph holds references to records while it adds others:
// a record must keep its address however far the table grows past the
// end of its block.
TEST(ChunkedTable, RecordsKeepTheirPlaceAsTheTableGrows) {
  mv::ChunkedTable<TableRecord> table;
  std::vector<const TableRecord*> places;
  constexpr std::uint32_t kRecords = 5000;  // past two blocks' ends
  for (std::uint32_t i = 0; i < kRecords; ++i) {
    const auto id = table.Add(TableRecord{i, i * 3});
    ASSERT_EQ(id, i) << "numbers are handed out in order";
    places.push_back(&table[id]);
  }
  EXPECT_EQ(table.size(), kRecords);
  for (std::uint32_t i = 0; i < kRecords; ++i) {
    ASSERT_EQ(&table[i], places[i]) << i;
    EXPECT_EQ(table[i].key, i);
    EXPECT_EQ(table[i].value, i * 3);
  }
}

// Freed numbers come back, the last freed first, before any new number;
// records not freed keep their values.
TEST(ChunkedTable, FreedNumbersAreHandedOutAgain) {
  mv::ChunkedTable<TableRecord> table;
  for (std::uint32_t i = 0; i < 2049; ++i) table.Add(TableRecord{i, 0});
  table.Free(7);
  table.Free(2048);
  EXPECT_EQ(table.size(), 2047u);
  EXPECT_EQ(table.Add(TableRecord{1, 1}), 2048u);
  EXPECT_EQ(table.Add(TableRecord{2, 2}), 7u);
  EXPECT_EQ(table.Add(TableRecord{3, 3}), 2049u) << "the list of freed numbers is empty";
  EXPECT_EQ(table.size(), 2050u);
  EXPECT_EQ(table[7].key, 2u);
  EXPECT_EQ(table[2048].key, 1u);
  EXPECT_EQ(table[2049].key, 3u);
  EXPECT_EQ(table[6].key, 6u);
  EXPECT_EQ(table[2047].key, 2047u);
}

}  // namespace
