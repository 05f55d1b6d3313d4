#include "model/connectors/nearby_connectors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <set>
#include <tuple>
#include <utility>
#include <vector>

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
    // A list that holds some of them already, last first, keeps those once
    // and in place.
    std::vector<CMVSmartConnector*> held(expected.rbegin(), expected.rbegin() + (expected.size() + 1) / 2);
    std::vector<CMVSmartConnector*> want = held;
    for (CMVSmartConnector* other : expected)
      if (std::find(held.begin(), held.end(), other) == held.end()) want.push_back(other);
    c.CollectNearbyConnectors(held);
    EXPECT_EQ(held, want) << "connector " << c.GetObjectIdValue() << " with a list held";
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

// Connectors that are all points when the index opens, as a drawing read
// before its connectors' extents are made, then take their lengths one at a
// time between questions, as each settles: a connector is found at the
// bounds it has when asked, not those it was first filed with.
TEST_F(NearbyConnectors, AnswerAsThePageWalkWhilePointsGrowOneByOne) {
  struct Grown {
    CMVSmartConnector* connector;
    MVDRect ends;
    std::vector<CMVRoutePoint> route;
  };
  std::vector<Grown> grown;
  for (std::size_t i = 0; i < scene.connectors.size(); ++i) {
    CMVSmartConnector& c = *scene.connectors[i];
    const CMVEndPointCells& e = *c.GetEndPointCells();
    grown.push_back({&c, MVDRect(e.beginX.GetDouble(), e.beginY.GetDouble(), e.endX.GetDouble(), e.endY.GetDouble()),
                     c.GetRoute()});
    c.PlaceAndGlueBegin(grown.back().ends.left, grown.back().ends.top, grown.back().ends.left,
                        grown.back().ends.top, CMVGlueTarget{});
    c.SetRoute({c.GetRoute().front(), c.GetRoute().front()});
    const MVDRect point = c.GetPageBounds();
    ASSERT_LT(std::max(point.Width(), point.Height()), 50) << "connector " << i << " is about a point";
  }
  NearbyConnectorIndex index(scene.page);
  ExpectSameAnswers(scene, "all points");
  for (std::size_t i = 0; i < grown.size(); ++i) {
    auto& [c, ends, route] = grown[i];
    c->PlaceAndGlueBegin(ends.left, ends.top, ends.right, ends.bottom, CMVGlueTarget{});
    c->SetRoute(route);
    std::vector<CMVSmartConnector*> found;
    c->CollectNearbyConnectors(found);
    EXPECT_EQ(found, Walked(scene, *c)) << "connector " << i << " at its grown bounds";
    if (i % 16 == 0) ExpectSameAnswers(scene, "while growing");
  }
  ExpectSameAnswers(scene, "all grown");
}

void SettleRoute(CMVSmartConnector& c) {
  std::vector<MVDPoint> ignored;
  c.GetRoutePolyline(ignored);
  c.RecalcBounds();
}

// Every connector records its crossings in turn, as the recalculation after
// a load has them do; then the scene as a list of numbers: per connector its
// page bounds, per route point its crossings and jump shapes.
std::vector<double> JumpsRecorded(SmartScene& scene) {
  for (const auto& c : scene.connectors) c->UpdateLineJumps();
  std::vector<double> out;
  for (const auto& c : scene.connectors) {
    const MVDRect r = c->GetPageBounds();
    out.insert(out.end(), {-1.0, r.left, r.top, r.right, r.bottom});
    for (const CMVRoutePoint& p : c->GetRoute()) {
      for (const CMVLineJump& j : p.Jumps()) out.insert(out.end(), {j.x, j.y, static_cast<double>(j.id)});
      for (const CMVJumpShape& s : p.JumpShapes()) out.insert(out.end(), {s.x, s.y, s.width});
    }
  }
  return out;
}

std::size_t JumpCount(const SmartScene& scene) {
  std::size_t count = 0;
  for (const auto& c : scene.connectors)
    for (const CMVRoutePoint& p : c->GetRoute()) count += p.Jumps().size();
  return count;
}

