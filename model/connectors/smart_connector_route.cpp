// The smart connector's side of routing: gathering the end shapes and the
// obstacles of its container, choosing the escape directions and the trunk,
// running the router and storing its answer; and the routed choice of the
// side an automatically glued end attaches to.
#include <algorithm>
#include <array>
#include <cmath>

#include "model/connectors/connection_table.h"
#include "model/connectors/connector_settings.h"
#include "model/connectors/route_engine.h"
#include "model/connectors/smart_connector.h"
#include "model/shapes/paint.h"

namespace {

constexpr int kAutomatic = 5;

mv::RouteRect ToRoute(const MVDRect& r) {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
          std::max(r.top, r.bottom)};
}

MVDPoint LocalSidePoint(const CMVPlaceObject& shape, int side, double clearance) {
  const double w = shape.GetWidth(), h = shape.GetHeight();
  switch (side) {
    case 0: return {w / 2, h + clearance};
    case 1: return {w / 2, -clearance};
    case 2: return {-clearance, h / 2};
    case 3: return {w + clearance, h / 2};
    default: return {w / 2, h / 2};
  }
}

// The point a side's attachment looks from, on the page.
MVDPoint SidePointOnPage(const CMVPlaceObject& shape, int side, double clearance) {
  return shape.LocalToWorld(LocalSidePoint(shape, side, clearance));
}

// A shape the route keeps clear of: its page bounds, and those widened by
// the clearance.
mv::RouteObstacle ObstacleOf(CMVPlaceObject& object, double clearance) {
  mv::RouteObstacle o;
  o.id = static_cast<std::int32_t>(object.GetObjectIdValue());
  o.plain = ToRoute(object.GetBoundsIn(nullptr));
  o.rect = {o.plain.x0 - clearance, o.plain.y0 - clearance, o.plain.x1 + clearance, o.plain.y1 + clearance};
  return o;
}

bool RoutedThrough(const std::vector<std::int32_t>* list, std::int32_t id) {
  return list && std::find(list->begin(), list->end(), id) != list->end();
}

// Whether shapes other than the end objects are obstacles of a glued
// connector; three legs keep only the end objects.
bool RoutesAroundShapes(const CMVSmartConnector& connector, const mv::IConnectorSettings* settings) {
  return connector.IsRouteAround() && (settings == nullptr || settings->GetMaxNumOfLegs() != 3);
}

// Side codes (0 bottom, 1 top, 2 left, 3 right) to the route type of the
// side they name (4 down, 2 up, 1 left, 3 right); anything else automatic.
int SideToRouteType(int side) {
  switch (side) {
    case 0: return 4;
    case 1: return 2;
    case 2: return 1;
    case 3: return 3;
    default: return 0;
  }
}

// An obstacle beside a glued end with a fixed side (or none) stays out of
// that end shape's clearance; true when it must not take part at all.
bool TrimObstacleAtEnd(int type, const MVDPoint& point, const CMVPlaceObject& endObject, const mv::RouteRect& endPlain,
                       const mv::RouteRect& endClear, const CMVPlaceObject& candidate,
                       const mv::RouteRect& candidatePlain, mv::RouteRect& s) {
  if (type >= 5 && type <= 254) return false;
  if (s.Contains(point)) return true;
  if (candidatePlain.Intersects(endPlain)) return true;
  if (!s.Intersects(endClear)) return false;
  if (CMVConnectionTable::IsLeftOf(candidate, endObject)) {
    s.x0 = endClear.x1 + 1.0;
    return s.x0 > s.x1;
  }
  if (CMVConnectionTable::IsRightOf(candidate, endObject)) {
    s.x1 = endClear.x0 - 1.0;
    return s.x1 < s.x0;
  }
  if (CMVConnectionTable::IsAbove(candidate, endObject)) {
    s.y0 = endClear.y1 + 1.0;
    return s.y0 > s.y1;
  }
  if (CMVConnectionTable::IsBelow(candidate, endObject)) {
    s.y1 = endClear.y0 - 1.0;
    return s.y1 < s.y0;
  }
  return false;
}

}  // namespace

