#include "exchange/visio/visio_base64.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "core/util/mime_code.h"
#include "fileformat/xml/new_xml_arch.h"

namespace mv::visio {

void WriteBase64Lines(CNewXmlArch& archive, std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  constexpr std::size_t kLineLength = 80;
  const std::string text = Base64Encode(bytes);
  archive.EndLine();
  const std::string_view all(text);
  for (std::size_t at = 0; at < all.size(); at += kLineLength) {
    archive.WriteRaw(all.substr(at, std::min(kLineLength, all.size() - at)));
    archive.EndLine();
  }
}

}  // namespace mv::visio
