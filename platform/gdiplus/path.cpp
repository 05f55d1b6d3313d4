// Paths: figures of lines and cubic Beziers with the point-type bytes
// (0 start, 1 line, 3 Bezier, 0x80 closes the figure).
#include "platform/gdiplus/gdiplus_internal.h"

#include <algorithm>
#include <climits>
#include <cmath>

using namespace Gdiplus;

namespace mv::gp {
namespace {

constexpr BYTE kTypeMask = PathPointTypePathTypeMask;

void FlattenBezier(const PointF p[4], double tolerance, std::vector<PointF>& out) {
  const double ax = p[0].X - 2.0 * p[1].X + p[2].X, ay = p[0].Y - 2.0 * p[1].Y + p[2].Y;
  const double bx = p[1].X - 2.0 * p[2].X + p[3].X, by = p[1].Y - 2.0 * p[2].Y + p[3].Y;
  const double m = std::max(std::hypot(ax, ay), std::hypot(bx, by));
  double n = std::ceil(std::sqrt(0.75 * m / std::max(tolerance, 1e-3)));
  if (!std::isfinite(n) || n < 1) n = 1;
  const int steps = int(std::min(n, 1000.0));
  for (int i = 1; i <= steps; ++i) {
    const double t = double(i) / steps, u = 1 - t;
    const double b0 = u * u * u, b1 = 3 * u * u * t, b2 = 3 * u * t * t, b3 = t * t * t;
    out.push_back({REAL(b0 * p[0].X + b1 * p[1].X + b2 * p[2].X + b3 * p[3].X),
                   REAL(b0 * p[0].Y + b1 * p[1].Y + b2 * p[2].Y + b3 * p[3].Y)});
  }
}

PointF Mapped(const cairo_matrix_t* m, PointF p) {
  if (!m) return p;
  double x = p.X, y = p.Y;
  cairo_matrix_transform_point(m, &x, &y);
  return {REAL(x), REAL(y)};
}

}  // namespace

void AppendToCairo(cairo_t* cr, const PathData& path) {
  const size_t n = path.points.size();
  for (size_t i = 0; i < n; ++i) {
    const PointF& p = path.points[i];
    const BYTE type = path.types[i] & kTypeMask;
    BYTE flags = path.types[i];
    if (type == PathPointTypeStart) {
      cairo_move_to(cr, p.X, p.Y);
    } else if (type == PathPointTypeBezier && i + 2 < n) {
      const PointF& q = path.points[i + 1];
      const PointF& r = path.points[i + 2];
      cairo_curve_to(cr, p.X, p.Y, q.X, q.Y, r.X, r.Y);
      i += 2;
      flags = path.types[i];
    } else {
      cairo_line_to(cr, p.X, p.Y);
    }
    if (flags & PathPointTypeCloseSubpath) cairo_close_path(cr);
  }
}

PathData Flattened(const PathData& path, const cairo_matrix_t* matrix, double flatness) {
  PathData out;
  out.fillMode = path.fillMode;
  const size_t n = path.points.size();
  for (size_t i = 0; i < n; ++i) {
    const BYTE type = path.types[i] & kTypeMask;
    if (type == PathPointTypeBezier && i + 2 < n && !out.points.empty()) {
      const PointF p[4] = {out.points.back(), Mapped(matrix, path.points[i]), Mapped(matrix, path.points[i + 1]),
                           Mapped(matrix, path.points[i + 2])};
      FlattenBezier(p, flatness, out.points);
      out.types.resize(out.points.size(), PathPointTypeLine);
      i += 2;
      if (path.types[i] & PathPointTypeCloseSubpath) out.types.back() |= PathPointTypeCloseSubpath;
      continue;
    }
    out.points.push_back(Mapped(matrix, path.points[i]));
    out.types.push_back(type == PathPointTypeStart ? BYTE(PathPointTypeStart) : BYTE(PathPointTypeLine));
    if (path.types[i] & PathPointTypeCloseSubpath) out.types.back() |= PathPointTypeCloseSubpath;
  }
  return out;
}

bool PointBounds(const PathData& path, const cairo_matrix_t* matrix, double out[4]) {
  if (path.points.empty()) return false;
  out[0] = out[1] = HUGE_VAL;
  out[2] = out[3] = -HUGE_VAL;
  for (const PointF& q : path.points) {
    const PointF p = Mapped(matrix, q);
    out[0] = std::min(out[0], double(p.X));
    out[1] = std::min(out[1], double(p.Y));
    out[2] = std::max(out[2], double(p.X));
    out[3] = std::max(out[3], double(p.Y));
  }
  return true;
}

PathData RectanglePath(double x, double y, double w, double h) {
  PathData r;
  r.points = {{REAL(x), REAL(y)}, {REAL(x + w), REAL(y)}, {REAL(x + w), REAL(y + h)}, {REAL(x), REAL(y + h)}};
  r.types = {PathPointTypeStart, PathPointTypeLine, PathPointTypeLine, PathPointTypeLine | PathPointTypeCloseSubpath};
  return r;
}

void Transform(PathData& path, const cairo_matrix_t& m) {
  for (PointF& p : path.points) p = Mapped(&m, p);
}

}  // namespace mv::gp

