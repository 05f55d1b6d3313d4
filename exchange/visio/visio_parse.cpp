#include "exchange/visio/visio_parse.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "core/util/number_parse.h"
#include "platform/base/utf16.h"

namespace mv::visio {
namespace {

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' || c == u'\v'; }

bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// A text that is only an optional sign and one to nine digits; empty
// otherwise (nine digits cannot overflow).
std::optional<std::int32_t> PlainInteger(std::u16string_view text) {
  const bool negative = !text.empty() && text[0] == u'-';
  if (!text.empty() && (text[0] == u'-' || text[0] == u'+')) text.remove_prefix(1);
  if (text.empty() || text.size() > 9) return std::nullopt;
  std::int32_t value = 0;
  for (const char16_t c : text) {
    if (!IsDigit(c)) return std::nullopt;
    value = value * 10 + (c - u'0');
  }
  return negative ? -value : value;
}

}  // namespace

std::optional<double> PlainDecimal(std::u16string_view text) {
  static constexpr double kPowers[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  const char16_t* p = text.data();
  const char16_t* const end = p + text.size();
  const bool negative = p != end && *p == u'-';
  if (p != end && (*p == u'-' || *p == u'+')) ++p;
  // Unsigned: a run too long to be plain may wrap before it is refused.
  std::uint64_t digits = 0;
  const char16_t* const whole = p;
  while (p != end && IsDigit(*p)) digits = digits * 10 + static_cast<std::uint64_t>(*p++ - u'0');
  std::size_t count = static_cast<std::size_t>(p - whole);
  std::size_t fraction = 0;  // digits after the point
  if (p != end && *p == u'.') {
    const char16_t* const after = ++p;
    while (p != end && IsDigit(*p)) digits = digits * 10 + static_cast<std::uint64_t>(*p++ - u'0');
    fraction = static_cast<std::size_t>(p - after);
    count += fraction;
  }
  if (p != end || count == 0 || count > 15) return std::nullopt;
  const double value = static_cast<double>(static_cast<std::int64_t>(digits)) / kPowers[fraction];
  return negative ? -value : value;
}

bool ReadNumber(const std::u16string& text, double& out) {
  if (const auto plain = PlainDecimal(text)) {
    out = *plain;
    return true;
  }
  return ParseDoubleTextTo(text.c_str(), out);
}

std::optional<int> ReadInt(const std::u16string* text) {
  if (!text) return std::nullopt;
  if (const auto plain = PlainInteger(*text)) return *plain;
  std::int32_t value = 0;
  if (!ParseIntTextTo(text->c_str(), value)) return std::nullopt;
  return value;
}

std::optional<double> ReadDouble(const std::u16string* text) {
  double value = 0;
  if (!text || !ReadNumber(*text, value) || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<std::uint32_t> ReadRgbText(const std::u16string* text) {
  if (!text) return std::nullopt;
  std::size_t i = 0;
  // The C scanner skips white space before a literal and before each %x.
  while (i < text->size() && IsBlank((*text)[i])) ++i;
  if (i >= text->size() || (*text)[i] != u'#') return std::nullopt;
  ++i;
  std::uint32_t parts[3] = {};
  for (std::uint32_t& part : parts) {
    while (i < text->size() && IsBlank((*text)[i])) ++i;
    int count = 0;
    while (count < 2 && i < text->size() && HexDigit((*text)[i]) >= 0) {
      part = part * 16 + static_cast<std::uint32_t>(HexDigit((*text)[i++]));
      ++count;
    }
    if (count == 0) return std::nullopt;
  }
  return parts[0] | (parts[1] << 8) | (parts[2] << 16);
}

std::u16string Widen(std::string_view text) { return mv::Utf8ToUtf16(text); }

}  // namespace mv::visio

int ParseIntText(const std::u16string* text, int defaultValue) {
  return mv::visio::ReadInt(text).value_or(defaultValue);
}

bool ParseBoolText(const std::u16string* text, bool defaultValue) {
  if (!text) return defaultValue;
  if (text->size() == 4) {
    bool isTrue = true;
    const char16_t* word = u"true";
    for (std::size_t i = 0; i < 4; ++i) {
      char16_t c = (*text)[i];
      if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
      if (c != word[i]) isTrue = false;
    }
    if (isTrue) return true;
  }
  const auto value = mv::visio::ReadInt(text);
  return value && *value != 0;
}
