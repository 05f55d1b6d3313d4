#include "exchange/visio/visio_parse.h"

#include <cmath>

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

}  // namespace

std::optional<int> ReadInt(const std::u16string* text) {
  std::int32_t value = 0;
  if (!text || !ParseIntTextTo(text->c_str(), value)) return std::nullopt;
  return value;
}

std::optional<double> ReadDouble(const std::u16string* text) {
  double value = 0;
  if (!text || !ParseDoubleTextTo(text->c_str(), value) || !std::isfinite(value)) return std::nullopt;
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