namespace {

bool Finite(double v) { return std::isfinite(v); }

bool ValidFillMode(FillMode mode) { return mode == FillModeAlternate || mode == FillModeWinding; }

// Adds the first point of an open-figure operation: it starts a figure, or
// joins the current one with a line when it is not already its last point.
void AddJoinPoint(GpPath& path, PointF p) {
  auto& d = path.data;
  if (path.startNewFigure || d.points.empty()) {
    d.points.push_back(p);
    d.types.push_back(PathPointTypeStart);
  } else if (d.points.back().X != p.X || d.points.back().Y != p.Y) {
    d.points.push_back(p);
    d.types.push_back(PathPointTypeLine);
  }
  path.startNewFigure = false;
}

void AddPoints(GpPath& path, const PointF* points, INT count, BYTE type) {
  for (INT i = 0; i < count; ++i) {
    path.data.points.push_back(points[i]);
    path.data.types.push_back(type);
  }
}

// Arc of the ellipse in the box, as Bezier points after the first; angles
// in degrees clockwise from the x axis, measured on the ellipse itself.
std::vector<PointF> ArcBeziers(REAL x, REAL y, REAL w, REAL h, REAL start, REAL sweep, PointF* first) {
  const double rx = w / 2.0, ry = h / 2.0, cx = x + rx, cy = y + ry;
  auto param = [&](double degrees) {
    const double a = degrees * M_PI / 180.0;
    // Keep whole turns so that sweeps over 90 degrees split correctly.
    const double t = std::atan2(rx * std::sin(a), ry * std::cos(a));
    const double turns = std::floor((a - t + M_PI) / (2 * M_PI));
    return t + turns * 2 * M_PI;
  };
  double s = std::clamp<double>(sweep, -360.0, 360.0);
  const double t0 = param(start);
  const double t1 = std::fabs(s) >= 360.0 ? t0 + (s > 0 ? 2 * M_PI : -2 * M_PI) : param(start + s);
  const int parts = std::max(1, int(std::ceil(std::fabs(t1 - t0) / (M_PI / 2) - 1e-9)));
  const double step = (t1 - t0) / parts;
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  std::vector<PointF> out;
  *first = {REAL(cx + rx * std::cos(t0)), REAL(cy + ry * std::sin(t0))};
  for (int i = 0; i < parts; ++i) {
    const double a = t0 + i * step, b = a + step;
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    out.push_back({REAL(cx + rx * (ca - k * sa)), REAL(cy + ry * (sa + k * ca))});
    out.push_back({REAL(cx + rx * (cb + k * sb)), REAL(cy + ry * (sb - k * cb))});
    out.push_back({REAL(cx + rx * cb), REAL(cy + ry * sb)});
  }
  return out;
}

}  // namespace

