#include "wizards/web/url_rules.h"

#include <algorithm>
#include <string_view>

namespace mv::wizards::web {

namespace {

char16_t LowerAscii(char16_t c) { return (c & 0xFF) >= u'A' && (c & 0xFF) <= u'Z' && c < 0x100 ? c + 32 : c; }

bool IsSchemeChar(char16_t c, bool first) {
  const bool alpha = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
  if (first) return alpha;
  return alpha || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
}

UrlService ServiceOf(const std::u16string& scheme) {
  std::u16string lower = scheme;
  for (char16_t& c : lower) c = LowerAscii(c);
  struct Entry {
    std::u16string_view name;
    UrlService service;
  };
  static constexpr Entry kServices[] = {
      {u"ftp", UrlService::kFtp},       {u"gopher", UrlService::kGopher}, {u"http", UrlService::kHttp},
      {u"https", UrlService::kHttps},   {u"file", UrlService::kFile},     {u"mailto", UrlService::kMailto},
      {u"mid", UrlService::kMid},       {u"cid", UrlService::kCid},       {u"news", UrlService::kNews},
      {u"nntp", UrlService::kNntp},     {u"prospero", UrlService::kProspero},
      {u"telnet", UrlService::kTelnet}, {u"wais", UrlService::kWais},     {u"afs", UrlService::kAfs},
  };
  for (const Entry& entry : kServices)
    if (lower == entry.name) return entry.service;
  return UrlService::kUnknown;
}

std::u16string Slashes(std::u16string text) {
  std::replace(text.begin(), text.end(), u'\\', u'/');
  return text;
}

void CutAt(std::u16string& text, char16_t c) {
  const auto at = text.find(c);
  if (at != std::u16string::npos) text.resize(at);
}

// Where the path starts in an address with "://": dot segments never reach
// back into the host.
std::size_t PathFloor(const std::u16string& text) {
  const auto mark = text.find(u"://");
  if (mark == std::u16string::npos) return 0;
  const auto slash = text.find(u'/', mark + 3);
  return slash == std::u16string::npos ? text.size() : slash;
}

}  // namespace

std::u16string UpperAscii(std::u16string text) {
  for (char16_t& c : text)
    if (c < 0x100 && c >= u'a' && c <= u'z') c -= 32;
  return text;
}

UrlParts UrlSplit(const std::u16string& address) {
  UrlParts parts;
  std::size_t colon = 0;
  while (colon < address.size() && IsSchemeChar(address[colon], colon == 0)) ++colon;
  if (colon == 0 || colon >= address.size() || address[colon] != u':') return parts;
  parts.service = ServiceOf(address.substr(0, colon));
  std::size_t rest = colon + 1;
  if (address.compare(rest, 2, u"//") != 0) {
    parts.object = address.substr(rest);
    return parts;
  }
  rest += 2;
  std::size_t end = address.find_first_of(u"/?#", rest);
  if (end == std::u16string::npos) end = address.size();
  std::u16string authority = address.substr(rest, end - rest);
  const auto at = authority.rfind(u'@');
  if (at != std::u16string::npos) authority.erase(0, at + 1);
  const auto portColon = authority.rfind(u':');
  if (portColon != std::u16string::npos && authority.find(u']') == std::u16string::npos) {
    std::int32_t port = 0;
    bool digits = portColon + 1 < authority.size();
    // Past 65535 it is no port: the transfer would refuse it later.
    for (std::size_t i = portColon + 1; i < authority.size() && digits; ++i) {
      digits = authority[i] >= u'0' && authority[i] <= u'9';
      if (digits) port = port * 10 + (authority[i] - u'0');
      digits = digits && port <= 65535;
    }
    if (!digits) return UrlParts{};
    parts.port = port;
    authority.resize(portColon);
  }
  parts.server = authority;
  parts.object = address.substr(end);
  if (parts.object.empty() || parts.object.front() != u'/') parts.object.insert(0, u"/");
  return parts;
}

std::u16string UrlHost(const std::u16string& address) { return UrlSplit(address).server; }

std::u16string UrlPath(const std::u16string& address) { return UrlSplit(address).object; }

std::u16string UrlExtension(const std::u16string& address) {
  std::u16string object = Slashes(UrlPath(address));
  CutAt(object, u'?');
  CutAt(object, u'#');
  const auto dot = object.rfind(u'.');
  const auto slash = object.rfind(u'/');
  if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) return {};
  return object.substr(dot + 1);
}

