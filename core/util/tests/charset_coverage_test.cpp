#include "core/util/charset_coverage.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

#include <map>

#include "platform/gdi/gdi.h"

namespace {

TEST(CharsetCoverage, SubsetBitsAtRangeEdges) {
  struct Case {
    char16_t ch;
    int bit;  // -1: no subset
  };
  const Case kCases[] = {
      {u'A', 0},    {0x007F, 0},  {0x0080, 1},  {0x00E9, 1},  {0x017F, 2},  {0x0180, 3},
      {0x03A9, 7},  {0x042F, 9},  {0x04FF, 9},  {0x0500, -1}, {0x05D0, 11}, {0x0627, 13},
      {0x0E01, 24}, {0x0F40, -1}, {0x20AC, 33}, {0x2122, 35}, {0x2500, 43}, {0x2E80, 59},
      {0x3042, 49}, {0x30A2, 50}, {0x3190, 59}, {0x31A0, 51}, {0x31C0, -1}, {0x31F0, 50},
      {0x4E00, 59}, {0x9FFF, 59}, {0xA000, -1}, {0xAC00, 56}, {0xD83D, 57}, {0xE000, 60},
      {0xFE10, 65}, {0xFE20, 64}, {0xFE30, 65}, {0xFF21, 68}, {0xFFEF, 68}, {0xFFF0, 69},
      {0xFFFF, 69},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::Message() << std::hex << int(c.ch));
    const std::optional<int> found = mv::FindUnicodeSubsetBit(c.ch);
    if (c.bit < 0) {
      EXPECT_FALSE(found.has_value());
      EXPECT_EQ(GetUnicodeSubsetBit(c.ch), 0) << "no subset reads as 0";
    } else {
      EXPECT_EQ(found, c.bit);
      EXPECT_EQ(GetUnicodeSubsetBit(c.ch), c.bit);
    }
  }
}

