// Outlines of drawn shapes and connectors: path items per geometry section
// in page coordinates, reduced to points, lines and quadratic curves, with
// the arrowheads of open outlines and the point lists of dashed lines.
#include <cmath>

#include "core/mv_color.h"
#include "exchange/swf/flash_export.h"
#include "exchange/swf/flash_movie.h"
#include "model/connectors/connector.h"
#include "model/connectors/smart_connector.h"
#include "model/document/mv_document.h"
#include "model/geometry/geometry_section.h"
#include "model/geometry/mv_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/geometry/spline_segment.h"

namespace {

DoublePoint D(const MVDPoint& p) { return {p.x, p.y}; }

// Maps every line and quadratic of the path through the shape's transform.
void MapToPage(CFlashPath& path, const CMVPlaceObject& shape) {
  const auto map = [&](DoublePoint* p) {
    const MVDPoint q = shape.LocalToWorld(MVDPoint{p->x, p->y});
    *p = {q.x, q.y};
  };
  for (std::size_t i = 0; i < path.Count(); ++i) {
    CFlashCurve& c = path.At(i);
    if (c.GetKind() == CFlashCurve::kLine) {
      map(c.GetStart());
      map(c.GetEnd());
    } else if (c.GetKind() == CFlashCurve::kQuadratic) {
      map(c.GetStart());
      map(static_cast<CFlashQuadratic&>(c).GetControl());
      map(c.GetEnd());
    }
  }
}

}  // namespace

int CFlashExport::ExportGeometry() {
  auto* shape = dynamic_cast<CMVShape*>(m_shape);
  if (shape == nullptr) return 0;
  const int count = shape->GetSectionCount();
  for (int n = 0; n < count; ++n) {
    m_section = shape->GetSection(n);
    if (m_section == nullptr || !m_section->IsVisible()) continue;
    auto item = std::make_unique<CFlashPathItem>();
    m_pathItem = item.get();
    m_object->AddPathItem(std::move(item));
    const bool closed = m_section->IsClosed(false);
    const bool filled = m_section->IsFilled();
    if (!closed && filled) {
      BuildSectionPath(true);
      m_pathItem->SetClosed(true);
      m_pathItem->m_noLine = true;  // fills only
      auto stroke = std::make_unique<CFlashPathItem>();
      m_pathItem = stroke.get();
      m_object->AddPathItem(std::move(stroke));
      BuildSectionPath(false);
      m_pathItem->SetClosed(false);  // strokes only
    } else {
      BuildSectionPath(closed);
      if (!filled) m_pathItem->SetClosed(false);
    }
    if (shape->GetLinePattern() > 1) AddDashPolyline();
    if (!closed && !filled) {
      std::vector<MVDPoint> line;
      m_section->AppendPagePoints(line, *shape);
      AddArrowHeads(line);
    }
  }
  m_section = nullptr;
  return count;
}

