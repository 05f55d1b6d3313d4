// Block transfers through one ternary raster-operation evaluator: for every
// destination pixel the pattern (P), source (S) and destination (D) values
// are combined bitwise by the operation's index byte,
// result bit = index >> (P << 2 | S << 1 | D) & 1. A 1-bit source drawn on
// colour takes the destination's text colour for 0 and background colour for
// 1; a colour source drawn on 1 bit gives 1 where it equals the source
// context's background colour. Also the DIB conversions.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/gdi/emf_internal.h"
#include "platform/gdi/gdi_paint.h"

namespace mv::gdi {
namespace {

struct Source {
  const Target* target = nullptr;  // null: the operation has no source
  COLORREF bkColor = 0xFFFFFF;     // source context's background (colour to mono)
  bool dibPalette = false;         // a 1-bit source with its own colour table
  double x0 = 0, y0 = 0;           // source rectangle in source pixels
  double sx = 1, sy = 1;           // source pixels per destination pixel (signed)
  std::optional<Xform> affine;     // rotated destinations: device pixel centre -> source point
};

bool UsesSource(unsigned index) { return ((index >> 2) & 0x33) != (index & 0x33); }
bool UsesPattern(unsigned index) { return ((index >> 4) & 0x0F) != (index & 0x0F); }
bool UsesDest(unsigned index) { return ((index >> 1) & 0x55) != (index & 0x55); }

// Value of a source pixel in the destination's format.
std::uint32_t ConvertSource(const Target& src, std::uint32_t v, const Target& dst, const Source& s,
                            std::uint32_t dstText, std::uint32_t dstBk) {
  const bool ownPalette = s.dibPalette || src.ownPalette;
  if (src.format == dst.format) {
    if (src.format == PixelFormat::kMono1 && ownPalette) return dst.FromColor(src.ToColor(v));
    return v;
  }
  if (src.format == PixelFormat::kMono1) {
    if (ownPalette) return dst.FromColor(src.ToColor(v));
    return (v & 1) ? dstBk : dstText;
  }
  // Colour to mono: 1 where the pixel equals the source background colour.
  return src.ToColor(v) == (s.bkColor & 0xFFFFFF) ? 0xFFFFFFFFu : 0u;
}

// The source pixel index of a position; beyond the int range it stays just
// outside the source (-1 or INT_MAX), which the callers skip.
int SourceIndex(double position) {
  const double index = std::floor(position);
  if (!(index >= -1.0)) return -1;
  return index >= double(INT_MAX) ? INT_MAX : int(index);
}

// The evaluator. rect is in destination device pixels; mask (optional, 1-bit)
// chooses between the foreground and background index per pixel.
void Evaluate(DC& dst, RECT rect, const Source& src, unsigned fore, unsigned back,
              const Target* mask, POINT maskOrg, const Region* shape = nullptr) {
  Device* dev = dst.Dev();
  if (!dev || !dev->Raster()) return;
  const Target& t = *dev->Raster();
  Region area(rect);
  if (shape) area.Intersect(*shape);
  area.Intersect(Region(RECT{0, 0, t.width, t.height}));
  if (dst.st.clip) area.Intersect(*dst.st.clip);
  if (area.Empty()) return;

  const Paint brush = dst.BrushPaint(dst.st.brush);
  const PaintSampler pattern(t, brush);
  const std::uint32_t dstText = t.FromColor(dst.st.textColor), dstBk = t.FromColor(dst.st.bkColor);
  const bool needS = UsesSource(fore) || (mask && UsesSource(back));
  const bool needP = UsesPattern(fore) || (mask && UsesPattern(back));

  // Read the source through a private copy when it shares the destination's
  // pixels, so overlapping copies read the original.
  Target srcT;
  std::vector<std::uint8_t> copy;
  if (needS && src.target) {
    srcT = *src.target;
    if (srcT.top == t.top) {
      const size_t rowBytes = size_t(std::abs(srcT.stride));
      copy.resize(rowBytes * size_t(srcT.height));
      for (int y = 0; y < srcT.height; ++y) {
        std::memcpy(copy.data() + size_t(y) * rowBytes, srcT.top + std::ptrdiff_t(y) * srcT.stride, rowBytes);
      }
      srcT.top = copy.data();
      srcT.stride = int(rowBytes);
    }
  }

  const bool needD = UsesDest(fore) || (mask && UsesDest(back));
  const bool haveS = needS && src.target;
  // Source column and row of every destination column and row that is
  // painted: only the area's box, however far the rectangle reaches.
  const RECT box = area.Box();
  std::vector<int> srcX, srcY;
  if (haveS && !src.affine) {
    srcX.resize(size_t(box.right - box.left));
    srcY.resize(size_t(box.bottom - box.top));
    const double offX = double(box.left) - rect.left, offY = double(box.top) - rect.top;
    for (size_t i = 0; i < srcX.size(); ++i) srcX[i] = SourceIndex(src.x0 + (offX + double(i) + 0.5) * src.sx);
    for (size_t i = 0; i < srcY.size(); ++i) srcY[i] = SourceIndex(src.y0 + (offY + double(i) + 0.5) * src.sy);
  }
  const bool sameFormat32 = haveS && srcT.format == PixelFormat::kBgra32 && t.format == PixelFormat::kBgra32;
  // A plain 1-bit source on 32 bits (image lists, toolbar masks): each bit
  // picks one of the two destination colours, so skip the general pixel
  // conversion; without a destination term the result is one of two values.
  const bool monoOn32 = haveS && !mask && !needP && srcT.format == PixelFormat::kMono1 &&
                        t.format == PixelFormat::kBgra32 && !src.dibPalette && !srcT.ownPalette;
  const std::uint32_t monoOut[2] = {Rop3(fore, 0, dstText, 0), Rop3(fore, 0, dstBk, 0)};
  if (src.affine) {
    // Rotated or sheared destination: every pixel centre maps back into the
    // source on its own.
    int n = 0;
    const pixman_box32_t* boxes = area.Rects(&n);
    for (int b = 0; b < n; ++b) {
      for (int y = boxes[b].y1; y < boxes[b].y2; ++y) {
        for (int x = boxes[b].x1; x < boxes[b].x2; ++x) {
          std::uint32_t s = 0;
          if (haveS) {
            const DPoint sp = src.affine->Apply(x + 0.5, y + 0.5);
            const double fx = std::floor(sp.x), fy = std::floor(sp.y);
            if (!(fx >= 0 && fy >= 0 && fx < srcT.width && fy < srcT.height)) continue;
            s = ConvertSource(srcT, srcT.Get(int(fx), int(fy)), t, src, dstText, dstBk);
          }
          std::uint32_t p = 0;
          if (needP) pattern.At(x, y, &p, true);
          t.Set(x, y, Rop3(fore, p, s, needD ? t.Get(x, y) : 0));
        }
      }
    }
    return;
  }
  int n = 0;
  const pixman_box32_t* boxes = area.Rects(&n);
  for (int b = 0; b < n; ++b) {
    for (int y = boxes[b].y1; y < boxes[b].y2; ++y) {
      const int sy = haveS ? srcY[size_t(y - box.top)] : 0;
      if (haveS && (sy < 0 || sy >= srcT.height)) continue;
      // Straight copies of whole rows between 32-bit surfaces.
      if (sameFormat32 && !mask && fore == 0xCC && src.sx == 1) {
        const int sx0 = srcX[size_t(boxes[b].x1 - box.left)];
        int x0 = boxes[b].x1, x1 = boxes[b].x2;
        int from = sx0;
        if (from < 0) { x0 -= from; from = 0; }
        x1 = std::min(x1, x0 + (srcT.width - from));
        if (x1 > x0) std::memcpy(t.Row32(y) + x0, srcT.Row32(sy) + from, size_t(x1 - x0) * 4);
        continue;
      }
      if (monoOn32) {
        const std::uint8_t* bits = srcT.top + std::ptrdiff_t(sy) * srcT.stride;
        std::uint32_t* row = t.Row32(y);
        for (int x = boxes[b].x1; x < boxes[b].x2; ++x) {
          const int sxp = srcX[size_t(x - box.left)];
          if (sxp < 0 || sxp >= srcT.width) continue;
          const unsigned bit = (bits[sxp >> 3] >> (7 - (sxp & 7))) & 1u;
          row[x] = needD ? Rop3(fore, 0, bit ? dstBk : dstText, row[x]) : monoOut[bit];
        }
        continue;
      }
      for (int x = boxes[b].x1; x < boxes[b].x2; ++x) {
        unsigned index = fore;
        if (mask) {
          const int mx = maskOrg.x + (x - rect.left), my = maskOrg.y + (y - rect.top);
          if (mx >= 0 && my >= 0 && mx < mask->width && my < mask->height && !(mask->Get(mx, my) & 1)) {
            index = back;
          }
        }
        std::uint32_t s = 0;
        if (haveS) {
          const int sxp = srcX[size_t(x - box.left)];
          if (sxp < 0 || sxp >= srcT.width) continue;
          s = sameFormat32 ? srcT.Row32(sy)[sxp] : ConvertSource(srcT, srcT.Get(sxp, sy), t, src, dstText, dstBk);
        }
        std::uint32_t p = 0;
        if (needP) pattern.At(x, y, &p, true);
        if (t.format == PixelFormat::kBgra32) {
          std::uint32_t& px = t.Row32(y)[x];
          px = Rop3(index, p, s, needD ? px : 0);
        } else {
          t.Set(x, y, Rop3(index, p, s, needD ? t.Get(x, y) : 0));
        }
      }
    }
  }
}

// Destination rectangle in device pixels plus the mirroring it implies.
bool DeviceRect(const DC& dc, int x, int y, int w, int h, RECT* out, bool* flipX, bool* flipY) {
  const Xform xf = dc.Full();
  DPoint a = xf.Apply(x, y), b = xf.Apply(double(x) + w, double(y) + h);
  *flipX = b.x < a.x;
  *flipY = b.y < a.y;
  // A negative extent runs from the start pixel backwards, start included.
  if (*flipX) { a.x += 1; b.x += 1; }
  if (*flipY) { a.y += 1; b.y += 1; }
  *out = RECT{ClampLong(std::min(a.x, b.x)), ClampLong(std::min(a.y, b.y)), ClampLong(std::max(a.x, b.x)),
              ClampLong(std::max(a.y, b.y))};
  return out->right > out->left && out->bottom > out->top;
}

// Draws a source image on a vector device (SRCCOPY semantics only) over the
// destination figure; toSource maps device points to source pixels.
void VectorImage(DC& dst, const Figure& figure, const Target& src, const Xform& toSource) {
  Device* dev = dst.Dev();
  if (!dev || !dev->Vector()) return;
  cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, src.width, src.height);
  if (cairo_surface_status(img) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(img);
    return;
  }
  cairo_surface_flush(img);
  std::uint8_t* data = cairo_image_surface_get_data(img);
  const int stride = cairo_image_surface_get_stride(img);
  for (int y = 0; y < src.height; ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(data + std::ptrdiff_t(y) * stride);
    for (int x = 0; x < src.width; ++x) {
      const COLORREF c = src.ToColor(src.Get(x, y));
      row[x] = 0xFF000000u | (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) | GetBValue(c);
    }
  }
  cairo_surface_mark_dirty(img);
  cairo_t* cr = dev->Vector();
  cairo_save(cr);
  if (dst.st.clip) {
    int n = 0;
    const pixman_box32_t* b = dst.st.clip->Rects(&n);
    for (int i = 0; i < n; ++i) cairo_rectangle(cr, b[i].x1, b[i].y1, b[i].x2 - b[i].x1, b[i].y2 - b[i].y1);
    cairo_clip(cr);
  }
  cairo_pattern_t* pat = cairo_pattern_create_for_surface(img);
  cairo_matrix_t m;
  cairo_matrix_init(&m, toSource.m11, toSource.m12, toSource.m21, toSource.m22, toSource.dx, toSource.dy);
  cairo_pattern_set_matrix(pat, &m);
  cairo_pattern_set_filter(pat, CAIRO_FILTER_NEAREST);
  cairo_set_source(cr, pat);
  cairo_move_to(cr, figure.points[0].x, figure.points[0].y);
  for (size_t i = 1; i < figure.points.size(); ++i) cairo_line_to(cr, figure.points[i].x, figure.points[i].y);
  cairo_close_path(cr);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_pattern_destroy(pat);
  cairo_surface_destroy(img);
}

BOOL StretchCore(DC& dst, int x, int y, int w, int h, const Target* srcT, COLORREF srcBk,
                 bool dibPalette, double xs, double ys, double ws, double hs, DWORD rop) {
  RECT rect;
  bool fx, fy;
  const bool rotated = !dst.Full().IsScaleTranslate();
  if (!DeviceRect(dst, x, y, w, h, &rect, &fx, &fy) && !rotated) return TRUE;
  const unsigned index = (rop >> 16) & 0xFF;
  const double xs0 = xs, ys0 = ys, ws0 = ws, hs0 = hs;  // as given, before mirroring is folded in
  Source s;
  s.target = srcT;
  s.bkColor = srcBk;
  s.dibPalette = dibPalette;
  if (srcT) {
    if (ws < 0) { xs += ws; ws = -ws; fx = !fx; }
    if (hs < 0) { ys += hs; hs = -hs; fy = !fy; }
    const double dw = rect.right - rect.left, dh = rect.bottom - rect.top;
    s.sx = ws / dw * (fx ? -1 : 1);
    s.sy = hs / dh * (fy ? -1 : 1);
    s.x0 = fx ? xs + ws : xs;
    s.y0 = fy ? ys + hs : ys;
  }
  Device* dev = dst.Dev();
  if (!dev) return rec::On(dst) ? TRUE : FALSE;
  // The destination as a device figure and the map from device points back
  // into the source, for rotated destinations and vector devices.
  const Xform full = dst.Full();
  Figure figure;
  figure.points = {full.Apply(x, y), full.Apply(double(x) + w, y), full.Apply(double(x) + w, double(y) + h),
                   full.Apply(x, double(y) + h)};
  figure.closed = true;
  Xform toSource;
  Xform inv;
  const bool invertible = full.Invert(&inv) && w != 0 && h != 0;
  if (invertible) {
    Xform local;  // logical destination -> source pixels
    local.m11 = double(ws0) / w;
    local.m22 = double(hs0) / h;
    local.dx = xs0 - x * local.m11;
    local.dy = ys0 - y * local.m22;
    toSource = inv.Then(local);
  }
  if (dev->Vector()) {
    if (srcT && UsesSource(index)) {
      if (invertible) VectorImage(dst, figure, *srcT, toSource);
    } else {
      Paint p;
      if (index == 0x00 || index == 0xFF) {
        p.type = Paint::Type::kSolid;
        p.color = index ? RGB(255, 255, 255) : 0;
      } else if (index == 0xF0) {
        p = dst.BrushPaint(dst.st.brush);
      }
      DrawState st = dst.Draw();
      st.rop2 = R2_COPYPEN;
      dev->FillRegion(Region(rect), p, st);
    }
    return TRUE;
  }
  if (rotated) {
    if (!invertible) return TRUE;
    s.affine = toSource;
    double l = figure.points[0].x, r = l, t = figure.points[0].y, b = t;
    for (const DPoint& p : figure.points) {
      l = std::min(l, p.x);
      r = std::max(r, p.x);
      t = std::min(t, p.y);
      b = std::max(b, p.y);
    }
    rect = RECT{ClampLong(std::floor(l)), ClampLong(std::floor(t)), ClampLong(std::ceil(r)), ClampLong(std::ceil(b))};
    // Only the device's pixels are scanned: a huge turned image would
    // otherwise be walked row by row far past them.
    if (const std::optional<RECT> device = dst.ClipScanLimit()) {
      rect = RECT{std::max(rect.left, device->left), std::max(rect.top, device->top),
                  std::min(rect.right, device->right), std::min(rect.bottom, device->bottom)};
      if (rect.left >= rect.right || rect.top >= rect.bottom) return TRUE;
    }
    for (DPoint& p : figure.points) {  // sampled at pixel centres
      p.x -= 0.5;
      p.y -= 0.5;
    }
    const Region shape = RegionFromPath({figure}, WINDING, &rect);
    Evaluate(dst, rect, s, index, index, nullptr, POINT{0, 0}, &shape);
    return TRUE;
  }
  Evaluate(dst, rect, s, index, index, nullptr, POINT{0, 0});
  return TRUE;
}

// Decodes DIB rows (top row first) into 0x00RRGGBB values.
bool DecodeDib(const BITMAPINFO* info, const void* bits, std::vector<std::uint32_t>* out, int* w, int* h,
               bool* bottomUp, bool* mono, RGBQUAD pal2[2]) {
  if (!info || !bits) return false;
  const BITMAPINFOHEADER& hd = info->bmiHeader;
  if (hd.biSize < sizeof(BITMAPINFOHEADER) || hd.biWidth <= 0 || hd.biHeight == 0 ||
      hd.biHeight == INT32_MIN || hd.biWidth > (1 << 16) || std::abs(hd.biHeight) > (1 << 16)) {
    return false;
  }
  const int bpp = hd.biBitCount;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return false;
  if (hd.biCompression != BI_RGB && !(hd.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32))) return false;
  *w = hd.biWidth;
  *h = std::abs(hd.biHeight);
  *bottomUp = hd.biHeight > 0;
  *mono = bpp == 1;
  const auto* table = reinterpret_cast<const RGBQUAD*>(reinterpret_cast<const std::uint8_t*>(info) + hd.biSize);
  const int colors = bpp <= 8 ? int(hd.biClrUsed ? std::min<DWORD>(hd.biClrUsed, 1u << bpp) : (1u << bpp)) : 0;
  DWORD masks[3] = {0x7C00, 0x03E0, 0x001F};
  if (bpp == 32) { masks[0] = 0xFF0000; masks[1] = 0xFF00; masks[2] = 0xFF; }
  if (hd.biCompression == BI_BITFIELDS) std::memcpy(masks, table, sizeof(masks));
  if (bpp == 1) {
    pal2[0] = table[0];
    pal2[1] = colors > 1 ? table[1] : table[0];
  }
  const size_t stride = ((size_t(*w) * size_t(bpp) + 31) / 32) * 4;
  const auto* src = static_cast<const std::uint8_t*>(bits);
  out->assign(size_t(*w) * size_t(*h), 0);
  auto channel = [](DWORD v, DWORD m) -> std::uint32_t {
    if (!m) return 0;
    int shift = 0;
    while (!((m >> shift) & 1)) ++shift;
    const DWORD max = m >> shift;
    return std::uint32_t(((v & m) >> shift) * 255 / max);
  };
  for (int row = 0; row < *h; ++row) {
    const std::uint8_t* r = src + stride * size_t(*bottomUp ? *h - 1 - row : row);
    std::uint32_t* o = out->data() + size_t(row) * size_t(*w);
    for (int x = 0; x < *w; ++x) {
      std::uint32_t v = 0;
      if (bpp <= 8) {
        const int idx = bpp == 8 ? r[x] : bpp == 4 ? (r[x / 2] >> (x % 2 ? 0 : 4)) & 0xF : (r[x / 8] >> (7 - x % 8)) & 1;
        if (idx < colors) {
          const RGBQUAD& q = table[idx];
          v = (std::uint32_t(q.rgbRed) << 16) | (std::uint32_t(q.rgbGreen) << 8) | q.rgbBlue;
        }
        if (bpp == 1) v |= std::uint32_t(idx) << 24;  // keeps the index for 1-bit targets
      } else if (bpp == 24) {
        v = (std::uint32_t(r[x * 3 + 2]) << 16) | (std::uint32_t(r[x * 3 + 1]) << 8) | r[x * 3];
      } else {
        const DWORD raw = bpp == 16 ? DWORD(r[x * 2] | (r[x * 2 + 1] << 8))
                                    : DWORD(r[x * 4] | (r[x * 4 + 1] << 8) | (r[x * 4 + 2] << 16) |
                                            (DWORD(r[x * 4 + 3]) << 24));
        v = (channel(raw, masks[0]) << 16) | (channel(raw, masks[1]) << 8) | channel(raw, masks[2]);
      }
      o[x] = v;
    }
  }
  return true;
}

