#include "exchange/visio/visio_field_format.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace mv::visio {
namespace {

struct DateTime {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
};

std::string WideToAscii(std::u16string_view text) {
  std::string out;
  for (const char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

std::u16string AsciiToWide(std::string_view text) { return {text.begin(), text.end()}; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::optional<double> ParseNumber(std::string_view text) {
  const std::string s(Trim(text));
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (end == s.c_str() || *end != '\0' || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Days from 1970-01-01 to a civil date and back (proleptic Gregorian).
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, DateTime& out) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  out.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  out.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  out.year = static_cast<int>(yoe + era * 400 + (out.month <= 2));
}

// A date as the file writes it: "2015-04-07T00:00:00", or a day count from
// 1899-12-30 whose fraction is the time of day.
std::optional<DateTime> ParseDate(std::string_view text) {
  text = Trim(text);
  DateTime date;
  int consumed = 0;
  const std::string s(text);
  if (std::sscanf(s.c_str(), "%4d-%2d-%2d%n", &date.year, &date.month, &date.day, &consumed) == 3) {
    if (date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31 || date.year < 1) return std::nullopt;
    if (s.size() > static_cast<std::size_t>(consumed) && (s[consumed] == 'T' || s[consumed] == ' ')) {
      int end = 0;
      if (std::sscanf(s.c_str() + consumed + 1, "%2d:%2d:%2d%n", &date.hour, &date.minute, &date.second, &end) < 2)
        return std::nullopt;
      if (date.hour < 0 || date.hour > 23 || date.minute < 0 || date.minute > 59 || date.second < 0 ||
          date.second > 59)
        return std::nullopt;
    }
    return date;
  }
  const std::optional<double> serial = ParseNumber(text);
  // Years 100 to 9999, the range such day counts stand for.
  if (!serial || *serial < -657434.0 || *serial >= 2958466.0) return std::nullopt;
  const double days = std::floor(*serial);
  auto seconds = static_cast<std::int64_t>(std::llround((*serial - days) * 86400.0));
  auto whole = static_cast<std::int64_t>(days);
  if (seconds >= 86400) {
    seconds -= 86400;
    ++whole;
  }
  CivilFromDays(whole + DaysFromCivil(1899, 12, 30), date);
  date.hour = static_cast<int>(seconds / 3600);
  date.minute = static_cast<int>(seconds / 60 % 60);
  date.second = static_cast<int>(seconds % 60);
  return date;
}

constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

std::string Padded(int value, int width) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%0*d", width, value);
  return buffer;
}

// One {{...}} date and time picture; nothing for a letter it does not know.
std::optional<std::string> FormatDatePicture(std::string_view picture, const DateTime& date) {
  std::string out;
  const int hour12 = date.hour % 12 == 0 ? 12 : date.hour % 12;
  for (std::size_t i = 0; i < picture.size();) {
    const char c = picture[i];
    if (c == '\'' || c == '"') {
      const std::size_t close = picture.find(c, i + 1);
      if (close == std::string_view::npos) return std::nullopt;
      out.append(picture.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    if (picture.substr(i, 5) == "AM/PM" || picture.substr(i, 5) == "am/pm") {
      const bool upper = c == 'A';
      out += date.hour < 12 ? (upper ? "AM" : "am") : (upper ? "PM" : "pm");
      i += 5;
      continue;
    }
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
      out.push_back(c);
      ++i;
      continue;
    }
    std::size_t run = 1;
    while (i + run < picture.size() && picture[i + run] == c) ++run;
    i += run;
    const int n = static_cast<int>(run);
    switch (c) {
      case 'y': out += n <= 2 ? Padded(date.year % 100, 2) : Padded(date.year, 4); break;
      case 'M':
        if (n <= 2) out += Padded(date.month, n);
        else out += n == 3 ? std::string(kMonths[date.month - 1], 3) : kMonths[date.month - 1];
        break;
      case 'd':
        if (n <= 2) {
          out += Padded(date.day, n);
        } else {
          const auto weekday = static_cast<int>(((DaysFromCivil(date.year, date.month, date.day) % 7) + 11) % 7);
          out += n == 3 ? std::string(kDays[weekday], 3) : kDays[weekday];
        }
        break;
      case 'H': out += Padded(date.hour, n > 1 ? 2 : 1); break;
      case 'h': out += Padded(hour12, n > 1 ? 2 : 1); break;
      case 'm': out += Padded(date.minute, n > 1 ? 2 : 1); break;
      case 's': out += Padded(date.second, n > 1 ? 2 : 1); break;
      case 't': out += n == 1 ? (date.hour < 12 ? "A" : "P") : (date.hour < 12 ? "AM" : "PM"); break;
      default: return std::nullopt;
    }
  }
  return out;
}

// The short date, and the time when there is one.
std::string GeneralDate(const DateTime& date) {
  std::string out = *FormatDatePicture("M/d/yyyy", date);
  if (date.hour || date.minute || date.second) out += " " + *FormatDatePicture("h:mm:ss AM/PM", date);
  return out;
}

// Pictures made of {{...}} groups and literal text between them.
std::optional<std::string> FormatDateGroups(std::string_view format, const DateTime& date) {
  std::string out;
  while (!format.empty()) {
    const std::size_t open = format.find("{{");
    out.append(format.substr(0, open));
    if (open == std::string_view::npos) break;
    const std::size_t close = format.find("}}", open + 2);
    if (close == std::string_view::npos) return std::nullopt;
    const std::optional<std::string> part = FormatDatePicture(format.substr(open + 2, close - open - 2), date);
    if (!part) return std::nullopt;
    out += *part;
    format.remove_prefix(close + 2);
  }
  return out;
}

std::string FixedNumber(double value, int decimals, bool grouping, int minimumIntegerDigits) {
  char buffer[400];
  // Beyond this the digits are no number a drawing shows.
  if (std::fabs(value) >= 1e300) value = std::copysign(1e300, value);
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, std::fabs(value));
  std::string digits(buffer);
  const std::size_t point = digits.find('.');
  std::string integer = digits.substr(0, point);
  const std::string fraction = point == std::string::npos ? std::string() : digits.substr(point);
  while (integer.size() > 1 && integer.front() == '0' && static_cast<int>(integer.size()) > minimumIntegerDigits)
    integer.erase(0, 1);
  if (integer == "0" && minimumIntegerDigits == 0 && !fraction.empty()) integer.clear();
  if (grouping)
    for (int i = static_cast<int>(integer.size()) - 3; i > 0; i -= 3) integer.insert(static_cast<std::size_t>(i), ",");
  const bool negative = value < 0 && digits.find_first_of("123456789") != std::string::npos;
  return (negative ? "-" : "") + integer + fraction;
}

std::string Unquoted(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '"') continue;
    if (text[i] == '\\' && i + 1 < text.size()) ++i;
    out.push_back(text[i]);
  }
  return out;
}

bool HasBareLetter(std::string_view text) {
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') quoted = !quoted;
    else if (c == '\\') ++i;
    else if (!quoted && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return true;
  }
  return false;
}

// A number picture such as "0.00", "#,##0" or "$###,###.00"; nothing for
// pictures with units, fractions or exponents.
std::optional<std::string> FormatNumberPicture(std::string_view picture, double value) {
  const std::size_t first = picture.find_first_of("#0.");
  if (first == std::string_view::npos) return std::nullopt;
  std::size_t last = first;
  while (last < picture.size() && std::string_view("#0.,").find(picture[last]) != std::string_view::npos) ++last;
  const std::string_view prefix = picture.substr(0, first);
  const std::string_view number = picture.substr(first, last - first);
  const std::string_view suffix = picture.substr(last);
  if (number.find_first_of("#0") == std::string_view::npos || HasBareLetter(prefix) || HasBareLetter(suffix))
    return std::nullopt;
  const std::size_t point = number.find('.');
  const std::string_view integer = number.substr(0, point);
  const std::string_view fraction = point == std::string_view::npos ? std::string_view() : number.substr(point + 1);
  if (fraction.find('.') != std::string_view::npos) return std::nullopt;
  int decimals = 0;
  for (const char c : fraction)
    if (c == '0' || c == '#') ++decimals;
  int zeros = 0;
  for (const char c : integer)
    if (c == '0') ++zeros;
  const bool grouping = integer.find(',') != std::string_view::npos;
  if (prefix.find('%') != std::string_view::npos || suffix.find('%') != std::string_view::npos) value *= 100.0;
  std::string text = FixedNumber(value, decimals, grouping, zeros);
  // Optional decimals ('#') drop their trailing zeros.
  int optional = 0;
  for (auto it = fraction.rbegin(); it != fraction.rend() && *it == '#'; ++it) ++optional;
  for (; optional > 0 && !text.empty() && text.back() == '0'; --optional) text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  if (!text.empty() && text.front() == '-') return "-" + Unquoted(prefix) + text.substr(1) + Unquoted(suffix);
  return Unquoted(prefix) + text + Unquoted(suffix);
}

}  // namespace

