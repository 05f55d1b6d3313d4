#include "model/document/object_id_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

// Distinct non-null pointers the table only stores and hands back.
CMVSIOwner* Object(std::size_t n) {
  static std::max_align_t storage[64];
  return reinterpret_cast<CMVSIOwner*>(&storage[n % 64]);
}

// Every id the steps touched, and some they did not, reads as the map does.
void ExpectSame(const mv::ObjectIdTable& table, const std::unordered_map<std::int32_t, CMVSIOwner*>& oracle,
                const std::vector<std::int32_t>& ids) {
  for (const std::int32_t id : ids) {
    const auto it = oracle.find(id);
    ASSERT_EQ(table.Find(id), it == oracle.end() ? nullptr : it->second) << "id " << id;
  }
}

TEST(ObjectIdTableTest, ReadsAsAMapOverEnteringReplacingAndErasing) {
  struct Case {
    const char* name;
    std::int32_t low, high;  // ids drawn from [low, high]
  };
  const Case kCases[] = {
      {"ids of a new document", 1, 3000},
      {"ids past the table's room", 1, 2'000'000'000},
      {"negative and small ids", -50, 50},
      {"every kind at once", INT32_MIN, INT32_MAX},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::mt19937 random(7);
    std::uniform_int_distribution<std::int32_t> pick(c.low, c.high);
    mv::ObjectIdTable table;
    std::unordered_map<std::int32_t, CMVSIOwner*> oracle;
    std::vector<std::int32_t> ids{0, -1, 1, 4095, 4096, INT32_MAX, INT32_MIN};
    for (int step = 0; step < 20000; ++step) {
      // Mostly the next id up, as the document hands them out.
      const std::int32_t id = step % 3 == 0 ? pick(random) : step;
      ids.push_back(id);
      switch (random() % 5) {
        case 0:
          table.Erase(id);
          oracle.erase(id);
          break;
        case 1:
          table.Set(id, nullptr);
          oracle[id] = nullptr;
          break;
        default: {
          CMVSIOwner* object = Object(static_cast<std::size_t>(step));
          table.Set(id, object);
          oracle[id] = object;
        }
      }
    }
    ExpectSame(table, oracle, ids);
    table.Clear();
    oracle.clear();
    ExpectSame(table, oracle, ids);
  }
}

TEST(ObjectIdTableTest, AnIdEnteredPastTheTableIsFoundOnceTheTableReachesIt) {
  mv::ObjectIdTable table;
  table.Set(100'000, Object(1));
  EXPECT_EQ(table.Find(100'000), Object(1));
  // Enough objects for the table to grow past the first one's id.
  for (std::int32_t id = 0; id < 60'000; ++id) table.Set(id, Object(2));
  EXPECT_EQ(table.Find(100'000), Object(1));
  table.Erase(100'000);
  EXPECT_EQ(table.Find(100'000), nullptr);
  EXPECT_EQ(table.Find(59'999), Object(2));
}

}  // namespace
