// A fetched page's links as the crawl's sensor reads them: whatever the
// page holds, a link without a scheme of its own stays on the page's host.
#include <cstdlib>
#include <string_view>

#include "tools/fuzz/fuzz_target.h"
#include "wizards/web/tests/html_links_harness.h"

MV_FUZZ_TARGET(web_html_links) {
  const std::string_view html(reinterpret_cast<const char*>(data), size);
  // Shape text "File name only" keeps nothing of the link: the "HTML title"
  // choice gives the link as written as its caption.
  const auto result = mv::wizards::web::test::ParsePage(html, u"http://h/dir/page.html",
                                                        mv::wizards::web::CWebScannerSettings::kDefaultFlags, 0);
  for (const auto& link : result.links) {
    const bool ownScheme = link.caption.find(u':') != std::u16string::npos;
    if (!ownScheme && link.address.rfind(u"http://h/", 0) != 0 && link.address != u"http://h") std::abort();
  }
}
