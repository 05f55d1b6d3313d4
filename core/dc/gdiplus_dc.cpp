#include "core/dc/gdiplus_dc.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/dc/dc_internal.h"
#include "core/dc/index_decoder.h"
#include "core/dc/mv_tool.h"
#include "platform/gdi/dib32.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_cairo.h"
#include "platform/gdiplus/gdiplus_gdi.h"

namespace {

int g_startupCount = 0;
ULONG_PTR g_startupToken = 0;

using mv::dc_detail::kDegreesPerRadian;

const std::array<std::uint8_t, 256> kAlphaTable = [] {
  std::array<std::uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = i > 100 ? 255 : static_cast<std::uint8_t>((i * 255 + 50) / 100);
  t[96] = 244;
  return t;
}();

using mv::dc_detail::AsImage;
using mv::dc_detail::AsBrush;

// Device points in the layer's form, optionally closed by the first point
// again.
class LayerPoints {
 public:
  LayerPoints(const POINT* points, int count, bool closed = false)
      : m_points(static_cast<std::size_t>(count) + (closed ? 1 : 0)) {
    for (int i = 0; i < count; ++i) m_points[static_cast<std::size_t>(i)] = GpPoint{points[i].x, points[i].y};
    if (closed) m_points[static_cast<std::size_t>(count)] = m_points[0];
  }
  const GpPoint* data() const { return m_points.data(); }

 private:
  mv::dc_detail::SmallArray<GpPoint> m_points;
};

}  // namespace

std::uint8_t CMVGdiPlusDC::AlphaOf(std::uint8_t transparency) { return static_cast<std::uint8_t>(255 - kAlphaTable[transparency]); }

ARGB CMVGdiPlusDC::MakeArgb(COLORREF c, std::uint8_t transparency) {
  return (ARGB(AlphaOf(transparency)) << 24) | (ARGB(GetRValue(c)) << 16) | (ARGB(GetGValue(c)) << 8) | GetBValue(c);
}

int CMVGdiPlusDC::StartupCount() { return g_startupCount; }

CMVGdiPlusDC::CMVGdiPlusDC(CIndexDecoder* tables, HDC dc) : CMVGdiPlusDC(tables, static_cast<GpImage*>(nullptr)) {
  AttachGraphics(dc);
  m_dc = dc;
}

CMVGdiPlusDC::CMVGdiPlusDC(CIndexDecoder* tables, GpImage* image) : CMVPortDC(tables, nullptr) {
  GdipCreateSolidFill(0xFF000000u, &m_textBrush);
  if (g_startupCount == 0) {
    Gdiplus::GdiplusStartupInput input{};
    input.GdiplusVersion = 1;
    if (GdiplusStartup(&g_startupToken, &input, nullptr) == Gdiplus::Ok) m_started = true;
  } else {
    m_started = true;
  }
  if (m_started) ++g_startupCount;
  GdipCreatePen1(0xFF000000u, 1.0f, Gdiplus::UnitWorld, &m_gpPen);
  if (m_gpPen != nullptr) {
    GdipSetPenStartCap(m_gpPen, Gdiplus::LineCapRound);
    GdipSetPenEndCap(m_gpPen, Gdiplus::LineCapRound);
    GdipSetPenLineJoin(m_gpPen, Gdiplus::LineJoinRound);
  }
  GdipCreatePath(Gdiplus::FillModeAlternate, &m_path);
  if (image != nullptr && g_startupCount > 0) {
    GpGraphics* g = nullptr;
    if (GdipGetImageGraphicsContext(image, &g) == Gdiplus::Ok) AdoptGraphics(g);
  }
}

CMVGdiPlusDC::~CMVGdiPlusDC() {
  if (m_gpPen) GdipDeletePen(m_gpPen);
  if (m_fillBrush) GdipDeleteBrush(m_fillBrush);
  if (m_path) GdipDeletePath(m_path);
  if (m_gpFont) GdipDeleteFont(m_gpFont);
  if (m_borrowedDC && m_graphics) GdipReleaseDC(m_graphics, m_dc);
  if (m_graphics) GdipDeleteGraphics(m_graphics);
  if (m_started && --g_startupCount == 0) GdiplusShutdown(g_startupToken);
  if (m_textBrush) GdipDeleteBrush(AsBrush(m_textBrush));
}