// A temporary 32-bit (or 1-bit) bitmap from decoded DIB pixels.
std::unique_ptr<BitmapObj> BitmapFromDib(const BITMAPINFO* info, const void* bits, bool* dibPalette) {
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  bool bottomUp = false, mono = false;
  RGBQUAD pal[2] = {};
  if (!DecodeDib(info, bits, &px, &w, &h, &bottomUp, &mono, pal)) return nullptr;
  auto bmp = MakeBitmap(w, h, mono ? PixelFormat::kMono1 : PixelFormat::kBgra32, false);
  if (!bmp) return nullptr;
  if (mono) {
    bmp->palette[0] = pal[0];
    bmp->palette[1] = pal[1];
  }
  *dibPalette = mono;
  const Target t = TargetOf(*bmp);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const std::uint32_t v = px[size_t(y) * size_t(w) + size_t(x)];
      t.Set(x, y, mono ? ((v >> 24) ? 0xFFFFFFFFu : 0u) : (0xFF000000u | (v & 0xFFFFFF)));
    }
  }
  return bmp;
}

}  // namespace
}  // namespace mv::gdi

using namespace mv::gdi;

BOOL StretchBlt(HDC dest, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, DWORD rop) {
  DC* d = GetDC(dest);
  if (!d) return FALSE;
  const unsigned index = (rop >> 16) & 0xFF;
  if (!UsesSource(index)) return PatBlt(dest, x, y, w, h, rop);
  DC* s = GetDC(src);
  if (!s || !s->device || !s->device->Raster()) return FALSE;
  const Xform sx = s->Full();
  const DPoint a = sx.Apply(xs, ys), b = sx.Apply(double(xs) + ws, double(ys) + hs);
  if (rec::On(*d)) {
    rec::Stretch(*d, x, y, w, h, *s->device->Raster(), int(std::lround(std::min(a.x, b.x))),
                 int(std::lround(std::min(a.y, b.y))), int(std::lround(std::fabs(b.x - a.x))),
                 int(std::lround(std::fabs(b.y - a.y))), rop);
  }
  return StretchCore(*d, x, y, w, h, s->device->Raster(), s->st.bkColor, false, a.x, a.y, b.x - a.x, b.y - a.y,
                     rop);
}

