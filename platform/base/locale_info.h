// The user's regional settings as the program reads them: separators, date
// and time patterns, names of months and weekdays, number layout, paper size
// and the locale's identity. Filled from ICU's data for a locale; the user's
// locale comes from the environment (LANG, LC_ALL) and tests replace it with
// ScopedUserLocale.
//
// Date and time patterns use the desktop notation the program's formatters
// expect: d dd ddd dddd, M MM MMM MMMM, yy yyyy, h hh H HH, m mm, s ss, tt
// (AM/PM), text in single quotes.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/scalar_types.h"

namespace mv {

struct LocaleInfo {
  std::string icuName;  // e.g. "en_US"
  LCID lcid = 0;        // 0 when the locale has none
  std::u16string displayName;  // in English, e.g. "English (United States)"
  std::u16string iso639;       // "en"
  std::u16string iso3166;      // "US"; empty for a language-only locale
  UINT ansiCodePage = 1252;    // the legacy 8-bit code page of the language

  std::u16string decimalSeparator;
  std::u16string thousandsSeparator;
  std::u16string listSeparator;
  int fractionDigits = 2;   // digits after the decimal point by default
  int leadingZero = 1;      // 1: "0.5", 0: ".5"
  int grouping = 3;         // digits per group, 0 for none
  int negativeOrder = 1;    // 0 "(1.1)", 1 "-1.1", 2 "- 1.1", 3 "1.1-", 4 "1.1 -"

  std::u16string shortDate;  // e.g. "M/d/yy"
  std::u16string longDate;   // e.g. "dddd, MMMM d, yyyy"
  std::u16string timeFormat; // e.g. "h:mm:ss tt"
  std::u16string dateSeparator;
  std::u16string timeSeparator;
  int dateOrder = 0;       // of the short date: 0 month-day-year, 1 day-month-year, 2 year-month-day
  int firstDayOfWeek = 0;  // 0 Sunday ... 6 Saturday
  std::u16string am;
  std::u16string pm;
  std::array<std::u16string, 12> monthNames;
  std::array<std::u16string, 12> monthAbbreviations;
  std::array<std::u16string, 7> dayNames;  // [0] is Sunday
  std::array<std::u16string, 7> dayAbbreviations;

  int paperSize = 9;  // 1 Letter, 5 Legal, 8 A3, 9 A4
  bool metric = true; // measurement system
};

// The settings of an ICU locale name ("de_DE", "fr", "ja_JP"). Unknown names
// fall back as ICU does, ending at the root locale; never fails.
LocaleInfo LocaleInfoFor(std::string_view icuName);
// The locale with that identifier; nullopt when ICU knows none.
std::optional<LocaleInfo> LocaleInfoForLcid(LCID lcid);
// The identifiers of every locale ICU has data for, ascending, without duplicates.
std::vector<LCID> AvailableLcids();

// The user's settings: from the environment on first use unless a test
// installed others.
const LocaleInfo& UserLocale();

class ScopedUserLocale {
 public:
  explicit ScopedUserLocale(LocaleInfo locale);
  ~ScopedUserLocale();
  ScopedUserLocale(const ScopedUserLocale&) = delete;
  ScopedUserLocale& operator=(const ScopedUserLocale&) = delete;

 private:
  const LocaleInfo* m_previous;
  LocaleInfo m_locale;
};

}  // namespace mv
