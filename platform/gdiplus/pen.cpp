// Pens: colour or brush, width in the pen's unit, caps, join and dashes.
#include "platform/gdiplus/gdiplus_internal.h"

#include <cmath>

using namespace Gdiplus;

namespace {

bool ValidCap(LineCap cap) {
  return (cap >= LineCapFlat && cap <= LineCapTriangle) || (cap >= LineCapNoAnchor && cap <= LineCapArrowAnchor);
}

bool ValidUnit(Unit unit) { return unit >= UnitWorld && unit <= UnitMillimeter && unit != UnitDisplay; }

}  // namespace

GpStatus GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen) {
  if (!pen || !ValidUnit(unit) || !(width >= 0) || !std::isfinite(width)) return InvalidParameter;
  auto p = std::make_unique<GpPen>();
  p->color = color;
  p->width = width;
  p->unit = unit;
  *pen = p.release();
  return Ok;
}

GpStatus GdipCreatePen2(const GpBrush* brush, REAL width, GpUnit unit, GpPen** pen) {
  if (!brush) return InvalidParameter;
  GpStatus s = GdipCreatePen1(0xFF000000, width, unit, pen);
  if (s != Ok) return s;
  (*pen)->brush = brush->Clone();
  if (brush->Type() == BrushTypeSolidColor) (*pen)->color = static_cast<const GpSolidFill*>(brush)->color;
  return Ok;
}

GpStatus GdipClonePen(const GpPen* pen, GpPen** clone) {
  if (!pen || !clone) return InvalidParameter;
  auto p = std::make_unique<GpPen>();
  p->color = pen->color;
  p->brush = pen->brush ? pen->brush->Clone() : nullptr;
  p->width = pen->width;
  p->unit = pen->unit;
  p->startCap = pen->startCap;
  p->endCap = pen->endCap;
  p->dashCap = pen->dashCap;
  p->join = pen->join;
  p->miterLimit = pen->miterLimit;
  p->dashStyle = pen->dashStyle;
  p->dashArray = pen->dashArray;
  p->dashOffset = pen->dashOffset;
  *clone = p.release();
  return Ok;
}

GpStatus GdipDeletePen(GpPen* pen) {
  if (!pen) return InvalidParameter;
  delete pen;
  return Ok;
}

GpStatus GdipSetPenColor(GpPen* pen, ARGB color) {
  if (!pen) return InvalidParameter;
  pen->color = color;
  pen->brush.reset();
  return Ok;
}

GpStatus GdipGetPenColor(const GpPen* pen, ARGB* color) {
  if (!pen || !color) return InvalidParameter;
  *color = pen->color;
  return Ok;
}

GpStatus GdipSetPenBrushFill(GpPen* pen, const GpBrush* brush) {
  if (!pen || !brush) return InvalidParameter;
  pen->brush = brush->Clone();
  if (brush->Type() == BrushTypeSolidColor) pen->color = static_cast<const GpSolidFill*>(brush)->color;
  return Ok;
}

GpStatus GdipSetPenWidth(GpPen* pen, REAL width) {
  if (!pen || !(width >= 0) || !std::isfinite(width)) return InvalidParameter;
  pen->width = width;
  return Ok;
}

GpStatus GdipGetPenWidth(const GpPen* pen, REAL* width) {
  if (!pen || !width) return InvalidParameter;
  *width = pen->width;
  return Ok;
}

GpStatus GdipSetPenStartCap(GpPen* pen, GpLineCap cap) {
  if (!pen || !ValidCap(cap)) return InvalidParameter;
  pen->startCap = cap;
  return Ok;
}

GpStatus GdipSetPenEndCap(GpPen* pen, GpLineCap cap) {
  if (!pen || !ValidCap(cap)) return InvalidParameter;
  pen->endCap = cap;
  return Ok;
}

GpStatus GdipSetPenDashCap197819(GpPen* pen, GpDashCap cap) {
  if (!pen || (cap != DashCapFlat && cap != DashCapRound && cap != DashCapTriangle)) return InvalidParameter;
  pen->dashCap = cap;
  return Ok;
}

GpStatus GdipSetPenLineCap197819(GpPen* pen, GpLineCap startCap, GpLineCap endCap, GpDashCap dashCap) {
  if (!pen || !ValidCap(startCap) || !ValidCap(endCap)) return InvalidParameter;
  GpStatus s = GdipSetPenDashCap197819(pen, dashCap);
  if (s != Ok) return s;
  pen->startCap = startCap;
  pen->endCap = endCap;
  return Ok;
}

GpStatus GdipGetPenStartCap(const GpPen* pen, GpLineCap* cap) {
  if (!pen || !cap) return InvalidParameter;
  *cap = pen->startCap;
  return Ok;
}

GpStatus GdipGetPenEndCap(const GpPen* pen, GpLineCap* cap) {
  if (!pen || !cap) return InvalidParameter;
  *cap = pen->endCap;
  return Ok;
}

GpStatus GdipSetPenLineJoin(GpPen* pen, GpLineJoin join) {
  if (!pen || join < LineJoinMiter || join > LineJoinMiterClipped) return InvalidParameter;
  pen->join = join;
  return Ok;
}

GpStatus GdipGetPenLineJoin(const GpPen* pen, GpLineJoin* join) {
  if (!pen || !join) return InvalidParameter;
  *join = pen->join;
  return Ok;
}

GpStatus GdipSetPenMiterLimit(GpPen* pen, REAL limit) {
  if (!pen || !std::isfinite(limit)) return InvalidParameter;
  pen->miterLimit = limit < 1 ? 1 : limit;
  return Ok;
}

GpStatus GdipSetPenDashStyle(GpPen* pen, GpDashStyle style) {
  if (!pen || style < DashStyleSolid || style > DashStyleCustom) return InvalidParameter;
  if (style == DashStyleCustom && pen->dashArray.empty()) pen->dashArray = {1.0f};
  pen->dashStyle = style;
  return Ok;
}

GpStatus GdipGetPenDashStyle(const GpPen* pen, GpDashStyle* style) {
  if (!pen || !style) return InvalidParameter;
  *style = pen->dashStyle;
  return Ok;
}

GpStatus GdipSetPenDashArray(GpPen* pen, const REAL* dashes, INT count) {
  if (!pen || !dashes || count <= 0) return InvalidParameter;
  for (INT i = 0; i < count; ++i)
    if (!(dashes[i] > 0) || !std::isfinite(dashes[i])) return InvalidParameter;
  pen->dashArray.assign(dashes, dashes + count);
  pen->dashStyle = DashStyleCustom;
  return Ok;
}

GpStatus GdipGetPenDashCount(const GpPen* pen, INT* count) {
  if (!pen || !count) return InvalidParameter;
  *count = pen->dashStyle == DashStyleCustom ? INT(pen->dashArray.size()) : 0;
  return Ok;
}

GpStatus GdipGetPenDashArray(const GpPen* pen, REAL* dashes, INT count) {
  if (!pen || !dashes || count <= 0) return InvalidParameter;
  if (pen->dashStyle != DashStyleCustom || size_t(count) < pen->dashArray.size()) return InvalidParameter;
  for (size_t i = 0; i < pen->dashArray.size(); ++i) dashes[i] = pen->dashArray[i];
  return Ok;
}

GpStatus GdipSetPenDashOffset(GpPen* pen, REAL offset) {
  if (!pen || !std::isfinite(offset)) return InvalidParameter;
  pen->dashOffset = offset;
  return Ok;
}
