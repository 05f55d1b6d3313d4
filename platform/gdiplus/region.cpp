// Regions: trees of shapes joined by combine modes. Infinite and empty
// operands are folded away at once, so the usual clips stay a plain
// intersection of shapes that cairo can clip to directly; anything else is
// rasterised into an 8-bit coverage mask.
#include "platform/gdiplus/gdiplus_internal.h"

#include <algorithm>
#include <cmath>

using namespace Gdiplus;

namespace mv::gp {
namespace {

// The bounds of the infinite region, as callers have always been given them.
constexpr double kInfiniteOrigin = -4194304.0, kInfiniteSize = 8388608.0;

cairo_fill_rule_t Rule(FillMode mode) {
  return mode == FillModeWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD;
}

void Render(const RegionPtr& r, cairo_t* cr) {
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgba(cr, 0, 0, 0, 0);
  cairo_paint(cr);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  switch (r->kind) {
    case RegionNode::Empty:
      break;
    case RegionNode::Infinite:
      cairo_paint(cr);
      break;
    case RegionNode::Shape:
      cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
      cairo_new_path(cr);
      AppendToCairo(cr, r->shape);
      cairo_set_fill_rule(cr, Rule(r->shape.fillMode));
      cairo_fill(cr);
      break;
    case RegionNode::Combine: {
      Render(r->left, cr);
      cairo_surface_t* target = cairo_get_target(cr);
      cairo_surface_t* other = cairo_surface_create_similar_image(
          target, CAIRO_FORMAT_A8, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target));
      cairo_t* ocr = cairo_create(other);
      cairo_matrix_t m;
      cairo_get_matrix(cr, &m);
      cairo_set_matrix(ocr, &m);
      Render(r->right, ocr);
      cairo_destroy(ocr);
      cairo_identity_matrix(cr);
      switch (r->op) {
        case CombineModeIntersect: cairo_set_operator(cr, CAIRO_OPERATOR_IN); break;
        case CombineModeUnion: cairo_set_operator(cr, CAIRO_OPERATOR_OVER); break;
        case CombineModeXor: cairo_set_operator(cr, CAIRO_OPERATOR_XOR); break;
        case CombineModeExclude: cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT); break;
        default: cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE); break;
      }
      if (r->op == CombineModeComplement) {
        // other without this: punch this out of other, then take it.
        cairo_t* pcr = cairo_create(other);
        cairo_set_operator(pcr, CAIRO_OPERATOR_DEST_OUT);
        cairo_set_source_surface(pcr, target, 0, 0);
        cairo_paint(pcr);
        cairo_destroy(pcr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
      }
      cairo_set_source_surface(cr, other, 0, 0);
      cairo_paint(cr);
      cairo_surface_destroy(other);
      break;
    }
  }
  cairo_restore(cr);
}

}  // namespace

RegionPtr MakeRegion(RegionNode::Kind kind) {
  auto r = std::make_shared<RegionNode>();
  r->kind = kind;
  return r;
}

RegionPtr MakeRegion(PathData shape) {
  auto r = std::make_shared<RegionNode>();
  r->kind = RegionNode::Shape;
  r->shape = std::move(shape);
  return r;
}

RegionPtr CombineRegions(const RegionPtr& a, const RegionPtr& b, CombineMode mode) {
  using K = RegionNode;
  const bool aEmpty = a->kind == K::Empty, bEmpty = b->kind == K::Empty;
  const bool aInf = a->kind == K::Infinite, bInf = b->kind == K::Infinite;
  switch (mode) {
    case CombineModeReplace: return b;
    case CombineModeIntersect:
      if (aEmpty || bEmpty) return MakeRegion(K::Empty);
      if (aInf) return b;
      if (bInf) return a;
      break;
    case CombineModeUnion:
      if (aInf || bInf) return MakeRegion(K::Infinite);
      if (aEmpty) return b;
      if (bEmpty) return a;
      break;
    case CombineModeXor:
      if (aEmpty) return b;
      if (bEmpty) return a;
      break;
    case CombineModeExclude:
      if (aEmpty || bInf) return MakeRegion(K::Empty);
      if (bEmpty) return a;
      break;
    case CombineModeComplement:
      if (bEmpty || aInf) return MakeRegion(K::Empty);
      if (aEmpty) return b;
      break;
  }
  auto r = std::make_shared<RegionNode>();
  r->kind = K::Combine;
  r->op = mode;
  r->left = a;
  r->right = b;
  return r;
}

