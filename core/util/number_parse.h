// Text-to-number parsers for attribute and cell values of the XML exchange
// formats. Numbers read as the C library reads them in the C locale: leading
// white space, an optional sign, digits, and for reals a fraction and an
// exponent; the first character that does not fit ends the number. A null
// text or one in which no character was converted gives the default (or
// false). Integers are read as a 32-bit long (out-of-range values clamp to its
// limits) and then cut to the width asked for.
#pragma once

#include <cstdint>

bool ParseIntTextTo(const char16_t* text, std::int32_t& out);
bool ParseDoubleTextTo(const char16_t* text, double& out);
double ParseDoubleText(const char16_t* text, double defaultValue);
std::uint8_t ParseByteText(const char16_t* text, std::uint8_t defaultValue);
std::int16_t ParseShortText(const char16_t* text, std::int16_t defaultValue);
