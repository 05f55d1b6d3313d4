// BMP files: a 14-byte file header, then a device-independent bitmap.
//
// File header, little-endian: 0 2 "BM"  2 4 file size  6 4 reserved
// 10 4 offset of the pixel rows. The info header (40, 52, 56, 108 or 124
// bytes) follows; its first 40 bytes are those of BITMAPINFOHEADER. Bit
// masks follow a 40-byte header or sit inside the longer ones at offset 40.
#include <cstring>
#include <vector>

#include "platform/base/byte_stream.h"
#include "platform/gdiplus/codecs_internal.h"

using namespace Gdiplus;

namespace mv::gp {
namespace {

constexpr std::uint32_t kBiRle8 = 1, kBiRle4 = 2;

// Expands BI_RLE8/BI_RLE4 data into uncompressed bottom-up rows of `stride`
// bytes. Pixels the data skips (deltas, early ends of line) keep index 0;
// runs past the right edge are cut there; data after the last row is
// ignored. False when the stream ends before its end-of-bitmap mark has
// produced anything usable.
bool ExpandRle(std::span<const std::uint8_t> data, bool four, std::uint32_t width, std::uint32_t height,
               std::uint64_t stride, std::vector<std::uint8_t>& rows) {
  rows.assign(size_t(stride * height), 0);
  auto put = [&](std::uint32_t x, std::uint32_t y, std::uint8_t v) {
    if (x >= width || y >= height) return;
    std::uint8_t* row = rows.data() + size_t(stride * y);
    if (!four) {
      row[x] = v;
    } else if (x % 2 == 0) {
      row[x / 2] = std::uint8_t((row[x / 2] & 0x0F) | (v << 4));
    } else {
      row[x / 2] = std::uint8_t((row[x / 2] & 0xF0) | (v & 0x0F));
    }
  };
  std::uint32_t x = 0, y = 0;
  size_t at = 0;
  bool any = false;
  while (at + 2 <= data.size() && y < height) {
    const std::uint8_t count = data[at], value = data[at + 1];
    at += 2;
    if (count > 0) {  // encoded run
      for (std::uint32_t i = 0; i < count; ++i, ++x) {
        put(x, y, four ? std::uint8_t(i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
      }
      any = true;
      continue;
    }
    if (value == 0) {  // end of line
      x = 0;
      ++y;
    } else if (value == 1) {  // end of bitmap
      return true;
    } else if (value == 2) {  // delta
      if (at + 2 > data.size()) break;
      x += data[at];
      y += data[at + 1];
      at += 2;
    } else {  // absolute run of `value` pixels, padded to a 16-bit boundary
      const size_t bytes = four ? (size_t(value) + 1) / 2 : value;
      if (at + bytes > data.size()) break;
      for (std::uint32_t i = 0; i < value; ++i, ++x) {
        const std::uint8_t b = data[at + (four ? i / 2 : i)];
        put(x, y, four ? std::uint8_t(i % 2 == 0 ? b >> 4 : b & 0x0F) : b);
      }
      at += (bytes + 1) / 2 * 2;
      any = true;
    }
  }
  return any || y >= height;
}

}  // namespace

GpStatus DecodeBmp(std::span<const std::uint8_t> bytes, std::unique_ptr<GpBitmap>& out) {
  LeReader in(bytes);
  in.Skip(10);
  const std::uint32_t pixelOffset = in.U32();
  const std::uint32_t headerSize = in.U32();
  if (!in.Ok() || headerSize < 40 || headerSize > 124 || !in.Has(headerSize - 4)) return InvalidParameter;
  LeReader info(bytes.subspan(14, headerSize));
  info.Skip(4);
  const std::int32_t width = info.I32();
  const std::int32_t heightField = info.I32();
  const std::uint16_t planes = info.U16();
  const std::uint16_t bitCount = info.U16();
  const std::uint32_t compression = info.U32();
  info.Skip(12);
  std::uint32_t colorsUsed = info.U32();
  if (!info.Ok() || planes != 1 || width <= 0 || heightField == 0 || heightField < -32767 || heightField > 32767 ||
      width > 32767)
    return InvalidParameter;
  const std::uint64_t height = heightField < 0 ? std::uint64_t(-std::int64_t(heightField)) : std::uint64_t(heightField);
  if (std::uint64_t(width) * height > kMaxDecodedPixels) return OutOfMemory;
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32) return InvalidParameter;
  const bool rle = (compression == kBiRle8 && bitCount == 8) || (compression == kBiRle4 && bitCount == 4);
  if (compression != 0 && !rle && !(compression == 3 && bitCount == 32)) return InvalidParameter;
  if (rle && heightField < 0) return InvalidParameter;  // compressed rows are always bottom-up

  // A normalised header block for the DIB reader: 40 bytes, then masks or
  // the colour table.
  std::vector<std::uint8_t> header(bytes.begin() + 14, bytes.begin() + 14 + 40);
  header[0] = 40;
  header[1] = header[2] = header[3] = 0;
  if (rle) std::memset(header.data() + 16, 0, 8);  // the expanded rows: BI_RGB, size from the width
  size_t tableOffset = 14 + size_t(headerSize);
  if (compression == 3) {
    const size_t masksAt = headerSize >= 52 ? 14 + 40 : tableOffset;
    if (bytes.size() < masksAt + 12) return InvalidParameter;
    header.insert(header.end(), bytes.begin() + masksAt, bytes.begin() + masksAt + 12);
  } else if (bitCount <= 8) {
    const std::uint32_t maxColors = 1u << bitCount;
    if (colorsUsed == 0 || colorsUsed > maxColors) colorsUsed = maxColors;
    if (bytes.size() < tableOffset + 4 * size_t(colorsUsed)) return InvalidParameter;
    header.insert(header.end(), bytes.begin() + tableOffset, bytes.begin() + tableOffset + 4 * colorsUsed);
    // The header keeps the (possibly clamped) count.
    std::memcpy(header.data() + 32, &colorsUsed, 4);
  }
  const std::uint64_t stride = (std::uint64_t(width) * bitCount + 31) / 32 * 4;
  if (pixelOffset > bytes.size()) return InvalidParameter;
  std::vector<std::uint8_t> expanded;
  const std::uint8_t* pixels = bytes.data() + pixelOffset;
  if (rle) {
    if (!ExpandRle(bytes.subspan(pixelOffset), compression == kBiRle4, std::uint32_t(width), std::uint32_t(height),
                   stride, expanded))
      return InvalidParameter;
    pixels = expanded.data();
  } else if (bytes.size() - pixelOffset < stride * height) {
    return InvalidParameter;
  }
  GpBitmap* b = nullptr;
  GpStatus s = GdipCreateBitmapFromGdiDib(reinterpret_cast<const BITMAPINFO*>(header.data()),
                                          const_cast<std::uint8_t*>(pixels), &b);
  if (s == Ok) out.reset(b);
  return s;
}

// 32-bit rows keep the alpha in the fourth byte when the image has alpha;
// others are written with 24 bits. Rows bottom-up, as readers expect.
GpStatus EncodeBmp(const ArgbImage& img, std::vector<std::uint8_t>& out) {
  const int bits = img.hasAlpha ? 32 : 24;
  const std::uint32_t stride = (std::uint32_t(img.width) * bits + 31) / 32 * 4;
  const std::uint64_t imageSize = std::uint64_t(stride) * std::uint64_t(img.height);
  if (imageSize + 54 > 0xFFFFFFFFu) return ValueOverflow;
  LeWriter w;
  w.U8('B');
  w.U8('M');
  w.U32(std::uint32_t(54 + imageSize));
  w.U32(0);
  w.U32(54);
  w.U32(40);
  w.I32(img.width);
  w.I32(img.height);
  w.U16(1);
  w.U16(std::uint16_t(bits));
  w.U32(0);
  w.U32(std::uint32_t(imageSize));
  w.I32(std::int32_t(img.dpiX / 0.0254f + 0.5f));
  w.I32(std::int32_t(img.dpiY / 0.0254f + 0.5f));
  w.U32(0);
  w.U32(0);
  std::vector<std::uint8_t> row(stride, 0);
  for (int y = img.height - 1; y >= 0; --y) {
    const std::uint32_t* src = img.pixels.data() + size_t(y) * size_t(img.width);
    for (int x = 0; x < img.width; ++x) {
      const std::uint32_t p = src[x];
      std::uint8_t* d = row.data() + size_t(x) * (bits / 8);
      d[0] = std::uint8_t(p);
      d[1] = std::uint8_t(p >> 8);
      d[2] = std::uint8_t(p >> 16);
      if (bits == 32) d[3] = std::uint8_t(p >> 24);
    }
    w.Bytes(row);
  }
  out = w.Take();
  return Ok;
}

}  // namespace mv::gp