RegionPtr TransformedRegion(const RegionPtr& r, const cairo_matrix_t& m) {
  switch (r->kind) {
    case RegionNode::Empty:
    case RegionNode::Infinite: return r;
    case RegionNode::Shape: {
      PathData p = r->shape;
      Transform(p, m);
      return MakeRegion(std::move(p));
    }
    case RegionNode::Combine: {
      auto c = std::make_shared<RegionNode>(*r);
      c->left = TransformedRegion(r->left, m);
      c->right = TransformedRegion(r->right, m);
      return c;
    }
  }
  return r;
}

bool IsIntersectionOfShapes(const RegionPtr& r) {
  if (r->kind == RegionNode::Shape) return true;
  if (r->kind != RegionNode::Combine || r->op != CombineModeIntersect) return false;
  return IsIntersectionOfShapes(r->left) && IsIntersectionOfShapes(r->right);
}

void ClipToIntersection(cairo_t* cr, const RegionPtr& r) {
  if (r->kind == RegionNode::Combine) {
    ClipToIntersection(cr, r->left);
    ClipToIntersection(cr, r->right);
    return;
  }
  cairo_new_path(cr);
  AppendToCairo(cr, r->shape);
  cairo_set_fill_rule(cr, Rule(r->shape.fillMode));
  cairo_clip(cr);
}

cairo_surface_t* RasterizeRegion(const RegionPtr& r, int width, int height, double originX, double originY) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, std::max(width, 1), std::max(height, 1));
  cairo_t* cr = cairo_create(s);
  cairo_translate(cr, -originX, -originY);
  Render(r, cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  return s;
}

Bounds RegionBounds(const RegionPtr& r) {
  Bounds b;
  switch (r->kind) {
    case RegionNode::Empty: return b;
    case RegionNode::Infinite:
      b.infinite = true;
      b.empty = false;
      b.x0 = b.y0 = kInfiniteOrigin;
      b.x1 = b.y1 = kInfiniteOrigin + kInfiniteSize;
      return b;
    case RegionNode::Shape: {
      const PathData flat = Flattened(r->shape, nullptr, 0.25);
      double p[4];
      if (!PointBounds(flat, nullptr, p) || !(p[2] > p[0]) || !(p[3] > p[1])) return b;
      b.empty = false;
      b.x0 = p[0];
      b.y0 = p[1];
      b.x1 = p[2];
      b.y1 = p[3];
      return b;
    }
    case RegionNode::Combine: break;
  }
  const Bounds a = RegionBounds(r->left), c = RegionBounds(r->right);
  auto unite = [](const Bounds& x, const Bounds& y) {
    if (x.empty) return y;
    if (y.empty) return x;
    Bounds u = x;
    u.infinite = x.infinite || y.infinite;
    u.x0 = std::min(x.x0, y.x0);
    u.y0 = std::min(x.y0, y.y0);
    u.x1 = std::max(x.x1, y.x1);
    u.y1 = std::max(x.y1, y.y1);
    return u;
  };
  switch (r->op) {
    case CombineModeIntersect: {
      if (a.empty || c.empty) return b;
      Bounds i = a;
      i.infinite = a.infinite && c.infinite;
      i.x0 = std::max(a.x0, c.x0);
      i.y0 = std::max(a.y0, c.y0);
      i.x1 = std::min(a.x1, c.x1);
      i.y1 = std::min(a.y1, c.y1);
      if (!(i.x1 > i.x0) || !(i.y1 > i.y0)) return b;
      return i;
    }
    case CombineModeExclude: return a;
    case CombineModeComplement: return c;
    default: return unite(a, c);
  }
}

