#include "model/pictures/raster_resource.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "core/object_stream.h"
#include "core/util/string_path.h"
#include "model/pictures/picture_archive.h"
#include "platform/base/byte_stream.h"
#include "platform/base/utf16.h"
#include "platform/gdiplus/gdiplus.h"

namespace {
constexpr std::uint8_t kRasterContentChunk = 133;
constexpr std::int32_t kRawTag = 0x54435220;         // " RCT"
constexpr std::int32_t kRawTagReversed = 0x20524354;
constexpr std::int32_t kVersionNoFormatCode = 200;    // and below: raw bitmap only
constexpr std::int32_t kVersionRawFormatCode = 1006;  // and above: the code as 4 raw bytes

std::int32_t CodeAsInt(const mv::FormatCode& code) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= std::uint32_t(static_cast<std::uint8_t>(code[i])) << (8 * i);
  return static_cast<std::int32_t>(v);
}

mv::FormatCode IntAsCode(std::int32_t value) {
  mv::FormatCode code{};
  for (int i = 0; i < 4; ++i) code[i] = static_cast<char>((static_cast<std::uint32_t>(value) >> (8 * i)) & 0xFF);
  return code;
}

bool HasCode(const mv::FormatCode& code) { return code[0] != 0; }

// The first up to four characters of the file name's extension, lower-cased.
mv::FormatCode ExtensionCode(const std::u16string& path) {
  mv::FormatCode code{};
  const std::size_t dot = path.find_last_of(u'.');
  const std::size_t slash = path.find_last_of(u"/\\");
  if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) return code;
  for (std::size_t i = 0; i < 4 && dot + 1 + i < path.size(); ++i) {
    const char16_t c = path[dot + 1 + i];
    code[i] = c < 128 ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : '_';
  }
  return code;
}

}  // namespace

void CMVResDataRaster::CopyFrom(const CMVResourceID& other) {
  CMVResourceData::CopyFrom(other);
  const auto* raster = dynamic_cast<const CMVResDataRaster*>(&other);
  if (raster == nullptr || raster == this) return;
  m_display = raster->m_display ? raster->m_display->Copied() : nullptr;
  m_full = raster->m_full ? raster->m_full->Copied() : nullptr;
  m_encoded = raster->m_encoded;
  m_format = raster->m_format;
  m_sourceWidth = raster->m_sourceWidth;
  m_sourceHeight = raster->m_sourceHeight;
}

bool CMVResDataRaster::LoadWithPlatformDecoder(const std::u16string& path) {
  const std::u16string fsPath = mv::Utf8ToUtf16(mv::ToFileSystemPath(path));
  GpBitmap* bitmap = nullptr;
  if (GdipCreateBitmapFromFile(fsPath.c_str(), &bitmap) != Gdiplus::Ok || bitmap == nullptr) return false;
  Gdiplus::BitmapData locked{};
  bool ok = GdipBitmapLockBits(bitmap, nullptr, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &locked) ==
            Gdiplus::Ok;
  if (ok) {
    const auto width = static_cast<std::int32_t>(locked.Width), height = static_cast<std::int32_t>(locked.Height);
    const std::int32_t stride = width * 4;
    std::unique_ptr<mv::BitmapRecord> display = mv::BitmapRecord::Make(width, height, stride, {});
    mv::Result<std::vector<std::uint8_t>> file = mv::ReadFileBytes(mv::ToFileSystemPath(path));
    ok = display != nullptr && locked.Stride >= stride && file.ok();
    if (ok) {
      const auto* rows = static_cast<const std::uint8_t*>(locked.Scan0);
      for (std::int32_t y = 0; y < height; ++y)
        std::copy_n(rows + std::ptrdiff_t(y) * locked.Stride, stride, display->Pixels() + std::ptrdiff_t(y) * stride);
      m_display = std::move(display);
      m_encoded = std::move(file).value();
      m_format = ExtensionCode(path);
      m_sourceWidth = width;
      m_sourceHeight = height;
    }
    GdipBitmapUnlockBits(bitmap, &locked);
  }
  GdipDisposeImage(reinterpret_cast<GpImage*>(bitmap));
  return ok;
}

