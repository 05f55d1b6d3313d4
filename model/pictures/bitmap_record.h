// Bitmap records: 32-bit pixels in the exact layout the raster-image
// library exchanges (raster_lib_api.h), kept as one block of
// 12 + height * stride bytes. RawImage is the caller-owned copy of an image
// that icon and texture code receive.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// A 32-bit image handed to a caller: B, G, R, A bytes, top row first.
// Empty pixels mean "no image".
struct RawImage {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::int32_t stride = 0;  // bytes per row
  std::vector<std::uint8_t> pixels;

  bool HasPixels() const { return !pixels.empty(); }
};

namespace mv {

class BitmapRecord {
 public:
  // A record of that size with its rows copied from `pixels` (as many
  // bytes as are given, up to height * stride; the rest stays 0). Null for
  // a non-positive size, a stride below width * 4, or a record beyond 2 GiB.
  static std::unique_ptr<BitmapRecord> Make(std::int32_t width, std::int32_t height, std::int32_t stride,
                                            std::span<const std::uint8_t> pixels);
  // Takes a record as the library wrote it; null when its header does not
  // match its length.
  static std::unique_ptr<BitmapRecord> FromBytes(std::vector<std::uint8_t> bytes);

  std::int32_t Width() const { return m_width; }
  std::int32_t Height() const { return m_height; }
  std::int32_t Stride() const { return m_stride; }
  const std::uint8_t* Pixels() const { return m_bytes.data() + kHeader; }
  std::uint8_t* Pixels() { return m_bytes.data() + kHeader; }
  std::size_t PixelBytes() const { return m_bytes.size() - kHeader; }
  // The whole record, header first.
  std::span<const std::uint8_t> Bytes() const { return m_bytes; }
  [[nodiscard]] std::unique_ptr<BitmapRecord> Copied() const;

 private:
  static constexpr std::size_t kHeader = 12;
  explicit BitmapRecord(std::vector<std::uint8_t> bytes);

  std::vector<std::uint8_t> m_bytes;  // header, then height * stride bytes
  std::int32_t m_width = 0;
  std::int32_t m_height = 0;
  std::int32_t m_stride = 0;
};

}  // namespace mv
