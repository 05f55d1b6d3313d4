// Bitmaps: creation, pixel access, palettes and locked pixel buffers.
#include "platform/gdiplus/gdiplus_internal.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include "platform/base/byte_stream.h"

using namespace Gdiplus;

namespace mv::gp {
namespace {

// The largest side cairo's image surfaces accept.
constexpr int kMaxSide = 32767;

bool Supported(PixelFormat f) {
  switch (f) {
    case PixelFormat1bppIndexed:
    case PixelFormat4bppIndexed:
    case PixelFormat8bppIndexed:
    case PixelFormat24bppRGB:
    case PixelFormat32bppRGB:
    case PixelFormat32bppARGB:
    case PixelFormat32bppPARGB: return true;
    default: return false;
  }
}

int IndexedStride(int width, PixelFormat f) { return (width * int(GetPixelFormatSize(f)) + 31) / 32 * 4; }

std::uint32_t* Row(cairo_surface_t* s, int y) {
  return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s) + size_t(y) * cairo_image_surface_get_stride(s));
}

ARGB IndexedPixel(const GpBitmap& b, int x, int y) {
  const BYTE* row = b.indices.data() + size_t(y) * b.indexStride;
  unsigned index = 0;
  switch (GetPixelFormatSize(b.format)) {
    case 1: index = (row[x >> 3] >> (7 - (x & 7))) & 1; break;
    case 4: index = (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF; break;
    default: index = row[x]; break;
  }
  return index < b.palette.size() ? b.palette[index] : 0xFF000000;
}

std::vector<ARGB> DefaultPalette(PixelFormat f) {
  std::vector<ARGB> p;
  const int count = 1 << GetPixelFormatSize(f);
  for (int i = 0; i < count; ++i) {
    const unsigned v = unsigned(i * 255 / (count - 1));
    p.push_back(0xFF000000u | (v << 16) | (v << 8) | v);
  }
  return p;
}

// Converts one locked row between the bitmap's storage and `format`.
void ReadRow(const GpBitmap& b, int y, int x0, int w, PixelFormat format, BYTE* out) {
  if (IsIndexedPixelFormat(b.format) && format == b.format) {
    const BYTE* row = b.indices.data() + size_t(y) * b.indexStride;
    const int bits = int(GetPixelFormatSize(format));
    // Whole rows only start on a byte boundary for sub-byte formats.
    std::memcpy(out, row + size_t(x0) * bits / 8, (size_t(w) * bits + 7) / 8);
    return;
  }
  for (int x = 0; x < w; ++x) {
    std::uint32_t premul = 0;
    ARGB straight = 0;
    if (b.surface) {
      premul = Row(b.surface, y)[x0 + x];
      if (cairo_image_surface_get_format(b.surface) == CAIRO_FORMAT_RGB24) premul |= 0xFF000000u;
      straight = Unpremultiply(premul);
    } else {
      straight = IndexedPixel(b, x0 + x, y);
      premul = Premultiply(straight);
    }
    switch (format) {
      case PixelFormat24bppRGB:
        out[3 * x] = BYTE(straight);
        out[3 * x + 1] = BYTE(straight >> 8);
        out[3 * x + 2] = BYTE(straight >> 16);
        break;
      case PixelFormat32bppPARGB: std::memcpy(out + 4 * x, &premul, 4); break;
      case PixelFormat32bppRGB: straight |= 0xFF000000u; [[fallthrough]];
      default: std::memcpy(out + 4 * x, &straight, 4); break;
    }
  }
}

void WriteRow(GpBitmap& b, int y, int x0, int w, PixelFormat format, const BYTE* in) {
  if (IsIndexedPixelFormat(b.format)) {
    if (format != b.format) return;  // converted locks of indexed bitmaps are read-only
    BYTE* row = b.indices.data() + size_t(y) * b.indexStride;
    const int bits = int(GetPixelFormatSize(format));
    std::memcpy(row + size_t(x0) * bits / 8, in, (size_t(w) * bits + 7) / 8);
    return;
  }
  const bool opaque = cairo_image_surface_get_format(b.surface) == CAIRO_FORMAT_RGB24;
  std::uint32_t* row = Row(b.surface, y) + x0;
  for (int x = 0; x < w; ++x) {
    std::uint32_t v;
    switch (format) {
      case PixelFormat24bppRGB:
        v = 0xFF000000u | (std::uint32_t(in[3 * x + 2]) << 16) | (std::uint32_t(in[3 * x + 1]) << 8) | in[3 * x];
        break;
      case PixelFormat32bppPARGB: {
        std::memcpy(&v, in + 4 * x, 4);
        // Keep the premultiplied invariant whatever the caller wrote.
        const std::uint32_t a = v >> 24;
        const std::uint32_t r = std::min((v >> 16) & 0xFF, a), g = std::min((v >> 8) & 0xFF, a),
                            bl = std::min(v & 0xFF, a);
        row[x] = opaque ? (0xFF000000u | (r << 16) | (g << 8) | bl) : ((a << 24) | (r << 16) | (g << 8) | bl);
        continue;
      }
      case PixelFormat32bppRGB: std::memcpy(&v, in + 4 * x, 4); v |= 0xFF000000u; break;
      default: std::memcpy(&v, in + 4 * x, 4); break;
    }
    row[x] = opaque ? (v | 0xFF000000u) : Premultiply(v);
  }
}

}  // namespace

