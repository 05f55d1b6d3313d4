// Fills of the anti-aliased context: the fill brush (solid, pattern,
// texture), gradient brushes, soft-edged fills and the box blur they use.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/dc/dc_internal.h"
#include "core/dc/gdiplus_dc.h"
#include "core/dc/index_decoder.h"
#include "platform/gdi/gdi.h"

namespace {

using mv::dc_detail::kDegreesPerRadian;
constexpr double kThreeQuarterPi = 2.356194490125;

using mv::dc_detail::AsBrush;
using mv::dc_detail::AsImage;

GpPointF PointF(MVDPoint p) { return GpPointF{REAL(p.x), REAL(p.y)}; }

}  // namespace

namespace mv::dc_detail {

void BlurBox(const std::uint8_t* src, std::uint8_t* dst, int width, int height, int channel, int radius,
             int passes) {
  const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<std::uint8_t> a(n), b(n);
  for (std::size_t i = 0; i < n; ++i) a[i] = src[i * 4 + static_cast<std::size_t>(channel)];
  radius = std::max(radius, 0);
  const int span = 2 * radius + 1;
  // One running-sum pass along rows (step 1) or columns (step width).
  auto pass = [&](const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out, int lines, int length,
                  std::size_t lineStep, std::size_t step) {
    for (int line = 0; line < lines; ++line) {
      const std::size_t base = static_cast<std::size_t>(line) * lineStep;
      auto at = [&](int i) { return int(in[base + static_cast<std::size_t>(std::clamp(i, 0, length - 1)) * step]); };
      int sum = 0;
      for (int i = -radius; i <= radius; ++i) sum += at(i);
      for (int i = 0; i < length; ++i) {
        out[base + static_cast<std::size_t>(i) * step] = static_cast<std::uint8_t>(sum / span);
        sum += at(i + radius + 1) - at(i - radius);
      }
    }
  };
  for (int p = 0; p < passes; ++p) {
    pass(a, b, height, width, static_cast<std::size_t>(width), 1);
    pass(b, a, width, height, 1, static_cast<std::size_t>(width));
  }
  for (std::size_t i = 0; i < n; ++i) {
    std::copy_n(src + i * 4, 4, dst + i * 4);
    dst[i * 4 + static_cast<std::size_t>(channel)] = a[i];
  }
}

}  // namespace mv::dc_detail

// ---------------------------------------------------------------------------
// The fill brush

void CMVGdiPlusDC::SetSolidFill(ARGB color) {
  if (m_fillIsSolid && m_fillBrush != nullptr) {
    GdipSetSolidFillColor(reinterpret_cast<GpSolidFill*>(m_fillBrush), color);
    return;
  }
  if (m_fillBrush != nullptr) GdipDeleteBrush(m_fillBrush);
  GpSolidFill* solid = nullptr;
  GdipCreateSolidFill(color, &solid);
  m_fillBrush = AsBrush(solid);
  m_fillIsSolid = m_fillBrush != nullptr;
}

bool CMVGdiPlusDC::PrepareFillBrush(const RECT* bounds) {
  if (m_brush == nullptr || m_brush->GetPatternNumber() == 0) return false;
  const CMVPattern* pattern = m_brush->GetPattern(Patterns());
  const ARGB second = MakeArgb(m_brush->GetSecondRGB(Palette()), m_brush->GetSecondTransparency());
  if (m_brush->GetSecondColor()->IsTexture()) {
    const CMVTextureEntry* texture = m_tables ? m_tables->FindTexture(m_brush->GetTextureId()) : nullptr;
    if (texture != nullptr && MakeTextureBrush(*texture, bounds)) return true;
    SetSolidFill(second);
    return m_fillBrush != nullptr;
  }
  if (pattern != nullptr && m_brush->GetPatternNumber() != 1) {
    if (pattern->IsGradient() && pattern->IsBuiltIn()) return false;
    if (pattern->IsBitmap() && MakePatternBrush(*pattern)) {
      AlignTextureToBrushOrigin();
      return true;
    }
  }
  SetSolidFill(second);
  return m_fillBrush != nullptr;
}

