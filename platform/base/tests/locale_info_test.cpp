#include "platform/base/locale_info.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace mv {
namespace {

TEST(LocaleInfoTest, UnitedStates) {
  const LocaleInfo us = LocaleInfoFor("en_US");
  EXPECT_EQ(us.lcid, 0x0409u);
  EXPECT_EQ(us.displayName, u"English (United States)");
  EXPECT_EQ(us.iso639, u"en");
  EXPECT_EQ(us.iso3166, u"US");
  EXPECT_EQ(us.ansiCodePage, 1252u);
  EXPECT_EQ(us.decimalSeparator, u".");
  EXPECT_EQ(us.thousandsSeparator, u",");
  EXPECT_EQ(us.listSeparator, u",");
  EXPECT_EQ(us.grouping, 3);
  EXPECT_EQ(us.negativeOrder, 1);
  EXPECT_EQ(us.fractionDigits, 2);
  EXPECT_EQ(us.shortDate, u"M/d/yy");
  EXPECT_EQ(us.longDate, u"dddd, MMMM d, yyyy");
  EXPECT_EQ(us.timeFormat, u"h:mm:ss tt");
  EXPECT_EQ(us.dateSeparator, u"/");
  EXPECT_EQ(us.timeSeparator, u":");
  EXPECT_EQ(us.dateOrder, 0);
  EXPECT_EQ(us.firstDayOfWeek, 0);
  EXPECT_EQ(us.am, u"AM");
  EXPECT_EQ(us.pm, u"PM");
  EXPECT_EQ(us.monthNames[0], u"January");
  EXPECT_EQ(us.monthAbbreviations[11], u"Dec");
  EXPECT_EQ(us.dayNames[0], u"Sunday");
  EXPECT_EQ(us.dayAbbreviations[6], u"Sat");
  EXPECT_EQ(us.paperSize, 1);
  EXPECT_FALSE(us.metric);
}

TEST(LocaleInfoTest, CommaDecimalLocales) {
  const LocaleInfo de = LocaleInfoFor("de_DE");
  EXPECT_EQ(de.decimalSeparator, u",");
  EXPECT_EQ(de.thousandsSeparator, u".");
  EXPECT_EQ(de.listSeparator, u";");
  EXPECT_EQ(de.dateSeparator, u".");
  EXPECT_EQ(de.dateOrder, 1);
  EXPECT_EQ(de.timeFormat, u"HH:mm:ss");
  EXPECT_EQ(de.firstDayOfWeek, 1);
  EXPECT_EQ(de.paperSize, 9);
  EXPECT_TRUE(de.metric);
  EXPECT_EQ(de.monthNames[2], u"M\u00E4rz");

  const LocaleInfo fr = LocaleInfoFor("fr_FR");
  EXPECT_EQ(fr.thousandsSeparator, u" ");  // ICU's narrow no-break space, as a blank
}

TEST(LocaleInfoTest, IdentityAndCodePages) {
  struct Case {
    const char* name;
    UINT codePage;
    int dateOrder;
  };
  const Case kCases[] = {
      {"ja_JP", 932, 2}, {"ru_RU", 1251, 1}, {"pl_PL", 1250, 1}, {"zh_CN", 936, 2},
      {"zh_TW", 950, 2}, {"el_GR", 1253, 1}, {"hi_IN", 0, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const LocaleInfo info = LocaleInfoFor(c.name);
    EXPECT_EQ(info.ansiCodePage, c.codePage);
    EXPECT_EQ(info.dateOrder, c.dateOrder);
  }
  const auto german = LocaleInfoForLcid(0x0407);
  ASSERT_TRUE(german.has_value());
  EXPECT_EQ(german->icuName, "de_DE");
  EXPECT_FALSE(LocaleInfoForLcid(0x7FFF0).has_value());
  const std::vector<LCID> all = AvailableLcids();
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
  EXPECT_NE(std::find(all.begin(), all.end(), 0x0409u), all.end());
  EXPECT_NE(std::find(all.begin(), all.end(), 0x040Cu), all.end());
}

TEST(LocaleInfoTest, PosixLocaleMeansUnitedStates) {
  EXPECT_EQ(LocaleInfoFor("C").icuName, "en_US");
  EXPECT_EQ(LocaleInfoFor("POSIX").decimalSeparator, u".");
}

TEST(LocaleInfoTest, UserLocaleCanBeReplaced) {
  const LocaleInfo* original = &UserLocale();
  {
    ScopedUserLocale german(LocaleInfoFor("de_DE"));
    EXPECT_EQ(UserLocale().decimalSeparator, u",");
  }
  EXPECT_EQ(&UserLocale(), original);
}

}  // namespace
}  // namespace mv
