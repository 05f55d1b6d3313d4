// Word jumps: separators are skipped first, then the word; the ends of the
// string and out-of-range positions answer as the editor expects.
#include "core/util/word_boundaries.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::int32_t Next(std::u16string_view s, std::int32_t p) {
  return FindNextWordEnd(s.data(), static_cast<std::int32_t>(s.size()), p);
}
std::int32_t Prev(std::u16string_view s, std::int32_t p) {
  return FindPrevWordBoundary(s.data(), static_cast<std::int32_t>(s.size()), p);
}

TEST(WordBoundariesTest, NextWordEnd) {
  struct Case {
    const char* name;
    std::u16string_view text;
    std::int32_t position, want;
  };
  const Case kCases[] = {
      {"inside a word", u"abc def", 1, 3},
      {"on the separator", u"abc  def", 3, 8},
      {"punctuation separates", u"ab,cd", 0, 2},
      {"accented letters are letters", u"caf\u00e9 x", 0, 4},
      {"trailing separators run to the end", u"abc  ", 3, 5},
      {"at the end", u"abc", 3, 3},
      {"past the end", u"abc", 9, 3},
      {"negative", u"abc", -1, -1},
      {"empty", u"", 0, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Next(c.text, c.position), c.want);
  }
}

TEST(WordBoundariesTest, PrevWordBoundary) {
  struct Case {
    const char* name;
    std::u16string_view text;
    std::int32_t position, want;
  };
  const Case kCases[] = {
      {"word at the start answers -1", u"abc def", 2, -1},
      {"second word", u"abc def", 7, 3},
      {"from just after the space, the word before it", u"abc def", 4, -1},
      {"separators then the word", u"ab cd  ", 7, 2},
      {"index 0 is no separator to skip", u" ab", 1, -1},
      {"only separators", u" ,.", 3, -1},
      {"digits count", u"x 42", 4, 1},
      {"at position 0", u"abc", 0, -1},
      {"past the end", u"abc", 4, -1},
      {"negative", u"abc", -1, -1},
      {"empty", u"", 0, -1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Prev(c.text, c.position), c.want);
  }
}

}  // namespace
