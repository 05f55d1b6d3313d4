#include "platform/base/utf16.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace mv {
namespace {

TEST(Utf16Test, Utf8ToUtf16ReplacesInvalidInput) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string want;
  };
  const Case kCases[] = {
      {"ascii", "abc", u"abc"},
      {"two and three bytes", "\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC"},
      {"four bytes to a surrogate pair", "\xF0\x9F\x98\x80", u"\U0001F600"},
      {"lone continuation byte", "a\x80" "b", u"a\uFFFDb"},
      {"truncated sequence at end", "a\xE2\x82", u"a\uFFFD"},
      {"truncated sequence before ascii", "\xF0\x9F\x98" "b", u"\uFFFDb"},
      {"overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD"},
      {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"embedded NUL kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.want);
  }
}

TEST(Utf16Test, Utf16ToUtf8RoundTripsAndReplacesLoneSurrogates) {
  const std::u16string text = u"Gr\u00FC\u00DFe \u20AC \U0001F600";
  EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(text)), text);
  EXPECT_EQ(Utf16ToUtf8(u"a\xD800" u"b"), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(Utf16ToUtf8(u"\xDC00"), "\xEF\xBF\xBD");
}

TEST(Utf16Test, CompareNoCase) {
  EXPECT_TRUE(EqualsNoCase(u"Software\\Halvard", u"SOFTWARE\\halvard"));
  EXPECT_TRUE(EqualsNoCase(u"\u00C9T\u00C9", u"\u00E9t\u00E9"));
  EXPECT_TRUE(EqualsNoCase(std::string("\xC3\x89t\xC3\xA9"), std::string("\xC3\xA9T\xC3\x89")));
  EXPECT_FALSE(EqualsNoCase(u"abc", u"abcd"));
  EXPECT_LT(CompareNoCase(u"abc", u"ABD"), 0);
  EXPECT_GT(CompareNoCase(u"b", u"A"), 0);
  EXPECT_LT(CompareNoCase(u"ab", std::u16string(u"AB\0", 3)), 0);
}

TEST(Utf16Test, CaseMappingKeepsLength) {
  EXPECT_EQ(ToUpper(u"stra\u00DFe \u00E9t\u00E9"), u"STRA\u00DFE \u00C9T\u00C9");
  EXPECT_EQ(ToLower(u"\u0130STANBUL"), u"istanbul");  // one unit for one unit
  EXPECT_EQ(ToLower(u"ABC \U00010400"), u"abc \U00010428");  // Deseret capitals
  EXPECT_EQ(ToUpper(u'\u00E4'), u'\u00C4');
  EXPECT_EQ(ToUpper(u"a\xD800"), u"A\xD800");
}

TEST(Utf16Test, NumbersIgnoreTheProcessLocale) {
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = previous ? previous : "C";
  // Where a comma-decimal locale is installed, it must not leak in.
  std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  EXPECT_EQ(FormatDouble(1234.5), u"1234.5");
  EXPECT_EQ(FormatDouble(0.1), u"0.1");
  EXPECT_EQ(FormatDouble(1.0 / 3.0, 15), u"0.333333333333333");
  EXPECT_EQ(FormatDouble(1e21), u"1e+21");
  EXPECT_EQ(FormatInt(-42), u"-42");
  EXPECT_EQ(ParseDouble(u"2.5"), 2.5);
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(Utf16Test, ParseNumbersWholeTextOnly) {
  EXPECT_EQ(ParseInt(u"+17"), 17);
  EXPECT_EQ(ParseInt(u"-17"), -17);
  EXPECT_FALSE(ParseInt(u"17 "));
  EXPECT_FALSE(ParseInt(u""));
  EXPECT_FALSE(ParseInt(u"+-1"));
  EXPECT_FALSE(ParseInt(u"99999999999999999999"));
  EXPECT_EQ(ParseDouble(u"-1.5e3"), -1500.0);
  EXPECT_FALSE(ParseDouble(u"1,5"));
  EXPECT_FALSE(ParseDouble(u"\uFF11"));  // a full-width digit is not a number
}

}  // namespace
}  // namespace mv