namespace {

double ScreenPixelFactor() {
  double factor = 96 * 0.003937007874015748;
  HDC screen = CreateCompatibleDC(nullptr);
  if (screen != nullptr) {
    factor = GetDeviceCaps(screen, LOGPIXELSX) * 0.003937007874015748;
    DeleteDC(screen);
  }
  return factor;
}

}  // namespace

void CMVGdiPlusDC::AdoptGraphics(GpGraphics* graphics) {
  if (m_graphics != nullptr) GdipDeleteGraphics(m_graphics);
  m_graphics = graphics;
  if (m_graphics != nullptr) {
    GdipResetClip(m_graphics);
    GdipSetSmoothingMode(m_graphics, Gdiplus::SmoothingModeAntiAlias);
    GdipSetTextRenderingHint(m_graphics, Gdiplus::TextRenderingHintAntiAlias);
  }
  m_pixelFactor = ScreenPixelFactor();
}

void CMVGdiPlusDC::AttachGraphics(HDC dc) {
  if (g_startupCount == 0) return;
  GpGraphics* g = nullptr;
  if (dc != nullptr && GdipCreateFromHDC(dc, &g) != Gdiplus::Ok) g = nullptr;
  AdoptGraphics(g);
}

void CMVGdiPlusDC::SetCDC(HDC dc) {
  AttachGraphics(dc);
  CMVPortDC::SetCDC(dc);
}

HDC CMVGdiPlusDC::GetCDC() {
  if (m_cdcDepth++ == 0 && m_dc == nullptr && m_graphics != nullptr) {
    HDC lent = nullptr;
    if (GdipGetDC(m_graphics, &lent) == Gdiplus::Ok) {
      m_dc = lent;
      m_borrowedDC = true;
    }
  }
  return m_dc;
}

void CMVGdiPlusDC::ReleaseCDC() {
  if (m_cdcDepth <= 0) return;
  if (--m_cdcDepth == 0 && m_borrowedDC) {
    GdipReleaseDC(m_graphics, m_dc);
    m_dc = nullptr;
    m_borrowedDC = false;
  }
}

void CMVGdiPlusDC::SetAntialias(bool on) {
  if (m_graphics)
    GdipSetSmoothingMode(m_graphics, on ? Gdiplus::SmoothingModeAntiAlias : Gdiplus::SmoothingModeNone);
}

void CMVGdiPlusDC::SetPageUnit(Gdiplus::Unit unit) {
  if (m_graphics) GdipSetPageUnit(m_graphics, unit);
}

void CMVGdiPlusDC::ScaleWorldTransform(double sx, double sy, Gdiplus::MatrixOrder order) {
  if (m_graphics) GdipScaleWorldTransform(m_graphics, REAL(sx), REAL(sy), order);
}

// ---------------------------------------------------------------------------
// Pen

void CMVGdiPlusDC::ConfigurePen() {
  if (m_gpPen == nullptr) return;
  PenKey key;
  key.color = MakeArgb(m_pen->GetRGB(Palette()), m_pen->GetTransparency());
  key.width = m_pen->GetWidth() * m_lineWidthScale;
  if (key.width == 0) key.width = m_pixelFactor;
  if (m_minDevicePenWidth > 0) {
    const double scale = GetDeviceScale();
    if (scale > 0 && key.width * scale < m_minDevicePenWidth) key.width = m_minDevicePenWidth / scale;
  }
  key.pattern = IsDashedPattern(m_pen->GetPattern()) ? m_pen->GetPattern() : 1;
  if (key.pattern != 1) {
    const double d = GetDeviceScale() * key.width;
    key.dashUnit = m_dashScale * m_pixelFactor * (d < 1.0 ? d : 1.0);
  }
  // The pen is one object re-configured per stroke; most strokes repeat the last.
  if (key == m_penKey) return;
  m_penKey = key;
  GdipSetPenColor(m_gpPen, key.color);
  GdipSetPenWidth(m_gpPen, static_cast<REAL>(key.width));
  if (key.pattern == 1) {
    GdipSetPenDashStyle(m_gpPen, Gdiplus::DashStyleSolid);
    return;
  }
  REAL dashes[12];
  const auto& row = LineDashTable[static_cast<std::size_t>(key.pattern - 2)];
  for (int i = 0; i < 12; ++i)
    dashes[i] = static_cast<REAL>(std::max(row[static_cast<std::size_t>(i)] * key.dashUnit, 1e-3));
  GdipSetPenDashStyle(m_gpPen, Gdiplus::DashStyleCustom);
  GdipSetPenDashArray(m_gpPen, dashes, std::min(12, GetLinePatternDashCount(key.pattern)));
}

