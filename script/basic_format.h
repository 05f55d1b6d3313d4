// Format engine of MVBasic: dates by pattern and by named form, strings by
// placeholder pattern, numbers by the locale's number format. Each operation
// turns the cell into a String holding the text.
#pragma once

#include <string>
#include <string_view>

#include "script/basic_dates.h"
#include "script/basic_value.h"

namespace mv {

// The date pattern language: d dd ddd dddd, w ww, m mm mmm mmmm (minutes
// after an hour token), y yy yyyy, h hh, n nn, s ss, q, AM/PM AMPM A/P, c,
// ddddd dddddd ttttt (locale forms), backslash escapes.
std::u16string FormatDatePattern(const CBDateParts& date, std::u16string_view pattern, int firstDay, int weekMode);
// Named forms ("Long Date", "Short Time" ...), an empty pattern, or a pattern.
void FormatDate(CBValue& cell, std::u16string_view pattern, int firstDay, int weekMode);
// Forms 0 general, 1 long date, 2 short date, 3 long time, 4 short time;
// other numbers raise error 5.
void FormatDateTime(CBValue& cell, int form);
// String placeholders: @ a character or a space, & a character or nothing,
// leading > or < change the case, ! fills from the left.
void FormatString(CBValue& cell, std::u16string_view pattern);
// Digits -1 the locale's; tristates -2 the locale's, -1 true, 0 false. A
// value that is no number raises 13; infinity raises 6.
void FormatNumberLocale(CBValue& cell, int digits, int leadingZero, int parentheses, int grouping);

}  // namespace mv

// Halves away from zero; `value` unchanged for places outside 0..14 or a
// value of 0.
double RoundToPlaces(double value, int places);
// Numbers by the digit-pattern language: one run of '#', '0' and '.' among
// literal text, backslash escapes, ',' as the decimal separator of the
// output, at most 15 significant digits. No format gives the "%f" text,
// "Scientific" the "%e" text.
std::u16string FormatNumber(double value, const std::u16string* format);
