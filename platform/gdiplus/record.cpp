// Recording into metafiles: a graphics on a metafile image turns each
// drawing call into EMF+ records (when the metafile's type asks for them)
// and into the device-context calls of the metafile recorder, in
// reference-device pixels with 1/16-pixel precision (a world transform of
// 1/16 on the recording context). Solid fills and pens become paths,
// other brushes a clipped picture of their pixels, strings text records.
#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/base/utf16.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/emfplus.h"
#include "platform/gdiplus/gdiplus_gdi.h"
#include "platform/gdiplus/gdiplus_internal.h"

using namespace Gdiplus;

namespace mv::gp {
namespace {

constexpr double kFixed = 16.0;  // logical units per device pixel while recording

COLORREF Rgb(ARGB c) { return RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }

LONG Fixed(double v) { return LONG(std::clamp(std::llround(std::clamp(v * kFixed, -1e12, 1e12)), -0x3FFFFFFFLL, 0x3FFFFFFFLL)); }

// Saves the recording context and sets the fixed-point transform and clip.
class RecordScope {
 public:
  explicit RecordScope(GpGraphics& g) : m_dc(g.recordDc), m_saved(SaveDC(g.recordDc)) {
    // Device pixels of the reference device, whatever mapping the context has.
    SetMapMode(m_dc, MM_TEXT);
    SetWindowOrgEx(m_dc, 0, 0, nullptr);
    SetViewportOrgEx(m_dc, 0, 0, nullptr);
    SetGraphicsMode(m_dc, GM_ADVANCED);
    const XFORM scale{float(1 / kFixed), 0, 0, float(1 / kFixed), 0, 0};
    SetWorldTransform(m_dc, &scale);
    if (g.state.clip) {
      if (HRGN clip = RegionToHrgn(g.state.clip)) {
        SelectClipRgn(m_dc, clip);
        DeleteObject(clip);
      }
    }
  }
  ~RecordScope() { RestoreDC(m_dc, m_saved); }
  RecordScope(const RecordScope&) = delete;
  RecordScope& operator=(const RecordScope&) = delete;

