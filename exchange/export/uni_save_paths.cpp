// The drawing half of the page walk for everything but text: shape fills
// and outlines with arrowheads, connectors, raster pictures, and the fills
// and shadows that go to the file as rendered bitmaps.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/dc/arrowhead.h"
#include "core/dc/gdiplus_dc.h"
#include "core/dc/mv_tool.h"
#include "core/dc/patterns.h"
#include "exchange/export/uni_save.h"
#include "exchange/export/uni_save_internal.h"
#include "model/connectors/connector.h"
#include "model/connectors/smart_connector.h"
#include "model/document/mv_document.h"
#include "model/geometry/line_segment.h"
#include "model/geometry/mv_shape.h"
#include "model/geometry/spline_segment.h"
#include "model/pictures/raster_picture.h"
#include "platform/gdiplus/gdiplus.h"

namespace {

constexpr double kRenderDpi = 96;  // rendered fills and shadows, unless too large

using mv::uni_save::IsGradient;
using mv::uni_save::IsHatch;
using mv::uni_save::IsTransparent;

MVDPoint Add(MVDPoint a, MVDPoint b) { return {a.x + b.x, a.y + b.y}; }

// The device rectangle at `dpi` of a page rectangle.
RECT DeviceRect(const MVDRect& r, double drawingScale, double dpi) {
  const double f = dpi / 254.0 / drawingScale;
  const auto at = [](double v) { return static_cast<LONG>(std::clamp(v, -1e9, 1e9)); };
  return RECT{at(std::floor(r.left * f)), at(std::floor(r.top * f)), at(std::ceil(r.right * f)),
              at(std::ceil(r.bottom * f))};
}

std::int64_t PixelCount(const RECT& box) {
  return std::int64_t{std::max<LONG>(box.right - box.left, 0)} * std::max<LONG>(box.bottom - box.top, 0);
}

// Page area a rendered fill or shadow covers: the object's extent, which
// already reaches over its line, its shadow and the shadow's blur.
MVDRect RenderArea(CMVShape& shape) { return shape.GetExtentBoundsIn(nullptr); }

bool RenderedFill(CMVShape& shape) {
  const std::int32_t fill = shape.GetFillPattern();
  const MV_COLOR* color = shape.GetFillColor();
  return (color != nullptr && color->IsTexture()) ||
         (IsGradient(fill) && (IsTransparent(shape.GetFillAlpha()) || IsTransparent(shape.GetFillPatAlpha()))) ||
         (IsHatch(fill) && IsTransparent(shape.GetFillAlpha()));
}

}  // namespace

namespace mv {

std::vector<ArcPiece> ArcPieces(double rx, double ry, double start, double sweep, bool keepFlat) {
  const int n = std::max(1, static_cast<int>(std::fabs(sweep) * 1.2732406201955062));
  const double step = sweep / (n + 1);
  std::vector<ArcPiece> pieces;
  for (int k = 0; k <= n; ++k) {
    const double a0 = start + k * step, a1 = a0 + step, am = (a0 + a1) / 2;
    const MVDPoint p0{rx * std::cos(a0), ry * std::sin(a0)};
    const MVDPoint p3{rx * std::cos(a1), ry * std::sin(a1)};
    const MVDPoint m{rx * std::cos(am), ry * std::sin(am)};
    const MVDPoint e{2 * m.x - (p0.x + p3.x) / 2, 2 * m.y - (p0.y + p3.y) / 2};
    const bool flat = (e.x == p0.x && e.y == p0.y) || (e.x == p3.x && e.y == p3.y);
    if (flat && !keepFlat) continue;
    pieces.push_back({p0,
                      {p0.x + 2.0 / 3.0 * (e.x - p0.x), p0.y + 2.0 / 3.0 * (e.y - p0.y)},
                      {e.x + 1.0 / 3.0 * (p3.x - e.x), e.y + 1.0 / 3.0 * (p3.y - e.y)},
                      p3, flat});
  }
  return pieces;
}

}  // namespace mv

