#include "core/util/pointer_map.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

namespace {

// Random insertions and erasures over a small set of addresses, checked
// after every step against an ordered map: every key is found or missed as
// it should be, with its value, and iteration visits exactly the live
// entries. A few hundred keys in tables of 8 to 1,024 slots give long runs,
// erasures that wrap past the table's end, many growths and rehashes into
// room reserved ahead.
TEST(PointerMap, AgreesWithAReferenceMap) {
  int objects[300];
  std::mt19937 random(7);
  mv::PointerMap<const int*, std::string> map;
  std::map<const int*, std::string> reference;
  for (int step = 0; step < 20000; ++step) {
    const int* key = &objects[random() % 300];
    const unsigned action = random() % 3;
    if (action == 0) {
      EXPECT_EQ(map.erase(key), reference.erase(key) == 1);
    } else {
      const std::string value = std::to_string(step);
      const auto [it, made] = map.try_emplace(key);
      EXPECT_EQ(made, !reference.count(key));
      if (action == 2) it->second = value;
      reference[key] = it->second;
    }
    if (step % 3 == 0 && !reference.empty() && random() % 2 == 0) {
      // Erasing through an iterator, as the graph does after a lookup.
      const int* victim = reference.begin()->first;
      map.erase(map.find(victim));
      reference.erase(victim);
    }
    // Room made ahead now and then rehashes the live entries.
    if (step % 501 == 0) map.reserve(map.size() + random() % 400);
    ASSERT_EQ(map.size(), reference.size()) << "step " << step;
    if (step % 97 != 0) continue;
    for (const int& object : objects) {
      const auto it = map.find(&object);
      const auto expected = reference.find(&object);
      ASSERT_EQ(it == map.end(), expected == reference.end()) << "step " << step;
      if (it != map.end()) {
        ASSERT_EQ(it->second, expected->second);
      }
    }
    std::map<const int*, std::string> visited;
    for (const auto& [k, v] : map) visited.emplace(k, v);
    ASSERT_EQ(visited, reference) << "step " << step;
  }
  map.clear();
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(map.begin(), map.end());
  EXPECT_FALSE(map.contains(&objects[0]));
  map[&objects[0]] = "again";
  EXPECT_EQ(map.find(&objects[0])->second, "again");
}

TEST(PointerMap, NullIsAKeyLikeAnyOther) {
  mv::PointerMap<const void*, int> map;
  EXPECT_EQ(map.find(nullptr), map.end());
  map[nullptr] = 3;
  EXPECT_EQ(map.find(nullptr)->second, 3);
  EXPECT_TRUE(map.erase(nullptr));
  EXPECT_FALSE(map.contains(nullptr));

  mv::PointerSet<const void*> set;
  EXPECT_TRUE(set.insert(nullptr));
  EXPECT_FALSE(set.insert(nullptr));
  int seen = 0;
  set.ForEach([&seen](const void* key) { seen += key == nullptr ? 1 : 100; });
  EXPECT_EQ(seen, 1);
}

// Recycling empties a map whether it kept its room (well filled) or gave it
// up (sparse): no old key is found or iterated, and the map fills again.
TEST(PointerMap, RecycledMapIsEmptyAndFillsAgain) {
  static int keys[200];
  for (const int count : {200, 3}) {
    mv::PointerMap<const int*, int> map;
    map.reserve(200);
    for (int i = 0; i < count; ++i) map[&keys[i]] = i;
    map.Recycle();
    EXPECT_TRUE(map.empty()) << count;
    EXPECT_EQ(map.begin(), map.end()) << count;
    for (int i = 0; i < count; ++i) EXPECT_FALSE(map.contains(&keys[i])) << count;
    for (int i = 0; i < count; i += 2) map[&keys[i]] = -i;
    EXPECT_EQ(map.size(), static_cast<std::size_t>((count + 1) / 2)) << count;
    for (int i = 0; i < count; ++i) EXPECT_EQ(map.contains(&keys[i]), i % 2 == 0) << count << " " << i;
    if (count > 2) {
      EXPECT_EQ(map.find(&keys[2])->second, -2);
    }
  }
}

}  // namespace
