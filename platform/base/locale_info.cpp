#include "platform/base/locale_info.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/decimfmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/smpdtfmt.h>
#include <unicode/ulocdata.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

namespace mv {
namespace {

std::u16string ToU16(const icu::UnicodeString& text) {
  return std::u16string(text.getBuffer(), static_cast<std::size_t>(text.length()));
}

// ICU writes narrow and no-break spaces inside times ("3:04 PM"); the
// program's patterns and parsers expect plain blanks.
std::u16string PlainSpaces(std::u16string text) {
  for (char16_t& c : text)
    if (c == 0x202F || c == 0x00A0) c = u' ';
  return text;
}

// Translates an ICU date pattern into the desktop notation of the header.
std::u16string ToDesktopPattern(const std::u16string& icu) {
  std::u16string out;
  for (std::size_t i = 0; i < icu.size();) {
    const char16_t c = icu[i];
    if (c == u'\'') {  // quoted text: copied with its quotes ('' is a quote)
      std::size_t end = i + 1;
      while (end < icu.size()) {
        if (icu[end] == u'\'' && end + 1 < icu.size() && icu[end + 1] == u'\'') {
          end += 2;
        } else if (icu[end] == u'\'') {
          break;
        } else {
          ++end;
        }
      }
      out.append(icu, i, std::min(end + 1, icu.size()) - i);
      i = end + 1;
      continue;
    }
    if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))) {
      out.push_back(c);
      ++i;
      continue;
    }
    std::size_t run = 1;
    while (i + run < icu.size() && icu[i + run] == c) ++run;
    i += run;
    const auto repeat = [&](char16_t letter, std::size_t count) { out.append(count, letter); };
    switch (c) {
      case u'y': case u'Y': case u'u': repeat(u'y', run == 2 ? 2 : 4); break;
      case u'M': case u'L': repeat(u'M', std::min<std::size_t>(run, 4)); break;
      case u'd': repeat(u'd', std::min<std::size_t>(run, 2)); break;
      case u'E': case u'c': case u'e': repeat(u'd', run >= 4 ? 4 : 3); break;
      case u'h': case u'K': repeat(u'h', std::min<std::size_t>(run, 2)); break;
      case u'H': case u'k': repeat(u'H', std::min<std::size_t>(run, 2)); break;
      case u'm': repeat(u'm', std::min<std::size_t>(run, 2)); break;
      case u's': repeat(u's', std::min<std::size_t>(run, 2)); break;
      case u'a': case u'b': case u'B': out.append(u"tt"); break;
      default:  // eras, zones, fractions: no desktop equivalent
        while (!out.empty() && (out.back() == u' ' || out.back() == u',')) out.pop_back();
        break;
    }
  }
  while (!out.empty() && out.back() == u' ') out.pop_back();
  return out;
}

std::u16string DatePattern(icu::DateFormat::EStyle dateStyle, icu::DateFormat::EStyle timeStyle,
                           const icu::Locale& locale) {
  std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateTimeInstance(dateStyle, timeStyle, locale));
  auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
  if (!simple) return {};
  icu::UnicodeString pattern;
  simple->toPattern(pattern);
  return ToDesktopPattern(PlainSpaces(ToU16(pattern)));
}

// The first run of non-letters after the first field of a pattern.
std::u16string SeparatorOf(const std::u16string& pattern, std::u16string_view fields) {
  const std::size_t first = pattern.find_first_of(fields);
  if (first == std::u16string::npos) return {};
  const std::size_t start = pattern.find_first_not_of(pattern[first], first);
  if (start == std::u16string::npos) return {};
  std::size_t end = start;
  while (end < pattern.size() && fields.find(pattern[end]) == std::u16string_view::npos &&
         pattern[end] != u'\'' && !((pattern[end] >= u'a' && pattern[end] <= u'z') ||
                                    (pattern[end] >= u'A' && pattern[end] <= u'Z')))
    ++end;
  return pattern.substr(start, end - start);
}

int DateOrderOf(const std::u16string& pattern) {
  const std::size_t m = pattern.find(u'M');
  const std::size_t d = pattern.find(u'd');
  const std::size_t y = pattern.find(u'y');
  if (y != std::u16string::npos && y < m && y < d) return 2;
  if (d != std::u16string::npos && d < m) return 1;
  return 0;
}

