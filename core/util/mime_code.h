// Byte-to-text codecs behind one abstract interface: Base64 for embedding
// binary data (pictures, blobs) in text formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CMIMECode {
 public:
  virtual ~CMIMECode() = default;
  // Writes the text form of `length` bytes to `out`; answers the characters
  // written, 0 for a null pointer, a length below 1 or a text too long to count.
  virtual int Encode(const std::uint8_t* bytes, char* out, int length) const = 0;
  // Writes the bytes of `length` characters of text to `out`; answers the bytes
  // written, 0 for a null pointer or a length below 1.
  virtual int Decode(const char* text, std::uint8_t* out, int length) const = 0;
};

// Base64 of RFC 4648 with "=" padding and no line breaks.
class CBase64 : public CMIMECode {
 public:
  // Encode writes exactly this many characters (no terminator): 4 per 3 bytes,
  // rounded up. 0 when the count does not fit an int.
  static int EncodedLength(int byteCount);
  // Decode never writes more than this many bytes.
  static int DecodedLengthBound(int textLength);

  // Unknown characters (line breaks, blanks) are skipped; the first "=" ends
  // the data; a last group of 3 or 2 characters gives 2 or 1 bytes.
  int Encode(const std::uint8_t* bytes, char* out, int length) const override;
  int Decode(const char* text, std::uint8_t* out, int length) const override;
};

namespace mv {

std::string Base64Encode(std::span<const std::uint8_t> bytes);
std::vector<std::uint8_t> Base64Decode(std::string_view text);
// Well-formed base64 only (blanks and line breaks between characters are
// allowed). None for a character outside the alphabet, a group cut short or
// padding before the end, and for data that decodes past `cap` bytes
// (`tooLarge` set then), which is refused before anything is decoded.
std::optional<std::vector<std::uint8_t>> Base64DecodeChecked(std::string_view text, std::size_t cap, bool* tooLarge);

}  // namespace mv
