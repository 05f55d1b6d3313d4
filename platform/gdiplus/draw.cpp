// Filling and stroking paths, and drawing images, on a graphics.
#include "platform/gdiplus/aa_raster.h"
#include "platform/gdiplus/gdiplus_internal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using namespace Gdiplus;
using mv::gp::PathData;

namespace {

cairo_fill_rule_t Rule(FillMode mode) {
  return mode == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD;
}

bool FinitePoints(const PathData& p) {
  return std::all_of(p.points.begin(), p.points.end(),
                     [](const PointF& q) { return std::isfinite(q.X) && std::isfinite(q.Y); });
}

// The brush as the source; solid colours need no pattern object of ours.
void SetSource(cairo_t* cr, const GpBrush& brush, const GpGraphics& graphics) {
  if (brush.Type() == BrushTypeSolidColor) {
    const ARGB c = static_cast<const GpSolidFill&>(brush).color;
    cairo_set_source_rgba(cr, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                          (c >> 24) / 255.0);
    return;
  }
  cairo_pattern_t* pattern = brush.MakePattern(graphics.Context(cr));
  cairo_set_source(cr, pattern);
  cairo_pattern_destroy(pattern);
}

GpStatus Fill(GpGraphics* graphics, const GpBrush* brush, const PathData& path) {
  if (!graphics || !brush) return InvalidParameter;
  if (path.points.empty()) return Ok;
  if (!FinitePoints(path)) return InvalidParameter;
  if (graphics->recordDc) return mv::gp::RecordFill(*graphics, *brush, path);
  if (brush->Type() == BrushTypeSolidColor &&
      mv::gp::FillSolidAntialiased(*graphics, path, static_cast<const GpSolidFill&>(*brush).color))
    return Ok;
  mv::gp::PaintScope paint(*graphics);
  cairo_t* cr = paint.Cr();
  mv::gp::AppendToCairo(cr, path);
  cairo_set_fill_rule(cr, Rule(path.fillMode));
  SetSource(cr, *brush, *graphics);
  cairo_fill(cr);
  return Ok;
}

// ---- Stroking ------------------------------------------------------------------

struct Vec {
  double x, y;
};

// Dash lengths in pen widths for the preset styles.
std::vector<double> DashPattern(const GpPen& pen) {
  switch (pen.dashStyle) {
    case DashStyleDash: return {3, 1};
    case DashStyleDot: return {1, 1};
    case DashStyleDashDot: return {3, 1, 1, 1};
    case DashStyleDashDotDot: return {3, 1, 1, 1, 1, 1};
    case DashStyleCustom: return std::vector<double>(pen.dashArray.begin(), pen.dashArray.end());
    default: return {};
  }
}

// Whether the point at `distance` along a dashed figure lies in a dash.
bool InDash(const std::vector<double>& dashes, double total, double distance) {
  double d = std::fmod(distance, total);
  if (d < 0) d += total;
  for (size_t i = 0; i < dashes.size(); ++i) {
    if (d < dashes[i] || (i + 1 == dashes.size())) return i % 2 == 0;
    d -= dashes[i];
  }
  return true;
}

cairo_line_cap_t NativeCap(LineCap cap) {
  switch (cap) {
    case LineCapSquare: return CAIRO_LINE_CAP_SQUARE;
    case LineCapRound: return CAIRO_LINE_CAP_ROUND;
    default: return CAIRO_LINE_CAP_BUTT;
  }
}

bool CairoHasCap(LineCap cap) { return cap == LineCapFlat || cap == LineCapSquare || cap == LineCapRound; }

// Adds the outline of a cap at p, pointing along the unit direction d, for
// a pen of half width h.
void AddCap(cairo_t* cr, LineCap cap, Vec p, Vec d, double h) {
  const Vec n{-d.y, d.x};
  auto move = [&](double a, double b) { cairo_move_to(cr, p.x + n.x * a + d.x * b, p.y + n.y * a + d.y * b); };
  auto line = [&](double a, double b) { cairo_line_to(cr, p.x + n.x * a + d.x * b, p.y + n.y * a + d.y * b); };
  switch (cap) {
    case LineCapSquare:
      move(h, 0); line(h, h); line(-h, h); line(-h, 0);
      break;
    case LineCapRound: {
      const double a = std::atan2(n.y, n.x);
      cairo_new_sub_path(cr);
      cairo_arc_negative(cr, p.x, p.y, h, a, a - M_PI);
      break;
    }
    case LineCapTriangle:
      move(h, 0); line(0, h); line(-h, 0);
      break;
    case LineCapSquareAnchor:
      move(2 * h, -2 * h); line(2 * h, 2 * h); line(-2 * h, 2 * h); line(-2 * h, -2 * h);
      break;
    case LineCapRoundAnchor:
      cairo_new_sub_path(cr);
      cairo_arc(cr, p.x, p.y, 2 * h, 0, 2 * M_PI);
      break;
    case LineCapDiamondAnchor:
      move(0, -2 * h); line(2 * h, 0); line(0, 2 * h); line(-2 * h, 0);
      break;
    case LineCapArrowAnchor:
      move(2 * h, -2 * h); line(0, 2 * h); line(-2 * h, -2 * h);
      break;
    default: return;
  }
  cairo_close_path(cr);
}

// Caps at the ends of the open figures of a flattened path; with dashes,
// only where the end falls in a dash.
void AddEndCaps(cairo_t* cr, const GpPen& pen, const PathData& flat, double halfWidth,
                const std::vector<double>& dashes, double dashOffset) {
  double total = 0;
  for (double d : dashes) total += d;
  const auto& pts = flat.points;
  size_t start = 0;
  while (start < pts.size()) {
    size_t end = start + 1;
    while (end < pts.size() && (flat.types[end] & PathPointTypePathTypeMask) != PathPointTypeStart) ++end;
    const bool closed = (flat.types[end - 1] & PathPointTypeCloseSubpath) != 0;
    if (!closed && end - start >= 2) {
      double length = 0;
      for (size_t i = start + 1; i < end; ++i) length += std::hypot(pts[i].X - pts[i - 1].X, pts[i].Y - pts[i - 1].Y);
      auto direction = [&](size_t from, size_t to, int step) -> Vec {
        // First segment of non-zero length walking from `from`.
        for (size_t i = from; i != to; i += step) {
          const double dx = pts[i + step].X - pts[i].X, dy = pts[i + step].Y - pts[i].Y;
          const double len = std::hypot(dx, dy);
          if (len > 1e-9) return {dx / len, dy / len};
        }
        return {0, 0};
      };
      const Vec first = direction(start, end - 1, 1);
      const Vec last = direction(end - 1, start, -1);
      if (first.x != 0 || first.y != 0) {
        if (dashes.empty() || InDash(dashes, total, dashOffset))
          AddCap(cr, pen.startCap, {pts[start].X, pts[start].Y}, {-first.x, -first.y}, halfWidth);
        if (dashes.empty() || InDash(dashes, total, dashOffset + length - 1e-6))
          AddCap(cr, pen.endCap, {pts[end - 1].X, pts[end - 1].Y}, {-last.x, -last.y}, halfWidth);
      }
    }
    start = end;
  }
}

GpStatus Stroke(GpGraphics* graphics, const GpPen* pen, const PathData& path) {
  if (!graphics || !pen) return InvalidParameter;
  if (path.points.empty()) return Ok;
  if (!FinitePoints(path)) return InvalidParameter;
  const cairo_matrix_t m = graphics->DeviceMatrix();
  const double scale = std::sqrt(std::fabs(m.xx * m.yy - m.xy * m.yx));  // device pixels per world unit
  if (!(scale > 0)) return Ok;

  double width = pen->width;
  if (pen->unit != UnitWorld) {
    const double pixels = pen->width * graphics->dpiX / mv::gp::UnitsPerInch(pen->unit, graphics->dpiX);
    width = pixels / scale;
  }
  if (width == 0) width = 1.0 / scale;  // a zero-width pen draws one pixel wide
  // Dash lengths count in pen widths, but never less than a device pixel:
  // cairo overruns its buffers on dashes shorter than a pixel.
  std::vector<double> dashes = DashPattern(*pen);
  const double unit = std::max(width, 1.0 / scale);
  for (double& d : dashes) d = std::max(d * unit, 1.0 / scale);
  const double dashOffset = pen->dashOffset * unit;
  if (graphics->recordDc) {
    std::vector<double> pixels = dashes;
    for (double& d : pixels) d *= scale;
    return mv::gp::RecordStroke(*graphics, *pen, path, width * scale, pixels);
  }
  if (dashes.empty() && mv::gp::StrokeSolidAntialiased(*graphics, path, *pen, width)) return Ok;

  mv::gp::PaintScope paint(*graphics);
  cairo_t* cr = paint.Cr();
  cairo_set_line_width(cr, width);
  switch (pen->join) {
    case LineJoinBevel: cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL); break;
    case LineJoinRound: cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND); break;
    default: cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER); break;
  }
  cairo_set_miter_limit(cr, pen->miterLimit);
  if (!dashes.empty()) cairo_set_dash(cr, dashes.data(), int(dashes.size()), dashOffset);

  GpSolidFill solid;
  solid.color = pen->color;
  const GpBrush& penBrush = pen->brush ? *pen->brush : static_cast<const GpBrush&>(solid);
  // Cairo puts one cap on every end, dash ends included: enough for solid
  // lines with equal caps and for flat dashes with flat line ends.
  const bool native = dashes.empty()
                          ? pen->startCap == pen->endCap && CairoHasCap(pen->startCap)
                          : pen->startCap == LineCapFlat && pen->endCap == LineCapFlat && pen->dashCap == DashCapFlat;
  if (native) {
    cairo_set_line_cap(cr, NativeCap(pen->startCap));
    mv::gp::AppendToCairo(cr, path);
    SetSource(cr, penBrush, *graphics);
    cairo_stroke(cr);
    return Ok;
  }
  cairo_pattern_t* source = penBrush.MakePattern(graphics->Context(cr));
  {
    // Dashes end flat (or with the dash cap); the line caps go on the figure
    // ends only. Stroke and caps are gathered in one coverage mask, no
    // larger than the stroke and its caps, so that overlaps do not darken
    // translucent pens.
    cairo_set_line_cap(cr, pen->dashCap == DashCapRound ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    const PathData flat = mv::gp::Flattened(path, nullptr, 0.1 / scale);
    if (!pen->brush && (pen->color >> 24) == 0xFF) {
      // Opaque: overlaps cannot darken, so no mask is needed.
      cairo_set_source(cr, source);
      mv::gp::AppendToCairo(cr, path);
      cairo_stroke(cr);
      cairo_set_dash(cr, nullptr, 0, 0);
      AddEndCaps(cr, *pen, flat, width / 2, dashes, dashOffset);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
      cairo_fill(cr);
      cairo_pattern_destroy(source);
      return Ok;
    }
    mv::gp::AppendToCairo(cr, path);
    double x0, y0, x1, y1;
    cairo_stroke_extents(cr, &x0, &y0, &x1, &y1);
    const double grow = 2 * width;  // the largest cap reaches twice the width
    cairo_new_path(cr);
    cairo_rectangle(cr, x0 - grow, y0 - grow, x1 - x0 + 2 * grow, y1 - y0 + 2 * grow);
    cairo_clip(cr);
    cairo_push_group_with_content(cr, CAIRO_CONTENT_ALPHA);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_set_source_rgba(cr, 0, 0, 0, 1);
    mv::gp::AppendToCairo(cr, path);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    AddEndCaps(cr, *pen, flat, width / 2, dashes, dashOffset);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
    cairo_pattern_t* mask = cairo_pop_group(cr);
    cairo_set_source(cr, source);
    cairo_mask(cr, mask);
    cairo_pattern_destroy(mask);
  }
  cairo_pattern_destroy(source);
  return Ok;
}

