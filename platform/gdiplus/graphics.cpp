// Graphics: the drawing state (transforms, page unit, modes, clip, saved
// states) and the fill and stroke operations.
#include "platform/gdiplus/gdiplus_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdiplus/emfplus.h"

using namespace Gdiplus;
using mv::gp::AsBitmap;

namespace mv::gp {

double UnitsPerInch(Unit unit, double dpi) {
  switch (unit) {
    case UnitPoint: return 72.0;
    case UnitInch: return 1.0;
    case UnitDocument: return 300.0;
    case UnitMillimeter: return 25.4;
    default: return dpi;  // world, display and pixel: device pixels
  }
}

PaintScope::PaintScope(GpGraphics& g, bool replace) : m_graphics(g), m_cr(g.cr), m_replace(replace) {
  cairo_save(m_cr);
  const GpGraphicsStateData& st = g.state;
  // The 8x4 anti-aliasing maps to cairo's fast 4x4 sampling; the
  // high-quality modes to its full coverage computation.
  switch (st.smoothing) {
    case SmoothingModeAntiAlias: cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_FAST); break;
    case SmoothingModeAntiAlias8x8:
    case SmoothingModeHighQuality: cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_DEFAULT); break;
    default: cairo_set_antialias(m_cr, CAIRO_ANTIALIAS_NONE); break;
  }
  cairo_set_operator(m_cr, st.compositing == CompositingModeSourceCopy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
  if (st.clip) {
    cairo_set_matrix(m_cr, &g.base);
    const double o = g.PixelOffset();
    if (IsIntersectionOfShapes(st.clip)) {
      cairo_translate(m_cr, o, o);
      ClipToIntersection(m_cr, st.clip);
      cairo_new_path(m_cr);
    } else {
      if (!g.clipMask) g.clipMask = RasterizeRegion(st.clip, g.width, g.height, -o, -o);
      m_masked = true;
      // The group need not be larger than the clip.
      const Bounds b = RegionBounds(st.clip);
      if (!b.infinite) {
        cairo_rectangle(m_cr, std::floor(b.x0 + o) - 1, std::floor(b.y0 + o) - 1, b.x1 - b.x0 + 3, b.y1 - b.y0 + 3);
        cairo_clip(m_cr);
      }
      cairo_push_group(m_cr);
    }
  }
  const cairo_matrix_t m = g.SurfaceMatrix();
  cairo_set_matrix(m_cr, &m);
  cairo_new_path(m_cr);
}

PaintScope::~PaintScope() {
  if (m_masked) {
    cairo_pop_group_to_source(m_cr);
    cairo_set_matrix(m_cr, &m_graphics.base);
    cairo_set_operator(m_cr, m_replace ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
    cairo_mask_surface(m_cr, m_graphics.clipMask, 0, 0);
  }
  cairo_restore(m_cr);
}

}  // namespace mv::gp

GpGraphics::~GpGraphics() {
  if (clipMask) cairo_surface_destroy(clipMask);
  if (cr) cairo_destroy(cr);
  if (surface) cairo_surface_destroy(surface);
}

cairo_matrix_t GpGraphics::PageMatrix() const {
  auto perInch = [this](double dpi) {
    return printer && state.pageUnit == UnitDisplay ? 100.0 : mv::gp::UnitsPerInch(state.pageUnit, dpi);
  };
  const double sx = state.pageScale * dpiX / perInch(dpiX);
  const double sy = state.pageScale * dpiY / perInch(dpiY);
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, sx, sy);
  return m;
}

double GpGraphics::PixelOffset() const {
  return state.pixelOffset == PixelOffsetModeHalf || state.pixelOffset == PixelOffsetModeHighQuality ? 0.0 : 0.5;
}

