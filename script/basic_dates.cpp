#include "script/basic_dates.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include "script/basic_locale.h"
#include "script/basic_value.h"

namespace {

const int kDaysBefore[2][12] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335},
};

std::u16string Num(int v, int width = 0) {
  std::string s = std::to_string(v);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
  return std::u16string(s.begin(), s.end());
}

// One piece of a date text.
struct Piece {
  enum Kind { kNumber, kWord, kSep } kind;
  long value = 0;
  std::u16string text;
};

constexpr std::size_t kMaxAmPmWord = 5;

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

std::vector<Piece> Split(std::u16string_view text) {
  std::vector<Piece> out;
  std::size_t i = 0;
  while (i < text.size()) {
    const char16_t c = text[i];
    if (IsSpace(c)) {
      ++i;
      continue;
    }
    if (c >= u'0' && c <= u'9') {
      long v = 0;
      while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') {
        if (v < 100000000) v = v * 10 + (text[i] - u'0');
        ++i;
      }
      out.push_back({Piece::kNumber, v, {}});
    } else if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) {
      std::u16string w;
      while (i < text.size() && ((text[i] >= u'a' && text[i] <= u'z') || (text[i] >= u'A' && text[i] <= u'Z'))) {
        w += static_cast<char16_t>(text[i] >= u'a' ? text[i] - 32 : text[i]);
        ++i;
      }
      out.push_back({Piece::kWord, 0, w});
    } else {
      out.push_back({Piece::kSep, 0, std::u16string(1, c)});
      ++i;
    }
  }
  return out;
}

bool AssignOrder(CBDateParts& p, const long n[3], int order) {
  switch (order) {
    case 0: p.month = static_cast<int>(n[0]); p.day = static_cast<int>(n[1]); p.year = static_cast<int>(n[2]); break;
    case 1: p.day = static_cast<int>(n[0]); p.month = static_cast<int>(n[1]); p.year = static_cast<int>(n[2]); break;
    default: p.year = static_cast<int>(n[0]); p.month = static_cast<int>(n[1]); p.day = static_cast<int>(n[2]); break;
  }
  p.FixTwoDigitYear();
  return p.year >= 100 && p.year <= 9999 && p.month >= 1 && p.month <= 12 && p.day >= 1 && p.day <= 31;
}

// Reads h sep m [sep s] [AM|PM] starting at pieces[i]; advances i.
bool ReadTime(const std::vector<Piece>& pc, std::size_t& i, const std::u16string& timeSep, CBDateParts& p) {
  auto isTimeSep = [&](std::size_t k) {
    return k < pc.size() && pc[k].kind == Piece::kSep && (pc[k].text == u":" || pc[k].text == timeSep);
  };
  if (i >= pc.size() || pc[i].kind != Piece::kNumber || !isTimeSep(i + 1) || i + 2 >= pc.size() ||
      pc[i + 2].kind != Piece::kNumber) {
    return false;
  }
  p.hour = static_cast<int>(pc[i].value);
  p.minute = static_cast<int>(pc[i + 2].value);
  p.second = 0;
  i += 3;
  if (isTimeSep(i) && i + 1 < pc.size() && pc[i + 1].kind == Piece::kNumber) {
    p.second = static_cast<int>(pc[i + 1].value);
    i += 2;
  }
  if (i < pc.size() && pc[i].kind == Piece::kWord) {
    // The AM/PM word is read width-limited; a longer word is no AM/PM word.
    const std::u16string& w = pc[i].text;
    if (w.size() > kMaxAmPmWord) return false;
    if (w == u"PM" || w == u"P") {
      if (p.hour < 12) p.hour += 12;
    } else if (w != u"AM" && w != u"A") {
      return false;
    }
    ++i;
  }
  if (p.hour > 23) p.hour -= 24;
  return true;
}

}  // namespace

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int MonthFromName(std::u16string_view name) {
  static const char16_t* kNames[12] = {u"JANUARY", u"FEBRUARY", u"MARCH", u"APRIL", u"MAY", u"JUNE",
                                       u"JULY", u"AUGUST", u"SEPTEMBER", u"OCTOBER", u"NOVEMBER", u"DECEMBER"};
  std::u16string upper;
  for (char16_t c : name) upper += (c >= u'a' && c <= u'z') ? static_cast<char16_t>(c - 32) : c;
  for (int i = 0; i < 12; ++i) {
    const std::u16string_view full(kNames[i]);
    if (upper == full || upper == full.substr(0, 3)) return i + 1;
  }
  return 0;
}

