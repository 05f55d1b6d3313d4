// Helpers of the X11 back end that need no display: key and data
// conversions. Not part of the interface.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/user/user.h"

namespace mv::x11_detail {

// 0 for keysyms without a virtual key (the input method's text covers them).
UINT VirtualKeyFromKeysym(unsigned long keysym);

// The local file paths of a text/uri-list: file: URIs only (on this host),
// percent-decoded; comments, other schemes and malformed escapes are skipped.
std::vector<std::string> FilePathsFromUriList(std::string_view list);

// A CF_HDROP block: the 20-byte header {offset of the names, drop point,
// non-client flag, wide flag} then each UTF-16 name with a terminating zero
// and an empty name at the end.
std::vector<std::uint8_t> DropFilesBlock(const std::vector<std::string>& utf8Paths, POINT pt);

// Device-independent bitmaps (CF_DIB: a 40-byte BITMAPINFOHEADER, for
// 32-bit BI_BITFIELDS three masks, then rows padded to 4 bytes, bottom-up
// for a positive height) and PNG files. Only uncompressed 24- and 32-bit
// bitmaps convert; nullopt for anything else or malformed data.
std::optional<std::vector<std::uint8_t>> PngFromDib(const std::vector<std::uint8_t>& dib);
std::optional<std::vector<std::uint8_t>> DibFromPng(const std::vector<std::uint8_t>& png);

// UTF-16LE text ended by a zero (CF_UNICODETEXT), cut at the text's first
// zero.
std::vector<std::uint8_t> UnicodeTextBytes(std::u16string_view text);

// A BMP file's packed bitmap (CF_DIB): the 14-byte file header dropped, the
// pixels taken to follow the info header and colour table as they do in
// the files other programs drag; nullopt for no BMP file or one too short
// for its info header.
std::optional<std::vector<std::uint8_t>> DibFromBmpFile(const std::vector<std::uint8_t>& bmp);

// The types under which other programs drag data rather than files, most
// wanted first.
inline constexpr const char* kDragDataTypes[] = {"image/x-emf", "image/x-wmf", "image/png", "image/bmp", "text/rtf",
                                                 "text/plain;charset=utf-8", "UTF8_STRING", "text/plain"};

// The clipboard format and bytes the program reads for data dragged under
// `type` (one of kDragDataTypes): enhanced metafiles as they are, Windows
// metafiles as CF_METAFILEPICT records, pictures as CF_DIB, RTF under
// "Rich Text Format", text (UTF-8, as plain text is taken to be) as
// CF_UNICODETEXT. Nullopt for another type or bytes that do not convert.
std::optional<std::pair<UINT, std::vector<std::uint8_t>>> DragFormatFromType(std::string_view type,
                                                                             const std::vector<std::uint8_t>& bytes);

}  // namespace mv::x11_detail
