// The smart connector on screen: painting the route with its jumps, the
// crossings with other smart connectors that become line jumps, the nearest
// route point, hit tests, handles, drag feedback and invalidation.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "core/dc/mv_tool.h"
#include "core/dc/port_dc.h"
#include "core/util/cached_cast.h"
#include "model/connectors/connection_table.h"
#include "model/connectors/connector_settings.h"
#include "model/connectors/mv_group.h"
#include "model/connectors/line_jump_holders.h"
#include "model/connectors/nearby_connectors.h"
#include "model/connectors/smart_connector.h"
#include "model/shapes/paint_document.h"

namespace {

bool InSlackBox(const MVDPoint& p, const MVDPoint& centre, const MVDPoint& tolerance) {
  return std::fabs(p.x - centre.x) <= tolerance.x + 1e-8 && std::fabs(p.y - centre.y) <= tolerance.y + 1e-8;
}

CMVPaintOwner* PageOwner(CMVPaintOwner* owner) {
  return owner ? mv::CachedCast<CMVPaintOwner>(owner->GetPage()) : nullptr;
}

// The lists of one search for crossings. The recalculation after a load
// searches for every connector: lists handed back keep their room, so the
// searches after the first allocate nothing. A search started while another
// runs (a neighbour routed on the way) takes lists of its own.
struct CrossingLists {
  std::vector<CMVSmartConnector*> connectors;
  std::vector<MVDPoint> mine, theirs;
};

thread_local std::vector<std::unique_ptr<CrossingLists>> t_spareLists;

class PooledCrossingLists {
 public:
  PooledCrossingLists() {
    if (t_spareLists.empty()) {
      m_lists = std::make_unique<CrossingLists>();
      return;
    }
    m_lists = std::move(t_spareLists.back());
    t_spareLists.pop_back();
  }
  ~PooledCrossingLists() {
    m_lists->connectors.clear();
    t_spareLists.push_back(std::move(m_lists));
  }
  PooledCrossingLists(const PooledCrossingLists&) = delete;
  PooledCrossingLists& operator=(const PooledCrossingLists&) = delete;
  CrossingLists& operator*() const { return *m_lists; }

 private:
  std::unique_ptr<CrossingLists> m_lists;
};

}  // namespace

// ---------------------------------------------------------------------------
// Line jumps

void CMVSmartConnector::ClearLineJumps() {
  for (CMVRoutePoint& p : m_route) {
    p.ClearJumps();
    p.flags &= ~CMVRoutePoint::kHasJumps;
  }
  mv::LineJumpHolders::Forget(*this);
  if (m_owner == nullptr) return;
  const CMVSIOwner* document = m_owner->GetDocument();
  const auto own = static_cast<std::int32_t>(GetObjectIdValue());
  std::vector<CMVSmartConnector*> holders;
  const bool filed = mv::LineJumpHolders::Of(document, own, holders);
  if (filed && holders.empty()) return;
  CMVPaintOwner* page = PageOwner(m_owner);
  if (page == nullptr) return;
  if (!filed) {
    mv::ForEachSmartConnector(*page, [&](CMVSmartConnector& other) {
      if (&other != this) other.DropJumpsOf(own);
    });
    return;
  }
  // The same id on another page names another connector.
  std::erase_if(holders, [&](CMVSmartConnector* other) { return other == this || PageOwner(other->m_owner) != page; });
  for (CMVSmartConnector* other : holders) other->DropJumpsOf(own);
  // A point whose flags deny its jumps keeps them (a file may say so): its
  // connector stays filed under the id.
  std::erase_if(holders, [own](const CMVSmartConnector* other) {
    return std::any_of(other->m_route.begin(), other->m_route.end(), [own](const CMVRoutePoint& p) {
      return std::any_of(p.Jumps().begin(), p.Jumps().end(), [own](const CMVLineJump& j) { return j.id == own; });
    });
  });
  mv::LineJumpHolders::Dropped(document, own, holders);
}

void CMVSmartConnector::DropJumpsOf(std::int32_t connectorId) {
  bool removed = false;
  for (CMVRoutePoint& p : m_route) {
    if (!(p.flags & CMVRoutePoint::kHasJumps)) continue;
    if (p.Jumps().empty()) continue;
    std::vector<CMVLineJump>& jumps = p.EditJumps();
    const auto before = jumps.size();
    std::erase_if(jumps, [connectorId](const CMVLineJump& j) { return j.id == connectorId; });
    if (jumps.size() == before) continue;
    removed = true;
    p.ClearJumpShapes();
    if (jumps.empty()) {
      p.ClearJumps();
      p.flags &= ~CMVRoutePoint::kHasJumps;
    }
  }
  if (!removed) return;
  (void)RefreshJumps();
  m_changeFlags |= kBoundsStale;
}

