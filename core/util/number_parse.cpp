#include "core/util/number_parse.h"

#include <locale.h>

#include <climits>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The ASCII run at the start of the text: nothing beyond it can be part of a
// number, so the narrow C conversions see exactly what the wide ones would.
std::string AsciiPrefix(const char16_t* text) {
  std::string narrow;
  for (; *text && *text < 0x80; ++text) narrow += static_cast<char>(*text);
  return narrow;
}

locale_t CLocale() {
  static const locale_t locale = ::newlocale(LC_ALL_MASK, "C", nullptr);
  return locale;
}

std::optional<std::int32_t> ParseLong(const char16_t* text) {
  if (!text) return std::nullopt;
  const std::string narrow = AsciiPrefix(text);
  char* end = nullptr;
  const long long value = ::strtoll_l(narrow.c_str(), &end, 10, CLocale());
  if (end == narrow.c_str()) return std::nullopt;
  // A 32-bit long saturates where ours would not.
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<std::int32_t>(value);
}

std::optional<double> ParseDouble(const char16_t* text) {
  if (!text) return std::nullopt;
  const std::string narrow = AsciiPrefix(text);
  char* end = nullptr;
  const double value = ::strtod_l(narrow.c_str(), &end, CLocale());
  if (end == narrow.c_str()) return std::nullopt;
  return value;
}

}  // namespace

bool ParseIntTextTo(const char16_t* text, std::int32_t& out) {
  const std::optional<std::int32_t> value = ParseLong(text);
  if (!value) return false;
  out = *value;
  return true;
}

bool ParseDoubleTextTo(const char16_t* text, double& out) {
  const std::optional<double> value = ParseDouble(text);
  if (!value) return false;
  out = *value;
  return true;
}

double ParseDoubleText(const char16_t* text, double defaultValue) { return ParseDouble(text).value_or(defaultValue); }

std::uint8_t ParseByteText(const char16_t* text, std::uint8_t defaultValue) {
  const std::optional<std::int32_t> value = ParseLong(text);
  return value ? static_cast<std::uint8_t>(*value) : defaultValue;
}

std::int16_t ParseShortText(const char16_t* text, std::int16_t defaultValue) {
  const std::optional<std::int32_t> value = ParseLong(text);
  return value ? static_cast<std::int16_t>(*value) : defaultValue;
}