bool RegionIsEmpty(const RegionPtr& r) {
  const Bounds b = RegionBounds(r);
  if (b.empty) return true;
  if (b.infinite && r->kind == RegionNode::Infinite) return false;
  // Rasterise the bounding box (at most 2048 pixels a side) and look for
  // any covered pixel.
  const double w = b.x1 - b.x0, h = b.y1 - b.y0;
  const double scale = std::min({1.0, 2048.0 / std::max(w, 1.0), 2048.0 / std::max(h, 1.0)});
  const int pw = std::max(1, int(std::ceil(w * scale)) + 2), ph = std::max(1, int(std::ceil(h * scale)) + 2);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, pw, ph);
  cairo_t* cr = cairo_create(s);
  cairo_scale(cr, scale, scale);
  cairo_translate(cr, -b.x0 + 1 / scale, -b.y0 + 1 / scale);
  Render(r, cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  const unsigned char* data = cairo_image_surface_get_data(s);
  const int stride = cairo_image_surface_get_stride(s);
  bool empty = true;
  for (int y = 0; y < ph && empty; ++y)
    for (int x = 0; x < pw; ++x)
      if (data[size_t(y) * stride + x] != 0) {
        empty = false;
        break;
      }
  cairo_surface_destroy(s);
  return empty;
}

bool RegionContains(const RegionPtr& r, double x, double y) {
  switch (r->kind) {
    case RegionNode::Empty: return false;
    case RegionNode::Infinite: return true;
    case RegionNode::Shape: {
      cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
      cairo_t* cr = cairo_create(s);
      AppendToCairo(cr, r->shape);
      cairo_set_fill_rule(cr, Rule(r->shape.fillMode));
      const bool in = cairo_in_fill(cr, x, y);
      cairo_destroy(cr);
      cairo_surface_destroy(s);
      return in;
    }
    case RegionNode::Combine: break;
  }
  const bool a = RegionContains(r->left, x, y), b = RegionContains(r->right, x, y);
  switch (r->op) {
    case CombineModeIntersect: return a && b;
    case CombineModeUnion: return a || b;
    case CombineModeXor: return a != b;
    case CombineModeExclude: return a && !b;
    case CombineModeComplement: return b && !a;
    default: return b;
  }
}

}  // namespace mv::gp

using mv::gp::PathData;

namespace {

bool ValidCombine(CombineMode mode) { return mode >= CombineModeReplace && mode <= CombineModeComplement; }

bool Finite(const PathData& p) {
  return std::all_of(p.points.begin(), p.points.end(),
                     [](const PointF& q) { return std::isfinite(q.X) && std::isfinite(q.Y); });
}

// Regions live in world coordinates; a graphics only maps them for tests of
// emptiness, which do not depend on the mapping except for scale.
mv::gp::RegionPtr ForGraphics(const GpRegion* region, GpGraphics* graphics) {
  if (!graphics) return region->node;
  return mv::gp::TransformedRegion(region->node, graphics->DeviceMatrix());
}

}  // namespace

GpStatus GdipCreateRegion(GpRegion** region) {
  if (!region) return InvalidParameter;
  *region = new GpRegion{mv::gp::MakeRegion(mv::gp::RegionNode::Infinite)};
  return Ok;
}

GpStatus GdipCreateRegionRect(const GpRectF* rect, GpRegion** region) {
  if (!rect || !region) return InvalidParameter;
  if (!std::isfinite(rect->X) || !std::isfinite(rect->Y) || !std::isfinite(rect->Width) ||
      !std::isfinite(rect->Height))
    return InvalidParameter;
  if (!(rect->Width > 0) || !(rect->Height > 0)) {
    *region = new GpRegion{mv::gp::MakeRegion(mv::gp::RegionNode::Empty)};
    return Ok;
  }
  *region = new GpRegion{mv::gp::MakeRegion(mv::gp::RectanglePath(rect->X, rect->Y, rect->Width, rect->Height))};
  return Ok;
}

GpStatus GdipCreateRegionRectI(const GpRect* rect, GpRegion** region) {
  if (!rect) return InvalidParameter;
  const RectF r{REAL(rect->X), REAL(rect->Y), REAL(rect->Width), REAL(rect->Height)};
  return GdipCreateRegionRect(&r, region);
}

