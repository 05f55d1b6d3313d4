#include "model/connectors/route_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using mv::RouteEngine;
using mv::RouteObstacle;
using mv::RouteRect;

void ExpectPath(const std::vector<MVDPoint>& got, const std::vector<MVDPoint>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_DOUBLE_EQ(got[i].x, want[i].x) << i;
    EXPECT_DOUBLE_EQ(got[i].y, want[i].y) << i;
  }
}

// The same points bit for bit: a shortcut must give the path the general
// search gives.
testing::AssertionResult SamePoints(const std::vector<MVDPoint>& got, const std::vector<MVDPoint>& want) {
  if (got.size() != want.size())
    return testing::AssertionFailure() << got.size() << " points where " << want.size() << " are wanted";
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got[i].x != want[i].x || got[i].y != want[i].y)
      return testing::AssertionFailure() << "point " << i << " is (" << got[i].x << ", " << got[i].y << ") where ("
                                         << want[i].x << ", " << want[i].y << ") is wanted";
  }
  return testing::AssertionSuccess();
}

// Every segment horizontal or vertical, and none passing through the
// inside of `r`.
void ExpectOrthogonalAround(const std::vector<MVDPoint>& path, const RouteRect& r) {
  for (std::size_t i = 1; i < path.size(); ++i) {
    const MVDPoint a = path[i - 1], b = path[i];
    EXPECT_TRUE(a.x == b.x || a.y == b.y) << "segment " << i << " is diagonal";
    const double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
    const double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
    const bool through = x1 > r.x0 && x0 < r.x1 && y1 > r.y0 && y0 < r.y1;
    EXPECT_FALSE(through) << "segment " << i << " crosses the obstacle";
  }
}

