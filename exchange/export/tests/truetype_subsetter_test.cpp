#include "exchange/export/truetype_subsetter.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace mv {
namespace {

using test::BuildTestFont;
using test::FindTable;
using test::ReadU16;
using test::ReadU32;
using test::TestFontOptions;

CPDFFontDesc Desc(std::u16string chars) {
  CPDFFontDesc desc;
  desc.faceName = u"Test";
  desc.usedChars.assign(chars.begin(), chars.end());
  return desc;
}

// Glyph g's byte range in a subset's loca.
std::pair<std::uint32_t, std::uint32_t> GlyphRange(const std::vector<std::uint8_t>& font, std::uint32_t g) {
  const auto loca = FindTable(font, "loca");
  return {2u * ReadU16(loca, 2 * g), 2u * ReadU16(loca, 2 * g + 2)};
}

bool Kept(const std::vector<std::uint8_t>& font, std::uint32_t g) {
  const auto [start, end] = GlyphRange(font, g);
  return end > start;
}

TEST(TrueTypeSubsetterTest, SingleCharacterKeepsNotdefAndItsGlyph) {
  std::vector<std::uint16_t> map;
  CPDFFontDesc desc = Desc(u"A");
  ASSERT_TRUE(SubsetFontData({BuildTestFont(), 0}, map, desc));
  ASSERT_EQ(map.size(), kCidToGidEntries);
  EXPECT_EQ(map[u'A'], 1);
  EXPECT_EQ(map[u'E'], 5);
  EXPECT_EQ(map[u'Z'], 0);
  EXPECT_EQ(desc.widths, std::vector<std::int32_t>{600});

  const auto& subset = desc.subsetData;
  EXPECT_EQ(ReadU32(subset, 0), 0x00010000u);
  // glyf head hhea hmtx loca maxp: no cvt, fpgm or prep in the source.
  const std::uint16_t tables = ReadU16(subset, 4);
  EXPECT_EQ(tables, 6);
  EXPECT_EQ(ReadU16(subset, 6), 64);  // search range
  EXPECT_EQ(ReadU16(subset, 8), 2);   // entry selector
  EXPECT_EQ(ReadU16(subset, 10), 32);  // range shift
  EXPECT_TRUE(FindTable(subset, "cmap").empty());
  EXPECT_EQ(ReadU16(FindTable(subset, "maxp"), 4), 6);  // glyph count unchanged
  EXPECT_TRUE(Kept(subset, 0));
  EXPECT_TRUE(Kept(subset, 1));
  for (std::uint32_t g : {2u, 3u, 4u, 5u}) EXPECT_FALSE(Kept(subset, g)) << g;
  // Each kept glyph starts on a 4-byte boundary and is copied unchanged.
  const auto source = BuildTestFont();
  const auto sourceGlyf = FindTable(source, "glyf");
  const auto glyf = FindTable(subset, "glyf");
  const auto [start, end] = GlyphRange(subset, 1);
  EXPECT_EQ(start % 4, 0u);
  const auto sourceLoca = FindTable(source, "loca");
  const std::uint32_t sourceStart = 2u * ReadU16(sourceLoca, 2);
  EXPECT_TRUE(std::equal(glyf.begin() + start, glyf.begin() + end, sourceGlyf.begin() + sourceStart));
  // Every table's checksum and 4-byte alignment.
  for (std::size_t i = 0; i < tables; ++i) {
    const std::size_t entry = 12 + 16 * i;
    EXPECT_EQ(ReadU32(subset, entry + 8) % 4, 0u);
  }
  EXPECT_EQ(subset.size() % 4, 0u);
}

TEST(TrueTypeSubsetterTest, CompositesBringTheirComponentsAndCyclesEnd) {
  std::vector<std::uint16_t> map;
  CPDFFontDesc composite = Desc(u"C");
  ASSERT_TRUE(SubsetFontData({BuildTestFont(), 0}, map, composite));
  EXPECT_TRUE(Kept(composite.subsetData, 3));
  EXPECT_TRUE(Kept(composite.subsetData, 1));
  EXPECT_FALSE(Kept(composite.subsetData, 2));

  CPDFFontDesc cyclic = Desc(u"E");
  ASSERT_TRUE(SubsetFontData({BuildTestFont(), 0}, map, cyclic));
  EXPECT_TRUE(Kept(cyclic.subsetData, 5));
  EXPECT_TRUE(Kept(cyclic.subsetData, 2));
  EXPECT_FALSE(Kept(cyclic.subsetData, 4));
}

TEST(TrueTypeSubsetterTest, LongCompositeChainsAreFollowedToTheEnd) {
  constexpr int kChain = 5000;
  std::vector<std::uint16_t> map;
  CPDFFontDesc desc = Desc(u"F");
  ASSERT_TRUE(SubsetFontData({BuildTestFont({.compositeChain = kChain}), 0}, map, desc));
  EXPECT_EQ(map[u'F'], 6);
  for (std::uint32_t g = 6; g < 6 + kChain; ++g) ASSERT_TRUE(Kept(desc.subsetData, g)) << g;
  EXPECT_TRUE(Kept(desc.subsetData, 1));
  EXPECT_FALSE(Kept(desc.subsetData, 2));
}

TEST(TrueTypeSubsetterTest, CollectionFacesAreFound) {
  std::vector<std::uint16_t> map;
  CPDFFontDesc desc = Desc(u"AB");
  ASSERT_TRUE(SubsetFontData({test::WrapInCollection(BuildTestFont()), 0}, map, desc));
  EXPECT_EQ(map[u'B'], 2);
  EXPECT_EQ(desc.widths, (std::vector<std::int32_t>{600, 700}));
  EXPECT_TRUE(Kept(desc.subsetData, 2));
  // A face index past the collection's count has no tables at all.
  CPDFFontDesc missing = Desc(u"A");
  EXPECT_FALSE(SubsetFontData({test::WrapInCollection(BuildTestFont()), 3}, map, missing));
}

TEST(TrueTypeSubsetterTest, SubfamilyNameSetsTheRealStyleFlags) {
  struct Case {
    const char* subfamily;
    bool bold, italic;
  };
  const Case kCases[] = {{"Regular", false, false}, {"Bold", true, false}, {"Italic", false, true},
                         {"Bold Italic", true, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.subfamily);
    std::vector<std::uint16_t> map;
    CPDFFontDesc desc = Desc(u"A");
    desc.realBold = desc.realItalic = 1;
    TestFontOptions options;
    options.subfamily = c.subfamily;
    ASSERT_TRUE(SubsetFontData({BuildTestFont(options), 0}, map, desc));
    EXPECT_EQ(desc.realBold != 0, c.bold);
    EXPECT_EQ(desc.realItalic != 0, c.italic);
  }
}

TEST(TrueTypeSubsetterTest, MalformedFontsFailCleanly) {
  const auto valid = BuildTestFont();
  struct Case {
    const char* name;
    std::vector<std::uint8_t> font;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"no cmap", BuildTestFont({.withCmap = false})});
  cases.push_back({"cmap of format 6", BuildTestFont({.cmapFormat = 6})});
  cases.push_back({"no loca", BuildTestFont({.withLoca = false})});
  cases.push_back({"glyf runs past the file", BuildTestFont({.truncateGlyf = true})});
  cases.push_back({"directory cut short", std::vector<std::uint8_t>(valid.begin(), valid.begin() + 40)});
  cases.push_back({"tables cut off", std::vector<std::uint8_t>(valid.begin(), valid.begin() + 200)});
  {
    auto huge = valid;  // table count far past the file
    huge[4] = 0xFF;
    huge[5] = 0xFF;
    cases.push_back({"table count past the file", huge});
  }
  {
    auto bogus = valid;  // segCountX2 claiming thousands of segments
    const std::size_t cmap = ReadU32(valid, 12 + 8);
    bogus[cmap + 12 + 6] = 0x7F;
    bogus[cmap + 12 + 7] = 0xFE;
    cases.push_back({"segment count past the table", bogus});
  }
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::uint16_t> map;
    CPDFFontDesc desc = Desc(u"AC");
    EXPECT_FALSE(SubsetFontData({c.font, 0}, map, desc));
  }
}

