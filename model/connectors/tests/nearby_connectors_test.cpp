#include "model/connectors/nearby_connectors.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "model/connectors/mv_group.h"
#include "model/connectors/tests/smart_fixture.h"

namespace mv::testing {
namespace {

// What the page walk answers: every other connector whose page bounds meet.
std::vector<CMVSmartConnector*> Walked(SmartScene& scene, CMVSmartConnector& c) {
  std::vector<CMVSmartConnector*> out;
  const MVDRect mine = c.GetPageBounds();
  ForEachSmartConnector(scene.page, [&](CMVSmartConnector& other) {
    const MVDRect r = other.GetPageBounds();
    if (&other != &c && !(r.left > mine.right || r.right < mine.left || r.top > mine.bottom || r.bottom < mine.top))
      out.push_back(&other);
  });
  return out;
}

void ExpectSameAnswers(SmartScene& scene, const char* when) {
  SCOPED_TRACE(when);
  int meetings = 0;
  ForEachSmartConnector(scene.page, [&](CMVSmartConnector& c) {
    std::vector<CMVSmartConnector*> found;
    c.CollectNearbyConnectors(found);
    const std::vector<CMVSmartConnector*> expected = Walked(scene, c);
    EXPECT_EQ(found, expected) << "connector " << c.GetObjectIdValue();
    meetings += static_cast<int>(expected.size());
  });
  EXPECT_GT(meetings, 0) << "the scene has connectors that meet";
}

class NearbyConnectors : public ::testing::Test {
 protected:
  // Connectors of assorted lengths at pseudo-random places, a few long ones
  // crossing many cells, one inside a group.
  void SetUp() override {
    std::uint32_t seed = 12345;
    const auto next = [&seed](int range) {
      seed = seed * 1103515245u + 12345u;
      return static_cast<double>((seed >> 8) % static_cast<std::uint32_t>(range));
    };
    for (int i = 0; i < 80; ++i) {
      const double x = next(5000), y = next(5000);
      const double length = i % 20 == 0 ? 4000 : 50 + next(400);
      if (i % 2 == 0) AddFree(x, y, x + length, y);
      else AddFree(x, y, x, y + length);
    }
    group = CMVGroup::CreateNew(&scene.page, 900, {2500, 2500}, 1000, 1000);
    scene.page.members.push_back(group.get());
    CMVPaint& inner = group->AddPaint(CMVSmartConnector::Create(group.get(), 901), nullptr);
    grouped = inner.AsSmartConnector();
    scene.document.objects[901] = grouped;
    grouped->PlaceAndGlueBegin(100, 0, 100, 900, CMVGlueTarget{});
    Settle(*grouped);
  }

  void TearDown() override {
    grouped->RemoveFromGraph(nullptr);
    group->RemoveFromGraph(nullptr);
  }

  static void Settle(CMVSmartConnector& c) {
    std::vector<MVDPoint> ignored;
    c.GetRoutePolyline(ignored);
    c.RecalcBounds();
  }

  // Moves `c` so that the middle of its page bounds is at `to`.
  static void Centre(CMVSmartConnector& c, const MVDPoint& to) {
    const MVDRect r = c.GetPageBounds();
    c.MoveBy({to.x - (r.left + r.right) / 2, to.y - (r.top + r.bottom) / 2}, nullptr);
  }

  CMVSmartConnector& AddFree(double bx, double by, double ex, double ey) {
    CMVSmartConnector& c = scene.AddFree(nextId++, bx, by, ex, ey);
    c.RecalcBounds();
    return c;
  }

