#include "script/basic_format.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/number_text.h"
#include "script/basic_locale.h"

namespace mv {

namespace {

std::u16string Num(long v, int width = 0) {
  std::string s = std::to_string(v);
  while (static_cast<int>(s.size()) < width) s.insert(s.begin(), '0');
  return std::u16string(s.begin(), s.end());
}

bool StartsWith(std::u16string_view text, std::size_t pos, std::u16string_view what) {
  return text.substr(pos, what.size()) == what;
}

bool StartsWithMonth(std::u16string_view text, std::size_t pos, std::size_t n) {
  if (pos + n > text.size()) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (text[pos + i] != u'm' && text[pos + i] != u'M') return false;
  }
  return true;
}

std::u16string ExpandLocaleTokens(std::u16string_view pattern, const CBDateParts& date) {
  const BasicLocaleData& loc = BasicLocale::Current();
  std::u16string out;
  for (std::size_t i = 0; i < pattern.size();) {
    if (pattern[i] == u'\\' && i + 1 < pattern.size()) {
      out += pattern.substr(i, 2);
      i += 2;
    } else if (StartsWith(pattern, i, u"dddddd")) {
      out += loc.longDateFormat;
      i += 6;
    } else if (StartsWith(pattern, i, u"ddddd")) {
      out += loc.shortDateFormat;
      i += 5;
    } else if (StartsWith(pattern, i, u"ttttt")) {
      out += loc.timeFormat;
      i += 5;
    } else if (pattern[i] == u'c' && (i + 1 >= pattern.size() || pattern[i + 1] != u'c')) {
      const bool midnight = date.hour == 0 && date.minute == 0 && date.second == 0;
      if (date.year == 1899 && date.month == 12 && date.day == 30) {
        out += loc.timeFormat;
      } else {
        out += loc.shortDateFormat;
        if (!midnight) out += u" " + loc.timeFormat;
      }
      ++i;
    } else {
      out += pattern[i++];
    }
  }
  return out;
}

enum class Tk { kLiteral, kDay, kDay2, kDayAbbr, kDayName, kWeek, kWeekday, kAmPmFixed, kAmPmLocale, kAP,
                kMonthName, kMonthAbbr, kMM, kM, kYear4, kYear2, kDayOfYear, kHour2, kHour, kQuarter,
                kMin2, kMin, kSec2, kSec };

struct Item {
  Tk kind;
  std::u16string text;  // literal text
  bool twelveHour = false;
};

std::vector<Item> Tokenise(std::u16string_view p) {
  std::vector<Item> items;
  auto literal = [&](std::u16string t) {
    if (!items.empty() && items.back().kind == Tk::kLiteral) items.back().text += t;
    else items.push_back({Tk::kLiteral, std::move(t)});
  };
  for (std::size_t i = 0; i < p.size();) {
    struct Rule {
      std::u16string_view token;
      Tk kind;
    };
    static const Rule kRules[] = {
        {u"dddd", Tk::kDayName}, {u"ddd", Tk::kDayAbbr}, {u"dd", Tk::kDay2}, {u"d", Tk::kDay},
        {u"ww", Tk::kWeek}, {u"w", Tk::kWeekday}, {u"AM/PM", Tk::kAmPmFixed}, {u"AMPM", Tk::kAmPmLocale},
        {u"A/P", Tk::kAP},
    };
    bool matched = false;
    for (const Rule& r : kRules) {
      if (StartsWith(p, i, r.token)) {
        items.push_back({r.kind, {}});
        i += r.token.size();
        matched = true;
        break;
      }
    }
    if (matched) continue;
    if (StartsWithMonth(p, i, 4)) { items.push_back({Tk::kMonthName, {}}); i += 4; continue; }
    if (StartsWithMonth(p, i, 3)) { items.push_back({Tk::kMonthAbbr, {}}); i += 3; continue; }
    if (StartsWithMonth(p, i, 2)) { items.push_back({Tk::kMM, {}}); i += 2; continue; }
    if (p[i] == u'm') { items.push_back({Tk::kM, {}}); i += 1; continue; }
    static const Rule kRest[] = {
        {u"yyyy", Tk::kYear4}, {u"yy", Tk::kYear2}, {u"y", Tk::kDayOfYear}, {u"hh", Tk::kHour2}, {u"h", Tk::kHour},
        {u"q", Tk::kQuarter}, {u"nn", Tk::kMin2}, {u"n", Tk::kMin}, {u"ss", Tk::kSec2}, {u"s", Tk::kSec},
    };
    for (const Rule& r : kRest) {
      if (StartsWith(p, i, r.token)) {
        items.push_back({r.kind, {}});
        i += r.token.size();
        matched = true;
        break;
      }
    }
    if (matched) continue;
    if (p[i] == u'\\' && i + 1 < p.size()) {
      literal(std::u16string(1, p[i + 1]));
      i += 2;
      continue;
    }
    literal(std::u16string(1, p[i]));
    ++i;
  }
  // Hour tokens before an AM/PM token use the 12-hour clock.
  bool twelve = false;
  for (auto it = items.rbegin(); it != items.rend(); ++it) {
    if (it->kind == Tk::kAmPmFixed || it->kind == Tk::kAmPmLocale || it->kind == Tk::kAP) twelve = true;
    if (it->kind == Tk::kHour || it->kind == Tk::kHour2) it->twelveHour = twelve;
  }
  return items;
}

}  // namespace

