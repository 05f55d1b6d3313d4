#include "wizards/legacy/url_parts.h"

namespace mv::wizards {
namespace {

// Characters that a scheme or a port never holds.
constexpr std::string_view kNotInSchemeOrPort = ".?#!@$%&+=";

bool HoldsAnyOf(std::string_view text, std::string_view chars) { return text.find_first_of(chars) != text.npos; }

std::string_view CutAtFirstOf(std::string_view text, std::string_view stops) {
  return text.substr(0, std::min(text.find_first_of(stops), text.size()));
}

std::string SchemeOf(std::string_view address) {
  std::size_t start = 0;
  while (start < address.size() && IsBlank(address[start])) ++start;
  const std::size_t colon = address.find(':', start);
  if (colon == address.npos) return {};
  std::string scheme(address.substr(start, colon + 1 - start));
  if (HoldsAnyOf(scheme, kNotInSchemeOrPort)) return {};
  auto slash = [](char c) { return c == '/' || c == '\\'; };
  if (colon + 3 < address.size() && slash(address[colon + 1]) && slash(address[colon + 2])) scheme += "//";
  return LowerAscii(scheme);
}

}  // namespace

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b) { return a.size() == b.size() && LowerAscii(a) == LowerAscii(b); }

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string UrlParts::Extension() const {
  const std::size_t dot = path.rfind('.');
  if (dot == path.npos || path.find('/', dot) != path.npos) return {};
  return path.substr(dot + 1);
}

UrlParts CutUrl(std::string_view address) {
  UrlParts parts;
  parts.scheme = SchemeOf(address);
  std::string_view rest = address;
  while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
  // Compared without case: an address written "HTTP://" keeps its host.
  if (!parts.scheme.empty() && StartsWithNoCase(rest, parts.scheme)) rest.remove_prefix(parts.scheme.size());
  // A part that is not stored leaves its text to the parts after it, so that
  // the joined parts still give the address.
  const std::string_view host = CutAtFirstOf(rest, ":/?#");
  if (host.find('.') != host.npos) {
    parts.host = host;
    rest.remove_prefix(host.size());
  }
  const std::string_view port = CutAtFirstOf(rest, "/?#");
  if (!HoldsAnyOf(port, kNotInSchemeOrPort)) {
    parts.port = port;
    rest.remove_prefix(port.size());
  }
  parts.path = CutAtFirstOf(rest, "?#");
  rest.remove_prefix(parts.path.size());
  parts.query = CutAtFirstOf(rest, "#");
  return parts;
}

UrlParts StoredUrlParts(std::string_view address) {
  UrlParts parts = CutUrl(address);
  if (parts.path == "/") parts.path.clear();
  if (parts.query == "?") parts.query.clear();
  return parts;
}

std::string CleanAddress(std::string_view address) {
  std::string clean;
  for (char c : address.substr(0, std::min(address.find('#'), address.size()))) {
    // Tabs and line ends are no part of an address (and would split a line
    // of the site map file).
    if (c == '\t' || c == '\r' || c == '\n') continue;
    clean.push_back(c == '\\' ? '/' : c);
  }
  return clean;
}

std::string ResolveLink(std::string_view link, const UrlParts& base) {
  while (!link.empty() && IsBlank(link.front())) link.remove_prefix(1);
  const std::string origin = base.Origin();
  if (link.empty()) return origin + base.path;
  if (link.substr(0, 2) == "//") return base.scheme + std::string(link.substr(2));
  if (link == "/") return origin;
  if (link.front() == '/') return origin + std::string(link);
  if (link.substr(0, 3) == "../") {
    std::size_t ups = 0;
    while (link.substr(ups * 3, 3) == "../") ++ups;
    std::string path = base.path;
    for (std::size_t cut = 0; cut <= ups; ++cut) {
      const std::size_t slash = path.rfind('/');
      path.resize(slash == path.npos ? 0 : slash);
    }
    const std::string_view remainder = link.substr(ups * 3 - 1);  // from the slash of the last "../"
    if (path.empty() && remainder == "/") return origin;
    return origin + path + std::string(remainder);
  }
  if (link.substr(0, 2) == "./") link.remove_prefix(2);
  const std::size_t slash = base.path.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string("/") : base.path.substr(0, slash + 1);
  return origin + folder + std::string(link);
}

}  // namespace mv::wizards
