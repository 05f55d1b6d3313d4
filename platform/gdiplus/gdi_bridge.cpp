// Graphics on device contexts, borrowed device contexts, region handles and
// fonts from device contexts.
#include "platform/gdiplus/gdiplus_gdi.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/byte_stream.h"
#include "platform/gdi/emf.h"
#include "platform/gdi/emf_internal.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_cairo.h"
#include "platform/gdiplus/emfplus.h"
#include "platform/gdiplus/gdiplus_internal.h"

using namespace Gdiplus;

GpStatus GdipCreateFromHDC(HDC dc, GpGraphics** graphics) {
  if (!dc || !graphics) return InvalidParameter;
  if (GetObjectType(dc) == DWORD(OBJ_ENHMETADC)) return mv::gp::NewRecordingGraphics(dc, graphics);
  cairo_surface_t* surface = mv::GetDCSurface(dc);
  if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return OutOfMemory;
  const cairo_surface_type_t type = cairo_surface_get_type(surface);
  const bool raster = type == CAIRO_SURFACE_TYPE_IMAGE;
  if (!raster && type != CAIRO_SURFACE_TYPE_PDF && type != CAIRO_SURFACE_TYPE_PS) return OutOfMemory;
  auto g = std::make_unique<GpGraphics>();
  g->surface = cairo_surface_reference(surface);
  g->cr = cairo_create(surface);
  if (cairo_status(g->cr) != CAIRO_STATUS_SUCCESS) return OutOfMemory;
  const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
  if (dpiX > 0) g->dpiX = float(dpiX);
  if (dpiY > 0) g->dpiY = float(dpiY);
  if (raster) {
    g->width = cairo_image_surface_get_width(surface);
    g->height = cairo_image_surface_get_height(surface);
  } else {
    g->width = std::max(1, GetDeviceCaps(dc, HORZRES));
    g->height = std::max(1, GetDeviceCaps(dc, VERTRES));
    if (GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER && dpiX > 0 && dpiY > 0) {
      g->printer = true;
      // Printer dots on the page: points = (dots + printable offset) * 72 / dpi.
      cairo_matrix_init_scale(&g->base, 72.0 / dpiX, 72.0 / dpiY);
      cairo_matrix_translate(&g->base, GetDeviceCaps(dc, PHYSICALOFFSETX), GetDeviceCaps(dc, PHYSICALOFFSETY));
    }
  }
  g->sourceDc = dc;
  HRGN clip = CreateRectRgn(0, 0, 0, 0);
  RECT box{};
  if (clip && GetClipRgn(dc, clip) == 1 && GetRgnBox(clip, &box) != ERROR) {
    g->state.clip = mv::gp::MakeRegion(
        mv::gp::RectanglePath(box.left, box.top, double(box.right) - box.left, double(box.bottom) - box.top));
  }
  if (clip) DeleteObject(clip);
  *graphics = g.release();
  return Ok;
}

GpStatus GdipGetDC(GpGraphics* graphics, HDC* dc) {
  if (!graphics || !dc) return InvalidParameter;
  if (graphics->lentDc) return ObjectBusy;
  cairo_surface_flush(graphics->surface);
  HDC lent = graphics->sourceDc;
  if (!lent) {
    lent = mv::CreateDCForCairoSurface(graphics->surface, int(std::lround(graphics->dpiX)));
    if (!lent) return OutOfMemory;
    graphics->ownsLentDc = true;
  }
  graphics->lentDc = lent;
  if (auto* plus = mv::gp::PlusWriter(*graphics)) plus->GetDC(*graphics);
  *dc = lent;
  return Ok;
}

GpStatus GdipReleaseDC(GpGraphics* graphics, HDC dc) {
  if (!graphics || !dc) return InvalidParameter;
  if (dc != graphics->lentDc) return InvalidParameter;
  if (graphics->ownsLentDc) DeleteDC(dc);
  graphics->lentDc = nullptr;
  graphics->ownsLentDc = false;
  cairo_surface_mark_dirty(graphics->surface);
  return Ok;
}