std::vector<float> CUniSave::LinePatternDashes(std::int32_t pattern, std::int32_t weight) {
  std::vector<float> dashes;
  if (pattern < 2 || pattern > 16) return dashes;
  const int count = GetLinePatternDashCount(pattern);
  const double factor = weight > 1 ? (weight + 1) * 0.30303030303030304 : 1.0;
  const auto& row = GetLinePatternDashes(pattern);
  for (int i = 0; i < count; ++i) {
    if (row[static_cast<std::size_t>(i)] == 0) break;
    dashes.push_back(static_cast<float>(row[static_cast<std::size_t>(i)] * factor * kLineUnit));
  }
  return dashes;
}

void CUniSave::ArcToPathPoints(MVDPoint centre, double rx, double ry, double start, double sweep, double rotation,
                               const CMVPlaceObject& owner) {
  auto place = [&](MVDPoint p) { return owner.LocalToWorld(Add(RotatePoint(p, rotation), centre)); };
  for (const mv::ArcPiece& piece : mv::ArcPieces(rx, ry, start, sweep)) {
    const MVDPoint p0 = place(piece.p0), c1 = place(piece.c1), c2 = place(piece.c2), p3 = place(piece.p3);
    m_path.push_back({p0.x, p0.y, ExportPathPoint::kLine});
    m_path.push_back({c1.x, c1.y, ExportPathPoint::kCurve});
    m_path.push_back({c2.x, c2.y, ExportPathPoint::kCurve});
    m_path.push_back({p3.x, p3.y, ExportPathPoint::kCurve});
  }
}

void CUniSave::SegmentToPathPoints(const CMVSegment& segment, const CMVPlaceObject& owner) {
  auto push = [&](MVDPoint local, std::int32_t kind) {
    const MVDPoint p = owner.LocalToWorld(local);
    m_path.push_back({p.x, p.y, kind});
  };
  const MVDPoint end = segment.GetEndPoint();
  switch (segment.GetRowKind()) {
    case mv::IGeometryRow::kStart:
      push(end, ExportPathPoint::kMove);
      break;
    case mv::IGeometryRow::kLine:
      push(end, ExportPathPoint::kLine);
      break;
    case mv::IGeometryRow::kCircularArc: {
      MVDPoint centre;
      double radius = 0, start = 0, sweep = 0;
      segment.GetCircularArc(&centre, &radius, &start, &sweep);
      if (radius == 0)
        push(end, ExportPathPoint::kLine);
      else
        ArcToPathPoints(centre, radius, radius, start, sweep, 0, owner);
      break;
    }
    case mv::IGeometryRow::kEllipticArc: {
      MVDPoint centre;
      double rx = 0, ry = 0, start = 0, sweep = 0, rotation = 0;
      if (!segment.GetEllipticArc(&centre, &rx, &ry, &start, &sweep, &rotation))
        push(end, ExportPathPoint::kLine);
      else
        ArcToPathPoints(centre, rx, ry, start, sweep, rotation, owner);
      break;
    }
    case mv::IGeometryRow::kSpline: {
      const CMVSegment* previous = segment.GetPrevious();
      const MVDPoint from = segment.GetBeginPoint();
      // The piece leaves the knot before it along that knot's outgoing handle.
      MVDPoint c1 = from;
      if (const auto* spline = dynamic_cast<const CMVSplineSegment*>(previous))
        c1 = spline->GetOutgoingHandle();
      else if (previous != nullptr && const_cast<CMVSegment*>(previous)->GetACell() != nullptr)
        c1 = {const_cast<CMVSegment*>(previous)->GetACell()->GetDouble(),
              const_cast<CMVSegment*>(previous)->GetBCell()->GetDouble()};
      const auto* self = dynamic_cast<const CMVSplineSegment*>(&segment);
      const MVDPoint c2 = self != nullptr ? self->GetHandle() : end;
      push(from, ExportPathPoint::kLine);
      push(c1, ExportPathPoint::kCurve);
      push(c2, ExportPathPoint::kCurve);
      push(end, ExportPathPoint::kCurve);
      break;
    }
    default:
      break;
  }
}

