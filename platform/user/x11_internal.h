// Helpers of the X11 back end that need no display: key and data
// conversions. Not part of the interface.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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

}  // namespace mv::x11_detail
