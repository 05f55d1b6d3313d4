// Hit tests and snapping on a shape's flattened outline. The outline of a
// section is the first point of its start row followed by every cached point
// of every row, in order.
#include <cmath>
#include <optional>

#include "core/dc/arrowhead.h"
#include "core/dc/mv_tool.h"
#include "model/geometry/mv_shape.h"
#include "model/geometry/section_arrowheads.h"

namespace {

// Calls `edge(p, q)` for each consecutive pair of the section's outline,
// from the row at `firstRow` on; stops when it answers true.
template <typename Edge>
bool WalkOutline(const CMVGeometrySection& section, int firstRow, const CMVTransformer* toPage, Edge edge) {
  const CMVSegment* start = section.GetSegment(0);
  if (start == nullptr || start->GetPoints().empty()) return false;
  MVDPoint previous = start->GetPoints().front();
  if (toPage) previous = toPage->LocalToWorld(previous);
  for (int r = firstRow; r < section.GetSegmentCount(); ++r) {
    for (MVDPoint p : section.GetSegment(r)->GetPoints()) {
      if (toPage) p = toPage->LocalToWorld(p);
      if (edge(previous, p)) return true;
      previous = p;
    }
  }
  return false;
}

double Cross(MVDPoint p, MVDPoint q, MVDPoint x) { return (q.x - p.x) * (x.y - p.y) - (x.x - p.x) * (q.y - p.y); }

bool OutsideBox(MVDPoint p, MVDPoint q, MVDPoint x, double t) {
  return x.x < std::min(p.x, q.x) - t || x.x > std::max(p.x, q.x) + t || x.y < std::min(p.y, q.y) - t ||
         x.y > std::max(p.y, q.y) + t;
}

// Position of a point on the edge's own line: along x, or y for a vertical edge.
double PositionOnLine(MVDPoint p, MVDPoint q, MVDPoint x) {
  return p.x != q.x ? (x.x - p.x) / (q.x - p.x) : (x.y - p.y) / (q.y - p.y);
}

// The outline edge test shared by the outline hit test and the edge finder.
// `byDistance` tells whether the hit was off the edge's line.
bool EdgeHit(MVDPoint p, MVDPoint q, MVDPoint x, double t, bool& byDistance) {
  if ((p.x == q.x && p.y == q.y) || OutsideBox(p, q, x, t)) return false;
  const double c = Cross(p, q, x);
  if (c == 0) {
    const double pos = PositionOnLine(p, q, x);
    byDistance = false;
    return pos >= 0 && pos <= 1;
  }
  byDistance = true;
  return std::fabs(c) / PointDistance(p, q) < t;
}

}  // namespace

bool CMVShape::IsPointNearEdge(MVDPoint p, MVDPoint q, MVDPoint point, double tolerance, const CMVTool& tool) {
  const double tx = tool.m_halfHandleExtent.x, ty = tool.m_halfHandleExtent.y;
  const double mx = tolerance + tx, my = tolerance + ty;
  if ((point.x > p.x + mx && point.x > q.x + mx) || (point.x < p.x - mx && point.x < q.x - mx) ||
      (point.y > p.y + my && point.y > q.y + my) || (point.y < p.y - my && point.y < q.y - my))
    return false;
  const double c = Cross(p, q, point);
  if (c != 0) return std::fabs(c / PointDistance(p, q)) < tolerance + std::max(tx, ty);
  if (p.x == q.x && p.y == q.y) return point.x == p.x && point.y == p.y;
  const double pos = PositionOnLine(p, q, point);
  return pos >= 0 && pos <= 1;
}