const GpGraphics::MatrixMemo& GpGraphics::Matrices() const {
  MatrixMemo& k = m_matrices;
  const auto same = [](const cairo_matrix_t& a, const cairo_matrix_t& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
  if (k.valid && same(k.world, state.world) && same(k.base, base) && k.unit == state.pageUnit &&
      k.scale == state.pageScale && k.dpiX == dpiX && k.dpiY == dpiY && k.printer == printer &&
      k.offset == state.pixelOffset)
    return k;
  k.world = state.world;
  k.base = base;
  k.unit = state.pageUnit;
  k.scale = state.pageScale;
  k.dpiX = dpiX;
  k.dpiY = dpiY;
  k.printer = printer;
  k.offset = state.pixelOffset;
  cairo_matrix_t offset;
  cairo_matrix_init_translate(&offset, PixelOffset(), PixelOffset());
  k.device = mv::gp::Combined(WorldToDevice(), offset);
  k.surface = mv::gp::Combined(k.device, base);
  k.valid = true;
  return k;
}

void GpGraphics::ClipChanged() {
  if (clipMask) cairo_surface_destroy(clipMask);
  clipMask = nullptr;
}

BrushContext GpGraphics::Context(cairo_t* cr) const {
  BrushContext c;
  if (cr) {
    cairo_get_matrix(cr, &c.toDevice);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_clip_extents(cr, &c.visible[0], &c.visible[1], &c.visible[2], &c.visible[3]);
    cairo_restore(cr);
  }
  switch (state.interpolation) {
    case InterpolationModeNearestNeighbor: c.filter = CAIRO_FILTER_NEAREST; break;
    case InterpolationModeHighQuality:
    case InterpolationModeHighQualityBicubic:
    case InterpolationModeBicubic: c.filter = CAIRO_FILTER_GOOD; break;
    default: c.filter = CAIRO_FILTER_BILINEAR; break;
  }
  return c;
}

// ---- Creation ---------------------------------------------------------------

GpStatus GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics) {
  if (!image || !graphics) return InvalidParameter;
  if (image->Type() == ImageTypeMetafile) return mv::gp::NewRecordingGraphics(*static_cast<GpMetafile*>(image), graphics);
  GpBitmap* b = AsBitmap(image);
  if (!b) return InvalidParameter;
  if (!b->surface) return OutOfMemory;  // indexed bitmaps cannot be drawn into
  auto g = std::make_unique<GpGraphics>();
  g->surface = cairo_surface_reference(b->surface);
  g->cr = cairo_create(g->surface);
  if (cairo_status(g->cr) != CAIRO_STATUS_SUCCESS) return OutOfMemory;
  g->width = b->width;
  g->height = b->height;
  g->dpiX = b->dpiX;
  g->dpiY = b->dpiY;
  *graphics = g.release();
  return Ok;
}

GpStatus GdipDeleteGraphics(GpGraphics* graphics) {
  if (!graphics) return InvalidParameter;
  mv::gp::DropLentDc(*graphics);
  if (graphics->recordTarget) mv::gp::FinishRecording(*graphics->recordTarget);
  cairo_surface_flush(graphics->surface);
  delete graphics;
  return Ok;
}

GpStatus GdipFlush(GpGraphics* graphics, INT) {
  if (!graphics) return InvalidParameter;
  cairo_surface_flush(graphics->surface);
  return Ok;
}

GpStatus GdipGraphicsClear(GpGraphics* graphics, ARGB color) {
  if (!graphics) return InvalidParameter;
  if (graphics->recordDc) return mv::gp::RecordClear(*graphics, color);
  mv::gp::PaintScope paint(*graphics, true);
  cairo_t* cr = paint.Cr();
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, ((color >> 16) & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0, (color & 0xFF) / 255.0,
                        (color >> 24) / 255.0);
  cairo_paint(cr);
  return Ok;
}

// ---- Modes --------------------------------------------------------------------