TEST(RouteEngine, FreeEndsMakeAThreeSegmentStep) {
  struct Case {
    const char* name;
    MVDPoint begin, end;
    std::vector<MVDPoint> want;  // end first
  };
  const Case cases[] = {
      {"taller than wide: middle segment vertical", {0, 0}, {100, 300}, {{100, 300}, {50, 300}, {50, 0}, {0, 0}}},
      {"wider than tall: middle segment horizontal", {0, 0}, {300, 100}, {{300, 100}, {300, 50}, {0, 50}, {0, 0}}},
      {"leftwards and upwards", {300, 100}, {0, 0}, {{0, 0}, {0, 50}, {300, 50}, {300, 100}}},
      {"in line: one segment", {0, 0}, {0, 200}, {{0, 200}, {0, 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RouteEngine engine;
    engine.beginPoint = c.begin;
    engine.endPoint = c.end;
    engine.area = RouteRect::Spanning(c.begin, c.end);
    engine.BuildSimpleLineSet();
    ExpectPath(engine.Solve(), c.want);
  }
}

TEST(RouteEngine, GluedEndsRouteAroundAShapeBetweenThem) {
  // Begin on the right side of A, end on the left side of B, C in between.
  RouteEngine engine;
  engine.beginPoint = {100, 50};
  engine.endPoint = {600, 50};
  const auto obstacle = [](std::int32_t id, RouteRect plain, double c) {
    RouteObstacle o;
    o.id = id;
    o.plain = plain;
    o.rect = {plain.x0 - c, plain.y0 - c, plain.x1 + c, plain.y1 + c};
    return o;
  };
  engine.obstacles = {obstacle(2, {600, 0, 700, 100}, 40), obstacle(1, {0, 0, 100, 100}, 40),
                      obstacle(3, {300, -100, 400, 200}, 40)};
  engine.endIndex = 0;
  engine.beginIndex = 1;
  engine.area = RouteRect::Spanning(engine.beginPoint, engine.endPoint);
  for (const RouteObstacle& o : engine.obstacles) engine.area.Add(o.rect);
  engine.AddEdgeLines();
  engine.AddEndChannels(false);
  engine.AddNeighbourChannels();
  engine.AddEscape(true, 3, true);
  engine.AddEscape(false, 1, true);
  const std::vector<MVDPoint> path = engine.Solve();
  ASSERT_GE(path.size(), 4u);
  EXPECT_DOUBLE_EQ(path.front().x, 600);
  EXPECT_DOUBLE_EQ(path.back().x, 100);
  ExpectOrthogonalAround(path, {300, -100, 400, 200});
  // The detour keeps the clearance: it runs along the clearance edges.
  bool above = false, below = false;
  for (const MVDPoint& p : path) {
    above = above || p.y <= -140;
    below = below || p.y >= 240;
  }
  EXPECT_TRUE(above || below);
}

TEST(RouteEngine, NoLinkingLinesGiveTheStraightLine) {
  RouteEngine engine;
  engine.beginPoint = {0, 0};
  engine.endPoint = {100, 50};
  engine.area = RouteRect::Spanning(engine.beginPoint, engine.endPoint);
  EXPECT_FALSE((engine.BuildNodes(), engine.Search()));
  ExpectPath(engine.PathPoints(), {{100, 50}, {0, 0}});
}

TEST(RouteEngine, AnEscapeStartingOnTheBorderBecomesTheWholeEdge) {
  RouteEngine engine;
  engine.beginPoint = {100, 50};
  engine.endPoint = {0, 0};
  RouteObstacle own;
  own.rect = own.plain = {60, 0, 100, 100};
  engine.obstacles = {own};
  engine.beginIndex = 0;
  engine.area = {0, 0, 100, 100};
  engine.AddEscape(true, 3, true);
  ASSERT_EQ(engine.lines.size(), 1u);
  const mv::RouteLine& l = engine.lines[0];
  EXPECT_TRUE(l.vertical);
  EXPECT_EQ(l.x0, 100);
  EXPECT_EQ(l.y0, 0);
  EXPECT_EQ(l.y1, 100);
}

TEST(RouteEngine, EdgeLinesStopAtNeighboursAndDirectionsFollowTheAngle) {
  RouteEngine engine;
  engine.area = {0, 0, 1000, 1000};
  RouteObstacle a, b;
  a.rect = a.plain = {100, 100, 200, 200};
  b.rect = b.plain = {400, 50, 500, 300};  // crosses a's top and bottom lines
  engine.obstacles = {a, b};
  engine.AddEdgeLines();
  // a's top edge runs from the area's left to b's left side.
  const auto top = std::find_if(engine.lines.begin(), engine.lines.end(),
                                [](const mv::RouteLine& l) { return !l.vertical && l.y0 == 100; });
  ASSERT_NE(top, engine.lines.end());
  EXPECT_EQ(top->x0, 0);
  EXPECT_EQ(top->x1, 400);

  struct Case {
    double dx, dy;
    int want;
  };
  for (const Case& c : {Case{1, 0, 3}, Case{0, 1, 4}, Case{-1, 0, 1}, Case{0, -1, 2}, Case{1, 1, 4}, Case{-1, 1, 1}}) {
    EXPECT_EQ(mv::DirectionOfVector(c.dx, c.dy), c.want) << c.dx << "," << c.dy;
  }
}

// Solve takes ends joined by one line as the path without building nodes;
// that must be the path the search finds. Random line sets on a small grid
// (ends often aligned, lines often through them, -0 among the coordinates)
// are solved both ways.
TEST(RouteEngine, EndsJoinedDirectlyGiveTheSearchsPath) {
  std::uint32_t seed = 2024;
  const auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
  };
  const auto coordinate = [&] {
    const int v = next(6);
    return v == 5 ? -0.0 : 10.0 * v;
  };
  const std::uint8_t kinds[] = {mv::kRouteEdge, mv::kRouteChannel, mv::kRouteTrunk, mv::kRouteKept,
                                mv::kRouteEscape};
  int direct = 0, searched = 0;
  for (int trial = 0; trial < 3000; ++trial) {
    RouteEngine engine;
    engine.beginPoint = {coordinate(), coordinate()};
    engine.endPoint = {next(2) ? engine.beginPoint.x : coordinate(), next(2) ? engine.beginPoint.y : coordinate()};
    engine.area = {-10, -10, 60, 60};
    for (int n = next(7); n > 0; --n) {
      const double at = next(3) == 0 ? (next(2) ? engine.beginPoint.x : engine.beginPoint.y) : coordinate();
      const double a = coordinate(), b = coordinate();
      const std::uint8_t kind = kinds[next(5)];
      engine.lines.push_back(next(2) ? mv::RouteLine::Make(at, a, at, b, kind) : mv::RouteLine::Make(a, at, b, at, kind));
    }
    RouteEngine general = engine;
    general.BuildNodes();
    (void)general.Search();
    (engine.EndsJoinDirectly() ? direct : searched) += 1;
    const std::vector<MVDPoint> got = engine.Solve(), want = general.PathPoints();
    ASSERT_TRUE(SamePoints(got, want)) << "trial " << trial;
  }
  EXPECT_GT(direct, 100) << "ends joined directly";
  EXPECT_GT(searched, 100) << "ends the search joins";
}

// The wave search told plainly: every node tried against every other in
// index order, the nodes sharing x before those sharing y, and the line
// through two nodes the first of the list holding both.
std::vector<MVDPoint> PlainSearchPath(const RouteEngine& built) {
  std::vector<mv::RouteNode> nodes = built.nodes;
  const auto lineThrough = [&](const mv::RouteNode& r, const mv::RouteNode& p) -> const mv::RouteLine* {
    for (const mv::RouteLine& l : built.lines) {
      if (r.x == p.x && l.vertical && l.x0 == r.x && std::min(r.y, p.y) >= l.y0 && std::max(r.y, p.y) <= l.y1) return &l;
    }
    if (r.x == p.x) return nullptr;
    for (const mv::RouteLine& l : built.lines) {
      if (r.y == p.y && !l.vertical && l.y0 == r.y && std::min(r.x, p.x) >= l.x0 && std::max(r.x, p.x) <= l.x1) return &l;
    }
    return nullptr;
  };
  std::vector<int> current{0};
  for (std::int32_t c = 0; nodes[1].wave < 0; ++c) {
    std::vector<int> next;
    for (const int ri : current) {
      const mv::RouteNode r = nodes[ri];
      for (int axis = 0; axis < 2; ++axis) {
        for (int pi = 0; pi < static_cast<int>(nodes.size()); ++pi) {
          mv::RouteNode& p = nodes[pi];
          if (pi == ri || !(axis == 0 ? p.x == r.x : p.y == r.y)) continue;
          if (nodes[1].wave >= 0 && pi != 1) continue;
          if (p.wave != -1 && p.wave != c + 1) continue;
          const mv::RouteLine* line = lineThrough(r, p);
          if (line == nullptr) continue;
          const std::int32_t rank = r.rankSum + line->kind;
          const double dist = r.dist + (r.x == p.x ? std::fabs(r.y - p.y) : std::fabs(r.x - p.x));
          if (p.wave == -1) {
            p = {p.x, p.y, dist, c + 1, rank, p.index, r.index};
            next.push_back(pi);
          } else if (rank > p.rankSum || (rank == p.rankSum && dist < p.dist)) {
            p.rankSum = rank;
            p.parent = r.index;
            p.dist = dist;
          }
        }
      }
    }
    if (nodes[1].wave >= 0) break;
    if (next.empty()) return {built.endPoint, built.beginPoint};
    std::sort(next.begin(), next.end());
    current = next;
  }
  std::vector<MVDPoint> path;
  for (int at = 1; at >= 0; at = nodes[at].parent) {
    path.push_back({nodes[at].x, nodes[at].y});
    if (at == 0) break;
  }
  return path;
}

TEST(RouteEngine, SearchFindsThePlainSearchsPath) {
  std::uint32_t seed = 57;
  const auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
  };
  // Few coordinates, so that lines overlap, share places and meet the
  // ends; -0 beside 0 and values an ulp apart, as glued ends give.
  const double coordinates[] = {-10, 0, -0.0, 10, 10.000000000000002, 20, 30, 40, 50, 60};
  const auto coordinate = [&] { return coordinates[next(10)]; };
  const std::uint8_t kinds[] = {mv::kRouteEdge, mv::kRouteChannel, mv::kRouteTrunk, mv::kRouteKept,
                                mv::kRouteEscape};
  int joined = 0, unjoined = 0;
  for (int trial = 0; trial < 4000; ++trial) {
    RouteEngine engine;
    engine.beginPoint = {coordinate(), coordinate()};
    engine.endPoint = {coordinate(), coordinate()};
    engine.area = {-10, -10, 60, 60};
    for (int n = 2 + next(14); n > 0; --n) {
      const bool toEnd = next(3) == 0;
      const MVDPoint& end = next(2) ? engine.beginPoint : engine.endPoint;
      const double a = coordinate(), b = coordinate();
      const std::uint8_t kind = kinds[next(5)];
      const bool vertical = next(2);
      const double at = toEnd ? (vertical ? end.x : end.y) : coordinate();
      engine.lines.push_back(vertical ? mv::RouteLine::Make(at, a, at, b, kind) : mv::RouteLine::Make(a, at, b, at, kind));
    }
    engine.BuildNodes();
    const std::vector<MVDPoint> want = PlainSearchPath(engine);
    (engine.Search() ? joined : unjoined) += 1;
    const std::vector<MVDPoint> got = engine.PathPoints();
    ASSERT_TRUE(SamePoints(got, want)) << "trial " << trial;
  }
  EXPECT_GT(joined, 500) << "ends the search joins";
  EXPECT_GT(unjoined, 100) << "ends nothing links";
}

}  // namespace