void CUniSave::EmitPathPoints() {
  const std::size_t n = m_path.size();
  for (std::size_t i = 0; i < n; ++i) {
    const ExportPathPoint& p = m_path[i];
    if (p.kind == ExportPathPoint::kMove) {
      m_writer->MoveTo(MapX(p.x), MapY(p.y));
    } else if (p.kind == ExportPathPoint::kLine) {
      m_writer->LineTo(MapX(p.x), MapY(p.y));
    } else if (p.kind == ExportPathPoint::kCurve && i + 2 < n && m_path[i + 1].kind == ExportPathPoint::kCurve &&
               m_path[i + 2].kind == ExportPathPoint::kCurve) {
      const ExportPathPoint &b = m_path[i + 1], &c = m_path[i + 2];
      m_writer->CurveTo(MapX(p.x), MapY(p.y), MapX(b.x), MapY(b.y), MapX(c.x), MapY(c.y));
      i += 2;
    }
  }
}

void CUniSave::ClipLineForArrow(bool atBegin, int sizeIndex, const CMVArrow& arrow, MVDPoint& tip,
                                double& direction) {
  direction = 0;
  if (m_path.empty()) return;
  const double d = ArrowSizeFactor(sizeIndex) * DrawingScale();
  const MVDPoint clip = arrow.GetAttach();
  const double radius = d * std::hypot(clip.x, clip.y);
  const int n = static_cast<int>(m_path.size());
  const ExportPathPoint& end = atBegin ? m_path.front() : m_path.back();
  const MVDPoint p{end.x, end.y};
  tip = p;
  for (int k = 0; k + 1 < n; ++k) {
    const int ia = atBegin ? k : n - 1 - k;
    const int ib = atBegin ? k + 1 : n - 2 - k;
    const MVDPoint a{m_path[static_cast<std::size_t>(ia)].x, m_path[static_cast<std::size_t>(ia)].y};
    const MVDPoint b{m_path[static_cast<std::size_t>(ib)].x, m_path[static_cast<std::size_t>(ib)].y};
    direction = std::atan2(b.y - a.y, b.x - a.x);
    const MVDPoint ab{b.x - a.x, b.y - a.y}, ap{a.x - p.x, a.y - p.y};
    const double u = ab.x * ab.x + ab.y * ab.y;
    const double v = 2 * (ap.x * ab.x + ap.y * ab.y);
    const double w = ap.x * ap.x + ap.y * ap.y - radius * radius;
    const double disc = v * v - 4 * u * w;
    if (u == 0 || disc < 0) continue;
    double t;
    if (disc == 0) {
      t = -v / (2 * u);
    } else {
      t = (-v + std::sqrt(disc)) / (2 * u);
      if (t < 0 || t > 1) t = (-v - std::sqrt(disc)) / (2 * u);
    }
    if (t < 0 || t > 1) continue;
    const MVDPoint c{a.x + t * ab.x, a.y + t * ab.y};
    direction = std::atan2(c.y - p.y, c.x - p.x);
    if (!arrow.KeepsLine()) {
      if (atBegin) {
        m_path.erase(m_path.begin(), m_path.begin() + ia);
        m_path.front() = {c.x, c.y, ExportPathPoint::kMove};
      } else {
        m_path.resize(static_cast<std::size_t>(ia) + 1);
        m_path.back().x = c.x;
        m_path.back().y = c.y;
      }
    }
    return;
  }
}

void CUniSave::DrawArrowhead(const CMVArrow& arrow, bool atBegin, int sizeIndex) {
  const double s = DrawingScale() * ArrowSizeFactor(sizeIndex);
  MVDPoint tip;
  double direction = 0;
  ClipLineForArrow(atBegin, sizeIndex, arrow, tip, direction);
  for (const ArrowPoly& poly : arrow.Polys()) {
    const std::vector<MVDPoint> points = poly.GetPoints({0, 0}, direction);
    for (std::size_t i = 0; i < points.size(); ++i) {
      const double x = MapX(tip.x + points[i].x * s), y = MapY(tip.y + points[i].y * s);
      if (i == 0)
        m_writer->MoveTo(x, y);
      else
        m_writer->LineTo(x, y);
    }
    if (poly.IsFilled())
      m_writer->FillEvenOdd();
    else
      m_writer->Stroke();
  }
}

