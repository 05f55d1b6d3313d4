#include "core/util/units.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <iterator>
#include <string>

#include "platform/base/locale_info.h"

namespace {

mv::UnitInfo g_units[mv::kUnitCount] = {
    {u"yards", u"yd", 9144},
    {u"feet, decimal", u"ft", 3048},
    {u"feet, decimal inches", u"ft", 3048},
    {u"feet, fractional inches", u"ft", 3048},
    {u"inches, decimal", u"in", 254},
    {u"inches, fractional", u"in", 254},
    {u"meters", u"m", 10000},
    {u"centimeters", u"cm", 100},
    {u"millimeters", u"mm", 10},
    {u"kilometers", u"km", 10000000},
    {u"miles", u"mi", 16093440},
    {u"pixels", u"pix", 1},
    {u"points", u"pt", 1},
    {u"radians", u"rad", 1},
    {u"degrees", u"deg", 0.01745329251994},
};

struct Paper {
  const char16_t* name;
  const char16_t* width;
  const char16_t* height;
};
const Paper kPapers[] = {
    {u"Letter:", u"8.5 in", u"11 in"}, {u"Folio:", u"8.5 in", u"13 in"}, {u"Legal:", u"8.5 in", u"14 in"},
    {u"Tabloid:", u"11 in ", u"17 in"}, {u"A5:", u"148 mm", u"210 mm"},  {u"A4:", u"210 mm", u"297 mm"},
    {u"A3:", u"297 mm", u"420 mm"},    {u"A2:", u"420 mm", u"594 mm"},  {u"A1:", u"594 mm", u"841 mm"},
    {u"A0:", u"841 mm", u"1189 mm"},
};

const int kFontSizes[] = {6, 8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
const char16_t* const kSchemes[] = {u"http://", u"https://", u"www.",      u"mailto:", u"ftp://", u"news:",
                                    u"file://", u"gopher://", u"telnet:", u"wais:",   u"afp:"};

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

std::u16string Widen(const char* s) { return std::u16string(s, s + std::strlen(s)); }

// Removes leading blanks and one trailing dot, as the abbreviation lookups do.
std::u16string_view TrimAbbrev(std::u16string& text) {
  if (!text.empty() && text.back() == u'.') text.pop_back();
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return std::u16string_view(text).substr(i);
}

int AbbrevRow(std::u16string_view word, int rows) {
  for (int i = 0; i < rows; ++i)
    if (word == g_units[i].abbreviation) return i;
  return -1;
}

struct MeasureReader {
  std::u16string_view text;
  std::size_t pos = 0;

  void SkipBlanks() {
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
  }
  bool AtEnd() const { return pos >= text.size(); }
  // A plain decimal number; reads nothing (0) when no digit follows.
  double Decimal() {
    std::string s;
    while (pos < text.size() && (IsDigit(text[pos]) || text[pos] == u'.')) s += static_cast<char>(text[pos++]);
    return s.empty() ? 0 : std::strtod(s.c_str(), nullptr);
  }
  // Skips to the first digit (or a decimal point right before one), then
  // reads a number and any "/ divisor" after it. False on a zero divisor.
  bool Number(double& out) {
    SkipBlanks();
    while (pos < text.size() && !IsDigit(text[pos]) &&
           !(text[pos] == u'.' && pos + 1 < text.size() && IsDigit(text[pos + 1])))
      ++pos;
    out = Decimal();
    for (;;) {
      std::size_t save = pos;
      SkipBlanks();
      if (pos < text.size() && text[pos] == u'/') {
        ++pos;
        SkipBlanks();
        const double d = Decimal();
        if (d == 0) return false;
        out /= d;
      } else {
        pos = save;
        return true;
      }
    }
  }
  int Unit() {
    SkipBlanks();
    std::size_t end = pos;
    while (end < text.size() && text[end] >= u'a' && text[end] <= u'z') ++end;
    if (end > pos) {
      const int row = AbbrevRow(text.substr(pos, end - pos), mv::kUnitCount);
      if (row >= 0) {
        pos = end;
        if (pos < text.size() && text[pos] == u'.') ++pos;
        return row;
      }
    }
    if (pos < text.size() && text[pos] == u'"') {
      ++pos;
      return 5;
    }
    if (pos < text.size() && text[pos] == u'\'') {
      ++pos;
      return 3;
    }
    return -1;
  }
};

int SmallerUnit(int unit) {
  switch (unit) {
    case 0: return 1;
    case 1:
    case 2: return 4;
    case 3: return 5;
    case 6: return 7;
    case 7: return 8;
    case 9: return 6;
    case 10: return 0;
    default: return unit;
  }
}

std::string Printf(const char* format, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

}  // namespace

const mv::UnitInfo* mv::GetUnitInfo(int index) {
  return index >= 0 && index < kUnitCount ? &g_units[index] : nullptr;
}

void mv::SetScreenUnitFactor(double documentUnitsPerPixel) {
  g_units[11].factor = documentUnitsPerPixel;
  g_units[12].factor = documentUnitsPerPixel;
}

double UnitsToDoc(double value, int unit) {
  const mv::UnitInfo* u = mv::GetUnitInfo(unit);
  return u ? value * u->factor : value;
}

double DocToUnits(double value, int unit) {
  const mv::UnitInfo* u = mv::GetUnitInfo(unit);
  return u ? value / u->factor : value;
}

int UnitNumberFromAbbrev(std::u16string& text) {
  const std::u16string_view word = TrimAbbrev(text);
  if (word.empty()) return 0;
  const int row = AbbrevRow(word, mv::kUnitCount);
  return row < 0 ? -1 : row + 1;
}

std::u16string UnitAbbrevFromIndex(int index) {
  const mv::UnitInfo* u = mv::GetUnitInfo(index);
  return u ? std::u16string(u->abbreviation) : std::u16string();
}

int UnitIndexFromAbbrev(std::u16string& text) { return AbbrevRow(TrimAbbrev(text), mv::kUnitCount - 1); }

double ConvertMeasureText(std::u16string_view text, int defaultUnit, int targetUnit) {
  std::string s(text.begin(), text.end());
  for (char& c : s)
    if (static_cast<unsigned char>(c) != c) c = '?';
  char* end = nullptr;
  const double value = std::strtod(s.c_str(), &end);
  int source = defaultUnit;
  if (end && *end) {
    std::u16string rest(text.substr(static_cast<std::size_t>(end - s.c_str())));
    const int row = UnitIndexFromAbbrev(rest);
    if (row >= 0) source = row;
  }
  if (source == targetUnit) return value;
  return DocToUnits(UnitsToDoc(value, source), targetUnit);
}

double ParseMeasure(std::u16string_view text, int defaultUnit) {
  MeasureReader in{text};
  in.SkipBlanks();
  double sign = 1;
  if (!in.AtEnd() && (text[in.pos] == u'+' || text[in.pos] == u'-')) {
    sign = text[in.pos] == u'-' ? -1 : 1;
    ++in.pos;
  }
  double total = 0;
  int current = defaultUnit;
  while (!in.AtEnd()) {
    double number = 0;
    if (!in.Number(number)) return 0;
    int unit = in.Unit();
    if (current == 5 && unit < 0) {
      double more = 0;
      if (!in.Number(more)) return 0;
      number += more;
      unit = in.Unit();
    }
    if (unit < 0) {
      total += current < 0 ? number : number * g_units[current].factor;
      break;
    }
    total += number * g_units[unit].factor;
    current = SmallerUnit(unit);
  }
  return total * sign;
}

void ToFraction64(double x, int& numerator, int& denominator) {
  const double k = x * 64;
  const long tenth = static_cast<long>(x * 640) % 10;
  int n = static_cast<int>(tenth > 4 ? std::ceil(k) : std::floor(k));
  int d = 64;
  if (n > 0) {
    while (n % 2 == 0) {
      n /= 2;
      d /= 2;
    }
  }
  numerator = n;
  denominator = d;
}

namespace {

std::string FormatNumberPart(double m, int unit, bool shortForm) {
  char buf[128];
  if (unit == 2) {
    int feet = static_cast<int>(std::floor(m));
    double inches = (m - feet) * 3048 / 254;
    if (shortForm) {
      std::snprintf(buf, sizeof buf, "%d' %.3f\"", feet, inches);
      return buf;
    }
    // Round at the fifth decimal first so that 11.99995 reads as 12.
    inches = std::floor(inches * 10000 + 0.5) / 10000;
    std::string inchText = Printf("%.3f\"", inches);
    if (inchText == "12.000\"") {
      ++feet;
      inchText = "0.000\"";
    }
    std::snprintf(buf, sizeof buf, "%d' %s", feet, inchText.c_str());
    return buf;
  }
  if (unit == 3) {
    int feet = static_cast<int>(std::floor(m));
    const double inches = (m - feet) * 3048 / 254;
    int whole = static_cast<int>(std::floor(inches));
    int n = 0, d = 64;
    ToFraction64(inches - whole, n, d);
    if (n == d) {
      ++whole;
      n = 0;
    }
    if (!shortForm && whole == 12) {
      ++feet;
      whole = 0;
    }
    if (n > 0 && !shortForm)
      std::snprintf(buf, sizeof buf, "%d' %d %d/%d\"", feet, whole, n, d);
    else
      std::snprintf(buf, sizeof buf, "%d' %d\"", feet, whole);
    return buf;
  }
  if (unit == 5) {
    int whole = static_cast<int>(std::floor(m));
    int n = 0, d = 64;
    ToFraction64(m - whole, n, d);
    if (n == d) {
      ++whole;
      n = 0;
    }
    std::string s;
    if (whole != 0) s = std::to_string(whole) + " ";
    if (n > 0) s += std::to_string(n) + "/" + std::to_string(d);
    return s.empty() ? "0" : s;
  }
  if (shortForm) {
    if (m > 1000000 || (m > 0 && m < 0.1)) return Printf("%0.1e", m);
    return Printf(m == std::floor(m) ? "%0.0f" : "%0.2f", m);
  }
  if (m > 1000000 || (m > 0 && m < 0.001)) return Printf("%0.4e", m);
  const std::u16string_view abbrev = mv::GetUnitInfo(unit) ? mv::GetUnitInfo(unit)->abbreviation : u"";
  const char* format = "%0.3f";
  if (abbrev == u"mm" || abbrev == u"pix") format = "%0.1f";
  else if (abbrev == u"cm" || abbrev == u"in") format = "%0.2f";
  else if (abbrev == u"m" || abbrev == u"yd") format = "%0.4f";
  else if (abbrev == u"km" || abbrev == u"mi") format = "%0.6f";
  return Printf(format, m);
}

std::u16string FormatMeasureImpl(double length, int unit, bool withUnit, bool shortForm) {
  double value = DocToUnits(length, unit);
  double m = std::fabs(value);
  if (m < 1e-10) m = value = 0;
  std::string s = FormatNumberPart(m, unit, shortForm);
  if (value < 0) s = "-" + s;
  std::u16string out = Widen(s.c_str());
  if (withUnit && mv::GetUnitInfo(unit)) {
    out += u' ';
    out += mv::GetUnitInfo(unit)->abbreviation;
  }
  return out;
}

}  // namespace

std::u16string FormatMeasure(double length, int unit, bool withUnit) {
  return FormatMeasureImpl(length, unit, withUnit, false);
}

std::u16string FormatMeasureShort(double length, int unit) { return FormatMeasureImpl(length, unit, false, true); }

const char16_t* FindUrlScheme(std::u16string_view text) {
  if (text.empty()) return nullptr;
  for (const char16_t* scheme : kSchemes)
    if (text.substr(0, std::char_traits<char16_t>::length(scheme)) == scheme) return scheme;
  return nullptr;
}

int NextFontSize(int size) {
  if (size >= 72) return 72;
  const int count = static_cast<int>(std::size(kFontSizes));
  for (int i = 0; i < count; ++i) {
    if (kFontSizes[i] >= size) return kFontSizes[i] == size && i + 1 < count ? kFontSizes[i + 1] : kFontSizes[i];
  }
  return 72;
}

int PrevFontSize(int size) {
  if (size < 6) return size;
  if (size > 72) return 72;
  int found = 0;
  for (int i = 0; i < static_cast<int>(std::size(kFontSizes)); ++i)
    if (kFontSizes[i] <= size) found = i;
  return kFontSizes[found] == size && found > 0 ? kFontSizes[found - 1] : kFontSizes[found];
}

std::u16string GetLocalePaperSetting(bool& isCountry) {
  isCountry = false;
  return Widen(std::to_string(mv::UserLocale().paperSize).c_str());
}

int GetLocaleUnitSystem() {
  bool isCountry = false;
  const std::u16string paper = GetLocalePaperSetting(isCountry);
  if (paper == u"1" || paper == u"5") return 1;
  if (paper == u"8" || paper == u"9") return 2;
  return mv::UserLocale().metric ? 2 : 1;
}

std::u16string GetPaperNameText(int index) { return index >= 0 && index < 10 ? kPapers[index].name : u""; }
std::u16string GetPaperWidthText(int index) { return index >= 0 && index < 10 ? kPapers[index].width : u""; }
std::u16string GetPaperHeightText(int index) { return index >= 0 && index < 10 ? kPapers[index].height : u""; }

std::u16string FormatTime(std::int64_t time, const char16_t* format) {
  if (!format) return {};
  // wchar_t holds whole code points here: surrogate pairs are joined on the
  // way in and split again on the way out.
  std::wstring wide;
  for (const char16_t* p = format; *p; ++p) {
    if (*p >= 0xD800 && *p <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
      wide += static_cast<wchar_t>(0x10000 + ((p[0] - 0xD800) << 10) + (p[1] - 0xDC00));
      ++p;
    } else {
      wide += static_cast<wchar_t>(*p);
    }
  }
  const std::time_t t = static_cast<std::time_t>(time);
  std::tm local{};
  if (!localtime_r(&t, &local)) return {};
  wchar_t buf[129];
  const std::size_t n = std::wcsftime(buf, std::size(buf), wide.c_str(), &local);
  if (n == 0) return {};
  std::u16string out;
  for (std::size_t i = 0; i < n; ++i) {
    const auto c = static_cast<std::uint32_t>(buf[i]);
    if (c >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

std::u16string GetCurrentTimeText() { return FormatTime(std::time(nullptr), u"%H:%M:%S"); }
std::u16string GetCurrentDateText() { return FormatTime(std::time(nullptr), u"%d %b %Y"); }
