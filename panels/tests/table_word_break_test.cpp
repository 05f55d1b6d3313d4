#include "panels/table_word_break.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

int Break(std::u16string text, int current, int code) {
  return mv::TableEditWordBreak(text.data(), current, static_cast<int>(text.size()), code);
}

TEST(TableWordBreak, DelimitersAreTheFormulaOperatorsAndSeparators) {
  constexpr std::u16string_view kDelimiters = u" \"()*+-./;<=>\\";
  for (char16_t c = 0; c < 0x300; ++c) {
    const bool want = kDelimiters.find(c) != std::u16string_view::npos;
    EXPECT_EQ(mv::IsTableEditDelimiter(c), want) << int(c);
    std::u16string one(1, c);
    EXPECT_EQ(mv::TableEditWordBreak(one.data(), 0, 1, WB_ISDELIMITER), want ? 1 : 0) << int(c);
  }
}

TEST(TableWordBreak, MovesStopAtDelimiters) {
  // Positions:          0123456789012
  const std::u16string kFormula = u"=SUM(A1,B2)*2";
  struct Case {
    const char* name;
    std::u16string text;
    int current;
    int code;
    int want;
  };
  const Case kCases[] = {
      {"left: after the nearest delimiter", kFormula, 3, WB_LEFT, 1},
      {"left: over a comma", kFormula, 10, WB_LEFT, 5},
      {"left: right after a delimiter answers the caret", kFormula, 1, WB_LEFT, 1},
      {"left: from the end", kFormula, 13, WB_LEFT, 12},
      {"left: no delimiter before", u"abc", 2, WB_LEFT, 0},
      {"left: at the start", kFormula, 0, WB_LEFT, 0},
      {"left: before the text is the start", kFormula, -5, WB_LEFT, 0},
      {"right: at the next delimiter", kFormula, 2, WB_RIGHT, 4},
      {"right: on a delimiter answers the caret", kFormula, 4, WB_RIGHT, 4},
      {"right: after a delimiter answers the caret", kFormula, 5, WB_RIGHT, 5},
      {"right: over a comma", kFormula, 6, WB_RIGHT, 10},
      {"right: no delimiter after", u"abc", 0, WB_RIGHT, 3},
      {"right: past the end is the end", u"abc", 20, WB_RIGHT, 3},
      {"colon is no delimiter", u"a:b c", 0, WB_RIGHT, 3},
      {"is-delimiter: operator", kFormula, 11, WB_ISDELIMITER, 1},
      {"is-delimiter: comma", kFormula, 7, WB_ISDELIMITER, 0},
      {"is-delimiter: past the end", kFormula, 13, WB_ISDELIMITER, 0},
      {"is-delimiter: before the start", kFormula, -1, WB_ISDELIMITER, 0},
      {"unknown code", kFormula, 3, 7, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Break(c.text, c.current, c.code), c.want);
  }
  EXPECT_EQ(mv::TableEditWordBreak(nullptr, 0, 0, WB_RIGHT), 0);
}

}  // namespace
