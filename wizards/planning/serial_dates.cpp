#include "wizards/planning/serial_dates.h"

#include <algorithm>
#include <cmath>

namespace mv::wizards {
namespace {

constexpr double kUnixEpochSerial = 25569.0;  // 1 January 1970
constexpr double kMsPerDay = 86'400'000.0;

// Working days among the whole days s, s + 1, ..., s + count - 1, all of
// them on or after serial 2 (s is the integer part of the first).
std::int64_t WorkingDaysFrom(std::int64_t s, std::int64_t count) {
  const std::int64_t weeks = count / 7;
  std::int64_t total = weeks * 5;
  for (std::int64_t d = s + weeks * 7; d < s + count; ++d) {
    if ((d - 2) % 7 < 5) ++total;
  }
  return total;
}

}  // namespace

double SerialDate(int year, int month, int day) {
  DateTime date;
  date.year = year;
  date.month = month;
  date.day = day;
  return static_cast<double>(ToUnixMs(date)) / kMsPerDay + kUnixEpochSerial;
}

DateTime DateOfSerial(double serial) {
  if (!(serial >= kFirstSerialDate)) serial = kFirstSerialDate;  // NaN too
  serial = std::min(serial, kLastSerialDate);
  const double day = std::floor(serial) - kUnixEpochSerial;
  DateTime date = FromUnixMs(static_cast<std::int64_t>(day) * static_cast<std::int64_t>(kMsPerDay));
  date.hour = date.minute = date.second = date.millisecond = 0;
  return date;
}

double TodaySerial() {
  const DateTime now = CurrentClock().Now();
  return SerialDate(now.year, now.month, now.day);
}

bool IsWorkingDay(double day) {
  // The rule takes the remainder of the truncated difference, which is
  // negative (so below 5) for every day before serial 2.
  if (day < 2.0) return true;
  return static_cast<std::int64_t>(std::floor(day - 2.0)) % 7 < 5;
}

double NextWorkingDay(double day) {
  while (!IsWorkingDay(day)) day += 1.0;
  return day;
}

std::int64_t CountWorkingDays(double first, double last) {
  if (!(last >= first) || !std::isfinite(first) || !std::isfinite(last)) return 0;
  // The days stepped through are first + k for k = 0 .. steps.
  const auto steps = static_cast<std::int64_t>(std::floor(last - first));
  std::int64_t total = 0;
  std::int64_t k = 0;
  // Days before serial 2 all count (see IsWorkingDay).
  if (first < 2.0) {
    const auto below = static_cast<std::int64_t>(std::ceil(2.0 - first));
    total += std::min(below, steps + 1);
    k = below;
  }
  if (k <= steps) {
    const auto start = static_cast<std::int64_t>(std::floor(first)) + k;
    total += WorkingDaysFrom(start, steps - k + 1);
  }
  return total;
}

}  // namespace mv::wizards
