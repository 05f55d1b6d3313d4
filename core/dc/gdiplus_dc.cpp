#include "core/dc/gdiplus_dc.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/dc/dc_internal.h"
#include "core/dc/index_decoder.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus_gdi.h"

namespace {

int g_startupCount = 0;
ULONG_PTR g_startupToken = 0;

const std::array<std::uint8_t, 256> kAlphaTable = [] {
  std::array<std::uint8_t, 256> t{};
  for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = i > 100 ? 255 : static_cast<std::uint8_t>((i * 255 + 50) / 100);
  t[96] = 244;
  return t;
}();

}  // namespace

std::uint8_t CMVGdiPlusDC::AlphaOf(std::uint8_t transparency) { return static_cast<std::uint8_t>(255 - kAlphaTable[transparency]); }

ARGB CMVGdiPlusDC::MakeArgb(COLORREF c, std::uint8_t transparency) {
  return (ARGB(AlphaOf(transparency)) << 24) | (ARGB(GetRValue(c)) << 16) | (ARGB(GetGValue(c)) << 8) | GetBValue(c);
}

int CMVGdiPlusDC::StartupCount() { return g_startupCount; }

CMVGdiPlusDC::CMVGdiPlusDC(CIndexDecoder* tables, HDC dc) : CMVPortDC(tables, dc) {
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
  AttachGraphics(dc);
}

CMVGdiPlusDC::~CMVGdiPlusDC() {
  if (m_gpPen) GdipDeletePen(m_gpPen);
  if (m_fillBrush) GdipDeleteBrush(m_fillBrush);
  if (m_path) GdipDeletePath(m_path);
  if (m_graphics) GdipDeleteGraphics(m_graphics);
  if (m_started && --g_startupCount == 0) GdiplusShutdown(g_startupToken);
}

void CMVGdiPlusDC::AttachGraphics(HDC dc) {
  if (g_startupCount == 0) return;
  if (m_graphics != nullptr) {
    GdipDeleteGraphics(m_graphics);
    m_graphics = nullptr;
  }
  if (dc != nullptr && GdipCreateFromHDC(dc, &m_graphics) == Gdiplus::Ok) {
    GdipResetClip(m_graphics);
    GdipSetSmoothingMode(m_graphics, Gdiplus::SmoothingModeAntiAlias);
    GdipSetTextRenderingHint(m_graphics, static_cast<Gdiplus::TextRenderingHint>(4));
  }
  m_pixelFactor = 96 * 0.003937007874015748;
  HDC screen = CreateCompatibleDC(nullptr);
  if (screen != nullptr) {
    m_pixelFactor = GetDeviceCaps(screen, LOGPIXELSX) * 0.003937007874015748;
    DeleteDC(screen);
  }
}

void CMVGdiPlusDC::SetCDC(HDC dc) {
  AttachGraphics(dc);
  CMVPortDC::SetCDC(dc);
}

void CMVGdiPlusDC::SetAntialias(bool on) {
  if (m_graphics)
    GdipSetSmoothingMode(m_graphics, on ? Gdiplus::SmoothingModeAntiAlias : static_cast<Gdiplus::SmoothingMode>(3));
}

void CMVGdiPlusDC::ConfigurePen() {
  if (m_gpPen == nullptr) return;
  const ARGB color = MakeArgb(m_pen->GetRGB(Palette()), m_pen->GetTransparency());
  double width = m_pen->GetWidth() * m_lineWidthScale;
  if (width == 0) width = m_pixelFactor;
  GdipSetPenColor(m_gpPen, color);
  GdipSetPenWidth(m_gpPen, static_cast<REAL>(width));
  const int pattern = m_pen->GetPattern();
  if (!IsDashedPattern(pattern)) {
    GdipSetPenDashStyle(m_gpPen, Gdiplus::DashStyleSolid);
    return;
  }
  const double d = GetDeviceScale() * width;
  REAL dashes[12];
  const auto& row = LineDashTable[static_cast<std::size_t>(pattern - 2)];
  for (int i = 0; i < 12; ++i) {
    double v = row[static_cast<std::size_t>(i)] * m_dashScale * m_pixelFactor;
    if (d < 1.0) v *= d;
    dashes[i] = static_cast<REAL>(std::max(v, 1e-3));
  }
  GdipSetPenDashStyle(m_gpPen, Gdiplus::DashStyleCustom);
  GdipSetPenDashArray(m_gpPen, dashes, std::min(12, GetLinePatternDashCount(pattern)));
}