GpStatus GdipCreateRegionPath(const GpPath* path, GpRegion** region) {
  if (!path || !region || !Finite(path->data)) return InvalidParameter;
  *region = new GpRegion{path->data.points.empty() ? mv::gp::MakeRegion(mv::gp::RegionNode::Empty)
                                                   : mv::gp::MakeRegion(path->data)};
  return Ok;
}

GpStatus GdipCloneRegion(const GpRegion* region, GpRegion** clone) {
  if (!region || !clone) return InvalidParameter;
  *clone = new GpRegion(*region);
  return Ok;
}

GpStatus GdipDeleteRegion(GpRegion* region) {
  if (!region) return InvalidParameter;
  delete region;
  return Ok;
}

GpStatus GdipSetInfinite(GpRegion* region) {
  if (!region) return InvalidParameter;
  region->node = mv::gp::MakeRegion(mv::gp::RegionNode::Infinite);
  return Ok;
}

GpStatus GdipSetEmpty(GpRegion* region) {
  if (!region) return InvalidParameter;
  region->node = mv::gp::MakeRegion(mv::gp::RegionNode::Empty);
  return Ok;
}

GpStatus GdipCombineRegionRegion(GpRegion* region, const GpRegion* other, CombineMode mode) {
  if (!region || !other || !ValidCombine(mode)) return InvalidParameter;
  region->node = mv::gp::CombineRegions(region->node, other->node, mode);
  return Ok;
}

GpStatus GdipCombineRegionRect(GpRegion* region, const GpRectF* rect, CombineMode mode) {
  if (!region || !rect) return InvalidParameter;
  GpRegion* r = nullptr;
  GpStatus s = GdipCreateRegionRect(rect, &r);
  if (s != Ok) return s;
  s = GdipCombineRegionRegion(region, r, mode);
  delete r;
  return s;
}

GpStatus GdipCombineRegionPath(GpRegion* region, const GpPath* path, CombineMode mode) {
  if (!region || !path) return InvalidParameter;
  GpRegion* r = nullptr;
  GpStatus s = GdipCreateRegionPath(path, &r);
  if (s != Ok) return s;
  s = GdipCombineRegionRegion(region, r, mode);
  delete r;
  return s;
}

GpStatus GdipTranslateRegion(GpRegion* region, REAL dx, REAL dy) {
  if (!region || !std::isfinite(dx) || !std::isfinite(dy)) return InvalidParameter;
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, dx, dy);
  region->node = mv::gp::TransformedRegion(region->node, m);
  return Ok;
}

GpStatus GdipTransformRegion(GpRegion* region, const GpMatrix* matrix) {
  if (!region || !matrix || !mv::gp::IsFiniteMatrix(matrix->m)) return InvalidParameter;
  region->node = mv::gp::TransformedRegion(region->node, matrix->m);
  return Ok;
}

GpStatus GdipIsEmptyRegion(const GpRegion* region, GpGraphics* graphics, BOOL* result) {
  if (!region || !graphics || !result) return InvalidParameter;
  *result = mv::gp::RegionIsEmpty(ForGraphics(region, graphics));
  return Ok;
}

GpStatus GdipIsInfiniteRegion(const GpRegion* region, GpGraphics* graphics, BOOL* result) {
  if (!region || !graphics || !result) return InvalidParameter;
  *result = region->node->kind == mv::gp::RegionNode::Infinite;
  return Ok;
}

GpStatus GdipGetRegionBounds(const GpRegion* region, GpGraphics* graphics, GpRectF* rect) {
  if (!region || !graphics || !rect) return InvalidParameter;
  const mv::gp::Bounds b = mv::gp::RegionBounds(region->node);
  if (b.empty) {
    *rect = {0, 0, 0, 0};
  } else {
    *rect = {REAL(b.x0), REAL(b.y0), REAL(b.x1 - b.x0), REAL(b.y1 - b.y0)};
  }
  return Ok;
}

GpStatus GdipIsVisibleRegionPoint(const GpRegion* region, REAL x, REAL y, GpGraphics*, BOOL* result) {
  if (!region || !result) return InvalidParameter;
  *result = mv::gp::RegionContains(region->node, x, y);
  return Ok;
}
