// Brushes: solid colours, textures, linear gradients and path gradients,
// each turned into a cairo pattern in world coordinates when used.
#include "platform/gdiplus/gdiplus_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace Gdiplus;
using mv::gp::AsBitmap;

namespace {

struct Rgba {
  double r, g, b, a;
};

Rgba ToRgba(ARGB c) {
  return {((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0, (c >> 24) / 255.0};
}

Rgba Lerp(const Rgba& x, const Rgba& y, double t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// One straight-edged patch of a mesh: corners p[0..3] with colours c[0..3],
// both interpolated bilinearly (u from corner 0 to 1, v from 0 to 3). A
// patch reaching far beyond what can show is halved (exactly, the
// interpolation being bilinear) across each direction in which it is long,
// and halves outside are dropped: the mesh rasteriser walks a patch's whole
// area in device pixels, which for a huge one takes minutes. Sizes are
// measured on the device, since a skewed or squashed world transform makes a
// patch that looks small in world units millions of pixels long. A patch
// folded flat along a line keeps many halves over the visible part at every
// step; `budget` ends the halving there, and what is still huge then is
// dropped.
void AddPatch(cairo_pattern_t* mesh, const PointF (&p)[4], const Rgba (&c)[4], const BrushContext& context,
              int& budget) {
  double dx[4], dy[4];
  for (int i = 0; i < 4; ++i) {
    dx[i] = p[i].X;
    dy[i] = p[i].Y;
    cairo_matrix_transform_point(&context.toDevice, &dx[i], &dy[i]);
  }
  const double x0 = *std::min_element(dx, dx + 4), x1 = *std::max_element(dx, dx + 4);
  const double y0 = *std::min_element(dy, dy + 4), y1 = *std::max_element(dy, dy + 4);
  const double(&visible)[4] = context.visible;
  if (!(x1 >= visible[0] && x0 <= visible[2] && y1 >= visible[1] && y0 <= visible[3])) return;
  const double limit = 4 * std::max({visible[2] - visible[0], visible[3] - visible[1], 1.0});
  auto length = [&](int a, int b) { return std::hypot(dx[b] - dx[a], dy[b] - dy[a]); };
  const bool splitU = std::max(length(0, 1), length(3, 2)) > limit;
  const bool splitV = std::max(length(0, 3), length(1, 2)) > limit;
  if (splitU || splitV) {
    if (--budget < 0) return;
    auto mid = [](const PointF& a, const PointF& b) { return PointF{(a.X + b.X) / 2, (a.Y + b.Y) / 2}; };
    const PointF m01 = mid(p[0], p[1]), m12 = mid(p[1], p[2]), m32 = mid(p[3], p[2]), m03 = mid(p[0], p[3]);
    const Rgba n01 = Lerp(c[0], c[1], 0.5), n12 = Lerp(c[1], c[2], 0.5), n32 = Lerp(c[3], c[2], 0.5),
               n03 = Lerp(c[0], c[3], 0.5);
    if (splitU && splitV) {
      const PointF centre = mid(m01, m32);
      const Rgba nc = Lerp(n01, n32, 0.5);
      AddPatch(mesh, {p[0], m01, centre, m03}, {c[0], n01, nc, n03}, context, budget);
      AddPatch(mesh, {m01, p[1], m12, centre}, {n01, c[1], n12, nc}, context, budget);
      AddPatch(mesh, {centre, m12, p[2], m32}, {nc, n12, c[2], n32}, context, budget);
      AddPatch(mesh, {m03, centre, m32, p[3]}, {n03, nc, n32, c[3]}, context, budget);
    } else if (splitU) {
      AddPatch(mesh, {p[0], m01, m32, p[3]}, {c[0], n01, n32, c[3]}, context, budget);
      AddPatch(mesh, {m01, p[1], p[2], m32}, {n01, c[1], c[2], n32}, context, budget);
    } else {
      AddPatch(mesh, {p[0], p[1], m12, m03}, {c[0], c[1], n12, n03}, context, budget);
      AddPatch(mesh, {m03, m12, p[2], p[3]}, {n03, n12, c[2], c[3]}, context, budget);
    }
    return;
  }
  cairo_mesh_pattern_begin_patch(mesh);
  cairo_mesh_pattern_move_to(mesh, p[0].X, p[0].Y);
  for (int i = 1; i < 4; ++i) cairo_mesh_pattern_line_to(mesh, p[i].X, p[i].Y);
  for (int i = 0; i < 4; ++i) cairo_mesh_pattern_set_corner_color_rgba(mesh, i, c[i].r, c[i].g, c[i].b, c[i].a);
  cairo_mesh_pattern_end_patch(mesh);
}

void AddStop(cairo_pattern_t* p, double offset, const Rgba& c) {
  cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, c.a);
}

// The blend curve: factor at position t by linear interpolation of the
// (position, factor) pairs; no pairs means factor = t.
double BlendFactor(const std::vector<float>& factors, const std::vector<float>& positions, double t) {
  if (factors.empty()) return t;
  if (t <= positions.front()) return factors.front();
  for (size_t i = 1; i < positions.size(); ++i) {
    if (t <= positions[i]) {
      const double span = positions[i] - positions[i - 1];
      const double u = span > 0 ? (t - positions[i - 1]) / span : 1.0;
      return factors[i - 1] + (factors[i] - factors[i - 1]) * u;
    }
  }
  return factors.back();
}

bool ValidBlend(const REAL* factors, const REAL* positions, INT count) {
  if (!factors || !positions || count < 1) return false;
  for (INT i = 0; i < count; ++i) {
    if (!(positions[i] >= 0 && positions[i] <= 1) || !std::isfinite(factors[i])) return false;
    if (i > 0 && positions[i] < positions[i - 1]) return false;
  }
  // Several pairs must span the whole line.
  return count == 1 || (positions[0] == 0 && positions[count - 1] == 1);
}

bool ValidWrap(WrapMode m) { return m >= WrapModeTile && m <= WrapModeClamp; }

cairo_surface_t* Mirrored(cairo_surface_t* src, bool flipX, bool flipY) {
  const int w = cairo_image_surface_get_width(src), h = cairo_image_surface_get_height(src);
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, flipX ? 2 * w : w, flipY ? 2 * h : h);
  cairo_t* cr = cairo_create(out);
  for (int j = 0; j < (flipY ? 2 : 1); ++j)
    for (int i = 0; i < (flipX ? 2 : 1); ++i) {
      cairo_save(cr);
      cairo_translate(cr, i ? 2.0 * w : 0.0, j ? 2.0 * h : 0.0);
      cairo_scale(cr, i ? -1 : 1, j ? -1 : 1);
      cairo_set_source_surface(cr, src, 0, 0);
      cairo_paint(cr);
      cairo_restore(cr);
    }
  cairo_destroy(cr);
  return out;
}

}  // namespace

// ---- Patterns ------------------------------------------------------------

cairo_pattern_t* GpSolidFill::MakePattern(const BrushContext&) const {
  const Rgba c = ToRgba(color);
  return cairo_pattern_create_rgba(c.r, c.g, c.b, c.a);
}

GpTexture::GpTexture(const GpTexture& other)
    : GpBrush(), tile(cairo_surface_reference(other.tile)), wrapMode(other.wrapMode), transform(other.transform) {}

GpTexture::~GpTexture() {
  if (tile) cairo_surface_destroy(tile);
}

cairo_pattern_t* GpTexture::MakePattern(const BrushContext& context) const {
  const bool flipX = wrapMode == WrapModeTileFlipX || wrapMode == WrapModeTileFlipXY;
  const bool flipY = wrapMode == WrapModeTileFlipY || wrapMode == WrapModeTileFlipXY;
  cairo_surface_t* source = (flipX || flipY) ? Mirrored(tile, flipX, flipY) : cairo_surface_reference(tile);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(source);
  cairo_surface_destroy(source);
  cairo_pattern_set_extend(p, wrapMode == WrapModeClamp ? CAIRO_EXTEND_NONE : CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(p, context.filter);
  cairo_matrix_t inverse = transform;
  if (cairo_matrix_invert(&inverse) == CAIRO_STATUS_SUCCESS) cairo_pattern_set_matrix(p, &inverse);
  return p;
}

cairo_pattern_t* GpLineGradient::MakePattern(const BrushContext&) const {
  cairo_pattern_t* p = cairo_pattern_create_linear(start.X, start.Y, end.X, end.Y);
  if (!presetColors.empty()) {
    for (size_t i = 0; i < presetColors.size(); ++i) AddStop(p, presetPositions[i], ToRgba(presetColors[i]));
  } else {
    const Rgba a = ToRgba(colors[0]), b = ToRgba(colors[1]);
    if (blendFactors.empty()) {
      AddStop(p, 0, a);
      AddStop(p, 1, b);
    } else {
      for (size_t i = 0; i < blendFactors.size(); ++i)
        AddStop(p, blendPositions[i], Lerp(a, b, std::clamp<double>(blendFactors[i], 0, 1)));
    }
  }
  cairo_pattern_set_extend(p, wrapMode == WrapModeTile ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_REFLECT);
  return p;
}

// A Coons-patch mesh: for every boundary edge, quads running from the edge
// to the matching edge of the focus outline, one band per blend interval;
// inside the focus outline, triangles of the centre colour.
cairo_pattern_t* GpPathGradient::MakePattern(const BrushContext& context) const {
  cairo_pattern_t* mesh = cairo_pattern_create_mesh();
  // Boundary points with their colours; curves are flattened and their
  // colours interpolated between the surrounding path points.
  struct Vertex {
    PointF p;
    Rgba c;
  };
  std::vector<Vertex> ring;
  auto colorOf = [&](size_t i) {
    return ToRgba(surroundColors.empty() ? centerColor : surroundColors[std::min(i, surroundColors.size() - 1)]);
  };
  const auto& pts = boundary.points;
  for (size_t i = 0; i < pts.size(); ++i) {
    const BYTE type = boundary.types[i] & PathPointTypePathTypeMask;
    if (type == PathPointTypeBezier && i + 2 < pts.size() && !ring.empty()) {
      mv::gp::PathData seg;
      seg.points = {ring.back().p, pts[i], pts[i + 1], pts[i + 2]};
      seg.types = {PathPointTypeStart, PathPointTypeBezier, PathPointTypeBezier, PathPointTypeBezier};
      const mv::gp::PathData flat = mv::gp::Flattened(seg, nullptr, 0.25);
      const Rgba from = ring.back().c, to = colorOf(i + 2);
      const size_t n = flat.points.size();
      for (size_t k = 1; k < n; ++k) ring.push_back({flat.points[k], Lerp(from, to, double(k) / double(n - 1))});
      i += 2;
      continue;
    }
    ring.push_back({pts[i], colorOf(i)});
  }
  if (ring.size() > 1 && ring.front().p.X == ring.back().p.X && ring.front().p.Y == ring.back().p.Y) ring.pop_back();
  if (ring.size() < 2) return mesh;
  const Rgba centre = ToRgba(centerColor);
  auto focusPoint = [&](const PointF& p) {
    return PointF{REAL(center.X + (p.X - center.X) * focusX), REAL(center.Y + (p.Y - center.Y) * focusY)};
  };
  auto at = [](const PointF& outer, const PointF& inner, double s) {
    return PointF{REAL(outer.X + (inner.X - outer.X) * s), REAL(outer.Y + (inner.Y - outer.Y) * s)};
  };
  std::vector<double> bands{0.0, 1.0};
  if (!blendPositions.empty()) {
    bands.assign(blendPositions.begin(), blendPositions.end());
    if (bands.front() > 0) bands.insert(bands.begin(), 0.0);
    if (bands.back() < 1) bands.push_back(1.0);
  }
  const size_t n = ring.size();
  int budget = 4096;
  for (size_t i = 0; i < n; ++i) {
    const Vertex& a = ring[i];
    const Vertex& b = ring[(i + 1) % n];
    const PointF fa = focusPoint(a.p), fb = focusPoint(b.p);
    for (size_t k = 0; k + 1 < bands.size(); ++k) {
      const double s0 = bands[k], s1 = bands[k + 1];
      const double f0 = BlendFactor(blendFactors, blendPositions, s0);
      const double f1 = BlendFactor(blendFactors, blendPositions, s1);
      AddPatch(mesh, {at(a.p, fa, s0), at(b.p, fb, s0), at(b.p, fb, s1), at(a.p, fa, s1)},
               {Lerp(a.c, centre, f0), Lerp(b.c, centre, f0), Lerp(b.c, centre, f1), Lerp(a.c, centre, f1)},
               context, budget);
    }
    if (focusX != 0 || focusY != 0) {
      // A triangle: the patch closes back to the centre.
      AddPatch(mesh, {center, fa, fb, center}, {centre, centre, centre, centre}, context, budget);
    }
  }
  return mesh;
}

// ---- Shared brush calls -----------------------------------------------------

GpStatus GdipCloneBrush(const GpBrush* brush, GpBrush** clone) {
  if (!brush || !clone) return InvalidParameter;
  *clone = brush->Clone().release();
  return Ok;
}

GpStatus GdipDeleteBrush(GpBrush* brush) {
  if (!brush) return InvalidParameter;
  delete brush;
  return Ok;
}

GpStatus GdipGetBrushType(const GpBrush* brush, GpBrushType* type) {
  if (!brush || !type) return InvalidParameter;
  *type = brush->Type();
  return Ok;
}

// ---- Solid -------------------------------------------------------------------

GpStatus GdipCreateSolidFill(ARGB color, GpSolidFill** brush) {
  if (!brush) return InvalidParameter;
  *brush = new GpSolidFill;
  (*brush)->color = color;
  return Ok;
}

GpStatus GdipSetSolidFillColor(GpSolidFill* brush, ARGB color) {
  if (!brush) return InvalidParameter;
  brush->color = color;
  return Ok;
}

GpStatus GdipGetSolidFillColor(const GpSolidFill* brush, ARGB* color) {
  if (!brush || !color) return InvalidParameter;
  *color = brush->color;
  return Ok;
}

// ---- Texture -------------------------------------------------------------------

GpStatus GdipCreateTexture2(const GpImage* image, GpWrapMode wrapMode, REAL x, REAL y, REAL width, REAL height,
                            GpTexture** texture) {
  const GpBitmap* b = AsBitmap(image);
  if (!b || !texture || !ValidWrap(wrapMode)) return InvalidParameter;
  const int ix = int(std::floor(x)), iy = int(std::floor(y));
  const int iw = int(std::lround(width)), ih = int(std::lround(height));
  if (!(width > 0) || !(height > 0) || ix < 0 || iy < 0 || iw <= 0 || ih <= 0 || ix > b->width - iw ||
      iy > b->height - ih)
    return OutOfMemory;  // what callers have always been told for a bad part
  cairo_surface_t* whole = b->ArgbSurface();
  if (!whole) return OutOfMemory;
  cairo_surface_t* tile = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, iw, ih);
  cairo_t* cr = cairo_create(tile);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, whole, -ix, -iy);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_destroy(whole);
  auto t = std::make_unique<GpTexture>();
  t->tile = tile;
  t->wrapMode = wrapMode;
  *texture = t.release();
  return Ok;
}

