// Base64 blocks of the Visio XML writer: binary data (foreign objects'
// pictures and embedded objects) as the element's text, in lines of 80
// characters.
#pragma once

#include <cstdint>
#include <span>

class CNewXmlArch;

namespace mv::visio {

// Nothing for no bytes; otherwise a line break, then the base64 text in
// pieces of 80 characters, each followed by a line break.
void WriteBase64Lines(CNewXmlArch& archive, std::span<const std::uint8_t> bytes);

}  // namespace mv::visio