bool CMVSmartConnector::RefreshJumps() {
  mv::IConnectorSettings* settings = Settings();
  const double size = settings ? settings->GetLineJumpSize() : 20.0;
  const std::int32_t style = settings ? settings->GetLineJumpStyle() : 3;
  bool any = false;
  for (std::size_t i = 1; i < m_route.size(); ++i) {
    CMVRoutePoint& p = m_route[i];
    if (!(p.flags & CMVRoutePoint::kHasJumps)) continue;
    p.MergeJumps(size);
    p.BuildJumpShapes(m_route[i - 1], style, size);
    any = true;
  }
  if (any) m_changeFlags |= kBoundsStale;
  return any;
}

bool CMVSmartConnector::HasCrossings() const {
  return std::any_of(m_route.begin(), m_route.end(),
                     [](const CMVRoutePoint& p) { return (p.flags & CMVRoutePoint::kHasJumps) != 0; });
}

void CMVSmartConnector::CollectNearbyConnectors(std::vector<CMVSmartConnector*>& list) {
  CMVPaintOwner* page = PageOwner(m_owner);
  if (page == nullptr) return;
  if (mv::NearbyConnectorIndex* index = mv::NearbyConnectorIndex::For(page)) {
    index->Collect(*this, list);
    return;
  }
  const MVDRect mine = GetPageBounds();
  mv::ForEachSmartConnector(*page, [&](CMVSmartConnector& other) {
    if (&other == this) return;
    const MVDRect r = other.GetPageBounds();
    const bool meets = !(r.left > mine.right || r.right < mine.left || r.top > mine.bottom || r.bottom < mine.top);
    if (meets && std::find(list.begin(), list.end(), &other) == list.end()) list.push_back(&other);
  });
}

void CMVSmartConnector::RecordCrossings(std::vector<CMVSmartConnector*>* changed) {
  mv::IConnectorSettings* settings = Settings();
  if (settings == nullptr) return;
  const std::int32_t direction = settings->GetLineJumpDirection();
  if (direction != 1 && direction != 2) return;
  const double g = settings->GetLineJumpSize();
  const PooledCrossingLists pooled;
  CrossingLists& lists = *pooled;
  std::vector<CMVSmartConnector*>& nearby = lists.connectors;
  CollectNearbyConnectors(nearby);
  const auto own = static_cast<std::int32_t>(GetObjectIdValue());
  std::vector<MVDPoint>& mine = lists.mine;
  std::vector<MVDPoint>& theirs = lists.theirs;
  RouteOnPage(mine);
  for (CMVSmartConnector* other : nearby) {
    // A held route records its crossings with this one when it is released.
    if (other->m_routeHeld) continue;
    if (!other->m_routeCurrent) other->Reroute();
    other->RouteOnPage(theirs);
    const auto otherId = static_cast<std::int32_t>(other->GetObjectIdValue());
    for (std::size_t i = 1; i < mine.size(); ++i) {
      const bool sVertical = m_route[i].IsVertical();
      for (std::size_t k = 1; k < theirs.size(); ++k) {
        if (other->m_route[k].IsVertical() == sVertical) continue;
        const MVDPoint va = sVertical ? mine[i - 1] : theirs[k - 1], vb = sVertical ? mine[i] : theirs[k];
        const MVDPoint ha = sVertical ? theirs[k - 1] : mine[i - 1], hb = sVertical ? theirs[k] : mine[i];
        const double x = va.x, y = ha.y;
        const double vy0 = std::min(va.y, vb.y), vy1 = std::max(va.y, vb.y);
        const double hx0 = std::min(ha.x, hb.x), hx1 = std::max(ha.x, hb.x);
        if (!(y > vy0 && y < vy1 && x > hx0 && x < hx1)) continue;
        const bool verticalJumps = direction == 1;
        const bool room = verticalJumps ? (y - vy0 > g && vy1 - y > g) : (x - hx0 > g && hx1 - x > g);
        if (!room) continue;
        // The jumping segment is this connector's when its orientation is
        // the one that jumps.
        const bool onThis = sVertical == verticalJumps;
        CMVSmartConnector& receiver = onThis ? *this : *other;
        const std::size_t at = onThis ? i : k;
        const MVDPoint local = receiver.PageToParent({x, y});
        const bool added =
            receiver.m_route[at].AddCrossing(local.x, local.y, onThis ? otherId : own, receiver.m_route[at - 1]);
        mv::LineJumpHolders::NoteJump(receiver, receiver.m_owner ? receiver.m_owner->GetDocument() : nullptr,
                                      onThis ? otherId : own);
        if (added && !onThis && changed && std::find(changed->begin(), changed->end(), other) == changed->end()) {
          changed->push_back(other);
        }
      }
    }
  }
}

