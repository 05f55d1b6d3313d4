// Measurement units: the table of units in which lengths are shown and typed,
// reading typed measures ("5' 6 1/2\"", "1 m 20") into document units (0.1 mm)
// and formatting document lengths in each unit, plus the small shared tables
// of paper sizes, font sizes and address schemes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mv {

inline constexpr int kUnitCount = 15;

struct UnitInfo {
  const char16_t* longName;
  const char16_t* abbreviation;
  double factor;  // document units per one unit
};

// Row 0-14, or null outside.
const UnitInfo* GetUnitInfo(int index);
// Pixels and points take 254 / dpi; set when a default coordinate mapper is
// built. Process-wide, main thread only.
void SetScreenUnitFactor(double documentUnitsPerPixel);

}  // namespace mv

double UnitsToDoc(double value, int unit);
double DocToUnits(double value, int unit);
// 1-based number of the first matching abbreviation, 0 for blank text, -1
// for none. A trailing "." is removed from `text`.
int UnitNumberFromAbbrev(std::u16string& text);
std::u16string UnitAbbrevFromIndex(int index);
// 0-based row among rows 0-13 ("deg" is not looked up), or -1.
int UnitIndexFromAbbrev(std::u16string& text);
double ConvertMeasureText(std::u16string_view text, int defaultUnit, int targetUnit);

// Measure text to document units; `defaultUnit` is a row or -1 for plain
// document units. Never fails: unreadable text gives what was read so far.
double ParseMeasure(std::u16string_view text, int defaultUnit);
std::u16string FormatMeasure(double length, int unit, bool withUnit);
std::u16string FormatMeasureShort(double length, int unit);
// x in 0..1 as a reduced fraction of 64ths.
void ToFraction64(double x, int& numerator, int& denominator);

// The address scheme the text starts with ("https://"), or null.
const char16_t* FindUrlScheme(std::u16string_view text);
int NextFontSize(int size);
int PrevFontSize(int size);
// Local time of `time` (seconds since 1970) by a strftime format, at most
// 128 characters; empty when the time cannot be converted or the text does
// not fit, and for a null format.
std::u16string FormatTime(std::int64_t time, const char16_t* format);
std::u16string GetCurrentTimeText();  // "%H:%M:%S"
std::u16string GetCurrentDateText();  // "%d %b %Y"
// The user locale's paper size as text ("1" Letter, "5" Legal, "8" A3, "9"
// A4). `isCountry` tells whether the text is a country code instead, as on
// systems that keep no paper size; always false here.
std::u16string GetLocalePaperSetting(bool& isCountry);
// 1 for inch-based paper (Letter, Legal), 2 for metric (A3, A4); any other
// paper follows the locale's measurement system.
int GetLocaleUnitSystem();
// Paper rows 0-9; empty text outside.
std::u16string GetPaperNameText(int index);
std::u16string GetPaperWidthText(int index);
std::u16string GetPaperHeightText(int index);
