// A file embedded as a stored object, as Insert Object's "from a file"
// makes it: the object keeps the file's name and bytes (class "Package"),
// and its picture is the file's own when the file is an enhanced metafile,
// else a document icon over the file's name. No program of this system
// edits such an object; it travels with the drawing and shows its picture.
//
// Data layout: u32 n, n UTF-16 code units of the file's name (no path),
// then the file's bytes; little-endian.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/result.h"

namespace mv {

inline constexpr std::uintmax_t kMaxEmbeddedFileBytes = 64u << 20;
inline constexpr char16_t kPackageClassName[] = u"Package";

struct EmbeddedFile {
  std::u16string className;
  std::vector<std::uint8_t> data;
  std::vector<std::uint8_t> picture;  // enhanced metafile bytes
};

// An error names why: the file cannot be read, or is larger than
// kMaxEmbeddedFileBytes.
Result<EmbeddedFile> EmbedFile(const std::string& path);

// The picture of an embedded file that has none of its own.
std::vector<std::uint8_t> PackageIconPicture(const std::u16string& name);

}  // namespace mv