std::uint32_t Premultiply(ARGB c) {
  const std::uint32_t a = c >> 24;
  if (a == 255) return c;
  if (a == 0) return 0;
  auto mul = [a](std::uint32_t v) { return (v * a + 127) / 255; };
  return (a << 24) | (mul((c >> 16) & 0xFF) << 16) | (mul((c >> 8) & 0xFF) << 8) | mul(c & 0xFF);
}

ARGB Unpremultiply(std::uint32_t p) {
  const std::uint32_t a = p >> 24;
  if (a == 255) return p;
  if (a == 0) return 0;
  auto div = [a](std::uint32_t v) { return std::min<std::uint32_t>(255, (v * 255 + a / 2) / a); };
  return (a << 24) | (div((p >> 16) & 0xFF) << 16) | (div((p >> 8) & 0xFF) << 8) | div(p & 0xFF);
}

GpBitmap* AsBitmap(GpImage* image) { return image ? dynamic_cast<GpBitmap*>(image) : nullptr; }
const GpBitmap* AsBitmap(const GpImage* image) { return image ? dynamic_cast<const GpBitmap*>(image) : nullptr; }

std::unique_ptr<GpBitmap> NewBitmap(int width, int height, PixelFormat format) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || !Supported(format)) return nullptr;
  auto b = std::make_unique<GpBitmap>();
  b->width = width;
  b->height = height;
  b->format = format;
  if (IsIndexedPixelFormat(format)) {
    b->indexStride = IndexedStride(width, format);
    try {
      b->indices.assign(size_t(b->indexStride) * height, 0);
    } catch (const std::bad_alloc&) {
      return nullptr;
    }
    b->palette = DefaultPalette(format);
    return b;
  }
  const bool opaque = format == PixelFormat24bppRGB || format == PixelFormat32bppRGB;
  b->surface = cairo_image_surface_create(opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(b->surface) != CAIRO_STATUS_SUCCESS) return nullptr;
  if (opaque) {
    // Opaque formats start black, not transparent.
    cairo_t* cr = cairo_create(b->surface);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
  }
  return b;
}

}  // namespace mv::gp

using mv::gp::AsBitmap;

GpBitmap::GpBitmap(const GpBitmap& other)
    : GpImage(),
      width(other.width),
      height(other.height),
      format(other.format),
      indices(other.indices),
      indexStride(other.indexStride),
      palette(other.palette),
      dpiX(other.dpiX),
      dpiY(other.dpiY),
      rawFormat(other.rawFormat) {
  if (other.surface) {
    cairo_surface_flush(other.surface);
    surface = cairo_image_surface_create(cairo_image_surface_get_format(other.surface), width, height);
    const int stride = cairo_image_surface_get_stride(surface);
    std::memcpy(cairo_image_surface_get_data(surface), cairo_image_surface_get_data(other.surface),
                size_t(stride) * height);
    cairo_surface_mark_dirty(surface);
  }
}

GpBitmap::~GpBitmap() {
  if (surface) cairo_surface_destroy(surface);
}

cairo_surface_t* GpBitmap::ArgbSurface() const {
  if (surface) {
    cairo_surface_flush(surface);
    return cairo_surface_reference(surface);
  }
  if (indices.empty()) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  for (int y = 0; y < height; ++y) {
    std::uint32_t* row = mv::gp::Row(s, y);
    for (int x = 0; x < width; ++x) row[x] = mv::gp::Premultiply(mv::gp::IndexedPixel(*this, x, y));
  }
  cairo_surface_mark_dirty(s);
  return s;
}

