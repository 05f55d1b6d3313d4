#include "exchange/visio/visio_base64.h"

#include <algorithm>
#include <string>

#include "core/util/mime_code.h"
#include "fileformat/xml/new_xml_arch.h"

namespace mv::visio {

namespace {
constexpr std::size_t kBase64LineLength = 80;
}  // namespace

void WriteBase64Lines(CNewXmlArch& archive, std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return;
  archive.EndLine();
  const std::string text = mv::Base64Encode(bytes);
  for (std::size_t at = 0; at < text.size(); at += kBase64LineLength) {
    archive.WriteRaw(std::string_view(text).substr(at, kBase64LineLength));
    archive.EndLine();
  }
}

std::vector<std::uint8_t> DecodeBase64Text(std::u16string_view text) {
  std::string narrow(text.size(), ' ');
  // A character beyond ASCII must not alias an alphabet letter when cut to
  // eight bits; a blank is passed over by the decoder.
  std::transform(text.begin(), text.end(), narrow.begin(),
                 [](char16_t c) { return c < 0x80 ? static_cast<char>(c) : ' '; });
  return mv::Base64Decode(narrow);
}

}  // namespace mv::visio