// ---------------------------------------------------------------------------
// Paths

void CMVGdiPlusDC::BeginPath() {
  if (m_path) GdipResetPath(m_path);
  m_pathOpen = true;
  m_filledPathKept = false;
}

void CMVGdiPlusDC::EndPath() { m_pathOpen = false; }

void CMVGdiPlusDC::PathMoveTo(int x, int y) {
  if (!m_pathOpen || m_path == nullptr) return;
  GdipStartPathFigure(m_path);
  m_pathPoint = {x, y};
}

void CMVGdiPlusDC::PathLineTo(int x, int y) {
  if (!m_pathOpen || m_path == nullptr) return;
  GdipAddPathLineI(m_path, m_pathPoint.x, m_pathPoint.y, x, y);
  m_pathPoint = {x, y};
}

namespace {

POINT MapCurvePoint(MVDPoint p, const CMVTool* tool, const mv::PointTransformer* tr, const double* scale) {
  if (scale != nullptr) p = {p.x * scale[0], p.y * scale[1]};
  if (tr != nullptr) p = tr->LocalToWorld(p);
  if (tool != nullptr) return tool->DocToDevice(p, true);
  return POINT{mv::RoundDevice(p.x), mv::RoundDevice(p.y)};
}

}  // namespace

void CMVGdiPlusDC::ArcTo(double cx, double cy, double rx, double ry, double start, double sweep, double rotation,
                         const CMVTool* tool, const mv::PointTransformer* tr, const double* scale) {
  if (m_path == nullptr) return;
  m_filledPathKept = false;
  const double delta = sweep / 4;
  const double half = std::tan(delta / 2);
  const double k = std::sin(delta) * (std::sqrt(4 + 3 * half * half) - 1) / 3;
  auto place = [&](MVDPoint p) {
    p = RotatePoint(p, rotation);
    return MapCurvePoint({p.x + cx, p.y + cy}, tool, tr, scale);
  };
  for (int i = 0; i < 4; ++i) {
    const double t0 = start + i * delta, t1 = t0 + delta;
    const double c0 = std::cos(t0), s0 = std::sin(t0), c1 = std::cos(t1), s1 = std::sin(t1);
    const MVDPoint p0{rx * c0, ry * s0};
    const MVDPoint p3{rx * c1, ry * s1};
    const MVDPoint p1{p0.x + k * -rx * s0, p0.y + k * ry * c0};
    const MVDPoint p2{p3.x - k * -rx * s1, p3.y - k * ry * c1};
    const POINT a = place(p0), b = place(p1), c = place(p2), d = place(p3);
    GdipAddPathBezierI(m_path, a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y);
    m_pathPoint = d;
  }
}

void CMVGdiPlusDC::BezierTo(const MVDPoint control[4], const CMVTool* tool, const mv::PointTransformer* tr,
                            const double* scale) {
  if (m_path == nullptr) return;
  m_filledPathKept = false;
  POINT p[4];
  for (int i = 0; i < 4; ++i) p[i] = MapCurvePoint(control[i], tool, tr, scale);
  GdipAddPathBezierI(m_path, p[0].x, p[0].y, p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y);
  m_pathPoint = p[3];
}

void CMVGdiPlusDC::StrokePath() {
  if (m_pathOpen || m_graphics == nullptr || m_path == nullptr) return;
  if (m_pen->GetPattern() == 0 || m_pen->GetColor()->IsNone()) return;
  ConfigurePen();
  GdipDrawPath(m_graphics, m_gpPen, m_path);
}

bool CMVGdiPlusDC::StrokeFilledPath() {
  if (!m_filledPathKept) return false;
  StrokePath();
  return true;
}