BOOL BitBlt(HDC dest, int x, int y, int w, int h, HDC src, int xs, int ys, DWORD rop) {
  DC* d = GetDC(dest);
  if (!d) return FALSE;
  if (!UsesSource((rop >> 16) & 0xFF)) return PatBlt(dest, x, y, w, h, rop);
  DC* s = GetDC(src);
  if (!s) return FALSE;
  // The source extent is the destination's, measured in source device pixels.
  const Xform dx = d->Full(), sx = s->Full();
  const DPoint da = dx.Apply(x, y), db = dx.Apply(double(x) + w, double(y) + h);
  const DPoint sa = sx.Apply(xs, ys);
  if (!s->device || !s->device->Raster()) return FALSE;
  if (rec::On(*d)) {
    // The source extent in source pixels: the destination's, in device units.
    rec::Stretch(*d, x, y, w, h, *s->device->Raster(), int(std::lround(sa.x)), int(std::lround(sa.y)),
                 int(std::lround(std::fabs(db.x - da.x))), int(std::lround(std::fabs(db.y - da.y))), rop);
  }
  return StretchCore(*d, x, y, w, h, s->device->Raster(), s->st.bkColor, false, sa.x, sa.y, db.x - da.x,
                     db.y - da.y, rop);
}

BOOL PatBlt(HDC h, int x, int y, int w, int hh, DWORD rop) {
  DC* d = GetDC(h);
  if (!d) return FALSE;
  if (UsesSource((rop >> 16) & 0xFF)) return FALSE;
  rec::Pattern(*d, x, y, w, hh, rop);
  return StretchCore(*d, x, y, w, hh, nullptr, 0, false, 0, 0, 1, 1, rop);
}

