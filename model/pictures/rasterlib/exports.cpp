// The exported C entry points of the raster-image library. Each one is
// called twice by the program: without a buffer for the size it needs, then
// with a buffer of that size; both calls decode anew, so the library keeps
// no state between them. Nothing is written into a buffer that is too small.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "core/util/dll_importer.h"
#include "model/pictures/raster_lib_api.h"
#include "model/pictures/rasterlib/image_codec.h"

#define MV_RASTER_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using rasterlib::Pixels;

// The library's own numbers of the formats it names; others it reads get 255.
std::uint32_t FormatNumber(const std::string& format) {
  static const char* const kNumbered[] = {"PNG", "JPEG", "GIF", "BMP", "TIFF", "ICO", "PNM", "TGA", "WEBP"};
  for (std::uint32_t i = 0; i < std::size(kNumbered); ++i)
    if (format == kNumbered[i]) return i + 1;
  return 255;
}

std::uint64_t RecordSize(const Pixels& p) {
  return mv::kBitmapRecordHeader + static_cast<std::uint64_t>(p.width) * static_cast<std::uint64_t>(p.height) * 4;
}

// The bitmap record of the pixels into `buffer` when it holds exactly the
// record; answers the record size either way (0 when it does not fit the
// 32-bit size).
std::uint32_t PutRecord(const Pixels& p, void* buffer, std::uint32_t bufferSize) {
  const std::uint64_t size = RecordSize(p);
  if (size > UINT32_MAX) return 0;
  if (buffer == nullptr) return static_cast<std::uint32_t>(size);
  if (bufferSize != size) return 0;
  auto* out = static_cast<std::uint8_t*>(buffer);
  const std::int32_t header[3] = {p.width, p.height, p.width * 4};
  std::memcpy(out, header, sizeof header);
  std::memcpy(out + mv::kBitmapRecordHeader, p.bgra.data(), p.bgra.size());
  return static_cast<std::uint32_t>(size);
}

std::uint32_t PutBytes(const std::vector<std::uint8_t>& bytes, void* buffer, std::uint32_t bufferSize) {
  if (bytes.empty() || bytes.size() > UINT32_MAX) return 0;
  if (buffer == nullptr) return static_cast<std::uint32_t>(bytes.size());
  if (bufferSize != bytes.size()) return 0;
  std::memcpy(buffer, bytes.data(), bytes.size());
  return static_cast<std::uint32_t>(bytes.size());
}

std::string Text(const char* text, std::size_t max) {
  if (text == nullptr) return std::string();
  return std::string(text, strnlen(text, max));
}

}  // namespace

MV_RASTER_EXPORT void TestRasterFormat(const char* path, MVRasterFormatRecord* record) {
  if (record == nullptr) return;
  *record = MVRasterFormatRecord{};
  if (path == nullptr) return;
  const std::string format = rasterlib::RecogniseFile(path);
  if (format.empty()) return;
  record->recordSize = sizeof(MVRasterFormatRecord);
  record->formatId = FormatNumber(format);
  record->kind = kRasterFormatKindImage;
}

MV_RASTER_EXPORT std::uint32_t ReadRasterImage(const char* path, void* buffer, std::uint32_t bufferSize) {
  Pixels p;
  if (path == nullptr || !rasterlib::DecodeFile(path, 0, 0, p)) return 0;
  // Width and height, then the pixels: no stride, rows are packed.
  const std::uint64_t size = 8 + static_cast<std::uint64_t>(p.bgra.size());
  if (size > UINT32_MAX) return 0;
  if (buffer == nullptr) return static_cast<std::uint32_t>(size);
  if (bufferSize != size) return 0;
  auto* out = static_cast<std::uint8_t*>(buffer);
  const std::int32_t header[2] = {p.width, p.height};
  std::memcpy(out, header, sizeof header);
  std::memcpy(out + 8, p.bgra.data(), p.bgra.size());
  return static_cast<std::uint32_t>(size);
}