void CMVGdiPlusDC::FillPolygon(const POINT* points, int count) {
  if (points == nullptr || count <= 0) return;
  BeginPath();
  PathMoveTo(points[0].x, points[0].y);
  for (int i = 1; i < count; ++i) PathLineTo(points[i].x, points[i].y);
  if (points[count - 1].x != points[0].x || points[count - 1].y != points[0].y) PathLineTo(points[0].x, points[0].y);
  EndPath();
  FillPath(nullptr);
}

// The GDI version would paint gradients into whatever path was recorded
// last: record the polygons as the path and fill that.
void CMVGdiPlusDC::FillPolyPolygon(const POINT* points, const int* counts, int polygons) {
  if (points == nullptr || counts == nullptr || polygons <= 0) return;
  BeginPath();
  for (int p = 0; p < polygons; ++p) {
    const int n = counts[p];
    if (n > 0) {
      PathMoveTo(points[0].x, points[0].y);
      for (int i = 1; i < n; ++i) PathLineTo(points[i].x, points[i].y);
      if (points[n - 1].x != points[0].x || points[n - 1].y != points[0].y) PathLineTo(points[0].x, points[0].y);
    }
    points += std::max(n, 0);
  }
  EndPath();
  FillPath(nullptr);
}

void CMVGdiPlusDC::StyledPolyline(const POINT* points, int count) {
  if (m_graphics == nullptr || count < 2 || m_pen->GetPattern() == 0 || m_pen->GetColor()->IsNone()) return;
  const LayerPoints pts(points, count);
  ConfigurePen();
  // One open figure, so dashes run on across corners and joins are round.
  GdipDrawLinesI(m_graphics, m_gpPen, pts.data(), count);
}

void CMVGdiPlusDC::Polygon(const POINT* points, int count) {
  if (m_graphics == nullptr || points == nullptr || count < 2) return;
  // The outline closes on the first point again.
  const LayerPoints pts(points, count, true);
  if (m_brush != nullptr && m_brush->GetPatternNumber() != 0) {
    SetSolidFill(MakeArgb(m_brush->GetSecondRGB(Palette()), m_brush->GetSecondTransparency()));
    if (m_fillBrush) GdipFillPolygonI(m_graphics, m_fillBrush, pts.data(), count, Gdiplus::FillModeAlternate);
  }
  if (m_pen->GetPattern() != 0 && !m_pen->GetColor()->IsNone() && m_pen != &DefaultPen()) {
    ConfigurePen();
    GdipDrawLinesI(m_graphics, m_gpPen, pts.data(), count + 1);
  }
}

void CMVGdiPlusDC::Ellipse(int left, int top, int right, int bottom) {
  if (m_graphics == nullptr) return;
  if (m_brush != nullptr && m_brush->GetPatternNumber() != 0) {
    SetSolidFill(MakeArgb(m_brush->GetSecondRGB(Palette()), m_brush->GetSecondTransparency()));
    if (m_fillBrush)
      GdipFillEllipse(m_graphics, m_fillBrush, REAL(left), REAL(top), REAL(right - left), REAL(bottom - top));
  }
}

// ---------------------------------------------------------------------------
// Clipping and regions

void CMVGdiPlusDC::SyncClipFromDevice() {
  if (m_graphics == nullptr) return;
  CMVDCAccess dc(*this);
  if (!dc) return;
  HRGN clip = CreateRectRgn(0, 0, 0, 0);
  if (clip == nullptr) return;
  if (::GetClipRgn(dc.get(), clip) != 1) {
    GdipResetClip(m_graphics);
    DeleteObject(clip);
    return;
  }
  std::vector<RECT> rects;
  mv::GetRegionRects(clip, &rects);
  DeleteObject(clip);
  GpPath* path = nullptr;
  if (GdipCreatePath(Gdiplus::FillModeWinding, &path) != Gdiplus::Ok) return;
  for (const RECT& r : rects)
    GdipAddPathRectangle(path, REAL(r.left), REAL(r.top), REAL(r.right - r.left), REAL(r.bottom - r.top));
  // Clips are kept in device space: set it without the world transform.
  GpMatrix* world = nullptr;
  GdipCreateMatrix(&world);
  GdipGetWorldTransform(m_graphics, world);
  GpMatrix* inverse = nullptr;
  GdipCloneMatrix(world, &inverse);
  if (GdipInvertMatrix(inverse) == Gdiplus::Ok) GdipTransformPath(path, inverse);
  GdipSetClipPath(m_graphics, path, Gdiplus::CombineModeReplace);
  GdipDeleteMatrix(inverse);
  GdipDeleteMatrix(world);
  GdipDeletePath(path);
}

