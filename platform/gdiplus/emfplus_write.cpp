// The EMF+ writer: objects and drawing records of a recording graphics,
// gathered per drawing call into one comment of the metafile.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/base/byte_stream.h"
#include "platform/base/utf16.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/codecs_internal.h"
#include "platform/gdiplus/emfplus.h"

namespace mv::gp::emfplus {
namespace {

// Slots by role: each drawing call defines the objects it needs; a slot
// whose bytes did not change is not defined again.
enum Slot { kSlotBrush = 0, kSlotPen = 1, kSlotPath = 2, kSlotImage = 3, kSlotFont = 4, kSlotFormat = 5, kSlotClip = 6 };

constexpr size_t kMaxComment = 65000;  // bytes of EMF+ records per comment
constexpr size_t kChunk = 60000;       // object bytes per Object record

void Matrix(mv::LeWriter& w, const cairo_matrix_t& m) {
  for (double v : {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}) w.F32(float(v));
}

void Points(mv::LeWriter& w, const std::vector<PointF>& points) {
  for (const PointF& p : points) {
    w.F32(p.X);
    w.F32(p.Y);
  }
}

void Pad(mv::LeWriter& w) {
  while (w.Size() % 4) w.U8(0);
}

bool SameMatrix(const cairo_matrix_t& a, const cairo_matrix_t& b) {
  return a.xx == b.xx && a.yx == b.yx && a.xy == b.xy && a.yy == b.yy && a.x0 == b.x0 && a.y0 == b.y0;
}

bool IsIdentity(const cairo_matrix_t& m) { return SameMatrix(m, Identity()); }

std::vector<std::uint8_t> PathBytes(const PathData& path) {
  mv::LeWriter w;
  w.U32(kVersion);
  w.U32(std::uint32_t(path.points.size()));
  w.U32(path.fillMode == FillModeWinding ? kPathWinding : 0);
  Points(w, path.points);
  for (BYTE t : path.types) w.U8(t);
  Pad(w);
  return w.Take();
}

// An axis-aligned rectangle drawn as one closed figure of four lines.
bool AsRectangle(const PathData& p, RectF* rect) {
  if (p.points.size() != 4 || p.types[0] != PathPointTypeStart) return false;
  for (size_t i = 1; i < 4; ++i)
    if ((p.types[i] & PathPointTypePathTypeMask) != PathPointTypeLine) return false;
  if (!(p.types[3] & PathPointTypeCloseSubpath)) return false;
  const PointF* q = p.points.data();
  const bool horizontalFirst = q[0].Y == q[1].Y && q[1].X == q[2].X && q[2].Y == q[3].Y && q[3].X == q[0].X;
  const bool verticalFirst = q[0].X == q[1].X && q[1].Y == q[2].Y && q[2].X == q[3].X && q[3].Y == q[0].Y;
  if (!horizontalFirst && !verticalFirst) return false;
  const float x0 = std::min(q[0].X, q[2].X), x1 = std::max(q[0].X, q[2].X);
  const float y0 = std::min(q[0].Y, q[2].Y), y1 = std::max(q[0].Y, q[2].Y);
  *rect = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

// One figure of straight lines; closed says whether it ends closed.
bool AsPolyline(const PathData& p, bool* closed) {
  if (p.points.size() < 2 || p.types[0] != PathPointTypeStart) return false;
  for (size_t i = 1; i < p.types.size(); ++i) {
    if ((p.types[i] & PathPointTypePathTypeMask) != PathPointTypeLine) return false;
    if ((p.types[i] & PathPointTypeCloseSubpath) && i + 1 != p.types.size()) return false;
  }
  *closed = (p.types.back() & PathPointTypeCloseSubpath) != 0;
  return true;
}

// Straight-alpha pixels of a premultiplied ARGB32 surface.
ArgbImage FromSurface(cairo_surface_t* surface) {
  ArgbImage img;
  cairo_surface_flush(surface);
  img.width = cairo_image_surface_get_width(surface);
  img.height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const bool opaque = cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24;
  img.pixels.resize(size_t(img.width) * size_t(img.height));
  for (int y = 0; y < img.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + size_t(y) * size_t(stride));
    for (int x = 0; x < img.width; ++x) {
      const std::uint32_t px = opaque ? row[x] | 0xFF000000u : row[x];
      const ARGB c = Unpremultiply(px);
      img.hasAlpha = img.hasAlpha || (c >> 24) != 0xFF;
      img.pixels[size_t(y) * size_t(img.width) + size_t(x)] = c;
    }
  }
  return img;
}

// An image object: the pixels as a PNG, which keeps them exactly.
std::vector<std::uint8_t> ImageBytes(cairo_surface_t* surface) {
  const ArgbImage img = FromSurface(surface);
  std::vector<std::uint8_t> png;
  if (img.width <= 0 || img.height <= 0 || EncodePng(img, png) != Ok) return {};
  mv::LeWriter w;
  w.U32(kVersion);
  w.U32(1);  // bitmap
  w.I32(img.width);
  w.I32(img.height);
  w.I32(img.width * 4);
  w.U32(std::uint32_t(PixelFormat32bppARGB));
  w.U32(1);  // compressed
  w.Bytes(png);
  Pad(w);
  return w.Take();
}

void BrushData(mv::LeWriter& w, const GpBrush& brush);

void Blend(mv::LeWriter& w, const std::vector<float>& positions, const std::vector<float>& factors) {
  w.U32(std::uint32_t(positions.size()));
  for (float p : positions) w.F32(p);
  for (float f : factors) w.F32(f);
}

void BrushData(mv::LeWriter& w, const GpBrush& brush) {
  w.U32(kVersion);
  w.U32(std::uint32_t(brush.Type()));
  switch (brush.Type()) {
    case BrushTypeSolidColor: w.U32(static_cast<const GpSolidFill&>(brush).color); break;
    case BrushTypeLinearGradient: {
      const auto& b = static_cast<const GpLineGradient&>(brush);
      // The gradient runs along the rectangle's top edge, turned onto the
      // line from start to end by the transform.
      const double dx = b.end.X - b.start.X, dy = b.end.Y - b.start.Y;
      const double length = std::hypot(dx, dy);
      const bool turned = length > 0 && (dy != 0 || dx < 0);
      const bool blend = !b.blendFactors.empty() && b.blendFactors.size() == b.blendPositions.size();
      const bool preset = !b.presetColors.empty() && b.presetColors.size() == b.presetPositions.size();
      w.U32((turned ? kBrushTransform : 0) | (preset ? kBrushPresetColors : blend ? kBrushBlendH : 0));
      w.I32(b.wrapMode);
      const float side = float(length > 0 ? length : 1);
      w.F32(b.start.X);
      w.F32(b.start.Y);
      w.F32(side);
      w.F32(side);
      w.U32(b.colors[0]);
      w.U32(b.colors[1]);
      w.U32(0);
      w.U32(0);
      if (turned) {
        const double c = dx / length, s = dy / length;
        cairo_matrix_t m;
        cairo_matrix_init(&m, c, s, -s, c, b.start.X - c * b.start.X + s * b.start.Y,
                          b.start.Y - s * b.start.X - c * b.start.Y);
        Matrix(w, m);
      }
      if (preset) {
        w.U32(std::uint32_t(b.presetPositions.size()));
        for (float p : b.presetPositions) w.F32(p);
        for (ARGB c : b.presetColors) w.U32(c);
      } else if (blend) {
        Blend(w, b.blendPositions, b.blendFactors);
      }
      break;
    }
    case BrushTypePathGradient: {
      const auto& b = static_cast<const GpPathGradient&>(brush);
      bool closed = false;
      const bool points = AsPolyline(b.boundary, &closed);
      const bool blend = !b.blendFactors.empty() && b.blendFactors.size() == b.blendPositions.size();
      const bool focus = b.focusX != 0 || b.focusY != 0;
      w.U32((points ? 0 : kBrushPath) | (blend ? kBrushBlendH : 0) | (focus ? kBrushFocusScales : 0));
      w.I32(b.wrapMode);
      w.U32(b.centerColor);
      w.F32(b.center.X);
      w.F32(b.center.Y);
      w.U32(std::uint32_t(b.surroundColors.size()));
      for (ARGB c : b.surroundColors) w.U32(c);
      if (points) {
        w.U32(std::uint32_t(b.boundary.points.size()));
        Points(w, b.boundary.points);
      } else {
        const std::vector<std::uint8_t> path = PathBytes(b.boundary);
        w.I32(std::int32_t(path.size()));
        w.Bytes(path);
      }
      if (blend) Blend(w, b.blendPositions, b.blendFactors);
      if (focus) {
        w.U32(2);
        w.F32(b.focusX);
        w.F32(b.focusY);
      }
      break;
    }
    case BrushTypeTextureFill: {
      const auto& b = static_cast<const GpTexture&>(brush);
      const bool transformed = !IsIdentity(b.transform);
      w.U32(transformed ? kBrushTransform : 0);
      w.I32(b.wrapMode);
      if (transformed) Matrix(w, b.transform);
      if (b.tile) w.Bytes(ImageBytes(b.tile));
      break;
    }
    default: break;
  }
}

std::vector<std::uint8_t> BrushBytes(const GpBrush& brush) {
  mv::LeWriter w;
  BrushData(w, brush);
  return w.Take();
}

std::vector<std::uint8_t> PenBytes(const GpPen& pen) {
  mv::LeWriter w;
  w.U32(kVersion);
  w.U32(0);
  const bool dashes = pen.dashStyle == DashStyleCustom && !pen.dashArray.empty();
  std::uint32_t flags = 0;
  if (pen.startCap != LineCapFlat) flags |= kPenStartCap;
  if (pen.endCap != LineCapFlat) flags |= kPenEndCap;
  if (pen.join != LineJoinMiter) flags |= kPenJoin;
  if (pen.miterLimit != 10) flags |= kPenMiterLimit;
  if (pen.dashStyle != DashStyleSolid) flags |= kPenLineStyle;
  if (pen.dashCap != DashCapFlat) flags |= kPenDashCap;
  if (pen.dashOffset != 0) flags |= kPenDashOffset;
  if (dashes) flags |= kPenDashArray;
  w.U32(flags);
  w.U32(std::uint32_t(pen.unit));
  w.F32(pen.width);
  if (flags & kPenStartCap) w.I32(pen.startCap);
  if (flags & kPenEndCap) w.I32(pen.endCap);
  if (flags & kPenJoin) w.U32(std::uint32_t(pen.join));
  if (flags & kPenMiterLimit) w.F32(pen.miterLimit);
  if (flags & kPenLineStyle) w.I32(pen.dashStyle);
  if (flags & kPenDashCap) w.I32(pen.dashCap);
  if (flags & kPenDashOffset) w.F32(pen.dashOffset);
  if (dashes) {
    w.U32(std::uint32_t(pen.dashArray.size()));
    for (float d : pen.dashArray) w.F32(d);
  }
  if (pen.brush) {
    BrushData(w, *pen.brush);
  } else {
    GpSolidFill solid;
    solid.color = pen.color;
    BrushData(w, solid);
  }
  return w.Take();
}

std::vector<std::uint8_t> FontBytes(const GpFont& font) {
  const std::u16string name = mv::Utf8ToUtf16(font.family).substr(0, 255);
  mv::LeWriter w;
  w.U32(kVersion);
  w.F32(font.size);
  w.U32(std::uint32_t(font.unit));
  w.I32(font.style);
  w.U32(0);
  w.U32(std::uint32_t(name.size()));
  w.Utf16(name);
  Pad(w);
  return w.Take();
}

std::vector<std::uint8_t> FormatBytes(const GpStringFormat& f) {
  mv::LeWriter w;
  w.U32(kVersion);
  w.U32(std::uint32_t(f.flags));
  w.U32(0);  // language: neutral
  w.U32(std::uint32_t(f.align));
  w.U32(std::uint32_t(f.lineAlign));
  w.U32(0);  // digit substitution
  w.U32(0);  // digit language
  w.F32(f.firstTabOffset);
  w.I32(0);  // hot-key prefix: none
  // The default format pads each line by a sixth of the em on both sides.
  const float margin = f.typographic ? 0.0f : 1.0f / 6;
  w.F32(margin);
  w.F32(margin);
  w.F32(1);  // tracking
  w.U32(std::uint32_t(f.trimming));
  w.I32(std::int32_t(f.tabStops.size()));
  w.I32(0);  // character ranges
  for (float t : f.tabStops) w.F32(t);
  return w.Take();
}

void RegionNode(mv::LeWriter& w, const RegionPtr& r, std::uint32_t* count) {
  ++*count;
  switch (r->kind) {
    case RegionNode::Empty: w.U32(kNodeEmpty); return;
    case RegionNode::Infinite: w.U32(kNodeInfinite); return;
    case RegionNode::Shape: {
      RectF rect;
      if (AsRectangle(r->shape, &rect)) {
        w.U32(kNodeRect);
        for (float v : {rect.X, rect.Y, rect.Width, rect.Height}) w.F32(v);
        return;
      }
      const std::vector<std::uint8_t> path = PathBytes(r->shape);
      w.U32(kNodePath);
      w.I32(std::int32_t(path.size()));
      w.Bytes(path);
      return;
    }
    case RegionNode::Combine:
      if (r->op == CombineModeReplace) {
        --*count;
        RegionNode(w, r->right, count);
        return;
      }
      w.U32(std::uint32_t(r->op));  // intersect 1 ... complement 5, as the node types
      RegionNode(w, r->left, count);
      RegionNode(w, r->right, count);
      return;
  }
}

std::vector<std::uint8_t> RegionBytes(const RegionPtr& r) {
  mv::LeWriter nodes;
  std::uint32_t count = 0;
  RegionNode(nodes, r, &count);
  mv::LeWriter w;
  w.U32(kVersion);
  w.U32(count - 1);  // child nodes
  w.Bytes(nodes.Data());
  return w.Take();
}

}  // namespace

Writer::Writer(HDC dc, bool dual, float dpiX, float dpiY) : m_dc(dc), m_dual(dual) {
  mv::LeWriter w;
  w.U32(kVersion);
  w.U32(1);  // the reference device is a display
  w.U32(std::uint32_t(std::lround(dpiX)));
  w.U32(std::uint32_t(std::lround(dpiY)));
  Add(kHeader, dual ? kFlagDual : 0, w.Data());
  Flush();
}

void Writer::Add(std::uint16_t type, std::uint16_t flags, const std::vector<std::uint8_t>& data) {
  if (m_finished) return;
  const size_t padded = (data.size() + 3) / 4 * 4;
  if (!m_pending.empty() && m_pending.size() + 12 + padded > kMaxComment) Flush();
  mv::LeWriter w;
  w.U16(type);
  w.U16(flags);
  w.U32(std::uint32_t(12 + padded));
  w.U32(std::uint32_t(padded));
  m_pending.insert(m_pending.end(), w.Data().begin(), w.Data().end());
  m_pending.insert(m_pending.end(), data.begin(), data.end());
  m_pending.resize(m_pending.size() + padded - data.size(), 0);
}

void Writer::Flush() {
  if (m_pending.empty()) return;
  std::vector<std::uint8_t> comment(4 + m_pending.size());
  const std::uint32_t id = kCommentId;
  for (int i = 0; i < 4; ++i) comment[size_t(i)] = std::uint8_t(id >> (8 * i));
  std::memcpy(comment.data() + 4, m_pending.data(), m_pending.size());
  (void)GdiComment(m_dc, UINT(comment.size()), comment.data());
  m_pending.clear();
}

void Writer::Define(int slot, ObjectType type, std::vector<std::uint8_t> bytes) {
  // The slot's type is part of what is compared.
  bytes.push_back(std::uint8_t(type));
  if (m_slots[size_t(slot)] == bytes) return;
  m_slots[size_t(slot)] = bytes;
  bytes.pop_back();
  const std::uint16_t flags = std::uint16_t((std::uint16_t(type) << 8) | std::uint16_t(slot));
  if (bytes.size() <= kChunk) {
    Add(kObject, flags, bytes);
    return;
  }
  for (size_t at = 0; at < bytes.size(); at += kChunk) {
    const size_t n = std::min(kChunk, bytes.size() - at);
    const bool last = at + n == bytes.size();
    std::vector<std::uint8_t> chunk;
    if (!last) {
      const auto total = std::uint32_t(bytes.size());
      for (int i = 0; i < 4; ++i) chunk.push_back(std::uint8_t(total >> (8 * i)));
    }
    chunk.insert(chunk.end(), bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + n));
    Add(kObject, std::uint16_t(flags | (last ? 0 : kFlagContinued)), chunk);
  }
}

