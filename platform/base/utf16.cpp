#include "platform/base/utf16.h"

#include <unicode/uchar.h>

#include <charconv>
#include <cstdio>

namespace mv {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsLeadUnit(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsTrailUnit(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void AppendUtf16(std::u16string& out, char32_t cp) {
  if (cp < 0x10000) {
    out.push_back(static_cast<char16_t>(cp));
  } else {
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
  }
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Decodes one code point at text[i], advancing i. A malformed sequence
// yields one U+FFFD for its longest valid prefix (the "maximal subpart"
// practice of the Unicode standard), so the next character is never eaten.
char32_t NextUtf8(std::string_view text, std::size_t& i) {
  const auto b0 = static_cast<unsigned char>(text[i++]);
  if (b0 < 0x80) return b0;
  int extra;
  char32_t cp;
  unsigned char low = 0x80;  // range of the second byte, which excludes
  unsigned char high = 0xBF; // overlong forms, surrogates and > U+10FFFF
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    extra = 1, cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    extra = 2, cp = b0 & 0x0F;
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    extra = 3, cp = b0 & 0x07;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    return kReplacement;
  }
  for (int k = 0; k < extra; ++k) {
    if (i >= text.size()) return kReplacement;
    const auto b = static_cast<unsigned char>(text[i]);
    if (b < (k == 0 ? low : 0x80) || b > (k == 0 ? high : 0xBF)) return kReplacement;
    cp = cp << 6 | (b & 0x3F);
    ++i;
  }
  return cp;
}

// Decodes one code point at text[i], advancing i; a lone surrogate yields
// itself so that case mapping keeps it, conversion replaces it.
char32_t NextUtf16(std::u16string_view text, std::size_t& i, bool* lone) {
  const char16_t c = text[i++];
  *lone = false;
  if (IsLeadUnit(c) && i < text.size() && IsTrailUnit(text[i])) {
    return 0x10000 + ((char32_t{c} - 0xD800) << 10) + (text[i++] - 0xDC00);
  }
  if (c >= 0xD800 && c <= 0xDFFF) *lone = true;
  return c;
}

template <typename Map>
std::u16string MapCodePoints(std::u16string_view text, Map map) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    bool lone;
    const char32_t cp = NextUtf16(text, i, &lone);
    const char32_t mapped = lone ? cp : static_cast<char32_t>(map(static_cast<UChar32>(cp)));
    // Simple mappings keep plane membership, so the length is kept too.
    AppendUtf16(out, (cp < 0x10000) == (mapped < 0x10000) ? mapped : cp);
  }
  return out;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
  // An ASCII run, most of what readers convert, widens unit by unit.
  std::size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  std::u16string out(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(i));
  if (i == text.size()) return out;
  out.reserve(text.size());
  while (i < text.size()) AppendUtf16(out, NextUtf8(text, i));
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size() * 3 / 2);
  for (std::size_t i = 0; i < text.size();) {
    bool lone;
    const char32_t cp = NextUtf16(text, i, &lone);
    AppendUtf8(out, lone ? kReplacement : cp);
  }
  return out;
}

int CompareNoCase(std::u16string_view a, std::u16string_view b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    bool lone;
    const UChar32 ca = u_foldCase(static_cast<UChar32>(NextUtf16(a, i, &lone)), U_FOLD_CASE_DEFAULT);
    const UChar32 cb = u_foldCase(static_cast<UChar32>(NextUtf16(b, j, &lone)), U_FOLD_CASE_DEFAULT);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (i < a.size()) return 1;
  if (j < b.size()) return -1;
  return 0;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) { return CompareNoCase(a, b) == 0; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  return CompareNoCase(Utf8ToUtf16(a), Utf8ToUtf16(b)) == 0;
}

std::size_t CodePointStart(std::u16string_view text, std::size_t index) {
  if (index >= text.size()) return text.size();
  const bool insidePair = index > 0 && IsTrailUnit(text[index]) && IsLeadUnit(text[index - 1]);
  return insidePair ? index - 1 : index;
}

std::size_t CodePointEnd(std::u16string_view text, std::size_t index) {
  const std::size_t start = CodePointStart(text, index);
  if (start >= text.size()) return text.size();
  const bool pair = start + 1 < text.size() && IsLeadUnit(text[start]) && IsTrailUnit(text[start + 1]);
  return start + (pair ? 2 : 1);
}

std::u16string ToUpper(std::u16string_view text) { return MapCodePoints(text, u_toupper); }
std::u16string ToLower(std::u16string_view text) { return MapCodePoints(text, u_tolower); }

char16_t ToUpper(char16_t c) {
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  const UChar32 mapped = u_toupper(c);
  return mapped < 0x10000 ? static_cast<char16_t>(mapped) : c;
}

char16_t ToLower(char16_t c) {
  if (c >= 0xD800 && c <= 0xDFFF) return c;
  const UChar32 mapped = u_tolower(c);
  return mapped < 0x10000 ? static_cast<char16_t>(mapped) : c;
}

std::u16string FormatInt(std::int64_t value) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::u16string(buffer, result.ptr);
}

std::u16string FormatDouble(double value, int precision) {
  char buffer[64];
  if (precision < 0) precision = 6;
  if (precision > 40) precision = 40;
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, precision);
  return std::u16string(buffer, result.ptr);
}

namespace {

// Narrows ASCII text for the number parsers; anything else cannot be a number.
std::optional<std::string> AsciiOf(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (c >= 0x80) return std::nullopt;
    out.push_back(static_cast<char>(c));
  }
  return out;
}

}  // namespace

std::optional<std::int64_t> ParseInt(std::u16string_view text) {
  const auto ascii = AsciiOf(text);
  if (!ascii || ascii->empty()) return std::nullopt;
  const char* begin = ascii->data();
  if (*begin == '+' && ascii->size() > 1 && begin[1] != '-') ++begin;
  std::int64_t value = 0;
  const auto result = std::from_chars(begin, ascii->data() + ascii->size(), value);
  if (result.ec != std::errc() || result.ptr != ascii->data() + ascii->size()) return std::nullopt;
  return value;
}

std::optional<double> ParseDouble(std::u16string_view text) {
  const auto ascii = AsciiOf(text);
  if (!ascii || ascii->empty()) return std::nullopt;
  const char* begin = ascii->data();
  if (*begin == '+' && ascii->size() > 1 && begin[1] != '-') ++begin;
  double value = 0;
  const auto result = std::from_chars(begin, ascii->data() + ascii->size(), value);
  if (result.ec != std::errc() || result.ptr != ascii->data() + ascii->size()) return std::nullopt;
  return value;
}

}  // namespace mv
