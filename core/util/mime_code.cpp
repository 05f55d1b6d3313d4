#include "core/util/mime_code.h"

#include <array>
#include <climits>
#include <cstddef>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::int8_t kSkip = -1;
constexpr std::int8_t kEnd = -2;

constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
  std::array<std::int8_t, 256> table{};
  for (auto& entry : table) entry = kSkip;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  table['='] = kEnd;
  return table;
}
constexpr std::array<std::int8_t, 256> kDecode = MakeDecodeTable();

// Both codecs work on sizes of any width; the int interface checks its
// ranges first.
std::size_t EncodeBytes(const std::uint8_t* bytes, std::size_t length, char* out) {
  char* const start = out;
  std::size_t i = 0;
  for (; i + 3 <= length; i += 3) {
    const std::uint32_t group = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
    *out++ = kAlphabet[(group >> 18) & 63];
    *out++ = kAlphabet[(group >> 12) & 63];
    *out++ = kAlphabet[(group >> 6) & 63];
    *out++ = kAlphabet[group & 63];
  }
  const std::size_t rest = length - i;
  if (rest > 0) {
    std::uint32_t group = std::uint32_t{bytes[i]} << 16;
    if (rest == 2) group |= std::uint32_t{bytes[i + 1]} << 8;
    *out++ = kAlphabet[(group >> 18) & 63];
    *out++ = kAlphabet[(group >> 12) & 63];
    *out++ = rest == 2 ? kAlphabet[(group >> 6) & 63] : '=';
    *out++ = '=';
  }
  return static_cast<std::size_t>(out - start);
}

std::size_t DecodeText(const char* text, std::size_t length, std::uint8_t* out) {
  std::uint8_t* const start = out;
  std::uint32_t group = 0;
  int count = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const std::int8_t value = kDecode[static_cast<unsigned char>(text[i])];
    if (value == kEnd) break;
    if (value == kSkip) continue;
    group = (group << 6) | static_cast<std::uint32_t>(value);
    if (++count == 4) {
      *out++ = static_cast<std::uint8_t>(group >> 16);
      *out++ = static_cast<std::uint8_t>(group >> 8);
      *out++ = static_cast<std::uint8_t>(group);
      group = 0;
      count = 0;
    }
  }
  // A last group of 3 characters holds 18 bits (2 bytes), of 2 holds 12 bits
  // (1 byte); one lone character carries no whole byte.
  if (count == 3) {
    *out++ = static_cast<std::uint8_t>(group >> 10);
    *out++ = static_cast<std::uint8_t>(group >> 2);
  } else if (count == 2) {
    *out++ = static_cast<std::uint8_t>(group >> 4);
  }
  return static_cast<std::size_t>(out - start);
}

std::size_t EncodedSize(std::size_t byteCount) { return (byteCount + 2) / 3 * 4; }
std::size_t DecodedSizeBound(std::size_t textLength) { return textLength / 4 * 3 + 2; }

}  // namespace

int CBase64::EncodedLength(int byteCount) {
  if (byteCount < 1) return 0;
  const std::size_t size = EncodedSize(static_cast<std::size_t>(byteCount));
  return size > INT_MAX ? 0 : static_cast<int>(size);
}

int CBase64::DecodedLengthBound(int textLength) {
  if (textLength < 1) return 0;
  return static_cast<int>(DecodedSizeBound(static_cast<std::size_t>(textLength)));
}

int CBase64::Encode(const std::uint8_t* bytes, char* out, int length) const {
  if (!bytes || !out || EncodedLength(length) == 0) return 0;
  return static_cast<int>(EncodeBytes(bytes, static_cast<std::size_t>(length), out));
}

int CBase64::Decode(const char* text, std::uint8_t* out, int length) const {
  if (!text || !out || length < 1) return 0;
  return static_cast<int>(DecodeText(text, static_cast<std::size_t>(length), out));
}

namespace mv {

std::string Base64Encode(std::span<const std::uint8_t> bytes) {
  std::string text(EncodedSize(bytes.size()), '\0');
  text.resize(EncodeBytes(bytes.data(), bytes.size(), text.data()));
  return text;
}

std::vector<std::uint8_t> Base64Decode(std::string_view text) {
  std::vector<std::uint8_t> bytes(DecodedSizeBound(text.size()));
  bytes.resize(DecodeText(text.data(), text.size(), bytes.data()));
  return bytes;
}

namespace {

bool IsBase64Letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

bool IsBase64Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

std::optional<std::vector<std::uint8_t>> Base64DecodeChecked(std::string_view text, std::size_t cap, bool* tooLarge) {
  if (tooLarge != nullptr) *tooLarge = false;
  std::size_t letters = 0, padding = 0;
  for (char c : text) {
    if (IsBase64Blank(c)) continue;
    if (c == '=') {
      ++padding;
    } else if (!IsBase64Letter(c) || padding > 0) {
      return std::nullopt;
    } else {
      ++letters;
    }
  }
  if (padding > 2 || (letters + padding) % 4 != 0 || (padding > 0 && letters % 4 == 0)) return std::nullopt;
  const std::size_t bytes = letters / 4 * 3 + (letters % 4 == 0 ? 0 : letters % 4 - 1);
  if (bytes > cap) {
    if (tooLarge != nullptr) *tooLarge = true;
    return std::nullopt;
  }
  std::vector<std::uint8_t> decoded = Base64Decode(text);
  if (decoded.size() != bytes) return std::nullopt;
  return decoded;
}

}  // namespace mv
