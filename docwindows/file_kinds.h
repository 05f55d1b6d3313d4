// Which kind of file a path holds, for the opening of files: the program's
// format lists installed once, then the extension and, for the native
// kinds, the file's header decide.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mv {

struct DetectedFormat {
  std::int32_t kind = 0;                   // one kind bit
  std::vector<std::u16string> extensions;  // without the dot
};

// Copies the lists (the format registry never changes once built).
void InstallDetectionFormats(std::vector<DetectedFormat> mainList, std::vector<DetectedFormat> commandList);
// The detected kind of the file at `path`; 0 when nothing matches.
std::int32_t DetectDocumentKind(std::u16string_view path);

}  // namespace mv