int mv::FacingDirection(const CMVPlaceObject& shape, int side) {
  const double w = shape.GetWidth(), h = shape.GetHeight();
  MVDPoint mid;
  switch (side) {
    case 1: mid = {0, h / 2}; break;
    case 2: mid = {w / 2, 0}; break;
    case 3: mid = {w, h / 2}; break;
    default: mid = {w / 2, h}; break;
  }
  const MVDPoint c = shape.LocalToWorld(MVDPoint{w / 2, h / 2});
  const MVDPoint m = shape.LocalToWorld(mid);
  return DirectionOfVector(m.x - c.x, m.y - c.y);
}

CMVPlaceObject* CMVSmartConnector::LoadEndObject(bool atBegin) {
  const CMVConnectCells* c = GetConnectCellsIfAny();
  if (c == nullptr || m_owner == nullptr) return nullptr;
  const std::int32_t id = atBegin ? c->objBegin.GetLong() : c->objEnd.GetLong();
  if (id == -1 || id == static_cast<std::int32_t>(GetObjectIdValue())) return nullptr;
  CMVSIOwner* document = m_owner->GetDocument();
  CMVSIOwner* found = document ? document->FindShapeById(id) : nullptr;
  CMVPlaceObject* object = found ? found->AsPlaceObject() : nullptr;
  return object == this ? nullptr : object;
}

int CMVSmartConnector::AutoDirection(bool forBegin, CMVPlaceObject* object, int routeType) {
  // The end points are found only where the direction needs them: a fixed
  // side needs neither, most glued ends only their own.
  const auto towardOther = [&](const MVDPoint& own) {
    const MVDPoint other = EndPointOnPage(!forBegin);
    return mv::DirectionOfVector(other.x - own.x, other.y - own.y);
  };
  if (object == nullptr) return towardOther(EndPointOnPage(forBegin));
  if (routeType >= 1 && routeType <= 4) return mv::FacingDirection(*object, routeType);
  const MVDPoint own = EndPointOnPage(forBegin);
  const double w = object->GetWidth(), h = object->GetHeight();
  const MVDPoint centre = object->LocalToWorld(MVDPoint{w / 2, h / 2});
  if (routeType == kAutomatic) {
    const CMVConnectCells* c = GetConnectCellsIfAny();
    // A whole-shape glue keeps its glued-id formula; a point glue has none.
    const bool wholeShape = c && (forBegin ? c->objBegin.HasFormula() : c->objEnd.HasFormula());
    if (wholeShape) return mv::DirectionOfVector(own.x - centre.x, own.y - centre.y);
    return towardOther(own);
  }
  const MVDPoint p = object->WorldToLocal(own);
  MVDPoint from{0, 0};
  bool decided = true;
  if (p.x == 0 || p.x == w) {
    from = {w / 2, p.y};
  } else if (p.y == 0 || p.y == h) {
    from = {p.x, h / 2};
  } else {
    mv::IConnectorSettings* settings = Settings();
    const double d = settings ? settings->GetMinDistToShapes() : 40.0;
    if (p.x >= -d && p.x <= w + d && p.y >= -d && p.y <= h + d) {
      const double distances[] = {h - p.y, p.y, p.x, w - p.x};  // bottom, top, left, right
      int best = 0;
      for (int k = 1; k < 4; ++k) {
        if (distances[k] < distances[best]) best = k;
      }
      from = best >= 2 ? MVDPoint{w / 2, p.y} : MVDPoint{p.x, h / 2};
    } else {
      decided = false;
    }
  }
  if (!decided) return towardOther(own);
  const MVDPoint f = object->LocalToWorld(from);
  return mv::DirectionOfVector(own.x - f.x, own.y - f.y);
}