// The polyline as the graphics' scratch path: drawing calls reuse its
// storage instead of allocating two vectors each.
const PathData& Polyline(GpGraphics& graphics, const PointF* points, INT count, bool close,
                         FillMode fillMode = FillModeAlternate) {
  PathData& p = graphics.scratch;
  p.points.assign(points, points + count);
  p.types.assign(size_t(count), PathPointTypeLine);
  p.types[0] = PathPointTypeStart;
  if (close) p.types.back() |= PathPointTypeCloseSubpath;
  p.fillMode = fillMode;
  return p;
}

// Integer points as floats. The integer calls mostly draw a few points at
// a time: those stay on the stack.
class FloatPoints {
 public:
  FloatPoints(const Point* points, INT count) {
    PointF* out = m_small.data();
    if (count > INT(m_small.size())) {
      m_large.resize(size_t(count));
      out = m_large.data();
    }
    for (INT i = 0; i < count; ++i) out[i] = {REAL(points[i].X), REAL(points[i].Y)};
    m_data = out;
  }
  FloatPoints(const FloatPoints&) = delete;
  FloatPoints& operator=(const FloatPoints&) = delete;
  const PointF* data() const { return m_data; }

 private:
  std::array<PointF, 16> m_small;
  std::vector<PointF> m_large;
  const PointF* m_data = nullptr;
};