BOOL MaskBlt(HDC dest, int x, int y, int w, int h, HDC src, int xs, int ys, HBITMAP mask, int xm, int ym,
             DWORD rop4) {
  DC* d = GetDC(dest);
  if (!d) return FALSE;
  if (!mask) return BitBlt(dest, x, y, w, h, src, xs, ys, rop4 & 0xFFFFFF);
  BitmapObj* m = GetBitmap(mask);
  if (!m || m->format != PixelFormat::kMono1) return FALSE;
  const unsigned fore = (rop4 >> 16) & 0xFF, back = (rop4 >> 24) & 0xFF;
  DC* s = GetDC(src);
  if ((UsesSource(fore) || UsesSource(back)) && (!s || !s->device || !s->device->Raster())) return FALSE;
  RECT rect;
  bool fx, fy;
  if (!DeviceRect(*d, x, y, w, h, &rect, &fx, &fy)) return TRUE;
  Source so;
  if (s && s->device && s->device->Raster()) {
    so.target = s->device->Raster();
    so.bkColor = s->st.bkColor;
    const DPoint sa = s->Full().Apply(xs, ys);
    so.x0 = sa.x;
    so.y0 = sa.y;
  }
  const Target mt = TargetOf(*m);
  Evaluate(*d, rect, so, fore, back, &mt, POINT{xm, ym});
  return TRUE;
}