 private:
  HDC m_dc;
  int m_saved;
};

// The path in device pixels (fixed point) as the context's current path.
void RecordPath(HDC dc, const PathData& path, const cairo_matrix_t& toDevice) {
  BeginPath(dc);
  auto at = [&](size_t i) {
    double x = path.points[i].X, y = path.points[i].Y;
    cairo_matrix_transform_point(&toDevice, &x, &y);
    return POINT{Fixed(x), Fixed(y)};
  };
  const size_t n = path.points.size();
  for (size_t i = 0; i < n; ++i) {
    const BYTE type = path.types[i] & PathPointTypePathTypeMask;
    BYTE flags = path.types[i];
    if (type == PathPointTypeStart) {
      const POINT p = at(i);
      MoveToEx(dc, p.x, p.y, nullptr);
    } else if (type == PathPointTypeBezier && i + 2 < n) {
      const POINT c[3] = {at(i), at(i + 1), at(i + 2)};
      PolyBezierTo(dc, c, 3);
      i += 2;
      flags = path.types[i];
    } else {
      const POINT p = at(i);
      LineTo(dc, p.x, p.y);
    }
    if (flags & PathPointTypeCloseSubpath) CloseFigure(dc);
  }
  EndPath(dc);
}

// The first colour a brush shows, for records that take one colour.
ARGB BrushColor(const GpBrush& brush) {
  switch (brush.Type()) {
    case BrushTypeSolidColor: return static_cast<const GpSolidFill&>(brush).color;
    case BrushTypeLinearGradient: return static_cast<const GpLineGradient&>(brush).colors[0];
    case BrushTypePathGradient: return static_cast<const GpPathGradient&>(brush).centerColor;
    default: return 0xFF000000;
  }
}

// A top-down 32-bit picture of `bitmap`, its alpha dropped as the picture
// records have none.
GpStatus RecordPixels(HDC dc, GpBitmap& bitmap, LONG x, LONG y, LONG w, LONG h) {
  BitmapData data{};
  GpStatus s = GdipBitmapLockBits(&bitmap, nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data);
  if (s != Ok) return s;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = LONG(data.Width);
  info.bmiHeader.biHeight = -LONG(data.Height);
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  StretchDIBits(dc, x, y, w, h, 0, 0, int(data.Width), int(data.Height), data.Scan0, &info, DIB_RGB_COLORS, SRCCOPY);
  return GdipBitmapUnlockBits(&bitmap, &data);
}

}  // namespace

emfplus::Writer* PlusWriter(const GpGraphics& g) {
  return g.recordDc && g.recordTarget && g.recordTarget->plus ? g.recordTarget->plus.get() : nullptr;
}

GpStatus NewRecordingGraphics(GpMetafile& metafile, GpGraphics** graphics) {
  if (!metafile.recordDc || metafile.recorder) return WrongState;
  auto g = std::make_unique<GpGraphics>();
  // Measuring text still needs a cairo context; nothing is drawn into it.
  g->surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  g->cr = cairo_create(g->surface);
  g->width = metafile.width;
  g->height = metafile.height;
  g->dpiX = g->dpiY = float(metafile.recordDpi);
  g->recordDc = metafile.recordDc;
  g->sourceDc = metafile.recordDc;  // lent out by GdipGetDC: its calls are recorded too
  g->recordTarget = &metafile;
  metafile.recorder = g.get();
  *graphics = g.release();
  return Ok;
}

GpStatus NewRecordingGraphics(HDC metafileDc, GpGraphics** graphics) {
  auto g = std::make_unique<GpGraphics>();
  g->surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  g->cr = cairo_create(g->surface);
  g->width = std::max(1, GetDeviceCaps(metafileDc, HORZRES));
  g->height = std::max(1, GetDeviceCaps(metafileDc, VERTRES));
  const int dpiX = GetDeviceCaps(metafileDc, LOGPIXELSX), dpiY = GetDeviceCaps(metafileDc, LOGPIXELSY);
  if (dpiX > 0) g->dpiX = float(dpiX);
  if (dpiY > 0) g->dpiY = float(dpiY);
  g->recordDc = metafileDc;
  g->sourceDc = metafileDc;
  *graphics = g.release();
  return Ok;
}

void FinishRecording(GpMetafile& metafile) {
  if (!metafile.recordDc) return;
  if (metafile.recorder) {
    metafile.recorder->recordDc = nullptr;
    metafile.recorder->sourceDc = nullptr;
    metafile.recorder->recordTarget = nullptr;
    metafile.recorder = nullptr;
  }
  if (metafile.plus) {
    metafile.plus->Finish();
    metafile.plus.reset();
  }
  HENHMETAFILE done = CloseEnhMetaFile(metafile.recordDc);
  metafile.recordDc = nullptr;
  if (done) {
    if (metafile.emf && metafile.ownsEmf) DeleteEnhMetaFile(metafile.emf);
    metafile.emf = done;
    metafile.ownsEmf = true;
  }
}

GpStatus RecordFill(GpGraphics& g, const GpBrush& brush, const PathData& path) {
  if (emfplus::Writer* plus = PlusWriter(g)) {
    plus->Fill(g, brush, path);
    if (!plus->Dual()) return Ok;
  }
  RecordScope scope(g);
  HDC dc = g.recordDc;
  const cairo_matrix_t toDevice = g.WorldToDevice();
  SetPolyFillMode(dc, path.fillMode == FillModeWinding ? WINDING : ALTERNATE);
  if (brush.Type() == BrushTypeSolidColor) {
    const ARGB c = static_cast<const GpSolidFill&>(brush).color;
    if ((c >> 24) == 0) return Ok;
    RecordPath(dc, path, toDevice);
    HBRUSH b = CreateSolidBrush(Rgb(c));
    HGDIOBJ oldBrush = SelectObject(dc, b);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    FillPath(dc);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(b);
    return Ok;
  }
  // Other brushes: their pixels over the path's device bounds, clipped to it.
  double bounds[4];
  const PathData flat = Flattened(path, &toDevice, 0.25);
  if (!PointBounds(flat, nullptr, bounds)) return Ok;
  const int x0 = int(std::floor(std::max(bounds[0], 0.0))), y0 = int(std::floor(std::max(bounds[1], 0.0)));
  const int x1 = int(std::ceil(std::min(bounds[2], double(g.width)))), y1 = int(std::ceil(std::min(bounds[3], double(g.height))));
  if (x1 <= x0 || y1 <= y0) return Ok;
  std::unique_ptr<GpBitmap> tile = NewBitmap(x1 - x0, y1 - y0, PixelFormat32bppARGB);
  if (!tile) return OutOfMemory;
  {
    GpGraphics* tg = nullptr;
    GpStatus s = GdipGetImageGraphicsContext(tile.get(), &tg);
    if (s != Ok) return s;
    tg->state.world = g.state.world;
    tg->state.pageUnit = g.state.pageUnit;
    tg->state.pageScale = g.state.pageScale;
    tg->state.interpolation = g.state.interpolation;
    tg->state.pixelOffset = g.state.pixelOffset;
    tg->dpiX = g.dpiX;
    tg->dpiY = g.dpiY;
    GpMatrix shift;
    cairo_matrix_init_translate(&shift.m, -x0, -y0);
    (void)GdipMultiplyWorldTransform(tg, &shift, MatrixOrderAppend);
    // The whole tile: the path is the clip of the record.
    cairo_matrix_t back = tg->WorldToDevice();
    cairo_matrix_invert(&back);
    PathData whole = RectanglePath(0, 0, x1 - x0, y1 - y0);
    Transform(whole, back);
    GpPath wholePath;
    wholePath.data = whole;
    (void)GdipFillPath(tg, const_cast<GpBrush*>(&brush), &wholePath);
    (void)GdipDeleteGraphics(tg);
  }
  RecordPath(dc, path, toDevice);
  SelectClipPath(dc, RGN_AND);
  return RecordPixels(dc, *tile, Fixed(x0), Fixed(y0), Fixed(x1 - x0), Fixed(y1 - y0));
}

GpStatus RecordStroke(GpGraphics& g, const GpPen& pen, const PathData& path, double deviceWidth,
                      const std::vector<double>& dashesInPixels) {
  if (emfplus::Writer* plus = PlusWriter(g)) {
    plus->Stroke(g, pen, path, deviceWidth);
    if (!plus->Dual()) return Ok;
  }
  const ARGB c = pen.brush ? BrushColor(*pen.brush) : pen.color;
  if ((c >> 24) == 0) return Ok;
  RecordScope scope(g);
  HDC dc = g.recordDc;
  DWORD style = PS_GEOMETRIC;
  style |= pen.startCap == LineCapRound ? PS_ENDCAP_ROUND
           : pen.startCap == LineCapSquare ? PS_ENDCAP_SQUARE
                                           : PS_ENDCAP_FLAT;
  style |= pen.join == LineJoinRound ? PS_JOIN_ROUND : pen.join == LineJoinBevel ? PS_JOIN_BEVEL : PS_JOIN_MITER;
  std::vector<DWORD> entries;
  for (double d : dashesInPixels) entries.push_back(DWORD(std::max<LONG>(1, Fixed(d))));
  style |= entries.empty() ? PS_SOLID : PS_USERSTYLE;
  const LOGBRUSH lb{BS_SOLID, Rgb(c), 0};
  HPEN p = ExtCreatePen(style, DWORD(std::max<LONG>(1, Fixed(deviceWidth))), &lb, DWORD(entries.size()),
                        entries.empty() ? nullptr : entries.data());
  if (!p) return GenericError;
  RecordPath(dc, path, g.WorldToDevice());
  HGDIOBJ oldPen = SelectObject(dc, p);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  StrokePath(dc);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(p);
  return Ok;
}

GpStatus RecordClear(GpGraphics& g, ARGB color) {
  if (emfplus::Writer* plus = PlusWriter(g)) {
    plus->Clear(g, color);
    if (!plus->Dual()) return Ok;
  }
  if ((color >> 24) == 0) return Ok;
  RecordScope scope(g);
  HBRUSH b = CreateSolidBrush(Rgb(color));
  const double x = g.recordTarget ? g.recordTarget->originX : 0, y = g.recordTarget ? g.recordTarget->originY : 0;
  const RECT all{Fixed(x), Fixed(y), Fixed(x + g.width), Fixed(y + g.height)};
  FillRect(g.recordDc, &all, b);
  DeleteObject(b);
  return Ok;
}

GpStatus RecordImage(GpGraphics& g, GpBitmap& bitmap, const PointF dst[3], double sx, double sy, double sw,
                     double sh) {
  if (emfplus::Writer* plus = PlusWriter(g)) {
    plus->Image(g, bitmap, dst, RectF{REAL(sx), REAL(sy), REAL(sw), REAL(sh)});
    if (!plus->Dual()) return Ok;
  }
  RecordScope scope(g);
  HDC dc = g.recordDc;
  // Image pixels -> world -> device, set as the recording transform.
  cairo_matrix_t toWorld;
  cairo_matrix_init(&toWorld, (dst[1].X - dst[0].X) / sw, (dst[1].Y - dst[0].Y) / sw, (dst[2].X - dst[0].X) / sh,
                    (dst[2].Y - dst[0].Y) / sh, dst[0].X, dst[0].Y);
  const cairo_matrix_t m = Combined(toWorld, g.WorldToDevice());
  const XFORM xf{float(m.xx), float(m.yx), float(m.xy), float(m.yy), float(m.x0), float(m.y0)};
  SetWorldTransform(dc, &xf);
  std::unique_ptr<GpBitmap> part;
  GpBitmap* source = &bitmap;
  if (sx != 0 || sy != 0 || sw != bitmap.width || sh != bitmap.height) {
    part = NewBitmap(int(std::ceil(sw)), int(std::ceil(sh)), PixelFormat32bppARGB);
    if (!part) return OutOfMemory;
    cairo_surface_t* whole = bitmap.ArgbSurface();
    cairo_t* cr = cairo_create(part->surface);
    cairo_set_source_surface(cr, whole, -std::floor(sx), -std::floor(sy));
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_destroy(whole);
    source = part.get();
  }
  const GpStatus s = RecordPixels(dc, *source, 0, 0, LONG(std::ceil(sw)), LONG(std::ceil(sh)));
  return s;
}

GpStatus RecordText(GpGraphics& g, const GpFont& font, double em, double x, double baseline, const std::string& utf8,
                    const GpBrush& brush) {
  const ARGB c = BrushColor(brush);
  if ((c >> 24) == 0 || utf8.empty()) return Ok;
  RecordScope scope(g);
  HDC dc = g.recordDc;
  // World units in sixteenths, so that small em sizes keep their precision.
  cairo_matrix_t fixedToWorld;
  cairo_matrix_init_scale(&fixedToWorld, 1 / kFixed, 1 / kFixed);
  const cairo_matrix_t m = Combined(fixedToWorld, g.WorldToDevice());
  const XFORM xf{float(m.xx), float(m.yx), float(m.xy), float(m.yy), float(m.x0), float(m.y0)};
  SetWorldTransform(dc, &xf);
  LOGFONTW lf{};
  lf.lfHeight = -Fixed(em);
  lf.lfWeight = (font.style & FontStyleBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (font.style & FontStyleItalic) ? 1 : 0;
  lf.lfUnderline = (font.style & FontStyleUnderline) ? 1 : 0;
  lf.lfStrikeOut = (font.style & FontStyleStrikeout) ? 1 : 0;
  const std::u16string face = mv::Utf8ToUtf16(font.family);
  std::copy_n(face.begin(), std::min<size_t>(face.size(), LF_FACESIZE - 1), lf.lfFaceName);
  HFONT f = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(dc, f);
  SetTextAlign(dc, TA_BASELINE | TA_LEFT);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, Rgb(c));
  const std::u16string text = mv::Utf8ToUtf16(utf8);
  ExtTextOutW(dc, Fixed(x), Fixed(baseline), 0, nullptr, text.c_str(), UINT(text.size()), nullptr);
  SelectObject(dc, old);
  DeleteObject(f);
  return Ok;
}

}  // namespace mv::gp

