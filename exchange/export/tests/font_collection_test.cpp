#include "exchange/export/font_collection.h"

#include <gtest/gtest.h>

namespace mv {
namespace {

TEST(FontCollectionTest, FontKeyXorsUnitPairsAndAddsTheStyle) {
  struct Case {
    const char* name;
    std::u16string face;
    std::uint8_t style;
    std::int32_t want;
  };
  const Case kCases[] = {
      {"empty", u"", 3, 3},
      {"one pair", u"AB", 0, 0x00410042},
      {"last unit unused", u"ABC", 1, 0x00410042 + 1},
      {"two pairs", u"ABCD", 2, (0x00410042 ^ 0x00430044) + 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FontKey(c.face, c.style), c.want);
  }
}

TEST(FontCollectionTest, DescriptorsByFaceAndStyleInFirstUseOrder) {
  std::vector<CPDFFontDesc> fonts;
  EXPECT_EQ(FindOrAddFont(fonts, u"Arial", 0), 0u);
  EXPECT_EQ(FindOrAddFont(fonts, u"Arial", 1), 1u);
  EXPECT_EQ(FindOrAddFont(fonts, u"arial", 0), 2u);  // names compare exactly
  EXPECT_EQ(FindOrAddFont(fonts, u"Arial", 0), 0u);
  EXPECT_EQ(fonts[1].fontNumber, FontKey(u"Arial", 1));
  EXPECT_EQ(fonts[1].fontName, "Arial");
  AddFontChars(fonts[0].usedChars, u"baab c\t");
  EXPECT_EQ(fonts[0].usedChars, (std::vector<char16_t>{u'b', u'a', u' ', u'c', u'\t'}));
  SortFontChars(fonts);
  EXPECT_EQ(fonts[0].usedChars, (std::vector<char16_t>{u'\t', u' ', u'a', u'b', u'c'}));

  std::vector<CEpsFontDesc> eps;
  EXPECT_EQ(FindOrAddFont(eps, u"Caf\u00e9 \u20ac\u4e00", 2), 0u);
  EXPECT_EQ(eps[0].fontName, "Caf\xe9 \x80?");
}

}  // namespace
}  // namespace mv