PathData EllipsePath(REAL x, REAL y, REAL w, REAL h) {
  GpPath p;
  (void)GdipAddPathEllipse(&p, x, y, w, h);
  return p.data;
}

}  // namespace

GpStatus GdipDrawPath(GpGraphics* graphics, GpPen* pen, GpPath* path) {
  if (!path) return InvalidParameter;
  return Stroke(graphics, pen, path->data);
}

GpStatus GdipFillPath(GpGraphics* graphics, GpBrush* brush, GpPath* path) {
  if (!path) return InvalidParameter;
  return Fill(graphics, brush, path->data);
}

GpStatus GdipDrawLines(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count) {
  if (!graphics || !points || count < 2) return InvalidParameter;
  return Stroke(graphics, pen, Polyline(*graphics, points, count, false));
}

GpStatus GdipDrawLinesI(GpGraphics* graphics, GpPen* pen, const GpPoint* points, INT count) {
  if (!points || count < 2) return InvalidParameter;
  const FloatPoints f(points, count);
  return GdipDrawLines(graphics, pen, f.data(), count);
}

GpStatus GdipDrawLine(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2) {
  const PointF p[2] = {{x1, y1}, {x2, y2}};
  return GdipDrawLines(graphics, pen, p, 2);
}

GpStatus GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2) {
  return GdipDrawLine(graphics, pen, REAL(x1), REAL(y1), REAL(x2), REAL(y2));
}