GpStatus GdipCreateTexture(const GpImage* image, GpWrapMode wrapMode, GpTexture** texture) {
  const GpBitmap* b = AsBitmap(image);
  if (!b) return InvalidParameter;
  return GdipCreateTexture2(image, wrapMode, 0, 0, REAL(b->width), REAL(b->height), texture);
}

GpStatus GdipSetTextureTransform(GpTexture* brush, const GpMatrix* matrix) {
  if (!brush || !matrix || !mv::gp::IsInvertible(matrix->m)) return InvalidParameter;
  brush->transform = matrix->m;
  return Ok;
}

GpStatus GdipGetTextureTransform(const GpTexture* brush, GpMatrix* matrix) {
  if (!brush || !matrix) return InvalidParameter;
  matrix->m = brush->transform;
  return Ok;
}

GpStatus GdipResetTextureTransform(GpTexture* brush) {
  if (!brush) return InvalidParameter;
  brush->transform = mv::gp::Identity();
  return Ok;
}

GpStatus GdipMultiplyTextureTransform(GpTexture* brush, const GpMatrix* matrix, GpMatrixOrder order) {
  if (!brush || !matrix || (order != MatrixOrderPrepend && order != MatrixOrderAppend)) return InvalidParameter;
  mv::gp::MultiplyInPlace(brush->transform, matrix->m, order);
  return Ok;
}