// --- Shapes ------------------------------------------------------------------------

namespace {

// The section's rows as flattened points on the page (rounded corners and
// arrowhead clipping work on these).
void AppendFlattened(const CMVGeometrySection& section, CMVShape& shape, std::vector<ExportPathPoint>& path) {
  bool first = true;
  for (int r = 0; r < section.GetSegmentCount(); ++r) {
    const CMVSegment* row = section.GetSegment(r);
    if (row->GetRowKind() == mv::IGeometryRow::kSplineStart) continue;
    for (const MVDPoint& local : row->GetPoints()) {
      const MVDPoint p = shape.LocalToWorld(local);
      if (!first && path.back().x == p.x && path.back().y == p.y) continue;
      path.push_back({p.x, p.y, first ? ExportPathPoint::kMove : ExportPathPoint::kLine});
      first = false;
    }
  }
}

}  // namespace

double CUniSave::RenderDpi(CMVShape& shape) const {
  const MVDRect area = RenderArea(shape);
  double dpi = kRenderDpi;
  for (std::int64_t pixels = PixelCount(DeviceRect(area, DrawingScale(), dpi)); pixels > kMaxRenderPixels;
       pixels = PixelCount(DeviceRect(area, DrawingScale(), dpi))) {
    dpi *= std::min(0.99, std::sqrt(static_cast<double>(kMaxRenderPixels) / static_cast<double>(pixels)));
  }
  return dpi;
}

bool CUniSave::IsRenderedShadow(CMVShape& shape) {
  const std::int32_t pattern = shape.GetShadowPattern();
  const MV_COLOR* color = shape.GetShadowColor();
  return (color != nullptr && color->IsTexture()) ||
         ((IsGradient(pattern) || IsHatch(pattern)) &&
          (IsTransparent(shape.GetShadowAlpha()) || IsTransparent(shape.GetShadowPatAlpha())));
}

void CUniSave::AppendFilledSections(CMVShape& shape) {
  const bool rounded = shape.GetCornersRoundingValue() != 0;
  for (const auto& section : shape.Sections()) {
    if (!section->IsVisible() || !section->IsFilled()) continue;
    if (rounded) {
      AppendFlattened(*section, shape, m_path);
      continue;
    }
    for (int r = 0; r < section->GetSegmentCount(); ++r) {
      const CMVSegment* row = section->GetSegment(r);
      if (row->GetRowKind() != mv::IGeometryRow::kSplineStart) SegmentToPathPoints(*row, shape);
    }
  }
}