std::u16string FormatDatePattern(const CBDateParts& date, std::u16string_view pattern, int firstDay, int weekMode) {
  const BasicLocaleData& loc = BasicLocale::Current();
  const std::u16string expanded = ExpandLocaleTokens(pattern, date);
  const std::vector<Item> items = Tokenise(expanded);
  std::u16string out;
  bool afterHour = false;
  const int month = std::clamp(date.month, 1, 12) - 1;
  const int weekday = std::clamp(date.weekday, 0, 6);
  for (const Item& item : items) {
    bool hourToken = false;
    switch (item.kind) {
      case Tk::kLiteral: out += item.text; continue;  // literals keep the hour link
      case Tk::kDay: out += Num(date.day); break;
      case Tk::kDay2: out += Num(date.day, 2); break;
      case Tk::kDayAbbr: out += loc.dayAbbrevs[static_cast<std::size_t>(weekday)]; break;
      case Tk::kDayName: out += loc.dayNames[static_cast<std::size_t>(weekday)]; break;
      case Tk::kWeek:
        if (weekMode == 0) out += Num((date.DayOfYear() - 1 + 7 - date.weekday) / 7, 2);
        else out += Num(date.WeekOfYear(firstDay, weekMode));
        break;
      case Tk::kWeekday: out += Num(date.WeekdayNumber(firstDay)); break;
      case Tk::kAmPmFixed: out += date.hour >= 12 ? u"PM" : u"AM"; break;
      case Tk::kAmPmLocale: out += date.hour >= 12 ? loc.pmSymbol : loc.amSymbol; break;
      case Tk::kAP: out += date.hour >= 12 ? u"P" : u"A"; break;
      case Tk::kMonthName: out += loc.monthNames[static_cast<std::size_t>(month)]; break;
      case Tk::kMonthAbbr: out += loc.monthAbbrevs[static_cast<std::size_t>(month)]; break;
      case Tk::kMM: out += afterHour ? Num(date.minute, 2) : Num(date.month, 2); break;
      case Tk::kM: out += afterHour ? Num(date.minute) : Num(date.month); break;
      case Tk::kYear4: out += Num(date.year); break;
      case Tk::kYear2: out += Num(date.year % 100, 2); break;
      case Tk::kDayOfYear: out += Num(date.DayOfYear(), 3); break;
      case Tk::kHour2:
      case Tk::kHour: {
        int h = date.hour;
        if (item.twelveHour) {
          h %= 12;
          if (h == 0) h = 12;
        }
        out += Num(h, item.kind == Tk::kHour2 ? 2 : 0);
        hourToken = true;
        break;
      }
      case Tk::kQuarter: out += Num((date.month - 1) / 3 + 1); break;
      case Tk::kMin2: out += Num(date.minute, 2); break;
      case Tk::kMin: out += Num(date.minute); break;
      case Tk::kSec2: out += Num(date.second, 2); break;
      case Tk::kSec: out += Num(date.second); break;
    }
    afterHour = hourToken;
  }
  // Results are kept to the length of the legacy 255-character buffer.
  if (out.size() > 255) out.resize(255);
  return out;
}