void CFlashExport::BuildSectionPath(bool closed) {
  auto& shape = dynamic_cast<CMVShape&>(*m_shape);
  if (shape.GetCornersRounding() != 0) {
    BuildFlattenedPath(closed);
    return;
  }
  CFlashPath local;  // lines and curves in the shape's own coordinates
  CFlashPath& path = m_pathItem->GetPath();
  MVDPoint current{}, start{}, pending{};
  for (int i = 0; i < m_section->GetSegmentCount(); ++i) {
    CMVSegment* segment = m_section->GetSegment(i);
    const MVDPoint end = segment->GetEndPoint();
    switch (segment->GetRowKind()) {
      case mv::IGeometryRow::kStart:
        start = end;
        local.Add(std::make_unique<CFlashPoint>(end.x, end.y));
        break;
      case mv::IGeometryRow::kLine:
        local.Add(std::make_unique<CFlashLine>(D(current), D(end)));
        break;
      case mv::IGeometryRow::kCircularArc: {
        MVDPoint centre;
        double radius = 0, a0 = 0, sweep = 0;
        segment->GetCircularArc(&centre, &radius, &a0, &sweep);
        if (radius == 0 || sweep == 0) {
          local.Add(std::make_unique<CFlashLine>(D(current), D(end)));
        } else {
          const DoublePoint s{centre.x + radius * std::cos(a0), centre.y + radius * std::sin(a0)};
          local.Add(std::make_unique<CFlashArc>(radius, radius, a0, sweep, s, D(end), 0));
        }
        break;
      }
      case mv::IGeometryRow::kEllipticArc: {
        MVDPoint centre;
        double rx = 0, ry = 0, a0 = 0, sweep = 0, rotation = 0;
        if (!segment->GetEllipticArc(&centre, &rx, &ry, &a0, &sweep, &rotation) || sweep == 0) {
          local.Add(std::make_unique<CFlashLine>(D(current), D(end)));
        } else {
          DoublePoint s{rx * std::cos(a0), ry * std::sin(a0)};
          s.Rotate(rotation);
          s.Offset(centre.x, centre.y);
          local.Add(std::make_unique<CFlashArc>(rx, ry, a0, sweep, s, D(end), rotation));
        }
        break;
      }
      case mv::IGeometryRow::kSplineStart:
        if (auto* spline = dynamic_cast<CMVSplineSegment*>(segment)) pending = spline->GetOutgoingHandle();
        local.Add(std::make_unique<CFlashLine>(D(current), D(end)));
        break;
      case mv::IGeometryRow::kSpline: {
        auto* spline = dynamic_cast<CMVSplineSegment*>(segment);
        const MVDPoint handle = spline != nullptr ? spline->GetHandle() : end;
        if (spline != nullptr && dynamic_cast<CMVSplineSegment*>(segment->GetPrevious()) == nullptr) pending = current;
        local.Add(std::make_unique<CFlashCubic>(D(current), D(pending), D(handle), D(end)));
        pending = {2 * end.x - handle.x, 2 * end.y - handle.y};
        break;
      }
      default:
        break;
    }
    current = end;
  }
  if (closed) local.Add(std::make_unique<CFlashLine>(D(current), D(start)));
  local.ArcsToQuadratics();
  local.CubicsToQuadratics();
  MapToPage(local, shape);
  for (std::size_t i = 0; i < local.Count(); ++i) {
    CFlashCurve& c = local.At(i);
    switch (c.GetKind()) {
      case CFlashCurve::kPoint: {
        const MVDPoint p = shape.LocalToWorld(MVDPoint{c.GetStart()->x, c.GetStart()->y});
        path.Add(std::make_unique<CFlashPoint>(p.x, p.y));
        break;
      }
      case CFlashCurve::kLine:
        path.Add(std::make_unique<CFlashLine>(*c.GetStart(), *c.GetEnd()));
        break;
      case CFlashCurve::kQuadratic: {
        auto& q = static_cast<CFlashQuadratic&>(c);
        path.Add(std::make_unique<CFlashQuadratic>(*q.GetStart(), *q.GetControl(), *q.GetEnd()));
        break;
      }
      default:
        break;  // a cubic left after the last reduction pass cannot be drawn
    }
  }
}

void CFlashExport::BuildFlattenedPath(bool closed) {
  auto& shape = dynamic_cast<CMVShape&>(*m_shape);
  m_section->RebuildPointCaches();
  CFlashPath& path = m_pathItem->GetPath();
  DoublePoint first, previous;
  bool started = false;
  for (int i = 0; i < m_section->GetSegmentCount(); ++i) {
    CMVSegment* segment = m_section->GetSegment(i);
    if (segment->GetRowKind() == mv::IGeometryRow::kStart) {
      const MVDPoint p = shape.LocalToWorld(segment->GetEndPoint());
      first = previous = {p.x, p.y};
      path.Add(std::make_unique<CFlashPoint>(p.x, p.y));
      started = true;
      continue;
    }
    for (const MVDPoint& local : segment->GetPoints()) {
      const MVDPoint p = shape.LocalToWorld(local);
      const DoublePoint d{p.x, p.y};
      if (!started) {
        path.Add(std::make_unique<CFlashPoint>(d.x, d.y));
        first = d;
        started = true;
      } else {
        path.Add(std::make_unique<CFlashLine>(previous, d));
      }
      previous = d;
    }
  }
  if (closed && started) path.Add(std::make_unique<CFlashLine>(previous, first));
}

void CFlashExport::ExportConnector() {
  auto item = std::make_unique<CFlashPathItem>();
  m_pathItem = item.get();
  m_object->AddPathItem(std::move(item));
  auto* placed = dynamic_cast<CMVPlaceObject*>(m_shape);
  if (placed == nullptr) return;
  const MVDPoint begin = placed->GetBeginPoint(), end = placed->GetEndPoint();
  m_pathItem->GetPath().Add(std::make_unique<CFlashPoint>(begin.x, begin.y));
  m_pathItem->GetPath().Add(std::make_unique<CFlashLine>(D(begin), D(end)));
  m_pathItem->SetClosed(false);
  AddArrowHeads({begin, end});
}