bool CMVGdiPlusDC::MakePatternBrush(const CMVPattern& pattern) {
  // Document patterns are resolved by the document model; a built-in value
  // of 0 is the solid one.
  if (!pattern.IsBuiltIn() || pattern.GetValue() <= 0 || pattern.GetValue() >= kPatternBitmapCount) return false;
  // The 8x8 bits expanded to ARGB: 0 bits in the first colour, 1 bits in the second.
  const ARGB first = MakeArgb(m_brush->GetFirstRGB(Palette()), m_brush->GetFirstTransparency());
  const ARGB second = MakeArgb(m_brush->GetSecondRGB(Palette()), m_brush->GetSecondTransparency());
  std::array<std::uint32_t, 64> px{};
  const auto& bits = PatternBitmaps[static_cast<std::size_t>(pattern.GetValue())];
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      px[static_cast<std::size_t>(y * 8 + x)] = (bits[static_cast<std::size_t>(y * 2)] >> (7 - x)) & 1 ? second : first;
  GpBitmap* bmp = nullptr;
  if (GdipCreateBitmapFromScan0(8, 8, 32, Gdiplus::PixelFormat32bppARGB, reinterpret_cast<BYTE*>(px.data()), &bmp) !=
      Gdiplus::Ok)
    return false;
  GpTexture* tex = nullptr;
  GdipCreateTexture(AsImage(bmp), Gdiplus::WrapModeTile, &tex);
  GdipDisposeImage(AsImage(bmp));
  if (tex == nullptr) return false;
  // Printers get the pattern at its screen size.
  double sx = 1, sy = 1;
  POINT origin{0, 0};
  {
    CMVDCAccess dc(*this);
    if (dc) {
      if (IsPrinter()) {
        sx = GetDeviceCaps(dc.get(), LOGPIXELSX) / 96.0;
        sy = GetDeviceCaps(dc.get(), LOGPIXELSY) / 96.0;
      }
      GetBrushOrgEx(dc.get(), &origin);
    }
  }
  if (sx == 0) sx = 1;
  if (sy == 0) sy = 1;
  GdipScaleTextureTransform(tex, REAL(sx), REAL(sy), Gdiplus::MatrixOrderAppend);
  GdipTranslateTextureTransform(tex, REAL(origin.x), REAL(origin.y), Gdiplus::MatrixOrderPrepend);
  if (m_fillBrush != nullptr) GdipDeleteBrush(m_fillBrush);
  m_fillBrush = AsBrush(tex);
  m_fillIsSolid = false;
  return true;
}

bool CMVGdiPlusDC::MakeTextureBrush(const CMVTextureEntry& texture, const RECT* bounds) {
  GpBitmap* bmp = nullptr;
  if (GdipCreateBitmapFromScan0(texture.GetWidth(), texture.GetHeight(), texture.GetRowBytes(),
                                Gdiplus::PixelFormat32bppARGB, const_cast<BYTE*>(texture.GetPixels()), &bmp) != Gdiplus::Ok)
    return false;
  GpTexture* tex = nullptr;
  GdipCreateTexture(AsImage(bmp), Gdiplus::WrapModeTile, &tex);
  GdipDisposeImage(AsImage(bmp));
  if (tex == nullptr) return false;
  if (m_fillBrush != nullptr) GdipDeleteBrush(m_fillBrush);
  m_fillBrush = AsBrush(tex);
  m_fillIsSolid = false;
  AlignTextureToBrushOrigin();
  if (m_textureAngle != 0)
    GdipRotateTextureTransform(tex, REAL(m_textureAngle * kDegreesPerRadian), Gdiplus::MatrixOrderPrepend);
  if (bounds != nullptr && texture.IsScaledFill(m_brush->GetSecondColor()->GetCode())) {
    GdipScaleTextureTransform(tex, REAL(double(bounds->right - bounds->left) / texture.GetWidth()),
                              REAL(double(bounds->bottom - bounds->top) / texture.GetHeight()),
                              Gdiplus::MatrixOrderPrepend);
  } else {
    GdipScaleTextureTransform(tex, REAL(m_lineWidthScale), REAL(m_lineWidthScale), Gdiplus::MatrixOrderPrepend);
    GdipScaleTextureTransform(tex, 2.5f, 2.5f, Gdiplus::MatrixOrderPrepend);
  }
  return true;
}