GpStatus GdipCreatePath(GpFillMode fillMode, GpPath** path) {
  if (!path || !ValidFillMode(fillMode)) return InvalidParameter;
  *path = new GpPath;
  (*path)->data.fillMode = fillMode;
  return Ok;
}

GpStatus GdipCreatePath2(const GpPointF* points, const BYTE* types, INT count, GpFillMode fillMode, GpPath** path) {
  if (!path || !points || !types || count < 0 || !ValidFillMode(fillMode)) return InvalidParameter;
  // Every figure starts with a start point and Beziers come in threes.
  for (INT i = 0; i < count;) {
    const BYTE t = types[i] & PathPointTypePathTypeMask;
    if (i == 0 && t != PathPointTypeStart) return InvalidParameter;
    if (t == PathPointTypeBezier) {
      if (i + 2 >= count || (types[i + 1] & PathPointTypePathTypeMask) != PathPointTypeBezier ||
          (types[i + 2] & PathPointTypePathTypeMask) != PathPointTypeBezier)
        return InvalidParameter;
      i += 3;
    } else if (t == PathPointTypeStart || t == PathPointTypeLine) {
      ++i;
    } else {
      return InvalidParameter;
    }
  }
  auto p = std::make_unique<GpPath>();
  p->data.fillMode = fillMode;
  p->data.points.assign(points, points + count);
  p->data.types.assign(types, types + count);
  p->startNewFigure = count == 0 || (types[count - 1] & PathPointTypeCloseSubpath);
  *path = p.release();
  return Ok;
}

GpStatus GdipClonePath(const GpPath* path, GpPath** clone) {
  if (!path || !clone) return InvalidParameter;
  *clone = new GpPath(*path);
  return Ok;
}

GpStatus GdipDeletePath(GpPath* path) {
  if (!path) return InvalidParameter;
  delete path;
  return Ok;
}

GpStatus GdipResetPath(GpPath* path) {
  if (!path) return InvalidParameter;
  path->data.points.clear();
  path->data.types.clear();
  path->data.fillMode = FillModeAlternate;
  path->startNewFigure = true;
  return Ok;
}

GpStatus GdipGetPointCount(const GpPath* path, INT* count) {
  if (!path || !count) return InvalidParameter;
  *count = INT(path->data.points.size());
  return Ok;
}

GpStatus GdipGetPathPoints(const GpPath* path, GpPointF* points, INT count) {
  if (!path || !points || count <= 0) return InvalidParameter;
  if (size_t(count) < path->data.points.size()) return InsufficientBuffer;
  std::copy(path->data.points.begin(), path->data.points.end(), points);
  return Ok;
}

GpStatus GdipGetPathTypes(const GpPath* path, BYTE* types, INT count) {
  if (!path || !types || count <= 0) return InvalidParameter;
  if (size_t(count) < path->data.types.size()) return InsufficientBuffer;
  std::copy(path->data.types.begin(), path->data.types.end(), types);
  return Ok;
}

GpStatus GdipGetPathFillMode(const GpPath* path, GpFillMode* fillMode) {
  if (!path || !fillMode) return InvalidParameter;
  *fillMode = path->data.fillMode;
  return Ok;
}

GpStatus GdipSetPathFillMode(GpPath* path, GpFillMode fillMode) {
  if (!path || !ValidFillMode(fillMode)) return InvalidParameter;
  path->data.fillMode = fillMode;
  return Ok;
}

GpStatus GdipGetPathLastPoint(const GpPath* path, GpPointF* point) {
  if (!path || !point) return InvalidParameter;
  if (path->data.points.empty()) return GenericError;
  *point = path->data.points.back();
  return Ok;
}