bool CMVGdiPlusDC::PrepareFillBrush() {
  if (m_fillBrush != nullptr) {
    GdipDeleteBrush(m_fillBrush);
    m_fillBrush = nullptr;
  }
  if (m_brush == nullptr || m_brush->GetPatternNumber() == 0) return false;
  const CMVPattern* pattern = m_brush->GetPattern(Patterns());
  const ARGB second = MakeArgb(m_brush->GetSecondRGB(Palette()), m_brush->GetSecondTransparency());
  if (pattern != nullptr && pattern->IsGradient() && pattern->IsBuiltIn()) return false;
  if (pattern != nullptr && pattern->IsBitmap() && pattern->IsBuiltIn() && pattern->GetValue() > 0 &&
      pattern->GetValue() < kPatternBitmapCount && m_brush->GetPatternNumber() != 1) {
    // The 8x8 bits expanded to ARGB: 0 bits in the first colour, 1 bits in the second.
    const ARGB first = MakeArgb(m_brush->GetFirstRGB(Palette()), m_brush->GetFirstTransparency());
    std::array<std::uint32_t, 64> px{};
    const auto& bits = PatternBitmaps[static_cast<std::size_t>(pattern->GetValue())];
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x)
        px[static_cast<std::size_t>(y * 8 + x)] = (bits[static_cast<std::size_t>(y * 2)] >> (7 - x)) & 1 ? second : first;
    GpBitmap* bmp = nullptr;
    if (GdipCreateBitmapFromScan0(8, 8, 32, Gdiplus::PixelFormat32bppARGB, reinterpret_cast<BYTE*>(px.data()), &bmp) ==
        Gdiplus::Ok) {
      GpTexture* tex = nullptr;
      GdipCreateTexture(reinterpret_cast<GpImage*>(bmp), Gdiplus::WrapModeTile, &tex);
      GdipDisposeImage(reinterpret_cast<GpImage*>(bmp));
      if (tex != nullptr) {
        POINT origin{0, 0};
        if (m_dc != nullptr) GetBrushOrgEx(m_dc, &origin);
        GdipTranslateTextureTransform(tex, REAL(origin.x), REAL(origin.y), Gdiplus::MatrixOrderPrepend);
        m_fillBrush = reinterpret_cast<GpBrush*>(tex);
        return true;
      }
    }
  }
  GpSolidFill* solid = nullptr;
  GdipCreateSolidFill(second, &solid);
  m_fillBrush = reinterpret_cast<GpBrush*>(solid);
  return m_fillBrush != nullptr;
}