void CMVGdiPlusDC::AlignTextureToBrushOrigin() {
  if (m_graphics == nullptr || m_fillBrush == nullptr || m_fillIsSolid) return;
  Gdiplus::BrushType type = Gdiplus::BrushTypeSolidColor;
  if (GdipGetBrushType(m_fillBrush, &type) != Gdiplus::Ok || type != Gdiplus::BrushTypeTextureFill) return;
  POINT origin{0, 0};
  {
    CMVDCAccess dc(*this);
    if (dc) GetBrushOrgEx(dc.get(), &origin);
  }
  auto* tex = reinterpret_cast<GpTexture*>(m_fillBrush);
  GdipResetTextureTransform(tex);
  GdipTranslateTextureTransform(tex, REAL(origin.x), REAL(origin.y), Gdiplus::MatrixOrderPrepend);
}

// ---------------------------------------------------------------------------
// Filling the path

void CMVGdiPlusDC::FillPath(const MVSoftEdge* softEdge) {
  if (m_pathOpen) return;
  // Only texture fills read the bounds (in the texture's turned frame).
  RECT bounds{};
  bool haveBounds = false;
  if (m_path != nullptr && m_brush != nullptr && m_brush->GetSecondColor()->IsTexture()) {
    GpPath* copy = nullptr;
    if (GdipClonePath(m_path, &copy) == Gdiplus::Ok) {
      GpMatrix* turn = nullptr;
      if (m_textureAngle != 0 && GdipCreateMatrix(&turn) == Gdiplus::Ok) {
        GdipRotateMatrix(turn, REAL(-m_textureAngle * kDegreesPerRadian), Gdiplus::MatrixOrderPrepend);
        GdipTransformPath(copy, turn);
        GdipDeleteMatrix(turn);
      }
      GpRect b{};
      if (GdipGetPathWorldBoundsI(copy, &b, nullptr, nullptr) == Gdiplus::Ok) {
        bounds = RECT{b.X, b.Y, b.X + b.Width, b.Y + b.Height};
        haveBounds = true;
      }
      GdipDeletePath(copy);
    }
  }
  if (!PrepareFillBrush(haveBounds ? &bounds : nullptr)) {
    // Gradients (and fills without a brush) take the GDI route, which
    // reaches the gradient brushes through FillPathGradient.
    CMVPortDC::FillPath();
    return;
  }
  if (m_path == nullptr || m_graphics == nullptr) return;
  if (softEdge != nullptr) {
    FillSoftEdged(softEdge->softness);
    return;
  }
  if (m_fillIsSolid) {
    GdipFillPath(m_graphics, m_fillBrush, m_path);
    m_filledPathKept = true;
    return;
  }
  // Pattern cells and texture pixels stay whole pixels: smoothing would grey them.
  Gdiplus::GraphicsState state = 0;
  GdipSaveGraphics(m_graphics, &state);
  GdipSetInterpolationMode(m_graphics, Gdiplus::InterpolationModeNearestNeighbor);
  GdipSetPixelOffsetMode(m_graphics, Gdiplus::PixelOffsetModeHalf);
  GdipFillPath(m_graphics, m_fillBrush, m_path);
  GdipRestoreGraphics(m_graphics, state);
  m_filledPathKept = true;
}