GpStatus GdipStartPathFigure(GpPath* path) {
  if (!path) return InvalidParameter;
  path->startNewFigure = true;
  return Ok;
}

GpStatus GdipClosePathFigure(GpPath* path) {
  if (!path) return InvalidParameter;
  if (!path->data.types.empty()) path->data.types.back() |= PathPointTypeCloseSubpath;
  path->startNewFigure = true;
  return Ok;
}

GpStatus GdipClosePathFigures(GpPath* path) {
  if (!path) return InvalidParameter;
  auto& types = path->data.types;
  for (size_t i = 0; i < types.size(); ++i) {
    const bool lastOfFigure = i + 1 == types.size() || (types[i + 1] & PathPointTypePathTypeMask) == 0;
    if (lastOfFigure) types[i] |= PathPointTypeCloseSubpath;
  }
  path->startNewFigure = true;
  return Ok;
}

GpStatus GdipAddPathLine2(GpPath* path, const GpPointF* points, INT count) {
  if (!path || !points || count <= 0) return InvalidParameter;
  AddJoinPoint(*path, points[0]);
  AddPoints(*path, points + 1, count - 1, PathPointTypeLine);
  return Ok;
}

GpStatus GdipAddPathLine(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2) {
  const PointF p[2] = {{x1, y1}, {x2, y2}};
  return GdipAddPathLine2(path, p, 2);
}

// Traced outlines add their sides one at a time: this one goes straight to
// the points, as GdipAddPathLine2 adds them.
GpStatus GdipAddPathLineI(GpPath* path, INT x1, INT y1, INT x2, INT y2) {
  if (!path) return InvalidParameter;
  const PointF end{REAL(x2), REAL(y2)};
  AddJoinPoint(*path, PointF{REAL(x1), REAL(y1)});
  AddPoints(*path, &end, 1, PathPointTypeLine);
  return Ok;
}

GpStatus GdipAddPathBeziers(GpPath* path, const GpPointF* points, INT count) {
  if (!path || !points || count < 4 || (count - 1) % 3 != 0) return InvalidParameter;
  AddJoinPoint(*path, points[0]);
  AddPoints(*path, points + 1, count - 1, PathPointTypeBezier);
  return Ok;
}

GpStatus GdipAddPathBezier(GpPath* path, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4) {
  const PointF p[4] = {{x1, y1}, {x2, y2}, {x3, y3}, {x4, y4}};
  return GdipAddPathBeziers(path, p, 4);
}

GpStatus GdipAddPathBezierI(GpPath* path, INT x1, INT y1, INT x2, INT y2, INT x3, INT y3, INT x4, INT y4) {
  return GdipAddPathBezier(path, REAL(x1), REAL(y1), REAL(x2), REAL(y2), REAL(x3), REAL(y3), REAL(x4), REAL(y4));
}

GpStatus GdipAddPathPolygon(GpPath* path, const GpPointF* points, INT count) {
  if (!path || !points || count < 3) return InvalidParameter;
  path->startNewFigure = true;
  AddJoinPoint(*path, points[0]);
  AddPoints(*path, points + 1, count - 1, PathPointTypeLine);
  return GdipClosePathFigure(path);
}

