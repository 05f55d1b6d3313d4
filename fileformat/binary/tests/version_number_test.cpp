#include "fileformat/binary/version_number.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionNumberTest, FormatAndParse) {
  struct Case {
    const char* name;
    std::int32_t number;
    std::u16string text;
  };
  const Case kCases[] = {
      {"no build", 801000, u"8.0.1"},
      {"build", 801100, u"8.0.1.100"},
      {"build without leading zeros", 801005, u"8.0.1.5"},
      {"two-digit major", 1012003, u"10.1.2.3"},
      {"zero", 0, u"0.0.0"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FormatVersionNumber(c.number), c.text);
    EXPECT_EQ(ParseVersionNumber(c.text), c.number);
  }
}

TEST(VersionNumberTest, ParseOddTexts) {
  EXPECT_EQ(ParseVersionNumber(u"8.0"), 800000);
  EXPECT_EQ(ParseVersionNumber(u"8.0.1.3 beta"), 801003);
  EXPECT_EQ(ParseVersionNumber(u""), 0);
  EXPECT_EQ(ParseVersionNumber(u"99999999999.0.0.0"), 0);  // beyond int32
}

}  // namespace
