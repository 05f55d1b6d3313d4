#include "model/connectors/connection_table.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <iterator>
#include <unordered_map>
#include <utility>

#include "core/mv_command.h"
#include "core/undo_manager.h"
#include "model/connectors/connector_glue.h"
#include "model/connectors/smart_connector.h"
#include "model/shapes/place_object.h"

namespace {

// Identifiers order as unsigned numbers.
bool IdLess(std::int32_t a, std::int32_t b) { return static_cast<std::uint32_t>(a) < static_cast<std::uint32_t>(b); }

template <typename Vector>
auto LowerBoundIn(Vector& entries, std::int32_t connector) {
  return std::lower_bound(entries.begin(), entries.end(), connector,
                          [](const auto& e, std::int32_t id) { return IdLess(e.connector, id); });
}

using ObjectIndexMap = std::unordered_map<std::int32_t, std::vector<std::int32_t>>;

void AddToObjectIndex(ObjectIndexMap& index, std::int32_t object, std::int32_t connector) {
  if (object == -1) return;
  std::vector<std::int32_t>& list = index[object];
  list.insert(std::lower_bound(list.begin(), list.end(), connector, IdLess), connector);
}

void EraseFromObjectIndex(ObjectIndexMap& index, std::int32_t object, std::int32_t connector) {
  if (object == -1) return;
  auto found = index.find(object);
  if (found == index.end()) return;
  std::vector<std::int32_t>& list = found->second;
  auto it = std::lower_bound(list.begin(), list.end(), connector, IdLess);
  if (it != list.end() && *it == connector) list.erase(it);
  // Departed shapes leave nothing behind.
  if (list.empty()) index.erase(found);
}

const std::vector<std::int32_t>& ObjectIndexLookup(const ObjectIndexMap& index, std::int32_t object) {
  static const std::vector<std::int32_t> kNoConnectors;
  auto found = index.find(object);
  return found == index.end() ? kNoConnectors : found->second;
}

// The order in which sides compete; a later side wins only when strictly nearer.
constexpr int kSideOrder[] = {CMVConnectionTable::kSideBottom, CMVConnectionTable::kSideLeft,
                              CMVConnectionTable::kSideRight, CMVConnectionTable::kSideTop};

MVDPoint LocalSidePoint(double w, double h, int side) {
  switch (side) {
    case CMVConnectionTable::kSideBottom: return {w / 2, h};
    case CMVConnectionTable::kSideTop: return {w / 2, 0};
    case CMVConnectionTable::kSideLeft: return {0, h / 2};
    default: return {w, h / 2};
  }
}

int NearestSideTo(const CMVPlaceObject& shape, const MVDPoint& point) {
  int best = kSideOrder[0];
  double bestDistance = PointDistanceSq(CMVConnectionTable::SideMidpoint(shape, best), point);
  for (int side : kSideOrder) {
    const double d = PointDistanceSq(CMVConnectionTable::SideMidpoint(shape, side), point);
    if (d < bestDistance) {
      best = side;
      bestDistance = d;
    }
  }
  return best;
}

// A shape's four side midpoints in side order.
std::array<MVDPoint, 4> SideMidpoints(const CMVPlaceObject& shape) {
  std::array<MVDPoint, 4> points;
  for (std::size_t k = 0; k < points.size(); ++k) points[k] = CMVConnectionTable::SideMidpoint(shape, kSideOrder[k]);
  return points;
}

// The squared distance from `from` to the nearest of `midpoints`.
double NearestMidpointDistance(const MVDPoint& from, const std::array<MVDPoint, 4>& midpoints) {
  double best = PointDistanceSq(from, midpoints[0]);
  for (const MVDPoint& p : midpoints) best = std::min(best, PointDistanceSq(from, p));
  return best;
}

int NearestSideToShape(const CMVPlaceObject& from, const CMVPlaceObject& to) {
  // Each shape's midpoints mapped once rather than once per pair of sides.
  const std::array<MVDPoint, 4> own = SideMidpoints(from), other = SideMidpoints(to);
  int best = kSideOrder[0];
  double bestDistance = NearestMidpointDistance(own[0], other);
  for (std::size_t k = 0; k < own.size(); ++k) {
    const double d = NearestMidpointDistance(own[k], other);
    if (d < bestDistance) {
      best = kSideOrder[k];
      bestDistance = d;
    }
  }
  return best;
}

// The four side midpoints of m in b's local frame.
template <typename Test>
bool AllMidpointsOf(const CMVPlaceObject& b, const CMVPlaceObject& m, Test test) {
  for (int side : kSideOrder) {
    if (!test(b.WorldToLocal(CMVConnectionTable::SideMidpoint(m, side)))) return false;
  }
  return true;
}

using Direction = CMVConnectionTable::Direction;

// The side of the begin shape a connector leaves through, and the side of the
// end shape it enters through, when the end shape lies in that direction.
int BeginSideFor(Direction d) {
  switch (d) {
    case Direction::kBelow: return CMVConnectionTable::kSideBottom;
    case Direction::kLeft: return CMVConnectionTable::kSideLeft;
    case Direction::kRight: return CMVConnectionTable::kSideRight;
    default: return CMVConnectionTable::kSideTop;
  }
}

int EndSideFor(Direction d) {
  switch (d) {
    case Direction::kBelow: return CMVConnectionTable::kSideTop;
    case Direction::kLeft: return CMVConnectionTable::kSideRight;
    case Direction::kRight: return CMVConnectionTable::kSideLeft;
    default: return CMVConnectionTable::kSideBottom;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// Lookups

std::vector<CMVConnectionTable::Entry>::iterator CMVConnectionTable::LowerBound(std::int32_t connector) {
  return LowerBoundIn(m_entries, connector);
}

std::vector<CMVConnectionTable::Entry>::const_iterator CMVConnectionTable::LowerBound(std::int32_t connector) const {
  return LowerBoundIn(m_entries, connector);
}

CMVConnectionTable::Entry* CMVConnectionTable::Find(std::int32_t connector) {
  auto it = LowerBound(connector);
  return it != m_entries.end() && it->connector == connector ? &*it : nullptr;
}

const CMVConnectionTable::Entry* CMVConnectionTable::FindEntry(std::int32_t connector) const {
  auto it = LowerBound(connector);
  return it != m_entries.end() && it->connector == connector ? &*it : nullptr;
}

CMVConnectionTable::Entry& CMVConnectionTable::FindOrInsert(std::int32_t connector) {
  // A read page files its connectors in id order, each end in turn: the
  // entry wanted is then the last or goes after it.
  if (!m_entries.empty() && m_entries.back().connector == connector) return m_entries.back();
  const bool last = m_entries.empty() || IdLess(m_entries.back().connector, connector);
  auto it = last ? m_entries.end() : LowerBound(connector);
  if (it != m_entries.end() && it->connector == connector) return *it;
  Entry entry;
  entry.connector = connector;
  return *m_entries.insert(it, std::move(entry));
}

void CMVConnectionTable::AssignBegin(Entry& entry, std::int32_t target) {
  if (entry.begin == target) return;
  EraseFromObjectIndex(m_fromObject, entry.begin, entry.connector);
  entry.begin = target;
  AddToObjectIndex(m_fromObject, target, entry.connector);
}

void CMVConnectionTable::AssignEnd(Entry& entry, std::int32_t target) {
  if (entry.end == target) return;
  EraseFromObjectIndex(m_toObject, entry.end, entry.connector);
  entry.end = target;
  AddToObjectIndex(m_toObject, target, entry.connector);
}

void CMVConnectionTable::Unindex(const Entry& entry) {
  EraseFromObjectIndex(m_fromObject, entry.begin, entry.connector);
  EraseFromObjectIndex(m_toObject, entry.end, entry.connector);
}

std::vector<std::int32_t> CMVConnectionTable::ConnectorsAt(std::int32_t object) const {
  const std::vector<std::int32_t>& from = ConnectorsFrom(object);
  const std::vector<std::int32_t>& to = ConnectorsTo(object);
  std::vector<std::int32_t> all;
  all.reserve(from.size() + to.size());
  std::set_union(from.begin(), from.end(), to.begin(), to.end(), std::back_inserter(all), IdLess);
  return all;
}

const std::vector<std::int32_t>& CMVConnectionTable::ConnectorsFrom(std::int32_t object) const {
  return ObjectIndexLookup(m_fromObject, object);
}

const std::vector<std::int32_t>& CMVConnectionTable::ConnectorsTo(std::int32_t object) const {
  return ObjectIndexLookup(m_toObject, object);
}

void CMVConnectionTable::EraseIfFree(std::vector<Entry>::iterator it) {
  if (it->begin == -1 && it->end == -1) m_entries.erase(it);
}

CMVConnectionTable::SideEntry* CMVConnectionTable::FindSide(std::int32_t connector) {
  auto it = m_sides.find(connector);
  return it != m_sides.end() ? &it->second : nullptr;
}

const CMVConnectionTable::SideEntry* CMVConnectionTable::FindSide(std::int32_t connector) const {
  auto it = m_sides.find(connector);
  return it != m_sides.end() ? &it->second : nullptr;
}

CMVConnectionTable::SideEntry& CMVConnectionTable::FindOrInsertSide(std::int32_t connector) {
  return m_sides.try_emplace(connector).first->second;
}

CMVPlaceObject* CMVConnectionTable::FindObject(std::int32_t id) const {
  if (m_document == nullptr) return nullptr;
  CMVSIOwner* found = m_document->FindShapeById(id);
  return found ? found->AsPlaceObject() : nullptr;
}

// ---------------------------------------------------------------------------
// Glue records

void CMVConnectionTable::SetBeginTarget(std::int32_t connector, std::int32_t target) {
  AssignBegin(FindOrInsert(connector), target);
}

void CMVConnectionTable::SetEndTarget(std::int32_t connector, std::int32_t target) {
  AssignEnd(FindOrInsert(connector), target);
}

std::int32_t CMVConnectionTable::GetBeginTarget(std::int32_t connector) const {
  const Entry* e = FindEntry(connector);
  return e ? e->begin : -1;
}

std::int32_t CMVConnectionTable::GetEndTarget(std::int32_t connector) const {
  const Entry* e = FindEntry(connector);
  return e ? e->end : -1;
}

bool CMVConnectionTable::HasBeginTarget(std::int32_t connector, std::int32_t target) const {
  const Entry* e = FindEntry(connector);
  return e != nullptr && (e->begin == target || e->begin != -1);
}

bool CMVConnectionTable::HasEndTarget(std::int32_t connector, std::int32_t target) const {
  const Entry* e = FindEntry(connector);
  return e != nullptr && (e->end == target || e->end != -1);
}

void CMVConnectionTable::ClearBeginTarget(std::int32_t connector) {
  auto it = LowerBound(connector);
  if (it == m_entries.end() || it->connector != connector) return;
  AssignBegin(*it, -1);
  EraseIfFree(it);
}

void CMVConnectionTable::ClearEndTarget(std::int32_t connector) {
  auto it = LowerBound(connector);
  if (it == m_entries.end() || it->connector != connector) return;
  AssignEnd(*it, -1);
  EraseIfFree(it);
}

void CMVConnectionTable::RemoveEntry(std::int32_t connector) {
  auto it = LowerBound(connector);
  if (it == m_entries.end() || it->connector != connector) return;
  Unindex(*it);
  m_entries.erase(it);
}

void CMVConnectionTable::Reverse(std::int32_t connector, CMVUndoManager* undo) {
  if (Entry* e = Find(connector)) {
    Unindex(*e);
    std::swap(e->begin, e->end);
    AddToObjectIndex(m_fromObject, e->begin, connector);
    AddToObjectIndex(m_toObject, e->end, connector);
  }
  if (SideEntry* s = FindSide(connector)) std::swap(s->begin, s->end);
  if (undo) undo->Add(std::make_unique<CMVCommand>(kCmdReverse, nullptr, connector));
}

bool CMVConnectionTable::ApplyCommand(const CMVCommand& command, CMVUndoManager* inverse) {
  if (command.GetType() != kCmdReverse) return false;
  Reverse(command.GetValue(), inverse);
  return true;
}

// ---------------------------------------------------------------------------
// Queries

bool CMVConnectionTable::IsGlued(std::int32_t object) const {
  return object != -1 && (m_fromObject.count(object) != 0 || m_toObject.count(object) != 0);
}

std::int32_t CMVConnectionTable::FindConnectorBetween(std::int32_t a, std::int32_t b) const {
  // The first of each direction, then the smaller of the two.
  const auto firstFromTo = [this](std::int32_t from, std::int32_t to) {
    for (std::int32_t connector : ConnectorsFrom(from)) {
      if (FindEntry(connector)->end == to) return connector;
    }
    return std::int32_t{-1};
  };
  const std::int32_t ab = firstFromTo(a, b);
  const std::int32_t ba = firstFromTo(b, a);
  if (ab == -1) return ba;
  if (ba == -1) return ab;
  return IdLess(ab, ba) ? ab : ba;
}

void CMVConnectionTable::CollectConnectorsFrom(std::int32_t object, std::vector<std::int32_t>& list) const {
  const std::vector<std::int32_t>& from = ConnectorsFrom(object);
  list.insert(list.end(), from.begin(), from.end());
}

void CMVConnectionTable::CollectConnectorsTo(std::int32_t object, std::vector<std::int32_t>& list) const {
  const std::vector<std::int32_t>& to = ConnectorsTo(object);
  list.insert(list.end(), to.begin(), to.end());
}

void CMVConnectionTable::CollectNeighbours(std::int32_t object, std::vector<std::int32_t>& list) const {
  for (std::int32_t connector : ConnectorsAt(object)) {
    const Entry& e = *FindEntry(connector);
    if (e.begin == object && e.end != -1) {
      list.push_back(e.end);
    } else if (e.end == object && e.begin != -1) {
      list.push_back(e.begin);
    }
  }
}

const std::vector<std::int32_t>* CMVConnectionTable::GetObstacleList(std::int32_t connector) const {
  const Entry* e = FindEntry(connector);
  return e ? &e->obstacles : nullptr;
}

void CMVConnectionTable::ClearObstacleList(std::int32_t connector) {
  if (Entry* e = Find(connector)) e->obstacles.clear();
}

void CMVConnectionTable::AddObstacle(std::int32_t connector, std::int32_t object) {
  Entry* e = Find(connector);
  if (e == nullptr || std::find(e->obstacles.begin(), e->obstacles.end(), object) != e->obstacles.end()) return;
  e->obstacles.push_back(object);
}

// ---------------------------------------------------------------------------
// Sides

int CMVConnectionTable::GetBeginSide(std::int32_t connector) const {
  const SideEntry* s = FindSide(connector);
  return s ? s->begin : kSideNone;
}

int CMVConnectionTable::GetEndSide(std::int32_t connector) const {
  const SideEntry* s = FindSide(connector);
  return s ? s->end : kSideNone;
}

void CMVConnectionTable::SetBeginSide(std::int32_t connector, int side) { FindOrInsertSide(connector).begin = side; }

void CMVConnectionTable::SetEndSide(std::int32_t connector, int side) { FindOrInsertSide(connector).end = side; }

// A smart connector routes its candidate sides; it starts from the
// heuristic below.
int CMVConnectionTable::ChooseBeginSide(std::int32_t connector) {
  CMVPlaceObject* line = FindObject(connector);
  if (CMVSmartConnector* smart = line ? line->AsSmartConnector() : nullptr) return smart->ChooseBeginSide();
  return ChooseSide(connector, true);
}

int CMVConnectionTable::ChooseEndSide(std::int32_t connector) {
  CMVPlaceObject* line = FindObject(connector);
  if (CMVSmartConnector* smart = line ? line->AsSmartConnector() : nullptr) return smart->ChooseEndSide();
  return ChooseSide(connector, false);
}

int CMVConnectionTable::HeuristicBeginSide(std::int32_t connector) { return ChooseSide(connector, true); }

int CMVConnectionTable::HeuristicEndSide(std::int32_t connector) { return ChooseSide(connector, false); }

int CMVConnectionTable::ChooseSide(std::int32_t connector, bool forBegin) {
  const int stored = forBegin ? GetBeginSide(connector) : GetEndSide(connector);
  if (stored != kSideNone) return stored;
  const Entry* entry = FindEntry(connector);
  if (entry == nullptr) return kSideNone;
  const std::int32_t beginId = entry->begin;
  const std::int32_t endId = entry->end;
  const auto store = [&](int side) {
    if (forBegin) SetBeginSide(connector, side); else SetEndSide(connector, side);
    return side;
  };

  // One end free: the glued shape's side nearest to the free end point.
  const std::int32_t freeEnd = forBegin ? endId : beginId;
  if (freeEnd == -1) {
    CMVPlaceObject* shape = FindObject(forBegin ? beginId : endId);
    CMVPlaceObject* line = FindObject(connector);
    if (shape == nullptr || line == nullptr) return kSideNone;
    return store(NearestSideTo(*shape, forBegin ? line->GetEndPoint() : line->GetBeginPoint()));
  }

  CMVPlaceObject* b = FindObject(beginId);
  CMVPlaceObject* e = FindObject(endId);
  if (b == nullptr || e == nullptr) return kSideNone;
  const auto nearestSides = [&] { return store(forBegin ? NearestSideToShape(*b, *e) : NearestSideToShape(*e, *b)); };
  if (BoundsOverlap(*b, *e)) return nearestSides();

  // Where the other targets of the connectors leaving b lie decides the
  // direction: a tree drawn downwards leaves through bottoms.
  std::vector<std::int32_t> targets;
  for (std::int32_t other : ConnectorsFrom(beginId)) {
    const std::int32_t target = FindEntry(other)->end;
    if (target != -1) targets.push_back(target);
  }
  if (targets.size() == 1) return nearestSides();

  int below = IsBelow(*b, *e) ? 0 : -1;
  int left = IsLeftOf(*b, *e) ? 0 : -1;
  int right = IsRightOf(*b, *e) ? 0 : -1;
  int above = IsAbove(*b, *e) ? 0 : -1;
  for (std::int32_t id : targets) {
    CMVPlaceObject* m = FindObject(id);
    if (m == nullptr) continue;
    if (left != -1 && IsLeftOf(*b, *m)) {
      ++left;
    } else if (right != -1 && IsRightOf(*b, *m)) {
      ++right;
    }
    if (above != -1 && IsAbove(*b, *m)) {
      ++above;
    } else if (below != -1 && IsBelow(*b, *m)) {
      ++below;
    }
  }

  const auto facing = [&](Direction d) { return FacingDistance(*b, *e, d); };
  // Among the directions whose counter equals `count`, the first candidate
  // wins unless a later one faces strictly nearer.
  const auto nearestOf = [&](std::initializer_list<std::pair<Direction, int>> candidates, int count) {
    Direction best = candidates.begin()->first;
    double bestDistance = facing(best);
    for (const auto& [d, counter] : candidates) {
      if (counter != count) continue;
      const double distance = facing(d);
      if (distance < bestDistance) {
        best = d;
        bestDistance = distance;
      }
    }
    return best;
  };

  const int most = std::max({left, above, right});
  Direction direction;
  if (below > most) {
    direction = Direction::kBelow;
  } else if (below == most) {
    direction = nearestOf({{Direction::kBelow, below},
                           {Direction::kRight, right},
                           {Direction::kAbove, above},
                           {Direction::kLeft, left}},
                          below);
  } else if (left > above && left > right) {
    direction = Direction::kLeft;
  } else if (left == std::max(above, right)) {
    direction = nearestOf({{Direction::kLeft, left}, {Direction::kRight, right}, {Direction::kAbove, above}}, left);
  } else if (right != above) {
    direction = right > above ? Direction::kRight : Direction::kAbove;
  } else {
    direction = facing(Direction::kRight) < facing(Direction::kAbove) ? Direction::kRight : Direction::kAbove;
  }
  return store(forBegin ? BeginSideFor(direction) : EndSideFor(direction));
}

// ---------------------------------------------------------------------------
// Geometry

MVDPoint CMVConnectionTable::SideMidpoint(const CMVPlaceObject& shape, int side) {
  return shape.LocalToWorld(LocalSidePoint(shape.GetWidth(), shape.GetHeight(), side));
}

bool CMVConnectionTable::BoundsOverlap(const CMVPlaceObject& a, const CMVPlaceObject& b) const {
  MVDRect ra = a.GetBoundsIn(nullptr);
  MVDRect rb = b.GetBoundsIn(nullptr);
  ra.Inflate(m_clearance, m_clearance);
  rb.Inflate(m_clearance, m_clearance);
  return !(ra.left > rb.right || ra.right < rb.left || ra.top > rb.bottom || ra.bottom < rb.top);
}

bool CMVConnectionTable::IsLeftOf(const CMVPlaceObject& b, const CMVPlaceObject& m) {
  return AllMidpointsOf(b, m, [](const MVDPoint& p) { return p.x < 0; });
}

bool CMVConnectionTable::IsRightOf(const CMVPlaceObject& b, const CMVPlaceObject& m) {
  const double w = b.GetWidth();
  return AllMidpointsOf(b, m, [w](const MVDPoint& p) { return p.x > w; });
}

bool CMVConnectionTable::IsAbove(const CMVPlaceObject& b, const CMVPlaceObject& m) {
  return AllMidpointsOf(b, m, [](const MVDPoint& p) { return p.y < 0; });
}

bool CMVConnectionTable::IsBelow(const CMVPlaceObject& b, const CMVPlaceObject& m) {
  const double h = b.GetHeight();
  return AllMidpointsOf(b, m, [h](const MVDPoint& p) { return p.y > h; });
}

double CMVConnectionTable::FacingDistance(const CMVPlaceObject& b, const CMVPlaceObject& m, Direction direction) {
  const int from = BeginSideFor(direction);
  const int to = EndSideFor(direction);
  return PointDistanceSq(SideMidpoint(b, from), SideMidpoint(m, to));
}

double CMVConnectionTable::SideToShapeDistance(const CMVPlaceObject& b, int side, const CMVPlaceObject& m) {
  return NearestMidpointDistance(SideMidpoint(b, side), SideMidpoints(m));
}

// ---------------------------------------------------------------------------
// Cleanup

void CMVConnectionTable::ForgetObject(std::int32_t object, CMVUndoManager* undo) {
  RemoveEntry(object);
  // Collect first: releasing an end edits the entries being walked.
  std::vector<std::pair<std::int32_t, bool>> ends;
  for (std::int32_t connector : ConnectorsAt(object)) {
    const Entry& e = *FindEntry(connector);
    if (e.begin == object) ends.emplace_back(e.connector, true);
    if (e.end == object) ends.emplace_back(e.connector, false);
  }
  for (const auto& [connector, atBegin] : ends) {
    if (CMVPlaceObject* line = FindObject(connector)) (void)mv::UnglueLineEnd(*line, atBegin, undo, true);
    // Whatever the cells allowed, no record may name the departed object.
    const Entry* e = FindEntry(connector);
    if (e == nullptr) continue;
    if (atBegin && e->begin == object) ClearBeginTarget(connector);
    if (!atBegin && e->end == object) ClearEndTarget(connector);
  }
}