// Each clip change and its copy into the layer share one bracket: a lent
// device context forgets its clip when it is handed back.
void CMVGdiPlusDC::ClipToQuadRegion(const MVQuadRegion* region, int mode) {
  CMVDCAccess bracket(*this);
  CMVPortDC::ClipToQuadRegion(region, mode);
  SyncClipFromDevice();
}

int CMVGdiPlusDC::SelectClipRgn(HRGN region) { return ExtSelectClipRgn(region, RGN_COPY); }

int CMVGdiPlusDC::ExtSelectClipRgn(HRGN region, int mode) {
  CMVDCAccess bracket(*this);
  const int result = CMVPortDC::ExtSelectClipRgn(region, mode);
  SyncClipFromDevice();
  return result;
}

int CMVGdiPlusDC::ClipToPath(int mode) {
  HRGN region = nullptr;
  PathToRegion(region);
  const int result = ExtSelectClipRgn(region, mode);
  if (region != nullptr) DeleteObject(region);
  return result;
}

void CMVGdiPlusDC::PathToRegion(HRGN& region) {
  if (region != nullptr) DeleteObject(region);
  region = nullptr;
  GpRegion* gp = nullptr;
  if (m_path == nullptr || GdipCreateRegionPath(m_path, &gp) != Gdiplus::Ok) {
    region = CreateRectRgn(0, 0, 0, 0);
    return;
  }
  BOOL empty = FALSE, infinite = FALSE;
  GdipIsEmptyRegion(gp, m_graphics, &empty);
  if (empty) {
    region = CreateRectRgn(0, 0, 0, 0);
  } else {
    region = CreateRectRgn(0, 0, 32767, 32767);
    GdipIsInfiniteRegion(gp, m_graphics, &infinite);
    HRGN h = nullptr;
    if (!infinite && GdipGetRegionHRgn(gp, m_graphics, &h) == Gdiplus::Ok && h != nullptr) {
      CombineRgn(region, h, nullptr, RGN_COPY);
      DeleteObject(h);
    }
  }
  GdipDeleteRegion(gp);
}

void CMVGdiPlusDC::TransformDeviceRect(RECT& r, bool inverse) {
  if (m_graphics == nullptr) return;
  GpMatrix* m = nullptr;
  if (GdipCreateMatrix(&m) != Gdiplus::Ok) return;
  REAL e[6] = {1, 0, 0, 1, 0, 0};
  GdipGetWorldTransform(m_graphics, m);
  GdipGetMatrixElements(m, e);
  GdipDeleteMatrix(m);
  const double sx = inverse ? 1.0 / e[0] : e[0], sy = inverse ? 1.0 / e[3] : e[3];
  r.left = static_cast<LONG>(std::trunc(r.left * sx));
  r.top = static_cast<LONG>(std::trunc(r.top * sy));
  r.right = RoundHalfAway(r.right * sx);
  r.bottom = RoundHalfAway(r.bottom * sy);
}

// ---------------------------------------------------------------------------
// Images, metafiles and text

bool CMVGdiPlusDC::DrawImageInRect(const RECT& full, const RECT& dest, const MVImagePixels& image, bool flipRows,
                                   bool flipColumns) {
  const MVDPoint corners[4] = {{double(full.left), double(full.top)},
                               {double(full.right), double(full.top)},
                               {double(full.right), double(full.bottom)},
                               {double(full.left), double(full.bottom)}};
  return DrawImage(corners, dest, image, 0.0f, flipColumns, flipRows);
}