CMVPlaceObject* CMVShape::HitTestPoint(const CMVTool& tool, const MVDPoint& point) {
  if (!IsHitTestable()) return nullptr;
  if (HitTestTextBlock(tool, point)) return this;
  if (CMVPlaceObject::HitTestPoint(tool, point) == nullptr || m_sections.empty()) return nullptr;
  const MVDPoint local = WorldToLocal(point);
  const double t = GetLineWeight() * 0.5;
  const std::int32_t begin = GetLineBegin(), end = GetLineEnd(), size = GetLineEndsSize();
  const double headTolerance = std::max(tool.m_halfHandleExtent.x, tool.m_halfHandleExtent.y);
  for (const auto& section : m_sections) {
    if (!section->IsVisible()) continue;
    if (begin > 0 && HitTestAtSectionEnd(ArrowForNumber(begin), headTolerance, local, *section, true, size))
      return this;
    if (end > 0 && HitTestAtSectionEnd(ArrowForNumber(end), headTolerance, local, *section, false, size))
      return this;
    // Edges join each cached point to the one before it, across rows.
    if (WalkOutline(*section, 1, nullptr, [&](MVDPoint p, MVDPoint q) {
          return (p.x != q.x || p.y != q.y) && IsPointNearEdge(p, q, local, t, tool);
        }))
      return this;
  }
  if (!IsFillVisible()) return nullptr;
  // Inside an odd number of the filled sections' device polygons.
  MVDPoint device = point;
  tool.DocToDevicePrecise(device, true);
  const double dx = std::round(device.x), dy = std::round(device.y);
  int inside = 0;
  for (const auto& section : m_sections) {
    if (!section->IsVisible() || !section->IsFilled()) continue;
    std::vector<MVDPoint> polygon;
    for (int r = 0; r < section->GetSegmentCount(); ++r) {
      for (const MVDPoint& p : section->GetSegment(r)->GetPoints()) {
        MVDPoint q = LocalToWorld(p);
        tool.DocToDevicePrecise(q, true);
        q = {std::round(q.x), std::round(q.y)};
        if (polygon.empty() || polygon.back().x != q.x || polygon.back().y != q.y) polygon.push_back(q);
      }
    }
    if (polygon.size() < 3) continue;
    bool odd = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
      const MVDPoint a = polygon[i], b = polygon[j];
      if ((a.y > dy) != (b.y > dy) && dx < a.x + (dy - a.y) * (b.x - a.x) / (b.y - a.y)) odd = !odd;
    }
    if (odd) ++inside;
  }
  return inside % 2 == 1 ? this : nullptr;
}

CMVPlaceObject* CMVShape::HitTestRegion(const MVQuad& quad) {
  if (!IsHitTestable()) return nullptr;
  if (!IsOneDimensional() && CMVPlaceObject::HitTestRegion(quad)) return this;
  MVQuad area = quad;
  for (const auto& section : m_sections) {
    if (!section->IsVisible()) continue;
    if (WalkOutline(*section, 0, this, [&](MVDPoint p, MVDPoint q) {
          return area.ContainsPoint(p) || area.ContainsPoint(q) || area.IntersectsSegment(p, q);
        }))
      return this;
  }
  return nullptr;
}

int CMVShape::CrossesLine(const MVDPoint& a, const MVDPoint& b) {
  if (!IsHitTestable()) return 0;
  const MVDPoint la = WorldToLocal(a), lb = WorldToLocal(b);
  for (const auto& section : m_sections) {
    if (WalkOutline(*section, 0, nullptr, [&](MVDPoint p, MVDPoint q) { return SegmentsIntersect(p, q, la, lb); }))
      return 1;
  }
  return 0;
}

CMVCommonObj* CMVShape::HitTestOutline(const CMVTool& tool, const MVDPoint& point) {
  if (m_sections.empty()) return nullptr;
  const MVDPoint local = WorldToLocal(point);
  const double t = std::max(tool.m_halfHandleExtent.x, tool.m_halfHandleExtent.y);
  for (const auto& section : m_sections) {
    if (!section->IsVisible()) continue;
    bool byDistance = false;
    if (WalkOutline(*section, 1, nullptr,
                    [&](MVDPoint p, MVDPoint q) { return EdgeHit(p, q, local, t, byDistance); }))
      return this;
  }
  return nullptr;
}

CMVShape* CMVShape::HitTestGeometryHandles(const MVDPoint& tolerance, const MVDPoint& point, int handleType,
                                           MVGeometryHandle& hit) {
  if (!IsHitTestable() || IsLocked(kLockVertex)) return nullptr;
  const MVDPoint local = WorldToLocal(point);
  for (int s = 0; s < GetSectionCount(); ++s) {
    if (m_sections[static_cast<std::size_t>(s)]->HitTestHandles(tolerance, local, handleType, hit)) {
      hit.key1 = s;
      return this;
    }
  }
  return nullptr;
}