MV_RASTER_EXPORT std::uint32_t ReadLQRasterImage(const char* path, void* buffer, std::uint32_t bufferSize,
                                                 std::int32_t* width, std::int32_t* height, char formatCode[4],
                                                 void* encoded, std::uint32_t* encodedSize) {
  if (path == nullptr || width == nullptr || height == nullptr) return 0;
  std::vector<std::uint8_t> file;
  Pixels p;
  std::int32_t sourceWidth = 0, sourceHeight = 0;
  if (!rasterlib::ReadFileBytes(path, file) || file.size() > UINT32_MAX ||
      !rasterlib::DecodeBytes(file.data(), file.size(), rasterlib::ExtensionOf(path), *width, *height, p,
                              &sourceWidth, &sourceHeight))
    return 0;
  // The caller learns the file's byte count on the sizing call, to make room
  // for the bytes on the filling one.
  if (encodedSize != nullptr) {
    if (buffer != nullptr && encoded != nullptr && *encodedSize >= file.size())
      std::memcpy(encoded, file.data(), file.size());
    *encodedSize = static_cast<std::uint32_t>(file.size());
  }
  if (buffer == nullptr) return PutRecord(p, nullptr, 0);
  const std::uint32_t written = PutRecord(p, buffer, bufferSize);
  if (written == 0) return 0;
  *width = sourceWidth;
  *height = sourceHeight;
  if (formatCode != nullptr) {
    std::memset(formatCode, 0, 4);
    std::memcpy(formatCode, p.format.data(), std::min<std::size_t>(p.format.size(), 4));
  }
  return written;
}

MV_RASTER_EXPORT std::uint32_t ReadLQRasterImageFromMemory(const void* bytes, std::uint32_t length, void* buffer,
                                                           std::uint32_t bufferSize, const char* formatCode,
                                                           std::int32_t* width, std::int32_t* height) {
  if (width == nullptr || height == nullptr) return 0;
  Pixels p;
  std::int32_t sourceWidth = 0, sourceHeight = 0;
  if (!rasterlib::DecodeBytes(bytes, length, Text(formatCode, 4), *width, *height, p, &sourceWidth, &sourceHeight))
    return 0;
  if (buffer == nullptr) return PutRecord(p, nullptr, 0);
  const std::uint32_t written = PutRecord(p, buffer, bufferSize);
  if (written != 0) {
    *width = sourceWidth;
    *height = sourceHeight;
  }
  return written;
}

MV_RASTER_EXPORT std::uint32_t ReadRasterImageFromMemory(const void* bytes, std::uint32_t length, void* buffer,
                                                         std::uint32_t bufferSize, const char* format) {
  Pixels p;
  if (!rasterlib::DecodeBytes(bytes, length, Text(format, 16), 0, 0, p)) return 0;
  return PutRecord(p, buffer, bufferSize);
}

MV_RASTER_EXPORT std::uint32_t WriteRasterImageToMemory(const void* record, void* buffer, std::uint32_t bufferSize,
                                                        const char* format) {
  if (record == nullptr) return 0;
  std::int32_t header[3];
  std::memcpy(header, record, sizeof header);
  std::vector<std::uint8_t> out;
  if (!rasterlib::Encode(static_cast<const std::uint8_t*>(record) + mv::kBitmapRecordHeader, header[0], header[1],
                         header[2], Text(format, 16), out))
    return 0;
  return PutBytes(out, buffer, bufferSize);
}

MV_RASTER_EXPORT std::uint32_t ResizeRasterImage(const void* pixels, std::int32_t width, std::int32_t height,
                                                 std::int32_t stride, void* buffer, std::int32_t newWidth,
                                                 std::int32_t newHeight, std::uint32_t bufferSize, std::int32_t filter) {
  Pixels p;
  if (!rasterlib::Resize(static_cast<const std::uint8_t*>(pixels), width, height, stride, newWidth, newHeight,
                         filter == 1, p))
    return 0;
  return PutRecord(p, buffer, bufferSize);
}