std::uint32_t Writer::BrushField(const GpBrush& brush, std::uint16_t* flags) {
  if (brush.Type() == BrushTypeSolidColor) {
    *flags |= kFlagColor;
    return static_cast<const GpSolidFill&>(brush).color;
  }
  Define(kSlotBrush, kBrushObject, BrushBytes(brush));
  return kSlotBrush;
}

void Writer::WriteWorld(const cairo_matrix_t& world) {
  if (IsIdentity(world)) {
    Add(kResetWorldTransform, 0, {});
  } else {
    mv::LeWriter w;
    Matrix(w, world);
    Add(kSetWorldTransform, 0, w.Data());
  }
  m_state.world = world;
}

void Writer::WritePage(Unit unit, float scale) {
  mv::LeWriter w;
  w.F32(scale);
  Add(kSetPageTransform, std::uint16_t(unit), w.Data());
  m_state.pageUnit = unit;
  m_state.pageScale = scale;
}

void Writer::SyncClip(const GpGraphics& g) {
  const RegionPtr& clip = g.state.clip;
  if (m_synced && clip == m_state.clip) return;
  m_state.clip = clip;
  if (!clip || clip->kind == RegionNode::Infinite) {
    Add(kResetClip, 0, {});
    return;
  }
  // The clip is kept in device pixels: written under an identity transform.
  if (!m_synced || !IsIdentity(m_state.world)) WriteWorld(Identity());
  if (!m_synced || m_state.pageUnit != UnitPixel || m_state.pageScale != 1) WritePage(UnitPixel, 1);
  constexpr std::uint16_t kReplace = std::uint16_t(CombineModeReplace) << 8;
  RectF rect;
  if (clip->kind == RegionNode::Empty || (clip->kind == RegionNode::Shape && AsRectangle(clip->shape, &rect))) {
    if (clip->kind == RegionNode::Empty) rect = {0, 0, 0, 0};
    mv::LeWriter w;
    for (float v : {rect.X, rect.Y, rect.Width, rect.Height}) w.F32(v);
    Add(kSetClipRect, kReplace, w.Data());
  } else if (clip->kind == RegionNode::Shape) {
    Define(kSlotClip, kPathObject, PathBytes(clip->shape));
    Add(kSetClipPath, std::uint16_t(kReplace | kSlotClip), {});
  } else {
    Define(kSlotClip, kRegionObject, RegionBytes(clip));
    Add(kSetClipRegion, std::uint16_t(kReplace | kSlotClip), {});
  }
}