void CUniSave::DrawShapeShadow(CMVShape& shape) {
  const std::int32_t pattern = shape.GetShadowPattern();
  if (pattern == 0 || !shape.IsShadowVisible()) return;
  if (IsRenderedShadow(shape)) {
    if (!shape.IsFillVisible()) return;
    const PdfImageEntry* image = FindImage(static_cast<std::int32_t>(shape.GetObjectIdValue()));
    if (image == nullptr) return;
    const double dpi = RenderDpi(shape);
    const RECT box = DeviceRect(RenderArea(shape), DrawingScale(), dpi);
    const double f = 254.0 / dpi * DrawingScale();
    const double points = 72.0 / dpi;  // a pixel's size
    m_writer->DrawImage(*image, static_cast<float>(MapX(box.left * f)), static_cast<float>(MapY(box.bottom * f)),
                        static_cast<float>(image->width * points), static_cast<float>(image->height * points), 0);
    return;
  }
  // As the drawing context paints it: the filled sections in the shadow's
  // brush, then, unless the shadow is the plain kind over a closed outline,
  // the line in the shadow colour.
  const MVDPoint offset = m_document != nullptr ? m_document->GetShadowOffset() : MVDPoint{};
  m_offsetX = offset.x;
  m_offsetY = offset.y;
  m_path.clear();
  if (shape.IsFillVisible()) AppendFilledSections(shape);
  if (!m_path.empty()) {
    const PdfGradientEntry* gradient =
        IsGradient(pattern) ? FindGradient(static_cast<std::int32_t>(shape.GetObjectIdValue()) * 2 + 101) : nullptr;
    const int alpha = shape.GetShadowAlpha(), patAlpha = shape.GetShadowPatAlpha();
    // The writer keeps its state: the shape's own paint starts opaque again.
    m_writer->SetOpacity(static_cast<std::uint8_t>(alpha <= kNoTransparency ? alpha : 0), true);
    if (gradient != nullptr)
      m_writer->SetGradient(*gradient);
    else
      SetColor(*shape.GetShadowColor(), true);
    EmitPathPoints();
    m_writer->FillEvenOdd();
    if (IsHatch(pattern)) {
      if (patAlpha <= kNoTransparency) m_writer->SetOpacity(static_cast<std::uint8_t>(patAlpha), true);
      const ExportColor c = ColorToComponents(*shape.GetShadowPatColor());
      m_writer->SetHatchPattern(c.c1, c.c2, c.c3, c.c4, c.model, pattern);
      EmitPathPoints();
      m_writer->FillEvenOdd();
    }
    m_writer->SetOpacity(0, true);
  }
  if (shape.IsLineVisible() && shape.GetFillPattern() != 0) {
    SetColor(*shape.GetShadowColor(), false);
    m_writer->SetLineWidth(static_cast<float>(shape.GetLineWeight() * kLineUnit));
    m_writer->SetLineCap(1);
    m_writer->SetLineJoin(1);
    m_writer->SetDash(LinePatternDashes(shape.GetLinePattern(), shape.GetLineWeight()));
    for (const auto& section : shape.Sections()) {
      if (!section->IsVisible() || !section->IsFilled() || (pattern == 1 && section->IsClosed(false))) continue;
      m_path.clear();
      AppendFlattened(*section, shape, m_path);
      EmitPathPoints();
      m_writer->Stroke();
    }
  }
  m_path.clear();
  m_offsetX = m_offsetY = 0;
}

void CUniSave::DrawShapeFill(CMVShape& shape) {
  if (!shape.IsFillVisible()) return;
  m_path.clear();
  const auto id = static_cast<std::int32_t>(shape.GetObjectIdValue());
  AppendFilledSections(shape);
  if (m_path.empty()) return;
  m_offsetX = m_offsetY = 0;
  const std::int32_t fill = shape.GetFillPattern();
  const int fillAlpha = shape.GetFillAlpha(), patAlpha = shape.GetFillPatAlpha();
  const bool texture = RenderedFill(shape);
  if (texture) {
    const RECT box = DeviceRect(RenderArea(shape), DrawingScale(), RenderDpi(shape));
    if (box.right > box.left && box.bottom > box.top) m_writer->SetTexturePattern(id);
    m_writer->SetOpacity(0, true);
    if (shape.GetLineAlpha() <= kNoTransparency) m_writer->SetOpacity(shape.GetLineAlpha(), false);
  } else if (IsGradient(fill)) {
    if (const PdfGradientEntry* gradient = FindGradient(id * 2 + 100)) {
      if (fillAlpha <= kNoTransparency && patAlpha <= kNoTransparency)
        m_writer->SetOpacity(static_cast<std::uint8_t>((fillAlpha + patAlpha) / 2), true);
      else if (fillAlpha <= kNoTransparency)
        m_writer->SetOpacity(static_cast<std::uint8_t>(fillAlpha), true);
      else if (patAlpha <= kNoTransparency)
        m_writer->SetOpacity(static_cast<std::uint8_t>(patAlpha), true);
      m_writer->SetGradient(*gradient);
    }
  } else {
    SetColor(*shape.GetFillColor(), true);
    if (fillAlpha <= kNoTransparency) m_writer->SetOpacity(static_cast<std::uint8_t>(fillAlpha), true);
    if (shape.GetLineAlpha() <= kNoTransparency) m_writer->SetOpacity(shape.GetLineAlpha(), false);
  }
  EmitPathPoints();
  m_writer->FillEvenOdd();
  if (IsHatch(fill) && !texture) {
    if (patAlpha <= kNoTransparency) m_writer->SetOpacity(static_cast<std::uint8_t>(patAlpha), true);
    const ExportColor c = ColorToComponents(*shape.GetFillPatColor());
    m_writer->SetHatchPattern(c.c1, c.c2, c.c3, c.c4, c.model, fill);
    EmitPathPoints();
    m_writer->FillEvenOdd();
  }
}