GpStatus GdipTranslateTextureTransform(GpTexture* brush, REAL dx, REAL dy, GpMatrixOrder order) {
  GpMatrix m;
  cairo_matrix_init_translate(&m.m, dx, dy);
  return GdipMultiplyTextureTransform(brush, &m, order);
}

GpStatus GdipScaleTextureTransform(GpTexture* brush, REAL sx, REAL sy, GpMatrixOrder order) {
  GpMatrix m;
  cairo_matrix_init_scale(&m.m, sx, sy);
  return GdipMultiplyTextureTransform(brush, &m, order);
}

GpStatus GdipRotateTextureTransform(GpTexture* brush, REAL degrees, GpMatrixOrder order) {
  GpMatrix m;
  cairo_matrix_init_rotate(&m.m, double(degrees) * M_PI / 180.0);
  return GdipMultiplyTextureTransform(brush, &m, order);
}

GpStatus GdipSetTextureWrapMode(GpTexture* brush, GpWrapMode wrapMode) {
  if (!brush || !ValidWrap(wrapMode)) return InvalidParameter;
  brush->wrapMode = wrapMode;
  return Ok;
}

GpStatus GdipGetTextureWrapMode(const GpTexture* brush, GpWrapMode* wrapMode) {
  if (!brush || !wrapMode) return InvalidParameter;
  *wrapMode = brush->wrapMode;
  return Ok;
}

