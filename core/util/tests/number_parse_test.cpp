#include "core/util/number_parse.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <optional>

namespace {

TEST(NumberParse, Integers) {
  struct Case {
    const char* name;
    const char16_t* text;
    std::optional<std::int32_t> want;  // nothing: false and target untouched
  };
  const Case kCases[] = {
      {"blanks, digits, then letters", u"  42abc", 42},
      {"sign", u"-17", -17},
      {"plus sign", u"+8", 8},
      {"fraction ends the number", u"3.9", 3},
      {"letters only", u"abc", std::nullopt},
      {"empty", u"", std::nullopt},
      {"sign alone", u"-", std::nullopt},
      {"null", nullptr, std::nullopt},
      {"non-ASCII digit ends the number", u"12\u0663", 12},
      {"non-ASCII first", u"\u0663", std::nullopt},
      {"saturates high like a 32-bit long", u"99999999999", INT32_MAX},
      {"saturates low", u"-99999999999", INT32_MIN},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    std::int32_t value = 1234;
    EXPECT_EQ(ParseIntTextTo(c.text, value), c.want.has_value());
    EXPECT_EQ(value, c.want.value_or(1234));
  }
}

TEST(NumberParse, NarrowWidthsAreCut) {
  EXPECT_EQ(ParseByteText(u"200", 7), 200);
  EXPECT_EQ(ParseByteText(u"300", 7), 44);
  EXPECT_EQ(ParseByteText(u"-1", 7), 255);
  EXPECT_EQ(ParseByteText(u"x", 7), 7);
  EXPECT_EQ(ParseByteText(nullptr, 7), 7);
  EXPECT_EQ(ParseShortText(u" -300", 5), -300);
  EXPECT_EQ(ParseShortText(u"70000", 5), 4464);
  EXPECT_EQ(ParseShortText(u"", 5), 5);
}

TEST(NumberParse, Reals) {
  struct Case {
    const char* name;
    const char16_t* text;
    double want;  // default 0.5 when nothing converts
  };
  const Case kCases[] = {
      {"exponent", u"1e3", 1000.0},
      {"fraction and trailing unit", u" 2.54in", 2.54},
      {"negative exponent", u"-1.5E-2", -0.015},
      {"comma is not a decimal point", u"1,5", 1.0},
      {"leading point", u".25", 0.25},
      {"empty gives default", u"", 0.5},
      {"null gives default", nullptr, 0.5},
      {"letters give default", u"pt", 0.5},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(ParseDoubleText(c.text, 0.5), c.want);
    double value = 0.5;
    EXPECT_EQ(ParseDoubleTextTo(c.text, value), c.want != 0.5);
    EXPECT_DOUBLE_EQ(value, c.want);
  }
}

TEST(NumberParse, IgnoresTheProcessLocale) {
  // A locale with a comma decimal must not change how files are read.
  const char* const previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = previous ? previous : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8"))
    GTEST_SKIP() << "no comma-decimal locale installed";
  EXPECT_DOUBLE_EQ(ParseDoubleText(u"1.5", 0), 1.5);
  EXPECT_DOUBLE_EQ(ParseDoubleText(u"1,5", 0), 1.0);
  std::setlocale(LC_NUMERIC, saved.c_str());
}

}  // namespace
