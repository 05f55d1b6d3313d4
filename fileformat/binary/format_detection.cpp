#include "fileformat/binary/format_detection.h"

#include "fileformat/binary/bin_arch.h"
#include "fileformat/binary/file_header.h"
#include "platform/base/utf16.h"

namespace {

struct DetectionLists {
  const mv::FormatList* mainList = nullptr;
  const mv::FormatList* commandList = nullptr;
  TestRasterFormatFn testRaster = nullptr;
};

DetectionLists& Lists() {
  static DetectionLists lists;
  return lists;
}

// The earlier generation's kind of each native kind.
std::int32_t OldGenerationKind(std::int32_t kind) { return kind << 4; }

}  // namespace

void mv::SetDetectionFormatLists(const FormatList* mainList, const FormatList* commandList,
                                 TestRasterFormatFn testRaster) {
  Lists() = {mainList, commandList, testRaster};
}

std::u16string_view PathExtension(std::u16string_view path) {
  const std::size_t slash = path.find_last_of(u"/\\:");
  const std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind(u'.');
  return dot == std::u16string_view::npos ? std::u16string_view() : name.substr(dot + 1);
}

std::optional<mv::FormatMatch> FindFormatByExtension(const mv::FormatList* list, std::int32_t mask,
                                                     std::u16string_view path, TestRasterFormatFn testRaster) {
  const std::u16string_view extension = PathExtension(path);
  if (list != nullptr && !extension.empty()) {
    for (std::size_t f = 0; f < list->GetFormatCount(); ++f) {
      const std::int32_t kind = list->GetFormatKind(f);
      if ((kind & mask) == 0) continue;
      for (std::size_t e = 0; e < list->GetExtensionCount(f); ++e) {
        if (mv::EqualsNoCase(list->GetExtension(f, e), extension)) {
          return mv::FormatMatch{static_cast<std::int32_t>(f), kind};
        }
      }
    }
  }
  if (testRaster != nullptr && (mask & mv::kKindRaster) != 0 && !path.empty()) {
    MVRasterFormatRecord record{sizeof(MVRasterFormatRecord), 0, 0, 0};
    testRaster(mv::Utf16ToUtf8(path).c_str(), &record);
    if (record.kind == kRasterFormatKindImage) return mv::FormatMatch{-1, mv::kKindRaster};
  }
  return std::nullopt;
}

std::int32_t DetectFileFormat(const mv::FormatList* list, std::int32_t mask, std::u16string_view path,
                              TestRasterFormatFn testRaster) {
  const std::optional<mv::FormatMatch> match = FindFormatByExtension(list, mask, path, testRaster);
  const std::int32_t byExtension = match ? match->kind : 0;
  if (match && (byExtension & mv::kKindsCheckedByHeader) == 0) return byExtension;
  CMVBinArch ar;
  if (!ar.OpenFile(path, mv::kArchiveRead, nullptr, kBufStreamSmallBuffer)) return byExtension;
  CMVFileHeader header;
  (void)header.Read(ar);  // a short or foreign file leaves the fields it missed zero
  const std::int32_t kind = match ? byExtension : header.GetNativeKind();
  switch (kind) {
    case mv::kKindDocument:
    case mv::kKindTemplate:
    case mv::kKindLibrary:
    case mv::kKindWorkspace:
      return header.IsCurrentGeneration(kind) ? kind : OldGenerationKind(kind);
    default:
      return kind;
  }
}

std::int32_t DetectNativeFileKind(std::u16string_view path) {
  const DetectionLists& lists = Lists();
  const std::int32_t kind = DetectFileFormat(lists.mainList, mv::kNativeDetectionMask, path, lists.testRaster);
  if (kind != 0 || lists.commandList == nullptr) return kind;
  return DetectFileFormat(lists.commandList, mv::kNativeDetectionMask, path, lists.testRaster);
}