// ---- Linear gradient ---------------------------------------------------------

GpStatus GdipCreateLineBrush(const GpPointF* point1, const GpPointF* point2, ARGB color1, ARGB color2,
                             GpWrapMode wrapMode, GpLineGradient** brush) {
  if (!point1 || !point2 || !brush || !ValidWrap(wrapMode) || wrapMode == WrapModeClamp) return InvalidParameter;
  if (point1->X == point2->X && point1->Y == point2->Y) return OutOfMemory;  // no direction
  auto b = std::make_unique<GpLineGradient>();
  b->start = *point1;
  b->end = *point2;
  b->colors[0] = color1;
  b->colors[1] = color2;
  b->wrapMode = wrapMode;
  *brush = b.release();
  return Ok;
}

GpStatus GdipCreateLineBrushI(const GpPoint* point1, const GpPoint* point2, ARGB color1, ARGB color2,
                              GpWrapMode wrapMode, GpLineGradient** brush) {
  if (!point1 || !point2) return InvalidParameter;
  const PointF a{REAL(point1->X), REAL(point1->Y)}, b{REAL(point2->X), REAL(point2->Y)};
  return GdipCreateLineBrush(&a, &b, color1, color2, wrapMode, brush);
}

GpStatus GdipCreateLineBrushFromRect(const GpRectF* rect, ARGB color1, ARGB color2, LinearGradientMode mode,
                                     GpWrapMode wrapMode, GpLineGradient** brush) {
  if (!rect || !(rect->Width > 0) || !(rect->Height > 0)) return InvalidParameter;
  const double x = rect->X, y = rect->Y, w = rect->Width, h = rect->Height;
  PointF a{}, b{};
  // Diagonal modes keep the colour bands parallel to the other diagonal.
  const double t = 2 * w * h / (w * w + h * h);
  switch (mode) {
    case LinearGradientModeHorizontal: a = {REAL(x), REAL(y)}; b = {REAL(x + w), REAL(y)}; break;
    case LinearGradientModeVertical: a = {REAL(x), REAL(y)}; b = {REAL(x), REAL(y + h)}; break;
    case LinearGradientModeForwardDiagonal: a = {REAL(x), REAL(y)}; b = {REAL(x + t * h), REAL(y + t * w)}; break;
    case LinearGradientModeBackwardDiagonal:
      a = {REAL(x + w), REAL(y)};
      b = {REAL(x + w - t * h), REAL(y + t * w)};
      break;
    default: return InvalidParameter;
  }
  return GdipCreateLineBrush(&a, &b, color1, color2, wrapMode, brush);
}