void CUniSave::DrawShapeOutline(CMVShape& shape) {
  if (!shape.IsLineVisible()) return;
  m_offsetX = m_offsetY = 0;
  SetColor(*shape.GetLineColor(), true);
  SetColor(*shape.GetLineColor(), false);
  m_writer->SetLineWidth(static_cast<float>(shape.GetLineWeight() * kLineUnit));
  m_writer->SetLineCap(1);
  m_writer->SetLineJoin(1);
  const std::int32_t begin = shape.GetLineBegin(), end = shape.GetLineEnd();
  const bool heads = begin >= 1 || end >= 1;
  const bool flattened = shape.GetCornersRoundingValue() != 0 || heads;
  const CIndexDecoder* tables = m_document != nullptr ? &m_document->GetIndexDecoder() : nullptr;
  auto arrow = [&](std::int32_t number) -> const CMVArrow& {
    return tables != nullptr ? tables->GetArrow(number - 1) : CIndexDecoder::GetBuiltInArrow(number - 1);
  };
  for (const auto& section : shape.Sections()) {
    if (!section->IsVisible()) continue;
    m_path.clear();
    if (flattened) {
      AppendFlattened(*section, shape, m_path);
    } else {
      for (int r = 0; r < section->GetSegmentCount(); ++r) {
        const CMVSegment* row = section->GetSegment(r);
        if (row->GetRowKind() != mv::IGeometryRow::kSplineStart) SegmentToPathPoints(*row, shape);
      }
    }
    if (!section->IsClosed(false) && heads) {
      m_writer->SetDash({});
      if (begin >= 1) DrawArrowhead(arrow(begin), true, shape.GetLineEndsSize());
      if (end >= 1) DrawArrowhead(arrow(end), false, shape.GetLineEndsSize());
    }
    if (shape.GetLineAlpha() <= kNoTransparency) m_writer->SetOpacity(shape.GetLineAlpha(), false);
    m_writer->SetDash(LinePatternDashes(shape.GetLinePattern(), shape.GetLineWeight()));
    EmitPathPoints();
    m_writer->Stroke();
  }
}

void CUniSave::DrawLine(CMVConnector& connector, int pass) {
  // The ends are kept in the owner's space; a member of a group maps them on.
  const MVDPoint b = connector.LocalToWorld(connector.ParentToLocal(connector.GetBeginPoint()));
  const MVDPoint e = connector.LocalToWorld(connector.ParentToLocal(connector.GetEndPoint()));
  StrokeConnector(connector, pass, {b, e});
}

void CUniSave::DrawRoute(CMVSmartConnector& connector, int pass) {
  std::vector<MVDPoint> route;
  connector.GetRoutePolyline(route);
  if (route.empty()) return;
  // Each head belongs at the end its cell names: the route is turned to
  // run from the begin point when it starts at the end point.
  const MVDPoint b = connector.LocalToWorld(connector.ParentToLocal(connector.GetBeginPoint()));
  if (PointDistanceSq(route.back(), b) < PointDistanceSq(route.front(), b)) std::reverse(route.begin(), route.end());
  StrokeConnector(connector, pass, route);
}