namespace {

// A bitmap locked for the scope.
class LockedBits {
 public:
  LockedBits(GpBitmap* bitmap, UINT mode) : m_bitmap(bitmap) {
    m_ok = GdipBitmapLockBits(bitmap, nullptr, mode, Gdiplus::PixelFormat32bppARGB, &m_data) == Gdiplus::Ok;
  }
  ~LockedBits() {
    if (m_ok) GdipBitmapUnlockBits(m_bitmap, &m_data);
  }
  LockedBits(const LockedBits&) = delete;
  LockedBits& operator=(const LockedBits&) = delete;
  bool ok() const { return m_ok; }
  std::uint8_t* Row(int y) const {
    return static_cast<std::uint8_t*>(m_data.Scan0) + static_cast<std::ptrdiff_t>(y) * m_data.Stride;
  }

 private:
  GpBitmap* m_bitmap;
  Gdiplus::BitmapData m_data{};
  bool m_ok = false;
};

struct BitmapHolder {
  GpBitmap* bitmap = nullptr;
  GpGraphics* graphics = nullptr;
  ~BitmapHolder() {
    if (graphics) GdipDeleteGraphics(graphics);
    if (bitmap) GdipDisposeImage(AsImage(bitmap));
  }
  bool Make(int w, int h) {
    return GdipCreateBitmapFromScan0(w, h, 0, Gdiplus::PixelFormat32bppARGB, nullptr, &bitmap) == Gdiplus::Ok &&
           GdipGetImageGraphicsContext(AsImage(bitmap), &graphics) == Gdiplus::Ok;
  }
};

}  // namespace