bool CMVGdiPlusDC::DrawImage(const MVDPoint corners[4], const RECT&, const MVImagePixels& image, float, bool,
                             bool) {
  if (m_graphics == nullptr || image.pixels == nullptr || image.width <= 0 || image.height <= 0 ||
      image.rowBytes < image.width * 4)
    return false;
  GpBitmap* bitmap = nullptr;
  if (image.hasAlpha) {
    GdipCreateBitmapFromScan0(image.width, image.height, image.rowBytes, Gdiplus::PixelFormat32bppARGB,
                              const_cast<BYTE*>(image.pixels), &bitmap);
  } else {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = image.width;
    bi.bmiHeader.biHeight = -image.height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    {
      CMVDCAccess dc(*this);
      if (dc) {
        const int mmX = GetDeviceCaps(dc.get(), HORZSIZE), mmY = GetDeviceCaps(dc.get(), VERTSIZE);
        if (mmX > 0) bi.bmiHeader.biXPelsPerMeter = GetDeviceCaps(dc.get(), HORZRES) * 1000 / mmX;
        if (mmY > 0) bi.bmiHeader.biYPelsPerMeter = GetDeviceCaps(dc.get(), VERTRES) * 1000 / mmY;
      }
    }
    // Rows must be packed for the DIB description: repack when the source pads them.
    std::vector<std::uint8_t> packed;
    const std::uint8_t* bits = image.pixels;
    if (image.rowBytes != image.width * 4) {
      packed.resize(static_cast<std::size_t>(image.width) * 4 * static_cast<std::size_t>(image.height));
      for (int y = 0; y < image.height; ++y)
        std::copy_n(image.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.rowBytes),
                    image.width * 4, packed.data() + static_cast<std::size_t>(y) * image.width * 4);
      bits = packed.data();
    }
    GdipCreateBitmapFromGdiDib(&bi, const_cast<std::uint8_t*>(bits), &bitmap);
  }
  if (bitmap == nullptr) return false;
  const GpPoint three[3] = {{static_cast<INT>(std::trunc(corners[0].x)), static_cast<INT>(std::trunc(corners[0].y))},
                            {static_cast<INT>(std::trunc(corners[1].x)), static_cast<INT>(std::trunc(corners[1].y))},
                            {static_cast<INT>(std::trunc(corners[3].x)), static_cast<INT>(std::trunc(corners[3].y))}};
  {
    mv::dc_detail::StateScope state(m_graphics);
    GdipSetInterpolationMode(m_graphics, Gdiplus::InterpolationModeNearestNeighbor);
    GdipSetPixelOffsetMode(m_graphics, Gdiplus::PixelOffsetModeHalf);
    GdipDrawImagePointsI(m_graphics, AsImage(bitmap), three, 3);
  }
  GdipDisposeImage(AsImage(bitmap));
  return true;
}

bool CMVGdiPlusDC::DrawImageRect(int left, int top, int right, int bottom, GpImage* image) {
  if (m_graphics == nullptr || image == nullptr) return true;
  mv::dc_detail::StateScope state(m_graphics);
  GdipSetInterpolationMode(m_graphics, Gdiplus::InterpolationModeNearestNeighbor);
  GdipSetPixelOffsetMode(m_graphics, Gdiplus::PixelOffsetModeHalf);
  GdipDrawImageRectI(m_graphics, image, left, top, right - left, bottom - top);
  return true;
}

void CMVGdiPlusDC::PlayMetafile(HENHMETAFILE__* emf, const MVDRect& box, double angle) {
  if (m_graphics == nullptr || emf == nullptr) return;
  GpMetafile* metafile = nullptr;
  if (GdipCreateMetafileFromEmf(emf, FALSE, &metafile) != Gdiplus::Ok) return;
  MVDPoint c = box.GetCenter();
  const GpRectF rect{REAL(box.left - c.x), REAL(box.top - c.y), REAL(box.Width()), REAL(box.Height())};
  REAL e[6] = {1, 0, 0, 1, 0, 0};
  GpMatrix* m = nullptr;
  if (GdipCreateMatrix(&m) == Gdiplus::Ok) {
    GdipGetWorldTransform(m_graphics, m);
    GdipGetMatrixElements(m, e);
    GdipDeleteMatrix(m);
  }
  c = {c.x * e[0], c.y * e[3]};
  {
    mv::dc_detail::StateScope state(m_graphics);
    GpMatrix* turn = nullptr;
    if (GdipCreateMatrix2(REAL(std::cos(angle)), REAL(std::sin(angle)), REAL(-std::sin(angle)), REAL(std::cos(angle)),
                          REAL(c.x), REAL(c.y), &turn) == Gdiplus::Ok) {
      GdipMultiplyWorldTransform(m_graphics, turn, Gdiplus::MatrixOrderAppend);
      GdipDeleteMatrix(turn);
    }
    GdipDrawImageRect(m_graphics, reinterpret_cast<GpImage*>(metafile), rect.X, rect.Y, rect.Width, rect.Height);
  }
  GdipDisposeImage(reinterpret_cast<GpImage*>(metafile));
}