GpStatus GdipAddPathRectangle(GpPath* path, REAL x, REAL y, REAL width, REAL height) {
  if (!path) return InvalidParameter;
  if (!(width > 0 && height > 0)) return Ok;  // nothing to add, as always
  const PointF p[4] = {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
  return GdipAddPathPolygon(path, p, 4);
}

GpStatus GdipAddPathArc(GpPath* path, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle) {
  if (!path || !(width > 0) || !(height > 0) || !Finite(startAngle) || !Finite(sweepAngle)) return InvalidParameter;
  PointF first;
  const std::vector<PointF> beziers = ArcBeziers(x, y, width, height, startAngle, sweepAngle, &first);
  AddJoinPoint(*path, first);
  AddPoints(*path, beziers.data(), INT(beziers.size()), PathPointTypeBezier);
  return Ok;
}

GpStatus GdipAddPathEllipse(GpPath* path, REAL x, REAL y, REAL width, REAL height) {
  if (!path || !(width > 0) || !(height > 0)) return InvalidParameter;
  path->startNewFigure = true;
  GpStatus s = GdipAddPathArc(path, x, y, width, height, 0, 360);
  if (s != Ok) return s;
  return GdipClosePathFigure(path);
}

GpStatus GdipAddPathPath(GpPath* path, const GpPath* other, BOOL connect) {
  if (!path || !other || path == other) return InvalidParameter;
  if (other->data.points.empty()) return Ok;
  const size_t base = path->data.points.size();
  const bool join = connect && !path->startNewFigure && base > 0;
  path->data.points.insert(path->data.points.end(), other->data.points.begin(), other->data.points.end());
  path->data.types.insert(path->data.types.end(), other->data.types.begin(), other->data.types.end());
  if (join) path->data.types[base] = PathPointTypeLine | (path->data.types[base] & ~PathPointTypePathTypeMask);
  path->startNewFigure = other->startNewFigure;
  return Ok;
}

GpStatus GdipGetPathWorldBounds(const GpPath* path, GpRectF* bounds, const GpMatrix* matrix, const GpPen* pen) {
  if (!path || !bounds) return InvalidParameter;
  const mv::gp::PathData flat = mv::gp::Flattened(path->data, matrix ? &matrix->m : nullptr, 0.25);
  double b[4];
  if (!mv::gp::PointBounds(flat, nullptr, b)) {
    *bounds = {0, 0, 0, 0};
    return Ok;
  }
  if (pen) {
    const double half = pen->width / 2.0;
    b[0] -= half;
    b[1] -= half;
    b[2] += half;
    b[3] += half;
  }
  *bounds = {REAL(b[0]), REAL(b[1]), REAL(b[2] - b[0]), REAL(b[3] - b[1])};
  return Ok;
}

GpStatus GdipGetPathWorldBoundsI(const GpPath* path, GpRect* bounds, const GpMatrix* matrix, const GpPen* pen) {
  if (!bounds) return InvalidParameter;
  RectF f;
  const GpStatus s = GdipGetPathWorldBounds(path, &f, matrix, pen);
  if (s != Ok) return s;
  const double x0 = std::floor(f.X), y0 = std::floor(f.Y);
  const double x1 = std::ceil(double(f.X) + f.Width), y1 = std::ceil(double(f.Y) + f.Height);
  if (!(x0 >= INT_MIN && x1 <= INT_MAX && y0 >= INT_MIN && y1 <= INT_MAX) || x1 - x0 > INT_MAX || y1 - y0 > INT_MAX)
    return ValueOverflow;
  *bounds = {INT(x0), INT(y0), INT(x1 - x0), INT(y1 - y0)};
  return Ok;
}

GpStatus GdipTransformPath(GpPath* path, const GpMatrix* matrix) {
  if (!path) return InvalidParameter;
  if (matrix) mv::gp::Transform(path->data, matrix->m);
  return Ok;
}

GpStatus GdipFlattenPath(GpPath* path, GpMatrix* matrix, REAL flatness) {
  if (!path || !Finite(flatness)) return InvalidParameter;
  path->data = mv::gp::Flattened(path->data, matrix ? &matrix->m : nullptr, flatness);
  return Ok;
}

GpStatus GdipIsVisiblePathPoint(const GpPath* path, REAL x, REAL y, GpGraphics*, BOOL* result) {
  if (!path || !result) return InvalidParameter;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(s);
  mv::gp::AppendToCairo(cr, path->data);
  cairo_set_fill_rule(cr, path->data.fillMode == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
  *result = cairo_in_fill(cr, x, y) ? 1 : 0;
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return Ok;
}
