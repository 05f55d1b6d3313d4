// PNG through libpng (reading through its simplified interface, writing row
// by row), JPEG through libjpeg.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>
#include <png.h>

#include "platform/gdiplus/codecs_internal.h"

using namespace Gdiplus;

namespace mv::gp {
namespace {

GpStatus FromArgbRows(int width, int height, PixelFormat format, const std::uint8_t* rows, int stride,
                      std::unique_ptr<GpBitmap>& out) {
  GpBitmap* b = nullptr;
  GpStatus s = GdipCreateBitmapFromScan0(width, height, stride, format, const_cast<BYTE*>(rows), &b);
  if (s == Ok) out.reset(b);
  return s;
}

bool TooLarge(std::uint64_t w, std::uint64_t h) { return w == 0 || h == 0 || w > 32767 || h > 32767 || w * h > kMaxDecodedPixels; }

}  // namespace

GpStatus DecodePng(std::span<const std::uint8_t> bytes, std::unique_ptr<GpBitmap>& out) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return InvalidParameter;
  if (TooLarge(image.width, image.height)) {
    png_image_free(&image);
    return OutOfMemory;
  }
  image.format = PNG_FORMAT_BGRA;  // straight alpha, ARGB words on little-endian
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return InvalidParameter;
  }
  return FromArgbRows(int(image.width), int(image.height), PixelFormat32bppARGB, pixels.data(),
                      int(image.width) * 4, out);
}