void mv::gp::DropLentDc(GpGraphics& graphics) {
  if (graphics.lentDc && graphics.ownsLentDc) DeleteDC(graphics.lentDc);
  graphics.lentDc = nullptr;
  graphics.ownsLentDc = false;
}

// The region tree as a region handle, combining handles with the same modes.
HRGN mv::gp::RegionToHrgn(const mv::gp::RegionPtr& r) {
  using K = mv::gp::RegionNode;
  switch (r->kind) {
    case K::Empty: return CreateRectRgn(0, 0, 0, 0);
    case K::Infinite: return CreateRectRgn(-4194304, -4194304, 4194304, 4194304);
    case K::Shape: {
      const mv::gp::PathData flat = mv::gp::Flattened(r->shape, nullptr, 0.25);
      std::vector<POINT> points;
      std::vector<INT> counts;
      for (size_t i = 0; i < flat.points.size(); ++i) {
        if ((flat.types[i] & PathPointTypePathTypeMask) == PathPointTypeStart) counts.push_back(0);
        const double x = std::clamp<double>(std::lround(flat.points[i].X), -4194304.0, 4194304.0);
        const double y = std::clamp<double>(std::lround(flat.points[i].Y), -4194304.0, 4194304.0);
        points.push_back({LONG(x), LONG(y)});
        ++counts.back();
      }
      if (points.empty()) return CreateRectRgn(0, 0, 0, 0);
      return CreatePolyPolygonRgn(points.data(), counts.data(), int(counts.size()),
                                  r->shape.fillMode == FillModeWinding ? WINDING : ALTERNATE);
    }
    case K::Combine: break;
  }
  HRGN a = RegionToHrgn(r->left);
  HRGN b = RegionToHrgn(r->right);
  if (!a || !b) {
    if (a) DeleteObject(a);
    if (b) DeleteObject(b);
    return nullptr;
  }
  int mode = RGN_COPY;
  switch (r->op) {
    case CombineModeIntersect: mode = RGN_AND; break;
    case CombineModeUnion: mode = RGN_OR; break;
    case CombineModeXor: mode = RGN_XOR; break;
    case CombineModeExclude: mode = RGN_DIFF; break;
    case CombineModeComplement: std::swap(a, b); mode = RGN_DIFF; break;
    default: break;
  }
  const int result = mode == RGN_COPY ? CombineRgn(a, b, nullptr, RGN_COPY) : CombineRgn(a, a, b, mode);
  DeleteObject(b);
  if (result == ERROR) {
    DeleteObject(a);
    return nullptr;
  }
  return a;
}

GpStatus GdipGetRegionHRgn(GpRegion* region, GpGraphics* graphics, HRGN* hrgn) {
  if (!region || !hrgn) return InvalidParameter;
  if (region->node->kind == mv::gp::RegionNode::Infinite) {
    *hrgn = nullptr;
    return Ok;
  }
  const mv::gp::RegionPtr device =
      graphics ? mv::gp::TransformedRegion(region->node, graphics->WorldToDevice()) : region->node;
  *hrgn = mv::gp::RegionToHrgn(device);
  return *hrgn ? Ok : OutOfMemory;
}