void CMVGdiPlusDC::FillSoftEdged(double softness) {
  const double s = m_lineWidthScale * 2.6458333333333335;
  GpRect b{};
  if (GdipGetPathWorldBoundsI(m_path, &b, nullptr, nullptr) != Gdiplus::Ok) return;
  const double bw = std::max(b.Width, 1), bh = std::max(b.Height, 1);
  const double e = std::max(s * softness * 2, 5.0);
  const int left = static_cast<int>(std::trunc(b.X - e)), top = static_cast<int>(std::trunc(b.Y - e));
  const int grownW = static_cast<int>(std::trunc(bw + 2 * e + 1)), grownH = static_cast<int>(std::trunc(bh + 2 * e + 1));
  int w = grownW, h = grownH, r = 1;
  // The mask is limited to 160,000 pixels; larger areas are done at reduced resolution.
  while (static_cast<long long>(w) * h > 160000) {
    w /= 2;
    h /= 2;
    r *= 2;
  }
  w = std::max(w, 1);
  h = std::max(h, 1);

  BitmapHolder mask;
  if (!mask.Make(w, h)) return;
  GdipSetSmoothingMode(mask.graphics, Gdiplus::SmoothingModeAntiAlias);
  GdipScaleWorldTransform(mask.graphics, REAL(1.0 / r), REAL(1.0 / r), Gdiplus::MatrixOrderPrepend);
  GdipTranslateWorldTransform(mask.graphics, REAL(-left), REAL(-top), Gdiplus::MatrixOrderPrepend);
  GdipGraphicsClear(mask.graphics, 0xFF000000u);
  GpSolidFill* white = nullptr;
  GdipCreateSolidFill(0xFFFFFFFFu, &white);
  GdipFillPath(mask.graphics, AsBrush(white), m_path);
  GdipDeleteBrush(AsBrush(white));
  GdipDeleteGraphics(mask.graphics);
  mask.graphics = nullptr;

  std::vector<std::uint8_t> blurred(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  {
    LockedBits bits(mask.bitmap, Gdiplus::ImageLockModeRead);
    if (!bits.ok()) {
      GdipFillPath(m_graphics, m_fillBrush, m_path);
      return;
    }
    std::vector<std::uint8_t> packed(blurred.size());
    for (int y = 0; y < h; ++y) std::copy_n(bits.Row(y), static_cast<std::size_t>(w) * 4, packed.data() + static_cast<std::size_t>(y) * w * 4);
    const int radius = std::max(1, static_cast<int>(std::trunc(s * softness / r)));
    mv::dc_detail::BlurBox(packed.data(), blurred.data(), w, h, 0, radius, 2);
  }

  BitmapHolder colour;
  if (!colour.Make(w, h)) return;
  GdipFillRectangleI(colour.graphics, m_fillBrush, 0, 0, w, h);
  GdipDeleteGraphics(colour.graphics);
  colour.graphics = nullptr;
  {
    LockedBits bits(colour.bitmap, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite);
    if (!bits.ok()) return;
    for (int y = 0; y < h; ++y) {
      std::uint8_t* row = bits.Row(y);
      for (int x = 0; x < w; ++x) {
        const double m = blurred[(static_cast<std::size_t>(y) * w + x) * 4] * 0.00392156862745098;
        row[x * 4 + 3] = static_cast<std::uint8_t>(std::trunc(row[x * 4 + 3] * m));
      }
    }
  }
  GdipDrawImageRectI(m_graphics, AsImage(colour.bitmap), left, top, w * r, h * r);
}

// ---------------------------------------------------------------------------
// Gradient brushes

void CMVGdiPlusDC::FillPathWith(GpBrush* brush) {
  if (brush == nullptr) return;
  if (m_graphics != nullptr && m_path != nullptr) GdipFillPath(m_graphics, brush, m_path);
  GdipDeleteBrush(brush);
}

void CMVGdiPlusDC::FillPathGradient(const MVGradient& g) {
  if (m_graphics == nullptr || m_path == nullptr) return;
  GpRectF bounds{};
  if (GdipGetPathWorldBounds(m_path, &bounds, nullptr, nullptr) != Gdiplus::Ok) return;
  if (!(bounds.Width > 1.1920929e-7f && bounds.Height > 1.1920929e-7f)) return;
  mv::dc_detail::StateScope state(m_graphics);
  MVDPoint a{bounds.X - 1.0, bounds.Y - 1.0}, b{double(bounds.X) + bounds.Width, double(bounds.Y) + bounds.Height};
  if (g.kind != 1 && g.kind != 3 && g.kind != 4) {
    a = RotatePoint(a, -g.angle);
    b = RotatePoint(b, -g.angle);
  }
  FillGradientBox(g, {std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)});
}

void CMVGdiPlusDC::FillLinearGradient(const MVGradient& g, MVDPoint p0, MVDPoint p1) {
  if (m_brush == nullptr) return;
  const double w = p1.x - p0.x, h = p1.y - p0.y, n = g.cycles > 0 ? g.cycles : 1.0;
  MVDPoint L, O;
  if (g.kind == 4) {
    const int W = static_cast<int>(std::trunc(w)), H = static_cast<int>(std::trunc(h));
    const double U = p0.x + W * g.x, V = p0.y + H * g.y;
    const MVDPoint C{p0.x + W / 2, p0.y + H / 2};
    const double a = std::tan(g.angle + 1.57079632675), b = std::tan(g.angle);
    L.x = (V - a * U - (C.y - C.x * b)) / (b - a);
    L.y = V - a * U + a * L.x;
    O = {L.x + (C.x - L.x) * 4 / n, L.y + (C.y - L.y) * 4 / n};
  } else {
    const double ox = (g.x - 2 * std::trunc(g.x / 2)) * w / n, oy = (g.y - 2 * std::trunc(g.y / 2)) * h / n;
    L = RotatePoint({p0.x + ox, p0.y + oy}, g.angle);
    O = RotatePoint({p0.x + ox + 2 * w / n, p0.y + oy}, g.angle);
  }
  if (!std::isfinite(L.x) || !std::isfinite(L.y) || !std::isfinite(O.x) || !std::isfinite(O.y)) return;
  const GpPointF from = PointF(L), to = PointF(O);
  GpLineGradient* brush = nullptr;
  if (GdipCreateLineBrush(&from, &to, MakeArgb(m_brush->GetFirstRGB(Palette()), m_brush->GetFirstTransparency()),
                          MakeArgb(m_brush->GetSecondRGB(Palette()), m_brush->GetSecondTransparency()),
                          Gdiplus::WrapModeTile, &brush) != Gdiplus::Ok)
    return;
  const REAL factors[3] = {0, 1, 0}, positions[3] = {0, 0.5f, 1};
  GdipSetLineBlend(brush, factors, positions, 3);
  FillPathWith(AsBrush(brush));
}