#define MV_GP_MODE(Name, Type, field, valid)                         \
  GpStatus GdipSet##Name(GpGraphics* graphics, Type value) {        \
    if (!graphics || !(valid)) return InvalidParameter;             \
    graphics->state.field = value;                                  \
    return Ok;                                                      \
  }                                                                 \
  GpStatus GdipGet##Name(GpGraphics* graphics, Type* value) {       \
    if (!graphics || !value) return InvalidParameter;               \
    *value = graphics->state.field;                                 \
    return Ok;                                                      \
  }

MV_GP_MODE(SmoothingMode, SmoothingMode, smoothing, value >= SmoothingModeDefault && value <= SmoothingModeAntiAlias8x8)
MV_GP_MODE(TextRenderingHint, TextRenderingHint, textHint,
           value >= TextRenderingHintSystemDefault && value <= TextRenderingHintClearTypeGridFit)
MV_GP_MODE(InterpolationMode, InterpolationMode, interpolation,
           value >= InterpolationModeDefault && value <= InterpolationModeHighQualityBicubic)
MV_GP_MODE(CompositingMode, CompositingMode, compositing,
           value == CompositingModeSourceOver || value == CompositingModeSourceCopy)
#undef MV_GP_MODE

GpStatus GdipSetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode mode) {
  if (!graphics || mode < PixelOffsetModeDefault || mode > PixelOffsetModeHalf) return InvalidParameter;
  if (graphics->PixelOffset() != (mode == PixelOffsetModeHalf || mode == PixelOffsetModeHighQuality ? 0.0 : 0.5))
    graphics->ClipChanged();
  graphics->state.pixelOffset = mode;
  return Ok;
}

GpStatus GdipGetPixelOffsetMode(GpGraphics* graphics, PixelOffsetMode* mode) {
  if (!graphics || !mode) return InvalidParameter;
  *mode = graphics->state.pixelOffset;
  return Ok;
}

GpStatus GdipSetRenderingOrigin(GpGraphics* graphics, INT, INT) {
  // Only dithering and hatch brushes use it; neither is drawn here.
  return graphics ? Ok : InvalidParameter;
}

GpStatus GdipSetPageUnit(GpGraphics* graphics, GpUnit unit) {
  if (!graphics || unit <= UnitWorld || unit > UnitMillimeter) return InvalidParameter;
  graphics->state.pageUnit = unit;
  return Ok;
}

GpStatus GdipGetPageUnit(GpGraphics* graphics, GpUnit* unit) {
  if (!graphics || !unit) return InvalidParameter;
  *unit = graphics->state.pageUnit;
  return Ok;
}

GpStatus GdipSetPageScale(GpGraphics* graphics, REAL scale) {
  if (!graphics || !(scale > 0) || !std::isfinite(scale) || scale > 1e9f) return InvalidParameter;
  graphics->state.pageScale = scale;
  return Ok;
}

GpStatus GdipGetPageScale(GpGraphics* graphics, REAL* scale) {
  if (!graphics || !scale) return InvalidParameter;
  *scale = graphics->state.pageScale;
  return Ok;
}

GpStatus GdipGetDpiX(GpGraphics* graphics, REAL* dpi) {
  if (!graphics || !dpi) return InvalidParameter;
  *dpi = graphics->dpiX;
  return Ok;
}

GpStatus GdipGetDpiY(GpGraphics* graphics, REAL* dpi) {
  if (!graphics || !dpi) return InvalidParameter;
  *dpi = graphics->dpiY;
  return Ok;
}

// ---- World transform ------------------------------------------------------------

namespace {

GpStatus MultiplyWorld(GpGraphics* graphics, const cairo_matrix_t& m, MatrixOrder order) {
  if (!graphics || (order != MatrixOrderPrepend && order != MatrixOrderAppend)) return InvalidParameter;
  cairo_matrix_t next = graphics->state.world;
  mv::gp::MultiplyInPlace(next, m, order);
  if (!mv::gp::IsInvertible(next)) return InvalidParameter;
  const cairo_matrix_t before = graphics->state.world;
  graphics->state.world = next;
  if (auto* plus = mv::gp::PlusWriter(*graphics)) plus->WorldMultiplied(*graphics, before, m, order);
  return Ok;
}

}  // namespace

