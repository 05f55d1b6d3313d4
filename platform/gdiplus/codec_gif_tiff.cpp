// GIF through giflib (first frame, on its logical screen) and TIFF through
// libtiff (first page), both over memory buffers.
#include <gif_lib.h>
#include <tiffio.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>

#include "platform/gdiplus/codecs_internal.h"

using namespace Gdiplus;

namespace mv::gp {
namespace {

struct MemReader {
  std::span<const std::uint8_t> bytes;
  size_t pos = 0;
};

int GifRead(GifFileType* gif, GifByteType* buffer, int count) {
  auto* r = static_cast<MemReader*>(gif->UserData);
  const size_t n = std::min(size_t(std::max(count, 0)), r->bytes.size() - r->pos);
  std::memcpy(buffer, r->bytes.data() + r->pos, n);
  r->pos += n;
  return int(n);
}

int GifWrite(GifFileType* gif, const GifByteType* buffer, int count) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), buffer, buffer + count);
  return count;
}

GpStatus NewArgbBitmap(int w, int h, std::unique_ptr<GpBitmap>& out) {
  out = NewBitmap(w, h, PixelFormat32bppARGB);
  return out ? Ok : OutOfMemory;
}

std::uint32_t* SurfaceRow(GpBitmap& b, int y) {
  return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(b.surface) +
                                          size_t(y) * size_t(cairo_image_surface_get_stride(b.surface)));
}

}  // namespace

// Reads records up to the first image only, checking its size before any
// pixel memory is allocated: a few damaged bytes must not cost gigabytes.
GpStatus DecodeGif(std::span<const std::uint8_t> bytes, std::unique_ptr<GpBitmap>& out) {
  MemReader reader{bytes};
  int error = 0;
  GifFileType* gif = DGifOpen(&reader, GifRead, &error);
  if (!gif) return InvalidParameter;
  struct Closer {
    GifFileType* g;
    ~Closer() {
      int e = 0;
      DGifCloseFile(g, &e);
    }
  } closer{gif};
  GraphicsControlBlock gcb{};
  gcb.TransparentColor = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType type;
    if (DGifGetRecordType(gif, &type) != GIF_OK || type == TERMINATE_RECORD_TYPE) return InvalidParameter;
    if (type == IMAGE_DESC_RECORD_TYPE) break;
    if (type != EXTENSION_RECORD_TYPE) return InvalidParameter;
    int code = 0;
    GifByteType* ext = nullptr;
    if (DGifGetExtension(gif, &code, &ext) != GIF_OK) return InvalidParameter;
    if (code == GRAPHICS_EXT_FUNC_CODE && ext && ext[0] >= 4) DGifExtensionToGCB(ext[0], ext + 1, &gcb);
    while (ext) {
      if (DGifGetExtensionNext(gif, &ext) != GIF_OK) return InvalidParameter;
    }
  }
  if (DGifGetImageDesc(gif) != GIF_OK) return InvalidParameter;
  const GifImageDesc& d = gif->Image;
  const int screenW = gif->SWidth > 0 ? gif->SWidth : d.Width, screenH = gif->SHeight > 0 ? gif->SHeight : d.Height;
  if (d.Width <= 0 || d.Height <= 0 || screenW <= 0 || screenH <= 0 ||
      std::uint64_t(screenW) * std::uint64_t(screenH) > kMaxDecodedPixels ||
      std::uint64_t(d.Width) * std::uint64_t(d.Height) > kMaxDecodedPixels)
    return InvalidParameter;
  const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
  if (!map) return InvalidParameter;
  std::vector<GifPixelType> line(size_t(d.Width));
  GpStatus s = NewArgbBitmap(screenW, screenH, out);
  if (s != Ok) return s;
  // Interlaced frames store rows in four passes.
  std::vector<int> rowOrder;
  if (d.Interlace) {
    const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int y = starts[pass]; y < d.Height; y += steps[pass]) rowOrder.push_back(y);
  } else {
    for (int y = 0; y < d.Height; ++y) rowOrder.push_back(y);
  }
  for (int i = 0; i < d.Height; ++i) {
    // A damaged tail keeps the rows read before it.
    if (DGifGetLine(gif, line.data(), d.Width) != GIF_OK) break;
    const int y = d.Top + rowOrder[size_t(i)];
    if (y < 0 || y >= screenH) continue;
    std::uint32_t* row = SurfaceRow(*out, y);
    for (int x = 0; x < d.Width; ++x) {
      const int dx = d.Left + x;
      const int index = line[size_t(x)];
      if (dx < 0 || dx >= screenW || index == gcb.TransparentColor || index >= map->ColorCount) continue;
      const GifColorType& c = map->Colors[index];
      row[dx] = 0xFF000000u | (std::uint32_t(c.Red) << 16) | (std::uint32_t(c.Green) << 8) | c.Blue;
    }
  }
  cairo_surface_mark_dirty(out->surface);
  return Ok;
}