GpStatus GdipDrawPolygon(GpGraphics* graphics, GpPen* pen, const GpPointF* points, INT count) {
  if (!graphics || !points || count < 2) return InvalidParameter;
  return Stroke(graphics, pen, Polyline(*graphics, points, count, true));
}

GpStatus GdipDrawRectangle(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height) {
  if (!(width >= 0) || !(height >= 0)) return InvalidParameter;
  return Stroke(graphics, pen, mv::gp::RectanglePath(x, y, width, height));
}

GpStatus GdipDrawEllipse(GpGraphics* graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height) {
  if (!(width > 0) || !(height > 0)) return graphics && pen ? Ok : InvalidParameter;
  return Stroke(graphics, pen, EllipsePath(x, y, width, height));
}

GpStatus GdipDrawBezier(GpGraphics* graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3,
                        REAL x4, REAL y4) {
  GpPath p;
  (void)GdipAddPathBezier(&p, x1, y1, x2, y2, x3, y3, x4, y4);
  return Stroke(graphics, pen, p.data);
}

GpStatus GdipFillRectangle(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height) {
  if (!(width > 0) || !(height > 0)) return graphics && brush ? Ok : InvalidParameter;
  return Fill(graphics, brush, mv::gp::RectanglePath(x, y, width, height));
}

GpStatus GdipFillRectangleI(GpGraphics* graphics, GpBrush* brush, INT x, INT y, INT width, INT height) {
  return GdipFillRectangle(graphics, brush, REAL(x), REAL(y), REAL(width), REAL(height));
}

GpStatus GdipFillEllipse(GpGraphics* graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height) {
  if (!(width > 0) || !(height > 0)) return graphics && brush ? Ok : InvalidParameter;
  return Fill(graphics, brush, EllipsePath(x, y, width, height));
}

GpStatus GdipFillPolygon(GpGraphics* graphics, GpBrush* brush, const GpPointF* points, INT count,
                         GpFillMode fillMode) {
  if (!graphics || !points || count < 3 || (fillMode != FillModeAlternate && fillMode != FillModeWinding))
    return InvalidParameter;
  return Fill(graphics, brush, Polyline(*graphics, points, count, true, fillMode));
}