GpStatus GdipSetWorldTransform(GpGraphics* graphics, const GpMatrix* matrix) {
  if (!graphics || !matrix || !mv::gp::IsInvertible(matrix->m)) return InvalidParameter;
  graphics->state.world = matrix->m;
  if (auto* plus = mv::gp::PlusWriter(*graphics)) plus->WorldSet(*graphics);
  return Ok;
}

GpStatus GdipGetWorldTransform(GpGraphics* graphics, GpMatrix* matrix) {
  if (!graphics || !matrix) return InvalidParameter;
  matrix->m = graphics->state.world;
  return Ok;
}

GpStatus GdipResetWorldTransform(GpGraphics* graphics) {
  if (!graphics) return InvalidParameter;
  graphics->state.world = mv::gp::Identity();
  if (auto* plus = mv::gp::PlusWriter(*graphics)) plus->WorldSet(*graphics);
  return Ok;
}

GpStatus GdipMultiplyWorldTransform(GpGraphics* graphics, const GpMatrix* matrix, GpMatrixOrder order) {
  if (!matrix) return InvalidParameter;
  return MultiplyWorld(graphics, matrix->m, order);
}

GpStatus GdipTranslateWorldTransform(GpGraphics* graphics, REAL dx, REAL dy, GpMatrixOrder order) {
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, dx, dy);
  return MultiplyWorld(graphics, m, order);
}

GpStatus GdipScaleWorldTransform(GpGraphics* graphics, REAL sx, REAL sy, GpMatrixOrder order) {
  cairo_matrix_t m;
  cairo_matrix_init_scale(&m, sx, sy);
  return MultiplyWorld(graphics, m, order);
}

GpStatus GdipRotateWorldTransform(GpGraphics* graphics, REAL degrees, GpMatrixOrder order) {
  if (!std::isfinite(degrees)) return InvalidParameter;
  cairo_matrix_t m;
  cairo_matrix_init_rotate(&m, double(degrees) * M_PI / 180.0);
  return MultiplyWorld(graphics, m, order);
}

GpStatus GdipTransformPoints(GpGraphics* graphics, GpCoordinateSpace destSpace, GpCoordinateSpace srcSpace,
                             GpPointF* points, INT count) {
  if (!graphics || !points || count <= 0) return InvalidParameter;
  auto toDevice = [&](CoordinateSpace space) {
    switch (space) {
      case CoordinateSpaceWorld: return graphics->WorldToDevice();
      case CoordinateSpacePage: return graphics->PageMatrix();
      default: return mv::gp::Identity();
    }
  };
  if (srcSpace < CoordinateSpaceWorld || srcSpace > CoordinateSpaceDevice || destSpace < CoordinateSpaceWorld ||
      destSpace > CoordinateSpaceDevice)
    return InvalidParameter;
  cairo_matrix_t back = toDevice(destSpace);
  if (cairo_matrix_invert(&back) != CAIRO_STATUS_SUCCESS) return InvalidParameter;
  const cairo_matrix_t m = mv::gp::Combined(toDevice(srcSpace), back);
  for (INT i = 0; i < count; ++i) {
    double x = points[i].X, y = points[i].Y;
    cairo_matrix_transform_point(&m, &x, &y);
    points[i] = {REAL(x), REAL(y)};
  }
  return Ok;
}

// ---- Saved states -------------------------------------------------------------

GpStatus GdipSaveGraphics(GpGraphics* graphics, GraphicsState* state) {
  if (!graphics || !state) return InvalidParameter;
  *state = graphics->nextStateId++;
  graphics->saved.emplace_back(*state, graphics->state);
  if (auto* plus = mv::gp::PlusWriter(*graphics)) plus->Saved(*graphics, *state);
  return Ok;
}

