#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/base/shared_library.h"
#include "platform/base/utf16.h"
#include "wizards/cable_lengths.h"

namespace mv::wizards {
namespace {

struct CableCase {
  const char* name;
  const char16_t* items;
  const char16_t* seconds;
  const char16_t* next;
  const char16_t* previous;
  const char16_t* lengths;
  int unit;
  const char16_t* expected;
};

class CableLengths : public ::testing::TestWithParam<CableCase> {};

TEST_P(CableLengths, ChainsFromTheirFirstItem) {
  const CableCase& c = GetParam();
  EXPECT_EQ(Utf16ToUtf8(CalculateCableLengths(c.items, c.seconds, c.next, c.previous, c.lengths, c.unit)),
            Utf16ToUtf8(c.expected));
}

// One chain 1 -> 2 -> 3 of 1 m, 0.5 m and 0.25 m unless said otherwise.
INSTANTIATE_TEST_SUITE_P(
    Cases, CableLengths,
    ::testing::Values(
        // 1.75 m rounded up to tenths.
        CableCase{"Metres", u"1;2;3;", u"0;0;0;", u"2;3;-1;", u"-1;-1;-1;", u"10000;5000;2500;", 2, u"1;1.800000;"},
        // 17,500 / 3,048 = 5.74 feet, up to 5.8.
        CableCase{"Feet", u"1;2;3;", u"0;0;0;", u"2;3;-1;", u"-1;-1;-1;", u"10000;5000;2500;", 0, u"1;5.800000;"},
        // 5 feet and 8.9 inches, up to 9 inches.
        CableCase{"FeetAndInches", u"1;2;3;", u"0;0;0;", u"2;3;-1;", u"-1;-1;-1;", u"10000;5000;2500;", 1,
                  u"1;5.750000;"},
        // A length that is a whole number of tenths stays as it is.
        CableCase{"ExactTenths", u"1;2;", u"0;0;", u"2;-1;", u"-1;-1;", u"10000;7000;", 2, u"1;1.700000;"},
        // 3 leads back to 2: each item counts once.
        CableCase{"LoopFurtherOn", u"1;2;3;", u"0;0;0;", u"2;3;2;", u"-1;-1;-1;", u"10000;5000;2500;", 2,
                  u"1;1.800000;"},
        // An item on its own is no chain; the order of the lists does not matter.
        CableCase{"TwoChainsAndALoneItem", u"7;5;6;9;", u"0;0;0;0;", u"-1;6;-1;-1;", u"-1;-1;-1;-1;",
                  u"1000;20000;30000;4000;", 2, u"5;5.000000;"},
        // The last list without a final ";" still gives its item.
        CableCase{"LastItemWithoutSemicolon", u"1;2", u"0;0", u"2;-1", u"-1;-1", u"10000;10000", 2, u"1;2.000000;"},
        // A shorter list ends the parse: item 3 is never read.
        CableCase{"ShortList", u"1;2;3;", u"0;0;", u"2;3;-1;", u"-1;-1;-1;", u"10000;5000;2500;", 2, u"1;1.500000;"},
        // An item that is no number ends the parse there: 1 leads to an
        // item never read.
        CableCase{"NotANumber", u"1;x;3;", u"0;0;0;", u"2;3;-1;", u"-1;-1;-1;", u"10000;5000;2500;", 2,
                  u"1;1.000000;"},
        CableCase{"Empty", u"", u"", u"", u"", u"", 2, u""},
        // A later record of the same item replaces the earlier one.
        CableCase{"RepeatedItem", u"1;2;1;", u"0;0;0;", u"2;-1;2;", u"-1;-1;-1;", u"10000;5000;30000;", 2,
                  u"1;3.500000;"}),
    [](const auto& info) { return std::string(info.param.name); });

// Lengths whose sum passes the largest number still give a number in every
// unit, not "inf" or "nan".
TEST(CableLengths, HugeSumsStayNumbers) {
  for (int unit : {kCableFeet, kCableFeetAndInches, kCableMetres}) {
    const std::string text = Utf16ToUtf8(CalculateCableLengths(u"4;5;", u"0;0;", u"5;-1;", u"-1;-1;",
                                                               u"1.7e308;1.7e308;", unit));
    ASSERT_EQ(text.rfind("4;", 0), 0u) << text;
    char* end = nullptr;
    const double value = std::strtod(text.c_str() + 2, &end);
    EXPECT_TRUE(std::isfinite(value)) << unit << ": " << text;
    EXPECT_GT(value, 1e300) << unit << ": " << text;
    EXPECT_STREQ(end, ";") << text;
  }
}

// Scripts call it by name; the text is theirs to keep (and the program's
// to free).
TEST(CableLengthsExport, ReachedByName) {
  auto library = SharedLibrary::Load(MV_WIZARDS_LIBRARY_PATH);
  ASSERT_TRUE(library.ok());
  using Calculate = char16_t* (*)(const char16_t*, const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                                  int, int);
  auto calculate = library.value()->Function<Calculate>("CalculateCablesLen");
  ASSERT_TRUE(calculate.ok());
  char16_t* text = calculate.value()(u"1;2;3;", u"0;0;0;", u"2;3;-1;", u"-1;-1;-1;", u"10000;5000;2500;", 0, 2);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(Utf16ToUtf8(text), "1;1.800000;");
  std::free(text);
  // Null lists are empty ones.
  text = calculate.value()(nullptr, nullptr, nullptr, nullptr, nullptr, 0, 2);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text[0], u'\0');
  std::free(text);
}

}  // namespace
}  // namespace mv::wizards