void Writer::Sync(const GpGraphics& g) {
  const GpGraphicsStateData& s = g.state;
  SyncClip(g);
  if (!m_synced || !SameMatrix(s.world, m_state.world)) WriteWorld(s.world);
  if (!m_synced || s.pageUnit != m_state.pageUnit || s.pageScale != m_state.pageScale)
    WritePage(s.pageUnit, s.pageScale);
  if (!m_synced || s.smoothing != m_state.smoothing) {
    const bool aa = s.smoothing == SmoothingModeAntiAlias || s.smoothing == SmoothingModeAntiAlias8x8 ||
                    s.smoothing == SmoothingModeHighQuality;
    Add(kSetAntiAliasMode, std::uint16_t((std::uint16_t(s.smoothing) << 1) | (aa ? 1 : 0)), {});
    m_state.smoothing = s.smoothing;
  }
  if (!m_synced || s.textHint != m_state.textHint) {
    Add(kSetTextRenderingHint, std::uint16_t(s.textHint), {});
    m_state.textHint = s.textHint;
  }
  if (!m_synced || s.interpolation != m_state.interpolation) {
    Add(kSetInterpolationMode, std::uint16_t(s.interpolation), {});
    m_state.interpolation = s.interpolation;
  }
  if (!m_synced || s.pixelOffset != m_state.pixelOffset) {
    Add(kSetPixelOffsetMode, std::uint16_t(s.pixelOffset), {});
    m_state.pixelOffset = s.pixelOffset;
  }
  if (!m_synced || s.compositing != m_state.compositing) {
    Add(kSetCompositingMode, std::uint16_t(s.compositing), {});
    m_state.compositing = s.compositing;
  }
  m_synced = true;
}

