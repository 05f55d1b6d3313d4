// Images for the raster tests: a two-colour pattern (top half red, bottom
// half blue, a green first column), encoded through the raster-image
// library, and files of them in the build folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "model/pictures/bitmap_record.h"
#include "model/pictures/raster_lib_calls.h"

namespace rastertest {

inline constexpr std::uint32_t kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kGreen = 0xFF00FF00u;

// The colour of the pattern at (x, y), as 0xAARRGGBB.
inline std::uint32_t PatternColour(int x, int y, int height) {
  if (x == 0) return kGreen;
  return y < height / 2 ? kRed : kBlue;
}

inline std::unique_ptr<mv::BitmapRecord> Pattern(int width, int height) {
  std::vector<std::uint8_t> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = PatternColour(x, y, height);
      pixels.insert(pixels.end(), {std::uint8_t(c), std::uint8_t(c >> 8), std::uint8_t(c >> 16), std::uint8_t(c >> 24)});
    }
  return mv::BitmapRecord::Make(width, height, width * 4, pixels);
}

// 0xAARRGGBB of a pixel of 32-bit B, G, R, A rows.
inline std::uint32_t PixelAt(const std::uint8_t* pixels, int stride, int x, int y) {
  const std::uint8_t* p = pixels + y * stride + x * 4;
  return std::uint32_t(p[3]) << 24 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
}

// Channels within `tolerance` (JPEG is lossy).
inline bool Near(std::uint32_t a, std::uint32_t b, int tolerance) {
  for (int shift = 0; shift < 24; shift += 8)
    if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
  return true;
}

inline std::string WriteFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  const std::string path = std::string(MV_TEST_BINARY_DIR) + "/" + name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path;
}

// The pattern encoded by the library into a file of the build folder.
inline std::string EncodedFile(const std::string& name, const std::string& format, int width, int height) {
  std::vector<std::uint8_t> bytes;
  EXPECT_GT(RasterLibWriteImageToMemory(*Pattern(width, height), bytes, format), 0u) << format;
  return WriteFile(name, bytes);
}

// A binary PPM (which only the library reads) of the pattern.
inline std::string PpmFile(const std::string& name, int width, int height) {
  const std::string header = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  std::vector<std::uint8_t> bytes(header.begin(), header.end());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const std::uint32_t c = PatternColour(x, y, height);
      bytes.insert(bytes.end(), {std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)});
    }
  return WriteFile(name, bytes);
}

}  // namespace rastertest