GpStatus GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format, BYTE* scan0,
                                   GpBitmap** bitmap) {
  if (!bitmap) return InvalidParameter;
  std::unique_ptr<GpBitmap> b = mv::gp::NewBitmap(width, height, format);
  if (!b) return width <= 0 || height <= 0 || !mv::gp::Supported(format) ? InvalidParameter : OutOfMemory;
  if (scan0) {
    const int bits = int(GetPixelFormatSize(format));
    const long long minStride = (static_cast<long long>(width) * bits + 7) / 8;
    if (stride == 0 || std::llabs(stride) < minStride) return InvalidParameter;
    for (int y = 0; y < height; ++y) mv::gp::WriteRow(*b, y, 0, width, format, scan0 + static_cast<long long>(y) * stride);
    if (b->surface) cairo_surface_mark_dirty(b->surface);
  }
  *bitmap = b.release();
  return Ok;
}

// BITMAPINFOHEADER, little-endian:
// offset size field: 0 4 size  4 4 width  8 4 height (negative: top-down)
// 12 2 planes  14 2 bitCount  16 4 compression (0 RGB, 3 bit fields)
// 20 4 sizeImage  24 4 xPelsPerMeter  28 4 yPelsPerMeter  32 4 clrUsed
// 36 4 clrImportant; then bit masks (bit fields) or the colour table.
GpStatus GdipCreateBitmapFromGdiDib(const BITMAPINFO* info, void* bits, GpBitmap** bitmap) {
  if (!info || !bits || !bitmap) return InvalidParameter;
  const auto* raw = reinterpret_cast<const std::uint8_t*>(info);
  mv::LeReader header(std::span<const std::uint8_t>(raw, 40));
  const std::uint32_t size = header.U32();
  const std::int32_t width = header.I32();
  const std::int32_t heightField = header.I32();
  header.Skip(2);
  const std::uint16_t bitCount = header.U16();
  const std::uint32_t compression = header.U32();
  header.Skip(4);
  const std::int32_t xPels = header.I32(), yPels = header.I32();
  std::uint32_t colorsUsed = header.U32();
  if (size < 40 || width <= 0 || heightField == 0 || heightField == std::numeric_limits<std::int32_t>::min())
    return InvalidParameter;
  const int height = heightField < 0 ? -heightField : heightField;
  const bool bottomUp = heightField > 0;
  PixelFormat format;
  switch (bitCount) {
    case 1: format = PixelFormat1bppIndexed; break;
    case 4: format = PixelFormat4bppIndexed; break;
    case 8: format = PixelFormat8bppIndexed; break;
    case 24: format = PixelFormat24bppRGB; break;
    case 32: format = PixelFormat32bppRGB; break;
    default: return InvalidParameter;
  }
  if (compression != 0 && !(compression == 3 && bitCount == 32)) return InvalidParameter;
  std::unique_ptr<GpBitmap> b = mv::gp::NewBitmap(width, height, format);
  if (!b) return OutOfMemory;
  const auto* tail = raw + size;
  if (IsIndexedPixelFormat(format)) {
    const std::uint32_t maxColors = 1u << bitCount;
    if (colorsUsed == 0 || colorsUsed > maxColors) colorsUsed = maxColors;
    b->palette.assign(maxColors, 0xFF000000u);
    for (std::uint32_t i = 0; i < colorsUsed; ++i) {
      const std::uint8_t* q = tail + 4 * i;  // blue, green, red, reserved
      b->palette[i] = 0xFF000000u | (std::uint32_t(q[2]) << 16) | (std::uint32_t(q[1]) << 8) | q[0];
    }
  }
  std::uint32_t masks[3] = {0x00FF0000, 0x0000FF00, 0x000000FF};
  if (compression == 3) {
    mv::LeReader m(std::span<const std::uint8_t>(tail, 12));
    for (auto& v : masks) v = m.U32();
  }
  const size_t stride = (size_t(width) * bitCount + 31) / 32 * 4;
  const auto* src = static_cast<const std::uint8_t*>(bits);
  std::vector<BYTE> row(size_t(width) * 4);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* in = src + stride * size_t(bottomUp ? height - 1 - y : y);
    if (bitCount == 32 && compression == 3) {
      auto channel = [](std::uint32_t v, std::uint32_t mask) -> std::uint32_t {
        if (!mask) return 0;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        const std::uint32_t max = mask >> shift;
        return ((v & mask) >> shift) * 255 / max;
      };
      for (int x = 0; x < width; ++x) {
        std::uint32_t v;
        std::memcpy(&v, in + 4 * x, 4);
        const std::uint32_t px = 0xFF000000u | (channel(v, masks[0]) << 16) | (channel(v, masks[1]) << 8) |
                                 channel(v, masks[2]);
        std::memcpy(row.data() + 4 * x, &px, 4);
      }
      mv::gp::WriteRow(*b, y, 0, width, PixelFormat32bppRGB, row.data());
    } else {
      mv::gp::WriteRow(*b, y, 0, width, format, in);
    }
  }
  if (b->surface) cairo_surface_mark_dirty(b->surface);
  if (xPels > 0) b->dpiX = float(xPels * 0.0254);
  if (yPels > 0) b->dpiY = float(yPels * 0.0254);
  *bitmap = b.release();
  return Ok;
}