GpStatus GdipSetLineColors(GpLineGradient* brush, ARGB color1, ARGB color2) {
  if (!brush) return InvalidParameter;
  brush->colors[0] = color1;
  brush->colors[1] = color2;
  return Ok;
}

GpStatus GdipGetLineColors(const GpLineGradient* brush, ARGB* colors) {
  if (!brush || !colors) return InvalidParameter;
  colors[0] = brush->colors[0];
  colors[1] = brush->colors[1];
  return Ok;
}

GpStatus GdipSetLineBlend(GpLineGradient* brush, const REAL* factors, const REAL* positions, INT count) {
  if (!brush || !ValidBlend(factors, positions, count)) return InvalidParameter;
  brush->blendFactors.assign(factors, factors + count);
  brush->blendPositions.assign(positions, positions + count);
  brush->presetColors.clear();
  brush->presetPositions.clear();
  return Ok;
}

GpStatus GdipGetLineBlendCount(const GpLineGradient* brush, INT* count) {
  if (!brush || !count) return InvalidParameter;
  *count = brush->blendFactors.empty() ? 1 : INT(brush->blendFactors.size());
  return Ok;
}

GpStatus GdipSetLinePresetBlend(GpLineGradient* brush, const ARGB* colors, const REAL* positions, INT count) {
  if (!brush || !colors || count < 2 || !ValidBlend(positions, positions, count)) return InvalidParameter;
  brush->presetColors.assign(colors, colors + count);
  brush->presetPositions.assign(positions, positions + count);
  brush->blendFactors.clear();
  brush->blendPositions.clear();
  return Ok;
}