bool CMVResDataRaster::LoadFromFile(const std::u16string& path) {
  if (LoadWithPlatformDecoder(path)) {
    // The picture is drawn from the display bitmap that reading the saved
    // document makes of the same bytes, so it looks the same after a save.
    std::unique_ptr<mv::BitmapRecord> decoded = std::move(m_display);
    if (RebuildDisplay() == nullptr) m_display = std::move(decoded);
    return true;
  }
  std::int32_t width = 0, height = 0;
  mv::GetDisplayLimit(width, height);
  mv::FormatCode code{};
  std::vector<std::uint8_t> encoded;
  m_display = mv::ReadLQRasterImage(path, width, height, code, &encoded);
  if (!m_display) return false;
  if (!encoded.empty()) {
    m_encoded = std::move(encoded);
    m_format = code;
    m_sourceWidth = width;
    m_sourceHeight = height;
  } else {
    m_sourceWidth = m_display->Width();
    m_sourceHeight = m_display->Height();
  }
  return true;
}

bool CMVResDataRaster::LoadFileToImage(const std::u16string& path, RawImage& image) {
  return LoadFromFile(path) && CopyDisplayToImage(image);
}

bool CMVResDataRaster::SetEncodedData(std::span<const std::uint8_t> bytes, const mv::FormatCode& format) {
  m_encoded.assign(bytes.begin(), bytes.end());
  m_format = format;
  return RebuildDisplay() != nullptr;
}

bool CMVResDataRaster::SetPixels(std::span<const std::uint8_t> pixels, std::int32_t width, std::int32_t height,
                                 std::int32_t stride) {
  std::unique_ptr<mv::BitmapRecord> display = mv::BitmapRecord::Make(width, height, stride, pixels);
  if (!display) return false;
  m_display = std::move(display);
  m_full.reset();
  m_encoded.clear();
  m_format = {};
  m_sourceWidth = width;
  m_sourceHeight = height;
  return true;
}

const mv::BitmapRecord* CMVResDataRaster::RebuildDisplay() {
  m_display.reset();
  if (m_encoded.empty() || !HasCode(m_format)) return nullptr;
  std::int32_t width = 0, height = 0;
  mv::GetDisplayLimit(width, height);
  m_display = mv::ReadLQRasterImageFromMemory(m_encoded, m_format, width, height);
  if (m_display) {
    m_sourceWidth = width;
    m_sourceHeight = height;
  }
  return m_display.get();
}

void CMVResDataRaster::LoadFullBitmap() {
  m_full.reset();
  // A display bitmap of the source's size is the full image already.
  if (m_display && m_display->Width() >= m_sourceWidth && m_display->Height() >= m_sourceHeight) return;
  if (m_encoded.empty() || !HasCode(m_format)) return;
  const std::string format(m_format.data(), strnlen(m_format.data(), m_format.size()));
  m_full = mv::ReadRasterImageFromMemory(m_encoded, format);
}

bool CMVResDataRaster::CopyDisplayToImage(RawImage& image) const {
  if (!m_display) return false;
  image.width = m_display->Width();
  image.height = m_display->Height();
  image.stride = m_display->Stride();
  image.pixels.assign(m_display->Pixels(), m_display->Pixels() + m_display->PixelBytes());
  return true;
}

mv::Status CMVResDataRaster::SerializeContent(mv::ObjectStream& ar) {
  if (ar.IsLoading()) return ReadContent(ar);
  mv::LeWriter& out = ar.Out();
  const std::size_t chunk = mv::BeginChunk(ar, kRasterContentChunk);
  const bool present = m_display != nullptr || !m_encoded.empty();
  out.U8(present ? 1 : 0);
  if (present && !m_encoded.empty()) {
    for (char c : m_format) out.U8(static_cast<std::uint8_t>(c));
    out.I32(m_sourceWidth);
    out.I32(m_sourceHeight);
    out.I32(static_cast<std::int32_t>(m_encoded.size()));
    out.Bytes(m_encoded);
  } else if (present) {
    out.I32(kRawTag);
    out.I32(m_display->Width());
    out.I32(m_display->Height());
    out.I32(m_display->Stride());
    out.Bytes(std::span<const std::uint8_t>(m_display->Pixels(), m_display->PixelBytes()));
  }
  mv::EndChunk(ar, chunk);
  return mv::Status::Ok();
}