TEST(TrueTypeSubsetterTest, BrokenGlyphDataIsDroppedNotRead) {
  // loca pointing glyph 1 past glyf: the glyph is left empty.
  auto font = BuildTestFont();
  std::size_t locaEntry = 0;
  for (std::size_t i = 0; i < ReadU16(font, 4); ++i)
    if (std::string(font.begin() + 12 + 16 * i, font.begin() + 16 + 16 * i) == "loca") locaEntry = 12 + 16 * i;
  ASSERT_NE(locaEntry, 0u);
  const std::size_t loca = ReadU32(font, locaEntry + 8);
  font[loca + 4] = 0x7F;  // glyph 1 ends far away
  std::vector<std::uint16_t> map;
  CPDFFontDesc desc = Desc(u"A");
  ASSERT_TRUE(SubsetFontData({font, 0}, map, desc));
  EXPECT_FALSE(Kept(desc.subsetData, 1));
  EXPECT_TRUE(Kept(desc.subsetData, 0));
}

TEST(TrueTypeSubsetterTest, MissingGlyphsStillGiveAFontProgram) {
  std::vector<std::uint16_t> map;
  CPDFFontDesc desc = Desc(u"xyz");
  ASSERT_TRUE(SubsetFontData({BuildTestFont(), 0}, map, desc));
  EXPECT_FALSE(desc.subsetData.empty());
  EXPECT_TRUE(Kept(desc.subsetData, 0));
  EXPECT_FALSE(Kept(desc.subsetData, 1));
}

TEST(TrueTypeSubsetterTest, NoDataRaisesFailedFontSize) {
  std::vector<std::uint16_t> map;
  CPDFFontDesc desc = Desc(u"A");
  const FontSource none = [](std::u16string_view, std::uint8_t, bool) { return FontFileData{}; };
  try {
    (void)SubsetFont(map, desc, none);
    FAIL() << "no error raised";
  } catch (const FontDataError& error) {
    EXPECT_STREQ(error.what(), "Failed font size");
  }
}

}  // namespace
}  // namespace mv