// Fills the engine's ends, area and obstacles. False when the connector is
// on no page.
bool CMVSmartConnector::PrepareEngine(mv::RouteEngine& engine, int typeBegin, int typeEnd) {
  engine.Clear();
  if (m_owner == nullptr || m_owner->GetPage() == nullptr) return false;
  CMVPlaceObject* beginObject = LoadEndObject(true);
  CMVPlaceObject* endObject = LoadEndObject(false);
  engine.beginPoint = EndPointOnPage(true);
  engine.endPoint = EndPointOnPage(false);
  engine.area = mv::RouteRect::Spanning(engine.beginPoint, engine.endPoint);
  mv::IConnectorSettings* settings = Settings();
  const double clearance = settings ? settings->GetMinDistToShapes() : 40.0;
  if (endObject) {
    engine.endIndex = static_cast<int>(engine.obstacles.size());
    engine.obstacles.push_back(ObstacleOf(*endObject, clearance));
  }
  if (beginObject && beginObject != endObject) {
    engine.beginIndex = static_cast<int>(engine.obstacles.size());
    engine.obstacles.push_back(ObstacleOf(*beginObject, clearance));
  } else if (beginObject) {
    engine.beginIndex = engine.endIndex;
  }
  for (const mv::RouteObstacle& o : engine.obstacles) engine.area.Add(o.rect);

  auto* table = dynamic_cast<CMVConnectionTable*>(m_owner->GetConnectionTable());
  const std::int32_t own = static_cast<std::int32_t>(GetObjectIdValue());
  const std::vector<std::int32_t>* excluded = table ? table->GetObstacleList(own) : nullptr;
  if ((beginObject || endObject) && RoutesAroundShapes(*this, settings)) {
    struct Candidate {
      CMVPaint* object;
      mv::RouteObstacle obstacle;
      bool taken;
    };
    std::vector<Candidate> candidates;
    for (CMVPaint* m : mv::MembersOf(*m_owner)) {
      if (m == this || m == beginObject || m == endObject || m->IsOneDimensional()) continue;
      if (m->GetLayer() != GetLayer()) continue;
      if (settings != nullptr && settings->GetPassThroughGroups() && m->AsMasterGroup() != nullptr) continue;
      mv::RouteObstacle o = ObstacleOf(*m, clearance);
      if (RoutedThrough(excluded, o.id)) continue;
      candidates.push_back({m, o, false});
    }
    const mv::RouteObstacle* beginEntry = engine.beginIndex >= 0 ? &engine.obstacles[engine.beginIndex] : nullptr;
    const mv::RouteObstacle* endEntry = engine.endIndex >= 0 ? &engine.obstacles[engine.endIndex] : nullptr;
    const mv::RouteObstacle beginCopy = beginEntry ? *beginEntry : mv::RouteObstacle{};
    const mv::RouteObstacle endCopy = endEntry ? *endEntry : mv::RouteObstacle{};
    for (bool took = true; took;) {
      took = false;
      for (Candidate& c : candidates) {
        if (c.taken || !c.obstacle.rect.Intersects(engine.area)) continue;
        if (beginObject && mv::RouteRect::Nested(c.obstacle.rect, beginCopy.plain)) continue;
        if (endObject && mv::RouteRect::Nested(c.obstacle.rect, endCopy.plain)) continue;
        if (beginObject && TrimObstacleAtEnd(typeBegin, engine.beginPoint, *beginObject, beginCopy.plain,
                                             beginCopy.rect, *c.object, c.obstacle.plain, c.obstacle.rect)) {
          continue;
        }
        if (endObject && TrimObstacleAtEnd(typeEnd, engine.endPoint, *endObject, endCopy.plain, endCopy.rect,
                                           *c.object, c.obstacle.plain, c.obstacle.rect)) {
          continue;
        }
        c.taken = true;
        took = true;
        engine.area.Add(c.obstacle.rect);
        engine.obstacles.push_back(c.obstacle);
      }
    }
  }
  for (mv::RouteObstacle& o : engine.obstacles) o.excluded = RoutedThrough(excluded, o.id);
  // Kept segments stay inside the area.
  for (std::size_t i = 1; i < m_route.size(); ++i) {
    if (!(m_route[i].flags & CMVRoutePoint::kUserPlaced)) continue;
    engine.area.Add(ParentToPage({m_route[i].x, m_route[i].y}));
    engine.area.Add(ParentToPage({m_route[i - 1].x, m_route[i - 1].y}));
  }
  return true;
}