int StretchDIBits(HDC h, int x, int y, int w, int hh, int xs, int ys, int ws, int hs, const void* bits,
                  const BITMAPINFO* info, UINT usage, DWORD rop) {
  DC* d = GetDC(h);
  if (!d || usage != DIB_RGB_COLORS) return 0;
  bool dibPalette = false;
  const auto bmp = BitmapFromDib(info, bits, &dibPalette);
  if (!bmp) return 0;
  // Bottom-up images count source rows from the bottom.
  double top = ys;
  if (info->bmiHeader.biHeight > 0) top = double(bmp->height) - ys - hs;
  const Target t = TargetOf(*bmp);
  if (rec::On(*d)) {
    rec::Stretch(*d, x, y, w, hh, t, std::min(xs, xs + ws), int(std::lround(std::min(top, top + hs))),
                 std::abs(ws), std::abs(hs), rop);
  }
  StretchCore(*d, x, y, w, hh, &t, d->st.bkColor, dibPalette, xs, top, ws, hs, rop);
  return bmp->height;
}

int SetDIBitsToDevice(HDC h, int x, int y, DWORD w, DWORD hh, int xs, int ys, UINT startScan, UINT scanLines,
                      const void* bits, const BITMAPINFO* info, UINT usage) {
  if (!info || startScan != 0) return 0;
  const int rows = std::min<int>(int(scanLines), std::abs(info->bmiHeader.biHeight));
  if (StretchDIBits(h, x, y, int(w), int(hh), xs, ys, int(w), int(hh), bits, info, usage, SRCCOPY) == 0) return 0;
  return rows;
}

int SetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT usage) {
  BitmapObj* b = GetBitmap(bitmap);
  if (!b || b->stock || usage != DIB_RGB_COLORS || start != 0) return 0;
  std::vector<std::uint32_t> px;
  int w = 0, h = 0;
  bool bottomUp = false, mono = false;
  RGBQUAD pal[2];
  if (!DecodeDib(info, bits, &px, &w, &h, &bottomUp, &mono, pal)) return 0;
  const Target t = TargetOf(*b);
  const int rows = std::min({int(lines), h, b->height});
  for (int r = 0; r < rows; ++r) {
    // Rows are counted from the image's first stored line.
    const int srcRow = bottomUp ? h - 1 - r : r;
    const int dstRow = bottomUp ? b->height - 1 - r : r;
    if (dstRow < 0 || dstRow >= b->height) continue;
    for (int x = 0; x < std::min(w, b->width); ++x) {
      const std::uint32_t v = px[size_t(srcRow) * size_t(w) + size_t(x)];
      if (t.format == PixelFormat::kMono1 && mono) t.Set(x, dstRow, (v >> 24) ? 0xFFFFFFFFu : 0u);
      else t.Set(x, dstRow, t.FromColor(RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF)));
    }
  }
  if (b->surface) cairo_surface_mark_dirty(b->surface);
  return rows;
}

