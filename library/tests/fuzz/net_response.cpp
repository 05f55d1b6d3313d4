// What a server sends: the first byte picks the header lines of an HTTP
// response, read as the connection reads them, or a received body, read back
// line by line and parsed as the response file parses it; the rest is also
// split as a URL. Nothing may crash, hang or read past the bytes.
#include <cstring>
#include <string>

#include "fileformat/xml/xml_parser_interface.h"
#include "library/net_file.h"
#include "library/net_http_connection.h"
#include "library/net_session.h"
#include "library/net_url_parser.h"
#include "tools/fuzz/fuzz_target.h"

namespace {

class FuzzNetHandler : public CSAXInterface {
 public:
  void OnStartElement(const char* name, const char**) override { length += std::strlen(name); }
  std::size_t length = 0;
};

}  // namespace

MV_FUZZ_TARGET(net_response) {
  if (size == 0) return;
  const char* bytes = reinterpret_cast<const char*>(data + 1);
  const std::size_t length = size - 1;

  std::u16string url;
  for (std::size_t i = 0; i + 1 < length; i += 2) url += static_cast<char16_t>(data[1 + i] | data[2 + i] << 8);
  const CURLParser parts(url.c_str());
  if (parts.GetPort() < 0 || parts.GetPort() > 65535) __builtin_trap();

  if (data[0] & 1) {
    CXSession session;
    auto* http = static_cast<CXHTTPConnection*>(session.CreateHTTPConnection(u"127.0.0.1", 0, nullptr, nullptr));
    std::size_t start = 0;
    for (std::size_t i = 0; i < length; ++i) {
      if (bytes[i] != '\n') continue;
      const std::size_t taken = http->OnHeaderData(bytes + start, 1, i + 1 - start);
      if (taken != 0 && taken != i + 1 - start) __builtin_trap();
      start = i + 1;
    }
    (void)http->GetHeader("Content-Type");
    return;
  }

  CXFile file;
  if (!file.Open(nullptr, (data[0] & 2) ? u"w+" : u"wb+")) return;
  if (file.Write(bytes, static_cast<int>(length)) != static_cast<int>(length) && length > 0) __builtin_trap();
  file.Seek(0, SEEK_SET);
  char16_t line[64];
  while (file.ReadLine(line, 64))
    if (std::char_traits<char16_t>::length(line) > 63) __builtin_trap();
  FuzzNetHandler handler;
  file.Parse(&handler, (data[0] & 4) != 0);
  file.WaitParse();
}
