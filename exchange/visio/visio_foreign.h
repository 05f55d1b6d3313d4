// Foreign data of Visio shapes: pictures and embedded objects carried as
// base64 in a ForeignData element. What the reader and the writer share:
// the kinds of data and the formats of raster pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/pictures/raster_lib_calls.h"

namespace mv::visio {

// What a ForeignType names: the model object it becomes.
struct ForeignKind {
  int typeCode = 0;       // 64 raster picture, 67 metafile picture, 62 embedded object
  bool enhanced = false;  // an enhanced metafile was announced
};
// "Bitmap" (32), "MetaFile" (16), "EnhMetaFile", "Object" (4), in any
// letter case or by number; empty for anything else.
std::optional<ForeignKind> ForeignKindOf(std::u16string_view type);
// The text a shape shows when its object of that kind cannot be made.
const char* ForeignPlaceholder(const ForeignKind& kind);

// The raster format a CompressionType names: absent "bmp", 1 "jpeg",
// 2 "gif", 3 "tiff", 4 "png", 0 or 5 and above "dib", and a text that is no
// number (or a negative one) itself, cut to four characters.
mv::FormatCode RasterFormatOf(const std::u16string* compression);
// The CompressionType text the writer gives a raster picture's own encoded
// bytes, for the formats the reader maps back; null for others (written as
// a bitmap instead).
const char* CompressionTypeOf(const mv::FormatCode& format);

// The first record is an enhanced metafile header.
bool IsEnhancedMetafile(std::span<const std::uint8_t> bytes);

// Decoded bytes beyond this are refused: a drawing's pictures are far
// smaller, and the element's text is already held in memory.
inline constexpr std::size_t kMaxForeignBytes = std::size_t{256} << 20;
// The base64 of an element's text (blanks and line breaks allowed); empty
// for malformed or non-ASCII text, and for more than `cap` bytes
// (`tooLarge` set then, before anything is decoded).
std::optional<std::vector<std::uint8_t>> DecodeForeignData(std::u16string_view text, std::size_t cap,
                                                           bool* tooLarge);

}  // namespace mv::visio
