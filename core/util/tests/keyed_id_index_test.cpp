#include "core/util/keyed_id_index.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>
#include <vector>

namespace {

// Records that hold their keys, as the graph's nodes do: numbered entries
// of a table, a key each, some of them free. The index's idea of which
// number holds which key is checked against an ordered map after random
// insertions, erasures and moves to new records: long runs, erasures that
// wrap past the table's end, growths, room reserved ahead and the index
// emptied. The index keeps keys that lie close in memory close in the
// table, so the keys are laid out as cells lie: side by side (keys of one
// step of memory share their hash), a cell apart, and spread over many
// blocks of memory.
template <class Index>
void CheckAgainstReferenceMap(const std::vector<const char*>& keys) {
  std::vector<const char*> records;  // the key each number holds
  std::vector<std::uint32_t> freed;
  const auto keyOf = [&records](std::uint32_t id) { return records[id]; };
  std::mt19937 random(11);
  Index index;
  std::map<const char*, std::uint32_t> reference;
  for (int step = 0; step < 20000; ++step) {
    const char* key = keys[random() % keys.size()];
    if (random() % 3 == 0) {
      const auto it = reference.find(key);
      ASSERT_EQ(index.Erase(key, keyOf), it != reference.end()) << "step " << step;
      if (it != reference.end()) {
        // The record is freed only after the erasure: the index reads it.
        records[it->second] = nullptr;
        freed.push_back(it->second);
        reference.erase(it);
      }
    } else if (random() % 4 == 0) {
      // Present keys are found and nothing is made; absent ones are entered.
      const auto it = reference.find(key);
      bool made = false;
      const std::uint32_t id = index.FindOrInsert(key, keyOf, [&] {
        made = true;
        records.push_back(key);
        return static_cast<std::uint32_t>(records.size() - 1);
      });
      ASSERT_EQ(made, it == reference.end()) << "step " << step;
      if (it != reference.end()) {
        ASSERT_EQ(id, it->second) << "step " << step;
      }
      reference[key] = id;
    } else if (random() % 5 == 0) {
      // The key moves to a new record, its old one keeping it.
      records.push_back(key);
      const auto id = static_cast<std::uint32_t>(records.size() - 1);
      const auto it = reference.find(key);
      ASSERT_EQ(index.Exchange(key, keyOf, id), it == reference.end() ? index.kNone : it->second) << "step " << step;
      reference[key] = id;
    } else if (!reference.contains(key)) {
      std::uint32_t id;
      if (!freed.empty() && random() % 2 == 0) {
        id = freed.back();
        freed.pop_back();
        records[id] = key;
      } else {
        id = static_cast<std::uint32_t>(records.size());
        records.push_back(key);
      }
      index.Insert(key, id, keyOf);
      reference[key] = id;
    }
    if (step % 501 == 0) index.reserve(index.size() + random() % 400, keyOf);
    if (step % 1503 == 0) index.shrink_to_fit(keyOf);
    if (step % 2503 == 2502) {
      // Emptied, with its room kept or freed: the entries go, the records stay.
      if (step % 2 == 0) {
        index.Recycle();
      } else {
        index.clear();
      }
      reference.clear();
    }
    ASSERT_EQ(index.size(), reference.size()) << "step " << step;
    if (step % 97 != 0) continue;
    for (const char* key : keys) {
      const auto expected = reference.find(key);
      ASSERT_EQ(index.Find(key, keyOf), expected == reference.end() ? index.kNone : expected->second)
          << "step " << step;
    }
    std::set<std::uint32_t> visited;
    index.ForEach([&](std::uint32_t id) { EXPECT_TRUE(visited.insert(id).second); });
    std::set<std::uint32_t> live;
    for (const auto& entry : reference) live.insert(entry.second);
    ASSERT_EQ(visited, live) << "step " << step;
  }
}

TEST(KeyedIdIndex, AgreesWithAReferenceMap) {
  // Keys `apart` bytes from each other in one buffer.
  struct Layout {
    const char* name;
    std::size_t count;
    std::size_t apart;
  };
  const Layout layouts[] = {
      {"side by side", 300, 1}, {"an int apart", 300, sizeof(int)}, {"a cell apart", 300, 24},
      {"over many blocks", 600, 1000},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    std::vector<char> memory(layout.count * layout.apart);
    std::vector<const char*> keys;
    for (std::size_t i = 0; i < layout.count; ++i) keys.push_back(&memory[i * layout.apart]);
    CheckAgainstReferenceMap<mv::KeyedIdIndex<const char*>>(keys);
    if (HasFatalFailure()) return;
    // Filled to 3/4 before growing, as the graph's queue index is.
    CheckAgainstReferenceMap<mv::KeyedIdIndex<const char*, 6>>(keys);
    if (HasFatalFailure()) return;
    // Four-byte slots, as the graph's node index: two bits of the hash,
    // so that most probes of a run read the records they pass.
    CheckAgainstReferenceMap<mv::KeyedIdIndex<const char*, 6, 2>>(keys);
    if (HasFatalFailure()) return;
  }
}

}  // namespace

// An index fitted once its batch is done takes the room of 7/8 whatever its
// growth limit, and keeps finding its entries and taking new ones.
template <class Index>
void CheckFittedRoom(std::size_t slotBytes) {
  constexpr std::size_t kCount = 7000;
  std::vector<char> memory(kCount * 24);
  std::vector<const char*> records;
  const auto keyOf = [&records](std::uint32_t id) { return records[id]; };
  Index index;
  index.reserve(2 * kCount, keyOf);
  for (std::size_t i = 0; i < kCount; ++i) {
    records.push_back(&memory[i * 24]);
    index.Insert(records.back(), static_cast<std::uint32_t>(i), keyOf);
  }
  index.shrink_to_fit(keyOf);
  EXPECT_EQ(index.GetBytes(), (kCount + kCount / 7 + 1) * slotBytes);
  records.push_back(&memory[1]);
  index.Insert(records.back(), static_cast<std::uint32_t>(kCount), keyOf);
  for (std::uint32_t id = 0; id < records.size(); ++id) ASSERT_EQ(index.Find(records[id], keyOf), id);
}

TEST(KeyedIdIndex, FitsToSevenEighthsWhateverItsGrowthLimit) {
  CheckFittedRoom<mv::KeyedIdIndex<const char*>>(8);
  CheckFittedRoom<mv::KeyedIdIndex<const char*, 6>>(8);
  CheckFittedRoom<mv::KeyedIdIndex<const char*, 6, 2>>(4);
}