// Scenes where a grid could lose a crossing, each with the crossings it
// holds: the index must find what the page walk finds.
TEST(NearbyConnectorJumps, TheIndexFindsEveryCrossingThePageWalkFinds) {
  struct Scene {
    const char* name;
    double jumpSize;
    std::size_t jumps;
    void (*build)(SmartScene&);
  };
  const Scene scenes[] = {
      {"bounds that only touch along an edge and at a corner", 20, 0,
       [](SmartScene& s) {
         CMVSmartConnector& a = s.AddFree(10, 0, 100, 400, 100);
         a.RecalcBounds();
         const MVDRect r = a.GetPageBounds();
         // Vertical ones laid against a's right edge, its bottom edge and
         // its bottom right corner.
         const std::pair<bool, bool> against[] = {{true, false}, {false, true}, {true, true}};
         std::int32_t id = 20;
         for (const auto& [right, below] : against) {
           CMVSmartConnector& v = s.AddFree(id++, 1000, 1000, 1000, 1200);
           v.RecalcBounds();
           const MVDRect q = v.GetPageBounds();
           v.MoveBy({right ? r.right - q.left : r.left + 100 - q.left, below ? r.bottom - q.top : r.top - 50 - q.top},
                    nullptr);
           SettleRoute(v);
           const MVDRect moved = v.GetPageBounds();
           if (right) {
             EXPECT_EQ(moved.left, r.right) << "the bounds touch across";
           }
           if (below) {
             EXPECT_EQ(moved.top, r.bottom) << "the bounds touch down";
           }
         }
       }},
      {"zero-width and zero-height bounds crossing", 0, 12,
       [](SmartScene& s) {
         for (int i = 0; i < 4; ++i) {
           CMVSmartConnector& h = s.AddFree(10 + i, 0, 100 + 100 * i, 600, 100 + 100 * i);
           h.SetLineWeight(nullptr, 0);
           h.RecalcBounds();
         }
         for (int i = 0; i < 3; ++i) {
           CMVSmartConnector& v = s.AddFree(30 + i, 150 + 150 * i, 0, 150 + 150 * i, 700);
           v.SetLineWeight(nullptr, 0);
           v.RecalcBounds();
         }
       }},
      {"one long connector crossing many short ones over many cells", 20, 90,
       [](SmartScene& s) {
         // Short ones set the cell size; the long ones cross every column
         // and every row of the grid.
         for (int i = 0; i < 60; ++i) s.AddFree(100 + i, 100 + 200 * i, 0, 100 + 200 * i, 150).RecalcBounds();
         for (int i = 0; i < 30; ++i) s.AddFree(200 + i, 0, 300 + 200 * i, 150, 300 + 200 * i).RecalcBounds();
         s.AddFree(10, 0, 75, 12000, 75).RecalcBounds();
         s.AddFree(11, 75, 200, 75, 6400).RecalcBounds();
       }},
  };
  for (const Scene& row : scenes) {
    SCOPED_TRACE(row.name);
    SmartScene walked, indexed;
    walked.document.jumpSize = indexed.document.jumpSize = row.jumpSize;
    row.build(walked);
    row.build(indexed);
    const std::vector<double> expected = JumpsRecorded(walked);
    NearbyConnectorIndex index(indexed.page);
    EXPECT_EQ(JumpsRecorded(indexed), expected);
    EXPECT_EQ(JumpCount(indexed), row.jumps);
    ExpectSameAnswers(indexed, "neighbours after the jumps");
  }
}

// A crossing as recorded: the connector whose segment jumps, the segment
// (by its end point), where, and the connector jumped over.
using Crossing = std::tuple<std::int32_t, std::size_t, double, double, std::int32_t>;

// Every crossing of every pair of routes, segment by segment: a vertical and
// a horizontal one cross strictly inside both, and the segment of the
// jumping orientation has room for a jump on either side.
// Segments are compared on the page, through each connector's placement
// and owners, and a crossing is kept in the jumping connector's parent space.
std::set<Crossing> AllPairsCrossings(const SmartScene& scene) {
  const double g = scene.document.jumpSize;
  const bool verticalJumps = scene.document.jumpDirection == 1;
  const auto onPage = [](const CMVSmartConnector& c) {
    std::vector<MVDPoint> points;
    for (const CMVRoutePoint& p : c.GetRoute()) points.push_back(c.LocalToWorld(c.ParentToLocal({p.x, p.y})));
    return points;
  };
  std::set<Crossing> out;
  for (const auto& a : scene.connectors) {
    for (const auto& b : scene.connectors) {
      if (a == b) continue;
      const std::vector<CMVRoutePoint>& ra = a->GetRoute();
      const std::vector<CMVRoutePoint>& rb = b->GetRoute();
      const std::vector<MVDPoint> pa = onPage(*a), pb = onPage(*b);
      for (std::size_t i = 1; i < ra.size(); ++i) {
        // a's segment jumps: it has the jumping orientation, b's the other.
        if (ra[i].IsVertical() != verticalJumps) continue;
        for (std::size_t k = 1; k < rb.size(); ++k) {
          if (rb[k].IsVertical() == verticalJumps) continue;
          const MVDPoint &v0 = verticalJumps ? pa[i - 1] : pb[k - 1], &v1 = verticalJumps ? pa[i] : pb[k];
          const MVDPoint &h0 = verticalJumps ? pb[k - 1] : pa[i - 1], &h1 = verticalJumps ? pb[k] : pa[i];
          const double x = v0.x, y = h0.y;
          const double vy0 = std::min(v0.y, v1.y), vy1 = std::max(v0.y, v1.y);
          const double hx0 = std::min(h0.x, h1.x), hx1 = std::max(h0.x, h1.x);
          if (!(y > vy0 && y < vy1 && x > hx0 && x < hx1)) continue;
          const bool room = verticalJumps ? (y - vy0 > g && vy1 - y > g) : (x - hx0 > g && hx1 - x > g);
          if (!room) continue;
          const MVDPoint at = a->LocalToParent(a->WorldToLocal({x, y}));
          out.insert({a->GetObjectIdValue(), i, at.x, at.y, b->GetObjectIdValue()});
        }
      }
    }
  }
  return out;
}

