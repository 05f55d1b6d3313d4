#include "core/util/units.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/base/locale_info.h"

namespace {

struct ParseCase {
  const char* name;
  std::u16string text;
  int defaultUnit;
  double want;
};

const ParseCase kParse[] = {
    {"feet and fractional inches", u"5' 6 1/2\"", 8, 5 * 3048 + 6.5 * 254},
    {"same in any default unit", u"5' 6 1/2\"", -1, 5 * 3048 + 6.5 * 254},
    {"metre then centimetres", u"1 m 20", 8, 12000},
    {"yards then feet", u"3 yd 2", 8, 3 * 9144 + 2 * 3048},
    {"default millimetres", u"2.5", 8, 25},
    {"document units", u"2.5", -1, 2.5},
    {"negative", u"-2 cm", 8, -200},
    {"zero divisor", u"1/0 in", 8, 0},
    {"empty", u"", 8, 0},
    {"capitals are no unit", u"5 CM", 8, 50},
    {"leading decimal point", u".5 in", 8, 127},
    {"fractional inches default", u"6 1/2", 5, 6.5 * 254},
    {"yards", u"1 yd", -1, 9144},
    {"feet", u"1 ft", -1, 3048},
    {"inches with a dot", u"1 in.", -1, 254},
    {"metres", u"1 m", -1, 10000},
    {"kilometres then metres", u"1 km 5", -1, 10050000},
    {"miles", u"1 mi", -1, 16093440},
    {"radians", u"1 rad", -1, 1},
    {"degrees", u"180 deg", -1, 180 * 0.01745329251994},
};

TEST(Units, ParseMeasure) {
  for (const ParseCase& c : kParse) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(ParseMeasure(c.text, c.defaultUnit), c.want, 1e-9);
  }
}

struct FormatCase {
  const char* name;
  double length;
  int unit;
  bool withUnit;
  std::u16string want;
};

const FormatCase kFormat[] = {
    {"yards", 9144 * 1.5, 0, true, u"1.5000 yd"},
    {"feet decimal", 3048 * 2.25, 1, true, u"2.250 ft"},
    {"feet decimal inches carry", 3048 * 5 + 254 * 11.9999, 2, false, u"6' 0.000\""},
    {"feet decimal inches", 3048 * 5 + 254 * 6.5, 2, true, u"5' 6.500\" ft"},
    {"feet fractional inches", 3048 * 5 + 254 * 6.5, 3, false, u"5' 6 1/2\""},
    {"inches decimal", 254 * 2.5, 4, true, u"2.50 in"},
    {"inches fractional", 254 * 3.5, 5, false, u"3 1/2"},
    {"inches whole", 254 * 3, 5, false, u"3 "},
    {"inches zero", 0, 5, false, u"0"},
    {"metres", 12345, 6, true, u"1.2345 m"},
    {"centimetres", 2540, 7, false, u"25.40"},
    {"millimetres", 5, 8, false, u"0.5"},
    {"millimetres with unit", 25, 8, true, u"2.5 mm"},
    {"kilometres", 10000000 * 1.5, 9, true, u"1.500000 km"},
    {"miles", 16093440, 10, true, u"1.000000 mi"},
    {"tiny uses exponent", 1, 6, false, u"1.0000e-04"},
    {"negative", -25, 8, false, u"-2.5"},
    {"radians", 1.5, 13, true, u"1.500 rad"},
};

TEST(Units, FormatMeasure) {
  for (const FormatCase& c : kFormat) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatMeasure(c.length, c.unit, c.withUnit), c.want);
  }
  EXPECT_EQ(FormatMeasureShort(3048 * 5 + 254 * 11.9999, 2), u"5' 12.000\"");
  EXPECT_EQ(FormatMeasureShort(254, 4), u"1");
  EXPECT_EQ(FormatMeasureShort(2540, 7), u"25.40");
  EXPECT_EQ(FormatMeasureShort(2500, 7), u"25");
}

TEST(Units, Lookups) {
  std::u16string ft = u"ft.";
  EXPECT_EQ(UnitNumberFromAbbrev(ft), 2);
  EXPECT_EQ(ft, u"ft");
  std::u16string deg = u"deg";
  EXPECT_EQ(UnitIndexFromAbbrev(deg), -1);
  deg = u"deg";
  EXPECT_EQ(UnitNumberFromAbbrev(deg), 15);
  std::u16string blank = u"  ";
  EXPECT_EQ(UnitNumberFromAbbrev(blank), 0);
  EXPECT_DOUBLE_EQ(ConvertMeasureText(u"10 mm", 4, 7), 1);
  EXPECT_DOUBLE_EQ(ConvertMeasureText(u"3", 7, 7), 3);

  int n = 0, d = 0;
  ToFraction64(0.5, n, d);
  EXPECT_EQ(n * 100 + d, 102);
  ToFraction64(0.3, n, d);
  EXPECT_EQ(n * 100 + d, 1964);
  ToFraction64(0.999, n, d);
  EXPECT_EQ(n * 100 + d, 101);

  const int next[][2] = {{7, 8}, {12, 14}, {48, 72}, {100, 72}, {0, 6}};
  for (const auto& [in, out] : next) EXPECT_EQ(NextFontSize(in), out) << in;
  const int prev[][2] = {{12, 11}, {13, 12}, {72, 48}, {100, 72}, {6, 6}, {3, 3}};
  for (const auto& [in, out] : prev) EXPECT_EQ(PrevFontSize(in), out) << in;

  EXPECT_EQ(std::u16string(FindUrlScheme(u"https://x")), u"https://");
  EXPECT_EQ(FindUrlScheme(u"HTTPS://X"), nullptr);
  EXPECT_EQ(FindUrlScheme(u""), nullptr);
  EXPECT_EQ(GetPaperWidthText(3), u"11 in ");
  EXPECT_NEAR(ParseMeasure(GetPaperHeightText(5), -1), 2970, 1e-9);
}

TEST(Units, TimeTexts) {
  EXPECT_EQ(FormatTime(0, nullptr), u"");
  EXPECT_EQ(FormatTime(86400 * 365, u"%Y").size(), 4u);
  // Text around the fields is kept whatever its characters.
  const std::u16string year = FormatTime(86400 * 365, u"%Y");
  EXPECT_EQ(FormatTime(86400 * 365, u"\u00e9t\u00e9 %Y \u20ac \U0001F600"),
            u"\u00e9t\u00e9 " + year + u" \u20ac \U0001F600");
  EXPECT_EQ(GetCurrentTimeText().size(), 8u);
  EXPECT_EQ(GetCurrentTimeText()[2], u':');
}

TEST(Units, LocalePaperAndUnitSystem) {
  struct Case {
    const char* locale;
    const char16_t* paper;
    int unitSystem;
  };
  const Case kCases[] = {
      {"en_US", u"1", 1},
      {"de_DE", u"9", 2},
      {"en_GB", u"9", 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.locale);
    mv::ScopedUserLocale locale(mv::LocaleInfoFor(c.locale));
    bool isCountry = true;
    EXPECT_EQ(GetLocalePaperSetting(isCountry), c.paper);
    EXPECT_FALSE(isCountry);
    EXPECT_EQ(GetLocaleUnitSystem(), c.unitSystem);
  }

  mv::LocaleInfo oddPaper = mv::LocaleInfoFor("en_US");
  oddPaper.paperSize = 3;
  oddPaper.metric = false;
  mv::ScopedUserLocale tabloid(oddPaper);
  EXPECT_EQ(GetLocaleUnitSystem(), 1) << "other papers follow the measurement system";
}

}  // namespace
