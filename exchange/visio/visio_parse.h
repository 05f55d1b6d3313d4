// Attribute and cell-text readers of the Visio XML reader, on top of the
// core number parsers (C-locale decimal conversions that stop at the first
// character that does not fit).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The default for a null text or when no digit is read.
int ParseIntText(const std::u16string* text, int defaultValue);
// The default for a null text; "TRUE" in any letter case is true; otherwise
// the text's integer, false when no digit is read or it is 0.
bool ParseBoolText(const std::u16string* text, bool defaultValue);

namespace mv::visio {

// The integer at the start of the text; empty for null or no digit.
std::optional<int> ReadInt(const std::u16string* text);
// The number at the start of the text; empty for null, no digit, or a value
// that is not finite (a file must not put infinities into the model).
std::optional<double> ReadDouble(const std::u16string* text);
// The number at the start of the text as the C library reads it (any value,
// infinities included); false when no digit is read.
bool ReadNumber(const std::u16string& text, double& out);
// A text that is only a plain decimal, "-12" or "0.375", of at most 15
// digits; empty for anything else. The digits and the power of ten are
// exact doubles, so their quotient is the correctly rounded value the C
// library gives, at a fraction of its cost.
std::optional<double> PlainDecimal(std::u16string_view text);
// "#%2x%2x%2x": three hexadecimal pairs, as red | green << 8 | blue << 16.
std::optional<std::uint32_t> ReadRgbText(const std::u16string* text);
// UTF-16 of ASCII or UTF-8 text, for names built by the reader.
std::u16string Widen(std::string_view text);

}  // namespace mv::visio
