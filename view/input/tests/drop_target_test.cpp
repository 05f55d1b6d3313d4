// What the drop target reads of the drag data: the names of a file list
// block, damaged blocks giving none, and the dragged text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view/input/drop_target.h"

namespace {

// A file list block: the 20-byte header, then the names, each ended by a
// zero, and an empty name.
std::vector<std::uint8_t> Block(const std::vector<std::u16string>& names, bool wide) {
  std::vector<std::uint8_t> block(20, 0);
  block[0] = 20;
  block[16] = wide ? 1 : 0;
  const auto put = [&](char16_t c) {
    block.push_back(static_cast<std::uint8_t>(c));
    if (wide) block.push_back(static_cast<std::uint8_t>(c >> 8));
  };
  for (const std::u16string& name : names) {
    for (char16_t c : name) put(c);
    put(0);
  }
  put(0);
  return block;
}

TEST(DropData, FileListBlocksGiveTheirNamesAndDamagedOnesNone) {
  const std::vector<std::u16string> names = {u"/tmp/a picture.png", u"/tmp/\u00e9t\u00e9.emf"};
  EXPECT_EQ(mv::DropFileNames(Block(names, true)), names);
  EXPECT_EQ(mv::DropFileNames(Block({u"/tmp/narrow.txt"}, false)), std::vector<std::u16string>{u"/tmp/narrow.txt"});
  EXPECT_TRUE(mv::DropFileNames(Block({}, true)).empty());

  std::vector<std::uint8_t> cut = Block(names, true);
  cut.resize(cut.size() - 3);
  EXPECT_TRUE(mv::DropFileNames(cut).empty()) << "no closing empty name";
  std::vector<std::uint8_t> offset = Block(names, true);
  offset[0] = 0xF0;
  EXPECT_TRUE(mv::DropFileNames(offset).empty()) << "names beyond the block";
  offset[0] = 4;
  EXPECT_TRUE(mv::DropFileNames(offset).empty()) << "names inside the header";
  EXPECT_TRUE(mv::DropFileNames(std::vector<std::uint8_t>(12, 0)).empty()) << "shorter than the header";
}

TEST(DropData, DraggedTextPrefersUnicodeAndStopsAtTheTerminator) {
  mv::DragData data;
  data.formats[CF_TEXT] = {'n', 'a', 'r', 'r', 'o', 'w', 0, 'x'};
  EXPECT_EQ(mv::DraggedText(data), u"narrow");
  data.formats[CF_TEXT] = {'c', 'a', 'f', 0xE9};
  EXPECT_EQ(mv::DraggedText(data), u"caf\u00e9") << "8-bit text read as Latin-1";
  data.formats[CF_UNICODETEXT] = {0x41, 0x00, 0xA9, 0x03, 0x00, 0x00, 0x42, 0x00};
  EXPECT_EQ(mv::DraggedText(data), u"A\u03a9") << "UTF-16 wins, up to its terminator";
  data.formats[CF_UNICODETEXT] = {0x41, 0x00, 0x42};
  EXPECT_EQ(mv::DraggedText(data), u"A") << "an odd last byte is dropped";
  EXPECT_EQ(mv::DraggedText(mv::DragData{}), u"");
}

TEST(DropData, EightBitTextIsReadInTheCodePageItWasWrittenIn) {
  struct Case {
    std::vector<std::uint8_t> text;
    UINT format;
    std::vector<std::uint8_t> locale;  // CF_LOCALE, none when empty
    std::u16string expected;
  } const cases[] = {
      // Russian (0x0419) writes the Windows Cyrillic code page.
      {{0xCF, 0xF0, 0xE8, 0xE2, 0xE5, 0xF2, 0}, CF_TEXT, {0x19, 0x04, 0, 0}, u"\u041f\u0440\u0438\u0432\u0435\u0442"},
      {{0xCF, 0xF0, 0}, CF_TEXT, {}, u"\u00cf\u00f0"},  // the user's code page without a locale
      {{0xCF, 0xF0, 0}, CF_TEXT, {0x19, 0x04}, u"\u00cf\u00f0"},  // a cut locale is no locale
      {{'c', 'a', 'f', 0x82, 0}, CF_OEMTEXT, {}, u"caf\u00e9"},  // the OEM code page
  };
  for (const Case& c : cases) {
    mv::DragData data;
    data.formats[c.format] = c.text;
    if (!c.locale.empty()) data.formats[CF_LOCALE] = c.locale;
    EXPECT_EQ(mv::DraggedText(data), c.expected) << c.format << " " << c.text.size();
  }
}

}  // namespace
