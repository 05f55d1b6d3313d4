// Dates of MVBasic: a Date value is a double counting days since 1899-12-30
// with the time of day as the fraction. CBDateParts is the broken-down record
// every date operation passes through.
#pragma once

#include <string>
#include <string_view>

class CBDateParts {
 public:
  int year = 0;
  int month = 0;    // 1..12
  int day = 0;      // 1..31
  int hour = 0;     // 0..23
  int minute = 0;   // 0..59
  int second = 0;   // 0..59
  int weekday = 0;  // 0 Sunday .. 6 Saturday

  void Clear() { *this = CBDateParts(); }
  bool IsValid() const;
  double ToSerial() const;
  // A time that rounds to 24:00 carries into the next day.
  void FromSerial(double serial);
  void ComputeWeekday();
  void FixTwoDigitYear();
  // Reads a date and/or time text in the layouts users type; true when the
  // record read is valid.
  bool ParseText(std::u16string_view text);
  // The locale's default text: date alone, time alone or both.
  std::u16string DefaultText() const;
  // 1..7, counted from `first` (0: the locale's first day, 1 Sunday .. 7 Saturday).
  int WeekdayNumber(int first) const;
  // Mode 1 week of January 1, 2 first week of four days, 3 first full week.
  int WeekOfYear(int first, int mode) const;
  int DayOfYear() const;
};

bool IsLeapYear(int year);
// 1..12 for an English month name or its three-letter abbreviation, else 0.
int MonthFromName(std::u16string_view name);

namespace mv {
std::u16string DateDefaultText(double serial);
// Text to Date as conversions do it: a date text, or a number read as a
// serial; false when neither gives valid date parts.
bool TextToDateSerial(std::u16string_view text, double* serial);
bool IsDateText(std::u16string_view text);
}  // namespace mv