// Up to 256 distinct colours (255 with transparency) are kept exactly;
// more are quantised. Pixels with alpha below one half become transparent.
GpStatus EncodeGif(const ArgbImage& img, std::vector<std::uint8_t>& out) {
  const size_t count = img.pixels.size();
  bool transparent = false;
  std::map<std::uint32_t, int> exact;
  for (std::uint32_t p : img.pixels) {
    if ((p >> 24) < 128) {
      transparent = true;
    } else if (exact.size() <= 256) {
      exact.emplace(p & 0xFFFFFF, 0);
    }
  }
  const int maxColors = transparent ? 255 : 256;
  std::vector<GifByteType> indices(count, 0);
  std::vector<GifColorType> colors;
  if (int(exact.size()) <= maxColors) {
    for (auto& [rgb, index] : exact) {
      index = int(colors.size());
      colors.push_back({GifByteType(rgb >> 16), GifByteType(rgb >> 8), GifByteType(rgb)});
    }
    for (size_t i = 0; i < count; ++i)
      if ((img.pixels[i] >> 24) >= 128) indices[i] = GifByteType(exact[img.pixels[i] & 0xFFFFFF]);
  } else {
    std::vector<GifByteType> r(count), g(count), b(count);
    for (size_t i = 0; i < count; ++i) {
      r[i] = GifByteType(img.pixels[i] >> 16);
      g[i] = GifByteType(img.pixels[i] >> 8);
      b[i] = GifByteType(img.pixels[i]);
    }
    int size = maxColors;
    colors.resize(256);
    if (GifQuantizeBuffer(unsigned(img.width), unsigned(img.height), &size, r.data(), g.data(), b.data(),
                          indices.data(), colors.data()) != GIF_OK)
      return GenericError;
    colors.resize(size_t(std::clamp(size, 1, maxColors)));
    // The quantiser keeps only five bits a channel, so its table turns white
    // into (248,248,248); each entry becomes the mean of the pixels it stands
    // for, which gives uniform areas back their exact colour.
    std::vector<std::array<std::uint64_t, 4>> sums(colors.size(), {0, 0, 0, 0});
    for (size_t i = 0; i < count; ++i) {
      if (indices[i] >= sums.size() || (img.pixels[i] >> 24) < 128) continue;
      auto& s = sums[indices[i]];
      s[0] += r[i], s[1] += g[i], s[2] += b[i], ++s[3];
    }
    for (size_t k = 0; k < colors.size(); ++k) {
      const auto& s = sums[k];
      if (s[3] == 0) continue;
      const auto mean = [&](std::uint64_t sum) { return GifByteType((sum + s[3] / 2) / s[3]); };
      colors[k] = {mean(s[0]), mean(s[1]), mean(s[2])};
    }
  }
  int transparentIndex = -1;
  if (transparent) {
    transparentIndex = int(colors.size());
    colors.push_back({0, 0, 0});
    for (size_t i = 0; i < count; ++i)
      if ((img.pixels[i] >> 24) < 128) indices[i] = GifByteType(transparentIndex);
  }
  // The colour table size is a power of two.
  int tableSize = 2;
  while (tableSize < int(colors.size())) tableSize *= 2;
  colors.resize(size_t(tableSize), GifColorType{0, 0, 0});

  int error = 0;
  GifFileType* gif = EGifOpen(&out, GifWrite, &error);
  if (!gif) return GenericError;
  ColorMapObject* map = GifMakeMapObject(tableSize, colors.data());
  bool ok = map && EGifPutScreenDesc(gif, img.width, img.height, 8, 0, map) == GIF_OK;
  if (ok && transparentIndex >= 0) {
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSAL_UNSPECIFIED;
    gcb.TransparentColor = transparentIndex;
    GifByteType ext[4];
    const size_t length = EGifGCBToExtension(&gcb, ext);
    ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), ext) == GIF_OK;
  }
  ok = ok && EGifPutImageDesc(gif, 0, 0, img.width, img.height, false, nullptr) == GIF_OK;
  for (int y = 0; ok && y < img.height; ++y)
    ok = EGifPutLine(gif, indices.data() + size_t(y) * size_t(img.width), img.width) == GIF_OK;
  ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  if (map) GifFreeMapObject(map);
  return ok ? Ok : GenericError;
}

// ---- TIFF -------------------------------------------------------------------