void CMVGdiPlusDC::BeginPath() {
  if (m_path) GdipResetPath(m_path);
  m_pathOpen = true;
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

void CMVGdiPlusDC::FillPath() {
  if (m_pathOpen || m_graphics == nullptr) return;
  if (!PrepareFillBrush()) {
    // Gradients (and fills without a brush) take the band painters.
    FillPathGradientFromBrush();
    return;
  }
  if (m_path == nullptr) return;
  Gdiplus::BrushType type = Gdiplus::BrushTypeSolidColor;
  GdipGetBrushType(m_fillBrush, &type);
  if (type != Gdiplus::BrushTypeTextureFill) {
    GdipFillPath(m_graphics, m_fillBrush, m_path);
    return;
  }
  // Pattern cells are whole pixels: a smoothing filter would grey them out.
  Gdiplus::GraphicsState state = 0;
  GdipSaveGraphics(m_graphics, &state);
  GdipSetInterpolationMode(m_graphics, Gdiplus::InterpolationModeNearestNeighbor);
  GdipSetPixelOffsetMode(m_graphics, static_cast<Gdiplus::PixelOffsetMode>(4));
  GdipFillPath(m_graphics, m_fillBrush, m_path);
  GdipRestoreGraphics(m_graphics, state);
}

void CMVGdiPlusDC::StrokePath() {
  if (m_pathOpen || m_graphics == nullptr || m_path == nullptr) return;
  if (m_pen->GetPattern() == 0 || m_pen->GetColor()->IsNone()) return;
  ConfigurePen();
  GdipDrawPath(m_graphics, m_gpPen, m_path);
}

void CMVGdiPlusDC::FillPolygon(const POINT* points, int count) {
  if (points == nullptr || count <= 0) return;
  BeginPath();
  PathMoveTo(points[0].x, points[0].y);
  for (int i = 1; i < count; ++i) PathLineTo(points[i].x, points[i].y);
  if (points[count - 1].x != points[0].x || points[count - 1].y != points[0].y) PathLineTo(points[0].x, points[0].y);
  EndPath();
  FillPath();
}

void CMVGdiPlusDC::StyledPolyline(const POINT* points, int count) {
  if (m_graphics == nullptr || count < 2 || m_pen->GetPattern() == 0 || m_pen->GetColor()->IsNone()) return;
  GpPath* path = nullptr;
  if (GdipCreatePath(Gdiplus::FillModeAlternate, &path) != Gdiplus::Ok) return;
  for (int i = 1; i < count; ++i) GdipAddPathLineI(path, points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
  ConfigurePen();
  GdipDrawPath(m_graphics, m_gpPen, path);
  GdipDeletePath(path);
}

void CMVGdiPlusDC::FillPathGradient(const MVGradient& g) {
  if (m_graphics == nullptr || m_path == nullptr) return;
  GpRectF bounds{};
  if (GdipGetPathWorldBounds(m_path, &bounds, nullptr, nullptr) != Gdiplus::Ok) return;
  if (!(bounds.Width > 1.1920929e-7f && bounds.Height > 1.1920929e-7f)) return;
  Gdiplus::GraphicsState state = 0;
  GdipSaveGraphics(m_graphics, &state);
  GdipSetClipPath(m_graphics, m_path, Gdiplus::CombineModeIntersect);
  MVDPoint a{bounds.X - 1.0, bounds.Y - 1.0}, b{double(bounds.X) + bounds.Width, double(bounds.Y) + bounds.Height};
  if (g.kind != 1 && g.kind != 3 && g.kind != 4) {
    a = RotatePoint(a, -g.angle);
    b = RotatePoint(b, -g.angle);
  }
  // The bands are plain fills: no outline of the current pen.
  CMVPen none(0, 1, 0, 0);
  CMVBasePen* oldPen = m_pen;
  m_pen = &none;
  FillGradientBox(g, {std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)});
  m_pen = oldPen;
  GdipRestoreGraphics(m_graphics, state);
}

void CMVGdiPlusDC::Polygon(const POINT* points, int count) {
  if (m_graphics == nullptr || points == nullptr || count < 2) return;
  std::vector<GpPoint> pts(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) pts[static_cast<std::size_t>(i)] = GpPoint{points[i].x, points[i].y};
  if (m_brush != nullptr && m_brush->GetPatternNumber() != 0) {
    GpSolidFill* fill = nullptr;
    GdipCreateSolidFill(MakeArgb(m_brush->GetSecondRGB(Palette()), m_brush->GetSecondTransparency()), &fill);
    if (fill) {
      GdipFillPolygonI(m_graphics, reinterpret_cast<GpBrush*>(fill), pts.data(), count, Gdiplus::FillModeAlternate);
      GdipDeleteBrush(reinterpret_cast<GpBrush*>(fill));
    }
  }
  if (m_pen->GetPattern() != 0 && !m_pen->GetColor()->IsNone() && m_pen != &DefaultPen()) {
    ConfigurePen();
    pts.push_back(pts.front());
    GdipDrawLinesI(m_graphics, m_gpPen, pts.data(), count + 1);
  }
}

void CMVGdiPlusDC::Ellipse(int left, int top, int right, int bottom) {
  if (m_graphics == nullptr) return;
  if (m_brush != nullptr && m_brush->GetPatternNumber() != 0) {
    GpSolidFill* fill = nullptr;
    GdipCreateSolidFill(MakeArgb(m_brush->GetSecondRGB(Palette()), m_brush->GetSecondTransparency()), &fill);
    if (fill) {
      GdipFillEllipse(m_graphics, reinterpret_cast<GpBrush*>(fill), REAL(left), REAL(top), REAL(right - left),
                      REAL(bottom - top));
      GdipDeleteBrush(reinterpret_cast<GpBrush*>(fill));
    }
  }
}

// ---------------------------------------------------------------------------

CMVBmpDC::CMVBmpDC(CIndexDecoder* tables, const RECT& size) : CMVGdiPlusDC(tables, nullptr) { Create(size); }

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
  HBITMAP bmp = mv::dc_detail::CreateTopDownSection(w, h);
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
  HBITMAP bmp = mv::dc_detail::CreateTopDownSection(w, h);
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
