// Whatever names, comments and kinds the network reports: the structure
// file stays closed and nested, and the scan's items keep within the tree.
// Each line is one record: display type, resource type and usage bytes,
// then the remote name, a tab and the comment; a container holds the
// records whose names continue its own with a backslash.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/base/utf16.h"
#include "platform/net/tests/fixed_network.h"
#include "tools/fuzz/fuzz_target.h"
#include "wizards/network/net_children.h"
#include "wizards/network/net_extractors.h"
#include "wizards/network/net_struct.h"

namespace {

std::shared_ptr<mv::net::test::FixedNetwork> NetworkOf(std::string_view bytes) {
  auto network = std::make_shared<mv::net::test::FixedNetwork>();
  std::vector<mv::net::NetResourceInfo> records;
  while (!bytes.empty() && records.size() < 64) {
    const std::size_t end = bytes.find('\n');
    std::string_view line = bytes.substr(0, end);
    bytes = end == std::string_view::npos ? std::string_view() : bytes.substr(end + 1);
    if (line.size() < 3) continue;
    mv::net::NetResourceInfo info;
    info.displayType = static_cast<unsigned char>(line[0]) % 13;
    info.type = static_cast<unsigned char>(line[1]) % 4;
    info.usage = static_cast<unsigned char>(line[2]) % 4;
    line.remove_prefix(3);
    const std::size_t tab = line.find('\t');
    info.remoteName = mv::Utf8ToUtf16(line.substr(0, tab));
    if (tab != std::string_view::npos) info.comment = mv::Utf8ToUtf16(line.substr(tab + 1));
    records.push_back(std::move(info));
  }
  network->children[u""] = {};
  for (const auto& record : records) {
    bool nested = false;
    for (const auto& other : records) {
      const std::u16string prefix = other.remoteName + u"\\";
      if (&other != &record && record.remoteName.size() > prefix.size() && record.remoteName.rfind(prefix, 0) == 0) {
        network->children[other.remoteName].push_back(record);
        nested = true;
      }
    }
    if (!nested) network->children[u""].push_back(record);
  }
  network->servers[u"\\\\A"] = {0xFFFFFFFFu, 255, 255, u"x"};
  network->hosts["A"] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
  return network;
}

}  // namespace

MV_FUZZ_TARGET(net_records) {
  mv::net::test::ScopedNetwork installed(
      NetworkOf(std::string_view(reinterpret_cast<const char*>(data), size)));
  OSVERSIONINFOW version{};
  version.dwPlatformId = VER_PLATFORM_WIN32_NT;
  {
    std::FILE* file = std::tmpfile();
    if (!file) return;
    mv::wizards::network::CNWProgressDlgThread progress;
    mv::wizards::network::CNWWINBrowseNetwork(file, &version, progress).Walk();
    const long length = std::ftell(file);
    std::string tail(12, '\0');
    if (length < 12 || std::fseek(file, length - 12, SEEK_SET) != 0 || std::fread(tail.data(), 1, 12, file) != 12 ||
        tail != "</netstruct>")
      std::abort();
    std::fclose(file);
  }
  mv::wizards::network::WinNetFactory items(&version);
  mv::wizards::network::WinNetChildrenFactory children;
  mv::wizards::NetworkCollector collector(children, items, nullptr, nullptr, mv::wizards::NetworkCollector::kMaxDepth);
  auto it = collector.Store().CreateIterator();
  std::int32_t seen = 0;
  for (it->First(); it->IsValid(); it->Next()) {
    ++seen;
    const auto type = it->Current()->Type();
    if (type < 30 || type > 35) std::abort();
  }
  if (seen != collector.Store().Count()) std::abort();
}