GpStatus GdipFillPolygonI(GpGraphics* graphics, GpBrush* brush, const GpPoint* points, INT count,
                          GpFillMode fillMode) {
  if (!points || count < 3) return InvalidParameter;
  const FloatPoints f(points, count);
  return GdipFillPolygon(graphics, brush, f.data(), count, fillMode);
}

GpStatus GdipFillRegion(GpGraphics* graphics, GpBrush* brush, GpRegion* region) {
  if (!graphics || !brush || !region) return InvalidParameter;
  if (region->node->kind == mv::gp::RegionNode::Shape) return Fill(graphics, brush, region->node->shape);
  // Fill the region's bounds through it as a clip.
  const mv::gp::Bounds b = mv::gp::RegionBounds(region->node);
  if (b.empty) return Ok;
  GraphicsState saved;
  (void)GdipSaveGraphics(graphics, &saved);
  GpStatus s = GdipSetClipRegion(graphics, region, CombineModeIntersect);
  if (s == Ok) {
    double x0 = b.x0, y0 = b.y0, x1 = b.x1, y1 = b.y1;
    if (b.infinite) {
      // The whole target, in world coordinates.
      cairo_matrix_t back = graphics->WorldToDevice();
      cairo_matrix_invert(&back);
      PathData whole = mv::gp::RectanglePath(-1, -1, graphics->width + 2, graphics->height + 2);
      mv::gp::Transform(whole, back);
      s = Fill(graphics, brush, whole);
    } else {
      s = Fill(graphics, brush, mv::gp::RectanglePath(x0, y0, x1 - x0, y1 - y0));
    }
  }
  (void)GdipRestoreGraphics(graphics, saved);
  return s;
}

// ---- Images ---------------------------------------------------------------------

GpStatus mv::gp::DrawImageOnto(GpGraphics* graphics, GpImage* image, const PointF dst[3], double sx, double sy, double sw,
                       double sh) {
  if (!graphics || !image) return InvalidParameter;
  for (int i = 0; i < 3; ++i)
    if (!std::isfinite(dst[i].X) || !std::isfinite(dst[i].Y)) return InvalidParameter;
  if (image->Type() == ImageTypeMetafile) return mv::gp::DrawMetafile(*graphics, *static_cast<GpMetafile*>(image), dst);
  GpBitmap* b = mv::gp::AsBitmap(image);
  if (!b) return InvalidParameter;
  if (graphics->recordDc) {
    if (!(sw > 0) || !(sh > 0)) return InvalidParameter;
    return mv::gp::RecordImage(*graphics, *b, dst, sx, sy, sw, sh);
  }
  if (!(sw > 0) || !(sh > 0)) return InvalidParameter;
  cairo_matrix_t toWorld;
  cairo_matrix_init(&toWorld, (dst[1].X - dst[0].X) / sw, (dst[1].Y - dst[0].Y) / sw, (dst[2].X - dst[0].X) / sh,
                    (dst[2].Y - dst[0].Y) / sh, 0, 0);
  toWorld.x0 = dst[0].X - toWorld.xx * sx - toWorld.xy * sy;
  toWorld.y0 = dst[0].Y - toWorld.yx * sx - toWorld.yy * sy;
  if (!mv::gp::IsInvertible(toWorld)) return Ok;  // a flat parallelogram covers nothing
  cairo_surface_t* surface = b->ArgbSurface();
  if (!surface) return OutOfMemory;
  cairo_matrix_t inverse = toWorld;
  cairo_matrix_invert(&inverse);
  cairo_surface_t* part = surface;
  if (sx != 0 || sy != 0 || sw != b->width || sh != b->height) {
    // Only the source rectangle may bleed into the edges.
    part = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(std::ceil(sw)), int(std::ceil(sh)));
    cairo_t* pcr = cairo_create(part);
    cairo_set_operator(pcr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(pcr, surface, -std::floor(sx), -std::floor(sy));
    cairo_paint(pcr);
    cairo_destroy(pcr);
    cairo_surface_destroy(surface);
    cairo_matrix_t shift;
    cairo_matrix_init_translate(&shift, -std::floor(sx), -std::floor(sy));
    inverse = mv::gp::Combined(inverse, shift);
  }

  mv::gp::PaintScope paint(*graphics);
  cairo_t* cr = paint.Cr();
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(part);
  cairo_surface_destroy(part);
  cairo_pattern_set_matrix(pattern, &inverse);
  cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(pattern, graphics->Context().filter);
  cairo_move_to(cr, dst[0].X, dst[0].Y);
  cairo_line_to(cr, dst[1].X, dst[1].Y);
  cairo_line_to(cr, dst[1].X + dst[2].X - dst[0].X, dst[1].Y + dst[2].Y - dst[0].Y);
  cairo_line_to(cr, dst[2].X, dst[2].Y);
  cairo_close_path(cr);
  cairo_set_source(cr, pattern);
  cairo_fill(cr);
  cairo_pattern_destroy(pattern);
  return Ok;
}