int CMVGdiPlusDC::DrawTextChar(int x, int y, int index) {
  if (m_font == nullptr || m_font->m_transparency == 0) return CMVPortDC::DrawTextChar(x, y, index);
  return DrawTextCharLayered(x, y, index);
}

int CMVGdiPlusDC::DrawTextChars(const POINT* at, int first, int count) {
  if (m_font != nullptr && m_font->m_transparency != 0) return CMVMetaDC::DrawTextChars(at, first, count);
  // A turned run would advance along its own baseline, not through the
  // points the layout rounded.
  if (count >= 2 && m_font != nullptr && m_font->m_angle == 0 && DrawTextRunAt(at, first, count)) return count;
  return CMVPortDC::DrawTextChars(at, first, count);
}

int CMVGdiPlusDC::DrawTextCharLayered(int x, int y, int index) {
  if (m_font == nullptr) return 0;
  x += m_textOffset.x;
  y += m_textOffset.y;
  if (m_textRun == nullptr || index < 0 || index >= m_textRunLength || m_graphics == nullptr) return 0;
  GpFont* font = nullptr;
  {
    CMVDCAccess dc(*this);
    if (!dc || GdipCreateFontFromDC(dc.get(), &font) != Gdiplus::Ok) return 0;
  }
  GpSolidFill* brush = nullptr;
  GdipCreateSolidFill(MakeArgb(m_font->m_textColor, m_font->m_transparency), &brush);
  GpStringFormat* shared = nullptr;
  GpStringFormat* format = nullptr;
  GdipStringFormatGetGenericTypographic(&shared);
  GdipCloneStringFormat(shared, &format);
  GpStatus status = Gdiplus::GenericError;
  {
    mv::dc_detail::StateScope state(m_graphics);
    GdipTranslateWorldTransform(m_graphics, REAL(x), REAL(y), Gdiplus::MatrixOrderPrepend);
    GdipRotateWorldTransform(m_graphics, REAL(m_font->m_angle * kDegreesPerRadian), Gdiplus::MatrixOrderPrepend);
    const GpRectF layout{0, 0, 0, 0};
    status = GdipDrawString(m_graphics, reinterpret_cast<const WCHAR*>(m_textRun + index), 1, font, &layout, format,
                            AsBrush(brush));
  }
  if (format) GdipDeleteStringFormat(format);
  if (brush) GdipDeleteBrush(AsBrush(brush));
  GdipDeleteFont(font);
  return status == Gdiplus::Ok ? 1 : 0;
}

// ---------------------------------------------------------------------------

CMVBmpDC::CMVBmpDC(CIndexDecoder* tables, const RECT& size) : CMVGdiPlusDC(tables, static_cast<HDC>(nullptr)) {
  Create(size);
}

CMVBmpDC::~CMVBmpDC() {
  if (m_memDC != nullptr) {
    SelectFont(nullptr);
    SelectBrush(nullptr);
    SelectPen(nullptr);
    if (m_graphics) {
      GdipDeleteGraphics(m_graphics);
      m_graphics = nullptr;
    }
    SelectObject(m_memDC, m_originalBitmap);
    DeleteDC(m_memDC);
    if (!m_keepBitmap && m_bitmap != nullptr) DeleteObject(m_bitmap);
  }
}

bool CMVBmpDC::Create(const RECT& size) {
  if (m_memDC != nullptr) return Resize(size);
  const int w = size.right - size.left, h = size.bottom - size.top;
  if (w <= 0 || h <= 0) return false;
  HDC mem = CreateCompatibleDC(nullptr);
  if (mem == nullptr) return false;
  HBITMAP bmp = mv::CreateTopDownDib32(w, h);
  if (bmp == nullptr) {
    DeleteDC(mem);
    return false;
  }
  m_memDC = mem;
  m_bitmap = bmp;
  m_originalBitmap = SelectObject(mem, bmp);
  SetCDC(mem);
  return true;
}