GpStatus GdipCloneImage(const GpImage* image, GpImage** clone) {
  if (!image || !clone) return InvalidParameter;
  *clone = image->Clone().release();
  return Ok;
}

GpStatus GdipDisposeImage(GpImage* image) {
  if (!image) return InvalidParameter;
  delete image;
  return Ok;
}

GpStatus GdipGetImageType(const GpImage* image, ImageType* type) {
  if (!image || !type) return InvalidParameter;
  *type = image->Type();
  return Ok;
}

GpStatus GdipGetImageWidth(const GpImage* image, UINT* width) {
  if (!image || !width) return InvalidParameter;
  *width = UINT(image->Width());
  return Ok;
}

GpStatus GdipGetImageHeight(const GpImage* image, UINT* height) {
  if (!image || !height) return InvalidParameter;
  *height = UINT(image->Height());
  return Ok;
}

GpStatus GdipGetImagePixelFormat(const GpImage* image, PixelFormat* format) {
  const GpBitmap* b = AsBitmap(image);
  if (!b || !format) return InvalidParameter;
  *format = b->format;
  return Ok;
}

GpStatus GdipGetImageRawFormat(const GpImage* image, GUID* format) {
  const GpBitmap* b = AsBitmap(image);
  if (!b || !format) return InvalidParameter;
  *format = b->rawFormat;
  return Ok;
}

GpStatus GdipGetImageHorizontalResolution(const GpImage* image, REAL* dpi) {
  const GpBitmap* b = AsBitmap(image);
  if (!b || !dpi) return InvalidParameter;
  *dpi = b->dpiX;
  return Ok;
}

GpStatus GdipGetImageVerticalResolution(const GpImage* image, REAL* dpi) {
  const GpBitmap* b = AsBitmap(image);
  if (!b || !dpi) return InvalidParameter;
  *dpi = b->dpiY;
  return Ok;
}

GpStatus GdipBitmapSetResolution(GpBitmap* bitmap, REAL dpiX, REAL dpiY) {
  if (!bitmap || !(dpiX > 0) || !(dpiY > 0)) return InvalidParameter;
  bitmap->dpiX = dpiX;
  bitmap->dpiY = dpiY;
  return Ok;
}

GpStatus GdipGetImagePaletteSize(const GpImage* image, INT* size) {
  const GpBitmap* b = AsBitmap(image);
  if (!b || !size) return InvalidParameter;
  *size = INT(offsetof(ColorPalette, Entries) + sizeof(ARGB) * std::max<size_t>(b->palette.size(), 1));
  return Ok;
}

GpStatus GdipGetImagePalette(const GpImage* image, ColorPalette* palette, INT size) {
  const GpBitmap* b = AsBitmap(image);
  if (!b || !palette || size <= 0) return InvalidParameter;
  INT needed = 0;
  (void)GdipGetImagePaletteSize(image, &needed);
  if (size < needed) return InvalidParameter;
  palette->Flags = 0;
  palette->Count = UINT(b->palette.size());
  auto* entries = reinterpret_cast<ARGB*>(reinterpret_cast<BYTE*>(palette) + offsetof(ColorPalette, Entries));
  for (size_t i = 0; i < b->palette.size(); ++i) {
    entries[i] = b->palette[i];
    if ((b->palette[i] >> 24) != 0xFF) palette->Flags |= PaletteFlagsHasAlpha;
  }
  return Ok;
}

GpStatus GdipSetImagePalette(GpImage* image, const ColorPalette* palette) {
  GpBitmap* b = AsBitmap(image);
  if (!b || !palette || palette->Count == 0 || palette->Count > 256) return InvalidParameter;
  const auto* entries =
      reinterpret_cast<const ARGB*>(reinterpret_cast<const BYTE*>(palette) + offsetof(ColorPalette, Entries));
  b->palette.assign(entries, entries + palette->Count);
  return Ok;
}

