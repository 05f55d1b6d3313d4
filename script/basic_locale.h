// User-locale settings that dates and number formats of MVBasic read. The
// values come from ICU for a named locale; nothing here touches the process
// locale, so a host (or a test) pins the locale by installing a provider.
#pragma once

#include <array>
#include <memory>
#include <string>

namespace mv {

struct BasicLocaleData {
  std::u16string dateSeparator = u"/";
  std::u16string timeSeparator = u":";
  int dateOrder = 0;                      // 0 month-day-year, 1 day-month-year, 2 year-month-day
  std::u16string shortDateFormat = u"m/d/yyyy";   // in the MVBasic date pattern language
  std::u16string longDateFormat = u"dddd, mmmm d, yyyy";
  std::u16string timeFormat = u"h:nn:ss AMPM";
  int firstDayOfWeek = 1;                 // 1 Sunday .. 7 Saturday
  std::array<std::u16string, 12> monthNames;
  std::array<std::u16string, 12> monthAbbrevs;
  std::array<std::u16string, 7> dayNames;     // Sunday first
  std::array<std::u16string, 7> dayAbbrevs;
  std::u16string amSymbol = u"AM";
  std::u16string pmSymbol = u"PM";
  // Numbers
  std::u16string decimalSeparator = u".";
  std::u16string thousandsSeparator = u",";
  int fractionDigits = 2;
  int leadingZero = 1;
  int grouping = 3;
  int negativeOrder = 1;                  // 0 parentheses, 1 leading minus
};

class BasicLocale {
 public:
  // Reads the settings of an ICU locale name ("en_US", "de_DE"); unknown
  // names fall back to ICU's root data.
  static std::shared_ptr<const BasicLocaleData> FromIcu(const std::string& localeName);
  // The settings in use; the ICU default locale until Install is called.
  static const BasicLocaleData& Current();
  static void Install(std::shared_ptr<const BasicLocaleData> data);
};

// Translates an ICU date/time skeleton pattern ("M/d/yy", "h:mm:ss a") into the
// MVBasic date pattern language ("m/d/yy", "h:nn:ss AMPM").
std::u16string IcuPatternToBasic(const std::u16string& icu);

}  // namespace mv
