// Which kind of file a path holds: by its extension in the format
// registry's lists and, for the native kinds, by the file's header, which
// also tells the current generation from the earlier one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/util/dll_importer.h"

namespace mv {

// A list of file formats as the format registry keeps them. The registry
// lives in the application; detection sees it through this view.
class FormatList {
 public:
  virtual ~FormatList() = default;
  virtual std::size_t GetFormatCount() const = 0;
  // Exactly one kind bit.
  virtual std::int32_t GetFormatKind(std::size_t format) const = 0;
  virtual std::size_t GetExtensionCount(std::size_t format) const = 0;
  // Without the leading dot.
  virtual std::u16string_view GetExtension(std::size_t format, std::size_t extension) const = 0;
};

// Kind bits that detection reads the header for: the four native kinds and
// the two XML kinds.
inline constexpr std::int32_t kKindsCheckedByHeader = 0x401000F;
inline constexpr std::int32_t kKindRaster = 0x400;
// The kinds DetectNativeFileKind accepts.
inline constexpr std::int32_t kNativeDetectionMask = 0x7B5FC0F;

struct FormatMatch {
  std::int32_t index;  // the format's place in its list; -1 when the raster library answered
  std::int32_t kind;
};

// The lists (and the raster library's test) DetectNativeFileKind uses; the
// application installs them once the registry is built. Not owned.
void SetDetectionFormatLists(const FormatList* mainList, const FormatList* commandList,
                             TestRasterFormatFn testRaster);

}  // namespace mv

// The path's extension: what follows the last '.' of its last component
// (after '/', '\\' or ':'); empty when there is none.
std::u16string_view PathExtension(std::u16string_view path);

// The first format of `list` whose kind has a bit in `mask` and that holds
// the path's extension (compared without case); failing that, when the mask
// asks for raster images, the raster library's test of the file.
std::optional<mv::FormatMatch> FindFormatByExtension(const mv::FormatList* list, std::int32_t mask,
                                                     std::u16string_view path,
                                                     TestRasterFormatFn testRaster = nullptr);

// The format kind of the file: the extension's kind when it is not one that
// the header decides; otherwise the header's native kind (when the extension
// named none), with documents of a version below 200 or another magic as
// 0x10, and templates, libraries and workspaces with another magic as 0x20,
// 0x40 and 0x80. XML kinds stay. A file that cannot be opened keeps the
// extension's kind (0 when none).
std::int32_t DetectFileFormat(const mv::FormatList* list, std::int32_t mask, std::u16string_view path,
                              TestRasterFormatFn testRaster = nullptr);

// DetectFileFormat over the installed main list with kNativeDetectionMask,
// then over the command list; 0 when nothing matches. With no lists
// installed the header alone decides.
std::int32_t DetectNativeFileKind(std::u16string_view path);
