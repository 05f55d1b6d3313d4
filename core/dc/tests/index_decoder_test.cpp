#include "core/dc/index_decoder.h"
#include "core/util/charset_coverage.h"

#include <gtest/gtest.h>

namespace {

std::shared_ptr<const MVInstalledFont> Installed(const std::u16string& face, std::uint8_t family = 0x20,
                                                 std::vector<std::uint8_t> charsets = {0}) {
  MV_FONTREF ref;
  ref.SetFace(face);
  return std::make_shared<const MVInstalledFont>(MVInstalledFont{ref.face, family, std::move(charsets)});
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

  // A new list replaces the old one's numbers; a face listed twice is found
  // at its first entry.
  d.SetFontList({Installed(u"Liberation Serif"), Installed(u"Liberation Mono"), Installed(u"Liberation Serif")},
                u"Liberation Serif");
  EXPECT_EQ(d.FindFont(u"Liberation Serif"), 0);
  EXPECT_EQ(d.FindFont(u"Nowhere Grotesk"), -1);
  EXPECT_EQ(d.AddFont(u"Liberation Mono"), 1);
  EXPECT_EQ(d.AddFont(u"Nowhere Grotesk"), 3);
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

// Installed fonts: two families (0x10 roman, 0x20 swiss) and a vertical face.
class Substitution : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<std::shared_ptr<const MVInstalledFont>> installed = {
        Installed(u"Liberation Sans", 0x20, {0, 161, 204}), Installed(u"Serif Font", 0x10, {0}),
        Installed(u"@Vertical", 0x10, {128}), Installed(u"Mincho", 0x10, {128}), Installed(u"Sans JP", 0x20, {128})};
    CIndexDecoder::SetInstalledFonts(std::make_shared<MVInstalledFontList>(installed));
    d.SetFontList(installed, u"Sans JP");
    savedDefault = CIndexDecoder::DefaultFontEntry();
    CIndexDecoder::DefaultFontEntry() = d.GetFontEntry(0);
  }
  void TearDown() override {
    CIndexDecoder::DefaultFontEntry() = savedDefault;
    CIndexDecoder::SetInstalledFonts(nullptr);
    CIndexDecoder::SetCharsetFallbacks({});
  }
  CIndexDecoder d;
  MV_FONTREF savedDefault;
};