void CMVSmartConnector::AddTrunk(mv::RouteEngine& engine, int beginDirection, int endDirection) {
  const CMVConnectCells* c = GetConnectCellsIfAny();
  CMVPlaceObject* beginObject = LoadEndObject(true);
  CMVPlaceObject* endObject = LoadEndObject(false);
  auto* table = m_owner ? dynamic_cast<CMVConnectionTable*>(m_owner->GetConnectionTable()) : nullptr;
  if (c == nullptr || table == nullptr || beginObject == nullptr || endObject == nullptr) return;
  if (beginObject->GetObjectIdValue() == endObject->GetObjectIdValue()) return;
  const int a = beginDirection, b = endDirection;
  if (!((a == 2 && b == 4) || (a == 4 && b == 2) || (a == 1 && b == 3) || (a == 3 && b == 1))) return;
  const auto beginId = static_cast<std::int32_t>(beginObject->GetObjectIdValue());
  // A lone connector shares no trunk (below, `sharing` counts at most the
  // connectors leaving): nearly every shape has one.
  if (table->ConnectorsFrom(beginId).size() < 2) return;
  int sharing = 0;
  double edge = (a == 1 || a == 2) ? 1e-99 : 1e101;
  bool tracked = false;
  CMVSIOwner* document = m_owner->GetDocument();
  // A copy: measuring the targets below may recalculate them, and that may
  // touch the table.
  const std::vector<std::int32_t> leaving = table->ConnectorsFrom(beginId);
  for (std::int32_t connector : leaving) {
    const CMVConnectionTable::Entry* entry = table->FindEntry(connector);
    if (entry == nullptr) continue;
    const CMVConnectionTable::Entry& e = *entry;
    ++sharing;
    if (e.end == -1 || document == nullptr) continue;
    const bool hasEntry = std::any_of(engine.obstacles.begin(), engine.obstacles.end(),
                                      [&](const mv::RouteObstacle& o) { return o.id == e.end; });
    CMVSIOwner* found = document->FindShapeById(e.end);
    CMVPlaceObject* target = found ? found->AsPlaceObject() : nullptr;
    if (!hasEntry || target == nullptr) continue;
    const mv::RouteRect r = ToRoute(target->GetBoundsIn(nullptr));
    switch (a) {
      case 1:
        if (CMVConnectionTable::IsLeftOf(*beginObject, *target)) edge = std::max(edge, r.x1), tracked = true;
        break;
      case 2:
        if (CMVConnectionTable::IsAbove(*beginObject, *target)) edge = std::max(edge, r.y1), tracked = true;
        break;
      case 3:
        if (CMVConnectionTable::IsRightOf(*beginObject, *target)) edge = std::min(edge, r.x0), tracked = true;
        break;
      default:
        if (CMVConnectionTable::IsBelow(*beginObject, *target)) edge = std::min(edge, r.y0), tracked = true;
        break;
    }
  }
  // No shared trunk for a lone connector, nor without a target to aim at.
  if (sharing <= 1 || !tracked) return;
  const bool vertical = a == 1 || a == 3;
  const double at = vertical ? (engine.beginPoint.x + edge) / 2 : (engine.beginPoint.y + edge) / 2;
  engine.AddTrunkLine(vertical, at, engine.obstacles.size() >= 4);
}

void CMVSmartConnector::RouteAgain() {
  m_routeCurrent = false;
  Reroute();
  ClearLineJumps();
  UpdateLineJumps();
  RecalcBounds();
}

