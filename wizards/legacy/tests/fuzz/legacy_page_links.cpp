// A page as the legacy crawler reads it: whatever the page holds, its links
// enter the list, and the site map file written from the list keeps one
// entry of four tab-separated fields a line.
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "tools/fuzz/fuzz_file.h"
#include "tools/fuzz/fuzz_target.h"
#include "wizards/legacy/page_links.h"
#include "wizards/legacy/sites_map.h"

namespace {

class FuzzedSiteMap : public mv::wizards::CSitesMap {
 public:
  FuzzedSiteMap() : CSitesMap("fuzz") {}
  using CSitesMap::SetBase;
};

}  // namespace

MV_FUZZ_TARGET(legacy_page_links) {
  static const mv::fuzz::ScratchFile file("site.map");
  FuzzedSiteMap map;
  const std::string start = "http://www.s.com/dir/page.html";
  map.SetStartAddresses({start});
  if (map.AddLink(start, 0, -1) != 0) std::abort();
  mv::wizards::PageLinkScanner scanner([&](const std::string& link) { map.AddLink(link, 1, 0); },
                                       [&](const std::string& base) { map.SetBase(base); });
  const std::string_view page(reinterpret_cast<const char*>(data), size);
  std::size_t start_of_line = 0;
  while (start_of_line <= page.size()) {
    const std::size_t end = std::min(page.find_first_of("\r\n", start_of_line), page.size());
    scanner.ScanLine(page.substr(start_of_line, end - start_of_line));
    start_of_line = end + 1;
  }
  if (!map.Save(file.Path())) return;
  std::ifstream saved(file.Path(), std::ios::binary);
  std::string line;
  int lines = 0;
  while (std::getline(saved, line)) {
    ++lines;
    int tabs = 0;
    for (char c : line) tabs += c == '\t';
    if (tabs != 3 || line.find('\r') != std::string::npos) std::abort();
  }
  if (lines != map.Links().Count()) std::abort();
}