void CMVGdiPlusDC::FillRectGradient(const MVGradient& g, MVDPoint p0, MVDPoint p1) {
  if (m_brush == nullptr) return;
  MVDPoint a = RotatePoint(p0, g.angle), b = RotatePoint(p1, g.angle);
  const double x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y), x1 = std::max(a.x, b.x), y1 = std::max(a.y, b.y);
  const double w = x1 - x0, h = y1 - y0;
  if (!(w > 0 && h > 0)) return;
  MVDPoint P{x0 + w * g.x, y0 + h * g.y};
  if (g.angle != 0) {
    const double m = (y0 + y1) / 2;
    const double t = (P.y - m) / std::sin(-kThreeQuarterPi);
    const double psi = g.angle - kThreeQuarterPi;
    P = {(x0 + x1) / 2 + w * (t / h) * std::cos(psi), m + t * std::sin(psi)};
  }
  GpPath* rect = nullptr;
  if (GdipCreatePath(Gdiplus::FillModeAlternate, &rect) != Gdiplus::Ok) return;
  GdipAddPathRectangle(rect, REAL(x0), REAL(y0), REAL(w), REAL(h));
  GpPathGradient* brush = nullptr;
  GdipCreatePathGradientFromPath(rect, &brush);
  GdipDeletePath(rect);
  if (brush == nullptr) return;
  const ARGB outer = MakeArgb(m_brush->GetSecondRGB(Palette()), m_brush->GetSecondTransparency());
  INT one = 1;
  GdipSetPathGradientSurroundColorsWithCount(brush, &outer, &one);
  GdipSetPathGradientCenterColor(brush, MakeArgb(m_brush->GetFirstRGB(Palette()), m_brush->GetFirstTransparency()));
  const GpPointF centre = PointF(P);
  GdipSetPathGradientCenterPoint(brush, &centre);
  GdipSetPathGradientFocusScales(brush, REAL(g.widthFraction), REAL(g.heightFraction));
  FillPathWith(AsBrush(brush));
}

void CMVGdiPlusDC::FillRadialGradient(const MVGradient& g, MVDPoint p0, MVDPoint p1) {
  if (m_brush == nullptr) return;
  const double w = p1.x - p0.x, h = p1.y - p0.y;
  if (!(w > 0 && h > 0)) return;
  const MVDPoint P{p0.x + w * g.x, p0.y + h * g.y};
  const MVDPoint c{(p0.x + p1.x) / 2, (p0.y + p1.y) / 2};
  // The ellipse through the box's corners.
  const double halfH = (p0.y - c.y) / std::sin(-kThreeQuarterPi);
  const double halfW = halfH * w / h;
  GpPath* ellipse = nullptr;
  if (GdipCreatePath(Gdiplus::FillModeAlternate, &ellipse) != Gdiplus::Ok) return;
  GdipAddPathEllipse(ellipse, REAL(c.x - halfW), REAL(c.y - halfH), REAL(2 * halfW), REAL(2 * halfH));
  GpPathGradient* brush = nullptr;
  GdipCreatePathGradientFromPath(ellipse, &brush);
  GdipDeletePath(ellipse);
  if (brush == nullptr) return;
  const ARGB outer = MakeArgb(m_brush->GetSecondRGB(Palette()), m_brush->GetSecondTransparency());
  INT one = 1;
  GdipSetPathGradientSurroundColorsWithCount(brush, &outer, &one);
  GdipSetPathGradientCenterColor(brush, MakeArgb(m_brush->GetFirstRGB(Palette()), m_brush->GetFirstTransparency()));
  const GpPointF centre = PointF(P);
  GdipSetPathGradientCenterPoint(brush, &centre);
  GdipSetPathGradientFocusScales(brush, REAL(g.widthFraction), REAL(g.heightFraction));
  FillPathWith(AsBrush(brush));
}