void CMVSmartConnector::Reroute() {
  if (m_routeCurrent || m_routeHeld) return;
  m_routeCurrent = true;
  if (m_owner == nullptr || m_owner->GetPage() == nullptr) return;
  if (IsNoAutoRoute()) {
    AdaptManualRoute();
    return;
  }
  const mv::PooledRouteEngine pooled;
  mv::RouteEngine& engine = *pooled;
  const CMVConnectCells* c = GetConnectCellsIfAny();
  const int typeBegin = c ? c->typeBegin.GetByte() : 255;
  const int typeEnd = c ? c->typeEnd.GetByte() : 255;
  if (!PrepareEngine(engine, typeBegin, typeEnd)) return;
  const CMVEndPointCells* e = GetEndPointCells();
  const bool anyFormula = e && (e->beginX.HasActiveFormula() || e->beginY.HasActiveFormula() ||
                                e->endX.HasActiveFormula() || e->endY.HasActiveFormula());
  if (anyFormula) {
    CMVPlaceObject* beginObject = LoadEndObject(true);
    CMVPlaceObject* endObject = LoadEndObject(false);
    const int beginDirection = AutoDirection(true, beginObject, typeBegin);
    const int endDirection = AutoDirection(false, endObject, typeEnd);
    engine.AddEdgeLines();
    engine.AddEndChannels(typeBegin != kAutomatic || typeEnd != kAutomatic);
    engine.AddNeighbourChannels();
    AddTrunk(engine, beginDirection, endDirection);
    if (m_route.size() > 2) {
      for (std::size_t i = 1; i < m_route.size(); ++i) {
        if (!(m_route[i].flags & CMVRoutePoint::kUserPlaced)) continue;
        engine.AddKeptSegmentLine(ParentToPage({m_route[i - 1].x, m_route[i - 1].y}),
                                  ParentToPage({m_route[i].x, m_route[i].y}), IsRouteAround());
      }
    }
    engine.AddEscape(true, beginDirection, beginObject != nullptr);
    engine.AddEscape(false, endDirection, endObject != nullptr);
  } else {
    engine.BuildSimpleLineSet();
  }
  StoreRoute(engine.Solve());
}

void CMVSmartConnector::StoreRoute(const std::vector<MVDPoint>& pagePoints) {
  const std::vector<CMVRoutePoint> old = std::move(m_route);
  m_route.clear();
  m_route.reserve(pagePoints.size());
  for (const MVDPoint& page : pagePoints) {
    const MVDPoint p = PageToParent(page);
    CMVRoutePoint point{p.x, p.y, 0};
    if (!m_route.empty()) {
      point.flags = p.x != m_route.back().x ? CMVRoutePoint::kHorizontal : CMVRoutePoint::kVertical;
    }
    m_route.push_back(point);
  }
  if (m_route.size() == 2) m_route[0].flags = m_route[1].flags;
  RemoveDuplicatePoints(nullptr);
  // A route is kept until the connector moves: the room of the points
  // dropped goes (four of every ten routes of a read of glued boxes held
  // room for four points and kept two).
  if (m_route.capacity() > m_route.size()) m_route.shrink_to_fit();
  if (m_route.size() <= 2) return;
  // Segments the user placed survive the rerouting when the new route
  // runs along their lines.
  for (std::size_t i = 1; i < m_route.size(); ++i) {
    const CMVRoutePoint& a = m_route[i - 1];
    CMVRoutePoint& b = m_route[i];
    for (std::size_t k = 1; k < old.size(); ++k) {
      if (!(old[k].flags & CMVRoutePoint::kUserPlaced)) continue;
      const bool horizontal = a.y == b.y && old[k - 1].y == old[k].y && a.y == old[k].y;
      const bool vertical = a.x == b.x && old[k - 1].x == old[k].x && a.x == old[k].x;
      if (horizontal || vertical) {
        b.flags |= CMVRoutePoint::kUserPlaced;
        break;
      }
    }
  }
}

// ---------------------------------------------------------------------------
// Side choice

int CMVSmartConnector::ChooseBeginSide() { return ChooseSide(true); }

int CMVSmartConnector::ChooseEndSide() { return ChooseSide(false); }