std::set<Crossing> RecordedCrossings(const SmartScene& scene) {
  std::set<Crossing> out;
  for (const auto& c : scene.connectors) {
    const std::vector<CMVRoutePoint>& route = c->GetRoute();
    for (std::size_t i = 0; i < route.size(); ++i)
      for (const CMVLineJump& j : route[i].Jumps()) out.insert({c->GetObjectIdValue(), i, j.x, j.y, j.id});
  }
  return out;
}

// Random staircase routes on a coarse grid, so that segments cross, touch,
// overlap and end on one another: what the search records, with the index
// open or not, is what comparing every pair of segments finds. Placed
// connectors, some of them flipped, have pins and local pins that do not
// cancel exactly: a route's page points differ from its own in the last
// bits.
TEST(NearbyConnectorJumps, CrossingsAreThoseOfAnAllPairsSearch) {
  struct Setting {
    std::int32_t direction;
    double jumpSize;
    bool indexed;
    bool placed;
  };
  const Setting settings[] = {{2, 20, true, false}, {2, 20, false, false}, {1, 20, true, false},
                              {1, 0, true, false},  {2, 0, false, false},  {1, 45, true, false},
                              {2, 20, true, true},  {1, 20, false, true},  {1, 0, true, true}};
  std::uint32_t seed = 2024;
  const auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
  };
  for (const Setting& setting : settings) {
    for (int round = 0; round < 4; ++round) {
      SCOPED_TRACE(::testing::Message() << "direction " << setting.direction << " jump " << setting.jumpSize
                                        << (setting.indexed ? " indexed" : " walked")
                                        << (setting.placed ? " placed" : "") << " round " << round);
      SmartScene scene;
      scene.document.jumpDirection = setting.direction;
      scene.document.jumpSize = setting.jumpSize;
      for (std::int32_t id = 10; id < 40; ++id) {
        double x = 10.0 * next(60), y = 10.0 * next(60);
        std::vector<CMVRoutePoint> route{CMVRoutePoint{x, y, 0}};
        bool across = next(2) == 0;
        for (int legs = 1 + next(4); legs > 0; --legs, across = !across) {
          const double step = 10.0 * (next(41) - 20);
          (across ? x : y) += step == 0 ? 10 : step;
          route.push_back(CMVRoutePoint{x, y, 0});
        }
        CMVSmartConnector& c = scene.AddSmart(id);
        if (setting.placed) {
          // Shifts of the routes' size with fractions: a point shifted into
          // a higher binary order of magnitude and back keeps the bits it
          // lost.
          c.PinXCell().SetDouble(-0.1 * next(6000) - 1e-3 * id);
          c.PinYCell().SetDouble(-0.7 * next(1000) + 0.3);
          c.LocPinXCell().SetDouble(0.3 * next(100) + 0.01);
          c.LocPinYCell().SetDouble(-0.9 * next(100));
          c.FlipXCell().SetBool(next(2) == 0);
          c.FlipYCell().SetBool(next(2) == 0);
        }
        c.SetRoute(std::move(route));
        c.RecomputeOrientation();
      }
      const std::set<Crossing> expected = AllPairsCrossings(scene);
      std::optional<NearbyConnectorIndex> index;
      if (setting.indexed) index.emplace(scene.page);
      for (const auto& c : scene.connectors) c->UpdateLineJumps();
      EXPECT_EQ(RecordedCrossings(scene), expected);
      EXPECT_FALSE(expected.empty()) << "the routes cross somewhere";
    }
  }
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
