#include "script/basic_locale.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/dcfmtsym.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>

#include <mutex>

namespace mv {

namespace {

std::u16string ToU16(const icu::UnicodeString& s) {
  return std::u16string(reinterpret_cast<const char16_t*>(s.getBuffer()), static_cast<std::size_t>(s.length()));
}

std::u16string PatternOf(icu::DateFormat* format) {
  auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format);
  if (!simple) return {};
  icu::UnicodeString pattern;
  simple->toPattern(pattern);
  return ToU16(pattern);
}

std::mutex& LocaleMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<const BasicLocaleData>& Slot() {
  static std::shared_ptr<const BasicLocaleData> data;
  return data;
}

}  // namespace

std::u16string IcuPatternToBasic(const std::u16string& icu) {
  std::u16string out;
  for (std::size_t i = 0; i < icu.size();) {
    const char16_t c = icu[i];
    std::size_t n = 1;
    while (i + n < icu.size() && icu[i + n] == c) ++n;
    if (c == u'\'') {
      // Quoted literal text: every character escaped.
      std::size_t j = i + 1;
      if (j < icu.size() && icu[j] == u'\'') {
        out += u"\\'";
        i = j + 1;
        continue;
      }
      while (j < icu.size() && icu[j] != u'\'') {
        out += u'\\';
        out += icu[j++];
      }
      i = j + 1;
      continue;
    }
    switch (c) {
      case u'y': out += n == 2 ? u"yy" : u"yyyy"; break;
      case u'M':
      case u'L': out += std::u16string(std::min<std::size_t>(n, 4), u'm'); break;
      case u'd': out += n >= 2 ? u"dd" : u"d"; break;
      case u'E':
      case u'c': out += n >= 4 ? u"dddd" : u"ddd"; break;
      case u'h':
      case u'H':
      case u'K':
      case u'k': out += n >= 2 ? u"hh" : u"h"; break;
      case u'm': out += n >= 2 ? u"nn" : u"n"; break;
      case u's': out += n >= 2 ? u"ss" : u"s"; break;
      case u'a': out += u"AMPM"; break;
      case u'G':
      case u'z':
      case u'Z':
      case u'v':
      case u'S': break;
      default:
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'\\' || c == u'%') {
          for (std::size_t k = 0; k < n; ++k) {
            out += u'\\';
            out += c;
          }
        } else {
          out += std::u16string(n, c == u'\u202f' ? u' ' : c);
        }
        break;
    }
    i += n;
  }
  // Drop separators left dangling by removed fields (era, zone).
  while (!out.empty() && (out.back() == u' ' || out.back() == u',')) out.pop_back();
  return out;
}

std::shared_ptr<const BasicLocaleData> BasicLocale::FromIcu(const std::string& localeName) {
  auto data = std::make_shared<BasicLocaleData>();
  const icu::Locale locale(localeName.c_str());
  std::unique_ptr<icu::DateFormat> shortDate(icu::DateFormat::createDateInstance(icu::DateFormat::kShort, locale));
  std::unique_ptr<icu::DateFormat> longDate(icu::DateFormat::createDateInstance(icu::DateFormat::kLong, locale));
  std::unique_ptr<icu::DateFormat> time(icu::DateFormat::createTimeInstance(icu::DateFormat::kMedium, locale));
  if (shortDate) {
    const std::u16string pattern = PatternOf(shortDate.get());
    // Separator and order from the short date pattern.
    std::u16string sep;
    std::u16string order;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      const char16_t c = pattern[i];
      if (c == u'y' || c == u'M' || c == u'd') {
        if (order.empty() || order.back() != c) order += c;
      } else if (sep.empty() && !order.empty() && c != u'\'') {
        sep = std::u16string(1, c);
      }
    }
    if (!sep.empty()) data->dateSeparator = sep;
    if (order.rfind(u"dM", 0) == 0) data->dateOrder = 1;
    else if (order.rfind(u"y", 0) == 0) data->dateOrder = 2;
    else data->dateOrder = 0;
    // Four-digit years in the short form, as users of scripts expect.
    std::u16string fourDigit;
    for (std::size_t i = 0; i < pattern.size();) {
      if (pattern[i] == u'y') {
        std::size_t n = 0;
        while (i + n < pattern.size() && pattern[i + n] == u'y') ++n;
        fourDigit += u"yyyy";
        i += n;
      } else {
        fourDigit += pattern[i++];
      }
    }
    data->shortDateFormat = IcuPatternToBasic(fourDigit);
  }
  if (longDate) data->longDateFormat = IcuPatternToBasic(PatternOf(longDate.get()));
  if (time) {
    const std::u16string pattern = PatternOf(time.get());
    data->timeFormat = IcuPatternToBasic(pattern);
    for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
      if ((pattern[i] == u'h' || pattern[i] == u'H') && pattern[i + 1] != pattern[i]) {
        data->timeSeparator = std::u16string(1, pattern[i + 1]);
        break;
      }
    }
  }
  UErrorCode status = U_ZERO_ERROR;
  icu::DateFormatSymbols symbols(locale, status);
  if (U_SUCCESS(status)) {
    int32_t count = 0;
    const icu::UnicodeString* months = symbols.getMonths(count);
    for (int32_t i = 0; i < count && i < 12; ++i) data->monthNames[static_cast<std::size_t>(i)] = ToU16(months[i]);
    months = symbols.getShortMonths(count);
    for (int32_t i = 0; i < count && i < 12; ++i) data->monthAbbrevs[static_cast<std::size_t>(i)] = ToU16(months[i]);
    // Weekday arrays start at index 1 (Sunday).
    const icu::UnicodeString* days = symbols.getWeekdays(count);
    for (int32_t i = 1; i < count && i <= 7; ++i) data->dayNames[static_cast<std::size_t>(i - 1)] = ToU16(days[i]);
    days = symbols.getShortWeekdays(count);
    for (int32_t i = 1; i < count && i <= 7; ++i) data->dayAbbrevs[static_cast<std::size_t>(i - 1)] = ToU16(days[i]);
    const icu::UnicodeString* ampm = symbols.getAmPmStrings(count);
    if (count >= 2) {
      data->amSymbol = ToU16(ampm[0]);
      data->pmSymbol = ToU16(ampm[1]);
    }
  }
  status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(locale, status));
  if (U_SUCCESS(status) && calendar) data->firstDayOfWeek = static_cast<int>(calendar->getFirstDayOfWeek());
  status = U_ZERO_ERROR;
  icu::DecimalFormatSymbols numbers(locale, status);
  if (U_SUCCESS(status)) {
    data->decimalSeparator = ToU16(numbers.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol));
    data->thousandsSeparator = ToU16(numbers.getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol));
  }
  return data;
}

const BasicLocaleData& BasicLocale::Current() {
  std::lock_guard<std::mutex> lock(LocaleMutex());
  auto& slot = Slot();
  if (!slot) slot = FromIcu(icu::Locale::getDefault().getName());
  return *slot;
}

void BasicLocale::Install(std::shared_ptr<const BasicLocaleData> data) {
  std::lock_guard<std::mutex> lock(LocaleMutex());
  Slot() = std::move(data);
}

}  // namespace mv
