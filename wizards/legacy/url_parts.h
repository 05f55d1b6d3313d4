// Addresses of the legacy site crawler, cut into scheme, host, port, path
// and query, and resolved against the page they were found on. Addresses are
// byte strings: a page's bytes become characters one to one.
#pragma once

#include <string>
#include <string_view>

namespace mv::wizards {

struct UrlParts {
  std::string scheme;  // lower case, with its colon and "//" when it has them
  std::string host;    // empty when it has no dot
  std::string port;    // with its colon
  std::string path;
  std::string query;

  std::string Joined() const { return scheme + host + port + path + query; }
  std::string Origin() const { return scheme + host + port; }
  // The text after the path's last dot; empty without one or when a slash
  // follows it.
  std::string Extension() const;
};

// Cuts an address into its parts as they stand.
UrlParts CutUrl(std::string_view address);
// The parts as the crawler keeps them: a path of "/" and a query of "?"
// are empty.
UrlParts StoredUrlParts(std::string_view address);

// Without a fragment, with slashes for backslashes.
std::string CleanAddress(std::string_view address);
// The address of `link` (which has no scheme) on the page of `base`.
std::string ResolveLink(std::string_view link, const UrlParts& base);

bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);
std::string LowerAscii(std::string_view text);
bool IsBlank(char c);
std::string_view TrimBlanks(std::string_view text);

}  // namespace mv::wizards