GpStatus GdipBitmapLockBits(GpBitmap* bitmap, const GpRect* rect, UINT flags, PixelFormat format,
                            BitmapData* data) {
  if (!bitmap || !data) return InvalidParameter;
  if (!(flags & (ImageLockModeRead | ImageLockModeWrite))) return InvalidParameter;
  if (bitmap->locked) return WrongState;
  const Rect r = rect ? *rect : Rect{0, 0, bitmap->width, bitmap->height};
  if (r.X < 0 || r.Y < 0 || r.Width <= 0 || r.Height <= 0 || r.X > bitmap->width - r.Width ||
      r.Y > bitmap->height - r.Height)
    return InvalidParameter;
  const bool ownIndexed = IsIndexedPixelFormat(bitmap->format) && format == bitmap->format;
  if (IsIndexedPixelFormat(format) && !ownIndexed) return InvalidParameter;
  if (!ownIndexed && format != PixelFormat24bppRGB && format != PixelFormat32bppRGB &&
      format != PixelFormat32bppARGB && format != PixelFormat32bppPARGB)
    return InvalidParameter;
  if (ownIndexed && (r.X * int(GetPixelFormatSize(format))) % 8 != 0) return InvalidParameter;
  const int stride = (r.Width * int(GetPixelFormatSize(format)) + 31) / 32 * 4;
  const bool userBuffer = (flags & ImageLockModeUserInputBuf) != 0;
  if (userBuffer && (!data->Scan0 || data->Stride == 0 || std::abs(data->Stride) < stride)) return InvalidParameter;
  if (!userBuffer) {
    try {
      bitmap->lockBuffer.assign(size_t(stride) * r.Height, 0);
    } catch (const std::bad_alloc&) {
      return OutOfMemory;
    }
    data->Scan0 = bitmap->lockBuffer.data();
    data->Stride = stride;
  }
  if (bitmap->surface) cairo_surface_flush(bitmap->surface);
  // Write-only locks get the current pixels too: callers that touch part of
  // a row must not lose the rest.
  auto* base = static_cast<BYTE*>(data->Scan0);
  for (int y = 0; y < r.Height; ++y)
    mv::gp::ReadRow(*bitmap, r.Y + y, r.X, r.Width, format, base + static_cast<long long>(y) * data->Stride);
  data->Width = UINT(r.Width);
  data->Height = UINT(r.Height);
  data->PixelFormat = format;
  data->Reserved = 0;
  bitmap->locked = true;
  bitmap->lockRect = r;
  bitmap->lockFlags = flags;
  bitmap->lockFormat = format;
  return Ok;
}

GpStatus GdipBitmapUnlockBits(GpBitmap* bitmap, BitmapData* data) {
  if (!bitmap || !data) return InvalidParameter;
  if (!bitmap->locked) return WrongState;
  if (bitmap->lockFlags & ImageLockModeWrite) {
    const Rect& r = bitmap->lockRect;
    const auto* base = static_cast<const BYTE*>(data->Scan0);
    if (base)
      for (int y = 0; y < r.Height; ++y)
        mv::gp::WriteRow(*bitmap, r.Y + y, r.X, r.Width, bitmap->lockFormat,
                         base + static_cast<long long>(y) * data->Stride);
    if (bitmap->surface) cairo_surface_mark_dirty(bitmap->surface);
  }
  bitmap->locked = false;
  bitmap->lockBuffer.clear();
  bitmap->lockBuffer.shrink_to_fit();
  return Ok;
}

GpStatus GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, ARGB* color) {
  if (!bitmap || !color || x < 0 || y < 0 || x >= bitmap->width || y >= bitmap->height) return InvalidParameter;
  BYTE px[4];
  if (bitmap->surface) cairo_surface_flush(bitmap->surface);
  mv::gp::ReadRow(*bitmap, y, x, 1, PixelFormat32bppARGB, px);
  std::memcpy(color, px, 4);
  return Ok;
}

GpStatus GdipBitmapSetPixel(GpBitmap* bitmap, INT x, INT y, ARGB color) {
  if (!bitmap || x < 0 || y < 0 || x >= bitmap->width || y >= bitmap->height) return InvalidParameter;
  if (!bitmap->surface) return InvalidParameter;  // indexed: no colour to index mapping
  cairo_surface_flush(bitmap->surface);
  BYTE px[4];
  std::memcpy(px, &color, 4);
  mv::gp::WriteRow(*bitmap, y, x, 1, PixelFormat32bppARGB, px);
  cairo_surface_mark_dirty(bitmap->surface);
  return Ok;
}