void CMVSmartConnector::UpdateLineJumps() {
  mv::IConnectorSettings* settings = Settings();
  if (settings == nullptr || settings->GetLineJumpDirection() == 0 || m_routeHeld) return;
  if (!m_routeCurrent) Reroute();
  // The connectors crossed are looked for by the bounds of the route as it
  // is now, not those of the route it had (a new connector's are a point).
  if (m_changeFlags & kBoundsStale) RecalcBounds();
  const PooledCrossingLists pooled;
  std::vector<CMVSmartConnector*>& changed = (*pooled).connectors;
  RecordCrossings(&changed);
  for (CMVSmartConnector* c : changed) (void)c->RefreshJumps();
  (void)RefreshJumps();
}

void CMVSmartConnector::RecordLineJumps() { RecordCrossings(nullptr); }

// ---------------------------------------------------------------------------
// Drawing

bool CMVSmartConnector::PaintText(CMVTool& tool, int flags) {
  CMVPortDC* dc = tool.GetDC();
  if (m_route.empty() || dc == nullptr || !IsVisibleInTool(tool, 1)) return false;
  if (auto* table = m_owner ? dynamic_cast<CMVConnectionTable*>(m_owner->GetConnectionTable()) : nullptr) {
    table->ClearObstacleList(static_cast<std::int32_t>(GetObjectIdValue()));
  }
  mv::IConnectorSettings* settings = Settings();
  const bool gapStyle = settings && settings->GetLineJumpStyle() == mvJumpGap && HasCrossings();
  DropDeviceCaches(&m_line.lineColor);
  CMVBasePen* previous = dc->SelectPen(&m_line);
  const auto toDevice = [&](const MVDPoint& parent) {
    MVDPoint p = ParentToPage(parent);
    tool.DocToDevicePrecise(p, true);
    return p;
  };
  const std::int32_t lineBegin = std::max(GetLineBegin(), 0), lineEnd = std::max(GetLineEnd(), 0);
  if (gapStyle) {
    // A polyline ends at the first point of each gap and the next starts at
    // its second point; heads only at the outer ends.
    std::vector<std::vector<MVDPoint>> parts(1);
    parts.back().push_back(toDevice({m_route[0].x, m_route[0].y}));
    for (std::size_t i = 1; i < m_route.size(); ++i) {
      const CMVRoutePoint& p = m_route[i];
      if (p.flags & CMVRoutePoint::kHasJumps) {
        for (const CMVJumpShape& s : p.JumpShapes()) {
          if (s.points.size() < 2) continue;
          parts.back().push_back(toDevice(s.points[0]));
          parts.emplace_back();
          parts.back().push_back(toDevice(s.points[1]));
        }
      }
      parts.back().push_back(toDevice({p.x, p.y}));
    }
    if (!m_line.IsEmpty()) {
      for (std::size_t k = 0; k < parts.size(); ++k) {
        std::vector<MVDPoint>& part = parts[k];
        dc->StyledPolylineWithArrows(part.data(), static_cast<int>(part.size()), k == 0 ? lineEnd : 0,
                                     k + 1 == parts.size() ? lineBegin : 0, GetLineEndsSize(), 0);
      }
    }
  } else if (!m_line.IsEmpty()) {
    std::vector<MVDPoint> points;
    GetRoutePolyline(points);
    for (MVDPoint& p : points) p = toDevice(p);
    dc->StyledPolylineWithArrows(points.data(), static_cast<int>(points.size()), lineEnd, lineBegin,
                                 GetLineEndsSize(), 0);
  }
  dc->SelectPen(previous);
  DropDeviceCaches(&m_line.lineColor);
  CMVArrowDrawPaint::PaintText(tool, flags);
  return true;
}

