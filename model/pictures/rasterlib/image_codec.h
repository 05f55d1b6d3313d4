// Image decoding, encoding and scaling of the raster-image library, on
// Magick++. Every function catches the library's exceptions: a failure is
// an empty result, never an exception across the module's C boundary.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rasterlib {

// Decoded pixels: rows top to bottom, B, G, R, A bytes, no padding.
struct Pixels {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::string format;  // the decoder's format name ("PNG", "JPEG", ...)
  std::vector<std::uint8_t> bgra;
};

// Starts the image library once per process; harmless to repeat.
void EnsureInitialised();

// The whole file (at most 2 GiB); false when it cannot be read or is empty.
// Paths are never handed to the image library, whose file names carry
// format prefixes and pipe commands.
bool ReadFileBytes(const std::string& path, std::vector<std::uint8_t>& bytes);
// The file name's extension, a format hint for headerless formats.
std::string ExtensionOf(const std::string& path);

// Decoding from a file or from bytes. `format` may be empty (recognised
// from the content); a given format is tried first, then recognition.
// `maxWidth` x `maxHeight`, when both are above 0, bound the result: a
// larger image is scaled down keeping its aspect. `sourceWidth` and
// `sourceHeight` (optional) receive the image's own size.
bool DecodeFile(const std::string& path, std::int32_t maxWidth, std::int32_t maxHeight, Pixels& out,
                std::int32_t* sourceWidth = nullptr, std::int32_t* sourceHeight = nullptr);
bool DecodeBytes(const void* bytes, std::size_t length, const std::string& format, std::int32_t maxWidth,
                 std::int32_t maxHeight, Pixels& out, std::int32_t* sourceWidth = nullptr,
                 std::int32_t* sourceHeight = nullptr);
// The decoder's format name of a file, read from its header only; empty
// when no decoder recognises it.
std::string RecogniseFile(const std::string& path);

// Encodes B, G, R, A rows (`stride` bytes apart) in a format.
bool Encode(const std::uint8_t* bgra, std::int32_t width, std::int32_t height, std::int32_t stride,
            const std::string& format, std::vector<std::uint8_t>& out);
// Scales B, G, R, A rows to a new size; `smooth` picks the filter.
bool Resize(const std::uint8_t* bgra, std::int32_t width, std::int32_t height, std::int32_t stride,
            std::int32_t newWidth, std::int32_t newHeight, bool smooth, Pixels& out);
// Box blur of one single-byte plane (width x height, packed), `passes`
// times with the given radius; edges repeat their last pixel.
bool BoxBlurPlane(std::vector<std::uint8_t>& plane, std::int32_t width, std::int32_t height, std::int32_t radius,
                  std::int32_t passes);

}  // namespace rasterlib