// Box blur of byte `channel` of 32-bit pixels (rows packed), `passes` times;
// the other three bytes are copied unchanged. Soft-edged fills call it.
MV_RASTER_EXPORT void BlurBox(const std::uint8_t* src, std::uint8_t* dst, int width, int height, int channel,
                              int radius, int passes) {
  if (src == nullptr || dst == nullptr || width <= 0 || height <= 0 || channel < 0 || channel > 3) return;
  const std::size_t n = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  std::vector<std::uint8_t> plane(n);
  for (std::size_t i = 0; i < n; ++i) plane[i] = src[i * 4 + static_cast<std::size_t>(channel)];
  if (!rasterlib::BoxBlurPlane(plane, width, height, radius, passes)) return;
  if (dst != src) std::memcpy(dst, src, n * 4);
  for (std::size_t i = 0; i < n; ++i) dst[i * 4 + static_cast<std::size_t>(channel)] = plane[i];
}

namespace {

// The formats offered to the program: what the codec reads and the page
// export writes. Ids start above the program's own (1 to 53).
struct OfferedFormat {
  const char16_t* shortName;
  const char16_t* displayText;
  struct {
    const char16_t* text;
    std::uint32_t typeCode;
  } extensions[3];
};
constexpr std::uint32_t Code(char a, char b, char c, char d) {
  return (std::uint32_t(std::uint8_t(a)) << 24) | (std::uint32_t(std::uint8_t(b)) << 16) |
         (std::uint32_t(std::uint8_t(c)) << 8) | std::uint32_t(std::uint8_t(d));
}
const OfferedFormat kOffered[] = {
    {u"PNG", u"Portable Network Graphics", {{u"png", Code('P', 'N', 'G', 'f')}}},
    {u"JPEG", u"JPEG images", {{u"jpg", Code('J', 'P', 'E', 'G')}, {u"jpeg", Code('J', 'P', 'E', 'G')}}},
    {u"BMP", u"Windows bitmaps", {{u"bmp", Code('B', 'M', 'P', 'f')}, {u"dib", Code('B', 'M', 'P', 'f')}}},
    {u"GIF", u"Graphics Interchange Format", {{u"gif", Code('G', 'I', 'F', 'f')}}},
    {u"TIFF", u"Tagged Image File Format", {{u"tif", Code('T', 'I', 'F', 'F')}, {u"tiff", Code('T', 'I', 'F', 'F')}}},
};
constexpr std::int32_t kFirstId = 60;
constexpr std::int32_t kRasterKind = 0x400;

}  // namespace

MV_RASTER_EXPORT MVRasterFormatListRecord* CreateFormatList() {
  MVRasterFormatListRecord* head = nullptr;
  MVRasterFormatListRecord* last = nullptr;
  std::int32_t id = kFirstId;
  for (const OfferedFormat& offered : kOffered) {
    auto* format = new MVRasterFormatListRecord{};
    format->shortName = offered.shortName;
    format->kind = kRasterKind;
    format->displayText = offered.displayText;
    MVRasterExtensionRecord* lastExtension = nullptr;
    for (const auto& extension : offered.extensions) {
      if (extension.text == nullptr) break;
      auto* record = new MVRasterExtensionRecord{};
      record->text = extension.text;
      record->typeCode = extension.typeCode;
      record->readable = 1;
      record->writable = 1;
      record->id = id++;
      record->previous = lastExtension;
      (lastExtension ? lastExtension->next : format->extensions) = record;
      lastExtension = record;
    }
    format->previous = last;
    (last ? last->next : head) = format;
    last = format;
  }
  return head;
}

MV_RASTER_EXPORT void DisposeFormatList(MVRasterFormatListRecord* chain) {
  while (chain != nullptr) {
    MVRasterFormatListRecord* next = chain->next;
    for (MVRasterExtensionRecord* extension = chain->extensions; extension != nullptr;) {
      MVRasterExtensionRecord* following = extension->next;
      delete extension;
      extension = following;
    }
    delete chain;
    chain = next;
  }
}
