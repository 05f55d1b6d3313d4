#include "core/id_manager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace {

// Identifiers are unsigned 32-bit: a file may hold any of them, and what the
// manager hands out afterwards must differ from every one it was told of.
TEST(IdManager, NeverHandsOutAClaimedIdWhateverTheFileHeld) {
  struct Case {
    const char* name;
    std::uint32_t highest;                 // stored highest identifier
    std::vector<std::uint32_t> claimed;    // identifiers the objects carried
  };
  const Case kCases[] = {
      {"ids at and above 2^31", 3, {0x80000000u, 0x7FFFFFFFu}},
      {"stored highest just below 2^31", 0x7FFFFFFFu, {0x80000000u, 0x80000001u}},
      {"largest id claimed", 5, {0xFFFFFFFFu, 0xFFFFFFFEu}},
      {"largest id stored as highest", 0xFFFFFFFFu, {1, 2}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMVIDManager ids;
    ids.SetHighestId(c.highest);
    std::set<std::uint32_t> taken(c.claimed.begin(), c.claimed.end());
    for (std::uint32_t id : c.claimed) ids.ClaimId(id);
    for (int i = 0; i < 4; ++i) {
      const auto id = static_cast<std::uint32_t>(ids.NewId());
      if (id == 0) continue;  // none left
      EXPECT_TRUE(taken.insert(id).second) << "handed out twice: " << id;
      EXPECT_GT(id, static_cast<std::uint32_t>(c.highest));
    }
  }
}

TEST(IdManager, AtTheTopHandsOutOnlyReleasedIds) {
  CMVIDManager ids;
  ids.ClaimId(0xFFFFFFFFu);
  EXPECT_EQ(static_cast<std::uint32_t>(ids.GetHighestId()), 0xFFFFFFFFu);
  EXPECT_EQ(static_cast<std::uint32_t>(ids.NewId()), 0u);  // nothing known to be free
  ids.ReleaseId(9);
  ids.ReleaseId(12);
  ids.ClaimId(12);  // an undone deletion takes its number back
  EXPECT_EQ(static_cast<std::uint32_t>(ids.NewId()), 9u);
  EXPECT_EQ(static_cast<std::uint32_t>(ids.NewId()), 0u);
}

}  // namespace