void Writer::Bounds(double x0, double y0, double x1, double y1) {
  // Only a picture without GDI records needs its bounds from here.
  if (m_dual || !std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1)) return;
  auto clampL = [](double v) { return LONG(std::clamp(v, -1e9, 1e9)); };
  (void)mv::ExtendEnhMetaFileBounds(
      m_dc, RECT{clampL(std::floor(x0)), clampL(std::floor(y0)), clampL(std::ceil(x1)), clampL(std::ceil(y1))});
}

void Writer::Fill(const GpGraphics& g, const GpBrush& brush, const PathData& path) {
  Sync(g);
  std::uint16_t flags = 0;
  const std::uint32_t brushField = BrushField(brush, &flags);
  RectF rect;
  bool closed = false;
  mv::LeWriter w;
  w.U32(brushField);
  if (AsRectangle(path, &rect)) {
    w.U32(1);
    for (float v : {rect.X, rect.Y, rect.Width, rect.Height}) w.F32(v);
    Add(kFillRects, flags, w.Data());
  } else if (path.fillMode == FillModeAlternate && AsPolyline(path, &closed) && path.points.size() >= 3) {
    w.U32(std::uint32_t(path.points.size()));
    Points(w, path.points);
    Add(kFillPolygon, flags, w.Data());
  } else {
    Define(kSlotPath, kPathObject, PathBytes(path));
    Add(kFillPath, std::uint16_t(flags | kSlotPath), w.Data());
  }
  Flush();
  double b[4];
  const cairo_matrix_t m = g.WorldToDevice();
  if (!m_dual && PointBounds(path, &m, b)) Bounds(b[0], b[1], b[2], b[3]);
}

