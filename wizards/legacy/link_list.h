// The legacy crawler's ordered list of every link it found, with each
// link's type, the page it was found on and whether it repeats an address
// of an earlier page.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mv::wizards {

enum LinkType : std::int32_t {
  kHomePage = 1,
  kWebPage = 2,
  kFtpLink = 3,
  kFileLink = 4,
  kMailLink = 5,
  kNewsLink = 6,
  kGopherLink = 7,
  kWaisLink = 8,
  kProsperoLink = 9,
  kAfsLink = 10,
  kCidLink = 11,
  kMidLink = 12,
  kScriptLink = 13,
  kJavaScriptLink = 14,
  kGraphicLink = 15,
  kMultimediaLink = 16,
  kDownloadLink = 17,
  kUnknownLink = 18,
  kOutHostLink = 19,
  kErrorHttp = 20,
};

// The type's name as the site map file gives it ("Met " in front for a
// repeat).
std::string LinkTypeName(std::int32_t type, bool repeat);
// The type a scheme gives on its own; kWebPage for http and https, which
// the crawler then refines.
LinkType TypeOfScheme(std::string_view scheme);
// The type of an http or https link on a start host by its extension.
LinkType TypeOfExtension(std::string_view extension);

struct CLink {
  std::string address;
  std::int32_t type = kUnknownLink;
  bool repeat = false;  // a "Met" entry
  int parent = -1;      // position of the page it was found on; -1 for start addresses
};

class CLinkList {
 public:
  // Enters `address`: the position of an entry of the same address at or
  // after `earlierCount` (the links of the page being read), else a new
  // entry at the end, marked as a repeat when the address is already among
  // the earlier entries. -1 when the list is full.
  int Add(const std::string& address, std::int32_t type, int earlierCount, int parent);

  int Count() const { return static_cast<int>(m_links.size()); }
  const CLink& At(int position) const { return m_links[static_cast<std::size_t>(position)]; }
  CLink& At(int position) { return m_links[static_cast<std::size_t>(position)]; }

  // Bounds a crawl of a site that makes up links without end.
  static constexpr int kMaxLinks = 200000;

 private:
  std::vector<CLink> m_links;
  std::unordered_map<std::string, int> m_lastPosition;  // address -> its latest entry
};

}  // namespace mv::wizards
