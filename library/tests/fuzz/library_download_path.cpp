// A library path as a template or a placeholder names it (outside input): a
// path the downloader accepts must give a local target inside the library
// folder and a server path inside the content root, whatever its bytes.
#include <cstdlib>
#include <string>
#include <string_view>

#include "library/content_download.h"
#include "platform/base/utf16.h"
#include "tools/fuzz/fuzz_target.h"

MV_FUZZ_TARGET(library_download_path) {
  const std::u16string path = mv::Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
  std::u16string relative;
  if (!mv::library::RelativeLibraryPath(path, relative)) return;
  const std::u16string_view folder = u"/lib/";
  const std::u16string target = mv::library::LocalLibraryTarget(std::u16string(folder), relative);
  if (target.compare(0, folder.size(), folder) != 0) std::abort();
  // Every name below the folder is a plain one.
  std::size_t start = folder.size();
  while (start <= target.size()) {
    std::size_t end = target.find(u'/', start);
    if (end == std::u16string::npos) end = target.size();
    const std::u16string_view name = std::u16string_view(target).substr(start, end - start);
    if (name.empty() || name == u"." || name == u".." || name.find(u'\\') != std::u16string_view::npos) std::abort();
    start = end + 1;
  }
  const std::u16string server = mv::library::ContentServerPath(relative);
  if (server.compare(0, 25, u"/Materials/mvv/Libraries/") != 0) std::abort();
  for (const char16_t c : server)
    if (c == u' ' || c == u'?' || c == u'#' || c == u'\\' || c < 0x20) std::abort();
  if (server.find(u"/../") != std::u16string::npos || server.find(u"/./") != std::u16string::npos) std::abort();
}
