// The crawler's URL text rules: splitting an address into its parts, the
// extension, protocol word, folder and file name of an address, and the
// absolute address of a link found on a page.
#pragma once

#include <cstdint>
#include <string>

namespace mv::wizards::web {

// Service types of the URL splitter.
enum class UrlService : std::int32_t {
  kNone = 0,  // the text could not be split
  kFtp,
  kGopher,
  kHttp,
  kHttps,
  kFile,
  kMailto,
  kMid,
  kCid,
  kNews,
  kNntp,
  kProspero,
  kTelnet,
  kWais,
  kAfs,
  kUnknown,  // a scheme the splitter does not know
};

struct UrlParts {
  UrlService service = UrlService::kNone;
  std::u16string server;
  std::u16string object;  // path with query and fragment; "/" for a bare host
  std::int32_t port = 0;
};

// ASCII upper-casing of the low byte of every character.
std::u16string UpperAscii(std::u16string text);

UrlParts UrlSplit(const std::u16string& address);
std::u16string UrlHost(const std::u16string& address);
std::u16string UrlPath(const std::u16string& address);
std::u16string UrlExtension(const std::u16string& address);
std::u16string UrlProtocolWord(const std::u16string& address);
std::u16string UrlBase(const std::u16string& address);
std::u16string UrlJoin(const std::u16string& base, const std::u16string& link);
std::u16string UrlNormalize(const std::u16string& text);
std::u16string UrlFileName(const std::u16string& text);
std::u16string UrlWithLogin(const std::u16string& address, const std::u16string& user,
                            const std::u16string& password);

// True for an address the crawler may fetch over HTTP: the http and https
// schemes only, whatever a page or a redirect names.
bool IsHttpAddress(const std::u16string& address);
bool IsFtpAddress(const std::u16string& address);

}  // namespace mv::wizards::web