namespace {

void PngAppend(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
void PngFlush(png_structp) {}
[[noreturn]] void PngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngQuiet(png_structp, png_const_charp) {}

// Writes the rows into `out`, which grows with the compressed data: a
// buffer sized for the worst case would hold (and touch) as much memory
// again as the pixels themselves, which for a large page is gigabytes.
// `scratch` belongs to the caller: a jump back to setjmp skips this frame's
// destructors.
bool WritePngRows(const ArgbImage& img, std::vector<std::uint8_t>& out, std::vector<std::uint32_t>& scratch) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, PngQuiet);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, PngAppend, PngFlush);
  png_set_IHDR(png, info, png_uint_32(img.width), png_uint_32(img.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
  png_write_info(png, info);
  png_set_bgr(png);  // the pixels are BGRA bytes (ARGB words on little-endian)
  for (int y = 0; y < img.height; ++y) {
    const std::uint32_t* row = img.Row(y, scratch);
    if (row == nullptr) {
      png_destroy_write_struct(&png, &info);
      return false;
    }
    png_write_row(png, reinterpret_cast<png_bytep>(const_cast<std::uint32_t*>(row)));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

GpStatus EncodePng(const ArgbImage& img, std::vector<std::uint8_t>& out) {
  out.clear();
  if (img.width <= 0 || img.height <= 0 ||
      (img.source == nullptr && !img.bands &&
       img.pixels.size() < std::size_t(img.width) * std::size_t(img.height)))
    return InvalidParameter;
  std::vector<std::uint32_t> scratch;
  if (!WritePngRows(img, out, scratch)) {
    out.clear();
    return GenericError;
  }
  return Ok;
}

namespace {

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

void JpegFail(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1); }
void JpegQuiet(j_common_ptr, int) {}

}  // namespace

namespace {

struct JpegPixels {
  std::vector<std::uint8_t> pixels;  // BGRA rows
  std::vector<std::uint8_t> line;
  size_t width = 0, height = 0;
  float dpiX = 96, dpiY = 96;
  GpStatus status = InvalidParameter;
};

// Everything that outlives a jump back to setjmp lives in `out`, owned by
// the caller, so no local of this frame is read after the jump.
bool ReadJpeg(std::span<const std::uint8_t> bytes, JpegPixels& out) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegFail;
  err.mgr.emit_message = JpegQuiet;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&cinfo, TRUE);
  if (TooLarge(cinfo.image_width, cinfo.image_height)) {
    out.status = OutOfMemory;
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
  cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg_start_decompress(&cinfo);
  out.width = cinfo.output_width;
  out.height = cinfo.output_height;
  const size_t w = out.width;
  out.pixels.assign(w * out.height * 4, 0);
  out.line.assign(w * 4, 0);
  while (cinfo.output_scanline < cinfo.output_height) {
    const size_t y = cinfo.output_scanline;
    JSAMPROW row = out.line.data();
    jpeg_read_scanlines(&cinfo, &row, 1);
    std::uint8_t* dst = out.pixels.data() + y * w * 4;
    if (!cmyk) {
      std::memcpy(dst, out.line.data(), w * 4);
      continue;
    }
    // Adobe writes inverted CMYK.
    const bool inverted = cinfo.saw_Adobe_marker;
    for (size_t x = 0; x < w; ++x) {
      unsigned c = out.line[4 * x], m = out.line[4 * x + 1], yy = out.line[4 * x + 2], k = out.line[4 * x + 3];
      if (!inverted) c = 255 - c, m = 255 - m, yy = 255 - yy, k = 255 - k;
      dst[4 * x] = std::uint8_t(yy * k / 255);
      dst[4 * x + 1] = std::uint8_t(m * k / 255);
      dst[4 * x + 2] = std::uint8_t(c * k / 255);
      dst[4 * x + 3] = 255;
    }
  }
  jpeg_finish_decompress(&cinfo);
  if (cinfo.density_unit == 1 && cinfo.X_density && cinfo.Y_density) {
    out.dpiX = cinfo.X_density;
    out.dpiY = cinfo.Y_density;
  } else if (cinfo.density_unit == 2 && cinfo.X_density && cinfo.Y_density) {
    out.dpiX = cinfo.X_density * 2.54f;
    out.dpiY = cinfo.Y_density * 2.54f;
  }
  jpeg_destroy_decompress(&cinfo);
  return true;
}

// What outlives a jump back to setjmp lives here, owned by the caller.
struct JpegOutput {
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<std::uint32_t> scratch;  // a row read from a bitmap
};

bool WriteJpeg(const ArgbImage& img, int quality, JpegOutput& out) {
  jpeg_compress_struct cinfo;
  JpegError err;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = JpegFail;
  err.mgr.emit_message = JpegQuiet;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    return false;
  }
  jpeg_create_compress(&cinfo);
  jpeg_mem_dest(&cinfo, &out.buffer, &out.size);
  cinfo.image_width = JDIMENSION(img.width);
  cinfo.image_height = JDIMENSION(img.height);
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_EXT_BGRX;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  cinfo.density_unit = 1;
  cinfo.X_density = UINT16(img.dpiX + 0.5f);
  cinfo.Y_density = UINT16(img.dpiY + 0.5f);
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    const std::uint32_t* words = img.Row(int(cinfo.next_scanline), out.scratch);
    if (words == nullptr) {
      jpeg_destroy_compress(&cinfo);
      return false;
    }
    auto* row = reinterpret_cast<JSAMPROW>(const_cast<std::uint32_t*>(words));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return true;
}

}  // namespace

GpStatus DecodeJpeg(std::span<const std::uint8_t> bytes, std::unique_ptr<GpBitmap>& out) {
  JpegPixels px;
  if (!ReadJpeg(bytes, px)) return px.status;
  GpStatus s = FromArgbRows(int(px.width), int(px.height), PixelFormat32bppRGB, px.pixels.data(),
                            int(px.width * 4), out);
  if (s != Ok) return s;
  out->format = PixelFormat24bppRGB;  // same opaque storage
  out->dpiX = px.dpiX;
  out->dpiY = px.dpiY;
  return Ok;
}

GpStatus EncodeJpeg(const ArgbImage& img, int quality, std::vector<std::uint8_t>& out) {
  JpegOutput o;
  const bool ok = WriteJpeg(img, quality, o);
  if (ok) out.assign(o.buffer, o.buffer + o.size);
  std::free(o.buffer);
  return ok ? Ok : GenericError;
}

}  // namespace mv::gp