GpStatus GdipDrawImagePoints(GpGraphics* graphics, GpImage* image, const GpPointF* points, INT count) {
  if (!graphics || !image || !points || count != 3) return InvalidParameter;
  return mv::gp::DrawImageOnto(graphics, image, points, 0, 0, image->Width(), image->Height());
}

GpStatus GdipDrawImagePointsI(GpGraphics* graphics, GpImage* image, const GpPoint* points, INT count) {
  if (!points || count != 3) return InvalidParameter;
  const FloatPoints f(points, count);
  return GdipDrawImagePoints(graphics, image, f.data(), count);
}

GpStatus GdipDrawImageRectRect(GpGraphics* graphics, GpImage* image, REAL dstX, REAL dstY, REAL dstWidth,
                               REAL dstHeight, REAL srcX, REAL srcY, REAL srcWidth, REAL srcHeight, GpUnit srcUnit,
                               const void*, void*, void*) {
  const GpBitmap* b = mv::gp::AsBitmap(image);
  if (!graphics || !b || srcUnit != UnitPixel) return InvalidParameter;
  if (!(srcX >= 0) || !(srcY >= 0) || !(srcWidth > 0) || !(srcHeight > 0) || srcX + srcWidth > b->width ||
      srcY + srcHeight > b->height)
    return InvalidParameter;
  const PointF dst[3] = {{dstX, dstY}, {dstX + dstWidth, dstY}, {dstX, dstY + dstHeight}};
  return mv::gp::DrawImageOnto(graphics, image, dst, srcX, srcY, srcWidth, srcHeight);
}

GpStatus GdipDrawImageRect(GpGraphics* graphics, GpImage* image, REAL x, REAL y, REAL width, REAL height) {
  if (!graphics || !image) return InvalidParameter;
  const PointF dst[3] = {{x, y}, {x + width, y}, {x, y + height}};
  return mv::gp::DrawImageOnto(graphics, image, dst, 0, 0, image->Width(), image->Height());
}

GpStatus GdipDrawImageRectI(GpGraphics* graphics, GpImage* image, INT x, INT y, INT width, INT height) {
  return GdipDrawImageRect(graphics, image, REAL(x), REAL(y), REAL(width), REAL(height));
}

GpStatus GdipDrawImage(GpGraphics* graphics, GpImage* image, REAL x, REAL y) {
  if (!graphics || !image) return InvalidParameter;
  // Physical size (pixels at the image's resolution, or the metafile's
  // frame) in device pixels, then in world units of the page transform.
  double w, h;
  if (const GpBitmap* b = mv::gp::AsBitmap(image)) {
    w = b->width * graphics->dpiX / b->dpiX;
    h = b->height * graphics->dpiY / b->dpiY;
  } else {
    const auto* m = static_cast<const GpMetafile*>(image);
    w = m->frameWidthMm / 25.4 * graphics->dpiX;
    h = m->frameHeightMm / 25.4 * graphics->dpiY;
  }
  const cairo_matrix_t page = graphics->PageMatrix();
  return GdipDrawImageRect(graphics, image, x, y, REAL(w / page.xx), REAL(h / page.yy));
}

GpStatus GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y) {
  return GdipDrawImage(graphics, image, REAL(x), REAL(y));
}