// Every character of the plane, against ICU's Unicode blocks: a block of a
// subset maps wholly to its bit, any other block to no subset. Unassigned
// code points (no block) are not checked.
TEST(CharsetCoverage, SubsetBitsAgreeWithUnicodeBlocks) {
  const std::map<UBlockCode, int> kBlockBits = {
      {UBLOCK_BASIC_LATIN, 0}, {UBLOCK_LATIN_1_SUPPLEMENT, 1}, {UBLOCK_LATIN_EXTENDED_A, 2},
      {UBLOCK_LATIN_EXTENDED_B, 3}, {UBLOCK_IPA_EXTENSIONS, 4}, {UBLOCK_SPACING_MODIFIER_LETTERS, 5},
      {UBLOCK_COMBINING_DIACRITICAL_MARKS, 6}, {UBLOCK_GREEK, 7}, {UBLOCK_CYRILLIC, 9}, {UBLOCK_ARMENIAN, 10},
      {UBLOCK_HEBREW, 11}, {UBLOCK_ARABIC, 13}, {UBLOCK_DEVANAGARI, 15}, {UBLOCK_BENGALI, 16},
      {UBLOCK_GURMUKHI, 17}, {UBLOCK_GUJARATI, 18}, {UBLOCK_ORIYA, 19}, {UBLOCK_TAMIL, 20}, {UBLOCK_TELUGU, 21},
      {UBLOCK_KANNADA, 22}, {UBLOCK_MALAYALAM, 23}, {UBLOCK_THAI, 24}, {UBLOCK_LAO, 25}, {UBLOCK_GEORGIAN, 26},
      {UBLOCK_HANGUL_JAMO, 28}, {UBLOCK_LATIN_EXTENDED_ADDITIONAL, 29}, {UBLOCK_GREEK_EXTENDED, 30},
      {UBLOCK_GENERAL_PUNCTUATION, 31}, {UBLOCK_SUPERSCRIPTS_AND_SUBSCRIPTS, 32}, {UBLOCK_CURRENCY_SYMBOLS, 33},
      {UBLOCK_COMBINING_MARKS_FOR_SYMBOLS, 34}, {UBLOCK_LETTERLIKE_SYMBOLS, 35}, {UBLOCK_NUMBER_FORMS, 36},
      {UBLOCK_ARROWS, 37}, {UBLOCK_MATHEMATICAL_OPERATORS, 38}, {UBLOCK_MISCELLANEOUS_TECHNICAL, 39},
      {UBLOCK_CONTROL_PICTURES, 40}, {UBLOCK_OPTICAL_CHARACTER_RECOGNITION, 41},
      {UBLOCK_ENCLOSED_ALPHANUMERICS, 42}, {UBLOCK_BOX_DRAWING, 43}, {UBLOCK_BLOCK_ELEMENTS, 44},
      {UBLOCK_GEOMETRIC_SHAPES, 45}, {UBLOCK_MISCELLANEOUS_SYMBOLS, 46}, {UBLOCK_DINGBATS, 47},
      {UBLOCK_CJK_RADICALS_SUPPLEMENT, 59}, {UBLOCK_KANGXI_RADICALS, 59},
      {UBLOCK_IDEOGRAPHIC_DESCRIPTION_CHARACTERS, 59}, {UBLOCK_CJK_SYMBOLS_AND_PUNCTUATION, 48},
      {UBLOCK_HIRAGANA, 49}, {UBLOCK_KATAKANA, 50}, {UBLOCK_BOPOMOFO, 51}, {UBLOCK_HANGUL_COMPATIBILITY_JAMO, 52},
      {UBLOCK_KANBUN, 59}, {UBLOCK_BOPOMOFO_EXTENDED, 51}, {UBLOCK_KATAKANA_PHONETIC_EXTENSIONS, 50},
      {UBLOCK_ENCLOSED_CJK_LETTERS_AND_MONTHS, 54}, {UBLOCK_CJK_COMPATIBILITY, 55},
      {UBLOCK_CJK_UNIFIED_IDEOGRAPHS_EXTENSION_A, 59}, {UBLOCK_CJK_UNIFIED_IDEOGRAPHS, 59},
      {UBLOCK_HANGUL_SYLLABLES, 56}, {UBLOCK_HIGH_SURROGATES, 57}, {UBLOCK_HIGH_PRIVATE_USE_SURROGATES, 57},
      {UBLOCK_LOW_SURROGATES, 57}, {UBLOCK_PRIVATE_USE_AREA, 60}, {UBLOCK_CJK_COMPATIBILITY_IDEOGRAPHS, 61},
      {UBLOCK_ALPHABETIC_PRESENTATION_FORMS, 62}, {UBLOCK_ARABIC_PRESENTATION_FORMS_A, 63},
      {UBLOCK_VERTICAL_FORMS, 65}, {UBLOCK_COMBINING_HALF_MARKS, 64}, {UBLOCK_CJK_COMPATIBILITY_FORMS, 65},
      {UBLOCK_SMALL_FORM_VARIANTS, 66}, {UBLOCK_ARABIC_PRESENTATION_FORMS_B, 67},
      {UBLOCK_HALFWIDTH_AND_FULLWIDTH_FORMS, 68}, {UBLOCK_SPECIALS, 69},
  };
  int mismatches = 0;
  for (UChar32 c = 0; c <= 0xFFFF && mismatches < 10; ++c) {
    const UBlockCode block = ublock_getCode(c);
    if (block == UBLOCK_NO_BLOCK) continue;
    const auto it = kBlockBits.find(block);
    const int want = it == kBlockBits.end() ? -1 : it->second;  // -1: no subset
    const int got = mv::FindUnicodeSubsetBit(static_cast<char16_t>(c)).value_or(-1);
    if (got != want) {
      ++mismatches;
      ADD_FAILURE() << "U+" << std::hex << c << ": block " << std::dec << block << ", bit " << got << ", want " << want;
    }
  }
}

TEST(CharsetCoverage, CharsetPatternsFillAnEmptySignature) {
  FONTSIGNATURE ansi{};
  ASSERT_TRUE(GetCharsetSignature(ANSI_CHARSET, ansi));
  EXPECT_EQ(ansi.fsUsb[0], 0x8000006Fu);
  EXPECT_EQ(ansi.fsUsb[1], 3u);
  EXPECT_EQ(ansi.fsUsb[2], 0u);
  EXPECT_EQ(ansi.fsUsb[3], 0u);

  FONTSIGNATURE russian{};
  ASSERT_TRUE(GetCharsetSignature(RUSSIAN_CHARSET, russian));
  EXPECT_EQ(russian.fsUsb[0], 0x80000203u);
  EXPECT_EQ(russian.fsUsb[1], 0x78E8u);

  FONTSIGNATURE unknown{};
  EXPECT_FALSE(GetCharsetSignature(99, unknown));
  EXPECT_EQ(unknown.fsUsb[0], 0u);
  FONTSIGNATURE thai{};
  EXPECT_FALSE(GetCharsetSignature(THAI_CHARSET, thai)) << "no pattern of its own without the code-page bit";
}

