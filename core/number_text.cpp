#include "core/number_text.h"

#include <locale.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace mv {
namespace {

std::u16string FormatFloat(double v, std::chars_format fmt, int precision) {
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, fmt, precision);
  return Widen(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
}

bool IsSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

locale_t CLocale() {
  static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

}  // namespace

// Code page 1252 differs from Latin-1 only in 0x80-0x9F.
namespace {
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

std::uint8_t NarrowCp1252(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<std::uint8_t>(c);
  for (int i = 0; i < 32; ++i) {
    if (kCp1252High[i] == c) return static_cast<std::uint8_t>(0x80 + i);
  }
  return '?';
}

char16_t WidenCp1252(std::uint8_t b) { return b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : b; }


std::u16string Widen(std::string_view ascii) {
  std::u16string out;
  out.reserve(ascii.size());
  for (char c : ascii) out.push_back(static_cast<unsigned char>(c));
  return out;
}

std::u16string FormatG(double v) {
  if (std::isnan(v)) return std::signbit(v) ? u"-nan" : u"nan";
  if (std::isinf(v)) return v < 0 ? u"-inf" : u"inf";
  return FormatFloat(v, std::chars_format::general, 6);
}

std::u16string FormatFixed(double v, int decimals) {
  if (std::isnan(v)) return std::signbit(v) ? u"-nan" : u"nan";
  if (std::isinf(v)) return v < 0 ? u"-inf" : u"inf";
  return FormatFloat(v, std::chars_format::fixed, decimals);
}

std::int64_t LeadingInteger(std::u16string_view text) {
  std::size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  std::uint64_t acc = 0;
  while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') acc = acc * 10 + (text[i++] - u'0');
  if (negative) acc = 0 - acc;
  return static_cast<std::int64_t>(acc);
}

double LeadingReal(std::u16string_view text) {
  // strtod reads bytes: characters outside ASCII cannot be part of a number,
  // so they end the copy. Files give hundreds of thousands of numbers: a
  // short one is copied onto the stack.
  constexpr std::size_t kShort = 64;
  char buffer[kShort + 1];
  std::string longer;
  char* narrow = buffer;
  if (text.size() > kShort) {
    longer.resize(text.size());
    narrow = longer.data();
  }
  std::size_t length = 0;
  for (char16_t c : text) {
    if (c == 0 || c > 0x7F) break;
    narrow[length++] = static_cast<char>(c);
  }
  narrow[length] = '\0';
  return strtod_l(narrow, nullptr, CLocale());
}

bool EqualsIgnoreAsciiCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i], y = b[i];
    if (x >= u'a' && x <= u'z') x = static_cast<char16_t>(x - 32);
    if (y >= u'a' && y <= u'z') y = static_cast<char16_t>(y - 32);
    if (x != y) return false;
  }
  return true;
}

std::int64_t RoundToInt64(double v) { return TruncToInt64(v >= 0 ? v + 0.5 : v - 0.5); }

}  // namespace mv