TEST_F(Substitution, FontForCharset) {
  struct Case {
    const char* name;
    int index;
    std::uint8_t charset;
    int want;
  };
  const Case cases[] = {
      {"the face covers it", 0, 204, 0},
      {"Japanese takes the default face", 1, 128, 4},
      {"no face of the family covers it: the default entry", 1, 161, 0},
      {"an unknown number stands for the default entry, which covers it", 99, 204, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(d.FindFontForCharset(c.index, c.charset), c.want);
  }
  // Without the default face in the table, the first same-family face
  // that is not a vertical one decides.
  d.SetFontList({Installed(u"Serif Font", 0x10, {0}), Installed(u"Mincho", 0x10, {128})}, u"Elsewhere");
  EXPECT_EQ(d.FindFontForCharset(0, 128), 1);
  CIndexDecoder::DefaultFontEntry().SetFace(u"Not Installed");
  CIndexDecoder::DefaultFontEntry().installed = nullptr;
  EXPECT_EQ(d.FindFontForCharset(5, 0), -1) << "the default entry's face is not installed";
}

TEST_F(Substitution, FontForCharacter) {
  CIndexDecoder::SetCharsetFallbacks({{161, u"Liberation Sans"}, {128, u"Sans JP"}, {129, u"Missing Face"}});
  std::uint8_t charset = 0;
  EXPECT_EQ(d.FindFontForChar(1, u'A', &charset), 1);
  EXPECT_EQ(charset, 0) << "a covering character set is left as it was";
  EXPECT_EQ(d.FindFontForChar(1, u'\u3042', &charset), 4);
  EXPECT_EQ(charset, 128);
  charset = 0;
  EXPECT_EQ(d.FindFontForChar(1, u'\uAC00', &charset), d.FindFontForCharset(1, 129)) << "fallback face not in the table";
  EXPECT_EQ(charset, 129);
  charset = 0;
  EXPECT_EQ(d.FindFontForChar(1, u'\u0E01', &charset), -1) << "nothing covers Thai here";
  EXPECT_EQ(charset, 1);
}

// Files and pastes add faces by name only; the machine's list decides.
TEST_F(Substitution, FacesAddedByNameDrawWhenInstalled) {
  CIndexDecoder file;
  const int serif = file.AddFont(u"Serif Font");
  const int missing = file.AddFont(u"Nowhere Grotesk");
  const int lower = file.AddFont(u"serif FONT");
  EXPECT_EQ(&file.GetUsableFontEntry(serif), &file.GetFontEntry(serif));
  EXPECT_EQ(file.GetUsableFontEntry(serif).FaceName(), u"Serif Font");
  EXPECT_EQ(&file.GetUsableFontEntry(missing), &CIndexDecoder::DefaultFontEntry());
  EXPECT_EQ(&file.GetUsableFontEntry(lower), &file.GetFontEntry(lower)) << "face names match in any case";
  EXPECT_EQ(file.FindFontForCharset(lower, 0), lower);
  CIndexDecoder::SetInstalledFonts(nullptr);
  EXPECT_EQ(&file.GetUsableFontEntry(serif), &CIndexDecoder::DefaultFontEntry()) << "no list: nothing is known installed";
}

// A face the machine lacks draws as the installed face that stands in for
// it; a stand-in the list does not hold, or none, leaves the default.
TEST_F(Substitution, MissingFacesDrawAsTheirStandIn) {
  int asked = 0;
  const std::vector<std::shared_ptr<const MVInstalledFont>> installed = {Installed(u"Liberation Sans", 0x20, {0}),
                                                                         Installed(u"Metric Twin", 0x20, {0})};
  CIndexDecoder::SetInstalledFonts(std::make_shared<MVInstalledFontList>(installed, [&asked](const std::u16string& face) {
    ++asked;
    if (face == u"Original Face" || face == u"original face") return std::u16string(u"metric twin");
    if (face == u"Gone Face") return std::u16string(u"Not Installed Either");
    return std::u16string();
  }));
  CIndexDecoder file;
  const int original = file.AddFont(u"Original Face");
  const int gone = file.AddFont(u"Gone Face");
  const int unknown = file.AddFont(u"Nowhere Grotesk");
  EXPECT_EQ(file.GetUsableFontEntry(original).FaceName(), u"Metric Twin") << "the list's own spelling";
  EXPECT_EQ(&file.GetUsableFontEntry(original), &file.GetUsableFontEntry(original));
  EXPECT_EQ(&file.GetUsableFontEntry(gone), &CIndexDecoder::DefaultFontEntry());
  EXPECT_EQ(&file.GetUsableFontEntry(unknown), &CIndexDecoder::DefaultFontEntry());
  EXPECT_EQ(file.FindFontForCharset(original, 0), original) << "the stand-in covers the set";
  const int asksBefore = asked;
  (void)file.GetUsableFontEntry(file.AddFont(u"ORIGINAL FACE"));
  (void)file.GetUsableFontEntry(gone);
  EXPECT_EQ(asked, asksBefore) << "one question a face, in any case";
}

TEST(CharsetCoverage, KnownAndUnknownSets) {
  EXPECT_TRUE(CharsetCoversChar(u'A', 0));
  EXPECT_TRUE(CharsetCoversChar(u'\u0416', 204));
  EXPECT_FALSE(CharsetCoversChar(u'\u0416', 0));
  EXPECT_TRUE(CharsetCoversChar(u'\u4E2D', 134));
  EXPECT_FALSE(CharsetCoversChar(u'A', 1)) << "the default set has no pattern";
}

TEST(TextureTable, AddFindAndSharedIds) {
  CIndexDecoder d;
  EXPECT_EQ(CMVTextureEntry::Make(1, 2, 2, {1, 2, 3}, false), nullptr) << "pixel count must match";
  const CMVTextureEntry& a = d.AddTexture(CMVTextureEntry::Make(7, 1, 1, {0xFF000000u}, false));
  EXPECT_EQ(&d.AddTexture(CMVTextureEntry::Make(7, 1, 1, {0xFFFFFFFFu}, false)), &a) << "an existing id keeps its entry";
  EXPECT_EQ(d.FindTexture(7), &a);
  EXPECT_EQ(d.FindTexture(8), nullptr);
  // Lookups try the identifier with the scale bit and without: a texture
  // under the scaled identifier of a kept one is that one.
  EXPECT_EQ(&d.AddTexture(CMVTextureEntry::Make(7 | 0x8000000, 1, 1, {0u}, true)), &a);
  CIndexDecoder e;
  const CMVTextureEntry& shared = e.AddTexture(CMVTextureEntry::Make(7 | 0x8000000, 1, 1, {0u}, true));
  EXPECT_EQ(e.FindTexture(7), &shared) << "the shared texture is found by the plain identifier";
  EXPECT_TRUE(shared.IsScaledFill(0x48000007u));
  EXPECT_FALSE(shared.IsScaledFill(0x40000007u));
  EXPECT_FALSE(a.IsScaledFill(0x48000007u));
}

}  // namespace