int CMVSmartConnector::ChooseSide(bool forBegin) {
  auto* table = m_owner ? dynamic_cast<CMVConnectionTable*>(m_owner->GetConnectionTable()) : nullptr;
  const auto own = static_cast<std::int32_t>(GetObjectIdValue());
  const std::uint8_t holdsBit = forBegin ? 1 : 2;
  m_sideHolds |= holdsBit;
  if (table == nullptr) return CMVConnectionTable::kSideNone;
  const int s = forBegin ? table->HeuristicBeginSide(own) : table->HeuristicEndSide(own);
  CMVPlaceObject* object = LoadEndObject(forBegin);
  CMVPlaceObject* other = LoadEndObject(!forBegin);
  if (object == nullptr) return s;
  mv::IConnectorSettings* settings = Settings();
  const double clearance = settings ? settings->GetMinDistToShapes() : 40.0;
  const int stored = forBegin ? table->GetBeginSide(own) : table->GetEndSide(own);
  // Shapes not routed around leave the end objects the only obstacles: a
  // stored side stands, without preparing the router, when the other end's
  // shape neither covers its point nor comes within the clearance.
  if (stored != CMVConnectionTable::kSideNone && !RoutesAroundShapes(*this, settings)) {
    if (other == nullptr) return s;
    const mv::RouteObstacle otherEntry = ObstacleOf(*other, clearance);
    const bool blocked = otherEntry.rect.Contains(SidePointOnPage(*object, s, clearance)) &&
                         !RoutedThrough(table->GetObstacleList(own), otherEntry.id);
    if (!blocked && !ObstacleOf(*object, clearance).rect.Intersects(otherEntry.rect)) return s;
  }
  m_sideHolds &= static_cast<std::uint8_t>(~holdsBit);
  const CMVConnectCells* c = GetConnectCellsIfAny();
  const int typeBegin = forBegin ? kAutomatic : (c ? c->typeBegin.GetByte() : 255);
  const int typeEnd = forBegin ? (c ? c->typeEnd.GetByte() : 255) : kAutomatic;
  const mv::PooledRouteEngine pooled;
  mv::RouteEngine& engine = *pooled;
  if (!PrepareEngine(engine, typeBegin, typeEnd)) return s;
  const int objectIndex = forBegin ? engine.beginIndex : engine.endIndex;
  const int otherIndex = forBegin ? engine.endIndex : engine.beginIndex;
  const auto blockedBy = [&](const CMVPlaceObject& shape, int ownIndex, int side) -> int {
    const MVDPoint p = SidePointOnPage(shape, side, clearance);
    for (int j = 0; j < static_cast<int>(engine.obstacles.size()); ++j) {
      const mv::RouteObstacle& o = engine.obstacles[j];
      if (j != ownIndex && !o.excluded && o.rect.Contains(p)) return j;
    }
    return -1;
  };
  int blocker = blockedBy(*object, objectIndex, s);
  const bool apart = other == nullptr || objectIndex < 0 || otherIndex < 0 ||
                     !engine.obstacles[objectIndex].rect.Intersects(engine.obstacles[otherIndex].rect);
  if (blocker == -1 && apart && stored != CMVConnectionTable::kSideNone) return s;

  // Route each candidate side over the same base lines.
  const int t = forBegin ? table->GetEndSide(own) : table->GetBeginSide(own);
  struct Candidate {
    double cost;
    int count;
    int side;
  };
  const std::array<int, 4> order = forBegin ? std::array<int, 4>{3, 2, 1, 0} : std::array<int, 4>{0, 1, 2, 3};
  engine.lines.clear();
  engine.AddEdgeLines();
  engine.AddEndChannels(typeBegin != kAutomatic || typeEnd != kAutomatic);
  if (m_route.size() > 2) {
    for (std::size_t i = 1; i < m_route.size(); ++i) {
      if (!(m_route[i].flags & CMVRoutePoint::kUserPlaced)) continue;
      engine.AddKeptSegmentLine(ParentToPage({m_route[i - 1].x, m_route[i - 1].y}),
                                ParentToPage({m_route[i].x, m_route[i].y}), IsRouteAround());
    }
  }
  const MVDPoint savedBegin = engine.beginPoint, savedEnd = engine.endPoint;
  // The trunk's directions: those of the stored route types, whatever side
  // is tried.
  const int trunkBegin = AutoDirection(true, forBegin ? object : other, c ? c->typeBegin.GetByte() : 255);
  const int trunkEnd = AutoDirection(false, forBegin ? other : object, c ? c->typeEnd.GetByte() : 255);
  bool haveBest = false;
  Candidate best{-1.0, 0, s};
  for (int pass = 0; pass < 4; ++pass) {
    std::array<Candidate, 4> candidates;
    for (int k = 0; k < 4; ++k) candidates[k] = Candidate{-1.0, 0, order[k]};
    const int otherSide = t != CMVConnectionTable::kSideNone ? t : candidates[pass].side;
    const MVDPoint otherPoint = other ? other->LocalToWorld(LocalSidePoint(*other, otherSide, 0))
                                      : (forBegin ? savedEnd : savedBegin);
    (forBegin ? engine.endPoint : engine.beginPoint) = otherPoint;
    for (Candidate& cand : candidates) {
      if (blockedBy(*object, objectIndex, cand.side) != -1) continue;
      engine.RemoveLinesOfKind(mv::kRouteTrunk);
      engine.RemoveLinesOfKind(mv::kRouteEscape);
      (forBegin ? engine.beginPoint : engine.endPoint) = object->LocalToWorld(LocalSidePoint(*object, cand.side, 0));
      AddTrunk(engine, trunkBegin, trunkEnd);
      if (other && blockedBy(*other, otherIndex, otherSide) != -1) continue;
      const int ownType = SideToRouteType(cand.side);
      const int otherType = SideToRouteType(otherSide);
      const int ownDirection = ownType ? mv::FacingDirection(*object, ownType) : 0;
      const int otherDirection = other && otherType ? mv::FacingDirection(*other, otherType) : 0;
      engine.AddEscape(forBegin, ownDirection ? ownDirection : AutoDirection(forBegin, object, kAutomatic), true);
      engine.AddEscape(!forBegin, otherDirection ? otherDirection : AutoDirection(!forBegin, other, kAutomatic),
                       other != nullptr);
      engine.SortLinesByKind();
      engine.BuildNodes();
      const bool linked = engine.Search();
      cand.count = static_cast<int>(engine.PathPoints().size());
      cand.cost = linked && cand.count >= 3 ? engine.EndDistance() : -1.0;
    }
    // Selection sort on costs compared in whole units; the cheapest usable
    // candidate of the pass competes with the best so far.
    const auto compare = [](const Candidate& a, const Candidate& b) {
      const double d = a.cost - b.cost;
      return d >= 1 ? 1 : (d <= -1 ? -1 : 0);
    };
    for (int unplaced = 4; unplaced > 1; --unplaced) {
      int largest = 0;
      for (int k = 1; k < unplaced; ++k) {
        if (compare(candidates[k], candidates[largest]) >= 1) largest = k;
      }
      std::swap(candidates[largest], candidates[unplaced - 1]);
    }
    for (const Candidate& cand : candidates) {
      if (cand.cost == -1.0) continue;
      if (!haveBest || cand.cost < best.cost) {
        best = cand;
        haveBest = true;
      }
      break;
    }
  }
  if (haveBest) {
    if (forBegin) {
      table->SetBeginSide(own, best.side);
    } else {
      table->SetEndSide(own, best.side);
    }
    return best.side;
  }
  // No side works: shapes covering the attachment point are routed through.
  const auto exclude = [&](int index) {
    engine.obstacles[index].excluded = true;
    table->AddObstacle(own, engine.obstacles[index].id);
  };
  if (blocker != -1 && blocker != objectIndex && blocker != otherIndex) exclude(blocker);
  if (other != nullptr) {
    while ((blocker = blockedBy(*object, objectIndex, s)) != -1 && blocker != otherIndex) exclude(blocker);
  }
  return s;
}