bool CMVSmartConnector::NearestPoint(const MVDPoint& point, double toleranceX, double toleranceY, MVDPoint& out) {
  const MVDPoint page = ParentToPage(point);
  const MVDRect bounds = GetPageBounds();
  if (page.x < bounds.left - toleranceX || page.x > bounds.right + toleranceX || page.y < bounds.top - toleranceY ||
      page.y > bounds.bottom + toleranceY) {
    return false;
  }
  std::vector<MVDPoint> outline;
  GetRoutePolyline(outline);
  bool found = false;
  double best = 0;
  for (std::size_t i = 1; i < outline.size(); ++i) {
    const MVDPoint s = outline[i - 1], p = outline[i];
    if (s.x == p.x && s.y == p.y) continue;
    if (point.x < std::min(s.x, p.x) - toleranceX || point.x > std::max(s.x, p.x) + toleranceX ||
        point.y < std::min(s.y, p.y) - toleranceY || point.y > std::max(s.y, p.y) + toleranceY) {
      continue;
    }
    MVDPoint candidate;
    if (std::fabs(s.x - p.x) <= 0.001) {
      candidate = {p.x, std::clamp(point.y, std::min(s.y, p.y), std::max(s.y, p.y))};
    } else if (std::fabs(s.y - p.y) <= 0.001) {
      candidate = {std::clamp(point.x, std::min(s.x, p.x), std::max(s.x, p.x)), p.y};
    } else {
      // A diagonal fallback segment: the point of it nearest to the point.
      const double dx = p.x - s.x, dy = p.y - s.y;
      const double t = std::clamp(((point.x - s.x) * dx + (point.y - s.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
      candidate = {s.x + t * dx, s.y + t * dy};
    }
    const double d = std::hypot(candidate.x - point.x, candidate.y - point.y);
    if (!found || d < best) {
      found = true;
      best = d;
      out = candidate;
    }
  }
  return true;
}

// ---------------------------------------------------------------------------
// Hit tests

MVDRect CMVSmartConnector::GetHitReach() const {
  MVDRect reach = CMVConnector::GetHitReach();
  const auto grow = [&reach](const MVDPoint& p) {
    reach.left = std::min(reach.left, p.x);
    reach.right = std::max(reach.right, p.x);
    reach.top = std::min(reach.top, p.y);
    reach.bottom = std::max(reach.bottom, p.y);
  };
  // The extent follows the route as last laid out; the test reads it as it
  // stands, and the ends when the route is short.
  for (const CMVRoutePoint& rp : m_route) grow(ParentToLocal({rp.x, rp.y}));
  if (const CMVEndPointCells* e = GetEndPointCells()) {
    grow(ParentToLocal({e->beginX.GetDouble(), e->beginY.GetDouble()}));
    grow(ParentToLocal({e->endX.GetDouble(), e->endY.GetDouble()}));
  }
  return reach;
}

CMVPlaceObject* CMVSmartConnector::HitTestPoint(const CMVTool& tool, const MVDPoint& point) {
  if (!IsHitTestable()) return nullptr;
  const MVDPoint tol = tool.m_halfHandleExtent;
  const std::size_t n = m_route.size();
  if (n >= 3) {
    for (std::size_t i = 1; i < n; ++i) {
      const MVDPoint a = ParentToPage({m_route[i - 1].x, m_route[i - 1].y});
      const MVDPoint b = ParentToPage({m_route[i].x, m_route[i].y});
      if (point.x >= std::min(a.x, b.x) - tol.x && point.x <= std::max(a.x, b.x) + tol.x &&
          point.y >= std::min(a.y, b.y) - tol.y && point.y <= std::max(a.y, b.y) + tol.y) {
        return this;
      }
    }
    return nullptr;
  }
  const CMVEndPointCells* e = GetEndPointCells();
  if (e == nullptr) return nullptr;
  const MVDPoint p = WorldToLocal(point);
  const MVDPoint a = ParentToLocal({e->beginX.GetDouble(), e->beginY.GetDouble()});
  const MVDPoint b = ParentToLocal({e->endX.GetDouble(), e->endY.GetDouble()});
  if ((p.x - a.x > tol.x && p.x - b.x > tol.x) || (a.x - p.x > tol.x && b.x - p.x > tol.x)) return nullptr;
  if ((p.y - a.y > tol.y && p.y - b.y > tol.y) || (a.y - p.y > tol.y && b.y - p.y > tol.y)) return nullptr;
  const double c = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
  if (c == 0) {
    const double t = a.x != b.x ? (p.x - a.x) / (b.x - a.x) : (b.y != a.y ? (p.y - a.y) / (b.y - a.y) : 0);
    return t >= 0 && t <= 1 ? this : nullptr;
  }
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  // A fixed 2.5 mm, whatever the zoom.
  return length > 0 && std::fabs(c) / length < 25 ? this : nullptr;
}

CMVPlaceObject* CMVSmartConnector::HitTestRegion(const MVQuad& quad) {
  if (!IsHitTestable() || m_route.size() < 2) return nullptr;
  MVQuad area = quad;
  for (std::size_t i = 1; i < m_route.size(); ++i) {
    const MVDPoint a = ParentToPage({m_route[i - 1].x, m_route[i - 1].y});
    const MVDPoint b = ParentToPage({m_route[i].x, m_route[i].y});
    if (area.ContainsPoint(a) || area.ContainsPoint(b) || area.IntersectsSegment(a, b)) return this;
  }
  return nullptr;
}

CMVPlaceObject* CMVSmartConnector::CrossesRoute(const MVDPoint& a, const MVDPoint& b) {
  for (std::size_t i = 1; i < m_route.size(); ++i) {
    const MVDPoint p{m_route[i - 1].x, m_route[i - 1].y}, q{m_route[i].x, m_route[i].y};
    if (SegmentsIntersect(p, q, a, b)) return this;
  }
  return nullptr;
}

bool CMVSmartConnector::IsHiddenMiddleRoute() const {
  return m_route.size() == 4 && IsNoAutoRoute() && m_route[1].x == m_route[2].x && m_route[1].y == m_route[2].y;
}

CMVPlaceObject* CMVSmartConnector::HitTestHandles(const MVDPoint& tolerance, const MVDPoint& point, int handleSet,
                                                  mv::HandleHit& hit) {
  if (!IsHitTestable()) return nullptr;
  if (!IsNormalToolMode(handleSet)) return CMVConnector::HitTestHandles(tolerance, point, handleSet, hit);
  const int n = static_cast<int>(m_route.size());
  const bool vertexLocked = IsLocked(kLockVertex);
  const auto pageOf = [&](int i) { return ParentToPage({m_route[i].x, m_route[i].y}); };
  if (!vertexLocked && n >= 4) {
    if (IsHiddenMiddleRoute()) return nullptr;
    for (int i = 1; i + 2 < n; ++i) {
      const MVDPoint a = pageOf(i), b = pageOf(i + 1);
      if (InSlackBox(point, {(a.x + b.x) / 2, (a.y + b.y) / 2}, tolerance)) {
        hit.kind = (m_route[i + 1].flags & CMVRoutePoint::kHorizontal) ? kHandleHorizontalSegment
                                                                        : kHandleVerticalSegment;
        hit.index = i;
        return this;
      }
    }
  }
  mv::HandleHit base;
  CMVPlaceObject* ends = CMVConnector::HitTestHandles(tolerance, point, handleSet, base);
  if (ends && (base.kind == kHandleBegin || base.kind == kHandleEnd)) {
    hit = base;
    return this;
  }
  if ((handleSet == 12 || handleSet == 18) && !vertexLocked && n >= 3) {
    for (int i = 1; i + 1 < n; ++i) {
      if (!InSlackBox(point, pageOf(i), tolerance)) continue;
      hit.kind = i == 1 ? kHandleRoutePoint | kHandleFirstInner
                        : (i == n - 2 ? kHandleRoutePoint | kHandleLastInner : kHandleRoutePoint);
      hit.index = i;
      return this;
    }
  }
  if (ends) {
    hit = base;
    return this;
  }
  return nullptr;
}

int CMVSmartConnector::DrawHandles(CMVTool& tool, int defaultKind, int extra, int toolMode,
                                   const std::vector<mv::HandleHit>* hot) {
  if (!IsNormalToolMode(toolMode)) return CMVConnector::DrawHandles(tool, defaultKind, extra, toolMode, hot);
  const int n = static_cast<int>(m_route.size());
  const bool vertexLocked = IsLocked(kLockVertex);
  const auto isHot = [&](std::int32_t bit, int index) {
    return hot && std::any_of(hot->begin(), hot->end(),
                              [&](const mv::HandleHit& h) { return (h.kind & bit) && h.index == index; });
  };
  const auto pageOf = [&](int i) { return ParentToPage({m_route[i].x, m_route[i].y}); };
  if ((toolMode == 12 || toolMode == 18) && n >= 3) {
    for (int i = 1; i + 1 < n; ++i) {
      const int kind = vertexLocked ? 6 : (isHot(kHandleRoutePoint, i) ? 5 : defaultKind);
      const MVDPoint p = pageOf(i);
      tool.DrawHandle(p.x, p.y, kGlyphRoutePoint, kind, true);
    }
  }
  (void)CMVConnector::DrawHandles(tool, defaultKind, extra, toolMode, hot);
  if (n >= 4 && !IsHiddenMiddleRoute()) {
    for (int i = 1; i + 2 < n; ++i) {
      const int kind = vertexLocked ? 6 : (isHot(kHandleSegment, i) ? 5 : defaultKind);
      const MVDPoint a = pageOf(i), b = pageOf(i + 1);
      tool.DrawHandle((a.x + b.x) / 2, (a.y + b.y) / 2, kGlyphSegment, kind, true);
    }
  }
  return 1;
}

void CMVSmartConnector::DrawOutline(CMVTool& tool) {
  CMVPortDC* dc = tool.GetDC();
  if (dc == nullptr) return;
  if (m_route.empty()) {
    CMVConnector::DrawOutline(tool);
    return;
  }
  const bool editing = m_dragKind == kDragSegments || m_dragKind == kDragRoutePoint;
  const auto device = [&](std::size_t i) {
    MVDPoint p = ParentToPage({m_route[i].x, m_route[i].y});
    tool.DocToDevicePrecise(p, true);
    return p;
  };
  for (std::size_t i = 1; i < m_route.size(); ++i) {
    // While route handles are dragged only the moving segments are drawn.
    if (editing && !(m_route[i].flags & CMVRoutePoint::kNextToDrag)) continue;
    const MVDPoint a = device(i - 1), b = device(i);
    dc->MoveTo(static_cast<int>(std::lround(a.x)), static_cast<int>(std::lround(a.y)));
    dc->LineTo(static_cast<int>(std::lround(b.x)), static_cast<int>(std::lround(b.y)));
  }
}

void CMVSmartConnector::DrawFrameFeedback(CMVTool& tool, int option, int toolMode) {
  CMVPortDC* dc = tool.GetDC();
  if (dc == nullptr || !Misc().showAlignBox.GetBool()) return;
  if (m_route.size() < 2 || ((toolMode == 2 || toolMode == 3) && option != 8 && GetTextBlock() != nullptr)) {
    CMVConnector::DrawFrameFeedback(tool, option, toolMode);
    return;
  }
  for (std::size_t i = 0; i < m_route.size(); ++i) {
    const POINT p = tool.DocToDevice(ParentToPage({m_route[i].x, m_route[i].y}), true);
    if (i == 0) dc->MoveTo(p);
    else dc->LineTo(p);
  }
}

void CMVSmartConnector::InvalidateArea(CMVTool& tool, int toolMode, bool withHandles) {
  CMVPlaceObject::InvalidateArea(tool);
  MVDRect r = GetPageBounds();
  const auto grow = [&](const MVDPoint& p) {
    r.left = std::min(r.left, p.x);
    r.top = std::min(r.top, p.y);
    r.right = std::max(r.right, p.x);
    r.bottom = std::max(r.bottom, p.y);
  };
  mv::IPaintDocument* document = GetPaintDocument();
  if (document && document->ShowsConnectionPoints()) {
    for (int i = 0; i < GetConnectionPointCount(); ++i) {
      const CMVPointRow& row = *GetConnectionPointAt(i);
      grow(LocalToWorld(MVDPoint{row.x.GetDouble(), row.y.GetDouble()}));
    }
  }
  if (withHandles && (toolMode == 1 || IsNormalToolMode(toolMode))) {
    for (int i = 0; i < GetControlPointCount(); ++i) {
      MVDPoint at;
      if (GetControlPointPosition(i, at)) grow(at);
    }
  }
  const MVDPoint margin = tool.DeviceToDocSize(withHandles ? MVDPoint{5.5, 5.5} : MVDPoint{38, 38});
  r.Inflate(margin.x, margin.y);
  tool.InvalidateQuad(MVQuad(r));
}

bool CMVSmartConnector::GetRouteHandlePosition(const mv::HandleHit& handle, MVDPoint& out) const {
  const int i = handle.index;
  const int n = static_cast<int>(m_route.size());
  if (handle.kind & kHandleRoutePoint) {
    if (i < 0 || i >= n) return false;
    out = {m_route[i].x, m_route[i].y};
    return true;
  }
  if (handle.kind & kHandleSegment) {
    if (i < 0 || i + 1 >= n) return false;
    out = {(m_route[i].x + m_route[i + 1].x) / 2, (m_route[i].y + m_route[i + 1].y) / 2};
    return true;
  }
  return false;
}