void FormatDate(CBValue& cell, std::u16string_view patternIn, int firstDay, int weekMode) {
  CBDateParts date;
  const double serial = cell.AsDouble();
  date.FromSerial(serial);
  std::u16string upper(patternIn);
  for (char16_t& c : upper) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  }
  std::u16string pattern(patternIn);
  if (upper == u"LONG TIME") { pattern = u"ttttt"; firstDay = 1; weekMode = 1; }
  else if (upper == u"MEDIUM TIME") { pattern = u"h:nn AM/PM"; firstDay = 1; weekMode = 1; }
  else if (upper == u"SHORT TIME") { pattern = u"h:nn"; firstDay = 1; weekMode = 1; }
  else if (upper == u"LONG DATE") { pattern = u"dddddd"; firstDay = 1; weekMode = 1; }
  else if (upper == u"MEDIUM DATE") { pattern = u"dd-mmm-yy"; firstDay = 1; weekMode = 1; }
  else if (upper == u"SHORT DATE") { pattern = u"ddddd"; firstDay = 1; weekMode = 1; }
  else if (upper.empty()) {
    pattern = serial < 1.0 ? u"ttttt" : (serial != std::floor(serial) ? u"ddddd ttttt" : u"ddddd");
  }
  cell.Clear();
  cell.StoreText(FormatDatePattern(date, pattern, firstDay, weekMode));
}

void FormatDateTime(CBValue& cell, int form) {
  static const char16_t* kForms[] = {u"c", u"dddddd", u"ddddd", u"ttttt", u"h:nn"};
  if (form < 0 || form > 4) {
    RaiseValueError(5);
    return;
  }
  CBDateParts date;
  date.FromSerial(cell.AsDouble());
  cell.Clear();
  cell.StoreText(FormatDatePattern(date, kForms[form], 1, 1));
}

