#include <gtest/gtest.h>

#include <vector>

#include "core/pasted_id_map.h"
#include "core/si_owner.h"
#include "core/si_table.h"

namespace {

class ShiftMap final : public mv::IPastedIdMap {
 public:
  std::int32_t MapPastedId(std::int32_t id) const override { return id + 100; }
};

// Records what reaches the end of the paste chain.
class RebindingOwner final : public CMVSIOwner {
 public:
  mv::Status Serialize(mv::ObjectStream&) override { return {}; }
  void RebindAfterPaste(CMVSIOwner& source) override { rebound.push_back(&source); }
  std::vector<CMVSIOwner*> rebound;
};

TEST(OwnerPasteTest, RemappingReachesRebindWithTheObjectItself) {
  RebindingOwner owner;
  ShiftMap map;
  owner.RemapPastedIds(map);
  owner.RemapPastedFormulas(map);
  EXPECT_EQ(owner.rebound, (std::vector<CMVSIOwner*>{&owner, &owner}));
}

TEST(OwnerPasteTest, OwnersWithoutRowSectionsHaveNoTables) {
  RebindingOwner owner;
  std::vector<std::unique_ptr<CMVSITable>> tables;
  EXPECT_EQ(owner.GetPropertyTable(0x40000), nullptr);
  EXPECT_FALSE(owner.ListSectionTables(tables));
  EXPECT_TRUE(tables.empty());
  owner.AttachIds(1, nullptr);  // nothing to attach: must not touch the progress
  EXPECT_TRUE(owner.rebound.empty());
}

}  // namespace
