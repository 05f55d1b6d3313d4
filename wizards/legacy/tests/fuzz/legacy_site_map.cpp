// A site map file as the legacy builder reads it and builds from it:
// whatever the file holds, reading ends with a result and every page the
// build makes lies inside the output folder.
#include <cstdlib>
#include <filesystem>

#include "platform/base/utf16.h"
#include "tools/fuzz/fuzz_file.h"
#include "tools/fuzz/fuzz_target.h"
#include "wizards/legacy/site_builder.h"

MV_FUZZ_TARGET(legacy_site_map) {
  static const mv::fuzz::ScratchFile file("site.map");
  if (!file.Write(data, size)) return;
  namespace fs = std::filesystem;
  const fs::path output = fs::path(file.Folder()) / "out";
  mv::wizards::CBuilder builder([](const std::u16string&, const std::u16string&) {});
  const int read = builder.Read(mv::Utf8ToUtf16(file.Path()), nullptr);
  if (read != 0 && read != -1) std::abort();
  if (read == 0 && builder.Build(mv::Utf8ToUtf16(output.string()), u"index.htm", nullptr) != 0) std::abort();
  // Nothing but the map and the output folder may appear in the scratch
  // folder; a page that climbed out of the output folder would land there
  // or above it.
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(file.Folder(), error)) {
    if (entry.path() != fs::path(file.Path()) && entry.path() != output) std::abort();
  }
  fs::remove_all(output, error);
}
