// Constants shared by the SVG export's sources.
#pragma once

#include <charconv>
#include <string>

namespace mv::svg {

inline constexpr double kDegreesPerRadian = 57.29577957855229;

// `value` with two decimals, as "%0.2lf" writes it: paths hold tens of
// thousands of numbers, and the printf family costs most of their time.
inline void AppendFixed2(std::string& text, double value) {
  char digits[352];
  const auto done = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2);
  text.append(digits, done.ptr);
}

// `prefix`, then the two numbers each followed by a blank.
inline void AppendPair(std::string& text, const char* prefix, double a, double b) {
  text += prefix;
  AppendFixed2(text, a);
  text += ' ';
  AppendFixed2(text, b);
  text += ' ';
}

}  // namespace mv::svg