  SmartScene scene;
  std::unique_ptr<CMVGroup> group;
  CMVSmartConnector* grouped = nullptr;
  std::int32_t nextId = 10;
};

TEST_F(NearbyConnectors, AnswerAsThePageWalkWhileConnectorsMoveComeAndGo) {
  ExpectSameAnswers(scene, "without an index");
  NearbyConnectorIndex index(scene.page);
  ASSERT_EQ(NearbyConnectorIndex::For(&scene.page), &index);
  ExpectSameAnswers(scene, "first answers of the index");

  // Moved connectors are filed again, with or without fresh bounds.
  for (std::size_t i = 0; i < scene.connectors.size(); i += 3) scene.connectors[i]->MoveBy({700, -300}, nullptr);
  for (std::size_t i = 0; i < scene.connectors.size(); i += 6) scene.connectors[i]->RecalcBounds();
  ExpectSameAnswers(scene, "after moves");

  // Moved far past the grid the index was built over, connectors sit in its
  // edge cells and still meet there: a horizontal and a vertical one made to
  // cross, and others beside them.
  Centre(*scene.connectors[2], {-90000, 250000});
  Centre(*scene.connectors[3], {-90000, 250000});
  Centre(*scene.connectors[4], {-90100, 249900});
  Centre(*scene.connectors[7], {400000, -3e13});
  Centre(*scene.connectors[9], {400000, -3e13});
  ExpectSameAnswers(scene, "after moves far off the grid");
  std::vector<CMVSmartConnector*> found;
  scene.connectors[2]->CollectNearbyConnectors(found);
  EXPECT_NE(std::find(found.begin(), found.end(), scene.connectors[3].get()), found.end())
      << "the connectors crossing off the grid meet";

  // The group carries its connector along without telling it.
  group->MoveBy({-2000, 1500}, nullptr);
  ExpectSameAnswers(scene, "after the group moved");

  // A connector that joins the page, and one that leaves it.
  CMVSmartConnector& late = AddFree(100, 100, 100, 4900);
  ExpectSameAnswers(scene, "after a connector joined");
  CMVSmartConnector* gone = scene.connectors[5].get();
  scene.page.members.erase(std::find(scene.page.members.begin(), scene.page.members.end(), gone));
  gone->RemoveFromGraph(nullptr);
  scene.connectors.erase(scene.connectors.begin() + 5);
  ExpectSameAnswers(scene, "after a connector left");
  (void)late;
}

// A crowd of short connectors in the same cells, more than a cell holds in
// place; some leave the crowd from its middle and come back.
TEST_F(NearbyConnectors, AnswerAsThePageWalkInCrowdedCells) {
  std::vector<CMVSmartConnector*> crowd;
  for (int i = 0; i < 12; ++i) crowd.push_back(&AddFree(1000, 1000 + 3 * i, 1060, 1000 + 3 * i));
  NearbyConnectorIndex index(scene.page);
  ExpectSameAnswers(scene, "first answers in the crowd");

  for (std::size_t i = 1; i < crowd.size(); i += 3) {
    crowd[i]->MoveBy({700, -300}, nullptr);
    crowd[i]->RecalcBounds();
  }
  ExpectSameAnswers(scene, "after some left the crowd");

  for (std::size_t i = 1; i < crowd.size(); i += 3) {
    crowd[i]->MoveBy({-700, 300 + 1}, nullptr);
    crowd[i]->RecalcBounds();
  }
  crowd.front()->MoveBy({0, 2}, nullptr);
  crowd.front()->RecalcBounds();
  ExpectSameAnswers(scene, "after they came back");
}

// Connectors a long way apart, some beyond the range the grid is placed
// over: the grid takes larger cells instead of a cell count that grows with
// the distance, and answers as the walk does.
TEST_F(NearbyConnectors, AnswerAsThePageWalkOnASparsePage) {
  AddFree(1e8, 1e8, 1e8 + 300, 1e8);
  AddFree(1e8 + 150, 1e8 - 100, 1e8 + 150, 1e8 + 100);
  AddFree(-1e8, 3e7, -1e8, 3e7 + 200);
  AddFree(2e13, -2e13, 2e13 + 500, -2e13);
  AddFree(2e13 + 250, -2e13 - 10, 2e13 + 250, -2e13 + 10);
  NearbyConnectorIndex index(scene.page);
  ExpectSameAnswers(scene, "first answers of the index");
  Centre(*scene.connectors[0], {1e8, 1e8});
  Centre(*scene.connectors.back(), {2500, 2500});
  ExpectSameAnswers(scene, "after moves between the far places");
}

TEST_F(NearbyConnectors, OpenOnlyWhileTheBatchRuns) {
  {
    NearbyConnectorIndex index(scene.page);
    EXPECT_EQ(NearbyConnectorIndex::For(&scene.page), &index);
    EXPECT_EQ(NearbyConnectorIndex::For(group.get()), nullptr) << "an index answers for its own page only";
  }
  EXPECT_EQ(NearbyConnectorIndex::For(&scene.page), nullptr);
}

}  // namespace
}  // namespace mv::testing