void FormatString(CBValue& cell, std::u16string_view patternIn) {
  const std::u16string* textPtr = cell.TextPtr();
  std::u16string value = textPtr ? *textPtr : cell.ToText();
  std::u16string_view pattern = patternIn;
  if (!pattern.empty() && (pattern[0] == u'>' || pattern[0] == u'<')) {
    const bool upper = pattern[0] == u'>';
    for (char16_t& c : value) {
      if (upper && c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
      if (!upper && c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
    }
    pattern.remove_prefix(1);
  }
  bool fromLeft = false;
  if (!pattern.empty() && pattern[0] == u'!') {
    fromLeft = true;
    pattern.remove_prefix(1);
  }
  std::u16string source = value;
  if (fromLeft) source.assign(value.rbegin(), value.rend());
  std::u16string result;
  std::size_t used = 0;
  std::size_t i = 0;
  std::u16string literalsLeft;
  for (; i < pattern.size() && used < source.size(); ++i) {
    const char16_t c = pattern[i];
    if (c == u'@' || c == u'&') {
      result += source[used++];
    } else if (c == u'\\' && i + 1 < pattern.size()) {
      result += pattern[++i];
    } else {
      result += c;
    }
  }
  for (; i < pattern.size(); ++i) {
    if (pattern[i] == u'@') result.insert(result.begin(), u' ');
    else if (pattern[i] == u'\\') ++i;
  }
  if (used < source.size() && !fromLeft) result = value;
  if (fromLeft) result.assign(result.rbegin(), result.rend());
  cell.Clear();
  cell.StoreText(result);
}

void FormatNumberLocale(CBValue& cell, int digits, int leadingZero, int parentheses, int grouping) {
  const BasicLocaleData& loc = BasicLocale::Current();
  const int type = cell.GetType();
  double x;
  if (IsStringType(type)) {
    std::size_t used = 0;
    const std::u16string text = cell.ToText();
    x = LeadingDouble(text, &used);
    if (used == 0) {
      RaiseValueError(13);
      return;
    }
  } else if (type == kTypeVariant || type > kTypeDate) {
    RaiseValueError(13);
    return;
  } else {
    x = cell.AsDouble();
  }
  if (!std::isfinite(x)) {
    RaiseValueError(6);
    return;
  }
  const int fraction = digits == -1 ? loc.fractionDigits : std::min(std::abs(digits), 15);
  const bool leading = leadingZero == -2 ? loc.leadingZero != 0 : std::abs(leadingZero) != 0;
  int group = grouping == 0 ? 0 : grouping == -1 ? 3 : grouping == -2 ? loc.grouping : std::abs(grouping);
  const bool parens = parentheses == -2 ? loc.negativeOrder == 0 : parentheses == -1;
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", fraction, std::fabs(x));
  std::string digitsText(buf);
  std::string intPart = digitsText, fracPart;
  if (const std::size_t dot = digitsText.find('.'); dot != std::string::npos) {
    intPart = digitsText.substr(0, dot);
    fracPart = digitsText.substr(dot + 1);
  }
  std::u16string out;
  if (intPart == "0" && !leading && fraction > 0) intPart.clear();
  if (group > 0) {
    std::u16string grouped;
    int count = 0;
    for (auto it = intPart.rbegin(); it != intPart.rend(); ++it) {
      if (count > 0 && count % group == 0) grouped.insert(0, loc.thousandsSeparator);
      grouped.insert(grouped.begin(), static_cast<char16_t>(*it));
      ++count;
    }
    out = grouped;
  } else {
    out.assign(intPart.begin(), intPart.end());
  }
  if (!fracPart.empty()) out += loc.decimalSeparator + std::u16string(fracPart.begin(), fracPart.end());
  const bool negative = x < 0 && std::stod(digitsText) != 0.0;
  if (negative) out = parens ? u"(" + out + u")" : u"-" + out;
  cell.Clear();
  cell.StoreText(out);
}
}  // namespace mv

double RoundToPlaces(double value, int places) {
  if (places < 0 || places > 14 || value == 0) return value;
  const double scale = std::pow(10.0, places);
  double y = value * scale;
  if (value > 0) {
    const double down = std::floor(y);
    y = y - down < 0.5 ? down : down + 1;
  } else {
    const double up = std::ceil(y);
    y = y - up <= -0.5 ? up - 1 : up;
  }
  return y / scale;
}

namespace {

struct DigitPattern {
  bool point = false;
  int integerDigits = 0;
  int requiredDecimals = 0;
  int optionalDecimals = 0;

  explicit DigitPattern(std::u16string_view p) {
    const std::size_t dot = p.find(u'.');
    point = dot != std::u16string_view::npos;
    const std::u16string_view before = p.substr(0, point ? dot : p.size());
    const std::size_t firstZero = before.find(u'0');
    if (firstZero != std::u16string_view::npos) {
      for (char16_t c : before.substr(firstZero)) integerDigits += c == u'0' || c == u'#';
    }
    if (point) {
      const std::u16string_view after = p.substr(dot + 1);
      const std::size_t lastZero = after.rfind(u'0');
      const std::size_t optionalFrom = lastZero == std::u16string_view::npos ? 0 : lastZero + 1;
      requiredDecimals = lastZero == std::u16string_view::npos ? 0 : static_cast<int>(lastZero) + 1;
      for (char16_t c : after.substr(optionalFrom)) optionalDecimals += c == u'#';
    }
  }
};

double RoundHalfAway(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

std::u16string IntegerText(const DigitPattern& pat, double v, double x, bool appendRequired) {
  std::u16string text;
  if (pat.integerDigits > 0 || v != 0) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", RoundHalfAway(v));
    text = mv::Widen(buf);
  }
  if (!text.empty() && text[0] == u'-') text.erase(0, 1);
  for (std::size_t i = 15; i < text.size(); ++i) text[i] = u'0';
  if (static_cast<int>(text.size()) < pat.integerDigits) text.insert(0, static_cast<std::size_t>(pat.integerDigits) - text.size(), u'0');
  if (pat.point) text += u',';
  if (appendRequired) text.append(static_cast<std::size_t>(pat.requiredDecimals), u'0');
  if (x < 0) text.insert(0, 1, u'-');
  return text;
}

int DigitCount(std::u16string_view text) {
  int n = 0;
  for (char16_t c : text) n += c >= u'0' && c <= u'9';
  return n;
}

std::u16string NumberText(double x, std::u16string_view pattern) {
  const DigitPattern pat(pattern);
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.16g", x);
  double fraction = 0;
  const char* dot = std::strchr(buf, '.');
  if (std::strchr(buf, 'e')) {
    // The printed form has an exponent: its digits after the point are no fraction.
    fraction = std::fabs(x - std::trunc(x));
  } else if (dot) {
    fraction = std::strtod((std::string("0.") + (dot + 1)).c_str(), nullptr);
  }
  std::u16string text;
  if (fraction == 0) {
    text = IntegerText(pat, x, x, true);
  } else {
    const int places = pat.requiredDecimals + pat.optionalDecimals;
    const bool truncate = places > 0;
    double whole = truncate ? std::trunc(x) : x;
    std::u16string decimals;
    if (places >= 1) {
      double f = RoundToPlaces(fraction, places);
      if (f >= 1) {
        whole += x < 0 ? -1 : 1;
        f = 0;
      }
      std::snprintf(buf, sizeof buf, "%.*f", places, f);
      decimals = mv::Widen(std::strchr(buf, '.') ? std::strchr(buf, '.') + 1 : "");
    }
    text = IntegerText(pat, whole, x, false);
    const int intCount = DigitCount(text);
    if (intCount < 15 && intCount + static_cast<int>(decimals.size()) > 15) decimals.resize(static_cast<std::size_t>(15 - intCount));
    if (static_cast<int>(decimals.size()) < pat.requiredDecimals) {
      decimals.append(static_cast<std::size_t>(pat.requiredDecimals) - decimals.size(), u'0');
    }
    for (int i = 0; i < pat.optionalDecimals && !decimals.empty() && decimals.back() == u'0'; ++i) decimals.pop_back();
    text += decimals;
  }
  if (x < 0 && text.find_first_not_of(u"0,-") == std::u16string::npos && !text.empty() && text[0] == u'-') {
    text.erase(0, 1);
  }
  return text;
}

bool EqualsAsciiNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::u16string FormatNumber(double value, const std::u16string* format) {
  char buf[400];
  if (!format || EqualsAsciiNoCase(*format, u"Scientific")) {
    std::snprintf(buf, sizeof buf, format ? "%e" : "%f", value);
    return mv::Widen(buf);
  }
  std::u16string result, digits;
  bool open = true, inRun = false, escape = false;
  std::size_t backslashes = 0, insertAt = 0;
  for (std::size_t i = 0; i < format->size(); ++i) {
    const char16_t c = (*format)[i];
    if (c == u'#' || c == u'0' || c == u'.') {
      if (open) {
        if (digits.empty()) insertAt = i;
        digits += c;
        inRun = true;
      } else if (escape) {
        result += c;
        escape = false;
      }
    } else if (c == u'\\') {
      if (digits.empty()) ++backslashes;
      if (inRun) open = false;
      inRun = false;
      if (escape) {
        result += c;
        escape = false;
      } else {
        escape = true;
      }
    } else {
      result += c;
      if (inRun) open = false;
      inRun = false;
      escape = false;
    }
  }
  if (digits.empty()) return result;
  const std::size_t at = std::min(insertAt >= backslashes ? insertAt - backslashes : 0, result.size());
  result.insert(at, NumberText(value, digits));
  return result;
}

