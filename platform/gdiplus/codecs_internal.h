// The codec table and the per-format readers and writers.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "platform/gdiplus/gdiplus_internal.h"

namespace mv::gp {

enum class CodecKind { Bmp, Jpeg, Gif, Tiff, Png };

struct CodecEntry {
  CLSID clsid;
  GUID formatId;
  const char16_t* name;
  const char16_t* format;
  const char16_t* extensions;
  const char16_t* mime;
  CodecKind kind;
};
const std::vector<CodecEntry>& Codecs();

// Decoded images larger than this many pixels are refused.
inline constexpr std::uint64_t kMaxDecodedPixels = std::uint64_t(1) << 27;

// Each reader returns Ok and a bitmap, or the failure status.
GpStatus DecodePng(std::span<const std::uint8_t> bytes, std::unique_ptr<GpBitmap>& out);
GpStatus DecodeJpeg(std::span<const std::uint8_t> bytes, std::unique_ptr<GpBitmap>& out);
GpStatus DecodeBmp(std::span<const std::uint8_t> bytes, std::unique_ptr<GpBitmap>& out);
GpStatus DecodeGif(std::span<const std::uint8_t> bytes, std::unique_ptr<GpBitmap>& out);
GpStatus DecodeTiff(std::span<const std::uint8_t> bytes, std::unique_ptr<GpBitmap>& out);

// Writers take straight-alpha ARGB rows (width * 4 bytes each).
struct ArgbImage {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // straight alpha, row after row
  // When set, rows are read from this bitmap one at a time and `pixels`
  // stays empty: a page-sized picture is not copied whole again.
  GpBitmap* source = nullptr;
  // Or from bands of the picture drawn on demand (see EncodeImageBands).
  std::function<GpBitmap*(int y, int* firstRow)> bands;
  bool hasAlpha = false;
  float dpiX = 96, dpiY = 96;

  // Row `y` as straight-alpha ARGB words (held in `scratch` when read from
  // the source), or null when the source cannot be read.
  const std::uint32_t* Row(int y, std::vector<std::uint32_t>& scratch) const;
};
GpStatus EncodePng(const ArgbImage& image, std::vector<std::uint8_t>& out);
GpStatus EncodeJpeg(const ArgbImage& image, int quality, std::vector<std::uint8_t>& out);
GpStatus EncodeBmp(const ArgbImage& image, std::vector<std::uint8_t>& out);
GpStatus EncodeGif(const ArgbImage& image, std::vector<std::uint8_t>& out);
GpStatus EncodeTiff(const ArgbImage& image, std::vector<std::uint8_t>& out);

}  // namespace mv::gp
