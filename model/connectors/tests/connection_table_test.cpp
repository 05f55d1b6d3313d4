#include "model/connectors/connection_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "core/mv_command.h"
#include "core/undo_manager.h"
#include "model/connectors/tests/connector_fixture.h"

namespace {

using mv::testing::ConnectorScene;
using Ids = std::vector<std::int32_t>;

TEST(ConnectionTable, RecordsStaySortedAndGoWhenBothEndsAreFree) {
  CMVConnectionTable table;
  // Inserted out of order, one id above 2^31 (it sorts last as unsigned).
  table.SetEndTarget(-5, 1);
  table.SetBeginTarget(30, 1);
  table.SetBeginTarget(10, 2);
  table.SetEndTarget(10, 3);
  table.SetEndTarget(20, 2);
  // Then in order, as a read page files them: after the last, then on it.
  table.SetBeginTarget(-3, 4);
  table.SetEndTarget(-3, 5);
  Ids order;
  for (const auto& e : table.Entries()) order.push_back(e.connector);
  EXPECT_EQ(order, (Ids{10, 20, 30, -5, -3}));

  struct Case {
    const char* name;
    std::int32_t connector;
    std::int32_t begin;
    std::int32_t end;
  };
  const Case kCases[] = {
      {"both ends", 10, 2, 3},
      {"end only", 20, -1, 2},
      {"begin only", 30, 1, -1},
      {"large id", -5, -1, 1},
      {"filed last", -3, 4, 5},
      {"no entry", 99, -1, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(table.GetBeginTarget(c.connector), c.begin);
    EXPECT_EQ(table.GetEndTarget(c.connector), c.end);
    EXPECT_EQ(table.HasBeginTarget(c.connector, 77), c.begin != -1);
  }

  table.ClearBeginTarget(30);
  EXPECT_EQ(table.FindEntry(30), nullptr) << "begin-only entry cleared at its begin";
  table.ClearBeginTarget(10);
  ASSERT_NE(table.FindEntry(10), nullptr) << "the end still holds";
  EXPECT_EQ(table.GetEndTarget(10), 3);
  // Ids without an entry change nothing.
  table.ClearEndTarget(99);
  table.Reverse(99, nullptr);
  table.RemoveEntry(98);
  EXPECT_EQ(table.Entries().size(), 4u);
  EXPECT_EQ(table.GetEndTarget(20), 2);
}

TEST(ConnectionTable, GluedShapeQueries) {
  CMVConnectionTable table;
  // 10: 1 -> 2, 11: 2 -> 1, 12: 1 -> 3, 13: 3 -> (free), 14: (free) -> 1
  table.SetBeginTarget(12, 1);
  table.SetEndTarget(12, 3);
  table.SetBeginTarget(11, 2);
  table.SetEndTarget(11, 1);
  table.SetBeginTarget(10, 1);
  table.SetEndTarget(10, 2);
  table.SetBeginTarget(13, 3);
  table.SetEndTarget(14, 1);

  EXPECT_EQ(table.FindConnectorBetween(2, 1), 10) << "either direction, smallest id";
  EXPECT_EQ(table.FindConnectorBetween(3, 1), 12);
  EXPECT_EQ(table.FindConnectorBetween(2, 3), -1);
  struct Case {
    const char* name;
    std::int32_t object;
    Ids from, to, neighbours;
    bool glued;
  };
  const Case kCases[] = {
      {"hub", 1, {10, 12}, {11, 14}, {2, 2, 3}, true},
      {"leaf", 2, {11}, {10}, {1, 1}, true},
      {"free end does not count", 3, {13}, {12}, {1}, true},
      {"unknown", 9, {}, {}, {}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Ids from, to, neighbours;
    table.CollectConnectorsFrom(c.object, from);
    table.CollectConnectorsTo(c.object, to);
    table.CollectNeighbours(c.object, neighbours);
    EXPECT_EQ(from, c.from);
    EXPECT_EQ(to, c.to);
    EXPECT_EQ(neighbours, c.neighbours);
    EXPECT_EQ(table.IsGlued(c.object), c.glued);
  }

  // Obstacles: kept once, cleared, absent without an entry.
  table.AddObstacle(10, 7);
  table.AddObstacle(10, 7);
  table.AddObstacle(10, 8);
  table.AddObstacle(99, 7);
  ASSERT_NE(table.GetObstacleList(10), nullptr);
  EXPECT_EQ(*table.GetObstacleList(10), (Ids{7, 8}));
  EXPECT_EQ(table.GetObstacleList(99), nullptr);
  table.ClearObstacleList(10);
  EXPECT_TRUE(table.GetObstacleList(10)->empty());
}

// The per-shape lookups must answer exactly what a scan of all entries does,
// through every kind of change, on a table large enough for the per-shape
// lists to hold many connectors each.
TEST(ConnectionTable, ShapeLookupsMatchAFullScanThroughChanges) {
  struct Scan {
    static Ids From(const CMVConnectionTable& t, std::int32_t o) {
      Ids list;
      for (const auto& e : t.Entries()) if (e.begin == o) list.push_back(e.connector);
      return list;
    }
    static Ids To(const CMVConnectionTable& t, std::int32_t o) {
      Ids list;
      for (const auto& e : t.Entries()) if (e.end == o) list.push_back(e.connector);
      return list;
    }
    static Ids Neighbours(const CMVConnectionTable& t, std::int32_t o) {
      Ids list;
      for (const auto& e : t.Entries()) {
        if (e.begin == o && e.end != -1) list.push_back(e.end);
        else if (e.end == o && e.begin != -1) list.push_back(e.begin);
      }
      return list;
    }
    static std::int32_t Between(const CMVConnectionTable& t, std::int32_t a, std::int32_t b) {
      for (const auto& e : t.Entries()) {
        if ((e.begin == a && e.end == b) || (e.begin == b && e.end == a)) return e.connector;
      }
      return -1;
    }
  };
  constexpr std::int32_t kObjects = 60;
  const auto check = [](const CMVConnectionTable& table, const char* phase) {
    SCOPED_TRACE(phase);
    for (std::int32_t o = 0; o <= kObjects; ++o) {
      SCOPED_TRACE(o);
      Ids from, to, neighbours;
      table.CollectConnectorsFrom(o, from);
      table.CollectConnectorsTo(o, to);
      table.CollectNeighbours(o, neighbours);
      ASSERT_EQ(from, Scan::From(table, o));
      ASSERT_EQ(to, Scan::To(table, o));
      ASSERT_EQ(neighbours, Scan::Neighbours(table, o));
      ASSERT_EQ(table.IsGlued(o), !from.empty() || !to.empty());
      for (std::int32_t other = 0; other <= kObjects; other += 7) {
        ASSERT_EQ(table.FindConnectorBetween(o, other), Scan::Between(table, o, other)) << other;
      }
    }
  };

  CMVConnectionTable table;
  std::mt19937 random(32);
  const auto object = [&] { return static_cast<std::int32_t>(random() % kObjects); };
  // Connector ids come in shuffled, some above 2^31 (negative as signed), so
  // the lists must keep the unsigned order; a few connectors loop to one shape.
  Ids connectors;
  for (std::int32_t i = 0; i < 3000; ++i) connectors.push_back(i % 5 == 0 ? -1000 - i : 1000 + i);
  std::shuffle(connectors.begin(), connectors.end(), random);
  for (std::int32_t c : connectors) {
    const std::int32_t b = object();
    if (random() % 4 != 0) table.SetBeginTarget(c, b);
    if (random() % 4 != 0) table.SetEndTarget(c, random() % 20 == 0 ? b : object());
  }
  check(table, "built");

  // Re-gluing, freeing ends, removing, reversing.
  for (std::int32_t c : connectors) {
    switch (random() % 6) {
      case 0: table.SetBeginTarget(c, object()); break;
      case 1: table.SetEndTarget(c, object()); break;
      case 2: table.ClearBeginTarget(c); break;
      case 3: table.ClearEndTarget(c); break;
      case 4: table.RemoveConnector(c); break;
      default: table.Reverse(c, nullptr); break;
    }
  }
  check(table, "edited");

  // Shapes leave: nothing may still name them, the rest stays as it was.
  for (std::int32_t o = 0; o < kObjects; o += 3) table.ForgetObject(o, nullptr);
  for (std::int32_t o = 0; o < kObjects; o += 3) EXPECT_FALSE(table.IsGlued(o)) << o;
  check(table, "shapes forgotten");

  // Empty again, then rebuilt: nothing stale survives in the lookups.
  for (std::int32_t c : connectors) table.RemoveEntry(c);
  EXPECT_TRUE(table.Entries().empty());
  check(table, "emptied");
  for (std::int32_t c : connectors) table.SetEndTarget(c, object());
  check(table, "rebuilt");
}

TEST(ConnectionTable, ReverseSwapsTargetsAndSidesAndUndoes) {
  CMVConnectionTable table;
  table.SetBeginTarget(10, 1);
  table.SetEndTarget(10, 2);
  table.SetBeginSide(10, CMVConnectionTable::kSideBottom);
  table.SetBeginTarget(11, 5);
  EXPECT_EQ(table.GetEndSide(10), CMVConnectionTable::kSideNone) << "a new side entry leaves the other side open";

  CMVUndoManager undo;
  undo.Begin();
  table.Reverse(10, &undo);
  ASSERT_TRUE(undo.End());
  EXPECT_EQ(table.GetBeginTarget(10), 2);
  EXPECT_EQ(table.GetEndTarget(10), 1);
  EXPECT_EQ(table.GetBeginSide(10), CMVConnectionTable::kSideNone);
  EXPECT_EQ(table.GetEndSide(10), CMVConnectionTable::kSideBottom);
  EXPECT_EQ(table.GetBeginTarget(11), 5) << "other entries untouched";

  MVUndoGroup& group = *undo.TakeForUndo();
  ASSERT_EQ(group.size(), 1u);
  EXPECT_EQ(group.front()->GetType(), CMVConnectionTable::kCmdReverse);
  CMVUndoManager redo;
  redo.Begin();
  ASSERT_TRUE(table.ApplyCommand(*group.front(), &redo));
  ASSERT_TRUE(redo.End());
  EXPECT_EQ(table.GetBeginTarget(10), 1);
  EXPECT_EQ(table.GetBeginSide(10), CMVConnectionTable::kSideBottom);
  EXPECT_EQ(redo.CurrentGroup()->size(), 1u) << "the inverse went to the redo list";
  EXPECT_FALSE(table.ApplyCommand(CMVCommand(199, nullptr, 0), nullptr));
}

// Sides arrive in recalculation order, not identifier order; each connector
// keeps its own, whatever came before or after it (negative ids, which the
// table orders as unsigned, included).
TEST(ConnectionTable, SidesStoredOutOfOrderStayWithTheirConnectors) {
  CMVConnectionTable table;
  const std::vector<std::int32_t> ids = {500, 3, -7, 1000000, 42, 2, -1000000, 999, 4};
  const auto sideOf = [](std::int32_t id, bool begin) {
    return static_cast<int>((static_cast<std::uint32_t>(id) + (begin ? 0 : 1)) % 4);
  };
  for (std::int32_t id : ids) table.SetEndSide(id, sideOf(id, false));
  for (auto it = ids.rbegin(); it != ids.rend(); ++it) table.SetBeginSide(*it, sideOf(*it, true));
  table.SetBeginSide(3, CMVConnectionTable::kSideNone);  // restored undecided
  for (std::int32_t id : ids) {
    SCOPED_TRACE(id);
    EXPECT_EQ(table.GetBeginSide(id), id == 3 ? CMVConnectionTable::kSideNone : sideOf(id, true));
    EXPECT_EQ(table.GetEndSide(id), sideOf(id, false));
  }
  EXPECT_EQ(table.GetBeginSide(5), CMVConnectionTable::kSideNone) << "never stored";
  table.Reverse(42, nullptr);
  EXPECT_EQ(table.GetBeginSide(42), sideOf(42, false));
  EXPECT_EQ(table.GetEndSide(42), sideOf(42, true));
  EXPECT_EQ(table.GetBeginSide(500), sideOf(500, true)) << "a neighbour untouched by the reverse";
}
// Side choice over real shapes: boxes of 40 x 20 by their top-left corners.
TEST(ConnectionTable, ChoosesSidesLikeATreeDrawing) {
  ConnectorScene scene;
  CMVConnectionTable& table = scene.document.table;
  CMVShape& top = scene.AddBox(1, 200, 0, 40, 20);
  scene.AddBox(2, 100, 100, 40, 20);
  scene.AddBox(3, 200, 100, 40, 20);
  scene.AddBox(4, 230, 100, 40, 20);  // below, partly right of the top box
  for (std::int32_t i = 0; i < 3; ++i) {
    CMVConnector& c = scene.AddConnector(10 + i);
    c.PlaceAndGlueBegin(0, 0, 10, 10, CMVGlueTarget{});
    table.SetBeginTarget(10 + i, 1);
    table.SetEndTarget(10 + i, 2 + i);
  }
  for (std::int32_t id : {10, 11, 12}) {
    SCOPED_TRACE(id);
    EXPECT_EQ(table.ChooseBeginSide(id), CMVConnectionTable::kSideBottom);
    EXPECT_EQ(table.ChooseEndSide(id), CMVConnectionTable::kSideTop);
  }

  // A side once chosen holds after the shapes moved, until it is stored anew.
  scene.MoveTo(top, 220, 400);
  EXPECT_EQ(table.ChooseBeginSide(10), CMVConnectionTable::kSideBottom);
  table.SetBeginSide(10, CMVConnectionTable::kSideNone);
  EXPECT_EQ(table.ChooseBeginSide(10), CMVConnectionTable::kSideTop) << "now everything lies above";

  // Without an entry, or with a target that cannot be found: undecided, not stored.
  EXPECT_EQ(table.ChooseBeginSide(50), CMVConnectionTable::kSideNone);
  table.SetBeginTarget(51, 1);
  table.SetEndTarget(51, 99);
  EXPECT_EQ(table.ChooseEndSide(51), CMVConnectionTable::kSideNone);
  EXPECT_EQ(table.GetEndSide(51), CMVConnectionTable::kSideNone);
}

TEST(ConnectionTable, NearestSidesForAFreeEndAndForOverlappingShapes) {
  ConnectorScene scene;
  CMVConnectionTable& table = scene.document.table;
  scene.AddBox(1, 100, 100, 40, 20);  // side midpoints: bottom (120,120) left (100,110) right (140,110) top (120,100)
  scene.AddBox(2, 135, 95, 40, 20);   // overlaps box 1; its left side is nearest to box 1's right
  scene.AddBox(3, 300, 300, 40, 20);
  struct Case {
    const char* name;
    MVDPoint freeEnd;
    int side;
  };
  const Case kCases[] = {
      {"right of the box", {200, 112}, CMVConnectionTable::kSideRight},
      {"above", {121, 40}, CMVConnectionTable::kSideTop},
      {"tie between bottom and left goes to bottom", {105, 125}, CMVConnectionTable::kSideBottom},
      {"left", {20, 110}, CMVConnectionTable::kSideLeft},
  };
  std::int32_t id = 20;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    CMVConnector& line = scene.AddConnector(id);
    line.PlaceAndGlueBegin(120, 110, c.freeEnd.x, c.freeEnd.y, CMVGlueTarget{});
    table.SetBeginTarget(id, 1);
    EXPECT_EQ(table.ChooseBeginSide(id), c.side);
    ++id;
  }

  // Overlapping shapes join through their nearest sides, whatever else leaves
  // the begin shape.
  table.SetBeginTarget(40, 1);
  table.SetEndTarget(40, 2);
  table.SetBeginTarget(41, 1);
  table.SetEndTarget(41, 3);
  EXPECT_EQ(table.ChooseBeginSide(40), CMVConnectionTable::kSideRight);
  EXPECT_EQ(table.ChooseEndSide(40), CMVConnectionTable::kSideLeft);
}

}  // namespace