UINT AnsiCodePageOf(const std::string& language, const std::string& script, const std::string& country) {
  struct Entry {
    const char* languages;  // space-separated
    UINT codePage;
  };
  static const Entry kTable[] = {
      {"cs hu pl ro hr sk sl sq bs", 1250},
      {"ru uk be bg mk kk ky mn tt", 1251},
      {"el", 1253},
      {"tr az uz", 1254},
      {"he", 1255},
      {"ar fa ur", 1256},
      {"et lv lt", 1257},
      {"vi", 1258},
      {"th", 874},
      {"ja", 932},
      {"ko", 949},
      // Scripts without an 8-bit code page: Unicode only.
      {"hi bn ta te mr gu kn ml pa or as ne si hy ka am km lo my", 0},
  };
  if (language == "zh") {
    const bool traditional = script == "Hant" || country == "TW" || country == "HK" || country == "MO";
    return traditional ? 950 : 936;
  }
  if (language == "sr") return script == "Latn" ? 1250 : 1251;
  if ((language == "uz" || language == "az") && script == "Cyrl") return 1251;
  for (const Entry& entry : kTable) {
    const std::string list = std::string(" ") + entry.languages + " ";
    if (list.find(" " + language + " ") != std::string::npos) return entry.codePage;
  }
  return 1252;
}

void FillNumbers(const icu::Locale& locale, LocaleInfo& info) {
  UErrorCode status = U_ZERO_ERROR;
  icu::DecimalFormatSymbols symbols(locale, status);
  if (U_SUCCESS(status)) {
    info.decimalSeparator = PlainSpaces(ToU16(symbols.getSymbol(icu::DecimalFormatSymbols::kDecimalSeparatorSymbol)));
    info.thousandsSeparator = PlainSpaces(ToU16(symbols.getSymbol(icu::DecimalFormatSymbols::kGroupingSeparatorSymbol)));
  }
  if (info.decimalSeparator.empty()) info.decimalSeparator = u".";
  // ICU keeps no list separator; the desktop convention is ";" wherever the
  // decimal separator is a comma, else ",".
  info.listSeparator = info.decimalSeparator == u"," ? u";" : u",";

  status = U_ZERO_ERROR;
  std::unique_ptr<icu::NumberFormat> number(icu::NumberFormat::createInstance(locale, status));
  if (auto* decimal = dynamic_cast<icu::DecimalFormat*>(number.get()); U_SUCCESS(status) && decimal) {
    info.grouping = decimal->isGroupingUsed() ? decimal->getGroupingSize() : 0;
    info.leadingZero = decimal->getMinimumIntegerDigits() > 0 ? 1 : 0;
    icu::UnicodeString prefix;
    icu::UnicodeString suffix;
    decimal->getNegativePrefix(prefix);
    decimal->getNegativeSuffix(suffix);
    const std::u16string pre = PlainSpaces(ToU16(prefix));
    const std::u16string post = PlainSpaces(ToU16(suffix));
    const auto isMinus = [](const std::u16string& s) { return s == u"-" || s == u"\u2212"; };
    if (pre == u"(") info.negativeOrder = 0;
    else if (isMinus(pre)) info.negativeOrder = 1;
    else if (pre.size() == 2 && pre[1] == u' ') info.negativeOrder = 2;
    else if (isMinus(post)) info.negativeOrder = 3;
    else if (post.size() == 2 && post[0] == u' ') info.negativeOrder = 4;
  }
  status = U_ZERO_ERROR;
  std::unique_ptr<icu::NumberFormat> currency(icu::NumberFormat::createCurrencyInstance(locale, status));
  if (U_SUCCESS(status) && currency) info.fractionDigits = currency->getMinimumFractionDigits();
}