void Writer::Stroke(const GpGraphics& g, const GpPen& pen, const PathData& path, double deviceWidth) {
  Sync(g);
  Define(kSlotPen, kPenObject, PenBytes(pen));
  bool closed = false;
  if (AsPolyline(path, &closed)) {
    mv::LeWriter w;
    w.U32(std::uint32_t(path.points.size()));
    Points(w, path.points);
    Add(kDrawLines, std::uint16_t((closed ? kFlagClosed : 0) | kSlotPen), w.Data());
  } else {
    Define(kSlotPath, kPathObject, PathBytes(path));
    mv::LeWriter w;
    w.U32(kSlotPen);
    Add(kDrawPath, kSlotPath, w.Data());
  }
  Flush();
  double b[4];
  const cairo_matrix_t m = g.WorldToDevice();
  // Caps and miters may reach out twice the width.
  if (!m_dual && PointBounds(path, &m, b))
    Bounds(b[0] - 2 * deviceWidth, b[1] - 2 * deviceWidth, b[2] + 2 * deviceWidth, b[3] + 2 * deviceWidth);
}

void Writer::Clear(const GpGraphics& g, ARGB color) {
  Sync(g);
  mv::LeWriter w;
  w.U32(color);
  Add(kClear, 0, w.Data());
  Flush();
}