int GetDIBits(HDC, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage) {
  BitmapObj* b = GetBitmap(bitmap);
  if (!b || !info || usage != DIB_RGB_COLORS) return 0;
  BITMAPINFOHEADER& hd = info->bmiHeader;
  if (hd.biSize < sizeof(BITMAPINFOHEADER)) return 0;
  if (!bits) {
    const LONG sign = hd.biHeight < 0 ? -1 : 1;
    if (hd.biBitCount == 0) hd.biBitCount = b->format == PixelFormat::kMono1 ? 1 : 32;
    hd.biWidth = b->width;
    hd.biHeight = sign * b->height;
    hd.biPlanes = 1;
    hd.biCompression = BI_RGB;
    hd.biSizeImage = DWORD(((b->width * hd.biBitCount + 31) / 32) * 4 * b->height);
    return b->height;
  }
  const int bpp = hd.biBitCount;
  if ((bpp != 1 && bpp != 24 && bpp != 32) || hd.biWidth != b->width) return 0;
  const bool bottomUp = hd.biHeight > 0;
  const int h = std::min(std::abs(hd.biHeight), b->height);
  const size_t stride = ((size_t(b->width) * size_t(bpp) + 31) / 32) * 4;
  const Target t = TargetOf(*b);
  auto* out = static_cast<std::uint8_t*>(bits);
  const int first = int(std::min<UINT>(start, UINT(h)));
  const int count = std::min(int(lines), h - first);
  if (bpp == 1) {
    info->bmiColors[0] = b->format == PixelFormat::kMono1 ? b->palette[0] : RGBQUAD{0, 0, 0, 0};
    info->bmiColors[1] = b->format == PixelFormat::kMono1 ? b->palette[1] : RGBQUAD{255, 255, 255, 0};
  }
  for (int i = 0; i < count; ++i) {
    const int line = first + i;                          // index in the caller's row order
    const int row = bottomUp ? b->height - 1 - line : line;  // top-down row in the bitmap
    std::uint8_t* o = out + size_t(i) * stride;
    std::memset(o, 0, stride);
    for (int x = 0; x < b->width; ++x) {
      const std::uint32_t v = t.Get(x, row);
      if (bpp == 1) {
        const bool set = t.format == PixelFormat::kMono1 ? (v & 1) : t.ToColor(v) == RGB(255, 255, 255);
        if (set) o[x / 8] |= std::uint8_t(0x80 >> (x % 8));
      } else {
        const COLORREF c = t.ToColor(v);
        std::uint8_t* p = o + size_t(x) * size_t(bpp / 8);
        p[0] = GetBValue(c);
        p[1] = GetGValue(c);
        p[2] = GetRValue(c);
        if (bpp == 32) p[3] = 0;
      }
    }
  }
  return count;
}
