// Colour lists parsed from format texts, and colour names.
#include "dialogs/color_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "dialogs/tests/dialog_test_support.h"
#include "model/document/mv_document.h"

namespace {

TEST(ColorListParse, Table) {
  struct Case {
    const char* name;
    std::u16string text;
    bool valid;
    std::vector<std::u16string> names;
  };
  const Case cases[] = {
      {"two colours, lower case and blanks", u"#ff0000; #00FF00", true, {u"#FF0000", u"#00FF00"}},
      {"short entry padded on the right", u"#FFF;", true, {u"#FFF000"}},
      {"separator at the end adds nothing", u"#000001;#000002;", true, {u"#000001", u"#000002"}},
      {"empty entries are black", u";#123456;;#AB;", true, {u"#000000", u"#123456", u"#000000", u"#AB0000"}},
      {"only separators", u";;", true, {u"#000000", u"#000000"}},
      {"seven digits", u"#1234567;", false, {}},
      {"a single colour needs a separator", u"#FF0000", false, {}},
      {"no hash and no leading separator", u"FF0000;", false, {}},
      {"not a digit", u"#GG0000;", false, {}},
      {"entry without a hash", u"#FF0000;00FF00;", false, {}},
      {"last entry too long", u"#FF0000;#FFFFFFF", false, {}},
      {"empty", u"", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ColorList list;
    int count = -1;
    EXPECT_EQ(list.Parse(c.text, count), c.valid);
    ASSERT_EQ(count, static_cast<int>(c.names.size()));
    ASSERT_EQ(list.GetCount(), count);
    for (int i = 0; i < count; ++i) {
      ColorListEntry entry;
      ASSERT_TRUE(list.GetEntry(i, entry));
      EXPECT_EQ(entry.name, c.names[static_cast<std::size_t>(i)]);
    }
    ColorListEntry outside;
    EXPECT_FALSE(list.GetEntry(count, outside));
  }
}

TEST(ColorListParse, DigitPairsAreRedGreenBlue) {
  ColorList list;
  int count = 0;
  ASSERT_TRUE(list.Parse(u"#102030;", count));
  ColorListEntry entry;
  ASSERT_TRUE(list.GetEntry(0, entry));
  EXPECT_TRUE(entry.color.IsRGB());
  EXPECT_EQ(entry.color.GetRed(), 0x10);
  EXPECT_EQ(entry.color.GetGreen(), 0x20);
  EXPECT_EQ(entry.color.GetBlue(), 0x30);
}

TEST(ColorNames, Table) {
  MVPalette palette;
  LoadDefaultPalette(palette);
  const int whiteIndex = FindPaletteIndex(palette, RGB(255, 255, 255));
  ASSERT_GE(whiteIndex, 0);
  const std::uint32_t notInPalette = kColorRgb | 255u | (1u << 8) | (2u << 16);
  ASSERT_LT(FindPaletteIndex(palette, RGB(255, 1, 2)), 0);
  struct Case {
    const char* name;
    std::uint32_t code;
    std::u16string want;
  };
  char16_t indexName[32];
  const std::string expected = "Index={" + std::string(whiteIndex < 100 ? (whiteIndex < 10 ? "00" : "0") : "") +
                               std::to_string(whiteIndex) + "}";
  std::copy(expected.begin(), expected.end(), indexName);
  indexName[expected.size()] = 0;
  const Case cases[] = {
      {"index colour", 7, u"Index={007}"},
      {"CMYK", kColorCmyk | 1u | (2u << 7) | (3u << 14) | (4u << 21), u"CMYK={001,002,003,004}"},
      {"RGB not in the palette", notInPalette, u"RGB={255,001,002}"},
      {"RGB in the palette", kColorRgb | 0xFFFFFFu, indexName},
      {"texture bit with none", 0x40000000u | kColorNone, u"Transparent"},
      {"texture bit", 0x40000000u, u"Unknown Color Scheme"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(mv::ColorNameWithPalette(c.code, palette), c.want);
  }
}

using ColorNameFromDocument = mvtest::DialogTest;

TEST_F(ColorNameFromDocument, NeedsAnActiveDocument) {
  std::u16string name = u"unchanged";
  EXPECT_FALSE(FormatColorName(kColorRgb | 0xFF, name));
  EXPECT_EQ(name, u"unchanged");
  CMVDocument document;
  m_services.document = &document;
  EXPECT_TRUE(FormatColorName(7, name));
  EXPECT_EQ(name, u"Index={007}");
}

}  // namespace