void FillDates(const icu::Locale& locale, LocaleInfo& info) {
  info.shortDate = DatePattern(icu::DateFormat::kShort, icu::DateFormat::kNone, locale);
  info.longDate = DatePattern(icu::DateFormat::kFull, icu::DateFormat::kNone, locale);
  info.timeFormat = DatePattern(icu::DateFormat::kNone, icu::DateFormat::kMedium, locale);
  info.dateSeparator = SeparatorOf(info.shortDate, u"Mdy");
  info.timeSeparator = SeparatorOf(info.timeFormat, u"hHm");
  info.dateOrder = DateOrderOf(info.shortDate);

  UErrorCode status = U_ZERO_ERROR;
  icu::DateFormatSymbols symbols(locale, status);
  if (U_SUCCESS(status)) {
    std::int32_t count = 0;
    const icu::UnicodeString* names = symbols.getAmPmStrings(count);
    if (count >= 2) {
      info.am = PlainSpaces(ToU16(names[0]));
      info.pm = PlainSpaces(ToU16(names[1]));
    }
    names = symbols.getMonths(count);
    for (std::int32_t i = 0; i < count && i < 12; ++i) info.monthNames[i] = ToU16(names[i]);
    names = symbols.getShortMonths(count);
    for (std::int32_t i = 0; i < count && i < 12; ++i) info.monthAbbreviations[i] = ToU16(names[i]);
    // ICU's weekday arrays start at index 1 (Sunday).
    names = symbols.getWeekdays(count);
    for (std::int32_t i = 1; i < count && i <= 7; ++i) info.dayNames[i - 1] = ToU16(names[i]);
    names = symbols.getShortWeekdays(count);
    for (std::int32_t i = 1; i < count && i <= 7; ++i) info.dayAbbreviations[i - 1] = ToU16(names[i]);
  }
  status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(locale, status));
  if (U_SUCCESS(status)) {
    info.firstDayOfWeek = static_cast<int>(calendar->getFirstDayOfWeek(status)) - UCAL_SUNDAY;
    if (U_FAILURE(status) || info.firstDayOfWeek < 0 || info.firstDayOfWeek > 6) info.firstDayOfWeek = 0;
  }
}

void FillPaper(const std::string& name, LocaleInfo& info) {
  UErrorCode status = U_ZERO_ERROR;
  std::int32_t height = 0;
  std::int32_t width = 0;
  ulocdata_getPaperSize(name.c_str(), &height, &width, &status);
  if (U_SUCCESS(status)) {
    if (height == 279 && width == 216) info.paperSize = 1;
    else if (height == 356 && width == 216) info.paperSize = 5;
    else if (height == 420 && width == 297) info.paperSize = 8;
    else info.paperSize = 9;
  }
  status = U_ZERO_ERROR;
  const UMeasurementSystem system = ulocdata_getMeasurementSystem(name.c_str(), &status);
  info.metric = U_FAILURE(status) || system == UMS_SI;
}

std::atomic<const LocaleInfo*> g_override{nullptr};

}  // namespace

LocaleInfo LocaleInfoFor(std::string_view icuName) {
  std::string name(icuName);
  // The POSIX locale carries machine formats; users of "C" get US settings.
  if (name.empty() || name == "C" || name == "POSIX" || name == "en_US_POSIX") name = "en_US";
  const icu::Locale locale(name.c_str());
  LocaleInfo info;
  info.icuName = locale.getName();
  info.lcid = uloc_getLCID(locale.getName());
  icu::UnicodeString display;
  locale.getDisplayName(icu::Locale::getEnglish(), display);
  info.displayName = ToU16(display);
  info.iso639 = std::u16string(locale.getLanguage(), locale.getLanguage() + std::strlen(locale.getLanguage()));
  info.iso3166 = std::u16string(locale.getCountry(), locale.getCountry() + std::strlen(locale.getCountry()));
  info.ansiCodePage = AnsiCodePageOf(locale.getLanguage(), locale.getScript(), locale.getCountry());
  FillNumbers(locale, info);
  FillDates(locale, info);
  FillPaper(info.icuName, info);
  return info;
}

std::optional<LocaleInfo> LocaleInfoForLcid(LCID lcid) {
  char name[ULOC_FULLNAME_CAPACITY] = {};
  UErrorCode status = U_ZERO_ERROR;
  const std::int32_t length = uloc_getLocaleForLCID(lcid, name, sizeof name, &status);
  if (U_FAILURE(status) || length <= 0 || status == U_USING_DEFAULT_WARNING) return std::nullopt;
  return LocaleInfoFor(name);
}

std::vector<LCID> AvailableLcids() {
  std::int32_t count = 0;
  const icu::Locale* locales = icu::Locale::getAvailableLocales(count);
  std::vector<LCID> out;
  for (std::int32_t i = 0; i < count; ++i) {
    const LCID lcid = uloc_getLCID(locales[i].getName());
    if (lcid != 0) out.push_back(lcid);
  }
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

const LocaleInfo& UserLocale() {
  if (const LocaleInfo* override = g_override.load()) return *override;
  static const LocaleInfo fromEnvironment = LocaleInfoFor(icu::Locale::getDefault().getName());
  return fromEnvironment;
}

ScopedUserLocale::ScopedUserLocale(LocaleInfo locale) : m_previous(nullptr), m_locale(std::move(locale)) {
  m_previous = g_override.exchange(&m_locale);
}

ScopedUserLocale::~ScopedUserLocale() { g_override.store(m_previous); }

}  // namespace mv