GpStatus GdipCreateFontFromLogfontW(HDC, const LOGFONTW* logfont, GpFont** font) {
  if (!logfont || !font) return InvalidParameter;
  std::u16string face;
  for (int i = 0; i < LF_FACESIZE && logfont->lfFaceName[i]; ++i) face += logfont->lfFaceName[i];
  auto f = std::make_unique<GpFont>();
  f->family = face.empty() ? std::string("sans-serif") : mv::gp::Utf8(face.c_str(), int(face.size()));
  f->style = (logfont->lfWeight >= FW_SEMIBOLD ? FontStyleBold : 0) | (logfont->lfItalic ? FontStyleItalic : 0) |
             (logfont->lfUnderline ? FontStyleUnderline : 0) | (logfont->lfStrikeOut ? FontStyleStrikeout : 0);
  f->unit = UnitPixel;
  double em = logfont->lfHeight == 0 ? 16.0 : std::fabs(double(logfont->lfHeight));
  if (logfont->lfHeight > 0) {
    // A cell height: the em is the part of it that ascent plus descent take.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* cr = cairo_create(s);
    cairo_select_font_face(cr, f->family.c_str(), CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    // A large size keeps metric hinting from rounding the ratio.
    cairo_set_font_size(cr, 1000.0);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_font_extents_t fe;
    cairo_font_extents(cr, &fe);
    if (fe.ascent + fe.descent > 0) em *= 1000.0 / (fe.ascent + fe.descent);
    cairo_destroy(cr);
    cairo_surface_destroy(s);
  }
  f->size = float(em);
  *font = f.release();
  return Ok;
}

GpStatus GdipCreateFontFromDC(HDC dc, GpFont** font) {
  if (!dc || !font) return InvalidParameter;
  HGDIOBJ current = GetCurrentObject(dc, OBJ_FONT);
  LOGFONTW lf{};
  if (!current || GetObjectW(current, sizeof lf, &lf) != int(sizeof lf)) return InvalidParameter;
  return GdipCreateFontFromLogfontW(dc, &lf, font);
}

GpStatus GdipCreateBitmapFromHBITMAP(HBITMAP bitmap, HPALETTE, GpBitmap** out) {
  if (!bitmap || !out) return InvalidParameter;
  mv::DibPixels px;
  if (!mv::GetDibSectionPixels(bitmap, &px) || !px.topRow || px.width <= 0 || px.height <= 0)
    return InvalidParameter;
  const bool mono = px.format == mv::PixelFormat::kMono1;
  GpBitmap* b = nullptr;
  GpStatus s = GdipCreateBitmapFromScan0(px.width, px.height, px.rowStride,
                                         mono ? PixelFormat1bppIndexed : PixelFormat32bppRGB, px.topRow, &b);
  if (s != Ok) return s;
  if (mono) {
    for (int i = 0; i < 2; ++i) {
      const RGBQUAD& q = px.palette[i];
      b->palette[size_t(i)] = 0xFF000000u | (ARGB(q.rgbRed) << 16) | (ARGB(q.rgbGreen) << 8) | q.rgbBlue;
    }
  }
  *out = b;
  return Ok;
}

// ---- Metafiles ---------------------------------------------------------------

GpMetafile::GpMetafile(const GpMetafile& other)
    : GpImage(),
      emf(other.emf ? CopyEnhMetaFileW(other.emf, nullptr) : nullptr),
      ownsEmf(emf != nullptr),
      width(other.width),
      height(other.height),
      frameWidthMm(other.frameWidthMm),
      frameHeightMm(other.frameHeightMm) {}

GpMetafile::~GpMetafile() {
  if (recorder) recorder->recordTarget = nullptr;
  if (recordDc) mv::gp::FinishRecording(*this);
  if (emf && ownsEmf) DeleteEnhMetaFile(emf);
}

GpStatus GdipCreateMetafileFromEmf(HENHMETAFILE emf, BOOL deleteEmf, GpMetafile** metafile) {
  if (!emf || !metafile) return InvalidParameter;
  ENHMETAHEADER header{};
  if (GetEnhMetaFileHeader(emf, sizeof header, &header) == 0) return InvalidParameter;
  auto m = std::make_unique<GpMetafile>();
  m->emf = emf;
  m->ownsEmf = deleteEmf != 0;
  // Bounds are inclusive at both ends.
  m->width = std::max(0, int(std::min<long long>(INT_MAX, 1LL + header.rclBounds.right - header.rclBounds.left)));
  m->height = std::max(0, int(std::min<long long>(INT_MAX, 1LL + header.rclBounds.bottom - header.rclBounds.top)));
  m->frameWidthMm = (double(header.rclFrame.right) - header.rclFrame.left) / 100.0;
  m->frameHeightMm = (double(header.rclFrame.bottom) - header.rclFrame.top) / 100.0;
  *metafile = m.release();
  return Ok;
}

GpStatus GdipGetHemfFromMetafile(GpMetafile* metafile, HENHMETAFILE* emf) {
  if (!metafile || !emf) return InvalidParameter;
  if (metafile->recorder) return WrongState;  // delete the recording graphics first
  if (metafile->recordDc) mv::gp::FinishRecording(*metafile);
  if (!metafile->emf) return InvalidParameter;
  *emf = metafile->emf;
  metafile->emf = nullptr;  // the caller owns it now; the object draws nothing more
  metafile->ownsEmf = false;
  return Ok;
}

namespace {

// Whether the picture holds EMF+ records: they start right after its header.
bool HasEmfPlus(HENHMETAFILE emf) {
  std::vector<BYTE> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  if (bytes.size() < 8 || GetEnhMetaFileBits(emf, UINT(bytes.size()), bytes.data()) != bytes.size()) return false;
  mv::LeReader in(bytes);
  in.U32();
  const std::uint32_t headerSize = in.U32();
  if (!in.Ok() || headerSize > bytes.size() - 16) return false;
  in.Seek(headerSize);
  const std::uint32_t type = in.U32();
  in.U32();
  in.U32();
  const std::uint32_t id = in.U32();
  return in.Ok() && type == mv::gdi::EMR_GDICOMMENT && id == mv::gp::emfplus::kCommentId;
}

// A picture of GDI records drawn into a recording graphics: its records
// cannot be replayed into the recording context (the player's mapping of
// the picture onto its rectangle is not something the recorder writes), so
// it is drawn into a bitmap at device resolution and recorded as an image.
GpStatus DrawRasterized(GpGraphics& graphics, const GpMetafile& metafile, const PointF dst[3]) {
  using namespace mv::gp;
  const cairo_matrix_t toDevice = graphics.WorldToDevice();
  const PathData corners = {{dst[0], dst[1], {dst[1].X + dst[2].X - dst[0].X, dst[1].Y + dst[2].Y - dst[0].Y}, dst[2]},
                            {0, 1, 1, 1},
                            FillModeAlternate};
  double b[4];
  if (!PointBounds(corners, &toDevice, b)) return Ok;
  const int x0 = int(std::floor(std::max(b[0], 0.0))), y0 = int(std::floor(std::max(b[1], 0.0)));
  const int x1 = int(std::ceil(std::min(b[2], double(graphics.width))));
  const int y1 = int(std::ceil(std::min(b[3], double(graphics.height))));
  if (x1 <= x0 || y1 <= y0) return Ok;
  GpBitmap* made = nullptr;
  GpStatus s = GdipCreateBitmapFromScan0(x1 - x0, y1 - y0, 0, Gdiplus::PixelFormat32bppARGB, nullptr, &made);
  if (s != Ok) return s;
  const std::unique_ptr<GpBitmap> pixels(made);
  GpGraphics* painter = nullptr;
  s = GdipGetImageGraphicsContext(pixels.get(), &painter);
  if (s != Ok) return s;
  cairo_matrix_t shift;
  cairo_matrix_init_translate(&shift, -x0, -y0);
  painter->state.world = Combined(toDevice, shift);
  painter->state.pageUnit = UnitPixel;
  painter->state.smoothing = graphics.state.smoothing;
  painter->dpiX = graphics.dpiX;
  painter->dpiY = graphics.dpiY;
  s = DrawMetafile(*painter, metafile, dst);
  (void)GdipDeleteGraphics(painter);
  cairo_matrix_t back = toDevice;
  if (cairo_matrix_invert(&back) != CAIRO_STATUS_SUCCESS) return s;
  PointF at[3];
  const double device[3][2] = {{double(x0), double(y0)}, {double(x1), double(y0)}, {double(x0), double(y1)}};
  for (int i = 0; i < 3; ++i) {
    double x = device[i][0], y = device[i][1];
    cairo_matrix_transform_point(&back, &x, &y);
    at[i] = {REAL(x), REAL(y)};
  }
  const GpStatus drawn = DrawImageOnto(&graphics, pixels.get(), at, 0, 0, x1 - x0, y1 - y0);
  return s != Ok ? s : drawn;
}

}  // namespace

GpStatus mv::gp::DrawMetafile(GpGraphics& graphics, const GpMetafile& metafile, const PointF dst[3],
                              mv::EmfPlayReport* report) {
  if (!metafile.emf) return InvalidParameter;
  if (graphics.recordDc && !HasEmfPlus(metafile.emf)) return DrawRasterized(graphics, metafile, dst);
  double frame[4];
  if (!GetEnhMetaFileFramePixels(metafile.emf, frame)) return GenericError;
  // The picture's frame onto the parallelogram, in world coordinates.
  cairo_matrix_t unitToWorld, frameToUnit;
  cairo_matrix_init(&unitToWorld, dst[1].X - dst[0].X, dst[1].Y - dst[0].Y, dst[2].X - dst[0].X, dst[2].Y - dst[0].Y,
                    dst[0].X, dst[0].Y);
  cairo_matrix_init(&frameToUnit, 1 / frame[2], 0, 0, 1 / frame[3], -frame[0] / frame[2], -frame[1] / frame[3]);
  const cairo_matrix_t pictureToWorld = Combined(frameToUnit, unitToWorld);
  // The GDI records play into a fixed rectangle that the world transform
  // carries onto the parallelogram; the large side keeps the integer
  // rectangle precise.
  constexpr double kSide = 1 << 16;
  cairo_matrix_t sideToUnit;
  cairo_matrix_init_scale(&sideToUnit, 1 / kSide, 1 / kSide);
  const cairo_matrix_t m = Combined(Combined(sideToUnit, unitToWorld), graphics.WorldToDevice());
  if (!IsInvertible(m)) return Ok;  // a flat parallelogram shows nothing
  cairo_surface_flush(graphics.surface);
  HDC dc = graphics.sourceDc;
  const bool borrowed = dc == nullptr;
  if (borrowed) dc = mv::CreateDCForCairoSurface(graphics.surface, int(std::lround(graphics.dpiX)));
  if (!dc) return OutOfMemory;
  // EMF+ records draw through the graphics, and the GDI records they
  // stand for are skipped; a picture without them plays as GDI only.
  emfplus::Player plus(graphics, pictureToWorld, frame);
  plus.OpenGdiSection();
  const int saved = SaveDC(dc);
  SetMapMode(dc, MM_TEXT);
  SetWindowOrgEx(dc, 0, 0, nullptr);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetGraphicsMode(dc, GM_ADVANCED);
  const XFORM xf{float(m.xx), float(m.yx), float(m.xy), float(m.yy), float(m.x0), float(m.y0)};
  SetWorldTransform(dc, &xf);
  if (graphics.state.clip) {
    HRGN clip = RegionToHrgn(graphics.state.clip);
    if (clip) {
      ExtSelectClipRgn(dc, clip, RGN_AND);
      DeleteObject(clip);
    }
  }
  const RECT rect{0, 0, LONG(kSide), LONG(kSide)};
  mv::EmfPlayReport local;
  if (!report) report = &local;
  bool played = mv::PlayEnhMetaFileFiltered(
      dc, metafile.emf, &rect,
      [&plus](std::uint32_t type, std::span<const std::uint8_t> record) { return plus.Filter(type, record); }, report);
  report->recordsPlayed += plus.RecordsPlayed();
  report->problems.insert(report->problems.end(), plus.Problems().begin(), plus.Problems().end());
  played = played && plus.Problems().empty();
  plus.OpenGdiSection();
  RestoreDC(dc, saved);
  if (borrowed) DeleteDC(dc);
  cairo_surface_mark_dirty(graphics.surface);
  return played ? Ok : GenericError;
}
