// An FTP folder's two listings as the crawl pairs them: whatever a server
// sends, every entry stays on the server it was listed from.
#include <cstdlib>
#include <string_view>

#include "tools/fuzz/fuzz_target.h"
#include "wizards/web/ftp_runner.h"

MV_FUZZ_TARGET(web_ftp_listing) {
  // The long listing, a zero byte, then the names.
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto split = bytes.find('\0');
  const std::string_view longListing = bytes.substr(0, split);
  const std::string_view names = split == std::string_view::npos ? std::string_view() : bytes.substr(split + 1);
  for (const std::u16string& address : mv::wizards::web::FtpEntryAddresses(u"ftp://h/pub/", longListing, names))
    if (address.rfind(u"ftp://h/", 0) != 0) std::abort();
}
