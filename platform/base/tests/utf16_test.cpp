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
      {"empty", "", u""},
      {"ascii run then two bytes", "ab\xC3\xA9z", u"ab\u00E9z"},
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

TEST(Utf16Test, CodePointBoundariesKeepSurrogatePairsWhole) {
  // a, U+10437 (two units), a lone trail unit, b.
  const std::u16string text = u"a\U00010437\xDC37" u"b";
  struct Case {
    std::size_t index;
    std::size_t start;
    std::size_t end;
  } const cases[] = {
      {0, 0, 1},  // a
      {1, 1, 3},  // the pair from its lead unit
      {2, 1, 3},  // from inside the pair
      {3, 3, 4},  // a lone trail unit is a code point of its own
      {4, 4, 5},  // b
      {5, 5, 5},  // the end
      {9, 5, 5},  // past the end
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(mv::CodePointStart(text, c.index), c.start);
    EXPECT_EQ(mv::CodePointEnd(text, c.index), c.end);
  }
  EXPECT_EQ(mv::CodePointEnd(u"\xD801", 0), 1u) << "a lead unit at the end stands alone";
}
