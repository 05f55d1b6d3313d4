#include "core/util/shared_queries.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

TEST(SharedQueries, ModesAndFlags) {
  for (int mode = -1; mode <= 20; ++mode) {
    const bool want = mode == 0 || mode == 1 || mode == 8 || mode == 10 || mode == 12 || mode == 18 || mode == 19;
    EXPECT_EQ(IsConnectableMode(mode), want) << mode;
  }
  EXPECT_TRUE(IsBit0Set(1));
  EXPECT_FALSE(IsBit0Set(6));
  EXPECT_TRUE(IsBit1Set(2));
  EXPECT_FALSE(IsBit1Set(5));
  EXPECT_TRUE(IsBit2Set(0xFFFFFFFCu));
  EXPECT_FALSE(IsBit2Set(3));
}

TEST(SharedQueries, ProductVersionNumber) {
  struct Case {
    const char16_t* text;
    std::optional<double> want;
  };
  const Case kCases[] = {
      {u"8.0", 8.0}, {u"10.2.3.4", 10.234}, {u"8.0.1.3", 8.013}, {u"8", 8.0}, {u" 9.1", 9.1}, {u"", std::nullopt}, {u"beta", std::nullopt},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    const std::optional<double> got = mv::ProductVersionNumber(c.text);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    EXPECT_DOUBLE_EQ(got.value_or(0), c.want.value_or(0));
  }
}

TEST(SharedQueries, ProductVersionText) {
  struct Case {
    const char16_t* text;
    const char16_t* want;
    double number;
  };
  const Case kCases[] = {
      {u"8.0", u"8.0", 8.0},
      {u" 10.2.3.4\t", u"10.2.3.4", 10.234},
      {u"  ", u"", 0},
      {u"", u"", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.want, c.want + std::char_traits<char16_t>::length(c.want)));
    double number = -1;
    EXPECT_EQ(mv::TrimmedProductVersion(c.text, &number), c.want);
    EXPECT_DOUBLE_EQ(number, c.number);
    EXPECT_EQ(mv::TrimmedProductVersion(c.text, nullptr), c.want);
  }

  double number = 0;
  const std::u16string version = GetProductVersion(&number);
  ASSERT_FALSE(version.empty());
  EXPECT_EQ(GetProductVersion(), version);
  EXPECT_EQ(std::count(version.begin(), version.end(), u'.'), 2) << "major.minor.revision";
  EXPECT_GE(number, 1.0);
  EXPECT_DOUBLE_EQ(number, mv::ProductVersionNumber(version).value());
}

TEST(SharedQueries, LocaleCodePages) {
  UINT codePage = 0;
  ASSERT_TRUE(GetLocaleAnsiCodePage(0x0409, codePage));  // English (United States)
  EXPECT_EQ(codePage, 1252u);
  ASSERT_TRUE(GetLocaleAnsiCodePage(0x0419, codePage));  // Russian
  EXPECT_EQ(codePage, 1251u);
  EXPECT_FALSE(GetLocaleAnsiCodePage(0xFFFF, codePage));

  LCID locale = 0;
  ASSERT_TRUE(FindLocaleForCodePage(1251, locale));
  ASSERT_TRUE(GetLocaleAnsiCodePage(locale, codePage));
  EXPECT_EQ(codePage, 1251u) << "the locale found has the code page asked for";
  EXPECT_FALSE(FindLocaleForCodePage(12345, locale));
}

}  // namespace