void CUniSave::StrokeConnector(CMVConnector& connector, int pass, const std::vector<MVDPoint>& points) {
  if (pass == 1 ? !connector.IsShadowVisible() : !connector.IsLineVisible()) return;
  const MV_COLOR& color = pass == 1 ? *connector.GetShadowColor() : *connector.GetLineColor();
  if (pass == 1) {
    const MVDPoint offset = m_document != nullptr ? m_document->GetShadowOffset() : MVDPoint{};
    m_offsetX = offset.x;
    m_offsetY = offset.y;
  } else {
    m_offsetX = m_offsetY = 0;
  }
  SetColor(color, true);
  SetColor(color, false);
  m_path.clear();
  m_writer->SetLineWidth(static_cast<float>(connector.GetLineWeight() * kLineUnit));
  m_writer->SetLineCap(1);
  m_writer->SetLineJoin(1);
  for (std::size_t i = 0; i < points.size(); ++i)
    m_path.push_back({points[i].x, points[i].y, i == 0 ? ExportPathPoint::kMove : ExportPathPoint::kLine});
  const std::int32_t begin = connector.GetLineBegin(), end = connector.GetLineEnd();
  if (begin >= 1 || end >= 1) {
    const CIndexDecoder* tables = m_document != nullptr ? &m_document->GetIndexDecoder() : nullptr;
    auto arrow = [&](std::int32_t number) -> const CMVArrow& {
      return tables != nullptr ? tables->GetArrow(number - 1) : CIndexDecoder::GetBuiltInArrow(number - 1);
    };
    m_writer->SetDash({});
    if (begin >= 1) DrawArrowhead(arrow(begin), true, connector.GetLineEndsSize());
    if (end >= 1) DrawArrowhead(arrow(end), false, connector.GetLineEndsSize());
  }
  m_writer->SetDash(LinePatternDashes(connector.GetLinePattern(), connector.GetLineWeight()));
  EmitPathPoints();
  m_writer->Stroke();
  m_offsetX = m_offsetY = 0;
}

std::int32_t CUniSave::PictureKey(const CMVRasterPicture& picture) {
  const CMVResourceData* data = picture.GetResourceData();
  return data != nullptr ? kPictureKeyBase + data->GetIndex() : kPictureKeyBase - 1;
}

void CUniSave::DrawRasterPicture(CMVRasterPicture& picture, int pass) {
  if (pass == 1) {
    if (!picture.IsShadowVisible()) return;
    const MVDPoint offset = m_document != nullptr ? m_document->GetShadowOffset() : MVDPoint{};
    m_offsetX = offset.x;
    m_offsetY = offset.y;
    const std::int32_t shadow = picture.GetShadowPattern();
    const PdfGradientEntry* gradient =
        IsGradient(shadow) ? FindGradient(static_cast<std::int32_t>(picture.GetObjectIdValue()) * 2 + 101) : nullptr;
    if (gradient != nullptr)
      m_writer->SetGradient(*gradient);
    else
      SetColor(*picture.GetShadowColor(), true);
    m_path.clear();
    const double w = picture.GetWidth(), h = picture.GetHeight();
    const MVDPoint corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    for (int i = 0; i < 4; ++i) {
      const MVDPoint p = picture.LocalToWorld(corners[i]);
      m_path.push_back({p.x, p.y, i == 0 ? ExportPathPoint::kMove : ExportPathPoint::kLine});
    }
    EmitPathPoints();
    m_writer->FillEvenOdd();
    if (IsHatch(shadow)) {
      const ExportColor c = ColorToComponents(*picture.GetShadowPatColor());
      m_writer->SetHatchPattern(c.c1, c.c2, c.c3, c.c4, c.model, shadow);
      EmitPathPoints();
      m_writer->FillEvenOdd();
    }
    m_offsetX = m_offsetY = 0;
    return;
  }
  m_offsetX = m_offsetY = 0;
  const PdfImageEntry* image = FindImage(PictureKey(picture));
  if (image == nullptr) return;
  const MVDPoint corner = picture.LocalToWorld(MVDPoint{0, picture.GetHeight()});
  bool flipX = false, flipY = false;
  picture.FlipsToWorld(flipX, flipY);
  double w = picture.GetWidth() * m_scale, h = picture.GetHeight() * m_scale;
  if (flipX) w = -w;
  if (flipY) h = -h;
  m_writer->DrawImage(*image, static_cast<float>(MapX(corner.x)), static_cast<float>(MapY(corner.y)),
                      static_cast<float>(w), static_cast<float>(h),
                      static_cast<float>(WriterAngle(picture.AngleToWorld(0))));
}

// --- Rendered fills and shadows ------------------------------------------------------

