#include "docwindows/file_kinds.h"

#include "fileformat/binary/format_detection.h"

namespace mv {
namespace {

class SnapshotList final : public FormatList {
 public:
  std::size_t GetFormatCount() const override { return formats.size(); }
  std::int32_t GetFormatKind(std::size_t format) const override { return formats.at(format).kind; }
  std::size_t GetExtensionCount(std::size_t format) const override { return formats.at(format).extensions.size(); }
  std::u16string_view GetExtension(std::size_t format, std::size_t extension) const override {
    return formats.at(format).extensions.at(extension);
  }
  std::vector<DetectedFormat> formats;
};

SnapshotList& MainList() {
  static SnapshotList list;
  return list;
}
SnapshotList& CommandList() {
  static SnapshotList list;
  return list;
}

}  // namespace

void InstallDetectionFormats(std::vector<DetectedFormat> mainList, std::vector<DetectedFormat> commandList) {
  MainList().formats = std::move(mainList);
  CommandList().formats = std::move(commandList);
  SetDetectionFormatLists(&MainList(), &CommandList(), nullptr);
}

std::int32_t DetectDocumentKind(std::u16string_view path) { return DetectNativeFileKind(path); }

}  // namespace mv