GpStatus GdipRestoreGraphics(GpGraphics* graphics, GraphicsState state) {
  if (!graphics) return InvalidParameter;
  auto it = std::find_if(graphics->saved.begin(), graphics->saved.end(),
                         [state](const auto& entry) { return entry.first == state; });
  if (it == graphics->saved.end()) return Ok;  // unknown or already restored: nothing to do
  graphics->state = it->second;
  graphics->saved.erase(it, graphics->saved.end());
  graphics->ClipChanged();
  if (auto* plus = mv::gp::PlusWriter(*graphics)) plus->Restored(*graphics, state);
  return Ok;
}

// ---- Clipping -------------------------------------------------------------------

namespace {

GpStatus CombineClip(GpGraphics* graphics, const mv::gp::RegionPtr& worldRegion, CombineMode mode) {
  if (!graphics || mode < CombineModeReplace || mode > CombineModeComplement) return InvalidParameter;
  const mv::gp::RegionPtr device = mv::gp::TransformedRegion(worldRegion, graphics->WorldToDevice());
  const mv::gp::RegionPtr current =
      graphics->state.clip ? graphics->state.clip : mv::gp::MakeRegion(mv::gp::RegionNode::Infinite);
  mv::gp::RegionPtr next = mv::gp::CombineRegions(current, device, mode);
  graphics->state.clip = next->kind == mv::gp::RegionNode::Infinite ? nullptr : next;
  graphics->ClipChanged();
  return Ok;
}

}  // namespace

GpStatus GdipSetClipRect(GpGraphics* graphics, REAL x, REAL y, REAL width, REAL height, CombineMode mode) {
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height))
    return InvalidParameter;
  const bool empty = !(width > 0) || !(height > 0);
  return CombineClip(graphics,
                     empty ? mv::gp::MakeRegion(mv::gp::RegionNode::Empty)
                           : mv::gp::MakeRegion(mv::gp::RectanglePath(x, y, width, height)),
                     mode);
}

GpStatus GdipSetClipRectI(GpGraphics* graphics, INT x, INT y, INT width, INT height, CombineMode mode) {
  return GdipSetClipRect(graphics, REAL(x), REAL(y), REAL(width), REAL(height), mode);
}

GpStatus GdipSetClipPath(GpGraphics* graphics, GpPath* path, CombineMode mode) {
  if (!path) return InvalidParameter;
  GpRegion* region = nullptr;
  GpStatus s = GdipCreateRegionPath(path, &region);
  if (s != Ok) return s;
  s = CombineClip(graphics, region->node, mode);
  delete region;
  return s;
}

GpStatus GdipSetClipRegion(GpGraphics* graphics, GpRegion* region, CombineMode mode) {
  if (!region) return InvalidParameter;
  return CombineClip(graphics, region->node, mode);
}

GpStatus GdipResetClip(GpGraphics* graphics) {
  if (!graphics) return InvalidParameter;
  graphics->state.clip = nullptr;
  graphics->ClipChanged();
  return Ok;
}

GpStatus GdipGetClip(GpGraphics* graphics, GpRegion* region) {
  if (!graphics || !region) return InvalidParameter;
  if (!graphics->state.clip) {
    region->node = mv::gp::MakeRegion(mv::gp::RegionNode::Infinite);
    return Ok;
  }
  cairo_matrix_t back = graphics->WorldToDevice();
  cairo_matrix_invert(&back);
  region->node = mv::gp::TransformedRegion(graphics->state.clip, back);
  return Ok;
}

GpStatus GdipGetClipBounds(GpGraphics* graphics, GpRectF* rect) {
  if (!graphics || !rect) return InvalidParameter;
  GpRegion region;
  (void)GdipGetClip(graphics, &region);
  return GdipGetRegionBounds(&region, graphics, rect);
}

GpStatus GdipIsClipEmpty(GpGraphics* graphics, BOOL* result) {
  if (!graphics || !result) return InvalidParameter;
  *result = graphics->state.clip ? mv::gp::RegionIsEmpty(graphics->state.clip) : 0;
  return Ok;
}