void CUniSave::RenderToImage(CMVShape& shape, bool shadow) {
  if (m_document == nullptr) return;
  // The picture and its copy are both held while it is copied: the pixel
  // cap keeps the two small whatever the shape's size.
  const double dpi = RenderDpi(shape);
  const RECT box = DeviceRect(RenderArea(shape), DrawingScale(), dpi);
  const int width = box.right - box.left, height = box.bottom - box.top;
  if (width <= 0 || height <= 0) return;
  // A background page is registered once for every page that shows it:
  // its pictures are rendered once and listed again.
  const auto id = static_cast<std::int32_t>(shape.GetObjectIdValue());
  const PdfImageEntry* done = nullptr;  // copied below before any list grows
  for (const PdfImageEntry& image : shadow ? m_images : m_textureImages)
    if (image.id == id) done = &image;
  if (done == nullptr && dpi < kRenderDpi) {
    char line[160];
    std::snprintf(line, sizeof line, "object %u: %s rendered at %.1f dpi, as %d x %d pixels (%.0f dpi would take %.0f)",
                  static_cast<unsigned>(shape.GetObjectIdValue()), shadow ? "shadow" : "fill", dpi, width, height,
                  kRenderDpi, static_cast<double>(PixelCount(DeviceRect(RenderArea(shape), DrawingScale(), kRenderDpi))));
    m_log.emplace_back(line);
  }
  PdfImageEntry image;
  if (done != nullptr) {
    image = *done;
  } else if (!RenderPixels(shape, shadow, dpi, box, image)) {
    return;
  }
  if (shadow) {
    RegisterImage(image);
    return;
  }
  RegisterTextureImage(image);
  const double f = 254.0 / dpi * DrawingScale();
  PdfTextureEntry texture;
  texture.scaled = true;
  const double writerPixels = kRenderDpi / dpi;  // the writer tiles at 0.75 points a pixel
  texture.height = static_cast<float>(height * writerPixels + 4);
  texture.width = static_cast<float>(width * writerPixels + 4);
  texture.textureId = image.id;
  texture.imageId = image.id;
  texture.offsetX = static_cast<float>((box.left * f + m_offsetX) * m_scale - 2);
  texture.offsetY = static_cast<float>(m_pageHeight - (box.top * f + m_offsetY) * m_scale + 2);
  texture.angle = 0;
  RegisterTexture(texture);
}

bool CUniSave::RenderPixels(CMVShape& shape, bool shadow, double dpi, const RECT& box, PdfImageEntry& image) {
  const int width = box.right - box.left, height = box.bottom - box.top;
  std::vector<std::uint8_t> pixels;
  {
    CMVBmpDC2 dc(&m_document->GetIndexDecoder(), RECT{0, 0, width, height});
    if (dc.GetBitmap() == nullptr) return false;
    CMVTool tool(dpi, dpi, nullptr);
    tool.SetScale(DrawingScale(), 1);
    tool.AttachDC(&dc);
    tool.SetDeviceOrigin(-box.left, -box.top);
    (void)shape.PaintText(tool, shadow ? CMVShape::kDrawShadowOnly : CMVShape::kDrawFillOnly);
    Gdiplus::BitmapData data{};
    if (GdipBitmapLockBits(dc.GetBitmap(), nullptr, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB,
                           &data) != Gdiplus::Ok)
      return false;
    pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    for (int y = 0; y < height; ++y) {
      const auto* row = static_cast<const std::uint8_t*>(data.Scan0) + static_cast<std::ptrdiff_t>(y) * data.Stride;
      std::copy(row, row + static_cast<std::ptrdiff_t>(width) * 4,
                pixels.begin() + static_cast<std::ptrdiff_t>(y) * width * 4);
    }
    GdipBitmapUnlockBits(dc.GetBitmap(), &data);
  }
  image.id = static_cast<std::int32_t>(shape.GetObjectIdValue());
  image.kind = kPdfImagePng;
  image.width = width;
  image.height = height;
  image.stride = width * 4;
  image.data = KeepPixels(std::move(pixels));
  return true;
}