void Writer::Image(const GpGraphics& g, GpBitmap& bitmap, const PointF dst[3], const RectF& src) {
  cairo_surface_t* surface = bitmap.ArgbSurface();
  if (!surface) return;
  std::vector<std::uint8_t> bytes = ImageBytes(surface);
  cairo_surface_destroy(surface);
  if (bytes.empty()) return;
  Sync(g);
  Define(kSlotImage, kImageObject, std::move(bytes));
  mv::LeWriter w;
  w.U32(0);  // no image attributes
  w.I32(UnitPixel);
  for (float v : {src.X, src.Y, src.Width, src.Height}) w.F32(v);
  w.U32(3);
  for (int i = 0; i < 3; ++i) {
    w.F32(dst[i].X);
    w.F32(dst[i].Y);
  }
  Add(kDrawImagePoints, kSlotImage, w.Data());
  Flush();
  const PathData corners = {{dst[0], dst[1], {dst[1].X + dst[2].X - dst[0].X, dst[1].Y + dst[2].Y - dst[0].Y}, dst[2]},
                            {0, 1, 1, 1},
                            FillModeAlternate};
  double b[4];
  const cairo_matrix_t m = g.WorldToDevice();
  if (!m_dual && PointBounds(corners, &m, b)) Bounds(b[0], b[1], b[2], b[3]);
}