GpStatus GdipSetLineWrapMode(GpLineGradient* brush, GpWrapMode wrapMode) {
  if (!brush || !ValidWrap(wrapMode) || wrapMode == WrapModeClamp) return InvalidParameter;
  brush->wrapMode = wrapMode;
  return Ok;
}

GpStatus GdipGetLineWrapMode(const GpLineGradient* brush, GpWrapMode* wrapMode) {
  if (!brush || !wrapMode) return InvalidParameter;
  *wrapMode = brush->wrapMode;
  return Ok;
}

// ---- Path gradient -------------------------------------------------------------

namespace {

// The centroid of the flattened boundary's area, or the mean of its points
// when it has no area.
PointF Centroid(const mv::gp::PathData& boundary) {
  const mv::gp::PathData flat = mv::gp::Flattened(boundary, nullptr, 0.25);
  const auto& p = flat.points;
  double area = 0, cx = 0, cy = 0, mx = 0, my = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const PointF& a = p[i];
    const PointF& b = p[(i + 1) % p.size()];
    const double cross = double(a.X) * b.Y - double(b.X) * a.Y;
    area += cross;
    cx += (a.X + b.X) * cross;
    cy += (a.Y + b.Y) * cross;
    mx += a.X;
    my += a.Y;
  }
  if (std::fabs(area) > 1e-9) return {REAL(cx / (3 * area)), REAL(cy / (3 * area))};
  const double n = std::max<size_t>(p.size(), 1);
  return {REAL(mx / n), REAL(my / n)};
}

