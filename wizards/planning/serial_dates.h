// Serial dates of the planning dialogs: days since 30 December 1899 held as
// doubles, the time of day as the fraction, on a five-day working week.
#pragma once

#include <cstdint>

#include "platform/base/clock.h"

namespace mv::wizards {

// The span of dates the pickers and the task file work with (years 100 to
// 9999); task dates are kept inside it so that day-by-day arithmetic always
// ends.
inline constexpr double kFirstSerialDate = -657434.0;
inline constexpr double kLastSerialDate = 2958465.0;

// The serial of a calendar date at midnight.
double SerialDate(int year, int month, int day);
// The calendar date of a serial (time of day dropped); serials outside the
// span give the nearest end of it.
DateTime DateOfSerial(double serial);
// Today, whole day, in local time (from the program's clock).
double TodaySerial();

// Monday to Friday. Serial 2 is Monday 1 January 1900; days before it count
// as working days, as the remainder rule the task file was made with says.
bool IsWorkingDay(double day);
// `day` itself when it is a working day, else the Monday after.
double NextWorkingDay(double day);
// The working days among first, first + 1, ... up to last (0 when last is
// before first).
std::int64_t CountWorkingDays(double first, double last);

}  // namespace mv::wizards