int CMVShape::FindEdgeAt(const CMVTool& tool, MVDPoint& point, int& section, int& segment) {
  section = -1;
  segment = -1;
  if (m_sections.empty()) return 0;
  MVDPoint local = WorldToLocal(point);
  const MVDPoint size = tool.DeviceToDocSize({2, 2});
  const double t = std::max(size.x, size.y);
  int kind = 0;
  for (int s = 0; s < GetSectionCount() && kind == 0; ++s) {
    const CMVGeometrySection& sec = *m_sections[static_cast<std::size_t>(s)];
    if (!sec.IsVisible() || sec.GetSegment(0) == nullptr || sec.GetSegment(0)->GetPoints().empty()) continue;
    MVDPoint previous = sec.GetSegment(0)->GetPoints().front();
    for (int r = 1; r < sec.GetSegmentCount() && kind == 0; ++r) {
      for (const MVDPoint& q : sec.GetSegment(r)->GetPoints()) {
        bool byDistance = false;
        if (EdgeHit(previous, q, local, t, byDistance)) {
          section = s;
          segment = r - 1;
          kind = sec.GetSegment(r)->GetRowKind();
          if (byDistance) PerpendicularFoot(local, previous, q, local);
          break;
        }
        previous = q;
      }
    }
  }
  point = LocalToWorld(local);
  if (kind == 0) segment = -2;
  return kind;
}

bool CMVShape::NearestVertex(const MVDPoint& point, MVDPoint& out) {
  double best = 1e30;
  bool any = false;
  const auto consider = [&](MVDPoint local) {
    const MVDPoint p = LocalToWorld(local);
    const double d = PointDistanceSq(p, point);
    any = true;
    if (d < best) {
      best = d;
      out = p;
    }
  };
  for (const auto& section : m_sections) {
    for (int r = section->GetSegmentCount() - 1; r >= 0; --r) {
      CMVSegment* row = section->GetSegment(r);
      if (row->GetTypeCode() == mv::type::kSplineStart) continue;
      consider(row->GetEndPoint());
      const int kind = row->GetRowKind();
      if ((kind == mv::IGeometryRow::kCircularArc || kind == mv::IGeometryRow::kEllipticArc) && row->GetACell() &&
          row->GetBCell())
        consider({row->GetACell()->GetDouble(), row->GetBCell()->GetDouble()});
    }
  }
  return any;
}

bool CMVShape::IsNearOutline(const MVDPoint& point, MVDPoint& out, double tx, double ty) {
  const MVDPoint local = ParentToLocal(point);
  const MVDRect frame = GetFrameRect();
  if (local.x < frame.left - tx || local.x > frame.right + tx || local.y < frame.top - ty ||
      local.y > frame.bottom + ty)
    return false;
  const double t = std::max(tx, ty);
  std::optional<MVDPoint> best;
  for (const auto& section : m_sections) {
    if (!section->IsVisible()) continue;
    (void)WalkOutline(*section, 0, nullptr, [&](MVDPoint p, MVDPoint q) {
      if ((p.x == q.x && p.y == q.y) || OutsideBox(p, q, local, t)) return false;
      MVDPoint candidate = local;
      const double c = Cross(p, q, local);
      const double length = PointDistance(p, q);
      if (c == 0) {
        const double pos = PositionOnLine(p, q, local);
        if (pos < 0 || pos > 1) return false;
      } else {
        if (std::fabs(c) / length >= t) return false;
        PerpendicularFoot(candidate, p, q, local);
        if (PointDistance(candidate, q) > length || length < PointDistance(candidate, p))
          candidate = PointDistance(local, p) <= PointDistance(local, q) ? p : q;
      }
      if (!best || PointDistance(candidate, local) < PointDistance(*best, local)) best = candidate;
      return false;
    });
  }
  if (!best) return false;
  out = LocalToParent(*best);
  return true;
}

MVDPoint CMVShape::GetHitVertexPoint(const MVGeometryHandle& hit) const {
  const CMVGeometrySection* section = GetSection(hit.key1);
  const CMVSegment* row = section ? section->GetSegment(hit.key2) : nullptr;
  if (row == nullptr) return {0, 0};
  return LocalToWorld(row->GetPoint(hit.index));
}
