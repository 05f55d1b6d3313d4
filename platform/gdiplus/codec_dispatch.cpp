// Format detection and conversion between bitmaps and the codec buffers.
#include <cstring>

#include "platform/gdiplus/codecs_internal.h"
#include "platform/gdiplus/image_codecs.h"

using namespace Gdiplus;

namespace mv {

namespace gp {
const std::uint32_t* ArgbImage::Row(int y, std::vector<std::uint32_t>& scratch) const {
  if (source == nullptr && !bands) return pixels.data() + size_t(y) * size_t(width);
  int firstRow = 0;
  GpBitmap* from = source != nullptr ? source : bands(y, &firstRow);
  if (from == nullptr) return nullptr;
  scratch.resize(size_t(width));
  BitmapData data{};
  data.Scan0 = scratch.data();
  data.Stride = width * 4;
  const GpRect row{0, y - firstRow, width, 1};
  if (GdipBitmapLockBits(from, &row, ImageLockModeRead | ImageLockModeUserInputBuf, PixelFormat32bppARGB, &data) != Ok)
    return nullptr;
  (void)GdipBitmapUnlockBits(from, &data);
  return scratch.data();
}
}  // namespace gp

GpStatus DecodeImage(std::span<const std::uint8_t> bytes, GpBitmap** bitmap) {
  if (!bitmap) return InvalidParameter;
  auto starts = [&](const char* sig, size_t n) { return bytes.size() >= n && std::memcmp(bytes.data(), sig, n) == 0; };
  std::unique_ptr<GpBitmap> out;
  GpStatus s;
  GUID format;
  if (starts("\x89PNG\r\n\x1a\n", 8)) {
    s = gp::DecodePng(bytes, out);
    format = ImageFormatPNG;
  } else if (starts("\xff\xd8\xff", 3)) {
    s = gp::DecodeJpeg(bytes, out);
    format = ImageFormatJPEG;
  } else if (starts("BM", 2)) {
    s = gp::DecodeBmp(bytes, out);
    format = ImageFormatBMP;
  } else if (starts("GIF87a", 6) || starts("GIF89a", 6)) {
    s = gp::DecodeGif(bytes, out);
    format = ImageFormatGIF;
  } else if (starts("II*\0", 4) || starts("MM\0*", 4)) {
    s = gp::DecodeTiff(bytes, out);
    format = ImageFormatTIFF;
  } else {
    return UnknownImageFormat;
  }
  if (s != Ok) return s;
  if (!out) return GenericError;
  out->rawFormat = format;
  *bitmap = out.release();
  return Ok;
}

GpStatus EncodeImage(const GpImage* image, const CLSID& encoder, int quality, std::vector<std::uint8_t>& out) {
  const GpBitmap* b = gp::AsBitmap(image);
  if (!b) return InvalidParameter;
  const gp::CodecEntry* codec = nullptr;
  for (const auto& c : gp::Codecs())
    if (c.clsid == encoder) codec = &c;
  if (!codec) return FileNotFound;  // no such encoder
  gp::ArgbImage img;
  img.width = b->width;
  img.height = b->height;
  img.dpiX = b->dpiX;
  img.dpiY = b->dpiY;
  GpBitmap& mutableBitmap = const_cast<GpBitmap&>(*b);
  if (codec->kind == gp::CodecKind::Png || codec->kind == gp::CodecKind::Jpeg) {
    // These writers take one row at a time.
    img.source = &mutableBitmap;
  } else {
    try {
      img.pixels.resize(size_t(b->width) * size_t(b->height));
    } catch (const std::bad_alloc&) {
      return OutOfMemory;
    }
    BitmapData data{};
    data.Scan0 = img.pixels.data();
    data.Stride = b->width * 4;
    GpStatus s = GdipBitmapLockBits(&mutableBitmap, nullptr, ImageLockModeRead | ImageLockModeUserInputBuf,
                                    PixelFormat32bppARGB, &data);
    if (s != Ok) return s;
    (void)GdipBitmapUnlockBits(&mutableBitmap, &data);
  }
  img.hasAlpha = (b->format & PixelFormatAlpha) != 0;
  if (IsIndexedPixelFormat(b->format))
    for (ARGB c : b->palette) img.hasAlpha = img.hasAlpha || (c >> 24) != 0xFF;
  out.clear();
  switch (codec->kind) {
    case gp::CodecKind::Png: return gp::EncodePng(img, out);
    case gp::CodecKind::Jpeg: return gp::EncodeJpeg(img, quality, out);
    case gp::CodecKind::Bmp: return gp::EncodeBmp(img, out);
    case gp::CodecKind::Gif: return gp::EncodeGif(img, out);
    case gp::CodecKind::Tiff: return gp::EncodeTiff(img, out);
  }
  return GenericError;
}

GpStatus EncodeImageBands(const CLSID& encoder, int width, int height, float dpi, bool hasAlpha, int quality,
                          const ImageBandSource& bands, std::vector<std::uint8_t>& out) {
  const gp::CodecEntry* codec = nullptr;
  for (const auto& c : gp::Codecs())
    if (c.clsid == encoder) codec = &c;
  if (!codec) return FileNotFound;
  if (width <= 0 || height <= 0 || !bands) return InvalidParameter;
  gp::ArgbImage img;
  img.width = width;
  img.height = height;
  img.dpiX = img.dpiY = dpi;
  img.hasAlpha = hasAlpha;
  img.bands = bands;
  out.clear();
  switch (codec->kind) {
    case gp::CodecKind::Png: return gp::EncodePng(img, out);
    case gp::CodecKind::Jpeg: return gp::EncodeJpeg(img, quality, out);
    default: return NotImplemented;
  }
}

}  // namespace mv
