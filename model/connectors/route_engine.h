// The orthogonal line-search router behind smart connectors, on page
// coordinates only: candidate lines (obstacle edges, channels between
// obstacles, escapes from the ends, kept user segments), nodes at their
// crossings, and a wave search that finds the path with the fewest
// segments, then the highest rank sum of the lines it uses, then the
// shortest length. The connector gathers the obstacles and ends
// (smart_connector_route.cpp); this file knows nothing of the model.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/geometry.h"

namespace mv {

// An axis-aligned rectangle as the router reads it: x0 <= x1, y0 <= y1.
struct RouteRect {
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;

  // Rectangles that only touch intersect.
  bool Intersects(const RouteRect& o) const { return !(x0 > o.x1 || x1 < o.x0 || y0 > o.y1 || y1 < o.y0); }
  bool Contains(const MVDPoint& p, double tolerance = 1e-8) const {
    return p.x >= x0 - tolerance && p.x <= x1 + tolerance && p.y >= y0 - tolerance && p.y <= y1 + tolerance;
  }
  void Add(const MVDPoint& p);
  void Add(const RouteRect& r);
  static RouteRect Spanning(const MVDPoint& a, const MVDPoint& b);
  // One rectangle contains the other, edges included.
  static bool Nested(const RouteRect& a, const RouteRect& b);
};

// A shape the route keeps clear of: its rectangle widened by the document's
// clearance, and its plain bounds.
struct RouteObstacle {
  std::int32_t id = -1;
  bool excluded = false;  // routed through: no edges, no clipping, no blocking
  RouteRect rect;
  RouteRect plain;
};

// Line ranks; a path prefers lines of higher rank.
enum RouteLineKind : std::uint8_t {
  kRouteEdge = 1,
  kRouteChannel = 2,
  kRouteTrunk = 3,
  kRouteKept = 4,
  kRouteEscape = 6,
};

struct RouteLine {
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
  std::uint8_t kind = 0;
  bool vertical = false;

  // Normalised: a vertical line runs down, any other to the right.
  static RouteLine Make(double x0, double y0, double x1, double y1, std::uint8_t kind);
  static int CompareKind(const RouteLine& a, const RouteLine& b) { return int(a.kind) - int(b.kind); }
};

struct RouteNode {
  double x = 0;
  double y = 0;
  double dist = 0;
  std::int32_t wave = -1;
  std::int32_t rankSum = 0;
  std::int32_t index = 0;
  std::int32_t parent = -1;
};

// Direction codes: 1 left (-x), 2 up (-y), 3 right (+x), 4 down (+y).
// The code of a page vector by its angle (y grows downward).
int DirectionOfVector(double dx, double dy);

class RouteEngine {
 public:
  // --- Problem (set by the caller before building lines) ------------------
  MVDPoint beginPoint;
  MVDPoint endPoint;
  RouteRect area;
  // Active obstacles; the end object's entry and the begin object's are
  // among them at the indexes below (-1 when that end has none).
  std::vector<RouteObstacle> obstacles;
  int endIndex = -1;
  int beginIndex = -1;

  std::vector<RouteLine> lines;
  std::vector<RouteNode> nodes;

  void Clear();

  // --- Line generators -------------------------------------------------------
  // Lines along the four sides of every obstacle, cut back by the others.
  void AddEdgeLines();
  // Channels between the two end shapes; with neither, the area's middle
  // cross. `plainWhenTouching` puts the plain bounds in place of touching
  // clearance rectangles (an end with a fixed side).
  void AddEndChannels(bool plainWhenTouching);
  // A line midway in the gap to each obstacle's nearest neighbour on each side.
  void AddNeighbourChannels();
  // The line through a segment the user placed, spanning the area; dropped
  // when an obstacle covers the segment.
  void AddKeptSegmentLine(const MVDPoint& a, const MVDPoint& b, bool useClearance);
  // A trunk line shared by connectors leaving one shape: vertical at x (or
  // horizontal at y) across the area, clipped outside the span of the ends.
  void AddTrunkLine(bool vertical, double at, bool clip);
  // Escape lines of one end: a ray in `direction` (1-4) when the end is
  // glued to its obstacle, else the two full lines through the point.
  void AddEscape(bool atBegin, int direction, bool glued);
  // Both ends plain: the middle cross of the two points and two escapes
  // that point past each other.
  void BuildSimpleLineSet();
  void RemoveLinesOfKind(std::uint8_t kind);
  void SortLinesByKind();

