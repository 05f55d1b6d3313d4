// A link as a page writes it, joined to the address of the page it was found
// on (the first line of the input; the rest is the link), then named, typed
// and filtered as the web and FTP crawls do. A link without a scheme of its
// own stays on the page's host, a joined address is stable under another
// normalisation, and a split address never carries a port past 65535.
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/base/utf16.h"
#include "tools/fuzz/fuzz_target.h"
#include "wizards/web/url_filters.h"
#include "wizards/web/url_rules.h"

namespace {

using namespace mv::wizards::web;

void CheckSplit(const std::u16string& address) {
  const UrlParts parts = UrlSplit(address);
  if (parts.port < 0 || parts.port > 65535) std::abort();
  if (parts.service == UrlService::kNone && (!parts.server.empty() || parts.port != 0)) std::abort();
}

}  // namespace

MV_FUZZ_TARGET(web_url_rules) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t end = bytes.find('\n');
  const std::u16string page = mv::Utf8ToUtf16(bytes.substr(0, end));
  const std::u16string link =
      end == std::string_view::npos ? std::u16string() : mv::Utf8ToUtf16(bytes.substr(end + 1));

  const std::u16string joined = UrlJoin(page, link);
  for (const std::u16string* address : {&page, &link, &joined}) CheckSplit(*address);
  if (UrlNormalize(joined) != joined) std::abort();
  if (IsHttpAddress(page) && link.find(u':') == std::u16string::npos &&
      UrlHost(joined) != UrlHost(UrlJoin(page, u"x")))
    std::abort();

  static const SimpleHtmlFiltr html;
  static const FolderFiltr folder;
  static const StdTagSelector web;
  static const FTPTagSelector ftp;
  (void)html.Accept(joined);
  (void)folder.Accept(joined);
  (void)web.SelectType(joined);
  (void)ftp.SelectType(joined);
  const std::u16string base = UrlBase(page);
  for (int code = 0; code <= 4; ++code)
    for (const bool overFtp : {false, true}) (void)CreateNameExtractor(code, overFtp)->Extract(joined, base);
  (void)UrlFileName(link);
}