TEST(CharsetCoverage, SignatureWithSubsetsIsLeftAlone) {
  FONTSIGNATURE font{};
  font.fsUsb[0] = 0x1;  // Basic Latin only
  font.fsCsb[0] = 0x4;  // claims code page 1251
  EXPECT_FALSE(GetCharsetSignature(RUSSIAN_CHARSET, font));
  EXPECT_EQ(font.fsUsb[0], 0x1u);

  FONTSIGNATURE halfwidth{};
  halfwidth.fsUsb[2] = 0x10;  // bit 68 counts
  EXPECT_FALSE(GetCharsetSignature(ANSI_CHARSET, halfwidth));

  FONTSIGNATURE privateUseOnly{};
  privateUseOnly.fsUsb[1] = 1u << (60 - 32);
  privateUseOnly.fsUsb[2] = 0x20;  // bit 69 does not count either
  ASSERT_TRUE(GetCharsetSignature(ANSI_CHARSET, privateUseOnly));
  EXPECT_EQ(privateUseOnly.fsUsb[0], 0x8000006Fu);
  EXPECT_EQ(privateUseOnly.fsUsb[1], 3u) << "the old subset words are cleared first";
  EXPECT_EQ(privateUseOnly.fsUsb[2], 0u);
}

TEST(CharsetCoverage, CodePageBitsDecideBeforeTheCharset) {
  FONTSIGNATURE cyrillicAndGreek{};
  cyrillicAndGreek.fsCsb[0] = 0x4 | 0x8;  // 1251 and 1253
  ASSERT_TRUE(GetCharsetSignature(ANSI_CHARSET, cyrillicAndGreek));
  EXPECT_TRUE(cyrillicAndGreek.fsUsb[0] & (1u << 9));
  EXPECT_TRUE(cyrillicAndGreek.fsUsb[0] & (1u << 7));
  EXPECT_FALSE(cyrillicAndGreek.fsUsb[0] & (1u << 2)) << "the ANSI pattern is not added";

  FONTSIGNATURE symbol{};
  symbol.fsCsb[0] = 0x80000000u;
  ASSERT_TRUE(GetCharsetSignature(99, symbol));
  EXPECT_EQ(symbol.fsUsb[0], 0x3u);

  FONTSIGNATURE mac{};
  ASSERT_TRUE(GetCharsetSignature(MAC_CHARSET, mac));
  EXPECT_EQ(mac.fsUsb[0], 0x3u);

  FONTSIGNATURE reservedOnly{};
  reservedOnly.fsCsb[0] = 1u << 12;  // a reserved bit names no code page
  EXPECT_FALSE(GetCharsetSignature(99, reservedOnly));
}

TEST(CharsetCoverage, CharsetCoversChar) {
  struct Case {
    const char* name;
    char16_t ch;
    int charset;
    bool want;
  };
  const Case kCases[] = {
      {"latin letter in ANSI", u'A', ANSI_CHARSET, true},
      {"euro sign in ANSI", 0x20AC, ANSI_CHARSET, true},
      {"cyrillic in ANSI", 0x042F, ANSI_CHARSET, false},
      {"cyrillic in Russian", 0x042F, RUSSIAN_CHARSET, true},
      {"latin in Russian", u'q', RUSSIAN_CHARSET, true},
      {"box drawing in Russian", 0x2554, RUSSIAN_CHARSET, true},
      {"latin extended-A in East Europe", 0x0151, EASTEUROPE_CHARSET, true},
      {"hiragana in Shift-JIS", 0x3042, SHIFTJIS_CHARSET, true},
      {"hiragana in ANSI", 0x3042, ANSI_CHARSET, false},
      {"ideograph in Big5", 0x4E2D, CHINESEBIG5_CHARSET, true},
      {"hangul in Hangul", 0xD55C, HANGUL_CHARSET, true},
      {"hangul in GB2312", 0xD55C, GB2312_CHARSET, false},
      {"hebrew in Hebrew", 0x05D0, HEBREW_CHARSET, true},
      {"arabic form in Arabic", 0xFE8D, ARABIC_CHARSET, true},
      {"greek in Greek", 0x03A9, GREEK_CHARSET, true},
      {"private use in Symbol", 0xF041, SYMBOL_CHARSET, true},
      {"no pattern", u'A', 99, false},
      {"outside every subset", 0x0F40, ANSI_CHARSET, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CharsetCoversChar(c.ch, c.charset), c.want);
  }
}

}  // namespace
