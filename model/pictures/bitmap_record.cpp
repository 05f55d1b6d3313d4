#include "model/pictures/bitmap_record.h"

#include <algorithm>
#include <utility>


namespace mv {
namespace {
constexpr std::uint64_t kMaxRecordBytes = std::uint64_t{1} << 31;

bool SizeValid(std::int32_t width, std::int32_t height, std::int32_t stride) {
  return width > 0 && height > 0 && stride / 4 >= width &&
         12 + std::uint64_t(height) * std::uint64_t(stride) <= kMaxRecordBytes;
}

void PutI32(std::uint8_t* at, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

std::int32_t GetI32(const std::uint8_t* at) {
  std::uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= std::uint32_t(at[i]) << (8 * i);
  return static_cast<std::int32_t>(u);
}
}  // namespace

BitmapRecord::BitmapRecord(std::vector<std::uint8_t> bytes)
    : m_bytes(std::move(bytes)),
      m_width(GetI32(m_bytes.data())),
      m_height(GetI32(m_bytes.data() + 4)),
      m_stride(GetI32(m_bytes.data() + 8)) {}

std::unique_ptr<BitmapRecord> BitmapRecord::Make(std::int32_t width, std::int32_t height, std::int32_t stride,
                                                 std::span<const std::uint8_t> pixels) {
  if (!SizeValid(width, height, stride)) return nullptr;
  const std::size_t body = std::size_t(height) * std::size_t(stride);
  std::vector<std::uint8_t> bytes(kHeader + body, 0);
  PutI32(bytes.data(), width);
  PutI32(bytes.data() + 4, height);
  PutI32(bytes.data() + 8, stride);
  std::copy_n(pixels.data(), std::min(pixels.size(), body), bytes.data() + kHeader);
  return std::unique_ptr<BitmapRecord>(new BitmapRecord(std::move(bytes)));
}

std::unique_ptr<BitmapRecord> BitmapRecord::FromBytes(std::vector<std::uint8_t> bytes) {
  if (bytes.size() < kHeader) return nullptr;
  const std::int32_t width = GetI32(bytes.data()), height = GetI32(bytes.data() + 4),
                     stride = GetI32(bytes.data() + 8);
  if (!SizeValid(width, height, stride) || bytes.size() != kHeader + std::size_t(height) * std::size_t(stride))
    return nullptr;
  return std::unique_ptr<BitmapRecord>(new BitmapRecord(std::move(bytes)));
}

std::unique_ptr<BitmapRecord> BitmapRecord::Copied() const {
  return std::unique_ptr<BitmapRecord>(new BitmapRecord(m_bytes));
}

}  // namespace mv
