#include "library/net_url_parser.h"

#include <string_view>

#include "platform/base/utf16.h"

namespace {

bool IsUrlSlash(char16_t c) { return c == u'/' || c == u'\\'; }

}  // namespace

void CURLParser::Parse(const char16_t* url) {
  *this = CURLParser();
  if (!url) return;
  const std::u16string_view text(url);
  const std::size_t n = text.size();

  // The scheme ends at a colon followed by two slashes (either kind) met
  // before any slash; "mailto:" needs no slashes.
  std::size_t authStart = 0;
  for (std::size_t i = 0; i < n && !IsUrlSlash(text[i]); ++i) {
    if (text[i] != u':') continue;
    if (i + 2 < n && IsUrlSlash(text[i + 1]) && IsUrlSlash(text[i + 2])) {
      m_scheme = text.substr(0, i);
      authStart = i + 3;
      break;
    }
    if (mv::EqualsNoCase(text.substr(0, i), std::u16string_view(u"mailto"))) {
      m_scheme = text.substr(0, i);
      authStart = i + 1;
      break;
    }
  }

  std::size_t pathSlash = authStart;
  while (pathSlash < n && !IsUrlSlash(text[pathSlash])) ++pathSlash;
  if (pathSlash + 1 < n) m_path = text.substr(pathSlash + 1);
  const std::u16string_view authority = text.substr(authStart, pathSlash - authStart);

  const std::size_t at = authority.rfind(u'@');
  if (at == std::u16string_view::npos) {
    m_host = authority;
    return;
  }
  const std::u16string_view userPart = authority.substr(0, at);
  const std::size_t userSep = userPart.find(u':');
  m_user = userPart.substr(0, userSep);
  if (userSep != std::u16string_view::npos) m_password = userPart.substr(userSep + 1);

  const std::u16string_view hostPart = authority.substr(at + 1);
  const std::size_t portSep = hostPart.find(u':');
  m_host = hostPart.substr(0, portSep);
  if (portSep == std::u16string_view::npos) return;
  // Leading digits only; a number past the largest port counts as absent.
  long port = 0;
  for (std::size_t i = portSep + 1; i < hostPart.size() && hostPart[i] >= u'0' && hostPart[i] <= u'9'; ++i) {
    port = port * 10 + (hostPart[i] - u'0');
    if (port > 65535) {
      port = 0;
      break;
    }
  }
  m_port = static_cast<int>(port);
}
