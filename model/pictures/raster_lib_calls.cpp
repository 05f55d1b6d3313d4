#include "model/pictures/raster_lib_calls.h"

#include <cstring>
#include <utility>

#include "core/util/raster_library.h"
#include "core/util/screen_metrics.h"
#include "core/util/string_path.h"
#include "model/pictures/raster_lib_api.h"
#include "platform/base/shared_library.h"

namespace {

template <typename Fn>
Fn Bind(const char* name) {
  const mv::SharedLibrary* library = mv::GetRasterLibrary();
  if (library == nullptr) return nullptr;
  mv::Result<Fn> fn = library->Function<Fn>(name);
  return fn.ok() ? fn.value() : nullptr;
}

// The size-then-fill pair: `call(buffer, size)` answers the size needed for
// a null buffer and fills a buffer of that size.
template <typename Call>
bool CallTwice(Call&& call, std::vector<std::uint8_t>& out) {
  const std::uint32_t size = call(nullptr, 0u);
  if (size == 0) return false;
  std::vector<std::uint8_t> buffer(size);
  if (call(buffer.data(), size) != size) return false;
  out = std::move(buffer);
  return true;
}

std::string CodeText(const mv::FormatCode& code) { return std::string(code.data(), strnlen(code.data(), code.size())); }

}  // namespace

namespace mv {

void GetDisplayLimit(std::int32_t& width, std::int32_t& height) {
  const PreviewScreenSize& screen = GetPreviewScreenSize();
  width = screen.width;
  height = screen.height;
}

std::unique_ptr<BitmapRecord> ReadLQRasterImage(const std::u16string& path, std::int32_t& width,
                                                std::int32_t& height, FormatCode& format,
                                                std::vector<std::uint8_t>* encoded) {
  const auto read = Bind<ReadLQRasterImageFn>("ReadLQRasterImage");
  if (read == nullptr) return nullptr;
  const std::string file = ToFileSystemPath(path);
  std::int32_t w = width, h = height;
  FormatCode code{};
  std::uint32_t encodedSize = 0;
  std::vector<std::uint8_t> bytes;
  std::vector<std::uint8_t> record;
  const bool ok = CallTwice(
      [&](void* buffer, std::uint32_t size) {
        // The sizing call reports the file's byte count: make room for it.
        if (buffer != nullptr && encoded != nullptr) bytes.assign(encodedSize, 0);
        std::uint32_t room = buffer != nullptr && encoded != nullptr ? encodedSize : 0;
        const std::uint32_t answer = read(file.c_str(), buffer, size, &w, &h, code.data(),
                                          buffer != nullptr && encoded != nullptr ? bytes.data() : nullptr, &room);
        if (buffer == nullptr) encodedSize = room;
        return answer;
      },
      record);
  std::unique_ptr<BitmapRecord> result = ok ? BitmapRecord::FromBytes(std::move(record)) : nullptr;
  if (!result) return nullptr;
  width = w;
  height = h;
  format = code;
  if (encoded != nullptr) *encoded = std::move(bytes);
  return result;
}

std::unique_ptr<BitmapRecord> ReadLQRasterImageFromMemory(std::span<const std::uint8_t> bytes, const FormatCode& format,
                                                          std::int32_t& width, std::int32_t& height) {
  const auto read = Bind<ReadLQRasterImageFromMemoryFn>("ReadLQRasterImageFromMemory");
  if (read == nullptr || bytes.empty() || bytes.size() > UINT32_MAX) return nullptr;
  const std::string code = CodeText(format);
  std::int32_t w = width, h = height;
  std::vector<std::uint8_t> record;
  const bool ok = CallTwice(
      [&](void* buffer, std::uint32_t size) {
        return read(bytes.data(), static_cast<std::uint32_t>(bytes.size()), buffer, size, code.c_str(), &w, &h);
      },
      record);
  std::unique_ptr<BitmapRecord> result = ok ? BitmapRecord::FromBytes(std::move(record)) : nullptr;
  if (result) {
    width = w;
    height = h;
  }
  return result;
}

std::unique_ptr<BitmapRecord> ReadRasterImageFromMemory(std::span<const std::uint8_t> bytes, const std::string& format) {
  const auto read = Bind<ReadRasterImageFromMemoryFn>("ReadRasterImageFromMemory");
  if (read == nullptr || bytes.empty() || bytes.size() > UINT32_MAX) return nullptr;
  std::vector<std::uint8_t> record;
  const bool ok = CallTwice(
      [&](void* buffer, std::uint32_t size) {
        return read(bytes.data(), static_cast<std::uint32_t>(bytes.size()), buffer, size, format.c_str());
      },
      record);
  return ok ? BitmapRecord::FromBytes(std::move(record)) : nullptr;
}

}  // namespace mv

std::uint32_t RasterLibReadImageFromMemory(std::span<const std::uint8_t> bytes, std::unique_ptr<mv::BitmapRecord>& out,
                                           const std::string& format) {
  std::unique_ptr<mv::BitmapRecord> record = mv::ReadRasterImageFromMemory(bytes, format);
  if (!record) return 0;
  const auto size = static_cast<std::uint32_t>(record->Bytes().size());
  out = std::move(record);
  return size;
}

std::uint32_t RasterLibWriteImageToMemory(const mv::BitmapRecord& record, std::vector<std::uint8_t>& out,
                                          const std::string& format) {
  const auto write = Bind<WriteRasterImageToMemoryFn>("WriteRasterImageToMemory");
  if (write == nullptr) return 0;
  std::vector<std::uint8_t> bytes;
  if (!CallTwice([&](void* buffer, std::uint32_t size) { return write(record.Bytes().data(), buffer, size, format.c_str()); },
                 bytes))
    return 0;
  out = std::move(bytes);
  return static_cast<std::uint32_t>(out.size());
}

bool RasterLibResizeImage(std::unique_ptr<mv::BitmapRecord>& record, std::int32_t newWidth, std::int32_t newHeight,
                          bool freeOld, std::unique_ptr<mv::BitmapRecord>* old) {
  const auto resize = Bind<ResizeRasterImageFn>("ResizeRasterImage");
  if (resize == nullptr || !record) return false;
  std::vector<std::uint8_t> bytes;
  const bool ok = CallTwice(
      [&](void* buffer, std::uint32_t size) {
        return resize(record->Pixels(), record->Width(), record->Height(), record->Stride(), buffer, newWidth, newHeight,
                      size, 1);
      },
      bytes);
  std::unique_ptr<mv::BitmapRecord> resized = ok ? mv::BitmapRecord::FromBytes(std::move(bytes)) : nullptr;
  if (!resized) return false;
  std::unique_ptr<mv::BitmapRecord> previous = std::exchange(record, std::move(resized));
  if (!freeOld && old != nullptr) *old = std::move(previous);
  return true;
}
