// The program's side of the raster-image library: each call binds its
// export by name when it is made and does the size-then-fill call pair. A
// missing library or export, a failed decode, or a fill call that answers
// another size than the sizing call all give an empty result.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "model/pictures/bitmap_record.h"

namespace mv {

// Format codes: up to 4 narrow characters, zero-padded.
using FormatCode = std::array<char, 4>;

// Decodes an image file for display within the limit `width` x `height`;
// on success they hold the image's own size, `format` its format code and
// `encoded` (when given) the file's bytes.
std::unique_ptr<BitmapRecord> ReadLQRasterImage(const std::u16string& path, std::int32_t& width,
                                                std::int32_t& height, FormatCode& format,
                                                std::vector<std::uint8_t>* encoded);
// The same from encoded bytes of a known format code.
std::unique_ptr<BitmapRecord> ReadLQRasterImageFromMemory(std::span<const std::uint8_t> bytes, const FormatCode& format,
                                                          std::int32_t& width, std::int32_t& height);
// Full-size decoding of encoded bytes; `format` is a format code or a
// format name ("DIB", "ico").
std::unique_ptr<BitmapRecord> ReadRasterImageFromMemory(std::span<const std::uint8_t> bytes, const std::string& format);

// The display limit of decoded pictures: the preview screen size.
void GetDisplayLimit(std::int32_t& width, std::int32_t& height);

}  // namespace mv

// The wrappers that paste, drop, import and export use. Each answers the
// byte size of its result (0: failure, `out` untouched).
std::uint32_t RasterLibReadImageFromMemory(std::span<const std::uint8_t> bytes, std::unique_ptr<mv::BitmapRecord>& out,
                                           const std::string& format);
std::uint32_t RasterLibWriteImageToMemory(const mv::BitmapRecord& record, std::vector<std::uint8_t>& out,
                                          const std::string& format);
// Replaces `record` by a copy scaled to the new size; with `freeOld` false
// the old record is handed back in `old` instead of being freed.
bool RasterLibResizeImage(std::unique_ptr<mv::BitmapRecord>& record, std::int32_t newWidth, std::int32_t newHeight,
                          bool freeOld, std::unique_ptr<mv::BitmapRecord>* old = nullptr);
