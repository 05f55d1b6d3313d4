#include "wizards/legacy/link_list.h"

#include <array>

#include "wizards/legacy/url_parts.h"

namespace mv::wizards {
namespace {

constexpr std::array<const char*, 20> kLinkTypeNames = {
    "Home page", "Web page",   "FTP",        "File",     "Mail",    "News",      "Gopher",
    "WAIS",      "Prospero",   "AFS",        "CID",      "MID",     "Script",    "JavaScript",
    "Graphic",   "Multimedia", "Download",   "Unknown",  "OutHost", "ErrorHTTP"};

bool OneOf(std::string_view text, std::initializer_list<std::string_view> choices) {
  for (std::string_view choice : choices) {
    if (EqualsNoCase(text, choice)) return true;
  }
  return false;
}

}  // namespace

std::string LinkTypeName(std::int32_t type, bool repeat) {
  if (type < 1 || type > static_cast<std::int32_t>(kLinkTypeNames.size())) type = kUnknownLink;
  const std::string name = kLinkTypeNames[static_cast<std::size_t>(type - 1)];
  return repeat ? "Met " + name : name;
}

LinkType TypeOfScheme(std::string_view scheme) {
  struct SchemeType {
    std::string_view scheme;
    LinkType type;
  };
  static constexpr SchemeType kSchemes[] = {
      {"http://", kWebPage},      {"https://", kWebPage},   {"ftp://", kFtpLink},       {"file://", kFileLink},
      {"mailto:", kMailLink},     {"smtp:", kMailLink},     {"news:", kNewsLink},       {"nntp:", kNewsLink},
      {"gopher://", kGopherLink}, {"wais://", kWaisLink},   {"prospero://", kProsperoLink}, {"afs://", kAfsLink},
      {"cid:", kCidLink},         {"mid:", kMidLink},       {"javascript:", kJavaScriptLink}};
  for (const SchemeType& known : kSchemes) {
    if (EqualsNoCase(scheme, known.scheme)) return known.type;
  }
  return kUnknownLink;
}

LinkType TypeOfExtension(std::string_view extension) {
  if (extension.empty() || OneOf(extension, {"htm", "html", "shtml", "phtml"})) return kWebPage;
  if (OneOf(extension, {"exe", "cgi", "php", "php3", "php4", "pl"})) return kScriptLink;
  if (OneOf(extension, {"jpeg", "jpg", "jpe", "gif", "bmp"})) return kGraphicLink;
  if (OneOf(extension, {"avi", "mov", "mpeg", "wav", "wave", "mid", "midi", "mp3"})) return kMultimediaLink;
  return kDownloadLink;
}

int CLinkList::Add(const std::string& address, std::int32_t type, int earlierCount, int parent) {
  bool repeat = false;
  if (auto found = m_lastPosition.find(address); found != m_lastPosition.end()) {
    if (found->second >= earlierCount) return found->second;
    repeat = true;
  }
  if (Count() >= kMaxLinks) return -1;
  const int position = Count();
  m_links.push_back(CLink{address, type, repeat, parent});
  m_lastPosition[address] = position;
  return position;
}

}  // namespace mv::wizards
