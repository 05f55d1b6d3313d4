// UTF-16 text helpers: conversion to and from UTF-8 (the encoding of paths
// and of the operating system), case-insensitive comparison and case mapping
// through ICU, and number formatting that ignores the process locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mv {

// Invalid input (bad UTF-8 sequences, overlong forms, lone surrogates) becomes
// U+FFFD; conversion never fails.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// Ordinal comparison after simple (one-to-one) case folding, as file and
// registry names compare: <0, 0 or >0.
int CompareNoCase(std::u16string_view a, std::u16string_view b);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
// Narrow (UTF-8) overload for file names at the operating-system boundary.
bool EqualsNoCase(std::string_view a, std::string_view b);

// Simple case mapping code point by code point: the length never changes
// (so "ß" stays "ß"), as in-place upper- and lower-casing of a buffer needs.
[[nodiscard]] std::u16string ToUpper(std::u16string_view text);
[[nodiscard]] std::u16string ToLower(std::u16string_view text);
char16_t ToUpper(char16_t c);
char16_t ToLower(char16_t c);

// Code point boundaries: a surrogate pair is one code point, a lone
// surrogate one of its own; indexes past the end are taken as the end.
// The start of the code point that holds `index` (the lead unit's index
// for one inside a pair, otherwise `index` itself).
std::size_t CodePointStart(std::u16string_view text, std::size_t index);
// The index just after the code point that holds `index`.
std::size_t CodePointEnd(std::u16string_view text, std::size_t index);

// Numbers as text in the C locale (a '.' decimal, no grouping), whatever the
// process locale says. FormatDouble uses the printf "%.<precision>g" form.
std::u16string FormatInt(std::int64_t value);
std::u16string FormatDouble(double value, int precision = 15);
// The whole text must be a number (no blanks); nullopt otherwise.
std::optional<std::int64_t> ParseInt(std::u16string_view text);
std::optional<double> ParseDouble(std::u16string_view text);

}  // namespace mv
