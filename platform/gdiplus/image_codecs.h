// Image decoders and encoders on byte buffers: PNG, JPEG, BMP, GIF (first
// frame) and TIFF (first page). The file calls of gdiplus.h go through these.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/gdiplus/gdiplus.h"

namespace mv {

// Default JPEG quality when no EncoderQuality parameter is given.
inline constexpr int kDefaultJpegQuality = 75;

// Recognises the format by its signature; UnknownImageFormat for anything
// else, InvalidParameter or OutOfMemory for damaged or oversized images.
[[nodiscard]] GpStatus DecodeImage(std::span<const std::uint8_t> bytes, GpBitmap** bitmap);

// Encodes with the encoder of that identifier (see GdipGetImageEncoders).
// quality 0..100 is used by JPEG only.
[[nodiscard]] GpStatus EncodeImage(const GpImage* image, const CLSID& encoder, int quality,
                                   std::vector<std::uint8_t>& out);

// A picture handed over in horizontal bands: for row `y` the bitmap whose
// first row is picture row `*firstRow` and which holds row y, or null when
// it cannot be drawn. Rows are asked for top to bottom.
using ImageBandSource = std::function<GpBitmap*(int y, int* firstRow)>;

// Encodes a width by height picture from its bands without holding it
// whole; NotImplemented for formats that need the whole picture at once
// (only PNG and JPEG stream).
[[nodiscard]] GpStatus EncodeImageBands(const CLSID& encoder, int width, int height, float dpi, bool hasAlpha,
                                        int quality, const ImageBandSource& bands, std::vector<std::uint8_t>& out);

// The encoder identifier for a MIME type ("image/png", ...); false if none.
bool EncoderForMimeType(const char16_t* mimeType, CLSID* clsid);

}  // namespace mv
