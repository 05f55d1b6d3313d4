// The shared face names and the installed font list.
#include "model/text/installed_fonts.h"

#include <gtest/gtest.h>

#include "core/dc/index_decoder.h"

namespace {

TEST(FontFaceStorageTest, OneCellPerNameCaseIncluded) {
  CFontFaceStorage faces;
  const std::u16string* arial = faces.Intern(u"Arial");
  EXPECT_EQ(faces.Intern(u"Courier"), faces.Intern(u"Courier"));
  EXPECT_EQ(faces.Intern(u"Arial"), arial);
  EXPECT_NE(faces.Intern(u"arial"), arial) << "ordinal comparison";
  // Cells stay where they are while others are inserted before them.
  for (char16_t c = u'A'; c <= u'Z'; ++c) (void)faces.Intern(std::u16string(3, c));
  EXPECT_EQ(faces.Intern(u"Arial"), arial);
  EXPECT_EQ(*arial, u"Arial");
  EXPECT_EQ(faces.GetCount(), 3u + 26u);
}

TEST(InstalledFontListTest, OneEntryPerFaceWithItsCharacterSets) {
  CFontFaceStorage faces;
  InstalledFontList list(faces);
  list.AddFont(u"Tahoma", InstalledFontEntry::kTrueType, 204, 0);
  list.AddFont(u"Tahoma", InstalledFontEntry::kDevice, 0, InstalledFontEntry::kBold);
  list.AddFont(u"Tahoma", InstalledFontEntry::kTrueType, 161, 0);
  list.AddFont(u"Tahoma", InstalledFontEntry::kTrueType, 0, 0);
  list.AddFont(u"tahoma", InstalledFontEntry::kTrueType, 0, 0);
  list.AddFont(u"Arial", InstalledFontEntry::kTrueType, 0, 0);
  ASSERT_EQ(list.GetCount(), 3);
  EXPECT_EQ(*list.At(0).face, u"Arial");  // name order
  const InstalledFontEntry* tahoma = list.FindFace(u"Tahoma");
  ASSERT_NE(tahoma, nullptr);
  EXPECT_EQ(tahoma->charsets, (std::vector<std::uint8_t>{0, 161, 204}));
  EXPECT_EQ(tahoma->kind, InstalledFontEntry::kTrueType) << "the first enumeration's kind stays";
  EXPECT_EQ(tahoma->style, 0);
  EXPECT_EQ(tahoma->face, faces.Intern(u"Tahoma")) << "the shared cell";
  EXPECT_NE(list.FindFace(u"tahoma"), tahoma);
  EXPECT_EQ(list.FindFace(u"Verdana"), nullptr);
  list.Clear();
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(InstalledFontListTest, SubstituteSearchSkipsBoldOnlyFacesForPlainText) {
  CFontFaceStorage faces;
  InstalledFontList list(faces);
  list.AddFont(u"A Bold Face", InstalledFontEntry::kTrueType, 128, InstalledFontEntry::kBold);
  list.AddFont(u"B Gothic", InstalledFontEntry::kTrueType, 128, 0);
  list.AddFont(u"C Latin", InstalledFontEntry::kTrueType, 0, 0);
  list.AddFont(u"D Mincho", InstalledFontEntry::kTrueType, 128, 0);
  EXPECT_EQ(list.FindFaceWithCharset(128, 0, 0), 1);
  EXPECT_EQ(list.FindFaceWithCharset(128, InstalledFontEntry::kBold, 0), 0);
  EXPECT_EQ(list.FindFaceWithCharset(128, 0, 2), 3);
  EXPECT_EQ(list.FindFaceWithCharset(222, 0, 0), -1);
  // The decoder's view of the list keeps order and sets.
  const auto decoderList = list.ToDecoderList();
  ASSERT_NE(decoderList->FindFace(u"D Mincho"), nullptr);
  EXPECT_TRUE(decoderList->FindFace(u"D Mincho")->Covers(128));
  EXPECT_EQ(decoderList->At(2).FaceName(), u"C Latin");
}

TEST(InstalledFontListTest, EnumeratesTheMachinesFonts) {
  CFontFaceStorage faces;
  InstalledFontList list(faces);
  CharsetScriptNames scripts;
  HDC dc = CreateCompatibleDC(nullptr);
  list.Enumerate(dc, &scripts);
  DeleteDC(dc);
  ASSERT_GT(list.GetCount(), 0);
  for (std::int32_t i = 1; i < list.GetCount(); ++i) EXPECT_LT(*list.At(i - 1).face, *list.At(i).face);
  // Every set a face covers has its script name.
  for (std::uint8_t charset : list.At(0).charsets) EXPECT_FALSE(scripts[charset].empty()) << int(charset);
  SetCharsetScriptName(scripts, 0, u"Other");
  EXPECT_NE(scripts[0], u"Other") << "the first name stays";
  SetCharsetScriptName(scripts, 250, u"Private");
  EXPECT_EQ(scripts[250], u"Private");
}

}  // namespace
