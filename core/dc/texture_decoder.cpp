#include "core/dc/texture_decoder.h"

#include <utility>

namespace {

CMVTextureEntry::ImageReader& Reader() {
  static CMVTextureEntry::ImageReader reader;
  return reader;
}

bool HoldsImage(int width, int height, const std::vector<std::uint32_t>& pixels) {
  return width > 0 && height > 0 && pixels.size() == static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
}

}  // namespace

std::unique_ptr<CMVTextureEntry> CMVTextureEntry::Make(std::int32_t id, int width, int height,
                                                       std::vector<std::uint32_t> pixels, bool scale) {
  if (!HoldsImage(width, height, pixels)) return nullptr;
  return std::make_unique<CMVTextureEntry>(Key{}, id, width, height, std::move(pixels), scale);
}

void CMVTextureEntry::SetImageReader(ImageReader reader) { Reader() = std::move(reader); }

std::int32_t CMVTextureEntry::ComputeID() {
  if (!HasImage()) return kNoId;
  const std::uint8_t* bytes = GetPixels();
  std::uint32_t sum = 0;
  const std::size_t size = GetImageSize();
  for (std::size_t i = 0; i < size; ++i) {
    // Each byte counts as a signed value; the sum wraps in 32 bits.
    const auto value = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(bytes[i])));
    sum += value << (i % 13);
  }
  m_id = static_cast<std::int32_t>(sum & kIdMask);
  return m_id;
}

std::int32_t CMVTextureEntry::GetID(bool withScaleBit) {
  if (m_id == kNoId) (void)ComputeID();
  if (withScaleBit && m_scale && m_id != kNoId) return static_cast<std::int32_t>(static_cast<std::uint32_t>(m_id) | kScaleBit);
  return m_id;
}

bool CMVTextureEntry::SetImage(int width, int height, std::vector<std::uint32_t> pixels) {
  if (!HoldsImage(width, height, pixels)) {
    ClearImage();
    return false;
  }
  m_width = width;
  m_height = height;
  m_pixels = std::move(pixels);
  return true;
}

void CMVTextureEntry::ClearImage() {
  m_width = m_height = 0;
  m_pixels.clear();
}

void CMVTextureEntry::SetEncoded(std::vector<std::uint8_t> bytes, const FormatCode& format) {
  m_encoded = std::move(bytes);
  m_format = m_encoded.empty() ? FormatCode{} : format;
}

void CMVTextureEntry::CopyFrom(const CMVTextureEntry& other) {
  if (&other == this) return;
  if (other.HasImage()) {
    m_width = other.m_width;
    m_height = other.m_height;
    m_pixels = other.m_pixels;
  }
  m_id = other.m_id;
  m_scale = other.m_scale;
  m_encoded = other.m_encoded;
  m_format = other.m_format;
  if (!other.HasImage() && !m_encoded.empty()) (void)DecodeImage();
}

bool CMVTextureEntry::DecodeImage() {
  ClearImage();
  if (m_encoded.empty() || !Reader().decode) return false;
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  if (!Reader().decode(m_encoded, m_format, width, height, pixels)) return false;
  return SetImage(width, height, std::move(pixels));
}

bool CMVTextureEntry::LoadFromRaster(const std::u16string& path) {
  ClearImage();
  if (!Reader().load) return false;
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;
  std::vector<std::uint8_t> encoded;
  FormatCode format{};
  if (!Reader().load(path, width, height, pixels, encoded, format) || !SetImage(width, height, std::move(pixels))) {
    return false;
  }
  SetEncoded(std::move(encoded), format);
  // An image whose alpha bytes are all 0 carries no transparency: opaque.
  bool anyAlpha = false;
  for (std::uint32_t pixel : m_pixels) anyAlpha = anyAlpha || (pixel >> 24) != 0;
  if (!anyAlpha) {
    for (std::uint32_t& pixel : m_pixels) pixel |= 0xFF000000u;
  }
  (void)ComputeID();
  return true;
}

const CMVTextureEntry* CMVTextureDecoder::Find(std::int32_t id) const {
  const auto plain = static_cast<std::uint32_t>(id);
  for (const std::uint32_t key : {plain | CMVTextureEntry::kScaleBit, plain & ~CMVTextureEntry::kScaleBit}) {
    const auto it = m_textures.find(static_cast<std::int32_t>(key));
    if (it != m_textures.end()) return it->second.get();
  }
  return nullptr;
}

const CMVTextureEntry& CMVTextureDecoder::AddTexture(std::unique_ptr<CMVTextureEntry> entry) {
  if (entry->GetId() == CMVTextureEntry::kNoId) (void)entry->ComputeID();
  if (const CMVTextureEntry* found = Find(entry->GetId())) {
    auto* kept = const_cast<CMVTextureEntry*>(found);
    // A placeholder (2 x 2, nothing encoded) becomes the real texture.
    if (kept->GetEncoded().empty() && kept->GetWidth() == 2 && kept->GetHeight() == 2) {
      const std::int32_t key = kept->GetId();
      kept->CopyFrom(*entry);
      kept->SetId(key);
    }
    return *kept;
  }
  const std::int32_t key = entry->GetId();
  auto& slot = m_textures[key];
  slot = std::move(entry);
  return *slot;
}

void CMVTextureDecoder::AddAll(const CMVTextureDecoder& other) {
  for (const auto& [id, entry] : other.m_textures) {
    auto copy = std::make_unique<CMVTextureEntry>();
    copy->CopyFrom(*entry);
    (void)AddTexture(std::move(copy));
  }
}

void CMVTextureDecoder::CountUse(std::int32_t fillId) {
  const auto plain = static_cast<std::uint32_t>(fillId);
  for (const std::uint32_t key : {plain | CMVTextureEntry::kScaleBit, plain & ~CMVTextureEntry::kScaleBit}) {
    const auto it = m_uses.find(static_cast<std::int32_t>(key));
    if (it != m_uses.end()) {
      ++it->second;
      return;
    }
  }
  m_uses.emplace(fillId, 1);
}

bool CMVTextureDecoder::IsUsed(std::int32_t id) const {
  const auto plain = static_cast<std::uint32_t>(id);
  return m_uses.count(static_cast<std::int32_t>(plain | CMVTextureEntry::kScaleBit)) != 0 ||
         m_uses.count(static_cast<std::int32_t>(plain & ~CMVTextureEntry::kScaleBit)) != 0;
}