bool CMVBmpDC::Resize(const RECT& size) {
  if (m_memDC == nullptr) return Create(size);
  const int w = size.right - size.left, h = size.bottom - size.top;
  if (w <= 0 || h <= 0) return false;
  HBITMAP bmp = mv::CreateTopDownDib32(w, h);
  if (bmp == nullptr) return false;
  SelectObject(m_memDC, bmp);
  if (!m_keepBitmap && m_bitmap != nullptr) DeleteObject(m_bitmap);
  m_keepBitmap = false;  // a handed-out bitmap stays with its user; the new one is ours
  m_bitmap = bmp;
  SetCDC(m_memDC);  // the graphics follows the newly selected bitmap
  return true;
}

bool CMVBmpDC::GetBitmapRect(RECT& out) const {
  if (m_memDC == nullptr) return false;
  HGDIOBJ current = GetCurrentObject(m_memDC, OBJ_BITMAP);
  BITMAP bm{};
  if (current == nullptr || GetObjectW(current, sizeof bm, &bm) == 0) return false;
  out = RECT{0, 0, bm.bmWidth, bm.bmHeight};
  return true;
}

// ---------------------------------------------------------------------------

CMVBmpDC2::CMVBmpDC2(CIndexDecoder* tables, const RECT& size) : CMVGdiPlusDC(tables, static_cast<HDC>(nullptr)) {
  SetSize(size);
}

CMVBmpDC2::~CMVBmpDC2() {
  if (m_bitmapDC != nullptr) {
    SelectFont(nullptr);
    SelectBrush(nullptr);
    SelectPen(nullptr);
    // Our graphics draws on the lent context: it goes first.
    AdoptGraphics(nullptr);
    GdipReleaseDC(m_bitmapGraphics, m_bitmapDC);
  }
  if (m_bitmapGraphics != nullptr) GdipDeleteGraphics(m_bitmapGraphics);
  if (!m_handedOut && m_bitmap != nullptr) GdipDisposeImage(reinterpret_cast<GpImage*>(m_bitmap));
  m_dc = nullptr;
}

bool CMVBmpDC2::SetSize(const RECT& size) {
  const int w = size.right - size.left, h = size.bottom - size.top;
  if (w <= 0 || h <= 0) return false;
  GpBitmap* bitmap = nullptr;
  if (GdipCreateBitmapFromScan0(w, h, 0, Gdiplus::PixelFormat32bppARGB, nullptr, &bitmap) != Gdiplus::Ok) return false;
  // A new bitmap needs a new graphics and lent context on it.
  if (m_bitmapDC != nullptr) {
    AdoptGraphics(nullptr);
    GdipReleaseDC(m_bitmapGraphics, m_bitmapDC);
    m_bitmapDC = nullptr;
  }
  if (m_bitmapGraphics != nullptr) GdipDeleteGraphics(m_bitmapGraphics);
  m_bitmapGraphics = nullptr;
  if (!m_handedOut && m_bitmap != nullptr) GdipDisposeImage(reinterpret_cast<GpImage*>(m_bitmap));
  m_handedOut = false;
  m_bitmap = bitmap;
  if (GdipGetImageGraphicsContext(reinterpret_cast<GpImage*>(m_bitmap), &m_bitmapGraphics) != Gdiplus::Ok ||
      GdipGetDC(m_bitmapGraphics, &m_bitmapDC) != Gdiplus::Ok) {
    m_bitmapDC = nullptr;
    CMVPortDC::SetCDC(nullptr);
    return false;
  }
  SetCDC(m_bitmapDC);
  return true;
}

GpBitmap* CMVBmpDC2::TakeBitmap() {
  if (m_bitmap == nullptr) return nullptr;
  // Everything drawn so far must reach the pixels before they change hands.
  if (m_graphics != nullptr) GdipFlush(m_graphics, 1);
  m_handedOut = true;
  return m_bitmap;
}
