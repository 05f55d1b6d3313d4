// Number <-> text helpers shared by values and cells. Every form here is the
// C-locale form ("." decimal point) whatever the process locale says, because
// these texts end up in formulas and files.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "platform/base/utf16.h"  // FormatInt ("%d")

namespace mv {

std::u16string FormatG(double v);                // "%g": six significant digits
std::u16string FormatFixed(double v, int decimals);  // "%.Nf"
std::u16string Widen(std::string_view ascii);
// The legacy 8-bit code page (1252) that single-byte texts are read in;
// characters it cannot hold narrow to '?'.
char16_t WidenCp1252(std::uint8_t b);
std::uint8_t NarrowCp1252(char16_t c);

// The leading decimal integer of a text: white space, an optional sign and
// digits; 0 when there are none. Digits past 64 bits wrap, so callers that
// keep the low 8, 16 or 32 bits get the low bits of the written number.
std::int64_t LeadingInteger(std::u16string_view text);
// The leading real number as the C library's wcstod reads it in the C locale
// (0 when there is none).
double LeadingReal(std::u16string_view text);
bool EqualsIgnoreAsciiCase(std::u16string_view a, std::u16string_view b);

// Converts a double toward zero to a 64-bit integer. NaN gives 0 and values
// outside the 64-bit range saturate: a plain cast would be undefined there.
// Inline: drawing rounds every point it maps through it.
inline std::int64_t TruncToInt64(double v) {
  if (std::isnan(v)) return 0;
  constexpr double kLimit = 9223372036854775808.0;  // 2^63
  if (v >= kLimit) return std::numeric_limits<std::int64_t>::max();
  if (v < -kLimit) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(v);
}
// Rounds half away from zero (add or subtract 0.5, then truncate).
std::int64_t RoundToInt64(double v);

}  // namespace mv
