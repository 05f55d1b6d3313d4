// Base64 data of the drawing format: the preview picture and foreign data
// are written as standard base64 in lines of 80 characters and read back
// whatever the line breaks and blanks between the characters.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class CNewXmlArch;

namespace mv::visio {

// A line break, then the bytes' base64 in pieces of 80 characters, each
// followed by a line break. Nothing for no bytes.
void WriteBase64Lines(CNewXmlArch& archive, std::span<const std::uint8_t> bytes);

// The bytes of an element's base64 text; characters outside the alphabet
// (line breaks, blanks, anything beyond ASCII) are passed over.
std::vector<std::uint8_t> DecodeBase64Text(std::u16string_view text);

}  // namespace mv::visio