bool CBDateParts::IsValid() const {
  return year >= 100 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= 31 && hour >= 0 &&
         hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59 && weekday >= 0 && weekday <= 6;
}

double CBDateParts::ToSerial() const {
  const std::int64_t a = (14 - month) / 12;
  const std::int64_t y = year + 4800 - a;
  const std::int64_t dayNumber = (153 * ((month + 9) % 12) + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 + day - 2447064;
  const double fraction = (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
  return dayNumber >= 0 ? static_cast<double>(dayNumber) + fraction : static_cast<double>(dayNumber) - fraction;
}

void CBDateParts::FromSerial(double x) {
  if (!std::isfinite(x) || std::fabs(x) > 3.0e6) {
    Clear();
    return;
  }
  std::int64_t d = static_cast<std::int64_t>(x);
  const double f = std::fabs(x - static_cast<double>(d));
  std::int64_t secs = static_cast<std::int64_t>(f * 86400.0 + 0.5);
  if (secs >= 86400) {
    // A time that rounds up to midnight belongs to the next day.
    secs -= 86400;
    d += 1;
  }
  hour = static_cast<int>(secs / 3600);
  minute = static_cast<int>(secs / 60 % 60);
  second = static_cast<int>(secs % 60);
  std::int64_t j = d + 2447063;
  const std::int64_t g = (4 * j + 3) / 146097;
  j = j - 146097 * g / 4;
  const std::int64_t h = (4 * j + 3) / 1461;
  j = j - 1461 * h / 4;
  const std::int64_t l = 5 * j + 2;
  month = static_cast<int>(l / 153 - 12 * (l / 1530) + 3);
  day = static_cast<int>(j - (153 * (l / 153) + 2) / 5 + 1);
  year = static_cast<int>(100 * g + l / 1530 + h - 4800);
  ComputeWeekday();
}

void CBDateParts::ComputeWeekday() {
  const int a = (14 - month) / 12;
  const int y = year - a;
  const int w = ((31 * (month + 12 * a - 2)) / 12 + y + y / 4 - y / 100 + y / 400 + day) % 7;
  weekday = w < 0 ? w + 7 : w;
}

void CBDateParts::FixTwoDigitYear() {
  if (year >= 0 && year <= 29) year += 2000;
  else if (year >= 30 && year <= 99) year += 1900;
}

int CBDateParts::DayOfYear() const {
  const int m = month >= 1 && month <= 12 ? month : 1;
  return kDaysBefore[IsLeapYear(year) ? 1 : 0][m - 1] + day;
}

int CBDateParts::WeekdayNumber(int first) const {
  if (first == 0) first = mv::BasicLocale::Current().firstDayOfWeek;
  return ((weekday + 1 - first) % 7 + 7) % 7 + 1;
}

int CBDateParts::WeekOfYear(int first, int mode) const {
  CBDateParts jan1;
  jan1.year = year;
  jan1.month = 1;
  jan1.day = 1;
  jan1.ComputeWeekday();
  const int c = jan1.WeekdayNumber(first);
  const int d = DayOfYear() + c - 1;
  if (mode == 1 || (mode == 2 && c <= 4) || (mode == 3 && c == 1)) return (d + 6) / 7;
  if (mode == 2 || mode == 3) {
    const int w = d % 7 ? d / 7 : d / 7 - 1;
    return w < 1 ? 52 : w;
  }
  return d / 7;
}

bool CBDateParts::ParseText(std::u16string_view text) {
  const mv::BasicLocaleData& loc = mv::BasicLocale::Current();
  const std::vector<Piece> pc = Split(text);
  Clear();
  if (pc.empty()) return false;
  CBDateParts best;
  std::size_t i = 0;
  bool haveDate = false;
  // Month-name form: "Jan 5,2005 10:11:12 AM".
  if (pc[0].kind == Piece::kWord && MonthFromName(pc[0].text) > 0 && pc.size() >= 4 && pc[1].kind == Piece::kNumber &&
      pc[2].kind == Piece::kSep && pc[2].text == u"," && pc[3].kind == Piece::kNumber) {
    best.month = MonthFromName(pc[0].text);
    best.day = static_cast<int>(pc[1].value);
    best.year = static_cast<int>(pc[3].value);
    best.FixTwoDigitYear();
    i = 4;
    haveDate = true;
  }
  // Numeric date: three numbers joined by one separator.
  // Numeric date: three numbers joined by one separator, or two when the year
  // is left out (it then reads as 0, which the two-digit rule makes 2000).
  if (!haveDate && pc.size() >= 3 && pc[0].kind == Piece::kNumber && pc[1].kind == Piece::kSep &&
      pc[2].kind == Piece::kNumber) {
    const std::u16string& sep = pc[1].text;
    const bool withYear = pc.size() >= 5 && pc[3].kind == Piece::kSep && pc[3].text == sep && pc[4].kind == Piece::kNumber;
    const bool withoutYear = pc.size() == 3 || (pc[3].kind != Piece::kSep && !withYear);
    if ((withYear || withoutYear) && (sep == loc.dateSeparator || sep == u"/" || sep == u"." || sep == u"-")) {
      const long n[3] = {pc[0].value, pc[2].value, withYear ? pc[4].value : 0};
      const int orders[4] = {loc.dateOrder, 0, 1, 2};
      for (int order : orders) {
        CBDateParts p;
        if (AssignOrder(p, n, order)) {
          best = p;
          haveDate = true;
          break;
        }
      }
      if (!haveDate) return false;
      i = withYear ? 5 : 3;
    }
  }
  if (!haveDate) {
    best.year = 1899;
    best.month = 12;
    best.day = 30;
  }
  bool haveTime = false;
  if (i < pc.size()) {
    haveTime = ReadTime(pc, i, loc.timeSeparator, best);
    if (!haveTime || i != pc.size()) return false;
  }
  if (!haveDate && !haveTime) return false;
  best.ComputeWeekday();
  *this = best;
  return IsValid();
}

std::u16string CBDateParts::DefaultText() const {
  const mv::BasicLocaleData& loc = mv::BasicLocale::Current();
  std::u16string date;
  switch (loc.dateOrder) {
    case 1: date = Num(day) + loc.dateSeparator + Num(month) + loc.dateSeparator + Num(year); break;
    case 2: date = Num(year) + loc.dateSeparator + Num(month) + loc.dateSeparator + Num(day); break;
    default: date = Num(month) + loc.dateSeparator + Num(day) + loc.dateSeparator + Num(year); break;
  }
  const std::u16string time = Num(hour) + loc.timeSeparator + Num(minute, 2) + loc.timeSeparator + Num(second, 2);
  if (year == 1899 && month == 12 && day == 30) return time;
  if (hour == 0 && minute == 0 && second == 0) return date;
  return date + u" " + time;
}

namespace mv {

std::u16string DateDefaultText(double serial) {
  CBDateParts p;
  p.FromSerial(serial);
  return p.DefaultText();
}

bool IsDateText(std::u16string_view text) {
  CBDateParts p;
  return p.ParseText(text);
}

bool TextToDateSerial(std::u16string_view text, double* serial) {
  CBDateParts p;
  *serial = 0;
  if (p.ParseText(text)) {
    *serial = p.ToSerial();
    return true;
  }
  std::size_t used = 0;
  const double number = LeadingDouble(text, &used);
  if (used == 0) return false;
  p.FromSerial(number);
  if (!p.IsValid()) return false;
  *serial = p.ToSerial();
  return true;
}

}  // namespace mv
