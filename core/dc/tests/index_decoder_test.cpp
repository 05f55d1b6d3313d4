#include "core/dc/index_decoder.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<const MVInstalledFont> Installed(const std::u16string& face) {
  MV_FONTREF ref;
  ref.SetFace(face);
  return std::make_shared<const MVInstalledFont>(MVInstalledFont{ref.face});
}

TEST(FontTable, LookupsAddAndDefault) {
  CIndexDecoder d;
  d.SetFontList({Installed(u"Liberation Sans"), Installed(u"Liberation Serif")}, u"Liberation Sans");
  EXPECT_EQ(d.GetFontCount(), 2);
  EXPECT_EQ(&d.GetFontEntry(-1), &CIndexDecoder::DefaultFontEntry());
  EXPECT_EQ(&d.GetFontEntry(2), &CIndexDecoder::DefaultFontEntry());
  EXPECT_EQ(d.GetFontFaceName(2), u"");
  EXPECT_EQ(d.GetFontFaceName(1), u"Liberation Serif");
  EXPECT_EQ(d.FindFont(u"liberation serif"), -1) << "case-sensitive";

  EXPECT_EQ(d.AddFont(u"Liberation Serif", true), 1);
  EXPECT_EQ(d.GetFontCount(), 2);
  const int added = d.AddFont(u"Nowhere Grotesk");
  EXPECT_EQ(added, 2);
  EXPECT_EQ(d.GetFontEntry(added).installed, nullptr);
  EXPECT_EQ(&d.GetUsableFontEntry(added), &CIndexDecoder::DefaultFontEntry());
  EXPECT_EQ(&d.GetUsableFontEntry(0), &d.GetFontEntry(0));
  EXPECT_EQ(d.GetFontEntry(0).face, d.GetFontEntry(0).face);
}

TEST(FontTable, RemapOnMerge) {
  CIndexDecoder doc;
  doc.AddFont(u"A");
  doc.AddFont(u"B");
  doc.CreateRemapTable();
  doc.GetRemapTable()->flags = 3;
  doc.GetRemapTable()->hyperlinkPairs.emplace_back(1, 2);
  doc.CreateRemapTable();
  EXPECT_EQ(doc.GetRemapTable()->flags, 0);
  EXPECT_TRUE(doc.GetRemapTable()->hyperlinkPairs.empty());

  CPackedIndexDecoder same;
  same.AddStoredFont(0, u"A");
  same.AddStoredFont(1, u"B");
  doc.RemapFonts(same.StoredFonts(), doc.GetRemapTable());
  EXPECT_EQ(doc.GetRemapTable()->flags, 0) << "numbers unchanged";

  CPackedIndexDecoder other;
  other.AddStoredFont(0, u"B");
  other.AddStoredFont(5, u"C");
  other.AddStoredFont(5, u"D");  // an existing key keeps its entry
  EXPECT_EQ(other.GetFontEntry(5).FaceName(), u"C");
  EXPECT_EQ(&other.GetFontEntry(7), &CIndexDecoder::DefaultFontEntry());
  doc.RemapFonts(other.StoredFonts(), doc.GetRemapTable());
  const auto& pairs = doc.GetRemapTable()->fontPairs;
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0], std::make_pair(0, 1));
  EXPECT_EQ(pairs[1], std::make_pair(5, 2));
  EXPECT_EQ(doc.GetRemapTable()->flags, 1);
  doc.DeleteRemapTable();
  EXPECT_EQ(doc.GetRemapTable(), nullptr);
}

}  // namespace