namespace {

struct TiffMemory {
  std::span<const std::uint8_t> input;   // reading
  std::vector<std::uint8_t>* output = nullptr;  // writing
  std::uint64_t pos = 0;
};

tmsize_t TiffRead(thandle_t h, void* buffer, tmsize_t size) {
  auto* m = static_cast<TiffMemory*>(h);
  const std::uint64_t available = m->pos < m->input.size() ? m->input.size() - m->pos : 0;
  const std::uint64_t n = std::min<std::uint64_t>(std::uint64_t(std::max<tmsize_t>(size, 0)), available);
  std::memcpy(buffer, m->input.data() + m->pos, n);
  m->pos += n;
  return tmsize_t(n);
}

tmsize_t TiffWrite(thandle_t h, void* buffer, tmsize_t size) {
  auto* m = static_cast<TiffMemory*>(h);
  if (!m->output || size < 0) return 0;
  const std::uint64_t end = m->pos + std::uint64_t(size);
  if (end > (std::uint64_t(1) << 31)) return 0;
  if (m->output->size() < end) m->output->resize(end);
  std::memcpy(m->output->data() + m->pos, buffer, size_t(size));
  m->pos = end;
  return size;
}

toff_t TiffSeek(thandle_t h, toff_t offset, int whence) {
  auto* m = static_cast<TiffMemory*>(h);
  const std::uint64_t size = m->output ? m->output->size() : m->input.size();
  std::uint64_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? size : 0;
  m->pos = base + offset;
  return m->pos;
}

int TiffClose(thandle_t) { return 0; }

toff_t TiffSize(thandle_t h) {
  auto* m = static_cast<TiffMemory*>(h);
  return m->output ? m->output->size() : m->input.size();
}

int TiffMap(thandle_t, void**, toff_t*) { return 0; }
void TiffUnmap(thandle_t, void*, toff_t) {}

void Silence() {
  // libtiff reports on stderr by default; failures come back as statuses.
  static const bool once = [] {
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
    return true;
  }();
  (void)once;
}

}  // namespace

GpStatus DecodeTiff(std::span<const std::uint8_t> bytes, std::unique_ptr<GpBitmap>& out) {
  Silence();
  TiffMemory mem{bytes};
  TIFF* tif = TIFFClientOpen("memory", "rm", &mem, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize, TiffMap,
                             TiffUnmap);
  if (!tif) return InvalidParameter;
  std::uint32_t w = 0, h = 0;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  if (w == 0 || h == 0 || w > 32767 || h > 32767 || std::uint64_t(w) * h > kMaxDecodedPixels) {
    TIFFClose(tif);
    return w == 0 || h == 0 ? InvalidParameter : OutOfMemory;
  }
  std::vector<std::uint32_t> raster(size_t(w) * h);
  const int ok = TIFFReadRGBAImageOriented(tif, w, h, raster.data(), ORIENTATION_TOPLEFT, 0);
  float resX = 0, resY = 0;
  std::uint16_t unit = RESUNIT_INCH;
  TIFFGetField(tif, TIFFTAG_XRESOLUTION, &resX);
  TIFFGetField(tif, TIFFTAG_YRESOLUTION, &resY);
  TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
  TIFFClose(tif);
  if (!ok) return InvalidParameter;
  GpStatus s = NewArgbBitmap(int(w), int(h), out);
  if (s != Ok) return s;
  // The raster holds premultiplied RGBA bytes in a word (red lowest).
  for (std::uint32_t y = 0; y < h; ++y) {
    std::uint32_t* row = SurfaceRow(*out, int(y));
    for (std::uint32_t x = 0; x < w; ++x) {
      const std::uint32_t p = raster[size_t(y) * w + x];
      row[x] = (TIFFGetA(p) << 24) | (TIFFGetR(p) << 16) | (TIFFGetG(p) << 8) | TIFFGetB(p);
    }
  }
  cairo_surface_mark_dirty(out->surface);
  const float toInch = unit == RESUNIT_CENTIMETER ? 2.54f : 1.0f;
  if (resX > 0 && resY > 0 && unit != RESUNIT_NONE) {
    out->dpiX = resX * toInch;
    out->dpiY = resY * toInch;
  }
  return Ok;
}

GpStatus EncodeTiff(const ArgbImage& img, std::vector<std::uint8_t>& out) {
  Silence();
  out.clear();
  TiffMemory mem{{}, &out};
  TIFF* tif = TIFFClientOpen("memory", "w", &mem, TiffRead, TiffWrite, TiffSeek, TiffClose, TiffSize, TiffMap,
                             TiffUnmap);
  if (!tif) return GenericError;
  const int channels = img.hasAlpha ? 4 : 3;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, std::uint32_t(img.width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, std::uint32_t(img.height));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, channels);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, img.dpiX);
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, img.dpiY);
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  if (img.hasAlpha) {
    const std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(tif, TIFFTAG_EXTRASAMPLES, 1, extra);
  }
  std::vector<std::uint8_t> row(size_t(img.width) * size_t(channels));
  bool ok = true;
  for (int y = 0; ok && y < img.height; ++y) {
    const std::uint32_t* src = img.pixels.data() + size_t(y) * size_t(img.width);
    for (int x = 0; x < img.width; ++x) {
      std::uint8_t* d = row.data() + size_t(x) * size_t(channels);
      d[0] = std::uint8_t(src[x] >> 16);
      d[1] = std::uint8_t(src[x] >> 8);
      d[2] = std::uint8_t(src[x]);
      if (channels == 4) d[3] = std::uint8_t(src[x] >> 24);
    }
    ok = TIFFWriteScanline(tif, row.data(), std::uint32_t(y), 0) == 1;
  }
  ok = ok && TIFFWriteDirectory(tif) == 1;
  TIFFClose(tif);
  return ok ? Ok : GenericError;
}

}  // namespace mv::gp