GpPathGradient* NewPathGradient(mv::gp::PathData boundary, WrapMode wrapMode) {
  auto b = std::make_unique<GpPathGradient>();
  b->center = Centroid(boundary);
  b->boundary = std::move(boundary);
  b->wrapMode = wrapMode;
  return b.release();
}

}  // namespace

GpStatus GdipCreatePathGradient(const GpPointF* points, INT count, GpWrapMode wrapMode, GpPathGradient** brush) {
  if (!points || !brush || !ValidWrap(wrapMode)) return InvalidParameter;
  if (count < 2) return OutOfMemory;
  mv::gp::PathData d;
  d.points.assign(points, points + count);
  d.types.assign(size_t(count), PathPointTypeLine);
  d.types[0] = PathPointTypeStart;
  *brush = NewPathGradient(std::move(d), wrapMode);
  return Ok;
}

GpStatus GdipCreatePathGradientFromPath(const GpPath* path, GpPathGradient** brush) {
  if (!path || !brush) return InvalidParameter;
  if (path->data.points.size() < 2) return OutOfMemory;
  *brush = NewPathGradient(path->data, WrapModeClamp);
  return Ok;
}

GpStatus GdipSetPathGradientCenterColor(GpPathGradient* brush, ARGB color) {
  if (!brush) return InvalidParameter;
  brush->centerColor = color;
  return Ok;
}

GpStatus GdipGetPathGradientCenterColor(const GpPathGradient* brush, ARGB* color) {
  if (!brush || !color) return InvalidParameter;
  *color = brush->centerColor;
  return Ok;
}

GpStatus GdipSetPathGradientSurroundColorsWithCount(GpPathGradient* brush, const ARGB* colors, INT* count) {
  if (!brush || !colors || !count || *count <= 0) return InvalidParameter;
  if (size_t(*count) > brush->boundary.points.size()) return InvalidParameter;
  brush->surroundColors.assign(colors, colors + *count);
  return Ok;
}

GpStatus GdipGetPathGradientPointCount(const GpPathGradient* brush, INT* count) {
  if (!brush || !count) return InvalidParameter;
  *count = INT(brush->boundary.points.size());
  return Ok;
}

GpStatus GdipSetPathGradientCenterPoint(GpPathGradient* brush, const GpPointF* point) {
  if (!brush || !point || !std::isfinite(point->X) || !std::isfinite(point->Y)) return InvalidParameter;
  brush->center = *point;
  return Ok;
}

GpStatus GdipGetPathGradientCenterPoint(const GpPathGradient* brush, GpPointF* point) {
  if (!brush || !point) return InvalidParameter;
  *point = brush->center;
  return Ok;
}

GpStatus GdipSetPathGradientFocusScales(GpPathGradient* brush, REAL xScale, REAL yScale) {
  if (!brush || !std::isfinite(xScale) || !std::isfinite(yScale)) return InvalidParameter;
  brush->focusX = xScale;
  brush->focusY = yScale;
  return Ok;
}

GpStatus GdipGetPathGradientFocusScales(const GpPathGradient* brush, REAL* xScale, REAL* yScale) {
  if (!brush || !xScale || !yScale) return InvalidParameter;
  *xScale = brush->focusX;
  *yScale = brush->focusY;
  return Ok;
}

GpStatus GdipSetPathGradientBlend(GpPathGradient* brush, const REAL* factors, const REAL* positions, INT count) {
  if (!brush || !ValidBlend(factors, positions, count)) return InvalidParameter;
  brush->blendFactors.assign(factors, factors + count);
  brush->blendPositions.assign(positions, positions + count);
  return Ok;
}

GpStatus GdipSetPathGradientWrapMode(GpPathGradient* brush, GpWrapMode wrapMode) {
  if (!brush || !ValidWrap(wrapMode)) return InvalidParameter;
  brush->wrapMode = wrapMode;
  return Ok;
}