void CFlashExport::ExportSmartConnector() {
  auto item = std::make_unique<CFlashPathItem>();
  m_pathItem = item.get();
  m_object->AddPathItem(std::move(item));
  auto* connector = dynamic_cast<CMVSmartConnector*>(m_shape);
  if (connector == nullptr) return;
  std::vector<MVDPoint> route;
  connector->GetRoutePolyline(route);
  if (route.empty()) return;
  // From the begin to the end, so each arrowhead shortens its own end.
  CFlashPath& path = m_pathItem->GetPath();
  path.Add(std::make_unique<CFlashPoint>(route.front().x, route.front().y));
  for (std::size_t i = 1; i < route.size(); ++i) path.Add(std::make_unique<CFlashLine>(D(route[i - 1]), D(route[i])));
  m_pathItem->SetClosed(false);
  AddArrowHeads(route);
}

void CFlashExport::AddArrowHeads(const std::vector<MVDPoint>& line) {
  const std::int32_t begin = m_shape->GetLineBegin(), end = m_shape->GetLineEnd();
  if (begin > 0) AddArrowHead(begin, true, line);
  if (end > 0) AddArrowHead(end, false, line);
}

void CFlashExport::AddArrowHead(std::int32_t index, bool isBegin, const std::vector<MVDPoint>& line) {
  if (line.size() < 2 || m_pathItem == nullptr) return;
  // The tip and the direction from it into the line's body.
  const MVDPoint tip = isBegin ? line.front() : line.back();
  MVDPoint body = tip;
  for (std::size_t k = 1; k < line.size() && body.x == tip.x && body.y == tip.y; ++k)
    body = isBegin ? line[k] : line[line.size() - 1 - k];
  if (body.x == tip.x && body.y == tip.y) return;
  const double angle = std::atan2(body.y - tip.y, body.x - tip.x);
  CFlashArrowHead& head = isBegin ? m_pathItem->m_begin : m_pathItem->m_end;
  head.m_index = index >= 1 && index <= 60 ? index : 1;
  head.m_sizeClass = m_shape->GetLineEndsSize();
  const MV_COLOR* color = m_shape->GetLineColor();
  const COLORREF rgb = color != nullptr ? color->GetRGB(m_document->GetIndexDecoder().GetPalette()) : 0;
  head.m_red = static_cast<std::uint8_t>(rgb);
  head.m_green = static_cast<std::uint8_t>(rgb >> 8);
  head.m_blue = static_cast<std::uint8_t>(rgb >> 16);
  head.SetPosition(tip.x, tip.y, angle);
  // Bounds: the catalogue points as the head draws them, and the line's reach.
  const CFlashMovie& movie = *m_movie;
  const double v = movie.ToTwips(1.0) * head.SizeFactor();
  const double reach = movie.ToTwips(m_object->m_line.width) / 2.0 + 1;
  double x0 = head.m_x, x1 = head.m_x, y0 = head.m_y, y1 = head.m_y;
  const ArrowCatalogueEntry& entry = ArrowCatalogue(head.m_index);
  for (const DoublePoint& p : entry.points) {
    // Circles reach their radius around a centre on the axis.
    const double r = (entry.kind >= 4 && &p == &entry.points.front()) ? v * p.x : 0;
    DoublePoint q{v * p.x, v * p.y};
    if (r != 0) q = {v * p.y, 0};
    q.Rotate(angle);
    x0 = std::min(x0, head.m_x + q.x - r);
    x1 = std::max(x1, head.m_x + q.x + r);
    y0 = std::min(y0, head.m_y + q.y - r);
    y1 = std::max(y1, head.m_y + q.y + r);
  }
  head.m_bounds = {static_cast<std::int32_t>(std::floor(x0 - reach)), static_cast<std::int32_t>(std::ceil(x1 + reach)),
                   static_cast<std::int32_t>(std::floor(y0 - reach)), static_cast<std::int32_t>(std::ceil(y1 + reach))};
}

void CFlashExport::AddDashPolyline() {
  auto& shape = dynamic_cast<CMVShape&>(*m_shape);
  std::vector<MVDPoint> points;
  m_section->AppendPagePoints(points, shape);
  m_pathItem->m_points.clear();
  for (const MVDPoint& p : points) m_pathItem->m_points.push_back({p.x, p.y});
}