std::u16string UrlProtocolWord(const std::u16string& address) {
  const UrlParts parts = UrlSplit(address);
  std::u16string word;
  switch (parts.service) {
    case UrlService::kFtp:
      word = address.find(u"ftp") != std::u16string::npos || address.find(u"FTP") != std::u16string::npos
                 ? u"FTP"
                 : u"STUPID";
      break;
    case UrlService::kGopher: word = u"GOPHER"; break;
    case UrlService::kHttp: word = u"HTTP"; break;
    case UrlService::kHttps: word = u"HTTPS"; break;
    case UrlService::kMailto: word = u"MAIL"; break;
    case UrlService::kMid: word = u"MID"; break;
    case UrlService::kCid: word = u"CID"; break;
    case UrlService::kNews: word = u"NEWS"; break;
    case UrlService::kNntp: word = u"NNTP"; break;
    case UrlService::kProspero: word = u"PROSPERO"; break;
    case UrlService::kTelnet: word = u"TELNET"; break;
    case UrlService::kWais: word = u"WAIS"; break;
    case UrlService::kAfs: word = u"AFS"; break;
    case UrlService::kUnknown: {
      const auto colon = address.find(u':');
      word = colon == std::u16string::npos ? u"FILE" : UpperAscii(address.substr(0, colon));
      break;
    }
    default: word = u"FILE"; break;
  }
  return word == u"LOCALHOST" ? u"FILE" : word;
}

std::u16string UrlBase(const std::u16string& address) {
  std::u16string text = Slashes(address);
  CutAt(text, u'?');
  CutAt(text, u'#');
  if (text.empty()) return text;
  const auto lastSlash = text.rfind(u'/');
  const std::size_t s = lastSlash == std::u16string::npos ? 0 : lastSlash;
  const auto lastDot = text.rfind(u'.');
  const auto mark = text.find(u"://");
  const std::size_t h = mark == std::u16string::npos ? 0 : mark + 3;
  const bool dotAfter = lastDot != std::u16string::npos && lastDot > s;
  if (s > h && (dotAfter || s + 1 == text.size()) && text.back() != u'.') text.resize(s);
  return UrlNormalize(text);
}

std::u16string UrlJoin(const std::u16string& base, const std::u16string& link) {
  const std::u16string target = Slashes(link);
  if (target.find(u':') != std::u16string::npos) return UrlNormalize(target);
  std::u16string b = UrlBase(base);
  if (!target.empty() && target.front() == u'/') {
    const auto mark = b.find(u"://");
    if (mark != std::u16string::npos) {
      const auto slash = b.find(u'/', mark + 3);
      if (slash != std::u16string::npos) b.resize(slash);
    }
    return UrlNormalize(b + target);
  }
  return UrlNormalize(b + u"/" + target);
}

std::u16string UrlNormalize(const std::u16string& text) {
  if (text.empty()) return text;
  const std::size_t floor = PathFloor(text);
  std::u16string out(1, text[0]);
  const auto isSeparator = [](char16_t c) { return c == u'/' || c == u'\\'; };
  // A dot segment is a whole segment: "/." or "/.." before a separator or
  // the end; "/.htaccess" and "/..x" are names.
  const auto segmentEnds = [&](std::size_t at) { return at >= text.size() || isSeparator(text[at]); };
  std::size_t i = 1;
  while (i < text.size()) {
    const char16_t c = text[i];
    // Before the floor lie the scheme's slashes and the host: no segments there.
    if (i >= floor && isSeparator(c) && i + 1 < text.size() && text[i + 1] == u'.') {
      if (i + 2 < text.size() && text[i + 2] == u'.' && segmentEnds(i + 3)) {
        // Back to the previous separator, never into the host.
        std::size_t back = out.size();
        while (back > floor && !isSeparator(out[back - 1])) --back;
        out.resize(back > floor ? back - 1 : std::min(floor, out.size()));
        i += 3;
        continue;
      }
      if (segmentEnds(i + 2)) {
        i += 2;
        continue;
      }
    }
    out += c;
    ++i;
  }
  return out;
}

std::u16string UrlFileName(const std::u16string& text) {
  std::u16string copy = Slashes(text);
  CutAt(copy, u'?');
  const auto slash = copy.rfind(u'/');
  const std::u16string last = slash == std::u16string::npos ? copy : copy.substr(slash + 1);
  const auto dotsInLast = std::count(last.begin(), last.end(), u'.');
  const bool dotEarlier =
      slash != std::u16string::npos && copy.find(u'.') != std::u16string::npos && copy.find(u'.') < slash;
  if ((dotsInLast == 0 && dotEarlier) || dotsInLast > 1) return copy;
  return last;
}

std::u16string UrlWithLogin(const std::u16string& address, const std::u16string& user,
                            const std::u16string& password) {
  const auto mark = address.find(u"://");
  if (address.find(u'@') != std::u16string::npos || mark == std::u16string::npos) return address;
  std::u16string result = address.substr(0, mark + 3) + user;
  if (!password.empty()) result += u":" + password;
  return result + u"@" + address.substr(mark + 3);
}

bool IsHttpAddress(const std::u16string& address) {
  const UrlService service = UrlSplit(address).service;
  return (service == UrlService::kHttp || service == UrlService::kHttps) && !UrlHost(address).empty();
}

bool IsFtpAddress(const std::u16string& address) {
  return UrlSplit(address).service == UrlService::kFtp && !UrlHost(address).empty();
}

}  // namespace mv::wizards::web