void CMVGdiPlusDC::FillConicalGradient(const MVGradient& g, MVDPoint p0, MVDPoint p1) {
  if (m_brush == nullptr) return;
  const MVDPoint P{p0.x + (p1.x - p0.x) * g.x, p0.y + (p1.y - p0.y) * g.y};
  double R = 0;
  for (const MVDPoint& corner : {p0, MVDPoint{p1.x, p0.y}, p1, MVDPoint{p0.x, p1.y}})
    R = std::max(R, std::hypot(corner.x - P.x, corner.y - P.y));
  if (!(R > 0)) return;
  const double n = g.cycles > 0 ? g.cycles : 1.0;
  const double half = 64 / n, full = 128 / n;
  const COLORREF c1 = m_brush->GetFirstRGB(Palette()), c2 = m_brush->GetSecondRGB(Palette());
  const double t1 = m_brush->GetFirstTransparency(), t2 = m_brush->GetSecondTransparency();
  std::vector<GpPointF> points;
  std::vector<ARGB> colours;
  const double step = 3.1415926535 * 0.03125;
  for (double theta = g.angle; theta < g.angle + 6.283185307 && points.size() < 64; theta += step) {
    points.push_back(PointF({P.x + R * std::cos(theta), P.y + R * std::sin(theta)}));
    double q = (theta - g.angle) / 6.283185307 * 64;
    while (q > full) q -= full;
    if (q > half) q = full - q;
    auto channel = [&](int a, int b) { return static_cast<ARGB>(std::trunc(b * (half - q) / half + a * q / half)) & 0xFF; };
    const int index = std::clamp(static_cast<int>(std::trunc((t1 * q + t2 * (half - q)) * 0.03125)), 0, 255);
    colours.push_back((ARGB(AlphaOf(static_cast<std::uint8_t>(index))) << 24) |
                      (channel(GetRValue(c1), GetRValue(c2)) << 16) | (channel(GetGValue(c1), GetGValue(c2)) << 8) |
                      channel(GetBValue(c1), GetBValue(c2)));
  }
  GpPathGradient* brush = nullptr;
  if (GdipCreatePathGradient(points.data(), static_cast<INT>(points.size()), Gdiplus::WrapModeClamp, &brush) !=
      Gdiplus::Ok)
    return;
  INT count = static_cast<INT>(colours.size());
  GdipSetPathGradientSurroundColorsWithCount(brush, colours.data(), &count);
  GdipSetPathGradientCenterColor(brush, MakeArgb(c2, m_brush->GetSecondTransparency()));
  const GpPointF centre = PointF(P);
  GdipSetPathGradientCenterPoint(brush, &centre);
  // No focus area: it would put a disc of the centre colour into the sweep,
  // which the band painters of the device contexts never show.
  // The sweep's colours come from the rim all the way in: a blend that gave
  // the centre colour its full share everywhere would paint one flat colour.
  const REAL factors[2] = {0, 0}, positions[2] = {0, 1};
  GdipSetPathGradientBlend(brush, factors, positions, 2);
  FillPathWith(AsBrush(brush));
}