// ---- Recording metafiles -----------------------------------------------------

GpStatus GdipRecordMetafileI(HDC reference, Gdiplus::EmfType type, const GpRect* frame, Gdiplus::MetafileFrameUnit unit,
                             const WCHAR* description, GpMetafile** metafile) {
  if (!reference || !frame || !metafile || frame->Width <= 0 || frame->Height <= 0) return InvalidParameter;
  if (type < EmfTypeEmfOnly || type > EmfTypeEmfPlusDual) return InvalidParameter;
  // Reference pixels per millimetre, as the metafile header will state them.
  const int horzRes = GetDeviceCaps(reference, HORZRES), vertRes = GetDeviceCaps(reference, VERTRES);
  const int horzSize = GetDeviceCaps(reference, HORZSIZE), vertSize = GetDeviceCaps(reference, VERTSIZE);
  const int dpi = GetDeviceCaps(reference, LOGPIXELSX);
  if (horzRes <= 0 || vertRes <= 0 || horzSize <= 0 || vertSize <= 0 || dpi <= 0) return InvalidParameter;
  const double pxPerMmX = double(horzRes) / horzSize, pxPerMmY = double(vertRes) / vertSize;
  double mmPerUnit;
  switch (unit) {
    case MetafileFrameUnitPixel: mmPerUnit = 0; break;
    case MetafileFrameUnitPoint: mmPerUnit = 25.4 / 72; break;
    case MetafileFrameUnitInch: mmPerUnit = 25.4; break;
    case MetafileFrameUnitDocument: mmPerUnit = 25.4 / 300; break;
    case MetafileFrameUnitMillimeter: mmPerUnit = 1; break;
    case MetafileFrameUnitGdi: mmPerUnit = 0.01; break;
    default: return InvalidParameter;
  }
  auto toHundredths = [&](double v, double pxPerMm) { return mmPerUnit == 0 ? v / pxPerMm * 100 : v * mmPerUnit * 100; };
  const RECT hundredths{LONG(std::lround(toHundredths(frame->X, pxPerMmX))),
                        LONG(std::lround(toHundredths(frame->Y, pxPerMmY))),
                        LONG(std::lround(toHundredths(double(frame->X) + frame->Width, pxPerMmX))),
                        LONG(std::lround(toHundredths(double(frame->Y) + frame->Height, pxPerMmY)))};
  HDC dc = CreateEnhMetaFileW(reference, nullptr, &hundredths, description);
  if (!dc) return GenericError;
  auto m = std::make_unique<GpMetafile>();
  m->recordDc = dc;
  m->recordDpi = dpi;
  m->width = std::max(1, int(std::lround((hundredths.right - hundredths.left) / 100.0 * pxPerMmX)));
  m->height = std::max(1, int(std::lround((hundredths.bottom - hundredths.top) / 100.0 * pxPerMmY)));
  m->originX = frame->X * (mmPerUnit == 0 ? 1.0 : mmPerUnit * pxPerMmX);
  m->originY = frame->Y * (mmPerUnit == 0 ? 1.0 : mmPerUnit * pxPerMmY);
  m->frameWidthMm = (hundredths.right - hundredths.left) / 100.0;
  m->frameHeightMm = (hundredths.bottom - hundredths.top) / 100.0;
  if (type != EmfTypeEmfOnly) {
    const int dpiY = GetDeviceCaps(reference, LOGPIXELSY);
    m->plus = std::make_unique<mv::gp::emfplus::Writer>(dc, type == EmfTypeEmfPlusDual, float(dpi),
                                                         float(dpiY > 0 ? dpiY : dpi));
  }
  *metafile = m.release();
  return Ok;
}