  // --- Search --------------------------------------------------------------------
  void BuildNodes();
  // Waves from the begin node; false when nothing linked the ends, in which
  // case the end node hangs directly off the begin node.
  bool Search();
  // The nodes of the path from the end node back to the begin node.
  std::vector<MVDPoint> PathPoints() const;
  double EndDistance() const { return nodes.size() > 1 ? nodes[1].dist : 0; }

  // True when the search would join the ends with one segment, the line
  // through both ends holding them.
  bool EndsJoinDirectly() const;
  // Everything at once: lines are expected to be built. Ends joined
  // directly give that segment without building nodes (nodes then stay as
  // they were).
  std::vector<MVDPoint> Solve();

 private:
  bool IsEndObject(int index) const { return index == endIndex || index == beginIndex; }
  // Cuts a line spanning the area back around `ref` by the obstacles
  // crossing it; `skip` names entries that do not cut; `edgeException`
  // lets obstacles whose edge lies exactly on the line through.
  template <typename Skip>
  void ClipAround(RouteLine& line, const MVDPoint& ref, Skip skip, bool edgeException) const;
  void Push(const RouteLine& line) { lines.push_back(line); }

  // Search scratch, reused from route to route: (coordinate key, index)
  // pairs sorted by key then index, so that the entries of one coordinate
  // are a run in index order.
  struct Keyed {
    std::int64_t key;
    std::int32_t index;
    bool operator<(const Keyed& o) const { return key != o.key ? key < o.key : index < o.index; }
  };
  // Where a node's coordinates are in the sorted lists, by axis (0 its x,
  // 1 its y): [begin, end) of the nodes sharing that coordinate, and of the
  // lines across it (vertical lines at its x, horizontal ones at its y).
  // Found once a search by merging the sorted lists, where looking them up
  // took two binary searches per node of a wave and one per pair of nodes
  // tried.
  struct Runs {
    std::int32_t nodeBegin[2];
    std::int32_t nodeEnd[2];
    std::int32_t lineBegin[2];
    std::int32_t lineEnd[2];
  };
  void FindRuns(int axis);
  // The first line of the vector (the lowest index) that holds both nodes.
  const RouteLine* LineThrough(int r, int p) const;
  std::vector<Keyed> m_verticalAt;    // vertical lines by x
  std::vector<Keyed> m_horizontalAt;  // horizontal lines by y
  std::vector<Keyed> m_nodesByX;
  std::vector<Keyed> m_nodesByY;
  std::vector<Runs> m_runs;  // by node index
  std::vector<int> m_wave;      // node indexes of the current wave
  std::vector<int> m_nextWave;  // and of the one it reaches

  // Node building scratch: the lines split by direction, every crossing
  // point with its coordinate keys, the hash table over those keys, and
  // which point is the first of its place.
  std::vector<const RouteLine*> m_verticals;
  std::vector<const RouteLine*> m_horizontals;
  std::vector<MVDPoint> m_points;
  std::vector<std::pair<std::int64_t, std::int64_t>> m_pointKeys;
  std::vector<std::int32_t> m_slots;
  std::vector<bool> m_firstAt;
};

// An engine for one routing, taken from this thread's spares and given back
// with its lists emptied but keeping their room: routing one connector after
// another allocates nothing once the lists have grown. A routing started
// while another runs takes an engine of its own.
class PooledRouteEngine {
 public:
  PooledRouteEngine();
  ~PooledRouteEngine();
  PooledRouteEngine(const PooledRouteEngine&) = delete;
  PooledRouteEngine& operator=(const PooledRouteEngine&) = delete;
  RouteEngine& operator*() const { return *m_engine; }

 private:
  std::unique_ptr<RouteEngine> m_engine;
};

}  // namespace mv