mv::Status CMVResDataRaster::ReadContent(mv::ObjectStream& ar) {
  mv::LeReader& in = ar.In();
  std::size_t end = 0;
  // Without its content chunk the entry simply has no picture.
  if (!mv::OpenChunk(ar, kRasterContentChunk, end)) return ar.Check();
  m_display.reset();
  m_full.reset();
  m_encoded.clear();
  m_format = {};
  if (in.U8() == 1) {
    std::int32_t code = kRawTag;
    if (ar.Version() >= kVersionRawFormatCode) {
      for (char& c : m_format) c = static_cast<char>(in.U8());
      code = CodeAsInt(m_format);
    } else if (ar.Version() > kVersionNoFormatCode) {
      code = in.I32();
      m_format = IntAsCode(code);
    }
    if (code == kRawTag || code == kRawTagReversed) {
      m_format = {};
      const std::int32_t width = in.I32(), height = in.I32(), stride = in.I32();
      if (!in.Ok()) return in.GetError();
      if (width <= 0 || height <= 0 || stride / 4 < width || !in.Has(std::uint64_t(height) * std::uint64_t(stride)))
        return in.Fail("raster bitmap of " + std::to_string(width) + " x " + std::to_string(height) + " past the end");
      m_display = mv::BitmapRecord::Make(width, height, stride, in.Bytes(std::size_t(height) * std::size_t(stride)));
      if (!m_display) return in.Fail("raster bitmap too large");
      m_sourceWidth = width;
      m_sourceHeight = height;
    } else {
      m_sourceWidth = in.I32();
      m_sourceHeight = in.I32();
      const std::int32_t length = in.I32();
      if (!in.Ok()) return in.GetError();
      if (length < 0 || !in.Has(static_cast<std::uint64_t>(length)))
        return in.Fail("raster bytes of length " + std::to_string(length) + " past the end");
      const std::span<const std::uint8_t> bytes = in.Bytes(static_cast<std::size_t>(length));
      m_encoded.assign(bytes.begin(), bytes.end());
    }
  }
  mv::CloseChunk(ar, end);
  if (!in.Ok()) return in.GetError();
  if (!m_display) RebuildDisplay();
  return mv::Status::Ok();
}

// ---------------------------------------------------------------------------
// Interface

bool CMVResIfcRaster::AttachNew(std::span<const std::uint8_t> pixels, std::int32_t width, std::int32_t height,
                                std::int32_t stride) {
  if (IsAttached()) return true;
  return m_table != nullptr && m_table->AttachRasterFromPixels(pixels, width, height, stride, *this);
}

bool CMVResIfcRaster::AttachByID(const CMVResourceID& identity) {
  if (IsAttached()) return true;
  return m_table != nullptr && m_table->AttachRasterByID(identity, *this);
}

bool CMVResIfcRaster::AttachByPath(const std::u16string& path) {
  if (IsAttached()) return true;
  return m_table != nullptr && m_table->AttachRasterByPath(path, *this);
}

bool CMVResIfcRaster::AttachFromEncoded(std::span<const std::uint8_t> bytes, const mv::FormatCode& format) {
  if (IsAttached()) return true;
  return m_table != nullptr && m_table->AttachRasterFromEncoded(bytes, format, *this);
}

void CMVResIfcRaster::GetDisplaySize(double& width, double& height) const {
  width = height = 0;
  const CMVResDataRaster* data = GetRasterData();
  if (data != nullptr && data->GetDisplay() != nullptr) {
    width = data->GetDisplay()->Width();
    height = data->GetDisplay()->Height();
  }
}

void CMVResIfcRaster::GetSourceSize(double& width, double& height) const {
  width = height = 0;
  if (const CMVResDataRaster* data = GetRasterData()) {
    width = data->GetSourceWidth();
    height = data->GetSourceHeight();
  }
}

const mv::BitmapRecord* CMVResIfcRaster::GetBestBitmap() const {
  const CMVResDataRaster* data = GetRasterData();
  return data ? data->GetBestBitmap() : nullptr;
}

void CMVResIfcRaster::LoadFullBitmap() {
  if (CMVResDataRaster* data = GetRasterData()) data->LoadFullBitmap();
}

bool CMVResIfcRaster::IsPNG() const {
  const CMVResDataRaster* data = GetRasterData();
  if (data == nullptr) return false;
  const mv::FormatCode& code = data->GetFormatCode();
  return std::toupper(static_cast<unsigned char>(code[0])) == 'P' &&
         std::toupper(static_cast<unsigned char>(code[1])) == 'N' &&
         std::toupper(static_cast<unsigned char>(code[2])) == 'G';
}