std::optional<std::u16string> FormatFieldValue(const FieldValue& field) {
  // Pictures with other characters than these are left to the file's text.
  for (const char16_t c : field.format)
    if (c >= 0x80) return std::nullopt;
  const std::string value = WideToAscii(field.value);
  const std::string format(Trim(WideToAscii(field.format)));
  const bool dateValue = field.unit == u"DATE" || field.type == 5;
  // Format pictures that the program's own dialogs write by number.
  int picture = -1;
  if (format.empty()) {
    picture = 0;
  } else if (format.size() > 5 && format.compare(0, 4, "esc(") == 0 && format.back() == ')') {
    const std::optional<double> n = ParseNumber(std::string_view(format).substr(4, format.size() - 5));
    if (!n || *n != std::floor(*n) || *n < 0 || *n > 1000) return std::nullopt;
    picture = static_cast<int>(*n);
  }
  if (picture == 0) {
    if (!dateValue) return std::u16string(field.value);
    const std::optional<DateTime> date = ParseDate(value);
    if (!date) return std::nullopt;
    return AsciiToWide(GeneralDate(*date));
  }
  if (picture > 0) {
    // Whole numbers and one to three decimals, without units.
    if (picture > 8 || picture % 2 != 0) return std::nullopt;
    const std::optional<double> number = ParseNumber(value);
    if (!number) return std::nullopt;
    return AsciiToWide(FixedNumber(*number, picture / 2 - 1, false, 1));
  }
  if (format == "c" || format == "C" || format.find("{{") != std::string::npos) {
    const std::optional<DateTime> date = ParseDate(value);
    if (!date) return std::nullopt;
    if (format.size() == 1) return AsciiToWide(GeneralDate(*date));
    const std::optional<std::string> text = FormatDateGroups(format, *date);
    return text ? std::optional<std::u16string>(AsciiToWide(*text)) : std::nullopt;
  }
  if (dateValue) return std::nullopt;
  const std::optional<double> number = ParseNumber(value);
  if (!number) return std::nullopt;
  const std::optional<std::string> text = FormatNumberPicture(format, *number);
  return text ? std::optional<std::u16string>(AsciiToWide(*text)) : std::nullopt;
}

}  // namespace mv::visio