void Writer::String(const GpGraphics& g, std::u16string_view text, const GpFont& font, const RectF& layout,
                    const GpStringFormat& format, const GpBrush& brush) {
  Sync(g);
  std::uint16_t flags = 0;
  const std::uint32_t brushField = BrushField(brush, &flags);
  Define(kSlotFont, kFontObject, FontBytes(font));
  Define(kSlotFormat, kFormatObject, FormatBytes(format));
  mv::LeWriter w;
  w.U32(brushField);
  w.U32(kSlotFormat);
  w.U32(std::uint32_t(text.size()));
  for (float v : {layout.X, layout.Y, layout.Width, layout.Height}) w.F32(v);
  w.Utf16(text);
  Pad(w);
  Add(kDrawString, std::uint16_t(flags | kSlotFont), w.Data());
  Flush();
  if (!m_dual) {
    // The layout rectangle, or room for the text from its corner when it has no size.
    const double em = font.size * 2;
    const double width = layout.Width > 0 ? layout.Width : em * double(text.size());
    const double height = layout.Height > 0 ? layout.Height : em * 4;
    const PathData box = RectanglePath(layout.X - em, layout.Y - em, width + 2 * em, height + 2 * em);
    double b[4];
    const cairo_matrix_t m = g.WorldToDevice();
    if (PointBounds(box, &m, b)) Bounds(b[0], b[1], b[2], b[3]);
  }
}

void Writer::GetDC(const GpGraphics&) {
  Add(kGetDC, 0, {});
  Flush();
}

void Writer::WorldMultiplied(const GpGraphics& g, const cairo_matrix_t& before, const cairo_matrix_t& m,
                             MatrixOrder order) {
  if (!m_synced || !SameMatrix(before, m_state.world)) {
    WriteWorld(g.state.world);
    return;
  }
  mv::LeWriter w;
  Matrix(w, m);
  Add(kMultiplyWorldTransform, order == MatrixOrderAppend ? kFlagAppend : 0, w.Data());
  m_state.world = g.state.world;
}

void Writer::WorldSet(const GpGraphics& g) {
  if (m_synced && SameMatrix(g.state.world, m_state.world)) return;
  WriteWorld(g.state.world);
}

void Writer::Saved(const GpGraphics& g, GraphicsState id) {
  Sync(g);
  mv::LeWriter w;
  w.U32(id);
  Add(kSave, 0, w.Data());
  m_saved.emplace_back(id, m_state);
}

void Writer::Restored(const GpGraphics&, GraphicsState id) {
  auto it = std::find_if(m_saved.begin(), m_saved.end(), [id](const auto& e) { return e.first == id; });
  if (it == m_saved.end()) return;
  mv::LeWriter w;
  w.U32(id);
  Add(kRestore, 0, w.Data());
  m_state = it->second;
  m_saved.erase(it, m_saved.end());
}

void Writer::Finish() {
  if (m_finished) return;
  Add(kEndOfFile, 0, {});
  Flush();
  m_finished = true;
}

}  // namespace mv::gp::emfplus
